// Fractions, mixed numbers, arrows with texts, horizontal brackets and roots.
#include "equation/equation_kinds.h"

namespace lumora::equation {

namespace {

// A null row counts as empty, so callers can pass Row(i) without a check of their own.
bool hasElements(const TEquation* r) { return r && r->Count() > 0; }

void drawIfFilled(TEquation* r, TDibCanvas* c)
{
    if (hasElements(r))
        r->Draw(c);
}

} // namespace

// ---- fraction ---------------------------------------------------------------------------------

TEQFraction::TEQFraction()
{
    FEQStyle = 2;
    MakeRows(2);
}

// The axis lies a third of the baseline measure above the base point: with base y 100 and a
// baseline of 30 it is at 90. The canvas must not be null, so callers test it first.
double TEQFraction::Axis(TDibCanvas* c) const
{
    // Measured at the element's own size, whatever row was laid out last.
    UseOwnFont(c);
    return FBasePoint.y() - c->BaselineLocal() / 3;
}

// Stretches the rows to the full width of the element while each keeps its own top and bottom.
// FRect must already be final, because its left and right edges are copied.
void TEQFraction::SetRowBounds(int count)
{
    for (int i = 0; i < count && i < Count(); ++i) {
        TEquation* r = Row(i);
        r->SetBoundsRect(QRectF(QPointF(FRect.left(), r->Region().top()), QPointF(FRect.right(), r->Region().bottom())));
    }
}

void TEQFraction::ArrangeChildren(TDibCanvas* c)
{
    if (!c)
        return;
    const double a = Axis(c);
    if (Count() < 2)
        return;
    TEquation* num = Row(0);
    TEquation* den = Row(1);
    // Both rows are laid out before their widths and heights are read below.
    num->Invalidate(c);
    den->Invalidate(c);
    const double w = DefaultLineWidth();
    const double W = std::max(num->Width(), den->Width());
    const double X = FBasePoint.x();
    // The narrower row is centred over the wider one: widths 20 and 40 put the numerator 10 to the
    // right of X. Its base is raised by its own descent plus w, so its bottom ends w above the
    // axis.
    num->SetBasePoint(QPointF(X + (W - num->Width()) / 2, a - (num->BelowHeight() + w)));
    den->SetBasePoint(QPointF(X + (W - den->Width()) / 2, a + (den->AboveHeight() + w)));
}

void TEQFraction::CalcLayout(TDibCanvas* c)
{
    if (!c || Count() < 2)
        return;
    ArrangeChildren(c);
    TEquation* num = Row(0);
    TEquation* den = Row(1);
    // ArrangeChildren has moved the base points, so the rows are laid out again before
    // SetRowBounds reads their regions.
    num->Invalidate(c);
    den->Invalidate(c);
    const double a = Axis(c);
    const double w = DefaultLineWidth();
    const double X = FBasePoint.x();
    const double W = std::max(num->Width(), den->Width());
    // With the axis at 80, w 1 and row heights 20 and 25, the rect runs from 59 to 106. FSpace is
    // a gap on the right that Paint takes off again.
    FRect = QRectF(QPointF(X, a - num->Height() - w), QPointF(X + FSpace + W, a + den->Height() + w));
    SetRowBounds(2);
}

void TEQFraction::Paint(TDibCanvas* c)
{
    if (!c)
        return;
    for (int i = 0; i < Count(); ++i)
        drawIfFilled(Row(i), c);
    const double a = Axis(c);
    const double w = DefaultLineWidth();
    const double X = FBasePoint.x();
    c->Line(float(X), float(a + w / 2), float(X + Width() - FSpace), float(a + w / 2), FColor, float(w), 1.0f);
}

// ---- mixed number -----------------------------------------------------------------------------

TEQFractionEx::TEQFractionEx()
{
    FEQStyle = 17;
    // Row 0 is the numerator, row 1 the denominator and row 2 the whole part. Layout and painting
    // rely on these indexes.
    MakeRows(3);
}

namespace {

// An element without a size of its own is measured at the size the canvas has now. The call leaves
// that size set on the canvas.
double fractionAxis(const TEquationItem& e, TDibCanvas* c)
{
    c->SetFontSize(e.FontSize() > 0 ? e.FontSize() : c->Font().Size);
    return e.BasePoint().y() - c->BaselineLocal() / 3;
}

} // namespace

void TEQFractionEx::ArrangeChildren(TDibCanvas* c)
{
    if (!c || Count() < 3)
        return;
    TEquation* num = Row(0);
    TEquation* den = Row(1);
    TEquation* whole = Row(2);
    // The whole part stays at the base point given here; the two fraction rows are measured here
    // and then moved to their final places below.
    for (int i = 0; i < 3; ++i) {
        Row(i)->SetBasePoint(FBasePoint);
        Row(i)->Invalidate(c);
    }
    const double a = fractionAxis(*this, c);
    // The gap is one twentieth of the size in local units, so the layout is the same at
    // every canvas scale.
    const double g = FFontSize * 10.0 / 200.0;
    const double X = FBasePoint.x();
    const double W = std::max(num->Width(), den->Width());
    // This distance serves an empty row, which takes the larger of the two offsets. With a
    // numerator descent of 5, a denominator ascent of 15 and g 1, an empty numerator sits 16 above
    // the axis.
    const double h = std::max(num->BelowHeight() + g, den->AboveHeight() + g);
    // The fraction starts to the right of the whole part, one gap further on.
    const double v = whole->Width() + g;
    num->SetBasePoint(hasElements(num) ? QPointF(X + v + (W - num->Width()) / 2, a - (num->BelowHeight() + g))
                                       : QPointF(X + v, a - h));
    den->SetBasePoint(hasElements(den) ? QPointF(X + v + (W - den->Width()) / 2, a + (den->AboveHeight() + g))
                                       : QPointF(X + v, a + h));
}

void TEQFractionEx::CalcLayout(TDibCanvas* c)
{
    if (!c || Count() < 3)
        return;
    ArrangeChildren(c);
    TEquation* num = Row(0);
    TEquation* den = Row(1);
    TEquation* whole = Row(2);
    whole->Invalidate(c);
    num->Invalidate(c);
    den->Invalidate(c);
    const double a = fractionAxis(*this, c);
    // This must stay the same formula as in ArrangeChildren and Paint, or the rect and the line
    // would no longer fit the placed rows. Size 20 gives a gap of 1.
    const double g = FFontSize * 10.0 / 200.0;
    const double X = FBasePoint.x();
    const double W = std::max(num->Width(), den->Width());
    // The width adds up the whole part, the gap, the wider fraction row and FSpace: 12 + 1 + 30 +
    // 2 gives 45.
    FRect = QRectF(QPointF(X, a - num->Height() - g), QPointF(X + FSpace + W + whole->Width() + g, a + den->Height() + g));
    for (int i = 0; i < 2; ++i) {
        TEquation* r = Row(i);
        r->SetBoundsRect(QRectF(QPointF(FRect.left(), r->Region().top()), QPointF(FRect.right(), r->Region().bottom())));
    }
}

void TEQFractionEx::Paint(TDibCanvas* c)
{
    if (!c || Count() < 3)
        return;
    for (int i = 0; i < Count(); ++i)
        drawIfFilled(Row(i), c);
    const double a = fractionAxis(*this, c);
    const double g = FFontSize * 10.0 / 200.0;
    const double X = FBasePoint.x();
    // The line begins after the whole part and the gap, so it runs under the numerator alone, and
    // it stops before the trailing FSpace.
    c->Line(float(X + Row(2)->Width() + g), float(a + g / 2), float(X + Width() - FSpace), float(a + g / 2), FColor,
            float(g), 1.0f);
}

// ---- arrow with texts -------------------------------------------------------------------------

TEQArrow::TEQArrow()
{
    FEQStyle = 24;
    for (int i = 0; i < Count(); ++i)
        Row(i)->SetFontSize(FFontSize * 3 / 4);
}

// The texts are kept at three quarters of the arrow's size, so 16 gives 12. Without this step they
// would stay at the ratio of the earlier size.
void TEQArrow::SetFontSize(float size)
{
    TEquationItem::SetFontSize(size);
    for (int i = 0; i < Count(); ++i)
        Row(i)->SetFontSize(size * 3 / 4);
}

// The shaft is as long as the wider text plus three head widths. Texts narrower than the head
// count as 32: a head of 6 with texts of 40 and 25 gives 58, and with texts of 4 it gives 50.
double TEQArrow::ArrowLength() const
{
    double M = std::max(Row(0) ? Row(0)->Width() : 0.0f, Row(1) ? Row(1)->Width() : 0.0f);
    if (FArrowHeadWidth > M)
        M = 32;
    return M + 3.0 * FArrowHeadWidth;
}

void TEQArrow::ArrangeChildren(TDibCanvas* c)
{
    if (!c)
        return;
    const double a = Axis(c);
    const double g = Gap();
    if (Count() < 2)
        return;
    TEquation* up = Row(0);
    TEquation* down = Row(1);
    up->Invalidate(c);
    down->Invalidate(c);
    const double L = ArrowLength();
    const double X = FBasePoint.x();
    // A filled text is centred on the arrow, while an empty one starts at its left end.
    up->SetBasePoint(QPointF(hasElements(up) ? X + (L - up->Width()) / 2 : X, a - (up->BelowHeight() + g)));
    down->SetBasePoint(QPointF(hasElements(down) ? X + (L - down->Width()) / 2 : X, a + (down->AboveHeight() + g)));
}

void TEQArrow::CalcLayout(TDibCanvas* c)
{
    if (!c || Count() < 2)
        return;
    UseOwnFont(c);
    // The head is built in device pixels; its sizes enter the layout in local units.
    const QRectF head = PathBounds(CreateArrowHeadPath(c));
    const double k = c->ScaleFactor();
    // The head sizes must be set before ArrangeChildren, which calls ArrowLength and so depends on
    // the head width.
    FArrowHeadWidth = float(head.width() / k);
    // Half the height of the path is kept: 24 pixels at scale 2 become 6 local units.
    FArrowHeadHeight = float(head.height() / 2 / k);
    ArrangeChildren(c);
    // The texts have new base points now, and their regions give the top and bottom of the rect.
    Row(0)->Invalidate(c);
    Row(1)->Invalidate(c);
    UseOwnFont(c);
    const double X = FBasePoint.x();
    FRect = QRectF(QPointF(X, Row(0)->Region().top()), QPointF(X + ArrowLength() + FSpace, Row(1)->Region().bottom()));
}

void TEQArrow::Paint(TDibCanvas* c)
{
    if (!c)
        return;
    // With a text style of 0 the texts are not drawn, but CalcLayout still counts them in the
    // rect.
    if (FTextStyle > 0)
        for (int i = 0; i < Count(); ++i)
            drawIfFilled(Row(i), c);
    const double a = Axis(c);
    // The arrow fills a band centred on the axis and leaves out the trailing FSpace.
    const QRectF r(QPointF(FRect.left(), a - FArrowHeadHeight / 2), QPointF(FRect.right() - FSpace, a + FArrowHeadHeight / 2));
    FillGlyphPath(c, ToPainterPath(CreateArrowPath(c, r, FArrowStyle)), FColor);
    UseOwnFont(c);
}

void TEQArrow::WriteOwn(TEqWriter& w) const
{
    w.I32(FTextStyle);
    w.I32(FArrowStyle);
}

// The fields carry no tags here, so the order must match WriteOwn. The text form below has the
// same rule.
void TEQArrow::ReadOwn(TEqReader& r)
{
    FTextStyle = r.I32();
    FArrowStyle = r.I32();
}

void TEQArrow::ExportOwn(TEqTextWriter& w) const
{
    w.Int(FTextStyle);
    w.Int(FArrowStyle);
}

void TEQArrow::ImportOwn(TEqTextReader& r)
{
    FTextStyle = std::int32_t(r.Int());
    FArrowStyle = std::int32_t(r.Int());
}

TEQArrowEx::TEQArrowEx() { FEQStyle = 45; }

// Styles 1 and 2 add an upright bar at the left or right end of the arrow; with other styles the
// plain arrow is the whole picture.
void TEQArrowEx::Paint(TDibCanvas* c)
{
    TEQArrow::Paint(c);
    if (!c || (FArrowStyle != 1 && FArrowStyle != 2))
        return;
    const double a = Axis(c);
    const double g = Gap();
    const double l = FArrowHeadHeight;
    // The bar is moved inward by half its thickness, so that its stroke stays within the arrow's
    // ends.
    const double x = FArrowStyle == 1 ? FRect.left() + g / 2 : FRect.right() - FSpace - g / 2;
    c->Line(float(x), float(a - l), float(x), float(a + l + g), FColor, float(g), 1.0f);
}

// ---- horizontal bracket -----------------------------------------------------------------------

TEQHorzBracket::TEQHorzBracket() { FEQStyle = 36; }

void TEQHorzBracket::ArrangeChildren(TDibCanvas* c)
{
    if (!c || Count() < 2)
        return;
    TEquation* expr = Row(0);
    TEquation* label = Row(1);
    // The label is set at two thirds of the size, 18 giving 12, before it is measured.
    label->SetFontSize(FFontSize * 2 / 3);
    label->SetBasePoint(FBasePoint);
    expr->Invalidate(c);
    label->Invalidate(c);
    const double X = FBasePoint.x(), Y = FBasePoint.y();
    const double W = std::max(expr->Width(), label->Width());
    expr->SetBasePoint(hasElements(expr) ? QPointF(X + (W - expr->Width()) / 2, Y) : QPointF(X, Y));
    expr->Invalidate(c);
    // Style 0 is the bracket alone, centred on the base point's height. In the other styles it
    // hangs from the bottom of the expression, which is why the expression is laid out first.
    if (EffectiveStyle() != 0) {
        const double top = expr->Region().bottom();
        FRectBracket = QRectF(QPointF(X, top), QPointF(X + W, top + FBracketHeight));
    } else {
        FRectBracket = QRectF(QPointF(X, Y - FBracketHeight / 2), QPointF(X + W, Y + FBracketHeight / 2));
    }
    // A filled label starts at half the bracket's height: with the bracket's bottom at 50, its
    // height 10 and an ascent of 8, the base is 53 and the label's top 45. An empty label starts
    // at the bottom, 50.
    label->SetBasePoint(hasElements(label)
                            ? QPointF(X + (W - label->Width()) / 2,
                                      FRectBracket.bottom() + label->AboveHeight() - FRectBracket.height() / 2)
                            : QPointF(X, FRectBracket.bottom() + label->AboveHeight()));
    label->Invalidate(c);
}

void TEQHorzBracket::CalcLayout(TDibCanvas* c)
{
    if (!c || Count() < 2)
        return;
    UseOwnFont(c);
    // The height is taken from a sample bracket in a fixed rect and turned into local units.
    // ArrangeChildren needs it to place the real bracket.
    FBracketHeight = float(PathBounds(CreateHorzBracketPath(c, QRectF(0, 0, 120, 20))).height() / c->ScaleFactor());
    ArrangeChildren(c);
    UseOwnFont(c);
    const TEquation* expr = Row(0);
    const TEquation* label = Row(1);
    const double X = FBasePoint.x();
    // The rect covers the parts the style shows: the bracket alone, expression and bracket,
    // bracket and label, or the three together.
    switch (EffectiveStyle()) {
    case 0: FRect = FRectBracket; break;
    case 1: FRect = QRectF(QPointF(X, expr->Region().top()), QPointF(expr->Region().right(), FRectBracket.bottom())); break;
    case 2: FRect = QRectF(QPointF(X, FRectBracket.top()), QPointF(label->Region().right(), label->Region().bottom())); break;
    default:
        FRect = QRectF(QPointF(X, expr->Region().top()),
                       QPointF(std::max(expr->Region().right(), label->Region().right()), label->Region().bottom()));
        break;
    }
    // FSpace is added after the switch so that each style gets it, and before SetRowBounds copies
    // the right edge.
    FRect.setRight(FRect.right() + FSpace);
    SetRowBounds(2);
}

void TEQHorzBracket::Paint(TDibCanvas* c)
{
    if (!c)
        return;
    if (FTextStyle > 0)
        for (int i = 0; i < Count(); ++i)
            drawIfFilled(Row(i), c);
    UseOwnFont(c);
    FillGlyphPath(c, ToPainterPath(CreateHorzBracketPath(c, FRectBracket)), FColor);
}

// ---- root -------------------------------------------------------------------------------------

TEQSquareRoot::TEQSquareRoot()
{
    FEQStyle = 3;
    MakeRows(2);
    Row(1)->SetFontSize(FFontSize * 3 / 4);
}

// Dropping the glyph makes the next CalcLayout build it at the new size; that call also passes the
// sizes on to the rows. Until then Paint draws nothing.
void TEQSquareRoot::SetFontSize(float size)
{
    if (size == FFontSize)
        return;
    FSymbol.reset();
    FFontSize = size;
}

// The path is kept in device pixels with its top left corner at zero, so Paint can move it into
// place. FSymbolSize is in local units. FScaleFactor must be set before the call.
void TEQSquareRoot::BuildSymbol()
{
    FSymbol = std::make_unique<TPathData>(CreateSymbolPath(136, FFontSize * FScaleFactor));
    const QRectF b = PathBounds(*FSymbol);
    FSymbolSize = QSizeF(b.width() / FScaleFactor, b.height() / FScaleFactor);
    TranslatePath(*FSymbol, -b.left(), -b.top());
}

void TEQSquareRoot::CalcLayout(TDibCanvas* c)
{
    if (!c || Count() < 2)
        return;
    const float k = c->ScaleFactor();
    if (k != FScaleFactor || !FSymbol) {
        FScaleFactor = k;
        BuildSymbol();
    }
    TEquation* rad = Row(0);
    TEquation* index = Row(1);
    const double X = FBasePoint.x(), Y = FBasePoint.y();
    const double sw = FSymbolSize.width();
    // The radicand starts after the sign, or with an index after half the sign plus the index
    // width: a sign of 12 and an index of 10 give 16.
    double b = sw;
    if (FStyle > 0) {
        index->SetFontSize(FFontSize * 2 / 3);
        index->Invalidate(c);
        b = sw / 2 + index->Width();
    }
    rad->SetFontSize(FFontSize);
    rad->SetBasePoint(QPointF(X + b, Y));
    rad->Invalidate(c);
    FRect.setLeft(X);
    FRect.setTop(rad->Region().top());
    FRect.setRight(rad->Region().right() + FSpace);
    FRect.setBottom(rad->Region().bottom());
    // The sign ends where the radicand begins, with their tops level.
    FSymbolPos = QPointF(rad->Region().left() - sw, rad->Region().top());
    FRectText = rad->Region();
    if (FStyle > 0 && !FSymbol->empty()) {
        // The first point of the path sets the height for the index, whose bottom comes to rest
        // there. The path is in pixels, hence the division by k.
        const double y0 = (*FSymbol)[0].Point.Y / k + FSymbolPos.y();
        index->SetBasePoint(QPointF(X, y0 - index->BelowHeight()));
        index->Invalidate(c);
        FRect.setTop(index->Region().top());
    }
    UseOwnFont(c);
}

void TEQSquareRoot::Paint(TDibCanvas* c)
{
    if (!c || Count() < 2 || !FSymbol)
        return;
    const double k = c->ScaleFactor();
    // The copy is moved and bent, so the stored path stays at zero for the next painting.
    TPathData p = *FSymbol;
    TranslatePath(p, FSymbolPos.x() * k, FSymbolPos.y() * k);
    base::TPathDataEx e;
    e.PathFrom(p);
    const QRectF r = ScaleRectF(FRectText, float(k));
    // The sign bends by its numbered points; a glyph without them (the fall-back dot) is
    // drawn as it is.
    if (e.Count() >= 8) {
        // Points 2 to 5 move together, which brings point 3 to the top of the radicand and keeps
        // the shape between them.
        const float dy = float(r.top() - e.Points(3)->Point.Y);
        for (int i = 2; i <= 5; ++i)
            e.MoveRelPointTo(i, 0, dy);
        // Points 6 and 7 go down to the bottom of the radicand and point 1 follows five sixths of
        // the way: a shift of 12 moves it by 10.
        const float dd = float(r.bottom() - e.Points(6)->Point.Y);
        e.MoveRelPointTo(1, 0, dd * 5 / 6);
        e.MoveRelPointTo(6, 0, dd);
        e.MoveRelPointTo(7, 0, dd);
        // Moving just points 3 and 4 lengthens the upper bar to the right edge of the radicand.
        const float dx = float(r.right() - e.Points(3)->Point.X);
        e.MoveRelPointTo(3, dx, 0);
        e.MoveRelPointTo(4, dx, 0);
    }
    FillGlyphPath(c, e.ToPainterPath(), FColor);
    Row(0)->Draw(c);
    if (FStyle > 0)
        Row(1)->Draw(c);
    // Drawing the rows can leave another font size on the canvas, so the element's own is set
    // again.
    UseOwnFont(c);
}

} // namespace lumora::equation
