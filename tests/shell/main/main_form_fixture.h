#pragma once
// What the task tests on the real main form share: the form at 1366 x 768 after its set-up over
// a data module, the frame a task switch opened, a drawing of the form, a home folder left as
// it was found, and a click on a shown, enabled button.

#include "shell/main/main_form.h"

#include "services/data_module.h"

#include "base/imagelist/controls/dex_button.h"
#include "platform/core/timer.h"
#include "platform/os/os.h"

#include "support/test_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <gtest/gtest.h>

namespace lumora::test {

// The main form keeps its state under the home folder; a home that had none of ours before
// gets none left behind (the other tests start from a fresh home).
inline void ClickButton(base::TDexButton* button)
{
    ASSERT_TRUE(button->Visible() && button->Enabled());
    button->OnClick(button);
}

struct HomeKept {
    const QString folder = lumora::os::homeFolder() + QStringLiteral("/Lumora");
    const bool existed = QDir(folder).exists();
    ~HomeKept()
    {
        if (!existed)
            QDir(folder).removeRecursively();
    }
};

// The frame of the task the form was asked to switch to, once the form's switch timer has run
// (it may have run on its own while events were processed) and the frame before has gone.
template <class Frame>
Frame* SwitchedFrame(shell::TLumMainFrm& form)
{
    if (form.Waiting()->Enabled())
        form.WaitingTimer(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return dynamic_cast<Frame*>(form.ChildWin());
}

struct MainFormFixture {
    HomeKept home;
    services::TLMDataObj dm;
    shell::TLumMainFrm form;

    MainFormFixture()
    {
        form.SetClientSize(1366, 768);
        form.Setup(nullptr, {});
    }
    // SwitchedFrame on this form.
    template <class Frame>
    Frame* opened()
    {
        return SwitchedFrame<Frame>(form);
    }
    void save(const char* name) { SaveTestOutput(form.PaintToImage(), QString::fromLatin1(name)); }
};

} // namespace lumora::test
