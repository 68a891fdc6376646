/*
 * Runs the formula functions that work on database tables, memo fields, pictures and sounds, each
 * as formula text evaluated against a real scene. The fixture builds a small table on disk, opens
 * it through a database object, indexes it, and adds a sound player and two image entries to the
 * same scene. Most tests are tables of calls: the table is put on a position, the call is
 * evaluated to a tagged text, and then its side effects are checked. Wrong arguments are expected
 * to give 0 or an empty text, not an error.
 */
#include "scene/objects/table_functions.h"

#include "base/image/dib_object.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "platform/audio/audio.h"
#include "scene/core/kind_caps.h"
#include "scene/core/scene.h"
#include "scene/core/scene_tables.h"
#include "scene/core/script_objects.h"
#include "scene/objects/database_object.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/sound_player_object.h"
#include "scene/script/formula.h"
#include "services/sound_fixture.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace lumora::scene {
namespace {

using namespace lumora::database;

// PNG keeps colours exactly, so a test can compare a pixel after the picture has gone through a
// memo field. The sizes differ between records, which tells the pictures apart.
QByteArray Png(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Low byte first, with no byte order mark and no closing NUL: the letter U+00E0 becomes E0 00. A
// text of 8 characters thus takes 16 bytes, which the memo size test counts on.
QByteArray Utf16(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray Wav()
{
    std::vector<std::int16_t> samples;
    services::testing::tone(samples, 8000, 0.5, 3000);
    return services::testing::makeWav(8000, 1, samples);
}

// Program data, the scene's folder and the user's data folder in one temporary tree; in the
// user's folder a table "words.odf" opened by the database object "DB", indexed on its 8-bit
// key K. The table's positions follow the index; its three records by position:
//   1: K "ant", N 9 (record 3)
//   2: K "cat", N 1, X an 8-bit text, T text "hello" (kind 1), W "xin chào" (kind 7), P a 6x4 picture,
//      S a sound, E an empty memo (record 1)
//   3: K "dog", N 7, T "world", P a 3x2 picture (record 2)
// The scene holds two image entries, a closed database object "Closed", a sound player
// "Player" and a plain object "Other".
class TableFunctionsTest : public ::testing::Test {
protected:
    // Several suites in one program may need the sound library. The one that finds it stopped
    // starts it on the silent output and remembers that it has to free it.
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
        if (ownsAudio)
            audio::Free();
        ownsAudio = false;
    }

    void SetUp() override
    {
        ASSERT_TRUE(audio::IsStarted());
        for (const char* sub : {"prog", "scene", "user"})
            ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(sub)));
        // The order is program data, scene folder, user folder. The tests rely on it: new tables
        // may be made below the last one and not below the first.
        scene.SetPathRoots({Folder("prog"), Folder("scene"), Folder("user")});
        scene.ScenePath = Folder("scene") + QLatin1Char('/');
        // Collects the scene's log so that a refused file access can be told from a file that is
        // just not there.
        scene.OnLog = [this](TDGScene&, const QString& line) { log << line; };
        // The table is complete and closed before the database object opens it below.
        MakeTable(Folder("user") + QStringLiteral("/words.odf"));

        db = Add<TDGObjODF>("DB");
        db->FODFPath = Folder("user");
        db->FFileName = QStringLiteral("words.odf");
        db->FReadOnly = false;
        // Activation opens the table, so the folder, file name and read-only flag have to be set
        // before it.
        db->SetActive(true);
        ASSERT_NE(Table(), nullptr);
        // From here on positions follow the key order ant, cat, dog rather than the order of the
        // records in the file.
        ASSERT_EQ(Table()->IndexOn(QStringLiteral("K"), Folder("user") + QStringLiteral("/words.idx")), 0);
        Add<TDGObjODF>("Closed");
        player = Add<TDGObjSoundPlayer>("Player");
        Add<TDGObjBase>("Other");
        // Gives entry 0 a red and entry 1 a blue 2x2 picture, so that a replaced entry shows by
        // its size as well.
        for (QRgb colour : {qRgb(255, 0, 0), qRgb(0, 0, 255)}) {
            auto dib = std::make_shared<base::TDibObject>();
            QImage image(2, 2, QImage::Format_ARGB32);
            image.fill(colour);
            dib->AssignBitmap(image);
            scene.AddDib(std::move(dib));
        }
        ASSERT_EQ(scene.DibCount(), 2);
    }

