/*
 * Checks how a scene is read from, written to and merged from the bytes of scene files. SceneFile
 * collects the parts of a file, and Build() joins them through the little-endian builder Le,
 * calling each image and sound record with the offset it lands on because the record stores its
 * own data position. The tests put those bytes into a temporary folder or a buffer, load them
 * through TDGScene and compare its state, its log or the bytes it writes back. The fixture
 * registers the picture kind before a test and clears the shared registry afterwards. Procedure
 * records are also checked alone.
 */
#include "scene/core/scene.h"

#include "base/image/dib_object.h"
#include "scene/core/procedures.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_tables.h"
#include "support/stub_kinds.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>

namespace lumora::scene {
namespace {

// Scene files are laid out here from the byte tables of the format, field by field; the
// reader is checked against these bytes, the writer against the same bytes.
struct Le {
    // The size of these bytes is also the offset of whatever is appended next; Build() uses it to
    // place image and sound records.
    QByteArray b;
    // Appends the low width bytes of value, lowest first, and drops the bits above them, so
    // u16(0x1234) gives the bytes 34 12. Returning *this lets a record be written as one chain in
    // the order of its fields.
    Le& n(quint64 value, int width)
    {
        for (int i = 0; i < width; ++i)
            b.append(char((value >> (8 * i)) & 0xFF));
        return *this;
    }
    Le& u8(quint64 v) { return n(v, 1); }
    Le& u16(quint64 v) { return n(v, 2); }
    Le& u32(quint64 v) { return n(v, 4); }
    Le& raw(QByteArrayView r) { b.append(r); return *this; }
    Le& zeros(qsizetype count) { b.append(count, '\0'); return *this; }
    // A counted 8-bit text: N = length + 1, the text, NUL.
    Le& counted(QByteArrayView text) { return u16(quint64(text.size()) + 1).raw(text).u8(0); }
};

// A record whose stored position depends on where it lands in the file.
using Placed = std::function<QByteArray(quint32 at)>;

// The head is 4 bytes of position, 4 of size and 1 of flags, so the content starts 9 bytes after
// the record. A flag of 1 makes the loaded entry wait for its first use, as the reading test shows
// with the red image.
Placed ImageRecord(const QByteArray& content, int flags)
{
    // Captured by value, since the record is only made in Build(), long after the arguments of
    // this call are gone.
    return [=](quint32 at) { return Le().u32(at + 9).u32(quint64(content.size())).u8(quint64(flags)).raw(content).b; };
}

// The length word counts the style byte and the name but not the NUL behind them, unlike
// Le::counted(), which includes the NUL.
Placed SoundRecord(int style, const QByteArray& name, const QByteArray& data, bool loadWhenUsed)
{
    return [=](quint32 at) {
        const QByteArray field = QByteArray(1, char(style)) + name;
        // Steps over the length word, the text, its NUL and the 9 bytes of position, size and
        // flag. For style 2 and "bell" the text is 5 bytes, so the data starts at + 2 + 5 + 1 + 9
        // = at + 17.
        const quint32 dataAt = at + 2 + quint32(field.size()) + 1 + 9;
        return Le().u16(quint64(field.size())).raw(field).u8(0).u32(dataAt).u32(quint64(data.size()))
            .u8(loadWhenUsed ? 1 : 0).raw(data).b;
    };
}

// One code byte selects what the macro belongs to, and the counted source follows: code 1 reads
// back as key slot 1 pressed, 12 as slot 2 released, 32 as the init macro and 38 as the close
// macro.
QByteArray MacroEntry(int code, QByteArrayView text) { return Le().u8(quint64(code)).counted(text).b; }

// Procedures share the macro list of the file and are told apart by the mark byte 254. In the
// types, 2 reads back as Number and 3 as String; a return type of 0 makes a Sub, while 2 or 3
// makes a Function.
QByteArray ProcedureEntry(QByteArrayView name, std::vector<std::pair<QByteArray, int>> params, int returnType,
                          QByteArrayView body)
{
    Le le;
    le.u8(254).counted(name).u16(params.size());
    // Each parameter is its counted name followed by one type byte; the count before them is all
    // that tells the reader where the return type begins.
    for (const auto& [param, type] : params)
        le.counted(param).u8(quint64(type));
    return le.u8(quint64(returnType)).counted(body).b;
}

// Gives 32 lower-case hex characters, the form in which the digest stands in the file. The name is
// hashed without its extension: "Lesson" for Lesson.scn.
QByteArray Md5Hex(const QString& name)
{
    return QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex();
}

// The parts of one file, with defaults that form a valid empty scene. Tests change single fields
// to get a special or damaged file; Build() itself checks nothing.
struct SceneFile {
    QByteArray signature = "kelvandorion Animation";
    quint32 version = 0x00090000;
    // An empty optional means the true count or size is written. A value overrides it without
    // changing the data that follows, which is how a file comes to promise more than it holds.
    std::optional<quint32> objectCount, dibCount, soundCount;
    std::optional<int> macroCount, notesSize, importSize;
    quint32 marker = 2008;
    bool sizeX = false, sizeY = true, noAutoDrawing = true;
    QByteArray notes;
    QByteArray importBlock;
    QByteArray digest;
    quint32 quality = 100;
    int size[4] = {800, 600, 640, 480};
    std::vector<Placed> images, sounds;
    std::vector<QByteArray> macros, objects;

