/*
 * Loads, tints, measures, draws and saves bitmap fonts whose glyphs are cells of one image,
 * located through a table in the header. Loading reads everything into locals and replaces the
 * font's header and colours only once all of it has arrived. Text colours are kept as a short list
 * of tinted copies, with FCurrent choosing the one FontBitmap hands out, while outline and shadow
 * are single images tinted in place. DrawText breaks and places lines, WriteText draws the layers,
 * and drawChar and drawGlyph place the cells; measuring uses the same glyphAdvance, so widths
 * agree. Spaces also depend on a justification record that fonts share by default, with separate
 * countdowns for drawing and measuring.
 */
#include "base/font/dib_font.h"

#include "base/core/bytes.h"
#include "base/core/save_file.h"
#include "base/draw/canvas_painter.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "base/image/image_codec.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <atomic>
#include <cmath>
#include <cstring>

namespace lumora::base {

namespace {

// The counter is atomic, so fonts created on different threads still get different serials. The
// first font gets 1.
std::uint32_t nextFontSerial()
{
    static std::atomic<std::uint32_t> serial{0};
    return ++serial;
}

// The main image of a colour font: a picture record in the program's own image format.
QImage decodeColorFontImage(QByteArrayView record)
{
    TDibObject dib;
    // A null image is the failure signal; readFont reports it as a damaged file.
    if (!dib.LoadFromBuffer(record) || dib.IsEmpty())
        return QImage();
    return dib.Image(); // premultiplied, as every picture object's image
}

QByteArray encodeColorFontImage(const QImage& image)
{
    TDibObject dib;
    dib.AssignBitmap(image);
    return dib.EncodeDex(100); // lossless: a colour font keeps its exact pixels
}

// Black ink from a black-on-white picture: alpha = 255 - red.
QImage inkFromPicture(const QString& fileName)
{
    QImage pic(fileName);
    if (pic.isNull())
        return QImage();
    pic = pic.convertToFormat(QImage::Format_ARGB32);
    QImage ink(pic.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pic.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(pic.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(ink.scanLine(y));
        // Red 0 gives alpha 255, red 200 gives 55 and red 255 gives 0. The colour bytes stay zero,
        // which is valid premultiplied black at any alpha.
        for (int x = 0; x < pic.width(); ++x)
            dst[x] = QRgb(255 - qRed(src[x])) << 24;
    }
    return ink;
}

} // namespace

// One record for the whole process, and the constructor points each font at it. A justification
// set through it affects all fonts that have not been given a record of their own.
TTextJustificationInfo& SharedJustificationInfo()
{
    static TTextJustificationInfo info;
    return info;
}

// ---- colour items ----

TDibFontColorItem::TDibFontColorItem(TColor color, QImage bitmap)
    : FColor(color), FBitmap(std::move(bitmap))
{
}

// The item owns its cache file, so dropping a colour from the list also removes its file from
// disk.
TDibFontColorItem::~TDibFontColorItem()
{
    if (!FCacheFile.isEmpty() && QFile::exists(FCacheFile))
        QFile::remove(FCacheFile);
}

void TDibFontColorItem::RebuildFrom(const QImage& source)
{
    FBitmap = TintedCopy(source, FColor);
}

void TDibFontColorItem::SaveCache(const QString& folder)
{
    // An item already stored has no bitmap, so a second call leaves its file and FCacheFile alone.
    if (FBitmap.isNull())
        return;
    const QString file = QDir(folder).filePath(SpecName + QStringLiteral(".png"));
    if (!FBitmap.save(file, "PNG"))
        return; // keep the bitmap when it cannot be stored
    // The memory is released only after the save has succeeded. From here until LoadCache the item
    // has a null bitmap, and FontBitmap gives null for it.
    FBitmap = QImage();
    FCacheFile = file;
}

void TDibFontColorItem::LoadCache(const QString& folder)
{
    Q_UNUSED(folder);
    if (!FBitmap.isNull() || FCacheFile.isEmpty() || !QFile::exists(FCacheFile))
        return;
    QImage img(FCacheFile);
    // On an unreadable file FCacheFile stays set, so a later call can try again and the destructor
    // still removes the file.
    if (img.isNull())
        return;
    // PNG stores straight alpha, while the items hold premultiplied pixels, so the image has to be
    // converted back.
    FBitmap = ToPremultiplied(std::move(img));
    QFile::remove(FCacheFile);
    FCacheFile.clear();
}

// ---- font ----

TDibFont::TDibFont() : JustificationInfo(&SharedJustificationInfo()), FSerial(nextFontSerial()) {}

TDibFont::~TDibFont() = default;

// Null means either that no colour item is selected or that its pixels are out in a cache file.
// The pointer leads into the item list and is valid only until that item is changed or removed.
const QImage* TDibFont::FontBitmap() const
{
    if (FCurrent < 0 || FCurrent >= int(FColorItems.size()))
        return nullptr;
    const QImage& img = FColorItems[std::size_t(FCurrent)]->Bitmap();
    return img.isNull() ? nullptr : &img;
}

const TDibFontColorItem* TDibFont::ColorItem(int i) const
{
    if (i < 0 || i >= int(FColorItems.size()))
        return nullptr;
    return FColorItems[std::size_t(i)].get();
}

void TDibFont::dropImages()
{
    FColorItems.clear();
    FCurrent = -1;
    FOImg = QImage();
    FSImg = QImage();
}

bool TDibFont::LoadFromStream(QIODevice* stream)
{
    // The old images go before reading starts, so a failed load leaves the font without any.
    // ReloadFromStream skips this step and keeps the old font when reading fails.
    dropImages();
    return readFont(stream, false);
}

bool TDibFont::ReloadFromStream(QIODevice* stream)
{
    return readFont(stream, true);
}

bool TDibFont::LoadFromFile(const QString& fileName)
{
    QString name = fileName;
    // Backslashes become slashes, which Qt accepts as separators on every platform.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
        FLastError = QStringLiteral("Cannot open the font file");
        return false;
    }
    return LoadFromStream(&f);
}

bool TDibFont::LoadFromBuffer(const QByteArray& bytes)
{
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    return LoadFromStream(&buf);
}

bool TDibFont::readFont(QIODevice* stream, bool reload)
{
    FLastError.clear();
    if (!stream || !stream->isReadable()) {
        FLastError = QStringLiteral("Cannot read the font");
        return false;
    }
    // Peeking leaves the bytes in the stream, so the header read below still starts at its first
    // byte.
    const int generation = DibFontGeneration(stream->peek(9));
    if (generation == 0) {
        FLastError = QStringLiteral("Not a bitmap font");
        return false;
    }
    const int headerSize = DibFontHeaderSize(generation);
    const QByteArray headerBytes = stream->read(headerSize);
    std::optional<TDibFontFileHeader> header = ParseDibFontHeader(headerBytes, generation);
    if (!header) {
        FLastError = QStringLiteral("The font file is damaged");
        return false;
    }
    if (header->dfChannels < kDibFontUsable) {
        FLastError = QStringLiteral("Old version of DibFont not supported");
        return false;
    }
    const bool colorFont = header->dfChannels & kDibFontColorFont;
    const bool hasOutline = header->dfChannels & kDibFontHasOutline;
    const bool hasShadow = header->dfChannels & kDibFontHasShadow;

    QImage mainImg, outlineImg, shadowImg;
    bool ok = true;
    if (generation == 4) {
        if (colorFont) {
            std::uint32_t n = 0;
            ok = ReadDeviceU32(*stream, n);
            // A count of zero is accepted and leaves the main image null. Such a font loads, but
            // has no colour item and draws no main layer.
            if (ok && n != 0) {
                QByteArray rec;
                ok = ReadDeviceBytes(*stream, qint64(n), rec);
                if (ok) {
                    mainImg = decodeColorFontImage(rec);
                    ok = !mainImg.isNull();
                }
            }
        } else {
            ok = ReadCompressedAlphaImage(*stream, mainImg) != GlyphImageRead::Damaged;
        }
        // The blocks follow one another as main, outline, shadow, and the header bits alone tell
        // which are present. Each must be consumed in this order or the next would be read from
        // the wrong place.
        if (ok && hasOutline)
            ok = ReadCompressedAlphaImage(*stream, outlineImg) != GlyphImageRead::Damaged;
        if (ok && hasShadow)
            ok = ReadCompressedAlphaImage(*stream, shadowImg) != GlyphImageRead::Damaged;
    } else {
        // In these generations each layer is a raw raster of the same size, taken from the header,
        // with no size of its own.
        const std::uint32_t w = header->dfMaxWidth;
        const int h = header->dfHeight;
        ok = ReadRawAlphaRaster(*stream, w, h, mainImg);
        if (ok && hasOutline)
            ok = ReadRawAlphaRaster(*stream, w, h, outlineImg);
        if (ok && hasShadow)
            ok = ReadRawAlphaRaster(*stream, w, h, shadowImg);
    }
    if (!ok) {
        FLastError = QStringLiteral("The font file is damaged");
        return false;
    }

    // Everything is in: the font takes it over.
    if (reload) {
        // A reload forgets the layer tints, so outline and shadow stay as stored. A fresh load
        // keeps the colours set earlier and applies them to the new layers below.
        FOutlineColor = 0;
        FShadowColor = 0;
    }
    FColor = 0; // the main image arrives as black ink
    Header = *header;
    FOldVersion = generation < 4;
    SpecialFontWithAlpha = colorFont;
    FColorItems.clear();
    FCurrent = -1;
    if (!mainImg.isNull())
        addColorItem(0, mainImg);
    FOImg = outlineImg;
    FSImg = shadowImg;
    if (FOutlineColor != 0)
        TintImageInPlace(FOImg, FOutlineColor);
    if (FShadowColor != 0)
        TintImageInPlace(FSImg, FShadowColor);

    // Empty slots take the cell of the replacement glyph, else of the question mark, else of the
    // space, so a character the font lacks still draws or advances. While Designing the empty
    // slots stay empty.
    if (!Designing) {
        int filler = kSlotSpace;
        if (Header.dfTable[kSlotReplacement].fcWidth != 0)
            filler = kSlotReplacement;
        else if (Header.dfTable[kSlotQuestion].fcWidth != 0)
            filler = kSlotQuestion;
        // Taken by value, because the loop writes to the same table it comes from.
        const TDibFontCharItem fill = Header.dfTable[std::size_t(filler)];
        for (TDibFontCharItem& it : Header.dfTable) {
            if (it.fcWidth == 0)
                it = fill;
        }
    }
    // The result is zero or negative: accent offsets of -3, 2 and -5 give -5, the furthest any
    // accent rises.
    tmAscent = 0;
    for (const TDibFontAccentPos& a : Header.dfAccents)
        tmAscent = std::min<std::int32_t>(tmAscent, a.Y);
    // Lets the next SetFontColor tint the freshly loaded image itself instead of adding a copy.
    if (!reload)
        FFirstTime = true;
    return true;
}

QByteArray TDibFont::SaveToBuffer() const
{
    const QImage* main = FontBitmap();
    // Also the case while the current colour is stored in a cache file: nothing can be saved until
    // LoadCaches has run.
    if (!main || main->width() == 0 || main->height() == 0)
        return QByteArray();
    TDibFontFileHeader h = Header;
    StampDibFontHeader(h);
    // The layer bits are worked out from the images actually held, so they match the blocks
    // written below and readFont finds what the header promises.
    h.dfChannels = imageChannels();
    if (SpecialFontWithAlpha)
        h.dfChannels |= kDibFontColorFont;
    QByteArray out = SerializeDibFontHeader(h);
    if (SpecialFontWithAlpha) {
        // The reader expects the count and the picture record; without an encoder the font
        // is not written at all rather than written unreadable.
        const QByteArray rec = encodeColorFontImage(*main);
        if (rec.isEmpty())
            return QByteArray();
        ByteWriter w(out);
        w.u32(std::uint32_t(rec.size()));
        w.bytes(rec);
    } else {
        out += EncodeCompressedAlphaImage(*main);
    }
    // Outline before shadow, the order in which readFont consumes them.
    if (!FOImg.isNull())
        out += EncodeCompressedAlphaImage(FOImg);
    if (!FSImg.isNull())
        out += EncodeCompressedAlphaImage(FSImg);
    return out;
}

bool TDibFont::SaveToFile(const QString& fileName) const
{
    const QByteArray bytes = SaveToBuffer();
    // Tested before the file is opened, so a font that cannot be written does not touch an
    // existing file.
    if (bytes.isEmpty())
        return false;
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".dfu");
    // QSaveFile replaces the target only in commit(), so a failed or short write leaves the
    // previous file in place.
    QSaveFile f(name);
    if (!f.open(kSaveFileMode))
        return false;
    if (f.write(bytes) != bytes.size())
        return false;
    return f.commit();
}

