/*
 * Reads and writes RIFF waves over a QIODevice, and moves whole waves between streams, files and
 * memory. A TWaveStream must be opened before data flows: reading walks the chunks to find the
 * format and the samples, while writing lays down placeholder headers that Close() completes once
 * the length is known. After that, sample access goes through FPosition, which counts from the
 * first sample byte and is turned into a device position by a seek before each transfer. TWave
 * loads and saves through a temporary TWaveStream, and TWaveObjectStream offers the same kind of
 * access on a TWave's bytes in memory.
 */
#include "services/wave_sound.h"

#include "base/core/bytes.h"
#include "base/core/save_file.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumora::services {

namespace {

// The fields up to and including bits per sample take 16 bytes; the extra size that follows them
// may be absent, and parseFormat() then yields 0 for it.
constexpr std::uint32_t kMinFormat = 16;
// Bounds what a format chunk can make the reader allocate; SetFormatSize() cuts to it as well.
constexpr std::uint32_t kMaxFormat = 1024;

// A short read counts as failure just like an error (-1), so callers never interpret a partly
// filled buffer.
bool readExact(QIODevice* s, void* buf, qint64 n) { return s->read(static_cast<char*>(buf), n) == n; }

// Four printable characters, as every chunk id is.
bool plausibleId(const std::uint8_t* id)
{
    return std::all_of(id, id + 4, [](std::uint8_t c) { return c >= 0x20 && c < 0x7F; });
}

// Origin 0 from the start, 1 from the position, 2 from the end; clamped to 0 ... size.
std::int64_t seekTarget(std::int64_t offset, int origin, std::int64_t position, std::int64_t size)
{
    // An origin other than 1 or 2 acts as 0. With position 40 and size 100, offset -60 from the
    // position gives -20 and lands at 0; offset 10 from the end gives 110 and lands at 100.
    std::int64_t p = offset;
    if (origin == 1)
        p = position + offset;
    else if (origin == 2)
        p = size + offset;
    return std::clamp<std::int64_t>(p, 0, size);
}

// The chunks the reader takes something from.
bool knownId(const std::uint8_t* id) { return std::memcmp(id, "fmt ", 4) == 0 || std::memcmp(id, "data", 4) == 0; }

// Builds the 18 standard bytes plus two zero bytes. For 44100 Hz, 16 bits and 2 channels, the
// block align is 2 x (16 / 8) = 4 and the bytes per second are 4 x 44100 = 176400. The division
// drops a remainder, so 12 bits count as one byte.
QByteArray pcmFormat(std::uint32_t rate, std::uint16_t bits, std::uint16_t channels)
{
    QByteArray f(20, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(f.data());
    const auto align = static_cast<std::uint16_t>(channels * (bits / 8));
    base::writeU16(p, 1);
    base::writeU16(p + 2, channels);
    base::writeU32(p + 4, rate);
    base::writeU32(p + 8, align * rate);
    base::writeU16(p + 12, align);
    base::writeU16(p + 14, bits);
    base::writeU16(p + 16, 0);
    return f;
}

// Accepts a record of whatever length: a copy is padded with zeros to 18 bytes first, so the fixed
// offsets below stay inside it. A 16-byte record gives cbSize 0, an empty one gives all fields 0;
// bytes past 18 are ignored.
TWaveFormatEx parseFormat(const QByteArray& f)
{
    TWaveFormatEx r;
    QByteArray b = f;
    if (b.size() < 18)
        b.append(QByteArray(18 - b.size(), '\0'));
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.constData());
    r.wFormatTag = base::readU16(p);
    r.nChannels = base::readU16(p + 2);
    r.nSamplesPerSec = base::readU32(p + 4);
    r.nAvgBytesPerSec = base::readU32(p + 8);
    r.nBlockAlign = base::readU16(p + 12);
    r.wBitsPerSample = base::readU16(p + 14);
    r.cbSize = base::readU16(p + 16);
    return r;
}

} // namespace

QString WaveErrorMessage(EWaveError error)
{
    switch (error) {
    case EWaveError::None: return {};
    case EWaveError::NotOpened: return QStringLiteral("Stream not opend");
    case EWaveError::AlreadyOpened: return QStringLiteral("Stream has already been opened");
    case EWaveError::FormatInvalid: return QStringLiteral("Format is invalid");
    case EWaveError::WaveInvalid: return QStringLiteral("Wave is invalid");
    case EWaveError::WriteFailed: return QStringLiteral("The wave could not be written");
    }
    return {};
}

