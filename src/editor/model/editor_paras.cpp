/*
 * Maintains a document's table of paragraph formats and links it to the text through bytes of the
 * buffer's format buffer. Lookups run from a text index through ParaEndAt to the byte at the
 * paragraph's end, then through GetFormatItem to the table entry. GetFormat turns an edited format
 * into an index by matching, rewriting, reusing or adding an entry, and SetParaAttr stores such an
 * index in the text. For layout, GetParaInfo fills the shared eiCurrentLine, whose flags and
 * regions DrawParaBorder reads later, so the order of those two calls matters. The lookups need at
 * least one entry in the table, which the constructor does not make: CreateDefaultPara, Clear or a
 * load has to come first.
 */
#include "editor/model/editor_paras.h"

#include "editor/model/border_drawing.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_info.h"
#include "editor/model/tab_stops.h"
#include "editor/model/well_formed.h"
#include "equation/symbols.h"

#include "base/draw/canvas_painter.h"

#include <QIODevice>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace lumora::editor {

using namespace lumora::base;

namespace {

TBulletGlyphFactory& glyphFactory()
{
    // A function-local static is built on first use, so registering a factory does not depend on
    // the initialisation order of other globals. Until one is set the function object is empty,
    // which BulletGlyph tests before calling it.
    static TBulletGlyphFactory f;
    return f;
}

// Tolerance for inch values that went through rounding: 0.50 and 0.505 match, 0.50 and 0.51 do
// not. A NaN on either side makes the comparison false, so such a value does not even match
// itself.
bool within(double a, double b) { return std::fabs(a - b) <= 0.009; }

int px(double inches) { return RoundToInt(96.0 * SafeInches(inches)); }

// The line record keeps its edges in 16 bits; clamping pins a far-off edge at the limit instead of
// letting it wrap to the opposite sign.
std::int16_t clamp16(int v) { return std::int16_t(std::clamp(v, -32768, 32767)); }

void defaultBullet(TBullet& b)
{
    b = TBullet{};
    b.blPresent = 0;
    b.SetFaceName(QStringLiteral("Symbol"));
    b.blChar = 183;
    b.blSize = 0;
    b.blColor = 0;
    b.blHanging = 1;
    b.blIndent = 0.3;
}

} // namespace

void SetBulletGlyphFactory(TBulletGlyphFactory factory) { glyphFactory() = std::move(factory); }

void UseGlyphTableBullets()
{
    SetBulletGlyphFactory([](int glyph, float size) -> std::optional<QPainterPath> {
        const equation::TPathData path = equation::CreateSymbolPath(glyph, size);
        // An empty path becomes "no glyph", so BulletGlyph returns null and the DrawBullet
        // overloads return early.
        if (path.empty())
            return std::nullopt;
        return equation::ToPainterPath(path);
    });
}

double SafeInches(double v)
{
    // This test has to precede the clamp, because std::clamp passes NaN through. Infinities also
    // give 0 here, not the nearest limit; a finite 250 gives 100, which px turns into 9600 pixels.
    if (!std::isfinite(v))
        return 0;
    return std::clamp(v, -100.0, 100.0);
}

// ---- item ----

TParagraphItem::TParagraphItem(const TIndent& indent, std::uint8_t alignment, const TBorder& border,
                               std::uint32_t shading)
{
    FAttributes.ptIndent = indent;
    FAttributes.ptAlign = alignment;
    FAttributes.ptBorder = border;
    FAttributes.ptShading = shading;
    ResetTabStops(FAttributes.ptTabs);
    defaultBullet(FAttributes.ptBullet);
    FEmShading = shading;
    FEmBorder = border;
}

// FOriginAttributes and the FEm copies record the format as it was at construction. SetFormat and
// the colour and scale methods change FAttributes only, so these copies still hold the starting
// values afterwards.
TParagraphItem::TParagraphItem(const TParaFormat& f) : FAttributes(f), FOriginAttributes(f)
{
    FEmShading = f.ptShading;
    FEmBulletColor = f.ptBullet.blColor;
    FEmBorder = f.ptBorder;
    FEmLineSpacing = f.ptLineSpacing;
    updateHasBorder();
}

std::unique_ptr<TParagraphItem> TParagraphItem::Read(QIODevice* stream)
{
    if (!stream)
        return nullptr;
    const QByteArray b = stream->read(kParaFormatSize);
    // A short read yields no item at all, so a truncated record never becomes a partly filled
    // format.
    if (b.size() != kParaFormatSize)
        return nullptr;
    return std::make_unique<TParagraphItem>(TParaFormat::ReadFrom(b.constData()));
}

TParaFormat TParagraphItem::DefaultFormat()
{
    TParaFormat f;
    for (int i = 0; i < 4; ++i)
        f.ptBorder.Edge(i) = TBorderEdge{0, 2.0, 0};
    f.ptShading = 0xFFFFFF;
    ResetTabStops(f.ptTabs);
    defaultBullet(f.ptBullet);
    return f;
}

bool TParagraphItem::Write(QIODevice* stream) const
{
    const QByteArray b = FAttributes.ToBytes();
    return stream && stream->write(b) == b.size();
}

// FHasBorder is derived from the four edge styles, so code that replaces ptBorder has to call this
// again, as SetFormat and SetBorder do.
void TParagraphItem::updateHasBorder()
{
    FHasBorder = false;
    for (int i = 0; i < 4; ++i)
        FHasBorder = FHasBorder || FAttributes.ptBorder.Edge(i).beStyle != 0;
}

