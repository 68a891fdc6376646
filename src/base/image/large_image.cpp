/*
 * Holds a large picture as a list of tiles, each an image with the region it covers in source
 * coordinates, and draws, saves and loads that list. Tiles come from cutting a bitmap, from adding
 * parts one by one, from a sequence of files or from a stored record. For files, layout then
 * places the tiles end to end and derives the source size. Draw maps regions from a source to a
 * destination rectangle and depends on the order of the list. The stored form is width, height and
 * a 16-bit count, then a DEX record and a region per tile; both loaders replace the list after a
 * complete read and otherwise leave it empty.
 */
#include "base/image/large_image.h"

#include "base/image/dib_object.h"
#include "base/image/image_codec.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace lumora::base {

namespace {

constexpr int kTileRegionSize = 16;
constexpr int kTiledHeaderSize = 8 + 2;

void writeRegion(ByteWriter& w, const TRect& r)
{
    w.i32(r.Left);
    w.i32(r.Top);
    w.i32(r.Right);
    w.i32(r.Bottom);
}

TRect regionFrom(const char* p)
{
    return TRect{readI32(p), readI32(p + 4), readI32(p + 8), readI32(p + 12)};
}

// The cuts of a picture of w x h into strips at most max long: one piece when it fits
// (or max <= 0), else rows when vertical, columns otherwise.
std::vector<TRect> strips(int w, int h, int max, bool vertical)
{
    std::vector<TRect> out;
    if (w <= 0 || h <= 0)
        return out;
    // With max 1024, a 2500 x 800 picture cut into columns gives 0..1024, 1024..2048 and
    // 2048..2500, the last strip keeping the remainder. The cut runs in one direction, so the
    // other side can stay longer than max.
    if (max <= 0 || (w <= max && h <= max)) {
        out.push_back({0, 0, w, h});
    } else if (vertical) {
        for (int y = 0; y < h; y += max)
            out.push_back({0, y, w, std::min(h, y + max)});
    } else {
        for (int x = 0; x < w; x += max)
            out.push_back({x, 0, std::min(w, x + max), h});
    }
    return out;
}

// The DEX record a tile is stored as.
QByteArray tileRecord(const QImage& image, int quality)
{
    TDibObject tile(false);
    tile.AssignBitmap(image, false);
    return tile.EncodeDex(quality);
}

} // namespace

void TLargeImageItem::Draw(QPainter& canvas, double x, double y, double scaleX, double scaleY, float opacity) const
{
    // A tile that AddBitmap clipped to nothing has a null image and paints nothing.
    if (!Image.isNull())
        DrawImagePart(canvas, QRectF(x, y, Width() * scaleX, Height() * scaleY), Image, QRectF(Image.rect()), opacity);
}

TLargeImage::TLargeImage(int maxDimension) : m_max(maxDimension) {}

void TLargeImage::SetSourceSize(int width, int height)
{
    m_sourceWidth = width;
    m_sourceHeight = height;
}

void TLargeImage::Clear()
{
    m_items.clear();
    m_sourceWidth = 0;
    m_sourceHeight = 0;
}

void TLargeImage::SplitFromDib(const TDibObject& dib) { SplitFromBitmap(dib.Image()); }

void TLargeImage::SplitFromBitmap(const QImage& bitmap)
{
    if (bitmap.isNull())
        return;
    // Columns when the picture is too wide, else rows.
    for (const TRect& r : strips(bitmap.width(), bitmap.height(), m_max, bitmap.width() <= m_max)) {
        TLargeImageItem it;
        it.Region = r;
        it.Image = ToPremultiplied(bitmap.copy(r.Left, r.Top, r.Width(), r.Height()));
        m_items.push_back(std::move(it));
    }
    m_sourceWidth = bitmap.width();
    m_sourceHeight = bitmap.height();
}

