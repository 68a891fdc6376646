/*
 * Keeps the objects embedded in an editor's text (pictures, sounds, captions, drawings, text
 * boxes, equations), from stored bytes to screen and back. A fixed-size record plus a
 * kind-dependent data block becomes an item through Read, which decodes or measures it; DrawObject
 * paints it and notes where, and the hit tests rely on that note. Stored turns an item back into
 * bytes that Read accepts. The list owns the items, and its order is the drawing order, so mouse
 * searches run from the end. In the text an object is the character 1, with its id in the format
 * buffer at the same index. Floated objects follow a text anchor instead, and their positions must
 * be set again after the lines move.
 */
#include "editor/model/objects.h"

#include "editor/model/editor_buffer.h"
#include "editor/model/border_drawing.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/public_resources.h"

#include "base/core/bytes.h"
#include "base/core/general_types.h"
#include "base/canvas/dib_canvas.h"
#include "base/draw/canvas_painter.h"
#include "base/image/dib_object.h"
#include "equation/equation.h"
#include "platform/os/os.h"

#include <QIODevice>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace lumora::editor {

using base::readF64;
using base::readI16;
using base::readI32;
using base::readU16;
using base::readU32;
using base::readU8;
using base::writeF64;
using base::writeI16;
using base::writeI32;
using base::writeU16;
using base::writeU32;
using base::writeU8;

namespace {

// The id text field takes bytes 3 to 131 of the record: 128 characters and one byte more, so the
// width follows at byte 132.
constexpr int kIDTextField = 129;
constexpr int kIDTextMax = 128;

// Scales 0, 1 and 2 are kept and anything larger becomes 1. The 0 is left in the record, and
// scaledSize divides by 1 for it.
std::uint8_t scaleRule(std::uint8_t scale) { return scale > 2 ? 1 : scale; }

// Half to even, as stored sizes are rounded.
int roundEven(double v)
{
    // NaN and infinities have no int value, so they count as 0.
    if (!std::isfinite(v))
        return 0;
    // The clamp comes before the cast, because converting a double outside the int range is
    // undefined. In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(std::clamp(v, -1e9, 1e9)));
}

// Points are 72 to the inch and pixels 96, so a 12 point margin is 16 pixels.
int pointsToPixels(double pt) { return roundEven(pt * 96.0 / 72.0); }

// A float-derived size is kept inside what the 16-bit fields hold, and never 0.
std::uint16_t storedSize(double v) { return std::uint16_t(std::clamp(roundEven(v), 1, 65535)); }

// A size of exactly 0 becomes 5 pixels, so an object with an empty record still has an area to
// draw and to click.
int orFive(int v) { return v == 0 ? 5 : v; }

// A content size on screen: the stored size over the scale divisor (0 read as 1).
int scaledSize(std::uint16_t v, std::uint8_t scale) { return roundEven(double(v) / (scale == 0 ? 1 : scale)); }

} // namespace

bool IsPictureStyle(std::uint16_t style)
{
    return style == osPicture || style == osPictureOld || style == osPictureAlt;
}

// The same styles that TObjectItem::Read accepts. A new style has to be added in both places, or
// it could be created here and then end the reading of a saved list.
bool IsKnownObjectStyle(std::uint16_t style)
{
    return IsPictureStyle(style) || style == osSound || style == osCaption || style == osDrawing
        || style == osTextBox || style == osEquation;
}

// The record is packed: fields follow each other without padding, many at odd offsets, and the
// last one ends at byte 200. The caller provides room for kObjectInfoSize bytes. ReadFrom uses the
// same offsets, so the two must change together.
void TObjectInfo::WriteTo(char* p) const
{
    // Cleared first, so the unused tail of the id text is zero and not whatever the buffer held
    // before.
    std::fill(p, p + kObjectInfoSize, '\0');
    writeU16(p, oiStyle);
    writeU8(p + 2, oiID);
    // Cut at 128, which leaves the field's last byte as the zero that ends the text.
    const qsizetype n = std::min<qsizetype>(oiIDText.size(), kIDTextMax);
    std::copy(oiIDText.constData(), oiIDText.constData() + n, p + 3);
    writeU16(p + 132, oiWidth);
    writeU16(p + 134, oiHeight);
    writeU32(p + 136, oiSize);
    writeU8(p + 140, oiLink ? 1 : 0);
    writeI16(p + 141, oiAction);
    writeU16(p + 143, oiBelowHeight);
    writeU8(p + 145, oiFloated ? 1 : 0);
    writeI32(p + 146, oiPosition);
    writeU8(p + 150, oiLayout);
    writeI32(p + 151, oiData);
    writeF64(p + 155, oiMargins.omLeft);
    writeF64(p + 163, oiMargins.omTop);
    writeF64(p + 171, oiMargins.omRight);
    writeF64(p + 179, oiMargins.omBottom);
    writeU8(p + 187, oiWrapText ? 1 : 0);
    writeU32(p + 188, oiAnchorAt);
    writeU8(p + 192, oiScale);
    writeU8(p + 193, oiAutoDark ? 1 : 0);
    writeU16(p + 194, oiReservedWord);
    writeI32(p + 196, oiReserved2);
}

// Takes the values as they are and checks none of them. The caller makes sure that kObjectInfoSize
// bytes can be read at p, and Read judges style and size afterwards.
TObjectInfo TObjectInfo::ReadFrom(const char* p)
{
    TObjectInfo r;
    r.oiStyle = readU16(p);
    r.oiID = readU8(p + 2);
    // At most 128 characters, up to the first NUL: the field's last byte may be anything.
    const char* t = p + 3;
    int n = 0;
    while (n < kIDTextMax && t[n] != '\0')
        ++n;
    r.oiIDText = QByteArray(t, n);
    // Ties the text limit to the field width that the offsets from 132 onwards assume.
    static_assert(kIDTextField == kIDTextMax + 1);
    r.oiWidth = readU16(p + 132);
    r.oiHeight = readU16(p + 134);
    r.oiSize = readU32(p + 136);
    r.oiLink = readU8(p + 140) != 0;
    r.oiAction = readI16(p + 141);
    r.oiBelowHeight = readU16(p + 143);
    r.oiFloated = readU8(p + 145) != 0;
    r.oiPosition = readI32(p + 146);
    r.oiLayout = readU8(p + 150);
    r.oiData = readI32(p + 151);
    r.oiMargins.omLeft = readF64(p + 155);
    r.oiMargins.omTop = readF64(p + 163);
    r.oiMargins.omRight = readF64(p + 171);
    r.oiMargins.omBottom = readF64(p + 179);
    r.oiWrapText = readU8(p + 187) != 0;
    r.oiAnchorAt = readU32(p + 188);
    r.oiScale = readU8(p + 192);
    r.oiAutoDark = readU8(p + 193) != 0;
    r.oiReservedWord = readU16(p + 194);
    r.oiReserved2 = readI32(p + 196);
    return r;
}

// Twelve lines in a fixed order that FromText reads back by position. Sizes, margins, position,
// action and the link flag are not part of this form, so they do not survive a trip through text.
QString TObjectInfo::GetTextData() const
{
    const QStringList lines = {
        QString::number(oiStyle),          QString::number(oiID),         QString::fromLatin1(oiIDText),
        QString::number(oiFloated ? 1 : 0), QString::number(oiLayout),     QString::number(oiData),
        QString::number(oiWrapText ? 1 : 0), QString::number(oiAnchorAt),  QString::number(oiScale),
        QString::number(oiAutoDark ? 1 : 0), QString::number(oiReservedWord), QString::number(oiReserved2),
    };
    return lines.join(QStringLiteral("\r\n"));
}

TObjectInfo TObjectInfo::FromText(const QString& text)
{
    TObjectInfo r;
    r.oiMargins = TObjectMargins{0, 0, 0, 0};
    r.oiWrapText = false;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // With fewer than twelve lines the text is refused as a whole, and the caller gets a record
    // with zero margins and no wrapping. Lines after the twelfth are ignored.
    if (lines.size() < 12)
        return r;
    auto num = [&](int i) { return lines.at(i).trimmed().toLongLong(); }; // not a number: 0
    // The casts keep the low bits of the number, so a style line of 65537 is read as 1.
    r.oiStyle = std::uint16_t(num(0));
    r.oiID = std::uint8_t(num(1));
    r.oiIDText = lines.at(2).left(kIDTextMax).toLatin1();
    r.oiFloated = num(3) > 0;
    r.oiLayout = std::uint8_t(num(4));
    r.oiData = std::int32_t(num(5));
    r.oiWrapText = num(6) > 0;
    r.oiAnchorAt = std::uint32_t(num(7));
    r.oiScale = std::uint8_t(num(8));
    r.oiAutoDark = num(9) != 0;
    r.oiReservedWord = std::uint16_t(num(10));
    r.oiReserved2 = std::int32_t(num(11));
    // The text form carries no data bytes, so the record is marked as linked. Read likewise
    // expects no data after a linked picture, sound or equation.
    r.oiLink = true;
    return r;
}

