/*
 * Checks the scene's image and sound tables together with the objects and the sound manager that
 * use them. Small pictures of one colour and short tones are made in memory, so one pixel or a
 * count tells which entry is in use. The image tests go from a table change to the ids and
 * pictures the objects are left with, then to which pictures may be dropped and loaded again. The
 * sound tests go from a file name, a stored record or a table entry to what the manager plays, and
 * the last test brings in pictures from database memos.
 */
#include "scene/core/scene.h"

#include "base/image/dib_object.h"
#include "database/memo_fixture.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_sounds.h"
#include "scene/core/scene_tables.h"
#include "scene/core/support/stub_kinds.h"
#include "services/sound_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace lumora::scene {
namespace {

std::shared_ptr<base::TDibObject> Filled(QColor colour, int w = 4, int h = 3)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    auto dib = std::make_shared<base::TDibObject>();
    dib->AssignBitmap(image);
    return dib;
}

// Gives 0 for no picture, a value the opaque colours used here never produce, so one comparison
// covers both the colour and the absence of a picture.
QRgb PixelOf(const base::TDibObject* dib) { return dib ? dib->Image().pixel(0, 0) : 0; }

// A picture-file entry as the scene file stores it (loads when used), with its picture
// written beside the scene.
std::unique_ptr<TDibEntry> PictureFileEntry(const QString& folder, const QString& name, QColor colour)
{
    // The count includes the closing zero, and the content is the count itself plus n two-byte
    // units. For the name "a", n is 2 and the content is 2 * 2 + 2 = 6 bytes.
    const int n = int(name.size()) + 1;
    QByteArray record;
    base::ByteWriter w(record);
    w.u32(0);
    w.u32(std::uint32_t(2 * n + 2));
    // Bit 0x01 makes the entry load when used; bit 0x02 says that the content is a picture-file
    // name and not the picture.
    w.u8(0x01 | 0x02);
    w.u16(std::uint16_t(n));
    for (QChar c : name)
        w.u16(c.unicode());
    w.u16(0);
    QFile out(QDir(folder).filePath(name + QStringLiteral(".rvi")));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(Filled(colour)->EncodeDex(100));
    out.close();
    auto entry = std::make_unique<TDibEntry>();
    base::ByteReader in(record);
    EXPECT_TRUE(entry->LoadFromStream(in, {folder, false, false}));
    return entry;
}

struct Stage {
    TDGScene scene;
    TDGObjBase* Add(std::unique_ptr<TDGObjBase> object, const char* name, int id)
    {
        // Taken before the move, since the scene owns the object from AddObject on. The caller
        // gets a plain pointer that must not outlive the Stage.
        TDGObjBase* o = object.get();
        o->FName = QString::fromLatin1(name);
        scene.AddObject(std::move(object));
        o->AssignDib(id, nullptr);
        return o;
    }
};

TEST(SceneTableOps, AddedImagesAreTheTablesEntries)
{
    TDGScene scene;
    const auto red = Filled(Qt::red);
    EXPECT_EQ(scene.AddDib(red), 0);
    EXPECT_EQ(scene.AddDib(Filled(Qt::green), QStringLiteral("g")), 1);
    EXPECT_EQ(scene.DibCount(), 2);
    EXPECT_EQ(scene.GetDib(0), red.get());
    EXPECT_FALSE(scene.GetDibEntry(0)->LoadWhenUsed);
    EXPECT_EQ(scene.GetDibEntry(1)->Filename, QStringLiteral("g"));
    for (int outside : {-1, 2, 1000}) {
        EXPECT_EQ(scene.GetDib(outside), nullptr);
        EXPECT_EQ(scene.GetDibEntry(outside), nullptr);
    }
}

