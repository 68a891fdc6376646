/*
 * Lays exercise records out byte by byte, compresses them and hands them to a holder, then checks
 * the parsed fields as well as what the holder shows, scores and answers. Raw bytes come from one
 * helper, text blocks from another, and a third joins and compresses them, because the holder
 * takes its records compressed. A holder keeps one entry at a time until SetUseMultiple is
 * switched on, so tests of a series do that before adding anything. The last test reads sample
 * records from disk and needs them built beforehand.
 */
#include "exercises/exercise_holder.h"

#include "base/core/general_types.h"
#include "exercises/arranger.h"
#include "exercises/checker.h"
#include "exercises/complex_control.h"
#include "exercises/matcher.h"
#include "exercises/multi_check.h"
#include "platform/ui/form.h"
#include "support/solve_by_hand.h"
#include "support/test_output.h"
#include "holder_fixture.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QtEndian>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <random>
#include <set>

namespace lumora::exercises {
namespace {

// A record laid out byte by byte from the stored layout (not through our writer).
QByteArray HandRecord(int kind, std::uint32_t style, const QByteArray& data, const QByteArray& request = {},
                      std::uint8_t requestType = 0, std::uint32_t dataSize = 0xFFFFFFFF,
                      std::uint32_t requestSize = 0xFFFFFFFF)
{
    // The header is 36 bytes: 21 reserved, the kind at 21, the style at 22, the data size at 26,
    // the request size at 30, the request type at 34 and the template flag at 35. The data block
    // follows at once, then the request block, with no padding between them.
    QByteArray b(36, '\0');
    for (int i = 0; i < 21; ++i)
        b[i] = char(0xA5); // reserved bytes are not read
    b[21] = char(kind);
    // The numbers sit at offsets that are not multiples of four and are stored low byte first.
    // qToLittleEndian writes to such an address and gives the same bytes on any host.
    qToLittleEndian<std::uint32_t>(style, b.data() + 22);
    // 0xFFFFFFFF stands for "use the real length". Any other value is written as given, so a test
    // can claim a size that does not match the bytes that follow. The same holds for the request
    // size below.
    qToLittleEndian<std::uint32_t>(dataSize == 0xFFFFFFFF ? std::uint32_t(data.size()) : dataSize, b.data() + 26);
    qToLittleEndian<std::uint32_t>(requestSize == 0xFFFFFFFF ? std::uint32_t(request.size()) : requestSize,
                                   b.data() + 30);
    b[34] = char(requestType);
    b[35] = 1;
    return b + data + request;
}

// Encodes the text as UTF-16, low byte first, and closes it with a zero unit: "ab" becomes 61 00
// 62 00 00 00. The high byte matters for the Vietnamese texts, where a letter such as U+1EC3 is
// stored as C3 1E.
QByteArray Utf16Z(const QString& text)
{
    QByteArray b;
    for (QChar c : text) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b + QByteArray(2, '\0');
}

const char* const kChecker = "1\\I am a student.\n2\\She have two cats.\n1\\They are from Vietnam.";
// Three left texts, then the key after the backslash, then three right texts. The key counts from
// 1: "3,1,2" joins apple to the third right text, book to the first and house to the second.
const char* const kMatcher = "apple\nbook\nhouse\\3,1,2\nquyển sách\nngôi nhà\nquả táo";
const char* const kMultiCheck = "Sentence\tNoun\tVerb\n10\\book\n01\\run\n10\\table";

// Gives the compressed form that the holder reads. The text is decoded from UTF-8 first, and both
// size fields are left to their defaults, so they match the blocks.
QByteArray Stored(int kind, const char* text, std::uint32_t style = 0, const QByteArray& request = {},
                  std::uint8_t requestType = 0)
{
    return base::CompressBuffer(HandRecord(kind, style, Utf16Z(QString::fromUtf8(text)), request, requestType));
}

TEST(ExerciseRecord, HandLaidHeaderReads)
{
    // The four style bytes all differ, so a wrong byte order or offset cannot go unnoticed: the
    // record holds 04 03 02 01. Likewise the request "REQ" would come out wrong if the data size
    // were misread, since it starts where the data ends.
    const QByteArray bytes = HandRecord(6, 0x01020304, Utf16Z("ab"), "REQ", 1);
    const std::optional<TExerciseRecord> r = ParseExerciseRecord(bytes);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Kind, 6);
    EXPECT_EQ(r->Style, 0x01020304u);
    EXPECT_EQ(ExerciseTextOf(r->Data), "ab");
    EXPECT_EQ(r->Request, "REQ");
    EXPECT_EQ(r->RequestType, 1);
    EXPECT_TRUE(r->RequestTemplate);
    // The comparison starts at byte 21 because the hand-made record holds 0xA5 in the reserved
    // part, which reading drops and writing therefore cannot give back.
    EXPECT_EQ(BuildExerciseRecord(*r).mid(21), bytes.mid(21)) << "our writer lays out the same bytes";
}

TEST(ExerciseRecord, MalformedRecordsGiveNothing)
{
    // This block is 4 bytes long, so the claims of 1000 data bytes, and of 50 request bytes where
    // one follows, reach past the end. The 35-byte case is one byte short of a header.
    const QByteArray text = Utf16Z("x");
    const struct {
        const char* name;
        QByteArray stored;
    } cases[] = {
        {"not zlib", QByteArray("plainly not a zlib stream")},
        {"35 bytes", base::CompressBuffer(QByteArray(35, '\0'))},
        {"data beyond", base::CompressBuffer(HandRecord(3, 0, text, {}, 0, 1000))},
        {"request beyond", base::CompressBuffer(HandRecord(3, 0, text, "R", 0, 0xFFFFFFFF, 50))},
        {"sizes wrap", base::CompressBuffer(HandRecord(3, 0, text, {}, 0, 0xFFFFFFF0u, 0x20))},
        {"empty", QByteArray()},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ReadExerciseRecord(c.stored)) << c.name;
    // Texts: up to the first NUL inside the block; an odd byte dropped; no NUL at all.
    EXPECT_EQ(ExerciseTextOf(QByteArray("a\0b\0\0\0c\0", 8)), "ab");
    // The lengths are spelled out because a QByteArray made from a plain C string would end at the
    // first zero byte. These three bytes hold one whole unit and half of the next.
    EXPECT_EQ(ExerciseTextOf(QByteArray("a\0b", 3)), "a");
    EXPECT_EQ(ExerciseTextOf(QByteArray("a\0b\0", 4)), "ab");
}

TEST(ExerciseRecord, CorruptedRecordsNeverCrash)
{
    // A fixed seed makes each run produce the same damaged records, so a failing round can be
    // repeated.
    std::mt19937 rng(2029);
    const QByteArray good = HandRecord(3, 3, Utf16Z(QString::fromUtf8(kChecker)), "REQUEST");
    ui::TForm form;
    auto* holder = new TExerciseHolder(&form);
    holder->SetParent(&form);
    for (int round = 0; round < 1000; ++round) {
        QByteArray b = good;
        // One to eight bytes are overwritten, in the header or in the blocks. A position may be
        // drawn twice, and a new byte may equal the old one, so some rounds change less than that.
        const int flips = 1 + int(rng() % 8);
        for (int i = 0; i < flips; ++i)
            b[int(rng() % unsigned(b.size()))] = char(rng());
        // About a quarter of the rounds also lose their tail. The new length runs from 0 to one
        // less than the full size, so cuts inside the header occur too.
        if (rng() % 4 == 0)
            b.truncate(int(rng() % unsigned(b.size())));
        if (const std::optional<TExerciseRecord> r = ParseExerciseRecord(b)) {
            // Whatever sizes the damaged header claims, a record that parses must fit inside its
            // bytes: header, data and request together.
            EXPECT_LE(36 + r->Data.size() + r->Request.size(), b.size());
            (void)ExerciseTextOf(r->Data);
        }
        // Compressing after the damage keeps the zlib stream itself valid. Damage to the
        // compressed bytes would mostly be stopped by unpacking and would not reach the record
        // parser.
        QByteArray stored = base::CompressBuffer(b);
        holder->AddExerciseEx(stored, {});
        // AddExerciseEx takes the buffer by reference and empties it, whether or not an exercise
        // came out of it. The bytes have to be built again for each call.
        EXPECT_TRUE(stored.isEmpty());
        // Done is called on whatever the round left behind, which may be no exercise at all.
        holder->Done();
    }
}

// Joins the GoogleTest fixture with the form that carries the holder, so each test starts with a
// fresh form. Add takes its bytes by value: AddExerciseEx needs a variable it can empty, and this
// copy lets the tests pass temporaries.
struct HolderFixture : ::testing::Test, fixture::HolderForm {
    TExerciseItem* Add(QByteArray stored, const QString& help = {}) { return holder->AddExerciseEx(stored, help); }
};

TEST_F(HolderFixture, EveryRegisteredKindIsCreatedWithItsStyleWord)
{
    // The style word means something different for each kind. For kind 3 it ends up as the
    // checker's status number, here 1.
    TExerciseItem* item = Add(Stored(3, kChecker, 1), "Đúng hay sai?");
    ASSERT_TRUE(item);
    auto* checker = dynamic_cast<TExerciseChecker*>(holder->Exercise());
    ASSERT_TRUE(checker);
    EXPECT_EQ(checker->Checker().StatusNumber(), 1);
    EXPECT_EQ(checker->Checker().ItemCount(), 3);
    EXPECT_EQ(holder->HelpText(), QString::fromUtf8("Đúng hay sai?"));
    // A mark of -1 tells "not checked yet" apart from a score of 0.
    EXPECT_EQ(item->Mark, -1);

    // Kind 5 packs two widths into its style word, the left in the low 16 bits and the right in
    // the high 16: 100 and 120 make 0x00780064.
    ASSERT_TRUE(Add(Stored(5, kMatcher, 100u | (120u << 16))));
    auto* matcher = dynamic_cast<TExerciseMatcher*>(holder->Exercise());
    ASSERT_TRUE(matcher);
    EXPECT_EQ(matcher->Matcher().FixLeftWidth(), 100);
    EXPECT_EQ(matcher->Matcher().FixRightWidth(), 120);
    EXPECT_EQ(matcher->Matcher().LeftCount(), 3);
    // The left side keeps its stored order, which is why the expected text can be chosen by index.
    // Correct is followed instead of being compared with a number, because its value depends on
    // the shuffle.
    for (int i = 0; i < 3; ++i) // shuffled, partners still name the same texts
        EXPECT_EQ(matcher->Matcher().Right(matcher->Matcher().Left(i).Correct).Sentence,
                  QString::fromUtf8(i == 0 ? "quả táo" : i == 1 ? "quyển sách" : "ngôi nhà"));

    // For kind 6 a style of 0 gives options and 7 gives checks. Both passes add to the same
    // holder, so the second also replaces an entry of the same kind.
    for (std::uint32_t style : {0u, 7u}) {
        ASSERT_TRUE(Add(Stored(6, kMultiCheck, style)));
        auto* multi = dynamic_cast<TExerciseMultiChecker*>(holder->Exercise());
        ASSERT_TRUE(multi);
        EXPECT_EQ(multi->MultiCheck().Style(),
                  style ? TExerciseMultiCheckStyle::mcChecks : TExerciseMultiCheckStyle::mcOptions);
        EXPECT_EQ(holder->ExerciseCount(), 1) << "single mode keeps one entry";
    }
}

TEST_F(HolderFixture, UnknownKindInSingleModeLeavesNoDanglingEntry)
{
    // A valid entry goes in first, so that the first failing add has something to displace. The
    // old exercise must not stay shown, counted or selected afterwards.
    ASSERT_TRUE(Add(Stored(3, kChecker, 3)));
    // 0 and 11 lie just outside the kinds 1 to 10, and 255 is the largest value the kind byte can
    // hold.
    for (int kind : {0, 11, 255}) {
        EXPECT_FALSE(Add(Stored(kind, kChecker))) << kind;
        EXPECT_EQ(holder->ExerciseCount(), 0);
        EXPECT_EQ(holder->Exercise(), nullptr);
        EXPECT_EQ(holder->ExerciseIndex(), -1);
        // From here on the holder is used with no exercise in it. Checking, answering, measuring
        // and resizing must each cope with that and give 0 or do nothing.
        EXPECT_EQ(holder->Done(), 0);
        holder->Answer();
        EXPECT_EQ(holder->ExerciseHeight(), 0);
        holder->SetBounds(0, 0, 500, 300);
        EXPECT_FALSE(holder->CanDone());
    }
}

TEST_F(HolderFixture, SeriesModeCommandsOnOneAndOnAll)
{
    // Must come before the adds: in single mode each of them would replace the entry before it,
    // and the indexes used below would not exist.
    holder->SetUseMultiple(true);
    ASSERT_TRUE(Add(Stored(3, kChecker, 3)));
    ASSERT_TRUE(Add(Stored(5, kMatcher)));
    ASSERT_TRUE(Add(Stored(6, kMultiCheck, 1)));
    EXPECT_EQ(holder->Exercise(), nullptr) << "nothing shown until ShowExerise";
    // With three entries, 5 and -1 are out of range. Such a request is ignored and leaves nothing
    // shown.
    for (int index : {5, -1})
        holder->ShowExerise(index);
    EXPECT_EQ(holder->Exercise(), nullptr);
    holder->ShowExerise(1);
    EXPECT_EQ(holder->ExerciseIndex(), 1);
    ASSERT_TRUE(holder->Exercise());
    EXPECT_TRUE(holder->Exercise()->Visible());
    EXPECT_FALSE(holder->GetExerciseItem(0)->Exercise->Visible());
    EXPECT_EQ(holder->GetExerciseItem(3), nullptr);

    // Commands on the shown entry, then on all.
    const struct {
        const char* command;
        std::function<void()> run;
        controls::TExerciseState state;
    } steps[] = {
        {"Answer", [&] { holder->Answer(); }, controls::TExerciseState::esAnswered},
        {"Redo", [&] { holder->Redo(); }, controls::TExerciseState::esDoing},
        {"AnswerAll", [&] { holder->AnswerAll(); }, controls::TExerciseState::esAnswered},
        {"RedoAll", [&] { holder->RedoAll(); }, controls::TExerciseState::esDoing},
    };
    // The order of the steps matters. Each begins in the state the previous one left, so every
    // command has to change the status to pass; running two answering steps in a row would prove
    // nothing about the second.
    for (const auto& s : steps) {
        s.run();
        EXPECT_EQ(holder->Exercise()->Status(), s.state) << s.command;
        // The commands for the whole series are checked on the hidden entries as well. The two
        // others are checked on the shown entry alone.
        if (std::string(s.command).find("All") != std::string::npos) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(holder->GetExerciseItem(i)->Exercise->Status(), s.state) << s.command << i;
        }
    }
    EXPECT_TRUE(holder->CanAnswer());
    // Hint on the matcher: select the first left item, hint joins it to its partner.
    auto& m = static_cast<TExerciseMatcher*>(holder->Exercise())->Matcher();
    // The cast above holds because entry 1 was stored with kind 5. The height of the press comes
    // from the item's own region, so it follows the layout, and the selection it makes is what the
    // hint works on.
    m.MouseDown(ui::TMouseButton::Left, 5, float(m.Left(0).Region.center().y()));
    EXPECT_TRUE(holder->CanHint());
    holder->HintMe();
    EXPECT_EQ(m.Left(0).CurrentConnect, m.Left(0).Correct);
    EXPECT_TRUE(holder->CanDone());
    EXPECT_NEAR(holder->Done(), 0.0f, 1e-4) << "one right join, paid for by its hint";
    EXPECT_EQ(holder->LastMark(), 0.0f);