// Adds the part of bitmap inside rt as one tile, its region staying in the bitmap's own
// coordinates. On a 640 x 480 bitmap, {-10, 20, 5000, 100} becomes {0, 20, 640, 100}. The source
// width is replaced by the tile's width while the height grows by its 80 rows, so successive calls
// suit parts added from top to bottom.
void TLargeImage::AddBitmap(const QImage& bitmap, const TRect& rt)
{
    TRect r = rt;
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, bitmap.isNull() ? 0 : bitmap.width());
    r.Bottom = std::min(r.Bottom, bitmap.isNull() ? 0 : bitmap.height());
    // A rectangle wholly outside would come out inverted: Left 700 on a 640-wide bitmap has Right
    // cut to 640, then raised to 700, giving width 0. The empty tile is still appended.
    if (r.Right < r.Left)
        r.Right = r.Left;
    if (r.Bottom < r.Top)
        r.Bottom = r.Top;
    TLargeImageItem it;
    it.Region = r;
    if (r.Width() > 0 && r.Height() > 0)
        it.Image = ToPremultiplied(bitmap.copy(r.Left, r.Top, r.Width(), r.Height()));
    m_items.push_back(std::move(it));
    m_sourceWidth = r.Width();
    m_sourceHeight += r.Height();
}

bool TLargeImage::AddBitmapFromFile(const QString& fileName, bool vertical)
{
    auto dib = TDibObject::CreateFromFile(fileName, false);
    if (dib->IsEmpty())
        return false;
    const QImage& bm = dib->Image();
    const int w = bm.width(), h = bm.height();
    const std::vector<TRect> parts = strips(w, h, m_max, vertical);
    // A file that fits in one piece shares its pixels with the loaded picture instead of copying
    // them. The regions pushed here are relative to this file and are overwritten by layout, which
    // places them after the tiles of earlier files.
    for (const TRect& r : parts)
        m_items.push_back({parts.size() == 1 ? bm : bm.copy(r.Left, r.Top, r.Width(), r.Height()), r});
    layout(vertical, true);
    return true;
}

void TLargeImage::LoadBitmapFromSequence(const QStringList& files, bool vertical)
{
    Clear();
    // Files that do not exist or do not load are passed over, and the following tiles close the
    // gap.
    for (const QString& f : files)
        if (QFileInfo::exists(f))
            AddBitmapFromFile(f, vertical);
}

void TLargeImage::UpdateItemPositions(bool vertical) { layout(vertical, false); }

// Rebuilds the regions from the tile sizes in list order, so running it again gives the same
// result. Vertical tiles 1024, 1024 and 452 high start at 0, 1024 and 2048, and the source height
// becomes 2500. Across the strip a region spans m_max whatever the tile's own width, while the
// source size takes the widest tile. With computeSource false the stored source size stays.
void TLargeImage::layout(bool vertical, bool computeSource)
{
    int sum = 0, widest = 0;
    for (auto& it : m_items) {
        if (vertical) {
            it.Region = {0, sum, m_max, sum + it.Height()};
            sum += it.Height();
            widest = std::max(widest, it.Width());
        } else {
            it.Region = {sum, 0, sum + it.Width(), m_max};
            sum += it.Width();
            widest = std::max(widest, it.Height());
        }
    }
    if (computeSource) {
        if (vertical)
            SetSourceSize(widest, sum);
        else
            SetSourceSize(sum, widest);
    }
}

void TLargeImage::Draw(QPainter& canvas, const QRectF& sRt, const QRectF& dRt, float opacity) const
{
    // Written as negated comparisons so that a NaN size is turned away along with zero and
    // negative ones, before the divisions below.
    if (m_items.empty() || !(sRt.width() > 0) || !(sRt.height() > 0))
        return;
    const double scaleX = dRt.width() / sRt.width();
    const double scaleY = dRt.height() / sRt.height();
    // The source rectangle rounded to whole pixels; edges are exclusive.
    const double sl = std::nearbyint(sRt.left()), st = std::nearbyint(sRt.top());
    const double sr = std::nearbyint(sRt.right()), sb = std::nearbyint(sRt.bottom());
    std::size_t start = 0;
    // Finds the first tile that overlaps the source. With exclusive edges, a source starting at
    // 1024 does not touch a tile covering 0..1024.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const TRect& r = m_items[i].Region;
        if (r.Left < sr && sl < r.Right && r.Top < sb && st < r.Bottom) {
            start = i;
            break;
        }
    }
    for (std::size_t i = start; i < m_items.size(); ++i) {
        const TLargeImageItem& it = m_items[i];
        // Positions use the unrounded source: at scale 0.5 with the source top at 1000, a tile at
        // 1024 lands 12 below the destination top. Ending the walk at the first tile past the
        // destination needs tiles in ascending order, as strips and layout produce them.
        const double x = dRt.left() + (it.Region.Left - sRt.left()) * scaleX;
        const double y = dRt.top() + (it.Region.Top - sRt.top()) * scaleY;
        // A tile starting past the destination would paint outside it: the walk ends there.
        if (x > dRt.right() || y > dRt.bottom())
            break;
        it.Draw(canvas, x, y, scaleX, scaleY, opacity);
    }
}