void TParagraphItem::SetFormat(const TParaFormat& f)
{
    FAttributes = f;
    updateHasBorder();
    // The cached outline depends on the bullet's character and size, both of which may just have
    // changed. Clearing FBulletTried as well lets BulletGlyph ask the factory again, even after an
    // earlier failure.
    FBullet.reset();
    FBulletTried = false;
}

void TParagraphItem::SetBorder(const TBorder& b)
{
    FAttributes.ptBorder = b;
    updateHasBorder();
}

// With always set, each compared field counts. Without it, the space and colour of an edge with
// style 0 and the details of an absent bullet are ignored, since they have no visible effect.
// ptAlign is not compared in either mode, because a paragraph's alignment lives in the text's
// format bytes and not in its table entry.
static bool sameFormat(const TParaFormat& a, const TParaFormat& f, bool always)
{
    if (!within(a.ptIndent.inFirst, f.ptIndent.inFirst) || !within(a.ptIndent.inLeft, f.ptIndent.inLeft)
        || !within(a.ptIndent.inRight, f.ptIndent.inRight))
        return false;
    for (int i = 0; i < 4; ++i) {
        const TBorderEdge& x = a.ptBorder.Edge(i);
        const TBorderEdge& y = f.ptBorder.Edge(i);
        if (x.beStyle != y.beStyle)
            return false;
        if ((always || x.beStyle != 0) && (!(x.beSpace == y.beSpace) || x.beColor != y.beColor))
            return false;
    }
    if (a.ptShading != f.ptShading)
        return false;
    const TBullet& p = a.ptBullet;
    const TBullet& q = f.ptBullet;
    if (p.blPresent != q.blPresent)
        return false;
    if (always || p.blPresent) {
        if (!within(p.blIndent, q.blIndent) || p.blSize != q.blSize || p.blColor != q.blColor
            || p.blHanging != q.blHanging || p.blChar != q.blChar
            || p.FaceName().compare(q.FaceName(), Qt::CaseInsensitive) != 0)
            return false;
    }
    if (a.ptBefore != f.ptBefore || a.ptAfter != f.ptAfter || a.ptLineSpacing != f.ptLineSpacing
        || a.ptReserved != f.ptReserved)
        return false;
    for (int i = 0; i < kTabCount; ++i) {
        const TTab& x = a.ptTabs[std::size_t(i)];
        const TTab& y = f.ptTabs[std::size_t(i)];
        if (!SameTabPos(x.tbPosition, y.tbPosition) || x.tbAlign != y.tbAlign || x.tbLeader != y.tbLeader
            || x.tbDefault != y.tbDefault)
            return false;
    }
    return true;
}

// The lenient test used for finding an entry: two formats without a bullet that differ only in
// bullet colour match here, while CompareWith keeps them apart. An entry found this way may
// therefore differ from f in fields that do not show.
bool TParagraphItem::SameAs(const TParaFormat& f) const { return sameFormat(FAttributes, f, false); }
bool TParagraphItem::CompareWith(const TParagraphItem& o) const { return sameFormat(FAttributes, o.FAttributes, true); }

void TParagraphItem::EnlargeReduceSize(int delta)
{
    // Size 0 means no explicit size and stays 0, so BulletGlyph goes on using its fallback of 12.
    if (FAttributes.ptBullet.blSize > 0)
        FAttributes.ptBullet.blSize = clamp16(FAttributes.ptBullet.blSize + delta);
    FBullet.reset();
    FBulletTried = false;
}

void TParagraphItem::Monochrome()
{
    // Splits at the middle of the luminance range: 128 and above becomes white, 127 and below
    // black.
    auto mono = [](std::uint32_t& c) { c = ColorLuminance(c) >= 128 ? 0xFFFFFF : 0; };
    mono(FAttributes.ptShading);
    mono(FAttributes.ptBullet.blColor);
    for (int i = 0; i < 4; ++i)
        mono(FAttributes.ptBorder.Edge(i).beColor);
}

void TParagraphItem::GrayScale()
{
    auto grey = [](std::uint32_t& c) {
        const int l = ColorLuminance(c);
        c = RGB(l, l, l);
    };
    grey(FAttributes.ptShading);
    grey(FAttributes.ptBullet.blColor);
    for (int i = 0; i < 4; ++i)
        grey(FAttributes.ptBorder.Edge(i).beColor);
}

// Only tab stops that were set explicitly are scaled; default stops keep their positions.
void TParagraphItem::ScaleTabs(double factor)
{
    for (TTab& t : FAttributes.ptTabs)
        if (!t.tbDefault)
            t.tbPosition *= factor;
}

void TParagraphItem::Scale(double factor)
{
    FAttributes.ptIndent.inFirst *= factor;
    FAttributes.ptIndent.inLeft *= factor;
    ScaleTabs(factor);
}

// Drawing code divides by this value, so a missing EditorInfo and a zero, negative or non-finite
// scale all give 1.
double TParagraphItem::scale() const
{
    const double s = EditorInfo ? double(EditorInfo->eiScale) : 1.0;
    return (std::isfinite(s) && s > 0) ? s : 1.0;
}

