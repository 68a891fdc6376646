/*
 * Tests the ruler control by sending mouse input through the form it sits on and reading back its
 * indents, tab stops and handles. A shared host holds the form, a hand-driven clock and the
 * gesture recognizer that reads it, and counts the two change notifications, so a test can check
 * both what a gesture did and how often it was reported. The host's move and release helpers
 * advance the clock. Positions are in inches at 96 pixels each, with position 0 at 21 pixels from
 * the left edge under the default spacing.
 */
#include "editor/ruler.h"

#include "base/draw/canvas_recording.h"
#include "base/image/resource_file.h"
#include "base/imagelist/dex_image.h"
#include "base/input/gesture.h"
#include "controls/selection_control.h"
#include "editor/model/public_resources.h"
#include "editor/model/tab_stops.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/rectangle.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

using namespace lumora::editor;
namespace ui = lumora::ui;
namespace base = lumora::base;

namespace {

// A ruler 800 wide on a form, fed with a recognizer on a clock the test drives.
struct Host {
    ui::TForm form;
    std::uint32_t now = 1000;
    // The clock lambda reads now through this, so the host has to stay where it was built; a copy
    // or a move would leave the lambda on the old object.
    base::TGestureRecognizer gesture{nullptr, [this] { return now; }};
    TRuler* ruler = nullptr;
    int indentChanges = 0;
    int tabChanges = 0;

    Host()
    {
        form.SetClientSize(820, 140);
        ruler = new TRuler(&form);
        ruler->SetParent(&form);
        ruler->SetBounds(0, 20, 800, 40);
        ruler->SetGestureRecognizer(&gesture);
        ruler->OnIndentChange = [this](ui::TObject*) { ++indentChanges; };
        ruler->OnTabChange = [this](ui::TObject*) { ++tabChanges; };
    }
    // Turns ruler coordinates into the form coordinates that the form's input methods take. The
    // ruler's top is at 20, so (213, 20) becomes (213, 40).
    QPointF at(double x, double y) const { return ruler->LocalToAbsolute(QPointF(x, y)); }
    // Brings the pointer there with no button held before pressing; twice marks the press as a
    // double click.
    void down(double x, double y = 20, bool twice = false)
    {
        form.HandleMouseMove(0, at(x, y));
        form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, at(x, y), twice);
    }
    void move(double x, double y = 20)
    {
        now += 40;
        form.HandleMouseMove(ui::ssLeft, at(x, y));
    }
    void up(double x, double y = 20)
    {
        now += 40;
        form.HandleMouseUp(ui::TMouseButton::Left, 0, at(x, y));
        now += 600; // the next press is no second touch
    }
    void tap(double x, double y = 20)
    {
        down(x, y);
        up(x, y);
    }
    // Drags a handle from its centre by dx.
    void drag(lumora::controls::TSelectionControl* h, double dx, double steps = 4)
    {
        // The start is worked out once, before the press, because the handle moves along with the
        // pointer and dx has to count from a fixed place. With dx = -96 and 4 steps the moves go
        // to -24, -48, -72 and -96.
        const QPointF c = ruler->AbsoluteToLocal(h->LocalToAbsolute(QPointF(h->Width() / 2, h->Height() / 2)));
        down(c.x(), c.y());
        for (int i = 1; i <= steps; ++i)
            move(c.x() + dx * i / steps, c.y());
        up(c.x() + dx, c.y());
    }
    double centre(lumora::controls::TSelectionControl* h) const { return h->Position().x() + h->Width() / 2; }
    std::vector<double> stops() const
    {
        // Default stops share the list with the set ones, so they are filtered out by their flag;
        // list order is kept.
        std::vector<double> s;
        for (const TTab& t : ruler->Tabs())
            if (!t.tbDefault)
                s.push_back(t.tbPosition);
        return s;
    }
    void setStops(std::initializer_list<double> positions)
    {
        // Works on a copy and clears it first, so the result does not depend on earlier stops. The
        // added stops all get alignment 0.
        TTabStops t = ruler->Tabs();
        ResetTabStops(t);
        for (double p : positions)
            AddTabStop(t, 0, 0, p);
        ruler->SetTabs(t);
    }
};

} // namespace

