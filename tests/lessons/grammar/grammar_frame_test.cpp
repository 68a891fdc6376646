// The grammar course's screen over small course tables: where the contents panel stands, the
// exercises of a unit in the holder with their buttons and marks, a unit changed while they
// load, and the flying score.

#include "lessons/grammar/grammar_frame.h"

#include "lessons/common/sliding_list.h"
#include "lessons/grammar/grammar_fixtures.h"
#include "lessons/grammar/unit_codes.h"

#include "services/data_module.h"
#include "services/fake_shell.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "exercises/exercise_holder.h"
#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include "support/test_output.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::lessons;

namespace {

// One shipped stored exercise record (the program data's samples).
QByteArray sampleExercise()
{
    const QDir folder(qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/Exercises"));
    const QStringList files = folder.entryList({QStringLiteral("*.exr")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return {};
    QFile f(folder.filePath(files.front()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "GramExer.oda": one record an ID, each holding the same stored exercise.
void makeExerciseTable(const QString& folder, const std::vector<const char*>& ids, const QByteArray& record)
{
    auto st = std::make_unique<database::TODFStructure>();
    st->Add(database::ftString, QStringLiteral("ID"), 10);
    st->Add(database::ftMemo, QStringLiteral("Content"), 10);
    st->UpdatePosition();
    database::TODFFile t(QDir(folder).filePath(QString::fromLatin1(kGrammarExerciseTable)), std::move(st));
    ASSERT_EQ(t.odfState, 0);
    for (const char* id : ids) {
        ASSERT_TRUE(t.AppendBlank());
        t.SetStringValue(QStringLiteral("ID"), QString::fromLatin1(id));
        ASSERT_EQ(t.SaveToMemo(QStringLiteral("Content"), record, database::mkData), 0);
    }
    ASSERT_TRUE(t.Flush());
}

class GrammarFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        services::SetLumMainFrm(&shell);
        dm.AppAlias->SetPath(dir.path());
        lessons::test::makeUnitTable(dir.path(), {{1, "The present"}, {2, "Articles"}, {7, "Modal verbs"}});
        const QByteArray record = sampleExercise();
        ASSERT_FALSE(record.isEmpty());
        makeExerciseTable(dir.path(), {"006a", "007a", "007b", "008"}, record);
        form.SetClientSize(1200, 700);
        frame = new TLMGrammarFrm(&form);
        frame->SetParent(&form);
        frame->SetBounds(0, 0, 1200, 700);
    }
    void TearDown() override { services::SetLumMainFrm(nullptr); }

    // Unit 7 shown and its exercise view opened.
    void openUnit7Exercises()
    {
        ASSERT_TRUE(frame->Course().LoadUnitNum(7, kNoArticle, true));
        frame->cmdExercisesClick();
    }

    QTemporaryDir dir;
    services::FakeShell shell;
    services::TLMDataObj dm;
    ui::TForm form;
    TLMGrammarFrm* frame = nullptr; // owned by the form
};

TEST_F(GrammarFrame, TheContentsDockOnlyWhenMoreThan1024PointsAreLeftBesideThem)
{
    EXPECT_EQ(frame->Title, QStringLiteral("Grammar for Advancers"));
    const float L = frame->panList->Width();
    for (const auto& [extra, docked] : {std::pair{0.0f, false}, std::pair{1.0f, true}, std::pair{-200.0f, false}}) {
        SCOPED_TRACE(extra);
        form.SetClientSize(L + TLMGrammarFrm::kDockedContentWidth + extra, 700);
        frame->SetBounds(0, 0, form.ClientWidth(), 700);
        frame->FrameResize();
        EXPECT_EQ(frame->List().Pinned(), docked);
        EXPECT_EQ(frame->cmdShowList->Visible(), !docked);
        EXPECT_EQ(frame->panList->Visible(), docked);
        EXPECT_FLOAT_EQ(float(frame->panMain->Position().x()), docked ? L : 0.0f);
    }
}

TEST_F(GrammarFrame, AUnitsExercisesFillTheHolderWithTheirButtonsAndMarks)
{
    openUnit7Exercises();
    EXPECT_EQ(frame->View(), TLMGrammarFrm::TView::Exercises);
    EXPECT_TRUE(frame->ExerciseLoaded());
    EXPECT_EQ(frame->ExerStartAt(), 2u);
    EXPECT_EQ(frame->QAExers->ExerciseCount(), 2);
    EXPECT_EQ(frame->VisibleExercises(), 2);
    EXPECT_TRUE(frame->Result(1)->Visible());
    EXPECT_FALSE(frame->Result(2)->Visible());
    EXPECT_EQ(frame->CurrentExer(), 0);
    EXPECT_FALSE(frame->QAButton(0)->Enabled());
    EXPECT_TRUE(frame->QAButton(1)->Enabled());
    EXPECT_FALSE(frame->layoutBusy->Visible());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("grammar_frame_exercises"));

    // A unit without exercises shows no buttons and no marks; another unit throws them away.
    ASSERT_TRUE(frame->Course().LoadUnitNum(2, kNoArticle, true));
    EXPECT_EQ(frame->View(), TLMGrammarFrm::TView::Document);
    EXPECT_FALSE(frame->ExerciseLoaded());
    frame->cmdExercisesClick();
    EXPECT_TRUE(frame->ExerciseLoaded());
    EXPECT_EQ(frame->QAExers->ExerciseCount(), 0);
    EXPECT_EQ(frame->VisibleExercises(), 0);
    EXPECT_FALSE(frame->cmdDone->Visible());
}

TEST_F(GrammarFrame, AUnitChosenWhileTheExercisesLoadStopsTheLoading)
{
    int pumps = 0;
    frame->PumpEvents = [&] {
        // The frame takes no input meanwhile.
        EXPECT_TRUE(frame->layoutBusy->Visible());
        if (++pumps == 1)
            frame->Course().LoadUnitNum(1, kNoArticle, true);
    };
    openUnit7Exercises();
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(frame->Course().CurrentUnit(), 1);
    EXPECT_EQ(frame->View(), TLMGrammarFrm::TView::Document);
    EXPECT_FALSE(frame->ExerciseLoaded());
    EXPECT_EQ(frame->QAExers->ExerciseCount(), 0);
    EXPECT_EQ(frame->VisibleExercises(), 0);
    EXPECT_FALSE(frame->layoutBusy->Visible());
}

TEST_F(GrammarFrame, TheFlyingScoreLandsOnItsOwnMarkOrIsDroppedWithItsUnit)
{
    openUnit7Exercises();
    ASSERT_EQ(frame->CurrentExer(), 0);
    frame->ShowMark(7);
    EXPECT_TRUE(frame->lbMark->Visible());
    EXPECT_EQ(frame->lbMark->Text(), QStringLiteral("7.00"));
    frame->QAButtonClick(1);
    frame->PathAnimation1->Stop();
    EXPECT_FALSE(frame->lbMark->Visible());
    EXPECT_TRUE(frame->Result(0)->HadResult());
    EXPECT_EQ(frame->Result(0)->ResultText(), QStringLiteral("~B7.00~b"));
    EXPECT_FALSE(frame->Result(1)->HadResult());

    frame->ShowMark(4);
    ASSERT_TRUE(frame->Course().LoadUnitNum(7, kNoArticle, true));
    frame->PathAnimation1->Stop();
    for (int i = 0; i < kMaxUnitExercises; ++i)
        EXPECT_FALSE(frame->Result(i)->HadResult()) << i;
}

} // namespace