    // DoneAll: the average of the editable entries, answered ones score full.
    holder->RedoAll();
    // The entries are answered directly, not through the holder's commands. Kinds 3, 5 and 6 keep
    // full marks after their answers were shown, so the average is (1 + 1 + 1) / 3.
    holder->GetExerciseItem(0)->Exercise->Answer();
    holder->GetExerciseItem(2)->Exercise->Answer();
    holder->GetExerciseItem(1)->Exercise->Answer();
    EXPECT_NEAR(holder->DoneAll(), 1.0f, 1e-4);
    holder->Clear();
    EXPECT_EQ(holder->DoneAll(), 0) << "no entry, no division";
    EXPECT_EQ(holder->ExerciseIndex(), -1);
}

// The request area, its documents and merge mode: holder_request_test.cpp.

TEST_F(HolderFixture, EveryRegisteredKindDrawnInTheHolder)
{
    const struct {
        int kind;
        const char* text;
        std::uint32_t style;
    } kinds[] = {{3, kChecker, 3}, {5, kMatcher, 0}, {6, kMultiCheck, 0}};
    QStringList pending;
    // Kinds without a registration are noted as a property of the test and do not fail it. The
    // three kinds drawn below are required.
    for (int kind = 1; kind <= 10; ++kind)
        if (!ExerciseKindRegistered(kind))
            pending << QString::number(kind);
    // Kinds 1, 2, 4, 7, 9 and 10 register from their own module; 8 (the tracker) is still to come.
    RecordProperty("pending_kinds", pending.join(',').toStdString());
    for (const auto& k : kinds)
        EXPECT_TRUE(ExerciseKindRegistered(k.kind)) << k.kind;
    for (const auto& k : kinds) {
        ASSERT_TRUE(Add(Stored(k.kind, k.text, k.style))) << k.kind;
        const QImage image = RenderShown(QString("exercise_holder_kind_%1").arg(k.kind));
        bool ink = false;
        // Looks for one dark pixel, with lightness under 100 of 255, in the top 640 by 120 pixels,
        // and both loops stop at the first. The rendered image has to be at least that large.
        for (int y = 0; y < 120 && !ink; ++y)
            for (int x = 0; x < 640 && !ink; ++x)
                ink = image.pixelColor(x, y).lightness() < 100;
        EXPECT_TRUE(ink) << "kind " << k.kind << " draws its text";
    }
}

} // namespace
} // namespace lumora::exercises