// Each way of making an item passes here, so the rules for stored values are applied once for
// reading, copying and creating from text. The info pointer is shared, not owned.
TObjectItem::TObjectItem(TEditorInfo* info, const TObjectInfo& record, QByteArray kindData)
    : EditorInfo(info), Info(record), KindData(std::move(kindData))
{
    if (IsPictureStyle(Info.oiStyle))
        Info.oiScale = scaleRule(Info.oiScale);
    if (Info.oiStyle == osSound) {
        // A sound is as large as its icon on this system, whatever size the record holds.
        Info.oiWidth = Info.oiHeight = std::uint16_t(SoundIconSize());
        Info.oiAction = 0; // read or copied, a sound starts idle
    }
    // Taken after the corrections above. Reset and Fit start from these sizes, so code that sets a
    // new natural size must update them together with the record.
    FOriginWidth = Info.oiWidth;
    FOriginHeight = Info.oiHeight;
}

// The size without margins: a stored width of 300 at scale 2 is 150 on screen. At scale 2 a width
// of 101 gives 50.5, which rounds to the even 50.
int TObjectItem::DataWidth() const { return orFive(scaledSize(Info.oiWidth, Info.oiScale)); }
int TObjectItem::DataHeight() const { return orFive(scaledSize(Info.oiHeight, Info.oiScale)); }

// The width including margins, which count for floated objects alone. An object 300 wide with 9
// points on both sides takes 300 + 12 + 12 = 324 pixels when floated and 300 in a line.
int TObjectItem::Width() const
{
    const TObjectMargins& m = Info.oiMargins;
    const int margins = Info.oiFloated ? pointsToPixels(m.omLeft) + pointsToPixels(m.omRight) : 0;
    return orFive(scaledSize(Info.oiWidth, Info.oiScale) + margins);
}

int TObjectItem::Height() const
{
    const TObjectMargins& m = Info.oiMargins;
    const int margins = Info.oiFloated ? pointsToPixels(m.omTop) + pointsToPixels(m.omBottom) : 0;
    return orFive(scaledSize(Info.oiHeight, Info.oiScale) + margins);
}

// Puts back the natural size that Fit may have reduced. Margins narrowed by Fit stay as they are.
void TObjectItem::Reset()
{
    if (Info.oiStyle == osSound) {
        IsOpen = false; // a sound's reset stops it
        Info.oiAction = 0;
        return;
    }
    Info.oiWidth = std::uint16_t(std::clamp(FOriginWidth, 0, 65535));
    Info.oiHeight = std::uint16_t(std::clamp(FOriginHeight, 0, 65535));
}

// Shrinks the object into the available area and does not enlarge it beyond its natural size. The
// width is settled first and the height works on its result. Inline, 1000 by 500 in 805 by 300:
// the width becomes 800 and the height 400, then the height becomes 300 and the width 600.
void TObjectItem::Fit(int availableWidth, int availableHeight)
{
    if (Info.oiStyle == osSound)
        return;
    // Each fit starts from the natural size. Starting from the last result would make an object
    // smaller with each resize and never let it grow back.
    Info.oiWidth = std::uint16_t(std::clamp(FOriginWidth, 0, 65535));
    Info.oiHeight = std::uint16_t(std::clamp(FOriginHeight, 0, 65535));
    // With content hidden the object is a 10 by 10 box, which needs no fitting.
    if (!ShowContent) {
        Info.oiWidth = Info.oiHeight = 10;
        return;
    }
    TObjectMargins& m = Info.oiMargins;
    auto px = [](double pt) { return pt * 96.0 / 72.0; };
    // No room at all (a view narrower than its reserve) fits nothing: shrinking to a
    // negative size would wrap around the 16-bit fields.
    if (availableWidth > 0) {
        // An inline object leaves 5 pixels of the line free; a floated one leaves its two margins
        // instead.
        double reserve = 5;
        if (Info.oiFloated) {
            reserve = px(m.omLeft + m.omRight);
            // At least 48 pixels should remain for the object. The margin on the side it is placed
            // from goes to 1 point first, then both do. With 500 available and a left margin of
            // 360 points (480 pixels), 20 remain, so the left margin becomes 1 point. The change
            // is made in the record and is saved with it.
            if (48 > availableWidth - reserve) {
                (Info.oiLayout != 0 ? m.omRight : m.omLeft) = 1.0;
                reserve = px(m.omLeft + m.omRight);
                if (48 > availableWidth - reserve) {
                    m.omLeft = m.omRight = 1.0;
                    reserve = px(m.omLeft + m.omRight);
                }
            }
        }
        if (Info.oiWidth + reserve > availableWidth) {
            // Even if the reserve is wider than the view, storedSize gives at least 1, so the
            // value written to the 16-bit field does not wrap.
            Info.oiWidth = storedSize(availableWidth - reserve);
            // The other side follows the natural proportions. With a natural width or height of 0
            // there is no proportion to keep, and the division could be by zero.
            if (FOriginWidth > 0 && FOriginHeight > 0) // a line keeps its other dimension
                Info.oiHeight = storedSize(double(Info.oiWidth) * FOriginHeight / FOriginWidth);
        }
    }
    if (availableHeight > 0) {
        double reserve = 0;
        if (Info.oiFloated) {
            reserve = px(m.omTop + m.omBottom);
            // The same 48 pixel rule for the height: the bottom margin gives way first, then the
            // top one.
            if (48 > availableHeight - reserve) {
                m.omBottom = 1.0;
                reserve = px(m.omTop + m.omBottom);
                if (48 > availableHeight - reserve) {
                    m.omTop = 1.0;
                    reserve = px(m.omTop + m.omBottom);
                }
            }
        }
        // Compares the height left by the width step, so a picture already low enough after that
        // step is not shrunk twice.
        if (Info.oiHeight > availableHeight - reserve) {
            Info.oiHeight = storedSize(availableHeight - reserve);
            if (FOriginWidth > 0 && FOriginHeight > 0)
                Info.oiWidth = storedSize(double(Info.oiHeight) * FOriginWidth / FOriginHeight);
        }
    }
}

// Tells whether a line at y with height h must flow around this object. Both ranges exclude their
// end: an object at 100 with height 50 wraps a line at 149 but not one at 150. A height of 0
// counts as 16, for a line not measured yet. The sums are 64-bit, so positions near the int limit
// do not overflow.
bool TObjectItem::IsWrappedAt(int y, int h) const
{
    // Until the anchor's line has been placed, oiPosition is the value of an earlier layout and
    // must not push text aside.
    if (FPositionInvalid || !Info.oiFloated || !Info.oiWrapText)
        return false;
    const std::int64_t top = y, bottom = std::int64_t(y) + (h == 0 ? 16 : h);
    const std::int64_t otop = Info.oiPosition, obottom = std::int64_t(Info.oiPosition) + Height();
    return top < obottom && otop < bottom;
}

// A loaded equation with its font and its picture. Copies of an object hold the same state through
// a shared pointer, so whatever is changed in it shows in all of them.
struct TObjectItem::TEquationState {
    equation::TEquation Row;
    base::TCanvasFont Font;
    QImage Bitmap; // rendered on first draw
};

namespace {

// A surface as the equation is measured and drawn on: the document's scale and font path.
void prepareSurface(base::TDibCanvas& c, const TEditorInfo* info, const base::TCanvasFont& font)
{
    // LayoutEquation and DrawObject both come through here. If they used different scales or font
    // paths, the measured box would not match the drawn equation. Without an info the scale is 1.
    c.SetScaleFactor(info ? info->eiScale : 1.0f);
    c.SetUseDibFont(info ? info->eiUseDibFont : false);
    c.SetFont(font);
}

} // namespace