const QPainterPath* TParagraphItem::BulletGlyph()
{
    // The flag is set before the attempt, so a glyph the factory cannot supply is asked for once
    // and not on every draw. SetFormat and EnlargeReduceSize clear it.
    if (!FBulletTried) {
        FBulletTried = true;
        const TBullet& b = FAttributes.ptBullet;
        // The outline is made at its final scaled size: at scale 1.5 a bullet of size 0 gives 12 *
        // 1.5 = 18. This is why the drawing code divides the glyph's width by the scale to get
        // back to unscaled units.
        const float size = float(RoundToInt(b.blSize >= 1 ? b.blSize * scale() : 12 * scale()));
        if (glyphFactory()) {
            if (std::optional<QPainterPath> p = glyphFactory()(b.blChar, size)) {
                const QRectF br = p->boundingRect();
                // Moves the outline so that its bounding box starts at (0, 0); the DrawBullet
                // overloads can then place it by its top left corner alone.
                FBullet = p->translated(-br.topLeft());
            }
        }
    }
    return FBullet ? &*FBullet : nullptr;
}

void TParagraphItem::DrawBullet(TCanvas* canvas, double lineHeight, double x, double y)
{
    const QPainterPath* g = BulletGlyph();
    if (!canvas || !g)
        return;
    const double s = scale();
    const QRectF br = g->boundingRect();
    const double w = br.width() / s;
    // Centres the glyph in the bullet indent to the left of x. With x = 100, an indent of 0.3 inch
    // (28.8 pixels) and a glyph 8.8 wide, the left edge is 100 - 10 - 8.8 = 81.2, which leaves 10
    // pixels on either side.
    const double left = s * (x - (96 * SafeInches(FAttributes.ptBullet.blIndent) - w) / 2 - w);
    const double top = (lineHeight - br.height()) / 2 + s * y;
    canvas->Fill.Color = ColorToAlpha(FAttributes.ptBullet.blColor);
    canvas->FillPath(g->translated(left, top), 1.0f);
}

void TParagraphItem::DrawBullet(TCanvas* canvas, const TLineInfo& line, double top)
{
    const QPainterPath* g = BulletGlyph();
    if (!canvas || !g)
        return;
    const double s = scale();
    const QRectF br = g->boundingRect();
    const double w = br.width() / s;
    const double left = line.tmRegion.left() - (96 * SafeInches(FAttributes.ptBullet.blIndent) - w) / 2 - w;
    // Sets the bottom of the glyph on the text baseline: from the line's top down by the baseline
    // and the extra height, then up by the glyph's unscaled height.
    const double gtop = top + line.tmBaseline + line.tmLineRegion.MoreHeight - br.height() / s;
    canvas->Fill.Color = ColorToAlpha(FAttributes.ptBullet.blColor);
    canvas->FillPath(g->translated(left * s, gtop * s), 1.0f);
}

// Draws the part of the paragraph's border that belongs to the current line. It relies on
// GetParaInfo having set tmTopBorder, tmBottomBorder, tmFirstLine and tmParaRegion for this line.
void TParagraphItem::DrawParaBorder(TCanvas* canvas)
{
    if (!canvas || !EditorInfo)
        return;
    const TLineInfo& L = EditorInfo->eiCurrentLine;
    TBorder b = FAttributes.ptBorder;
    const bool lastLine = L.tmBreakPara || L.tmEndOfDoc;
    // Edges are removed from a local copy, so the stored format stays as it is. The top edge is
    // drawn only on a first line whose previous paragraph is not in the same box; otherwise a rule
    // would cut through the box. The bottom edge follows the same logic on the last line.
    if (L.tmTopBorder || !L.tmFirstLine)
        b.btTop.beStyle = 0;
    if (L.tmBottomBorder || !lastLine)
        b.btBottom.beStyle = 0;
    int left = L.tmParaRegion.left(), top = L.tmParaRegion.top();
    int right = EdgeRight(L.tmParaRegion), bottom = EdgeBottom(L.tmParaRegion);
    // Where the box ends, it is stretched over the space after the paragraph, converted from
    // points to pixels: 6 pt becomes 6 * 96 / 72 = 8. The space before is taken in at the top in
    // the same way.
    if (L.tmBreakPara && !L.tmBottomBorder)
        bottom += FAttributes.ptAfter * 96 / 72;
    if (L.tmFirstLine && !L.tmTopBorder)
        top -= FAttributes.ptBefore * 96 / 72;
    DrawParagraphBorder(canvas, left, top, right, bottom, b, float(scale()));
}

