/*
 * Tests reading and writing of gesture animation files. The bytes come either from HandLaidFile,
 * which fixes the layout field by field, or from the fixture's CharacterFile, which builds a file
 * for a given version that the tests then damage at known offsets. OpenBytes checks the header and
 * directory; LoadGesture then reads one record by its index, so a file can open although a gesture
 * in it later fails to load. The offsets follow from the hand-laid form: a 54-byte header, 21-byte
 * directory entries, and records with a 35-byte head.
 */
#include "scene/objects/character_file.h"

#include "base/core/bytes.h"
#include "scene/objects/support/character_fixture.h"
#include "support/byte_mutator.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace lumora::scene {
namespace {

using test::CharacterFile;
using test::FixFileSize;
using test::FrameDef;
using test::GestureDef;

// One frame picture record, the part of a frame whose encoding belongs to the picture reader.
QByteArray FramePicture(QRgb colour)
{
    return test::SolidPicture(test::kCharFrameSide, test::kCharFrameSide, colour)->EncodeDex(100);
}

// A name field is 16 bytes, padded with zeros. A name of 16 characters fills it and leaves no NUL,
// so a reader must stop at the field's end; longer text is cut to its first 16 bytes.
void Name16(base::ByteWriter& w, const char* text)
{
    char field[16] = {};
    std::memcpy(field, text, std::min<std::size_t>(16, std::strlen(text)));
    w.bytes(QByteArrayView(field, 16));
}

// A version 1 file laid out field by field: two gestures, the second with a 16-character
// name (no NUL) whose record has a previous and a next name, two frames and a trailing block
// of 500 bytes.
QByteArray HandLaidFile()
{
    const QByteArray red = FramePicture(qRgb(255, 0, 0));
    const QByteArray blue = FramePicture(qRgb(0, 0, 255));
    // The directory stores absolute addresses, so both are worked out before anything is written:
    // 54 + 2 * 21 = 96 for the first record, and the second begins where the first ends. A field
    // added or resized below must change these sums too.
    const std::uint32_t first = 54 + 2 * 21;
    // One style byte, two 16-byte names, a 2-byte frame count, then 12 bytes (duration, x and y
    // move) and the picture for each frame, and a 4-byte count of trailing bytes.
    const std::uint32_t firstSize = 1 + 32 + 2 + (12 + std::uint32_t(red.size())) + 4;
    const std::uint32_t second = first + firstSize;
    const std::uint32_t secondSize = 1 + 32 + 2 + 2 * 12 + std::uint32_t(red.size() + blue.size()) + 4 + 500;
    QByteArray out;
    base::ByteWriter w(out);
    w.bytes("DibCharacter");
    w.u8(0);
    w.bytes("xyz"); // after the NUL: not examined
    w.u32(0x00010000);
    Name16(w, "Hero");
    w.u32(second + secondSize);
    w.i32(16);
    w.i32(24);
    w.u32(0xDEADBEEF);
    w.u16(2);
    Name16(w, "RestPose");
    w.u32(first);
    w.u8(0);
    Name16(w, "ABCDEFGHIJKLMNOP");
    w.u32(second);
    // This directory byte is 7 while the style byte in the record is 1; the test expects style 1,
    // so the record's byte decides.
    w.u8(7);
    // RestPose: plays once, one frame of 3 steps moving (-2, 5).
    w.u8(0);
    Name16(w, "");
    Name16(w, "");
    w.u16(1);
    w.u32(3);
    w.i32(-2);
    w.i32(5);
    w.bytes(red);
    w.u32(0);
    // The long-named gesture: back and forth.
    w.u8(1);
    Name16(w, "RestPose");
    Name16(w, "restpose");
    w.u16(2);
    w.u32(0);
    w.i32(0);
    w.i32(0);
    w.bytes(red);
    w.u32(1);
    w.i32(4);
    w.i32(-4);
    w.bytes(blue);
    w.u32(500);
    w.zeros(500);
    return out;
}

TEST(CharacterFileTest, ReadsAHandLaidVersion1File)
{
    const QByteArray bytes = HandLaidFile();
    TCharacterFile file;
    ASSERT_TRUE(file.OpenBytes(bytes));
    EXPECT_EQ(file.Header().cfhVersion, kCharFileVersion1);
    EXPECT_EQ(file.Header().Width, 16);
    EXPECT_EQ(file.Header().Height, 24);
    ASSERT_EQ(file.Gestures().size(), 2u);
    const TGestureItem& rest = file.Gestures()[0];
    const TGestureItem& other = file.Gestures()[1];
    EXPECT_EQ(rest.giName, "RestPose");
    EXPECT_FALSE(rest.giEnableReturn);
    EXPECT_EQ(other.giName, "ABCDEFGHIJKLMNOP");
    EXPECT_TRUE(other.giEnableReturn);
    EXPECT_EQ(other.PrevGes, "RestPose");
    EXPECT_EQ(other.NextGes, "restpose");
    // The stored name is in capitals, so this look-up ignores letter case. Below, index 2 is past
    // the two gestures and gives style 0.
    EXPECT_EQ(file.IndexOf("abcdefghijklmnop"), 1);
    EXPECT_EQ(file.GestureStyle(1), 1);
    EXPECT_EQ(file.GestureStyle(2), 0);

    auto first = file.LoadGesture(0);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->FrameCount(), 1);
    EXPECT_EQ(first->FFrames[0]->FDuring, 3u);
    EXPECT_EQ(first->FFrames[0]->FDx, -2);
    EXPECT_EQ(first->FFrames[0]->FDy, 5);
    EXPECT_TRUE(first->FFrames[0]->FOldVersion);
    ASSERT_TRUE(first->FFrames[0]->Dib());
    EXPECT_EQ(first->FFrames[0]->Dib()->Image().pixel(1, 1), qRgb(255, 0, 0));

