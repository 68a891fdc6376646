// The sound of an audio book in the reader, on a chapter laid out by hand (its recording and
// its sentence timings as the archive stores them) under a driven sound clock: playing a
// selection, the whole chapter, a clicked sentence and slow play with its pause, the track
// bar, Ctrl and right clicks, and timings a downloaded book may hold damaged.
#include "lessons/reading/reader_audio.h"
#include "lessons/reading/book_fixtures.h"

#include "base/imagelist/controls/dex_button.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "editor/model/editor_processor.h"
#include "exercises/sentence_list.h"
#include "platform/audio/audio.h"
#include "platform/core/timer.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/track_bar.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "services/sound_fixture.h"
#include "services/sound_player.h"
#include "support/test_environment.h"
#include "support/test_output.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace lumora::lessons {
namespace {

using test::HandBytes;

// The chapter: eight sentences, each spoken in its own second of the recording.
const QStringList kStory{
    QStringLiteral("Minh has a red bicycle."),
    QStringLiteral("Every morning he rides it to school."),
    QStringLiteral("One day the chain breaks on the hill."),
    QStringLiteral("He pushes the bicycle all the way home."),
    QStringLiteral("His grandfather looks at the chain."),
    QStringLiteral("\"We can fix it together,\" he says."),
    QStringLiteral("They work in the garden until dinner."),
    QStringLiteral("The next morning Minh rides to school again."),
};

// One sentence as the "Sents" memo describes it: start and end are milliseconds of the recording,
// textStart counts characters from 0 in the chapter's text, and textLen leaves out the space that
// follows the sentence.
struct Timing {
    std::uint32_t start, end;
    int textStart, textLen;
};

// A sound of that many milliseconds at 16 kHz (16 frames a millisecond, so positions in
// whole milliseconds are exact).
QByteArray soundOf(int ms)
{
    std::vector<std::int16_t> v;
    services::testing::tone(v, 16000, ms / 1000.0, 3000);
    return services::testing::makeWav(16000, 1, v);
}

// The "Sents" memo as stored: signature, count, 13 bytes a sentence.
QByteArray sentsOf(const std::vector<Timing>& timings, std::int32_t signature = controls::TSentenceList::Signature)
{
    // The entries carry the widths 4 + 4 + 2 + 2 + 1 = 13 bytes. Text positions go out as 16 bits,
    // so a test can place a sentence at 60000, far past the text, but not beyond 65535.
    HandBytes h;
    h.i32(signature).i32(std::int32_t(timings.size()));
    for (const Timing& t : timings)
        h.u32(t.start).u32(t.end).u16(unsigned(t.textStart)).u16(unsigned(t.textLen)).u8(1);
    return h.b;
}

// One space joins the sentences. storyTimings() counts on exactly that separator, so changing it
// here shifts the text positions there.
QString chapterText()
{
    return kStory.join(u' ');
}

// The story's timings: sentence i from i s + 50 ms to i s + 950 ms, over its own text.
std::vector<Timing> storyTimings()
{
    // The running offset adds the sentence and its space: "Minh has a red bicycle." has 23
    // characters, so sentence 1 starts at 24, and with its 36 characters sentence 2 starts at 61.
    std::vector<Timing> t;
    int at = 0;
    for (int i = 0; i < kStory.size(); ++i) {
        t.push_back({std::uint32_t(i * 1000 + 50), std::uint32_t(i * 1000 + 950), at, int(kStory[i].size())});
        at += int(kStory[i].size()) + 1;
    }
    return t;
}

// Latin-1 turns each byte into the one character of the same value, so binary data can pass
// through the string rows of handArchive without bytes being merged or replaced, as decoding them
// as UTF-8 could do.
QString latin1(const QByteArray& b)
{
    return QString::fromLatin1(b);
}

// The cover and one chapter with that recording and those sentences.
QByteArray audioBook(const QByteArray& sound, const QByteArray& sents)
{
    // A row gives one value per field, here seven. Records count from 1, so the cover is record 1
    // and the chapter is record 2, the default of open().
    return test::handArchive(test::kAudioFields, {{"0", "Cover", "", "", "", "", "0"},
                                                  {"1", "The Red Bicycle", "", "", latin1(sound), latin1(sents), "0"}});
}

// The same book as a plain table with its memo file: the recording in one block, or in a
// chain of two blocks, and the sentences after it.
struct PlainBook {
    // The two files of one table, which the test saves under the same base name as .odf and .odm.
    QByteArray table, memo;
};
PlainBook plainAudioBook(const QByteArray& sound, const QByteArray& sents, bool inPieces)
{
    // The memo header is 46 bytes of text and three 32-bit numbers, 46 + 12 = 58 bytes, which is
    // why the first block lies at soundAt = 58. The second number, at offset 50, is filled in
    // last.
    HandBytes memo;
    memo.text("hand-laid memo file", 46).u32(0).u32(0).u32(2);
    const std::uint32_t soundAt = 58;
    std::uint32_t soundSize = 0;
    if (inPieces) {
        // The second half takes whatever the first leaves, so a sound of odd size loses no byte.
        const QByteArray a = sound.left(sound.size() / 2), b = sound.mid(sound.size() / 2);
        const auto blockA = std::uint32_t(12 + a.size()), blockB = std::uint32_t(12 + b.size());
        // A block starts with 12 bytes: its size twice, the 12 bytes included, and the position of
        // the next block, where 0 ends the chain. The first piece points just behind itself, to
        // soundAt + blockA.
        memo.u32(blockA).u32(blockA).u32(soundAt + blockA).raw(a);
        memo.u32(blockB).u32(blockB).u32(0).raw(b);
        // The size kept in the table counts both blocks with their headers, so it is 12 bytes
        // larger than for the same sound in one block.
        soundSize = blockA + blockB;
    } else {
        soundSize = std::uint32_t(12 + sound.size());
        memo.u32(soundSize).u32(soundSize).u32(0).raw(sound);
    }
    // The position has to be taken before the sentences are appended, since it is the length of
    // the memo so far.
    const auto sentsAt = std::uint32_t(memo.b.size()), sentsSize = std::uint32_t(12 + sents.size());
    memo.u32(sentsSize).u32(sentsSize).u32(0).raw(sents);
    const auto end = std::uint32_t(memo.b.size());
    // The end of the memo is known only now, so the placeholder at offset 50 is overwritten in
    // place. Replacing 4 bytes by 4 moves none of the positions computed above.
    memo.b.replace(50, 4, HandBytes().u32(end).b);

    // Code, Title, Contents, Words, Sound, Sents, Level.
    HandBytes table = test::handHeader(test::kAudioFields, 2, 0);
    // The cover: a leading byte, Code, 80 bytes of Title, four empty memo fields of 10 bytes and
    // Level, 123 bytes together. The chapter's row below must add up to the same length or the
    // reader would take its fields from the wrong place.
    table.u8(0).u8(0).zeros(80).zeros(40).u8(0);
    table.u8(0).u8(1).zeros(80).zeros(20);
    // A filled memo field is also 10 bytes: two single bytes, then the position and the size in
    // the memo file. The zeros(20) before it are the empty Contents and Words.
    table.u8(4).u8(0).u32(soundAt).u32(soundSize);
    table.u8(4).u8(0).u32(sentsAt).u32(sentsSize);
    table.u8(0);
    return {table.b, memo.b};
}

// Puts a reader's sound part on a small form with a page and a tool layout. The tests open a
// chapter with open(), act through the handlers of audio, move time with step(), playTo() and
// playOut(), and then compare highlight, buttons and player position.
class ReaderAudio : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TearDown undoes this in the reverse order: the sound part, the book, the data module and
        // last the shell, so nothing is released while something built on it still stands.
        services::SetLumMainFrm(&shell);
        dm = std::make_unique<services::TLMDataObj>();
        form.SetClientSize(900, 420);
        docRead = new editor::TDocumentView(&form);
        docRead->SetParent(&form);
        docRead->SetAlign(ui::TAlignLayout::Client);
        // The page gets its text here and not from the book, because open() loads only the sound.
        // The text must therefore stay the one that storyTimings() measures.
        docRead->AppendText(chapterText(), 0);
        layoutSound = new ui::TLayout(&form);
        layoutSound->SetParent(&form);
        layoutSound->SetAlign(ui::TAlignLayout::Bottom);
        layoutSound->SetHeight(48);
        layoutSound->OnPaint = [](ui::TObject*, QPainter& canvas, const QRectF& rect) {
            canvas.fillRect(rect, QColor::fromRgba(0xFF152F45));
        };
        audio = std::make_unique<TReaderAudio>(&form, layoutSound, docRead);
        // Speaking is replaced by noting the point, so a test can check both that a word was asked
        // for and where.
        audio->SpeakAt = [this](QPointF p) { spoken.push_back(p); };
    }
    void TearDown() override
    {
        // The sound part was given the form, the layout and the page, so it goes while these still
        // exist.
        audio.reset();
        // The book must be closed here: temp is declared after book and so is destroyed before it,
        // and a file still open can keep its directory from being removed on some platforms.
        book.SetActive(false);
        dm.reset();
        services::SetLumMainFrm(nullptr);
    }

    // Opens the chapter of a book of those bytes.
    void open(const QByteArray& bytes, int record = 2)
    {
        // Each call writes a file of its own, RedBicycle1.oda, RedBicycle2.oda and so on, so the
        // file of the book that is still open is not overwritten.
        const QString path = temp.filePath(QStringLiteral("RedBicycle%1.oda").arg(++files));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        book.SetActive(false);
        book.SetFilename(path);
        book.SetActive(true);
        // A failed ASSERT leaves only this helper, not the test that called it. The test then goes
        // on without the chapter loaded.
        ASSERT_TRUE(book.Active());
        audio->LoadChapterAudio(&book, record);
    }
    // The last sentence ends at 7950 ms, so 8500 ms leave a stretch of 550 ms after it in which
    // nothing is spoken.
    void openStory(std::vector<Timing> timings = storyTimings()) { open(audioBook(soundOf(8500), sentsOf(timings))); }

    // One 100 ms step of the sound clock and the position tick it brings.
    void step(int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            services::TBassSoundPlayer* p = audio->Player;
            audio::AdvanceClock(100);
            // Asked after the clock has moved: a sound that ended within these 100 ms gets no
            // further tick.
            if (p->MediaPlaying())
                p->PlayTimerTick();
        }
    }
    // Steps until the player stops (at most 12 s of sound).
    void playOut()
    {
        // 120 steps are 12 s, more than the 8.5 s recording, so the limit is reached only by a
        // player that does not stop, and the check below reports it. In slow play nothing sounds
        // during the pause, so this returns at the end of one sentence.
        for (int i = 0; i < 120 && audio->Player->MediaPlaying(); ++i)
            step();
        ASSERT_FALSE(audio->Player->MediaPlaying());
    }
    // Steps until the position passes ms.
    void playTo(std::int64_t ms)
    {
        // Gives up after the same 12 s without failing, so the caller has to check where the
        // player stands.
        for (int i = 0; i < 120 && audio->Player->Position() < ms; ++i)
            step();
    }

    // First and last marked character, both included.
    std::pair<std::int64_t, std::int64_t> highlight() const
    {
        return {docRead->Engine()->eiHighStart, docRead->Engine()->eiHighEnd};
    }
    // The highlight a sentence of the story shows.
    static std::pair<std::int64_t, std::int64_t> rangeOf(int sentence)
    {
        const Timing t = storyTimings()[std::size_t(sentence)];
        // The end is the last character itself: sentence 1 starts at 24 and has 36 characters, so
        // it shows as 24 to 59.
        return {t.textStart, t.textStart + t.textLen - 1};
    }
    // Equal ends mean that nothing is marked, so 0 to 0 cannot also stand for a mark on the first
    // character alone.
    static constexpr std::pair<std::int64_t, std::int64_t> kNoHighlight{0, 0};

    // A point of the page over a character of the sentence's text.
    QPointF pointIn(int sentence)
    {
        const Timing t = storyTimings()[std::size_t(sentence)];
        // Stays clear of the ends, where a point could fall to the neighbouring sentence: for
        // sentence 1 the limits are 26 and 58, so characters 27 to 57 count as hits.
        return pointOver(t.textStart + 2, t.textStart + t.textLen - 2);
    }
    // A point of the page over a character after first and before last.
    QPointF pointOver(std::int64_t first, std::int64_t last)
    {
        // The page is laid out when it is first drawn.
        form.PaintToImage();
        // Tries the page row by row in steps of 3 and takes the first hit, so the tests need not
        // know the font or where lines break.
        for (float y = 2; y < docRead->Height(); y += 3)
            for (float x = 2; x < docRead->Width(); x += 3) {
                const std::int64_t i = docRead->CharIndexAt(QPointF(x, y));
                if (i > first && i < last)
                    return {x, y};
            }
        // ASSERT cannot be used in a function that returns a value, so this marks the test as
        // failed and hands back the point 0, 0.
        ADD_FAILURE() << "no point over " << first << ".." << last;
        return {};
    }

    // Compared as a whole, so that one check catches a button left in the wrong state beside two
    // right ones.
    struct Buttons {
        bool play, stop, slow;
        bool operator==(const Buttons&) const = default;
    };
    Buttons buttons() const
    {
        return {audio->cmdPlay->Enabled(), audio->cmdStop->Enabled(), audio->cmdSlowPlay->Enabled()};
    }
    // Play and slow play go together and Stop is their opposite. The pause of slow play counts as
    // playing.
    static constexpr Buttons kStopped{true, false, true};
    static constexpr Buttons kPlaying{false, true, false};

    // Members are built in this order and destroyed in reverse, so the home is in place before the
    // shell, the form and the book, and outlasts them.
    lumora::test::FreshHome home;
    services::FakeShell shell;
    std::unique_ptr<services::TLMDataObj> dm;
    ui::TForm form;
    editor::TDocumentView* docRead = nullptr;
    ui::TLayout* layoutSound = nullptr;
    std::unique_ptr<TReaderAudio> audio;
    database::TODFObj book;
    QTemporaryDir temp;
    int files = 0;
    std::vector<QPointF> spoken;
};