// ---- TWaveStream ----

TWaveStream::TWaveStream(QIODevice* AStream) : FStream(AStream)
{
    // The wave may start in the middle of the stream: header offsets are taken from this position,
    // not from 0. A null stream is accepted here and refused by Open().
    if (FStream)
        FOriPosition = FStream->pos();
}

// In write mode this still seeks and writes, so the underlying stream has to outlive this object.
// After an explicit Close() it does nothing.
TWaveStream::~TWaveStream() { Close(); }

TWaveFormatEx TWaveStream::Format() const { return parseFormat(FFormat); }

void TWaveStream::SetFormatSize(std::uint32_t size)
{
    FFormat.resize(static_cast<qsizetype>(std::min(size, kMaxFormat)));
}

void TWaveStream::SetPCMFormat(std::uint32_t SamplesPerSec, std::uint16_t BitsPerSample, std::uint16_t Channels)
{
    FFormat = pcmFormat(SamplesPerSec, BitsPerSample, Channels);
}

// Write mode puts down 12 zero bytes, the format chunk, then "data" with size 0; the real values
// are not known until Close(). Until then the stream lacks the "RIFF" mark, so readHeaders() would
// refuse an interrupted recording. Read mode leaves the object closed when the headers are
// refused.
bool TWaveStream::Open(bool WriteMode)
{
    if (FOpened)
        return fail(EWaveError::AlreadyOpened);
    if (!FStream || !FStream->isOpen())
        return fail(EWaveError::WaveInvalid);
    if (WriteMode) {
        if (FFormat.isEmpty())
            return fail(EWaveError::FormatInvalid);
        FOpened = true;
        FReadMode = false;
        std::uint8_t size[4];
        base::writeU32(size, static_cast<std::uint32_t>(FFormat.size()));
        const QByteArray zero(12, '\0');
        const bool ok = FStream->seek(FOriPosition) && FStream->write(zero) == 12 && FStream->write("fmt ", 4) == 4
            && FStream->write(reinterpret_cast<const char*>(size), 4) == 4 && FStream->write(FFormat) == FFormat.size();
        // Close() comes back to this place to write the data size. With a 20-byte format it is 12
        // + 8 + 20 = 40 bytes after the start, and the samples begin at 48.
        FDataHeaderPosition = FStream->pos();
        const bool ok2 = ok && FStream->write("data", 4) == 4 && FStream->write(QByteArray(4, '\0')) == 4;
        FDataPosition = FStream->pos();
        FPosition = 0;
        return ok2 ? true : fail(EWaveError::WriteFailed);
    }
    FOpened = true;
    FReadMode = true;
    if (!readHeaders()) {
        FOpened = false;
        return fail(EWaveError::WaveInvalid);
    }
    return true;
}