namespace lumora::exercises {
namespace {

// The sample records built from content/exercises into the program data: every one is shown
// by the holder, drawn, and scores full marks once answered (or, for the kinds that score
// nothing after their answers were shown, once solved by hand).
TEST(SampleExercises, EveryRecordShowsInTheHolder)
{
    // The sample folder is found through the LUMORA_PROGRAM_DATA environment variable, which must
    // be set for the run. If fewer than 13 records are found, the test stops and prints the folder
    // it looked in.
    const QDir folder(qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/Exercises"));
    const QStringList files = folder.entryList({QStringLiteral("*.exr")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 13) << folder.path().toStdString();
    fixture::HolderForm shown;
    TExerciseHolder* holder = shown.holder;
    std::set<int> kinds;
    for (const QString& name : files) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        QByteArray stored = f.readAll();
        // One holder in single mode serves every file, so this entry replaces the one before. The
        // item pointer is used within its own pass and not kept.
        TExerciseItem* item = holder->AddExerciseEx(stored, name);
        ASSERT_TRUE(item) << name.toStdString();
        // The item's Style holds the kind of the record here, not its style word, and the
        // comparisons below rely on that.
        kinds.insert(item->Style);
        shown.RenderShown(QStringLiteral("sample_") + QFileInfo(name).completeBaseName());
        if (!holder->CanDone()) {
            // An image menu (the tracker) has nothing to check; its cells are its items.
            EXPECT_GT(holder->ExerciseHeight(), 0) << name.toStdString();
            continue;
        }
        holder->Answer();
        // Kinds 1, 4 and 7 score 0 once their answers were shown. They go back to the doing state
        // with Redo and are then solved as a user would, so the full mark below is earned from the
        // stored key.
        if (item->Style == 1 || item->Style == 4 || item->Style == 7) {
            if (item->Style == 4) {
                EXPECT_TRUE(dynamic_cast<TExerciseArranger*>(holder->Exercise())->Arranger().InRightOrder())
                    << name.toStdString();
            }
            EXPECT_EQ(holder->Done(), 0.0f) << name.toStdString() << ": no marks once the answers were shown";
            holder->Redo();
            ASSERT_TRUE(lumora::test::SolveByHand(holder->Exercise())) << name.toStdString();
        }
        EXPECT_NEAR(holder->Done(), 1.0f, 1e-4) << name.toStdString() << ": the key of the sample is consistent";
    }
    // Requires at least one sample for each kind from 1 to 10. Removing the last sample of a kind
    // fails here even when the number of files is still high enough.
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

} // namespace
} // namespace lumora::exercises
