/*
 * Captures sound into a caller's stream as a WAV file and judges from the buffer levels when the
 * take is over. Buffers arrive on the capture thread, which writes them and posts their peak to
 * the main thread, where the silence rule runs and may end the take. Both threads share the stream
 * pointer under a mutex, and a session number ties a posted peak to its take. The header gets
 * provisional sizes at the start and final ones at the stop.
 */
#include "services/recorder.h"

#include "base/core/bytes.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cmath>

namespace lumora::services {

// An empty buffer gives 0. For the samples 100 and -16268 the largest magnitude is 16268, so the
// result is 16268 / 32536 = 0.5.
double RecordSoundMonitorPeak(const std::int16_t* samples, std::size_t count)
{
    std::int16_t max = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int16_t s = samples[i];
        // In 16 bits the magnitude of -32768 is -32768 again: it never counts.
        const auto a = static_cast<std::int16_t>(s < 0 ? static_cast<std::uint16_t>(-static_cast<std::int32_t>(s)) : s);
        if (a > max)
            max = a;
    }
    return max / 32536.0;
}

TBassRecorder::TBassRecorder(ui::TComponent* AOwner) : ui::TComponent(AOwner)
{
    // Each new recorder retries while no device could be opened.
    if (!audio::RecordIsInitialised() && !audio::RecordInit(-1))
        FLastError = audio::ErrorText();
}

TBassRecorder::~TBassRecorder()
{
    BeforeDestruction();
    // The capture callback holds a bare this, so the channel must be stopped before the members it
    // uses are destroyed.
    if (FRecChannel != 0) {
        audio::ChannelStop(FRecChannel);
        audio::StreamFree(FRecChannel);
        FRecChannel = 0;
    }
    std::lock_guard lock(FStreamMutex);
    WaveStream = nullptr;
}

bool TBassRecorder::RecordingAvailable() const { return audio::RecordIsInitialised(); }

void TBassRecorder::resetSilence()
{
    // A take starts afresh: the level before the first buffer is unknown and the learner has
    // not spoken yet, whatever the last take ended with.
    FSilent = true;
    FSilentCount = 0;
    FPreviousPeak = 0;
}

bool TBassRecorder::startChannel(int SamplesPerSec, int Channels)
{
    // The number is raised before capture starts and copied into the callback, so buffers carry
    // the number of their own take even after a later one has begun.
    const std::uint64_t session = ++FSession;
    FRecChannel = audio::RecordStart(SamplesPerSec, Channels, 0,
                                     [this, session](audio::THandle, const void* buf, std::uint32_t len) {
                                         return WriteWave(session, buf, len);
                                     });
    if (FRecChannel == 0)
        FLastError = audio::ErrorText();
    return FRecChannel != 0;
}

// FTesting is asked first because a running test has a channel too. Neither path raises OnStop.
void TBassRecorder::endRunning()
{
    // A take or test still running would go on writing into its stream (which its caller
    // may free once a new one starts): it is completed first.
    if (FTesting)
        StopTesting();
    else if (FRecChannel != 0)
        StopRecording(false);
}

bool TBassRecorder::StartRecording(QIODevice* AStream, int SamplesPerSec, int BitsPerSample, int Channels)
{
    endRunning();
    FRecording = false;
    if (!RecordingAvailable()) {
        if (FLastError.isEmpty())
            FLastError = QStringLiteral("No recording device is available.");
        return false;
    }
    FTesting = false;
    // The device delivers 16-bit samples only; another size would make the header lie.
    if (BitsPerSample != 16 || Channels < 1 || Channels > 2 || SamplesPerSec < 1000 || !AStream)
        return false;
    FChannels = Channels;
    FSamplePerSec = SamplesPerSec;
    FBitsPerSample = BitsPerSample;
    resetSilence();

    std::uint8_t hdr[44];
    // For 16-bit stereo at 44100 the block align is 2 x 2 = 4 bytes and the byte rate below is
    // 176400.
    const auto blockAlign = static_cast<std::uint16_t>((BitsPerSample / 8) * Channels);
    std::memcpy(hdr, "RIFF", 4);
    base::writeU32(hdr + 4, 36);
    std::memcpy(hdr + 8, "WAVE", 4);
    std::memcpy(hdr + 12, "fmt ", 4);
    base::writeU32(hdr + 16, 16);
    base::writeU16(hdr + 20, 1);
    base::writeU16(hdr + 22, static_cast<std::uint16_t>(Channels));
    base::writeU32(hdr + 24, static_cast<std::uint32_t>(SamplesPerSec));
    base::writeU32(hdr + 28, static_cast<std::uint32_t>(SamplesPerSec) * blockAlign);
    base::writeU16(hdr + 32, blockAlign);
    base::writeU16(hdr + 34, static_cast<std::uint16_t>(BitsPerSample));
    std::memcpy(hdr + 36, "data", 4);
    base::writeU32(hdr + 40, 0);
    {
        // The header must be in the stream before the channel starts, because buffers are written
        // from wherever the stream then stands.
        std::lock_guard lock(FStreamMutex);
        WaveStream = AStream;
        if (!AStream->seek(0) || AStream->write(reinterpret_cast<const char*>(hdr), 44) != 44) {
            WaveStream = nullptr;
            FLastError = QStringLiteral("The recording could not be written.");
            return false;
        }
    }
    if (!startChannel(SamplesPerSec, Channels)) {
        // The stream stays the caller's: it is only forgotten.
        std::lock_guard lock(FStreamMutex);
        WaveStream = nullptr;
        return false;
    }
    FRecording = true;
    return true;
}

