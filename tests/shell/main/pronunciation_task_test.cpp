// Task 15 on the real main form: the start screen's Pronunciations button opens the
// pronunciation module on its list of the shipped units; unit 1 is downloaded from a loopback
// server serving the built content server tree, opens, and a hot spot of its page plays its
// word. The unit's worker runs on the thread pool as in the program.
#include "shell/main/main_form.h"
#include "shell/main/start_frame.h"

#include "lessons/common/module_config.h"
#include "lessons/speaking/pronunciation_frame.h"
#include "lessons/speaking/pronunciation_item.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/sound_player.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "exercises/sentence_list.h"
#include "exercises/tracker.h"
#include "platform/core/timer.h"
#include "platform/os/os.h"
#include "platform/ui/layout.h"
#include "support/loopback_http.h"
#include "support/test_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lumora::lessons::TLMPronunciationFrm;

TEST(PronunciationTask, AUnitIsDownloadedOpensAndAHotSpotPlaysItsWord)
{
    // The served tree lies beside the program data folder. Without the built pack of unit 1 there
    // is nothing to download, so the test is skipped rather than failed.
    const QString tree = QDir(qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/../server")).absolutePath();
    if (!QFileInfo::exists(tree + QStringLiteral("/QRTApps/LumoraXT/Pronunciations/Pron001.oda")))
        GTEST_SKIP() << "the build has not made the pronunciation units";
    // Noted before the data module and the form exist, so the clean-up at the end removes the
    // folder only if it was not there when the test began.
    const QString lumoraFolder = os::homeFolder() + QStringLiteral("/Lumora");
    const bool homeHadLumora = QDir(lumoraFolder).exists();
    {
        // Declared before the data module and the form, so it is destroyed after them and still
        // listens while they shut down.
        lumora::test::TStaticHttpServer server(tree);
        ASSERT_NE(server.Port(), 0);
        services::TLMDataObj dm;
        // Leftovers of an earlier run would spoil the checks: with its pack on disk unit 1 could
        // be ready before the download, and a unit number already stored could satisfy the last
        // check.
        QFile::remove(dm.ConfigFilename);
        QFile::remove(dm.DataAlias->GetFullPath(QStringLiteral("Pron001.oda")));
        shell::TLumMainFrm form;
        form.SetClientSize(1366, 768);
        form.Setup(nullptr, {});
        // After the set-up, which reads the host of the configuration.
        services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port()));

        base::TDexButton* start = nullptr;
        for (const auto& b : form.Starter()->TaskButtons())
            if (b.TaskID == services::kTaskPronunciations)
                start = b.Button;
        ASSERT_NE(start, nullptr);
        start->OnClick(start);
        // The page switch is completed by the form's waiting timer. Its tick is called by hand, so
        // the test does not depend on real time.
        if (form.Waiting()->Enabled())
            form.WaitingTimer(nullptr);
        // No event loop is running here to carry out deferred deletions, so they are delivered
        // explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* frame = dynamic_cast<TLMPronunciationFrm*>(form.ChildWin());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->Title, QStringLiteral("Pronunciations"));
        frame->BuildList();
        ASSERT_GE(frame->Items().size(), 5u);
        EXPECT_TRUE(frame->panList->Visible());
        EXPECT_FALSE(frame->Item(1)->IsReady());
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("main_form_pronunciation_list_1366x768"));

        // The tap only starts the work; the worker's result arrives through the event loop, so the
        // condition pumps events itself. Either state ends the wait, because the timer may already
        // have fired and begun the loading by the time it is looked at.
        frame->TileTapped(frame->Item(1));
        ASSERT_TRUE(lumora::test::SpinUntil([&] {
            QCoreApplication::processEvents();
            return frame->Waiting->Enabled() || frame->Loading();
        }));
        EXPECT_TRUE(frame->Item(1)->IsReady());
        // A timer still pending is ticked by hand; otherwise the loading is already under way.
        if (frame->Waiting->Enabled())
            frame->WaitingTimer();
        ASSERT_TRUE(lumora::test::SpinUntil([&] {
            QCoreApplication::processEvents();
            return !frame->Loading();
        }));
        EXPECT_EQ(frame->CurrentUnit(), 1);
        // The label returns its text with the markup, so ~B and ~b belong to the expected string.
        EXPECT_EQ(frame->lbCurrentUnit->Text(), QStringLiteral("~BUNIT 1~b"));
        EXPECT_TRUE(frame->panContent->Visible());
        ASSERT_TRUE(frame->Player1->Ready());
        ASSERT_TRUE(frame->Player2->Ready());
        ASSERT_NE(frame->Sentences(), nullptr);
        EXPECT_EQ(frame->Sentences()->Count(), 5);
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("main_form_pronunciation_unit_1366x768"));

        // The page's word "sheep" plays its own piece of the main sound.
        exercises::TTrackerModel& page = frame->UnitContent->Tracker();
        // The items are searched by the prefix "sheep:", and the whole text is kept because the
        // handler receives all of it, not just the word. Without a match the string stays empty
        // and the test stops before the call.
        QString sheep;
        for (int i = 0; i < page.ItemCount(); ++i)
            if (page.GetItem(i)->Text.startsWith(QStringLiteral("sheep:")))
                sheep = page.GetItem(i)->Text;
        ASSERT_FALSE(sheep.isEmpty());
        frame->UnitContent->OnHottrack(frame->UnitContent, QRect(), sheep);
        EXPECT_TRUE(frame->Player1->MediaPlaying());
        EXPECT_GT(frame->Player1->EndPos(), frame->Player1->StartPos());
        // A start above zero shows that a piece from inside the sound was chosen, not the sound
        // from its beginning.
        EXPECT_GT(frame->Player1->StartPos(), 0);

        // The weak reference turns null once the frame is destroyed. The loop is limited to 50
        // rounds, so a frame that is never freed fails the test instead of hanging it.
        ui::TWeakRef<ui::TComponent> gone(frame);
        form.ViewTask(services::kTaskStart);
        form.WaitingTimer(nullptr);
        for (int i = 0; i < 50 && gone.Get(); ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(gone.Get(), nullptr);
        // The default is 0, so a 1 can only come from a stored value.
        EXPECT_EQ(lessons::ReadModuleInt(QString::fromLatin1(lessons::kKeyPronunciations), 0), 1);
        QFile::remove(dm.DataAlias->GetFullPath(QStringLiteral("Pron001.oda")));
        QFile::remove(dm.ConfigFilename);
        // The host is set through a free function and outlives the form, so it is reset for tests
        // that run later in the same process.
        services::SetServerHost(QString());
    }
    if (!homeHadLumora)
        QDir(lumoraFolder).removeRecursively();
}

} // namespace