// The result of decoding one picture block, replaced as a whole when the block changes.
struct TObjectItem::TPictureState {
    QByteArray Source; // the stored bytes this state was decoded from
    QImage Image;
    bool OldFormat = false;
    QByteArray Bytes; // what is written back
    QImage Inverted;  // the dark-mode copy, made on first use
};

namespace {

bool isDexRecord(const QByteArray& b)
{
    // The length is tested first, so the two fields are read only from a block longer than a
    // header. The identifier alone could match other data by chance, hence the second test of the
    // header size.
    return b.size() > base::kDexHeaderSize && readU16(b.constData()) == std::uint16_t(base::kDexIdentifier)
           && readU16(b.constData() + 22) == base::kDexHeaderSize;
}

} // namespace

// Decodes on first use and returns a reference into the cached state. The reference stays good
// until KindData changes and the picture is asked for again. The image is null for other styles,
// empty data and bytes that cannot be decoded.
const QImage& TObjectItem::Picture() const
{
    // Decoded once per stored block; a block replaced since is decoded again.
    if (FPicture && FPicture->Source.constData() == KindData.constData() && FPicture->Source.size() == KindData.size())
        return FPicture->Image;
    auto state = std::make_shared<TPictureState>();
    // Keeping the array also keeps its memory. The block cannot be freed and its address reused
    // while this state lives, so comparing address and length is enough to detect a replaced
    // block.
    state->Source = KindData;
    state->Bytes = KindData;
    if (IsPictureStyle(Info.oiStyle) && !KindData.isEmpty()) {
        // Becomes true for a record already in the present format. Such a picture is written back
        // byte for byte, not encoded again with each save.
        bool current = false;
        if (isDexRecord(KindData)) {
            base::TDibObject dib;
            if (dib.LoadFromBuffer(QByteArrayView(KindData)) && !dib.IsEmpty()) {
                state->Image = dib.Image();
                state->OldFormat = dib.IsOldFormat();
                current = !state->OldFormat;
            }
        } else {
            state->Image = QImage::fromData(KindData);
        }
        // Old records and ordinary image files are converted once, here, so saving writes the
        // present format. If encoding gives nothing, Bytes keeps the original data.
        if (!state->Image.isNull() && !current) {
            base::TDibObject enc;
            enc.AssignBitmap(state->Image);
            const QByteArray dex = enc.EncodeDex(100);
            if (!dex.isEmpty())
                state->Bytes = dex;
        }
    }
    FPicture = std::move(state);
    return FPicture->Image;
}

namespace {

// Colours inverted, alpha kept (premultiplied: a channel c becomes alpha - c).
QImage invertedCopy(const QImage& image)
{
    // In premultiplied form no channel exceeds alpha, so the differences below cannot be negative.
    // With alpha 128 a red of 100 becomes 28, and a fully transparent pixel stays 0.
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = row[x];
            const int a = qAlpha(p);
            row[x] = qRgba(a - qRed(p), a - qGreen(p), a - qBlue(p), a);
        }
    }
    return out;
}

} // namespace

// The call to Picture comes first because it creates the state that FPicture then points to. A
// picture that did not decode does not count as old.
bool TObjectItem::IsOldFormat() const { return !Picture().isNull() && FPicture->OldFormat; }

const QByteArray& TObjectItem::PictureBytes() const
{
    // Called for its effect: it makes sure FPicture exists and belongs to the current block.
    Picture();
    return FPicture->Bytes;
}

// Draws the caption's single character into a bitmap trimmed to the rows that hold ink, and takes
// the object's size from it. The data block starts with the character in two bytes, followed by
// its format. The bitmap is made at the document's scale, so it must be rendered again when the
// scale changes.
void TObjectItem::RenderCaptionGlyph()
{
    FCaptionGlyph = QImage();
    if (Info.oiStyle != osCaption || KindData.size() < kCaptionInfoSize)
        return;
    const char* c = KindData.constData();
    const QChar ch(char16_t(readU16(c)));
    const TCharFormat format = TCharFormat::ReadFrom(c + 2);
    const double scale = EditorInfo && EditorInfo->eiScale > 0 ? EditorInfo->eiScale : 1.0;
    QFont font(format.FaceName().left(50));
    // Heights beyond any page are cut: a damaged record must not ask for a huge bitmap.
    font.setPixelSize(std::clamp(roundEven(format.ftHeight * 96.0 / 72.0 * scale), 1, 2000));
    font.setBold((format.ftAttr & 1) != 0);
    font.setItalic((format.ftAttr & 2) != 0);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(ch);
    const int height = metrics.height();
    // U+0000 or a character without width leaves no bitmap, and the record keeps the size it was
    // read with.
    if (width > 0 && height > 0 && !ch.isNull()) {
        QImage glyph(width, height, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and the search for inked rows would find them.
        glyph.fill(Qt::transparent);
        {
            // The painter lives in its own block, so drawing has ended before the rows are read.
            QPainter p(&glyph);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(0, metrics.ascent(), QString(ch));
        }
        // Finds the first and last row with any visible pixel. If a glyph 40 rows high has ink in
        // rows 8 to 31, 24 rows are kept.
        int first = -1, last = -1;
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(glyph.constScanLine(y));
            if (std::any_of(row, row + width, [](QRgb v) { return qAlpha(v) != 0; })) {
                if (first < 0)
                    first = y;
                last = y;
            }
        }
        // A blank character such as a space has no inked row; one row is kept so the bitmap is not
        // empty.
        if (first < 0)
            first = last = 0;
        const base::TAlphaColor color = base::ColorToAlpha(base::TColor(format.ftColor));
        // The black glyph served as a coverage mask. Its alpha is joined with the plain text
        // colour, which needs the format that is not premultiplied; the conversion follows once
        // the pixels are set.
        QImage out(width, last - first + 1, QImage::Format_ARGB32);
        for (int y = first; y <= last; ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(glyph.constScanLine(y));
            auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y - first));
            for (int x = 0; x < width; ++x)
                dst[x] = qRgba(qRed(color), qGreen(color), qBlue(color), qAlpha(src[x]));
        }
        FCaptionGlyph = out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The bitmap is in scaled pixels and the record in unscaled ones: 24 rows at scale 2 are
        // stored as 12.
        Info.oiWidth = std::uint16_t(std::clamp(roundEven(out.width() / scale), 0, 65535));
        Info.oiHeight = std::uint16_t(std::clamp(roundEven(out.height() / scale), 0, 65535));
    }
    FOriginWidth = Info.oiWidth;
    FOriginHeight = Info.oiHeight;
}

// Lets the FOnCreateFont handler replace an equation's font. The font travels to the handler as a
// character format and back; true means that it came back different and font was updated.
bool TObjectItem::offerEquationFont(base::TCanvasFont& font)
{
    if (!EditorInfo || !EditorInfo->eiFonts || !EditorInfo->eiFonts->FOnCreateFont)
        return false;
    TCharFormat f;
    f.SetFaceName(font.Family);
    // The size passes through a whole 16-bit number, so 10.5 is offered as 10.
    f.ftHeight = std::int16_t(std::clamp(roundEven(font.Size), 0, 32767));
    f.ftAttr = std::uint8_t(((font.Style & base::fsBold) ? 1 : 0) | ((font.Style & base::fsItalic) ? 2 : 0));
    EditorInfo->eiFonts->FOnCreateFont(this, &f, nullptr);
    base::TCanvasFont offered = font;
    offered.Family = f.FaceName();
    offered.Size = float(f.ftHeight);
    // The handler decides on bold and italic; the other style bits are carried over from the font
    // given.
    offered.Style = std::uint8_t((font.Style & ~(base::fsBold | base::fsItalic)) | ((f.ftAttr & 1) ? base::fsBold : 0)
                                 | ((f.ftAttr & 2) ? base::fsItalic : 0));
    if (offered == font)
        return false;
    font = offered;
    return true;
}

// Replaces the equation with a copy of the one given. KindData is touched only after export,
// import and saving have succeeded, so a failure leaves the object as it was.
void TObjectItem::ResetEquation(const equation::TEquation* equation, const base::TCanvasFont& font)
{
    if (!equation)
        return;
    // A copy through the text form: the object never shares the editor's equation.
    QString text;
    int at = 0;
    equation->ExportTo(text, at);
    equation::TEquation copy;
    // Set back to 0, since the import must start at the beginning of the text just exported.
    at = 0;
    if (!copy.ImportFrom(text, at))
        return;
    const QByteArray stored = copy.SaveToBuffer(font);
    if (stored.isEmpty())
        return;
    KindData = stored;
    LayoutEquation(false); // a new state: the rendered bitmap goes with the old one
}