TEST_F(ReaderAudio, AnAudioChapterShowsItsSoundToolsStopped)
{
    openStory();
    EXPECT_TRUE(audio->SoundToolsShown());
    EXPECT_TRUE(layoutSound->Visible());
    EXPECT_TRUE(audio->Player->Ready());
    EXPECT_EQ(audio->Sentences().Count(), 8);
    // The track bar counts in milliseconds of the recording, so its value can be compared with a
    // position or a sentence start without conversion.
    EXPECT_FLOAT_EQ(audio->scMedia->Max(), float(audio->Player->Length()));
    EXPECT_NEAR(audio->Player->Length(), 8500, 1);
    EXPECT_FLOAT_EQ(audio->scMedia->Value(), 0);
    EXPECT_EQ(buttons(), kStopped);
    EXPECT_EQ(audio->timeSlow->Interval(), 5000);
    EXPECT_FALSE(audio->timeSlow->Enabled());

    // The tool bar as the learner sees it, playing.
    audio->cmdPlayClick();
    step(30);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("reader_audio_tool_bar"));
    EXPECT_FALSE(audio->cmdPlay->Glyph()->Empty()) << "the interface pack lacks the play button";
    EXPECT_FALSE(audio->cmdSlowPlay->Glyph()->Empty());
    EXPECT_FALSE(audio->cmdStop->Glyph()->Empty());

    // Called while the sound still plays: clearing has to stop and unload it and drop the
    // sentences and the highlight, with no Stop click before.
    audio->ClearChapter();
    EXPECT_FALSE(audio->SoundToolsShown());
    EXPECT_FALSE(audio->Player->Ready());
    EXPECT_EQ(audio->Sentences().Count(), 0);
    EXPECT_EQ(highlight(), kNoHighlight);
}