TEST(Ruler, PositionsAndHandlePlaces)
{
    Host h;
    TRuler& r = *h.ruler;
    EXPECT_EQ(r.Width(), 800);
    EXPECT_EQ(r.PositionX(0), 21);
    r.SetLeftSpacing(16);
    EXPECT_EQ(r.PositionX(0), 21);
    EXPECT_EQ(r.PositionX(1), 117);
    r.SetLeftSpacing(20);
    // The spacing shifts the whole scale: x is spacing + 5 + 96 * inches, so 20 gives 20 + 5 + 96
    // = 121, against 117 for 16.
    EXPECT_EQ(r.PositionX(1), 121);
    r.SetLeftSpacing(16);
    // Initial stops: default ones from half an inch.
    EXPECT_DOUBLE_EQ(r.Tabs()[0].tbPosition, 0.5);
    EXPECT_TRUE(r.Tabs()[50].tbDefault);

    struct Case {
        TIndent indent;
        double left, first, right;
    };
    // An indent lists first line, left and right, the first line counting from the left indent. In
    // the second row left is 21 + 96 = 117, first 117 + 48 = 165 and right 800 - 16 - 48 = 736. In
    // the third a negative first line hangs out to 117 - 24 = 93.
    const Case cases[] = {
        {{0, 0, 0}, 21, 21, 784},
        {{0.5, 1, 0.5}, 117, 165, 736},
        {{-0.25, 1, 0}, 117, 93, 784},
    };
    for (const Case& c : cases) {
        r.SetIndent(c.indent);
        EXPECT_DOUBLE_EQ(h.centre(r.LeftHandle()), c.left);
        EXPECT_DOUBLE_EQ(h.centre(r.FirstHandle()), c.first);
        EXPECT_DOUBLE_EQ(h.centre(r.RightHandle()), c.right);
        // The first-line handle sits one pixel below the top edge and the left handle one pixel
        // above the bottom edge, so the two stay apart even at the same x.
        EXPECT_EQ(r.FirstHandle()->Position().y(), 1);
        EXPECT_EQ(r.LeftHandle()->Position().y(), 40 - r.LeftHandle()->Height() - 1);
    }
    lumora::test::SaveTestOutput(h.form.PaintToImage(), QStringLiteral("ruler_indents"));
}

TEST(Ruler, DraggedHandlesReportOnDrop)
{
    Host h;
    TRuler& r = *h.ruler;
    r.SetIndent({0.5, 1, 0});

    // The left handle carries the first-line handle; the bubble shows the value while moving.
    const QPointF c = r.AbsoluteToLocal(r.LeftHandle()->LocalToAbsolute(QPointF(r.LeftHandle()->Width() / 2, 2)));
    h.down(c.x(), c.y());
    // Two moves of 24 pixels make half an inch, which takes the left indent from 1 to 1.5.
    h.move(c.x() + 24, c.y());
    h.move(c.x() + 48, c.y());
    EXPECT_TRUE(r.Indicator()->Visible());
    EXPECT_EQ(r.IndicatorLabel()->Text(), QStringLiteral("1.50\""));
    lumora::test::SaveTestOutput(h.form.PaintToImage(), QStringLiteral("ruler_dragging"));
    // The left handle is at 117 + 48, and the first line keeps its half inch, another 48 pixels,
    // to the right of it.
    EXPECT_DOUBLE_EQ(h.centre(r.FirstHandle()), 117 + 48 + 48);
    EXPECT_EQ(h.indentChanges, 0);
    h.up(c.x() + 48, c.y());
    EXPECT_EQ(h.indentChanges, 1);
    EXPECT_FALSE(r.Indicator()->Visible());
    EXPECT_DOUBLE_EQ(r.Indent().inLeft, 1.5);
    EXPECT_DOUBLE_EQ(r.Indent().inFirst, 0.5);

    // Dragging the first-line handle changes its offset from the left indent, 0.5 - 1 = -0.5, and
    // leaves the left indent alone.
    h.drag(r.FirstHandle(), -96);
    EXPECT_EQ(h.indentChanges, 2);
    EXPECT_DOUBLE_EQ(r.Indent().inFirst, -0.5);
    EXPECT_DOUBLE_EQ(r.Indent().inLeft, 1.5);

    h.drag(r.RightHandle(), -72);
    EXPECT_EQ(h.indentChanges, 3);
    EXPECT_DOUBLE_EQ(r.Indent().inRight, 0.75);

    // The left handle stops 200 pixels before the right one.
    h.drag(r.LeftHandle(), 700);
    // The right indent is 0.75 by now, which puts its side at 800 - 16 - 72 = 712. The gap is
    // measured between the facing edges of the two handles, hence the half widths below.
    const double rightSide = 800 - 16 - 96 * 0.75;
    EXPECT_LE(h.centre(r.LeftHandle()) + r.LeftHandle()->Width() / 2, rightSide - r.RightHandle()->Width() / 2 - 200 + 1e-3);
    // Not left of position 0.
    h.drag(r.LeftHandle(), -900);
    EXPECT_DOUBLE_EQ(r.Indent().inLeft, 0);
    lumora::test::SaveTestOutput(h.form.PaintToImage(), QStringLiteral("ruler_dragged"));
}