// Null until LayoutEquation has loaded the stored data. The pointer belongs to the object and ends
// with the next layout, unless a copy still shares the state.
const equation::TEquation* TObjectItem::Equation() const { return FEquation ? &FEquation->Row : nullptr; }
const base::TCanvasFont* TObjectItem::EquationFont() const { return FEquation ? &FEquation->Font : nullptr; }
bool TObjectItem::EquationRendered() const { return FEquation && !FEquation->Bitmap.isNull(); }

void TObjectItem::InvalidateEquation()
{
    if (FEquation)
        FEquation->Bitmap = QImage(); // a cache, also of the copies that share the equation
}

// Loads the equation from KindData and measures it to get the object's size. With offerFont the
// font handler is asked first; ResetEquation passes false, so the font its caller chose is kept.
void TObjectItem::LayoutEquation(bool offerFont)
{
    // Gives up this object's share; copies made earlier keep the old state.
    FEquation.reset();
    // Empty or unreadable data leaves this 10 by 10 size and no equation, and DrawObject then
    // paints nothing for it.
    Info.oiWidth = Info.oiHeight = 10;
    Info.oiBelowHeight = 0;
    if (!KindData.isEmpty()) {
        auto state = std::make_shared<TEquationState>();
        const std::span<const std::uint8_t> block(reinterpret_cast<const std::uint8_t*>(KindData.constData()),
                                                  std::size_t(KindData.size()));
        if (state->Row.LoadFromBuffer(block, &state->Font)) {
            if (offerFont && offerEquationFont(state->Font)) {
                // The replaced font is saved into the block, otherwise the next load would come up
                // with the old one.
                const QByteArray stored = state->Row.SaveToBuffer(state->Font);
                if (!stored.isEmpty())
                    KindData = stored;
            }
            base::TDibCanvas c;
            prepareSurface(c, EditorInfo, state->Font);
            // Font size, spacing and the measuring canvas are set before the sizes are read, since
            // the sizes depend on them.
            state->Row.SetFontSize(state->Font.Size);
            state->Row.UpdateSpacing(c.SpaceWidth());
            state->Row.Invalidate(&c);
            // An equation with no height above its baseline would store -1: the sizes are
            // kept inside the 16-bit fields.
            Info.oiWidth = std::uint16_t(std::clamp(roundEven(state->Row.Width()), 1, 65535));
            // One less than the height above the baseline: 20 is stored as 19. The part below the
            // baseline has its own field.
            Info.oiHeight = std::uint16_t(std::clamp(roundEven(state->Row.AboveHeight()) - 1, 1, 65535));
            Info.oiBelowHeight = std::uint16_t(std::clamp(roundEven(state->Row.BelowHeight()), 0, 65535));
            FEquation = std::move(state);
        }
    }
    // The block may have been rewritten with another font, so its size is taken again.
    Info.oiSize = std::uint32_t(KindData.size());
    FOriginWidth = Info.oiWidth;
    FOriginHeight = Info.oiHeight;
}

// The drawn area without margins, in unscaled pixels. The last drawn y is the top of a floated
// object but the baseline of an inline one. With y 100, height 30 and 8 below, that gives 70 to
// 108 inline and 100 to 138 floated.
QRect TObjectItem::ObjectRect() const
{
    if (Info.oiFloated)
        return EdgesRect(TheX, TheY, TheX + DataWidth(), TheY + DataHeight() + Info.oiBelowHeight);
    return EdgesRect(TheX, TheY - DataHeight(), TheX + DataWidth(), TheY + Info.oiBelowHeight);
}

// Hit test with 5 pixels of tolerance on each side, moved by the origin that PrintFloatedObjectAt
// recorded. An object not drawn has no known place and cannot be hit.
bool TObjectItem::IsPointIn(const QPoint& p) const
{
    if (!FDrawn)
        return false;
    const QRect r = ObjectRect();
    const int left = r.left() - 5 + FOriginX, top = r.top() - 5 + FOriginY;
    const int right = EdgeRight(r) + 5 + FOriginX, bottom = EdgeBottom(r) + 5 + FOriginY;
    return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
}

bool TObjectItem::MouseDown(int x, int y)
{
    if (FDrawn && IsPointIn(QPoint(x, y))) {
        // Set before OnClick, and no member is used after that call, because the click handler may
        // remove this object from the list.
        FIsMouseDown = true;
        OnClick(x, y);
        return true;
    }
    FIsMouseDown = false;
    return false;
}

// Returns false on purpose of the search in the list: it then goes on to the other objects, and
// each one clears its flag.
bool TObjectItem::MouseUp(int, int)
{
    FIsMouseDown = false;
    return false;
}

// Tests the exact rectangle, without the tolerance and the origin shift of IsPointIn.
bool TObjectItem::DoubleClick(int x, int y) const
{
    const QRect r = ObjectRect();
    return FDrawn && x >= r.left() && x < EdgeRight(r) && y >= r.top() && y < EdgeBottom(r);
}

// A click on a sound opens or closes it; with EnableActive off the click ends here and is not
// reported. Other objects pass the click on to the editor.
void TObjectItem::OnClick(int x, int y)
{
    if (Info.oiStyle == osSound) {
        if (!EnableActive)
            return;
        IsOpen = !IsOpen;
        Info.oiAction = IsOpen ? 1 : 0;
        CurrentTime = 0;
        // A sound with stored data is set open whatever the toggle gave, and the editor is not
        // told. Without data the toggle stands and the click goes on to ObjectClick.
        if (!KindData.isEmpty()) {
            IsOpen = true;
            Info.oiAction = 1;
            return;
        }
    }
    if (EditorInfo)
        EditorInfo->ObjectClick(this, x, y);
}

int TObjectItem::SoundIconSize() { return os::ScrollBarsAutoShowing() ? 36 : 28; }

void TObjectItem::Action(base::TCanvas* canvas)
{
    if (Info.oiStyle != osSound || !IsOpen)
        return;
    // Called once per timer step: the first two calls just count, the third redraws the icon.
    if (++CurrentTime < 3)
        return;
    CurrentTime = 0;
    // Drawn again at the point the last draw recorded (an inline icon's baseline).
    DrawObject(canvas, TheX, TheY, EditorInfo && EditorInfo->eiPrinting);
}

