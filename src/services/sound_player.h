#pragma once
// The program's sound library start and stop, and TBassSoundPlayer, the component screens
// use to play one sound at a time.
//
// InitBassAudio starts the sound library (platform/audio) once for the whole program on the
// default output at 44100 Hz; with no output device it runs on the silent sink, so loads
// succeed whenever the sound decodes, positions advance and ends are seen. FreeBassAudio
// stops it at program end.
//
// TBassSoundPlayer plays a whole sound or a segment [StartPos, EndPos) in milliseconds from
// a file, a slice of a file, a memory block, a table's memo field or a resource pack entry.
// A 100 ms position timer reports the position (OnPosition) and sees the end of the sound or
// of the segment (OnStop, once). With UseStream it also builds level bytes (one signed byte
// per PeakZoom frames, the first sample of the frame scaled to -127 ... 127, a 0 byte after
// every block of 1000) from which DrawWaveOn draws a waveform.
//
// Threads: main thread only; every event fires on the main thread. The sound plays on the
// library's own threads: no call here waits for it.
//
// Errors: nothing throws; every load returns whether a sound is open afterwards, and a
// failed load leaves the player closed. Damaged sound data gives false, never a crash.

#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/core/timer.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace lumora::database {
class TODFObj;
}
namespace lumora::base {
class TQRTResourceFile;
class TDibCanvas;
}

namespace lumora::services {

// Starts the sound library once (window: the main form's window, unused here). 0, or -3 when
// the library is not available (it always is).
std::int32_t InitBassAudio(void* window = nullptr);
// Stops and frees the sound library when it was started.
void FreeBassAudio();

using TBassSoundPositionEvent = std::function<void(ui::TObject* sender, std::int64_t APosition)>;

class TBassSoundPlayer : public ui::TComponent {
public:
    explicit TBassSoundPlayer(ui::TComponent* AOwner = nullptr);
    ~TBassSoundPlayer() override;

    // ---- loading (each closes the open sound first; true when a sound is open after) ----
    bool Open();
    // Takes the block over; it is freed at the next Close, also when opening fails.
    bool OpenMemory(QByteArray Buf);
    // Copies the block. Buf null or ASize 0xFFFFFFFF gives false.
    bool LoadFromBuffer(const void* ABuf, std::uint32_t ASize);
    bool LoadFromFile(const QString& AFile);
    // The sound of ASize bytes at APosition inside a larger file (checked against its size).
    bool LoadInFile(const QString& filename, std::uint32_t APosition, std::uint32_t ASize);
    bool LoadFromODFMemo(database::TODFObj* ODF, const QString& AField);
    // The memo of record idx (1-based) played where it lies in its file; a memo whose blocks
    // are not contiguous there is read into memory instead.
    bool LoadFromODAMemo(database::TODFObj* ODF, std::uint32_t idx, const QString& AField);
    bool LoadFromResource(base::TQRTResourceFile* AResFile, int AID);
    // Stops and frees everything; fires no event.
    void Close();

    // ---- playing ----
    void Play();
    void PlayLoop();
    void Stop();
    void Recheck();
    // The position timer's tick (public so that a test drives it).
    void PlayTimerTick();

    // Decoded bytes at APos ms of the decode stream; 0 once it is gone (after every load).
    std::uint32_t GetSamplesAtPos(std::int64_t APos, void* Buffer, std::uint32_t ASize);

    // ---- waveform ----
    void DrawWaveOn(base::TDibCanvas* ACanvas, std::uint32_t bk, std::uint32_t wc, std::int64_t WavePos);
    std::int64_t PixFromTimeOnDrawing(base::TDibCanvas* ACanvas, std::int64_t ATime, std::int64_t CurrentWavePos);
    std::int64_t TimeOnDrawing(base::TDibCanvas* ACanvas, float x, std::int64_t CurrentWavePos);
    const QByteArray& Peaks() const { return FPeaks; }

    // ---- properties ----
    const QString& Filename() const { return FFilename; }
    void SetFilename(const QString& name) { FFilename = name; }
    std::uint32_t Length() const { return FLength; }
    std::int64_t Position() const;
    void SetPosition(std::int64_t ms);
    std::int64_t StartPos() const { return FStartPos; }
    void SetStartPos(std::int64_t ms);
    std::int64_t EndPos() const { return FEndPos; }
    void SetEndPos(std::int64_t ms);
    bool Ready() const { return FReady; }
    bool Playing() const;
    bool MediaPlaying() const { return FMediaPlaying; }
    std::int32_t Volume() const { return FVolume; }
    void SetVolume(std::int32_t) {}
    const void* SoundBuffer() const { return FSoundBuffer.isNull() ? nullptr : FSoundBuffer.constData(); }
    std::uint32_t SoundBufferSize() const { return static_cast<std::uint32_t>(FSoundBuffer.size()); }
    bool UseStream() const { return FUseStream; }
    void SetUseStream(bool v) { FUseStream = v; }
    std::uint16_t PeakZoom() const { return FPeakZoom; }
    void SetPeakZoom(std::uint16_t v) { FPeakZoom = v == 0 ? 1 : v; }

    ui::TNotifyEvent OnPlay;
    ui::TNotifyEvent OnStop;
    TBassSoundPositionEvent OnPosition;

    // Owners keep here what the loaded sound is, to recognise a repeated request.
    QString TextID;
    // Format of the last level build.
    float FFrequency = 0;
    std::uint16_t nChannels = 0;
    std::uint16_t nBlockAlign = 0;
    std::uint16_t wBitsPerSample = 0;
    std::uint32_t nSamplesPerSec = 0;
    std::uint32_t nAvgBytesPerSec = 0;

private:
    // Opens the stream and the optional level build. Memory sources play from FSoundBuffer.
    bool openStream(bool memory, const QString& file, std::uint64_t offset, std::uint64_t length);
    void buildPeaks(audio::THandle decode);
    std::int64_t lengthMs() const;
    std::int64_t peakIndexOfTime(std::int64_t ms) const;
    void endOfPlay();

    bool FReady = false;
    QByteArray FSoundBuffer;
    audio::THandle sndStream = 0;
    QString FFilename;
    ui::TTimer* FTimer = nullptr;
    std::int64_t FStartPos = 0;
    std::int64_t FEndPos = 0;
    std::uint32_t FLength = 0;
    std::uint64_t FBytesLength = 0;
    bool FMediaPlaying = false;
    std::int32_t FVolume = 100;
    bool FUseStream = false;
    audio::THandle FSampleStream = 0;
    std::uint16_t FPeakZoom = 100;
    QByteArray FPeaks;
};

} // namespace lumora::services