QString TDibFont::GetFontname(QIODevice* stream)
{
    if (!stream || !stream->isReadable())
        return QString();
    const int generation = DibFontGeneration(stream->peek(9));
    if (generation == 0)
        return QString();
    // Reads the header alone, which is enough for the name. The stream is left just behind it, so
    // a caller that wants to load the font next has to go back first.
    const QByteArray bytes = stream->read(DibFontHeaderSize(generation));
    const std::optional<TDibFontFileHeader> h = ParseDibFontHeader(bytes, generation);
    return h ? DibFontHeaderName(*h) : QString();
}

void TDibFont::LoadFontImage(const QString& fileName)
{
    const QImage ink = inkFromPicture(fileName);
    if (ink.isNull())
        return;
    SetFontImage(ink);
    // SetFontColor does not tint a colour font, so the flag must go for the new ink to take
    // colours.
    SpecialFontWithAlpha = false;
    Header.dfChannels = imageChannels();
}

void TDibFont::LoadOutlineImage(const QString& fileName)
{
    loadLayerImage(fileName, FOImg, FOutlineColor);
}

void TDibFont::LoadShadowImage(const QString& fileName)
{
    loadLayerImage(fileName, FSImg, FShadowColor);
}

void TDibFont::loadLayerImage(const QString& fileName, QImage& layer, TColor color)
{
    const QImage ink = inkFromPicture(fileName);
    if (ink.isNull())
        return;
    layer = ink;
    // The layer setters return early when the colour is unchanged, so a new image has to receive
    // the remembered colour here.
    TintImageInPlace(layer, color);
    Header.dfChannels = imageChannels();
}

