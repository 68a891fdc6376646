/*
 * Turns one installed font face into the bytes of a bitmap font. RenderBitmapFont first measures
 * every slot, because all cells share one height and baseline that are known only after the last
 * glyph. Packing then writes cell positions into the header table, and drawing reads them back to
 * fill the atlas. Accent offsets come from comparing oversampled outlines, while outline and
 * shadow are 3 x 3 filters over the finished atlas. Vertical coordinates grow downwards from the
 * baseline, so ink above it is negative.
 */
#include "fontbuild/font_render.h"

#include "base/font/dib_font.h"
#include "base/font/font_file.h"

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace lumora::fontbuild {

using namespace lumora::base;

namespace {

constexpr int kAtlasWidth = 512;
constexpr int kGap = 1;  // empty pixels between cells, so outline and shadow never touch
constexpr int kPad = 1;  // empty columns left and right of the ink inside a cell
constexpr int kOversample = 4; // resolution of the accent placement

// Edges in pen coordinates, in font pixels. Right and bottom are the far edges of the last ink
// pixel, so right - left is the full width.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    double cx() const { return (left + right) / 2; }
};

// Filled by the measuring pass and read by packing and drawing. left is negative when the cell
// starts before the pen, and a slot with used false gets no cell.
struct Slot {
    quint32 glyph = 0;
    bool used = false;
    bool blank = false; // no ink (spaces)
    int left = 0, right = 0; // cell edges from the pen
    int advance = 0;
};

// Returns 0 when the face lacks the character. Index 0 is the missing-glyph box in TrueType, so
// callers can treat it as "none".
quint32 glyphOf(const QRawFont& raw, char32_t c)
{
    if (!raw.supportsCharacter(uint(c)))
        return 0;
    const QList<quint32> g = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
    return g.isEmpty() ? 0 : g.front();
}

// The ink of a glyph outline rasterised at kOversample times the size: a mask and where
// its pixel (0, 0) lies in pen coordinates.
struct Mask {
    QImage image;
    QPointF origin;
    double scale = kOversample;

    // Points outside the image count as empty, which lets inkBox probe neighbours past the edge
    // without its own bounds checks.
    bool at(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height()
            && qAlpha(image.pixel(x, y)) >= 128;
    }
};

// The area must enclose the path, since ink outside it is cut off.
Mask rasterise(const QPainterPath& path, const QRectF& area)
{
    Mask m;
    m.origin = area.topLeft();
    m.image = QImage(int(std::ceil(area.width() * kOversample)) + 2,
                     int(std::ceil(area.height() * kOversample)) + 2, QImage::Format_ARGB32_Premultiplied);
    m.image.fill(0);
    QPainter p(&m.image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The painter applies the later call first: a point is shifted, then enlarged. With
    // area.left() 1, x = 3 lands on (3 - 1) * 4 = 8. In the other order the shift would be one
    // mask pixel instead of four.
    p.scale(kOversample, kOversample);
    p.translate(-area.left(), -area.top());
    p.fillPath(path, Qt::black);
    return m;
}

// The ink of m, without what lies within `reach` pixels of the ink of `minus`, and only
// between the heights minY and maxY (pen coordinates).
std::optional<Box> inkBox(const Mask& m, const Mask* minus = nullptr, double minY = -1e9,
                          double maxY = 1e9)
{
    Box b;
    bool any = false;
    // Three mask pixels are 0.75 font pixels, enough to swallow small edge differences between two
    // drawings of the same base.
    constexpr int reach = 3;
    for (int y = 0; y < m.image.height(); ++y) {
        const double rowY = m.origin.y() + y / m.scale;
        if (rowY < minY || rowY > maxY)
            continue;
        for (int x = 0; x < m.image.width(); ++x) {
            if (!m.at(x, y))
                continue;
            if (minus) {
                bool covered = false;
                // The same x and y index both masks, so m and minus must have been rasterised over
                // the same area.
                for (int dy = -reach; dy <= reach && !covered; ++dy)
                    for (int dx = -reach; dx <= reach && !covered; ++dx)
                        covered = minus->at(x + dx, y + dy);
                if (covered)
                    continue;
            }
            const double px = m.origin.x() + x / m.scale, py = m.origin.y() + y / m.scale;
            if (!any) {
                // A mask pixel covers 1 / scale. With origin (-1, -10), ink at (8, 4) alone gives
                // left 1, right 1.25, top -9, bottom -8.75.
                b = {px, py, px + 1 / m.scale, py + 1 / m.scale};
                any = true;
            } else {
                b.left = std::min(b.left, px);
                b.top = std::min(b.top, py);
                b.right = std::max(b.right, px + 1 / m.scale);
                b.bottom = std::max(b.bottom, py + 1 / m.scale);
            }
        }
    }
    if (!any)
        return std::nullopt;
    return b;
}

// Clamps before narrowing: 200 becomes 127, where a bare cast would wrap to -56.
std::int8_t clampOffset(double v)
{
    return std::int8_t(std::clamp(int(std::lround(v)), -128, 127));
}

// Where the accent of a composite letter sits over its base: found in the font's own
// precomposed letter (its ink minus the base's ink), else placed just above or below the base.
TDibFontAccentPos accentPlace(const QRawFont& raw, const TDibFontComposite& comp, char32_t baseChar,
                              char32_t accentChar)
{
    TDibFontAccentPos pos;
    const quint32 gBase = glyphOf(raw, baseChar);
    const quint32 gAccent = glyphOf(raw, accentChar);
    if (!gBase || !gAccent)
        return pos;
    const QPainterPath base = raw.pathForGlyph(gBase);
    const QPainterPath accent = raw.pathForGlyph(gAccent);
    const QRectF accentArea = accent.boundingRect().adjusted(-1, -1, 1, 1);
    // Measured with the accent at its own pen origin, so the offsets returned below are shifts
    // from that position.
    const std::optional<Box> a = inkBox(rasterise(accent, accentArea));
    if (!a)
        return pos;
    const bool below = comp.accentSlot == kSlotDotBelow;

    const quint32 gComposed = glyphOf(raw, comp.code);
    std::optional<Box> target;
    if (gComposed) {
        const QPainterPath composed = raw.pathForGlyph(gComposed);
        // The union keeps both outlines whole and gives the two masks one common origin, as the
        // subtraction needs.
        const QRectF area = composed.boundingRect().united(base.boundingRect()).adjusted(-2, -2, 2, 2);
        const Mask mb = rasterise(base, area);
        // A tone mark lies above the upper half of the base or below the baseline; what
        // else differs between the two outlines is not the mark.
        const double baseTop = base.boundingRect().top();
        // Heights limit the search: from 0 downwards for a mark below, and down to half the base's
        // top for one above, so a base top of -8 stops it at -4.
        target = below ? inkBox(rasterise(composed, area), &mb, 0.0)
                       : inkBox(rasterise(composed, area), &mb, -1e9, baseTop / 2);
        // Leftovers lower than 30% of the accent are taken for outline differences. For an accent
        // 3 pixels high, anything under 0.9 is dropped and the fallback below applies.
        if (target && target->bottom - target->top < 0.3 * (a->bottom - a->top))
            target.reset();
    }
    if (target) {
        pos.X = clampOffset(target->cx() - a->cx());
        // Aligns the edge facing the base, so the distance to the letter is kept even if the
        // composed mark has another height. A target bottom of -9 against -7 gives -2, which is
        // upwards.
        pos.Y = clampOffset(below ? target->top - a->top : target->bottom - a->bottom);
        return pos;
    }
    const QRectF bb = base.boundingRect();
    // At 12 pixels 8% is 0.96, so the minimum of 1 applies; at 25 pixels the gap is 2.
    const double gap = std::max(1.0, raw.pixelSize() * 0.08);
    pos.X = clampOffset(bb.center().x() - a->cx());
    pos.Y = clampOffset(below ? bb.bottom() + gap - a->top : bb.top() - gap - a->bottom);
    return pos;
}

// Every pixel's alpha picked from the alphas of its 3 x 3 neighbourhood inside the image,
// given as their largest value and their sum.
template <class Pick>
QImage filter3x3(const QImage& src, Pick pick)
{
    // Results go to a separate image, so pixels already filtered do not feed into their
    // neighbours.
    QImage out(src.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(0);
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            int largest = 0, sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx >= 0 && yy >= 0 && xx < src.width() && yy < src.height()) {
                        const int a = qAlpha(src.pixel(xx, yy));
                        largest = std::max(largest, a);
                        sum += a;
                    }
                }
            out.setPixel(x, y, qRgba(0, 0, 0, pick(largest, sum)));
        }
    }
    return out;
}

