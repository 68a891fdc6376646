// The dialogue sound block and the dialogue file read from bytes laid out by hand, their
// bounds, their writers against the same layout, and damaged copies.
#include "lessons/speaking/dialogue_file.h"

#include "dialogue_fixtures.h"

#include "support/byte_mutator.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace lumora;
using namespace lumora::lessons;
using namespace lumora::lessons::testing;

namespace {

// The positions run on from each other: Anna's title covers 0 to 5 and her text 6 to 18, then
// Minh's title starts at 19. The two sound ranges meet at 1500. Tests below compare against these
// exact numbers, so a change here has to be carried into them.
const std::vector<HandLine> kTwoLines{
    {1, "Anna:", 0, 5, 6, 12, 0, 1500},
    {2, "Minh", 19, 4, 24, 9, 1500, 4350},
};

// Patches a field of a block already laid out. There is no bounds check, so `at` plus four bytes
// must lie inside `b`. The non-const data() detaches the array first, so patching a copy of `good`
// leaves `good` as it was.
void putLe32(QByteArray& b, qsizetype at, std::uint32_t v) { base::writeU32(b.data() + at, v); }
void putLe16(QByteArray& b, qsizetype at, std::uint16_t v) { base::writeU16(b.data() + at, v); }

TEST(DialogSoundBlock, AHandLaidBlockGivesItsTrackAndLinesAndIgnoresWhatFollows)
{
    const QByteArray bytes = handBlock("TRACK", kTwoLines, 0x12345678u) + "tail";
    const auto block = ReadDialogSoundBlock(bytes);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->Header.dshVersion, 0x12345678u) << "read, though nothing looks at it";
    EXPECT_EQ(block->Track, QByteArrayView("TRACK"));
    ASSERT_EQ(block->Items.size(), 2u);
    const TDialogSoundInfo& a = block->Items[0];
    EXPECT_EQ(a.dsiID, 1);
    EXPECT_EQ(a.Title(), QStringLiteral("Anna:"));
    EXPECT_EQ(a.dsiTitleLen, 5);
    EXPECT_EQ(a.dsiTextStart, 6);
    EXPECT_EQ(a.dsiTextLen, 12);
    const TDialogSoundInfo& b = block->Items[1];
    EXPECT_EQ(b.Title(), QStringLiteral("Minh"));
    EXPECT_EQ(b.dsiTitleStart, 19);
    EXPECT_EQ(b.dsiSoundStart, 1500u);
    EXPECT_EQ(b.dsiSoundEnd, 4350u);
    // Header 26, track 5 and two records of 44 give 119. The four bytes of "tail" are not counted,
    // because the size comes from the header alone.
    EXPECT_EQ(DialogSoundBlockSize(block->Header), std::uint64_t(26 + 5 + 88));
}

TEST(DialogSoundBlock, ABlockThatDeclaresMoreThanItHoldsIsRefused)
{
    const QByteArray good = handBlock("TRACK", kTwoLines);
    // Starts as a valid 26-byte header with no lines. The line count sits at offset 8, after the
    // version and the track size, and 65535 records of 44 bytes would need 2883540 bytes that are
    // not there.
    QByteArray manyLines = handBlock({}, {});
    putLe16(manyLines, 8, 0xFFFF);
    // The track size is at offset 4. With 0xFFFFFFFF there, 26 + 88 + the track wraps to 113 in 32
    // bits, which is less than the 119 bytes present, so the sum has to be made in a wider type
    // for this case to be refused.
    QByteArray hugeTrack = good;
    putLe32(hugeTrack, 4, 0xFFFFFFFFu);
    // The block has 31 bytes and then declares a track of 6, which needs 32.
    QByteArray trackPastEnd = handBlock("TRACK", {});
    putLe32(trackPastEnd, 4, 6);
    const struct {
        const char* what;
        QByteArray bytes;
        bool read;
        std::size_t lines;
    } cases[] = {
        {"the whole block", good, true, 2},
        {"a header one byte short", good.left(25), false, 0},
        {"nothing at all", QByteArray(), false, 0},
        {"the last record one byte short", good.left(good.size() - 1), false, 0},
        {"65535 lines in a bare header", manyLines, false, 0},
        {"a track of 4 GiB", hugeTrack, false, 0},
        {"a track one byte past the end", trackPastEnd, false, 0},
        {"no track, two lines", handBlock({}, kTwoLines), true, 2},
        {"a bare header", handBlock({}, {}), true, 0},
    };
    for (const auto& c : cases) {
        const auto block = ReadDialogSoundBlock(c.bytes);
        EXPECT_EQ(block.has_value(), c.read) << c.what;
        if (block) {
            EXPECT_EQ(block->Items.size(), c.lines) << c.what;
        }
    }
}

