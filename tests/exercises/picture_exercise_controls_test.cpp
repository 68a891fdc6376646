// The picture matcher and questioner controls on a form: buttons dragged onto their regions
// by the pointer, buttons tapped to open the answer panel, and the panel's own rules.
#include "exercises/picture_exercise_controls.h"

#include "base/input/gesture.h"
#include "controls/fx_label.h"
#include "controls/multi_line_edit.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"
#include "support/test_output.h"

#include "complex_fixture.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::exercises;
using namespace lumora::exercises::fixture;

namespace {

// Holds one control on a form with a hand-driven clock. The gesture recognizer and the control
// both read now through lambdas that capture this, so an OnForm must not be copied or moved.
// Members are destroyed in reverse order: the form takes its control with it before the recognizer
// the control points to goes away.
struct OnForm {
    std::uint32_t now = 1000;
    base::TGestureRecognizer gesture{nullptr, [this] { return now; }};
    ui::TForm form;
    TExerciseCustomComplex* control = nullptr;

    void Put(TExerciseCustomComplex* c, float w, float h)
    {
        form.SetClientSize(int(w), int(h));
        control = c;
        control->SetParent(&form);
        control->SetGestureRecognizer(&gesture);
        control->SetClock([this] { return std::int64_t(now); });
        control->SetBounds(0, 0, w, h);
    }
    // Sends a press, four moves 16 ms apart and a release. From x 30 to 210 the moves land on 75,
    // 120, 165 and 210, so the last one is already at the release point. The extra second at the
    // end sets the next press well apart from this one, so the two do not look like a double tap.
    void Drag(QPointF from, QPointF to)
    {
        control->MouseDown(ui::TMouseButton::Left, ui::ssLeft, float(from.x()), float(from.y()));
        for (int k = 1; k <= 4; ++k) {
            now += 16;
            const QPointF p = from + (to - from) * (k / 4.0);
            control->MouseMove(ui::ssLeft, float(p.x()), float(p.y()));
        }
        now += 16;
        control->MouseUp(ui::TMouseButton::Left, 0, float(to.x()), float(to.y()));
        now += 1000;
    }
    // With both ends equal the moves cover no distance, so the same event path gives a tap.
    void Tap(QPointF at) { Drag(at, at); }
    template <class Control> Control* Make(const QByteArray& block, float w = 360, float h = 240)
    {
        // The form owns the control, so callers do not delete it. It is placed and sized before
        // its data is loaded. A failed load is reported with EXPECT because ASSERT needs a
        // function that returns void; the returned pointer is valid either way.
        auto* c = new Control(&form);
        Put(c, w, h);
        EXPECT_TRUE(c->SetDataBuffer(block));
        return c;
    }
};

TEST(PictureMatcherControl, ButtonsDraggedOntoRegionsByThePointer)
{
    OnForm f;
    auto* control = f.Make<TExerPicMatcher>(MatcherBlock());
    TExerPicMatchModel& m = control->PicMatch();
    ASSERT_EQ(m.ButtonCount(), 2);
    int attached = 0;
    std::vector<QString> clicks;
    control->OnAttached = [&](ui::TObject* sender) {
        EXPECT_EQ(sender, control);
        ++attached;
    };
    control->OnClick = [&](ui::TObject*, const QString& text) { clicks.push_back(text); };

    TExerPicMatchButton* book = m.GetButton(0);
    TExerPicMatchButton* apple = m.GetButton(1);
    // A move with no button held is enough to change the cursor; the offset of 4 puts the pointer
    // inside the button.
    control->MouseMove(0, float(book->Pos.x() + 4), float(book->Pos.y() + 4));
    EXPECT_EQ(control->Cursor(), control->ButtonCursor);
    // A tap reports the button's text and attaches nothing: the count of 3 further down comes from
    // the three drags alone.
    f.Tap(QPointF(book->Pos + QPoint(4, 4)));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], "book");
    // The wrong way round first: "book" onto the apple region.
    f.Drag(QPointF(book->Pos + QPoint(4, 4)), QPointF(30, 30));
    EXPECT_EQ(book->BelongTo, m.GetItem(0));
    EXPECT_EQ(book->Pos, QPoint(20, 20)) << "snapped to the region's corner";
    // Item 0 is the apple region and already holds book. The newcomer takes the place and the
    // earlier button returns to OrgPos, so the region holds one button at a time.
    f.Drag(QPointF(apple->Pos + QPoint(4, 4)), QPointF(34, 34));
    EXPECT_EQ(apple->BelongTo, m.GetItem(0));
    EXPECT_EQ(book->BelongTo, nullptr) << "sent back from the occupied region";
    EXPECT_EQ(book->Pos, book->OrgPos);
    f.Drag(QPointF(book->Pos + QPoint(4, 4)), QPointF(210, 30));
    EXPECT_EQ(attached, 3);
    test::SaveTestOutput(f.form.PaintToImage(), "picture_matcher_control_doing");
    EXPECT_FLOAT_EQ(control->Done(), 1.0f);
    test::SaveTestOutput(f.form.PaintToImage(), "picture_matcher_control_done");
    // ReDo detaches the buttons first, so the attachment checked after Answer comes from Answer
    // and not from the drags.
    control->ReDo();
    EXPECT_EQ(apple->BelongTo, nullptr);
    control->Answer();
    EXPECT_EQ(apple->BelongTo, m.GetItem(0));
    test::SaveTestOutput(f.form.PaintToImage(), "picture_matcher_control_answered");

    // The control writes what it read as a version 3 block.
    const QByteArray again = control->GetDataBuffer();
    EXPECT_EQ(again.left(5), "RTQPM");
    TExerPicMatcher other;
    ASSERT_TRUE(other.SetDataBuffer(again));
    EXPECT_EQ(other.PicMatch().ButtonCount(), 2);
}

