// The engine behind audio.h: the stream table, the mixer, the outputs and recording.
//
// Lock order: the engine lock (g.mutex) may be taken before a record channel's callback
// lock, never after it; the output thread takes only the engine lock, for one block.

#include "platform/audio/audio.h"

#include "platform/audio/decoder.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace lumora::audio {

namespace {

// Per thread, so a failure on one thread cannot overwrite the code another is about to read.
thread_local int t_error = kOk;
thread_local QString t_errorText;

bool fail(int code, QString text = {})
{
    t_error = code;
    t_errorText = std::move(text);
    return false;
}
void ok()
{
    t_error = kOk;
    t_errorText.clear();
}

constexpr int kMixBlock = 441; // 10 ms at 44100 Hz

// One stream and its two read positions. For a played stream the decoder runs ahead of srcPos,
// since buf holds frames that were decoded but not yet mixed. A decode-only stream is read
// straight from the decoder, so ChannelGetData does not use srcPos or buf.
struct Channel {
    std::unique_ptr<TDecoder> decoder;
    bool decodeOnly = false;
    std::uint32_t flags = 0;
    TActive state = TActive::Stopped;
    float volume = 1.0f;
    // Mixer position in source frames (fractional when the rate differs from the mix rate).
    double srcPos = 0;
    // Decoded frames from bufFirst on, for the interpolation.
    std::vector<std::int16_t> buf;
    std::int64_t bufFirst = 0;
    int bufFrames = 0;
    std::function<void()> endSync;
    // Counts callback changes. A queued end notice carries the value it was posted with and is
    // dropped when that no longer matches.
    std::uint64_t syncGeneration = 0;
    // Keeps one run from posting its end twice; ChannelPlay and ChannelSetPosition clear it.
    bool endFired = false;

    int chans() const { return decoder->Channels(); }
    std::uint64_t frameBytes() const { return static_cast<std::uint64_t>(chans()) * 2; }
    // Position 10.75 lies in frame 10; the 0.75 is the weight of frame 11 in the interpolation.
    std::int64_t frame() const { return static_cast<std::int64_t>(std::floor(srcPos)); }

    // Takes the position back from the decoder instead of using f, so that a refused seek still
    // leaves srcPos, bufFirst and the decoder in agreement. The buffer is emptied because the next
    // read must follow directly on its last frame.
    void seekFrames(std::int64_t f)
    {
        decoder->Seek(f);
        srcPos = static_cast<double>(decoder->Position());
        bufFirst = decoder->Position();
        bufFrames = 0;
        buf.clear();
    }
};

// One recording. The device pushes buffers of any size into feed, which cuts them into equal
// chunks for proc.
struct RecordChannel {
    std::unique_ptr<ICaptureDevice> device;
    TRecordProc proc;
    int chunkSamples = 0;
    std::vector<std::int16_t> pending;
    std::mutex cbMutex; // held while the callback runs; Stop takes it to wait for the callback
    bool stopped = false;
    THandle handle = 0;

    // Keeps what does not fill a chunk for the next call: with chunks of 4410 samples, two mono
    // buffers of 3000 give one callback and leave 1590 pending. Once proc returns false further
    // data is ignored, though the device itself runs until it is stopped.
    void feed(const std::int16_t* data, int frames, int chans)
    {
        std::lock_guard lock(cbMutex);
        if (stopped)
            return;
        const std::size_t n = static_cast<std::size_t>(frames) * static_cast<std::size_t>(chans);
        pending.insert(pending.end(), data, data + n);
        std::size_t at = 0;
        // The recorder's silence rule counts buffers: every buffer it gets has one length.
        while (!stopped && pending.size() - at >= static_cast<std::size_t>(chunkSamples)) {
            if (!proc(handle, pending.data() + at, static_cast<std::uint32_t>(chunkSamples) * 2))
                stopped = true;
            at += static_cast<std::size_t>(chunkSamples);
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
    }
};

class Output;

// The state shared by callers, the output thread and the queued end notices, guarded by mutex.
// Streams and recordings draw their handles from the same counter, so that a handle names one or
// the other.
struct Engine {
    // The output thread mixes from the members below until it is joined. Members are
    // destroyed in reverse order, so a program that ends without Free() would otherwise free
    // mixBuf and observer while that thread still renders into them.
    ~Engine() { output.reset(); }

