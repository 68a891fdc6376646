/*
 * Switches one frame between the options page and an exam runner. A start callback from the page
 * shows the loading panel and arms a timer; the tick reads the options, builds the runner and
 * hides the panel. The runner's new-exam callback brings the options page back to the front.
 */
#include "lessons/exams/exam_test_frame.h"

#include "lessons/common/module_frame.h"
#include "lessons/exams/exam_game_runner.h"
#include "lessons/exams/exam_normal_runner.h"
#include "lessons/exams/exam_options.h"

#include "base/imagelist/controls/adv_panel.h"
#include "platform/core/timer.h"

namespace lumora::lessons {

namespace {

template <class Runner>
ui::TControl* makeRunner(TLMQATestFrm* frame, const TQAOptions& options, std::function<void()> onNewQA)
{
    auto* runner = new Runner(frame);
    runner->SetParent(frame);
    runner->SetAlign(ui::TAlignLayout::Client);
    runner->SetVisible(true);
    runner->FOnNewQA = std::move(onNewQA);
    // The exam starts last, when the runner already has its parent, alignment and new-exam
    // callback.
    runner->CreateFromOptions(options);
    return runner;
}

} // namespace

TLMQATestFrm::TLMQATestFrm(ui::TComponent* owner) : services::TLMChildFrm(owner)
{
    Title = kQATestTitle;
    // Under the pages: seen only while neither the options nor a runner covers the frame.
    panLoading = MakeLoadingPanel(this);

    Waiting = new ui::TTimer(this);
    Waiting->SetEnabled(false);
    Waiting->SetInterval(kWaitingInterval);
    Waiting->OnTimer = [this](ui::TObject*) { WaitingTimer(); };

    RunnerFactory = [](TLMQATestFrm* frame, int kind, const TQAOptions& options, std::function<void()> onNewQA) {
        return kind == qaRunNormal ? makeRunner<TLMQANormalFrm>(frame, options, std::move(onNewQA))
                                   : makeRunner<TLMQAFunnyFrm>(frame, options, std::move(onNewQA));
    };

    FOptionForm = new TQAOptionsFrm(this);
    FOptionForm->SetParent(this);
    FOptionForm->SetAlign(ui::TAlignLayout::Client);
    FOptionForm->SetVisible(true);
    FOptionForm->OnStartNormal = [this](ui::TObject*) { startRunner(qaRunNormal); };
    FOptionForm->OnStartFunny = [this](ui::TObject*) { startRunner(qaRunFunny); };
}

TLMQATestFrm::~TLMQATestFrm() = default;

ui::TControl* TLMQATestFrm::Runner() const
{
    return FRunner.Get();
}

void TLMQATestFrm::startRunner(int kind)
{
    panLoading->SetVisible(true);
    // The kind travels to the tick in the timer's Tag, so a second start before the tick replaces
    // the first.
    Waiting->Tag = kind;
    Waiting->SetEnabled(true);
}

void TLMQATestFrm::WaitingTimer()
{
    if (!Waiting->Enabled())
        return;
    // Stopping the timer before building gives one runner per start: a tick arriving meanwhile
    // returns at the test above.
    Waiting->SetEnabled(false);
    // A runner still alive (its new-exam release not yet run) is no longer wanted.
    if (ui::TControl* old = FRunner.Get())
        old->Release();
    const TQAOptions options = FOptionForm->GetOptions();
    ui::TControl* runner = RunnerFactory ? RunnerFactory(this, int(Waiting->Tag), options, [this] {
        FOptionForm->SetVisible(true);
        FOptionForm->BringToFront();
    })
                                         : nullptr;
    // Held weakly, because the runner frees itself on a new exam; the reference then reads null.
    FRunner = runner;
    panLoading->SetVisible(false);
    // Without a runner the learner is back at the choices.
    if (!runner)
        FOptionForm->SetVisible(true);
}

} // namespace lumora::lessons