    // Joins the parts in file order. The order matters beyond the layout itself, because every
    // byte added before an image or sound record changes the position stored in that record.
    QByteArray Build() const
    {
        Le le;
        // Padding the signature to 41 bytes puts the version at offset 41 whatever the signature's
        // length, so a shortened signature damages nothing else. The signature must not be longer
        // than 41 bytes.
        le.raw(signature).zeros(41 - signature.size()).u32(version);
        le.u32(objectCount.value_or(quint32(objects.size())))
            .u32(dibCount.value_or(quint32(images.size())))
            .u32(soundCount.value_or(quint32(sounds.size())))
            .u16(quint64(macroCount.value_or(int(macros.size()))))
            .u16(0)
            .u32(marker)
            .u8(sizeX)
            .u8(sizeY)
            .u16(quint64(notesSize.value_or(int(notes.size()))))
            .u16(quint64(importSize.value_or(int(importBlock.size()))))
            .u8(noAutoDrawing)
            .u8(0);
        // The digest block is 102 + 4 + 18 = 124 bytes and is left out for version 8. In a version
        // 9 file it begins at 41 + 4 + 28 = 73, so the notes begin at 197.
        if (version != 0x00080000)
            le.raw(digest).zeros(102 - digest.size()).u32(quality).zeros(18);
        le.raw(notes).raw(importBlock);
        for (int s : size)
            le.u32(quint32(s));
        // The size so far is the record's own offset. In the Lesson() file that is 197 + 10 bytes
        // of notes + 160 of import names + 16 of sizes = 383 for the first image, whose content
        // therefore starts at 392.
        for (const Placed& image : images)
            le.raw(image(quint32(le.b.size())));
        for (const Placed& sound : sounds)
            le.raw(sound(quint32(le.b.size())));
        for (const QByteArray& macro : macros)
            le.raw(macro);
        for (const QByteArray& object : objects)
            le.raw(object);
        return le.b;
    }
};

// The names are UTF-16, low byte first, in a field of 160 bytes, so at most 80 units fit. "Extra"
// takes 10 bytes and is followed by 150 zeros.
QByteArray ImportBlock(const QString& names)
{
    Le le;
    for (QChar c : names)
        le.u16(c.unicode());
    return le.zeros(160 - le.b.size()).b;
}

// Encodes a 4 x 3 picture of one colour. The tests call it again to get the expected content, so
// they rely on the same colour giving the same bytes each time.
QByteArray Dex(QColor colour)
{
    QImage image(4, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    base::TDibObject dib;
    dib.AssignBitmap(image);
    return dib.EncodeDex(100);
}

// An object record as the object base writes it (its own tests hold its layout).
QByteArray PictureRecord(const QString& name, int imageId, float x = 10)
{
    // Built through the stub's own Write(), so these records follow any change in the object base.
    // The size matches the 4 x 3 pictures of Dex(), and imageId is an index into the file's image
    // list; -1 is used for an object without a picture.
    test::TPictureStub object;
    object.FName = name;
    object.FID = static_cast<std::int16_t>(imageId);
    object.Fx = x;
    object.FWidth = 4;
    object.FHeight = 3;
    QByteArray out;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(object.Write(out));
    return out;
}

// A record of a kind no library registers: image id, kind 200, no macros, empty text.
QByteArray UnknownKindRecord() { return Le().u16(0xFFFF).u8(200).u16(0).u16(0).b; }

// A file that cannot be opened gives the same empty array as an empty file, so a comparison with
// expected bytes fails instead of the helper.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing truncates, so a test can lay a new file over the last one. The file is
// closed on return, before a scene opens it.
bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A null dib gives a null image instead of being dereferenced. The conversion puts pixels into
// plain ARGB, so red is 0xFFFF0000 whatever format the dib holds.
QImage ImageOf(const base::TDibObject* dib)
{
    return dib ? dib->Image().convertToFormat(QImage::Format_ARGB32) : QImage();
}

// Gives each test its own folder, scene and log. Since the registry of kinds is shared by the
// whole process, it is emptied on both sides of a test: a kind left behind by another test would
// make add() answer something other than Added.
class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kinds().clear();
        ASSERT_EQ(Kinds().add(test::kPictureKind, test::PictureStubKind()), KindRegistry::AddResult::Added);
        ASSERT_TRUE(dir.isValid());
        // Collects the scene's messages, so tests can check both what is reported and that nothing
        // is.
        scene.OnLog = [this](TDGScene&, const QString& line) { log << line; };
    }
    void TearDown() override { Kinds().clear(); }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // The file the writer must give back byte for byte: entries of both kinds, key, scene
    // and procedure entries in the writer's order, two objects.
    SceneFile Lesson() const
    {
        SceneFile f;
        // Matches only a file saved as Lesson.scn. The writer makes the digest from the name it
        // saves under, so byte equality holds for that name alone.
        f.digest = Md5Hex(QStringLiteral("Lesson"));
        // The length is given because the text contains a NUL; without it the notes would end
        // after "notes".
        f.notes = QByteArray("notes\0kept", 10);
        f.importBlock = ImportBlock(QStringLiteral("Extra"));
        // Red is loaded when used and blue at once, and the two sounds are mixed the same way, so
        // each test that loads this file covers both paths.
        f.images = {ImageRecord(Dex(Qt::red), 1), ImageRecord(Dex(Qt::blue), 0)};
        f.sounds = {SoundRecord(2, "bell", "RIFFbell", true), SoundRecord(1, "drum", "RIFFdrum", false)};
        f.macros = {MacroEntry(1, "left down"), MacroEntry(12, "right up"), MacroEntry(32, "init"),
                    MacroEntry(38, "close"),
                    ProcedureEntry("Greet", {{"$who", 3}, {"$times", 2}}, 0, "say $who")};
        f.objects = {PictureRecord(QStringLiteral("Ball"), 0), PictureRecord(QStringLiteral("Box"), 1, 20)};
        return f;
    }