// Paints the object at x, y in unscaled pixels; the scale is applied to the coordinates here. y is
// the top of a floated object and the baseline of most inline ones. The data sizes are tested per
// style, so a block too short for its kind is skipped and not read past its end.
void TObjectItem::DrawObject(base::TCanvas* canvas, int x, int y, bool)
{
    // Recorded before the canvas is tested, so a call without a canvas still places the object for
    // hit tests.
    TheX = x;
    TheY = y;
    // A caller that draws with a shifted origin has to set it again after this call.
    FOriginX = FOriginY = 0;
    FDrawn = true;
    if (!canvas)
        return;
    const double scale = EditorInfo ? EditorInfo->eiScale : 1.0;
    auto scaled = [&](double l, double t, double r, double b) {
        return QRectF(QPointF(l * scale, t * scale), QPointF(r * scale, b * scale));
    };
    if (IsPictureStyle(Info.oiStyle)) {
        const int top = Info.oiFloated ? y : y - Height();
        const QRectF box = scaled(x, top, x + DataWidth(), top + DataHeight());
        // With content hidden the picture is not even decoded, and the box below stands in for it.
        QImage image = ShowContent ? Picture() : QImage();
        if (!image.isNull() && FDarkMode && Info.oiAutoDark) {
            if (FPicture->Inverted.isNull())
                FPicture->Inverted = invertedCopy(image);
            image = FPicture->Inverted;
        }
        if (!image.isNull()) {
            canvas->DrawBitmap(image, QRectF(image.rect()), box, EditorInfo ? EditorInfo->ObjectOpacity : 1.0f, false);
        } else {
            canvas->Fill.Color = base::ColorToAlpha(128); // no picture: a dark-red box
            canvas->FillRect(box, 1);
        }
    } else if (Info.oiStyle == osSound) {
        // An inline icon reaches 4 pixels below the baseline.
        const int top = Info.oiFloated ? y : y - DataHeight() + 4;
        PublicResources().dexSpeaker.DrawInRect(canvas, scaled(x, top, x + Info.oiWidth, top + Info.oiHeight), 100,
                                                IsOpen ? 1 : 0, 1, 1);
    } else if (Info.oiStyle == osDrawing && KindData.size() >= kDrawingInfoSize) {
        // The drawing's attributes: shape at byte 0, the two directions at 1 and 5, line width at
        // 9, line colour at 11, fill colour at 15, and the outline and fill flags at 19 and 20.
        const char* d = KindData.constData();
        const std::uint8_t style = readU8(d);
        const std::int32_t dx = readI32(d + 1), dy = readI32(d + 5);
        const int width = readU16(d + 9);
        const bool outline = readU8(d + 19) != 0, fill = readU8(d + 20) != 0;
        double l = x, t = y, r = x + DataWidth(), b = y + DataHeight();
        // The sign of dx and dy tells which corner the line starts from. For a box from 10 to 50
        // and dx of -40 it runs from 50 to 10. The closed shapes are normalized below, so the swap
        // matters for lines alone.
        if (dx <= 0)
            std::swap(l, r);
        if (dy <= 0)
            std::swap(t, b);
        const QRectF box = scaled(l, t, r, b);
        canvas->Stroke.Color = base::ColorToAlpha(base::TColor(readU32(d + 11)));
        canvas->Stroke.Thickness = float(width * scale);
        canvas->Stroke.Dash = base::TStrokeDash::Solid;
        canvas->Fill.Color = base::ColorToAlpha(base::TColor(readU32(d + 15)));
        // Style 0 is a line, 2 an ellipse, and other values a rectangle. Fill comes before
        // outline, or it would cover the inner half of the stroke.
        if (style == 0) {
            canvas->DrawLine(box.topLeft(), box.bottomRight(), 1);
        } else {
            QPainterPath path;
            if (style == 2)
                path.addEllipse(box.normalized());
            else
                path.addRect(box.normalized());
            if (fill)
                canvas->FillPath(path, 1);
            if (outline)
                canvas->DrawPath(path, 1);
        }
    } else if (Info.oiStyle == osEquation && FEquation) {
        TEquationState& e = *FEquation;
        // Rendered once and kept in the shared state. After a change of scale InvalidateEquation
        // must run, or the old bitmap is drawn at its old size.
        if (e.Bitmap.isNull()) {
            base::TDibCanvas c;
            prepareSurface(c, EditorInfo, e.Font);
            // The base point is the baseline; placing it AboveHeight down puts the top of the
            // equation at row 0 of the bitmap.
            e.Row.SetBasePoint(QPointF(0, e.Row.AboveHeight()));
            e.Row.UpdateSpacing(c.SpaceWidth());
            e.Row.SetFontSize(e.Font.Size);
            e.Row.Invalidate(&c);
            const float s = c.ScaleFactor();
            // One space is added to the width as room at the right, and at least one pixel each
            // way keeps the canvas size valid.
            c.SetCanvasSize(std::max(1, roundEven((e.Row.Width() + c.SpaceWidth()) * s)),
                            std::max(1, roundEven(e.Row.Height() * s)));
            if (c.BeginScene()) {
                c.Clear();
                e.Row.Draw(&c);
                c.EndScene();
                // Copied out because the canvas c ends with this block while the bitmap is kept.
                if (c.Bitmap())
                    e.Bitmap = c.Bitmap()->copy();
            }
        }
        if (!e.Bitmap.isNull()) {
            const double top = Info.oiFloated ? y : y - Info.oiHeight;
            // The position is scaled but the size is the bitmap's own, as it was already rendered
            // at the document's scale; scaling it again would enlarge it twice.
            const QRectF dst(QPointF(x * scale, top * scale), QSizeF(e.Bitmap.size()));
            canvas->DrawBitmap(e.Bitmap, QRectF(e.Bitmap.rect()), dst, 1, false);
        }
    } else if (Info.oiStyle == osCaption && KindData.size() >= kCaptionInfoSize) {
        // A zero at byte 90 means that the background is painted, in the colour at byte 86.
        if (readU8(KindData.constData() + 90) == 0) {
            const QRect r = ObjectRect();
            canvas->Fill.Color = base::ColorToAlpha(base::TColor(readU32(KindData.constData() + 86)));
            canvas->FillRect(scaled(r.left(), r.top(), EdgeRight(r), EdgeBottom(r)), 1);
        }
        if (!FCaptionGlyph.isNull())
            canvas->DrawBitmap(FCaptionGlyph, QRectF(FCaptionGlyph.rect()),
                               scaled(x, y, x + Info.oiWidth, y + Info.oiHeight), 1, false);
    } else if (Info.oiStyle == osTextBox && KindData.size() >= kTextInfoSize) {
        const char* t = KindData.constData();
        const QRect r = ObjectRect();
        // The clip keeps long text inside the box. The state must be restored at the end, or
        // everything drawn later would be clipped as well.
        canvas->SaveState();
        canvas->IntersectClipRect(scaled(r.left(), r.top(), EdgeRight(r) + 1, EdgeBottom(r) + 1));
        if (readU8(t + 88) != 0) {
            canvas->Fill.Color = base::ColorToAlpha(base::TColor(readU32(t + 84)));
            canvas->FillRect(scaled(r.left(), r.top(), EdgeRight(r), EdgeBottom(r)), 1);
        }
        const std::int16_t frame = readI16(t + 89);
        if (frame > 0)
            DrawFrameStyle(canvas, r.left(), r.top(), EdgeRight(r), EdgeBottom(r), frame, readU32(t + 91), float(scale));
        if (!Text.isEmpty() && EditorInfo) {
            TFontItem font(TCharFormat::ReadFrom(t));
            font.EditorInfo = EditorInfo;
            font.ReCreateFont();
            // The text keeps 16 pixels from the left and right edges and 8 from the top and
            // bottom.
            const QRectF inner(QPointF(r.left() + 16, r.top() + 8), QPointF(EdgeRight(r) - 16, EdgeBottom(r) - 8));
            font.DrawText(canvas, inner, Text.constData(), int(Text.size()), readU8(t + 95));
        }
        canvas->RestoreState();
    }
}

// Reads one object at pos and moves pos behind it. On failure it returns null and leaves pos where
// it was, so the caller can tell how far the block was good. The data length depends on the style,
// and the record's own size is not used for each of them.
std::unique_ptr<TObjectItem> TObjectItem::Read(TEditorInfo* info, QByteArrayView block, qint64& pos)
{
    // Tested in this order so that the subtraction cannot go negative and the whole record lies
    // inside the block.
    if (pos < 0 || pos > block.size() || block.size() - pos < kObjectInfoSize)
        return nullptr;
    const char* p = block.data() + pos;
    const qint64 left = block.size() - pos - kObjectInfoSize;
    const TObjectInfo record = TObjectInfo::ReadFrom(p);
    const char* data = p + kObjectInfoSize;
    qint64 take = 0;
    switch (record.oiStyle) {
    case osPicture:
    case osPictureOld:
    case osPictureAlt:
    case osSound:
    case osEquation:
        // A linked object has no data in the block, whatever size its record states.
        take = record.oiLink ? 0 : qint64(record.oiSize);
        break;
    case osCaption:
        take = kCaptionInfoSize;
        break;
    case osDrawing:
        // The record says how much follows; it must at least hold the drawing's attributes.
        if (record.oiSize < std::uint32_t(kDrawingInfoSize))
            return nullptr;
        // Bytes beyond the known attributes are kept in KindData and written back by Stored.
        take = qint64(record.oiSize);
        break;
    case osTextBox: {
        // Room for the attributes and the four-byte count is needed before the count can be read.
        if (left < kTextInfoSize + 4)
            return nullptr;
        const std::uint32_t n = readU32(data + kTextInfoSize);
        // The count must be even and lie inside the section: a lying count ends the reading.
        if (n % 2 != 0 || qint64(n) > left - kTextInfoSize - 4)
            return nullptr;
        auto item = std::make_unique<TObjectItem>(info, record, QByteArray(data, kTextInfoSize));
        const char* t = data + kTextInfoSize + 4;
        QString text;
        for (std::uint32_t i = 0; i + 1 < n; i += 2) {
            const char16_t c = char16_t(readU16(t + i));
            if (c == 0)
                break; // the text ends at its first U+0000
            text.append(QChar(c));
        }
        item->Text = text;
        // Computed again from the text kept, as the record may state another size.
        item->Info.oiSize = item->DataSize() - kObjectInfoSize;
        // The next record follows the stored count, not the text kept (which ends at its
        // first U+0000 and may be shorter).
        pos += kObjectInfoSize + kTextInfoSize + 4 + qint64(n);
        return item;
    }
    // The length of an unknown kind cannot be known, so there is no way to find the next record
    // and reading stops.
    default:
        return nullptr;
    }
    // Compared as 64-bit values, so a size near 4 GiB cannot wrap and pass.
    if (take > left)
        return nullptr;
    auto item = std::make_unique<TObjectItem>(info, record, QByteArray(data, qsizetype(take)));
    if (item->Info.oiStyle == osEquation) {
        item->LayoutEquation();
    } else if (item->Info.oiStyle == osCaption) {
        item->RenderCaptionGlyph();
    } else if (IsPictureStyle(item->Info.oiStyle)) {
        // A picture's natural size is its pixel size, whatever the record says; bytes that
        // decode to nothing keep the record's size.
        if (const QImage& image = item->Picture(); !image.isNull()) {
            item->Info.oiWidth = storedSize(image.width());
            item->Info.oiHeight = storedSize(image.height());
            item->FOriginWidth = item->Info.oiWidth;
            item->FOriginHeight = item->Info.oiHeight;
        }
    }
    // Moves by the bytes taken, not by oiSize, which may differ for captions and linked objects.
    pos += kObjectInfoSize + take;
    return item;
}