    std::mutex mutex;
    TOutputMode mode = TOutputMode::Automatic;
    bool started = false;
    // Cleared by Stop while the output stays open: blocks are still rendered, but silent, and
    // positions stand still.
    bool running = false;
    THandle nextHandle = 1;
    std::map<THandle, std::unique_ptr<Channel>> channels;
    // Shared, so that a thread stopping a recording can release the engine lock and still hold the
    // record.
    std::map<THandle, std::shared_ptr<RecordChannel>> records;
    std::unique_ptr<Output> output;
    std::function<void(int, bool)> observer;
    std::function<std::unique_ptr<ICaptureDevice>()> captureFactory;
    bool recordInitialised = false;
    std::vector<std::int32_t> mixBuf;
    std::vector<std::int16_t> readBuf;
};

Engine g;

// ---- mixing ----

void postEndSync(THandle handle, std::uint64_t generation)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // The mixer gets here with g.mutex held, and the lambda takes it too. The queued connection
    // only posts the call, even when AdvanceClock mixes on the main thread; running the lambda
    // directly would deadlock.
    QMetaObject::invokeMethod(
        app,
        [handle, generation] {
            std::function<void()> fn;
            {
                std::lock_guard lock(g.mutex);
                // Looked up anew, because the stream may have been freed or its callback replaced
                // while the call was queued.
                auto it = g.channels.find(handle);
                if (it == g.channels.end() || it->second->syncGeneration != generation)
                    return;
                // Copied here and called after the lock is released, so the callback can free its
                // own stream or start another.
                fn = it->second->endSync;
            }
            if (fn)
                fn();
        },
        Qt::QueuedConnection);
}

// Makes sure frames i and i + 1 are in the channel's buffer (as far as the source has them).
// False when frame i is past the end.
bool ensureFrames(Channel& c, std::int64_t i)
{
    const int ch = c.chans();
    // Both neighbours for the interpolation are present: with frames 0 to 2047 buffered, i may be
    // up to 2046 here.
    if (i >= c.bufFirst && i + 1 < c.bufFirst + c.bufFrames)
        return true;
    // Only a jump needs a seek. When i equals the end of the buffer the decoder already stands
    // there and reads on. A 96000 Hz source advances more than two frames a step and may skip past
    // that point.
    if (i < c.bufFirst || i > c.bufFirst + c.bufFrames) {
        // seekFrames sets a whole-frame position, so the fraction is saved and put back.
        const double fraction = c.srcPos - std::floor(c.srcPos);
        c.seekFrames(i);
        // A source whose data ended before its header said cannot seek to where the header
        // promised frames: the stream ends there (the buffer stays empty and consistent).
        if (c.bufFirst != i)
            return false;
        c.srcPos = static_cast<double>(i) + fraction;
    }
    // Keep frames from i on, read more behind them.
    const std::int64_t keepFrom = std::max<std::int64_t>(i, c.bufFirst);
    const int drop = static_cast<int>(keepFrom - c.bufFirst);
    if (drop > 0) {
        c.buf.erase(c.buf.begin(), c.buf.begin() + static_cast<std::ptrdiff_t>(drop) * ch);
        c.bufFirst = keepFrom;
        c.bufFrames -= drop;
    }
    constexpr int kRead = 2048;
    c.buf.resize(static_cast<std::size_t>(c.bufFrames + kRead) * static_cast<std::size_t>(ch));
    const int got = c.decoder->Read(c.buf.data() + static_cast<std::ptrdiff_t>(c.bufFrames) * ch, kRead);
    c.bufFrames += got;
    c.buf.resize(static_cast<std::size_t>(c.bufFrames) * static_cast<std::size_t>(ch));
    // Frame i alone is enough, which lets the last frame of a source be mixed without a successor.
    return i < c.bufFirst + c.bufFrames;
}

// Mixes one channel into acc (stereo); false when it reached its end in this block.
bool mixChannel(THandle handle, Channel& c, std::int32_t* acc, int frames)
{
    // Source frames per output frame: 0.5 for 22050 Hz, 1 for 44100 Hz.
    const double step = static_cast<double>(c.decoder->Rate()) / kOutputRate;
    const int ch = c.chans();
    for (int f = 0; f < frames; ++f) {
        std::int64_t i = c.frame();
        if (!ensureFrames(c, i)) {
            // The end was met in mid-block. A loop starts over at frame 0 and fills the rest of
            // the block; otherwise the stream stops and the rest keeps only what other streams
            // add.
            if ((c.flags & kSampleLoop) != 0 && c.decoder->Frames() > 0) {
                c.seekFrames(0);
                i = 0;
                if (!ensureFrames(c, 0))
                    return false;
            } else {
                c.state = TActive::Stopped;
                // Placed exactly at the length, which is how ChannelPlay recognises a finished
                // stream and starts it from the beginning.
                c.srcPos = static_cast<double>(c.decoder->Frames());
                if (!c.endFired) {
                    c.endFired = true;
                    postEndSync(handle, c.syncGeneration);
                }
                return false;
            }
        }
        const double t = c.srcPos - std::floor(c.srcPos);
        const std::int16_t* a = c.buf.data() + (i - c.bufFirst) * ch;
        // The last buffered frame has no successor and is blended with itself, which holds its
        // value.
        const std::int16_t* b = (i + 1 < c.bufFirst + c.bufFrames) ? a + ch : a;
        // Linear interpolation: samples 100 and 200 at t = 0.25 give 125.
        const double l = a[0] + (b[0] - a[0]) * t;
        // A mono source feeds both sides; with more than two channels only the first two are
        // heard.
        const double r = ch > 1 ? a[1] + (b[1] - a[1]) * t : l;
        // Added, not stored, because the streams share one accumulator. Its 32 bits hold sums
        // beyond the 16-bit range until render clamps them.
        acc[2 * f] += static_cast<std::int32_t>(l * c.volume);
        acc[2 * f + 1] += static_cast<std::int32_t>(r * c.volume);
        c.srcPos += step;
    }
    // The end is settled as soon as the last frame was mixed, so that no one sees the
    // position at the length while the stream still counts as playing (or, looping, before
    // it wrapped).
    const std::int64_t total = c.decoder->Frames();
    if (c.frame() >= total) {
        if ((c.flags & kSampleLoop) != 0 && total > 0) {
            // The overshoot is carried over to keep time: at 1000.5 of 1000 frames the loop
            // resumes at 0.5. The bound keeps a very short source from resuming past its end; with
            // a single frame it gives 0.
            const double over = c.srcPos - static_cast<double>(total);
            c.seekFrames(0);
            c.srcPos = std::min(over, static_cast<double>(total - 1));
        } else {
            c.state = TActive::Stopped;
            c.srcPos = static_cast<double>(total);
            if (!c.endFired) {
                c.endFired = true;
                postEndSync(handle, c.syncGeneration);
            }
            return false;
        }
    }
    return true;
}

// Mixes frames of output into out (stereo 16-bit; may be nullptr for the silent sink).
void render(std::int16_t* out, int frames)
{
    std::function<void(int, bool)> observer;
    bool audible = false;
    {
        std::lock_guard lock(g.mutex);
        // Zeroed for each block, so without playing streams the result is silence rather than a
        // repeat of the last block.
        g.mixBuf.assign(static_cast<std::size_t>(frames) * 2, 0);
        if (g.running) {
            for (auto& [handle, c] : g.channels) {
                if (c->decodeOnly || c->state != TActive::Playing)
                    continue;
                // Set for a playing stream whatever its volume, so a muted one counts too.
                audible = true;
                mixChannel(handle, *c, g.mixBuf.data(), frames);
            }
        }
        // Clamping turns 30000 + 10000 into 32767, where a plain cast would wrap to a negative
        // sample.
        if (out)
            for (std::size_t k = 0; k < g.mixBuf.size(); ++k)
                out[k] = static_cast<std::int16_t>(std::clamp(g.mixBuf[k], -32768, 32767));
        // Copied under the lock and called after it, so the observer can call the library and does
        // not hold up other threads.
        observer = g.observer;
    }
    if (observer)
        observer(frames, audible);
}

// ---- outputs ----

class Output {
public:
    virtual ~Output() = default;
    virtual bool silent() const = 0;
};

// Consumes mixed samples in real time on its own thread, or on the caller's thread when
// driven (AdvanceClock).
class SilentOutput : public Output {
public:
    explicit SilentOutput(bool driven) : driven_(driven)
    {
        // Started in the constructor's body, when m_, cv_ and quit_, which are declared after
        // thread_, already exist.
        if (!driven_)
            thread_ = std::thread([this] { run(); });
    }
    ~SilentOutput() override
    {
        if (thread_.joinable()) {
            {
                // Under the lock, so the loop in run cannot miss quit_ between testing it and
                // waiting.
                std::lock_guard lock(m_);
                quit_ = true;
            }
            cv_.notify_all();
            thread_.join();
        }
    }
    bool silent() const override { return true; }
    bool driven() const { return driven_; }

private:
    void run()
    {
        using clock = std::chrono::steady_clock;
        const auto start = clock::now();
        std::int64_t done = 0;
        std::unique_lock lock(m_);
        while (!quit_) {
            // Waking early does no harm: the amount due comes from the clock, not from the number
            // of wakes.
            cv_.wait_for(lock, std::chrono::milliseconds(5));
            if (quit_)
                break;
            const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(clock::now() - start).count();
            // Counted from the start, so rounding does not add up: 5 ms give 220 frames, and 10 ms
            // give 441 in total, not 440.
            const std::int64_t due = elapsed * kOutputRate / 1000000;
            // Released while mixing, so that the destructor can set quit_ meanwhile.
            lock.unlock();
            while (done < due) {
                const int n = static_cast<int>(std::min<std::int64_t>(kMixBlock, due - done));
                render(nullptr, n);
                done += n;
            }
            lock.lock();
        }
    }

