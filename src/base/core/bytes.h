#pragma once
// Little-endian reading and writing of stored numbers. Stored records are never cast to
// structs: every field goes through these helpers, and readers of outside data use
// ByteReader, which refuses to step past the bytes it was given.

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lumora::base {

// ---- raw helpers on a byte address (the caller has checked the bounds) ----

inline std::uint8_t readU8(const void* p) { return *static_cast<const std::uint8_t*>(p); }

inline std::uint16_t readU16(const void* p)
{
    const auto* b = static_cast<const std::uint8_t*>(p);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

inline std::uint32_t readU32(const void* p)
{
    const auto* b = static_cast<const std::uint8_t*>(p);
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16)
        | (std::uint32_t(b[3]) << 24);
}

inline std::uint64_t readU64(const void* p)
{
    const auto* b = static_cast<const std::uint8_t*>(p);
    return std::uint64_t(readU32(b)) | (std::uint64_t(readU32(b + 4)) << 32);
}

inline std::int16_t readI16(const void* p) { return static_cast<std::int16_t>(readU16(p)); }
inline std::int32_t readI32(const void* p) { return static_cast<std::int32_t>(readU32(p)); }
inline std::int64_t readI64(const void* p) { return static_cast<std::int64_t>(readU64(p)); }

inline double readF64(const void* p)
{
    const std::uint64_t u = readU64(p);
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

inline float readF32(const void* p)
{
    const std::uint32_t u = readU32(p);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

inline void writeU8(void* p, std::uint8_t v) { *static_cast<std::uint8_t*>(p) = v; }

inline void writeU16(void* p, std::uint16_t v)
{
    auto* b = static_cast<std::uint8_t*>(p);
    b[0] = std::uint8_t(v);
    b[1] = std::uint8_t(v >> 8);
}

inline void writeU32(void* p, std::uint32_t v)
{
    auto* b = static_cast<std::uint8_t*>(p);
    b[0] = std::uint8_t(v);
    b[1] = std::uint8_t(v >> 8);
    b[2] = std::uint8_t(v >> 16);
    b[3] = std::uint8_t(v >> 24);
}

inline void writeU64(void* p, std::uint64_t v)
{
    auto* b = static_cast<std::uint8_t*>(p);
    writeU32(b, std::uint32_t(v));
    writeU32(b + 4, std::uint32_t(v >> 32));
}

inline void writeI16(void* p, std::int16_t v) { writeU16(p, static_cast<std::uint16_t>(v)); }
inline void writeI32(void* p, std::int32_t v) { writeU32(p, static_cast<std::uint32_t>(v)); }
inline void writeI64(void* p, std::int64_t v) { writeU64(p, static_cast<std::uint64_t>(v)); }

inline void writeF64(void* p, double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    writeU64(p, u);
}

inline void writeF32(void* p, float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    writeU32(p, u);
}

// ---- bounded reader over outside bytes ----

// Reads little-endian fields in sequence from a block it does not own. Every read checks
// the bytes left first; a read that does not fit fails, leaves the value untouched, and
// puts the reader into the failed state (later reads fail too), so a parser may read a
// whole header and test ok() once.
class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const void* data, std::size_t size)
        : m_data(static_cast<const std::uint8_t*>(data)), m_size(data ? size : 0) {}
    explicit ByteReader(QByteArrayView bytes)
        : ByteReader(bytes.data(), static_cast<std::size_t>(bytes.size())) {}
    // The reader does not own its bytes: a temporary array would be gone at the first read.
    explicit ByteReader(QByteArray&&) = delete;

    std::size_t size() const { return m_size; }
    std::size_t pos() const { return m_pos; }
    std::size_t remaining() const { return m_failed ? 0 : m_size - m_pos; }
    bool ok() const { return !m_failed; }
    bool atEnd() const { return remaining() == 0; }
    const std::uint8_t* current() const { return m_data + m_pos; }

    // True (and nothing consumed) when n more bytes are present.
    bool has(std::size_t n) const { return !m_failed && n <= m_size - m_pos; }

    bool u8(std::uint8_t& v) { return get(1, [&](const void* p) { v = readU8(p); }); }
    bool u16(std::uint16_t& v) { return get(2, [&](const void* p) { v = readU16(p); }); }
    bool u32(std::uint32_t& v) { return get(4, [&](const void* p) { v = readU32(p); }); }
    bool u64(std::uint64_t& v) { return get(8, [&](const void* p) { v = readU64(p); }); }
    bool i16(std::int16_t& v) { return get(2, [&](const void* p) { v = readI16(p); }); }
    bool i32(std::int32_t& v) { return get(4, [&](const void* p) { v = readI32(p); }); }
    bool i64(std::int64_t& v) { return get(8, [&](const void* p) { v = readI64(p); }); }
    bool f64(double& v) { return get(8, [&](const void* p) { v = readF64(p); }); }
    bool f32(float& v) { return get(4, [&](const void* p) { v = readF32(p); }); }

    // The next n bytes as a view into the block (no copy).
    bool bytes(std::size_t n, QByteArrayView& out)
    {
        return get(n, [&](const void* p) {
            out = QByteArrayView(static_cast<const char*>(p), static_cast<qsizetype>(n));
        });
    }

    // Copies the next n bytes to dst.
    bool copy(void* dst, std::size_t n)
    {
        return get(n, [&](const void* p) { if (n) std::memcpy(dst, p, n); });
    }

    bool skip(std::size_t n) { return get(n, [](const void*) {}); }

    // Moves to an absolute offset inside the block (the end included).
    bool seek(std::size_t offset)
    {
        if (m_failed || offset > m_size) {
            m_failed = true;
            return false;
        }
        m_pos = offset;
        return true;
    }

private:
    template <typename F>
    bool get(std::size_t n, F&& f)
    {
        if (!has(n)) {
            m_failed = true;
            return false;
        }
        f(m_data + m_pos);
        m_pos += n;
        return true;
    }

    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    bool m_failed = false;
};

// ---- appending writer ----

// Appends little-endian fields to a byte array.
class ByteWriter {
public:
    explicit ByteWriter(QByteArray& out) : m_out(out) {}

    void u8(std::uint8_t v) { m_out.append(char(v)); }
    void u16(std::uint16_t v) { put(2, [&](void* p) { writeU16(p, v); }); }
    void u32(std::uint32_t v) { put(4, [&](void* p) { writeU32(p, v); }); }
    void u64(std::uint64_t v) { put(8, [&](void* p) { writeU64(p, v); }); }
    void i16(std::int16_t v) { put(2, [&](void* p) { writeI16(p, v); }); }
    void i32(std::int32_t v) { put(4, [&](void* p) { writeI32(p, v); }); }
    void i64(std::int64_t v) { put(8, [&](void* p) { writeI64(p, v); }); }
    void f64(double v) { put(8, [&](void* p) { writeF64(p, v); }); }
    void f32(float v) { put(4, [&](void* p) { writeF32(p, v); }); }
    void bytes(QByteArrayView b) { m_out.append(b); }
    void zeros(qsizetype n) { m_out.append(n, '\0'); }

    qsizetype size() const { return m_out.size(); }

private:
    template <typename F>
    void put(qsizetype n, F&& f)
    {
        const qsizetype at = m_out.size();
        m_out.resize(at + n);
        f(m_out.data() + at);
    }

    QByteArray& m_out;
};

} // namespace lumora::base
