/*
 * Decodes one sound source through libsndfile's virtual I/O. The open functions record where the
 * source lies, then open checks its chunks, sets up the bytes libsndfile will see and takes over
 * the format; Read and Seek work only after that. libsndfile calls back into IoRead and IoSeek,
 * which present a header followed by source bytes as one continuous file, while readSource fetches
 * those bytes from memory or disk. Two positions are kept apart: pos_ in bytes of that view,
 * position_ in decoded frames.
 */
#include "platform/audio/decoder.h"

#include "platform/audio/audio.h"
#include "platform/audio/wave_chunks.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace lumora::audio {

namespace {

sf_count_t ioLength(void* user) { return static_cast<TDecoder*>(user)->IoLength(); }
sf_count_t ioSeek(sf_count_t offset, int whence, void* user) { return static_cast<TDecoder*>(user)->IoSeek(offset, whence); }
sf_count_t ioRead(void* ptr, sf_count_t count, void* user) { return static_cast<TDecoder*>(user)->IoRead(ptr, count); }
sf_count_t ioWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t ioTell(void* user) { return static_cast<TDecoder*>(user)->IoTell(); }

constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
constexpr int kMaxChannels = 16;

} // namespace

TDecoder::~TDecoder()
{
    // open can fail before or after sf_ is set; a handle whose format was refused is closed here.
    if (sf_)
        sf_close(sf_);
}

std::unique_ptr<TDecoder> TDecoder::OpenFile(const QString& file, std::uint64_t offset, std::uint64_t length,
                                             int* error)
{
    std::unique_ptr<TDecoder> d(new TDecoder);
    d->file_ = std::make_unique<QFile>(file);
    if (file.isEmpty() || !d->file_->open(QIODevice::ReadOnly)) {
        *error = kErrorFileOpen;
        return nullptr;
    }
    const auto fileSize = static_cast<std::uint64_t>(d->file_->size());
    // A slice must lie inside the file: an offset or size from a damaged table cannot make
    // the decoder read outside it.
    if (offset > fileSize || (length != 0 && length > fileSize - offset)) {
        *error = kErrorFileOpen;
        return nullptr;
    }
    d->base_ = offset;
    // For a 1000-byte file and offset 200, length 0 gives 800 bytes.
    d->sourceSize_ = length != 0 ? length : fileSize - offset;
    if (!d->open(error))
        return nullptr;
    return d;
}

std::unique_ptr<TDecoder> TDecoder::OpenMemory(const void* data, std::uint64_t length, int* error)
{
    if (!data || length == 0) {
        *error = kErrorIllParam;
        return nullptr;
    }
    std::unique_ptr<TDecoder> d(new TDecoder);
    d->mem_ = static_cast<const std::uint8_t*>(data);
    d->sourceSize_ = length;
    if (!d->open(error))
        return nullptr;
    return d;
}

bool TDecoder::open(int* error)
{
    TWaveView wave;
    const auto read = [this](std::uint64_t at, void* dest, std::int64_t n) { return readSource(at, dest, n); };
    switch (CheckWaveChunks(read, sourceSize_, wave)) {
    case TWaveCheck::Refused:
        *error = kErrorFileForm;
        return false;
    case TWaveCheck::Wave:
        header_ = wave.Header;
        viewAt_ = wave.DataOffset;
        // With a 44-byte header and 1000 data bytes libsndfile sees a file of 1044 bytes.
        size_ = std::uint64_t(header_.size()) + wave.DataLength;
        break;
    case TWaveCheck::NotWave:
        size_ = sourceSize_;
        break;
    }
    SF_VIRTUAL_IO io{ioLength, ioSeek, ioRead, ioWrite, ioTell};
    SF_INFO info{};
    sf_ = sf_open_virtual(&io, SFM_READ, &info, this);
    if (!sf_) {
        *error = kErrorFileForm;
        return false;
    }
    if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate < kMinRate
        || info.samplerate > kMaxRate || info.frames < 0) {
        *error = kErrorFormat;
        return false;
    }
    rate_ = info.samplerate;
    channels_ = info.channels;
    // A frame takes at least one bit per channel in any format libsndfile reads, and a
    // compressed MP3 frame of 1152 samples at least a few bytes: 64 frames per source byte
    // is far above any real ratio and keeps a lying count from making a length of days.
    const auto cap = static_cast<std::int64_t>(std::min<std::uint64_t>(size_, std::numeric_limits<std::int64_t>::max() / 128)) * 64;
    // Dividing the limit by 128 first keeps the multiplication by 64 from overflowing. A 1000-byte
    // view can report at most 64000 frames.
    frames_ = std::min<std::int64_t>(info.frames, cap);
    return true;
}

