// Task 3 on the real main form over the shipped course tables: the grammar course opens on
// the kept unit, a link of its document leads to another unit and GO BACK returns; a unit
// asked for by the dictionaries opens at its article. Views drawn: the document, the
// exercises and the article index. The main form's timer is driven by hand.

#include "shell/main/main_form.h"

#include "lessons/grammar/grammar_frame.h"

#include "services/data_module.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "editor/document_view.h"
#include "exercises/exercise_holder.h"
#include "platform/core/timer.h"
#include "platform/os/os.h"

#include "support/test_output.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lumora::lessons::TLMGrammarFrm;
using lumora::shell::TLumMainFrm;

// The course keeps its unit in the configuration; a home that had none of ours before gets
// none left behind (other tests start from a fresh home).
struct HomeKept {
    const QString folder = lumora::os::homeFolder() + QStringLiteral("/Lumora");
    const bool existed = QDir(folder).exists();
    ~HomeKept()
    {
        if (!existed)
            QDir(folder).removeRecursively();
    }
};

struct GrammarFixture {
    HomeKept home;
    services::TLMDataObj dm;
    TLumMainFrm form;
    GrammarFixture()
    {
        form.SetClientSize(1366, 768);
        form.Setup(nullptr, {});
    }
    TLMGrammarFrm* opened()
    {
        if (form.Waiting()->Enabled())
            form.WaitingTimer(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dynamic_cast<TLMGrammarFrm*>(form.ChildWin());
    }
    QString text(TLMGrammarFrm* g) const { return g->Doc->GetText(0, std::int64_t(g->Doc->TextLength())); }
};

TEST(GrammarTask, ALearnerFollowsALinkAndGoesBack)
{
    GrammarFixture f;
    f.form.ViewTask(services::kTaskGrammar);
    TLMGrammarFrm* g = f.opened();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(f.form.lbTaskTitle->Text(), QStringLiteral("GRAMMAR FOR ADVANCERS"));
    EXPECT_EQ(g->Course().CurrentUnit(), 1);
    EXPECT_TRUE(g->lbUnitTitle->Text().contains(QStringLiteral("Unit 1: ")));
    EXPECT_TRUE(f.text(g).contains(QStringLiteral("Thì hiện tại đơn")));
    EXPECT_FALSE(g->cmdBack->Enabled());
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("grammar_task_document"));

    g->DocHyperLink(QStringLiteral("2c"));
    EXPECT_EQ(g->Course().CurrentUnit(), 2);
    EXPECT_TRUE(g->lbUnitTitle->Text().contains(QStringLiteral("Unit 2: ")));
    EXPECT_TRUE(g->cmdBack->Enabled());
    g->cmdBackClick();
    EXPECT_EQ(g->Course().CurrentUnit(), 1);
    EXPECT_FALSE(g->cmdBack->Enabled());

    // The unit's exercises, and the article index with its first article open.
    g->cmdExercisesClick();
    EXPECT_EQ(g->View(), TLMGrammarFrm::TView::Exercises);
    EXPECT_GT(g->QAExers->ExerciseCount(), 0);
    EXPECT_EQ(g->VisibleExercises(), g->QAExers->ExerciseCount());
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("grammar_task_exercises"));
    g->cmdFindClick();
    EXPECT_EQ(g->View(), TLMGrammarFrm::TView::Find);
    ASSERT_GT(g->ListFind->Count(), 1);
    const int headings = g->ListFind->Count();
    g->ChooseArticleRow(0);
    EXPECT_GT(g->ListFind->Count(), headings);
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("grammar_task_find"));
    // The first entry ("a / an": unit 7 at A) opens its unit in the document view.
    g->ChooseArticleRow(1);
    EXPECT_EQ(g->View(), TLMGrammarFrm::TView::Document);
    EXPECT_EQ(g->Course().CurrentUnit(), 7);
}

TEST(GrammarTask, AUnitAskedForOpensTheCourseAtThatUnit)
{
    GrammarFixture f;
    f.form.LoadGrammarUnit(5, QStringLiteral("b"));
    TLMGrammarFrm* g = f.opened();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Course().CurrentUnit(), 5);
    // Asked again while the course is shown, the unit opens in place.
    f.form.LoadGrammarUnit(3, QString());
    EXPECT_EQ(f.form.ChildWin(), g);
    EXPECT_EQ(g->Course().CurrentUnit(), 3);
    EXPECT_TRUE(g->cmdBack->Enabled() || g->Course().CanGoBack());
}

} // namespace
