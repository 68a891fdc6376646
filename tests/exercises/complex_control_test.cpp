// The composite exercise control on a form: scaling, pointer-driven answering through the
// edit controls it opens, Enter between fields, connections dragged by the pointer, the
// wheel, and the dragger of an embedded arranger.
#include "exercises/complex_control.h"

#include "base/imagelist/dex_image.h"
#include "base/input/gesture.h"
#include "controls/combo_box.h"
#include "exercises/qa_exercise.h"
#include "controls/selection_control.h"
#include "controls/single_line_edit.h"
#include "platform/ui/form.h"
#include "platform/core/keys.h"
#include "support/byte_mutator.h"
#include "support/test_output.h"

#include "complex_fixture.h"
#include "controls/picture_fixtures.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::exercises;
using namespace lumora::exercises::fixture;
using Kind = TExerComplexItemType;

namespace {

// Cream ground with a darker rule on every 40th row from y = 40 on. Checks that sample the ground
// colour must keep off the multiples of 40.
QImage Paper(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(QColor(0xFA, 0xF4, 0xE6));
    for (int y = 40; y < h; y += 40)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, QColor(0xD8, 0xCF, 0xBC));
    return img;
}

// Two typed fields, a list, a check box and a connection, in block order.
QByteArray AnswerBlock(int width = 400, int height = 300)
{
    // The records take the indices 0 to 5 that the tests pass to GetItem, and Enter follows this
    // order, not the position on the page. In goes\go the first spelling is the one Answer shows;
    // in the list the backquote marks dog as the right choice. The two ends of the connection
    // share the text sun.
    const QByteArray items = Record(Kind::diEdit, 20, 20, 140, 44, 0, QStringLiteral("went"))
        + Record(Kind::diEdit, 20, 60, 140, 84, 0, QStringLiteral("goes\\go"))
        + Record(Kind::diCheck, 20, 140, 36, 156, 0, QStringLiteral("1"))
        + Record(Kind::diList, 20, 100, 140, 124, 0, QStringLiteral("cat\\`dog\\bird"))
        + Record(Kind::diLeftConnect, 200, 20, 260, 44, 0, QStringLiteral("sun"))
        + Record(Kind::diRightConnect, 320, 60, 380, 84, 0, QStringLiteral("sun"));
    return ComplexBlock("QRTDF", DexRecordOf(Paper(width, height)), items, 6);
}

// The clock lambdas capture this, so an instance must stay where it was built: a copy would read
// the times of the first. The form is declared after the recognizer and is therefore destroyed
// before it.
struct ComplexOnForm {
    std::uint32_t now = 1000;
    std::int64_t clock = 0;
    base::TGestureRecognizer gesture{nullptr, [this] { return now; }};
    ui::TForm form;
    TExerciseComplex* control = nullptr;

    explicit ComplexOnForm(float w = 400, float h = 300)
    {
        form.SetClientSize(int(w), int(h));
        control = new TExerciseComplex(&form);
        control->SetParent(&form);
        control->SetGestureRecognizer(&gesture);
        control->SetClock([this] { return clock; });
        control->SetBounds(0, 0, w, h);
    }
    void Press(float x, float y) { control->MouseDown(ui::TMouseButton::Left, ui::ssLeft, x, y); }
    // By default the left button is held, which makes this a drag; a shift of 0 makes it a hover.
    // Both clocks advance together so that the recognizer and the control see the same time pass.
    void Move(float x, float y, ui::TShiftState shift = ui::ssLeft)
    {
        now += 16;
        clock += 16;
        control->MouseMove(shift, x, y);
    }
    // The button goes up 40 after the press or the last move, and the 1000 that follows keeps the
    // next press a separate tap.
    void Release(float x, float y)
    {
        now += 40;
        clock += 40;
        control->MouseUp(ui::TMouseButton::Left, 0, x, y);
        now += 1000;
        clock += 1000;
    }
    void Tap(float x, float y)
    {
        Press(x, y);
        Release(x, y);
    }
    // Characters travel with key code 0, while Enter below sends a key code and a null character.
    // The edit gets them directly, not by way of the form's focus.
    void Type(controls::TDibEdit* edit, const QString& text)
    {
        for (QChar c : text) {
            std::uint16_t key = 0;
            QChar ch = c;
            edit->KeyDown(key, ch, 0);
        }
    }
    void Enter(controls::TDibEdit* edit)
    {
        std::uint16_t key = ui::vkReturn;
        QChar ch;
        edit->KeyDown(key, ch, 0);
    }
    QImage Shot(const char* name)
    {
        const QImage image = form.PaintToImage();
        test::SaveTestOutput(image, QString::fromLatin1(name));
        return image;
    }
};