    auto second = file.LoadGesture(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->FStyle, 1);
    ASSERT_EQ(second->FrameCount(), 2);
    EXPECT_EQ(second->FFrames[1]->FIndex, 2);
    EXPECT_EQ(second->FFrames[1]->FDx, 4);
    EXPECT_EQ(second->FFrames[1]->Dib()->Image().pixel(1, 1), qRgb(0, 0, 255));
}

TEST(CharacterFileTest, Version3FramesShareOnePicture)
{
    const std::vector<FrameDef> four{{1, 0, 0, qRgb(255, 0, 0)}, {2, 1, 0, qRgb(0, 255, 0)},
                                      {3, 2, 0, qRgb(0, 0, 255)}, {4, 3, 0, qRgb(9, 9, 9)}};
    for (std::uint32_t version : {kCharFileVersion1, kCharFileVersion3}) {
        SCOPED_TRACE(version);
        TCharacterFile file;
        ASSERT_TRUE(file.OpenBytes(CharacterFile(version, {GestureDef{"Walk", 2, false, "", "", four, 0}})));
        auto walk = file.LoadGesture(0);
        ASSERT_TRUE(walk);
        ASSERT_EQ(walk->FrameCount(), 4);
        // A version 3 gesture holds the picture in FImage and its frames all point to it; a
        // version 1 gesture leaves FImage empty and each frame has its own.
        EXPECT_EQ(bool(walk->FImage), version == kCharFileVersion3);
        for (int i = 0; i < 4; ++i) {
            const TFrameObj& frame = *walk->FFrames[std::size_t(i)];
            EXPECT_EQ(frame.FIndex, i + 1);
            EXPECT_EQ(frame.FDuring, std::uint32_t(i + 1));
            EXPECT_EQ(frame.FOldVersion, version != kCharFileVersion3);
            if (version == kCharFileVersion3) {
                EXPECT_EQ(frame.Dib(), walk->FImage.get());
            }
            EXPECT_EQ(frame.AlphaAt(2, 2), 255);
        }
        // The shared picture of version 3 holds more than one frame, so the limit must be the
        // frame's and not the picture's, or the pixels of other frames could answer.
        EXPECT_EQ(walk->FFrames[0]->AlphaAt(test::kCharFrameSide + 2, 2), 0); // outside the frame
    }
}