// Covers the layer bits only. The colour font bit is left to the caller, and SaveToBuffer adds it.
std::uint8_t TDibFont::imageChannels() const
{
    return std::uint8_t(kDibFontUsable | (FOImg.isNull() ? 0 : kDibFontHasOutline)
                        | (FSImg.isNull() ? 0 : kDibFontHasShadow));
}

// ---- colours ----

void TDibFont::addColorItem(TColor c, QImage bitmap)
{
    // The list holds at most nine items. When it is full the oldest goes, FCurrent moves down with
    // the rest, and the item now in front becomes the source for new tints.
    if (FColorItems.size() > 8) {
        FColorItems.erase(FColorItems.begin());
        if (FCurrent >= 0)
            --FCurrent;
    }
    auto item = std::make_unique<TDibFontColorItem>(c, std::move(bitmap));
    QString family = DibFontHeaderName(Header);
    family.remove(QLatin1Char(' '));
    // Unique per font and colour, so saved caches never overwrite one another.
    item->SpecName = QStringLiteral("%1-%2-%3-%4")
                         .arg(family)
                         .arg(Header.dfHeight)
                         .arg(FSerial)
                         .arg(ColorToText(c));
    FColorItems.push_back(std::move(item));
    FCurrent = int(FColorItems.size()) - 1;
}

