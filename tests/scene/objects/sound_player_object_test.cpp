/*
 * Checks a sound player object from the outside: through its stored record, its numbered
 * properties and the script macros its events run. The fixture plays into a silent output whose
 * clock moves when a test advances it, so positions and event order are exact. A test opens a
 * sound, starts it and runs frames; the scene's frame step lets the player notice passed cues and
 * ends, and the macros write to a log that the test compares as one string. The sound library is
 * shared by the whole suite, while the scene, its folder and the player are new for each test.
 */
#include "scene/objects/sound_player_object.h"

#include "base/core/bytes.h"
#include "base/core/string_list.h"
#include "base/draw/dib_context.h"
#include "platform/audio/audio.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/objects/object_kinds.h"
#include "scene/script/support/script_stage.h"
#include "services/sound_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace lumora::scene {
namespace {

using test::Lines;

constexpr std::uint32_t kVersion = 0x00090000;
constexpr int kFrameMs = 30;

// A record of kind 45 laid out byte by byte: image id 0, kind 45, no macros, the property
// text with its 16-bit size (text + NUL) and the NUL.
QByteArray Record(const QByteArray& text)
{
    // The explicit length is needed because the literal holds NUL bytes; without it the array
    // would end at the first one and come out empty.
    QByteArray out("\x00\x00" "\x2D" "\x00\x00", 5);
    // The size counts the closing NUL and is stored low byte first: a text of 299 bytes gives 300,
    // written as 2C 01.
    const int size = int(text.size()) + 1;
    out.append(char(size & 0xFF));
    out.append(char(size >> 8));
    out.append(text);
    out.append('\0');
    return out;
}

// A mono 8 kHz tone.
QByteArray Wav(double seconds)
{
    std::vector<std::int16_t> samples;
    services::testing::tone(samples, 8000, seconds, 3000);
    return services::testing::makeWav(8000, 1, samples);
}

// The sound library on the silent sink with a driven clock, a playing scene with the real
// script host whose folder holds "voice.wav" (3 s) and "other.wav" (1 s), and a player
// "Player" in it whose events log "play", "stop" and the position.
class SoundPlayerTest : public ::testing::Test {
protected:
    // The output mode is chosen before Init. If another suite in the same program has already
    // started the library, it is used as it is and ownsAudio stays false.
    static void SetUpTestSuite()
    {
        RegisterSceneObjectKinds();
        if (!audio::IsStarted()) {
            audio::SetOutputMode(audio::TOutputMode::SilentDriven);
            ownsAudio = audio::Init(-1, audio::kOutputRate, 0);
        }
    }
    static void TearDownTestSuite()
    {
        // Only the suite that started the library frees it; clearing the flag lets a repeated run
        // decide afresh.
        if (ownsAudio)
            audio::Free();
        ownsAudio = false;
    }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests may rely on a
        // started library and a ready scene.
        ASSERT_TRUE(audio::IsStarted());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("scene")));
        const QString folder = root.filePath(QStringLiteral("scene"));
        scene().SetPathRoots({QString(), folder, QString()});
        scene().ScenePath = folder + QLatin1Char('/');
        Write(QStringLiteral("voice.wav"), Wav(3.0));
        Write(QStringLiteral("other.wav"), Wav(1.0));
        auto object = std::make_unique<TDGObjSoundPlayer>();
        // The plain pointer is taken before ownership moves to the scene. It is valid as long as
        // the scene keeps the object, so it must not be used after scene().Empty().
        player = object.get();
        player->FName = QStringLiteral("Player");
        player->SetParentScene(&scene());
        scene().AddObject(std::move(object));
        // Both macros are set before the scene is made ready and starts playing, so the first
        // start of a sound is already logged.
        On(TDGObjSoundPlayer::kOnPlay, "Log \"play\"");
        On(TDGObjSoundPlayer::kOnStopped, "Log \"stop\"");
        scene().BeforePlay();
        scene().SetPlaying(true);
        ASSERT_TRUE(scene().SceneReady());
    }

    TDGScene& scene() { return stage.scene; }
    QString Path(const char* name) const { return root.filePath(QStringLiteral("scene/") + QLatin1StringView(name)); }
    void Write(const QString& name, const QByteArray& bytes)
    {
        // The file is closed when this local goes out of scope, so its bytes are on disk before a
        // test opens it.
        QFile file(root.filePath(QStringLiteral("scene/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void On(int event, const QString& text)
    {
        auto macro = std::make_unique<TMacroList>(text);
        // A macro that does not compile would otherwise show up later as a missing log entry. The
        // assertion leaves just this helper; the calling test goes on, marked as failed.
        ASSERT_NE(macro->Compiled(), nullptr) << qPrintable(text);
        player->SetCustomMacro(event, macro);
        // Binding follows every change of a macro, so tests can replace an event's text in the
        // middle of a run.
        player->BindMacros();
    }
    void On(int event, const char* text) { On(event, QString::fromUtf8(text)); }
    // One frame of the scene, then the sound clock moves on by a frame.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            // The scene acts before the clock moves, so frame n after a start sees (n - 1) * 30 ms
            // of sound: the tenth frame sees 270 ms, not 300.
            scene().DoAction(context.get());
            audio::AdvanceClock(kFrameMs);
        }
    }
    double Number(int code) const
    {
        // Starting at -1 makes a code that leaves the number untouched differ from a real 0.
        double number = -1;
        QString text;
        TDGObjBase* other = nullptr;
        player->GetValue(code, number, text, other);
        return number;
    }
    std::unique_ptr<TDGObjBase> Read(const QByteArray& bytes)
    {
        base::ByteReader reader(bytes);
        return scene().ReadAnObject(reader, kVersion);
    }
    QString Log() const { return stage.log.join(QLatin1Char(' ')); }

    static inline bool ownsAudio = false;
    // Members are destroyed in reverse order, so the scene and its open sounds go before the
    // folder with their files is removed.
    QTemporaryDir root;
    // Log lines come as "<line>: <value>"; the events are told apart by their values.
    test::ScriptStage stage{[](const QString& line) {
        QString value = line.mid(line.indexOf(QLatin1StringView(": ")) + 2);
        if (value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        return value;
    }};
    QImage image{8, 8, QImage::Format_ARGB32_Premultiplied};
    // The image has to be declared before the context, because this initializer takes its address.
    std::unique_ptr<base::TDGDibContext> context = base::TDGDibContext::CreateFrom(&image);
    TDGObjSoundPlayer* player = nullptr;
};

// Reads a record built by hand, writes it and reads it again, then damages it. The hand-made bytes
// check the reader by themselves; a round trip alone would miss an error shared by reader and
// writer.
TEST_F(SoundPlayerTest, ReadsTheHandLaidRecordWithItsCues)
{
    const QByteArray text("Name:P\rFilename:C:\\x\\voice.wav\rRecord:500\tLog \"a\"\x1BLog \"b\"\rRecord:x\rRecord:\r", 72);
    std::unique_ptr<TDGObjBase> object = Read(Record(text));
    auto* p = dynamic_cast<TDGObjSoundPlayer*>(object.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->FStyle, 45);
    EXPECT_EQ(p->FName, QStringLiteral("P"));
    EXPECT_EQ(p->FFilename, QStringLiteral("C:\\x\\voice.wav")); // the stored line is kept
    EXPECT_FALSE(p->FActive);
    ASSERT_EQ(p->Cues().size(), 2u);
    EXPECT_EQ(p->Cues()[0]->Position, 500);
    // A carriage return ends a property in the stored text, so the lines of a cue's macro are
    // parted there by 0x1B and turned into CR LF when read.
    EXPECT_EQ(p->Cues()[0]->OnPosition, QStringLiteral("Log \"a\"\r\nLog \"b\""));
    // This cue comes from the line Record:x. In a record such a line is kept, with position 0 and
    // no macro, and is written back as 0 and a tab.
    EXPECT_EQ(p->Cues()[1]->Position, 0);
    EXPECT_TRUE(p->Cues()[1]->OnPosition.isEmpty());
    EXPECT_TRUE(p->GetPropsText().endsWith(
        QStringLiteral("Filename:C:\\x\\voice.wav\rRecord:500\tLog \"a\"\x1BLog \"b\"\rRecord:0\t\r")))
        << qPrintable(p->GetPropsText());

    QByteArray bytes;
    ASSERT_TRUE(p->Write(bytes));
    std::unique_ptr<TDGObjBase> back = Read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPropsText(), p->GetPropsText());

    // Every proper prefix, from no bytes to all but the last one, has to be refused rather than
    // read as a partly filled object.
    for (int n = 0; n < bytes.size(); ++n)
        EXPECT_EQ(Read(bytes.left(n)), nullptr) << n;
    QByteArray garbled = bytes;
    // Bytes 5 and 6 hold the text size: two for the image id, one for the kind and two for the
    // macros come before it. This holds because the object has no macros. FF FF claims far more
    // text than the record has.
    garbled[5] = char(0xFF);
    garbled[6] = char(0xFF);
    EXPECT_EQ(Read(garbled), nullptr);

    base::TDataStringList list;
    p->GetPropsToList(list);
    const int codes[] = {pcPosition, pcLength, pcPlayFrom, pcPlayTo, pcPlaying, pcReady, pcText};
    // Guards the index below, which counts back from the end of the list. Comparing the last seven
    // names leaves the properties listed before them free to change.
    ASSERT_GE(list.Count(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(list.GetItems(list.Count() - 7 + i), PropertyName(codes[i]));
    EXPECT_EQ(p->GetCustomMacroPrototype(3), QStringLiteral("OnPosChanged($Position)"));
}

// Checks the parser of a single cue. The tab is what makes a cue: without one there is no object,
// while a position that is no number is accepted as 0, and spaces around a number are dropped.
TEST_F(SoundPlayerTest, CueTextsNeedAPositionAndAMacroLine)
{
    struct Case {
        const char* text;
        bool made;
        int position;
        const char* macro;
    };
    const Case cases[] = {
        {" 12 \tLog 1", true, 12, "Log 1"},
        {"12\tLog 1\x1BLog 2", true, 12, "Log 1\r\nLog 2"},
        {"12", false, 0, ""},
        {"", false, 0, ""},
        {"x\tLog 1", true, 0, "Log 1"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TDGSoundPosItem> cue = TDGSoundPosItem::CreateFromText(QString::fromLatin1(c.text));
        ASSERT_EQ(cue != nullptr, c.made) << c.text;
        // A refused text has no object to look at, and the checks below would follow a null
        // pointer.
        if (!cue)
            continue;
        EXPECT_EQ(cue->Position, c.position) << c.text;
        EXPECT_EQ(cue->OnPosition, QString::fromLatin1(c.macro)) << c.text;
        // Writing the cue out and parsing it again must give the same macro, which for the
        // two-line case means that the line break survives ToString.
        EXPECT_EQ(TDGSoundPosItem::CreateFromText(cue->ToString())->OnPosition, cue->OnPosition) << c.text;
    }
}

// Follows one player through its whole cycle: values set without a stream, opening, choosing a
// segment, playing to the segment's end, then opening another sound.
TEST_F(SoundPlayerTest, ASegmentPlaysFromItsStartAndStopsAtItsEnd)
{
    player->SetValue(pcPlayFrom, 1000, {}, nullptr); // no stream yet: ignored
    player->SetValue(pcPlayTo, 2500, {}, nullptr);
    EXPECT_EQ(Number(pcPlayTo), 0);
    player->SetValue(pcFilename, 0, QStringLiteral("C:\\Sounds\\voice.wav"), nullptr);
    // Setting the property keeps the bare file name, unlike reading a record, which keeps the
    // stored path.
    EXPECT_EQ(player->FFilename, QStringLiteral("voice.wav"));
    ASSERT_TRUE(player->OpenFromFile(Path("voice.wav")));
    EXPECT_EQ(Number(pcReady), 1);
    EXPECT_EQ(Number(pcLength), 3000);
    EXPECT_EQ(Log(), QString()); // nothing was playing before the open
    player->SetValue(pcPlayTo, 99999, {}, nullptr);
    EXPECT_EQ(Number(pcPlayTo), 3000); // cut to the sound
    player->SetValue(pcPlayFrom, 1000, {}, nullptr);
    player->SetValue(pcPlayTo, 2500, {}, nullptr);
    player->SetValue(pcPlayFrom, -5, {}, nullptr);
    EXPECT_EQ(Number(pcPlayFrom), 0); // milliseconds are never negative
    // The negative value has just moved the start to 0, so it is set again for the playback below.
    player->SetValue(pcPlayFrom, 1000, {}, nullptr);

    player->SetValue(pcActive, 1, {}, nullptr);
    EXPECT_TRUE(player->FActive);
    EXPECT_EQ(Number(pcPosition), 1000);
    EXPECT_EQ(Number(pcPlaying), 1);
    EXPECT_EQ(Log(), QStringLiteral("play"));
    player->SetValue(pcActive, 1, {}, nullptr); // already playing: nothing
    EXPECT_EQ(Log(), QStringLiteral("play"));
    // The segment lasts 1500 ms, which is 50 frames; the other ten leave room for the player's
    // check, which comes every tenth frame.
    Frames(60);
    EXPECT_EQ(Log(), QStringLiteral("play stop"));
    EXPECT_FALSE(player->FActive);
    EXPECT_FALSE(player->MediaPlaying());
    EXPECT_EQ(Number(pcReady), 1); // a played-out sound stays open
    EXPECT_GE(Number(pcPosition), 2500);
    // The stop may come late by one check interval and one clock step: 2500 + 300 + 30 = 2830 ms.
    EXPECT_LT(Number(pcPosition), 2500 + 10 * kFrameMs + kFrameMs);

    // Without a segment it plays to the end; reopening resets the segment.
    ASSERT_TRUE(player->OpenFromFile(Path("other.wav")));
    EXPECT_EQ(Number(pcPlayFrom), 0);
    EXPECT_EQ(Number(pcPlayTo), 0);
    player->SetActive(true);
    // 50 frames are 1500 ms, enough for the 1 s sound to end and be noticed.
    Frames(50);
    EXPECT_EQ(Log(), QStringLiteral("play stop play stop"));
}

// A segment text is a label, a colon and from-to in milliseconds. The rows share one player and no
// frame runs between them, so the sound started by the first row is still playing at the last, and
// each row's expected values build on the rows before it.
TEST_F(SoundPlayerTest, SegmentTexts)
{
    ASSERT_TRUE(player->OpenFromFile(Path("voice.wav")));
    struct Case {
        const char* text;
        const char* log;   // events of this step
        int from, to;
        const char* current;
    };
    // Just the part after the colon is compared with the current text, so Hello and hello are the
    // same segment. In 200-x the end is no number and becomes 0, the value that also stands when
    // no end is set.
    const Case cases[] = {
        {"Hello:1000-2500", "play", 1000, 2500, "1000-2500"},
        {"hello:1000-2500", "", 1000, 2500, "1000-2500"}, // the same while playing
        {"  \r", "", 1000, 2500, "1000-2500"},
        {"no colon", "", 1000, 2500, "1000-2500"},
        {"x:3000", "", 1000, 2500, "3000"},               // remembered, nothing played
        {"b:200-x", "stop play", 200, 0, "200-x"},        // a new segment while one plays
    };
    for (const Case& c : cases) {
        // Cleared per row so that a row shows its own events and not those of the earlier ones.
        stage.log.clear();
        player->SetValue(pcText, 0, QString::fromLatin1(c.text), nullptr);
        EXPECT_EQ(Log(), QString::fromLatin1(c.log)) << c.text;
        EXPECT_EQ(Number(pcPlayFrom), c.from) << c.text;
        EXPECT_EQ(Number(pcPlayTo), c.to) << c.text;
        EXPECT_EQ(player->FCurrentText, QString::fromLatin1(c.current)) << c.text;
    }
}

TEST_F(SoundPlayerTest, CuesFireOnePerCheckInListOrderWithThePosition)
{
    // Setting Record repeatedly adds a cue each time instead of replacing the last one; the order
    // of these calls is the order in which the cues are tried.
    player->SetPropText(QStringLiteral("Record"), QStringLiteral("500\tLog \"a\""));
    player->SetPropText(QStringLiteral("Record"), QStringLiteral("600\tLog \"b\""));
    player->SetPropText(QStringLiteral("Record"), QStringLiteral("1500\tLog \"c\""));
    player->SetPropText(QStringLiteral("Record"), QStringLiteral("700\tLog \"d\"")); // waits for c
    // SetUp made the scene ready before these cues existed, so the player is prepared once more.
    player->BeforePlay();
    ASSERT_TRUE(player->OpenFromFile(Path("voice.wav")));
    On(TDGObjSoundPlayer::kOnPosChanged, "Log $Position");
    player->SetActive(true);
    // Drops the play event, leaving cues and positions in the log.
    stage.log.clear();
    // A check every tenth frame, about 300 ms apart; each check logs a cue first, then the
    // position: c passes its 1500 ms at the check after 1469, d waits for c.
    Frames(70);
    // The seven checks fall on frames 10 to 70 and see 270, 570 and so on, reported 1 ms lower. At
    // 569 cue a (500) is due; at 869 both b (600) and d (700) are past, but one cue fires per
    // check and c stands before d. So c fires at 1769 and d at 2069.
    EXPECT_EQ(Log(), QStringLiteral("269.00 a 569.00 b 869.00 1169.00 1469.00 c 1769.00 d 2069.00")) << qPrintable(Log());
}

// The stop event runs in the middle of an open and opens a sound itself. The outer open must then
// drop that inner stream, or it would stay open with nobody holding its handle.
TEST_F(SoundPlayerTest, AStoppedEventThatOpensASoundLeavesOneStreamOpen)
{
    ASSERT_TRUE(player->OpenFromFile(Path("other.wav")));
    // Kept as the lower end of the handle scan below.
    const audio::THandle first = player->Stream();
    player->SetActive(true);
    // The event finds no stream and activates the player, which opens the scene file.
    player->FFilename = QStringLiteral("voice.wav");
    On(TDGObjSoundPlayer::kOnStopped, Lines({"Log \"stop\"", "Active Player"}));
    stage.log.clear();
    ASSERT_TRUE(player->OpenFromFile(Path("other.wav")));
    // The old sound's end logs stop, and the macro's activation logs play. Replacing the inner
    // sound gives no second stop, which would start the macro again.
    EXPECT_EQ(Log(), QStringLiteral("stop play"));
    // 1000 ms is other.wav, the file of the outer open; the inner voice.wav would give 3000.
    EXPECT_EQ(Number(pcLength), 1000);
    EXPECT_FALSE(player->MediaPlaying());
    int open = 0;
    // Tries each handle number from the first stream to a little past the current one. A handle
    // that is not open reports a length of all ones, so the sum counts the open streams.
    for (audio::THandle h = first; h <= player->Stream() + 2; ++h)
        open += audio::ChannelGetLength(h) != ~std::uint64_t(0) ? 1 : 0;
    EXPECT_EQ(open, 1);
}

// Destroying a playing player must free its stream without running the stop macro, both when the
// scene drops it and when it belongs to no scene list.
TEST_F(SoundPlayerTest, NoEventWhileTheSceneIsEmptiedOrThePlayerFreed)
{
    ASSERT_TRUE(player->OpenFromFile(Path("voice.wav")));
    player->SetActive(true);
    ASSERT_EQ(Log(), QStringLiteral("play"));
    // Saved now because the player is gone after Empty, and the handle is then the only way to ask
    // about its stream.
    const audio::THandle stream = player->Stream();
    scene().Empty();
    EXPECT_EQ(Log(), QStringLiteral("play"));
    EXPECT_EQ(audio::ChannelGetLength(stream), ~std::uint64_t(0)); // freed with the player

    auto loose = std::make_unique<TDGObjSoundPlayer>();
    loose->SetParentScene(&scene());
    // The On helper works on the fixture's player, which no longer exists, so the macro is
    // attached by hand.
    auto macro = std::make_unique<TMacroList>(QStringLiteral("Log \"loose\""));
    loose->SetCustomMacro(TDGObjSoundPlayer::kOnStopped, macro);
    loose->BindMacros();
    ASSERT_TRUE(loose->OpenFromFile(Path("voice.wav")));
    loose->SetActive(true);
    loose.reset();
    EXPECT_EQ(Log(), QStringLiteral("play"));
}

// A paused player still counts as playing, so pcPlaying stays 1 and a deactivation still gives the
// stop event.
TEST_F(SoundPlayerTest, PauseHoldsThePlaceAndDeactivatingAPausedPlayerStopsIt)
{
    ASSERT_TRUE(player->OpenFromFile(Path("voice.wav")));
    player->SetActive(true);
    Frames(10);
    player->Pause();
    const double held = Number(pcPosition);
    // 600 ms pass on the clock; any drift of the paused sound would show in the exact comparison
    // below.
    Frames(20);
    EXPECT_EQ(Number(pcPlaying), 1);
    EXPECT_EQ(Number(pcPosition), held);
    player->Resume();
    Frames(10);
    EXPECT_GT(Number(pcPosition), held);
    player->Pause();
    player->SetActive(false);
    EXPECT_EQ(Log(), QStringLiteral("play stop"));
    EXPECT_EQ(Number(pcPlaying), 0);
}

// A copy takes the loop flag and the cues with their compiled macros, but no file name, so
// activating it finds nothing to open. The rest checks opens that must fail and a good one after
// them.
TEST_F(SoundPlayerTest, ACopyHasNoFileAndStaysInactive)
{
    player->FFilename = QStringLiteral("voice.wav");
    player->FLoop = true;
    player->SetPropText(QStringLiteral("Record"), QStringLiteral("10\tLog 1"));
    ASSERT_TRUE(player->OpenFromFile(Path("voice.wav")));
    std::unique_ptr<TDGObjBase> copy = Kinds().find(kSoundPlayerKindCode)->copyFactory(*player);
    auto* copied = dynamic_cast<TDGObjSoundPlayer*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->FFilename.isEmpty());
    EXPECT_TRUE(copied->FLoop);
    ASSERT_EQ(copied->Cues().size(), 1u);
    EXPECT_NE(copied->Cues()[0]->macroPosition, nullptr);
    copied->SetActive(true);
    EXPECT_FALSE(copied->FActive);
    EXPECT_FALSE(copied->Ready());
    EXPECT_FALSE(player->OpenFromFile(QStringLiteral("/etc/passwd"))); // outside the read roots
    EXPECT_FALSE(player->OpenFromMemory(QByteArray("not a sound")));
    EXPECT_FALSE(player->OpenFromFile(QString()));
    EXPECT_EQ(Number(pcPosition), 0);
    // Moving the position after the failed opens must do no harm; the next open still has to work.
    player->SetValue(pcPosition, 100, {}, nullptr);
    EXPECT_TRUE(player->OpenFromMemory(Wav(0.5)));
    EXPECT_EQ(Number(pcLength), 500);
}

} // namespace
} // namespace lumora::scene
