#pragma once
// TBassRecorder records the learner's voice from the default capture device as 16-bit PCM
// behind a 44-byte WAV header into a stream the caller keeps, reports the level of every
// buffer (PeakLevel, OnPeakChanged) and stops by itself by the silence rule:
//   - once the learner has spoken (a buffer whose level rose at least 6 points above the one
//     before), 17 buffers in a row whose level does not rise more than 3 points end the take
//     with OnStop;
//   - when the learner never speaks, 101 buffers end it with OnLongSilent and then
//     OnSilentWarning(true), without OnStop.
// Buffers are 100 ms long whatever the device delivers (the sound library re-chunks them),
// so 17 buffers are 1.7 s and 101 are 10.1 s. The rule starts afresh at every recording.
// A level test (TestRecorder) measures without writing and never stops by itself.
//
// Header as written (little-endian): "RIFF", 36 (size - 8 after the stop), "WAVE", "fmt ", 16,
// format 1, channels, rate, rate x block align, block align, bits, "data", 0 (size - 44 after
// the stop). Only 16-bit recording is offered: the device always delivers 16-bit samples.
//
// Threads: main thread only. Buffers arrive on the capture thread, which writes them to the
// stream and measures their peak; the silence rule and every event run on the main thread.
// The stream must not be touched while recording. StopRecording returns only when no buffer
// is being written, and forgets the stream: a late buffer never reaches it, and the peaks of
// a finished take are ignored. Starting a take or a test while one runs completes that one
// first (its stream gets its final sizes and is forgotten).
//
// Errors: nothing throws. With no capture device RecordingAvailable is false,
// StartRecording and TestRecorder return false and LastError says why.

#include "platform/audio/audio.h"
#include "platform/core/component.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>

namespace lumora::services {

using TRecorderShowEvent = std::function<void(ui::TObject* sender, bool AShow)>;

// The peak of a buffer of 16-bit samples as a fraction of 32536 (full scale gives about
// 1.0071). |s| is taken in 16 bits, so a sample of -32768 stays negative and never counts.
double RecordSoundMonitorPeak(const std::int16_t* samples, std::size_t count);

class TBassRecorder : public ui::TComponent {
public:
    explicit TBassRecorder(ui::TComponent* AOwner = nullptr);
    ~TBassRecorder() override;

    bool RecordingAvailable() const;
    // Why recording is not available (empty when it is).
    QString LastError() const { return FLastError; }

    bool StartRecording(QIODevice* AStream, int SamplesPerSec, int BitsPerSample, int Channels);
    void StopRecording(bool ANotify);
    bool TestRecorder(int SamplesPerSec, int BitsPerSample, int Channels);
    void StopTesting();

    bool Recording() const { return FRecording; }
    bool Testing() const { return FTesting; }
    double PeakLevel() const { return FPeakRecord; }

    ui::TNotifyEvent OnPeakChanged;
    ui::TNotifyEvent OnLongSilent;
    ui::TNotifyEvent OnStop;
    TRecorderShowEvent OnSilentWarning;

private:
    // Capture thread: one buffer of the device.
    bool WriteWave(std::uint64_t session, const void* Buf, std::uint32_t DataSize);
    // Main thread: the silence rule for one buffer's peak.
    void PeakChecked(std::uint64_t session, double peak);
    bool startChannel(int SamplesPerSec, int Channels);
    void endRunning();
    void resetSilence();

    bool FRecording = false;
    audio::THandle FRecChannel = 0;
    QIODevice* WaveStream = nullptr;
    std::mutex FStreamMutex; // guards WaveStream against the capture thread
    int FChannels = 1;
    int FSamplePerSec = 0;
    int FBitsPerSample = 16;
    double FPeakRecord = 0;
    int FPreviousPeak = 0;
    bool FSilent = true;
    int FSilentCount = 0;
    bool FTesting = false;
    // Each start opens a session; peaks of an older one are ignored.
    std::uint64_t FSession = 0;
    QString FLastError;
};

} // namespace lumora::services
