// The simple controls (rectangle, label, image, panel, layout, frame) and tree editing.
#include "platform/ui/form.h"
#include "platform/ui/frame.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/ui/panel.h"
#include "platform/ui/rectangle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace lumora::ui {
namespace {

TEST(Controls, DefaultsOfEachKind)
{
    // The controls stand alone here, with no form or parent, so what is read are the values their
    // constructors leave. A hit test that is off lets the pointer reach what lies behind, which
    // suits the pure containers and the label.
    TLayout layout;
    TFrame frame;
    TLabel label;
    TImage image;
    TPanel panel;
    TRectangle rect;
    EXPECT_FALSE(layout.HitTest());
    EXPECT_FALSE(frame.HitTest());
    EXPECT_EQ(frame.LocalRect(), QRectF(0, 0, 320, 240));
    EXPECT_FALSE(label.HitTest());
    EXPECT_TRUE(label.WordWrap());
    EXPECT_TRUE(image.HitTest());
    EXPECT_EQ(image.WrapMode(), TImageWrapMode::Fit);
    EXPECT_TRUE(panel.HitTest());
    EXPECT_TRUE(rect.HitTest());
    EXPECT_EQ(rect.LocalRect(), QRectF(0, 0, 50, 50));
}

TEST(Controls, ImageWrapModesTable)
{
    TImage image;
    image.SetSize(100, 50);
    // The 40 x 20 bitmap has the same 2:1 shape as the 100 x 50 control is 2.5 times as large in
    // both directions, so Fit and Stretch give the same rectangle in the table below.
    QImage bitmap(40, 20, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::red);
    image.SetBitmap(bitmap);
    struct Case {
        TImageWrapMode mode;
        QRectF expected;
    };
    // Center and Place agree while the bitmap fits: (100 - 40) / 2 = 30 across and (50 - 20) / 2 =
    // 15 down. For Tile the rectangle is that of the first tile, not of the whole tiled area.
    const Case cases[] = {
        {TImageWrapMode::Original, {0, 0, 40, 20}},  {TImageWrapMode::Fit, {0, 0, 100, 50}},
        {TImageWrapMode::Stretch, {0, 0, 100, 50}},  {TImageWrapMode::Tile, {0, 0, 40, 20}},
        {TImageWrapMode::Center, {30, 15, 40, 20}},  {TImageWrapMode::Place, {30, 15, 40, 20}},
    };
    for (const Case& c : cases) {
        image.SetWrapMode(c.mode);
        EXPECT_EQ(image.DestinationRect(), c.expected) << int(c.mode);
    }
    image.SetSize(20, 50); // Place shrinks a bitmap that does not fit, keeping its shape
    image.SetWrapMode(TImageWrapMode::Place);
    // The width decides the scale: 20 / 40 = 0.5, which makes the bitmap 20 x 10. It is then
    // centred in the height, (50 - 10) / 2 = 20.
    EXPECT_EQ(image.DestinationRect(), QRectF(0, 20, 20, 10));
    // An empty bitmap has no size to scale by, so the answer must be a null rectangle, whatever
    // the wrap mode.
    image.SetBitmap(QImage());
    EXPECT_TRUE(image.DestinationRect().isNull());
}

TEST(Controls, ImageTilesAndRectangleStrokesInside)
{
    TForm form;
    form.SetClientSize(40, 40);
    auto* image = new TImage(&form);
    image->SetParent(&form);
    image->SetBounds(0, 0, 20, 20);
    QImage tile(5, 5, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::blue);
    // One green pixel marks the corner of each blue tile, so green shows where both coordinates
    // are multiples of 5.
    tile.setPixelColor(0, 0, Qt::green);
    image->SetBitmap(tile);
    image->SetWrapMode(TImageWrapMode::Tile);
    // The colours are compared exactly below, and smoothing could mix the green pixel with its
    // blue neighbours.
    image->SetDisableInterpolation(true);
    auto* rect = new TRectangle(&form);
    rect->SetParent(&form);
    rect->SetBounds(20, 20, 20, 20);
    rect->SetFill(Qt::white);
    rect->SetStroke(Qt::red);
    rect->SetStrokeThickness(4);
    const QImage out = form.PaintToImage();
    // (15, 15) begins the fourth tile in each direction, and (16, 16) is one pixel into it.
    EXPECT_EQ(out.pixelColor(15, 15), QColor(Qt::green));
    EXPECT_EQ(out.pixelColor(16, 16), QColor(Qt::blue));
    // Five pixels in from the corner at (20, 20) lies just past the outline, which covers 20 to
    // 23.
    EXPECT_EQ(out.pixelColor(25, 25), QColor(Qt::white));
    // The 4-pixel outline lies within the control's own 20 pixels.
    EXPECT_EQ(out.pixelColor(20, 30), QColor(Qt::red));
    // Column 23 is the last of the left outline (20 + 4 - 1) and column 39 the last of the
    // control, so an outline centred on the edge would fail here or at column 19.
    EXPECT_EQ(out.pixelColor(23, 30), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(39, 30), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(19, 30), QColor(Qt::white)); // the form beside it
}

TEST(Controls, LabelAutoSize)
{
    TLabel label;
    // Wrapping is on by default and would keep the width fixed, so it goes off first to let the
    // width follow the text.
    label.SetWordWrap(false);
    label.SetAutoSize(true);
    label.SetText(QStringLiteral("Xin chào"));
    const float oneLine = label.Height();
    EXPECT_GT(label.Width(), 20);
    EXPECT_GT(oneLine, 5);
    label.SetText(QStringLiteral("Xin chào các bạn"));
    EXPECT_GT(label.Width(), 60);
    // Wrapped: the width stays, the height grows with the lines.
    label.SetWordWrap(true);
    label.SetWidth(40);
    EXPECT_EQ(label.Width(), 40);
    // The factor 1.5 proves a second line without depending on the metrics of the font in use.
    EXPECT_GT(label.Height(), oneLine * 1.5f);
    TFontSpec big = label.Font();
    big.Size = 24;
    label.SetFont(big);
    EXPECT_GT(label.TextSize(1000).height(), oneLine * 1.5f);
}

TEST(Controls, ZOrderReparentingAndCycles)
{
    TForm form;
    form.SetClientSize(100, 100);
    auto* a = new TRectangle(&form);
    auto* b = new TRectangle(&form);
    a->SetParent(&form);
    b->SetParent(&form);
    // Both rectangles keep their default 50 x 50 size at the origin, so they cover each other and
    // the later child is hit first.
    EXPECT_EQ(form.ObjectAtPoint(QPointF(10, 10)), b);
    a->BringToFront();
    EXPECT_EQ(form.ObjectAtPoint(QPointF(10, 10)), a);
    // Children are indexed from back to front, so of two children the front one has index 1.
    EXPECT_EQ(a->Index(), 1);
    a->SendToBack();
    EXPECT_EQ(form.Children(0), a);
    auto* child = new TRectangle(&form);
    child->SetParent(a);
    a->SetParent(child); // would make a cycle: refused
    EXPECT_EQ(a->Parent(), &form);
    form.SetParent(a); // a form is always a root
    EXPECT_EQ(form.Parent(), nullptr);
    EXPECT_EQ(child->ParentForm(), &form);
    // Inserting a control that already has a parent moves it: it leaves a before it joins b, and
    // is not listed under both.
    b->InsertObject(0, child);
    EXPECT_EQ(child->Parent(), b);
    EXPECT_EQ(a->ChildrenCount(), 0);
    // Into another form: the first forgets its focus.
    child->SetCanFocus(true);
    child->SetFocus();
    // The first form still owns child while this one becomes its parent. Declared later, this form
    // is destroyed first and frees child, which must then leave its owner's list too.
    TForm other;
    child->SetParent(&other);
    EXPECT_EQ(form.Focused(), nullptr);
    EXPECT_EQ(child->ParentForm(), &other);
    EXPECT_FALSE(child->IsFocused());
}

} // namespace
} // namespace lumora::ui