TEST(ComplexControl, ScaleFollowsTheWidthAndMapsThePointer)
{
    // The scale is control width over picture width: 300 / 600 = 0.5, and 800 / 400 = 2 with
    // stretching but held at 1 without. It stays 1 when scaling is off or either width is 0, where
    // the quotient would be useless.
    const struct {
        bool autoScale, stretch;
        float controlWidth;
        int exerciseWidth; // 0: no picture
        float scale;
    } rows[] = {
        {true, false, 800, 400, 1},  // never enlarged without stretching
        {true, true, 800, 400, 2},   //
        {true, false, 300, 600, 0.5f},
        {true, true, 800, 0, 1},     // nothing to fit
        {true, true, 0, 400, 1},     // not laid out yet
        {false, true, 800, 400, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.controlWidth << " / " << r.exerciseWidth);
        ComplexOnForm f(800, 300);
        f.control->AutoScale = r.autoScale;
        f.control->EnableStretch = r.stretch;
        if (r.exerciseWidth > 0) {
            ASSERT_TRUE(f.control->SetDataBuffer(AnswerBlock(r.exerciseWidth, 300)));
        }
        f.control->SetBounds(0, 0, r.controlWidth, 300);
        f.control->UpdateModelRegion();
        EXPECT_FLOAT_EQ(f.control->ViewScale(), r.scale);
        const QRectF region = f.control->Model()->Region();
        // The region is the control's size in exercise units: at scale 2, 800 by 300 becomes 400
        // by 150, and at 0.5, 300 by 300 becomes 600 by 600.
        EXPECT_FLOAT_EQ(float(region.width()), r.controlWidth / r.scale);
        EXPECT_FLOAT_EQ(float(region.height()), 300 / r.scale);
        if (r.exerciseWidth == 0 || r.controlWidth == 0)
            continue;
        // A tap on the first field lands on it in exercise units, wherever the scale puts it.
        f.Tap(30 * r.scale, 30 * r.scale);
        ASSERT_TRUE(f.control->Edit());
        EXPECT_TRUE(f.control->Edit()->Visible());
        EXPECT_EQ(f.control->Edit()->Tag, 0);
        // The edit starts 2 units left of the field, which spans 20 to 140, and keeps its width of
        // 120. The shift scales too, so at scale 2 the rectangle is 36, 40, 240, 48.
        EXPECT_EQ(f.control->Edit()->BoundsRect(), QRectF(18 * r.scale, 20 * r.scale, 120 * r.scale, 24 * r.scale));
    }
}

