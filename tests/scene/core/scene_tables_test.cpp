/*
 * Checks how single image and sound entries are read from records, reloaded, cleaned and written
 * back, mostly against bytes laid out by hand. LoadFromStream reads a record's head and notes
 * where the content lies, and either takes the content at once or leaves it to a later Reload from
 * the open scene file. Content that is missing or cut short gives a placeholder cross for a
 * picture, and no data plus an error flag for a sound. SaveToStream is checked by comparing bytes
 * or by reading its output again, and the last test reads pictures and text from database memos.
 */
#include "scene/core/scene_tables.h"

#include "base/image/dib_object.h"
#include "database/memo_fixture.h"
#include "support/test_output.h"

#include <QBuffer>
#include <QImageWriter>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lumora::scene {
namespace {

// Little-endian record builder: the readers are checked against bytes laid out by hand.
struct Bytes {
    QByteArray b;
    // Each call returns the builder, so a record is one chain that ends in .b. Multi-byte values
    // go out low byte first: u16(0x1234) gives 34 12.
    Bytes& u8(int v) { b.append(char(v)); return *this; }
    Bytes& u16(int v) { u8(v & 0xFF); return u8((v >> 8) & 0xFF); }
    Bytes& u32(quint32 v) { u16(int(v & 0xFFFF)); return u16(int(v >> 16)); }
    Bytes& utf16(const QString& s) { for (QChar c : s) u16(c.unicode()); return *this; }
    Bytes& raw(const QByteArray& r) { b.append(r); return *this; }
};

// An image entry record whose content is a picture-file name (count includes the NUL).
QByteArray PictureNameRecord(const QString& name, int flags)
{
    const int n = int(name.size()) + 1;
    // For the name "x" the size is 2 * 2 + 2 = 6 bytes: the count, the letter and the closing
    // zero. The 12345 lies far beyond such a record and so cannot serve as a position in it.
    return Bytes().u32(12345).u32(quint32(2 * n + 2)).u8(flags | 0x02).u16(n).utf16(name).u16(0).b;
}

QByteArray SmallDex(QColor colour)
{
    QImage image(4, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    base::TDibObject dib;
    dib.AssignBitmap(image);
    return dib.EncodeDex(100);
}

bool IsPlaceholder(const TDibEntry& entry)
{
    return entry.Dib() && entry.Dib()->Image().convertToFormat(QImage::Format_ARGB32) ==
                              MakeMissingPictureImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(SceneTables, PlaceholderIsARedCrossOnTransparent)
{
    const QImage image = MakeMissingPictureImage();
    test::SaveTestOutput(image, QStringLiteral("scene_tables_placeholder"));
    ASSERT_EQ(image.size(), QSize(50, 50));
    EXPECT_EQ(image.pixel(25, 24), 0xFFFF0000u);   // where the arms cross
    EXPECT_EQ(image.pixel(5, 5), 0xFFFF0000u);     // on the upper-left arm
    // The corners are clear, so the arms end short of them, and the points near the middle of the
    // edges would be coloured by an upright cross.
    for (QPoint p : {QPoint(0, 0), QPoint(49, 0), QPoint(25, 2), QPoint(2, 25), QPoint(47, 25)})
        EXPECT_EQ(qAlpha(image.pixel(p)), 0) << p.x() << "," << p.y();
}

TEST(SceneTables, PictureNamesStayBesideTheScene)
{
    struct Row {
        QString stored;
        QString base;
    };
    // The part after the last separator of either kind counts, so "a/b\c" gives "c". A last part
    // that is empty, "." or "..", or a name with a NUL in it, gives no name.
    const Row rows[] = {{"x", "x"},       {"../x", "x"}, {"a/b\\c", "c"}, {"", ""},
                        {"..", ""},       {".", ""},     {"a/..", ""},    {QString::fromLatin1("a\0b", 3), ""},
                        {"C:\\w\\p", "p"}, {"/etc/", ""}};
    for (const Row& row : rows) {
        EXPECT_EQ(PictureFileBaseName(row.stored), row.base) << row.stored.toStdString();
        if (row.stored.contains(QChar(0)))
            continue; // in a record the NUL ends the stored name
        TDibEntry entry;
        TTableLoadContext context{QStringLiteral("/scene"), false, false};
        const QByteArray record = PictureNameRecord(row.stored, 0);
        base::ByteReader in(record);
        // A name that gives no file still lets the record load and consumes it to its end, so the
        // records behind it can be read; IsValid is what turns false.
        ASSERT_TRUE(entry.LoadFromStream(in, context));
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(entry.IsValid(), !row.base.isEmpty());
        EXPECT_EQ(entry.PictureFilePath(), row.base.isEmpty() ? QString() : "/scene/" + row.base + ".rvi");
        // Nothing was found, so the cross is shown, never an error.
        EXPECT_TRUE(IsPlaceholder(entry));
    }
}

TEST(SceneTables, LongPictureNameKeepsAtMost256Characters)
{
    const QString name(300, u'n');
    // The record holds 300 characters and the zero, 604 bytes of content with the count. All of it
    // must be consumed although 256 characters are kept, or the next record would be read from the
    // middle of the name.
    const QByteArray record = PictureNameRecord(name, 1);
    base::ByteReader in(record);
    TDibEntry entry;
    ASSERT_TRUE(entry.LoadFromStream(in, {}));
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(entry.Filename, QString(256, u'n'));
    EXPECT_FALSE(entry.Dib()); // loads when used
}

TEST(SceneTables, ImageHeadFlagsDecideWhenThePictureLoads)
{
    const QByteArray dex = SmallDex(Qt::blue);
    struct Row {
        int flags;
        bool design;
        bool always;
        bool loadWhenUsed;
        bool loadedNow;
    };
    // Flag 1 puts loading off. Design mode loads at once but keeps LoadWhenUsed set, while the
    // last context value loads at once and clears it.
    const Row rows[] = {{0, false, false, false, true}, {1, false, false, true, false},
                        {1, true, false, true, true},   {1, false, true, false, true}};
    for (const Row& row : rows) {
        // Three bytes before the record and a 9-byte head put the content at 12, whatever the
        // stored 999 says. The 7 behind it shows that reading stops at the end of the content.
        const QByteArray file = Bytes().raw("XYZ").u32(999).u32(quint32(dex.size())).u8(row.flags).raw(dex).u8(7).b;
        base::ByteReader in(file);
        in.skip(3);
        TDibEntry entry;
        ASSERT_TRUE(entry.LoadFromStream(in, {QString(), row.design, row.always}));
        EXPECT_EQ(entry.Position, 12u); // the real position after the head, not the stored one
        EXPECT_EQ(in.pos(), std::size_t(12 + dex.size()));
        EXPECT_EQ(entry.LoadWhenUsed, row.loadWhenUsed);
        EXPECT_EQ(bool(entry.Dib()), row.loadedNow) << row.flags;

        // First use from the open file.
        QByteArray copy = file;
        QBuffer open(&copy);
        open.open(QIODevice::ReadOnly);
        entry.Reload(&open);
        ASSERT_TRUE(entry.Dib());
        EXPECT_EQ(entry.Dib()->Image().pixel(0, 0), QColor(Qt::blue).rgba());
    }
}

TEST(SceneTables, ImageRecordThatDoesNotFitFails)
{
    const QByteArray record = Bytes().u32(0).u32(1000).u8(1).raw("short").b;
    base::ByteReader in(record);
    TDibEntry entry;
    EXPECT_FALSE(entry.LoadFromStream(in, {}));
    // A name count beyond the content.
    const QByteArray name = Bytes().u32(0).u32(4).u8(2).u16(500).u16('a').b;
    base::ByteReader in2(name);
    EXPECT_FALSE(TDibEntry().LoadFromStream(in2, {}));
}

TEST(SceneTables, ImageFileCutAfterOpeningGivesThePlaceholder)
{
    const QByteArray dex = SmallDex(Qt::green);
    QByteArray file = Bytes().u32(0).u32(quint32(dex.size())).u8(1).raw(dex).b;
    base::ByteReader in(file);
    TDibEntry entry;
    ASSERT_TRUE(entry.LoadFromStream(in, {}));
    QByteArray cut = file.left(file.size() - 10);
    QBuffer open(&cut);
    open.open(QIODevice::ReadOnly);
    entry.Reload(&open);
    EXPECT_TRUE(IsPlaceholder(entry));
}

TEST(SceneTables, MissingPictureShowsCrossUntilRecheckFindsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray record = PictureNameRecord(QStringLiteral("pic"), 0);
    base::ByteReader in(record);
    TDibEntry entry;
    ASSERT_TRUE(entry.LoadFromStream(in, {dir.path(), false, false}));
    EXPECT_TRUE(IsPlaceholder(entry));
    EXPECT_FALSE(entry.Recheck());

    QFile out(dir.filePath(QStringLiteral("pic.rvi")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(SmallDex(Qt::yellow));
    out.close();
    EXPECT_TRUE(entry.Recheck());
    ASSERT_TRUE(entry.Dib());
    EXPECT_EQ(entry.Dib()->Image().pixel(1, 1), QColor(Qt::yellow).rgba());
}

TEST(SceneTables, CleanKeepsImagesThatCannotBeLoadedAgain)
{
    const QByteArray dex = SmallDex(Qt::red);
    const QByteArray file = Bytes().u32(0).u32(quint32(dex.size())).u8(1).raw(dex).b;
    QByteArray copy = file;
    QBuffer open(&copy);
    open.open(QIODevice::ReadOnly);

    TDibEntry stored; // load when used, from the scene file
    base::ByteReader in(file);
    ASSERT_TRUE(stored.LoadFromStream(in, {}));
    stored.Reload(&open);
    ASSERT_TRUE(stored.Dib());
    const auto shown = stored.Dib(); // an object still showing it

    TDibEntry runtime; // made at run time: no position, no file
    auto made = std::make_shared<base::TDibObject>();
    made->AssignBitmap(QImage(2, 2, QImage::Format_ARGB32_Premultiplied));
    runtime.Replace(made);
    // With this mark off, the picture must be kept because there is nothing to load it from.
    // Further down, Remove is tried with LoadWhenUsed on, and the picture stays even then.
    runtime.FHasReplaced = false;
    runtime.LoadWhenUsed = false;

    TDibEntry replaced;
    base::ByteReader in2(file);
    ASSERT_TRUE(replaced.LoadFromStream(in2, {}));
    // This entry could be read from the file, but that would bring back the old picture and not
    // the new one.
    replaced.Replace(made);

    stored.Clean();
    runtime.Clean();
    runtime.LoadWhenUsed = true;
    runtime.Remove();
    replaced.Clean();
    EXPECT_FALSE(stored.Dib());
    EXPECT_EQ(runtime.Dib(), made);
    EXPECT_EQ(replaced.Dib(), made);
    EXPECT_EQ(shown->Image().pixel(0, 0), QColor(Qt::red).rgba()); // the object's pixels stay valid
    stored.Reload(&open);
    ASSERT_TRUE(stored.Dib());
    EXPECT_EQ(stored.Dib()->Image().pixel(0, 0), QColor(Qt::red).rgba());
}

TEST(SceneTables, SoundNameFieldGivesStyleAndName)
{
    struct Row {
        QByteArray field; // without the length and the NUL
        int style;
        QString name;
    };
    // A first byte from 1 to 4 is the style and the rest is the name; in "Abc" the first byte is
    // part of the name and the style is 1. The literals are split because "b" is a hex digit and
    // would otherwise be taken into the \x escape.
    const Row rows[] = {{"", 1, "Sound_"},           {"\x01" "bell", 1, "bell"},
                        {"\x02" "bell", 2, "bell"},  {"\x03" "x", 3, "x"},
                        {"\x04" "", 4, ""},          {"Abc", 1, "Abc"}};
    for (const Row& row : rows) {
        Bytes rec;
        rec.u16(int(row.field.size()));
        if (!row.field.isEmpty())
            rec.raw(row.field).u8(0);
        rec.u32(77).u32(3).u8(0).raw("abc");
        base::ByteReader in(rec.b);
        TSoundEntry entry;
        ASSERT_TRUE(entry.LoadFromStream(in, {}));
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(entry.SoundStyle, row.style) << row.field.toStdString();
        EXPECT_EQ(entry.SoundName, row.name);
        // The data is the last 3 bytes: for the empty name the head ends at 2 + 9 = 11. The stored
        // 77 is not used.
        EXPECT_EQ(entry.Position, std::uint32_t(rec.b.size() - 3));
        EXPECT_FALSE(entry.LoadWhenUsed);
        EXPECT_EQ(entry.Buffer(), QByteArray("abc"));
    }
}

TEST(SceneTables, SoundSizeBeyondTheFileGivesNoData)
{
    for (int flag : {0, 1}) {
        const QByteArray rec = Bytes().u16(0).u32(0).u32(0x7FFFFFFF).u8(flag).raw("abc").b;
        base::ByteReader in(rec);
        TSoundEntry entry;
        EXPECT_FALSE(entry.LoadFromStream(in, {}));
        EXPECT_FALSE(entry.HasBuffer());
        EXPECT_TRUE(entry.soundBufferError);
    }
}

TEST(SceneTables, SoundFileCutAfterOpeningGivesNoData)
{
    const QByteArray rec = Bytes().u16(0).u32(0).u32(5).u8(1).raw("hello").b;
    base::ByteReader in(rec);
    TSoundEntry entry;
    ASSERT_TRUE(entry.LoadFromStream(in, {}));
    EXPECT_FALSE(entry.HasBuffer());

    QByteArray whole = rec;
    QBuffer open(&whole);
    open.open(QIODevice::ReadOnly);
    ASSERT_TRUE(entry.Reload(&open));
    EXPECT_EQ(entry.Buffer(), QByteArray("hello"));
    // Drops the data that was read, so the next Reload has to go to the shorter file.
    entry.Remove();

    QByteArray cut = rec.left(rec.size() - 2);
    QBuffer shorter(&cut);
    shorter.open(QIODevice::ReadOnly);
    // Three of the five bytes are there, but the entry hands out none rather than a part.
    EXPECT_FALSE(entry.Reload(&shorter));
    EXPECT_FALSE(entry.HasBuffer());
    EXPECT_TRUE(entry.soundBufferError);
}

TEST(SceneTables, SoundQueueItemsLoseDeletedEntries)
{
    TSoundList list;
    auto entry = std::make_shared<TSoundEntry>();
    EXPECT_EQ(list.Add({ObjRef(), 5, entry}), 0);
    EXPECT_EQ(list.Add({ObjRef(), 6, entry}), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetItem(2), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);
    ASSERT_NE(list.GetItem(1), nullptr);
    EXPECT_EQ(list.GetItem(1)->ID, 6);
    // The queue holds no share in the entry: when the last owner lets go, the item stays and its
    // link is empty.
    entry.reset();
    EXPECT_FALSE(list.GetItem(0)->Entry.lock());
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(SceneTables, SoundRecordsWriteWhatTheyRead)
{
    struct Row {
        int style;
        QString name;
        QByteArray field;
    };
    // Style 9 is outside 1 to 4 and is written as 1. A name of 300 characters is cut to 254, which
    // makes a field of 255 bytes with the style.
    const Row rows[] = {{3, "bell", "\x03" "bell"}, {9, "x", "\x01" "x"},
                        {2, QString(300, u'n'), "\x02" + QByteArray(254, 'n')}};
    for (const Row& row : rows) {
        QByteArray rec = Bytes().u16(0).u32(0).u32(2).u8(0).raw("ok").b;
        base::ByteReader in(rec);
        TSoundEntry entry;
        ASSERT_TRUE(entry.LoadFromStream(in, {}));
        entry.SoundStyle = row.style;
        entry.SoundName = row.name;
        QByteArray out("pre");
        // The second argument is added to the offset in the buffer. For bell the stored position
        // is 100 + 3 + 2 + 5 + 1 + 9 = 120, where "ok" starts.
        ASSERT_TRUE(entry.SaveToStream(out, 100));
        const QByteArray expected = Bytes().raw("pre").u16(int(row.field.size())).raw(row.field).u8(0)
                                        .u32(quint32(100 + 3 + 2 + row.field.size() + 1 + 9)).u32(2).u8(0).raw("ok").b;
        EXPECT_EQ(out, expected);
    }
    // A load-when-used entry that does not hold its data writes nothing.
    TSoundEntry unloaded;
    unloaded.Size = 5;
    QByteArray out;
    EXPECT_FALSE(unloaded.SaveToStream(out, 0));
    EXPECT_TRUE(out.isEmpty());
}

TEST(SceneTables, ImageRecordsWriteAndReadBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray dex = SmallDex(Qt::cyan);
    const QByteArray file = Bytes().u32(0).u32(quint32(dex.size())).u8(0).raw(dex).b;
    base::ByteReader in(file);
    TDibEntry embedded;
    ASSERT_TRUE(embedded.LoadFromStream(in, {dir.path(), false, false}));
    QByteArray out("ab");
    ASSERT_TRUE(embedded.SaveToStream(out, 0));
    base::ByteReader back(out);
    back.skip(2);
    TDibEntry again;
    ASSERT_TRUE(again.LoadFromStream(back, {}));
    EXPECT_EQ(again.Position, 11u);
    ASSERT_TRUE(again.Dib());
    EXPECT_EQ(again.Dib()->Image().pixel(2, 1), QColor(Qt::cyan).rgba());

    // A picture-file entry writes its picture beside the scene, only under its own name.
    for (const QString& name : {QStringLiteral("../up"), QStringLiteral("..")}) {
        const QByteArray record = PictureNameRecord(name, 0);
        base::ByteReader r(record);
        TDibEntry entry;
        ASSERT_TRUE(entry.LoadFromStream(r, {dir.path(), false, false}));
        QByteArray saved;
        // The name "../up" is reduced to "up" and is saved inside the folder; ".." leaves no name,
        // so the save fails.
        EXPECT_EQ(entry.SaveToStream(saved, 0), name != "..");
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("../up.rvi"))));
    }
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("up.rvi"))));
}