// Makes an independent item for another list under a new id. The constructor applies its rules
// again, so a copied sound is idle. The decoded picture is not passed on; the copy decodes its own
// when needed.
std::unique_ptr<TObjectItem> TObjectItem::CopyAs(TEditorInfo* info, std::uint8_t id) const
{
    auto copy = std::make_unique<TObjectItem>(info, Info, KindData);
    copy->Text = Text;
    // The constructor took the present, perhaps fitted, size as natural; the source's natural size
    // replaces it so the copy can grow back.
    copy->FOriginWidth = FOriginWidth;
    copy->FOriginHeight = FOriginHeight;
    copy->ShowContent = ShowContent;
    copy->FEquation = FEquation; // the equation is only read and drawn, never edited in place
    copy->FCaptionGlyph = FCaptionGlyph;
    copy->Info.oiID = id;
    copy->Info.oiData = 0;
    return copy;
}

// The number of bytes Stored will produce. For a picture this may decode and convert it first,
// since the converted bytes are what is written.
std::uint32_t TObjectItem::DataSize() const
{
    if (Info.oiStyle == osTextBox) {
        // Two bytes per character and four zero bytes at the end: three characters count 10, an
        // empty text counts 0.
        const std::uint32_t n = Text.isEmpty() ? 0 : std::uint32_t(2 * Text.size() + 4);
        return kObjectInfoSize + kTextInfoSize + 4 + n;
    }
    if (IsPictureStyle(Info.oiStyle))
        return kObjectInfoSize + std::uint32_t(PictureBytes().size());
    return kObjectInfoSize + std::uint32_t(KindData.size());
}

// Builds the record and data to save from a copy of Info, so saving does not disturb the sizes
// used on screen.
QByteArray TObjectItem::Stored() const
{
    // The size written is the size of the data written after it, whatever was read.
    TObjectInfo r = Info;
    if (Info.oiStyle == osTextBox) {
        r.oiSize = DataSize() - kObjectInfoSize;
    } else if (Info.oiStyle == osCaption) {
        r.oiSize = kCaptionInfoSize;
    } else if (IsPictureStyle(Info.oiStyle)) {
        // A decoded picture is stored with its pixel size, whatever Fit made of it on screen;
        // nothing of a picture lies below its baseline.
        r.oiSize = std::uint32_t(PictureBytes().size());
        r.oiBelowHeight = 0;
        if (const QImage& image = Picture(); !image.isNull()) {
            r.oiWidth = storedSize(image.width());
            r.oiHeight = storedSize(image.height());
        }
    } else {
        r.oiSize = std::uint32_t(KindData.size());
    }
    QByteArray out(kObjectInfoSize, '\0');
    r.WriteTo(out.data());
    if (Info.oiStyle == osTextBox) {
        // Padded or cut to the exact length, because Read expects the text count right after it.
        QByteArray attrs = KindData.leftJustified(kTextInfoSize, '\0', true);
        out.append(attrs);
        const std::uint32_t n = Text.isEmpty() ? 0 : std::uint32_t(2 * Text.size() + 4);
        char count[4];
        writeU32(count, n);
        out.append(count, 4);
        if (n > 0) {
            for (QChar c : Text) {
                char u[2];
                writeU16(u, c.unicode());
                out.append(u, 2);
            }
            // These zeros are part of the count above, and Read ends the text at the first of
            // them.
            out.append(4, '\0');
        }
    } else {
        out.append(IsPictureStyle(Info.oiStyle) ? PictureBytes() : KindData);
    }
    return out;
}

// Ids are not checked for duplicates when a list is loaded; if two objects share one, the earlier
// is found.
TObjectItem* TEditorObjects::Find(std::uint8_t id) const
{
    for (const auto& o : List)
        if (o->Id() == id)
            return o.get();
    return nullptr;
}

// The lowest free id: with 1, 2 and 4 in use it is 3. The result 0 means that the list is full, so
// 0 is not used as an id.
std::uint8_t TEditorObjects::GetNewId() const
{
    for (int id = 1; id <= kMaxObjects; ++id)
        if (!Exists(std::uint8_t(id)))
            return std::uint8_t(id);
    return 0;
}

// Takes ownership in either case: when no id is free the item is destroyed with the failed call.
bool TEditorObjects::AddNewObject(std::unique_ptr<TObjectItem> item)
{
    const std::uint8_t id = GetNewId();
    if (id == 0 || !item)
        return false;
    item->Info.oiID = id;
    item->EditorInfo = EditorInfo;
    item->ShowContent = FShowContent;
    List.push_back(std::move(item));
    return true;
}

void TEditorObjects::SetShowContent(bool value)
{
    FShowContent = value;
    for (const auto& o : List)
        if (o->Info.oiStyle == osPicture || o->Info.oiStyle == osPictureOld)
            o->ShowContent = value;
}

// Adds the first object of the block if it is a picture; anything after it is ignored. The id
// stored in the block is replaced by a free one.
TObjectItem* TEditorObjects::InsertImageFromBuffer(QByteArrayView block)
{
    const std::uint8_t id = GetNewId();
    if (id == 0 || block.size() < kObjectInfoSize)
        return nullptr;
    if (!IsPictureStyle(TObjectInfo::ReadFrom(block.data()).oiStyle))
        return nullptr;
    qint64 pos = 0;
    auto item = TObjectItem::Read(EditorInfo, block, pos);
    if (!item)
        return nullptr;
    item->Info.oiID = id;
    item->ShowContent = FShowContent;
    List.push_back(std::move(item));
    return List.back().get();
}

bool TEditorObjects::HasOldImageFormat() const
{
    // Asks for the picture, so the first call may decode images until it meets an old one.
    return std::any_of(List.begin(), List.end(), [](const auto& o) { return IsPictureStyle(o->Info.oiStyle) && o->IsOldFormat(); });
}

