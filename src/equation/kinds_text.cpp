// Text kinds, symbol kinds and the kind table.
#include "equation/equation_kinds.h"

namespace lumora::equation {

// Replaces a straight apostrophe with a right single quotation mark and a hyphen with an en dash.
// Each swap is one character for one, so positions in the text stay valid.
QString TypographicText(const QString& s)
{
    QString out = s;
    for (QChar& ch : out) {
        if (ch == QLatin1Char('\''))
            ch = QChar(0x2019);
        else if (ch == QLatin1Char('-'))
            ch = QChar(0x2013);
    }
    return out;
}

// ---- text element -----------------------------------------------------------------------

TEQSimpleExpression::TEQSimpleExpression() { FEQStyle = 1; }

void TEQSimpleExpression::CalcLayout(TDibCanvas* c)
{
    if (!c)
        return;
    // Blank text still gets a width of two FSpace, so an empty element keeps a visible place. Text
    // is measured in the font the canvas has at this moment.
    const double w = Blank() ? 2.0 * FSpace : c->TextWidth(FExpr);
    const double b = c->BaselineLocal();
    const double h = c->TextHeight();
    const double x = FBasePoint.x(), y = FBasePoint.y();
    // The top lies one baseline measure above the base point: with y 100, a baseline of 15 and a
    // height of 20 the rect runs from 85 to 105.
    FRect = QRectF(QPointF(x, y - b), QPointF(x + w, y - b + h));
}

void TEQSimpleExpression::PaintText(TDibCanvas* c)
{
    if (Blank()) {
        DrawRegion();
        return;
    }
    c->DrawText(FRect, FExpr, base::TDibFontDrawTextOptions{base::dtoCenter});
}

void TEQSimpleExpression::Paint(TDibCanvas* c)
{
    if (c)
        PaintText(c);
}

TEQSimpleValue::TEQSimpleValue() { FEQStyle = 21; }

void TEQSimpleValue::Paint(TDibCanvas* c)
{
    if (!c)
        return;
    PaintText(c);
    // The bar runs along the top edge of the rect over its full width, also when the text is
    // blank.
    c->Line(float(FRect.left()), float(FRect.top()), float(FRect.right()), float(FRect.top()), FColor,
            DefaultLineWidth(), 1.0f);
}

void TEQSimpleValue::WriteOwn(TEqWriter& w) const
{
    TEQSimpleExpression::WriteOwn(w);
    w.I32(FStyle);
}

// The base fields come first and the style after them, in the order WriteOwn uses; a changed order
// would shift the values that follow.
void TEQSimpleValue::ReadOwn(TEqReader& r)
{
    TEQSimpleExpression::ReadOwn(r);
    FStyle = r.I32();
}

void TEQSimpleValue::ExportOwn(TEqTextWriter& w) const
{
    TEQSimpleExpression::ExportOwn(w);
    w.Int(FStyle);
}

void TEQSimpleValue::ImportOwn(TEqTextReader& r)
{
    TEQSimpleExpression::ImportOwn(r);
    FStyle = std::int32_t(r.Int());
}

TEQSimpleAngle::TEQSimpleAngle() { FEQStyle = 19; }

void TEQSimpleAngle::CalcLayout(TDibCanvas* c)
{
    TEQSimpleExpression::CalcLayout(c);
    if (!c)
        return;
    // The mark is measured against the plain text rect, before that rect is enlarged for it.
    const TPathData mark = CreateAngleMarkPath(c, FRect);
    const double h = PathBounds(mark).height();
    // The top rises by 65 percent of the mark's height in local units: a mark of 20 pixels at
    // scale 2 adds 6.5.
    FRect.setTop(FRect.top() - h / c->ScaleFactor() * 0.65);
    FRect.setRight(FRect.right() + FSpace);
}

void TEQSimpleAngle::Paint(TDibCanvas* c)
{
    if (!c)
        return;
    PaintText(c);
    // The mark is drawn in the enlarged rect without the trailing FSpace that CalcLayout added.
    const QRectF r(QPointF(FRect.left(), FRect.top()), QPointF(FRect.right() - FSpace, FRect.bottom()));
    FillGlyphPath(c, ToPainterPath(CreateAngleMarkPath(c, r)), FColor);
}

// ---- framed row and scripts ---------------------------------------------------------------

TEQSimpleRect::TEQSimpleRect()
{
    FEQStyle = 44;
    MakeRows(1);
}

// The row is moved along at once; CalcLayout later shifts it right by the frame's margin.
void TEQSimpleRect::SetBasePoint(QPointF pt)
{
    FBasePoint = pt;
    Row(0)->SetBasePoint(pt);
}

void TEQSimpleRect::SetFontSize(float size)
{
    if (size == FFontSize)
        return;
    FFontSize = size;
    Row(0)->SetFontSize(size);
}

void TEQSimpleRect::CalcLayout(TDibCanvas* c)
{
    TEquation* r = Row(0);
    if (!c || !r)
        return;
    // The margin is one space wide. It is measured before the row is laid out, since that can
    // change the canvas font.
    const double a = c->TextWidth(QStringLiteral(" "));
    r->SetBasePoint(FBasePoint + QPointF(a, 0));
    r->Invalidate(c);
    UseOwnFont(c);
    // The row started one margin to the right, so widening its region by that margin brings the
    // left edge back towards the base point.
    FRect = r->Region().adjusted(-a, -a, a, a);
    // Style 1 makes the frame square. A frame of 40 by 24 becomes 40 by 40 with its top raised by
    // 8; a tall one grows to the right, because the left edge is kept.
    if (FStyle == 1) {
        const double s = std::max(FRect.width(), FRect.height());
        const double top = FRect.top() + (FRect.height() - s) / 2;
        FRect = QRectF(FRect.left(), top, s, s);
    }
    // The edges are rounded to whole local units first and FSpace is added afterwards, so the gap
    // does not affect the rounding. Paint subtracts it again to find the frame's right edge.
    FRect = QRectF(QPointF(std::nearbyint(FRect.left()), std::nearbyint(FRect.top())),
                   QPointF(std::nearbyint(FRect.right()), std::nearbyint(FRect.bottom())));
    FRect.setRight(FRect.right() + FSpace);
}

void TEQSimpleRect::Paint(TDibCanvas* c)
{
    TEquation* r = Row(0);
    if (!c || !r)
        return;
    r->Draw(c);
    UseOwnFont(c);
    c->Rectangle(float(FRect.left()), float(FRect.top()), float(FRect.right() - FSpace), float(FRect.bottom()),
                 DefaultLineWidth(), 1.0f, FColor);
}

TEQSimpleSuperscript::TEQSimpleSuperscript()
{
    FEQStyle = 8;
    MakeRows(1);
}

TEQSimpleSubscript::TEQSimpleSubscript()
{
    FEQStyle = 9;
    // This flag makes the shared CalcLayout move the row down instead of up.
    FLowered = true;
    Row(0)->SetFontSize(FFontSize);
}

void TEQSimpleSuperscript::CalcLayout(TDibCanvas* c)
{
    TEquation* r = Row(0);
    if (!c || !r)
        return;
    UseOwnFont(c);
    // The baseline is taken in the element's own font, before the smaller row is laid out, so the
    // shift depends on the full size.
    const double b = c->BaselineLocal();
    r->SetFontSize(FFontSize * 2 / 3);
    // With a baseline of 30 a superscript goes up by 15 and a subscript goes down by 10.
    const double y = FLowered ? FBasePoint.y() + b / 3 : FBasePoint.y() - b / 2;
    r->SetBasePoint(QPointF(FBasePoint.x(), y));
    r->Invalidate(c);
    FRect = r->Region();
    UseOwnFont(c);
}

void TEQSimpleSuperscript::Paint(TDibCanvas* c)
{
    if (TEquation* r = Row(0); c && r) {
        r->Draw(c);
        UseOwnFont(c);
    }
}

// ---- symbol elements ------------------------------------------------------------------------

TEQSymbolChar::TEQSymbolChar()
{
    FEQStyle = 10;
    UpdateCharID();
}

namespace {

// Maps a character code to a glyph number. Codes 97 to 122 run in sequence to 40 to 65, and the
// others go through the table. The result 0 means there is no glyph, and RecreateSymbol then
// builds none.
std::int32_t symbolGlyph(std::uint8_t code)
{
    if (code >= 97 && code <= 122)
        return code - 57;
    switch (code) {
    case 34: return 115; case 35: return 73; case 36: return 116; case 37: return 129;
    case 38: return 75; case 39: return 74; case 42: return 92; case 43: return 89;
    case 45: return 90; case 47: return 93; case 58: return 94; case 60: return 124;
    case 61: return 125; case 62: return 123; case 64: return 127; case 68: return 84;
    case 70: return 66; case 71: return 67; case 81: return 68; case 84: return 70;
    case 86: return 69; case 88: return 71; case 89: return 72; case 94: return 87;
    case 126: return 128; case 137: return 130; case 163: return 119; case 165: return 76;
    case 171: return 23; case 172: return 22; case 173: return 24; case 174: return 21;
    case 175: return 25; case 176: return 77; case 177: return 134; case 179: return 120;
    case 180: return 91; case 184: return 135; case 185: return 121; case 186: return 126;
    case 187: return 122; case 198: return 118; case 199: return 105; case 200: return 106;
    case 201: return 117; case 202: return 112; case 203: return 108; case 204: return 107;
    case 205: return 111; case 206: return 109; case 207: return 110; case 208: return 86;
    case 209: return 85; case 217: return 113; case 218: return 114; case 219: return 102;
    case 220: return 101; case 221: return 103; case 222: return 100; case 223: return 104;
    default: return 0;
    }
}

} // namespace

void TEQSymbolChar::UpdateCharID() { FCharID = symbolGlyph(FCharCode); }

// The glyph number has to be updated before RecreateSymbol, which builds from it.
void TEQSymbolChar::SetCharCode(std::uint8_t code)
{
    if (code == FCharCode)
        return;
    FCharCode = code;
    UpdateCharID();
    RecreateSymbol();
}

void TEQSymbolChar::RecreateSymbol()
{
    // The old glyph goes first, so an element without a glyph number or a size ends up with none
    // instead of showing the earlier one.
    FSymbol.reset();
    // A loaded element has no size until its owner gives it one; a glyph at 0 points would
    // have no extent.
    if (FCharID > 0 && FFontSize > 0) {
        // The glyph is built at device size: 12 points at scale 2 ask for 24. Measures taken from
        // it are divided by the scale again.
        FSymbol = CreateSymbol(FCharID, FFontSize * FScaleFactor);
        FSymbol->AlignHorizonToZero();
    }
}

float TEQSymbolChar::GetSymbolWidth() const { return FSymbol ? FSymbol->Width() / FScaleFactor : 0.0f; }

// The base class stores the size first, because RecreateSymbol reads it.
void TEQSymbolChar::SetFontSize(float size)
{
    if (size == FFontSize)
        return;
    TEquationItem::SetFontSize(size);
    RecreateSymbol();
}

void TEQSymbolChar::CalcLayout(TDibCanvas* c)
{
    if (!c)
        return;
    const float k = c->ScaleFactor();
    // A new scale needs a new glyph. A missing one is tried again at each layout, which is how a
    // loaded element gets its glyph once it has a size.
    if (k != FScaleFactor || !FSymbol) {
        FScaleFactor = k;
        RecreateSymbol();
    }
    const double x = FBasePoint.x(), y = FBasePoint.y();
    if (FSymbol) {
        const double top = y - FSymbol->Baseline() / k;
        FRect = QRectF(QPointF(x, top), QPointF(x + FSymbol->Width() / k + FSpace, top + FSymbol->Height() / k));
    } else {
        // Without a glyph the element takes a box one FSpace wide and one text line high, which
        // Paint outlines through DrawRegion.
        const double top = y - c->BaselineLocal();
        FRect = QRectF(QPointF(x, top), QPointF(x + FSpace, top + c->TextHeight()));
    }
}

void TEQSymbolChar::Paint(TDibCanvas* c)
{
    if (!c)
        return;
    if (FSymbol) {
        const double k = c->ScaleFactor();
        // The glyph is drawn in device pixels, so the local position is multiplied by the scale: a
        // left edge of 10 at scale 2 becomes 20.
        FSymbol->Draw(c->Canvas(), QPointF(FRect.left() * k, FRect.top() * k), base::ColorToAlpha(FColor), 1.0f);
    } else {
        DrawRegion();
    }
}

// The glyph number is not stored; ReadOwn works it out again from the character code.
void TEQSymbolChar::WriteOwn(TEqWriter& w) const
{
    w.U8(FCharCode);
    w.I32(FFontHeight);
    w.U8(FLockFontSize ? 1 : 0);
}

void TEQSymbolChar::ReadOwn(TEqReader& r)
{
    FCharCode = r.U8();
    FFontHeight = r.I32();
    FLockFontSize = r.U8() != 0;
    // FCharID depends on the code just read, so it must be refreshed before a glyph is built.
    UpdateCharID();
}

void TEQSymbolChar::ExportOwn(TEqTextWriter& w) const
{
    w.Int(FCharCode);
    w.Int(FFontHeight);
    w.Int(FLockFontSize ? 1 : 0);
}

void TEQSymbolChar::ImportOwn(TEqTextReader& r)
{
    // The number is cut to one byte, so 300 would become 44.
    FCharCode = std::uint8_t(r.Int());
    FFontHeight = std::int32_t(r.Int());
    FLockFontSize = std::uint8_t(r.Int()) != 0;
    UpdateCharID();
}

TEQSpecialArrow::TEQSpecialArrow()
{
    FEQStyle = 25;
    FStyle = 1;
    // The base constructor could not use this class's version, so the glyph number is set again
    // here, after FStyle has its value.
    TEQSpecialArrow::UpdateCharID();
}

// Styles 1 to 5 give glyphs 96 to 100; 0 and anything above 5 fall back to 95.
void TEQSpecialArrow::UpdateCharID() { FCharID = FStyle >= 1 && FStyle <= 5 ? 95 + FStyle : 95; }

void TEQSpecialArrow::SetStyle(std::uint8_t s)
{
    // A changed style shows its own glyph at once, not only after the next size change.
    const bool changed = s != FStyle;
    FStyle = s;
    UpdateCharID();
    // If no glyph has been built yet there is nothing to replace, and CalcLayout will build it
    // with the new number.
    if (changed && FSymbol)
        RecreateSymbol();
}

// This kind reads a single style byte and does not call the symbol reader, so it takes no
// character code or font height from the stream.
void TEQSpecialArrow::ReadOwn(TEqReader& r)
{
    FStyle = r.U8();
    UpdateCharID();
}

void TEQSpecialArrow::ImportOwn(TEqTextReader& r)
{
    FStyle = std::uint8_t(r.Int());
    UpdateCharID();
}

TEQSign::TEQSign()
{
    FEQStyle = 37;
    TEQSign::UpdateCharID();
}

void TEQSign::UpdateCharID()
{
    switch (FStyle) {
    case 0: FCharID = 131; break;
    case 1: FCharID = 132; break;
    case 2: FCharID = 133; break;
    case 3: FCharID = 78; break;
    case 5: FCharID = 80; break;
    case 6: FCharID = 81; break;
    case 7: FCharID = 82; break;
    case 8: FCharID = 83; break;
    // Style 4 and unknown styles share glyph 79, so a stray value still shows a sign.
    default: FCharID = 79; break;
    }
}

// ---- the kind table -------------------------------------------------------------------------

std::unique_ptr<TEquationItem> CreateEquationItem(std::int32_t code)
{
    // An unknown code gives a null pointer, which the caller must test. A new kind needs an entry
    // here to be created by its code.
    switch (code) {
    case 1: return std::make_unique<TEQSimpleExpression>();
    case 2: return std::make_unique<TEQFraction>();
    case 3: return std::make_unique<TEQSquareRoot>();
    case 4: return std::make_unique<TEQIntegral>();
    case 8: return std::make_unique<TEQSimpleSuperscript>();
    case 9: return std::make_unique<TEQSimpleSubscript>();
    // Two codes lead to one class here, and likewise at 13 and 39 and at 20 and 47. The code
    // itself is not passed on: a symbol made for 42 starts with the FEQStyle of 10 from its
    // constructor.
    case 10:
    case 42: return std::make_unique<TEQSymbolChar>();
    case 11: return std::make_unique<TEQFence>();
    case 12: return std::make_unique<TEQAbsolute>();
    case 13:
    case 39: return std::make_unique<TEQSimpleVectorEx>();
    case 17: return std::make_unique<TEQFractionEx>();
    case 18: return std::make_unique<TEQTripleExpression>();
    case 19: return std::make_unique<TEQSimpleAngle>();
    case 20:
    case 47: return std::make_unique<TEQSimpleArcEx>();
    case 21: return std::make_unique<TEQSimpleValue>();
    case 24: return std::make_unique<TEQArrow>();
    case 25: return std::make_unique<TEQSpecialArrow>();
    case 27: return std::make_unique<TEQRightIntegral>();
    case 32: return std::make_unique<TEQMultiIntegral>();
    case 35: return std::make_unique<TEQMinMax>();
    case 36: return std::make_unique<TEQHorzBracket>();
    case 37: return std::make_unique<TEQSign>();
    case 38: return std::make_unique<TEQSimpleValueEx>();
    case 43: return std::make_unique<TEQSimpleAngleEx>();
    case 44: return std::make_unique<TEQSimpleRect>();
    case 45: return std::make_unique<TEQArrowEx>();
    default: return nullptr;
    }
}

} // namespace lumora::equation
