#pragma once
// TLMConvCompleteFrm: the third page of the advanced conversations, dialogue completion. Each
// chapter has ten exercises, lettered A to J: dialogues with blanks the learner fills freely,
// the records "Complete" to "Complete" + 9 of the program's "CNSComs.oda" (memo "Content", the
// fill-in markup). Nothing is scored; what the learner writes is kept per exercise in the
// learner table of completion_store.h and brought back when the exercise is shown again.
//
// The page tells the learner that what they write is stored automatically, so it is: the
// exercise shown is saved when another exercise or chapter is chosen, when the page is hidden
// (the module's other pages) or freed (the module closed), and a few seconds after the
// learner changed it. A save that does not reach the file is reported once (until a save
// works again) and the text stays with the page: shown again when its exercise comes back,
// and written by the next save that works.
//
// Layout: the request document at the top (its document's height + 24), the exercise buttons
// in two columns in a 136-wide strip on the left (A to E at x 20, F to J at x = face width + 26,
// from y 4 down by the face height + 6), the fill-in exercise filling the rest, and at the foot
// the note that nothing is scored and everything is kept.
//
// Main thread only.

#include "lessons/speaking/completion_store.h"

#include "platform/ui/frame.h"

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace lumora::ui {
class TLayout;
class TTimer;
}
namespace lumora::base {
class TDEXImage;
class TDexButton;
class TAdvPanel;
}
namespace lumora::controls {
class TFxLabel;
}
namespace lumora::editor {
class TDocumentView;
struct TCharFormatHelper;
}
namespace lumora::database {
class TODFObj;
}
namespace lumora::exercises {
class TExerciseFilling;
}

namespace lumora::lessons {

// The interface pack's face of the exercise buttons.
inline constexpr int kEntryCompleteButton = 164;
inline const QString kCompletionNote = QStringLiteral(
    "Những đoạn hội thoại này có thể viết tùy ý theo ý bạn nên không chấm điểm. Những nội dung bạn viết sẽ "
    "được tự động lưu trữ lại để có thể tham khảo về sau.");
inline const QString kCompletionNotSaved = QStringLiteral(
    "Không lưu được nội dung bạn vừa viết vào file \"Completions.odf\". Nội dung này vẫn được giữ trên trang "
    "và sẽ được lưu lại ở lần lưu sau.");

class TLMConvCompleteFrm : public ui::TFrame {
public:
    static constexpr int kExercises = 10;
    static constexpr float kButtonsWidth = 136;
    // The learner's changes are saved this long after they were made.
    static constexpr int kAutoSaveMs = 4000;

    explicit TLMConvCompleteFrm(ui::TComponent* owner = nullptr);
    ~TLMConvCompleteFrm() override;

    // Shows chapter n of the module's chapter table `chapters` (open and on that chapter):
    // its request and its ten exercise buttons, then exercise A. The text of the exercise
    // shown before is saved first.
    void LoadChapter(database::TODFObj* chapters, int n);
    // Saves the learner's text of the exercise shown when it changed since it was shown or
    // saved. False when the save did not reach the file (reported, the text kept).
    bool SaveCurrent();
    // Chooses exercise i (0 for A ... 9 for J) as its button's click does.
    void ChooseExercise(int i);

    void docRequestCreateFont(editor::TCharFormatHelper& font) const;
    void FrameResize();
    void FrameClick();
    // The save timer's tick.
    void AutoSaveTick();

    int CompleteIndex() const { return FCompleteIndex; }
    int CompleteRecno() const { return FCompleteRecno; }
    const std::vector<base::TDexButton*>& CompleteButtons() const { return FCompleteButtons; }
    TCompletionStore& Store() { return FStore; }
    // Texts that did not reach the file yet, by exercise record.
    const std::map<int, QString>& UnsavedTexts() const { return FUnsaved; }

    void AbsoluteVisibleChanged() override;
    void Resize() override;

    editor::TDocumentView* docRequest = nullptr;
    ui::TLayout* layoutMain = nullptr;
    ui::TLayout* layoutButtons = nullptr;
    exercises::TExerciseFilling* Filler = nullptr;
    ui::TLayout* layoutBottom = nullptr;
    controls::TFxLabel* lbNote = nullptr;
    base::TAdvPanel* lineBottom = nullptr;
    base::TDEXImage* dexButton = nullptr;
    ui::TTimer* timeSave = nullptr;

private:
    void freeButtons();
    void showExercise(int recno);
    void reportFailure(TCompletionStore::TSaveResult result);
    // The number of records of the exercise table, 0 when it does not open.
    std::uint32_t exerciseCount();

    std::vector<base::TDexButton*> FCompleteButtons;
    int FCompleteIndex = 0;
    int FCompleteRecno = 0;
    // The blanks' contents as last shown or saved: a save writes only when they differ.
    QString FShownText;
    std::map<int, QString> FUnsaved;
    bool FFailureShown = false;
    TCompletionStore FStore;
};

} // namespace lumora::lessons