void TParagraphItem::PreviewPara(TCanvas* canvas, const QRectF& r, double divisor)
{
    // Written as a negated comparison so that a NaN divisor is turned away along with zero and
    // negative ones.
    if (!canvas || !(divisor > 0))
        return;
    const double s = scale();
    // Ratio that shrinks real widths to the preview: with a width of 205 and a divisor of 400 it
    // is 0.5, so an indent of 1 inch takes 48 pixels instead of 96.
    const double e = (r.width() - 5) / divisor;
    auto pv = [&](double inches) { return 96.0 * SafeInches(inches) * e; };
    const TParaFormat& f = FAttributes;
    const TBullet& bl = f.ptBullet;
    canvas->Fill.Color = 0xFFC0C0C0u;
    canvas->FillRect(QRectF(r.left() * s, r.top() * s, r.width() * s, 8 * s), 1.0f);
    // The shaded box starts at the leftmost text, so a hanging bullet or a negative first-line
    // indent moves its edge left of the left indent. A positive first-line indent leaves it there.
    double textLeft = r.left() + pv(f.ptIndent.inLeft);
    if (bl.blPresent && bl.blHanging)
        textLeft -= pv(bl.blIndent);
    else if (f.ptIndent.inFirst < 0)
        textLeft += pv(f.ptIndent.inFirst);
    canvas->Fill.Color = ColorToAlpha(f.ptShading);
    canvas->FillRect(QRectF(textLeft * s, (r.top() + 9) * s, (r.right() - textLeft) * s, (r.bottom() - r.top() - 9) * s), 1.0f);
    // The border call takes unscaled coordinates plus the scale, whereas the direct canvas calls
    // around it multiply by s themselves.
    DrawParagraphBorder(canvas, RoundToInt(textLeft), RoundToInt(r.top() + 9), RoundToInt(r.right()), RoundToInt(r.bottom()),
                        f.ptBorder, float(s));
    const double inL = f.ptBorder.btLeft.beStyle ? 8 : 0;
    const double inR = f.ptBorder.btRight.beStyle ? 8 : 0;
    const double left = r.left() + pv(f.ptIndent.inLeft) + inL;
    const double right = r.right() - pv(f.ptIndent.inRight) - inR - 2;
    // With a hanging bullet the first line starts level with the others, and the first-line indent
    // is ignored, as in GetParaInfo.
    const double first = (bl.blPresent && bl.blHanging) ? left : left + pv(f.ptIndent.inFirst);
    canvas->Stroke.Thickness = float(3 * s);
    canvas->Stroke.Dash = TStrokeDash::Solid;
    canvas->Stroke.Color = 0xFFC0C0C0u;
    canvas->DrawLine(QPointF(first * s, (r.top() + 18) * s), QPointF(right * s, (r.top() + 18) * s), 1.0f);
    canvas->DrawLine(QPointF(left * s, (r.top() + 26) * s), QPointF(right * s, (r.top() + 26) * s), 1.0f);
    canvas->DrawLine(QPointF(left * s, (r.top() + 34) * s), QPointF((right - 20) * s, (r.top() + 34) * s), 1.0f);
    if (bl.blPresent)
        DrawBullet(canvas, 16, left, r.top() + 27);
    canvas->Stroke.Thickness = float(s);
    canvas->Stroke.Color = 0xFFFFFFFFu;
    for (const TTab& t : f.ptTabs) {
        if (t.tbDefault)
            continue;
        // Tab marks are measured from the text's left edge and drawn as short ticks in the lower
        // part of the bar at the top. Default stops were skipped above.
        const double x = left + pv(t.tbPosition);
        canvas->DrawLine(QPointF(x * s, (r.top() + 6) * s), QPointF(x * s, (r.top() + 8) * s), 1.0f);
    }
}

QString TParagraphItem::describe(bool en) const
{
    const TParaFormat& f = FAttributes;
    const QLocale loc;
    // Numbers follow the user's locale, so the decimal separator in the description can vary.
    auto num = [&](double v) { return loc.toString(v, 'g', 7); };
    const QString crlf = QStringLiteral("\r\n");
    QString s = (en ? QStringLiteral("~BParagraph format:~b") : QStringLiteral("Định dạng đoạn:")) + crlf;
    s += en ? QStringLiteral("     Margins: ") : QStringLiteral("     Lề: ");
    s += (en ? QStringLiteral("First line: ") : QStringLiteral("Dòng đầu: ")) + num(f.ptIndent.inFirst);
    s += (en ? QStringLiteral("\"; Left: ") : QStringLiteral("\"; Lề trái: ")) + num(f.ptIndent.inLeft);
    s += (en ? QStringLiteral("\"; Right: ") : QStringLiteral("\"; Lề phải: ")) + num(f.ptIndent.inRight);
    s += QStringLiteral("\"") + crlf;
    s += en ? QStringLiteral("     Shading: ") : QStringLiteral("     Màu nền: ");
    s += QStringLiteral("%1,%2,%3").arg(GetRValue(f.ptShading)).arg(GetGValue(f.ptShading)).arg(GetBValue(f.ptShading));
    s += en ? QStringLiteral("; Borders: ") : QStringLiteral("; Khung: ");
    static const char16_t* enEdges[4] = {u"Left ", u"Top ", u"Right ", u"Bottom "};
    static const char16_t* viEdges[4] = {u"Trái ", u"Trên ", u"Phải ", u"Dưới "};
    for (int i = 0; i < 4; ++i)
        if (f.ptBorder.Edge(i).beStyle != 0)
            s += QString::fromUtf16(en ? enEdges[i] : viEdges[i]);
    s += crlf;
    s += en ? QStringLiteral("     Bullet: ") : QStringLiteral("     Hoa thị: ");
    if (f.ptBullet.blPresent)
        s += (en ? QStringLiteral("Yes; Bullet character: ") : QStringLiteral("Có; Ký tự hoa thị: "))
            + QString::number(f.ptBullet.blChar) + QStringLiteral("; Font: ") + f.ptBullet.FaceName();
    else
        s += en ? QStringLiteral("No.") : QStringLiteral("Không.");
    s += crlf;
    s += en ? QStringLiteral("     Tab count: ") : QStringLiteral("     Số vị trí tab: ");
    int set = 0;
    for (const TTab& t : f.ptTabs)
        set += t.tbDefault ? 0 : 1;
    s += QString::number(set) + crlf;
    s += (en ? QStringLiteral("     Before: ") : QStringLiteral("     Đầu đoạn:")) + QString::number(f.ptBefore);
    s += (en ? QStringLiteral("pt; After: ") : QStringLiteral(" pt; Cuối đoạn:")) + QString::number(f.ptAfter);
    s += en ? QStringLiteral("pt; Line spacing: ") : QStringLiteral(" pt; Khoảng cách dòng: ");
    static const char16_t* enModes[6] = {u"Single", u"1.5 lines", u"Double", u"At least", u"Exactly", u"Multiply"};
    static const char16_t* viModes[6] = {u"Đơn", u"Gấp rưỡi", u"Gấp đôi", u"Tối thiểu", u"Quy định", u"Gấp bội"};
    const std::uint32_t mode = LoWord(f.ptLineSpacing);
    // The low word of the line spacing selects the name, for example 1 gives "1.5 lines". The
    // check keeps a stored value above 5 from reading past the six names; the text then ends
    // without one.
    if (mode <= 5)
        s += QString::fromUtf16(en ? enModes[mode] : viModes[mode]);
    return s;
}

