// Border and rule drawing on the recording canvas: geometry, not pixels.

#include "editor/model/border_drawing.h"

#include "base/draw/canvas_recording.h"

#include <gtest/gtest.h>

namespace lumora::editor {
namespace {

using base::TCanvasOp;
using base::TCanvasOpKind;
using base::TRecordingCanvas;

// Draws paragraph borders, frame styles and border samples on a canvas that records its
// operations, then checks the recorded lines for number, position, thickness, dash, colour and
// opacity. The record is filtered down to line operations in drawing order, so an index into the
// result stands for a fixed edge. Borders record the left edge first, then top, right and bottom,
// and within an edge the line nearer the left or top comes first. The expected indexes rest on
// that order.
std::vector<TCanvasOp> lines(const TRecordingCanvas& c) { return c.OfKind(TCanvasOpKind::Line); }

TBorder allEdges(std::uint8_t style)
{
    TBorder b;
    for (int i = 0; i < 4; ++i)
        b.Edge(i) = TBorderEdge{style, 2.0, 0x0000FF};
    return b;
}

TEST(BorderDrawing, StyleSixTrimsTheInnerLinesAtEveryCorner)
{
    TRecordingCanvas c(nullptr, QSize(200, 200));
    // A line of thickness 1 runs half a unit in from its position, so the left outer line lies at
    // x = 10.5 and the inner one, 2 further in, at 12.5.
    DrawParagraphBorder(&c, 10, 20, 110, 70, allEdges(6), 1);
    const auto ls = lines(c);
    // An ASSERT, because the indexes 0 to 7 below would read past the end of a shorter list.
    ASSERT_EQ(ls.size(), 8u);
    auto seg = [](const TCanvasOp& o) { return std::make_tuple(o.P1.x(), o.P1.y(), o.P2.x(), o.P2.y()); };
    // Left: outer full, inner 2 short at both ends.
    EXPECT_EQ(seg(ls[0]), std::make_tuple(10.5, 20.0, 10.5, 70.0));
    EXPECT_EQ(seg(ls[1]), std::make_tuple(12.5, 22.0, 12.5, 68.0));
    // Top.
    EXPECT_EQ(seg(ls[2]), std::make_tuple(10.0, 20.5, 110.0, 20.5));
    EXPECT_EQ(seg(ls[3]), std::make_tuple(12.0, 22.5, 108.0, 22.5));
    // Right: placed at 110 - 2, inner (first) line shortened and 1 px longer at y2; outer full and longer.
    EXPECT_EQ(seg(ls[4]), std::make_tuple(108.5, 22.0, 108.5, 69.0));
    EXPECT_EQ(seg(ls[5]), std::make_tuple(110.5, 20.0, 110.5, 71.0));
    // Bottom.
    EXPECT_EQ(seg(ls[6]), std::make_tuple(12.0, 68.5, 108.0, 68.5));
    EXPECT_EQ(seg(ls[7]), std::make_tuple(10.0, 70.5, 110.0, 70.5));
    EXPECT_EQ(ls[0].Stroke.Color, 0xFFFF0000u); // red in the low byte becomes the alpha colour's red
    EXPECT_EQ(ls[0].Stroke.Cap, base::TStrokeCap::Flat);
}

TEST(BorderDrawing, LineCountAndThicknessPerStyle)
{
    // The line count covers all four edges, so 8 means two lines per edge. thick0 is the unscaled
    // thickness of the first recorded line, the left edge's outer one.
    struct Row { std::uint8_t style; int lines; float thick0; };
    const Row rows[] = {{1, 4, 1}, {3, 4, 3}, {5, 4, 5}, {6, 8, 1}, {7, 8, 2}, {8, 4, 1},
                        {9, 8, 1}, {10, 8, 3}, {11, 0, 0}, {15, 0, 0}};
    for (const Row& r : rows) {
        TRecordingCanvas c(nullptr, QSize(200, 200));
        DrawParagraphBorder(&c, 0, 0, 100, 50, allEdges(r.style), 2);
        const auto ls = lines(c);
        ASSERT_EQ(int(ls.size()), r.lines) << int(r.style);
        if (r.lines) {
            EXPECT_FLOAT_EQ(ls[0].Stroke.Thickness, r.thick0 * 2) << int(r.style);
            EXPECT_EQ(ls[0].Stroke.Dash, r.style == 8 ? base::TStrokeDash::Dot : base::TStrokeDash::Solid);
            // With p = 0, style 10 gives (0 + 3 / 2) * 2 = 3, so the scaled centre equals the
            // unscaled thickness.
            EXPECT_DOUBLE_EQ(ls[0].P1.x(), r.thick0); // through p + t / 2, scaled by 2
        }
    }
}

TEST(BorderDrawing, FrameStylesNineAndTenPutThinOrThickOutside)
{
    TRecordingCanvas nine(nullptr, QSize(200, 200));
    DrawFrameStyle(&nine, 0, 0, 100, 50, 9, 0, 1);
    auto l9 = lines(nine);
    ASSERT_EQ(l9.size(), 8u);
    // Left: style 9 (outer 1, inner 3); right: style 10 placed 5 in (inner 3 then outer 1).
    EXPECT_FLOAT_EQ(l9[0].Stroke.Thickness, 1);
    EXPECT_FLOAT_EQ(l9[1].Stroke.Thickness, 3);
    EXPECT_FLOAT_EQ(l9[4].Stroke.Thickness, 3);
    // The mirrored pair is 3 + 1 + 1 = 5 wide and starts at 100 - 5 = 95. The thick line is
    // centred at 96.5, and the thin one at 95 + 3 + 1 + 0.5 = 99.5.
    EXPECT_DOUBLE_EQ(l9[4].P1.x(), 95 + 1.5);
    EXPECT_FLOAT_EQ(l9[5].Stroke.Thickness, 1);
    EXPECT_DOUBLE_EQ(l9[5].P1.x(), 99.5);
    TRecordingCanvas ten(nullptr, QSize(200, 200));
    DrawFrameStyle(&ten, 0, 0, 100, 50, 10, 0, 1);
    EXPECT_FLOAT_EQ(lines(ten)[0].Stroke.Thickness, 3);
    TRecordingCanvas none(nullptr, QSize(10, 10));
    DrawFrameStyle(&none, 0, 0, 10, 10, 11, 0, 1);
    EXPECT_TRUE(none.Ops.empty());
}

TEST(BorderDrawing, Shadow)
{
    TBorder b = allEdges(0);
    b.btLeft.beStyle = 0x21; // a shadow flag on the left edge only: right shadow alone
    TRecordingCanvas c(nullptr, QSize(200, 200));
    DrawParagraphBorder(&c, 0, 0, 100, 50, b, 2);
    auto ls = lines(c);
    // One line is the left edge's own; the edges left at style 0 add none. The other five are the
    // shadow.
    ASSERT_EQ(ls.size(), 1u + 5u);
    const float ops[] = {0.5f, 0.4f, 0.3f, 0.15f, 0.05f};
    for (int i = 0; i < 5; ++i) {
        const TCanvasOp& o = ls[std::size_t(1 + i)];
        EXPECT_FLOAT_EQ(o.Opacity, ops[i]);
        // The right side is at 100 * 2 = 200, so the fading lines lie at x = 199, 201, 203, 205
        // and 207, starting at y = 0, 4, 6, 8 and 10.
        EXPECT_DOUBLE_EQ(o.P1.x(), 200 - 1 + 2 * i);
        EXPECT_DOUBLE_EQ(o.P1.y(), i == 0 ? 0 : 2 * i + 2);
        EXPECT_EQ(o.Stroke.Color, 0xFF000000u);
    }
    b.btBottom.beStyle = 0x11; // a flagged bottom edge adds the bottom line
    TRecordingCanvas d(nullptr, QSize(200, 200));
    DrawParagraphBorder(&d, 0, 0, 100, 50, b, 1);
    // Two edge lines, five shadow lines on the right and five at the bottom.
    EXPECT_EQ(lines(d).size(), 2u + 10u);
}

TEST(BorderDrawing, Samples)
{
    TRecordingCanvas dotted(nullptr, QSize(100, 30));
    // Sample 7 is dotted while border style 7 above is solid, so a sample index is not a style
    // number.
    DrawBorderSample(&dotted, 7, QRectF(0, 0, 100, 21), 1);
    ASSERT_EQ(lines(dotted).size(), 1u);
    EXPECT_EQ(lines(dotted)[0].Stroke.Dash, base::TStrokeDash::Dot);
    // The sample keeps 6 units clear on each side: 0 + 6 and 100 - 6.
    EXPECT_DOUBLE_EQ(lines(dotted)[0].P1.x(), 6);
    EXPECT_DOUBLE_EQ(lines(dotted)[0].P2.x(), 94);
    TRecordingCanvas one(nullptr, QSize(100, 30));
    DrawBorderSample(&one, 0, QRectF(0, 0, 100, 21), 1);
    ASSERT_EQ(lines(one).size(), 1u);
    // Half the height of 21, plus half the line's thickness of 1.
    EXPECT_DOUBLE_EQ(lines(one)[0].P1.y(), 10.5 + 0.5);
    TRecordingCanvas band(nullptr, QSize(100, 30));
    DrawBorderSample(&band, 4, QRectF(0, 0, 100, 21), 1);
    EXPECT_EQ(lines(band).size(), 5u);
    TRecordingCanvas none(nullptr, QSize(100, 30));
    DrawBorderSample(&none, 10, QRectF(0, 0, 100, 21), 1);
    EXPECT_TRUE(none.Ops.empty());
}

} // namespace
} // namespace lumora::editor
