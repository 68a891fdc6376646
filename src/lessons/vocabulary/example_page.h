#pragma once
// TLMVocExampleFrm: "LEARNING BY EXAMPLES", page 5 of the vocabulary module. A random example
// sentence of the English-Vietnamese dictionary is shown with its word's form blanked out
// (example_words.h), under it the Vietnamese translation, and six words to choose from. A
// wrong choice buzzes and costs the first-try mark; the right one flies into the list of
// learned sentences on the left, the word is spoken, and the next sentence follows. A tap on
// a learned sentence looks its word up in the dictionary.
//
// A turn is drawn at once on the main thread: the walk over the records is bounded and runs
// no pending events, so nothing can free the page under it. When the dictionary has no
// usable example the page says so; with fewer than five other usable words the turn shows
// the ones found. A sound that cannot be opened or played starts the next turn at once, as a
// missing one does; the sound pack asked for is the one of the record's own sound number.
//
// The score and the learned sentences are kept for the rest of the run (memory only).
//
// Main thread only.

#include "lessons/common/random_source.h"
#include "lessons/vocabulary/example_words.h"
#include "lessons/vocabulary/voc_child_frame.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace lumora::base {
class TAdvPanel;
class TDEXImage;
class TDibObject;
}
namespace lumora::controls {
class TDFCheckbox;
class TFxLabel;
class TQRTListControl;
}
namespace lumora::editor {
class TDocumentView;
}
namespace lumora::services {
class TBassSoundPlayer;
}
namespace lumora::ui {
class TFloatAnimation;
class TTimer;
}

namespace lumora::lessons {

inline const QString kExamplesNote = QStringLiteral(
    "Các câu ví dụ được lấy ngẫu nhiên từ từ điển Anh-Việt. Giúp bạn thu thập thêm từ vựng đồng thời lưu ý các "
    "ví dụ và cách dùng từ trong câu.");
// A learned-sentences row: "~M" word, this (the end of the highlight and the markup's line
// end), then the sentence.
inline const QString kRowBreak = QStringLiteral("~M~/");
inline const QString kNoExampleFound = QStringLiteral("Không tìm thấy câu ví dụ.");

// What the page keeps between two visits of one run.
struct TExamplePageState {
    // The learned sentences, one a line (a row ends its word with the markup's line end, kRowBreak).
    QString Rows;
    int MarkResult = 0;
    int TotalExamples = 0;
};

class TLMVocExampleFrm : public TLMVocChildFrm {
public:
    static constexpr int kPageIndex = 5; // its place among the vocabulary pages
    static constexpr int kStartWaitMs = 300;

    explicit TLMVocExampleFrm(ui::TComponent* AOwner);
    // Keeps the score and the learned sentences.
    ~TLMVocExampleFrm() override;

    static TExamplePageState& KeptState();

    void Setup() override;

    // The table the turns are drawn from (null: the dictionary manager's English-Vietnamese
    // table) and the random numbers; tests set them before Setup.
    dictionaries::TDictTable* Table = nullptr;
    TLessonRandom* Random = &LessonRandom();
    // The answer's sound for a record (empty: none). The default asks the dictionary
    // manager's pack of the record's "SoundPos" and reads the record's sound.
    std::function<QByteArray(dictionaries::TDictTable& table, int record)> SoundOf;

    // The turn shown.
    QString CurrentWord, CurrentExample, CurrentMeaning;
    int CurrentSound = 0;
    bool CountResult = false;
    int MarkResult = 0;
    int TotalExamples = 0;
    // No usable example: the page shows kNoExampleFound and no boxes.
    bool NoExample() const { return FNoExample; }

    base::TAdvPanel* panBackground = nullptr;
    base::TAdvPanel* panLeft = nullptr;
    controls::TFxLabel* lbListTitle = nullptr;
    controls::TQRTListControl* ListWords = nullptr;
    base::TAdvPanel* panBoard = nullptr;
    controls::TFxLabel* lbNote = nullptr;
    controls::TFxLabel* lbExample = nullptr;
    controls::TFxLabel* lbMeaning = nullptr;
    controls::TFxLabel* lbResult = nullptr;
    controls::TFxLabel* lbWordAni = nullptr;
    std::array<controls::TDFCheckbox*, kExampleChoices> cmdWords{};
    base::TDEXImage* dexBoxes = nullptr; // the boxes' two frames
    editor::TDocumentView* Doc = nullptr;
    services::TBassSoundPlayer* Speaker = nullptr;
    services::TBassSoundPlayer* BuzzSound = nullptr;
    ui::TTimer* StartWait = nullptr;
    ui::TFloatAnimation* FloatAnimation1 = nullptr; // the flight's X
    ui::TFloatAnimation* aniWordY = nullptr;        // the flight's Y
    ui::TFloatAnimation* aniResult = nullptr;       // the result's pulse

    // Handlers (the controls call them; tests may too).
    void StartWaitTimer(ui::TObject* sender);
    void NextTurn();
    void cmdWord1Click(ui::TObject* sender);
    void FloatAnimation1Finish(ui::TObject* sender);
    void SpeakerStop(ui::TObject* sender);
    void ListWordsMouseClicked(int row);
    void FrameResize(ui::TObject* sender);

private:
    void showResult();
    void addLearnedRow(const QString& word, const QString& example);
    void placeTurn();
    void speakAnswer();

    bool FNoExample = false;
    // The nine-patches of the page and of the board (entries 87 and 88).
    std::unique_ptr<base::TDibObject> FBkDib, FBoardDib;
};

} // namespace lumora::lessons