    QString Folder(const char* sub) const { return root.filePath(QString::fromLatin1(sub)); }

    // Records are appended as cat, dog, ant, so under the index none has a position equal to its
    // record number: cat is record 1 at position 2, dog 2 at 3, ant 3 at 1. A function that mixes
    // up the two cannot pass by luck.
    static void MakeTable(const QString& path)
    {
        auto s = std::make_unique<TODFStructure>();
        ASSERT_TRUE(s->Add(ftString, QStringLiteral("K"), 20));
        ASSERT_TRUE(s->Add(ftLongInt, QStringLiteral("N")));
        ASSERT_TRUE(s->Add(ftString, QStringLiteral("X"), 20));
        for (const char* memo : {"T", "W", "P", "S", "E"})
            ASSERT_TRUE(s->Add(ftMemo, QString::fromLatin1(memo)));
        // Called once all fields are added and before the structure is handed to the file.
        s->UpdatePosition();
        TODFFile table(path, std::move(s));
        ASSERT_EQ(table.odfState, 0);
        ASSERT_TRUE(table.AppendBlank());
        // The set and save calls act on the record just appended, so each AppendBlank has to come
        // before the values of its record.
        table.setFs(QStringLiteral("K"), "cat");
        table.setFl(QStringLiteral("N"), 1);
        table.setFs(QStringLiteral("X"), "abcdefghijklmnopqrs");
        // The explicit length keeps the bytes behind the NUL. They separate the functions: the
        // text stops at hello, while the size and the raw data cover all 10 bytes.
        ASSERT_EQ(table.SaveToMemo(QStringLiteral("T"), QByteArray("hello\0junk", 10), mkText), 0);
        ASSERT_EQ(table.SaveToMemo(QStringLiteral("W"), Utf16(QStringLiteral(u"xin chào")), mkUnicode), 0);
        ASSERT_EQ(table.SaveToMemo(QStringLiteral("P"), Png(6, 4, qRgb(0, 160, 0)), mkPng), 0);
        ASSERT_EQ(table.SaveToMemo(QStringLiteral("S"), Wav(), mkWave), 0);
        ASSERT_TRUE(table.AppendBlank());
        table.setFs(QStringLiteral("K"), "dog");
        table.setFl(QStringLiteral("N"), 7);
        ASSERT_EQ(table.SaveToMemo(QStringLiteral("T"), "world", mkText), 0);
        ASSERT_EQ(table.SaveToMemo(QStringLiteral("P"), Png(3, 2, qRgb(200, 200, 0)), mkPng), 0);
        ASSERT_TRUE(table.AppendBlank());
        table.setFs(QStringLiteral("K"), "ant");
        table.setFl(QStringLiteral("N"), 9);
        ASSERT_TRUE(table.Flush());
    }

    template <class Kind>
    Kind* Add(const char* name)
    {
        auto object = std::make_unique<Kind>();
        // The name and the parent scene are set before the scene takes the object; formulas refer
        // to objects by these names. The returned pointer does not own the object.
        object->FName = QString::fromLatin1(name);
        object->SetParentScene(&scene);
        Kind* kept = object.get();
        scene.AddObject(std::move(object));
        return kept;
    }

    // Null while the database object has no open table. Position() does not check this, so it
    // needs the table that SetUp opened.
    TODFFile* Table() const { return db->ODF() ? db->ODF()->ODF() : nullptr; }
    std::uint32_t Position() const { return Table()->Position(); }