// Three entries; a drawing-kind picture and a plain (non-drawing) object show entry 1, a
// third picture shows entry 2. After each operation: every object's id and pixels.
TEST(SceneTableOps, ObjectsFollowTheirEntryThroughTableChanges)
{
    struct Expect {
        int id;
        QRgb pixel; // 0: no image
    };
    struct Row {
        const char* what;
        std::function<void(TDGScene&)> change;
        Expect picture, plain, other;
    };
    const QRgb green = QColor(Qt::green).rgba(), blue = QColor(Qt::blue).rgba();
    const QRgb yellow = QColor(Qt::yellow).rgba();
    // The entries are red 0, green 1 and blue 2. Removing 1 leaves its two users with id -1 and no
    // picture and moves the blue user from 2 to 1; inserting at 0 moves each id up by one.
    // Inserting at 2, the last index, puts the new entry behind blue, so no id changes.
    const std::vector<Row> rows = {
        {"remove the shown entry", [](TDGScene& s) { s.RemoveDib(1); }, {-1, 0}, {-1, 0}, {1, blue}},
        {"remove one below", [](TDGScene& s) { s.RemoveDib(0); }, {0, green}, {0, green}, {1, blue}},
        {"remove one above", [](TDGScene& s) { s.RemoveDib(2); }, {1, green}, {1, green}, {-1, 0}},
        {"remove outside", [](TDGScene& s) { s.RemoveDib(7); }, {1, green}, {1, green}, {2, blue}},
        {"replace the shown entry", [&](TDGScene& s) { s.ReplaceDibEntry(1, Filled(Qt::yellow)); },
         {1, yellow}, {1, yellow}, {2, blue}},
        {"insert at the start", [&](TDGScene& s) { s.InsertDib(Filled(Qt::yellow), 0); },
         {2, green}, {2, green}, {3, blue}},
        {"insert at the last index appends", [&](TDGScene& s) { s.InsertDib(Filled(Qt::yellow), 2); },
         {1, green}, {1, green}, {2, blue}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Stage stage;
        stage.scene.AddDib(Filled(Qt::red));
        stage.scene.AddDib(Filled(Qt::green));
        stage.scene.AddDib(Filled(Qt::blue));
        TDGObjBase* picture = stage.Add(std::make_unique<test::TPictureStub>(), "Picture", 1);
        TDGObjBase* plain = stage.Add(std::make_unique<TDGObjBase>(), "Plain", 1);
        TDGObjBase* other = stage.Add(std::make_unique<test::TPictureStub>(), "Other", 2);
        ASSERT_EQ(PixelOf(plain->FDib), green);
        row.change(stage.scene);
        const std::pair<TDGObjBase*, Expect> checks[] = {{picture, row.picture}, {plain, row.plain}, {other, row.other}};
        for (const auto& [object, expect] : checks) {
            EXPECT_EQ(object->FID, expect.id) << object->FName.toStdString();
            EXPECT_EQ(PixelOf(object->FDib), expect.pixel) << object->FName.toStdString();
            // Equal pixels could come from a stale copy, so the object must also point at the
            // picture the table holds now.
            if (object->FID >= 0) {
                EXPECT_EQ(object->FDib, stage.scene.GetDib(object->FID)) << object->FName.toStdString();
            }
        }
    }
}

TEST(SceneTableOps, GivingBackAnImageWaitsForItsLastVisibleUser)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool otherVisible : {true, false}) {
        SCOPED_TRACE(otherVisible);
        Stage stage;
        // Backed by a file, so the entry can drop its picture and read it again later.
        stage.scene.AppendDibEntry(PictureFileEntry(dir.path(), QStringLiteral("a"), Qt::cyan));
        TDGObjBase* one = stage.Add(std::make_unique<test::TPictureStub>(), "One", 0);
        TDGObjBase* two = stage.Add(std::make_unique<test::TPictureStub>(), "Two", 0);
        ASSERT_NE(one->FDib, nullptr);
        // Being enabled is what makes the second object count as a user. If it is, the call drops
        // nothing, not even the picture of the object that gave it up; if not, both objects and
        // the entry lose it.
        two->FEnabled = otherVisible;
        stage.scene.TryRemoveDib(0, one);
        EXPECT_EQ(stage.scene.GetDibEntry(0)->Dib() != nullptr, otherVisible);
        EXPECT_EQ(one->FDib != nullptr, otherVisible);
        EXPECT_EQ(two->FDib != nullptr, otherVisible);
        // The next use loads it again.
        EXPECT_EQ(PixelOf(stage.scene.GetDib(0)), QColor(Qt::cyan).rgba());
    }
}