void TDibFont::SetFontColor(TColor c)
{
    if (c == FColor)
        return;
    FColor = c;
    // A colour font remembers the request but keeps its own pixels.
    if (SpecialFontWithAlpha)
        return;
    if (!FColorItems.empty()) {
        // The first colour after a load recolours the loaded image, so a font used in one colour
        // holds one image. Later colours are looked up in the list and added as copies when
        // missing.
        if (FFirstTime) {
            TDibFontColorItem& first = *FColorItems.front();
            TintImageInPlace(first.Bitmap(), c);
            first.FColor = c;
            FCurrent = 0;
        } else {
            int found = -1;
            for (std::size_t i = 0; i < FColorItems.size(); ++i) {
                if (FColorItems[i]->IsColor(c)) {
                    found = int(i);
                    break;
                }
            }
            if (found >= 0) {
                FCurrent = found;
            } else {
                // The tinted copy is finished before addColorItem runs. That matters because a
                // full list erases its front item, the very one this reference leads to.
                const QImage& source = FColorItems.front()->Bitmap();
                if (!source.isNull())
                    addColorItem(c, TintedCopy(source, c));
            }
        }
    }
    FFirstTime = false;
}

void TDibFont::SetOutlineColor(TColor c)
{
    if (c == FOutlineColor)
        return;
    FOutlineColor = c;
    // The colour is remembered in FOutlineColor as well, so an outline loaded later is tinted to
    // match.
    TintImageInPlace(FOImg, c);
}

