// Task 3 on the real main form over the shipped course tables: the start screen's button opens
// the grammar course on the kept unit, a link of its document leads to another unit and GO BACK
// returns; the unit's exercises are done one right and one wrong, their marks fly to the
// results bar, and Redo starts one again; the help callout of the exercises; the article
// index; a unit asked for by the dictionaries opens at its article. Every state is drawn. The
// main form's timer and the score's flight are driven by hand.

#include "shell/main/main_form.h"
#include "shell/main/start_frame.h"

#include "lessons/grammar/grammar_frame.h"

#include "services/data_module.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "editor/document_view.h"
#include "exercises/exercise_holder.h"
#include "platform/core/timer.h"
#include "platform/os/os.h"
#include "platform/ui/animation.h"
#include "platform/ui/callout_panel.h"
#include "platform/ui/layout.h"

#include "support/exercise_solving.h"
#include "main_form_fixture.h"
#include "support/test_output.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lumora::lessons::TLMGrammarFrm;
using lumora::shell::TLumMainFrm;

struct GrammarFixture : lumora::test::MainFormFixture {
    TLMGrammarFrm* opened() { return MainFormFixture::opened<TLMGrammarFrm>(); }
    QString text(TLMGrammarFrm* g) const { return g->Doc->GetText(0, std::int64_t(g->Doc->TextLength())); }
};

// Done on the exercise shown: its score flies to its mark, driven to the end of the flight.
void pressDone(TLMGrammarFrm* g)
{
    test::ClickButton(g->cmdDone);
    EXPECT_TRUE(g->lbMark->Visible());
    EXPECT_TRUE(g->PathAnimation1->Running());
    g->PathAnimation1->Advance(g->PathAnimation1->Duration());
    EXPECT_FALSE(g->PathAnimation1->Running());
    EXPECT_FALSE(g->lbMark->Visible());
}

TEST(GrammarTask, ALearnerFollowsALinkGoesBackAndDoesTheUnitsExercises)
{
    GrammarFixture f;
    lumora::base::TDexButton* start = nullptr;
    for (const auto& b : f.form.Starter()->TaskButtons())
        if (b.TaskID == services::kTaskGrammar)
            start = b.Button;
    ASSERT_NE(start, nullptr);
    test::ClickButton(start);
    TLMGrammarFrm* g = f.opened();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(f.form.lbTaskTitle->Text(), QStringLiteral("GRAMMAR FOR ADVANCERS"));
    EXPECT_EQ(g->Course().CurrentUnit(), 1);
    EXPECT_TRUE(g->lbUnitTitle->Text().contains(QStringLiteral("Unit 1: ")));
    EXPECT_TRUE(f.text(g).contains(QStringLiteral("Thì hiện tại đơn")));
    EXPECT_FALSE(g->cmdBack->Enabled());
    f.save("grammar_task_document");

    g->DocHyperLink(QStringLiteral("2c"));
    EXPECT_EQ(g->Course().CurrentUnit(), 2);
    EXPECT_TRUE(g->lbUnitTitle->Text().contains(QStringLiteral("Unit 2: ")));
    EXPECT_TRUE(g->cmdBack->Enabled());
    f.save("grammar_task_linked_unit");
    test::ClickButton(g->cmdBack);
    EXPECT_EQ(g->Course().CurrentUnit(), 1);
    EXPECT_FALSE(g->cmdBack->Enabled());

    // The unit's exercises: the first is shown, nothing marked yet.
    test::ClickButton(g->cmdExercises);
    EXPECT_EQ(g->View(), TLMGrammarFrm::TView::Exercises);
    ASSERT_GE(g->QAExers->ExerciseCount(), 2);
    EXPECT_EQ(g->VisibleExercises(), g->QAExers->ExerciseCount());
    EXPECT_EQ(g->CurrentExer(), 0);
    EXPECT_FALSE(g->cmdAnswers->Visible());
    EXPECT_FALSE(g->cmdRedo->Visible());
    f.save("grammar_task_exercises");

    // Exercise 1 answered right: full marks on its mark.
    ASSERT_TRUE(lumora::test::SolveByHand(g->QAExers->Exercise()));
    f.save("grammar_task_exercise1_answered");
    pressDone(g);
    EXPECT_TRUE(g->Result(0)->HadResult());
    EXPECT_EQ(g->Result(0)->ResultText(), QStringLiteral("~B10.00~b"));
    EXPECT_FALSE(g->cmdDone->Visible());
    EXPECT_TRUE(g->cmdAnswers->Visible());
    EXPECT_TRUE(g->cmdRedo->Visible());
    f.save("grammar_task_exercise1_done");

    // Exercise 2 (true or false sentences) with every box left empty: every sentence wrong.
    test::ClickButton(g->QAButton(1));
    EXPECT_EQ(g->CurrentExer(), 1);
    EXPECT_FALSE(g->QAButton(1)->Enabled());
    EXPECT_TRUE(g->QAButton(0)->Enabled());
    pressDone(g);
    EXPECT_TRUE(g->Result(1)->HadResult());
    EXPECT_EQ(g->Result(1)->ResultText(), QStringLiteral("~B0.00~b"));
    EXPECT_EQ(g->Result(0)->ResultText(), QStringLiteral("~B10.00~b"));
    f.save("grammar_task_exercise2_done");

    // Redo: the exercise can be done again; its mark stays until then.
    test::ClickButton(g->cmdRedo);
    EXPECT_TRUE(g->cmdDone->Visible());
    EXPECT_FALSE(g->cmdRedo->Visible());
    EXPECT_FALSE(g->cmdAnswers->Visible());
    EXPECT_TRUE(g->Result(1)->HadResult());
    f.save("grammar_task_exercise2_redo");

    // The help of the exercise view, gone on a click.
    test::ClickButton(g->cmdHelp);
    EXPECT_TRUE(g->ltPopups->Visible());
    EXPECT_TRUE(g->CalloutHelpExers->Visible());
    EXPECT_FALSE(g->CalloutHelp->Visible());
    f.save("grammar_task_help_exercises");
    g->ltPopups->OnClick(g->ltPopups);
    EXPECT_FALSE(g->ltPopups->Visible());

    // The article index with its first article open.
    test::ClickButton(g->cmdFind);
    EXPECT_EQ(g->View(), TLMGrammarFrm::TView::Find);
    ASSERT_GT(g->ListFind->Count(), 1);
    const int headings = g->ListFind->Count();
    g->ChooseArticleRow(0);
    EXPECT_GT(g->ListFind->Count(), headings);
    f.save("grammar_task_find");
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
