/*
 * Reads numbered entries out of a resource pack and builds new packs in the same layout. The
 * reader's constructor checks the header, maps the file (or loads it into memory) and copies the
 * directory; later requests look up an entry there and slice its bytes from that one view.
 * Pictures are decoded anew at each request, while data is either copied out or lent as a stream
 * over the pack's own bytes. The writer collects finished entry bytes first and works out their
 * positions when the pack is built, so numbers follow the order of adding.
 */
#include "base/image/resource_file.h"

#include "base/core/bytes.h"
#include "base/core/save_file.h"
#include "base/image/image_codec.h"
#include "platform/core/folders.h"

#include <QSaveFile>

namespace lumora::base {

QString InterfacePackPath()
{
    QString folder = lumora::os::programDataFolder();
    if (!folder.endsWith(u'/'))
        folder.append(u'/');
    return folder + QLatin1String(kInterfacePackName);
}

// The valid flag is set last, so each early return leaves a pack that answers with null or zero,
// although it may still count as opened.
TQRTResourceFile::TQRTResourceFile(const QString& fileName) : m_file(fileName)
{
    if (!m_file.open(QIODevice::ReadOnly))
        return;
    m_opened = true;
    const qint64 size = m_file.size();
    // At least one byte must follow the 9012 header bytes, so a pack without entries is refused.
    // The upper bound keeps the size within the 32-bit field it is compared with below.
    if (size <= kResourceHeaderSize || size > qint64(0xFFFFFFFFu)) {
        m_file.close();
        return;
    }
    char head[kResourceHeaderSize];
    if (m_file.read(head, sizeof head) != qint64(sizeof head)) {
        m_file.close();
        return;
    }
    // The fields are packed without padding: identifier at 0, header size at 4, file size at 6,
    // entry count at 10 and the directory from 12.
    const std::uint32_t id = readU32(head);
    const std::uint32_t fileSize = readU32(head + 6);
    const std::uint16_t count = readU16(head + 10);
    // The directory has 1000 places: a larger count would number entries that do not exist.
    if ((id != kResourcePackId && id != kResourcePackOldId) || fileSize != std::uint64_t(size)
        || count > kResourceEntries) {
        m_file.close();
        return;
    }
    m_map = m_file.map(0, size);
    if (m_map) {
        m_bytes = QByteArrayView(reinterpret_cast<const char*>(m_map), qsizetype(size));
    } else {
        // The header read moved the file position to 9012; without going back, the contents would
        // lack their start and the entry positions, which count from the file's start, would be
        // wrong.
        m_file.seek(0);
        m_contents = m_file.readAll();
        if (m_contents.size() != size) {
            m_file.close();
            return;
        }
        m_bytes = m_contents;
    }
    // All 1000 places are copied, whatever the count, because GetResources can show the unused
    // ones too. Entry 3 has i = 2 and is read from byte 12 + 2 * 9 = 30.
    for (int i = 0; i < kResourceEntries; ++i) {
        const char* p = head + 12 + i * kResourceInfoSize;
        m_entries[std::size_t(i)] = {readU32(p), readU32(p + 4), readU8(p + 8)};
    }
    m_count = count;
    m_oldVersion = id == kResourcePackOldId;
    m_valid = true;
}

TQRTResourceFile::~TQRTResourceFile()
{
    // The stream reads straight from the mapped bytes, so it has to go before they are unmapped.
    m_stream.reset();
    if (m_map)
        m_file.unmap(const_cast<uchar*>(m_map));
}

const TResourceInfo* TQRTResourceFile::entry(int id) const
{
    return m_valid && id >= 1 && id <= m_count ? &m_entries[std::size_t(id - 1)] : nullptr;
}

bool TQRTResourceFile::entryBytes(int id, QByteArrayView& out) const
{
    const TResourceInfo* e = entry(id);
    // The sum is made in 64 bits: position 4294967290 with size 10 would wrap to 4 in 32 bits and
    // pass as lying inside the file.
    if (!e || std::uint64_t(e->Position) + e->Size > std::uint64_t(m_bytes.size()))
        return false;
    out = m_bytes.sliced(qsizetype(e->Position), qsizetype(e->Size));
    return true;
}

std::unique_ptr<TDibObject> TQRTResourceFile::GetDibObject(int id) const
{
    const TResourceInfo* e = entry(id);
    if (!e || e->Style >= kResourceStyleData)
        return nullptr;
    // From here on a bad record yields an empty object, not null, so callers can tell it from a
    // wrong number or a data entry.
    auto dib = std::make_unique<TDibObject>(false);
    if (e->Position >= std::uint64_t(m_bytes.size()))
        return dib;
    // The record is read against the rest of the file; its own sizes bound it.
    ByteReader r(m_bytes.sliced(qsizetype(e->Position)));
    if (!dib->LoadFromBuffer(r))
        return dib; // a refused record leaves zero insets, not bytes read from its middle
    if (!m_oldVersion) {
        // The trailer starts where the record's reader stopped. The insets go through locals so
        // that a trailer cut short does not leave a half-filled rectangle in the object.
        std::int32_t l = 0, t = 0, rr = 0, b = 0;
        r.skip(1);
        r.i32(l);
        r.i32(t);
        r.i32(rr);
        r.i32(b);
        if (r.ok())
            dib->CapInsets = TRect{l, t, rr, b};
    }
    return dib;
}

QImage TQRTResourceFile::GetBitmap(int id) const
{
    auto dib = GetDibObject(id);
    return dib ? dib->Image() : QImage();
}

QByteArray TQRTResourceFile::GetResourceData(int id, QString* name, qint64* dataSize) const
{
    if (dataSize)
        *dataSize = 0;
    QByteArrayView bytes;
    // An entry shorter than its name field, or one reaching past the file, has no data.
    if (!entryBytes(id, bytes) || bytes.size() <= kResourceNameSize)
        return {};
    if (name)
        *name = AnsiBufToStr(bytes.data(), kResourceNameSize);
    // This constructor copies the bytes, so the result may outlive the pack. An entry of 141 bytes
    // gives 100 bytes of data.
    QByteArray data(bytes.sliced(kResourceNameSize).data(), bytes.size() - kResourceNameSize);
    if (dataSize)
        *dataSize = data.size();
    return data;
}

QIODevice* TQRTResourceFile::GetResourceDataStream(int id)
{
    // The old buffer points at m_streamData, which is replaced below, so it is destroyed first.
    // This is what ends the life of a stream handed out earlier.
    m_stream.reset();
    QByteArrayView bytes;
    if (!entryBytes(id, bytes) || bytes.size() < kResourceNameSize)
        return nullptr;
    const QByteArrayView data = bytes.sliced(kResourceNameSize);
    // Nothing is copied: the array refers to the pack's bytes. It is a member because the buffer
    // keeps a pointer to it.
    m_streamData = QByteArray::fromRawData(data.data(), data.size());
    m_stream = std::make_unique<QBuffer>(&m_streamData);
    if (!m_stream->open(QIODevice::ReadOnly)) {
        m_stream.reset();
        return nullptr;
    }
    return m_stream.get();
}

TResourceInfo TQRTResourceFile::GetResources(int index) const
{
    // The limit is the 1000 places, not the pack's count, so an index above the count returns what
    // the directory holds there.
    if (!m_valid || index < 1 || index > kResourceEntries)
        return {};
    return m_entries[std::size_t(index - 1)];
}

bool TQRTResourceFile::IsValidResourceFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Twelve bytes reach just to the end of the count field; the directory is not looked at.
    char head[12];
    if (f.read(head, sizeof head) != qint64(sizeof head))
        return false;
    const std::uint32_t id = readU32(head);
    return (id == kResourcePackId || id == kResourcePackOldId) && readU32(head + 6) == std::uint64_t(f.size())
        && readU16(head + 4) == kResourceHeaderSize;
}

