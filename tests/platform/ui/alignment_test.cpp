// Alignment kinds, margins, padding, anchors and when realignment happens.
#include "platform/ui/control.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

namespace lumora::ui {
namespace {

struct AlignCase {
    const char* name;
    TAlignLayout align;
    TBounds margins;
    QRectF start; // the child's own bounds before aligning
    QRectF expected;
};

// A child of `parent` (which owns it) of the given size, then aligned.
TControl* addAligned(TControl& parent, TAlignLayout align, float width, float height)
{
    auto* c = new TControl(&parent);
    c->SetSize(width, height);
    c->SetParent(&parent);
    c->SetAlign(align);
    return c;
}

// Parent 200 x 100 with padding (10, 5, 20, 15): client area x 10..180, y 5..85.
const AlignCase kCases[] = {
    {"None", TAlignLayout::None, TBounds(3), {1, 2, 30, 20}, {1, 2, 30, 20}},
    {"Top", TAlignLayout::Top, TBounds(), {1, 2, 30, 20}, {10, 5, 170, 20}},
    {"Top+margins", TAlignLayout::Top, TBounds(1, 2, 3, 4), {1, 2, 30, 20}, {11, 7, 166, 20}},
    {"Bottom", TAlignLayout::Bottom, TBounds(1, 2, 3, 4), {1, 2, 30, 20}, {11, 61, 166, 20}},
    {"Left", TAlignLayout::Left, TBounds(1, 2, 3, 4), {1, 2, 30, 20}, {11, 7, 30, 74}},
    {"Right", TAlignLayout::Right, TBounds(1, 2, 3, 4), {1, 2, 30, 20}, {147, 7, 30, 74}},
    {"MostTop", TAlignLayout::MostTop, TBounds(), {1, 2, 30, 20}, {10, 5, 170, 20}},
    {"MostBottom", TAlignLayout::MostBottom, TBounds(), {1, 2, 30, 20}, {10, 65, 170, 20}},
    {"MostLeft", TAlignLayout::MostLeft, TBounds(), {1, 2, 30, 20}, {10, 5, 30, 80}},
    {"MostRight", TAlignLayout::MostRight, TBounds(), {1, 2, 30, 20}, {150, 5, 30, 80}},
    {"Client", TAlignLayout::Client, TBounds(1, 2, 3, 4), {1, 2, 30, 20}, {11, 7, 166, 74}},
    {"Contents", TAlignLayout::Contents, TBounds(1, 2, 3, 4), {1, 2, 30, 20}, {1, 2, 196, 94}},
    {"Center", TAlignLayout::Center, TBounds(), {1, 2, 30, 20}, {80, 35, 30, 20}},
    {"VertCenter", TAlignLayout::VertCenter, TBounds(), {1, 2, 30, 20}, {10, 35, 170, 20}},
    {"HorzCenter", TAlignLayout::HorzCenter, TBounds(), {1, 2, 30, 20}, {80, 5, 30, 80}},
    {"Horizontal", TAlignLayout::Horizontal, TBounds(), {1, 2, 30, 20}, {10, 2, 170, 20}},
    {"Vertical", TAlignLayout::Vertical, TBounds(), {1, 2, 30, 20}, {1, 5, 30, 80}},
    {"Fit", TAlignLayout::Fit, TBounds(), {1, 2, 30, 20}, {35, 5, 120, 80}},
    {"FitLeft", TAlignLayout::FitLeft, TBounds(), {1, 2, 30, 20}, {10, 5, 120, 80}},
    {"FitRight", TAlignLayout::FitRight, TBounds(), {1, 2, 30, 20}, {60, 5, 120, 80}},
};

TEST(Alignment, EachKindAloneInAPaddedParent)
{
    for (const AlignCase& c : kCases) {
        TControl parent;
        parent.SetSize(200, 100);
        parent.SetPadding(TBounds(10, 5, 20, 15));
        auto* child = new TControl(&parent);
        child->SetBounds(float(c.start.x()), float(c.start.y()), float(c.start.width()), float(c.start.height()));
        child->SetMargins(c.margins);
        child->SetParent(&parent);
        child->SetAlign(c.align);
        EXPECT_EQ(child->BoundsRect(), c.expected) << c.name;
    }
}

// Several aligned controls share the client area in the documented order.
TEST(Alignment, KindsStackInOrder)
{
    TControl parent;
    parent.SetSize(300, 200);
    TControl* client = addAligned(parent, TAlignLayout::Client, 10, 10); // first child, placed last
    TControl* left = addAligned(parent, TAlignLayout::Left, 40, 10);
    TControl* top1 = addAligned(parent, TAlignLayout::Top, 10, 20);
    TControl* top2 = addAligned(parent, TAlignLayout::Top, 10, 30);
    TControl* mostTop = addAligned(parent, TAlignLayout::MostTop, 10, 15);
    TControl* right = addAligned(parent, TAlignLayout::Right, 25, 10);
    TControl* bottom = addAligned(parent, TAlignLayout::Bottom, 10, 35);
    TControl* contents = addAligned(parent, TAlignLayout::Contents, 10, 10);

    EXPECT_EQ(mostTop->BoundsRect(), QRectF(0, 15 - 15, 300, 15));
    // Top and Bottom take their place before Left and Right.
    EXPECT_EQ(top1->BoundsRect(), QRectF(0, 15, 300, 20));
    EXPECT_EQ(top2->BoundsRect(), QRectF(0, 35, 300, 30));
    EXPECT_EQ(bottom->BoundsRect(), QRectF(0, 165, 300, 35));
    EXPECT_EQ(left->BoundsRect(), QRectF(0, 65, 40, 100));
    EXPECT_EQ(right->BoundsRect(), QRectF(275, 65, 25, 100));
    EXPECT_EQ(client->BoundsRect(), QRectF(40, 65, 235, 100));
    EXPECT_EQ(contents->BoundsRect(), QRectF(0, 0, 300, 200));

    // Resizing the parent, hiding and resizing children realign at once.
    parent.SetSize(400, 300);
    EXPECT_EQ(client->BoundsRect(), QRectF(40, 65, 335, 200));
    top2->SetVisible(false);
    EXPECT_EQ(client->BoundsRect(), QRectF(40, 35, 335, 230));
    left->SetWidth(60);
    EXPECT_EQ(client->BoundsRect(), QRectF(60, 35, 315, 230));
    mostTop->SetAlign(TAlignLayout::None);
    EXPECT_EQ(top1->BoundsRect(), QRectF(0, 0, 400, 20));
    delete top1;
    EXPECT_EQ(client->BoundsRect(), QRectF(60, 0, 315, 265));
}

// The "most" kinds take whole edges before the plain ones: a MostLeft spans the height
// beside a Top, a plain Left only what the Top and Bottom controls left.
TEST(Alignment, MostKindsTakeWholeEdgesBeforeThePlainOnes)
{
    TControl parent;
    parent.SetSize(300, 200);
    // Child order is the opposite of the placing order on purpose.
    TControl* client = addAligned(parent, TAlignLayout::Client, 10, 10);
    TControl* left = addAligned(parent, TAlignLayout::Left, 40, 10);
    TControl* top = addAligned(parent, TAlignLayout::Top, 10, 20);
    TControl* bottom = addAligned(parent, TAlignLayout::Bottom, 10, 5);
    TControl* mostRight = addAligned(parent, TAlignLayout::MostRight, 25, 10);
    TControl* mostLeft = addAligned(parent, TAlignLayout::MostLeft, 30, 10);
    TControl* mostBottom = addAligned(parent, TAlignLayout::MostBottom, 10, 10);
    TControl* mostTop = addAligned(parent, TAlignLayout::MostTop, 10, 15);

    const std::pair<TControl*, QRectF> expected[] = {
        {mostTop, {0, 0, 300, 15}},    {mostBottom, {0, 190, 300, 10}}, {mostLeft, {0, 15, 30, 175}},
        {mostRight, {275, 15, 25, 175}}, {top, {30, 15, 245, 20}},      {bottom, {30, 185, 245, 5}},
        {left, {30, 35, 40, 150}},     {client, {70, 35, 205, 150}},
    };
    for (const auto& [control, rect] : expected)
        EXPECT_EQ(control->BoundsRect(), rect) << int(control->Align());

    // A hidden "most" control gives its edge back.
    mostLeft->SetVisible(false);
    EXPECT_EQ(top->BoundsRect(), QRectF(0, 15, 275, 20));
    EXPECT_EQ(left->BoundsRect(), QRectF(0, 35, 40, 150));
}

TEST(Alignment, ShrinkingBelowTheMarginsGivesEmptySizesNotNegativeOnes)
{
    TControl parent;
    parent.SetSize(10, 10);
    auto* c = new TControl(&parent);
    c->SetParent(&parent);
    c->SetMargins(TBounds(8));
    c->SetAlign(TAlignLayout::Client);
    EXPECT_EQ(c->Width(), 0);
    EXPECT_EQ(c->Height(), 0);
    c->SetSize(-5, -5);
    EXPECT_GE(c->Width(), 0);
}

TEST(Alignment, UpdatesWaitForEndUpdate)
{
    TControl parent;
    parent.SetSize(100, 100);
    auto* c = new TControl(&parent);
    c->SetParent(&parent);
    c->SetAlign(TAlignLayout::Client);
    int resizes = 0;
    c->OnResize = [&](TObject*) { ++resizes; };
    parent.BeginUpdate();
    parent.SetSize(150, 120);
    parent.SetSize(200, 140);
    EXPECT_EQ(c->Width(), 100);
    EXPECT_EQ(resizes, 0);
    parent.EndUpdate();
    EXPECT_EQ(c->BoundsRect(), QRectF(0, 0, 200, 140));
    EXPECT_EQ(resizes, 1);
}

TEST(Alignment, AnchorsFollowTheParentsEdges)
{
    struct Case {
        TAnchors anchors;
        QRectF expected;
    };
    // Child at (10, 10, 20, 20) in 100 x 100; the parent grows to 150 x 130.
    const Case cases[] = {
        {akLeft | akTop, {10, 10, 20, 20}},
        {akRight | akTop, {60, 10, 20, 20}},
        {akLeft | akRight | akTop, {10, 10, 70, 20}},
        {akLeft | akBottom, {10, 40, 20, 20}},
        {akLeft | akTop | akRight | akBottom, {10, 10, 70, 50}},
        {0, {35, 25, 20, 20}},
    };
    for (const Case& c : cases) {
        TControl parent;
        parent.SetSize(100, 100);
        auto* child = new TControl(&parent);
        child->SetParent(&parent);
        child->SetBounds(10, 10, 20, 20);
        child->SetAnchors(c.anchors);
        parent.SetSize(150, 130);
        EXPECT_EQ(child->BoundsRect(), c.expected) << c.anchors;
    }
}

TEST(Alignment, NestedAlignedControlsRealignTheirOwnChildren)
{
    TForm form;
    form.SetClientSize(400, 300);
    auto* side = new TLayout(&form);
    side->SetParent(&form);
    side->SetWidth(100);
    side->SetAlign(TAlignLayout::Left);
    auto* item = new TControl(&form);
    item->SetParent(side);
    item->SetHeight(30);
    item->SetMargins(TBounds(4));
    item->SetAlign(TAlignLayout::Bottom);
    EXPECT_EQ(item->BoundsRect(), QRectF(4, 266, 92, 30));
    form.SetClientSize(500, 400);
    EXPECT_EQ(side->BoundsRect(), QRectF(0, 0, 100, 400));
    EXPECT_EQ(item->BoundsRect(), QRectF(4, 366, 92, 30));
    EXPECT_EQ(form.Host()->size(), QSize(500, 400));
}

} // namespace
} // namespace lumora::ui
