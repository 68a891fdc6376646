#pragma once
// TLMVocKeywordsFrm: "3,000 KEYWORDS", the keyword page of the vocabulary module. The
// alphabetical list of the keyword table (with a search edit and an A to Z strip) feeds the
// main panel, which shows the chosen word with its meanings and sound; ten group buttons fill
// the group list, whose rows go to the second panel; the learner collects words in the
// selected-words list (each flies there on a yellow tag), and an automatic player keeps
// showing and speaking words in the second panel every twenty-one seconds.
//
// The keyword table is the data module's odfKeywords ("Keywords.oda"): "Word", the document
// "Meanings", the dictionary sound number "SoundPos" (0 or less: none), the group bits "Attr"
// and "Lang" (not 0 for the words that differ between American and British English).
//
// Words are spoken through the dictionary manager's speaker, but for the British word of an
// American/British pair, whose own British recording (the memo "British") plays on the page's
// player British. The page binds no event of either player, so freeing it while a word plays
// leaves nothing to call back. The group, the two panels' words and the selected words are kept in
// memory for the next page of the run.
//
// Main thread only.

#include "lessons/vocabulary/voc_child_frame.h"

#include "lessons/common/random_source.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

namespace lumora::base {
class TAdvPanel;
class TDEXImage;
class TDexButton;
class TDexPicture;
} // namespace lumora::base
namespace lumora::controls {
class TFxLabel;
class TQRTListControl;
class TQRTListItem;
class TTimerDibEdit;
} // namespace lumora::controls
namespace lumora::database {
class TODFList;
class TODFObj;
} // namespace lumora::database
namespace lumora::dictionaries {
class TABCSelector;
}
namespace lumora::editor {
class TDocumentView;
}
namespace lumora::services {
class TBassSoundPlayer;
}
namespace lumora::ui {
class TFloatAnimation;
class TLayout;
class TTimer;
} // namespace lumora::ui

namespace lumora::lessons {

// The ten groups in button order: caption, heading (with its bold mark) and mask. The masks
// of the first eight are the "Attr" bits they list; OTHERS (512) lists the words with none of
// those bits, "AmE vs BrE" (1024) the words whose "Lang" is not 0.
struct TKeywordGroup {
    const char* Caption;
    const char* Heading;
    int Mask;
};
inline constexpr int kKeywordGroupCount = 10;
extern const std::array<TKeywordGroup, kKeywordGroupCount> kKeywordGroups;
inline constexpr int kKeywordGroupBits = 1 | 2 | 4 | 8 | 16 | 32 | 128 | 256;
inline constexpr int kKeywordOthers = 512;
inline constexpr int kKeywordAmericanBritish = 1024;

// Whether a record with these "Attr" and "Lang" values belongs to the group of that mask.
bool KeywordInGroup(int mask, std::int32_t attr, int lang);
// The alphabetical list's icon of a record: 0..7 for its first group bit, 8 for none.
int KeywordIconIndex(std::int32_t attr);
// Texts equal but for the case of a..z.
bool SameKeyword(const QString& a, const QString& b);
// The row of rows (or, with rows empty, the record 1..count through wordAt) to show next: a
// random one whose text differs from shown; when none differs, any. -1 (0 for records) when
// there is nothing to draw from.
int DrawOtherRow(const QStringList& rows, const QString& shown, TLessonRandom& random);
int DrawOtherRecord(int count, const std::function<QString(int)>& wordAt, const QString& shown,
                    TLessonRandom& random);

// What the page keeps for the next page of the run (memory only).
struct TKeywordsMemory {
    int Category = 0;
    int WordIndex = 0;
    int SubWordIndex = 0;
    QString Selected;
};
TKeywordsMemory& KeywordsMemory();

class TLMVocKeywordsFrm : public TLMVocChildFrm {
public:
    // The page's index in the vocabulary module.
    static constexpr int kPageIndex = 4;
    // The timers tick once a second; the first word is spoken after 11 ticks, the next ones
    // every 21.
    static constexpr int kFirstWaitTicks = 11;
    static constexpr int kSpeakTicks = 21;
    static constexpr float kFlightSeconds = 0.5f;
    static constexpr float kMainWidth = 300;
    static constexpr float kSubWidth = 380;
    static constexpr float kSelectMinimum = 200;

    explicit TLMVocKeywordsFrm(ui::TComponent* AOwner);
    // Keeps the page state for the next page of the run.
    ~TLMVocKeywordsFrm() override;

    void Setup() override;

    // ---- the panels ----
    void ShowMainWord(int record, bool speak);
    void ShowSubWord(int record, bool speak);
    void SpeakKeyword(int record, bool checkReady);
    void ShowGroup(int index);
    // The next automatic word (in the second panel, spoken).
    void ShowNextWord();

