#pragma once
// TLMQATestFrm: task 10, "Exam Tests (Q&A)". It shows the options page (exam_options.h) and,
// once the learner starts, the runner of the chosen kind: the normal one (0) or the
// game-style one (1). The runner is made on the first tick of the 100 ms Waiting timer, so
// the "Loading . . ." panel under the pages is drawn before the runner is built. A runner's
// new-exam button frees the runner (the runner does that itself) and shows the options page
// again with every choice as it was.
//
// The frame owns the options page and the current runner; at most one runner is alive.
// Main thread only.

#include "lessons/exams/qa_options.h"

#include "services/module_frame.h"

#include <functional>

namespace lumora::ui {
class TControl;
class TTimer;
}
namespace lumora::base {
class TAdvPanel;
}

namespace lumora::lessons {

class TQAOptionsFrm;

inline const QString kQATestTitle = QStringLiteral("Exam Tests (Q&A)");

enum TQARunnerKind : int { qaRunNormal = 0, qaRunFunny = 1 };

class TLMQATestFrm : public services::TLMChildFrm {
public:
    static constexpr int kWaitingInterval = 100;

    explicit TLMQATestFrm(ui::TComponent* owner = nullptr);
    ~TLMQATestFrm() override;

    // Makes the runner of a kind with the frame as owner and parent, filling it and visible,
    // hands it onNewQA as its FOnNewQA and then starts it on the options. The runners of
    // exam_normal_runner.h and exam_game_runner.h by default; tests may replace it.
    std::function<ui::TControl*(TLMQATestFrm* frame, int kind, const TQAOptions& options,
                                std::function<void()> onNewQA)>
        RunnerFactory;

    // The timer's tick (the timer calls it; tests may too): makes the runner Waiting's Tag
    // names; nothing when the timer is off.
    void WaitingTimer();

    // The runner shown (null before the first start and after it was freed).
    ui::TControl* Runner() const;

    TQAOptionsFrm* FOptionForm = nullptr;
    base::TAdvPanel* panLoading = nullptr;
    ui::TTimer* Waiting = nullptr;

private:
    void startRunner(int kind);

    ui::TWeakRef<ui::TControl> FRunner;
};

} // namespace lumora::lessons