// Walks the chunk list from the RIFF header, taking the format bytes and the place and length of
// the data. Sample bytes are skipped, not read. When a chunk id occurs twice, the later chunk
// replaces what the earlier one gave. A wave without a format fails; one without data succeeds
// with size 0.
bool TWaveStream::readHeaders()
{
    const std::int64_t end = FStream->size();
    std::uint8_t riff[12];
    if (!FStream->seek(FOriPosition) || !readExact(FStream, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0
        || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;
    // These stay 0 when no data chunk turns up; Read() and Write() then clamp their count to 0 and
    // never seek to this false position.
    FSize = 0;
    FDataPosition = 0;
    std::int64_t at = FOriPosition + 12;
    // Every chunk moves on by at least its 8-byte header, so this ends within the stream.
    while (at + 8 <= end) {
        std::uint8_t hdr[8];
        if (!FStream->seek(at) || !readExact(FStream, hdr, 8))
            break;
        const std::uint32_t size = base::readU32(hdr + 4);
        // Four zero bytes are no chunk id but filler after the last chunk, so the walk ends with
        // what it has found.
        if (base::readU32(hdr) == 0)
            break;
        const std::int64_t body = at + 8;
        // The bytes of the body that really exist. With 100 bytes left after the header and a
        // stated size of 500, this is 100; for data the wave is shortened to it, for a format it
        // means refusal.
        const std::int64_t present = std::max<std::int64_t>(0, std::min<std::int64_t>(size, end - body));
        if (std::memcmp(hdr, "fmt ", 4) == 0) {
            // A format record that cannot hold the standard fields, or is larger than any
            // format defines, is damage: it is never allocated from the stated size.
            if (size < kMinFormat || size > kMaxFormat || present < size)
                return false;
            FFormat = FStream->read(size);
            if (FFormat.size() != static_cast<qsizetype>(size))
                return false;
        } else if (std::memcmp(hdr, "data", 4) == 0) {
            // A data size that says more than the stream holds is cut to the bytes present.
            FSize = present;
            FDataPosition = body;
        }
        // Uses the stated size, not the shortened one. The sum is done in 64 bits, so a size near
        // 4 GB cannot wrap round and send the walk backwards; it reaches past the end and stops
        // the loop.
        std::int64_t next = body + static_cast<std::int64_t>(size);
        if (next >= end)
            break;
        if ((size & 1) != 0 && next + 1 + 8 <= end) {
            // Standard files pad an odd chunk to an even size, some writers do not: take the
            // position whose header reads as a chunk id.
            // A chunk this reader uses decides first: without a pad byte, "data" followed by a
            // size whose low byte is printable also reads as an id one byte on ("ata" + it).
            std::uint8_t unpadded[4], padded[4];
            FStream->seek(next);
            const bool uRead = readExact(FStream, unpadded, 4);
            FStream->seek(next + 1);
            const bool pRead = readExact(FStream, padded, 4);
            const bool u = uRead && plausibleId(unpadded);
            const bool p = pRead && plausibleId(padded);
            // When both places or neither look like an id, the standard padding wins. Example
            // without padding: "data" with low size byte 0x20 reads as "data" at next and "ata "
            // one byte on. Both are plausible, but the known id at next then sets pad to false.
            bool pad = p || !u;
            if (pRead && knownId(padded))
                pad = true;
            else if (uRead && knownId(unpadded))
                pad = false;
            if (pad)
                next += 1;
        }
        at = next;
    }
    if (FFormat.isEmpty())
        return false;
    FPosition = 0;
    return true;
}

// Fills in the sizes, which are taken from the stream's length. With 1000 sample bytes and a
// 20-byte format the wave is 1048 bytes long, so the RIFF size is 1040 and the data size 1000.
// Read mode has nothing to complete.
bool TWaveStream::Close()
{
    if (!FOpened)
        return true;
    // Cleared before the writes, so a second Close() or the destructor does not repeat them, even
    // when they fail.
    FOpened = false;
    if (FReadMode)
        return true;
    const std::int64_t size = FStream->size();
    std::uint8_t v[4];
    bool ok = FStream->seek(FOriPosition) && FStream->write("RIFF", 4) == 4;
    base::writeU32(v, static_cast<std::uint32_t>(size - FOriPosition - 8));
    ok = ok && FStream->write(reinterpret_cast<const char*>(v), 4) == 4 && FStream->write("WAVE", 4) == 4;
    base::writeU32(v, static_cast<std::uint32_t>(size - FDataPosition));
    ok = ok && FStream->seek(FDataHeaderPosition) && FStream->write("data", 4) == 4
        && FStream->write(reinterpret_cast<const char*>(v), 4) == 4;
    // The header writes moved the device back; this leaves it behind the wave.
    FStream->seek(size);
    return ok ? true : fail(EWaveError::WriteFailed);
}

// In write mode the size follows the stream's length and so grows with each Write(); in read mode
// it is fixed by readHeaders().
std::int64_t TWaveStream::DataSize() const
{
    if (!FOpened)
        return 0;
    if (FReadMode)
        return FSize;
    return FStream->size() - FDataPosition;
}

// Returns fewer bytes than asked for at the end of the data and 0 for a negative count. FPosition
// advances by what was really read.
std::int64_t TWaveStream::Read(void* Buffer, std::int64_t Count)
{
    if (!FOpened) {
        fail(EWaveError::NotOpened);
        return 0;
    }
    const std::int64_t size = DataSize();
    FPosition = std::clamp<std::int64_t>(FPosition, 0, size);
    Count = std::clamp<std::int64_t>(Count, 0, size - FPosition);
    if (Count == 0 || !FStream->seek(FDataPosition + FPosition))
        return 0;
    const qint64 got = FStream->read(static_cast<char*>(Buffer), Count);
    if (got <= 0)
        return 0;
    FPosition += got;
    return got;
}

// In write mode data may grow from the current position, which the clamp keeps at or before the
// end, so no gap can arise. In read mode the count is cut at the end of the data chunk. A result
// below Count means the device took only part.
std::int64_t TWaveStream::Write(const void* Buffer, std::int64_t Count)
{
    if (!FOpened) {
        fail(EWaveError::NotOpened);
        return 0;
    }
    const std::int64_t size = DataSize();
    FPosition = std::clamp<std::int64_t>(FPosition, 0, size);
    if (FReadMode)
        Count = std::min<std::int64_t>(Count, size - FPosition);
    if (Count <= 0 || !FStream->seek(FDataPosition + FPosition))
        return 0;
    const qint64 put = FStream->write(static_cast<const char*>(Buffer), Count);
    if (put <= 0) {
        fail(EWaveError::WriteFailed);
        return 0;
    }
    // Called before FPosition moves, so a handler that asks Position() gets the start of the block
    // just written. Normalize() writes through here too and triggers it.
    if (OnWriteWave)
        OnWriteWave(Buffer, static_cast<std::uint32_t>(put));
    FPosition += put;
    return put;
}

std::int64_t TWaveStream::Seek(std::int64_t Offset, int Origin)
{
    FPosition = seekTarget(Offset, Origin, FPosition, DataSize());
    return FPosition;
}

// Makes two passes: the first finds the peak, the second rewrites the samples block by block. It
// needs a stream that can be both read and written, opened in read mode, because it replaces
// existing samples.
bool TWaveStream::Normalize()
{
    if (!FOpened || !FReadMode)
        return fail(EWaveError::NotOpened);
    // Only 16-bit PCM is rescaled: the same arithmetic on other samples would garble them.
    const TWaveFormatEx f = Format();
    if ((f.wFormatTag != 1 && f.wFormatTag != 0xFFFE) || f.wBitsPerSample != 16)
        return false;
    // Drops an odd last byte, which is no whole sample: 1001 bytes are handled as 1000 and the
    // last one stays as it is.
    const std::int64_t size = DataSize() & ~std::int64_t{1};
    if (size == 0)
        return true;
    constexpr std::int64_t kBlock = 1 << 16;
    QByteArray block(kBlock, Qt::Uninitialized);
    int maxV = 0, minV = 0;
    Seek(0, 0);
    for (std::int64_t done = 0; done < size;) {
        const std::int64_t got = Read(block.data(), std::min(kBlock, size - done));
        if (got <= 1)
            break;
        for (std::int64_t i = 0; i + 1 < got; i += 2) {
            const int s = base::readI16(block.constData() + i);
            maxV = std::max(maxV, s);
            minV = std::min(minV, s);
        }
        done += got;
    }
    // The larger distance from zero on either side. The values are int, so -(-32768) fits. Silence
    // gives 0 and returns here, before the division by P.
    const double P = std::max(maxV, -minV);
    if (P <= 0)
        return true;
    // The gain depends on the sample's own level: it is 32536 / P at the peak and falls towards 1
    // near zero. With P = 16268, k is -1: a sample of 16268 becomes 2 x 16268 = 32536, while 8134
    // becomes 1.5 x 8134 = 12201.
    const double k = 1.0 - 32536.0 / P;
    for (std::int64_t done = 0; done < size;) {
        Seek(done, 0);
        const std::int64_t got = Read(block.data(), std::min(kBlock, size - done)) & ~std::int64_t{1};
        if (got <= 0)
            break;
        for (std::int64_t i = 0; i < got; i += 2) {
            const double s = base::readI16(block.constData() + i);
            const double v = std::nearbyint((1.0 - std::abs(s) * k / P) * s);
            base::writeI16(block.data() + i, static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0)));
        }
        // Read() has moved the position past the block; without going back, the result would
        // overwrite the samples that follow.
        Seek(done, 0);
        if (Write(block.constData(), got) != got)
            return false;
        done += got;
    }
    Seek(0, 0);
    return true;
}