QImage BufferToBitmap(const void* p, std::size_t len)
{
    if (!p || len == 0)
        return {};
    return DecodePicture(QByteArrayView(static_cast<const char*>(p), qsizetype(len)));
}

// ---- writer ----

int TResourcePackWriter::AddPicture(const TDibObject& picture, int quality, const TRect& capInsets)
{
    const QByteArray record = picture.EncodeDex(quality);
    if (record.isEmpty())
        return 0;
    return AddPictureRecord(record, capInsets);
}

int TResourcePackWriter::AddPictureRecord(const QByteArray& dexRecord, const TRect& capInsets)
{
    if (m_entries.size() >= std::size_t(kResourceEntries) || dexRecord.isEmpty())
        return 0;
    // The caller's record stays unchanged, since appending to this shared copy detaches it.
    QByteArray bytes = dexRecord;
    // The reader expects these 17 bytes exactly when the pack is not old, so both sides must
    // change together. A record of 500 bytes is stored as 517.
    if (!m_old) {
        ByteWriter w(bytes);
        w.u8(0);
        w.i32(capInsets.Left);
        w.i32(capInsets.Top);
        w.i32(capInsets.Right);
        w.i32(capInsets.Bottom);
    }
    m_entries.push_back({bytes, kResourceStylePicture});
    return int(m_entries.size());
}

