/*
 * Builds exercises from a caption line and flag rows, taps cells, and compares the row marks with
 * literal vectors. Mark 0 is an untouched cell, 1 is ticked and 2 is set to not ticked; the
 * answers use the same 1 and 2. SetDataText must come before the taps, because they aim at the
 * cell rectangles that the model lays out from it. The last test drives the whole control on a
 * form and renders it.
 */
#include "exercises/multi_check.h"

#include "platform/ui/form.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace lumora::exercises {
namespace {

using Marks = std::vector<int>;

// Cuts the mark array down to the row's Count, so a comparison checks the number of columns too
// and ignores entries past them.
Marks StatusOf(const TExerMultiCheckItem& row)
{
    return Marks(row.Status.begin(), row.Status.begin() + row.Count);
}
Marks AnswerOf(const TExerMultiCheckItem& row)
{
    return Marks(row.Answer.begin(), row.Answer.begin() + row.Count);
}

// Taps the centre of a tick cell, in control coordinates.
void TapCell(TExerMultiCheckModel& m, int row, int column)
{
    // CellRect answers in content coordinates, so the vertical scroll is taken off before the tap.
    const QPointF c = m.CellRect(row, column).center();
    m.MouseDown(float(c.x()), float(c.y() - m.Origin().y()));
}

TEST(MultiCheck, DataTextGivesCaptionsAndRows)
{
    TExerMultiCheckModel m(QRectF(0, 0, 500, 400));
    // Flag 1 becomes mark 1 and flag 0 becomes mark 2, so 101 reads as {1, 2, 1}. An empty line, a
    // line with nothing before its backslash and a line with no backslash still take a row index,
    // with Count 0 and no sentence.
    m.SetDataText(QString("Sentence\tPast\tPresent\tFuture\n"
                          "101\\It rains.\n"
                          "\n"
                          "\\x\n"
                          "no flags here\n"
                          "0000000\\More flags than columns.\n") +
                  QString(60, u'1') + "\\Sixty flags.\n");
    EXPECT_EQ(m.Captions().size(), 4);
    EXPECT_EQ(m.TickColumns(), 3);
    ASSERT_EQ(m.RowCount(), 6) << "the final line break makes no row";
    EXPECT_EQ(AnswerOf(m.Row(0)), (Marks{1, 2, 1}));
    EXPECT_EQ(m.Row(0).Sentence, "It rains.");
    for (int i : {1, 2, 3}) {
        EXPECT_EQ(m.Row(i).Count, 0) << i;
        EXPECT_TRUE(m.Row(i).Sentence.isEmpty()) << i;
    }
    EXPECT_EQ(m.Row(4).Count, 3) << "capped at the tick columns so the row can be right";
    EXPECT_EQ(m.Row(5).Count, 3);

    TExerMultiCheckItem wide;
    wide.SetContent(QString(60, u'1') + "\\S", 99);
    EXPECT_EQ(wide.Count, TExerMultiCheckItem::kMaxColumns) << "never past the mark arrays";

    m.SetDataText("Sentence\tTrue\tFalse");
    EXPECT_EQ(m.RowCount(), 0);
    EXPECT_EQ(m.Done(), 0);
}

TEST(MultiCheck, TapsByStyle)
{
    // In mcOptions a tap sets its cell to 1 and the rest of the row to 2. In mcChecks a cell goes
    // from 0 to 1, to 2, then back to 1 rather than 0, and its neighbours stay as they were. In
    // mcThreeStates a second tap elsewhere leaves the first tick in place.
    const struct {
        TExerciseMultiCheckStyle style;
        std::vector<int> taps;
        Marks after;
    } cases[] = {
        {TExerciseMultiCheckStyle::mcOptions, {1}, {2, 1, 2}},
        {TExerciseMultiCheckStyle::mcOptions, {1, 0}, {1, 2, 2}},
        {TExerciseMultiCheckStyle::mcChecks, {0}, {1, 0, 0}},
        {TExerciseMultiCheckStyle::mcChecks, {0, 0}, {2, 0, 0}},
        {TExerciseMultiCheckStyle::mcChecks, {0, 0, 0}, {1, 0, 0}},
        {TExerciseMultiCheckStyle::mcThreeStates, {2, 1}, {0, 1, 1}},
    };
    for (const auto& c : cases) {
        TExerMultiCheckModel m(QRectF(0, 0, 500, 300));
        m.SetStyle(c.style);
        m.SetDataText("S\tA\tB\tC\n101\\It rains.");
        for (int column : c.taps)
            TapCell(m, 0, column);
        EXPECT_EQ(StatusOf(m.Row(0)), c.after) << int(c.style) << " taps " << c.taps.size();
    }
    // A tap at or beyond a row's column count changes nothing; a tap on the sentence selects.
    TExerMultiCheckModel m(QRectF(0, 0, 500, 300));
    // Row 0 has one flag under three tick columns, so cell (0, 2) has a rectangle but no mark
    // behind it.
    m.SetDataText("S\tA\tB\tC\n1\\One column.\n11\\Two.");
    EXPECT_FALSE(m.MouseDown(float(m.CellRect(0, 2).center().x()), float(m.CellRect(0, 2).center().y())));
    EXPECT_EQ(StatusOf(m.Row(0)), (Marks{0}));
    EXPECT_TRUE(m.MouseDown(30, float(m.Row(1).Region.center().y())));
    EXPECT_EQ(m.Current(), 1);
}

TEST(MultiCheck, ScoringIgnoresRowsWithoutColumns)
{
    TExerMultiCheckModel m(QRectF(0, 0, 500, 400));
    m.SetStyle(TExerciseMultiCheckStyle::mcChecks);
    // The blank lines take indexes 0, 2 and 4; book, run and walk are rows 1, 3 and 5.
    const QString text = "Sentence\tNoun\tVerb\n\n10\\book\n\n01\\run\n\n11\\walk\n";
    m.SetDataText(text);
    EXPECT_EQ(m.Done(), 0) << "nothing ticked earns nothing, empty lines are no free answers";

    m.ReDo();
    TapCell(m, 1, 0);     // book: 1, then column 2 must become "not ticked" (two taps)
    TapCell(m, 1, 1);
    TapCell(m, 1, 1);
    EXPECT_EQ(StatusOf(m.Row(1)), (Marks{1, 2}));
    // The tap on the sentence makes row 5 current, and that is the row Hint fills with its answer.
    m.MouseDown(30, float(m.Row(5).Region.center().y()));
    m.Hint();
    EXPECT_EQ(StatusOf(m.Row(5)), (Marks{1, 1}));
    // Book is right by taps and walk by the hint, while run is untouched: two right less one hint,
    // over the three rows that have columns.
    EXPECT_NEAR(m.Done(), (2.0f - 1.0f) / 3.0f, 1e-4);
    m.ReDo();
    m.Answer();
    EXPECT_EQ(m.Status(), controls::TExerciseState::esAnswered);
    EXPECT_EQ(StatusOf(m.Row(3)), (Marks{2, 1}));
}

TEST(MultiCheck, LayoutKeepsEveryMarkInside)
{
    for (int columns : {1, 3, 10, 51}) {
        for (float width : {300.0f, 800.0f}) {
            QString text = "Sentence";
            QString flags;
            for (int c = 0; c < columns; ++c) {
                text += QString("\tC%1").arg(c + 1);
                flags += c % 2 ? u'0' : u'1';
            }
            text += "\n" + flags + "\\The cat sat on the mat.";
            TExerMultiCheckModel m(QRectF(0, 0, width, 300));
            m.SetDataText(text);
            ASSERT_EQ(m.Row(0).Count, columns);
            EXPECT_GE(m.SentenceWidth(), 1) << columns << " at " << width;
            EXPECT_GE(m.ColumnWidth(), 16 + 8);
            const QRectF first = m.CellRect(0, 0);
            EXPECT_NEAR(first.left(), m.SentenceWidth(), 1e-3);
            // 51 columns of at least 24 need 1224, more than either width. The sentence column can
            // then shrink no further than 1, and the marks may run past the right edge.
            if (m.SentenceWidth() > 1) {
                EXPECT_LE(m.CellRect(0, columns - 1).right(), width + 1e-3) << columns << " at " << width;
            }
            EXPECT_GT(m.HeaderHeight(), 8);
            EXPECT_GE(m.Row(0).Region.top(), m.HeaderHeight() + 2 - 1e-3);
        }
    }
}

TEST(MultiCheck, PointerAnsweringOnTheRenderedControl)
{
    ui::TForm form;
    form.SetClientSize(460, 260);
    auto* control = new TExerciseMultiChecker(&form);
    control->SetParent(&form);
    control->SetBounds(0, 0, 460, 260);
    control->SetFill({controls::TBrushKind::Solid, 0xFFFFFFFFu});
    control->SetDataText(QString::fromUtf8("Câu\tHiện tại\tQuá khứ\tTương lai\n"
                                           "010\\I went to Hà Nội last week.\n"
                                           "100\\She reads every evening.\n"
                                           "001\\We will travel next summer.\n"));
    int changes = 0;
    control->OnChanged = [&](ui::TObject*) { ++changes; };
    TExerMultiCheckModel& m = control->MultiCheck();
    const auto tap = [&](int row, int column) {
        const QPointF c = m.CellRect(row, column).center();
        control->DoMouseClicked(0, float(c.x()), float(c.y() - m.Origin().y()));
    };
    tap(0, 1);
    tap(1, 0);
    tap(2, 0);
    EXPECT_EQ(changes, 3);
    EXPECT_NEAR(control->Done(), 2.0f / 3.0f, 1e-4);
    QImage image(460, 260, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is saved and read.
        QPainter p(&image);
        control->Paint(p);
    }
    lumora::test::SaveTestOutput(image, "exercise_multi_check_done");
    EXPECT_EQ(image.pixelColor(5, 4), QColor(0x60, 0x60, 0x60)) << "the header band";
}

} // namespace
} // namespace lumora::exercises