    bool driven_;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    bool quit_ = false;
};

// Pull device that the sink reads mixed samples from.
class MixDevice : public QIODevice {
public:
    MixDevice() { open(QIODevice::ReadOnly); }
    // Samples are made on demand, so the device reports data waiting at any time.
    qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxlen) override
    {
        // Four bytes make a stereo frame. A request is cut to 1764 frames (40 ms), which bounds
        // how long one call holds the engine lock.
        const int frames = static_cast<int>(std::min<qint64>(maxlen / 4, kMixBlock * 4));
        if (frames <= 0)
            return 0;
        render(reinterpret_cast<std::int16_t*>(data), frames);
        return static_cast<qint64>(frames) * 4;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
};

// The default output device, fed from a thread of its own so that nothing here waits for
// the main thread's event loop.
class DeviceOutput : public Output {
public:
    // Creates the sink on the thread that will run it. The call blocks until the lambda is done,
    // so the reference to result stays valid. It must be made without the engine lock: starting
    // the sink may already pull samples, and render takes that lock.
    bool open()
    {
        thread_.start();
        bool result = false;
        holder_ = new QObject;
        holder_->moveToThread(&thread_);
        QMetaObject::invokeMethod(
            holder_,
            [this, &result] {
                QAudioFormat format;
                format.setSampleRate(kOutputRate);
                format.setChannelCount(2);
                format.setSampleFormat(QAudioFormat::Int16);
                const QAudioDevice device = QMediaDevices::defaultAudioOutput();
                if (device.isNull() || !device.isFormatSupported(format))
                    return;
                sink_ = new QAudioSink(device, format, holder_);
                sink_->setBufferSize(kOutputRate * 4 / 10); // 100 ms
                mix_ = new MixDevice;
                mix_->setParent(holder_);
                sink_->start(mix_);
                result = sink_->error() == QAudio::NoError;
            },
            Qt::BlockingQueuedConnection);
        return result;
    }
    // Stops and deletes the sink on its own thread, then ends the thread; sink and mix device are
    // children of holder_ and go with it. Like open, this must run without the engine lock, or it
    // could wait for a thread that waits for the lock in render.
    ~DeviceOutput() override
    {
        if (holder_) {
            QMetaObject::invokeMethod(
                holder_,
                [this] {
                    if (sink_)
                        sink_->stop();
                    delete holder_;
                    holder_ = nullptr;
                },
                Qt::BlockingQueuedConnection);
        }
        thread_.quit();
        thread_.wait();
    }
    bool silent() const override { return false; }

private:
    QThread thread_;
    QObject* holder_ = nullptr;
    QAudioSink* sink_ = nullptr;
    MixDevice* mix_ = nullptr;
};

bool hasOutputDevice()
{
    return QCoreApplication::instance() && !QMediaDevices::audioOutputs().isEmpty();
}

// ---- the default capture device ----

class DeviceCapture : public ICaptureDevice {
public:
    ~DeviceCapture() override { Stop(); }