qint64 TLargeImage::SaveToBuffer(QByteArray& out, int quality) const
{
    // The count is stored in 16 bits.
    if (m_items.size() > 0xFFFF)
        return 0;
    // Encoded apart from out, so a failing tile leaves the caller's bytes untouched. A tile with a
    // null image has no record and makes the save return 0.
    QByteArray enc;
    ByteWriter w(enc);
    w.i32(m_sourceWidth);
    w.i32(m_sourceHeight);
    w.u16(static_cast<std::uint16_t>(m_items.size()));
    for (const auto& it : m_items) {
        const QByteArray record = tileRecord(it.Image, quality);
        // A tile that cannot be stored would make the whole encoding unreadable.
        if (record.isEmpty())
            return 0;
        w.bytes(record);
        writeRegion(w, it.Region);
    }
    out.append(enc);
    return enc.size();
}

qint64 TLargeImage::SaveToStream(QIODevice* stream, int quality) const
{
    QByteArray enc;
    const qint64 n = SaveToBuffer(enc, quality);
    // A short write also returns 0, though part of the data may already be in the stream.
    if (n == 0 || !stream || stream->write(enc) != enc.size())
        return 0;
    return n;
}

qint64 TLargeImage::GetImageSize(int quality) const
{
    // Encodes the tiles just to add up their sizes, so it costs about as much as a save.
    qint64 size = kTiledHeaderSize;
    for (const auto& it : m_items)
        size += tileRecord(it.Image, quality).size() + kTileRegionSize;
    return size;
}

qint64 TLargeImage::LoadFromBuffer(ByteReader& in)
{
    Clear();
    // Reads through a copy; the caller's reader moves once everything has been read, and stays put
    // on failure.
    ByteReader r = in;
    std::int32_t w = 0, h = 0;
    std::uint16_t count = 0;
    r.i32(w);
    r.i32(h);
    r.u16(count);
    if (!r.ok())
        return 0;
    std::vector<TLargeImageItem> items;
    for (int i = 0; i < count; ++i) {
        // A tile takes at least a header and its region; a damaged tile ends the read.
        if (!r.has(kDexHeaderSize + kTileRegionSize))
            return 0;
        TDibObject tile(false);
        if (!tile.LoadFromBuffer(r))
            return 0;
        QByteArrayView region;
        if (!r.bytes(kTileRegionSize, region))
            return 0;
        items.push_back({tile.Image(), regionFrom(region.data())});
    }
    // A record with a count of 0 is valid: no tiles, and 10 bytes read.
    m_items = std::move(items);
    SetSourceSize(w, h);
    const qint64 read = qint64(r.pos() - in.pos());
    in = r;
    return read;
}

qint64 TLargeImage::LoadFromStream(QIODevice* stream)
{
    Clear();
    if (!stream)
        return 0;
    // Unlike the buffer version, a failed read does not return the stream to this position.
    const qint64 start = stream->pos();
    char head[kTiledHeaderSize];
    if (stream->read(head, sizeof head) != qint64(sizeof head))
        return 0;
    const std::uint16_t count = readU16(head + 8);
    std::vector<TLargeImageItem> items;
    for (int i = 0; i < count; ++i) {
        TDibObject tile(false);
        if (!tile.LoadFromStream(stream))
            return 0;
        char region[kTileRegionSize];
        if (stream->read(region, sizeof region) != qint64(sizeof region))
            return 0;
        items.push_back({tile.Image(), regionFrom(region)});
    }
    m_items = std::move(items);
    SetSourceSize(readI32(head), readI32(head + 4));
    return stream->pos() - start;
}

} // namespace lumora::base
