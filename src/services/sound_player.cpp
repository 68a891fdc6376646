/*
 * Starts and stops the program's sound library and plays one sound at a time through it. Each load
 * closes the old sound, checks its source and goes through openStream, which opens the playing
 * stream, measures it and, when asked, builds level bytes from a second, decode-only stream. Play
 * and PlayLoop start the stream and the timer; PlayTimerTick then reports positions and notices
 * the end. FReady gates playing and seeking, so they have no effect without an open sound.
 * InitBassAudio has to run before the first load.
 */
#include "services/sound_player.h"

#include "base/canvas/dib_canvas.h"
#include "base/image/resource_file.h"
#include "database/odf_memo.h"
#include "database/table_component.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace lumora::services {

namespace {

bool g_started = false;

constexpr std::uint32_t kPlayFlags = audio::kUnicode | audio::kSampleFx;
constexpr std::uint32_t kMemoryFlags = audio::kStreamPrescan | audio::kSampleFx;
constexpr std::uint32_t kDecodeFlags = audio::kUnicode | audio::kStreamDecode;

} // namespace

// The flag is set only after Init succeeds, so a call after a failed start tries again, while a
// call after a good one returns at once.
std::int32_t InitBassAudio(void*)
{
    if (g_started)
        return 0;
    if (audio::Init(-1, audio::kOutputRate, 0)) {
        audio::Start();
        audio::SetConfig(audio::kConfigBuffer, 1000);
        g_started = true;
    }
    return 0;
}

void FreeBassAudio()
{
    if (!g_started)
        return;
    audio::Stop();
    audio::PluginFree(0);
    audio::Free();
    // Started again by the next InitBassAudio (tests start and stop it more than once).
    g_started = false;
}

TBassSoundPlayer::TBassSoundPlayer(ui::TComponent* AOwner) : ui::TComponent(AOwner)
{
    FTimer = new ui::TTimer(this);
    FTimer->SetInterval(100);
    FTimer->OnTimer = [this](ui::TObject*) { PlayTimerTick(); };
}

TBassSoundPlayer::~TBassSoundPlayer()
{
    BeforeDestruction();
    Close();
}

// ---- loading ----

bool TBassSoundPlayer::openStream(bool memory, const QString& file, std::uint64_t offset, std::uint64_t length)
{
    // A memory stream is given a pointer into FSoundBuffer, so that buffer must stay unchanged
    // until Close has freed the stream.
    sndStream = memory ? audio::StreamCreateMemory(FSoundBuffer.constData(), static_cast<std::uint64_t>(FSoundBuffer.size()), kMemoryFlags)
                       : audio::StreamCreateFile(file, offset, length, kPlayFlags);
    if (sndStream == 0) {
        FReady = false;
        return false;
    }
    // FReady and FBytesLength must be set before the lines below: lengthMs gives 0 and SetPosition
    // does nothing while FReady is false, and lengthMs converts FBytesLength.
    FReady = true;
    FBytesLength = audio::ChannelGetLength(sndStream);
    // Whole milliseconds for every source: a slice of a file is as exact as a whole file.
    FLength = static_cast<std::uint32_t>(std::min<std::int64_t>(lengthMs(), std::numeric_limits<std::uint32_t>::max()));
    // A segment set for the previous sound must not cut the new one. With both ends 0 the whole
    // sound plays.
    FStartPos = 0;
    FEndPos = 0;
    SetPosition(0);
    // UseStream is read only here, at a load, so a change takes effect at the next one. A decode
    // stream that fails to open costs just the waveform: the sound still counts as loaded.
    if (FUseStream) {
        FSampleStream = memory ? audio::StreamCreateMemory(FSoundBuffer.constData(), static_cast<std::uint64_t>(FSoundBuffer.size()), kDecodeFlags)
                               : audio::StreamCreateFile(file, offset, length, kDecodeFlags);
        if (FSampleStream != 0)
            buildPeaks(FSampleStream);
    }
    return true;
}

bool TBassSoundPlayer::Open()
{
    Close();
    if (FFilename.isEmpty() || !QFileInfo(FFilename).exists())
        return false;
    // Offset 0 with length 0 means the whole file, so LoadInFile has to refuse a slice of 0 bytes.
    return openStream(false, FFilename, 0, 0);
}

