// The selection rectangle on a form, dragged by its handles and its body with synthetic
// pointer events, and the angle handle.

#include "controls/selection_control.h"

#include "platform/ui/form.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lumora;
using namespace lumora::controls;
using Handle = TSelectionControl::TGrabHandle;

namespace {

// The selection starts at (100, 100) with a size of 100 x 80 in a 400 x 300 form, and the expected
// rectangles below are worked out from that. The handlers capture this, so an object must not be
// copied or moved.
struct SelectionForm {
    ui::TForm form;
    TSelectionControl* sel = nullptr;
    int changes = 0, tracks = 0;
    SelectionForm()
    {
        form.SetClientSize(400, 300);
        form.SetFill(Qt::white);
        sel = new TSelectionControl(&form);
        sel->SetParent(&form);
        sel->SetBounds(100, 100, 100, 80);
        sel->OnChange = [this](ui::TObject*) { ++changes; };
        sel->OnTrack = [this](ui::TObject*) { ++tracks; };
    }
    // Presses at a local point of the control, moves by delta, releases there.
    void Drag(QPointF local, QPointF delta)
    {
        // The start is turned into form coordinates once, before the press: the control moves
        // during the drag, and converting again would follow it. The two moves, half way and full,
        // are why a drag gives two OnTrack calls.
        const QPointF from = sel->LocalToAbsolute(local);
        form.HandleMouseMove(0, from);
        form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, from);
        form.HandleMouseMove(ui::ssLeft, from + delta / 2);
        form.HandleMouseMove(ui::ssLeft, from + delta);
        form.HandleMouseUp(ui::TMouseButton::Left, 0, from + delta);
    }
};

void ExpectBounds(const ui::TControl* c, QRectF r)
{
    EXPECT_NEAR(c->Position().x(), r.x(), 1e-3);
    EXPECT_NEAR(c->Position().y(), r.y(), 1e-3);
    EXPECT_NEAR(c->Width(), r.width(), 1e-3);
    EXPECT_NEAR(c->Height(), r.height(), 1e-3);
}

} // namespace