QString TParagraphItem::Description() const { return describe(false); }
QString TParagraphItem::EnglishDescription() const { return describe(true); }

// ---- table ----

void TEditorParagraphs::Clear()
{
    List.clear();
    CreateDefaultPara();
}

// Appends an entry and does not empty the table first, which is why Clear empties List before
// calling it. The other callers here do so only when the table is empty.
void TEditorParagraphs::CreateDefaultPara()
{
    TBorder b;
    for (int i = 0; i < 4; ++i)
        b.Edge(i) = TBorderEdge{0, 2.0, 0};
    auto item = std::make_unique<TParagraphItem>(TIndent{}, 3, b, 0xFFFFFF);
    item->EditorInfo = EditorInfo;
    List.push_back(std::move(item));
}

// Neither checks the 128-entry limit nor sets EditorInfo; addSteps does both around this call.
int TEditorParagraphs::Add(std::unique_ptr<TParagraphItem> item)
{
    List.push_back(std::move(item));
    return Count() - 1;
}

TParagraphItem* TEditorParagraphs::GetFormatItem(int index) const
{
    if (List.empty())
        return nullptr;
    // An index outside the table falls back to entry 0, so the result is null only for an empty
    // table.
    if (index < 0 || index >= Count())
        index = 0;
    return List[std::size_t(index)].get();
}

// Anchor of all the index navigation. In "ab\r\ncd" the indices 0 to 3 give 2, the CR, and 4 to 6
// give 6, the terminator. Values below 0 or past the end are clamped first, so the result lies
// within 0 to TextLength().
std::uint32_t TEditorParagraphs::ParaEndAt(std::int64_t i) const
{
    const TEditorBuffer& b = *EditorInfo->eiBuffers;
    const std::uint32_t n = b.TextLength();
    const char16_t* t = b.TextBuffer();
    std::int64_t e = std::clamp<std::int64_t>(i, 0, n);
    if (e > 0 && e < n && t[e] == u'\n' && t[e - 1] == u'\r')
        --e; // an LF belongs to the CR before it
    while (e < n && t[e] != u'\r')
        ++e;
    return std::uint32_t(e);
}

// Reads the index and also repairs it: a byte beyond the table is overwritten with the last
// entry's index. That write is why the method is not const.
std::uint8_t TEditorParagraphs::GetParaAttr(std::int64_t i)
{
    std::uint8_t* f = EditorInfo->eiBuffers->FormatBuffer();
    const std::uint32_t e = ParaEndAt(i);
    if (f[e] >= Count())
        f[e] = std::uint8_t(Count() - 1);
    return f[e];
}

void TEditorParagraphs::SetParaAttr(std::int64_t i, std::uint8_t b)
{
    TEditorBuffer& buf = *EditorInfo->eiBuffers;
    if (b >= Count())
        b = std::uint8_t(Count() - 1);
    const std::uint32_t e = ParaEndAt(i);
    buf.FormatBuffer()[e] = b;
    // True when this paragraph's CR LF ends the text. The empty paragraph after it, whose end is
    // the terminator, then takes the same format; SetParaAlign does the same for alignment.
    if (e < buf.TextLength() && e + 2 == buf.TextLength())
        buf.FormatBuffer()[buf.TextLength()] = b;
}

std::uint16_t TEditorParagraphs::GetParaWord(std::int64_t i) const
{
    const std::uint8_t* f = EditorInfo->eiBuffers->FormatBuffer();
    const std::uint32_t e = ParaEndAt(i);
    // For the last paragraph e is the terminator, so the format buffer has to hold at least
    // TextLength() + 2 bytes. The low byte is the format index, the high byte carries the
    // alignment bits.
    return std::uint16_t(f[e] | (f[e + 1] << 8));
}

void TEditorParagraphs::SetParaWord(std::int64_t i, std::uint16_t w)
{
    std::uint8_t* f = EditorInfo->eiBuffers->FormatBuffer();
    const std::uint32_t e = ParaEndAt(i);
    // Only the index half is limited to the table; the high byte is stored whole, including the
    // bits above the alignment.
    f[e] = std::uint8_t(std::min<int>(w & 0xFF, Count() - 1));
    f[e + 1] = std::uint8_t(w >> 8);
}

std::uint8_t TEditorParagraphs::GetParaAlign(std::int64_t i) const
{
    return EditorInfo->eiBuffers->FormatBuffer()[ParaEndAt(i) + 1] & 3;
}