void TDibFont::SetShadowColor(TColor c)
{
    if (c == FShadowColor)
        return;
    FShadowColor = c;
    TintImageInPlace(FSImg, c);
}

void TDibFont::SetColor(TColor textColor, TColor outlineColor)
{
    SetFontColor(textColor);
    SetOutlineColor(outlineColor);
}

void TDibFont::ChangeColor(TColor c)
{
    FColor = c;
    if (SpecialFontWithAlpha || FCurrent < 0)
        return;
    // Recolours the selected item itself, where SetFontColor would select or add another. The
    // item's previous colour is gone from the list.
    TDibFontColorItem& item = *FColorItems[std::size_t(FCurrent)];
    TintImageInPlace(item.Bitmap(), c);
    item.FColor = c;
}

void TDibFont::SetFontImage(const QImage& bitmap)
{
    FColorItems.clear();
    FCurrent = -1;
    FColor = 0; // the new image is black ink, and the font says so
    if (!bitmap.isNull())
        addColorItem(0, ToPremultiplied(bitmap));
}

void TDibFont::Clean()
{
    if (FColorItems.empty())
        return;
    // Keeps the front item, the source of new tints, and makes the selection and FColor agree with
    // it.
    FColorItems.resize(1);
    FCurrent = 0;
    FColor = FColorItems.front()->FColor;
}

void TDibFont::ClearCaches()
{
    dropImages();
}

void TDibFont::SaveCaches(const QString& folder)
{
    for (auto& item : FColorItems)
        item->SaveCache(folder);
}

void TDibFont::LoadCaches(const QString& folder)
{
    for (auto& item : FColorItems)
        item->LoadCache(folder);
    if (!FColorItems.empty()) {
        // The selection returns to the first item and FColor follows, so a caller that was using
        // another colour has to set it again.
        FCurrent = 0;
        FColor = FColorItems.front()->FColor;
    }
}

void TDibFont::SetScripMode(int mode)
{
    const int m = mode < 0 ? -1 : (mode > 0 ? 1 : 0);
    if (m == FScripMode)
        return;
    FScripMode = m;
    // Both script modes shrink the text to two thirds: with FFontScale at 1.5, FScale becomes
    // about 1.0. FFontScale itself is untouched, so mode 0 restores the full size.
    FScriptScale = m == 0 ? 1.0f : 0.6666667f;
    FScale = FFontScale * FScriptScale;
}

// ---- glyphs ----

namespace {

// The glyph slot that draws ch. A Vietnamese composite gives its base letter's slot and its
// index in the composite table through composite (else -1).
int glyphSlot(char16_t ch, int& composite)
{
    composite = -1;
    if (ch == 0x25CF)
        return kSlotBullet;
    if (ch >= kDibFontMapLimit)
        return kSlotQuestion;
    const int m = DibFontCharMap(ch);
    // Up to 0xFF the map value is the slot itself; above that it is an index into the composite
    // table, to be checked before use.
    if (ch <= 0xFF)
        return m;
    if (m >= kDibFontCompositeCount)
        return kSlotReplacement;
    composite = m;
    return kDibFontComposites[std::size_t(m)].baseSlot;
}

} // namespace

float TDibFont::glyphAdvance(int slot, std::int32_t& running) const
{
    const TDibFontCharItem& it = Header.dfTable[std::size_t(slot)];
    // Other glyphs ignore justification. A width of 12 with shift 1, decrease 2 and kerning 1
    // advances by 8, so a larger Kerning draws letters closer together.
    if (slot != kSlotSpace)
        return float(it.fcWidth) - it.fcShift - it.fcDecrease - float(Kerning);
    // dfJustifyAdd goes to each space, and the pixels that do not divide evenly go one by one to
    // the first spaces. With width 5, add 2 and running 3, the spaces advance 8, 8, 8 and then 7.
    float advance = float(it.fcWidth) + float(JustificationInfo->dfJustifyAdd);
    if (running > 0) {
        advance += 1;
        --running;
    }
    return advance;
}

