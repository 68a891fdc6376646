// The holder creates the filling, question-and-answer, arranger, composite, questioner and
// picture matcher kinds from stored records, with the effects of their style words, and
// each one is checked, answered and drawn there.
#include "exercises/arranger.h"
#include "exercises/complex_control.h"
#include "exercises/exercise_holder.h"
#include "exercises/exercise_record.h"
#include "exercises/filling.h"
#include "exercises/picture_exercise_controls.h"
#include "exercises/qa_exercise.h"
#include "platform/ui/form.h"
#include "support/test_output.h"

#include "complex_fixture.h"
#include "holder_fixture.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::exercises;
using namespace lumora::exercises::fixture;
using Kind = TExerComplexItemType;

namespace {

// Goes through the program's own record writer, so these tests depend on the writer and the reader
// agreeing. The request fields keep the defaults of TExerciseRecord.
QByteArray Stored(int kind, std::uint32_t style, const QByteArray& data)
{
    TExerciseRecord r;
    r.Kind = kind;
    r.Style = style;
    r.Data = data;
    return StoreExerciseRecord(r);
}

QByteArray Text(const char* text) { return ExerciseTextBlock(QString::fromUtf8(text)); }

// A scene with one edit, answered by "went", and one check with the key "1". The 2 passed at the
// end matches the two records joined above, so an extra record needs a higher number.
QByteArray ComplexData()
{
    const QByteArray items = Record(Kind::diEdit, 20, 20, 140, 44, 0, QStringLiteral("went"))
        + Record(Kind::diCheck, 20, 60, 36, 76, 0, QStringLiteral("1"));
    return ComplexBlock("QRTDF", DexRecordOf(Scene(800, 400)), items, 2);
}

struct HolderOnForm : ::testing::Test, fixture::HolderForm {
    // Adds a record and returns the shown exercise as the wanted class. The result is null when
    // nothing was created or the kind made another class, so callers assert it before use. EXPECT
    // is used because ASSERT macros cannot return from a function that has a result.
    template <class Control> Control* Add(int kind, std::uint32_t style, const QByteArray& data)
    {
        QByteArray stored = Stored(kind, style, data);
        EXPECT_TRUE(holder->AddExerciseEx(stored, {})) << kind;
        return dynamic_cast<Control*>(holder->Exercise());
    }
};

TEST_F(HolderOnForm, CreatesEveryKindOfThisModuleWithItsStyleWord)
{
    for (int kind : {1, 2, 4, 7, 9, 10})
        EXPECT_TRUE(ExerciseKindRegistered(kind)) << kind;

    // The style word is 0x01234503, and its low byte 03 alone sets the filling style. The text
    // holds two blanks, "x" and a single space, which gives the two items.
    auto* filling = Add<TExerciseFilling>(1, 0x1234503u, Text("Tick: #x# # #"));
    ASSERT_TRUE(filling);
    EXPECT_EQ(filling->Filling().ExerciseStyle(), 3) << "the low byte";
    EXPECT_EQ(filling->Filling().ItemCount(), 2);
    EXPECT_EQ(filling->Filling().LabelColor, holder->NumberColor);

    auto* qa = Add<TQAExerciseControl>(2, 0, Text("Which one?\\2\\cat\r\ndog\\"));
    ASSERT_TRUE(qa);
    EXPECT_EQ(qa->QAModel().Count(), 1);

    auto* arranger = Add<TExerciseArranger>(4, 0, Text("one\r\ntwo\r\nthree"));
    ASSERT_TRUE(arranger);
    EXPECT_EQ(arranger->Arranger().Count(), 3);
    // An even shuffle of three lines would come out in the right order once in six times, so this
    // check rests on the arranger not handing that order out.
    EXPECT_FALSE(arranger->Arranger().InRightOrder()) << "handed out shuffled";

    // Bit 0x02000000 makes the font bold. In the last row, 0x70000000 sets three bits that
    // together add the option, three-state and highlight flags. The low 24 bits are a colour used
    // for both the highlight and the lines; when they are 0, the default highlight and the
    // holder's own line colour apply.
    const struct {
        std::uint32_t style;
        std::uint8_t options;
        base::TColor highlight, line;
        bool bold;
    } complexRows[] = {
        {0, dmNormalCheck, 0xF2D6B4, holder->ConnectLineColor, false},
        {0x02000000u, dmNormalCheck, 0xF2D6B4, holder->ConnectLineColor, true},
        {0x70000000u | 0x00FF00u, dmNormalCheck | dmOptionCheck | dmThreeState | dmHighlight, 0x00FF00, 0x00FF00,
         false},
    };
    for (const auto& r : complexRows) {
        SCOPED_TRACE(r.style);
        // Each add replaces the previous exercise, so a pointer from an earlier pass must not be
        // used again.
        auto* complex = Add<TExerciseComplex>(7, r.style, ComplexData());
        ASSERT_TRUE(complex);
        EXPECT_EQ(complex->Complex().Options, r.options);
        EXPECT_EQ(complex->Complex().HighlightColor, r.highlight);
        EXPECT_EQ(complex->Complex().ConnectLineColor, r.line);
        EXPECT_EQ((complex->Font().Style & base::fsBold) != 0, r.bold);
        EXPECT_EQ(complex->Complex().ItemCount(), 2);
    }

    // Kinds 9 and 10 take the highlight flag from 0x40000000 and the colour from the low bits,
    // here 0x0000FF. Unlike kind 7, the questioner starts with no options set at all when the
    // style is 0.
    for (std::uint32_t style : {0u, 0x40000000u | 0x0000FFu}) {
        auto* questioner = Add<TExerciseQuestioner>(9, style, QuestionerBlock());
        ASSERT_TRUE(questioner);
        EXPECT_EQ(questioner->Questioner().ButtonCount(), 3);
        EXPECT_EQ(questioner->Questioner().Options, style ? std::uint8_t(dmHighlight) : std::uint8_t(0));
        auto* matcher = Add<TExerPicMatcher>(10, style, MatcherBlock());
        ASSERT_TRUE(matcher);
        EXPECT_EQ(matcher->PicMatch().ButtonCount(), 2);
        EXPECT_EQ(matcher->PicMatch().HighlightColor, style ? 0x0000FFu : 0xF2D6B4u);
        EXPECT_TRUE(matcher->Font().Style & base::fsBold) << "kind 10's font is bold";
    }
}

TEST_F(HolderOnForm, EachKindIsCheckedAnsweredAndDrawn)
{
    const struct {
        int kind;
        QByteArray data;
        std::uint32_t style;
    } rows[] = {
        {1, Text("~1.~Yesterday I #went# home."), 0},
        {2, Text("Which one?\\2\\cat\r\ndog\\"), 0},
        {4, Text("one\r\ntwo\r\nthree"), 0},
        {7, ComplexData(), 0},
        {9, QuestionerBlock(), 0},
        {10, MatcherBlock(), 0},
    };
    for (const auto& r : rows) {
        // Names the kind in every failure below, since all the rows run through the same lines.
        SCOPED_TRACE(r.kind);
        QByteArray stored = Stored(r.kind, r.style, r.data);
        ASSERT_TRUE(holder->AddExerciseEx(stored, {}));
        // A question-and-answer exercise can be checked once something was chosen.
        EXPECT_EQ(holder->CanDone(), r.kind != 2);
        // An opaque white fill gives the saved pictures a plain background.
        holder->Exercise()->SetFill({controls::TBrushKind::Solid, 0xFFFFFFFFu});
        test::SaveTestOutput(form.PaintToImage(), QStringLiteral("holder_kind_%1_doing").arg(r.kind));
        holder->Answer();
        // The questioner scores only after checking; the others once their answers show.
        if (r.kind != 9) {
            EXPECT_EQ(holder->Exercise()->Status(), controls::TExerciseState::esAnswered);
        }
        test::SaveTestOutput(form.PaintToImage(), QStringLiteral("holder_kind_%1_answered").arg(r.kind));
        // Redo has to follow Answer here: it takes the exercise back to the doing state, so that
        // Done checks an attempt and not the shown answers.
        holder->Redo();
        EXPECT_TRUE(holder->Doing());
        const float mark = holder->Done();
        // Nothing was filled in by hand, so the mark is bounded and not fixed to one value. The
        // lower bound is -1 and not 0, because that is also the mark of an entry not yet checked.
        EXPECT_GE(mark, -1.0f);
        EXPECT_LE(mark, 1.0f);
        test::SaveTestOutput(form.PaintToImage(), QStringLiteral("holder_kind_%1_done").arg(r.kind));
    }
}

} // namespace
