#include "editor/drag_object.h"

#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <vector>

using namespace lumora::editor;
using lumora::base::TRect;

namespace {

struct Pt {
    int x, y;
};

// A frame of 200 x 100 at (100, 100) in the given mode.
TMouseDragObject frame(std::uint8_t mode, TRect region = {0, 0, 640, 480})
{
    TMouseDragObject f;
    f.UpdatePosAndSize(100, 100, 200, 100);
    f.SetRegion(region);
    f.SetMode(mode);
    return f;
}

void drag(TMouseDragObject& f, Pt press, const std::vector<Pt>& moves)
{
    f.MouseDown(press.x, press.y);
    for (Pt m : moves)
        f.MouseMove(m.x, m.y);
    f.MouseUp(moves.empty() ? press.x : moves.back().x, moves.empty() ? press.y : moves.back().y);
}

bool dark(QRgb c) { return qRed(c) < 200; }

} // namespace

TEST(DragObject, NewFrame)
{
    TMouseDragObject f;
    EXPECT_EQ(f.Mode(), 0);
    EXPECT_EQ(f.GetRect(), (TRect{0, 0, 0, 0}));
    EXPECT_EQ(f.Region(), (TRect{0, 0, 640, 480}));
    EXPECT_EQ(f.Orientation, TDragOrientation::doAnywhere);
    EXPECT_FALSE(f.TouchedDown());
    EXPECT_EQ(f.ParentControl, nullptr);
    EXPECT_FALSE(f.Changed());
    EXPECT_EQ(TMouseDragObject::HandleSize(), 10); // a desktop system
}

TEST(DragObject, MovesWithinLimitsAndOrientation)
{
    struct Case {
        const char* what;
        TDragOrientation orientation;
        TRect region;
        std::vector<Pt> moves; // pressed at (150, 150), 50 px inside the corner
        TRect rect;
        bool changed;
    };
    const TRect any{0, 0, 640, 480};
    const Case cases[] = {
        {"10 px on both axes", TDragOrientation::doAnywhere, any, {{155, 152}, {160, 160}}, {110, 110, 310, 210}, false},
        {"11 px across", TDragOrientation::doAnywhere, any, {{161, 150}}, {111, 100, 311, 200}, true},
        {"11 px down", TDragOrientation::doAnywhere, any, {{150, 161}}, {100, 111, 300, 211}, true},
        {"back where it began", TDragOrientation::doAnywhere, any, {{250, 250}, {150, 150}}, {100, 100, 300, 200}, false},
        {"horizontal only", TDragOrientation::doHorizontal, any, {{200, 300}}, {150, 100, 350, 200}, true},
        {"vertical only", TDragOrientation::doVertical, any, {{300, 200}}, {100, 150, 300, 250}, true},
        {"left and top limits", TDragOrientation::doAnywhere, {20, 30, 640, 480}, {{0, 0}}, {20, 30, 220, 130}, true},
        {"right and bottom limits", TDragOrientation::doAnywhere, any, {{900, 900}}, {440, 380, 640, 480}, true},
        {"no limit right or below", TDragOrientation::doAnywhere, {0, 0, -1, -1}, {{900, 900}}, {850, 850, 1050, 950}, true},
        {"no limit below only", TDragOrientation::doAnywhere, {0, -1, 640, -1}, {{900, -500}}, {440, -1, 640, 99}, true},
    };
    for (const Case& c : cases) {
        TMouseDragObject f = frame(TMouseDragObject::kModeMove, c.region);
        f.Orientation = c.orientation;
        f.MouseDown(150, 150);
        EXPECT_TRUE(f.TouchedDown()) << c.what;
        for (Pt m : c.moves)
            EXPECT_EQ(f.MouseMove(m.x, m.y), -1) << c.what;
        f.MouseUp(0, 0);
        EXPECT_FALSE(f.TouchedDown()) << c.what;
        EXPECT_EQ(f.GetRect(), c.rect) << c.what;
        EXPECT_EQ(f.Changed(), c.changed) << c.what;
    }
    // Moves without a press do nothing.
    TMouseDragObject f = frame(TMouseDragObject::kModeMove);
    EXPECT_EQ(f.MouseMove(400, 400), -1);
    EXPECT_EQ(f.GetRect(), (TRect{100, 100, 300, 200}));
}