// ---- TWaveFileStream ----

TWaveFileHolder::TWaveFileHolder(const QString& name, QIODevice::OpenMode mode)
    : FFileStream(std::make_unique<QFile>(name))
{
    // A failure is not reported here: FileOpened() shows it, and a later Open() fails with
    // WaveInvalid because the device is not open.
    FFileStream->open(mode);
}

TWaveFileStream::TWaveFileStream(const QString& FileName, QIODevice::OpenMode FileMode)
    : TWaveFileHolder(FileName, FileMode), TWaveStream(FFileStream.get())
{
}

// ---- TWave ----

TWaveFormatEx TWave::Format() const { return parseFormat(FFormat); }

void TWave::Clear()
{
    FData.clear();
    FFormat.clear();
}

// Null empties the wave. Otherwise both arrays are copied, and Qt shares their bytes until one
// side changes them.
void TWave::Assign(const TWave* other)
{
    if (!other) {
        Clear();
        return;
    }
    FData = other->FData;
    FFormat = other->FFormat;
}

void TWave::SetPCMFormat(std::uint32_t SamplesPerSec, std::uint16_t BitsPerSample, std::uint16_t Channels)
{
    FFormat = pcmFormat(SamplesPerSec, BitsPerSample, Channels);
}

// The old content is dropped first, so a failed load leaves an empty wave. Reading starts at the
// stream's current position.
bool TWave::LoadFromStream(QIODevice* Stream)
{
    Clear();
    TWaveStream w(Stream);
    if (!w.Open(false))
        return false;
    FFormat = w.FormatBytes();
    FData.resize(static_cast<qsizetype>(w.DataSize()));
    // Cuts the array to the bytes that arrived, so no unfilled tail remains after a short read.
    FData.resize(static_cast<qsizetype>(w.Read(FData.data(), FData.size())));
    return true;
}

