#pragma once
// TLMQANormalFrm: the normal exam runner. All questions of the exam in one scrolling question
// control under the exam's request, the reading passage of the questions in view beside them
// (or behind a button on a narrow runner), an optional time limit shown by a clock, and the
// score when the learner presses "DONE". The exam comes from the options page (qa_options.h):
// a random draw of whole entries from a Q&A library, or the questions of an exam design file.
//
// The draw takes whole entries (exam_draw.h), so a passage always comes with all its questions;
// a library holding fewer questions than asked gives all it has. Every count is the number of
// questions of the content itself, whatever a record or design item says, so the items, the
// questions shown, the passages and the score's total always agree.
//
// The clock counts the minutes from the start on each tick of Timer1 (every 30 s): the exam
// ends when no minute is left, also when a tick comes late (a machine asleep for an hour), and
// the clock blinks from five minutes left. The score is the fraction right less hints, never
// below 0, of the questions, rounded half to even.
//
// A design that cannot be read is reported and the runner goes back to the options page.
//
// Main thread only.

#include "lessons/exams/qa_formats.h"
#include "lessons/exams/qa_options.h"

#include "platform/ui/frame.h"

#include <QDateTime>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumora::ui {
class TFloatAnimation;
class TLayout;
class TTimer;
}
namespace lumora::base {
class TAdvPanel;
class TDexButton;
class TDexPicture;
class TDEXImage;
class TDibObject;
}
namespace lumora::controls {
class TFxLabel;
class TQRTImageViewControl;
}
namespace lumora::database {
class TODFObj;
}
namespace lumora::editor {
class TDocumentView;
}
namespace lumora::exercises {
class TQAExerciseControl;
}

namespace lumora::lessons {

class TLessonRandom;

// One question of the exam, in question order.
struct TLMQAItem {
    std::int32_t recIndex = 0;    // library: the record (from 1); design: the item's position (from 1)
    std::int32_t reqIndex = 0;    // library: the record whose "Request" applies; design: 0
    bool hasPassage = false;      // the question's entry holds more than one question
    std::int32_t passageFrom = 0; // the entry's first question in the exam (from 0)
    std::int32_t passageTo = 0;   // the entry's last question in the exam
    bool operator==(const TLMQAItem&) const = default;
};

// The score of an exam of total questions whose question control answered `done` (right less
// hints over the questions): the fraction kept to 0..1, times total, rounded half to even.
int QAExamScore(float done, int total);

// Question column and passage room of a runner of that width (the layout rule).
struct TQANormalLayout {
    float QAWidth = 0;     // the question column
    float RightWidth = 0;  // the strip at the right edge
    bool PassageCanShow = false;
};
TQANormalLayout QANormalLayout(float width, bool passageExists);

class TLMQANormalFrm : public ui::TFrame {
public:
    static constexpr int kClockInterval = 30000;
    static constexpr int kBlinkInterval = 200;
    static constexpr int kBlinkMinutes = 5;

    explicit TLMQANormalFrm(ui::TComponent* owner);
    ~TLMQANormalFrm() override;

    void CreateFromOptions(const TQAOptions& options);

    // Raised by the new-exam button; the runner frees itself (deferred, after the handler)
    // and the host shows the options page.
    std::function<void()> FOnNewQA;

    // The clock the time limit counts by (tests drive it); the system's when not set.
    std::function<QDateTime()> Now;
    // The generator of the draw (the program's when not set; not owned).
    void SetRandom(TLessonRandom* random) { FRandom = random; }
    // The word spoken at a point of a passage view (tests replace it); the default asks the
    // dictionaries to speak the word under the point.
    std::function<void(editor::TDocumentView& view, QPointF point)> SpeakAt;

    // The steps of the exam (CreateFromOptions calls them; tests may too).
    // Opens the library (a full path) and draws requested questions of it; false, reported,
    // when it does not open.
    bool BuildRandomExam(const QString& libraryPath, int requested);
    // Reads the design; false when it cannot be read (nothing shown, nothing reported).
    bool LoadExamFile(const QString& fileName);
    void SetTime(int minutes);
    void StartExam();
    void FinishExam();