    // Runs the source on a thread of its own, so recording does not depend on the main event loop.
    // Each failure leaves result false and ends in Stop, which takes down whatever was set up.
    bool Start(int rate, int channels, std::function<void(const std::int16_t*, int)> sink) override
    {
        Stop();
        thread_ = std::make_unique<QThread>();
        thread_->start();
        holder_ = new QObject;
        holder_->moveToThread(thread_.get());
        bool result = false;
        QMetaObject::invokeMethod(
            holder_,
            [this, rate, channels, sink, &result] {
                QAudioFormat format;
                format.setSampleRate(rate);
                format.setChannelCount(channels);
                format.setSampleFormat(QAudioFormat::Int16);
                const QAudioDevice device = QMediaDevices::defaultAudioInput();
                if (device.isNull() || !device.isFormatSupported(format))
                    return;
                source_ = new QAudioSource(device, format, holder_);
                QIODevice* io = source_->start();
                if (!io)
                    return;
                QObject::connect(io, &QIODevice::readyRead, holder_, [this, io, channels, sink] {
                    const QByteArray bytes = io->readAll();
                    // A read may end inside a frame, so the odd bytes wait in carry_: 10 bytes of
                    // stereo give 2 frames and leave 2 bytes.
                    carry_.append(bytes);
                    const int frameBytes = channels * 2;
                    const int frames = static_cast<int>(carry_.size() / frameBytes);
                    if (frames > 0) {
                        sink(reinterpret_cast<const std::int16_t*>(carry_.constData()), frames);
                        carry_.remove(0, static_cast<qsizetype>(frames) * frameBytes);
                    }
                });
                result = source_->error() == QAudio::NoError;
            },
            Qt::BlockingQueuedConnection);
        if (!result)
            Stop();
        return result;
    }