TEST(PictureMatcherControl, TextTilesAreMeasuredAndRecoloured)
{
    TExerPicMatchModel m(QRectF(0, 0, 360, 240));
    TExerPicMatchButton* shortTile = m.AddButton(QImage(), 0, 0, QStringLiteral("ox"));
    TExerPicMatchButton* longTile = m.AddButton(QImage(), 0, 40, QStringLiteral("a watering can"));
    EXPECT_GT(longTile->Width(), shortTile->Width() + 40) << "as wide as its text in the model's font";
    // The expected width is the rounded text width plus 16, measured on the model's own canvas, so
    // it follows whatever font is in use.
    EXPECT_EQ(shortTile->Width(), base::RoundToInt(m.DibCanvas().TextWidth(QStringLiteral("ox"))) + 16);
    EXPECT_GE(shortTile->Height(), 25);
    m.SetButtonColor(0x00FF00);
    m.SetButtonOutline(0x000000);
    for (const TExerPicMatchButton* b : {shortTile, longTile}) {
        EXPECT_EQ(b->Color, 0x00FF00u);
        EXPECT_EQ(b->OutlineColor, 0x000000u);
    }
    m.SetShowText(true);
    EXPECT_TRUE(m.ShowText());
}

TEST(QuestionerControl, ButtonsOpenTheAnswerPanel)
{
    OnForm f;
    auto* control = f.Make<TExerciseQuestioner>(QuestionerBlock());
    TExerQuestionerModel& m = control->Questioner();
    ASSERT_EQ(m.ButtonCount(), 3);
    // The panel exists from the start and stays hidden until a button is tapped.
    TExerciseAnswer* panel = control->AnswerPanel();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->Visible());
    test::SaveTestOutput(f.form.PaintToImage(), "questioner_control_doing");

    const QPointF one = QPointF(m.GetButton(0)->Rect().center());
    control->MouseMove(0, float(one.x()), float(one.y()));
    EXPECT_EQ(control->Cursor(), control->ButtonCursor);
    f.Tap(one);
    ASSERT_TRUE(panel->Visible());
    EXPECT_EQ(panel->Question(), m.Questions().GetQuestion(0));
    EXPECT_EQ(panel->QuestionLabel()->Text(), "~BWhat is the boy holding?~b");
    EXPECT_FALSE(panel->LeftLayout()->Visible()) << "no picture, no left column";
    test::SaveTestOutput(f.form.PaintToImage(), "questioner_control_panel");
    // The capitals and the double space are stored as typed, yet Done counts the answer as right:
    // the comparison forgives them, not the storage.
    panel->AnswerEdit()->SetText("A  Kite");
    panel->OKButton()->Click();
    EXPECT_FALSE(panel->Visible());
    EXPECT_EQ(m.Questions().GetQuestion(0)->CurrentAnswer, "A  Kite");

    f.Tap(QPointF(m.GetButton(1)->Rect().center()));
    ASSERT_TRUE(panel->Visible());
    panel->AnswerEdit()->SetText("green");
    panel->CancelButton()->Click();
    EXPECT_EQ(m.Questions().GetQuestion(1)->CurrentAnswer, "") << "Cancel keeps the previous answer";
    f.Tap(QPointF(m.GetButton(1)->Rect().center()));
    panel->AnswerEdit()->SetText("grey");
    panel->OKButton()->Click();

    // The divisor is the two buttons that have a question, not all three.
    EXPECT_FLOAT_EQ(control->Done(), 0.5f) << "1 right by the answer comparison, 2 wrong, x linked to nothing";
    EXPECT_FALSE(m.GetButton(0)->Wrong);
    EXPECT_TRUE(m.GetButton(1)->Wrong);
    test::SaveTestOutput(f.form.PaintToImage(), "questioner_control_done");
    // After checking the panel only shows: OK keeps what was checked.
    f.Tap(QPointF(m.GetButton(1)->Rect().center()));
    ASSERT_TRUE(panel->Visible());
    panel->AnswerEdit()->SetText("blue");
    panel->OKButton()->Click();
    EXPECT_EQ(m.Questions().GetQuestion(1)->CurrentAnswer, "grey");
    control->Answer();
    EXPECT_EQ(m.Questions().GetQuestion(1)->CurrentAnswer, "blue");
    test::SaveTestOutput(f.form.PaintToImage(), "questioner_control_answered");

    // A handler on the control takes the question instead of the panel.
    control->ReDo();
    TExerQuestionItem* taken = nullptr;
    control->OnQuestionClick = [&](ui::TObject* sender, TExerQuestionItem* q) {
        EXPECT_EQ(sender, control);
        taken = q;
    };
    f.Tap(one);
    EXPECT_EQ(taken, m.Questions().GetQuestion(0));
    EXPECT_FALSE(panel->Visible());
}

