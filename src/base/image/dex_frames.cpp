/*
 * Writes and reads the table of sprite frames that can follow a picture record, in memory or on a
 * device. Saving to a stream builds the table in a byte array first and sends it with one write.
 * Both loaders collect the items in a separate vector and replace the list and its frame size only
 * at the end, so a failed load leaves the old table in place. Flip offsets are not stored: they
 * are worked out again when an item is read, added or scaled.
 */
#include "base/image/dex_frames.h"

#include "base/core/general_types.h"

namespace lumora::base {

namespace {

// An empty name gives no bytes at all, not even a terminator. Otherwise 16-bit units and a closing
// zero are written, so "ab" takes 6 bytes.
QByteArray encodeName(const QString& name)
{
    QByteArray out;
    if (name.isEmpty())
        return out;
    ByteWriter w(out);
    for (QChar c : name)
        w.u16(c.unicode());
    w.u16(0);
    return out;
}

// Stops at the first zero unit or when fewer than two bytes are left, so a missing terminator is
// accepted and an odd last byte is ignored: 5 bytes give at most 2 characters.
QString decodeName(QByteArrayView bytes)
{
    QString name;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const std::uint16_t c = readU16(bytes.data() + i);
        if (c == 0)
            break;
        name.append(QChar(char16_t(c)));
    }
    return name;
}

// A short read counts as failure, though the bytes that did arrive are already taken from the
// stream.
bool readExact(QIODevice* stream, char* dst, qint64 n)
{
    return stream && stream->read(dst, n) == n;
}

// Reads one item from a stream: the fixed part, then as many name bytes as it counts, so
// what is reserved never runs ahead of the bytes that came in. Returns the bytes read, or
// -1 when the stream ends first.
int readItem(QIODevice* stream, TDexFrameItem& item)
{
    char fixed[kDexFrameItemFixedSize];
    if (!readExact(stream, fixed, sizeof fixed))
        return -1;
    // The name byte count follows eight 32-bit values, hence offset 32. At 16 bits it limits the
    // second read to 65535 bytes.
    const std::uint16_t n = readU16(fixed + 32);
    QByteArray all(fixed, sizeof fixed);
    all.resize(kDexFrameItemFixedSize + n);
    if (!readExact(stream, all.data() + kDexFrameItemFixedSize, n))
        return -1;
    // The joined bytes go through the same parser as the in-memory path, so both sources give
    // identical items.
    ByteReader r(all);
    return item.ReadFromBuffer(r) ? kDexFrameItemFixedSize + n : -1;
}

} // namespace

// A mirrored frame swaps the margins: in a frame 100 wide, pixels 30 wide at offset 10 leave 100 -
// 10 - 30 = 60 on the other side.
void TDexFrameItem::CalculateFlip()
{
    // Wrapping 64-bit arithmetic: the fields may come from a damaged file.
    flipOffset.setX(int(std::int64_t(OriginSize.width()) - Offset.x() - Size.width()));
    flipOffset.setY(int(std::int64_t(OriginSize.height()) - Offset.y() - Size.height()));
}

// Must agree with WriteToBuffer, because the table header stores the sum. The name "ab" gives 34 +
// 2 + 4 = 40.
int TDexFrameItem::DataSize() const
{
    return Name.isEmpty() ? kDexFrameItemFixedSize : kDexFrameItemFixedSize + 2 + 2 * int(Name.size());
}

void TDexFrameItem::WriteToBuffer(ByteWriter& out) const
{
    out.i32(Position.x());
    out.i32(Position.y());
    out.i32(Offset.x());
    out.i32(Offset.y());
    out.i32(Size.width());
    out.i32(Size.height());
    out.i32(OriginSize.width());
    out.i32(OriginSize.height());
    const QByteArray name = encodeName(Name);
    out.u16(static_cast<std::uint16_t>(name.size()));
    out.bytes(name);
}

bool TDexFrameItem::ReadFromBuffer(ByteReader& in)
{
    std::int32_t v[8] = {};
    for (auto& x : v)
        in.i32(x);
    std::uint16_t n = 0;
    in.u16(n);
    QByteArrayView name;
    // The stored count decides how far to move, so an odd or NUL-holding name cannot
    // shift the items that follow.
    if (!in.bytes(n, name))
        return false;
    // The fields are set only after the name bytes were obtained, so a failed read leaves the item
    // as it was.
    Position = QPoint(v[0], v[1]);
    Offset = QPoint(v[2], v[3]);
    Size = QSize(v[4], v[5]);
    OriginSize = QSize(v[6], v[7]);
    Name = decodeName(name);
    CalculateFlip();
    return true;
}

bool TDexFrameItem::WriteToStream(QIODevice* stream) const
{
    QByteArray out;
    ByteWriter w(out);
    WriteToBuffer(w);
    return stream && stream->write(out) == out.size();
}

bool TDexFrameItem::ReadFromStream(QIODevice* stream) { return readItem(stream, *this) >= 0; }

TDexFrameItem* TDexFrameList::GetFrameItem(int index)
{
    return index >= 0 && index < Count() ? &m_items[std::size_t(index)] : nullptr;
}

const TDexFrameItem* TDexFrameList::GetFrameItem(int index) const
{
    return index >= 0 && index < Count() ? &m_items[std::size_t(index)] : nullptr;
}