    void Stop() override
    {
        if (!thread_)
            return;
        // Blocks until the capture thread has run this, so a readyRead handler in progress
        // finishes first. Deleting holder_ then removes the connection, and no buffer reaches the
        // sink once Stop returns.
        QMetaObject::invokeMethod(
            holder_,
            [this] {
                if (source_)
                    source_->stop();
                delete holder_;
                holder_ = nullptr;
                source_ = nullptr;
            },
            Qt::BlockingQueuedConnection);
        thread_->quit();
        thread_->wait();
        thread_.reset();
    }

private:
    std::unique_ptr<QThread> thread_;
    QObject* holder_ = nullptr;
    QAudioSource* source_ = nullptr;
    QByteArray carry_;
};

// The caller must hold g.mutex for as long as it uses the pointer, since StreamFree on another
// thread may delete the channel.
Channel* find(THandle handle)
{
    auto it = g.channels.find(handle);
    if (it == g.channels.end()) {
        fail(kErrorHandle);
        return nullptr;
    }
    return it->second.get();
}

// Runs body on the channel of handle under the engine lock; `missing` when there is no such
// channel (find has set the error).
template <class R, class Body>
R onChannel(THandle handle, R missing, Body body)
{
    // body runs with the lock held, so it must not call a function that takes it again; fail and
    // ok touch only this thread's error.
    std::lock_guard lock(g.mutex);
    Channel* c = find(handle);
    return c ? body(*c) : missing;
}

THandle addChannel(std::unique_ptr<TDecoder> decoder, int error, std::uint32_t flags)
{
    if (!decoder) {
        fail(error);
        return 0;
    }
    std::lock_guard lock(g.mutex);
    // Tested under the lock, because Free may have run while the source was being opened without
    // it.
    if (!g.started) {
        fail(kErrorInit);
        return 0;
    }
    auto c = std::make_unique<Channel>();
    c->decoder = std::move(decoder);
    c->decodeOnly = (flags & kStreamDecode) != 0;
    c->flags = flags & kSampleLoop;
    // A decode-only stream keeps this state: the mixer skips it, and ChannelIsActive judges it by
    // its position.
    c->state = c->decodeOnly ? TActive::Playing : TActive::Stopped;
    c->bufFirst = 0;
    THandle h = g.nextHandle++;
    // Handle 0 means failure, so the counter steps over it after 4294967295.
    if (g.nextHandle == 0)
        g.nextHandle = 1;
    g.channels[h] = std::move(c);
    ok();
    return h;
}

} // namespace

int ErrorGetCode() { return t_error; }

QString ErrorText()
{
    if (!t_errorText.isEmpty() || t_error == kOk)
        return t_errorText;
    switch (t_error) {
    case kErrorFileOpen: return QStringLiteral("The sound file could not be opened.");
    case kErrorFormat:
    case kErrorFileForm: return QStringLiteral("The sound is damaged or in a format that cannot be played.");
    case kErrorInit: return QStringLiteral("The sound library has not been started.");
    case kErrorDriver: return QStringLiteral("No sound device is available.");
    default: return QStringLiteral("The sound operation failed (error %1).").arg(t_error);
    }
}

void SetOutputMode(TOutputMode mode)
{
    std::lock_guard lock(g.mutex);
    g.mode = mode;
}

bool Init(int device, int freq, std::uint32_t)
{
    // Device 1 is accepted like -1; both lead to the default device.
    if (device != -1 && device != 1)
        return fail(kErrorDriver);
    if (freq != kOutputRate)
        return fail(kErrorIllParam);
    TOutputMode mode;
    {
        std::lock_guard lock(g.mutex);
        if (g.started)
            return fail(kErrorAlready);
        mode = g.mode;
    }
    // Built without the lock, because a starting device may call render, which takes it. Blocks
    // rendered before running is set are silent.
    std::unique_ptr<Output> out;
    if (mode == TOutputMode::Automatic && hasOutputDevice()) {
        auto dev = std::make_unique<DeviceOutput>();
        if (dev->open())
            out = std::move(dev);
    }
    // A device that does not open also ends up here, so Init succeeds and sounds still advance and
    // end.
    if (!out)
        out = std::make_unique<SilentOutput>(mode == TOutputMode::SilentDriven);
    std::lock_guard lock(g.mutex);
    g.output = std::move(out);
    g.started = true;
    g.running = true;
    ok();
    return true;
}

namespace {

bool setRunning(bool running)
{
    std::lock_guard lock(g.mutex);
    if (!g.started)
        return fail(kErrorInit);
    g.running = running;
    ok();
    return true;
}

} // namespace

bool Start() { return setRunning(true); }

bool Stop() { return setRunning(false); }