TEST(QuestionerControl, ButtonPictureFrames)
{
    TExerQuestionerModel m(QRectF(0, 0, 360, 240));
    QImage sheet(60, 20, QImage::Format_ARGB32);
    sheet.fill(Qt::darkGreen);
    // The sheet is set before any button is added, and a button takes its width from one frame: 60
    // / 1 = 60, then 60 / 3 = 20. Changing the count resizes buttons that already exist.
    m.SetQuestionDib(sheet);
    TExerPicMatchButton* b = m.AddButton(10, 10, QStringLiteral("1"));
    EXPECT_EQ(m.QuesDibFrameCount(), 1);
    EXPECT_EQ(b->Width(), 60);
    m.SetQuesDibFrameCount(3);
    EXPECT_EQ(b->Frames, 3);
    EXPECT_EQ(b->Width(), 20);
    EXPECT_EQ(m.AddButton(40, 10, QStringLiteral("2"))->Frames, 3) << "new buttons take the count";
    m.SetQuesDibFrameCount(0);
    EXPECT_EQ(m.QuesDibFrameCount(), 1) << "never 0: the width divides by it";
    EXPECT_EQ(b->Width(), 60);
}

TEST(QuestionerControl, PictureColumnWidth)
{
    // The expected column is the picture's width, at least 100, but no more than a third of the
    // panel. The third wins over the minimum: a picture 50 wide in 240 would get 100 and is cut to
    // 240 / 3 = 80. In 900 the limit is 300, so 800 is cut to that and 200 stays as it is.
    const struct {
        int picture;
        float panel;
        float column;
    } rows[] = {{50, 240, 80}, {200, 240, 80}, {800, 240, 80}, {50, 900, 100}, {200, 900, 200}, {800, 900, 300}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.picture << " in " << r.panel);
        QImage picture(r.picture, 60, QImage::Format_ARGB32);
        picture.fill(Qt::darkCyan);
        // A fresh fixture for each row keeps size, clock and panel state from carrying over.
        OnForm f;
        auto* control = f.Make<TExerciseQuestioner>(QuestionerBlock(picture), r.panel, 300);
        ASSERT_FALSE(control->Questioner().Questions().GetQuestion(0)->Picture.isNull());
        f.Tap(QPointF(control->Questioner().GetButton(0)->Rect().center()));
        TExerciseAnswer* panel = control->AnswerPanel();
        ASSERT_TRUE(panel->Visible());
        EXPECT_TRUE(panel->LeftLayout()->Visible());
        EXPECT_FLOAT_EQ(panel->LeftLayout()->Width(), r.column);
        // The height is the picture's own 60, even where the column is narrower than the picture.
        EXPECT_FLOAT_EQ(panel->Image()->Height(), 60);
        EXPECT_GT(panel->AnswerEdit()->Position().x(), r.column);
    }
}

} // namespace
