#pragma once
// RIFF WAVE data: TWaveStream reads and writes a wave over another stream (positions count
// from the first sample byte), normalises 16-bit recordings in place; TWaveFileStream owns
// its file; TWave holds a whole wave in memory.
//
// Layout (little-endian, from the stream's position at creation):
//   0 "RIFF", 4 total size - 8, 8 "WAVE", then chunks of (id 4, size 4, bytes):
//   "fmt " (the format record: tag 16, channels 16, rate 32, bytes per second 32,
//   block align 16, bits 16, extra size 16) and "data" (the samples).
// Written waves carry a 20-byte format chunk (SetPCMFormat), so their samples start at 48;
// recordings (TBassRecorder) carry 16 bytes and start at 44.
//
// Reading is tolerant of what damaged or odd files do: a format chunk under 16 bytes or over
// 1024 is refused ("Wave is invalid") without allocating it; a chunk of odd size may or may
// not be followed by the standard pad byte (the header that reads as "fmt " or "data" is
// taken, else the one that reads as a chunk id);
// a data size beyond the bytes present is cut to them; a missing "data" chunk gives data
// size 0. In read mode a write never goes past the data chunk, so samples are rewritten in
// place and the file never grows.
//
// Errors: nothing throws. Operations that fail report false / 0 and set LastError()
// (ErrorMessage() gives its text: "Stream not opend", "Stream has already been opened",
// "Format is invalid", "Wave is invalid").
//
// Threads: one thread at a time per object, like the stream below it.

#include "platform/core/component.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace lumora::services {

enum class EWaveError { None, NotOpened, AlreadyOpened, FormatInvalid, WaveInvalid, WriteFailed };
QString WaveErrorMessage(EWaveError error);

// The standard wave format record (18 bytes as stored).
struct TWaveFormatEx {
    std::uint16_t wFormatTag = 0;
    std::uint16_t nChannels = 0;
    std::uint32_t nSamplesPerSec = 0;
    std::uint32_t nAvgBytesPerSec = 0;
    std::uint16_t nBlockAlign = 0;
    std::uint16_t wBitsPerSample = 0;
    std::uint16_t cbSize = 0;
};

using TWaveStreamWriteWaveEvent = std::function<void(const void* Buffer, std::uint32_t Count)>;

class TWaveStream {
public:
    // Remembers the stream (not owned) and its position, where the RIFF header stands.
    explicit TWaveStream(QIODevice* AStream);
    // Closes (completing the headers in write mode).
    virtual ~TWaveStream();
    TWaveStream(const TWaveStream&) = delete;
    TWaveStream& operator=(const TWaveStream&) = delete;

    // true: starts writing a new wave (a format must be set); false: reads an existing one.
    bool Open(bool WriteMode);
    // Write mode: writes the final sizes; false when the stream refused a write.
    bool Close();
    bool Opened() const { return FOpened; }
    bool ReadMode() const { return FReadMode; }

    // The format record and its stored size (0 when none).
    const QByteArray& FormatBytes() const { return FFormat; }
    TWaveFormatEx Format() const;
    std::uint32_t FormatSize() const { return static_cast<std::uint32_t>(FFormat.size()); }
    void SetFormatSize(std::uint32_t size);
    void SetFormat(const QByteArray& record) { FFormat = record; }
    // Format size 20: tag 1, the values, block align = channels x (bits div 8), extra 0.
    void SetPCMFormat(std::uint32_t SamplesPerSec, std::uint16_t BitsPerSample, std::uint16_t Channels);

    // Data access: positions count from the first sample byte.
    std::int64_t Size() const { return DataSize(); }
    std::int64_t DataSize() const;
    std::int64_t DataPosition() const { return FDataPosition; }
    std::int64_t Position() const { return FPosition; }
    std::int64_t Read(void* Buffer, std::int64_t Count);
    std::int64_t Write(const void* Buffer, std::int64_t Count);
    // Origin 0 from the start, 1 from the position, 2 from the end; clamped to 0 ... size.
    std::int64_t Seek(std::int64_t Offset, int Origin);