TEST(Ruler, NarrowRulerKeepsHandleBoundsUpright)
{
    Host h;
    // The right side is now at 150 - 16 = 134, less than the 200 pixels kept between the handles,
    // so plain subtraction would give a limit left of the ruler and turn the range inside out.
    h.ruler->SetWidth(150);
    for (auto* handle : {h.ruler->LeftHandle(), h.ruler->FirstHandle(), h.ruler->RightHandle()}) {
        const QRectF b = handle->CustomBounds;
        EXPECT_GE(b.width(), handle->Width());
        EXPECT_LE(b.left(), handle->Position().x() + handle->Width());
    }
}

TEST(Ruler, TappingAddsStopsAndDoubleClicksRetypeThem)
{
    Host h;
    TRuler& r = *h.ruler;
    h.tap(21 + 96 * 2, 20); // two inches
    EXPECT_EQ(h.stops(), (std::vector<double>{2}));
    EXPECT_EQ(r.Tabs()[0].tbAlign, 0);
    EXPECT_EQ(h.tabChanges, 1);
    // A tap on the stop adds nothing (the release on its mark reports it all the same).
    h.tap(21 + 96 * 2 + 2, 20);
    EXPECT_EQ(h.stops(), (std::vector<double>{2}));
    EXPECT_EQ(h.tabChanges, 2);
    // A tap on the margin band adds nothing.
    h.tap(10, 20);
    EXPECT_EQ(h.stops(), (std::vector<double>{2}));

    // Five double clicks bring the alignment round.
    const int before = h.tabChanges;
    std::vector<int> aligns;
    for (int i = 0; i < 5; ++i) {
        h.down(21 + 192, 20, true);
        h.up(21 + 192, 20);
        aligns.push_back(r.Tabs()[0].tbAlign);
    }
    // Each double click moves the alignment on by one, and 4 wraps to 0. The stop keeps its place,
    // and each step is reported once.
    EXPECT_EQ(aligns, (std::vector<int>{1, 2, 3, 4, 0}));
    EXPECT_EQ(h.tabChanges, before + 5);
    EXPECT_EQ(h.stops(), (std::vector<double>{2}));
}