float TDibFont::drawGlyph(TCanvas* canvas, const QImage& img, int slot, float x, float y,
                          float opacity, bool base)
{
    const TDibFontCharItem& it = Header.dfTable[std::size_t(slot)];
    if (it.fcWidth == 0)
        return 0;
    // Called once per glyph, drawn or not, because each call for a space may use up one step of
    // the drawing countdown.
    const float advance = glyphAdvance(slot, JustificationInfo->dfJustifyRunning);
    const float left = x - it.fcShift;
    const float top = y + float(Header.dfExternalLeading);
    if (canvas && !img.isNull() && Header.dfHeight > 0) {
        // Cells that reach outside the glyph image are cut to it.
        const QRectF cell(it.fcX, it.fcY, it.fcWidth, Header.dfHeight);
        const QRectF src = cell & QRectF(img.rect());
        if (!src.isEmpty()) {
            // A cell cut at its left or top moves its destination by the same scaled amount, so
            // the remaining pixels stay where they belong. A cell starting at -2 with FScale 0.5
            // is drawn 1 further right.
            const QRectF dst(left + FScale * float(src.left() - cell.left()),
                             top + FScale * float(src.top() - cell.top()),
                             FScale * float(src.width()), FScale * float(src.height()));
            canvas->DrawBitmap(img, src, dst, opacity, false);
        }
    }
    // Accents come through here with base false, so a composite letter gets a single strike line.
    if (base && StrokeStyle != 0 && canvas)
        DrawTextStrikeOut(canvas, left, top, RoundToInt(advance), Baseline(),
                          std::uint16_t(StrokeStyle), 0, 1, StrokeColor,
                          std::uint16_t(RoundToInt(opacity * 100.0f)));
    return advance * FScale;
}

float TDibFont::drawChar(TCanvas* canvas, const QImage& img, char16_t ch, float x, float y,
                         float opacity)
{
    // Control characters draw nothing and take no width, as in CharWidth, so a line feed inside
    // the text does not shift what follows.
    if (ch < 0x20)
        return 0;
    int composite;
    const int slot = glyphSlot(ch, composite);
    const float advance = drawGlyph(canvas, img, slot, x, y, opacity, true);
    if (composite >= 0) {
        const TDibFontComposite& comp = kDibFontComposites[std::size_t(composite)];
        if (comp.accentSlot != 0) {
            // The accent position belongs to the composite, not to the accent's slot, so one
            // accent glyph can sit differently on each letter. Its advance is dropped, and the
            // width stays that of the base letter.
            const TDibFontAccentPos& a = Header.dfAccents[std::size_t(composite)];
            drawGlyph(canvas, img, comp.accentSlot, x + float(a.X), y + float(a.Y), opacity,
                      false);
        }
    }
    return advance;
}

float TDibFont::CharWidth(QChar c)
{
    const char16_t ch = c.unicode();
    if (ch < 0x20)
        return 0;
    int composite;
    const int slot = glyphSlot(ch, composite);
    if (Header.dfTable[std::size_t(slot)].fcWidth == 0)
        return 0;
    // Uses the measuring countdown, so measuring does not disturb a draw. A direct call for a
    // space moves that countdown; TextWidth puts it back.
    return glyphAdvance(slot, JustificationInfo->dfJustifyRunningGetWidth) * FScale;
}

float TDibFont::TextWidth(const QChar* text, int count)
{
    if (!text || count <= 0)
        return 0;
    // A measure leaves the justification as it found it (only its measuring countdown moves).
    const std::int32_t running = JustificationInfo->dfJustifyRunningGetWidth;
    float w = 0;
    for (int i = 0; i < count; ++i)
        w += CharWidth(text[i]);
    JustificationInfo->dfJustifyRunningGetWidth = running;
    return w;
}

float TDibFont::WriteText(const QChar* text, int count, TCanvas* canvas, float x, float y)
{
    if (!canvas || !text || count <= 0)
        return 0;
    TTextJustificationInfo& j = *JustificationInfo;
    // Every layer spreads the same justification pixels, so the layers stay aligned; the
    // counter ends as one pass leaves it.
    const std::int32_t running = j.dfJustifyRunning;
    const float opacity = float(Opacity) / 100.0f;

    // Shadow, outline and main image are drawn in this order, so each layer covers the one before.
    if (!FSImg.isNull() && Shadow) {
        // The two percentages multiply: a ShadowOpacity of 50 under an Opacity of 80 gives 40.
        const int shadowOpacity = RoundToInt(double(ShadowOpacity) * Opacity / 100.0);
        j.dfJustifyRunning = running;
        float px = x;
        for (int i = 0; i < count; ++i)
            px += drawChar(canvas, FSImg, text[i].unicode(), px + float(FShadX), y + float(FShadY),
                           float(shadowOpacity) / 100.0f);
    }
    if (!FOImg.isNull() && Outline) {
        j.dfJustifyRunning = running;
        float px = x;
        for (int i = 0; i < count; ++i)
            px += drawChar(canvas, FOImg, text[i].unicode(), px, y, opacity);
    }
    // The returned width and the underline length come from the main layer alone; without a main
    // image both are 0.
    float width = 0;
    if (const QImage* main = FontBitmap()) {
        j.dfJustifyRunning = running;
        float px = x;
        for (int i = 0; i < count; ++i)
            px += drawChar(canvas, *main, text[i].unicode(), px, y, opacity);
        width = px - x;
    }
    if (Underline)
        DrawTextUnderline(canvas, x, y + float(Baseline() + 2 + Header.dfExternalLeading),
                          RoundToInt(width), 0, UnderlineStyle, 0, 1, UnderlineColor, Opacity);
    return width;
}

