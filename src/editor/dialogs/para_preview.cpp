// The paragraph dialog's two previews: the schematic page and the border page's edge picker.

#include "editor/dialogs/canvas_face.h"
#include "editor/dialogs/para_dialog.h"

#include "base/core/general_types.h"
#include "editor/model/border_drawing.h"
#include "editor/model/editor_paras.h"
#include "equation/symbols.h"

#include <algorithm>

namespace lumora::editor {

namespace {

// Only horizontal indents use this scale; the heights in the page preview are fixed numbers. An
// indent of 0.5 inch moves an edge 12 units.
constexpr double kPixelsPerInch = 24;
constexpr base::TAlphaColor kGuideGrey = 0xFFD3D3D3u;

// Draws with whatever stroke the canvas holds, so the caller sets colour and thickness first.
void line(base::TCanvas& c, double x1, double x2, double y)
{
    c.DrawLine(QPointF(x1, y), QPointF(x2, y), 1);
}

// A white page with a frame 2 thick in the stroke.
void page(base::TCanvas& c, const QRectF& r, base::TStrokeBrush stroke)
{
    c.Fill.Color = 0xFFFFFFFFu;
    c.FillRect(r, 1);
    stroke.Thickness = 2;
    c.Stroke = stroke;
    // The inset is half the thickness, which keeps a stroke centred on the rectangle inside r.
    c.DrawRect(r.adjusted(1, 1, -1, -1), 1);
}

// Masks off the box and shadow flags: 0x10 alone has no line and gives false, 0x11 gives true.
bool styled(const TBorderEdge& e) { return (e.beStyle & 0x0F) != 0; }

} // namespace

TParaPreview::TParaPreview(TParaDialog* dialog, ui::TComponent* owner) : ui::TControl(owner), FDialog(dialog)
{
    SetHitTest(false);
}

void TParaPreview::PaintPreview(base::TCanvas& c) const
{
    const TParaFormat& f = FDialog->FPara;
    const QRectF sheet = LocalRect().adjusted(5, 5, -5, -5);
    page(c, sheet, FDialog->FStroke);
    const QRectF text = sheet.adjusted(18, 18, -18, -18);

    // The paragraphs before and after.
    c.Stroke = base::TStrokeBrush{kGuideGrey, 3};
    // With the control 241 high, text.top() is 23, so the groups start at 24.5 and 152.5. The
    // shaded block between them spans 55 to 143.
    for (double top : {text.top() + 1.5, text.top() + 1.5 + 128}) {
        for (int i = 0; i < 4; ++i) {
            const double x1 = text.left() + (i == 0 ? 10 : 0);
            const double x2 = text.right() - (i == 3 ? 30 : 0);
            line(c, x1, x2, top + 8 * i);
        }
    }

    const TIndent& in = f.ptIndent;
    const double paraTop = text.top() + 40;
    const double paraLeft = text.left() + kPixelsPerInch * SafeInches(in.inLeft);
    const double paraRight = text.right() - kPixelsPerInch * SafeInches(in.inRight);
    const double firstLeft = paraLeft + kPixelsPerInch * SafeInches(in.inFirst);
    // The block must cover a first line that hangs out to the left. With inLeft 0.5 and inFirst
    // -0.5, paraLeft is 12 units right of the text edge and firstLeft is back on it, so the shade
    // starts 2 units left of that edge.
    const QRectF shade(QPointF(std::min(paraLeft, firstLeft) - 2, paraTop - 8), QPointF(paraRight + 2, paraTop + 80));
    c.Fill.Color = base::ColorToAlpha(f.ptShading);
    c.FillRect(shade, 1);
    // Comes after the fill, which would otherwise cover the border.
    DrawParagraphBorder(&c, base::RoundToInt(shade.left()), base::RoundToInt(shade.top()),
                        base::RoundToInt(shade.right()), base::RoundToInt(shade.bottom()), f.ptBorder, 1);

    const TBullet& b = f.ptBullet;
    if (b.blPresent) {
        // A stored size of 0 draws at size 10.
        std::unique_ptr<equation::TSymbolObject> glyph = equation::CreateSymbol(b.blChar, b.blSize == 0 ? 10 : b.blSize);
        glyph->AlignOriginToZero();
        const QRectF g = glyph->BoundRect();
        glyph->Draw(&c, QPointF(shade.left() - g.width(), paraTop - g.height() / 2), base::ColorToAlpha(b.blColor), 1);
    }

    // A side with a line style pushes the text 8 units inward, clear of the border; a side without
    // one leaves it at the indent.
    const double left = paraLeft + (styled(f.ptBorder.btLeft) ? 8 : 0);
    const double right = paraRight - (styled(f.ptBorder.btRight) ? 8 : 0);
    const bool hangingBullet = b.blPresent && b.blHanging;
    c.Stroke = FDialog->FStroke;
    c.Stroke.Thickness = 3;
    for (int i = 0; i < 8; ++i) {
        // With a hanging bullet the first line ignores inFirst and starts level with the others.
        const double x1 = left + (i == 0 && !hangingBullet ? kPixelsPerInch * SafeInches(in.inFirst) : 0);
        const double x2 = right - (i == 7 ? 25 : 1);
        line(c, x1, x2, paraTop + 1.5 + 10 * i);
    }
}

void TParaPreview::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    PaintCanvasFace(canvas, LocalRect(), [this](base::TCanvas& c) { PaintPreview(c); });
}