void TEditorParagraphs::SetParaAlign(std::int64_t i, std::uint8_t a)
{
    TEditorBuffer& buf = *EditorInfo->eiBuffers;
    std::uint8_t* f = buf.FormatBuffer();
    const std::uint32_t e = ParaEndAt(i);
    // Replaces bits 0-1 and keeps the rest: 0x85 with alignment 2 becomes 0x86.
    f[e + 1] = std::uint8_t((f[e + 1] & ~3) | (a & 3));
    if (e < buf.TextLength() && e + 2 == buf.TextLength())
        f[buf.TextLength() + 1] = std::uint8_t((f[buf.TextLength() + 1] & ~3) | (a & 3));
}

TParagraphItem* TEditorParagraphs::GetParaOfIndex(std::int64_t i) { return GetFormatItem(GetParaAttr(i)); }

std::uint32_t TEditorParagraphs::StartParaIndex(std::int64_t i) const
{
    const char16_t* t = EditorInfo->eiBuffers->TextBuffer();
    // Starts one before the paragraph's own end, since the search for the previous CR would
    // otherwise stop at once on this paragraph's CR.
    std::int64_t k = std::int64_t(ParaEndAt(i)) - 1;
    while (k >= 0 && t[k] != u'\r')
        --k;
    // Skips the CR and its LF: in "ab\r\ncd" the CR at 2 gives a start of 4. With no CR before it,
    // the paragraph starts at 0.
    return k >= 0 ? std::uint32_t(k + 2) : 0;
}

// One past the CR or terminator, so a half-open range from StartParaIndex to here includes the
// byte that holds the format index.
std::uint32_t TEditorParagraphs::EndOfParaIndex(std::int64_t i) const { return ParaEndAt(i) + 1; }

int TEditorParagraphs::GetPrevParaIndex(std::int64_t i) const
{
    const std::uint32_t start = StartParaIndex(i);
    if (start < 2)
        return -1;
    // The start follows a CR LF, so two back is the previous paragraph's CR. Unlike GetParaAttr,
    // this leaves a byte beyond the table alone and answers -1.
    const std::uint8_t b = EditorInfo->eiBuffers->FormatBuffer()[start - 2];
    return b < Count() ? b : -1;
}

int TEditorParagraphs::GetNextParaIndex(std::int64_t i) const
{
    const TEditorBuffer& buf = *EditorInfo->eiBuffers;
    const std::uint32_t e = ParaEndAt(i);
    if (e >= buf.TextLength())
        return -1;
    // e + 2 steps over the CR LF to the start of the next paragraph, and its index is read at that
    // paragraph's own end.
    const std::uint8_t b = buf.FormatBuffer()[ParaEndAt(std::int64_t(e) + 2)];
    return b < Count() ? b : -1;
}

namespace {

// Tells whether two neighbours share one border box, so that no edge is drawn between them. Their
// outer left edges, right indents and all four border edges have to agree, and at least one edge
// must have a style with a bit of 0xF0 set; two plain paragraphs therefore do not count as a box.
bool sameBox(const TParagraphItem* a, const TParagraphItem* b)
{
    if (!a || !b)
        return false;
    auto leftEdge = [](const TIndent& in) {
        const double f = SafeInches(in.inFirst), l = SafeInches(in.inLeft);
        return std::nearbyint((f < 0 ? l + f : l) * 100.0);
    };
    const TParaFormat& x = a->Format();
    const TParaFormat& y = b->Format();
    if (leftEdge(x.ptIndent) != leftEdge(y.ptIndent) || !(x.ptIndent.inRight == y.ptIndent.inRight))
        return false;
    bool boxA = false, boxB = false;
    for (int i = 0; i < 4; ++i) {
        const TBorderEdge& p = x.ptBorder.Edge(i);
        const TBorderEdge& q = y.ptBorder.Edge(i);
        if (p.beStyle != q.beStyle || p.beColor != q.beColor || !(p.beSpace == q.beSpace))
            return false;
        boxA = boxA || (p.beStyle & 0xF0);
        boxB = boxB || (q.beStyle & 0xF0);
    }
    return boxA && boxB;
}

} // namespace

// Prepares eiCurrentLine for laying out a line of the paragraph at i. GetParaAttr runs first and
// may repair the paragraph's index. The vertical extent of tmParaRegion is carried over from what
// it already held; the horizontal edges are set here.
TParagraphItem* TEditorParagraphs::GetParaInfo(std::int64_t i, bool first)
{
    TParagraphItem* item = GetFormatItem(GetParaAttr(i));
    TLineInfo& L = EditorInfo->eiCurrentLine;
    const int pi = GetPrevParaIndex(i), ni = GetNextParaIndex(i);
    TParagraphItem* prev = pi >= 0 ? GetFormatItem(pi) : nullptr;
    TParagraphItem* next = ni >= 0 ? GetFormatItem(ni) : nullptr;
    L.tmAlignment = GetParaAlign(i);
    L.tmTopBorder = sameBox(prev, item);
    L.tmBottomBorder = sameBox(next, item);
    L.tmSamePrevPara = item == prev;
    L.tmSameNextPara = item == next;
    const TParaFormat& f = item->Format();
    const QRect& bound = EditorInfo->eiBoundRect;
    int left = bound.left() + px(f.ptIndent.inLeft);
    int right = EdgeRight(bound) - px(f.ptIndent.inRight);
    L.tmLeftIndent = left;
    const int h = px(f.ptIndent.inFirst);
    const int top = L.tmParaRegion.top(), bottom = EdgeBottom(L.tmParaRegion);
    // The paragraph's region reaches out to a hanging first line: a left indent of 48 pixels with
    // a first line of -24 starts it at 24. It is the same for each line of the paragraph, unlike
    // the text region below.
    L.tmParaRegion = EdgesRect(h <= 0 ? left + h : left, top, right, bottom);
    L.tmBkgndRegion = bound;
    // Only the first line is shifted by the first-line indent, and not when a hanging bullet
    // occupies that space.
    if (first && !(f.ptBullet.blPresent && f.ptBullet.blHanging))
        left += h;
    L.tmLeftIndent += 5;
    left += 5;
    right -= 5;
    if (f.ptBorder.btLeft.beStyle) {
        // Integer arithmetic: 192 / 72 gives 2 whole pixels between border and text.
        left += 2 * 96 / 72;
        L.tmLeftIndent += 2 * 96 / 72;
    }
    if (f.ptBorder.btRight.beStyle)
        right -= 2 * 96 / 72;
    L.tmRegion = EdgesRect(left, bound.top(), right, EdgeBottom(bound));
    L.tmFirstLine = first;
    L.tmLineRegion.Left = clamp16(left);
    L.tmLineRegion.Right = clamp16(right);
    L.tmLineRegion.MoreHeight = 0;
    return item;
}