namespace lumora::ui {
namespace {

// VisibleChanged comes once per real change, after the parent placed its aligned children.
TEST(Controls, VisibleChangedFollowsRealChangesAfterRealigning)
{
    struct Watcher : TControl {
        using TControl::TControl;
        // The width stored with each call shows whether the parent had realigned by the time of
        // the call, which a plain count could not.
        std::vector<std::pair<bool, float>> calls; // Visible, the sibling's width then
        TControl* sibling = nullptr;
        void VisibleChanged() override { calls.emplace_back(Visible(), sibling->Width()); }
    };
    TControl parent;
    parent.SetSize(200, 100);
    auto* w = new Watcher(&parent);
    w->SetParent(&parent);
    w->SetWidth(50);
    w->SetAlign(TAlignLayout::Left);
    auto* client = new TControl(&parent);
    client->SetParent(&parent);
    client->SetAlign(TAlignLayout::Client);
    // VisibleChanged reads sibling without a null test, so it has to be set before the first
    // change of visibility.
    w->sibling = client;
    w->SetVisible(false);
    w->SetVisible(false);
    w->SetVisible(true);
    // The repeated SetVisible(false) adds no entry. Hidden, w gives up its 50 pixels and the
    // client has all 200; shown again, it leaves the client 200 - 50 = 150.
    EXPECT_EQ(w->calls, (std::vector<std::pair<bool, float>>{{false, 200.0f}, {true, 150.0f}}));
}

} // namespace
} // namespace lumora::ui