    // Handlers (the controls call them; tests may too).
    void FrameResize();
    void QAExercisesTopChange();
    void UpdatePassage();
    void cmdPassageClick();
    void cmdClosePassageClick();
    void Timer1Timer();
    void Timer2Timer();
    void cmdDoneClick();
    void cmdAnswerClick();
    void cmdRedoClick();
    void docPassageTextClick(editor::TDocumentView& view);
    void docPassageLongPressed(editor::TDocumentView& view);
    void docPassageMouseDown(editor::TDocumentView& view, ui::TMouseButton button, ui::TShiftState shift, float x,
                             float y);

    const std::vector<TLMQAItem>& QAItems() const { return FQAItems; }
    bool QAFromFile() const { return FQAFromFile; }
    bool PassageExists() const { return FPassageExists; }
    bool PassageCanShow() const { return FPassageCanShow; }
    int PassageIndex() const { return FPassageIndex; }
    int Total() const { return FTotal; }
    int DoingTime() const { return FDoingTime; }
    int RemainTime() const { return FRemainTime; }
    // The score shown after DONE (-1 before).
    int Score() const { return FScore; }

    base::TAdvPanel* panTop = nullptr;
    controls::TFxLabel* lbLevel = nullptr;
    controls::TFxLabel* lbTotal = nullptr;
    controls::TFxLabel* lbTime = nullptr;
    base::TDexButton* cmdRedo = nullptr;
    base::TDEXImage* dexClock = nullptr;
    base::TDexPicture* Clock = nullptr;
    controls::TQRTImageViewControl* ClockHand = nullptr;
    ui::TLayout* ltRight = nullptr;
    ui::TLayout* ltMain = nullptr;
    ui::TLayout* ltQA = nullptr;
    ui::TLayout* ltRequest = nullptr;
    editor::TDocumentView* docRequest = nullptr;
    ui::TLayout* ltButtons = nullptr;
    controls::TFxLabel* lbResult = nullptr;
    ui::TFloatAnimation* aniResult = nullptr;
    base::TDexButton* cmdDone = nullptr;
    base::TDexButton* cmdAnswer = nullptr;
    exercises::TQAExerciseControl* QAExercises = nullptr;
    base::TDEXImage* dexChecks = nullptr;
    ui::TLayout* ltPassage = nullptr;
    ui::TLayout* ltPassageContent = nullptr;
    controls::TFxLabel* lbPassageTitle = nullptr;
    editor::TDocumentView* docPassage = nullptr;
    base::TDexButton* cmdPassage = nullptr;
    ui::TLayout* ltCreating = nullptr;
    ui::TLayout* ltCreatingInfo = nullptr;
    ui::TLayout* ltFullPassage = nullptr;
    editor::TDocumentView* docFullPassage = nullptr;
    controls::TFxLabel* lbFullTitle = nullptr;
    base::TDexButton* cmdClosePassage = nullptr;
    ui::TTimer* Timer1 = nullptr;
    ui::TTimer* Timer2 = nullptr;

protected:
    void Resize() override;

private:
    void loadImages();
    void arrange();
    void showPassage(const TLMQAItem* item);
    void sizePassageContent();
    void addItems(int recIndex, int reqIndex, int count, int first);
    // The design could not be read: told, then back to the options page.
    void designUnreadable(const QString& fileName);
    TLessonRandom& random();
    QDateTime now() const;

    std::unique_ptr<database::TODFObj> Data;
    std::unique_ptr<base::TDibObject> FBackground;
    std::unique_ptr<base::TDibObject> FGutter;
    std::unique_ptr<base::TDibObject> FPen;
    std::vector<TLMQAItem> FQAItems;
    TQADesignItems QAFileItems;
    QString FLibraryPath;
    bool FQAFromFile = false;
    bool FPassageExists = false;
    bool FPassageCanShow = true;
    int FPassageIndex = 0;
    int FTotal = 0;
    int FDoingTime = 0;
    int FRemainTime = 0;
    int FScore = -1;
    bool FReleasing = false;
    QDateTime StartTime;
    TLessonRandom* FRandom = nullptr; // not owned
};

} // namespace lumora::lessons