    // Declared before the scene, so the scene is destroyed first and the folder is removed only
    // after it.
    QTemporaryDir dir;
    TDGScene scene;
    QStringList log;
};

// Follows the file from its header to its last object. The extra code byte 40 stands between valid
// macro entries: if the reader took a text after it or left it out of the count, the entries
// behind it would come out wrong.
TEST_F(SceneFileTest, ReadsEveryPartOfAHandBuiltFile)
{
    SceneFile f = Lesson();
    // A code of no macro is the code byte alone; the count counts it.
    f.macros.insert(f.macros.begin() + 2, QByteArray(1, char(40)));
    const QByteArray bytes = f.Build();
    ASSERT_TRUE(WriteBytes(Path("Lesson.scn"), bytes));
    ASSERT_TRUE(scene.LoadFromFile(Path("Lesson.scn")));

    EXPECT_TRUE(scene.SceneReady());
    EXPECT_EQ(scene.Notes(), QByteArray("notes\0kept", 10));
    EXPECT_EQ(scene.SceneToImport, QStringLiteral("Extra"));   // no such file: skipped
    EXPECT_FALSE(scene.EnableSizeX);
    EXPECT_TRUE(scene.EnableSizeY);
    EXPECT_TRUE(scene.DisableAutoDrawing);
    EXPECT_EQ(scene.SceneWidth(), 800);
    EXPECT_EQ(scene.ViewHeight(), 480);
    EXPECT_EQ(scene.VisibleBounds(), QRect(0, 0, 640, 480));
    EXPECT_EQ(scene.ScenePath, dir.path() + u'/');
    EXPECT_EQ(scene.PathRoots().SceneFolder, dir.path() + u'/');

    ASSERT_EQ(scene.DibCount(), 2);
    const TDibEntry* lazy = scene.GetDibEntry(0);
    EXPECT_TRUE(lazy->LoadWhenUsed);
    EXPECT_FALSE(lazy->Dib());                                 // read on first use
    // Position and Size must cut exactly the encoded picture out of the file. Here that is offset
    // 392, past the 9-byte head at 383; the inserted macro byte lies behind the images and does
    // not move them.
    EXPECT_EQ(bytes.mid(qsizetype(lazy->Position), qsizetype(lazy->Size)), Dex(Qt::red));
    EXPECT_EQ(ImageOf(scene.GetDibEntry(1)->Dib().get()).pixel(0, 0), 0xFF0000FFu);

    ASSERT_EQ(scene.SoundCount(), 2);
    EXPECT_EQ(scene.GetSoundEntry(0)->SoundStyle, 2);
    EXPECT_EQ(scene.GetSoundEntry(0)->SoundName, QStringLiteral("bell"));
    EXPECT_FALSE(scene.GetSoundEntry(0)->HasBuffer());
    EXPECT_EQ(scene.GetSoundEntry(1)->Buffer(), QByteArray("RIFFdrum"));

    ASSERT_TRUE(scene.KeyMacro(1, true));
    EXPECT_EQ(scene.KeyMacro(1, true)->Source(), QStringLiteral("left down"));
    // Code 12 is the released half of slot 2; code 1 above is the pressed half of slot 1.
    ASSERT_TRUE(scene.KeyMacro(2, false));
    EXPECT_EQ(scene.KeyMacro(2, false)->Source(), QStringLiteral("right up"));
    ASSERT_TRUE(scene.SceneMacro(smOnInit));
    EXPECT_EQ(scene.SceneMacro(smOnInit)->Source(), QStringLiteral("init"));
    EXPECT_EQ(scene.SceneMacro(smOnClose)->Source(), QStringLiteral("close"));
    ASSERT_EQ(scene.ProcList().Count(), 1);
    // The look-up ignores case, while the header shows the name as it was stored.
    EXPECT_EQ(scene.ProcList().GetProc(u"greet")->HeaderText(), QStringLiteral("Sub Greet ($who String, $times Number)"));

    ASSERT_EQ(scene.ObjectCount(), 2);
    EXPECT_EQ(scene.GetObject(0)->FName, QStringLiteral("Ball"));
    EXPECT_EQ(scene.GetObject(0)->FStyle, test::kPictureKind);
    EXPECT_EQ(scene.GetObject(0)->FParent, &scene);
    EXPECT_EQ(scene.GetObject(1)->FID, 1);
    // The object points at the picture held by the entry, not at a copy of its own.
    EXPECT_EQ(scene.GetObject(1)->FDib, scene.GetDibEntry(1)->Dib().get());
    // Neither the missing import nor the unknown macro code is reported.
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
}

// Without the 124-byte digest block each later part lies that much earlier, so finding the objects
// and the procedure shows that the block was not expected.
TEST_F(SceneFileTest, AVersion8FileHasNoDigest)
{
    SceneFile f = Lesson();
    f.version = 0x00080000;
    ASSERT_TRUE(WriteBytes(Path("Lesson.scn"), f.Build()));
    ASSERT_TRUE(scene.LoadFromFile(Path("Lesson.scn")));
    EXPECT_EQ(scene.ObjectCount(), 2);
    EXPECT_EQ(scene.ProcList().Count(), 1);
    EXPECT_TRUE(scene.ValidFilename());
    // With the check on, a file without a digest has nothing its name could match, so it still
    // loads but its name counts as invalid.
    scene.AutoCheckFileSecurity = true;
    ASSERT_TRUE(scene.LoadFromFile(Path("Lesson.scn")));
    EXPECT_FALSE(scene.ValidFilename());
}

TEST_F(SceneFileTest, FileNameCheck)
{
    const QString vietnamese = QStringLiteral("Bài học");
    QString sevenBit = vietnamese;
    // Each UTF-16 unit above 0x7F becomes one question mark, so "Bài học" turns into "B?i h?c". A
    // digest made from that form must be accepted too.
    for (QChar& c : sevenBit)
        if (c.unicode() > 0x7F)
            c = u'?';
    struct Case {
        const char* what;
        bool check;
        QString stored;     // the name the digest was made of
        QString fileName;   // the name the file has
        bool valid;
    };
    const Case cases[] = {
        {"check off", false, "Other", "Lesson.scn", true},
        {"the file's own name", true, "Lesson", "Lesson.scn", true},
        {"a renamed file", true, "Lesson", "Renamed.scn", false},
        {"UTF-8 bytes of a Vietnamese name", true, vietnamese, vietnamese + ".scn", true},
        {"7-bit form of a Vietnamese name", true, sevenBit, vietnamese + ".scn", true},
        {"a Vietnamese name's digest under another name", true, vietnamese, "Bai hoc.scn", false},
    };
    for (const Case& c : cases) {
        SceneFile f = Lesson();
        f.digest = Md5Hex(c.stored);
        ASSERT_TRUE(WriteBytes(Path(c.fileName), f.Build())) << c.what;
        scene.AutoCheckFileSecurity = c.check;
        // A wrong name does not stop the load; only ValidFilename() tells of it.
        EXPECT_TRUE(scene.LoadFromFile(Path(c.fileName))) << c.what;
        EXPECT_EQ(scene.ValidFilename(), c.valid) << c.what;
    }
}

// Damage in the header, image, sound or macro part fails the load and leaves nothing behind, while
// damage among the objects keeps those read before it and logs one line. The huge counts also
// guard the running time: the reader must not loop or reserve memory for entries the bytes cannot
// hold.
TEST_F(SceneFileTest, DamagedFilesFailOrStopInBoundedWork)
{
    struct Case {
        const char* what;
        // Edits a fresh Lesson() before it is built, so the cases do not affect one another.
        std::function<void(SceneFile&)> damage;
        bool loads;
        int objects;
        int logLines;
    };
    const Case cases[] = {
        {"wrong signature", [](SceneFile& f) { f.signature = "kelvandorion Animatio"; }, false, 0, 0},
        {"unknown version", [](SceneFile& f) { f.version = 0x000A0000; }, false, 0, 0},
        {"no 2008 marker", [](SceneFile& f) { f.marker = 2007; }, false, 0, 0},
        {"image count beyond the bytes", [](SceneFile& f) { f.dibCount = 0x7FFFFFFF; }, false, 0, 0},
        {"sound count beyond the bytes", [](SceneFile& f) { f.soundCount = 0x10000000; }, false, 0, 0},
        {"image content beyond the end",
         [](SceneFile& f) { f.images = {[](quint32 at) { return Le().u32(at + 9).u32(0x7FFFFFF0).u8(1).b; }}; }, false,
         0, 0},
        {"sound name beyond the end",
         [](SceneFile& f) { f.sounds = {[](quint32) { return Le().u16(0xFFF0).raw("ab").b; }}; }, false, 0, 0},
        {"macro count -1", [](SceneFile& f) { f.macroCount = 0xFFFF; }, false, 0, 0},
        {"macro count 30000", [](SceneFile& f) { f.macroCount = 30000; }, false, 0, 0},
        {"notes size 65535", [](SceneFile& f) { f.notesSize = 0xFFFF; }, false, 0, 0},
        {"import size 3: one character, the odd byte dropped",
         [](SceneFile& f) {
             // Three bytes hold one whole UTF-16 unit, "A", and half of another. No scene of that
             // name exists, so the import is skipped without a log line.
             f.importBlock = QByteArray("A\0B", 3);
         },
         true, 2, 0},
        {"object count far beyond the records", [](SceneFile& f) { f.objectCount = 0x7FFFFFFF; }, true, 2, 1},
        {"unknown kind second of three",
         [](SceneFile& f) {
             // Ball comes before the unknown record and is kept; Box comes after it and is not
             // read, which leaves one object.
             f.objects.insert(f.objects.begin() + 1, UnknownKindRecord());
         },
         true, 1, 1},
        {"a record cut short",
         [](SceneFile& f) { f.objects.back().chop(3); }, true, 1, 1},
    };
    for (const Case& c : cases) {
        SceneFile f = Lesson();
        c.damage(f);
        ASSERT_TRUE(WriteBytes(Path("Damaged.scn"), f.Build())) << c.what;
        // Cleared for each case, so after the loop the log holds only the lines of the last one.
        log.clear();
        int errors = 0;
        scene.OnError = [&](TDGScene*, int code, const QString& message) {
            ++errors;
            EXPECT_EQ(code, 1);
            EXPECT_EQ(message, Path("Damaged.scn"));
        };
        EXPECT_EQ(scene.LoadFromFile(Path("Damaged.scn")), c.loads) << c.what;
        EXPECT_EQ(scene.ObjectCount(), c.objects) << c.what;
        EXPECT_EQ(log.size(), c.logLines) << c.what << ": " << log.join(u'|').toStdString();
        // A file read in part counts as loaded, so OnError stays silent and the log alone tells of
        // the loss.
        EXPECT_EQ(errors, c.loads ? 0 : 1) << c.what;
        if (!c.loads) {
            // Counts cannot be negative, so a sum of 0 means that images, sounds and procedures
            // are all empty.
            EXPECT_EQ(scene.DibCount() + scene.SoundCount() + scene.ProcList().Count(), 0) << c.what;
        }
    }
    // Left by the last case, where the second record lost its final 3 bytes. Records are numbered
    // from 1 in the message.
    EXPECT_EQ(log.value(0), QStringLiteral("Object record 2 of 2 is damaged: the rest of the object list was not read"));
}

TEST_F(SceneFileTest, AnUnknownKindIsNamedOnce)
{
    SceneFile f = Lesson();
    f.objects.insert(f.objects.begin() + 1, UnknownKindRecord());
    ASSERT_TRUE(WriteBytes(Path("Lesson.scn"), f.Build()));
    ASSERT_TRUE(scene.LoadFromFile(Path("Lesson.scn")));
    ASSERT_EQ(scene.ObjectCount(), 1);
    EXPECT_EQ(scene.GetObject(0)->FName, QStringLiteral("Ball"));
    // Comparing the whole list also proves that no second line was written for the Box record
    // behind the unknown one.
    EXPECT_EQ(log, QStringList{"Unknown object kind 200 in record 2 of 3: the rest of the object list was not read"});
}

TEST_F(SceneFileTest, SavingUnderItsOwnNameGivesTheSameBytes)
{
    const QByteArray bytes = Lesson().Build();
    const QString path = Path("Lesson.scn");
    ASSERT_TRUE(WriteBytes(path, bytes));
    ASSERT_TRUE(scene.LoadFromFile(path));
    // Both lazy entries must still be unread here. Their bytes then exist only in the file being
    // replaced, so the save has to fetch them from the old file before it is gone.
    ASSERT_FALSE(scene.GetDibEntry(0)->Dib());
    ASSERT_FALSE(scene.GetSoundEntry(0)->HasBuffer());
    ASSERT_TRUE(scene.SaveToFile(path));
    const QByteArray saved = FileBytes(path);
    EXPECT_EQ(saved.size(), bytes.size());
    // Compared inside EXPECT_TRUE so that a failure does not print two binary files; the size
    // check above gives the first hint instead.
    EXPECT_TRUE(saved == bytes);
    // A single remaining file shows that the save left no helper file in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Lesson.scn"});

    // The entries that load when used now read from the new file.
    scene.GetDibEntry(0)->Reload(scene.FileHandle());
    EXPECT_EQ(ImageOf(scene.GetDibEntry(0)->Dib().get()).pixel(1, 1), 0xFFFF0000u);
    ASSERT_TRUE(scene.GetSoundEntry(0)->Reload(scene.FileHandle()));
    EXPECT_EQ(scene.GetSoundEntry(0)->Buffer(), QByteArray("RIFFbell"));

    // And a file saved under a new name reads back as the same scene, byte for byte again.
    ASSERT_TRUE(scene.SaveToFile(Path("Copy.scn")));
    // Saving under a new name makes that file the scene's own.
    EXPECT_EQ(scene.SceneFilename, Path("Copy.scn"));
    TDGScene again;
    ASSERT_TRUE(again.LoadFromFile(Path("Copy.scn")));
    ASSERT_TRUE(again.SaveToFile(Path("Copy.scn")));
    // The digest starts at 41 + 4 = 45 plus 28 bytes of counts and flags, at 73, and is 32
    // characters long. Those characters, now made from "Copy", are the whole difference allowed
    // between the two files.
    EXPECT_TRUE(FileBytes(Path("Copy.scn")) == saved.left(45 + 28) + Md5Hex("Copy") + saved.mid(45 + 28 + 32));
}

// Files may not grow past a limit for the save: the new file cannot be written in full.
class FileSizeLimit {
public:
    // Going past the limit raises SIGXFSZ, which by default ends the process; once it is ignored,
    // the write fails with an error the scene can handle. Only the soft limit is lowered, since an
    // ordinary process could not raise the hard limit again.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old);
        handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    // The limit goes back first, so no write can meet the small limit while the signal has its
    // default action again.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, handler);
    }

private:
    rlimit old{};
    void (*handler)(int) = nullptr;
};

