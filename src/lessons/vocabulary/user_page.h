#pragma once
// TLMVocUserFrm: "YOUR VOCABULARY", the page of the vocabulary module on which the learner
// writes words with their meanings into the working word list, files them under a day of
// the calendar, reviews the words of a day or a month, hears, edits and deletes them, keeps
// several lists and switches the working one. It hosts the sticker board at its right.
//
// The page keeps the word being modified as its word object (its row number), never as a
// position in the list: refilling the list or deleting that word ends the modifying, so the
// typed text can only ever go to the row whose editing began. The edits take word and
// meaning from the word object, not from the list's display text.
//
// The word list opens read-write in odfVoc for as long as the page lives.
//
// The three task buttons after INPUT turn the shown words into a game (learning, matching,
// retyping), a scene of the program data played in the page's viewer: the page hands it the
// items "word:meaning\index" joined by CR LF as application string 2, starts it with the
// application value 1 and, when some words' sounds are not at hand, tells it so with the
// application value 3. A word's MP3 is answered for the scene's buffer request kind 1 with
// the word's index, without ever waiting on the server inside the scene's frame.
//
// Main thread only.

#include "lessons/vocabulary/sticker_board.h"
#include "lessons/vocabulary/voc_child_frame.h"
#include "lessons/vocabulary/word_lists.h"

#include "lessons/common/random_source.h"
#include "lessons/vocabulary/voc_word.h"

#include <QDate>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace lumora::base {
class TAdvPanel;
class TDEXImage;
class TDexButton;
class TQRTResourceFile;
} // namespace lumora::base
namespace lumora::controls {
class TDibEdit;
class TFxLabel;
class TMultilineDibEdit;
class TQRTListControl;
} // namespace lumora::controls
namespace lumora::database {
class TODFObj;
}
namespace lumora::dictionaries {
class TDictTable;
}
namespace lumora::scene {
class TDGViewer;
}
namespace lumora::services {
class TBassSoundPlayer;
}
namespace lumora::ui {
class TCalendar;
class TFloatAnimation;
class TLayout;
class TMultiView;
class TRectangle;
class TSwitch;
class TTimer;
} // namespace lumora::ui

namespace lumora::lessons {

// The suffix of a day of the month: "st", "nd", "rd" for 1, 2, 3 and 21, 22, 23, 31;
// "th" for the others, 11, 12 and 13 included.
QString DayOrdinalSuffix(int day);
// "January 31st, 2026" for a day; "January, 2026" for the month view.
QString VocDateText(const QDate& day, bool month);

// A row of the word-kind list: its caption and the mask of dictionary attributes
// (0 any; -1 a separator).
struct TVocWordKind {
    const char* Caption;
    std::int32_t Mask;
};
extern const TVocWordKind kVocWordKinds[16];

// The record of a random dictionary word that fits the kind: with a mask, attributes that
// share a bit with it; without one, attributes without the "sound not preferred" bit; in
// both cases a meaning and a sound number above 0. Every record is tried at most once in a
// random order, so the draw ends; 0 when none fits.
int DrawDictionaryWord(dictionaries::TDictTable& table, std::int32_t mask, TLessonRandom& random);

inline const QString kNoWordOfKind = QStringLiteral("Không tìm thấy từ thuộc loại này.");

// ---- the games of the shown words ----
enum TVocGameKind : int { vgLearning = 1, vgMatching = 2, vgRetyping = 3 };
// The scene file of a game in the program data; empty for another kind.
QString VocGameScene(int kind);
// The fitting words a game needs before it starts.
int VocGameWordsNeeded(int kind);
// Whether a word can be played in the game: learning 3 to 28 characters with no
// blank-separated part above 14, matching 1 to 27, retyping 3 to 14.
bool WordFitsGame(const QString& word, int kind);
// The game's items: one "word:meaning\index" per fitting word in list order, joined by CR LF,
// the index being the word's place among all the words, fitting or not (from 0). Word and
// meaning go as they stand.
// count gets the number of items, soundReady whether every item's sound is at hand.
QString VocGameItems(const std::vector<std::unique_ptr<TLMVocWord>>& words, int kind, int& count, bool& soundReady);
// The message for too few fitting words, by the number of words in the list.
QString NotEnoughWordsText(int kind, int wordCount);
// The buffer request kind a scene asks a word's MP3 with, and the user event that asks the
// viewer to take the keyboard.
inline constexpr int kVocGameSoundRequest = 1;
inline constexpr int kVocGameFocusEvent = 100;
inline const QString kVocGameOpenFailed = QStringLiteral("Không mở được game!");
inline const QString kVocGameNoSoundOffline =
    QStringLiteral("Một số từ trong danh sách chưa tải phần phát âm và bạn cũng đang không kết nối internet nên "
                   "bạn sẽ không nghe đọc được.");

class TLMVocUserFrm : public TLMVocChildFrm {
public:
    explicit TLMVocUserFrm(ui::TComponent* AOwner);
    ~TLMVocUserFrm() override;