TEST(ComplexControl, PointerAnsweringChecksAndShowsTheAnswers)
{
    ComplexOnForm f;
    ASSERT_TRUE(f.control->SetDataBuffer(AnswerBlock()));
    TExerComplexModel& m = f.control->Complex();
    f.Shot("complex_control_empty");

    f.Tap(60, 30); // the first field opens its edit
    controls::TDibEdit* edit = f.control->Edit();
    ASSERT_TRUE(edit);
    ASSERT_TRUE(edit->Visible());
    EXPECT_EQ(f.control->FocusedControl(), edit);
    f.Type(edit, "went");
    f.Enter(edit); // to the second field, in block order
    // Enter stores the text in the field and moves the same edit object on, so the pointer stays
    // good while Tag turns from 0 to 1, the index of the item now edited.
    EXPECT_EQ(m.GetItem(0)->frEditor->Text(), "went");
    EXPECT_EQ(edit->Tag, 1);
    EXPECT_EQ(edit->BoundsRect(), QRectF(18, 60, 120, 24));
    f.Type(edit, "gone");
    f.Enter(edit); // passes over the check box to the list
    EXPECT_EQ(m.GetItem(1)->frEditor->Text(), "gone");
    ASSERT_TRUE(f.control->ComboList());
    EXPECT_TRUE(f.control->ComboList()->Visible());
    EXPECT_FALSE(edit->Visible());
    f.control->ComboList()->SetItemIndex(1);
    f.Tap(390, 290); // nowhere: the list field takes the pick and editing ends
    EXPECT_EQ(m.GetItem(3)->frEditor->Text(), "dog");
    EXPECT_FALSE(f.control->ComboList()->Visible());
    EXPECT_EQ(f.control->FocusedControl(), nullptr);

    f.Tap(28, 148); // ticks the box
    // The cast rests on record 2 being a diCheck; with another record order it would be undefined
    // behaviour.
    EXPECT_EQ(static_cast<controls::TExerciseCheck*>(m.GetItem(2)->frEditor)->CheckValue(), 1);

    // The connection: pressed on the left end's dot, dragged, released on the right end.
    const QPointF from = m.GetItem(4)->ConnectRegion.center();
    // While the line is dragged panning has to be off, or the same movement could also be taken as
    // a pan; the release switches it on again. The end point 340, 72 lies inside the right end,
    // 320 to 380 by 60 to 84.
    f.Press(float(from.x()), float(from.y()));
    EXPECT_FALSE(f.control->EnablePanning) << "the model's press is no pan";
    f.Move(300, 60);
    f.Move(340, 72);
    f.Release(340, 72);
    EXPECT_TRUE(f.control->EnablePanning);
    EXPECT_EQ(m.GetItem(4)->CurrentConnect, m.GetItem(5));
    const QImage doing = f.Shot("complex_control_doing");

    // Six records give five marks, because the two ends of the connection count as one. The text
    // gone is neither goes nor go.
    EXPECT_FLOAT_EQ(f.control->Done(), 4.0f / 5.0f) << "went, dog, the tick and the line; not gone";
    EXPECT_EQ(m.GetItem(1)->frEditor->Status(), controls::TExerciseStatus::exWrong);
    const QImage done = f.Shot("complex_control_done");
    EXPECT_NE(done, doing);

    f.control->ReDo();
    EXPECT_EQ(m.GetItem(0)->frEditor->Text(), "");
    f.control->Answer();
    EXPECT_EQ(m.GetItem(1)->frEditor->Text(), "goes");
    EXPECT_EQ(m.GetItem(4)->CurrentConnect, m.GetItem(5));
    f.Shot("complex_control_answered");
    f.Tap(60, 30);
    EXPECT_FALSE(f.control->Edit()->Visible()) << "answered fields are not edited";
}

TEST(ComplexControl, HintsTheEditedFieldElseTheOneUnderThePointer)
{
    ComplexOnForm f;
    ASSERT_TRUE(f.control->SetDataBuffer(AnswerBlock()));
    TExerComplexModel& m = f.control->Complex();
    f.Tap(60, 30); // editing the first field
    ASSERT_TRUE(f.control->CanHint());
    f.control->Hint();
    EXPECT_EQ(m.GetItem(0)->frEditor->Text(), "went");
    EXPECT_EQ(m.HintCount(), 1);
    f.Move(60, 70, 0); // hovering the second
    f.control->Hint();
    EXPECT_EQ(m.GetItem(1)->frEditor->Text(), "goes");
    EXPECT_EQ(m.HintCount(), 2);
    f.Move(60, 110, 0);
    EXPECT_FALSE(f.control->CanHint()) << "two hints at most";
    // Called although CanHint has said no: Hint must respect the limit itself and leave the list,
    // which the pointer is on, empty.
    f.control->Hint();
    EXPECT_EQ(m.GetItem(3)->frEditor->Text(), "");
}

TEST(ComplexControl, DrawnAgainAfterANewSize)
{
    ComplexOnForm f(400, 300);
    ASSERT_TRUE(f.control->SetDataBuffer(AnswerBlock(400, 300)));
    f.form.SetClientSize(300, 200);
    // The test asks for no redraw after the resize, so painting has to follow the new size. The
    // sampled point lies below all fields, the lowest of which ends at 156, and so shows bare
    // paper.
    f.control->SetBounds(0, 0, 300, 200);
    const QImage shot = f.form.PaintToImage();
    EXPECT_EQ(shot.pixelColor(150, 190), QColor(0xFA, 0xF4, 0xE6)) << "the picture, not an empty surface";
}