// Tells whether rewriting an entry in place would also change paragraphs outside the selection, or
// outside the caret's paragraph when nothing is selected. For dtUseTemplate it answers true at
// once, which keeps GetFormat from altering the table.
bool TEditorParagraphs::sharedOutside(int current) const
{
    if (EditorInfo->eiEditorType == TEditorDocumentType::dtUseTemplate)
        return true;
    const TEditorBuffer& b = *EditorInfo->eiBuffers;
    std::uint32_t rs, re;
    if (EditorInfo->eiSelecting) {
        rs = StartParaIndex(std::min(EditorInfo->eiSelStart, EditorInfo->eiSelEnd));
        re = EndOfParaIndex(std::max(EditorInfo->eiSelStart, EditorInfo->eiSelEnd));
    } else {
        rs = StartParaIndex(EditorInfo->eiIndex);
        re = EndOfParaIndex(EditorInfo->eiIndex);
    }
    const std::uint32_t n = b.TextLength();
    for (std::uint32_t p = 0; p <= n; ++p) {
        // Selection ends are widened to whole paragraphs, and re lies just past the last CR or
        // terminator, so that paragraph's own index byte is skipped too.
        if (p >= rs && p < re)
            continue;
        const bool end = p == n || b.TextBuffer()[p] == u'\r';
        if (end && b.FormatBuffer()[p] == current)
            return true;
    }
    return false;
}

bool TEditorParagraphs::usedByText(int index) const
{
    const TEditorBuffer& b = *EditorInfo->eiBuffers;
    const std::uint32_t n = b.TextLength();
    // p runs up to n inclusive, because the terminator carries the last paragraph's index. Even an
    // empty text therefore uses one entry.
    for (std::uint32_t p = 0; p <= n; ++p)
        if ((p == n || b.TextBuffer()[p] == u'\r') && b.FormatBuffer()[p] == index)
            return true;
    return false;
}

int TEditorParagraphs::addSteps(const TParaFormat& f, bool reuse)
{
    // The full table answers Count(), an index no entry has, so a caller can recognise it. Passed
    // on unchecked, GetFormatItem maps it to entry 0 and SetParaAttr to the last entry.
    if (Count() >= 128)
        return Count();
    // With dtUseTemplate the table does not grow here; a format without a match is answered with
    // the last entry.
    if (EditorInfo->eiEditorType == TEditorDocumentType::dtUseTemplate)
        return Count() - 1;
    // Taking over an entry no paragraph uses keeps the table small without shifting other indices.
    // A dtTemplate document keeps its unused entries, so a new one is added there.
    if (reuse && EditorInfo->eiEditorType != TEditorDocumentType::dtTemplate) {
        for (int i = 0; i < Count(); ++i)
            if (!usedByText(i)) {
                List[std::size_t(i)]->SetFormat(f);
                return i;
            }
    }
    auto item = std::make_unique<TParagraphItem>(f);
    item->EditorInfo = EditorInfo;
    return Add(std::move(item));
}

int TEditorParagraphs::FindParaFormat(const TParaFormat& f) const
{
    for (int i = 0; i < Count(); ++i)
        if (List[std::size_t(i)]->SameAs(f))
            return i;
    return -1;
}

int TEditorParagraphs::AddParaFormat(const TParaFormat& f)
{
    const int i = FindParaFormat(f);
    return i >= 0 ? i : addSteps(f, true);
}

int TEditorParagraphs::AppendParaFormat(const TParaFormat& f)
{
    const int i = FindParaFormat(f);
    return i >= 0 ? i : addSteps(f, false);
}

// Finds the index for a changed format. A matching entry wins; otherwise the current entry is
// rewritten if no paragraph outside the selection uses it. For example, if entry 3 is used only
// inside the selection it keeps its number with new content, but one further paragraph using it
// sends f to addSteps.
int TEditorParagraphs::GetFormat(int current, const TParaFormat& f)
{
    // Called only for its repair of an index byte beyond the table; the result is not needed.
    // sharedOutside and usedByText compare the raw bytes, so this comes before them.
    GetParaAttr(EditorInfo->eiSelecting ? EditorInfo->eiSelStart : EditorInfo->eiIndex);
    if (const int i = FindParaFormat(f); i >= 0)
        return i;
    // The range checks come first, so sharedOutside is reached only with an index the table holds.
    if (current < 0 || current >= Count() || sharedOutside(current))
        return addSteps(f, true);
    List[std::size_t(current)]->SetFormat(f);
    return current;
}