    void Setup() override;
    void ActiveChanged(bool OnOff) override;

    // ---- page operations ----
    void OpenWorkingFile();
    void FillFileList();
    void FillDateList();
    void UpdateDateLabels();
    void ShowDateWords() { showWords(false); }
    void ShowMonthWords() { showWords(true); }
    void ShowWordList();
    void NewWordMode();
    // The first shown word equal to the text (a-z case ignored), -1 when none.
    int FindWordInList(const QString& text) const;
    // False (after a message) when a piece of the entry is no dictionary word.
    bool CheckWordsInDictionary(const QString& w);
    // The add button: asks first when the word is already in the shown list.
    void AddClicked();
    void AddWord();
    void DeleteCurrentWord();
    void SpeakWord(int index);
    void StartPaperAnimation();
    // Begins modifying the selected word (double click or Enter on it).
    void EditSelectedWord();
    void ModifyWord();
    // The date picker's choice, the date list's, the file list's.
    void DatePicked(const QDate& day);
    void SelectDateRow();
    void SelectFileRow();
    void DeleteFileRow();
    void CreateNewFile();
    void ShowSettings();
    void ShowNewFileBlock(bool show);
    void SetWorkingBlockExpanded(bool expanded);
    void ShowDatePicker();
    void ShowFilters();
    void HidePopups();
    void AutoWord();
    void SearchWord();

    // ---- the games ----
    // A game button: closes the drawer, builds the items and starts the game, or says why not.
    void GameClicked(base::TDexButton* button, int kind);
    // Builds FWordListText and FWordsSoundReady from the shown words; the number of items.
    int BuildVocabularyGameList(int kind);
    void ShowNotEnoughWords(int kind);
    void StartLearning(base::TDexButton* button, int kind);
    void StartGame(int kind);
    void FitPlayer();
    void SetTaskButtons(base::TDexButton* button);
    // Back to input mode (the INPUT button, and a game that does not open).
    void InputClicked();
    // The scene's buffer request: the MP3 of the word at index for kind 1; false for the rest.
    bool PlayerRequireBuffer(int kind, int index, QByteArray& buffer);
    const QString& WordListText() const { return FWordListText; }
    bool WordsSoundReady() const { return FWordsSoundReady; }
    // The game being played; 0 in input mode.
    int GameKind() const { return FGameKind; }
    // check(done) answers done(available), at once or later on the main thread.
    std::function<void(std::function<void(bool available)> done)> InternetCheck;

    // ---- state ----
    const std::vector<std::unique_ptr<TLMVocWord>>& WordList() const { return FWordList; }
    bool Month() const { return FMonth; }
    QDate CurrentDate() const { return FCurrentDate; }
    void SetCurrentDate(const QDate& day) { FCurrentDate = day; }
    const QString& Filename() const { return FFilename; }
    std::int32_t CurrentFilter() const { return FCurrentFilter; }
    // The word whose modifying began; null while adding.
    TLMVocWord* EditedWord() const { return FEditedWord; }
    bool InputMode() const { return FInputMode; }
    bool PaperFlying() const;
    TLessonRandom* Random = &LessonRandom();