    // ---- handlers ----
    void WordListPosChange(std::uint32_t position);
    void WordListClick();
    void WordListDblClick();
    void edSearchChanged();
    void ABCSelector1CharClick(const QString& letter);
    void SubWordListMouseClicked();
    void SubWordListDblClick();
    void ListSelectedChanged();
    void cmdAddClick();
    void FloatAnimation1Finish();
    void cmdRemoveClick();
    void cmdPlayClick();
    void cmdStopClick();
    void firstWaitTimer();
    void timerSpeakTimer();
    void cmdShowSubClick();
    void cmdMainSoundClick();
    void cmdSubSoundClick();
    void cmdSearchClick();
    void panBackgroundResize();
    void layoutButtonsResize();

    // ---- state ----
    int CurrentCategory() const { return FCurrentCategory; }
    int CurrentWordIndex() const { return FCurrentWordIndex; }
    int CurrentSubWordIndex() const { return FCurrentSubWordIndex; }
    // The word shown in a panel, without its bold mark.
    QString MainWord() const;
    QString SubWord() const;
    QStringList SelectedWords() const;
    bool Flying() const { return FFlightRecord > 0; }
    TLessonRandom* Random = &LessonRandom();

    // ---- components ----
    base::TAdvPanel* panWords = nullptr;
    controls::TTimerDibEdit* edSearch = nullptr;
    database::TODFList* WordList = nullptr;
    dictionaries::TABCSelector* ABCSelector1 = nullptr;
    base::TDexPicture* picWords = nullptr;
    ui::TControl* panBackground = nullptr;
    ui::TLayout* layoutButtons = nullptr;
    std::array<base::TDexButton*, kKeywordGroupCount> cmdCat{};
    base::TAdvPanel* panMain = nullptr;
    controls::TFxLabel* lbMainWord = nullptr;
    base::TDexButton* cmdMainSound = nullptr;
    editor::TDocumentView* docMain = nullptr;
    base::TDexButton* cmdAdd = nullptr;
    base::TDexButton* cmdShowSub = nullptr;
    ui::TLayout* layoutSelect = nullptr;
    controls::TFxLabel* lbSelected = nullptr;
    controls::TQRTListControl* ListSelected = nullptr;
    base::TDexButton* cmdRemove = nullptr;
    base::TAdvPanel* panSub = nullptr;
    controls::TFxLabel* lbCategory = nullptr;
    controls::TQRTListControl* SubWordList = nullptr;
    controls::TFxLabel* lbSubWord = nullptr;
    base::TDexButton* cmdSubSound = nullptr;
    base::TDexButton* cmdSearch = nullptr;
    editor::TDocumentView* docSub = nullptr;
    base::TDexButton* cmdPlay = nullptr;
    base::TDexButton* cmdStop = nullptr;
    base::TAdvPanel* wordAni = nullptr;
    controls::TFxLabel* lbWordAni = nullptr;
    ui::TFloatAnimation* FloatAnimation1 = nullptr; // Y
    ui::TFloatAnimation* FloatAnimation2 = nullptr; // X
    ui::TTimer* firstWait = nullptr;
    ui::TTimer* timerSpeak = nullptr;
    base::TDEXImage* dexIcons = nullptr;
    base::TDEXImage* dexSearch = nullptr;
    base::TDEXImage* dexSound = nullptr;
    base::TDEXImage* dexAdd = nullptr;
    base::TDEXImage* dexRemove = nullptr;
    base::TDEXImage* dexShowSub = nullptr;
    base::TDEXImage* dexPicture = nullptr;
    database::TODFObj* odfKeywords = nullptr;
    services::TBassSoundPlayer* British = nullptr;

private:
    base::TDexButton* glyphButton(ui::TControl* parent, base::TDEXImage* glyph, std::function<void()> click);
    void buildWords();
    void buildPanels();
    void buildSelect();
    void loadImages();
    database::TODFObj* table() const;
    int recordCount() const;
    QString wordOf(int record) const;
    std::int32_t numberOf(int record, const char* field) const;
    void restartSpeakCount();
    // Plays the record's British recording when it has one (true), else stops it.
    bool playBritish(int record);
    void appendPending();
    void lookUp(const QString& word);
    void measureSelected(controls::TQRTListItem& p, int& h);

    int FCurrentCategory = 0;
    int FCurrentWordIndex = 0;
    int FCurrentSubWordIndex = 0;
    // The word that is flying to the selected list and its record: appended when the flight
    // ends, whatever the main panel shows by then.
    QString FFlightWord;
    int FFlightRecord = 0;
    QImage FDibBk;
};

} // namespace lumora::lessons