TEST_F(ReaderAudio, ChaptersWithoutAPlayableSoundShowNoTools)
{
    // Good data, so that in the last two cases only the record number is the reason for showing no
    // tools.
    const QByteArray sound = soundOf(3000);
    const QByteArray sents = sentsOf(storyTimings());
    // The rows are as long as their field list: seven values for an audio book, six without Sents,
    // four for a normal book.
    const struct {
        const char* what;
        QByteArray book;
        int record;
    } cases[] = {
        {"a normal book", test::handArchive(test::kNormalFields, {{"0", "Cover", "", ""}, {"1", "One", "", ""}}), 2},
        {"no Sents field",
         test::handArchive(test::without(test::kAudioFields, "Sents"),
                           {{"0", "C", "", "", "", "0"}, {"1", "One", "", "", latin1(sound), "0"}}),
         2},
        {"Sound of another type",
         test::handArchive(test::withType(test::kAudioFields, "Sound", kBookTypeText),
                           {{"0", "C", "", "", "", "", "0"}, {"1", "One", "", "", "x", "", "0"}}),
         2},
        {"an empty Sound", audioBook(QByteArray(), sents), 2},
        {"a Sound that is no sound", audioBook("this is not a recording at all", sents), 2},
        {"record 0", audioBook(sound, sents), 0},
        {"a record past the last", audioBook(sound, sents), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A chapter with sound first, so that hiding is seen.
        openStory();
        ASSERT_TRUE(audio->SoundToolsShown());
        open(c.book, c.record);
        EXPECT_FALSE(audio->SoundToolsShown());
        EXPECT_FALSE(audio->Player->Ready());
        // A tap on the page plays nothing.
        audio->docReadTap(pointIn(1));
        // The page still shows the story, so the tap does land on a sentence's text. It finds no
        // sound to play.
        EXPECT_FALSE(audio->Player->MediaPlaying());
    }
    // No book at all is accepted too and leaves the tools hidden.
    audio->LoadChapterAudio(nullptr, 2);
    EXPECT_FALSE(audio->SoundToolsShown());
}

TEST_F(ReaderAudio, ARecordingStoredInPiecesGivesNoSoundTools)
{
    // The single block comes first as the counter-proof: it shows that the hand-laid table can be
    // read, so the missing tools in the second round come from the chain of blocks alone.
    for (const bool inPieces : {false, true}) {
        SCOPED_TRACE(inPieces);
        const PlainBook plain = plainAudioBook(soundOf(2000), sentsOf(storyTimings()), inPieces);
        const QString name = QStringLiteral("Plain%1").arg(int(inPieces));
        for (const auto& [ext, bytes] : {std::pair{".odf", plain.table}, std::pair{".odm", plain.memo}}) {
            // The file object lives for one round of the loop, so both files are closed and
            // written out before the table opens them.
            QFile f(temp.filePath(name + QLatin1String(ext)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        book.SetActive(false);
        book.SetFilename(temp.filePath(name + QStringLiteral(".odf")));
        book.SetActive(true);
        ASSERT_TRUE(book.Active());
        audio->LoadChapterAudio(&book, 2);
        EXPECT_EQ(audio->SoundToolsShown(), !inPieces);
        EXPECT_EQ(audio->Player->Ready(), !inPieces);
        if (!inPieces) {
            // The recording is only 2 s long here, yet all eight timings are kept: the list is not
            // cut to the length of the sound.
            EXPECT_EQ(audio->Sentences().Count(), 8);
            EXPECT_NEAR(audio->Player->Length(), 2000, 1);
        }
    }
}

TEST_F(ReaderAudio, ASelectionFromSentenceTwoIntoFourPlaysSentencesTwoToFour)
{
    openStory();
    const auto t = storyTimings();
    // From the middle of sentence 2 into the middle of sentence 4.
    docRead->SetSelect(t[1].textStart + 5, t[3].textStart + 8 - (t[1].textStart + 5));
    audio->cmdPlayClick();
    EXPECT_TRUE(audio->Player->MediaPlaying());
    // Characters 29 to 106 are selected, which touches the sentences with index 1 to 3. The range
    // grows to whole sentences: it starts at 1050 ms and ends at 3950 ms.
    EXPECT_EQ(audio->Player->StartPos(), t[1].start);
    EXPECT_EQ(audio->Player->EndPos(), t[3].end);
    EXPECT_EQ(buttons(), kPlaying);
    step(2);
    EXPECT_EQ(highlight(), rangeOf(1));
    playTo(t[2].start + 100);
    EXPECT_EQ(highlight(), rangeOf(2));
    playOut();
    EXPECT_GE(audio->Player->Position(), std::int64_t(t[3].end));
    // Sentences lie 100 ms apart, so a stop noticed within one step of the end at 3950 ms still
    // comes before 4050 ms, where the next begins.
    EXPECT_LT(audio->Player->Position(), std::int64_t(t[4].start));
    EXPECT_EQ(buttons(), kStopped);
    EXPECT_EQ(highlight(), kNoHighlight);
}

TEST_F(ReaderAudio, PlayWithoutSelectionContinuesAfterAStopAndStartsAgainAfterTheEnd)
{
    openStory();
    audio->cmdPlayClick();
    EXPECT_EQ(audio->Player->StartPos(), 0);
    // An end of 0 means no end: the player runs on to the end of the recording.
    EXPECT_EQ(audio->Player->EndPos(), 0);
    playTo(2500);
    audio->cmdStopClick();
    EXPECT_EQ(buttons(), kStopped);
    EXPECT_EQ(highlight(), kNoHighlight);
    const std::int64_t stoppedAt = audio->Player->Position();
    ASSERT_GE(stoppedAt, 2500);

    audio->cmdPlayClick();
    // Play goes on from the stopped position. One more step from about 2500 ms is still inside
    // 2050 to 2950, hence the highlight of sentence 2.
    EXPECT_GE(audio->Player->Position(), stoppedAt);
    step();
    EXPECT_EQ(highlight(), rangeOf(2));
    playOut();
    EXPECT_EQ(buttons(), kStopped);

    audio->cmdPlayClick();
    ASSERT_TRUE(audio->Player->MediaPlaying());
    step();
    // After the end had been reached, play begins at 0 again. One step brings it to about 100 ms,
    // inside sentence 0.
    EXPECT_LT(audio->Player->Position(), 500);
    EXPECT_EQ(highlight(), rangeOf(0));
}

TEST_F(ReaderAudio, ClickingThePlayingSentenceHidesItsHighlightAndAnotherSentencePlaysInstead)
{
    openStory();
    const auto t = storyTimings();
    audio->docReadTap(pointIn(2));
    ASSERT_TRUE(audio->Player->MediaPlaying());
    EXPECT_EQ(audio->Player->StartPos(), t[2].start);
    EXPECT_EQ(audio->Player->EndPos(), t[2].end);
    // The id is made of the start and end of the played range, so it names the sentence without an
    // index.
    EXPECT_EQ(audio->Player->TextID, QStringLiteral("2050-2950"));
    step(2);
    EXPECT_EQ(highlight(), rangeOf(2));

    // The same sentence again: it goes on, without its highlight.
    const std::int64_t before = audio->Player->Position();
    audio->docReadTap(pointIn(2));
    EXPECT_TRUE(audio->Player->MediaPlaying());
    // A position that has not gone back shows that the second click did not restart the sentence.
    EXPECT_GE(audio->Player->Position(), before);
    EXPECT_EQ(highlight(), kNoHighlight);
    // Further ticks come while the position is still in the sentence. They must not bring back the
    // highlight the learner has hidden.
    step(2);
    EXPECT_EQ(highlight(), kNoHighlight);

    // Another sentence stops the first and plays alone.
    audio->docReadTap(pointIn(5));
    EXPECT_TRUE(audio->Player->MediaPlaying());
    EXPECT_EQ(audio->Player->StartPos(), t[5].start);
    EXPECT_EQ(audio->Player->EndPos(), t[5].end);
    step(2);
    EXPECT_EQ(highlight(), rangeOf(5));
    playOut();
    EXPECT_LT(audio->Player->Position(), std::int64_t(t[6].start));
    EXPECT_EQ(highlight(), kNoHighlight);
    EXPECT_EQ(buttons(), kStopped);
}

TEST_F(ReaderAudio, ASentenceClickedWhileTheWholeChapterPlaysPlaysAlone)
{
    openStory();
    const auto t = storyTimings();
    // Playing this sentence alone first makes it the last one clicked. The later click must still
    // count as a new choice and not as a second click on a sentence already playing alone.
    audio->docReadTap(pointIn(3));
    playOut();
    // The whole chapter now, and while sentence 4 is heard the learner clicks it.
    audio->cmdPlayClick();
    playTo(t[3].start + 200);
    audio->docReadTap(pointIn(3));
    EXPECT_TRUE(audio->Player->MediaPlaying());
    // The end tells the two apart: 3950 for the single sentence, 0 for the whole chapter.
    EXPECT_EQ(audio->Player->EndPos(), t[3].end);
}

TEST_F(ReaderAudio, SlowPlayFromSentenceFivePausesFiveSecondsAfterEachSentence)
{
    openStory();
    const auto t = storyTimings();
    // 4350 ms lies in the sentence from 4050 to 4950, so slow play begins with index 4, and at
    // that sentence's start rather than at the thumb.
    audio->scMedia->SetValue(float(t[4].start + 300));
    audio->cmdSlowPlayClick();
    EXPECT_TRUE(audio->SlowPlaying());
    EXPECT_EQ(audio->SlowSentence(), 4);
    EXPECT_EQ(audio->Player->StartPos(), t[4].start);
    EXPECT_EQ(audio->Player->EndPos(), t[4].end);
    EXPECT_EQ(highlight(), rangeOf(4));
    EXPECT_EQ(buttons(), kPlaying);

    for (int next = 5; next < 8; ++next) {
        SCOPED_TRACE(next);
        playOut();
        // The pause: nothing plays, the timer runs its five seconds, the buttons stay.
        EXPECT_TRUE(audio->timeSlow->Enabled());
        EXPECT_EQ(audio->timeSlow->Interval(), 5000);
        // The index moves on when the pause begins, so during the pause it already names the
        // sentence that comes next.
        EXPECT_EQ(audio->SlowSentence(), next);
        EXPECT_EQ(buttons(), kPlaying);
        // The pause is ended by calling the handler directly. The driven clock moves the sound
        // only, so the test does not wait five seconds.
        audio->timeSlowTimer();
        EXPECT_FALSE(audio->timeSlow->Enabled());
        EXPECT_TRUE(audio->Player->MediaPlaying());
        EXPECT_EQ(audio->Player->StartPos(), t[std::size_t(next)].start);
        EXPECT_EQ(highlight(), rangeOf(next));
    }
    playOut();
    // After the last sentence there is nothing to wait for, so slow play ends at once without
    // another pause.
    EXPECT_FALSE(audio->SlowPlaying());
    EXPECT_FALSE(audio->timeSlow->Enabled());
    EXPECT_EQ(buttons(), kStopped);
    EXPECT_EQ(highlight(), kNoHighlight);
    // A late tick of the timer does nothing.
    audio->timeSlowTimer();
    EXPECT_FALSE(audio->Player->MediaPlaying());
}

TEST_F(ReaderAudio, StopOrClosingTheBookEndsSlowPlayDuringASentenceAndDuringThePause)
{
    const struct {
        const char* what;
        bool inPause, close;
    } cases[] = {{"stop in a sentence", false, false}, {"stop in the pause", true, false},
                 {"the book removed in the pause", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openStory();
        audio->cmdSlowPlayClick();
        // A newly opened chapter stands at 0 ms, before the first sentence starts at 50 ms. Slow
        // play then takes that first sentence.
        EXPECT_EQ(audio->SlowSentence(), 0);
        if (c.inPause)
            playOut();
        if (c.close)
            audio->CloseSound();
        else
            audio->cmdStopClick();
        EXPECT_FALSE(audio->SlowPlaying());
        EXPECT_FALSE(audio->timeSlow->Enabled());
        EXPECT_FALSE(audio->Player->MediaPlaying());
        EXPECT_EQ(highlight(), kNoHighlight);
        // Stop keeps the chapter and its tools, while closing the sound takes the tools away.
        EXPECT_EQ(audio->SoundToolsShown(), !c.close);
        if (!c.close) {
            EXPECT_EQ(buttons(), kStopped);
        }
        // A tick of the pause's timer that was already on its way plays nothing.
        audio->timeSlowTimer();
        EXPECT_FALSE(audio->Player->MediaPlaying());
        EXPECT_EQ(highlight(), kNoHighlight);
    }
}

TEST_F(ReaderAudio, CtrlOrRightClickSpeaksTheWordAndTheNextPlainClickPlaysASentence)
{
    openStory();
    const QPointF p = pointIn(1);
    const struct {
        ui::TMouseButton button;
        ui::TShiftState shift;
    } presses[] = {{ui::TMouseButton::Left, ui::ssCtrl}, {ui::TMouseButton::Left, ui::ssCommand},
                   {ui::TMouseButton::Right, 0}};
    for (const auto& press : presses) {
        spoken.clear();
        EXPECT_TRUE(audio->docReadMouseDown(press.button, press.shift, p));
        ASSERT_EQ(spoken.size(), 1u);
        EXPECT_EQ(spoken.front(), p);
        // The release of the same click arrives as a tap. It must be swallowed, or the learner
        // would hear the sentence over the word.
        audio->docReadTap(p);
        EXPECT_FALSE(audio->Player->MediaPlaying());
    }
    spoken.clear();
    // The result tells whether the press was used up. An ordinary left press is not, and the tap
    // after it plays, so nothing is left over from the presses before.
    EXPECT_FALSE(audio->docReadMouseDown(ui::TMouseButton::Left, 0, p));
    EXPECT_TRUE(spoken.empty());
    audio->docReadTap(p);
    EXPECT_TRUE(audio->Player->MediaPlaying());
    EXPECT_EQ(audio->Player->StartPos(), storyTimings()[1].start);
}

TEST_F(ReaderAudio, HighlightRangesOfOneCharacterNoneOrPastTheTextMarkNothing)
{
    // A range may end exactly with the text: textLength - 4 with 4 characters fits, with 9 it
    // reaches 5 characters too far and is dropped whole instead of being shortened.
    const int textLength = int(chapterText().size());
    const struct {
        const char* what;
        int textStart, textLen;
        std::pair<std::int64_t, std::int64_t> shown;
    } cases[] = {
        {"a whole sentence", 24, 12, {24, 35}},
        {"one character (start is end)", 24, 1, {0, 0}},
        {"no character", 24, 0, {0, 0}},
        {"the text's last character", textLength - 4, 4, {textLength - 4, textLength - 1}},
        {"past the text", textLength - 4, 9, {0, 0}},
        {"far past the text", 60000, 20, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto timings = storyTimings();
        timings[1].textStart = c.textStart;
        timings[1].textLen = c.textLen;
        openStory(timings);
        // A highlight standing before shows that the sentence clears it.
        docRead->SetHighlight(0, 10, false);
        // The position is reported directly, without playing: 1150 ms lies in sentence 1, whose
        // text range was just replaced. For 24 and 12 characters the mark runs to 24 + 12 - 1 =
        // 35.
        audio->PlayerPosition(timings[1].start + 100);
        EXPECT_EQ(highlight(), c.shown);
    }
}

TEST_F(ReaderAudio, TheSentenceHighlightedLastIsHighlightedAgainWhenPlayedAgain)
{
    openStory();
    audio->docReadTap(pointIn(2));
    step(2);
    EXPECT_EQ(highlight(), rangeOf(2));
    audio->cmdStopClick();
    EXPECT_EQ(highlight(), kNoHighlight);
    // The sentence last highlighted has to be forgotten along with its mark. If it were
    // remembered, the next play of it would look like no change and mark nothing.
    EXPECT_EQ(audio->CurrentSentence(), nullptr);
    audio->docReadTap(pointIn(2));
    step(2);
    EXPECT_EQ(highlight(), rangeOf(2));
    // Also after its own end, and after the chapter was opened again.
    playOut();
    audio->docReadTap(pointIn(2));
    step(2);
    EXPECT_EQ(highlight(), rangeOf(2));
    openStory();
    // Opening a chapter replaces the sentence list, so a sentence remembered from the old one must
    // not remain.
    EXPECT_EQ(audio->CurrentSentence(), nullptr);
}

TEST_F(ReaderAudio, SentencesWithDamagedTimingsAreNeverPlayed)
{
    auto timings = storyTimings();
    // Two kinds of damage: here the end lies before the start, and in sentence 4 below both are
    // the same.
    timings[2].start = 3000;
    timings[2].end = 1000;
    timings[4].end = timings[4].start;
    openStory(timings);
    // A click on them plays nothing (it would play the rest of the chapter).
    for (const int damaged : {2, 4}) {
        audio->docReadTap(pointIn(damaged));
        EXPECT_FALSE(audio->Player->MediaPlaying()) << damaged;
    }
    // Slow play passes over them.
    audio->scMedia->SetValue(float(timings[1].start + 100));
    audio->cmdSlowPlayClick();
    EXPECT_EQ(audio->SlowSentence(), 1);
    playOut();
    // From 1 the next index is 3, as 2 is passed over, and in the same way 5 follows 3 below.
    EXPECT_EQ(audio->SlowSentence(), 3);
    audio->timeSlowTimer();
    EXPECT_EQ(audio->Player->StartPos(), timings[3].start);
    playOut();
    EXPECT_EQ(audio->SlowSentence(), 5);
    audio->cmdStopClick();

    // A chapter whose every sentence is damaged does not start slow play.
    for (Timing& t : timings)
        t.end = t.start;
    // With no playable sentence left, the search for a first one has to come to an end without a
    // result, and the buttons stay as they were.
    openStory(timings);
    audio->cmdSlowPlayClick();
    EXPECT_FALSE(audio->SlowPlaying());
    EXPECT_FALSE(audio->Player->MediaPlaying());
    EXPECT_EQ(buttons(), kStopped);
}

TEST_F(ReaderAudio, SentencesOfAnotherSignatureLeaveTheChapterPlayableWithoutHighlights)
{
    // A wrong signature, a memo too short to hold one, and an empty memo all count as no
    // sentences. The recording itself stays usable.
    for (const QByteArray& sents : {sentsOf(storyTimings(), 0x1234), QByteArray("\xA0\xDC", 2), QByteArray()}) {
        open(audioBook(soundOf(8500), sents));
        EXPECT_TRUE(audio->SoundToolsShown());
        EXPECT_EQ(audio->Sentences().Count(), 0);
        audio->docReadTap(pointIn(1));
        EXPECT_FALSE(audio->Player->MediaPlaying());
        audio->cmdSlowPlayClick();
        EXPECT_FALSE(audio->SlowPlaying());
        docRead->SetSelect(30, 40);
        audio->cmdPlayClick();
        EXPECT_TRUE(audio->Player->MediaPlaying());
        // Without sentences a selection cannot be turned into a time, so Play ignores it and
        // starts from the beginning.
        EXPECT_EQ(audio->Player->StartPos(), 0);
        step(10);
        EXPECT_EQ(highlight(), kNoHighlight);
        audio->cmdStopClick();
        // The page is shared by the rounds, so the selection is taken away before the next one.
        docRead->Deselect();
    }
}

TEST_F(ReaderAudio, DraggingTheThumbMovesThePlayOnlyWhenItIsReleased)
{
    openStory();
    audio->cmdPlayClick();
    step(5);
    ui::TTrackBar* bar = audio->scMedia;
    const float y = bar->Height() / 2;
    // The two points lie well apart, at 30 and 70 percent of the bar, so the player's own place,
    // the press and the release can be told from each other.
    const float x1 = bar->Width() * 0.3f, x2 = bar->Width() * 0.7f;
    bar->MouseDown(ui::TMouseButton::Left, 0, x1, y);
    bar->MouseMove(0, x2, y);
    const float held = bar->Value();
    EXPECT_NEAR(held, bar->ValueAt(x2), 1e-3);
    // While the thumb is held the player goes on where it was and does not move the thumb.
    step(3);
    // Five steps before the drag and three during it make about 800 ms, far below the place where
    // the thumb is held.
    EXPECT_LT(audio->Player->Position(), 1500);
    EXPECT_FLOAT_EQ(bar->Value(), held);
    bar->MouseUp(ui::TMouseButton::Left, 0, x2, y);
    // The bar holds a float and the player whole milliseconds, so the value is rounded, and the
    // thumb then takes over the rounded position.
    EXPECT_EQ(audio->Player->Position(), std::llround(double(held)));
    EXPECT_FLOAT_EQ(bar->Value(), float(audio->Player->Position()));
    // The player moves the thumb again, and the next drag is the learner's again.
    step(2);
    EXPECT_GT(bar->Value(), held);
    // Also after a position report that left the thumb where it was.
    audio->cmdStopClick();
    // The report equals the bar's value, so the bar may have no change to announce. Whatever marks
    // a move as the player's must not outlast the report, or the drag below would be taken for the
    // player's and would not seek.
    audio->PlayerPosition(std::llround(double(bar->Value())));
    bar->MouseDown(ui::TMouseButton::Left, 0, x1, y);
    bar->MouseUp(ui::TMouseButton::Left, 0, x1, y);
    EXPECT_EQ(audio->Player->Position(), std::llround(double(bar->ValueAt(x1))));
}

// The built audio book: every chapter's sentences lie inside its text and its recording, and a
// click on the first sentence plays it with its words highlighted.
TEST_F(ReaderAudio, EveryChapterOfTheBuiltAudioBookPlaysItsSentences)
{
    const QString path = QDir(qEnvironmentVariable("LUMORA_PROGRAM_DATA") +
                              QStringLiteral("/../server/QRTApps/LumoraXT/Books/RedBicycle.oda")).absolutePath();
    // The book is an output of the build, so its absence fails the test instead of skipping it.
    ASSERT_EQ(CheckBookArchive(path), kAudioBook) << "the build has not made " << path.toStdString();
    book.SetFilename(path);
    book.SetActive(true);
    const std::uint32_t records = book.ODF()->Reccount();
    int chapters = 0;
    // Starts at 2 because record 1 is the cover.
    for (std::uint32_t record = 2; record <= records; ++record) {
        SCOPED_TRACE(record);
        // The chapter's own text replaces the story on the page first, since the range checks and
        // the tap below are measured against it.
        ASSERT_EQ(editor::LoadDocumentFromMemo(&book, record, docRead, QStringLiteral("Contents")),
                  editor::TDocumentLoad::Loaded);
        audio->LoadChapterAudio(&book, int(record));
        if (!audio->SoundToolsShown())
            continue;
        ++chapters;
        const controls::TSentenceList& sentences = audio->Sentences();
        ASSERT_GT(sentences.Count(), 0);
        for (int i = 0; i < sentences.Count(); ++i) {
            const controls::TWaveSentence* s = sentences.Items(i);
            // Holds the data to what the player needs: a sentence with no time in it is not
            // played, and one of a single character is not highlighted. The 1 ms allowed at the
            // end is for rounding of the length.
            EXPECT_LT(s->WaveStart, s->WaveEnd) << i;
            EXPECT_LE(s->WaveEnd, audio->Player->Length() + 1) << i;
            EXPECT_GT(s->TextLen, 1) << i;
            EXPECT_LE(std::int64_t(s->TextStart) + s->TextLen, std::int64_t(docRead->GetTextLength())) << i;
        }
        const controls::TWaveSentence* first = sentences.Items(0);
        // The limits themselves are left out by pointOver, so the tap falls between the first and
        // the last character of the sentence.
        audio->docReadTap(pointOver(first->TextStart, first->TextStart + first->TextLen - 1));
        ASSERT_TRUE(audio->Player->MediaPlaying());
        EXPECT_EQ(audio->Player->EndPos(), std::int64_t(first->WaveEnd));
        step(2);
        EXPECT_EQ(highlight(), std::make_pair(std::int64_t(first->TextStart),
                                              std::int64_t(first->TextStart + first->TextLen - 1)));
        if (chapters == 1)
            lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("reader_audio_built_book"));
        // Stops this chapter's sound before the next round changes the text under it.
        audio->cmdStopClick();
    }
    // Chapters without sound are skipped above, so without this check a book that had lost all its
    // recordings would pass.
    EXPECT_GT(chapters, 0);
}

TEST_F(ReaderAudio, FreedWhilePlayingItsControlsReportToNothing)
{
    openStory();
    audio->cmdSlowPlayClick();
    // The controls are noted first because they can no longer be reached through audio once it is
    // gone. They stay alive with the form.
    services::TBassSoundPlayer* player = audio->Player;
    ui::TTimer* timer = audio->timeSlow;
    base::TDexButton* play = audio->cmdPlay;
    audio.reset();
    audio::AdvanceClock(100);
    player->PlayTimerTick();
    // The handler may have been taken off the timer, and calling an empty std::function would
    // throw.
    if (timer->OnTimer)
        timer->OnTimer(timer);
    play->Click();
    // There is no value to compare: the test passes by getting here, after a clock step, a
    // position tick, a timer tick and a click that must not reach the freed object.
    SUCCEED();
}

} // namespace
} // namespace lumora::lessons