    // ---- components ----
    base::TDexButton* cmdSettings = nullptr;
    base::TDexButton* cmdInput = nullptr;
    base::TDexButton* cmdLearn = nullptr;
    base::TDexButton* cmdMatch = nullptr;
    base::TDexButton* cmdRetype = nullptr;
    ui::TControl* layoutBackground = nullptr;
    ui::TLayout* layoutInput = nullptr;
    ui::TLayout* layoutLearning = nullptr;
    ui::TLayout* layoutLeft = nullptr;
    ui::TControl* Calendar = nullptr;
    controls::TFxLabel* lbMonth = nullptr;
    controls::TFxLabel* lbDay = nullptr;
    controls::TFxLabel* lbDOW = nullptr;
    ui::TControl* WordBoard = nullptr;
    controls::TFxLabel* lbBoardTitle = nullptr;
    controls::TDibEdit* edWord = nullptr;
    controls::TMultilineDibEdit* edMeanings = nullptr;
    base::TDexButton* cmdFilter = nullptr;
    base::TDexButton* cmdAuto = nullptr;
    base::TDexButton* cmdSearch = nullptr;
    base::TDexButton* cmdNew = nullptr;
    base::TDexButton* cmdAdd = nullptr;
    base::TDexButton* cmdModify = nullptr;
    ui::TControl* panPaper = nullptr;
    ui::TFloatAnimation* tornAni = nullptr;
    ui::TFloatAnimation* moveAni = nullptr;
    ui::TRectangle* panWords = nullptr;
    controls::TFxLabel* lbDateTitle = nullptr;
    controls::TQRTListControl* ListVocs = nullptr;
    base::TDexButton* cmdDelWord = nullptr;
    base::TDexButton* cmdStick = nullptr;
    controls::TFxLabel* lbTotal = nullptr;
    controls::TFxLabel* lbCount = nullptr;
    base::TDexButton* cmdMonth = nullptr;
    base::TDexButton* cmdStickAll = nullptr;
    TLMStickerBoard* Board = nullptr;
    // The settings drawer.
    ui::TMultiView* popupSettings = nullptr;
    ui::TLayout* panWorkingFile = nullptr;
    controls::TFxLabel* lbFilename = nullptr;
    base::TDexButton* cmdUp = nullptr;
    base::TDexButton* cmdDown = nullptr;
    base::TDexButton* cmdNewFile = nullptr;
    controls::TQRTListControl* ListFiles = nullptr;
    base::TDexButton* cmdSelFile = nullptr;
    base::TDexButton* cmdDelFile = nullptr;
    ui::TLayout* panNewFile = nullptr;
    controls::TDibEdit* edFile = nullptr;
    controls::TFxLabel* lbFileProblem = nullptr;
    base::TDexButton* cmdNewOK = nullptr;
    base::TDexButton* cmdNewCancel = nullptr;
    ui::TLayout* panDates = nullptr;
    controls::TQRTListControl* ListReview = nullptr;
    base::TDexButton* cmdSelDate = nullptr;
    ui::TLayout* panAutoRead = nullptr;
    ui::TSwitch* swAuto = nullptr;
    // The pop-up layer with the date picker and the word kinds.
    ui::TLayout* ltPopups = nullptr;
    ui::TCalendar* TheDate = nullptr;
    ui::TRectangle* panFilters = nullptr;
    controls::TQRTListControl* ListFilter = nullptr;
    // The games.
    scene::TDGViewer* Player = nullptr;
    base::TAdvPanel* panLoading = nullptr;
    ui::TTimer* timeShowTask = nullptr;
    // Non-visual.
    database::TODFObj* odfVoc = nullptr;
    base::TDEXImage* dexIcons = nullptr;
    base::TDEXImage* dexStickyboard = nullptr;
    base::TDEXImage* dexPapers = nullptr;
    base::TDEXImage* dexBoard = nullptr;
    services::TBassSoundPlayer* Speaker = nullptr;

    static constexpr float kPaperWidth = 301;
    static constexpr float kPaperHeight = 142;
    static constexpr int kWordLength = 28;
    static constexpr float kWorkingCollapsed = 48;
    static constexpr float kWorkingExpanded = 260;

    void Resize() override;

private:
    base::TDEXImage* glyph(int entry) const;
    void buildTitle();
    void buildInput();
    void buildWordBoard(ui::TControl* parent);
    void buildWordList(ui::TControl* parent);
    void buildPaper();
    void buildSettings();
    void buildPopups();
    void buildGames();
    void loadPictures(const base::TQRTResourceFile* pack);
    void showWords(bool month);
    void wordChanged();
    void updateAddEnabled();
    void placeWordButtons();
    void placeFileButtons();
    void placeDateButton();
    void endEditing();
    void speakEditedWord(TLMVocWord* word);
    void paperFlightDone();
    void composePaper();
    QString itemText(const TLMVocWord& w) const;
    int iconOf(const QString& word) const;
    int indexOfWord(const TLMVocWord* word) const;

    std::unique_ptr<database::TODFObj> FVoc;
    // The glyph lists by their entry in the interface pack.
    std::map<int, base::TDEXImage*> FGlyphs;
    bool FListPressed = false;
    std::vector<std::unique_ptr<TLMVocWord>> FWordList;
    bool FMonth = false;
    QDate FCurrentDate;
    QString FFilename;
    std::int32_t FCurrentFilter = 0;
    TLMVocWord* FEditedWord = nullptr;
    // What the edits showed when the modifying began: unchanged text writes the stored one.
    QString FEditStartWord;
    bool FInputMode = true;
    QString FWordListText;
    bool FWordsSoundReady = true;
    int FGameKind = 0;
    std::unique_ptr<QObject> FCheckContext;
    // Pictures.
    QImage FBackground, FWordBoardDib, FCalendarDib, FTornPaper;
    QImage FPaperContent;
    QPointF FTornOrigin, FTornTo;
    // The word that flies on the paper, added to the list when it lands.
    TLMVocWord* FPaperWord = nullptr;
    int FPaperIcon = 0;
    // Ends with the page: a queued call finding it expired does nothing.
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
};

} // namespace lumora::lessons