// The flip offset in the argument is ignored and recomputed. The returned reference points into
// the vector, so a later Add may invalidate it.
TDexFrameItem& TDexFrameList::Add(const TDexFrameItem& item)
{
    m_items.push_back(item);
    m_items.back().CalculateFlip();
    return m_items.back();
}

void TDexFrameList::Scale(float s)
{
    // Sizes take another rounding path than positions: 5 at scale 0.5 becomes 2.5 + 0.5 = 3.
    auto sizeOf = [s](int v) { return SaturateToInt(double(float(s * float(v)) + 0.5f)); };
    for (auto& it : m_items) {
        it.Position = QPoint(RoundToInt(double(s) * it.Position.x()), RoundToInt(double(s) * it.Position.y()));
        it.Offset = QPoint(RoundToInt(double(s) * it.Offset.x()), RoundToInt(double(s) * it.Offset.y()));
        it.Size = QSize(sizeOf(it.Size.width()), sizeOf(it.Size.height()));
        it.OriginSize = QSize(sizeOf(it.OriginSize.width()), sizeOf(it.OriginSize.height()));
        // Must come last, since it uses the rounded offset and sizes; scaling the old flip offset
        // by itself could end up a pixel away.
        it.CalculateFlip();
    }
    FWidth = RoundToInt(double(s) * FWidth);
    FHeight = RoundToInt(double(s) * FHeight);
}

int TDexFrameList::DataSize() const
{
    int size = kDexFrameListHeaderSize;
    for (const auto& it : m_items)
        size += it.DataSize();
    return size;
}

int TDexFrameList::SaveToBuffer(QByteArray& out) const
{
    if (m_items.size() > 0xFFFF)
        return 0;
    // The name byte count is 16 bits: 2 x characters + 2 must fit.
    for (const auto& it : m_items)
        if (it.Name.size() > (0xFFFF - 2) / 2)
            return 0;
    // The buffer may already hold other data, such as an earlier record, so only the bytes added
    // from here on are counted.
    const qsizetype start = out.size();
    ByteWriter w(out);
    w.u32(kDexFrameListIdentifier);
    w.i32(FWidth);
    w.i32(FHeight);
    w.u16(kDexFrameListHeaderSize);
    w.u32(static_cast<std::uint32_t>(DataSize()));
    w.u16(static_cast<std::uint16_t>(m_items.size()));
    for (const auto& it : m_items)
        it.WriteToBuffer(w);
    return static_cast<int>(out.size() - start);
}

int TDexFrameList::SaveToStream(QIODevice* stream) const
{
    QByteArray out;
    const int n = SaveToBuffer(out);
    if (n == 0 || !stream || stream->write(out) != out.size())
        return 0;
    return n;
}

int TDexFrameList::LoadFromBuffer(ByteReader& in)
{
    // All reading is done on a copy, which is handed back on success, so a refused or damaged
    // table does not move the caller's reader.
    ByteReader r = in;
    std::uint32_t id = 0, size = 0;
    std::int32_t w = 0, h = 0;
    std::uint16_t cb = 0, count = 0;
    r.u32(id);
    r.i32(w);
    r.i32(h);
    r.u16(cb);
    r.u32(size);
    r.u16(count);
    if (!r.ok())
        return -1;
    if (id != kDexFrameListIdentifier || cb != kDexFrameListHeaderSize)
        return 0;
    // Each item takes at least 34 bytes: refuse a count the bytes cannot hold before
    // reserving anything for it.
    if (std::size_t(count) * kDexFrameItemFixedSize > r.remaining())
        return -1;
    std::vector<TDexFrameItem> items(count);
    for (auto& it : items)
        if (!it.ReadFromBuffer(r))
            return -1;
    const int read = static_cast<int>(r.pos() - in.pos());
    m_items = std::move(items);
    FWidth = w;
    FHeight = h;
    in = r;
    return read;
}

int TDexFrameList::LoadFromStream(QIODevice* stream)
{
    char header[kDexFrameListHeaderSize];
    if (!readExact(stream, header, sizeof header))
        return -1;
    // Offset 12 follows the identifier and two dimensions (4 + 8); the item count at 18 follows
    // the header size and table size (12 + 2 + 4).
    if (readU32(header) != kDexFrameListIdentifier || readU16(header + 12) != kDexFrameListHeaderSize)
        return 0;
    const std::uint16_t count = readU16(header + 18);
    std::vector<TDexFrameItem> items;
    int read = kDexFrameListHeaderSize;
    for (int i = 0; i < count; ++i) {
        // Item by item, so nothing is reserved for a count the stream does not back.
        TDexFrameItem it;
        const int n = readItem(stream, it);
        if (n < 0)
            return -1;
        read += n;
        items.push_back(std::move(it));
    }
    m_items = std::move(items);
    FWidth = readI32(header + 4);
    FHeight = readI32(header + 8);
    return read;
}

bool operator==(const TDexFrameItem& a, const TDexFrameItem& b)
{
    return a.Position == b.Position && a.Offset == b.Offset && a.Size == b.Size
        && a.OriginSize == b.OriginSize && a.flipOffset == b.flipOffset && a.Name == b.Name;
}

bool TDexFrameList::operator==(const TDexFrameList& o) const
{
    return FWidth == o.FWidth && FHeight == o.FHeight && m_items == o.m_items;
}

} // namespace lumora::base