bool TBassRecorder::WriteWave(std::uint64_t session, const void* Buf, std::uint32_t DataSize)
{
    {
        std::lock_guard lock(FStreamMutex);
        // A level test has no stream: it only measures.
        if (WaveStream)
            WaveStream->write(static_cast<const char*>(Buf), DataSize);
    }
    const double peak = RecordSoundMonitorPeak(static_cast<const std::int16_t*>(Buf), DataSize / 2);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return true;
    // The posted call may run after the recorder is gone, so the token is checked before this is
    // touched.
    std::weak_ptr<void> alive = AliveToken();
    QMetaObject::invokeMethod(
        app,
        [this, alive, session, peak] {
            if (!alive.expired())
                PeakChecked(session, peak);
        },
        Qt::QueuedConnection);
    return true;
}

void TBassRecorder::PeakChecked(std::uint64_t session, double peak)
{
    // Peaks of a finished take, or after the recorder stopped, change nothing.
    if (IsDestroying() || session != FSession || !FRecording)
        return;
    FPeakRecord = peak;
    if (OnPeakChanged)
        OnPeakChanged(this);
    // The handler may have stopped the take or started another, and this peak must not be judged
    // for either.
    if (!FRecording || session != FSession)
        return;
    // Levels are compared in whole points: a peak of 0.163 becomes 16. From 10 to 16 is a rise of
    // 6 and counts as speech; once speaking, 16 to 19 still counts as quiet, while 16 to 20
    // restarts the count.
    const int p = static_cast<int>(std::nearbyint(FPeakRecord * 100));
    if (FSilent && FPreviousPeak > 0) {
        if (p - FPreviousPeak >= 6) {
            FSilent = false;
            FSilentCount = 0;
        } else if (++FSilentCount >= 101 && !FTesting) {
            StopRecording(false);
            if (OnLongSilent)
                OnLongSilent(this);
            if (OnSilentWarning)
                OnSilentWarning(this, true);
        }
    } else {
        if (p - FPreviousPeak > 3 || FTesting) {
            FSilentCount = 0;
        } else if (++FSilentCount >= 17) {
            FSilent = true;
            FSilentCount = 0;
            StopRecording(true);
        }
    }
    FPreviousPeak = p;
}

void TBassRecorder::StopRecording(bool ANotify)
{
    if (FRecChannel != 0) {
        // Returns when no buffer is being written any more.
        audio::ChannelStop(FRecChannel);
        audio::StreamFree(FRecChannel);
        FRecChannel = 0;
    }
    {
        // The mutex is taken only after the channel has stopped: WriteWave needs it too, so
        // stopping while holding it could block both threads.
        std::lock_guard lock(FStreamMutex);
        if (WaveStream && WaveStream->size() >= 5) {
            const qint64 size = WaveStream->size();
            std::uint8_t v[4];
            // With 3200 bytes of samples the size is 3244, so 3236 goes to offset 4 and 3200 to
            // offset 40.
            base::writeU32(v, static_cast<std::uint32_t>(size - 8));
            WaveStream->seek(4);
            WaveStream->write(reinterpret_cast<const char*>(v), 4);
            base::writeU32(v, static_cast<std::uint32_t>(std::max<qint64>(size - 44, 0)));
            WaveStream->seek(40);
            WaveStream->write(reinterpret_cast<const char*>(v), 4);
            WaveStream->seek(0);
        }
        WaveStream = nullptr;
    }
    // Peaks still queued for this take now carry an old number and are dropped by PeakChecked.
    ++FSession;
    FRecording = false;
    if (ANotify && OnStop)
        OnStop(this);
}

// WaveStream is null after endRunning, so WriteWave only measures. FRecording is set for a test as
// well, because PeakChecked drops peaks without it.
bool TBassRecorder::TestRecorder(int SamplesPerSec, int, int Channels)
{
    endRunning();
    FRecording = false;
    if (!RecordingAvailable())
        return false;
    FTesting = true;
    resetSilence();
    if (!startChannel(SamplesPerSec, Channels)) {
        FTesting = false;
        return false;
    }
    FRecording = true;
    return true;
}

void TBassRecorder::StopTesting()
{
    if (!FTesting)
        return;
    if (FRecChannel != 0) {
        audio::ChannelStop(FRecChannel);
        audio::StreamFree(FRecChannel);
        FRecChannel = 0;
    }
    ++FSession;
    FTesting = false;
    FRecording = false;
}

} // namespace lumora::services