std::uint32_t TEditorObjects::DataSize() const
{
    // Added up in 64 bits and capped at the largest 32-bit value, so a huge list does not report a
    // small size.
    std::uint64_t n = 0;
    for (const auto& o : List)
        n += o->DataSize();
    return std::uint32_t(std::min<std::uint64_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

QByteArray TEditorObjects::SaveToBytes() const
{
    QByteArray out;
    for (const auto& o : List)
        out.append(o->Stored());
    return out;
}

// Writes the same bytes as SaveToBytes, object by object. A short write counts as failure, and
// what was written before it remains in the stream.
bool TEditorObjects::SaveToStream(QIODevice* stream) const
{
    if (!stream)
        return false;
    for (const auto& o : List) {
        const QByteArray b = o->Stored();
        if (stream->write(b) != b.size())
            return false;
    }
    return true;
}

// Appends up to count objects and returns the position after the last good one. If the third of
// five cannot be read, two are added, complete is false and the result points at the third.
qint64 TEditorObjects::LoadFrom(QByteArrayView block, qint64 pos, std::uint32_t count, bool& complete)
{
    complete = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        auto item = TObjectItem::Read(EditorInfo, block, pos);
        if (!item) {
            complete = false;
            break;
        }
        item->ShowContent = FShowContent;
        List.push_back(std::move(item));
    }
    return pos;
}

// Moves anchors along with an edit of the text at index; a negative delta is a deletion. Inserting
// 5 at 10 moves an anchor from 12 to 17 and leaves one at 10.
void TEditorObjects::UpdateAt(std::int64_t index, std::int64_t delta)
{
    for (const auto& o : List) {
        if (!o->Info.oiFloated)
            continue;
        std::int64_t a = o->Info.oiAnchorAt;
        if (delta >= 0) {
            if (a > index)
                a += delta;
        } else {
            // The end of the deleted range. Deleting 4 at 10 gives 14: an anchor at 20 moves to
            // 16, and one at 12, inside the range, falls back to 10.
            const std::int64_t end = index - delta;
            if (a >= end)
                a += delta;
            else if (a > index)
                a = index;
        }
        o->Info.oiAnchorAt = std::uint32_t(std::max<std::int64_t>(a, 0));
    }
}

TObjectItem* TEditorObjects::GetObject(int index) const
{
    return index >= 0 && index < Count() ? List[std::size_t(index)].get() : nullptr;
}

// Compares addresses without looking into the item, so it can also be asked about one that may
// already be deleted.
int TEditorObjects::IndexInList(const TObjectItem* item) const
{
    for (int i = 0; i < Count(); ++i)
        if (List[std::size_t(i)].get() == item)
            return i;
    return -1;
}

// Destroys the object, so pointers to it end here. A null or foreign item is not found and changes
// nothing, which DeleteObject relies on for an unknown id.
void TEditorObjects::Delete(const TObjectItem* item)
{
    const int i = IndexInList(item);
    if (i >= 0)
        List.erase(List.begin() + i);
}

void TEditorObjects::DeleteObject(std::uint8_t id) { Delete(Find(id)); }

std::int64_t TEditorObjects::IndexOf(std::uint8_t id) const
{
    if (!EditorInfo || !EditorInfo->eiBuffers)
        return -1;
    const TEditorBuffer& b = *EditorInfo->eiBuffers;
    // Finds the placeholder of the object in the text. The index runs up to and including
    // TextLength, so both buffers need an element there.
    for (std::uint32_t i = 0; i <= b.TextLength(); ++i)
        if (b.TextBuffer()[i] == 1 && b.FormatBuffer()[i] == id)
            return i;
    return -1;
}

// Despite the int, the result is the object's id, with -1 for no match.
int TEditorObjects::ObjectOfTextIndex(const QByteArray& text) const
{
    for (const auto& o : List)
        if (o->Info.oiIDText == text)
            return o->Id();
    return -1;
}

std::uint8_t TEditorObjects::NewObjectFrom(const TObjectItem& source)
{
    const std::uint8_t id = GetNewId();
    if (id == 0 || !IsKnownObjectStyle(source.Info.oiStyle))
        return 0;
    List.push_back(source.CopyAs(EditorInfo, id));
    return id;
}

// Completes a paste. The text is already in this editor's buffer, but its placeholders still carry
// ids of the source list; each object is copied and its placeholder gets the new id. Run it once
// per range, since afterwards the ids belong to this list.
void TEditorObjects::AddFrom(const TEditorObjects& source, std::int64_t start, std::int64_t count)
{
    if (!EditorInfo || !EditorInfo->eiBuffers || count <= 0)
        return;
    TEditorBuffer& b = *EditorInfo->eiBuffers;
    const std::int64_t end = std::min<std::int64_t>(start + count, b.TextLength());
    for (std::int64_t i = std::max<std::int64_t>(start, 0); i < end; ++i) {
        if (b.TextBuffer()[i] != 1)
            continue;
        const TObjectItem* s = source.Find(b.FormatBuffer()[i]);
        const std::uint8_t id = s ? NewObjectFrom(*s) : 0;
        if (id == 0) {
            // A placeholder without an object becomes a space. Left alone, its id could match an
            // unrelated object of this list.
            b.TextBuffer()[i] = u' ';
            b.FormatBuffer()[i] = 0;
        } else {
            b.FormatBuffer()[i] = id;
        }
    }
}

// One place toward the start of the list, so the object is drawn before its former neighbour and
// hit after it.
void TEditorObjects::MoveUp(const TObjectItem* item)
{
    const int i = IndexInList(item);
    if (i > 0)
        std::swap(List[std::size_t(i)], List[std::size_t(i - 1)]);
}

void TEditorObjects::MoveDown(const TObjectItem* item)
{
    const int i = IndexInList(item);
    if (i >= 0 && i < Count() - 1)
        std::swap(List[std::size_t(i)], List[std::size_t(i + 1)]);
}

void TEditorObjects::BringToFront(const TObjectItem* item)
{
    const int i = IndexInList(item);
    // Moves the object to the end, where it is drawn last, and keeps the order of the others: B in
    // A B C D gives A C D B.
    if (i >= 0)
        std::rotate(List.begin() + i, List.begin() + i + 1, List.end());
}

void TEditorObjects::SendToBack(const TObjectItem* item)
{
    const int i = IndexInList(item);
    // The mirror case: C in A B C D gives C A B D.
    if (i > 0)
        std::rotate(List.begin(), List.begin() + i, List.begin() + i + 1);
}

void TEditorObjects::ResetObjects()
{
    for (const auto& o : List)
        o->Reset();
}

void TEditorObjects::FitObjects()
{
    if (List.empty() || !EditorInfo)
        return;
    // 100 pixels of the width and 80 of the height stay free: a view of 900 by 680 fits objects
    // into 800 by 600.
    const QRect& bounds = EditorInfo->eiBoundRect;
    for (const auto& o : List)
        o->Fit(EdgeRight(bounds) - bounds.left() - 100, EdgeBottom(bounds) - bounds.top() - 80);
}

// Begins a new layout. From here on floated objects do not wrap text until UpdateFloatedPositionAt
// meets their anchor; PlaceStrayFloatedObjects deals with those left over.
void TEditorObjects::InvalidPositionObjects()
{
    for (const auto& o : List)
        if (o->Info.oiFloated)
            o->FPositionInvalid = true;
}

bool TEditorObjects::UpdateFloatedPositionAt(std::int64_t start, std::int64_t count, std::int32_t y)
{
    bool any = false;
    for (const auto& o : List) {
        if (!o->Info.oiFloated)
            continue;
        const std::int64_t a = o->Info.oiAnchorAt;
        // Both ends are included, with two positions beyond the line: start 100 and count 10
        // accept anchors from 100 to 112.
        if (a >= start && a <= start + count + 2) {
            o->Info.oiPosition = y;
            o->FPositionInvalid = false;
            any = true;
        }
    }
    return any;
}

void TEditorObjects::UpdateFloatedPosition()
{
    if (!EditorInfo || !EditorInfo->eiBuffers)
        return;
    TEditorBuffer& b = *EditorInfo->eiBuffers;
    for (const auto& o : List) {
        if (!o->Info.oiFloated)
            continue;
        // An anchor beyond the text is treated as lying at its end.
        const std::uint32_t a = std::min(o->Info.oiAnchorAt, b.TextLength());
        const char16_t c = b.TextBuffer()[a];
        // Marks the anchor character in the high bit of its format byte. Object placeholders are
        // left out because that byte is their id: 5 would turn into 133. Line ends and the end of
        // the text are not marked either.
        if (c != 0 && c != 1 && c != u'\r' && c != u'\n')
            b.FormatBuffer()[a] |= 0x80;
        o->Info.oiPosition = EditorInfo->GetAbsPosition(EditorInfo->GetLinePos(a));
        o->FPositionInvalid = false;
    }
}

// These objects stay marked as invalid, so they get a place below the text but do not push any
// line aside.
void TEditorObjects::PlaceStrayFloatedObjects(std::int32_t lastLineTop)
{
    for (const auto& o : List)
        if (o->Info.oiFloated && o->FPositionInvalid)
            o->Info.oiPosition = lastLineTop;
}

// Drops a dragged object at x, y. The horizontal place is stored as a margin in points, from the
// right edge for layout 1 and from the left otherwise. With the right edge at 800, a width of 200
// and x 504, that is 96 pixels or 72 points from the right. Returns whether anything changed.
bool TEditorObjects::SetFloatedAt(TObjectItem* item, int x, int y)
{
    if (!item || !EditorInfo)
        return false;
    const int right = EdgeRight(EditorInfo->eiBoundRect);
    x = std::min(x, right - item->DataWidth());
    // Applied last, so an object wider than the view starts at 0 rather than at a negative x.
    x = std::max(x, 0);
    TObjectMargins& m = item->Info.oiMargins;
    bool changed = false;
    const double margin = item->Info.oiLayout == 1 ? (right - x - item->DataWidth()) * 72.0 / 96.0 : x * 72.0 / 96.0;
    double& stored = item->Info.oiLayout == 1 ? m.omRight : m.omLeft;
    if (stored != margin) {
        stored = margin;
        changed = true;
    }
    if (y != item->Info.oiPosition || changed) {
        item->Info.oiPosition = y;
        item->FPositionInvalid = false;
        return true;
    }
    return false;
}

// If several objects overlap the line, the first in the list decides.
TObjectItem* TEditorObjects::GetWrapObjectAt(int y, int h) const
{
    for (const auto& o : List)
        if (o->IsWrappedAt(y, h))
            return o.get();
    return nullptr;
}

int TEditorObjects::GetObjsHeight() const
{
    int h = 0;
    for (const auto& o : List)
        h = std::max<int>(h, int(std::clamp<std::int64_t>(std::int64_t(o->Info.oiPosition) + o->Height(), 0, 1 << 30)));
    return h;
}

TObjectItem* TEditorObjects::ObjectAt(int x, int y) const
{
    // Searched from the end, so the object drawn last, on top of the others, is found first.
    for (auto it = List.rbegin(); it != List.rend(); ++it)
        if ((*it)->IsPointIn(QPoint(x, y)))
            return it->get();
    return nullptr;
}

// Returns true once an object took the click. In that case hit can still be null, namely when the
// click handler removed the object.
bool TEditorObjects::MouseDown(int x, int y, TObjectItem*& hit)
{
    hit = nullptr;
    // Held by index: a click handler may change the list.
    for (int i = Count() - 1; i >= 0; --i) {
        // The list may have become shorter during a call, so the index is tested before it is
        // used.
        if (i >= Count())
            continue;
        TObjectItem* o = List[std::size_t(i)].get();
        if (o->MouseDown(x, y)) {
            hit = IndexInList(o) >= 0 ? o : nullptr;
            return true;
        }
    }
    return false;
}

bool TEditorObjects::MouseUp(int x, int y)
{
    for (auto it = List.rbegin(); it != List.rend(); ++it)
        if ((*it)->MouseUp(x, y))
            return true;
    return false;
}

TObjectItem* TEditorObjects::DblClick(int x, int y) const
{
    for (auto it = List.rbegin(); it != List.rend(); ++it)
        if ((*it)->DoubleClick(x, y))
            return it->get();
    return nullptr;
}

// Forgets where objects were drawn. They cannot be clicked or animated until DrawObject places
// them again.
void TEditorObjects::ZeroObjPos()
{
    for (const auto& o : List)
        o->FDrawn = false;
}

// Draws the floated objects that touch the view, in list order. top is the document position shown
// at the top, so subtracting it turns a stored position into a view position.
void TEditorObjects::PrintFloatedObjectAt(base::TCanvas* canvas, int top, bool wholeOnly, int originX, int originY)
{
    if (!EditorInfo)
        return;
    const QRect& b = EditorInfo->eiBoundRect;
    const int right = EdgeRight(b), bottom = EdgeBottom(b);
    for (const auto& o : List) {
        if (!o->Info.oiFloated)
            continue;
        const std::int64_t bandTop = std::int64_t(o->Info.oiPosition) - top;
        const std::int64_t bandBottom = bandTop + o->Height();
        if (!(bandTop < bottom && b.top() < bandBottom))
            continue;
        // Width includes both margins, so the left one is added back to reach the content. With
        // the right edge at 800, content of 200 and margins of 16 and 8 pixels, x is 800 - 224 +
        // 16 = 592, which leaves 8 at the right.
        const int x = o->Info.oiLayout == 1 ? right - o->Width() + pointsToPixels(o->Info.oiMargins.omLeft)
                                            : b.left() + pointsToPixels(o->Info.oiMargins.omLeft);
        const int y = int(bandTop) + pointsToPixels(o->Info.oiMargins.omTop);
        if (wholeOnly && y + o->Height() > bottom)
            continue;
        o->DrawObject(canvas, x, y, EditorInfo->eiPrinting);
        // Set after drawing, because DrawObject resets the origin to 0.
        o->FOriginX = originX;
        o->FOriginY = originY;
    }
}

// Draws floated objects reduced or enlarged for a preview, leaving out those that do not lie
// wholly within the bounds.
void TEditorObjects::PreviewFloatedObjectAt(base::TCanvas* canvas, int top, double scale)
{
    if (!EditorInfo)
        return;
    const QRect& b = EditorInfo->eiBoundRect;
    const int right = EdgeRight(b), bottom = EdgeBottom(b);
    auto scaledField = [scale](std::uint16_t v) {
        return std::uint16_t(std::clamp(roundEven(scale * v), 0, 65535));
    };
    for (const auto& o : List) {
        if (!o->Info.oiFloated)
            continue;
        const std::int64_t bandTop = std::int64_t(o->Info.oiPosition) - top;
        if (bandTop < b.top() || bandTop + o->Height() > bottom)
            continue;
        const int x = o->Info.oiLayout == 1 ? right - o->Width() + pointsToPixels(o->Info.oiMargins.omLeft)
                                            : b.left() + pointsToPixels(o->Info.oiMargins.omLeft);
        const double y = double(bandTop) + pointsToPixels(o->Info.oiMargins.omTop);
        // DrawObject takes its size from the record, so the scaled size is put there for the call
        // and the real one restored right after. Otherwise a preview would change the document.
        const std::uint16_t w = o->Info.oiWidth, h = o->Info.oiHeight;
        o->Info.oiWidth = scaledField(w);
        o->Info.oiHeight = scaledField(h);
        o->DrawObject(canvas, roundEven(scale * x), roundEven(scale * y), EditorInfo->eiPrinting);
        o->Info.oiWidth = w;
        o->Info.oiHeight = h;
    }
}

void TEditorObjects::Action(base::TCanvas* canvas)
{
    if (!EditorInfo)
        return;
    const QRect& b = EditorInfo->eiBoundRect;
    // An object outside the view or not drawn since ZeroObjPos has no valid place to repaint.
    for (const auto& o : List)
        if (o->FDrawn && o->ObjectRect().intersects(b))
            o->Action(canvas);
}

void TEditorObjects::SetDarkMode(bool value)
{
    for (const auto& o : List)
        o->SetDarkMode(value);
}

void TEditorObjects::DrawFloatedObjectAt(base::TCanvas* canvas)
{
    if (EditorInfo)
        PrintFloatedObjectAt(canvas, EditorInfo->AbsTopLinePos(), false, 0, 0);
}

// Creates an object from its text form. That form has no data block, so kinds with fixed
// attributes get a zeroed one of the size DrawObject requires; pictures, sounds and equations
// start empty.
void TEditorObjects::NewObjectFromText(const QString& text)
{
    TObjectInfo r = TObjectInfo::FromText(text);
    if (!IsKnownObjectStyle(r.oiStyle))
        return;
    QByteArray data;
    if (r.oiStyle == osCaption)
        data = QByteArray(kCaptionInfoSize, '\0');
    else if (r.oiStyle == osDrawing)
        data = QByteArray(kDrawingInfoSize, '\0');
    else if (r.oiStyle == osTextBox)
        data = QByteArray(kTextInfoSize, '\0');
    // The placeholder in the text names the object by the id of its text form; a taken or
    // zero id gets a fresh one.
    if (r.oiID == 0 || Exists(r.oiID))
        r.oiID = GetNewId();
    // Still 0 when the list is full, and then nothing is added.
    if (r.oiID == 0)
        return;
    List.push_back(std::make_unique<TObjectItem>(EditorInfo, r, data));
    List.back()->ShowContent = FShowContent;
}

} // namespace lumora::editor