// Each case changes the loaded scene and then makes the save fail, by a cut write or by a text
// whose length does not fit 16 bits (70000 against 65535). The file, the folder and the stored
// positions must be as they were before.
TEST_F(SceneFileTest, AFailedSaveLeavesTheOldFileAndItsEntries)
{
    struct Case {
        const char* what;
        std::function<void(TDGScene&)> change;
        rlim_t sizeLimit;   // 0: none
    };
    const Case cases[] = {
        // Longer notes move every entry that follows: a failed save must not keep the moves.
        {"a write cut short", [](TDGScene& s) { s.SetNotes(QByteArray(50, 'n')); }, 200},
        {"a property text too long for its size",
         [](TDGScene& s) {
             // Notes grow from 10 to 50 bytes, which would move the first image content from 392
             // to 432. The text that does not fit belongs to an object, and objects come last in
             // the file.
             s.SetNotes(QByteArray(50, 'n'));
             s.GetObject(0)->FTextID = QString(70000, u'a');
         },
         0},
        {"notes too long for their size", [](TDGScene& s) { s.SetNotes(QByteArray(70000, 'n')); }, 0},
        {"a macro too long for its size",
         [](TDGScene& s) { s.SetSceneMacro(smOnInit, std::make_unique<TMacroList>(QString(70000, u'x'))); }, 0},
    };
    const QByteArray bytes = Lesson().Build();
    const QString path = Path("Lesson.scn");
    for (const Case& c : cases) {
        // Written and loaded again for each case, because the previous change is still in the
        // scene.
        ASSERT_TRUE(WriteBytes(path, bytes));
        ASSERT_TRUE(scene.LoadFromFile(path));
        const std::uint32_t position = scene.GetDibEntry(0)->Position;
        c.change(scene);
        bool saved = true;
        if (c.sizeLimit > 0) {
            // The limit holds for the whole process, so it covers the save alone and ends with
            // this block. At 200 bytes the file is cut just after its notes begin at 197.
            FileSizeLimit limit(c.sizeLimit);
            saved = scene.SaveToFile(path);
        } else {
            saved = scene.SaveToFile(path);
        }
        EXPECT_FALSE(saved) << c.what;
        EXPECT_TRUE(FileBytes(path) == bytes) << c.what;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Lesson.scn"}) << c.what;
        EXPECT_EQ(scene.GetDibEntry(0)->Position, position) << c.what;
        // The scene must still hold a handle to the old file, and the unchanged position must
        // still find the picture in it.
        scene.GetDibEntry(0)->Reload(scene.FileHandle());
        EXPECT_EQ(ImageOf(scene.GetDibEntry(0)->Dib().get()).pixel(0, 0), 0xFFFF0000u) << c.what;
    }
}