// The largest value spreads ink one pixel in every direction, diagonals included: a lone opaque
// pixel becomes a 3 x 3 opaque block.
QImage dilate(const QImage& src)
{
    return filter3x3(src, [](int largest, int) { return largest; });
}

// Divides by 9 even at the image border, where missing neighbours count as 0. A lone pixel of 255
// becomes a 3 x 3 block of 28.
QImage blur(const QImage& src)
{
    return filter3x3(src, [](int, int sum) { return sum / 9; });
}

} // namespace

// Also returns empty with a message when a requested bold or italic face is missing or saving
// yields no bytes. Needs a running QGuiApplication and a positive pixelSize.
QByteArray RenderBitmapFont(const FontRequest& request, QString& error)
{
    QFont qf(request.family);
    qf.setPixelSize(request.pixelSize);
    qf.setBold(request.bold);
    qf.setItalic(request.italic);
    qf.setHintingPreference(QFont::PreferFullHinting);
    // Without this, Qt could fill missing characters from other families.
    qf.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(qf);
    // Qt substitutes another family for an unknown one, so a valid font alone does not prove the
    // request was met.
    if (!raw.isValid() || raw.familyName().compare(request.family, Qt::CaseInsensitive) != 0) {
        error = QStringLiteral("The family \"%1\" is not installed").arg(request.family);
        return QByteArray();
    }
    if (request.bold && raw.weight() < QFont::DemiBold) {
        error = QStringLiteral("\"%1\" has no bold face").arg(request.family);
        return QByteArray();
    }
    if (request.italic && raw.style() == QFont::StyleNormal) {
        error = QStringLiteral("\"%1\" has no italic face").arg(request.family);
        return QByteArray();
    }

    // Glyphs and cells of every slot.
    std::vector<Slot> cells(kDibFontSlotCount);
    double top = -std::ceil(raw.ascent()), bottom = std::ceil(raw.descent());
    for (int s = 0; s <= kSlotReplacement; ++s) {
        char32_t c = DibFontSlotChar(s);
        if (c < 0x20 || c == 0x7F)
            continue;
        quint32 g = glyphOf(raw, c);
        // The replacement slot falls back to a hollow square, then a question mark. Other missing
        // characters leave their slot unused.
        if (!g && s == kSlotReplacement) {
            for (char32_t alt : {char32_t(0x25A1), char32_t('?')}) {
                if ((g = glyphOf(raw, alt)))
                    break;
            }
        }
        if (!g)
            continue;
        Slot& slot = cells[std::size_t(s)];
        slot.glyph = g;
        slot.used = true;
        const QList<QPointF> adv = raw.advancesForGlyphIndexes(QList<quint32>{g});
        slot.advance = adv.isEmpty() ? 0 : int(std::lround(adv.front().x()));
        const QRectF box = raw.boundingRect(g);
        if (box.isEmpty()) {
            slot.blank = true;
            slot.left = 0;
            slot.right = std::max(slot.advance, 1);
        } else {
            // Rounds outwards so partly covered edge pixels stay inside. Ink from 0.6 to 5.2 gives
            // left -1 and right 7, a cell 8 wide.
            slot.left = int(std::floor(box.left())) - kPad;
            slot.right = int(std::ceil(box.right())) + kPad;
            // Cells are only as high as the ink needs, so lines keep the font's own spacing.
            top = std::min(top, std::floor(box.top()));
            bottom = std::max(bottom, std::ceil(box.bottom()));
        }
    }
    const int baseline = int(-top);
    const int height = int(bottom - top);

    // Cells packed in rows.
    TDibFontFileHeader h;
    StampDibFontHeader(h);
    SetDibFontHeaderName(h, request.family);
    h.dfSize = std::uint32_t(request.pixelSize);
    h.dfHeight = std::int16_t(height);
    h.dfBaseline = std::int16_t(baseline);
    h.dfExternalLeading = 0;
    int x = 0, row = 0, maxWidth = 0;
    for (int s = 0; s < kDibFontSlotCount; ++s) {
        const Slot& slot = cells[std::size_t(s)];
        if (!slot.used)
            continue;
        const int w = slot.right - slot.left;
        // A cell may end exactly at the edge: width 8 fits at x = 504 but starts a new row at 505.
        if (x + w > kAtlasWidth) {
            x = 0;
            ++row;
        }
        TDibFontCharItem& it = h.dfTable[std::size_t(s)];
        it.fcX = std::uint16_t(x);
        it.fcY = std::uint16_t(row * (height + kGap));
        it.fcWidth = std::uint16_t(w);
        it.fcShift = slot.blank ? 0.0f : float(-slot.left);
        // Width minus shift minus decrease equals the advance. For left -1, right 7 and advance 6
        // that is 8 - 1 - 1 = 6.
        it.fcDecrease = slot.blank ? float(w - slot.advance) : float(slot.right - slot.advance);
        maxWidth = std::max(maxWidth, w);
        x += w + kGap;
    }
    h.dfMaxWidth = std::uint32_t(maxWidth);
    h.dfChannels = kDibFontUsable | kDibFontHasOutline | kDibFontHasShadow;

    QImage atlas(kAtlasWidth, (row + 1) * (height + kGap), QImage::Format_ARGB32_Premultiplied);
    atlas.fill(0);
    {
        QPainter p(&atlas);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::black);
        for (int s = 0; s < kDibFontSlotCount; ++s) {
            const Slot& slot = cells[std::size_t(s)];
            if (!slot.used || slot.blank)
                continue;
            const TDibFontCharItem& it = h.dfTable[std::size_t(s)];
            const QRect cell(it.fcX, it.fcY, it.fcWidth, height);
            // Keeps antialiased spill out of neighbouring cells.
            p.setClipRect(cell);
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes({slot.glyph});
            run.setPositions({QPointF(0, 0)});
            // Subtracting left puts the pen where fcShift says it is, one pixel into the cell when
            // left is -1.
            p.drawGlyphRun(QPointF(cell.left() - slot.left, cell.top() + baseline), run);
        }
    }

    // Accent places of the composite letters.
    for (int i = 0; i < kDibFontCompositeCount; ++i) {
        const TDibFontComposite& comp = kDibFontComposites[std::size_t(i)];
        if (comp.accentSlot == 0)
            continue;
        h.dfAccents[std::size_t(i)] =
            accentPlace(raw, comp, DibFontSlotChar(comp.baseSlot), DibFontSlotChar(comp.accentSlot));
    }

    TDibFont font;
    font.Header = h;
    font.SetFontImage(atlas);
    // Both filters keep the atlas size, so one cell rectangle in the table fits all three images.
    font.SetOutlineBitmap(dilate(atlas));
    font.SetShadowBitmap(blur(atlas));
    QByteArray bytes = font.SaveToBuffer();
    if (bytes.isEmpty())
        error = QStringLiteral("The font could not be written");
    return bytes;
}

} // namespace lumora::fontbuild