    // The formula's value as text: "n:<number>", "t:<text>" or "kind <k>".
    QString Eval(const QString& text)
    {
        auto formula = TFormula::Parse(text);
        // The parsed formula is prepared against the scene before it is evaluated, and this is
        // done for every call, so no result is carried over from an earlier one.
        formula->Prepare(scene);
        TFormulaValue value;
        const int kind = EvaluateFormula(&scene, nullptr, nullptr, *formula, value);
        if (kind == fkNumber)
            return QStringLiteral("n:") + QString::number(value.Number);
        if (kind == fkText)
            return QStringLiteral("t:") + value.Text;
        // Any other kind shows up as its number, so a mismatch names what came back.
        return QStringLiteral("kind %1").arg(kind);
    }
    QString Eval(const char* text) { return Eval(QString::fromUtf8(text)); }
    int Handle(const char* text)
    {
        const QString result = Eval(text);
        // An expectation rather than an assertion, because a fatal assertion cannot be used in a
        // function that returns a value. A result that is no number comes back as 0, which callers
        // check for.
        EXPECT_TRUE(result.startsWith(QStringLiteral("n:"))) << text;
        return result.mid(2).toInt();
    }

    static inline bool ownsAudio = false;
    QTemporaryDir root;
    TDGScene scene;
    QStringList log;
    TDGObjODF* db = nullptr;
    TDGObjSoundPlayer* player = nullptr;
};

// Each row checks the result and also where the table is left. Searches may move it; reading a
// memo may not, and neither may a call with wrong arguments.
TEST_F(TableFunctionsTest, CallsGiveTheirResultsAndMoveTheTable)
{
    // N by position is 9, 1, 7, so N>5 first matches at 1 and N=7 at 3, while N>100 runs to the
    // last position. With K as the condition the search moves to the first position and gives up
    // there. The sizes are data plus 12: 10 + 12 = 22 for T and 16 + 12 = 28 for W.
    const struct {
        std::uint32_t from; // the position the table stands on before the call
        const char* call;
        const char* result;
        std::uint32_t after;
    } cases[] = {
        {1, "SEEK(DB,\"dog\")", "n:3", 3},
        {3, "SEEK(DB,\"ant\")", "n:1", 1},
        {1, "SEEK(DB,\"cow\")", "n:0", 3}, // no match: on the last position
        {2, "SEEK(DB,\"dog\",1)", "n:0", 2},
        {2, "SEEK(DB)", "n:0", 2},
        {2, "SEEK(DB,5)", "n:0", 2},
        {2, "SEEK(Closed,\"dog\")", "n:0", 2},
        {2, "SEEK(Other,\"dog\")", "n:0", 2},
        {2, "FIND(DB,\"N>5\")", "n:1", 1}, // from the first position whatever the table stood on
        {1, "FIND(DB,\"N=7\")", "n:3", 3},
        {1, "FIND(DB,\"N>100\")", "n:0", 3},
        {2, "FIND(DB,\"K\")", "n:0", 1},
        {2, "FIND(DB)", "n:0", 2},
        {2, "FIND(Closed,\"N>0\")", "n:0", 2},
        {2, "GETMEMOTEXT(DB,\"T\")", "t:hello", 2},
        {3, "GETMEMOTEXT(DB,\"T\")", "t:world", 3},
        {2, "GETMEMOTEXT(DB,\"W\")", "t:xin chào", 2},
        {2, "GETMEMOTEXT(DB,\"P\")", "t:", 2},
        {2, "GETMEMOTEXT(DB,\"E\")", "t:", 2},
        {2, "GETMEMOTEXT(DB,\"X\")", "t:", 2},
        {2, "GETMEMOTEXT(DB,\"NONE\")", "t:", 2},
        {2, "GETMEMOTEXT(Closed,\"T\")", "t:", 2},
        {2, "GETMEMOTEXT(DB)", "t:", 2},
        // The reference's size is the memo's footprint: its data and a 12-byte block header.
        {2, "GETMEMOSIZE(DB,\"T\")", "n:22", 2},
        {2, "GETMEMOSIZE(DB,\"W\")", "n:28", 2},
        {2, "GETMEMOSIZE(DB,\"E\")", "n:0", 2},
        {2, "GETMEMOSIZE(DB,\"X\")", "n:0", 2},
        {2, "GETMEMOSIZE(DB,\"N\")", "n:0", 2},
        {2, "GETMEMOSIZE(Closed,\"T\")", "n:0", 2},
        {2, "GETMEMOSIZE(DB,\"T\",1)", "n:0", 2},
        {2, "GETMEMODIB(DB,\"E\")", "n:0", 2},
        {2, "GETMEMODIB(DB,\"T\")", "n:0", 2},
        {1, "GETMEMODIB(DB,\"P\")", "n:0", 1},
        {2, "GETMEMODIB(Closed,\"P\")", "n:0", 2},
        {2, "GETMEMODIB(DB,\"P\",1)", "n:0", 2},
        {2, "GETMEMODATA(DB,\"E\")", "n:0", 2},
        {2, "GETMEMODATA(Other,\"T\")", "n:0", 2},
        {2, "LOADMEMODIBTOTRACKER(Other,DB,\"P\")", "n:0", 2},
        {2, "LOADMEMODIBTOTRACKER(DB,\"P\")", "n:0", 2},
    };
    for (const auto& c : cases) {
        // Every row sets its own start, so the rows do not depend on each other.
        Table()->Go(c.from);
        EXPECT_EQ(Eval(c.call), QString::fromUtf8(c.result)) << c.call;
        EXPECT_EQ(Position(), c.after) << c.call;
    }
}