TEST(SelectionControl, HandleHitTest)
{
    TSelectionControl s;
    s.SetSize(100, 80);
    struct Case {
        QPointF p;
        Handle expected;
    };
    // The hit squares reach 3 units from each handle's centre, with the low side included and the
    // high side not: -3 hits, while 3 misses, as does 83 for the bottom edge at 80.
    const Case cases[] = {
        {{0, 0}, Handle::LeftTop},      {{-3, -3}, Handle::LeftTop},  {{3, 0}, Handle::None}, // right edge misses
        {{100, 0}, Handle::RightTop},   {{0, 80}, Handle::LeftBottom}, {{99, 79}, Handle::RightBottom},
        {{0, 40}, Handle::MiddleLeft},  {{100, 40}, Handle::MiddleRight}, {{50, 0}, Handle::MiddleTop},
        {{50, 80}, Handle::MiddleBottom}, {{50, 40}, Handle::None},   {{50, 83}, Handle::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.GetHandleForPoint(c.p), c.expected) << c.p.x() << "," << c.p.y();
    // Middle handles win over corners where their squares meet.
    TSelectionControl tiny;
    // On a 4 x 4 control the middle left handle is centred at (0, 2) and the corner at (0, 0), so
    // (0, 1) lies in both squares.
    tiny.SetSize(4, 4);
    EXPECT_EQ(tiny.GetHandleForPoint({0, 1}), Handle::MiddleLeft);
    // Proportional takes away the middle handles and keeps the corners, since moving one side
    // alone would change the ratio.
    s.Proportional = true;
    EXPECT_EQ(s.GetHandleForPoint({0, 40}), Handle::None);
    EXPECT_EQ(s.GetHandleForPoint({0, 0}), Handle::LeftTop);
    s.SetCanResize(false);
    EXPECT_EQ(s.GetHandleForPoint({0, 0}), Handle::None);

    s.SetGripSize(0);
    EXPECT_FLOAT_EQ(s.GripSize(), 1);
    s.SetGripSize(50);
    EXPECT_FLOAT_EQ(s.GripSize(), 20);
    s.SetMinSize(0);
    EXPECT_EQ(s.MinSize(), 1);
}

TEST(SelectionControl, HandlesResizeWithTheOppositeEdgesFixed)
{
    struct Case {
        QPointF handle, delta;
        QRectF expected;
    };
    // MinSize is 15 here. Dragging the left top by (150, 150) would pass the fixed corner at (200,
    // 180), so the rectangle stops at 15 x 15 with its left top at (185, 165).
    const Case cases[] = {
        {{100, 80}, {30, 20}, {100, 100, 130, 100}},  // right bottom
        {{0, 0}, {10, 20}, {110, 120, 90, 60}},       // left top
        {{0, 0}, {150, 150}, {185, 165, 15, 15}},     // across the opposite corner: MinSize
        {{100, 40}, {-200, 0}, {100, 100, 15, 80}},   // middle right across the left edge
        {{50, 0}, {0, -30}, {100, 70, 100, 110}},     // middle top
        {{50, 80}, {0, 10}, {100, 100, 100, 90}},     // middle bottom
        {{100, 0}, {20, 10}, {100, 110, 120, 70}},    // right top
        {{0, 80}, {-20, -40}, {80, 100, 120, 40}},    // left bottom
        {{0, 40}, {5, 0}, {105, 100, 95, 80}},        // middle left
    };
    for (const Case& c : cases) {
        SelectionForm f;
        f.Drag(c.handle, c.delta);
        SCOPED_TRACE(testing::Message() << c.handle.x() << "," << c.handle.y());
        ExpectBounds(f.sel, c.expected);
        EXPECT_EQ(f.changes, 1);
        // OnTrack comes with each move, even one that changes nothing: in the middle right case
        // the half move of -100 already gives the width of 15, and the second move keeps it.
        EXPECT_EQ(f.tracks, 2);
    }
}

TEST(SelectionControl, ProportionalCornersKeepThePressRatio)
{
    SelectionForm f;
    f.sel->Proportional = true;
    f.Drag({100, 80}, {50, 40});
    ExpectBounds(f.sel, {100, 100, 150, 120});
    f.sel->SetBounds(100, 100, 100, 80);
    // The ratio is 100 / 80 = 1.25. The height is held at 15, so the width is 15 * 1.25 = 18.75
    // and the left edge is 200 - 18.75 = 181.25.
    f.Drag({0, 0}, {200, 200}); // across: never below MinSize on either side
    ExpectBounds(f.sel, {181.25, 165, 18.75, 15});
    EXPECT_NEAR(f.sel->Width() / f.sel->Height(), 1.25, 1e-4);
}

TEST(SelectionControl, BodyDragsStayInBoundsAndFollowTheConstraint)
{
    SelectionForm f;
    f.Drag({50, 40}, {20, 30});
    ExpectBounds(f.sel, {120, 130, 100, 80});
    f.Drag({50, 40}, {500, 0}); // kept inside the parent
    ExpectBounds(f.sel, {300, 130, 100, 80});
    f.sel->Constraint = TSelectionControl::TSelectionConstrain::Horizontal;
    f.Drag({50, 40}, {-40, 50});
    ExpectBounds(f.sel, {260, 130, 100, 80});
    f.Drag({100, 80}, {20, 20}); // the constraint does not restrict resizing
    EXPECT_NEAR(f.sel->Height(), 100, 1e-3);
    f.sel->Constraint = TSelectionControl::TSelectionConstrain::Anywhere;
    f.sel->UseCustomBounds = true;
    // The custom rectangle is now the limit for a body drag, which stops at its left top corner,
    // (50, 50), with the size unchanged.
    f.sel->CustomBounds = QRectF(50, 50, 200, 200);
    f.sel->SetBounds(100, 100, 100, 80);
    f.Drag({50, 40}, {-300, -300});
    ExpectBounds(f.sel, {50, 50, 100, 80});
}

TEST(SelectionControl, VetoedAndDisabledMoves)
{
    SelectionForm f;
    // The press at local (50, 40) comes in as (100 + 50, 100 + 40). A handle drag at the right
    // bottom would bring other numbers and fail these checks, so they also show that it is not
    // asked.
    f.sel->OnStartMoving = [](ui::TObject*, float x, float y, bool& go) {
        EXPECT_NEAR(x, 150, 1e-3); // in the parent's coordinates
        EXPECT_NEAR(y, 140, 1e-3);
        go = false;
    };
    f.Drag({50, 40}, {30, 30});
    ExpectBounds(f.sel, {100, 100, 100, 80});
    EXPECT_EQ(f.changes, 0);
    f.Drag({100, 80}, {10, 10}); // a handle drag is not asked
    EXPECT_NEAR(f.sel->Width(), 110, 1e-3);
    EXPECT_EQ(f.changes, 1);

    SelectionForm g;
    // DisableMoving also blocks resizing by a handle, yet the release still calls OnChange, so
    // OnChange alone does not mean that the bounds changed.
    g.sel->DisableMoving = true;
    g.form.HandleMouseMove(0, QPointF(200, 180));
    EXPECT_EQ(g.sel->HotHandle(), Handle::None); // no hover highlight
    g.Drag({100, 80}, {30, 30});
    ExpectBounds(g.sel, {100, 100, 100, 80});
    EXPECT_EQ(g.changes, 1); // still reported at release
}

TEST(SelectionControl, SkewRoundTripAndRender)
{
    SelectionForm f;
    f.sel->SetSkew(true);
    f.sel->SetSkewDistance(20);
    for (auto orient : {TSelectionControl::TSkewOrientation::skewHorizontal, TSelectionControl::TSkewOrientation::skewVertical}) {
        f.sel->SetSkewOrientation(orient);
        for (QPointF p : {QPointF(0, 0), QPointF(100, 80), QPointF(37, 11)}) {
            const QPointF back = f.sel->SkewBackward(f.sel->SkewForward(p));
            EXPECT_NEAR(back.x(), p.x(), 1e-3);
            EXPECT_NEAR(back.y(), p.y(), 1e-3);
        }
    }
    // The loop left the orientation at vertical. The skew distance is an angle in degrees and the
    // shear is taken about the centre: 50 units to the left of it, a point goes up by tan(20°) *
    // 50 = 18.2.
    EXPECT_NEAR(f.sel->SkewForward({0, 0}).y(), -std::tan(20 * M_PI / 180) * 50, 1e-3);
    f.sel->SetSkewDistance(90); // kept finite
    EXPECT_LT(f.sel->SkewDistance(), 90);
    // Skew has to be off before the pixel checks below, so that the handles lie on the plain
    // rectangle's corners and sides.
    f.sel->SetSkew(false);
    auto* second = new TSelectionControl(&f.form);
    second->SetParent(&f.form);
    second->SetBounds(240, 40, 120, 90);
    second->SetSkew(true);
    second->SetSkewDistance(15);
    f.form.HandleMouseMove(0, QPointF(200, 140)); // over the middle right handle: drawn hot
    EXPECT_EQ(f.sel->HotHandle(), Handle::MiddleRight);
    const QImage image = f.form.PaintToImage();
    lumora::test::SaveTestOutput(image, "selection_control");
    EXPECT_EQ(image.pixelColor(200, 140), QColor(255, 0, 0)); // the hot handle's fill
    EXPECT_EQ(image.pixelColor(100, 180), QColor(Qt::white));   // a plain handle's fill
}

TEST(AngleSelControl, DraggingRoundTheCentre)
{
    ui::TForm form;
    form.SetClientSize(200, 200);
    auto* dial = new TAngleSelControl(&form);
    dial->SetParent(&form);
    dial->SetBounds(50, 50, 100, 100);
    int changes = 0;
    dial->OnChange = [&](ui::TObject*) { ++changes; };
    const QPointF handle = dial->LocalToAbsolute(dial->HandleCentre());
    EXPECT_EQ(handle, QPointF(100, 50));
    form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, handle);
    EXPECT_TRUE(dial->InHandle());
    struct Case {
        QPointF to;
        float angle;
    };
    // The dial's centre is (100, 100) and angles grow clockwise from the top. The points may lie
    // outside the control, as (180, 100) does: the pressed control keeps getting the moves, and
    // only the direction counts.
    const Case cases[] = {{{100, 20}, 0}, {{180, 100}, 90}, {{100, 180}, 180}, {{20, 100}, 270}};
    for (const Case& c : cases) {
        form.HandleMouseMove(ui::ssLeft, c.to);
        EXPECT_NEAR(dial->Angle(), c.angle, 1e-3);
    }
    // The angle jumps at due left: (20, 100) gave 270, while one unit higher, with dx = -80 and dy
    // = -1, it is -89.3.
    form.HandleMouseMove(ui::ssLeft, QPointF(20, 99)); // just above leftwards: close to -90
    EXPECT_NEAR(dial->Angle(), -89.3, 0.1);
    form.HandleMouseUp(ui::TMouseButton::Left, 0, QPointF(20, 99));
    EXPECT_EQ(changes, 5); // four turns (the first move leaves 0 unchanged) and the release
    EXPECT_FALSE(dial->InHandle());
    dial->SetAngle(45);
    lumora::test::SaveTestOutput(form.PaintToImage(), "angle_control");
}
