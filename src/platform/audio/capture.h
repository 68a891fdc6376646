#pragma once
// Capture devices besides the default one: a device fed from a WAV block, for tests and for
// anything that wants to replay a recording as if it came from a microphone.

#include "platform/audio/audio.h"

#include <QByteArray>

#include <mutex>
#include <vector>

namespace lumora::audio {

// Hands over the samples of a WAV block (decoded to 16 bits) in buffers of chunkFrames
// frames, each Pump() one buffer, on the calling thread (so a test drives it step by step).
// Start fails when the block does not decode or its rate or channel count differ from the
// recording's. Thread-safe: Pump and Stop may run on different threads.
class TWaveCaptureDevice : public ICaptureDevice {
public:
    TWaveCaptureDevice(QByteArray wav, int chunkFrames);

    bool Start(int rate, int channels, std::function<void(const std::int16_t*, int frames)> sink) override;
    void Stop() override;

    // False once the samples are used up, or when not started (or stopped).
    bool Pump();
    bool Running() const;
    // Frames handed over so far.
    std::int64_t Delivered() const;

private:
    QByteArray wav_;
    int chunkFrames_;
    std::vector<std::int16_t> samples_;
    int channels_ = 1;
    std::int64_t next_ = 0;
    bool running_ = false;
    std::function<void(const std::int16_t*, int)> sink_;
    mutable std::mutex mutex_;
};

} // namespace lumora::audio