QByteArray PackedBitmap(int width, int height, const QByteArray& pixels)
{
    // The 40-byte info header of a Windows bitmap, 24 bits per pixel and without a file header.
    // Pixel rows are filled up to a multiple of 4 bytes: two pixels take 6 bytes and 2 of filling.
    return Bytes().u32(40).u32(quint32(width)).u32(quint32(height)).u16(1).u16(24).u32(0).u32(0)
        .u32(0).u32(0).u32(0).u32(0).raw(pixels).b;
}

TEST(SceneTables, MemoReadersTakeTheKindTheMemoRecords)
{
    database::testing::Memos memos;
    QByteArray png;
    {
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        QImage image(3, 3, QImage::Format_RGB32);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(&out, "PNG"));
    }
    struct Row {
        QByteArray data;
        int kind;
        QRgb pixel; // 0: no picture
        QString text;
    };
    // The recorded kind selects the reader, not the bytes: the same PNG is a picture under 5 and
    // 12 but nothing under 4. The second bitmap claims 10000 * 10000 * 3 bytes, about 300 MB, and
    // holds 60, so it gives no picture. Text ends at the first zero, one byte for kind 1 and two
    // for kind 7.
    const Row rows[] = {
        {PackedBitmap(2, 1, QByteArray("\xff\x00\x00\x00\x00\xff\x00\x00", 8)), 3, 0xFF0000FFu, {}},
        {PackedBitmap(10000, 10000, QByteArray(60, '\0')), 3, 0, {}},
        {png, 5, 0xFF00FF00u, {}},
        {png, 12, 0xFF00FF00u, {}},
        {SmallDex(Qt::blue), 9, 0xFF0000FFu, {}},
        {QByteArray("abc\xe9\0def", 8), 1, 0, QString::fromLatin1("abc\xe9")},
        {Bytes().utf16(QStringLiteral("h\u00e9")).u16(0).u16('z').b, 7, 0, QStringLiteral("h\u00e9")},
        {png, 4, 0, {}},
    };
    for (const Row& row : rows) {
        memos.store(1, row.data, std::uint8_t(row.kind));
        std::unique_ptr<base::TDibObject> dib = ReadMemoDib(&memos.obj, QStringLiteral("NOTE"));
        EXPECT_EQ(bool(dib), row.pixel != 0) << row.kind;
        if (dib && row.pixel) {
            EXPECT_EQ(dib->Image().pixel(0, 0), row.pixel) << row.kind;
        }
        EXPECT_EQ(TextOfMemoField(&memos.obj, QStringLiteral("NOTE")), row.text) << row.kind;
    }
    memos.obj.ODF()->Go(2); // an empty memo
    EXPECT_FALSE(ReadMemoDib(&memos.obj, QStringLiteral("NOTE")));
    EXPECT_TRUE(TextOfMemoField(&memos.obj, QStringLiteral("NOTE")).isEmpty());
    memos.obj.ODF()->Go(1);
    EXPECT_FALSE(ReadMemoDib(&memos.obj, QStringLiteral("NAME"))); // not a memo field
    EXPECT_FALSE(ReadMemoDib(&memos.obj, QStringLiteral("NONE")));
    EXPECT_FALSE(ReadMemoDib(nullptr, QStringLiteral("NOTE")));
}

} // namespace
} // namespace lumora::scene
