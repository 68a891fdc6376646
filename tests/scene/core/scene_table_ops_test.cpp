#include "scene/core/scene.h"

#include "base/image/dib_object.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_sounds.h"
#include "scene/core/scene_tables.h"
#include "scene/core/support/stub_kinds.h"
#include "services/sound_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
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

QRgb PixelOf(const base::TDibObject* dib) { return dib ? dib->Image().pixel(0, 0) : 0; }

// A picture-file entry as the scene file stores it (loads when used), with its picture
// written beside the scene.
std::unique_ptr<TDibEntry> PictureFileEntry(const QString& folder, const QString& name, QColor colour)
{
    const int n = int(name.size()) + 1;
    QByteArray record;
    base::ByteWriter w(record);
    w.u32(0);
    w.u32(std::uint32_t(2 * n + 2));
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
        stage.scene.AppendDibEntry(PictureFileEntry(dir.path(), QStringLiteral("a"), Qt::cyan));
        TDGObjBase* one = stage.Add(std::make_unique<test::TPictureStub>(), "One", 0);
        TDGObjBase* two = stage.Add(std::make_unique<test::TPictureStub>(), "Two", 0);
        ASSERT_NE(one->FDib, nullptr);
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
    ASSERT_NE(scene.GetDib(1), nullptr);
    const auto replacement = Filled(Qt::blue);
    scene.ReplaceDibEntry(2, replacement);

    scene.Clean();
    EXPECT_EQ(scene.GetDibEntry(0)->Dib().get(), made.get());
    EXPECT_EQ(scene.GetDibEntry(1)->Dib(), nullptr);
    EXPECT_EQ(scene.GetDibEntry(2)->Dib().get(), replacement.get());
    EXPECT_EQ(PixelOf(scene.GetDib(1)), QColor(Qt::green).rgba());
    EXPECT_TRUE(scene.CheckImageNames());
}

} // namespace
} // namespace lumora::scene