TEST(Ruler, DraggedStopsMoveStayOrGo)
{
    Host h;
    TRuler& r = *h.ruler;
    r.SetIndent({0, 0.5, 0});
    h.setStops({1, 2, 3});
    const double x1 = r.PositionX(1), x2 = r.PositionX(2);

    // Released where the pointer was last moved, or (the refused move) back on the mark.
    struct Case {
        double from, to, upX;
        std::vector<double> stops;
    };
    // The cases run in order on one ruler, so each starts from the stops the one before left
    // behind. In the second, 2.85 is 0.15 away from the stop at 3, so the move is refused and the
    // stop stays at 2.5. In the last, x is held at 784, which is (784 - 21) / 96, about 7.95
    // inches.
    const Case cases[] = {
        {x2, x2 + 48, x2 + 48, {1, 2.5, 3}},                                     // moved half an inch
        {r.PositionX(2.5), r.PositionX(2.85), r.PositionX(2.5), {1, 2.5, 3}},    // within 0.2 of 3: stays
        {x1, r.PositionX(0.1), r.PositionX(0.5), {0.5, 2.5, 3}},                 // not left of the left indent
        {r.PositionX(3), 798, 784, {0.5, 2.5, (784 - 21) / 96.0}},              // not past width - 16
    };
    for (const Case& c : cases) {
        const int changes = h.tabChanges;
        h.down(c.from, 10);
        h.move(c.to, 15);
        h.move(c.to, 10);
        h.up(c.upX, 20);
        const std::vector<double> got = h.stops();
        ASSERT_EQ(got.size(), c.stops.size()) << c.from;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.stops[i], 1e-6) << c.from << " stop " << i;
        EXPECT_EQ(h.tabChanges, changes + 1) << c.from;
    }

    // Dragged down off the ruler and released there: removed; still reported.
    const int changes = h.tabChanges;
    const double x = r.PositionX(2.5);
    h.down(x, 10);
    h.move(x, 30);
    // The ruler is 40 high, so y = 70 lies 30 pixels below its bottom edge.
    h.move(x, 70);
    h.up(x, 70);
    EXPECT_EQ(h.stops().size(), 2u);
    EXPECT_NEAR(h.stops()[0], 0.5, 1e-9);
    EXPECT_EQ(h.tabChanges, changes + 1);
    EXPECT_FALSE(r.Indicator()->Visible());
    EXPECT_EQ(r.SelectedTab(), -1);
}

TEST(Ruler, PaintsTheScaleAndOneMarkPerSetStop)
{
    Host h;
    TRuler& r = *h.ruler;
    TTabStops t = r.Tabs();
    ResetTabStops(t);
    // One stop for each of the five alignments, at 1 to 5 inches.
    for (std::uint8_t a = 0; a < 5; ++a)
        AddTabStop(t, a, 0, 1.0 + a);
    r.SetTabs(t);
    r.SetIndent({0.25, 0.5, 0.5});
    base::TRecordingCanvas canvas(nullptr, QSize(800, 40));
    r.PaintRuler(canvas);
    int texts = 0, marks = 0, ticks = 0;
    for (const base::TCanvasOp& op : canvas.Ops) {
        if (op.Kind == base::TCanvasOpKind::TextInRect)
            ++texts;
        if (op.Kind == base::TCanvasOpKind::Bitmap)
            ++marks;
        // Opacity tells the ticks of the scale from the other lines painted.
        if (op.Kind == base::TCanvasOpKind::Line && op.Opacity == 0.3f)
            ++ticks;
    }
    // Inch 8 is at 21 + 768 = 789 and still fits, while inch 9 would be at 885. Ticks are 9.6
    // pixels apart, and (800 - 21) / 9.6 is 81.1, hence 81.
    EXPECT_EQ(texts, 8);  // inches 1 .. 8 before x = 800
    EXPECT_EQ(ticks, 81); // tenths up to x = 800
    EXPECT_EQ(marks, 5);
    lumora::test::SaveTestOutput(h.form.PaintToImage(), QStringLiteral("ruler_tabs"));
}

TEST(Ruler, MarkerPicturesOfTheInterfacePack)
{
    // Entry, frames, logical frame size (stored at two pixels a unit).
    const base::TQRTResourceFile pack(base::InterfacePackPath());
    ASSERT_TRUE(pack.IsValid());
    struct Entry {
        int id, frames, width, height;
    };
    for (const Entry& e : {Entry{kEntryIndents, 3, 11, 8}, Entry{kEntryTabs, 5, 9, 9}}) {
        base::TDEXImage image;
        image.DEXBitmap()->LoadFromResource(&pack, e.id);
        // With scale 2 the sizes below are read in units, so a frame stored 22 pixels wide has a
        // Width of 11.
        image.SetScale(2);
        ASSERT_FALSE(image.IsEmpty()) << e.id;
        EXPECT_EQ(image.Count(), e.frames) << e.id;
        EXPECT_EQ(image.Width(), e.width) << e.id;
        EXPECT_EQ(image.Height(), e.height) << e.id;
    }
    // The handles take the pictures' size.
    TRuler ruler;
    EXPECT_EQ(ruler.LeftHandle()->Width(), 11);
    EXPECT_EQ(ruler.FirstHandle()->Height(), 8);
}