TEST(ComplexControl, EmbeddedQuestionsAreAnsweredByTaps)
{
    ComplexOnForm f;
    // Header: no font name, size 14, not bold, black, numbers shown, from 1, black, width 40.
    const QString header = QStringLiteral("000014  0        0  1  1        0 40");
    // The text holds the question, the number of the right answer counted from 1, and the answers
    // one per line. Number 2 is therefore Answers[1].
    const QByteArray items = Record(Kind::diQA, 20, 20, 380, 280, 0,
                                    header + QStringLiteral("Where is Hội An?\\2\\In the north\r\nIn the centre\\"))
        + Record(Kind::diEdit, 20, 284, 140, 298, 0, QStringLiteral("x"));
    ASSERT_TRUE(f.control->SetDataBuffer(ComplexBlock("QRTDF", DexRecordOf(Paper(400, 300)), items, 2)));
    TExerComplexModel& m = f.control->Complex();
    TQAExerciseModel* qa = m.GetItem(0)->QA.get();
    ASSERT_TRUE(qa);
    ASSERT_EQ(qa->Count(), 1);
    const QRectF answer = qa->GetItem(0)->Answers[1].Region;
    // Answer regions are relative to the embedded exercise, whose record starts at 20, 20, hence
    // the added 20 on both axes.
    f.Tap(20 + float(answer.center().x()), 20 + float(answer.center().y()));
    EXPECT_EQ(qa->GetItem(0)->CurrentSelect, 1);
    f.Shot("complex_control_embedded_qa");
    m.GetItem(1)->frEditor->SetText("x");
    EXPECT_FLOAT_EQ(f.control->Done(), 1.0f) << "the question and the field";
}

TEST(ComplexControl, EnterInTheLastFieldEndsEditing)
{
    ComplexOnForm f;
    const QByteArray items = Record(Kind::diEdit, 20, 20, 140, 44, 0, QStringLiteral("a"))
        + Record(Kind::diCheck, 20, 60, 36, 76, 0, QStringLiteral("1"))
        + Record(Kind::diEdit, 20, 100, 140, 124, 0, QStringLiteral("b"));
    ASSERT_TRUE(f.control->SetDataBuffer(ComplexBlock("QRTDF", DexRecordOf(Paper(400, 300)), items, 3)));
    // This tap opens the third and last item. The first field is still empty and can be edited, so
    // a wrap would have somewhere to go.
    f.Tap(60, 110);
    controls::TDibEdit* edit = f.control->Edit();
    ASSERT_TRUE(edit && edit->Visible());
    f.Type(edit, "b");
    f.Enter(edit);
    EXPECT_FALSE(edit->Visible()) << "no wrap to the first field";
    EXPECT_EQ(f.control->Complex().Children().ActiveItem(), nullptr);
    EXPECT_EQ(f.control->Complex().GetItem(2)->frEditor->Text(), "b");
}