TEST(SceneTableOps, CleanKeepsWhatCannotBeLoadedAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TDGScene scene;
    const auto made = Filled(Qt::red);
    scene.AddDib(made);
    scene.AppendDibEntry(PictureFileEntry(dir.path(), QStringLiteral("p"), Qt::green));
    scene.AppendDibEntry(PictureFileEntry(dir.path(), QStringLiteral("q"), Qt::green));
    // Loads entry 1, so that Clean has a picture to drop.
    ASSERT_NE(scene.GetDib(1), nullptr);
    const auto replacement = Filled(Qt::blue);
    // Entry 2 has a file as well, but that file does not hold the new picture, so dropping it
    // would lose it.
    scene.ReplaceDibEntry(2, replacement);

    scene.Clean();
    EXPECT_EQ(scene.GetDibEntry(0)->Dib().get(), made.get());
    // Dib on the entry shows what is held right now, while GetDib on the scene loads. This check
    // must come before the GetDib call below.
    EXPECT_EQ(scene.GetDibEntry(1)->Dib(), nullptr);
    EXPECT_EQ(scene.GetDibEntry(2)->Dib().get(), replacement.get());
    EXPECT_EQ(PixelOf(scene.GetDib(1)), QColor(Qt::green).rgba());
    EXPECT_TRUE(scene.CheckImageNames());
}

