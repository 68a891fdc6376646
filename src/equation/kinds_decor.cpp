// Marks over whole rows: vector arrows, stacked value marks, angle marks and arcs.
#include "equation/equation_kinds.h"

#include <QTransform>

namespace lumora::equation {

namespace {

// The box of an element whose rows are missing: 16 wide, one line high, on the base line.
QRectF emptyBox(const TEquationItem& e, TDibCanvas* c)
{
    const double h = c->TextHeight();
    const QPointF p = e.BasePoint();
    return QRectF(QPointF(p.x(), p.y() - h / 2), QPointF(p.x() + 16, p.y() + h / 2));
}

} // namespace

// ---- the stored fields of the vector and the value marks ------------------------------------

void TEQMarkedRow::WriteOwn(TEqWriter& w) const
{
    // The style takes four bytes and the upper-row flag one. ReadOwn must take them in the same
    // order and widths, or whatever follows in the stream is misread.
    w.I32(FStyle);
    w.U8(FSuper);
}

void TEQMarkedRow::ReadOwn(TEqReader& r)
{
    FStyle = r.I32();
    FSuper = r.U8();
}

void TEQMarkedRow::ExportOwn(TEqTextWriter& w) const
{
    w.Int(FStyle);
    w.Int(FSuper);
}

void TEQMarkedRow::ImportOwn(TEqTextReader& r)
{
    FStyle = std::int32_t(r.Int());
    FSuper = std::uint8_t(r.Int());
}

// ---- vector -----------------------------------------------------------------------------------

TEQSimpleVectorEx::TEQSimpleVectorEx()
{
    FEQStyle = 39;
    MakeRows(2);
    // The upper row is two thirds of the element's size, so size 12 gives 8. SetFontSize and
    // CalcLayout use the same ratio.
    Row(1)->SetFontSize(FFontSize * 2 / 3);
}

void TEQSimpleVectorEx::SetFontSize(float size)
{
    FFontSize = size;
    Row(0)->SetFontSize(size);
    Row(1)->SetFontSize(size * 2 / 3);
}

// Lays the main row on the base line, then reserves room above it for the arrow and, when FSuper
// is set, for the small row at the upper right. Without a canvas nothing changes; with fewer than
// two rows the placeholder box stays as the result.
void TEQSimpleVectorEx::CalcLayout(TDibCanvas* c)
{
    if (!c)
        return;
    UseOwnFont(c);
    FRect = emptyBox(*this, c);
    const double m = c->TextWidth(QStringLiteral("m"));
    if (Count() < 2)
        return;
    const double s = c->ScaleFactor();
    const double X = FBasePoint.x(), Y = FBasePoint.y();
    TEquation* expr = Row(0);
    TEquation* exp = Row(1);
    expr->SetBasePoint(QPointF(X, Y));
    expr->Invalidate(c);
    const double t = expr->BasePoint().y() - expr->AboveHeight();
    UseOwnFont(c);
    // The arrow outline is in device pixels, so its height is divided by the scale before 65
    // percent of it is reserved: 20 pixels at scale 2 give 10 units and a = 6.5.
    const double a = PathBounds(CreateArrowPath(c, QRectF(QPointF(FRect.left(), t), QPointF(FRect.right(), t)), FStyle)).height() / s * 0.65;
    if (FSuper != 0) {
        exp->Invalidate(c);
        // A main row narrower than the letter m counts as m wide, which keeps the small row clear
        // of an empty or very thin one.
        const double w = expr->Region().width() > m ? expr->Region().width() : m;
        exp->SetBasePoint(QPointF(X + w + DefaultCharSpace(), expr->Region().top() - a + exp->AboveHeight() / 2));
        // The first pass supplied AboveHeight for the position; this one brings the row's region
        // in line with its new base point.
        exp->Invalidate(c);
    }
    FRect = expr->Region().normalized();
    if (m > FRect.width()) {
        FRect.setLeft(X);
        FRect.setRight(X + m);
    }
    FRect.setTop(t - a);
    if (FSuper != 0) {
        exp->SetFontSize(FFontSize * 2 / 3);
        exp->Invalidate(c);
        FRect.setRight(std::max(FRect.right(), exp->Region().right()));
        FRect.setTop(std::min(FRect.top(), exp->Region().top()));
    }
    UseOwnFont(c);
    FRect.setRight(FRect.right() + FSpace);
}

void TEQSimpleVectorEx::Paint(TDibCanvas* c)
{
    if (!c || Count() < 2)
        return;
    Row(0)->Draw(c);
    UseOwnFont(c);
    TPathData p = CreateArrowPath(c, Row(0)->Region(), FStyle);
    // The same 0.65 as in CalcLayout, but in device pixels and so without the scale. If one
    // changes alone, the arrow no longer fits the room reserved for it.
    TranslatePath(p, 0, -0.65 * PathBounds(p).height());
    FillGlyphPath(c, ToPainterPath(p), FColor);
    if (FSuper != 0)
        Row(1)->Draw(c);
    UseOwnFont(c);
}

// ---- stacked value marks ----------------------------------------------------------------------

TEQSimpleValueEx::TEQSimpleValueEx()
{
    FEQStyle = 38;
    MakeRows(2);
    Row(1)->SetFontSize(FFontSize * 2 / 3);
}

void TEQSimpleValueEx::ArrangeChildren(TDibCanvas* c)
{
    if (!c || Count() < 2)
        return;
    const double cs = DefaultCharSpace();
    TEquation* expr = Row(0);
    TEquation* exp = Row(1);
    expr->SetFontSize(FFontSize);
    expr->SetBasePoint(FBasePoint);
    expr->Invalidate(c);
    if (FSuper == 0)
        return;
    // Each mark lifts the small row by two character spaces, up to ten marks. With style 3 and a
    // character space of 2, u is 12 and the base point lands 12 - 2 = 10 above the main row's top.
    const double u = FStyle > 0 ? 2 * cs * std::min(FStyle, 10) : 0.0;
    exp->SetFontSize(FFontSize * 2 / 3);
    exp->SetBasePoint(QPointF(FBasePoint.x() + expr->Width() + cs, expr->Region().top() - u + cs));
    exp->Invalidate(c);
}

void TEQSimpleValueEx::CalcLayout(TDibCanvas* c)
{
    if (!c)
        return;
    UseOwnFont(c);
    FRect = emptyBox(*this, c);
    if (Count() < 2)
        return;
    ArrangeChildren(c);
    TEquation* expr = Row(0);
    expr->SetBasePoint(FBasePoint);
    expr->Invalidate(c);
    FRect = expr->Region();
    // The field itself is corrected, so a zero or negative style that was read in is written out
    // as 1 after a layout.
    if (FStyle <= 0)
        FStyle = 1;
    UseOwnFont(c);
    const double s = c->ScaleFactor();
    const double g = PathBounds(CreateValueMarkPath(c, FRect)).height() / s;
    // Marks are spaced three mark heights apart, less one height at the end: g = 2 with three
    // marks reserves 18 - 2 = 16.
    const double d = g * 3 * EffectiveMarks() - g;
    const double t = expr->BasePoint().y() - expr->AboveHeight() - d;
    if (t < FRect.top())
        FRect.setTop(t);
    // Rounds to a whole unit; in the default rounding mode a half goes to the even neighbour, so
    // 10.5 becomes 10.
    FRect.setTop(std::nearbyint(FRect.top()));
    if (FSuper != 0) {
        Row(1)->SetFontSize(FFontSize * 2 / 3);
        Row(1)->Invalidate(c);
        FRect.setRight(std::max(FRect.right(), Row(1)->Region().right()));
        FRect.setTop(std::min(FRect.top(), Row(1)->Region().top()));
    }
    UseOwnFont(c);
    FRect.setRight(FRect.right() + FSpace);
}

void TEQSimpleValueEx::Paint(TDibCanvas* c)
{
    if (!c)
        return;
    if (Count() >= 2) {
        Row(0)->Draw(c);
        UseOwnFont(c);
        TPathData p = CreateValueMarkPath(c, Row(0)->Region());
        const double s = c->ScaleFactor();
        // The step in device pixels is three mark heights plus half the scale, and at least the
        // scale when the outline is nearly flat. A mark 4 pixels high at scale 2 gives k = 13.
        double k = std::nearbyint(PathBounds(p).height() * 3) + s * 0.5;
        if (s > k)
            k = s;
        for (int i = 0; i < EffectiveMarks(); ++i) {
            // The same path is moved again on each pass, so the shifts add up: with k = 13 the
            // marks sit 12, 24 and 36 pixels above the starting position.
            TranslatePath(p, 0, -(k - 1));
            FillGlyphPath(c, ToPainterPath(p), FColor);
        }
        if (FSuper != 0)
            Row(1)->Draw(c);
    }
    UseOwnFont(c);
}

// ---- angle mark over a row --------------------------------------------------------------------

TEQSimpleAngleEx::TEQSimpleAngleEx()
{
    FEQStyle = 43;
    MakeRows(1);
}

void TEQSimpleAngleEx::SetFontSize(float size)
{
    FFontSize = size;
    Row(0)->SetFontSize(size);
}

void TEQSimpleAngleEx::CalcLayout(TDibCanvas* c)
{
    if (!c)
        return;
    UseOwnFont(c);
    FRect = emptyBox(*this, c);
    if (Count() < 1)
        return;
    TEquation* expr = Row(0);
    expr->SetBasePoint(FBasePoint);
    expr->Invalidate(c);
    FRect = expr->Region();
    UseOwnFont(c);
    const double h = PathBounds(CreateAngleMarkPath(c, expr->Region())).height();
    // The outline height is in device pixels and is brought to units before 65 percent of it is
    // added above the row.
    FRect.setTop(expr->Region().top() - h / c->ScaleFactor() * 0.65);
    FRect.setRight(FRect.right() + FSpace);
}

void TEQSimpleAngleEx::Paint(TDibCanvas* c)
{
    if (!c || Count() < 1)
        return;
    Row(0)->Draw(c);
    UseOwnFont(c);
    // The trailing FSpace is taken off so that the mark covers the row alone. The top already
    // includes the room added by CalcLayout, which is what lifts the mark over the row.
    const QRectF r(QPointF(FRect.left(), FRect.top()), QPointF(FRect.right() - FSpace, FRect.bottom()));
    FillGlyphPath(c, ToPainterPath(CreateAngleMarkPath(c, r)), FColor);
}

// ---- arc over a row ---------------------------------------------------------------------------

TEQSimpleArcEx::TEQSimpleArcEx()
{
    FEQStyle = 47;
    MakeRows(1);
}

void TEQSimpleArcEx::CalcLayout(TDibCanvas* c)
{
    if (!c)
        return;
    UseOwnFont(c);
    FRect = emptyBox(*this, c);
    if (Count() < 1)
        return;
    TEquation* expr = Row(0);
    expr->SetBasePoint(FBasePoint);
    expr->Invalidate(c);
    UseOwnFont(c);
    FRect = expr->Region();
    FRect.setTop(expr->Region().top() - c->BaselineLocal() / 6);
    FRect.setRight(FRect.right() + FSpace);
}

void TEQSimpleArcEx::Paint(TDibCanvas* c)
{
    if (!c || Count() < 1)
        return;
    Row(0)->Draw(c);
    UseOwnFont(c);
    base::TCanvas* canvas = c->Canvas();
    if (!canvas)
        return;
    const double s = c->ScaleFactor();
    QRectF r = ScaleRectF(QRectF(QPointF(FRect.left(), FRect.top()), QPointF(FRect.right() - FSpace, FRect.bottom())), float(s));
    r.setBottom(r.bottom() - c->Baseline() / 3.0);
    const TPathData arc = CreateArcPath(r);
    canvas->Stroke.Color = base::ColorToAlpha(FColor);
    // Size 20 at scale 2 gives 20 / 200 * 18 * 2 = 3.6 pixels, so the stroke grows with both font
    // and zoom.
    canvas->Stroke.Thickness = float(FFontSize / 200.0 * 18 * s);
    canvas->DrawPath(ToPainterPath(arc), 1.0f);
    // Only style 1 gets an arrow head. It is placed on the last but one point of the arc, hence
    // the need for two points.
    if (FStyle == 1 && arc.size() >= 2 && r.width() > 0) {
        const QPointF p = arc[arc.size() - 2].Point.toQPointF();
        TPathData head = CreateArrowHeadPath(c);
        const QRectF hb = PathBounds(head);
        TranslatePath(head, -hb.left(), -hb.top());
        const double W = hb.width(), G = hb.height();
        // Qt applies the leftmost transform first: the middle of the head's right edge goes to the
        // origin, the head turns by 40 degrees about it, and that pivot then lands at p plus (W/2,
        // G/4). This relies on the head having been moved to start at 0, 0.
        const QTransform t = QTransform::fromTranslate(-W, -G / 2) * QTransform().rotateRadians(0.6981317)
            * QTransform::fromTranslate(p.x() + W / 2, p.y() + G / 4);
        FillGlyphPath(c, t.map(ToPainterPath(head)), FColor);
        canvas->FillRect(QRectF(p, QSizeF(4, 4)), 1.0f);
    }
}

} // namespace lumora::equation
