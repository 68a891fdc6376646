/*
 * Draws paragraph borders, text-box frames, shadows and style samples by setting the canvas stroke
 * and issuing straight lines. DrawFrameStyle builds a TBorder and passes it to
 * DrawParagraphBorder, which draws the edges through drawEdge and then any shadow over them. The
 * linesOf table gives each style's line layout, while counts and trimOf decide how far a line is
 * cut back at a corner. The stroke is shared state on the canvas and is not restored afterwards.
 */
#include "editor/model/border_drawing.h"

#include "base/draw/canvas_painter.h"

#include <cstdlib>

namespace lumora::editor {

using namespace lumora::base;

namespace {

struct Line {
    int offset;
    int thickness;
};

// The width is how far a right or bottom edge is set back, not the extent of its lines: style 6
// covers 0 to 3 but has width 2, so there its second line lies just outside the rectangle.
struct StyleLines {
    int count = 0;
    Line lines[2] = {};
    int width = 0;
};

StyleLines linesOf(int ls)
{
    switch (ls) {
    case 1: case 2: case 3: case 4: case 5: return {1, {{0, ls}, {}}, ls};
    case 6: return {2, {{0, 1}, {2, 1}}, 2};
    case 7: return {2, {{0, 2}, {3, 2}}, 4};
    case 8: return {1, {{0, 1}, {}}, 1};
    case 9: return {2, {{0, 1}, {2, 3}}, 5};
    case 10: return {2, {{0, 3}, {4, 1}}, 5};
    default: return {};
    }
}

// Tells whether the neighbouring edge shortens this one at their corner. adj is the neighbour's
// whole style byte, flags included and negated for far edges, hence the abs: for style 9, 0x11
// (17) counts and a plain 1 does not.
bool counts(int ls, int adj)
{
    if (ls == 6 || ls == 7)
        return adj != 0;
    if (ls == 9 || ls == 10)
        return std::abs(adj) > 8;
    return false;
}

// The sign of adj tells a near edge from a far one. A right edge of style 9 below a top edge of
// style 10 is cut by 4, so its inner line starts where the top's second line does.
int trimOf(int ls, int adj)
{
    switch (ls) {
    case 6: return 2;
    case 7: return 3;
    case 9: return adj > 0 ? 2 : 4;
    case 10: return adj > 0 ? 4 : 2;
    default: return 0;
    }
}

void setEdgeStroke(TCanvas* c, int ls, float thickness, std::uint32_t color)
{
    c->Stroke.Thickness = thickness;
    c->Stroke.Cap = TStrokeCap::Flat;
    c->Stroke.Join = TStrokeJoin::Miter;
    c->Stroke.Dash = ls == 8 ? TStrokeDash::Dot : TStrokeDash::Solid;
    c->Stroke.Color = ColorToAlpha(color);
}

// One edge: pos is the edge's position across (x of a vertical edge), a1..a2 its run along.
// farSide: a right or bottom edge (adjacent values negated).
void drawEdge(TCanvas* c, bool vertical, int pos, int a1, int a2, std::uint8_t style, std::uint32_t color,
              float s, int adj1, int adj2, bool farSide)
{
    const int ls = style & 0x0F;
    const StyleLines sl = linesOf(ls);
    if (sl.count == 0)
        return;
    const bool c1 = counts(ls, adj1), c2 = counts(ls, adj2);
    for (int k = 0; k < sl.count; ++k) {
        int from = a1, to = a2;
        // The inner line is the one cut back: the second of a left or top edge, the first of a
        // right or bottom edge.
        const bool shortened = farSide ? (k == 0) : (k == 1);
        if (shortened) {
            if (c1)
                from += trimOf(ls, adj1);
            if (c2)
                to -= trimOf(ls, adj2);
        }
        // A bottom edge of style 6 starts at B - 2, so its outer line covers B to B + 1; without
        // the extra unit the right edge would stop at B and leave the corner open.
        if (farSide && vertical && (ls == 6 || ls == 7) && (c1 || c2))
            to += 1;
        const Line& l = sl.lines[k];
        setEdgeStroke(c, ls, float(l.thickness) * s, color);
        const float across = (float(pos + l.offset) + float(l.thickness) / 2.0f) * s;
        if (vertical)
            c->DrawLine(QPointF(across, float(from) * s), QPointF(across, float(to) * s), 1.0f);
        else
            c->DrawLine(QPointF(float(from) * s, across), QPointF(float(to) * s, across), 1.0f);
    }
}

} // namespace

int BorderEdgeWidth(std::uint8_t style) { return linesOf(style & 0x0F).width; }

void DrawBorderShadow(TCanvas* c, const QRectF& rect, bool bottomLine, float s)
{
    if (!c)
        return;
    c->Stroke.Thickness = s;
    c->Stroke.Cap = TStrokeCap::Flat;
    c->Stroke.Join = TStrokeJoin::Miter;
    c->Stroke.Dash = TStrokeDash::Solid;
    c->Stroke.Color = 0xFF000000u;
    static const float opacities[5] = {0.5f, 0.4f, 0.3f, 0.15f, 0.05f};
    QRectF r(rect.left() * s, rect.top() * s, rect.width() * s, rect.height() * s);
    for (int pass = 0; pass < 5; ++pass) {
        const double top = pass == 0 ? r.top() : r.top() + s;
        const double x = r.right() - s / 2.0;
        c->DrawLine(QPointF(x, top), QPointF(x, r.bottom()), opacities[pass]);
        if (bottomLine) {
            const double y = r.bottom() - s / 2.0;
            // Ends one unit short because the vertical line has already painted the corner, and a
            // second translucent stroke would darken it.
            c->DrawLine(QPointF(r.left(), y), QPointF(r.right() - s, y), opacities[pass]);
        }
        // Each fainter pass lies one unit further right and down, so the shadow reaches four units
        // past the rectangle.
        r.translate(s, s);
    }
}

void DrawParagraphBorder(TCanvas* c, int L, int T, int Rt, int B, const TBorder& b, float s)
{
    if (!c)
        return;
    c->Stroke.Dash = TStrokeDash::Solid;
    const int l = b.btLeft.beStyle, t = b.btTop.beStyle, r = b.btRight.beStyle, bt = b.btBottom.beStyle;
    if (l)
        drawEdge(c, true, L, T, B, b.btLeft.beStyle, b.btLeft.beColor, s, t, bt, false);
    if (t)
        drawEdge(c, false, T, L, Rt, b.btTop.beStyle, b.btTop.beColor, s, l, r, false);
    if (r)
        drawEdge(c, true, Rt - BorderEdgeWidth(b.btRight.beStyle), T, B, b.btRight.beStyle, b.btRight.beColor, s,
                 -t, -bt, true);
    if (bt)
        drawEdge(c, false, B - BorderEdgeWidth(b.btBottom.beStyle), L, Rt, b.btBottom.beStyle, b.btBottom.beColor, s,
                 -l, -r, true);
    bool shadow = false;
    // One edge is enough, but its high four bits must equal kBorderShadow exactly.
    for (int i = 0; i < 4; ++i)
        shadow = shadow || (b.Edge(i).beStyle & 0xF0) == kBorderShadow;
    if (shadow)
        DrawBorderShadow(c, QRectF(L, T, Rt - L, B - T), (bt & 0xF0) != 0, s);
}

void DrawFrameStyle(TCanvas* c, int L, int T, int Rt, int B, int style, std::uint32_t color, float s)
{
    TBorder b;
    std::uint8_t lt = 0, rb = 0;
    if (style >= 1 && style <= 8)
        lt = rb = std::uint8_t(style + 0x10);
    else if (style == 9) {
        // Styles 9 and 10 mirror each other, so pairing them keeps the thin line outside on all
        // four sides; frame style 10 puts the thick line outside.
        lt = 0x19;
        rb = 0x1A;
    } else if (style == 10) {
        lt = 0x1A;
        rb = 0x19;
    } else {
        return;
    }
    b.btLeft = b.btTop = TBorderEdge{lt, 0, color};
    b.btRight = b.btBottom = TBorderEdge{rb, 0, color};
    DrawParagraphBorder(c, L, T, Rt, B, b, s);
}

void DrawHorzLines(TCanvas* c, int n, float x1, float x2, float y, float s)
{
    if (!c)
        return;
    c->Stroke.Thickness = s;
    for (int i = 0; i < n; ++i) {
        const float yy = (y + float(i) + 0.5f) * s;
        c->DrawLine(QPointF(x1 * s, yy), QPointF(x2 * s, yy), 1.0f);
    }
}

void DrawBorderSample(TCanvas* c, int index, const QRectF& r, float s)
{
    if (!c || index < 0 || index > 9)
        return;
    c->Stroke.Thickness = s;
    c->Stroke.Dash = TStrokeDash::Solid;
    const float x1 = float(r.left()) + 6, x2 = float(r.right()) - 6, top = float(r.top());
    // Gives the offset from the top that centres a sample v units high: height 20 and v = 5 give
    // 7.5.
    auto h = [&](float v) { return (float(r.bottom()) - top - v) / 2.0f; };
    auto single = [&](float y) { c->DrawLine(QPointF(x1 * s, y * s), QPointF(x2 * s, y * s), 1.0f); };
    switch (index) {
    case 0: case 1: case 2: case 3: case 4: DrawHorzLines(c, index + 1, x1, x2, top + h(float(index)), s); break;
    case 5: single(top + h(3)); single(top + h(3) + 2); break;
    case 6: DrawHorzLines(c, 2, x1, x2, top + h(5), s); DrawHorzLines(c, 2, x1, x2, top + h(5) + 3, s); break;
    case 7: c->Stroke.Dash = TStrokeDash::Dot; single(top + h(1)); break;
    case 8: single(top + h(5)); DrawHorzLines(c, 3, x1, x2, top + h(5) + 2, s); break;
    case 9: DrawHorzLines(c, 3, x1, x2, top + h(5), s); single(top + h(5) + 4); break;
    default: break;
    }
}

} // namespace lumora::editor