QByteArray Wav(double seconds = 0.5)
{
    std::vector<std::int16_t> v;
    services::testing::tone(v, 8000, seconds, 3000);
    return services::testing::makeWav(8000, 1, v);
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

TEST(SceneTableOps, SoundFilesPlayOnlyFromInsideTheRoots)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    const QString sceneFolder = root + QStringLiteral("/a/b/scene");
    WriteFile(sceneFolder + QStringLiteral("/in.wav"), Wav());
    // This file and the one in outside exist, so a row that plays neither shows a refusal and not
    // a missing file.
    WriteFile(root + QStringLiteral("/a/x.mp3"), Wav());
    WriteFile(root + QStringLiteral("/outside/o.wav"), Wav());
    QString native = sceneFolder + QStringLiteral("/in.wav");
    native.replace(u'/', u'\\');

    struct Row {
        QString name;
        QString played; // empty: nothing plays
        int logLines;
    };
    // The name with the folder sounds finds in.wav in the scene folder itself, as no sounds folder
    // is made. From a/b/scene, two steps up lead to a/x.mp3, outside the roots, which is refused
    // with one log line. A missing file inside a root is skipped without a line.
    const Row rows[] = {
        {QStringLiteral("in.wav"), sceneFolder + QStringLiteral("/in.wav"), 0},
        {QStringLiteral("sounds\\in.wav"), sceneFolder + QStringLiteral("/in.wav"), 0},
        {native, sceneFolder + QStringLiteral("/in.wav"), 0},
        {sceneFolder + QStringLiteral("/../../x.mp3"), {}, 1},
        {QStringLiteral("..\\..\\x.mp3"), {}, 1},
        {root + QStringLiteral("/outside/o.wav"), {}, 1},
        {sceneFolder + QStringLiteral("/missing.wav"), {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        TDGScene scene;
        scene.SetPathRoots({root + QStringLiteral("/data"), sceneFolder, root + QStringLiteral("/home")});
        scene.ScenePath = sceneFolder + u'/';
        QStringList log;
        scene.OnLog = [&](TDGScene&, const QString& line) { log << line; };
        TDGObjBase player;
        scene.PlaySoundFile(row.name, false, &player, 4);
        if (row.played.isEmpty()) {
            EXPECT_EQ(scene.SoundManager().Count(), 0);
        } else {
            ASSERT_EQ(scene.SoundManager().Count(), 1);
            EXPECT_EQ(scene.SoundManager().Item(0)->SoundFilename(), QFileInfo(row.played).canonicalFilePath());
        }
        EXPECT_EQ(log.size(), row.logLines);
        scene.SoundManager().StopAllNonNotify();
    }
}

// A sound record as the scene file stores it: name field, head, data.
QByteArray SoundRecord(const QByteArray& name, const QByteArray& data, bool loadWhenUsed)
{
    QByteArray out;
    base::ByteWriter w(out);
    // The length counts the name bytes without the closing zero that follows them. An empty name
    // has no closing zero in these records, so this helper fits only names that are not empty.
    w.u16(std::uint16_t(name.size()));
    w.bytes(name);
    w.u8(0);
    w.u32(0);
    w.u32(std::uint32_t(data.size()));
    w.u8(loadWhenUsed ? 1 : 0);
    w.bytes(data);
    return out;
}

TEST(SceneTableOps, SoundEntriesPlayThroughTheManagerAndGiveTheirDataBack)
{
    const QByteArray wav = Wav();
    // The 16 leading bytes move the data to offset 16 + 2 + 3 + 1 + 9 = 31, so the entry has to
    // find its data by a position in the scene file and not within its own record.
    QByteArray file = QByteArray(16, '\0') + SoundRecord("\x01Hi", wav, true);
    QBuffer sceneFile(&file);
    ASSERT_TRUE(sceneFile.open(QIODevice::ReadOnly));
    for (const bool designing : {false, true}) {
        SCOPED_TRACE(designing);
        TBassSoundManager manager;
        TSoundEntry entry;
        base::ByteReader in(file);
        ASSERT_TRUE(in.skip(16));
        ASSERT_TRUE(entry.LoadFromStream(in, {{}, false, false}));
        ASSERT_FALSE(entry.HasBuffer());
        entry.Volume = 40;
        TDGObjBase object;
        entry.Play(manager, &sceneFile, designing, &object, 5, false);
        ASSERT_EQ(manager.Count(), 1);
        EXPECT_EQ(manager.Item(0)->Volume(), 40);
        EXPECT_EQ(manager.Item(0)->Object(), &object);
        // Outside design mode the entry lets its data go once the sound is with the manager, where
        // it stays counted; in design mode the entry keeps the data.
        EXPECT_EQ(entry.HasBuffer(), designing);
        entry.Play(manager, &sceneFile, designing, nullptr, 6, true);
        EXPECT_EQ(manager.Count(), 2);
        entry.Stop(manager, designing);
        EXPECT_EQ(manager.Count(), 0);
    }

    // Without data (the file no longer holds it) nothing plays.
    QByteArray cut = file.left(file.size() - 4);
    QBuffer shortFile(&cut);
    ASSERT_TRUE(shortFile.open(QIODevice::ReadOnly));
    TBassSoundManager manager;
    TSoundEntry entry;
    base::ByteReader in(file);
    ASSERT_TRUE(in.skip(16));
    // Read from the whole file, so the entry expects the full size, while the file it is then
    // played from is 4 bytes short.
    ASSERT_TRUE(entry.LoadFromStream(in, {{}, false, false}));
    entry.Play(manager, &shortFile, false, nullptr, 1, false);
    EXPECT_EQ(manager.Count(), 0);
    EXPECT_TRUE(entry.soundBufferError);
}

TEST(SceneTableOps, SoundTableQueueAndRunTimeEntries)
{
    TDGScene scene;
    TSoundEntry* first = scene.AddSound(Wav());
    first->SoundName = QStringLiteral("bell");
    scene.AddSound(Wav())->SoundName = QStringLiteral("drum");
    TSoundEntry* inserted = scene.InsertSound(Wav(), 0);
    EXPECT_EQ(inserted, scene.GetSoundEntry(0));
    EXPECT_EQ(scene.GetSoundName(QStringLiteral("drum")), 2);
    EXPECT_EQ(scene.GetSoundName(QStringLiteral("none")), -1);
    // Moving the first entry up or the last one down changes nothing. The order is the inserted
    // sound, bell, drum, and the move after these two makes it inserted, drum, bell.
    scene.MoveSoundItemUp(0);
    scene.MoveSoundItemDown(2);
    EXPECT_EQ(scene.GetSoundName(QStringLiteral("drum")), 2);
    scene.MoveSoundItemUp(2);
    EXPECT_EQ(scene.GetSoundName(QStringLiteral("drum")), 1);

    // A sound made at run time has nowhere to be read again: it keeps its data.
    TDGObjBase object;
    scene.PlayMSSoundItem(&object, 1, QStringLiteral("bell"), false);
    scene.PlayMSSoundItem(&object, 2, QStringLiteral("bell"), false);
    EXPECT_EQ(scene.SoundManager().Count(), 2);
    scene.StopSound(nullptr);
    EXPECT_EQ(scene.SoundManager().Count(), 0);

    EXPECT_TRUE(scene.PlaySoundItem(QStringLiteral("drum"), &object, 3));
    EXPECT_FALSE(scene.PlaySoundItem(7, &object, 3));
    EXPECT_FALSE(scene.PlaySoundItem(QStringLiteral("none"), &object, 3));
    // Only the call that found an entry is queued: index 7 and the unknown name leave nothing
    // behind.
    ASSERT_EQ(scene.SoundQueue().Count(), 1);
    scene.SetSoundVolume(nullptr, 0, 70);
    EXPECT_EQ(scene.GetSoundEntry(1)->Volume, 70);
    scene.RemoveSound(1);
    EXPECT_EQ(scene.SoundCount(), 2);
    // Entry 1 was drum. Its queue item stays in the list, but its link to the entry has expired,
    // so code that walks the queue must expect items without an entry.
    EXPECT_TRUE(scene.SoundQueue().GetItem(0)->Entry.expired());
}

TEST(SceneTableOps, MemoPicturesReachEntriesAndHandles)
{
    database::testing::Memos memos;
    const QByteArray dex = Filled(Qt::magenta, 5, 2)->EncodeDex(100);
    memos.store(1, dex, 9);
    memos.obj.ODF()->Go(1);
    const QString note = QStringLiteral("NOTE");

    TDGObjectManager manager;
    const int data = manager.GetMemoData(&memos.obj, note);
    ASSERT_NE(data, 0);
    EXPECT_EQ(manager.GetData(data)->Bytes(), dex);
    const int picture = manager.GetMemoDib(&memos.obj, note);
    ASSERT_NE(picture, 0);
    ASSERT_NE(manager.GetDib(picture), nullptr);
    EXPECT_EQ(manager.GetDib(picture)->Width(), 5);
    // A data handle is not accepted as a picture handle, neither to read nor to free, and 0 stands
    // for failure in the calls below.
    EXPECT_EQ(manager.GetDib(data), nullptr);
    EXPECT_FALSE(manager.FreeDib(data));
    EXPECT_EQ(manager.GetMemoDib(nullptr, note), 0);
    EXPECT_EQ(manager.GetMemoDib(&memos.obj, QStringLiteral("NAME")), 0);

    Stage stage;
    stage.scene.AddDib(Filled(Qt::red));
    TDGObjBase* plain = stage.Add(std::make_unique<TDGObjBase>(), "Plain", 0);
    EXPECT_FALSE(stage.scene.LoadDibMemoToEntry(nullptr, note, 0));
    EXPECT_FALSE(stage.scene.LoadDibMemoToEntry(&memos.obj, note, 1));
    ASSERT_TRUE(stage.scene.LoadDibMemoToEntry(&memos.obj, note, 0));
    EXPECT_EQ(PixelOf(plain->FDib), QColor(Qt::magenta).rgba());
    // The memo's picture is 5 wide and the red one was 4, so the object's size has to follow the
    // new picture too.
    EXPECT_EQ(plain->FWidth, 5);

    // An entry that took a handle's picture keeps it after the handle is freed.
    stage.scene.ReplaceDibEntry(0, manager.GetDib(picture));
    EXPECT_TRUE(manager.FreeDib(picture));
    EXPECT_EQ(PixelOf(stage.scene.GetDib(0)), QColor(Qt::magenta).rgba());
    EXPECT_EQ(plain->FDib, stage.scene.GetDib(0));

    memos.obj.ODF()->Go(2); // an empty memo
    EXPECT_EQ(manager.GetMemoData(&memos.obj, note), 0);
    EXPECT_EQ(manager.GetMemoDib(&memos.obj, note), 0);
    EXPECT_FALSE(stage.scene.LoadDibMemoToEntry(&memos.obj, note, 0));
}

} // namespace
} // namespace lumora::scene