std::uint32_t TEditorParagraphs::GetParaColor(int index) const
{
    if (index < 0 || index >= Count())
        return 0xFFFFFF;
    return List[std::size_t(index)]->Shading();
}

void TEditorParagraphs::SetParaColor(int index, std::uint32_t color)
{
    if (index >= 0 && index < Count())
        List[std::size_t(index)]->SetShading(color);
}

void TEditorParagraphs::EnlargeReduceSize(int delta) { for (auto& i : List) i->EnlargeReduceSize(delta); }
void TEditorParagraphs::Monochrome() { for (auto& i : List) i->Monochrome(); }
void TEditorParagraphs::GrayScale() { for (auto& i : List) i->GrayScale(); }
void TEditorParagraphs::Scale(double factor) { for (auto& i : List) i->Scale(factor); }
void TEditorParagraphs::ScaleTabs(double factor) { for (auto& i : List) i->ScaleTabs(factor); }

QByteArray TEditorParagraphs::SaveToBytes() const
{
    QByteArray out;
    out.reserve(qsizetype(Size()));
    for (const auto& i : List)
        out.append(i->Format().ToBytes());
    return out;
}

bool TEditorParagraphs::SaveToStream(QIODevice* stream) const
{
    const QByteArray b = SaveToBytes();
    return stream && stream->write(b) == b.size();
}

void TEditorParagraphs::replaceAll(std::vector<std::unique_ptr<TParagraphItem>> items)
{
    List = std::move(items);
    // Items built from stored records have no EditorInfo yet. Without it scale() would answer 1
    // and DrawParaBorder would draw nothing.
    for (auto& i : List)
        i->EditorInfo = EditorInfo;
    if (List.empty())
        CreateDefaultPara();
}

qint64 TEditorParagraphs::LoadFrom(QByteArrayView block, qint64 offset, int count)
{
    // All records are read into a separate list first, so a failure leaves the current table as it
    // was. Read works the same way.
    auto items = ReadTableItems<TParagraphItem, TParaFormat, kParaFormatSize>(block, offset, count);
    if (!items)
        return -1;
    replaceAll(std::move(*items));
    return offset + qint64(count) * kParaFormatSize;
}

bool TEditorParagraphs::Read(QIODevice* stream, int count)
{
    auto items = ReadTableItems<TParagraphItem>(stream, count);
    if (!items)
        return false;
    replaceAll(std::move(*items));
    return true;
}

// Removes an entry and renumbers the text to match. Deleting index 2 of 5 turns bytes of 2 into 0,
// 3 into 2 and 4 into 3. The last remaining entry is never removed, which keeps the table from
// becoming empty.
void TEditorParagraphs::DeleteFormat(int index)
{
    if (index < 0 || index >= Count() || Count() <= 1)
        return;
    TEditorBuffer& b = *EditorInfo->eiBuffers;
    const std::uint32_t n = b.TextLength();
    for (std::uint32_t p = 0; p <= n; ++p) {
        // Only the bytes at a CR or the terminator are format indices; lowering the others would
        // damage data such as the alignment bits.
        if (p != n && b.TextBuffer()[p] != u'\r')
            continue;
        std::uint8_t& fb = b.FormatBuffer()[p];
        if (fb == index)
            fb = 0;
        else if (fb > index)
            --fb;
    }
    List.erase(List.begin() + index);
    // The check has to wait until both the bytes and the list are changed, since they disagree in
    // between.
    DebugCheckWellFormed(EditorInfo);
}

// Merges entries that CompareWith finds equal, then drops those no paragraph uses. CompareWith is
// the strict test, so entries differing only in a field that does not show are both kept by the
// merge.
void TEditorParagraphs::RemoveSames()
{
    if (Count() < 2)
        return;
    TEditorBuffer& b = *EditorInfo->eiBuffers;
    // Working from the top down normally leaves the lowest of several equal entries: with 1 and 4
    // alike, 4 finds 1 and is the one removed.
    for (int i = Count() - 1; i >= 0 && Count() > 1; --i) {
        if (i >= Count())
            continue;
        int j = -1;
        for (int k = 0; k < Count(); ++k)
            if (k != i && List[std::size_t(i)]->CompareWith(*List[std::size_t(k)])) {
                j = k;
                break;
            }
        if (j < 0)
            continue;
        // The paragraphs have to move to j before the deletion, because DeleteFormat sends any
        // that still use i to entry 0.
        const std::uint32_t n = b.TextLength();
        for (std::uint32_t p = 0; p <= n; ++p)
            if ((p == n || b.TextBuffer()[p] == u'\r') && b.FormatBuffer()[p] == i)
                b.FormatBuffer()[p] = std::uint8_t(j);
        DeleteFormat(i);
    }
    // Runs after the merge and again from the top, so a deletion shifts only entries already
    // looked at. Entry 0 can go too if it is unused, as long as one entry remains.
    for (int i = Count() - 1; i >= 0 && Count() > 1; --i)
        if (!usedByText(i))
            DeleteFormat(i);
}

} // namespace lumora::editor
