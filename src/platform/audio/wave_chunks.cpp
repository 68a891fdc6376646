#include "platform/audio/wave_chunks.h"

#include <cstring>

namespace lumora::audio {

namespace {

// Real files hold a handful of chunks before their samples; a run of thousands of tiny ones
// is damage, and walking it from a file would cost a read each.
constexpr int kMaxChunksBeforeData = 4096;
constexpr std::uint32_t kMinFormatSize = 16;
// The largest format chunk kept: the extensible and ADPCM forms take a few dozen bytes.
constexpr std::uint32_t kMaxFormatSize = 65536;

class TChunkReader {
public:
    TChunkReader(const TSourceRead& read, std::uint64_t size, bool bigEndian)
        : read_(read), size_(size), big_(bigEndian)
    {
    }

    std::uint64_t Size() const { return size_; }

    bool Bytes(std::uint64_t at, void* dest, std::uint32_t n) const
    {
        return at <= size_ && n <= size_ - at && read_(at, dest, n) == std::int64_t(n);
    }

    bool U32(std::uint64_t at, std::uint32_t& v) const
    {
        unsigned char b[4];
        if (!Bytes(at, b, 4))
            return false;
        v = big_ ? (std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3])
                 : (std::uint32_t(b[3]) << 24 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[1]) << 8 | b[0]);
        return true;
    }

    // A chunk id: four printable ASCII characters.
    bool Id(std::uint64_t at, char id[4]) const
    {
        if (!Bytes(at, id, 4))
            return false;
        for (int i = 0; i < 4; ++i)
            if (id[i] < 0x20 || id[i] > 0x7E)
                return false;
        return true;
    }

    void PutU32(QByteArray& out, std::uint32_t v) const
    {
        for (int i = 0; i < 4; ++i)
            out.append(char(big_ ? (v >> (24 - 8 * i)) & 0xFF : (v >> (8 * i)) & 0xFF));
    }

private:
    const TSourceRead& read_;
    std::uint64_t size_;
    bool big_;
};

bool isId(const char id[4], const char* name) { return std::memcmp(id, name, 4) == 0; }

} // namespace

TWaveCheck CheckWaveChunks(const TSourceRead& read, std::uint64_t size, TWaveView& view)
{
    char head[12];
    if (size < 12 || read(0, head, 12) != 12 || !isId(head + 8, "WAVE")
        || (!isId(head, "RIFF") && !isId(head, "RIFX")))
        return TWaveCheck::NotWave;
    const TChunkReader r(read, size, isId(head, "RIFX"));
    std::uint32_t riffSize = 0;
    r.U32(4, riffSize);

    QByteArray format, fact;
    std::uint64_t at = 12;
    for (int chunks = 0; chunks < kMaxChunksBeforeData; ++chunks) {
        char id[4];
        std::uint32_t length = 0;
        if (!r.Id(at, id) || !r.U32(at + 4, length))
            return TWaveCheck::Refused;
        const std::uint64_t body = at + 8;
        const std::uint64_t left = size - body; // the id and size were read, so body <= size
        if (isId(id, "data")) {
            if (format.isEmpty())
                return TWaveCheck::Refused;
            std::uint64_t dataLength = length;
            // An unfinished writer leaves both sizes at their starting values: the samples
            // are whatever follows. A size past the end is cut to the bytes there are.
            if ((length == 0 && riffSize == 8) || dataLength > left)
                dataLength = left;
            view.Header = QByteArray(head, 4);
            r.PutU32(view.Header, 0); // set below
            view.Header.append("WAVE", 4);
            view.Header.append(format).append(fact).append("data", 4);
            r.PutU32(view.Header, std::uint32_t(dataLength));
            const std::uint64_t total = std::uint64_t(view.Header.size()) - 8 + dataLength;
            QByteArray riff;
            r.PutU32(riff, total > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(total));
            view.Header.replace(4, 4, riff);
            view.DataOffset = body;
            view.DataLength = dataLength;
            return TWaveCheck::Wave;
        }
        if (length > left)
            return TWaveCheck::Refused;
        // The chunk as it stands, for the two kept in the view; a second format chunk is
        // ignored, as libsndfile does.
        const bool keepFormat = isId(id, "fmt ") && format.isEmpty();
        const bool keepFact = isId(id, "fact") && fact.isEmpty() && length >= 4 && length <= 64;
        if (keepFormat && (length < kMinFormatSize || length > kMaxFormatSize))
            return TWaveCheck::Refused;
        if (keepFormat || keepFact) {
            QByteArray chunk(qsizetype(8 + length + length % 2), '\0');
            if (!r.Bytes(at, chunk.data(), 8 + length))
                return TWaveCheck::Refused;
            (keepFormat ? format : fact) = chunk;
        }
        at = body + length;
        // Odd chunks are padded to an even length, though some writers leave the pad out: take
        // the padded place unless only the unpadded one starts a chunk.
        if (length % 2) {
            char next[4];
            if (r.Id(at + 1, next) || !r.Id(at, next))
                ++at;
        }
        if (at >= size)
            return TWaveCheck::Refused;
    }
    return TWaveCheck::Refused;
}

} // namespace lumora::audio
