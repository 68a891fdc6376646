#pragma once
// The program's sound library: one output started once on the default device, streams that
// decode sounds from files, file slices or memory blocks, and recording from the default
// capture device. The player, the recorder and the scene's sound manager call it.
//
// Model. A stream is a handle (nonzero; 0 means failure, and ErrorGetCode() tells why).
// A stream decodes its source to 16-bit signed interleaved samples in the source's own rate
// and channel count; every byte position and length below counts those decoded bytes
// (frames x channels x 2), so that seconds = bytes / (rate x channels x 2). Playing streams
// are mixed to 44100 Hz stereo and handed to the output:
//   - a QAudioSink on the default output device, fed from its own thread;
//   - with no output device (a headless machine, CI), a silent sink that consumes samples in
//     real time from its own thread, so loads succeed, positions advance and ends fire;
//   - for tests, the silent sink on a driven clock: nothing moves until AdvanceClock(ms),
//     which mixes exactly that much time on the calling thread.
// A decode-only stream (kStreamDecode) is never mixed; ChannelGetData reads it.
//
// Formats: whatever libsndfile decodes (WAV, MP3 through its mpg123 support, and more).
// A source that does not decode, or declares no channels, more than 16 channels or a rate
// outside 1000 ... 384000 Hz, gives no stream (kErrorFormat); damaged data never crash or
// hang: decoding reads at most the bytes the source has.
//
// Threads. Every function here may be called from any thread; one lock guards the engine
// state, and the output thread takes it only for one mix block at a time, so a call never
// waits for a sound to play. End callbacks (ChannelSetEndSync) reach the main thread through
// queued calls. Record callbacks run on the capture thread (see RecordStart).
//
// Errors: nothing throws. Results are false / 0 / -1 as each function says, with the reason
// in ErrorGetCode() (per thread, like the last error of a C library).

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace lumora::audio {

using THandle = std::uint32_t;

// Stream creation flags (the bits other flags of the callers may carry are ignored).
inline constexpr std::uint32_t kSampleLoop = 0x4;        // loop at the end (also ChannelFlags)
inline constexpr std::uint32_t kSampleFx = 0x80;         // effects allowed: accepted, no effect
inline constexpr std::uint32_t kStreamPrescan = 0x20000; // exact length and seeking (always so)
inline constexpr std::uint32_t kStreamDecode = 0x200000; // decode only, never played
inline constexpr std::uint32_t kUnicode = 0x80000000;    // file names are text (always so)

// Channel info flags.
inline constexpr std::uint32_t kSample8Bits = 0x1; // never set: streams decode to 16 bits

// Channel attributes.
inline constexpr int kAttribFreq = 1; // the source's sample rate (read only here)
inline constexpr int kAttribVol = 2;  // volume 0 ... 1

// Configuration options.
inline constexpr int kConfigBuffer = 0; // output buffer length in ms

// Active states.
enum class TActive { Stopped = 0, Playing = 1, Stalled = 2, Paused = 3 };

// Error codes.
inline constexpr int kOk = 0;
inline constexpr int kErrorMem = 1;
inline constexpr int kErrorFileOpen = 2;
inline constexpr int kErrorDriver = 3;
inline constexpr int kErrorHandle = 5;
inline constexpr int kErrorFormat = 6;
inline constexpr int kErrorPosition = 7;
inline constexpr int kErrorInit = 8;
inline constexpr int kErrorAlready = 14;
inline constexpr int kErrorIllParam = 20;
inline constexpr int kErrorNotAvail = 37;
inline constexpr int kErrorDecode = 38;
inline constexpr int kErrorFileForm = 41;

// The rate every output mixes at and the length of the recording buffers (see RecordStart).
inline constexpr int kOutputRate = 44100;
inline constexpr int kRecordBufferMs = 100;

int ErrorGetCode();
// A sentence for the user about the last error of this thread (empty when none).
QString ErrorText();

// ---- the library ----

// How the next Init outputs. Automatic: the default device when there is one, else the
// silent sink. Tests choose the silent sink, on a real-time or a driven clock.
enum class TOutputMode { Automatic, Silent, SilentDriven };
void SetOutputMode(TOutputMode mode);

// Starts the output: device -1 is the default device; freq is the mix rate (only 44100 is
// offered; others fail with kErrorIllParam). False with kErrorAlready when started.
bool Init(int device, int freq, std::uint32_t flags);
bool Start();
bool Stop();
// Frees every stream and the output; Init may be called again afterwards.
bool Free();
// The plugins are built in: nothing to free.
bool PluginFree(std::uint32_t handle);
bool SetConfig(int option, std::uint32_t value);
bool IsStarted();
// True when the output is the silent sink (started or not: what the next Init chooses).
bool OutputIsSilent();

// Driven clock only: mixes ms milliseconds on the calling thread.
void AdvanceClock(int ms);

// Called on the output thread for every mixed block with its frame count and whether any
// stream contributed to it (benchmarks measure latency with it). Empty to remove.
void SetMixObserver(std::function<void(int frames, bool audible)> observer);

// ---- streams ----

// A stream over length bytes of the file from offset (length 0: to the end of the file).
THandle StreamCreateFile(const QString& file, std::uint64_t offset, std::uint64_t length, std::uint32_t flags);
// A stream over a memory block that the caller keeps alive and unchanged until StreamFree.
THandle StreamCreateMemory(const void* data, std::uint64_t length, std::uint32_t flags);
bool StreamFree(THandle handle);

// Plays from the position (restart: from the beginning); a stream that has played to its
// end starts from its beginning. Paused streams resume.
bool ChannelPlay(THandle handle, bool restart);
bool ChannelStop(THandle handle);
bool ChannelPause(THandle handle);
TActive ChannelIsActive(THandle handle);
// Sets the flags in mask to those of flags (only kSampleLoop changes); returns the new flags
// or 0xFFFFFFFF for a bad handle.
std::uint32_t ChannelFlags(THandle handle, std::uint32_t flags, std::uint32_t mask);
// Bytes; 0xFFFFFFFFFFFFFFFF for a bad handle.
std::uint64_t ChannelGetLength(THandle handle);
std::uint64_t ChannelGetPosition(THandle handle);
// Beyond the length fails with kErrorPosition; positions are rounded down to whole frames.
bool ChannelSetPosition(THandle handle, std::uint64_t position);
double ChannelBytes2Seconds(THandle handle, std::uint64_t bytes);
std::uint64_t ChannelSeconds2Bytes(THandle handle, double seconds);
// Decode streams: reads up to length decoded bytes from the position on; -1 at the end or on
// error. A playing stream refuses (kErrorNotAvail).
std::int64_t ChannelGetData(THandle handle, void* buffer, std::uint32_t length);

struct TChannelInfo {
    std::uint32_t freq = 0;
    std::uint32_t chans = 0;
    std::uint32_t flags = 0;
};
bool ChannelGetInfo(THandle handle, TChannelInfo* info);
bool ChannelGetAttribute(THandle handle, int attrib, float* value);
bool ChannelSetAttribute(THandle handle, int attrib, float value);

// Calls fn on the main thread, once, after the stream reached its end while playing without
// looping. Replaces an earlier one; freeing the stream drops it (it is never called after
// StreamFree returned, even when already queued).
bool ChannelSetEndSync(THandle handle, std::function<void()> fn);

// ---- recording ----

// A source of recorded 16-bit samples. The engine starts it with the rate and channel count
// of a recording and a function to hand buffers to (any size, on any one thread); Stop
// returns only when no further buffer will be handed over.
class ICaptureDevice {
public:
    virtual ~ICaptureDevice() = default;
    virtual bool Start(int rate, int channels, std::function<void(const std::int16_t*, int frames)> sink) = 0;
    virtual void Stop() = 0;
};

// What RecordInit opens: nullptr for the default capture device (QAudioSource). Tests give
// a WAV-fed device (TWaveCaptureDevice). The factory is kept for later RecordStart calls.
void SetCaptureDeviceFactory(std::function<std::unique_ptr<ICaptureDevice>()> factory);

// Opens recording on device -1 (the default). False with kErrorDriver, and ErrorText()
// saying so, when the machine has no capture device.
bool RecordInit(int device);
bool RecordFree();
bool RecordIsInitialised();

// Called on the capture thread with each buffer of exactly rate x kRecordBufferMs / 1000
// frames; returning false ends the recording.
using TRecordProc = std::function<bool(THandle handle, const void* buffer, std::uint32_t length)>;
// Starts recording 16-bit samples (flags 0). The handle is a channel: ChannelStop stops it
// (and returns only when no callback runs any more, so the callback never runs after it),
// StreamFree frees it, ChannelIsActive tells whether it records.
THandle RecordStart(int freq, int chans, std::uint32_t flags, TRecordProc proc);

} // namespace lumora::audio