// A picture or a block of data cannot be a formula value, so the functions put it into the scene's
// object manager and return the number under which it is found; 0 means nothing was stored.
TEST_F(TableFunctionsTest, MemoPicturesAndDataComeUnderHandles)
{
    Table()->Go(2);
    const int picture = Handle("GETMEMODIB(DB,\"P\")");
    ASSERT_NE(picture, 0);
    const std::shared_ptr<base::TDibObject> dib = scene.ObjectManager().GetDib(picture);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->Width(), 6);
    EXPECT_EQ(dib->Height(), 4);

    const int data = Handle("GETMEMODATA(DB,\"T\")");
    ASSERT_NE(data, 0);
    ASSERT_NE(scene.ObjectManager().GetData(data), nullptr);
    // The raw data keeps the NUL and what follows it, unlike GETMEMOTEXT, which ends at the NUL.
    EXPECT_EQ(scene.ObjectManager().GetData(data)->Bytes(), QByteArray("hello\0junk", 10));
    // Handles of pictures and data must differ, so that a script cannot take one for the other.
    EXPECT_NE(data, picture);
}

// An object that takes memo pictures as a tracker does, keeping the size of each it was given.
class PictureTaker : public TDGObjBase, public TTrackerPictureKind {
public:
    // The size is enough to tell which record's picture arrived: 6x4 from cat, 3x2 from dog.
    void SetTrackerPicture(const QImage& picture) override { taken.push_back(picture.size()); }
    std::vector<QSize> taken;
};

// The formula result is 0 in every row, even when the picture is delivered, so the list kept by
// the receiving object is the real check.
TEST_F(TableFunctionsTest, MemoPictureGoesToATrackerOnly)
{
    auto* map = Add<PictureTaker>("Map");
    const struct {
        // A position in key order, not a record number: 2 is cat, whose picture is 6x4.
        int record;
        const char* call;
        std::vector<QSize> taken;
    } cases[] = {
        {2, "LOADMEMODIBTOTRACKER(Map,DB,\"P\")", {QSize(6, 4)}},
        {3, "LOADMEMODIBTOTRACKER(Map,DB,\"P\")", {QSize(3, 2)}},
        {2, "LOADMEMODIBTOTRACKER(Map,DB,\"E\")", {}},      // an empty memo
        {2, "LOADMEMODIBTOTRACKER(Map,DB,\"T\")", {}},      // a text, no picture
        {2, "LOADMEMODIBTOTRACKER(Map,Closed,\"P\")", {}},  // a closed table
        {2, "LOADMEMODIBTOTRACKER(Map,Other,\"P\")", {}},   // no table
        {2, "LOADMEMODIBTOTRACKER(Other,DB,\"P\")", {}},    // no tracker
        {2, "LOADMEMODIBTOTRACKER(Map,DB)", {}},
    };
    for (const auto& c : cases) {
        // Without this the pictures of earlier rows would count for the later ones.
        map->taken.clear();
        Table()->Go(c.record);
        EXPECT_EQ(Eval(c.call), QStringLiteral("n:0")) << c.call;
        EXPECT_EQ(map->taken, c.taken) << c.call;
        EXPECT_EQ(Position(), c.record) << c.call;
    }
}

