// Operators with limits, fences, absolute values, evaluation bars and operator words.
#include "equation/equation_kinds.h"

namespace lumora::equation {

namespace {

// A null row counts as an empty one, so layout can skip both with one test.
bool hasElements(const TEquation* r) { return r && r->Count() > 0; }

// Scripts or limits set at the element's right, from x1. minTop: the upper row only raises
// the top (limits) rather than setting it (scripts of fences).
void scriptsAtRight(TEquationItem& e, TDibCanvas* c, TEquation* up, TEquation* down, bool hasSuper, bool hasSub,
                    double x1, QRectF& rect, bool minTop)
{
    const float size = e.FontSize() * 2 / 3;
    if (hasSuper && hasElements(up)) {
        // The row is laid out twice: first at the small size to learn AboveHeight, then at its
        // final place so that Region is right. With rect.top() at 10 and a height of 6 above the
        // base, the base goes to 13 and the row straddles the corner.
        up->SetFontSize(size);
        up->Invalidate(c);
        up->SetBasePoint(QPointF(x1, rect.top() + up->AboveHeight() / 2));
        up->Invalidate(c);
        rect.setTop(minTop ? std::min(rect.top(), up->Region().top()) : up->Region().top());
        // Callers pass an x1 at the right edge or a little past it, so the edge can simply be
        // assigned here. The lower row then takes the maximum, and the wider of the two decides.
        rect.setRight(up->Region().right());
    }
    if (hasSub && hasElements(down)) {
        down->SetFontSize(size);
        down->Invalidate(c);
        // x1 was passed by value before rect grew, so the lower row starts in the same column as
        // the upper one.
        down->SetBasePoint(QPointF(x1, rect.bottom() + down->AboveHeight() / 2));
        down->Invalidate(c);
        rect.setBottom(std::max(rect.bottom(), down->Region().bottom()));
        rect.setRight(std::max(rect.right(), down->Region().right()));
    }
}

// The two limit flags of the kinds with an upper and a lower row, one byte or one number
// each. textPositive: the text form's number counts as on only above 0 (else when not 0).
void writeFlags(TEqWriter& w, bool a, bool b)
{
    w.U8(a ? 1 : 0);
    w.U8(b ? 1 : 0);
}

void readFlags(TEqReader& r, bool& a, bool& b)
{
    a = r.U8() != 0;
    b = r.U8() != 0;
}

void exportFlags(TEqTextWriter& w, bool a, bool b)
{
    w.Int(a ? 1 : 0);
    w.Int(b ? 1 : 0);
}

void importFlags(TEqTextReader& r, bool& a, bool& b, bool textPositive)
{
    const std::int64_t x = r.Int();
    const std::int64_t y = r.Int();
    // A stored -1 shows the difference: it reads as off with textPositive and as on without it.
    a = textPositive ? x > 0 : x != 0;
    b = textPositive ? y > 0 : y != 0;
}

// The main row, then each limit that is on; the canvas font back at the element's size.
void drawRows(TEquationItem& e, TDibCanvas* c, TEquation* main, TEquation* up, bool hasSuper, TEquation* down, bool hasSub)
{
    main->Draw(c);
    if (hasSuper)
        up->Draw(c);
    if (hasSub)
        down->Draw(c);
    // A size of zero or less is not handed to the canvas, which then keeps whatever font the rows
    // left.
    if (e.FontSize() > 0)
        c->SetFontSize(e.FontSize());
}

// Vertical moves of numbered entries, only when the glyph has every entry the move names.
void moveRange(base::TPathDataEx& e, int from, int to, float dy)
{
    // Both ends are included. The entry count is tested by the callers, so a move of 15 to 25 must
    // stand behind a check for at least 26 entries.
    for (int i = from; i <= to; ++i)
        e.MoveRelPointTo(i, 0, dy);
}

float yOf(const base::TPathDataEx& e, int i) { return e.Points(i) ? e.Points(i)->Point.Y : 0.0f; }

} // namespace

// ---- the triple base --------------------------------------------------------------------------

TEQTripleElementItem::TEQTripleElementItem() { MakeRows(3); }

// Any other code gives 0, which BuildSymbol takes as no glyph. The symbol then stays empty, and
// TEQTripleExpression::Paint draws neither it nor the rows.
std::int32_t TEQTripleElementItem::GlyphOfCharCode(std::uint8_t code)
{
    switch (code) {
    case 199: return 105;
    case 200: return 106;
    case 213: return 138;
    case 229: return 137;
    case 242: return 139;
    default: return 0;
    }
}

void TEQTripleElementItem::SetCharCode(std::uint8_t code)
{
    if (code == FCharCode)
        return;
    // The cached outline belongs to the old code. Dropping it makes the next CalcLayout build a
    // new one.
    FSymbol.reset();
    FCharCode = code;
    FCharID = GlyphOfCharCode(code);
}

// Unlike the setters that pass the size on to their rows, this one only drops the outline;
// CalcLayout gives the rows their sizes.
void TEQTripleElementItem::SetFontSize(float size)
{
    if (size == FFontSize)
        return;
    FSymbol.reset();
    FFontSize = size;
}

void TEQTripleElementItem::BuildSymbol()
{
    if (FCharID < 1)
        return;
    FSymbol.reset();
    // The outline for code 242 is built 6 larger than the font, so size 12 gives 18. FScaleFactor
    // must be up to date by now, because the path is made directly in device pixels.
    const float s = FCharCode == 242 ? FFontSize + 6 : FFontSize;
    FSymbol = std::make_unique<TPathData>(CreateSymbolPath(FCharID, FScaleFactor * s));
    CalcSymbolSize();
}

void TEQTripleElementItem::CalcSymbolSize()
{
    const QRectF b = PathBounds(*FSymbol);
    double w = b.width() / FScaleFactor;
    if (FCharCode != 242)
        w += DefaultCharSpace();
    // The size is kept in unscaled units for layout while the path stays in device pixels. The
    // path is then moved to start at 0, 0, which StretchedSymbol depends on when it places a copy.
    FSymbolSize = QSizeF(w, b.height() / FScaleFactor);
    TranslatePath(*FSymbol, -b.left(), -b.top());
}

// ---- operator with limits ---------------------------------------------------------------------

TEQTripleExpression::TEQTripleExpression() { FEQStyle = 18; }

void TEQTripleExpression::CalcLayout(TDibCanvas* c)
{
    if (!c || Count() < 3)
        return;
    const float k = c->ScaleFactor();
    // The outline is rebuilt only after a change of zoom or after a setter has dropped it;
    // otherwise layouts reuse it.
    if (k != FScaleFactor || !FSymbol) {
        FScaleFactor = k;
        BuildSymbol();
    }
    TEquation* main = Row(0);
    TEquation* up = Row(1);
    TEquation* down = Row(2);
    const double X = FBasePoint.x(), Y = FBasePoint.y();
    const float small = FFontSize * 2 / 3;
    double u = 0, l = 0;
    if (FSuper) {
        // This first pass is only for the width. The limits get their real places further down,
        // once the column width and the height of the symbol are known.
        up->SetBasePoint(FBasePoint);
        up->SetFontSize(small);
        up->Invalidate(c);
        u = up->Width();
    }
    if (FSub) {
        down->SetBasePoint(FBasePoint);
        down->SetFontSize(small);
        down->Invalidate(c);
        l = down->Width();
    }
    const double s = FSymbol ? FSymbolSize.width() : 0.0;
    // The widest of symbol and limits sets the column, with the others centred in it. For u = 10,
    // l = 30 and s = 20, f is 30: the main row starts at X + 25, the symbol covers X + 5 to X +
    // 25, and the limits start at X + 10 and X.
    const double f = std::max({u, l, s});
    main->SetFontSize(FFontSize);
    main->SetBasePoint(QPointF(X + f / 2 + s / 2, Y));
    main->Invalidate(c);
    FRect = main->Region();
    FRect.setLeft(X);
    QRectF box = FRect;
    const double symH = FSymbol ? FSymbolSize.height() : 0.0;
    if (symH > box.height()) {
        // The full difference is added on both sides: a symbol of 50 beside a row of 30 makes the
        // box 70 high. StretchedSymbol enlarges its region in the same way for code 242, so the
        // limits clear the drawn sign.
        const double d = symH - box.height();
        box.setTop(box.top() - d);
        box.setBottom(box.bottom() + d);
    }
    if (FSuper) {
        // Subtracting BelowHeight rests the upper limit's lower edge on the box. The lower limit
        // uses AboveHeight to hang from the box's bottom in the same manner.
        up->SetBasePoint(QPointF(X + (f - u) / 2, box.top() - up->BelowHeight()));
        up->Invalidate(c);
        FRect.setTop(up->Region().top());
    }
    if (FSub) {
        down->SetBasePoint(QPointF(X + (f - l) / 2, box.bottom() + down->AboveHeight()));
        down->Invalidate(c);
        FRect.setBottom(down->Region().bottom());
    }
    FRect.setRight(FRect.right() + FSpace);
    UseOwnFont(c);
}

void TEQTripleExpression::Paint(TDibCanvas* c)
{
    if (!c || !FSymbol || Count() < 3)
        return;
    DrawSymbol(c);
    drawRows(*this, c, Row(0), Row(1), FSuper, Row(2), FSub);
}

// Returns the symbol in device pixels, placed left of the main row and fitted to its height.
// Groups of outline entries are shifted as a whole rather than scaled, so the shapes at the ends
// keep their form. The entry numbers belong to the particular glyph outlines; with too few entries
// the move is skipped and the glyph keeps its natural height.
TPathData TEQTripleExpression::StretchedSymbol(TDibCanvas* c) const
{
    if (!FSymbol || Count() < 1)
        return {};
    const double k = c->ScaleFactor();
    QRectF region = Row(0)->Region();
    if (FCharCode == 242 && FSymbolSize.height() > region.height()) {
        const double d = FSymbolSize.height() - region.height();
        region.setTop(region.top() - d);
        region.setBottom(region.bottom() + d);
    }
    // Except for code 242 with a single sign, the width may hold more than the bare glyph:
    // CalcSymbolSize adds a character space, which becomes the gap before the row.
    region.setLeft(region.left() - FSymbolSize.width());
    const QRectF r = ScaleRectF(region, float(k));
    const double H = FSymbolSize.height() * k;
    double y0 = r.top();
    // The starting position decides which end still has to move: centred glyphs are pulled both
    // ways, 200 stands on the bottom and is pulled up, and the rest hang from the top and are
    // pulled down.
    switch (FCharCode) {
    case 229:
    case 242: y0 = r.top() + (r.height() - H) / 2; break;
    case 200: y0 = r.bottom() - H; break;
    default: break;
    }
    // Works on a copy, so the cached outline stays at the origin for the next paint.
    TPathData p = *FSymbol;
    TranslatePath(p, r.left(), y0);
    base::TPathDataEx e;
    e.PathFrom(p);
    const float top = float(r.top()), bottom = float(r.bottom());
    switch (FCharCode) {
    case 229:
        if (e.Count() >= 26) {
            // The distance is read from entry 16 before anything moves. If that entry is at 40 and
            // the top is 10, the whole upper group moves by -30; entry 12 plays the same part for
            // the bottom.
            const float d1 = top - yOf(e, 16);
            e.MoveRelPointTo(0, 0, d1);
            moveRange(e, 15, 25, d1);
            moveRange(e, 3, 13, bottom - yOf(e, 12));
        }
        break;
    case 213:
        if (e.Count() >= 32) {
            const float d = bottom - yOf(e, 11);
            moveRange(e, 6, 17, d);
            moveRange(e, 20, 31, d);
        }
        break;
    case 200:
        if (e.Count() >= 9) {
            const float d = top - yOf(e, 0);
            for (int i : {0, 1, 7, 8})
                e.MoveRelPointTo(i, 0, d);
        }
        break;
    case 199:
        if (e.Count() >= 14) {
            const float d = bottom - yOf(e, 5);
            for (int i : {5, 6, 12, 13})
                e.MoveRelPointTo(i, 0, d);
        }
        break;
    case 242:
        if (e.Count() >= 26) {
            // Entries 0 and 13 stay where the centring put them, while the groups between them go
            // to the top and the bottom.
            moveRange(e, 1, 12, top - yOf(e, 3));
            moveRange(e, 14, 25, bottom - yOf(e, 16));
        }
        break;
    default: return {};
    }
    TPathData out;
    for (const base::TPathPointEx& q : e.points()) {
        // One curve entry holds two control points and an end point, but the flat path wants three
        // separate points of the curve kind, in this order.
        if (q.Kind == base::TPathPointKind::CurveTo) {
            out.push_back({q.Kind, q.CtrPoint1});
            out.push_back({q.Kind, q.CtrPoint2});
        }
        out.push_back({q.Kind, q.Point});
    }
    return out;
}

void TEQTripleExpression::DrawSymbol(TDibCanvas* c)
{
    const TPathData p = StretchedSymbol(c);
    if (!p.empty())
        FillGlyphPath(c, ToPainterPath(p), FColor);
}

void TEQTripleExpression::WriteOwn(TEqWriter& w) const
{
    w.U8(FCharCode);
    writeFlags(w, FSuper, FSub);
}

void TEQTripleExpression::ReadOwn(TEqReader& r)
{
    SetCharCode(r.U8());
    // SetCharCode returns early when the code is unchanged, so the glyph number is set again here
    // in either case.
    FCharID = GlyphOfCharCode(FCharCode);
    readFlags(r, FSuper, FSub);
}

void TEQTripleExpression::ExportOwn(TEqTextWriter& w) const
{
    w.Int(FCharCode);
    exportFlags(w, FSuper, FSub);
}

void TEQTripleExpression::ImportOwn(TEqTextReader& r)
{
    SetCharCode(std::uint8_t(r.Int()));
    FCharID = GlyphOfCharCode(FCharCode);
    importFlags(r, FSuper, FSub, true);
}

// ---- integral ---------------------------------------------------------------------------------

TEQIntegral::TEQIntegral()
{
    FEQStyle = 4;
    FCharCode = 242;
    FCharID = GlyphOfCharCode(242);
}

void TEQIntegral::SetStyle(std::int32_t v)
{
    if (v == FStyle)
        return;
    FStyle = v;
    UpdateLimits();
}

void TEQIntegral::UpdateLimits()
{
    // The style alone decides, and both limits go on or off together.
    FSuper = FStyle > 0;
    FSub = FStyle > 0;
}

void TEQIntegral::WriteOwn(TEqWriter& w) const
{
    TEQTripleExpression::WriteOwn(w);
    w.I32(FStyle);
}

void TEQIntegral::ReadOwn(TEqReader& r)
{
    TEQTripleExpression::ReadOwn(r);
    FStyle = r.I32();
    // The base class has just read the two flags, which had to be consumed to reach the style.
    // They are then replaced by what the style says, so this call must come last.
    UpdateLimits();
}

void TEQIntegral::ExportOwn(TEqTextWriter& w) const
{
    TEQTripleExpression::ExportOwn(w);
    w.Int(FStyle);
}

void TEQIntegral::ImportOwn(TEqTextReader& r)
{
    TEQTripleExpression::ImportOwn(r);
    FStyle = std::int32_t(r.Int());
    UpdateLimits();
}

// ---- repeated integral ------------------------------------------------------------------------

TEQMultiIntegral::TEQMultiIntegral()
{
    FEQStyle = 32;
    FLevelCount = 2;
}

void TEQMultiIntegral::SetLevelCount(std::int32_t v)
{
    if (v == FLevelCount)
        return;
    // Zero and negative counts become 1. The symbol is dropped because its stored width covers all
    // the copies.
    FLevelCount = v <= 0 ? 1 : v;
    FSymbol.reset();
}

void TEQMultiIntegral::CalcSymbolSize()
{
    const QRectF b = PathBounds(*FSymbol);
    const double W = b.width() / FScaleFactor;
    const int n = EffectiveLevels();
    double w = W * n;
    // Neighbouring signs overlap by a third of their width. With W = 9 and three levels the total
    // is 27 - 3 * 2 = 21.
    if (n >= 2)
        w = W * n - W / 3 * (n - 1);
    FSymbolSize = QSizeF(w, b.height() / FScaleFactor);
    TranslatePath(*FSymbol, -b.left(), -b.top());
}

void TEQMultiIntegral::DrawSymbol(TDibCanvas* c)
{
    TPathData p = StretchedSymbol(c);
    if (p.empty())
        return;
    const double w = PathBounds(p).width();
    for (int i = 0; i < EffectiveLevels(); ++i) {
        FillGlyphPath(c, ToPainterPath(p), FColor);
        // A step of two thirds matches the overlap in CalcSymbolSize: signs 9 wide start at 0, 6
        // and 12 and end at 21. Changing one fraction alone would run the signs into the row or
        // leave a hole.
        TranslatePath(p, w - w / 3, 0);
    }
}

void TEQMultiIntegral::WriteOwn(TEqWriter& w) const
{
    TEQIntegral::WriteOwn(w);
    // The flags are written a second time, after those of the base class. The full order is code,
    // two flags, style, two flags, level count.
    writeFlags(w, FSuper, FSub);
    w.I32(FLevelCount);
}

void TEQMultiIntegral::ReadOwn(TEqReader& r)
{
    TEQIntegral::ReadOwn(r);
    // This second pair overrides the limits that TEQIntegral::ReadOwn derived from the style, so
    // here one limit can be on without the other.
    readFlags(r, FSuper, FSub);
    FLevelCount = r.I32();
    // The count was assigned directly rather than through SetLevelCount, so the outline has to be
    // dropped here.
    FSymbol.reset();
}

void TEQMultiIntegral::ExportOwn(TEqTextWriter& w) const
{
    TEQIntegral::ExportOwn(w);
    exportFlags(w, FSuper, FSub);
    w.Int(FLevelCount);
}

void TEQMultiIntegral::ImportOwn(TEqTextReader& r)
{
    TEQIntegral::ImportOwn(r);
    // This pair counts any number but 0 as on, while the pair read by the base class must be above
    // 0.
    importFlags(r, FSuper, FSub, false);
    FLevelCount = std::int32_t(r.Int());
    FSymbol.reset();
}

// ---- fence ------------------------------------------------------------------------------------

TEQFence::TEQFence()
{
    FEQStyle = 11;
    MakeRows(3);
}

std::int32_t TEQFence::GlyphOfCharCode(std::uint8_t code)
{
    switch (code) {
    case 41: return 141;
    case 91: return 142;
    case 93: return 143;
    case 123: return 36;
    case 125: return 37;
    case 225: return 144;
    case 241: return 145;
    // Code 40 has no case of its own and takes this value, as does any code not listed.
    default: return 140;
    }
}

void TEQFence::SetFenceStyle(std::uint8_t s)
{
    if (s == FFenceStyle)
        return;
    FFenceStyle = s;
    // Styles 4 and 5 mix the pairs: 4 gives 91 and 41, a square bracket on the left and a round
    // one on the right. Zero and values above 5 use the last pair.
    switch (s) {
    case 1: FLCharCode = 40; FRCharCode = 41; break;
    case 2: FLCharCode = 91; FRCharCode = 93; break;
    case 3: FLCharCode = 123; FRCharCode = 125; break;
    case 4: FLCharCode = 91; FRCharCode = 41; break;
    case 5: FLCharCode = 40; FRCharCode = 93; break;
    default: FLCharCode = 225; FRCharCode = 241; break;
    }
    // Both outlines follow from the codes and are dropped together; CalcLayout rebuilds the two
    // even when only one is absent.
    FLeftSymbol.reset();
    FRightSymbol.reset();
}

void TEQFence::SetFontSize(float size)
{
    if (size == FFontSize)
        return;
    FLeftSymbol.reset();
    FRightSymbol.reset();
    TEquationItem::SetFontSize(size);
}

void TEQFence::CalcLayout(TDibCanvas* c)
{
    if (!c || Count() < 3)
        return;
    const float k = c->ScaleFactor();
    if (k != FScaleFactor || !FLeftSymbol || !FRightSymbol) {
        FScaleFactor = k;
        FLeftSymbol = CreateSymbol(GlyphOfCharCode(FLCharCode), FFontSize * k);
        FLeftSymbol->AlignOriginToZero();
        FRightSymbol = CreateSymbol(GlyphOfCharCode(FRCharCode), FFontSize * k);
        FRightSymbol->AlignOriginToZero();
    }
    // The outlines are measured in device pixels, so dividing by the scale gives layout units.
    // With eL = 5 and cs = 2 the row starts 7 right of the base point.
    const double eL = FLeftSymbol->Width() / k;
    const double eR = FRightSymbol->Width() / k;
    const double cs = DefaultCharSpace();
    TEquation* expr = Row(0);
    expr->SetFontSize(FFontSize);
    expr->SetBasePoint(QPointF(FBasePoint.x() + eL + cs, FBasePoint.y()));
    expr->Invalidate(c);
    FRect = expr->Region();
    FRect.setLeft(FRect.left() - (eL + cs));
    FRect.setRight(FRect.right() + eR + cs);
    // The scripts start at the outer edge of the right fence. With false as the last argument, the
    // upper row's top becomes the element's top even when it lies lower than before.
    scriptsAtRight(*this, c, Row(1), Row(2), FSuper, FSub, FRect.right(), FRect, false);
    FRect.setRight(FRect.right() + FSpace);
    UseOwnFont(c);
}

// Fits one bracket to q, which is in device pixels, using its left, top and height but not its
// right edge. Square and curly brackets are lengthened by moving groups of entries, which keeps
// their corners and curls; the others are stretched vertically as a whole.
void TEQFence::DrawBracket(TDibCanvas* c, const TSymbolObject& g, std::uint8_t code, const QRectF& q)
{
    TPathData p = g.Path();
    const double bh = PathBounds(p).height();
    base::TPathDataEx e;
    switch (code) {
    case 91:
        TranslatePath(p, q.left(), q.top());
        e.PathFrom(p);
        if (e.Count() >= 9) {
            const float d = float(q.bottom()) - yOf(e, 0);
            for (int i : {0, 1, 6, 7, 8})
                e.MoveRelPointTo(i, 0, d);
        }
        break;
    case 93:
        TranslatePath(p, q.left(), q.top());
        e.PathFrom(p);
        if (e.Count() >= 6)
            moveRange(e, 2, 5, float(q.bottom()) - yOf(e, 2));
        break;
    case 123:
    case 125:
        // A curly bracket is centred first, so its middle stays level with the middle of the row
        // while the two ends are drawn apart.
        TranslatePath(p, q.left(), q.top() + (q.height() - bh) / 2);
        e.PathFrom(p);
        if (e.Count() >= 29) {
            if (code == 123) {
                moveRange(e, 3, 13, float(q.top()) - yOf(e, 9));
                moveRange(e, 18, 28, float(q.bottom()) - yOf(e, 23));
            } else {
                // The right-hand outline is numbered differently, so its upper end is the later
                // group and its lower end the earlier one.
                moveRange(e, 20, 28, float(q.top()) - yOf(e, 24));
                moveRange(e, 4, 14, float(q.bottom()) - yOf(e, 10));
            }
        }
        break;
    default:
        // A degenerate outline is not scaled: dividing by its zero height would give no
        // coordinates at all.
        if (bh > 0)
            ScalePath(p, 1, q.height() / bh);
        // The outline is scaled while still at its origin and only then moved; scaling afterwards
        // could shift the position too.
        TranslatePath(p, q.left(), q.top());
        e.PathFrom(p);
        break;
    }
    FillGlyphPath(c, e.ToPainterPath(), FColor);
}

void TEQFence::Paint(TDibCanvas* c)
{
    if (!c || Count() < 3 || !FLeftSymbol || !FRightSymbol)
        return;
    // The brackets follow the main row alone. FRect would be wrong here, because it also covers
    // the scripts and the trailing space.
    const QRectF r = ScaleRectF(Row(0)->Region(), c->ScaleFactor());
    DrawBracket(c, *FLeftSymbol, FLCharCode,
                QRectF(QPointF(r.left() - FLeftSymbol->Width(), r.top()), QPointF(r.right(), r.bottom())));
    DrawBracket(c, *FRightSymbol, FRCharCode,
                QRectF(QPointF(r.right(), r.top()), QPointF(r.right() + FRightSymbol->Width(), r.bottom())));
    drawRows(*this, c, Row(0), Row(1), FSuper, Row(2), FSub);
}

void TEQFence::WriteOwn(TEqWriter& w) const
{
    w.U8(FFenceStyle);
    writeFlags(w, FSuper, FSub);
}

void TEQFence::ReadOwn(TEqReader& r)
{
    // Only the style is stored. Going through the setter also derives the two codes and drops
    // outlines of the former style.
    SetFenceStyle(r.U8());
    readFlags(r, FSuper, FSub);
}

void TEQFence::ExportOwn(TEqTextWriter& w) const
{
    w.Int(FFenceStyle);
    exportFlags(w, FSuper, FSub);
}

void TEQFence::ImportOwn(TEqTextReader& r)
{
    SetFenceStyle(std::uint8_t(r.Int()));
    importFlags(r, FSuper, FSub, true);
}

// ---- absolute value ---------------------------------------------------------------------------

TEQAbsolute::TEQAbsolute()
{
    FEQStyle = 12;
    MakeRows(3);
}

void TEQAbsolute::SetNumClass(std::uint8_t v)
{
    if (v == FNumClass)
        return;
    FNumClass = v == 0 ? 1 : v;
}

void TEQAbsolute::CalcLayout(TDibCanvas* c)
{
    if (!c || Count() < 3)
        return;
    const double cs = DefaultCharSpace();
    // Each bar takes its own thickness plus one character space, on both sides of the row. Two
    // bars with a line width of 1 and cs = 2 give B = 6.
    const double B = (DefaultLineWidth() + cs) * FNumClass;
    TEquation* expr = Row(0);
    expr->SetFontSize(FFontSize);
    expr->SetBasePoint(QPointF(FBasePoint.x() + B, FBasePoint.y()));
    expr->Invalidate(c);
    FRect = expr->Region().adjusted(-B, 0, B, 0);
    scriptsAtRight(*this, c, Row(1), Row(2), FSuper, FSub, FRect.right() + cs, FRect, false);
    FRect.setRight(FRect.right() + FSpace);
    UseOwnFont(c);
}

void TEQAbsolute::Paint(TDibCanvas* c)
{
    if (!c || Count() < 3)
        return;
    const double lw = DefaultLineWidth();
    const double cs = DefaultCharSpace();
    const double B = (lw + cs) * FNumClass;
    const QRectF m = Row(0)->Region();
    for (int k = 0; k < FNumClass; ++k) {
        // Lines are drawn about their centre, hence the half width. With B = 6 as above, the left
        // bars are centred 5.5 and 2.5 before the row and the right ones 2.5 and 5.5 after it,
        // which leaves the same gap on both sides.
        const double xl = m.left() - B + lw / 2 + k * (lw + cs);
        const double xr = m.right() + cs + lw / 2 + k * (lw + cs);
        c->Line(float(xl), float(m.top()), float(xl), float(m.bottom()), FColor, float(lw), 1.0f);
        c->Line(float(xr), float(m.top()), float(xr), float(m.bottom()), FColor, float(lw), 1.0f);
    }
    drawRows(*this, c, Row(0), Row(1), FSuper, Row(2), FSub);
}

void TEQAbsolute::WriteOwn(TEqWriter& w) const
{
    writeFlags(w, FSuper, FSub);
    w.U8(FNumClass);
}

void TEQAbsolute::ReadOwn(TEqReader& r)
{
    readFlags(r, FSuper, FSub);
    // The setter turns a stored 0 into 1, so a row read from a file has at least one bar per side.
    SetNumClass(r.U8());
}

void TEQAbsolute::ExportOwn(TEqTextWriter& w) const
{
    exportFlags(w, FSuper, FSub);
    w.Int(FNumClass);
}

void TEQAbsolute::ImportOwn(TEqTextReader& r)
{
    importFlags(r, FSuper, FSub, false);
    SetNumClass(std::uint8_t(r.Int()));
}

// ---- evaluation bar ---------------------------------------------------------------------------

TEQRightIntegral::TEQRightIntegral()
{
    FEQStyle = 27;
    MakeRows(3);
}

void TEQRightIntegral::CalcLayout(TDibCanvas* c)
{
    if (!c || Count() < 3)
        return;
    TEquation* main = Row(0);
    main->SetFontSize(FFontSize);
    main->SetBasePoint(FBasePoint);
    main->Invalidate(c);
    FRect = main->Region();
    FRect.setRight(FRect.right() + DefaultLineWidth());
    // This x is the right edge of the bar that Paint draws, so the scripts begin where the bar
    // ends. The final true keeps the top from dropping below that of the main row.
    scriptsAtRight(*this, c, Row(1), Row(2), FSuper, FSub, FRect.right() + DefaultCharSpace(), FRect, true);
    UseOwnFont(c);
}

QRectF TEQRightIntegral::PaintBounds() const
{
    if (Count() < 1)
        return FRect;
    const QRectF m = Row(0)->Region();
    // The layout rectangle ends one line width after the row, but the bar lies a character space
    // further on. With a line width of 1 and a character space of 2 it covers 2 to 3 past the row,
    // so the painted area is widened to 3.
    const double x = m.right() + DefaultCharSpace() + DefaultLineWidth();
    return FRect.united(QRectF(QPointF(m.right(), m.top()), QPointF(x, m.bottom())));
}

void TEQRightIntegral::Paint(TDibCanvas* c)
{
    if (!c || Count() < 3)
        return;
    const double lw = DefaultLineWidth();
    const QRectF m = Row(0)->Region();
    const double x = m.right() + DefaultCharSpace() + lw / 2;
    c->Line(float(x), float(m.top()), float(x), float(m.bottom()), FColor, float(lw), 1.0f);
    drawRows(*this, c, Row(0), Row(1), FSuper, Row(2), FSub);
}

void TEQRightIntegral::WriteOwn(TEqWriter& w) const
{
    writeFlags(w, FSuper, FSub);
}

void TEQRightIntegral::ReadOwn(TEqReader& r)
{
    readFlags(r, FSuper, FSub);
}

void TEQRightIntegral::ExportOwn(TEqTextWriter& w) const
{
    exportFlags(w, FSuper, FSub);
}

void TEQRightIntegral::ImportOwn(TEqTextReader& r)
{
    importFlags(r, FSuper, FSub, false);
}

// ---- operator word with limits ----------------------------------------------------------------

TEQMinMax::TEQMinMax()
{
    FEQStyle = 35;
    MakeRows(3);
}

void TEQMinMax::CalcLayout(TDibCanvas* c)
{
    if (!c || Count() < 3)
        return;
    TEquation* main = Row(0);
    TEquation* up = Row(1);
    TEquation* down = Row(2);
    const double X = FBasePoint.x(), Y = FBasePoint.y();
    const double cs = DefaultCharSpace();
    main->SetBasePoint(FBasePoint);
    main->SetFontSize(FFontSize);
    main->Invalidate(c);
    // The word is measured at the base point first; the alignments below then use its width, or
    // move it aside to make room for the limits.
    const double m = main->Width();
    FRect = main->Region();
    const float small = FFontSize * 2 / 3;
    double u = 0, l = 0;
    if (FSuper) {
        up->SetFontSize(small);
        up->SetBasePoint(FBasePoint);
        up->Invalidate(c);
        u = up->Width();
    }
    if (FSub) {
        down->SetFontSize(small);
        down->SetBasePoint(FBasePoint);
        down->Invalidate(c);
        l = down->Width();
    }
    switch (FAlign) {
    case 1:
        scriptsAtRight(*this, c, up, down, FSuper, FSub, FRect.right() + cs, FRect, true);
        break;
    case 2: {
        // Both limits share a column left of the word and are right-aligned in it. With u = 10, l
        // = 6 and cs = 2 the word moves to X + 12, the upper row starts at X and the lower one at
        // X + 4.
        const double W = std::max(u, l);
        if (W > 0) {
            main->SetBasePoint(QPointF(X + W + cs, Y));
            main->Invalidate(c);
        }
        // FRect was taken before the word moved, so its left edge still marks the start of the
        // limit column and only the right edge needs an update.
        FRect.setRight(main->Region().right());
        if (FSuper && hasElements(up)) {
            up->SetBasePoint(QPointF(X + W - u, FRect.top() + up->AboveHeight() / 2));
            up->Invalidate(c);
            FRect.setTop(std::min(FRect.top(), up->Region().top()));
        }
        if (FSub && hasElements(down)) {
            down->SetBasePoint(QPointF(X + W - l, FRect.bottom() + down->AboveHeight() / 2));
            down->Invalidate(c);
            FRect.setBottom(std::max(FRect.bottom(), down->Region().bottom()));
        }
        break;
    }
    default: {
        // Alignments above 2 are never produced; they lay out as centred limits rather than
        // leaving the limit rows wherever they last were.
        const double W = std::max({m, u, l});
        // The widest row sets the width, and each limit is centred in it: a word of 40 with limits
        // of 20 and 10 puts them at X + 10 and X + 15.
        FRect.setRight(FRect.left() + W);
        if (FSuper) {
            up->SetBasePoint(QPointF(X + (W - u) / 2, main->Region().top()));
            up->Invalidate(c);
            FRect.setTop(std::min(FRect.top(), up->Region().top()));
        }
        if (FSub) {
            down->SetBasePoint(QPointF(X + (W - l) / 2, main->Region().bottom() + down->AboveHeight()));
            down->Invalidate(c);
            FRect.setBottom(std::max(FRect.bottom(), down->Region().bottom()));
        }
        break;
    }
    }
    FRect.setRight(FRect.right() + FSpace);
    UseOwnFont(c);
}

void TEQMinMax::Paint(TDibCanvas* c)
{
    if (!c || Count() < 3)
        return;
    // The operator word is itself row 0, so there is no separate symbol to draw.
    drawRows(*this, c, Row(0), Row(1), FSuper, Row(2), FSub);
}

void TEQMinMax::WriteOwn(TEqWriter& w) const
{
    writeFlags(w, FSuper, FSub);
    w.U8(FAlign);
}

void TEQMinMax::ReadOwn(TEqReader& r)
{
    readFlags(r, FSuper, FSub);
    // The alignment is taken as stored, without a range check; CalcLayout handles values other
    // than 1 and 2 in its default branch.
    FAlign = r.U8();
}

void TEQMinMax::ExportOwn(TEqTextWriter& w) const
{
    exportFlags(w, FSuper, FSub);
    w.Int(FAlign);
}

void TEQMinMax::ImportOwn(TEqTextReader& r)
{
    importFlags(r, FSuper, FSub, false);
    FAlign = std::uint8_t(r.Int());
}

} // namespace lumora::equation
