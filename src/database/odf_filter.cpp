/*
 * Keeps a list of u32 positions in a stream behind a six-byte header. A filter being written
 * starts with a quantity of 0 and grows by appending; the real count reaches the header only
 * through Finish, which the destructor runs as well. Open copies a whole file into memory and
 * serves entries from there. A failure sets m_state to -1, and from then on Write, Finish and
 * RecordAt do nothing, so callers test FState.
 */
#include "database/odf_filter.h"

#include "base/core/bytes.h"

namespace lumora::database {

using namespace lumora::base;

namespace {
// The constructor of TODFFilter is protected, which std::make_unique cannot reach; this type gives
// it a public one.
class FilterMaker : public TODFFilter {
public:
    FilterMaker() = default;
};
} // namespace

TODFFilter::~TODFFilter()
{
    // Running Finish again after an explicit call only rewrites the same header. The result is
    // lost here, so a caller that must know calls Finish itself.
    if (m_mode == 1)
        Finish();
}

bool TODFFilter::writeHeader()
{
    std::uint8_t b[kFilterHeaderSize];
    writeU16(b, m_header.ftiID);
    writeU32(b + 2, m_header.ftiQuantity);
    if (!m_stream || !m_stream->writeAt(0, b, kFilterHeaderSize)) {
        m_state = -1;
        return false;
    }
    return true;
}

std::unique_ptr<TODFFilter> TODFFilter::Create(const QString& pathname)
{
    std::unique_ptr<TODFFilter> f = std::make_unique<FilterMaker>();
    f->m_mode = 1;
    auto file = std::make_unique<TOdfFileStream>();
    if (!file->open(pathname, TOdfFileStream::Mode::CreateReplace)) {
        f->m_state = -1;
        return f;
    }
    f->m_stream = std::move(file);
    // The result needs no test: a failed write has already set m_state in the returned object.
    f->writeHeader();
    return f;
}

std::unique_ptr<TODFFilter> TODFFilter::CreateMemory()
{
    std::unique_ptr<TODFFilter> f = std::make_unique<FilterMaker>();
    f->m_mode = 1;
    f->m_stream = std::make_unique<TOdfMemoryStream>();
    f->writeHeader();
    return f;
}

std::unique_ptr<TODFFilter> TODFFilter::Open(const QString& pathname)
{
    std::unique_ptr<TODFFilter> f = std::make_unique<FilterMaker>();
    f->m_mode = 0;
    // Starts as failed, so each early return below hands back a failed filter; only a complete
    // read sets 0.
    f->m_state = -1;
    TOdfFileStream file;
    if (!file.open(pathname, TOdfFileStream::Mode::ReadOnly))
        return f;
    const qint64 size = file.size();
    std::uint8_t b[kFilterHeaderSize];
    if (size < kFilterHeaderSize || !file.readExact(0, b, kFilterHeaderSize))
        return f;
    f->m_header.ftiID = readU16(b);
    f->m_header.ftiQuantity = readU32(b + 2);
    // 64-bit arithmetic: a huge count cannot wrap into the size of a small file.
    if (f->m_header.ftiID != kFilterId
        || size != qint64(kFilterHeaderSize) + 4 * qint64(f->m_header.ftiQuantity))
        return f;
    // The header is copied too, so the offsets in RecordAt hold for both kinds of stream.
    QByteArray bytes(size, '\0');
    if (!file.readExact(0, bytes.data(), size))
        return f;
    f->m_stream = std::make_unique<TOdfMemoryStream>(std::move(bytes));
    f->m_count = f->m_header.ftiQuantity;
    f->m_state = 0;
    return f;
}

void TODFFilter::Write(std::uint32_t i)
{
    if (m_state != 0 || m_mode != 1 || !m_stream)
        return;
    std::uint8_t b[4];
    writeU32(b, i);
    if (!m_stream->writeAt(m_stream->size(), b, 4)) {
        m_state = -1;
        return;
    }
    ++m_count;
}

bool TODFFilter::Finish()
{
    if (m_mode != 1 || m_state != 0)
        return false;
    // RecordAt checks against ftiQuantity, not m_count, so entries written since the last Finish
    // read as 0.
    m_header.ftiQuantity = m_count;
    return writeHeader() && m_stream->sync();
}

std::uint32_t TODFFilter::RecordAt(std::uint32_t i) const
{
    if (m_state != 0 || i == 0 || i > m_header.ftiQuantity || !m_stream)
        return 0;
    std::uint8_t b[4];
    // Entry 3 lies at 6 + 4 * 2 = 14.
    if (!m_stream->readExact(kFilterHeaderSize + 4 * qint64(i - 1), b, 4))
        return 0;
    return readU32(b);
}

QByteArray TODFFilter::MemoryBytes() const
{
    // A filter made by Create holds a file stream, so it gives an empty array.
    if (const auto* m = dynamic_cast<const TOdfMemoryStream*>(m_stream.get()))
        return m->bytes();
    return {};
}

} // namespace lumora::database