TEST(DialogSoundBlock, TheWriterLaysOutVersionTwoZeroReservedWordsTheTrackAndTheLines)
{
    std::vector<TDialogSoundInfo> items;
    for (const HandLine& l : kTwoLines) {
        TDialogSoundInfo info;
        info.dsiID = l.id;
        info.SetTitle(QString::fromLatin1(l.title));
        info.dsiTitleStart = l.titleStart;
        info.dsiTitleLen = l.titleLen;
        info.dsiTextStart = l.textStart;
        info.dsiTextLen = l.textLen;
        info.dsiSoundStart = l.start;
        info.dsiSoundEnd = l.end;
        items.push_back(info);
    }
    // handBlock is called with its default version, so equality covers the version and the zero
    // reserved words as well as the track and the records.
    EXPECT_EQ(WriteDialogSoundBlock("TRACK", items), handBlock("TRACK", kTwoLines));
    // 65536 is one more than 16 bits can count and would be stored as 0. The writer answers with
    // no bytes at all instead of a block that hides its lines.
    EXPECT_TRUE(WriteDialogSoundBlock("TRACK", std::vector<TDialogSoundInfo>(65536)).isEmpty())
        << "more lines than the count holds";
}

TEST(DialogSoundBlock, ACaptionKeepsTwentyFiveCharactersAndItsNul)
{
    TDialogSoundInfo info;
    // This caption has 30 characters, while the field has 26 bytes of which the last is for the
    // NUL, so the final five are dropped.
    info.SetTitle(QStringLiteral("Ông Nguyễn Văn Thành, giám đốc"));
    QByteArray bytes;
    base::ByteWriter out(bytes);
    info.Write(out);
    ASSERT_EQ(bytes.size(), kDialogSoundInfoSize);
    // The record opens with the two-byte id, which puts the caption in bytes 2 to 27 and its last
    // byte at 27.
    EXPECT_EQ(bytes.at(2 + 25), '\0');
    EXPECT_EQ(info.Title().size(), 25);
    EXPECT_EQ(info.Title().left(3), QStringLiteral("Ông"));
}

// The dash and some of the Vietnamese letters lie above 0xFF, so a reader or writer that kept one
// byte of each UTF-16 unit would fail the comparisons.
const QString kTitle = QStringLiteral("At the café – Ở quán cà phê");

TEST(SpeakingDialogFile, AHandLaidFileGivesItsTitleAndFourSections)
{
    const QByteArray bytes =
        handSpeakFile("LMSpeak?", kTitle, "script", handBlock("T", kTwoLines), "picture", "chars") + "tail";
    TSpeakingDialogFile file;
    ASSERT_EQ(ReadSpeakingDialog(bytes, file), TSpeakReadResult::Ok) << "the 8th byte is not examined";
    EXPECT_EQ(file.Title, kTitle);
    EXPECT_EQ(file.Script, "script");
    // The sound section comes back as raw bytes. Its track and lines are found by a separate call
    // to ReadDialogSoundBlock.
    EXPECT_EQ(file.Sound, handBlock("T", kTwoLines));
    EXPECT_EQ(file.Picture, "picture");
    EXPECT_EQ(file.CharPics, "chars");

    // A title of all 256 units has no NUL and keeps them all.
    const QString full(256, QChar(u'ạ'));
    // The same object is read into again while it still holds "script" and "chars", so the empty
    // sections checked below also show that a new read replaces the old contents.
    ASSERT_EQ(ReadSpeakingDialog(handSpeakFile("LMSpeak", full, {}, {}, {}, {}), file), TSpeakReadResult::Ok);
    EXPECT_EQ(file.Title, full);
    EXPECT_TRUE(file.Script.isEmpty());
    EXPECT_TRUE(file.CharPics.isEmpty());
}