bool Free()
{
    RecordFree();
    std::unique_ptr<Output> out;
    std::map<THandle, std::unique_ptr<Channel>> chans;
    {
        std::lock_guard lock(g.mutex);
        if (!g.started)
            return fail(kErrorInit);
        out = std::move(g.output);
        chans = std::move(g.channels);
        g.channels.clear();
        // nextHandle is not reset, so handles from before Free do not name the first streams of
        // the next Init.
        g.started = false;
        g.running = false;
    }
    // The output thread may be inside render(): it is joined outside the lock.
    out.reset();
    ok();
    return true;
}

bool PluginFree(std::uint32_t)
{
    ok();
    return true;
}

bool SetConfig(int option, std::uint32_t)
{
    // The device buffer stays at 100 ms whatever is asked: a longer one would only delay
    // the start of every sound.
    if (option != kConfigBuffer)
        return fail(kErrorIllParam);
    ok();
    return true;
}

bool IsStarted()
{
    std::lock_guard lock(g.mutex);
    return g.started;
}

bool OutputIsSilent()
{
    TOutputMode mode;
    {
        std::lock_guard lock(g.mutex);
        // An existing output answers for itself, as Init may have fallen back from the device to
        // silence.
        if (g.output)
            return g.output->silent();
        mode = g.mode;
    }
    return mode != TOutputMode::Automatic || !hasOutputDevice();
}

void AdvanceClock(int ms)
{
    {
        std::lock_guard lock(g.mutex);
        auto* s = dynamic_cast<SilentOutput*>(g.output.get());
        if (!s || !s->driven())
            return;
    }
    // 25 ms make 1102 frames, mixed as 441, 441 and 220.
    std::int64_t left = static_cast<std::int64_t>(ms) * kOutputRate / 1000;
    while (left > 0) {
        const int n = static_cast<int>(std::min<std::int64_t>(kMixBlock, left));
        render(nullptr, n);
        left -= n;
    }
}

void SetMixObserver(std::function<void(int, bool)> observer)
{
    std::lock_guard lock(g.mutex);
    g.observer = std::move(observer);
}

THandle StreamCreateFile(const QString& file, std::uint64_t offset, std::uint64_t length, std::uint32_t flags)
{
    if (!IsStarted()) {
        fail(kErrorInit);
        return 0;
    }
    int error = kOk;
    auto d = TDecoder::OpenFile(file, offset, length, &error);
    return addChannel(std::move(d), error, flags);
}

THandle StreamCreateMemory(const void* data, std::uint64_t length, std::uint32_t flags)
{
    if (!IsStarted()) {
        fail(kErrorInit);
        return 0;
    }
    int error = kOk;
    auto d = TDecoder::OpenMemory(data, length, &error);
    return addChannel(std::move(d), error, flags);
}

bool StreamFree(THandle handle)
{
    // Taken out of the maps under the lock but released after it, so closing a file or stopping a
    // device does not hold up the mixer.
    std::shared_ptr<RecordChannel> rec;
    std::unique_ptr<Channel> chan;
    {
        std::lock_guard lock(g.mutex);
        if (auto it = g.records.find(handle); it != g.records.end()) {
            rec = it->second;
            g.records.erase(it);
        } else if (auto ct = g.channels.find(handle); ct != g.channels.end()) {
            chan = std::move(ct->second);
            g.channels.erase(ct);
        } else {
            return fail(kErrorHandle);
        }
    }
    if (rec) {
        {
            // Waits for a running callback. The lock must be released before device->Stop, which
            // waits for the capture thread: that thread may itself be waiting for cbMutex in feed.
            std::lock_guard lock(rec->cbMutex);
            rec->stopped = true;
        }
        if (rec->device)
            rec->device->Stop();
    }
    ok();
    return true;
}

bool ChannelPlay(THandle handle, bool restart)
{
    return onChannel(handle, false, [&](Channel& c) -> bool {
        if (c.decodeOnly)
            return fail(kErrorNotAvail);
        // A stream that has played to its end starts again from its beginning.
        if (restart || c.frame() >= c.decoder->Frames())
            c.seekFrames(0);
        c.state = TActive::Playing;
        c.endFired = false;
        ok();
        return true;
    });
}

bool ChannelStop(THandle handle)
{
    std::shared_ptr<RecordChannel> rec;
    {
        std::lock_guard lock(g.mutex);
        if (auto it = g.records.find(handle); it != g.records.end()) {
            rec = it->second;
        } else {
            Channel* c = find(handle);
            if (!c)
                return false;
            // The position stays, so ChannelPlay without restart goes on from here.
            if (!c->decodeOnly)
                c->state = TActive::Stopped;
            ok();
            return true;
        }
    }
    // Waits for a callback that is running, so no buffer reaches the caller afterwards.
    {
        std::lock_guard lock(rec->cbMutex);
        rec->stopped = true;
    }
    // The record stays in the table, so its handle remains known until StreamFree or RecordFree.
    if (rec->device)
        rec->device->Stop();
    ok();
    return true;
}

