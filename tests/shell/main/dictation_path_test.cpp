// The dictation of a listening unit from the main form: the demonstration course downloaded
// from a loopback content server through its tile on the start screen, its first unit opened,
// the dictation page of its first task shown, a gap filled, the page checked and its result
// read, then every gap filled and checked again.
#include "shell/main/main_form.h"
#include "shell/main/start_frame.h"

#include "lessons/listening/catalogue.h"
#include "lessons/listening/contents_page.h"
#include "lessons/listening/listening_frame.h"
#include "lessons/listening/listening_manager.h"
#include "lessons/listening/unit_player.h"
#include "services/common_routines.h"
#include "services/data_module.h"

#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "editor/busy_indicator.h"
#include "exercises/complex_control.h"
#include "exercises/exercise_holder.h"
#include "platform/os/os.h"
#include "platform/ui/animation.h"
#include "platform/ui/layout.h"
#include "support/event_loop.h"
#include "support/exercise_solving.h"
#include "support/loopback_http.h"
#include "support/test_output.h"
#include "served_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace lumora;

// The typed fields of the shown filling exercise, in their order.
std::vector<exercises::TExerComplexItem*> gaps(exercises::TExerciseHolder* holder)
{
    std::vector<exercises::TExerComplexItem*> out;
    auto* complex = dynamic_cast<exercises::TExerciseCustomComplex*>(holder->Exercise());
    if (!complex)
        return out;
    exercises::TExerComplexModel& m = complex->Complex();
    for (int i = 0; i < m.ItemCount(); ++i)
        if (exercises::TExerComplexItem* item = m.GetItem(i); item->frEditor)
            out.push_back(item);
    return out;
}

TEST(DictationPath, TheLearnerFillsAGapOfAUnitsDictationAndSeesTheResult)
{
    if (!QFileInfo::exists(test::BuiltServer() + QStringLiteral("/QRTApps/LumoraXT/Listenings/DemoCourse.zip")))
        GTEST_SKIP() << "the build has not made the course pack";
    const QString lumoraFolder = os::homeFolder() + QStringLiteral("/Lumora");
    const bool homeHadLumora = QDir(lumoraFolder).exists();
    const QString host = services::ServerHost();
    {
        QTemporaryDir tree;
        ASSERT_TRUE(tree.isValid());
        test::TStaticHttpServer server(tree.path());
        ASSERT_NE(server.Port(), 0);
        ASSERT_TRUE(test::LayOutServedTree(tree.path(), server.Port()));

        services::TLMDataObj dm;
        QFile::remove(dm.ConfigFilename);
        shell::TLumMainFrm form;
        form.SetClientSize(1366, 768);
        form.Setup(nullptr, {});
        services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port()));
        form.Starter()->FListenings->InternetCheck = [](std::function<void(bool)> done) { done(true); };

        // The course downloaded from its tile and opened.
        shell::TListeningIconFrm* tile = test::DownloadTheCourseFromItsTile(form);
        ASSERT_NE(tile, nullptr);
        tile->OnClick(tile);
        lessons::TLMLisUnitFrm* unit = test::OpenTheCourseAndItsFirstUnit(form, tile);
        ASSERT_NE(unit, nullptr);
        ASSERT_TRUE(unit->Filename().endsWith(QStringLiteral("/market.lis")));

        // The first task offers its dictation; the page lists the sentences the exercise speaks.
        // Pressed with the pointer, as a learner opens the page: the button, not a neighbour's
        // spare width, lies under it.
        ASSERT_TRUE(unit->cmdFilling->Visible() && unit->cmdFilling->Enabled());
        form.PaintToImage();
        const QPointF onButton = unit->cmdFilling->AbsoluteRect().center();
        ASSERT_EQ(form.ObjectAtPoint(onButton), unit->cmdFilling);
        form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, onButton);
        form.HandleMouseUp(ui::TMouseButton::Left, 0, onButton);
        ASSERT_TRUE(unit->Filling->Visible());
        EXPECT_FALSE(unit->Content->Visible());
        EXPECT_EQ(unit->CurrentHolder(), unit->Filler);
        EXPECT_EQ(unit->SentList->Count(), 9);
        EXPECT_EQ(unit->SentList->ItemIndex(), 0);
        const std::vector<exercises::TExerComplexItem*> fields = gaps(unit->Filler);
        ASSERT_EQ(fields.size(), 13u);

        // One gap typed in, its edit still open as the learner presses the check: one of
        // thirteen.
        auto* complex = dynamic_cast<exercises::TExerciseCustomComplex*>(unit->Filler->Exercise());
        ASSERT_NE(complex, nullptr);
        complex->Complex().Children().SetCurrent(fields[0]->frEditor);
        for (const QChar c : QStringLiteral("mangoes"))
            form.HandleKeyDown(0, c, 0);
        test::ClickButton(unit->cmdDone);
        ASSERT_TRUE(unit->panFillResult->Visible());
        unit->aniFillResult->Advance(1);
        EXPECT_EQ(unit->lbFillResult->Text(), QStringLiteral("~BResult: 8/100"));
        test::SaveTestOutput(form.PaintToImage(), QStringLiteral("main_form_listening_dictation_1366x768"));

        // Every gap filled: full marks.
        test::ClickButton(unit->cmdRedo);
        EXPECT_FALSE(unit->panFillResult->Visible());
        ASSERT_TRUE(test::SolveByHand(unit->Filler->Exercise()));
        test::ClickButton(unit->cmdDone);
        EXPECT_EQ(unit->lbFillResult->Text(), QStringLiteral("~BResult: 100/100"));

        // Back on the main page, its exercise is as it was.
        test::ClickButton(unit->cmdMain);
        EXPECT_TRUE(unit->Content->Visible());
        EXPECT_EQ(unit->CurrentHolder(), unit->Content);
        EXPECT_FALSE(unit->panResult->Visible());

        form.ViewTask(services::kTaskStart);
        form.WaitingTimer(nullptr);
        test::RunDeferredDeletes();
        QDir(lessons::ListeningManager().Path() + QStringLiteral("/DemoCourse")).removeRecursively();
        lessons::ListeningManager().GetListeningList();
        form.ListeningsChanged();
        QFile::remove(dm.ConfigFilename);
    }
    services::SetServerHost(host);
    if (!homeHadLumora)
        QDir(lumoraFolder).removeRecursively();
}

} // namespace