TEST(DragObject, ResizeByEachHandle)
{
    struct Case {
        Pt press;  // the centre of a handle square (side 10), inside, or outside
        int grabbed;
        TRect rect; // after moving the pointer by (+20, +10)
    };
    const Case cases[] = {
        {{105, 105}, 0, {120, 110, 300, 200}}, // top left
        {{295, 105}, 1, {100, 110, 320, 200}}, // top right
        {{295, 195}, 2, {100, 100, 320, 210}}, // bottom right
        {{105, 195}, 3, {120, 100, 300, 210}}, // bottom left
        {{105, 150}, 4, {120, 100, 300, 200}}, // middle left
        {{200, 105}, 5, {100, 110, 300, 200}}, // middle top
        {{295, 150}, 6, {100, 100, 320, 200}}, // middle right
        {{200, 195}, 7, {100, 100, 300, 210}}, // middle bottom
        {{150, 130}, 8, {100, 100, 300, 200}}, // inside: nothing changes
        {{20, 20}, -1, {100, 100, 300, 200}},  // outside: nothing changes
    };
    for (const Case& c : cases) {
        TMouseDragObject f = frame(TMouseDragObject::kModeResize);
        // Hovering names the handle under the pointer, so that a cursor can match it.
        EXPECT_EQ(f.MouseMove(c.press.x, c.press.y), c.grabbed) << c.grabbed;
        EXPECT_EQ(f.GetRect(), (TRect{100, 100, 300, 200}));
        f.MouseDown(c.press.x, c.press.y);
        EXPECT_FALSE(f.Changed()) << c.grabbed;
        EXPECT_EQ(f.MouseMove(c.press.x + 20, c.press.y + 10), c.grabbed) << c.grabbed;
        f.MouseUp(c.press.x + 20, c.press.y + 10);
        EXPECT_EQ(f.GetRect(), c.rect) << c.grabbed;
        EXPECT_EQ(f.Width(), c.rect.Width()) << c.grabbed;
        // The pointer moved during the press, whatever it held.
        EXPECT_TRUE(f.Changed()) << c.grabbed;
        // A resize does not move the handles.
        EXPECT_EQ(f.ControlRect(0), QRectF(100, 100, 10, 10));
    }
}

TEST(DragObject, ResizeEdgeCases)
{
    // Handle squares: far edges are outside them.
    {
        TMouseDragObject f = frame(TMouseDragObject::kModeResize);
        EXPECT_EQ(f.HandleAt(109, 109), 0);
        EXPECT_EQ(f.HandleAt(110, 109), 8);
        EXPECT_EQ(f.HandleAt(299, 199), 2);
        EXPECT_EQ(f.HandleAt(300, 150), -1);
        EXPECT_EQ(f.ControlRect(4), QRectF(100, 145, 10, 10));
        EXPECT_EQ(f.ControlRect(7), QRectF(195, 190, 10, 10));
        // Offset carries the handles along in resize mode.
        f.Offset(5, -5);
        EXPECT_EQ(f.ControlRect(2), QRectF(295, 185, 10, 10));
        EXPECT_EQ(f.GetRect(), (TRect{105, 95, 305, 195}));
    }
    // Past the opposite corner: the size stops at 50 x 50, the corner keeps following.
    {
        TMouseDragObject f = frame(TMouseDragObject::kModeResize);
        drag(f, {105, 105}, {{400, 300}});
        EXPECT_EQ(f.PositionX(), 395);
        EXPECT_EQ(f.PositionY(), 295);
        EXPECT_EQ(f.Width(), 50);
        EXPECT_EQ(f.Height(), 50);
    }
    // The pointer is kept inside the region; without a right or bottom limit only above 0.
    {
        TMouseDragObject f = frame(TMouseDragObject::kModeResize);
        drag(f, {295, 195}, {{1000, 1000}});
        EXPECT_EQ(f.GetRect(), (TRect{100, 100, 545 + 100, 385 + 100}));
        TMouseDragObject g = frame(TMouseDragObject::kModeResize, {0, 0, -1, -1});
        drag(g, {295, 195}, {{1000, 1000}});
        EXPECT_EQ(g.GetRect(), (TRect{100, 100, 1005, 1005}));
        TMouseDragObject h = frame(TMouseDragObject::kModeResize, {0, 0, -1, -1});
        drag(h, {105, 105}, {{-300, -300}});
        EXPECT_EQ(h.GetRect(), (TRect{-5, -5, 300, 200}));
    }
    // A press without a move is no change.
    {
        TMouseDragObject f = frame(TMouseDragObject::kModeResize);
        drag(f, {295, 195}, {{295, 195}});
        EXPECT_FALSE(f.Changed());
    }
}