TEST(ComplexControl, WheelAndScrollBarMoveTheOriginWithinTheExercise)
{
    ComplexOnForm f(400, 300);
    ASSERT_TRUE(f.control->SetDataBuffer(AnswerBlock(400, 1000)));
    TExerComplexModel& m = f.control->Complex();
    EXPECT_TRUE(f.control->Scrollbar()->Visible());
    // The picture is as wide as the control, so the scale is 1 and the range is 1000 - 300 = 700.
    EXPECT_EQ(f.control->ScrollRange(), 700);
    bool handled = false;
    // A wheel step of -120 moves the origin down by 12, a tenth of it with the sign turned.
    f.control->MouseWheel(0, -120, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(m.Origin().y(), 12);
    f.control->MouseWheel(0, 0, handled);
    EXPECT_EQ(m.Origin().y(), 12) << "a sideways wheel does not scroll";
    // From 12 the first step up reaches 0 and the second would give -12, so it is the second that
    // meets the lower bound.
    f.control->MouseWheel(0, 120, handled);
    f.control->MouseWheel(0, 120, handled);
    EXPECT_EQ(m.Origin().y(), 0) << "kept at the top";
    m.SetOrigin(QPointF(0, 5000));
    EXPECT_EQ(m.Origin().y(), 700) << "kept at the bottom";
    EXPECT_FLOAT_EQ(f.control->Scrollbar()->Value(), 700);

    // A field opened while scrolled sits where the field shows.
    m.SetOrigin(QPointF(0, 10));
    // The second field starts at 60 and shows at 50 with the origin at 10, so the tap at 52 hits
    // it and the edit opens at top 50.
    f.Tap(60, 62 - 10);
    ASSERT_TRUE(f.control->Edit());
    EXPECT_EQ(f.control->Edit()->BoundsRect(), QRectF(18, 50, 120, 24));

    // A mapped font that asks for a raise lifts the edit with it.
    m.OnMapFont = [](TExerComplexModel*, QString&, float&, int& raise) { raise = 3; };
    // The font handler takes effect while data loads, so the block has to be set again. Loading
    // also puts the origin back to 0, and the edit opens at 20 - 3 = 17.
    ASSERT_TRUE(f.control->SetDataBuffer(AnswerBlock(400, 1000)));
    EXPECT_EQ(m.RaiseEdit(), 3);
    f.Tap(60, 30);
    EXPECT_EQ(f.control->Edit()->BoundsRect(), QRectF(18, 17, 120, 24));
}

TEST(ComplexControl, HotRegionsReportTheirTextAndSetTheCursor)
{
    ComplexOnForm f;
    const QByteArray items = Record(Kind::diTrack, 20, 20, 140, 44, 0, QStringLiteral("0:1000-2000"))
        + Record(Kind::diEdit, 20, 60, 140, 84, 0, QStringLiteral("x"));
    ASSERT_TRUE(f.control->SetDataBuffer(ComplexBlock("QRTDF", DexRecordOf(Paper(400, 300)), items, 2)));
    std::vector<QString> ids;
    f.control->OnHottrack = [&](ui::TObject* sender, const QRect&, const QString& id) {
        EXPECT_EQ(sender, f.control);
        ids.push_back(id);
    };
    f.Move(60, 30, 0);
    EXPECT_EQ(f.control->Cursor(), f.control->HotCursor);
    f.Move(60, 70, 0);
    EXPECT_EQ(f.control->Cursor(), ui::TCursor::IBeam);
    f.Move(300, 200, 0);
    EXPECT_EQ(f.control->Cursor(), f.control->DefaultCursor);
    f.Tap(60, 30);
    // Three hovers have gone before, and just the tap adds an entry: moving over a region changes
    // the cursor, tapping it reports its text.
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0], "0:1000-2000");
    f.control->SetSelText("0:1000-2000");
    EXPECT_EQ(f.control->SelText(), "0:1000-2000");
    f.control->SetSelText(QString());
    EXPECT_EQ(f.control->SelText(), QString());
}

TEST(ComplexControl, EmbeddedArrangerShowsTheDraggerWhileALineMoves)
{
    ComplexOnForm f;
    // An arranger region without a header field set: font fields empty, three lines.
    const QString header = QStringLiteral("000") + QStringLiteral("014") + QStringLiteral("  0")
        + QStringLiteral("        0") + QStringLiteral("  1") + QStringLiteral("  1") + QStringLiteral("        0")
        + QStringLiteral("  0") + QStringLiteral("        0") + QStringLiteral("        0");
    const QByteArray items = Record(Kind::diArranger, 20, 20, 380, 200, 0, header + "one\r\ntwo\r\nthree");
    ASSERT_TRUE(f.control->SetDataBuffer(ComplexBlock("QRTDF", DexRecordOf(Paper(400, 300)), items, 1)));
    TExerciseArrangerModel* list = f.control->Complex().GetItem(0)->Arranger.get();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), 3);
    const QRectF row = list->GetItemRect(0);
    const float x = 20 + float(row.center().x()), y = 20 + float(row.center().y());
    f.Tap(x, y); // selects
    EXPECT_EQ(list->ItemIndex(), 0);
    f.Tap(x, y); // starts the move
    ASSERT_TRUE(list->Arranging());
    ASSERT_TRUE(f.control->Dragger());
    EXPECT_TRUE(f.control->Dragger()->Visible());
    EXPECT_FALSE(f.control->Dragger()->Bitmap().isNull());
    f.Shot("complex_control_arranging");
    // The lines may have been shuffled on loading, so the lifted line is remembered by its text
    // and not compared with a fixed string.
    const QString moving = list->GetListItem(0)->Content;
    const QRectF last = list->GetItemRect(2);
    f.Tap(20 + float(last.center().x()), 20 + float(last.center().y()));
    EXPECT_FALSE(list->Arranging());
    EXPECT_FALSE(f.control->Dragger()->Visible());
    EXPECT_EQ(list->GetListItem(2)->Content, moving);
}

} // namespace