TEST_F(SceneFileTest, ImportMergesAnotherScene)
{
    SceneFile main = Lesson();
    // Lesson() lists Extra, which would otherwise be imported during the load and again by the
    // explicit call.
    main.importBlock.clear();
    SceneFile extra;
    extra.images = {ImageRecord(Dex(Qt::green), 1)};
    // Codes 1 and 38 clash with macros the scene already has, 3 is new, and 32 is the init macro,
    // which is joined instead of chosen. "greet" differs from the scene's Greet only in case and
    // so counts as the same procedure.
    extra.macros = {MacroEntry(1, "extra left"), MacroEntry(3, "extra up key"), MacroEntry(32, "extra init"),
                    MacroEntry(38, "extra close"), ProcedureEntry("greet", {}, 0, "other"),
                    ProcedureEntry("Count", {}, 2, "@Result = 1")};
    extra.objects = {PictureRecord(QStringLiteral("Ball"), 0, 99), PictureRecord(QStringLiteral("Star"), 0)};
    ASSERT_TRUE(WriteBytes(Path("Lesson.scn"), main.Build()));
    ASSERT_TRUE(WriteBytes(Path("Extra.scn"), extra.Build()));
    ASSERT_TRUE(scene.LoadFromFile(Path("Lesson.scn")));
    ASSERT_TRUE(scene.ImportFromFile(Path("Extra.scn")));

    EXPECT_EQ(scene.DibCount(), 3);
    ASSERT_EQ(scene.ObjectCount(), 3);
    EXPECT_EQ(scene.GetObject(0)->Fx, 10);                       // the scene's Ball stays
    const TDGObjBase* star = scene.GetObject(2);
    EXPECT_EQ(star->FName, QStringLiteral("Star"));
    // The scene already had 2 images, so image 0 of the imported file became 2 and the object's id
    // was moved by the same offset.
    EXPECT_EQ(star->FID, 2);                                    // image 0 of the imported file
    EXPECT_EQ(ImageOf(star->FDib).pixel(0, 0), 0xFF00FF00u);   // loaded now: its file is closed
    EXPECT_EQ(scene.KeyMacro(1, true)->Source(), QStringLiteral("left down"));
    EXPECT_EQ(scene.KeyMacro(3, true)->Source(), QStringLiteral("extra up key"));
    // The imported init macro runs ahead of the scene's own, while for the close macro the scene's
    // text stays alone.
    EXPECT_EQ(scene.SceneMacro(smOnInit)->Source(), QStringLiteral("extra init\r\ninit"));
    EXPECT_EQ(scene.SceneMacro(smOnClose)->Source(), QStringLiteral("close"));
    ASSERT_EQ(scene.ProcList().Count(), 2);
    EXPECT_EQ(scene.ProcList().GetProc(u"Greet")->piMacro->Source(), QStringLiteral("say $who"));
    EXPECT_EQ(scene.ProcList().GetProc(u"count")->HeaderText(), QStringLiteral("Function Count : Number"));
    // The offsets apply only while an import runs; left at 2, they would shift the ids of whatever
    // is read next.
    EXPECT_EQ(scene.OffsetDibID(), 0);
    EXPECT_EQ(scene.OffsetSoundID(), 0);

    // A listed scene is imported on load, looked for in the scene's folder whatever folder the
    // name gives; a missing one is skipped.
    main.importBlock = ImportBlock(QStringLiteral(" Missing ; ../Extra"));
    ASSERT_TRUE(WriteBytes(Path("Lesson.scn"), main.Build()));
    ASSERT_TRUE(scene.LoadFromFile(Path("Lesson.scn")));
    // Three again and not more: loading replaces the earlier content before the listed scene is
    // merged in.
    EXPECT_EQ(scene.DibCount(), 3);
    EXPECT_EQ(scene.ObjectCount(), 3);
}