std::int64_t TDecoder::IoSeek(std::int64_t offset, int whence)
{
    std::int64_t target = offset;
    if (whence == SEEK_CUR)
        target = static_cast<std::int64_t>(pos_) + offset;
    else if (whence == SEEK_END)
        target = static_cast<std::int64_t>(size_) + offset;
    // Clamped rather than refused: 10 bytes back from position 4 lands on 0.
    target = std::clamp<std::int64_t>(target, 0, static_cast<std::int64_t>(size_));
    pos_ = static_cast<std::uint64_t>(target);
    return target;
}

std::int64_t TDecoder::IoRead(void* dest, std::int64_t count)
{
    if (count <= 0 || pos_ >= size_)
        return 0;
    auto n = std::min<std::uint64_t>(static_cast<std::uint64_t>(count), size_ - pos_);
    auto* out = static_cast<char*>(dest);
    std::int64_t done = 0;
    const auto headerSize = static_cast<std::uint64_t>(header_.size());
    // A read may straddle the seam: at position 40 of a 44-byte header, 10 bytes take 4 from the
    // header and 6 from the source.
    if (pos_ < headerSize) {
        const auto h = std::min<std::uint64_t>(n, headerSize - pos_);
        std::memcpy(out, header_.constData() + pos_, h);
        pos_ += h;
        out += h;
        n -= h;
        done += static_cast<std::int64_t>(h);
    }
    if (n == 0)
        return done;
    const std::int64_t got = readSource(viewAt_ + (pos_ - headerSize), out, static_cast<std::int64_t>(n));
    // A short read advances pos_ only by what arrived, so the next one continues at the right
    // byte.
    pos_ += static_cast<std::uint64_t>(got);
    return done + got;
}

std::int64_t TDecoder::readSource(std::uint64_t offset, void* dest, std::int64_t count)
{
    if (count <= 0 || offset >= sourceSize_)
        return 0;
    const auto n = std::min<std::uint64_t>(static_cast<std::uint64_t>(count), sourceSize_ - offset);
    if (mem_) {
        std::memcpy(dest, mem_ + offset, n);
        return static_cast<std::int64_t>(n);
    }
    // offset counts from the start of the slice, the file's position from the start of the file.
    if (!file_->seek(static_cast<qint64>(base_ + offset)))
        return 0;
    const qint64 got = file_->read(static_cast<char*>(dest), static_cast<qint64>(n));
    return got <= 0 ? 0 : got;
}

int TDecoder::Read(std::int16_t* out, int frames)
{
    if (!sf_ || frames <= 0 || position_ >= frames_)
        return 0;
    const auto want = std::min<std::int64_t>(frames, frames_ - position_);
    const sf_count_t got = sf_readf_short(sf_, out, want);
    if (got <= 0) {
        // The data ended before the count said: the stream ends here.
        frames_ = position_;
        return 0;
    }
    position_ += got;
    return static_cast<int>(got);
}

bool TDecoder::Seek(std::int64_t frame)
{
    // frame == frames_ is allowed: it is the end, where Read gives 0.
    if (!sf_ || frame < 0 || frame > frames_)
        return false;
    const sf_count_t r = sf_seek(sf_, frame, SEEK_SET);
    if (r < 0)
        return false;
    position_ = r;
    return true;
}

} // namespace lumora::audio