namespace {

TEST(ComplexControl, FreedImageListsAreDropped)
{
    ComplexOnForm f;
    // The test owns both lists and deletes them below while the control still points at them. They
    // are set before the data, and the check field has its list as soon as the block is loaded.
    auto* boxes = new base::TDEXImage();
    controlstest::FillSquares(*boxes, 16, {QColor(255, 255, 255), QColor(0, 120, 255), QColor(255, 0, 0)});
    auto* dots = new base::TDEXImage();
    controlstest::FillSquares(*dots, 12, {QColor(255, 0, 0), QColor(0, 160, 0)});
    f.control->SetBitmapCheck(boxes);
    f.control->SetBitmapConnect(dots);
    ASSERT_TRUE(f.control->SetDataBuffer(AnswerBlock()));
    TExerComplexModel& m = f.control->Complex();
    auto* box = dynamic_cast<controls::TExerciseCheck*>(m.GetItem(2)->frEditor);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->CheckBitmap, boxes);
    EXPECT_EQ(m.GetItem(4)->ConnectRegion.size(), QSizeF(12, 12));
    delete boxes;
    EXPECT_EQ(m.CheckBitmap, nullptr);
    EXPECT_EQ(box->CheckBitmap, nullptr) << "the field forgets it too";
    EXPECT_EQ(m.ConnectBitmap, dots);
    delete dots;
    EXPECT_EQ(m.ConnectBitmap, nullptr);
    f.control->RefreshContent();
    EXPECT_FALSE(f.Shot("complex_control_no_image_lists").isNull()) << "drawn without them";
}

} // namespace

namespace {

// Damaged blocks that still read must stay usable on the form: pointer, wheel, Enter and
// painting over whatever regions they hold.
TEST(ComplexControl, DamagedBlocksStayUsableOnTheForm)
{
    // One form serves all passes, so whatever a damaged block leaves behind, such as an open edit
    // or a scrolled origin, can meet the next one.
    ComplexOnForm f;
    const QByteArray items = Record(Kind::diEdit, 20, 20, 140, 44, 0, QStringLiteral("went"))
        + Record(Kind::diList, 20, 60, 140, 84, 0, QStringLiteral("a\\`b"))
        + Record(Kind::diLeftConnect, 200, 20, 260, 44, 0, QStringLiteral("x"))
        + Record(Kind::diRightConnect, 320, 60, 380, 84, 0, QStringLiteral("x"))
        + Record(Kind::diTrack, 0, 100, 400, 140, 0, QStringLiteral("0:1-2"));
    const QByteArray block = ComplexBlock("QRTDF", DexRecordOf(Paper(40, 30)), items, 5);
    int loaded = 0;
    const int n = test::runCorruption(block, 400, [&](const QByteArray& bytes) {
        // A refused block is a valid outcome; the pass ends there and is not counted.
        if (!f.control->SetDataBuffer(bytes))
            return;
        ++loaded;
        // The points aim at the undamaged places of the field, the list, the spot just right of
        // the left end, and the track region. Each drag adds 90, 40, which takes the third from
        // 265, 32 to 355, 72, inside the right end.
        for (const QPointF p : {QPointF(60, 30), QPointF(60, 70), QPointF(265, 32), QPointF(200, 120)}) {
            f.Press(float(p.x()), float(p.y()));
            f.Move(float(p.x()) + 90, float(p.y()) + 40);
            f.Release(float(p.x()) + 90, float(p.y()) + 40);
            if (f.control->Edit() && f.control->Edit()->Visible())
                f.Enter(f.control->Edit());
        }
        bool handled = false;
        f.control->MouseWheel(0, -120, handled);
        (void)f.form.PaintToImage();
        (void)f.control->Done();
        f.control->Answer();
    });
    EXPECT_EQ(n, 400);
    // Without this the test would pass even if every block were refused and nothing were tried on
    // the form.
    EXPECT_GT(loaded, 0) << "some damage leaves a readable block";
    RecordProperty("loaded", loaded);
}

} // namespace