TEST(SpeakingDialogFile, SizesAreCheckedAgainstTheBytesThereAre)
{
    const QByteArray good = handSpeakFile("LMSpeak", kTitle, "script", "sound", "picture", "chars");
    QByteArray wrapping = handSpeakFile("LMSpeak", kTitle, {}, {}, {}, {});
    // The sizes follow 8 signature bytes and 512 bytes of title, at 520, 524, 528 and 532, and the
    // header ends at 536. This file is exactly 536 bytes long, so a sum wrapped to 0 would seem to
    // fit it perfectly.
    for (int i = 0; i < 4; ++i)
        putLe32(wrapping, 520 + 4 * i, 0x40000000u); // 4 GiB in all: 0 in 32 bits
    QByteArray oneBig = good;
    putLe32(oneBig, 532, 0xFFFFFFFFu);
    // The two refusals differ: a short header or a wrong signature is NotDialogue, while a
    // recognised header whose sizes exceed the bytes is Damaged.
    const struct {
        const char* what;
        QByteArray bytes;
        TSpeakReadResult result;
    } cases[] = {
        {"the whole file", good, TSpeakReadResult::Ok},
        {"one byte of the last section missing", good.left(good.size() - 1), TSpeakReadResult::Damaged},
        {"sizes whose 32-bit sum wraps", wrapping, TSpeakReadResult::Damaged},
        {"a section of 4 GiB", oneBig, TSpeakReadResult::Damaged},
        {"a header one byte short", good.left(535), TSpeakReadResult::NotDialogue},
        {"another signature", handSpeakFile("LMSpeek", kTitle, {}, {}, {}, {}), TSpeakReadResult::NotDialogue},
        {"a lower-case signature", handSpeakFile("lmspeak", kTitle, {}, {}, {}, {}), TSpeakReadResult::NotDialogue},
    };
    for (const auto& c : cases) {
        TSpeakingDialogFile file;
        file.Title = QStringLiteral("before");
        EXPECT_EQ(ReadSpeakingDialog(c.bytes, file), c.result) << c.what;
        if (c.result != TSpeakReadResult::Ok) {
            EXPECT_EQ(file.Title, QStringLiteral("before")) << c.what << ": nothing taken";
        }

        // The stream form is started at offset 6, behind "prefix", to show that it reads from the
        // current position. Success leaves it just past the file, and failure puts it back at 6 so
        // that a caller can try something else there.
        QBuffer stream;
        stream.setData("prefix" + c.bytes);
        ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
        stream.seek(6);
        EXPECT_EQ(ReadSpeakingDialog(&stream, file), c.result) << c.what << " (stream)";
        EXPECT_EQ(stream.pos(), c.result == TSpeakReadResult::Ok ? 6 + c.bytes.size() : 6) << c.what;
    }
}

TEST(SpeakingDialogFile, TheWriterLaysOutTheSameBytes)
{
    // The title is 327 units long, and the writer has to cut it to the 256 that the field holds.
    const QString longTitle = kTitle + QString(300, u'x');
    EXPECT_EQ(WriteSpeakingDialog(longTitle, "script", "sound", {}, "chars"),
              handSpeakFile(QByteArray("LMSpeak\0", 8), longTitle.left(256), "script", "sound", {}, "chars"));
}

TEST(SpeakingDialogFile, DamagedCopiesNeverReadOutsideTheirBytes)
{
    // The sound section is a real block around a WAV of 1102 samples, so damage can reach the
    // nested header and records too, not just the outer sizes.
    const QByteArray good =
        handSpeakFile("LMSpeak", kTitle, "script", handBlock(silentWav(50), kTwoLines), "picture", "chars");
    const int ran = lumora::test::runCorruption(good, 3000, [](const QByteArray& bytes) {
        TSpeakingDialogFile file;
        if (ReadSpeakingDialog(bytes, file) != TSpeakReadResult::Ok)
            return;
        // A damaged copy may be refused or accepted. If accepted, its sections and the 536-byte
        // header must fit in the bytes given; less is allowed, since trailing bytes are ignored.
        EXPECT_LE(536 + file.Script.size() + file.Sound.size() + file.Picture.size() + file.CharPics.size(),
                  bytes.size());
        if (const auto block = ReadDialogSoundBlock(file.Sound)) {
            EXPECT_LE(DialogSoundBlockSize(block->Header), std::uint64_t(file.Sound.size()));
            EXPECT_EQ(block->Items.size(), block->Header.dshItemCount);
        }
    });
    EXPECT_EQ(ran, 3000);
}

} // namespace
