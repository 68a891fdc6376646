// The sound player on the silent sink: segments, ends, resuming, the loaders and their
// lengths, bad loads, level bytes, and a real MP3 through the real decoder.
#include "services/sound_player.h"

#include "sound_fixture.h"

#include "base/canvas/dib_canvas.h"
#include "base/image/resource_file.h"
#include "database/odf_structure.h"
#include "database/table_component.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace lumora;
using namespace lumora::services;
using namespace lumora::services::testing;

namespace {

QByteArray toneWav(double seconds, int rate = 22050)
{
    std::vector<std::int16_t> v;
    tone(v, rate, seconds, 10000);
    return makeWav(rate, 1, v);
}

void put32Into(QByteArray& b, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// <name>.mp3 in dir, encoded by lame from the WAV; its bytes, empty when lame is missing or fails.
QByteArray encodeMp3(const QTemporaryDir& dir, const QByteArray& wav, const QString& name)
{
    const QString lame = QStandardPaths::findExecutable("lame");
    QFile in(dir.filePath(name + ".wav"));
    if (lame.isEmpty() || !in.open(QIODevice::WriteOnly) || in.write(wav) != wav.size())
        return {};
    in.close();
    QProcess enc;
    enc.start(lame, {"--quiet", in.fileName(), dir.filePath(name + ".mp3")});
    if (!enc.waitForFinished(60000) || enc.exitCode() != 0)
        return {};
    QFile out(dir.filePath(name + ".mp3"));
    return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
}

struct Events {
    int plays = 0;
    int stops = 0;
    std::vector<std::int64_t> positions;
    void attach(TBassSoundPlayer& p)
    {
        p.OnPlay = [this](ui::TObject*) { ++plays; };
        p.OnStop = [this](ui::TObject*) { ++stops; };
        p.OnPosition = [this](ui::TObject*, std::int64_t ms) { positions.push_back(ms); };
    }
};

// One 100 ms step of the driven clock, then the position timer's tick (the timer runs
// exactly while the player says the media plays).
void step(TBassSoundPlayer& p)
{
    audio::AdvanceClock(100);
    if (p.MediaPlaying())
        p.PlayTimerTick();
}

} // namespace

TEST(SoundPlayer, SegmentSeeksToItsStartAndStopsOnceAtItsEnd)
{
    TBassSoundPlayer p;
    Events e;
    e.attach(p);
    ASSERT_TRUE(p.LoadFromBuffer(toneWav(5.0).constData(), std::uint32_t(toneWav(5.0).size())));
    p.SetStartPos(1500);
    p.SetEndPos(3000);
    p.Play();
    EXPECT_EQ(e.plays, 1);
    EXPECT_EQ(p.Position(), 1500);
    EXPECT_TRUE(p.MediaPlaying());
    for (int i = 0; i < 40 && p.MediaPlaying(); ++i)
        step(p);
    EXPECT_EQ(e.stops, 1);
    EXPECT_FALSE(p.MediaPlaying());
    EXPECT_FALSE(p.Playing());
    ASSERT_FALSE(e.positions.empty());
    EXPECT_EQ(e.positions.front(), 1600);
    EXPECT_LT(e.positions.back(), 3000);
    // The tick that saw 3000 ms stopped it; the position passed the end by less than a tick.
    EXPECT_GE(p.Position(), 3000);
    EXPECT_LT(p.Position(), 3100);
    for (int i = 0; i < 5; ++i)
        step(p);
    EXPECT_EQ(e.stops, 1);
}

TEST(SoundPlayer, WholeSoundEndsOnceAndStopAfterTheEndDoesNothing)
{
    TBassSoundPlayer p;
    Events e;
    e.attach(p);
    const QByteArray wav = toneWav(1.0);
    ASSERT_TRUE(p.OpenMemory(wav));
    p.Play();
    for (int i = 0; i < 30 && p.MediaPlaying(); ++i)
        step(p);
    EXPECT_EQ(e.stops, 1);
    EXPECT_EQ(e.positions.size(), 9u); // 100 ... 900 ms, then the end
    p.Stop();
    EXPECT_EQ(e.stops, 1);

    // Playing again after the natural end starts from the beginning.
    p.Play();
    step(p);
    EXPECT_EQ(e.positions.back(), 100);
}

// Sounds whose data end before their headers say (a download cut short, a damaged memo)
// still end once, where their data end.
TEST(SoundPlayer, DamagedSoundEndsWhereItsDataEnd)
{
    std::vector<std::int16_t> v;
    tone(v, 44100, 0.5, 10000);
    QByteArray stated = makeWav(44100, 1, v);
    put32Into(stated, 40, 44100 * 2 * 3); // says 3 s, holds 0.5 s
    // Stereo at an odd rate: 1200 bytes stated, ten frames present.
    std::vector<std::int16_t> few(20, 3000);
    QByteArray tiny = makeWav(60484, 2, few);
    put32Into(tiny, 40, 1200);
    // An MP3 cut in the middle of its frames.
    QTemporaryDir dir;
    const QByteArray mp3 = encodeMp3(dir, toneWav(2.0, 44100), "long");
    ASSERT_FALSE(mp3.isEmpty()) << "the lame encoder (scripts/setup.sh) is needed";
    const QByteArray cutMp3 = mp3.left(mp3.size() / 2 - 7);

    for (const QByteArray& sound : {stated, tiny, cutMp3}) {
        SCOPED_TRACE(sound.size());
        TBassSoundPlayer p;
        Events e;
        e.attach(p);
        ASSERT_TRUE(p.OpenMemory(sound));
        p.Play();
        for (int i = 0; i < 60 && p.MediaPlaying(); ++i)
            step(p);
        EXPECT_FALSE(p.MediaPlaying());
        EXPECT_EQ(e.stops, 1);
        EXPECT_LE(e.positions.size(), 12u);
    }
}

TEST(SoundPlayer, PlayAfterStopResumesAndLoopNeverEnds)
{
    TBassSoundPlayer p;
    Events e;
    e.attach(p);
    ASSERT_TRUE(p.OpenMemory(toneWav(1.0)));
    p.Play();
    for (int i = 0; i < 4; ++i)
        step(p);
    p.Stop();
    EXPECT_EQ(e.stops, 1);
    EXPECT_EQ(p.Position(), 400);
    audio::AdvanceClock(300);
    EXPECT_EQ(p.Position(), 400);
    p.Play();
    step(p);
    EXPECT_EQ(p.Position(), 500);

    p.PlayLoop();
    EXPECT_EQ(p.Position(), 0);
    for (int i = 0; i < 35; ++i)
        step(p);
    EXPECT_TRUE(p.MediaPlaying());
    EXPECT_EQ(e.stops, 1);
    EXPECT_NEAR(double(p.Position()), 500, 1);
    p.Stop();
    EXPECT_EQ(e.stops, 2);
}

TEST(SoundPlayer, EveryLoaderGivesTheLengthInWholeMilliseconds)
{
    QTemporaryDir dir;
    const QByteArray wav = toneWav(2.7);
    const QString file = dir.filePath("word.wav");
    writeFile(file, wav);
    const QString pack = dir.filePath("pack.bin");
    writeFile(pack, QByteArray(777, 'p') + wav + QByteArray(50, 'q'));

    // A table whose memo holds the sound, in its memo file.
    const QString table = dir.filePath("SOUNDS.odf");
    {
        auto st = std::make_unique<database::TODFStructure>();
        ASSERT_TRUE(st->Add(database::ftString, "WORD", 20, 0));
        ASSERT_TRUE(st->Add(database::ftMemo, "SOUND", 0, 0));
        st->UpdatePosition();
        database::TODFFile t(table, std::move(st));
        ASSERT_EQ(t.odfState, 0);
        ASSERT_TRUE(t.AppendBlank());
        t.setFs("WORD", "hello");
        ASSERT_EQ(t.SaveToMemo("SOUND", wav, database::mkWave), 0);
        ASSERT_TRUE(t.Flush());
        // The same table as a read-only archive, which keeps its memos inside itself.
        ASSERT_TRUE(t.CreateArchive(dir.filePath("SOUNDS.oda")));
    }
    database::TODFObj obj;
    obj.SetFilename(table);
    obj.SetActive(true);
    ASSERT_TRUE(obj.Active()) << obj.LastError().toStdString();
    database::TODFObj archive;
    archive.SetFilename(dir.filePath("SOUNDS.oda"));
    archive.SetActive(true);
    ASSERT_TRUE(archive.Active()) << archive.LastError().toStdString();
    ASSERT_TRUE(archive.ODF()->Archived());

    // A resource pack whose second entry is the sound.
    base::TResourcePackWriter writer;
    ASSERT_EQ(writer.AddData("click", "not a sound"), 1);
    ASSERT_EQ(writer.AddData("word", wav), 2);
    ASSERT_TRUE(writer.SaveToFile(dir.filePath("ui.rsf")));
    base::TQRTResourceFile res(dir.filePath("ui.rsf"));
    ASSERT_TRUE(res.IsValid());

    TBassSoundPlayer p;
    p.SetFilename(file);
    struct Row {
        const char* name;
        std::function<bool()> load;
    };
    const std::vector<Row> rows = {
        {"Open", [&] { return p.Open(); }},
        {"OpenMemory", [&] { return p.OpenMemory(wav); }},
        {"LoadFromBuffer", [&] { return p.LoadFromBuffer(wav.constData(), std::uint32_t(wav.size())); }},
        {"LoadFromFile", [&] { return p.LoadFromFile(file); }},
        {"LoadInFile", [&] { return p.LoadInFile(pack, 777, std::uint32_t(wav.size())); }},
        {"LoadFromODFMemo", [&] { return p.LoadFromODFMemo(&obj, "SOUND"); }},
        {"LoadFromODAMemo", [&] { return p.LoadFromODAMemo(&obj, 1, "SOUND"); }},
        {"LoadFromODAMemo, archive", [&] { return p.LoadFromODAMemo(&archive, 1, "SOUND"); }},
        {"LoadFromODFMemo, archive", [&] { return p.LoadFromODFMemo(&archive, "SOUND"); }},
        {"LoadFromResource", [&] { return p.LoadFromResource(&res, 2); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        p.SetStartPos(100); // reset by the load
        ASSERT_TRUE(r.load());
        EXPECT_TRUE(p.Ready());
        EXPECT_EQ(p.Length(), 2700u);
        EXPECT_EQ(p.StartPos(), 0);
        EXPECT_EQ(p.EndPos(), 0);
        EXPECT_EQ(p.Position(), 0);
        p.SetStartPos(-20);
        EXPECT_EQ(p.StartPos(), 0);
        p.SetEndPos(99999);
        EXPECT_EQ(p.EndPos(), 2700);
    }
    p.SetVolume(30);
    EXPECT_EQ(p.Volume(), 100);

    // Bad loads leave the player closed.
    const QByteArray junk(4000, 'j');
    const std::vector<Row> bad = {
        {"nil buffer", [&] { return p.LoadFromBuffer(nullptr, 10); }},
        {"size 0xFFFFFFFF", [&] { return p.LoadFromBuffer(wav.constData(), 0xFFFFFFFFu); }},
        {"undecodable memory", [&] { return p.OpenMemory(junk); }},
        {"empty file name", [&] { p.SetFilename({}); return p.Open(); }},
        {"missing file", [&] { return p.LoadFromFile(dir.filePath("none.wav")); }},
        {"slice past the end", [&] { return p.LoadInFile(pack, 777, std::uint32_t(wav.size()) + 51); }},
        {"slice offset past the end", [&] { return p.LoadInFile(pack, 0x7FFFFFFF, 10); }},
        {"record 0", [&] { return p.LoadFromODAMemo(&obj, 0, "SOUND"); }},
        {"record past the count", [&] { return p.LoadFromODAMemo(&obj, 2, "SOUND"); }},
        {"archive record past the count", [&] { return p.LoadFromODAMemo(&archive, 2, "SOUND"); }},
        {"no such field", [&] { return p.LoadFromODAMemo(&obj, 1, "NOPE"); }},
        {"no table", [&] { return p.LoadFromODFMemo(nullptr, "SOUND"); }},
        {"no resource pack", [&] { return p.LoadFromResource(nullptr, 1); }},
        {"resource that is no sound", [&] { return p.LoadFromResource(&res, 1); }},
        {"resource past the count", [&] { return p.LoadFromResource(&res, 3); }},
    };
    for (const Row& r : bad) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(p.OpenMemory(wav));
        EXPECT_FALSE(r.load());
        EXPECT_FALSE(p.Ready());
        EXPECT_EQ(p.Length(), 0u);
        EXPECT_EQ(p.Position(), 0);
        p.Play(); // nothing with no sound open
        EXPECT_FALSE(p.MediaPlaying());
    }
    p.SetStartPos(500);
    EXPECT_EQ(p.StartPos(), 0);
}

TEST(SoundPlayer, LevelBytesScaleToSignedBytesWithoutWrapping)
{
    // 150000 frames at 44100 Hz: one block of 1000 levels and one of 500, each closed by 0.
    std::vector<std::int16_t> v(150000, 0);
    v[0] = 32767;
    v[100] = -32768;
    v[200] = 16384;
    v[300] = -100;
    v[99] = 32767; // not the first sample of a frame group: not seen
    TBassSoundPlayer p;
    p.SetUseStream(true);
    ASSERT_TRUE(p.OpenMemory(makeWav(44100, 1, v)));
    const QByteArray& peaks = p.Peaks();
    ASSERT_EQ(peaks.size(), 1502);
    EXPECT_EQ(std::int8_t(peaks[0]), 127);
    EXPECT_EQ(std::int8_t(peaks[1]), -127);
    EXPECT_EQ(std::int8_t(peaks[2]), 64);
    EXPECT_EQ(std::int8_t(peaks[3]), 0);
    EXPECT_EQ(peaks[1000], '\0');
    EXPECT_EQ(peaks[1501], '\0');
    EXPECT_EQ(p.nChannels, 1);
    EXPECT_EQ(p.wBitsPerSample, 16);
    EXPECT_EQ(p.nBlockAlign, 2);
    EXPECT_EQ(p.nSamplesPerSec, 44100u);
    EXPECT_EQ(p.nAvgBytesPerSec, 88200u);
    // The decode stream is gone once the levels are built.
    char buf[64];
    EXPECT_EQ(p.GetSamplesAtPos(0, buf, sizeof buf), 0u);

    base::TDibCanvas canvas;
    canvas.SetCanvasSize(300, 60);
    const std::int64_t x = p.PixFromTimeOnDrawing(&canvas, 1000, 1000);
    EXPECT_EQ(x, 150);
    EXPECT_NEAR(double(p.TimeOnDrawing(&canvas, 150 + 100, 1000)), 1000 + 100.0 * 150000 / 1502 / 44.1, 1.0);
    canvas.BeginScene();
    p.DrawWaveOn(&canvas, 0, 0x00FF00, 0);
    canvas.EndScene();

    // Without level bytes the mappings cannot divide by zero.
    ASSERT_TRUE(p.OpenMemory(toneWav(0.5)));
    p.SetUseStream(false);
    ASSERT_TRUE(p.OpenMemory(toneWav(0.5)));
    EXPECT_TRUE(p.Peaks().isEmpty());
    EXPECT_EQ(p.TimeOnDrawing(&canvas, 10, 123), 123);
    EXPECT_EQ(p.PixFromTimeOnDrawing(&canvas, 400, 0), 150);
}

TEST(SoundPlayer, RealMp3PlaysThroughTheRealDecoder)
{
    QTemporaryDir dir;
    ASSERT_FALSE(encodeMp3(dir, toneWav(1.2, 44100), "word").isEmpty()) << "the lame encoder (scripts/setup.sh) is needed";

    TBassSoundPlayer p;
    Events e;
    e.attach(p);
    ASSERT_TRUE(p.LoadFromFile(dir.filePath("word.mp3")));
    EXPECT_NEAR(double(p.Length()), 1200, 60);
    p.Play();
    for (int i = 0; i < 30 && p.MediaPlaying(); ++i)
        step(p);
    EXPECT_EQ(e.stops, 1);
    EXPECT_GE(e.positions.size(), 10u);
}