bool TWave::LoadFromFile(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) {
        Clear();
        return false;
    }
    return LoadFromStream(&f);
}

bool TWave::SaveToStream(QIODevice* Stream) const
{
    if (FFormat.isEmpty() || FData.isEmpty())
        return false;
    TWaveStream w(Stream);
    w.SetFormat(FFormat);
    if (!w.Open(true))
        return false;
    if (w.Write(FData.constData(), FData.size()) != FData.size())
        return false;
    // Closed explicitly because the sizes are written here and may fail; the destructor could not
    // report that.
    return w.Close();
}

bool TWave::SaveToFile(const QString& FileName) const
{
    // The data goes to a temporary file that takes the target's name in commit(). Each earlier
    // return drops it, and an existing file keeps its content.
    QSaveFile f(FileName);
    if (!f.open(base::kSaveFileMode))
        return false;
    if (!SaveToStream(&f))
        return false;
    return f.commit();
}

// ---- TWaveObjectStream ----

std::int64_t TWaveObjectStream::Read(void* Buffer, std::int64_t Count)
{
    const std::int64_t size = Size();
    // The wave can be changed or cleared between calls, so the position is fitted to its present
    // size before the pointer arithmetic.
    FPosition = std::clamp<std::int64_t>(FPosition, 0, size);
    Count = std::clamp<std::int64_t>(Count, 0, size - FPosition);
    if (Count > 0)
        std::memcpy(Buffer, FWave->Data().constData() + FPosition, static_cast<std::size_t>(Count));
    FPosition += Count;
    return Count;
}

std::int64_t TWaveObjectStream::Write(const void* Buffer, std::int64_t Count)
{
    // A wave's size is stored in 32 bits: a write that would pass it is cut there.
    constexpr std::int64_t kMaxWave = 0x7FFFFFFF;
    FPosition = std::clamp<std::int64_t>(FPosition, 0, Size());
    Count = std::clamp<std::int64_t>(Count, 0, kMaxWave - FPosition);
    if (Count == 0)
        return 0;
    // The pointer for the copy is taken after the resize, which may move the bytes. At position 90
    // of 100, writing 20 bytes grows the wave to 110 and overwrites the last 10 old ones.
    QByteArray& data = FWave->Data();
    if (FPosition + Count > data.size())
        data.resize(static_cast<qsizetype>(FPosition + Count));
    std::memcpy(data.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
    FPosition += Count;
    return Count;
}

std::int64_t TWaveObjectStream::Seek(std::int64_t Offset, int Origin)
{
    FPosition = seekTarget(Offset, Origin, FPosition, Size());
    return FPosition;
}

} // namespace lumora::services