// Header checks: a change to a valid file, and whether the file is still accepted.
TEST(CharacterFileTest, HeaderChecksRefuseAndClose)
{
    const QByteArray valid = CharacterFile(kCharFileVersion2, {GestureDef{"RestPose", 0, false, "", "", {{}}, 0}});
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> change;
        bool accepted;
    };
    // Offset 12 is the NUL that ends the identifier, 16 the version, 36 the file size, 52 the
    // gesture count. A count of 400 needs 54 + 400 * 21 = 8454 bytes for header and directory. The
    // last case repairs the size field after the cut, so that the incomplete 54-byte header is
    // what gets the file refused.
    const std::vector<Case> cases{
        {"as written", [](QByteArray&) {}, true},
        {"size field one byte off", [](QByteArray& b) { base::writeU32(b.data() + 36, std::uint32_t(b.size() + 1)); }, false},
        {"identifier in other letter case", [](QByteArray& b) { b[0] = 'd'; }, false},
        {"identifier longer", [](QByteArray& b) { b[12] = 'X'; }, false},
        {"bytes after the NUL", [](QByteArray& b) { b[13] = 'X'; b[15] = 'Y'; }, true},
        {"version 4", [](QByteArray& b) { base::writeU32(b.data() + 16, 0x00040000); }, false},
        {"version with low bits", [](QByteArray& b) { base::writeU32(b.data() + 16, 0x00020001); }, false},
        {"directory past the end", [](QByteArray& b) { base::writeU16(b.data() + 52, 400); }, false},
        {"no gestures", [](QByteArray& b) { base::writeU16(b.data() + 52, 0); }, true},
        {"cut inside the header", [](QByteArray& b) { b.truncate(53); FixFileSize(b); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = valid;
        c.change(bytes);
        TCharacterFile file;
        EXPECT_EQ(file.OpenBytes(bytes), c.accepted);
        EXPECT_EQ(file.IsOpen(), c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(file.Gestures().empty());
        }
    }
}

TEST(CharacterFileTest, RefusedFileOnDiskIsClosed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray bytes = CharacterFile(kCharFileVersion1, {GestureDef{"RestPose", 0, false, "", "", {{}}, 0}});
    base::writeU32(bytes.data() + 36, 1);
    const QString path = dir.filePath("refused.chr");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    TCharacterFile file;
    EXPECT_FALSE(file.Open(path));
    EXPECT_FALSE(file.IsOpen());
    // On Windows a file that is still open can normally not be deleted, so success there shows
    // that the refused Open let go of it.
    EXPECT_TRUE(QFile::remove(path)); // nothing holds it
    EXPECT_FALSE(file.Open(dir.filePath("missing.chr")));
}

// Damage inside the directory or a record: the gesture is not in the directory, the rest stays.
TEST(CharacterFileTest, DamagedRecordsAreGesturesNotInTheDirectory)
{
    const std::vector<GestureDef> gestures{GestureDef{"Good", 0, false, "", "", {{}, {}}, 0},
                                            GestureDef{"Bad", 0, false, "", "", {{}, {}}, 0}};
    const QByteArray valid = CharacterFile(kCharFileVersion1, gestures);
    // Address field of the second directory entry: 54 + 21 skips the header and the first entry,
    // 16 skips the name.
    const std::uint32_t badAt = base::readU32(valid.data() + 54 + 21 + 16);
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> change;
        bool listed; // found by name after the file opened
    };
    // The 35-byte head decides whether a gesture is listed when the file opens: with 20 bytes left
    // it does not fit, and the name is not found. Damage behind the head shows only in
    // LoadGesture. The frame count lies at badAt + 33 and the first picture at badAt + 35 + 12,
    // behind its duration and move.
    const std::vector<Case> cases{
        {"address beyond the end", [](QByteArray& b) { base::writeU32(b.data() + 54 + 21 + 16, std::uint32_t(b.size() + 10)); }, false},
        {"head cut by the end", [](QByteArray& b) { base::writeU32(b.data() + 54 + 21 + 16, std::uint32_t(b.size() - 20)); }, false},
        {"frame count 65535 with 20 bytes left",
         [&](QByteArray& b) {
             b.truncate(badAt + 33 + 2 + 20);
             base::writeU16(b.data() + badAt + 33, 0xFFFF);
             FixFileSize(b);
         },
         true},
        {"trailing count beyond the end", [](QByteArray& b) { base::writeU32(b.data() + b.size() - 4, 100); }, true},
        {"frame picture garbled", [&](QByteArray& b) { std::memset(b.data() + badAt + 35 + 12, 0x5A, 8); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = valid;
        c.change(bytes);
        TCharacterFile file;
        ASSERT_TRUE(file.OpenBytes(bytes));
        EXPECT_TRUE(file.LoadGesture(file.IndexOf("Good")));
        EXPECT_EQ(file.IndexOf("Bad") == 1, c.listed);
        // For the cases still listed, this failed load is what takes the name out of the look-up
        // below, so the order of these two checks matters.
        EXPECT_FALSE(file.LoadGesture(1));
        EXPECT_EQ(file.IndexOf("Bad"), -1); // a record that failed stays out
    }
}

TEST(CharacterFileTest, CorruptedFilesNeverCrash)
{
    for (std::uint32_t version : {kCharFileVersion1, kCharFileVersion3}) {
        const QByteArray valid = CharacterFile(
            version, {GestureDef{"RestPose", 2, false, "", "", {{}, {2, 1, 1, qRgb(1, 2, 3)}}, 3},
                      GestureDef{"Wave", 1, true, "RestPose", "", {{}}, 0}});
        lumora::test::runCorruption(valid, 300, [](const QByteArray& mutated) {
            // A change of length makes the size field wrong, and the file is refused at once. The
            // second round repairs that field so that damaged directories and records are reached
            // as well.
            for (bool fixSize : {false, true}) {
                QByteArray bytes = mutated;
                if (fixSize)
                    FixFileSize(bytes);
                TCharacterFile file;
                if (!file.OpenBytes(bytes))
                    continue;
                for (int i = 0; i < int(file.Gestures().size()); ++i)
                    if (auto g = file.LoadGesture(i))
                        for (const auto& f : g->FFrames)
                            (void)f->AlphaAt(1, 1);
            }
        });
    }
}

TEST(CharacterFileTest, WritersGiveTheVersion12Form)
{
    // Names are cut at 15 characters and at their first NUL.
    QByteArray field;
    base::ByteWriter w(field);
    // Written names leave room for a NUL: 18 characters become 15 plus the NUL, although the
    // reader accepts 16 without one.
    WriteNameField(w, "ABCDEFGHIJKLMNOPQR");
    WriteNameField(w, QString("Wa") + QChar(0) + "ve");
    ASSERT_EQ(field.size(), 32);
    base::ByteReader r(field);
    QString a, b;
    ASSERT_TRUE(ReadNameField(r, a) && ReadNameField(r, b));
    EXPECT_EQ(a, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(b, "Wa");

    // A written gesture reads back frame for frame.
    const GestureDef def{"Wave", 1, true, "Turn", "Bow", {{5, -3, 7, qRgb(10, 20, 30)}, {1, 2, 2, qRgb(40, 50, 60)}}, 0};
    const QByteArray record = test::GestureRecord(kCharFileVersion2, def);
    base::ByteReader in(record);
    TGesture read;
    ASSERT_TRUE(read.Load(in, kCharFileVersion2));
    // Load must use up the record exactly; bytes left over would mean that a frame or the trailing
    // count was read at the wrong size.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(read.FStyle, 1);
    EXPECT_EQ(read.PreviousGesture(), "Turn");
    EXPECT_EQ(read.NextGesture(), "Bow");
    ASSERT_EQ(read.FrameCount(), 2);
    EXPECT_EQ(read.FFrames[0]->FDuring, 5u);
    EXPECT_EQ(read.FFrames[0]->FDx, -3);
    EXPECT_EQ(read.FFrames[0]->FDy, 7);
    EXPECT_EQ(read.FFrames[1]->Dib()->Image().pixel(0, 0), qRgb(40, 50, 60));
    // A frame without a picture cannot be written in this form.
    TFrameObj empty;
    QByteArray none;
    base::ByteWriter nw(none);
    EXPECT_FALSE(empty.Write(nw));
}

} // namespace
} // namespace lumora::scene