// Covers absolute paths and a relative path with backslashes that climbs out of the folder. The
// files exist at those places, so a refusal cannot be mistaken for a missing file.
TEST_F(SceneFileTest, ImportsStayInsideTheRoots)
{
    QTemporaryDir outside;
    SceneFile extra;
    extra.objects = {PictureRecord(QStringLiteral("Star"), -1)};
    ASSERT_TRUE(WriteBytes(outside.filePath("Extra.scn"), extra.Build()));
    ASSERT_TRUE(WriteBytes(Path("Star.obj"), PictureRecord(QStringLiteral("Star"), -1)));
    ASSERT_TRUE(WriteBytes(outside.filePath("Star.obj"), PictureRecord(QStringLiteral("Star"), -1)));
    ASSERT_TRUE(WriteBytes(Path("Lesson.scn"), Lesson().Build()));
    ASSERT_TRUE(scene.LoadFromFile(Path("Lesson.scn")));
    log.clear();

    EXPECT_FALSE(scene.ImportFromFile(outside.filePath("Extra.scn")));
    EXPECT_EQ(scene.ImportObject(outside.filePath("Star.obj")), nullptr);
    // Both temporary folders have the same parent, so one step up and the other folder's name
    // would reach the file.
    EXPECT_EQ(scene.ImportObject(QStringLiteral("..\\") + QFileInfo(outside.path()).fileName() + "\\Star.obj"), nullptr);
    // One line for each of the three refusals.
    EXPECT_EQ(log.size(), 3);
    EXPECT_EQ(scene.ObjectCount(), 2);

    TDGObjBase* star = scene.ImportObject(QStringLiteral("Star.obj"));
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->FName, QStringLiteral("Star"));
    EXPECT_EQ(scene.ObjectCount(), 3);
}