int TResourcePackWriter::AddData(const QString& name, QByteArrayView data)
{
    if (m_entries.size() >= std::size_t(kResourceEntries))
        return 0;
    // The field is zero-filled and the name gets at most 40 of its 41 bytes, which keeps a zero at
    // the end. Data therefore starts at a fixed offset however short the name is.
    QByteArray bytes(kResourceNameSize, '\0');
    StrToAnsiBuf(name, bytes.data(), kResourceNameSize - 1);
    bytes.append(data);
    m_entries.push_back({bytes, kResourceStyleData});
    return int(m_entries.size());
}

QByteArray TResourcePackWriter::Build() const
{
    qint64 total = kResourceHeaderSize;
    for (const auto& e : m_entries)
        total += e.bytes.size();
    // Checked before anything is narrowed: once the total fits 32 bits, so does each size and
    // position written below.
    if (total > qint64(0xFFFFFFFFu))
        return {};
    QByteArray out;
    out.reserve(qsizetype(total));
    ByteWriter w(out);
    w.u32(m_old ? kResourcePackOldId : kResourcePackId);
    w.u16(kResourceHeaderSize);
    w.u32(std::uint32_t(total));
    w.u16(std::uint16_t(m_entries.size()));
    // Entries lie back to back after the header. If the first has 517 bytes, it is at 9012 and the
    // second at 9529.
    std::uint32_t position = kResourceHeaderSize;
    for (int i = 0; i < kResourceEntries; ++i) {
        if (std::size_t(i) < m_entries.size()) {
            const auto& e = m_entries[std::size_t(i)];
            w.u32(position);
            w.u32(std::uint32_t(e.bytes.size()));
            w.u8(e.style);
            position += std::uint32_t(e.bytes.size());
        } else {
            // Unused places are still written, as the first entry's position relies on a header of
            // full length.
            w.zeros(kResourceInfoSize);
        }
    }
    // The order must match the directory loop, which has already fixed the positions.
    for (const auto& e : m_entries)
        w.bytes(e.bytes);
    return out;
}

bool TResourcePackWriter::SaveToFile(const QString& fileName) const
{
    const QByteArray pack = Build();
    if (pack.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an existing pack as it was.
    QSaveFile f(fileName);
    if (!f.open(kSaveFileMode))
        return false;
    if (f.write(pack) != pack.size())
        return false;
    return f.commit();
}

} // namespace lumora::base
