#pragma once
// TDecoder: one sound source (a memory block or a slice of a file) decoded by libsndfile to
// 16-bit signed interleaved samples. Used by the engine under its lock; one decoder is used
// by one thread at a time.
//
// A source that libsndfile refuses, or whose declared format is absurd (no channels, more
// than 16, a rate outside 1000 ... 384000 Hz), does not open. A RIFF WAVE source is walked
// first (wave_chunks.h): libsndfile sees only its format, fact and data chunks, and one whose
// chunks do not add up does not open (kErrorFileForm). Reads stop at the bytes the
// source holds, whatever its headers say; a reported frame count is clamped to what could
// be stored in the source's bytes, so a lying header cannot make a length of hours.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>

typedef struct sf_private_tag SNDFILE;

namespace lumora::audio {

class TDecoder {
public:
    ~TDecoder();
    TDecoder(const TDecoder&) = delete;
    TDecoder& operator=(const TDecoder&) = delete;

    // length 0: to the end of the file. nullptr with *error set (kErrorFileOpen, kErrorFormat).
    static std::unique_ptr<TDecoder> OpenFile(const QString& file, std::uint64_t offset, std::uint64_t length,
                                              int* error);
    // The block stays the caller's and must outlive the decoder.
    static std::unique_ptr<TDecoder> OpenMemory(const void* data, std::uint64_t length, int* error);

    int Rate() const { return rate_; }
    int Channels() const { return channels_; }
    // Frames the stream holds (from the decoder's exact count, see above).
    std::int64_t Frames() const { return frames_; }
    std::int64_t Position() const { return position_; }

    // Up to `frames` frames into out (frames x Channels() samples); fewer at the end, 0 after.
    int Read(std::int16_t* out, int frames);
    bool Seek(std::int64_t frame);

    // Virtual I/O of libsndfile (public for the C callbacks only).
    std::int64_t IoLength() const { return static_cast<std::int64_t>(size_); }
    std::int64_t IoSeek(std::int64_t offset, int whence);
    std::int64_t IoRead(void* dest, std::int64_t count);
    std::int64_t IoTell() const { return static_cast<std::int64_t>(pos_); }

private:
    TDecoder() = default;
    bool open(int* error);
    // Up to n bytes of the source as it stands (memory block or file slice) at offset.
    std::int64_t readSource(std::uint64_t offset, void* dest, std::int64_t n);

    // Memory source.
    const std::uint8_t* mem_ = nullptr;
    // File source.
    std::unique_ptr<QFile> file_;
    std::uint64_t base_ = 0;

    std::uint64_t sourceSize_ = 0;
    // What libsndfile reads: header_ (a rebuilt WAVE header, or empty), then the source from
    // viewAt_ on, size_ bytes in all.
    QByteArray header_;
    std::uint64_t viewAt_ = 0;
    std::uint64_t size_ = 0;
    std::uint64_t pos_ = 0;

    SNDFILE* sf_ = nullptr;
    int rate_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = 0;
    std::int64_t position_ = 0;
};

} // namespace lumora::audio
