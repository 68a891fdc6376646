#pragma once
// TLMABCVocFrm: the vocabulary of one beginner grammar lesson, hosted by the beginner grammar
// frame in place of the lesson (abc_grammar_frame.h). The lesson's words ("VocList" of its
// record in "ABCGrams.oda", lesson n at record n) stand as a grid of word cards (voc_card.h)
// that speak their word when tapped; the lesson's notes on the words ("Vocabulary", a
// document) stand beside them when the frame is at least 550 wide; three games play the words
// as scenes of the program data: "Learning.gmf", "Matching.gmf" and "Retyping.gmf".
//
// The games' contract: application string 2 is the word text (SceneWordText), then application
// value 1 = 0; a buffer request of kind 1 for card index i gets the MP3 of that card's word
// (nothing for an index that is no card, or while the word's sound is still being fetched: the
// request is answered at once and the fetch follows outside it, so the game never waits on the
// content server); user event 100 gives the viewer the focus. A game that does not load says
// so and the cards show again.
//
// Links of the notes carrying a record number play that sentence of "ABCSents.oda" when the
// host's sentence table opens.
//
// Main thread only.

#include "lessons/vocabulary/voc_card.h"

#include "platform/ui/frame.h"

#include <QString>

#include <memory>
#include <vector>

class QObject;

namespace lumora::base {
class TDexButton;
class TDibObject;
class TGestureRecognizer;
}
namespace lumora::controls {
class TFxLabel;
}
namespace lumora::database {
class TODFObj;
}
namespace lumora::editor {
class TDocumentView;
}
namespace lumora::scene {
class TDGViewer;
}
namespace lumora::services {
class TBassSoundPlayer;
}
namespace lumora::ui {
class TLayout;
class TTimer;
}

namespace lumora::lessons {

// The interface pack entries of the frame.
inline constexpr int kEntryABCVocBackground = 91;
inline constexpr int kEntryABCVocTitle = 118;
inline constexpr int kEntryABCVocCard = 119;
inline constexpr int kEntryABCVocPanel = 120;
inline constexpr int kEntryABCVocBack = 36;
inline constexpr int kEntryABCVocWordList = 121;
inline constexpr int kEntryABCVocLearn = 114;
inline constexpr int kEntryABCVocMatch = 115;
inline constexpr int kEntryABCVocRetype = 116;

inline const QString kABCGameNotOpened = QStringLiteral("Không mở được game!");

class TLMABCVocFrm : public ui::TFrame {
public:
    static constexpr float kNotesWidth = 360;
    static constexpr float kBarHeight = 56;

    explicit TLMABCVocFrm(ui::TComponent* AOwner);
    ~TLMABCVocFrm() override;

    void SetupWith(database::TODFObj* odf, database::TODFObj* sents, int lesIdx);
    void ActiveChanged(bool OnOff);

    // Handlers (the controls call them; tests may too).
    void FrameResize();
    void layoutListResized();
    void WordListResize();
    void WordListMouseDown(float x, float y);
    void WordListMouseMove(float x, float y);
    void WordListMouseUp(float x, float y);
    void docVocHyperLink(int n);
    void cmdWordListClick();
    void cmdLearnClick() { startGame(1); }
    void cmdMatchClick() { startGame(2); }
    void cmdRetypeClick() { startGame(3); }
    void WaitingTimer();
    void layoutLearningResize();
    bool PlayerRequireBuffer(int dataId, int index, QByteArray& buffer);
    void PlayerUserEvent(int eventNumber);
    void cmdBackClick();

    // The recogniser the card grid feeds (tests give one on a driven clock); the shared one
    // when none is given.
    void SetGestureRecognizer(base::TGestureRecognizer* recognizer) { FGesture = recognizer; }

    const std::vector<TLMVocCard*>& Cards() const { return FCards; }
    const QString& WordText() const { return FWordText; }
    bool NotesAvailable() const { return FNotesAvailable; }
    int LessonIndex() const { return FLessonIndex; }
    // The game Waiting starts (1..3), 0 when none.
    int PendingGame() const { return FPendingGame; }

    // Raised by the back button.
    ui::TNotifyEvent FOnClose;

    ui::TLayout* Background = nullptr;
    ui::TLayout* Layout1 = nullptr;
    controls::TFxLabel* lbLesTitle = nullptr;
    base::TDexButton* cmdLearn = nullptr;
    base::TDexButton* cmdMatch = nullptr;
    base::TDexButton* cmdRetype = nullptr;
    base::TDexButton* cmdWordList = nullptr;
    base::TDexButton* cmdBack = nullptr;
    ui::TLayout* picTitle = nullptr;
    ui::TLayout* layoutList = nullptr;
    ui::TLayout* panNotes = nullptr;
    editor::TDocumentView* docVoc = nullptr;
    ui::TLayout* WordList = nullptr;
    ui::TLayout* layoutLearning = nullptr;
    scene::TDGViewer* Player = nullptr;
    ui::TLayout* panLoading = nullptr;
    ui::TTimer* Waiting = nullptr;
    services::TBassSoundPlayer* Speaker = nullptr;

private:
    void loadImages();
    void buildCards(const QString& list);
    void startGame(int n);
    void enableGameButtons(base::TDexButton* chosen);
    void showCards();
    // The viewport's top in the card grid (the grid scrolls up and down).
    void scrollTo(float y);

    std::unique_ptr<base::TDibObject> FCardDib;
    std::unique_ptr<base::TDibObject> FPanelDib;
    std::unique_ptr<base::TDibObject> FBackDib;
    std::unique_ptr<base::TDibObject> FTitleDib;
    std::vector<TLMVocCard*> FCards;
    ui::TLayout* FGrid = nullptr;
    database::TODFObj* odfLessons = nullptr;
    database::TODFObj* odfSents = nullptr;
    int FLessonIndex = 0;
    QString FWordText;
    bool FNotesAvailable = false;
    int FPendingGame = 0;
    float FScrollY = 0;
    float FDragFrom = 0;
    bool FDragging = false;
    std::unique_ptr<QObject> FFetchContext;
    base::TGestureRecognizer* FGesture = nullptr;
};

} // namespace lumora::lessons