bool ChannelPause(THandle handle)
{
    return onChannel(handle, false, [&](Channel& c) -> bool {
        if (c.decodeOnly || c.state != TActive::Playing)
            return fail(kErrorNotAvail);
        c.state = TActive::Paused;
        ok();
        return true;
    });
}

TActive ChannelIsActive(THandle handle)
{
    std::lock_guard lock(g.mutex);
    if (auto it = g.records.find(handle); it != g.records.end()) {
        std::lock_guard cb(it->second->cbMutex);
        return it->second->stopped ? TActive::Stopped : TActive::Playing;
    }
    Channel* c = find(handle);
    if (!c)
        return TActive::Stopped;
    if (c->decodeOnly)
        return c->decoder->Position() < c->decoder->Frames() ? TActive::Playing : TActive::Stopped;
    return c->state;
}

std::uint32_t ChannelFlags(THandle handle, std::uint32_t flags, std::uint32_t mask)
{
    return onChannel(handle, std::uint32_t{0xFFFFFFFFu}, [&](Channel& c) -> std::uint32_t {
        // Flags 4 with mask 4 turn looping on, flags 0 with mask 4 turn it off, and mask 0 only
        // reads.
        mask &= kSampleLoop;
        c.flags = (c.flags & ~mask) | (flags & mask);
        ok();
        return c.flags;
    });
}

std::uint64_t ChannelGetLength(THandle handle)
{
    return onChannel(handle, ~std::uint64_t{0}, [&](Channel& c) -> std::uint64_t {
        ok();
        // One second of 44100 Hz stereo gives 44100 x 4 = 176400 bytes.
        return static_cast<std::uint64_t>(c.decoder->Frames()) * c.frameBytes();
    });
}

std::uint64_t ChannelGetPosition(THandle handle)
{
    return onChannel(handle, ~std::uint64_t{0}, [&](Channel& c) -> std::uint64_t {
        ok();
        // The decoder has read ahead of what was mixed, so a played stream reports the mixer's
        // frame instead.
        const std::int64_t f = c.decodeOnly ? c.decoder->Position() : std::min(c.frame(), c.decoder->Frames());
        return static_cast<std::uint64_t>(f) * c.frameBytes();
    });
}

bool ChannelSetPosition(THandle handle, std::uint64_t position)
{
    return onChannel(handle, false, [&](Channel& c) -> bool {
        // Byte 7 of a stereo stream becomes frame 1, which starts at byte 4.
        const auto f = static_cast<std::int64_t>(position / c.frameBytes());
        if (f > c.decoder->Frames())
            return fail(kErrorPosition);
        c.seekFrames(f);
        // seekFrames returns nothing; a refused seek shows as a decoder position other than f.
        if (c.decoder->Position() != f)
            return fail(kErrorPosition);
        c.endFired = false;
        ok();
        return true;
    });
}

double ChannelBytes2Seconds(THandle handle, std::uint64_t bytes)
{
    return onChannel(handle, -1.0, [&](Channel& c) -> double {
        ok();
        // Whole frames are counted first: 88200 bytes of 44100 Hz stereo are 22050 frames, or 0.5
        // s.
        return static_cast<double>(bytes / c.frameBytes()) / c.decoder->Rate();
    });
}

std::uint64_t ChannelSeconds2Bytes(THandle handle, double seconds)
{
    return onChannel(handle, ~std::uint64_t{0}, [&](Channel& c) -> std::uint64_t {
        ok();
        // Written this way round to catch NaN along with zero and negative values.
        if (!(seconds > 0))
            return 0;
        const double frames = std::floor(seconds * c.decoder->Rate());
        // The bound keeps a huge or infinite time within the integer range: 1e15 frames of 16
        // channels are 3.2e16 bytes.
        return static_cast<std::uint64_t>(std::min(frames, 1e15)) * c.frameBytes();
    });
}

std::int64_t ChannelGetData(THandle handle, void* buffer, std::uint32_t length)
{
    return onChannel(handle, std::int64_t{-1}, [&](Channel& c) -> std::int64_t {
        if (!c.decodeOnly) {
            fail(kErrorNotAvail);
            return -1;
        }
        // A partial frame is left out: a 10-byte stereo buffer gets 2 frames, 8 bytes. A length
        // below one frame returns 0, not -1, while data remains.
        const int frames = static_cast<int>(length / c.frameBytes());
        if (c.decoder->Position() >= c.decoder->Frames()) {
            fail(kErrorNotAvail);
            return -1;
        }
        const int got = c.decoder->Read(static_cast<std::int16_t*>(buffer), frames);
        ok();
        return static_cast<std::int64_t>(got) * static_cast<std::int64_t>(c.frameBytes());
    });
}