TEST_F(TableFunctionsTest, MemoPictureReplacesOnlyAnEntryThatExists)
{
    // Position 3 is dog, so a successful call brings the 3x2 picture.
    Table()->Go(3);
    // The addresses are kept to show that a refused call leaves the very same picture objects in
    // place, not equal new ones.
    const base::TDibObject* first = scene.GetDib(0);
    const base::TDibObject* second = scene.GetDib(1);
    // With two entries the valid numbers are 0 and 1, so -1 and 2 lie just outside. 10^400 is
    // above the largest double, about 1.8e308, and 2^40 does not fit 32 bits; both must be refused
    // before the number is turned into an entry, since a wrapped value could hit a real one.
    for (const char* call : {"LOADMEMODIBTOENTRY(DB,\"P\",-1)", "LOADMEMODIBTOENTRY(DB,\"P\",2)",
                             "LOADMEMODIBTOENTRY(DB,\"E\",0)", "LOADMEMODIBTOENTRY(Closed,\"P\",0)",
                             "LOADMEMODIBTOENTRY(DB,\"P\",\"0\")", "LOADMEMODIBTOENTRY(DB,\"P\")",
                             "LOADMEMODIBTOENTRY(DB,\"P\",10^400)", "LOADMEMODIBTOENTRY(DB,\"P\",2^40)"}) {
        EXPECT_EQ(Eval(call), QStringLiteral("n:0")) << call;
        EXPECT_EQ(scene.GetDib(0), first) << call;
        EXPECT_EQ(scene.GetDib(1), second) << call;
    }
    // Rounding 0.5 upwards would pick entry 1 instead, which the check on the second picture below
    // would catch.
    EXPECT_EQ(Eval("LOADMEMODIBTOENTRY(DB,\"P\",0.5)"), QStringLiteral("n:1")); // halves to even: 0
    ASSERT_NE(scene.GetDib(0), nullptr);
    EXPECT_EQ(scene.GetDib(0)->Width(), 3);
    // Compares a pixel inside the 3x2 picture, so the colours as well as the size must have come
    // through.
    EXPECT_EQ(scene.GetDib(0)->Image().pixel(1, 1), qRgb(200, 200, 0));
    EXPECT_EQ(scene.GetDib(1), second);
    // Written out for viewing, enlarged twenty times in both directions.
    lumora::test::SaveTestOutput(scene.GetDib(0)->Image().scaled(60, 40), QStringLiteral("table_functions_entry"));
}

// A new table takes the structure of an open one but none of its records, and its path must lie
// below the user's folder. The path with /../ starts with that folder as plain text yet leads out
// of it, so comparing beginnings is not enough.
TEST_F(TableFunctionsTest, NewTablesOnlyBelowTheUsersFolder)
{
    const QString made = Folder("user") + QStringLiteral("/copy.odf");
    const struct {
        QString call;
        const char* result;
    } cases[] = {
        {QStringLiteral("CREATENEWODFFROM(DB,\"\")"), "n:0"},
        {QStringLiteral("CREATENEWODFFROM(DB,\"/tmp/lumora_refused.odf\")"), "n:0"},
        {QStringLiteral("CREATENEWODFFROM(DB,\"%1\")").arg(Folder("prog") + QStringLiteral("/p.odf")), "n:0"},
        {QStringLiteral("CREATENEWODFFROM(DB,\"%1\")").arg(Folder("user") + QStringLiteral("/../escaped.odf")), "n:0"},
        {QStringLiteral("CREATENEWODFFROM(Closed,\"%1\")").arg(made), "n:0"},
        {QStringLiteral("CREATENEWODFFROM(DB,\"%1\",1)").arg(made), "n:0"},
        {QStringLiteral("CREATENEWODFFROM(DB,\"%1\")").arg(made), "n:1"},
    };
    // The successful call is the last row: the two refused ones before it name the same file, and
    // the table opened below must come from the good call.
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.call), QString::fromUtf8(c.result)) << c.call.toStdString();
    // A result of 0 is not enough; a refused call must not have left a file behind either.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/lumora_refused.odf")));
    EXPECT_FALSE(QFileInfo::exists(Folder("prog") + QStringLiteral("/p.odf")));
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("escaped.odf"))));
    TODFFile copy(made, 0);
    ASSERT_EQ(copy.odfState, 0);
    EXPECT_EQ(copy.Reccount(), 0u);
    // K, N, X and the five memo fields.
    EXPECT_EQ(copy.FieldCount(), 8);
}