bool TBassSoundPlayer::OpenMemory(QByteArray Buf)
{
    // Close clears FSoundBuffer, so it has to come before the new block is moved in.
    Close();
    FSoundBuffer = std::move(Buf);
    if (FSoundBuffer.isEmpty())
        return false;
    return openStream(true, {}, 0, 0);
}

bool TBassSoundPlayer::LoadFromBuffer(const void* ABuf, std::uint32_t ASize)
{
    if (!ABuf || ASize == 0xFFFFFFFFu) {
        Close();
        return false;
    }
    return OpenMemory(QByteArray(static_cast<const char*>(ABuf), static_cast<qsizetype>(ASize)));
}

bool TBassSoundPlayer::LoadFromFile(const QString& AFile)
{
    Close();
    QFile f(AFile);
    if (AFile.isEmpty() || !f.exists() || !f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readAll();
    f.close();
    return OpenMemory(std::move(bytes));
}

// The sum is made in 64 bits: position 4294967000 plus size 1000 would wrap to 704 in 32 bits and
// pass the test against the file size.
bool TBassSoundPlayer::LoadInFile(const QString& filename, std::uint32_t APosition, std::uint32_t ASize)
{
    Close();
    const QFileInfo info(filename);
    // The slice must lie inside the file (the sound library checks it too).
    if (filename.isEmpty() || !info.exists() || ASize == 0
        || static_cast<std::uint64_t>(APosition) + ASize > static_cast<std::uint64_t>(info.size()))
        return false;
    return openStream(false, filename, APosition, ASize);
}

bool TBassSoundPlayer::LoadFromODFMemo(database::TODFObj* ODF, const QString& AField)
{
    Close();
    if (!ODF || !ODF->Active())
        return false;
    std::optional<QByteArray> data = ODF->ODF()->ReadFromMemo(AField);
    if (!data || data->isEmpty())
        return false;
    return OpenMemory(std::move(*data));
}

bool TBassSoundPlayer::LoadFromODAMemo(database::TODFObj* ODF, std::uint32_t idx, const QString& AField)
{
    Close();
    if (!ODF || !ODF->Active())
        return false;
    database::TODFFile* table = ODF->ODF();
    if (idx < 1 || idx > table->Reccount())
        return false;
    // The table is left on record idx. The calls below name only the field, so they, and the
    // fallback to LoadFromODFMemo, depend on this move.
    table->Go(idx);
    const database::TStructItem* field = table->GetStructOfName(AField);
    if (!field)
        return false;
    const database::TMemoField ref = table->fm(AField);
    if (!ref.holdsMemo())
        return false;
    // A memo split over several blocks of the memo file cannot be played where it lies (its
    // block headers would be read as sound), and an archive's memo size depends on the
    // archive's version: both are read into memory instead.
    if (table->Archived() || !table->IsMemoContiguous(AField))
        return LoadFromODFMemo(ODF, AField);
    const qint64 position = table->MemoPositionInFile(AField);
    const QString file = table->MemoFileName();
    // The reference counts the block header with the data.
    const std::uint32_t size = ref.mfSize > database::kMemoBlockHeaderSize ? ref.mfSize - database::kMemoBlockHeaderSize : 0;
    // A memo that cannot be found in its file (position -1) or runs past its end is damage.
    if (position < 0 || file.isEmpty() || size == 0
        || static_cast<std::uint64_t>(position) + size > static_cast<std::uint64_t>(QFileInfo(file).size()))
        return false;
    return openStream(false, file, static_cast<std::uint64_t>(position), size);
}

bool TBassSoundPlayer::LoadFromResource(base::TQRTResourceFile* AResFile, int AID)
{
    Close();
    if (!AResFile)
        return false;
    QByteArray data = AResFile->GetResourceData(AID);
    if (data.isNull())
        return false;
    return OpenMemory(std::move(data));
}

// Can be called with nothing open, and the loads rely on that. Streams are freed before
// FSoundBuffer is cleared, because a memory stream reads from that buffer. FStartPos and FEndPos
// keep their values until openStream resets them.
void TBassSoundPlayer::Close()
{
    FTimer->SetEnabled(false);
    if (sndStream != 0) {
        audio::ChannelStop(sndStream);
        audio::StreamFree(sndStream);
        sndStream = 0;
    }
    if (FSampleStream != 0) {
        audio::StreamFree(FSampleStream);
        FSampleStream = 0;
    }
    FPeaks.clear();
    FReady = false;
    FLength = 0;
    FBytesLength = 0;
    FMediaPlaying = false;
    FSoundBuffer.clear();
}

// ---- playing ----

void TBassSoundPlayer::Play()
{
    if (!FReady)
        return;
    // Seeks only for a real segment. With start 500 and end 0 there is none, so playing goes on
    // from the current position.
    if (FStartPos < FEndPos)
        SetPosition(FStartPos);
    // A sound that has played to its end starts again from its beginning (the library does
    // so for a stream at its end).
    audio::ChannelPlay(sndStream, false);
    // Value 0 under the mask kSampleLoop clears only the loop flag, which an earlier PlayLoop may
    // have left on this stream.
    audio::ChannelFlags(sndStream, 0, audio::kSampleLoop);
    FTimer->SetEnabled(true);
    FMediaPlaying = true;
    if (OnPlay)
        OnPlay(this);
}

void TBassSoundPlayer::PlayLoop()
{
    if (!FReady)
        return;
    audio::ChannelPlay(sndStream, true);
    audio::ChannelFlags(sndStream, audio::kSampleLoop, audio::kSampleLoop);
    FTimer->SetEnabled(true);
    FMediaPlaying = true;
    if (OnPlay)
        OnPlay(this);
}

void TBassSoundPlayer::Stop()
{
    // A sound that ended by itself since the last tick is no longer Playing, so this returns and
    // leaves the timer on; the next tick then calls endOfPlay, and OnStop still fires just once.
    if (!FReady || !Playing())
        return;
    audio::ChannelStop(sndStream);
    FTimer->SetEnabled(false);
    FMediaPlaying = false;
    if (OnStop)
        OnStop(this);
}

void TBassSoundPlayer::Recheck()
{
    if (Playing()) {
        FTimer->SetEnabled(false);
        FTimer->SetEnabled(true);
    } else {
        FTimer->SetEnabled(false);
    }
}

// The timer and the flag are settled before OnStop fires, so a handler that plays or loads another
// sound does not have its new state undone here.
void TBassSoundPlayer::endOfPlay()
{
    FTimer->SetEnabled(false);
    FMediaPlaying = false;
    if (OnStop)
        OnStop(this);
}

void TBassSoundPlayer::PlayTimerTick()
{
    if (!FReady)
        return;
    const std::uint64_t bytePos = audio::ChannelGetPosition(sndStream);
    // A sound whose data end before its header said (a download cut short) stops playing
    // short of the length it was opened with: that is its end too.
    const bool stoppedByItself = audio::ChannelIsActive(sndStream) == audio::TActive::Stopped;
    if (FBytesLength == 0 || bytePos + 1 >= FBytesLength || stoppedByItself) {
        // A looping sound wraps before it reaches its end, so only a single play gets here.
        endOfPlay();
        return;
    }
    const std::int64_t pos = Position();
    // The segment end is seen only at a tick, so up to about 100 ms too much may be heard: with an
    // end of 1000 the stop may come at 1090.
    if (FEndPos > FStartPos && pos >= FEndPos) {
        audio::ChannelStop(sndStream);
        endOfPlay();
        return;
    }
    if (OnPosition)
        OnPosition(this, pos);
}

bool TBassSoundPlayer::Playing() const
{
    return FReady && audio::ChannelIsActive(sndStream) != audio::TActive::Stopped;
}

// ---- positions ----

std::int64_t TBassSoundPlayer::lengthMs() const
{
    if (!FReady)
        return 0;
    return static_cast<std::int64_t>(audio::ChannelBytes2Seconds(sndStream, FBytesLength) * 1000);
}

std::int64_t TBassSoundPlayer::Position() const
{
    if (!FReady)
        return 0;
    return static_cast<std::int64_t>(audio::ChannelBytes2Seconds(sndStream, audio::ChannelGetPosition(sndStream)) * 1000);
}

void TBassSoundPlayer::SetPosition(std::int64_t ms)
{
    if (!FReady)
        return;
    audio::ChannelSetPosition(sndStream, audio::ChannelSeconds2Bytes(sndStream, static_cast<double>(ms) / 1000.0));
}

void TBassSoundPlayer::SetStartPos(std::int64_t ms)
{
    // The value is held inside the sound: in one of 2500 ms, -5 becomes 0 and 9000 becomes 2500. A
    // value set before a load is dropped.
    if (FReady)
        FStartPos = std::clamp<std::int64_t>(ms, 0, lengthMs());
}

void TBassSoundPlayer::SetEndPos(std::int64_t ms)
{
    if (FReady)
        FEndPos = std::clamp<std::int64_t>(ms, 0, lengthMs());
}

std::uint32_t TBassSoundPlayer::GetSamplesAtPos(std::int64_t APos, void* Buffer, std::uint32_t ASize)
{
    if (!FReady || FSampleStream == 0 || !Buffer)
        return 0;
    if (!audio::ChannelSetPosition(FSampleStream, audio::ChannelSeconds2Bytes(FSampleStream, static_cast<double>(APos) / 1000.0)))
        return 0;
    const std::int64_t got = audio::ChannelGetData(FSampleStream, Buffer, ASize);
    return got > 0 ? static_cast<std::uint32_t>(got) : 0;
}

// ---- level bytes and waveform ----

void TBassSoundPlayer::buildPeaks(audio::THandle decode)
{
    // Reads the whole sound once through the decode stream, takes one level from each step of
    // bytes, and then frees the stream it was given. The format fields filled on the way keep
    // their values after Close.
    audio::TChannelInfo info;
    audio::ChannelGetInfo(decode, &info);
    nChannels = static_cast<std::uint16_t>(info.chans);
    wBitsPerSample = (info.flags & audio::kSample8Bits) != 0 ? 8 : 16;
    nBlockAlign = static_cast<std::uint16_t>(nChannels * wBitsPerSample / 8);
    audio::ChannelGetAttribute(decode, audio::kAttribFreq, &FFrequency);
    nSamplesPerSec = static_cast<std::uint32_t>(FFrequency);
    nAvgBytesPerSec = nBlockAlign * nSamplesPerSec;

    FPeaks.clear();
    // Bytes between two levels: 16-bit stereo with a zoom of 100 gives 2 * 2 * 100 = 400, so the
    // work buffer holds 400000 bytes. A step of 0 must be skipped, as the loop over the block
    // would never advance.
    const std::uint32_t step = static_cast<std::uint32_t>(wBitsPerSample / 8) * nChannels * FPeakZoom;
    if (step > 0) {
        QByteArray work(static_cast<qsizetype>(step) * 1000, Qt::Uninitialized);
        while (audio::ChannelIsActive(decode) != audio::TActive::Stopped) {
            const std::int64_t got = audio::ChannelGetData(decode, work.data(), static_cast<std::uint32_t>(work.size()));
            if (got <= 0)
                break;
            for (std::int64_t at = 0; at < got; at += step) {
                // The level is the sample scaled to a signed byte, so that a loud sample never
                // wraps round to a small or negative one when it is drawn.
                std::int16_t s;
                // Takes just the first sample of the step, so for stereo the first channel. 16384
                // becomes 64, 32767 becomes 127, and -32768, slightly past -127 before rounding,
                // becomes -127.
                std::memcpy(&s, work.constData() + at, 2);
                const double v = std::nearbyint(s * 127.0 / 32767.0);
                FPeaks.append(static_cast<char>(static_cast<std::int8_t>(std::clamp(v, -127.0, 127.0))));
            }
            FPeaks.append('\0');
        }
    }
    // The handle is the one held in FSampleStream, so the member is zeroed with it; otherwise
    // Close would free the stream a second time.
    audio::StreamFree(decode);
    FSampleStream = 0;
}

// Maps a time to a place in FPeaks by its share of the byte length. With 400000 bytes and 1001
// levels, a time at byte 100000 gives 250.25 and so index 250. The result may lie outside the
// array, which DrawWaveOn checks for.
std::int64_t TBassSoundPlayer::peakIndexOfTime(std::int64_t ms) const
{
    // Nothing to map without a length or level bytes.
    if (FBytesLength == 0 || FPeaks.isEmpty())
        return 0;
    const double bytes = static_cast<double>(audio::ChannelSeconds2Bytes(sndStream, static_cast<double>(ms) / 1000.0));
    return static_cast<std::int64_t>(std::nearbyint(bytes / static_cast<double>(FBytesLength) * FPeaks.size()));
}

void TBassSoundPlayer::DrawWaveOn(base::TDibCanvas* ACanvas, std::uint32_t, std::uint32_t wc, std::int64_t WavePos)
{
    if (!ACanvas || FPeaks.isEmpty())
        return;
    const int W = static_cast<int>(std::nearbyint(ACanvas->Width()));
    const int H = static_cast<int>(std::nearbyint(ACanvas->Height()));
    const int n = W - 2;
    const int mid = H / 2;
    const int amp = (H - 6) / 2;
    ACanvas->Line(1, mid + 0.5f, static_cast<float>(W - 2), mid + 0.5f, wc, 1, 1);
    const std::int64_t center = peakIndexOfTime(WavePos);
    // One column shows one level byte. For W = 200, n is 198 and column 99 shows the level at
    // center, the same column the marker line is drawn in.
    for (int j = 1; j <= n; ++j) {
        const std::int64_t i = center - n / 2 + j;
        if (i <= 0 || i >= FPeaks.size())
            continue;
        const auto b = static_cast<std::int8_t>(FPeaks.at(static_cast<qsizetype>(i)));
        if (b == 0)
            continue;
        // A negative level only swaps the ends of the line, so the bar is the same either way.
        // With H = 66, amp is 30 and a level of 64 reaches 15 up and 15 down.
        const float h = static_cast<float>(std::nearbyint(amp * b / 127.0));
        ACanvas->Line(j + 0.5f, mid - h, j + 0.5f, mid + h, wc, 1, 1);
    }
    ACanvas->Line(static_cast<float>(n / 2) + 0.5f, 0, static_cast<float>(n / 2) + 0.5f, static_cast<float>(H), 255, 1, 1);
}

// One level is one pixel, so the distance in levels from the current position is the distance in
// pixels from the middle. Times out of view give values outside the canvas.
std::int64_t TBassSoundPlayer::PixFromTimeOnDrawing(base::TDibCanvas* ACanvas, std::int64_t ATime, std::int64_t CurrentWavePos)
{
    if (!ACanvas)
        return 0;
    return peakIndexOfTime(ATime) - peakIndexOfTime(CurrentWavePos)
        + static_cast<std::int64_t>(std::nearbyint(ACanvas->Width() / 2));
}

// The reverse of PixFromTimeOnDrawing. With 1001 levels over 400000 bytes at 176400 bytes a
// second, 50 pixels right of the middle are 19980 bytes, or 113 ms after CurrentWavePos.
std::int64_t TBassSoundPlayer::TimeOnDrawing(base::TDibCanvas* ACanvas, float x, std::int64_t CurrentWavePos)
{
    if (!ACanvas || FPeaks.isEmpty() || FBytesLength == 0)
        return CurrentWavePos;
    const double dx = x - std::nearbyint(ACanvas->Width() / 2);
    const double bytes = std::nearbyint(dx / FPeaks.size() * static_cast<double>(FBytesLength));
    // The conversion takes an unsigned count, so a point left of the middle is converted by its
    // size and the sign is put back.
    const double seconds = bytes < 0 ? -audio::ChannelBytes2Seconds(sndStream, static_cast<std::uint64_t>(-bytes))
                                     : audio::ChannelBytes2Seconds(sndStream, static_cast<std::uint64_t>(bytes));
    return CurrentWavePos + static_cast<std::int64_t>(std::nearbyint(seconds * 1000));
}

} // namespace lumora::services