bool ChannelGetInfo(THandle handle, TChannelInfo* info)
{
    return onChannel(handle, false, [&](Channel& c) -> bool {
        if (!info)
            return false;
        info->freq = static_cast<std::uint32_t>(c.decoder->Rate());
        info->chans = static_cast<std::uint32_t>(c.chans());
        info->flags = c.flags | (c.decodeOnly ? kStreamDecode : 0);
        ok();
        return true;
    });
}

bool ChannelGetAttribute(THandle handle, int attrib, float* value)
{
    return onChannel(handle, false, [&](Channel& c) -> bool {
        if (!value)
            return false;
        if (attrib == kAttribFreq)
            *value = static_cast<float>(c.decoder->Rate());
        else if (attrib == kAttribVol)
            *value = c.volume;
        else
            return fail(kErrorIllParam);
        ok();
        return true;
    });
}

bool ChannelSetAttribute(THandle handle, int attrib, float value)
{
    return onChannel(handle, false, [&](Channel& c) -> bool {
        // The negated test refuses NaN as well as negative volumes; values above 1 are cut to 1
        // below.
        if (attrib != kAttribVol || !(value >= 0))
            return fail(kErrorIllParam);
        c.volume = std::min(value, 1.0f);
        ok();
        return true;
    });
}

bool ChannelSetEndSync(THandle handle, std::function<void()> fn)
{
    std::lock_guard lock(g.mutex);
    Channel* c = find(handle);
    if (!c)
        return false;
    c->endSync = std::move(fn);
    // A notice already queued for the earlier callback now fails its generation test.
    ++c->syncGeneration;
    ok();
    return true;
}

void SetCaptureDeviceFactory(std::function<std::unique_ptr<ICaptureDevice>()> factory)
{
    std::lock_guard lock(g.mutex);
    g.captureFactory = std::move(factory);
}

bool RecordInit(int device)
{
    if (device != -1)
        return fail(kErrorDriver, QStringLiteral("No recording device is available."));
    std::lock_guard lock(g.mutex);
    if (g.recordInitialised)
        return fail(kErrorAlready);
    // A factory replaces the hardware, so no input device is required then. Nothing is opened yet;
    // RecordStart does that.
    if (!g.captureFactory
        && (!QCoreApplication::instance() || QMediaDevices::audioInputs().isEmpty()))
        return fail(kErrorDriver, QStringLiteral("No recording device is available: connect a microphone to record."));
    g.recordInitialised = true;
    ok();
    return true;
}

bool RecordFree()
{
    // Collected under the engine lock but stopped outside it, since stopping may wait for a
    // callback that is itself calling the library.
    std::vector<std::shared_ptr<RecordChannel>> recs;
    {
        std::lock_guard lock(g.mutex);
        for (auto& [h, r] : g.records)
            recs.push_back(r);
        g.records.clear();
        g.recordInitialised = false;
    }
    for (auto& r : recs) {
        {
            std::lock_guard lock(r->cbMutex);
            r->stopped = true;
        }
        if (r->device)
            r->device->Stop();
    }
    ok();
    return true;
}

bool RecordIsInitialised()
{
    std::lock_guard lock(g.mutex);
    return g.recordInitialised;
}

THandle RecordStart(int freq, int chans, std::uint32_t flags, TRecordProc proc)
{
    if (flags != 0 || freq < 1000 || freq > 384000 || chans < 1 || chans > 2 || !proc) {
        fail(kErrorIllParam);
        return 0;
    }
    auto rec = std::make_shared<RecordChannel>();
    {
        std::lock_guard lock(g.mutex);
        if (!g.recordInitialised) {
            fail(kErrorInit);
            return 0;
        }
        rec->device = g.captureFactory ? g.captureFactory() : std::make_unique<DeviceCapture>();
        rec->handle = g.nextHandle++;
        if (g.nextHandle == 0)
            g.nextHandle = 1;
    }
    // The handle, proc and chunk size are set before the device starts, because the first buffer
    // may arrive before Start returns.
    rec->proc = std::move(proc);
    // Samples of all channels together: 44100 Hz stereo gives 4410 x 2 = 8820, or 17640 bytes a
    // callback.
    rec->chunkSamples = freq * kRecordBufferMs / 1000 * chans;
    // The record owns the device, and the device may keep this function; a strong reference would
    // form a ring that frees neither.
    std::weak_ptr<RecordChannel> weak = rec;
    const bool started = rec->device && rec->device->Start(freq, chans, [weak, chans](const std::int16_t* d, int frames) {
        if (auto r = weak.lock())
            r->feed(d, frames, chans);
    });
    if (!started) {
        fail(kErrorDriver, QStringLiteral("The recording device could not be started."));
        return 0;
    }
    std::lock_guard lock(g.mutex);
    g.records[rec->handle] = rec;
    ok();
    return rec->handle;
}

} // namespace lumora::audio
