/*
 * Replays a WAV block as if it were being recorded. Start decodes the whole block into memory and
 * rewinds, each Pump hands the next slice to the sink on the caller's thread, and Stop drops the
 * sink. One mutex covers them all, so Stop waits for a Pump in progress.
 */
#include "platform/audio/capture.h"

#include "platform/audio/decoder.h"

#include <algorithm>

namespace lumora::audio {

TWaveCaptureDevice::TWaveCaptureDevice(QByteArray wav, int chunkFrames)
    : wav_(std::move(wav)), chunkFrames_(std::max(1, chunkFrames))
{
}

bool TWaveCaptureDevice::Start(int rate, int channels, std::function<void(const std::int16_t*, int)> sink)
{
    std::lock_guard lock(mutex_);
    int error = 0;
    auto decoder = TDecoder::OpenMemory(wav_.constData(), static_cast<std::uint64_t>(wav_.size()), &error);
    if (!decoder || decoder->Rate() != rate || decoder->Channels() != channels)
        return false;
    samples_.assign(static_cast<std::size_t>(decoder->Frames()) * static_cast<std::size_t>(channels), 0);
    const int got = decoder->Read(samples_.data(), static_cast<int>(decoder->Frames()));
    // Fewer frames may decode than were declared; the surplus zeros must not be delivered as
    // silence.
    samples_.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(channels));
    channels_ = channels;
    next_ = 0;
    sink_ = std::move(sink);
    running_ = true;
    return true;
}

void TWaveCaptureDevice::Stop()
{
    std::lock_guard lock(mutex_);
    running_ = false;
    sink_ = nullptr;
}

bool TWaveCaptureDevice::Pump()
{
    std::lock_guard lock(mutex_);
    const auto total = static_cast<std::int64_t>(samples_.size()) / channels_;
    if (!running_ || next_ >= total)
        return false;
    // With 250 frames and chunks of 100 the buffers hold 100, 100 and 50.
    const int n = static_cast<int>(std::min<std::int64_t>(chunkFrames_, total - next_));
    const std::int16_t* at = samples_.data() + next_ * channels_;
    next_ += n;
    sink_(at, n);
    return true;
}

bool TWaveCaptureDevice::Running() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

std::int64_t TWaveCaptureDevice::Delivered() const
{
    std::lock_guard lock(mutex_);
    return next_;
}

} // namespace lumora::audio