TEST(DragObject, DrawsANewBox)
{
    TMouseDragObject f = frame(TMouseDragObject::kModeDraw);
    EXPECT_EQ(f.Width(), 0);
    EXPECT_EQ(f.MouseMove(10, 10), TMouseDragObject::kDrawAnswer); // no press: nothing
    EXPECT_EQ(f.GetRect(), (TRect{100, 100, 100, 100}));
    f.MouseDown(300, 300);
    EXPECT_EQ(f.MouseMove(280, 290), 9);
    EXPECT_EQ(f.MouseMove(250, 260), 9);
    // Up and to the left: negative size, normalised rectangle, not painted while drawn.
    EXPECT_EQ(f.Width(), -50);
    EXPECT_EQ(f.Height(), -40);
    EXPECT_EQ(f.GetRect(), (TRect{250, 260, 300, 300}));
    QImage img(400, 400, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        f.Paint(p);
    }
    for (int y = 0; y < img.height(); y += 5)
        for (int x = 0; x < img.width(); x += 5)
            ASSERT_EQ(img.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
    // Drawn out down and right, limited to the region.
    f.MouseMove(900, 320);
    f.MouseUp(900, 320);
    EXPECT_EQ(f.GetRect(), (TRect{300, 300, 640, 320}));
    EXPECT_FALSE(f.Changed()); // a drawn box is read from its rectangle
}

TEST(DragObject, Painting)
{
    QImage img(420, 260, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    TMouseDragObject moving;
    moving.UpdatePosAndSize(20, 20, 160, 100);
    TMouseDragObject resizing = frame(TMouseDragObject::kModeResize);
    resizing.Offset(100, 20);
    {
        QPainter p(&img);
        moving.Paint(p);
        resizing.Paint(p);
    }
    lumora::test::SaveTestOutput(img, QStringLiteral("editor_drag_frame"));
    // The outline: four dashed rectangles, 1 px apart, inside the frame's edge.
    int darkOnTop = 0;
    for (int x = 20; x < 180; ++x)
        darkOnTop += dark(img.pixel(x, 21));
    EXPECT_GT(darkOnTop, 40);
    EXPECT_LT(darkOnTop, 160); // dashes, not a solid line
    EXPECT_EQ(img.pixel(100, 70), qRgb(255, 255, 255)); // the inside stays clear
    EXPECT_EQ(img.pixel(19, 19), qRgb(255, 255, 255));
    // The handles of the resize frame are solid black; move mode has none.
    EXPECT_EQ(img.pixel(205, 125), qRgb(0, 0, 0));  // handle 0 at (200, 120)
    EXPECT_EQ(img.pixel(395, 215), qRgb(0, 0, 0));  // handle 2
    EXPECT_EQ(img.pixel(300, 170), qRgb(255, 255, 255));

    // A painter receives the normalised rectangle; the handles are still drawn.
    TMouseDragObject f = frame(TMouseDragObject::kModeResize);
    std::vector<QRectF> painted;
    f.OnPaint = [&](TMouseDragObject* sender, QPainter&, const QRectF& r) {
        EXPECT_EQ(sender, &f);
        painted.push_back(r);
    };
    QImage img2(400, 300, QImage::Format_ARGB32_Premultiplied);
    img2.fill(Qt::white);
    {
        QPainter p(&img2);
        f.Paint(p);
    }
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0], QRectF(100, 100, 200, 100));
    EXPECT_EQ(img2.pixel(105, 105), qRgb(0, 0, 0));
    EXPECT_EQ(img2.pixel(150, 100), qRgb(255, 255, 255)); // no outline of its own
}