// ---- layout ----

// Walks the text keeping the committed width x and the pending word width w: a space
// commits the word when it fits, a line feed or the end ends the line, a dash after a
// letter may end the line after itself. A word that does not fit on a line of its own gets
// the line to itself, up to the next space or line feed.
int TDibFont::findLineBreak(const QRectF& rect, const QChar* text, int count)
{
    const std::int32_t running = JustificationInfo->dfJustifyRunningGetWidth;
    const float right = float(rect.right());
    float x = float(rect.left());
    float w = 0;
    // Counts the characters that belong to the line; -1 means that no place to break has been
    // found yet.
    int brk = -1;
    bool stopped = false;
    for (int i = 0; i < count && !stopped; ++i) {
        const char16_t ch = text[i].unicode();
        if (ch == u' ') {
            if (x + w > right) {
                stopped = true;
            } else {
                // The fit test above leaves out this space, so a trailing space never pushes its
                // word to the next line. With words 40 wide, spaces 10 and 100 available, "aaa bbb
                // ccc" commits 50 and then 100, and the result is 7, the second space.
                x += w + CharWidth(text[i]);
                brk = i;
                w = 0;
            }
        } else if (ch == u'\n') {
            // If the last word does not fit, the earlier break stands and the line feed is met
            // again on the next line.
            if (x + w <= right)
                brk = i;
            stopped = true;
        } else if (ch == u'\r') {
            // no width, no break
        } else if (IsBreakDash(ch)) {
            // The dash stays on the line it ends, so its width counts before the test. A dash at
            // the start or after a space is no break and stays with the word behind it, as in
            // "-5".
            w += CharWidth(text[i]);
            if (x + w > right) {
                stopped = true;
            } else if (i > 0 && text[i - 1] != QLatin1Char(' ')) {
                x += w;
                brk = i + 1;
                w = 0;
            }
        } else {
            w += CharWidth(text[i]);
        }
        if (!stopped && i == count - 1 && x + w <= right)
            brk = count;
    }
    JustificationInfo->dfJustifyRunningGetWidth = running;
    // Not even the first word fits, so the line takes everything up to the next separator, and it
    // may reach past the rectangle.
    if (brk < 0) {
        brk = count;
        for (int i = 0; i < count; ++i) {
            if (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\n')) {
                brk = i;
                break;
            }
        }
    }
    return brk;
}

float TDibFont::lineX(const QRectF& rect, float lineWidth, TDibFontDrawTextOptions options,
                      float rightInset) const
{
    // Right alignment wins when both options are set. A line wider than the rectangle then begins
    // to the left of it.
    if (options.Has(dtoRight))
        return float(rect.right()) - lineWidth - rightInset;
    if (options.Has(dtoCenter))
        return float(rect.left()) + (float(rect.width()) - lineWidth) / 2;
    return float(rect.left());
}

namespace {

// Where the line after the one of n characters at pos starts: past the space or line feed
// that broke it, and always beyond pos, so a walk over the lines never stands still.
int nextLineStart(const QChar* text, int count, int pos, int n)
{
    int next = pos + std::max(n, 0);
    // Skips a single separator, so two line feeds in a row give an empty line between them. After
    // a dash there is nothing to skip, and the next word starts at once.
    if (next < count && (text[next] == QLatin1Char(' ') || text[next] == QLatin1Char('\n')))
        ++next;
    return next > pos ? next : pos + 1;
}

// The top of a single unbroken line of height th in rect.
float singleLineTop(const QRectF& rect, TDibFontDrawTextOptions options, float th)
{
    if (options.Has(dtoVCenter))
        return float(rect.top()) + (float(rect.height()) - th) / 2;
    if (options.Has(dtoBottom))
        return float(rect.bottom()) - th;
    return float(rect.top());
}

} // namespace