TEST_F(SceneFileTest, ObjectAndProcedureBlocks)
{
    ASSERT_TRUE(WriteBytes(Path("Lesson.scn"), Lesson().Build()));
    ASSERT_TRUE(scene.LoadFromFile(Path("Lesson.scn")));
    QByteArray objects, procedures;
    ASSERT_TRUE(scene.SaveObjectsTo(objects));
    ASSERT_TRUE(scene.SaveProcsToStream(procedures));
    // A block is a 16-bit count followed by the same records as in a scene file; procedures keep
    // their mark byte 254 there too.
    EXPECT_TRUE(objects == Le().u16(2).raw(PictureRecord("Ball", 0)).raw(PictureRecord("Box", 1, 20)).b);
    EXPECT_TRUE(procedures == Le().u16(1).raw(ProcedureEntry("Greet", {{"$who", 3}, {"$times", 2}}, 0, "say $who")).b);

    TDGScene other;
    // The readers work on these arrays, which therefore stay alive until both loads are done.
    base::ByteReader objectReader(objects), procedureReader(procedures);
    ASSERT_TRUE(other.LoadObjectsFrom(objectReader));
    ASSERT_TRUE(other.LoadProcsFromStream(procedureReader));
    ASSERT_EQ(other.ObjectCount(), 2);
    EXPECT_EQ(other.GetObject(1)->FName, QStringLiteral("Box"));
    EXPECT_EQ(other.ProcList().GetProc(u"GREET")->piParams.size(), 2u);

    const QByteArray empty = Le().u16(0).b;
    base::ByteReader emptyReader(empty);
    // An empty block answers false, yet it still replaces the list: the two objects loaded before
    // are gone.
    EXPECT_FALSE(other.LoadObjectsFrom(emptyReader));
    EXPECT_EQ(other.ObjectCount(), 0);
}