// Separates three outcomes: a sound that loads, a path outside the allowed folders, which is also
// logged, and a plain failure, such as a missing file or a wrong object, which is not.
TEST_F(TableFunctionsTest, SoundsLoadFromAllowedFilesAndMemoFields)
{
    {
        // The block closes the file, so its contents are written before the first load.
        QFile file(Folder("scene") + QStringLiteral("/voice.wav"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Wav());
    }
    const QString scenePath = Folder("scene");
    // The rows depend on their order. A failed load on the player leaves it without a sound, even
    // after a good one, as the empty memo E does after S. The call on DB never reaches the player,
    // so its false stands because the row before it had already left the player empty.
    const struct {
        QString call;
        const char* result;
        bool ready;
        bool refused; // with a line in the scene's log
    } cases[] = {
        {QStringLiteral("MEDIALOADFROMFILE(Player,\"%1/voice.wav\")").arg(scenePath), "n:1", true, false},
        {QStringLiteral("MEDIALOADFROMFILE(Player,\"%1\\voice.wav\")").arg(scenePath), "n:1", true, false},
        {QStringLiteral("MEDIALOADFROMFILE(Player,\"%1/../x.mp3\")").arg(scenePath), "n:0", false, true},
        {QStringLiteral("MEDIALOADFROMFILE(Player,\"voice.wav\")"), "n:1", true, false}, // in the scene's folder
        {QStringLiteral("MEDIALOADFROMFILE(Player,\"../x.mp3\")"), "n:0", false, true},
        {QStringLiteral("MEDIALOADFROMFILE(Player,\"%1/none.wav\")").arg(scenePath), "n:0", false, false},
        {QStringLiteral("MEDIALOADFROMFILE(DB,\"%1/voice.wav\")").arg(scenePath), "n:0", false, false},
        {QStringLiteral("MEDIALOADFROMFILE(Player)"), "n:0", false, false},
        {QStringLiteral("MEDIALOADFROMODF(Player,DB,\"S\")"), "n:1", true, false},
        {QStringLiteral("MEDIALOADFROMODF(Player,DB,\"E\")"), "n:0", false, false},
        {QStringLiteral("MEDIALOADFROMODF(Player,Closed,\"S\")"), "n:0", false, false},
        {QStringLiteral("MEDIALOADFROMODF(Player,Other,\"S\")"), "n:0", false, false},
        {QStringLiteral("MEDIALOADFROMODF(DB,DB,\"S\")"), "n:0", false, false},
        {QStringLiteral("MEDIALOADFROMODF(Player,DB)"), "n:0", false, false},
    };
    // Position 2 is cat, the record that holds both the sound S and the empty memo E.
    Table()->Go(2);
    for (const auto& c : cases) {
        // A refusal from an earlier row would otherwise still be found by the search below.
        log.clear();
        EXPECT_EQ(Eval(c.call), QString::fromUtf8(c.result)) << c.call.toStdString();
        EXPECT_EQ(log.join(QLatin1Char('|')).contains(QStringLiteral("File access refused")), c.refused)
            << c.call.toStdString();
        EXPECT_EQ(player->Ready() && player->Stream() != 0, c.ready) << c.call.toStdString();
    }
}

} // namespace
} // namespace lumora::scene