float TDibFont::DrawText(TCanvas* canvas, const QRectF& rect, const QChar* text, int count,
                         TDibFontDrawTextOptions options)
{
    if (count < 1 || !canvas || !text)
        return 0;
    const bool draw = !options.Has(dtoCalculate);
    // Right-aligned text keeps 5 pixels free for the shadow and 2 for the outline, 7 with both.
    const float inset = options.Has(dtoRight) ? float((Shadow ? 5 : 0) + (Outline ? 2 : 0)) : 0;
    const float th = float(TextHeight());
    if (options.Has(dtoWordBreak)) {
        float y = float(rect.top());
        float total = 0;
        int pos = 0;
        while (pos < count) {
            const int n = findLineBreak(rect, text + pos, count - pos);
            // An empty line has nothing to draw but still takes its height below. With
            // dtoCalculate the same walk runs without drawing, so the returned height equals that
            // of a real draw.
            if (n > 0 && draw) {
                const float lw = TextWidth(text + pos, n);
                WriteText(text + pos, n, canvas, lineX(rect, lw, options, inset), y);
            }
            y += th;
            total += th;
            pos = nextLineStart(text, count, pos, n);
        }
        return total;
    }
    // Without dtoWordBreak the text is one line however wide it is. The vertical options apply
    // here alone; broken text starts at the top of the rectangle.
    const float y = singleLineTop(rect, options, th);
    if (draw) {
        const float lw = TextWidth(text, count);
        WriteText(text, count, canvas, lineX(rect, lw, options, inset), y);
    }
    return th;
}

int TDibFont::CalcText(const QRectF& rect, const QChar* text, int count)
{
    if (count < 1 || !text)
        return 0;
    // Counts the same lines DrawText draws, empty ones included, so a caller that sizes
    // itself from this never cuts off a drawn line.
    int total = 0;
    int pos = 0;
    while (pos < count) {
        // Only the left and right edges of rect matter for breaking, so the caller need not know
        // the height in advance. Three lines with a text height of 14 give 42.
        const int n = findLineBreak(rect, text + pos, count - pos);
        total += TextHeight();
        pos = nextLineStart(text, count, pos, n);
    }
    return total;
}

QString TDibFont::GetWordInText(const QRectF& rect, const QChar* text, int count,
                                TDibFontDrawTextOptions options, QPointF point)
{
    if (count < 1 || !text)
        return QString();
    const float th = float(TextHeight());
    auto wordAt = [&](int start, int n, float x0) -> QString {
        float x = x0;
        int ws = start;
        // Runs one step past the last character so that the end closes the final word as a space
        // would. end is tested first, which keeps text[i] from being read beyond the line.
        for (int i = start; i <= start + n; ++i) {
            const bool end = i == start + n;
            if (!end && text[i] != QLatin1Char(' '))
                continue;
            const float ww = TextWidth(text + ws, i - ws);
            // A point on a space falls between two words and matches neither. Two spaces in a row
            // make an empty word of width 0, which cannot match.
            if (point.x() > x && point.x() <= x + ww)
                return QString(text + ws, i - ws);
            x += ww + TextWidth(QStringLiteral(" "));
            ws = i + 1;
        }
        return QString();
    };
    if (options.Has(dtoWordBreak)) {
        float y = float(rect.top());
        int pos = 0;
        while (pos < count) {
            const int n = std::max(findLineBreak(rect, text + pos, count - pos), 0);
            // Finds the line by the same walk as DrawText, so the rows line up with the drawn
            // ones. Only the row under the point is measured and searched.
            if (point.y() > y && point.y() < y + th) {
                const float lw = TextWidth(text + pos, n);
                return wordAt(pos, n, lineX(rect, lw, options, 0));
            }
            y += th;
            pos = nextLineStart(text, count, pos, n);
        }
        return QString();
    }
    const float y = singleLineTop(rect, options, th);
    if (point.y() < y || point.y() >= y + th)
        return QString();
    return wordAt(0, count, lineX(rect, TextWidth(text, count), options, 0));
}

} // namespace lumora::base
