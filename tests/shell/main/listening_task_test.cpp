// Task 7000 + i of the main form opens course i in its module frame: the demonstration course,
// installed from its pack, opens from the task menu on its contents page, and a unit opens in
// the unit player.
#include "shell/main/main_form.h"

#include "lessons/common/module_config.h"
#include "lessons/listening/contents_page.h"
#include "lessons/listening/item_frame.h"
#include "lessons/listening/listening_frame.h"
#include "lessons/listening/listening_manager.h"
#include "services/data_module.h"

#include "base/imagelist/controls/dex_button.h"
#include "platform/core/timer.h"
#include "platform/os/os.h"
#include "support/test_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lumora::lessons::ListeningManager;
using lumora::lessons::TLMListeningFrm;

TEST(ListeningTask, TheDemonstrationCourseOpensFromTheMenuOnItsContentsAndOpensAUnit)
{
    const QString pack = QDir(qEnvironmentVariable("LUMORA_PROGRAM_DATA")
                              + QStringLiteral("/../server/QRTApps/LumoraXT/Listenings"))
                             .absoluteFilePath(QStringLiteral("DemoCourse.zip"));
    if (!QFileInfo::exists(pack))
        GTEST_SKIP() << "the build has not made the course pack";
    const QString lumoraFolder = os::homeFolder() + QStringLiteral("/Lumora");
    // Read before the form exists, since the form keeps its state in this folder.
    const bool homeHadLumora = QDir(lumoraFolder).exists();
    {
        // The inner block destroys the form and then the data module before the folder is removed
        // at the end, so neither outlives its files.
        services::TLMDataObj dm;
        // A position stored by an earlier run would open the contents elsewhere; without the file
        // they start at level 1, unit 1, as checked below.
        QFile::remove(dm.ConfigFilename);
        shell::TLumMainFrm form;
        form.SetClientSize(1366, 768);
        form.Setup(nullptr, {});
        QTemporaryDir download;
        const QString copy = download.filePath(QStringLiteral("dwnfile.zip"));
        // The install deletes the archive it is given, so it gets a copy and the built pack stays
        // for the other tests.
        ASSERT_TRUE(QFile::copy(pack, copy));
        ASSERT_TRUE(ListeningManager().AddListening(copy, QStringLiteral("DemoCourse")));
        form.ListeningsChanged();

        form.ViewTask(7000);
        // ViewTask leaves the switch to a timer. Running the handler by hand avoids waiting for
        // it, and the check skips that if the switch has already happened.
        if (form.Waiting()->Enabled())
            form.WaitingTimer(nullptr);
        auto* frame = dynamic_cast<TLMListeningFrm*>(form.ChildWin());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->Title, QStringLiteral("Demo Course"));
        ASSERT_EQ(frame->PendingTask(), TLMListeningFrm::TWaitingTask::ShowContents);
        // The frame also puts its work off: opening the course, and later a unit, only takes
        // effect when its own waiting handler runs.
        frame->WaitingTimer(nullptr);
        lessons::TLMLisContentFrm* page = frame->Content();
        ASSERT_TRUE(page->Visible());
        EXPECT_EQ(page->CurrentLevel(), 1);
        EXPECT_EQ(page->CurrentUnit(), 1);
        EXPECT_TRUE(page->cmdOpen->Visible());
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("main_form_listening_contents_1366x768"));

        page->cmdOpen->Click();
        frame->WaitingTimer(nullptr);
        EXPECT_TRUE(frame->UnitControl()->Visible());
        EXPECT_TRUE(frame->FileToLoad().endsWith(QStringLiteral("/DemoCourse/market.lis")));
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("main_form_listening_unit_1366x768"));

        // Leaving the course frees its frame from the event loop, which keeps the position.
        ui::TWeakRef<ui::TComponent> gone(frame);
        form.ViewTask(services::kTaskStart);
        form.WaitingTimer(nullptr);
        // The loop ends as soon as the frame is gone and gives up after 50 rounds, so a frame that
        // is never freed fails the test instead of hanging it.
        for (int i = 0; i < 50 && gone.Get(); ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(gone.Get(), nullptr);
        // The default of 0 differs from the expected 1, so a level that was never stored cannot
        // pass.
        EXPECT_EQ(lessons::ReadModuleInt(lessons::CourseLevelKey(QStringLiteral("Demo Course")), 0), 1);
        QDir(ListeningManager().Path() + QStringLiteral("/DemoCourse")).removeRecursively();
        ListeningManager().GetListeningList();
        form.ListeningsChanged();
        // The position just stored goes too, or a later test would start from it.
        QFile::remove(dm.ConfigFilename);
    }
    if (!homeHadLumora)
        QDir(lumoraFolder).removeRecursively();
}

} // namespace