TBorderPreview::TBorderPreview(TParaDialog* dialog, ui::TComponent* owner) : ui::TControl(owner), FDialog(dialog)
{
    SetHitTest(true);
}

void TBorderPreview::PaintPreview(base::TCanvas& c) const
{
    const QRectF r = LocalRect();
    page(c, r.adjusted(4, 4, -4, -4), FDialog->FStroke);
    c.Stroke = base::TStrokeBrush{kGuideGrey, 1, base::TStrokeDash::Dash};
    c.DrawRect(r.adjusted(20.5, 20.5, -20.5, -20.5), 1);

    // Ten rows of text, three one-unit lines each.
    c.Stroke = base::TStrokeBrush{0xFFA0A0A0u, 1};
    for (int row = 0; row < 10; ++row) {
        const double y = 30 + 8 * row;
        const double x2 = r.width() - (row == 9 ? 35 : 25);
        for (int i = 0; i < 3; ++i)
            line(c, 25, x2, y + i + 0.5);
    }
    // QRect::right() is left + width - 1, so the far sides are computed from the width and height:
    // a width of 60 from 20 ends at 80, not 79.
    const QRect bordered = r.adjusted(20, 20, -20, -20).toRect();
    DrawParagraphBorder(&c, bordered.left(), bordered.top(), bordered.left() + bordered.width(),
                        bordered.top() + bordered.height(), FDialog->FPara.ptBorder, 1);

    // Two arrows just beyond the ends of the picked edge, pointing along it.
    const int edge = FDialog->BorderSelecting();
    if (edge == 0)
        return;
    const QRectF a = r.adjusted(20, 20, -20, -20);
    const bool vertical = edge == 1 || edge == 3;
    const double at = edge == 1 ? a.left() : edge == 2 ? a.top() : edge == 3 ? a.right() : a.bottom();
    const std::pair<double, double> ends = vertical ? std::pair(a.top(), a.bottom()) : std::pair(a.left(), a.right());
    c.Fill.Color = 0xFFD03030u;
    for (int k = 0; k < 2; ++k) {
        // The tip lies 2 units beyond the edge's end and the base 9 further out, so each arrow
        // points back at the edge. For a left edge starting at y 20, the tip is at 18 and the base
        // at 9.
        const double tip = k == 0 ? ends.first - 2 : ends.second + 2;
        const double back = k == 0 ? tip - 9 : tip + 9;
        QPainterPath p;
        if (vertical) {
            p.moveTo(at, tip);
            p.lineTo(at - 5, back);
            p.lineTo(at + 5, back);
        } else {
            p.moveTo(tip, at);
            p.lineTo(back, at - 5);
            p.lineTo(back, at + 5);
        }
        p.closeSubpath();
        c.FillPath(p, 1);
    }
}

void TBorderPreview::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    PaintCanvasFace(canvas, LocalRect(), [this](base::TCanvas& c) { PaintPreview(c); });
}

void TBorderPreview::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseDown(button, shift, x, y);
    // Any mouse button picks. A press away from the edges passes 0 on. The inset of 20 in
    // BorderEdgeAt has to match the one used for painting, or presses would miss the drawn edges.
    FDialog->PickBorderEdge(BorderEdgeAt(QSizeF(Width(), Height()), QPointF(x, y)));
}

} // namespace lumora::editor