    // Rescales 16-bit PCM samples in place so the peak lands at 32536 (read mode only).
    bool Normalize();

    EWaveError LastError() const { return FError; }
    QString ErrorMessage() const { return WaveErrorMessage(FError); }

    TWaveStreamWriteWaveEvent OnWriteWave;

private:
    bool fail(EWaveError e)
    {
        FError = e;
        return false;
    }
    bool readHeaders();

    QIODevice* FStream;
    std::int64_t FOriPosition = 0;
    std::int64_t FDataPosition = 0;
    std::int64_t FDataHeaderPosition = 0;
    std::int64_t FSize = 0;
    std::int64_t FPosition = 0;
    bool FOpened = false;
    bool FReadMode = false;
    QByteArray FFormat;
    EWaveError FError = EWaveError::None;
};

// Holds the file of a TWaveFileStream; a base of its own so that the file exists before the
// wave that reads it and is closed after it.
struct TWaveFileHolder {
    TWaveFileHolder(const QString& name, QIODevice::OpenMode mode);
    std::unique_ptr<QFile> FFileStream;
};

// A wave over a file of its own: the wave is completed first, then the file is closed.
class TWaveFileStream : private TWaveFileHolder, public TWaveStream {
public:
    TWaveFileStream(const QString& FileName, QIODevice::OpenMode FileMode);
    bool FileOpened() const { return FFileStream->isOpen(); }
};

// A whole wave in memory.
class TWave {
public:
    const QByteArray& Data() const { return FData; }
    QByteArray& Data() { return FData; }
    const QByteArray& FormatBytes() const { return FFormat; }
    TWaveFormatEx Format() const;
    std::uint32_t FormatSize() const { return static_cast<std::uint32_t>(FFormat.size()); }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(FData.size()); }

    void Clear();
    void Assign(const TWave* other);
    void SetPCMFormat(std::uint32_t SamplesPerSec, std::uint16_t BitsPerSample, std::uint16_t Channels);
    // False (and the wave cleared) when the stream holds no readable wave.
    bool LoadFromStream(QIODevice* Stream);
    bool LoadFromFile(const QString& FileName);
    // Writes nothing when the format or the data is empty.
    bool SaveToStream(QIODevice* Stream) const;
    bool SaveToFile(const QString& FileName) const;

private:
    QByteArray FData;
    QByteArray FFormat;
};

// The samples of a TWave (not owned, which must outlive the stream) as a stream: its format
// and size are the wave's; positions count from the first sample byte; a write past the end
// grows the wave first.
class TWaveObjectStream {
public:
    explicit TWaveObjectStream(TWave* AWave) : FWave(AWave) {}

    TWaveFormatEx Format() const { return FWave->Format(); }
    std::uint32_t FormatSize() const { return FWave->FormatSize(); }
    std::int64_t Size() const { return FWave->Size(); }
    std::int64_t Position() const { return FPosition; }
    std::int64_t Read(void* Buffer, std::int64_t Count);
    std::int64_t Write(const void* Buffer, std::int64_t Count);
    // Origin 0 from the start, 1 from the position, 2 from the end; clamped to 0 ... size.
    std::int64_t Seek(std::int64_t Offset, int Origin);

private:
    TWave* FWave;
    std::int64_t FPosition = 0;
};

// A component holding one wave; assigning Wave copies it.
class TDXWave : public ui::TComponent {
public:
    explicit TDXWave(ui::TComponent* AOwner = nullptr) : ui::TComponent(AOwner) {}
    const TWave& Wave() const { return FWave; }
    TWave& Wave() { return FWave; }
    void SetWave(const TWave& value) { FWave.Assign(&value); }

private:
    TWave FWave;
};

} // namespace lumora::services