// Read() starts behind the mark byte, which is why mid(1) drops it, while Write() puts it in front
// again. A caller must have consumed the 254 before it calls Read().
TEST(ProcedureRecord, ReadsWritesAndNamesItsHeader)
{
    struct Case {
        QByteArray record;   // after the mark byte
        QString header;
    };
    const Case cases[] = {
        {ProcedureEntry("Greet", {{"$who", 3}, {"$n", 2}}, 0, "say").mid(1), "Sub Greet ($who String, $n Number)"},
        {ProcedureEntry("Total", {}, 2, "@Result = 1").mid(1), "Function Total : Number"},
        {ProcedureEntry("Name", {{"$i", 2}}, 3, " ").mid(1), "Function Name ($i Number) : String"},
        {ProcedureEntry("Odd", {{"$x", 7}}, 0, " ").mid(1), "Sub Odd ($x String)"},
    };
    for (const Case& c : cases) {
        base::ByteReader in(c.record);
        TProcedureInfo procedure;
        ASSERT_TRUE(procedure.Read(in)) << c.header.toStdString();
        // The whole record must be used up, or the next entry of a macro list would be read from
        // the wrong place.
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(procedure.HeaderText(), c.header);
        QByteArray out;
        ASSERT_TRUE(procedure.Write(out));
        // The unknown type 7 is shown as String in the header but written back as 7, so reading
        // and saving does not change it.
        EXPECT_TRUE(out == QByteArray(1, char(254)) + c.record) << c.header.toStdString();
        EXPECT_EQ(procedure.Copy()->HeaderText(), c.header);
    }
    TProcedureInfo none;
    none.piName = QStringLiteral("Empty");
    QByteArray out;
    ASSERT_TRUE(none.Write(out));
    // A procedure without a macro is written with a body of one space, not with an empty text.
    EXPECT_TRUE(out == ProcedureEntry("Empty", {}, 0, " "));
}

TEST(ProcedureRecord, RecordsThatDoNotFitFail)
{
    const QByteArray whole = ProcedureEntry("Greet", {{"$who", 3}}, 0, "say").mid(1);
    // Tries each proper beginning of the record. It is 8 + 2 + 7 + 1 + 1 + 6 = 25 bytes long, so
    // the cuts run from 0 to 24 and end inside each of its fields in turn.
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        const QByteArray part = whole.left(cut);
        base::ByteReader in(part);
        TProcedureInfo procedure;
        EXPECT_FALSE(procedure.Read(in)) << cut;
    }
    // 65,535 parameters promised by a record of a few bytes.
    const QByteArray lying = Le().counted("P").u16(0xFFFF).u8(0).u8(0).b;
    base::ByteReader in(lying);
    TProcedureInfo procedure;
    EXPECT_FALSE(procedure.Read(in));

    procedure.piName = QString(70000, u'p');
    QByteArray out;
    EXPECT_FALSE(procedure.Write(out));
    // A failed write must leave the output untouched, without even the mark byte.
    EXPECT_TRUE(out.isEmpty());
}

// A missing folder and an existing one outside the roots are both refused and leave the path as it
// was. An accepted path ends with a slash, so file names can be appended to it directly.
TEST_F(SceneFileTest, ChangeScenePathStaysInsideTheRoots)
{
    QTemporaryDir outside;
    ASSERT_TRUE(QDir(dir.path()).mkdir("Unit2"));
    ASSERT_TRUE(WriteBytes(Path("Lesson.scn"), Lesson().Build()));
    ASSERT_TRUE(scene.LoadFromFile(Path("Lesson.scn")));
    const QString base = scene.ScenePath;
    scene.ChangeScenePath(QStringLiteral("Missing"));
    EXPECT_EQ(scene.ScenePath, base);
    scene.ChangeScenePath(QStringLiteral("../") + QFileInfo(outside.path()).fileName());
    EXPECT_EQ(scene.ScenePath, base);
    scene.ChangeScenePath(QStringLiteral("Unit2"));
    EXPECT_EQ(scene.ScenePath, Path("Unit2") + u'/');
}

TEST_F(SceneFileTest, AMissingFileIsReported)
{
    int errors = 0;
    scene.ThisIsSubScene = true;
    scene.OnError = [&](TDGScene* sender, int code, const QString& message) {
        ++errors;
        // The sender is null here, so a handler must not use it without a check. Code 2 sets a
        // missing file apart from a damaged one, which is reported with code 1.
        EXPECT_EQ(sender, nullptr);
        EXPECT_EQ(code, 2);
        EXPECT_EQ(message, Path("Nothing.scn"));
    };
    EXPECT_FALSE(scene.LoadFromFile(Path("Nothing.scn")));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(scene.ErrorInfo, Path("Nothing.scn"));
    EXPECT_FALSE(scene.SceneReady());
}

TEST_F(SceneFileTest, AStreamNotAtItsStartGivesFilePositions)
{
    const QByteArray bytes = Lesson().Build();
    // The file's bytes count positions from their own start. With 100 bytes in front, the first
    // picture's 392 must come out as 492, the place where the device can be read again later.
    QByteArray padded = QByteArray(100, 'x') + bytes;
    QBuffer buffer(&padded);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    ASSERT_TRUE(buffer.seek(100));
    ASSERT_TRUE(scene.LoadFromStream(buffer));
    const TDibEntry* lazy = scene.GetDibEntry(0);
    EXPECT_EQ(padded.mid(qsizetype(lazy->Position), qsizetype(lazy->Size)), Dex(Qt::red));
}

} // namespace
} // namespace lumora::scene
