/*
 * Exercises the database scene object against real table files in a temporary folder tree. The
 * fixture gives the scene three path roots and writes a known two-record table. The tests then
 * either parse a hand-laid record into an object or build one directly, and nothing is opened
 * until SetActive(true). From there they check field access, the path and write rules, table
 * creation and copying. Because the tables live on disk, an object that writes has to be destroyed
 * or deactivated before another one can write to the same table.
 */
#include "scene/objects/database_object.h"

#include "base/core/bytes.h"
#include "base/core/string_list.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/script_objects.h"
#include "scene/objects/object_kinds.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace lumora::scene {
namespace {

using namespace lumora::database;

constexpr std::uint32_t kVersion = 0x00090000;

// A record of kind 38 laid out byte by byte: image id 0, kind 38, no macros, the property
// text with its 16-bit size (text + NUL) and the NUL.
QByteArray Record(const QByteArray& text)
{
    // The explicit length 5 keeps the zero bytes, which would otherwise end the literal at once.
    // The size goes low byte first and counts the NUL: "Name:DB\r" is 8 bytes, so 09 00 follows
    // the header. The text must stay below 65535 bytes for its size to fit.
    QByteArray out("\x00\x00" "\x26" "\x00\x00", 5);
    const int size = int(text.size()) + 1;
    out.append(char(size & 0xFF));
    out.append(char(size >> 8));
    out.append(text);
    out.append('\0');
    return out;
}

QByteArray FileBytes(const QString& path)
{
    // A file that can't be opened gives the same empty array as an empty file, so a comparison
    // means something only if the file is known to exist.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Program data, the scene's folder and the user's data folder in one temporary tree, and a
// table "words.odf" of two records: S 8-bit, U UTF-16, C character, W word, R 6-byte real,
// B Boolean, D date, M memo (record 1 holds 4 bytes), E double, L long integer.
class DatabaseTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. Reading a record and looking up the copy
    // factory both depend on the registered kinds, and the lookup result is dereferenced without a
    // null check.
    static void SetUpTestSuite() { RegisterSceneObjectKinds(); }

    void SetUp() override
    {
        // The folders must exist before tables are made in them, and a failed mkpath ends the
        // setup here.
        for (const char* sub : {"prog", "scene", "user"})
            ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(sub)));
        scene.SetPathRoots({Folder("prog"), Folder("scene"), Folder("user")});
        scene.ScenePath = Folder("scene") + QLatin1Char('/');
        // Scene messages are collected in log, so a test can count how many a call produced.
        scene.OnLog = [this](TDGScene&, const QString& line) { log << line; };
    }

    QString Folder(const char* sub) const { return root.filePath(QString::fromLatin1(sub)); }

    // Returns void because the ASSERT macros need it; a failed one leaves this helper, not the
    // calling test. The file is closed when the local table goes out of scope, so callers can open
    // it straight away.
    static void MakeTable(const QString& path)
    {
        auto s = std::make_unique<TODFStructure>();
        ASSERT_TRUE(s->Add(ftString, QStringLiteral("S"), 20));
        ASSERT_TRUE(s->Add(ftWideString, QStringLiteral("U"), 20));
        ASSERT_TRUE(s->Add(ftChar, QStringLiteral("C")));
        ASSERT_TRUE(s->Add(ftWord, QStringLiteral("W")));
        ASSERT_TRUE(s->Add(ftReal48, QStringLiteral("R")));
        ASSERT_TRUE(s->Add(ftBoolean, QStringLiteral("B")));
        ASSERT_TRUE(s->Add(ftDate, QStringLiteral("D")));
        ASSERT_TRUE(s->Add(ftMemo, QStringLiteral("M")));
        ASSERT_TRUE(s->Add(ftDouble, QStringLiteral("E")));
        ASSERT_TRUE(s->Add(ftLongInt, QStringLiteral("L")));
        s->UpdatePosition();
        TODFFile table(path, std::move(s));
        ASSERT_EQ(table.odfState, 0);
        // The setters work on the current record, so a blank one has to be appended first. The
        // second AppendBlank further down moves on to record 2, where only S is filled.
        ASSERT_TRUE(table.AppendBlank());
        table.setFs(QStringLiteral("S"), "b\xE0n");
        table.setFu(QStringLiteral("U"), u"bàn học");
        table.setFc(QStringLiteral("C"), 'x');
        table.setFw(QStringLiteral("W"), 65000);
        table.setFr(QStringLiteral("R"), 2.5);
        table.setFlog(QStringLiteral("B"), true);
        table.setFd(QStringLiteral("D"), TODFDate{2026, 5, 4});
        table.setFe(QStringLiteral("E"), -1.25);
        table.setFl(QStringLiteral("L"), -70000);
        ASSERT_EQ(table.SaveToMemo(QStringLiteral("M"), "abcd", 0), 0);
        ASSERT_TRUE(table.AppendBlank());
        table.setFs(QStringLiteral("S"), "two");
        ASSERT_TRUE(table.Flush());
    }

    // Builds an object without going through a record and leaves it closed, so the caller can
    // still change its names before SetActive(true). It keeps the address of the fixture's scene
    // and must not outlive it.
    std::unique_ptr<TDGObjODF> Object(const QString& path, const QString& file, bool readOnly = true)
    {
        auto object = std::make_unique<TDGObjODF>();
        object->SetParentScene(&scene);
        object->FODFPath = path;
        object->FFileName = file;
        object->FReadOnly = readOnly;
        return object;
    }

    // Gives null when the scene refuses the bytes, which the truncation test relies on.
    std::unique_ptr<TDGObjBase> Read(const QByteArray& bytes)
    {
        base::ByteReader reader(bytes);
        return scene.ReadAnObject(reader, kVersion);
    }

    static double Number(const TDGObjBase& object, int code)
    {
        // Starts at -1 so that a code the object doesn't answer can't pass for a real 0, the value
        // expected from a closed table.
        double number = -1;
        QString text;
        TDGObjBase* other = nullptr;
        object.GetValue(code, number, text, other);
        return number;
    }

    // Declared before the scene and therefore destroyed after it, so the folders still exist while
    // the scene is torn down.
    QTemporaryDir root;
    TDGScene scene;
    QStringList log;
};

TEST_F(DatabaseTest, ReadsTheHandLaidRecordClosedEvenWhenStoredActive)
{
    MakeTable(Folder("user") + QStringLiteral("/words.odf"));
    const QByteArray text = "Name:DB\rActive:1\rPath:" + Folder("user").toUtf8() +
                            "\rFilename:words.odf\rIdxPath:ip\rIdxFile:\rReadOnly:0\r";
    std::unique_ptr<TDGObjBase> object = Read(Record(text));
    auto* db = dynamic_cast<TDGObjODF*>(object.get());
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->FStyle, 38);
    EXPECT_EQ(db->FName, QStringLiteral("DB"));
    EXPECT_EQ(db->FODFPath, Folder("user"));
    EXPECT_EQ(db->FFileName, QStringLiteral("words.odf"));
    EXPECT_EQ(db->FIndexPath, QStringLiteral("ip"));
    EXPECT_FALSE(db->FReadOnly);
    EXPECT_TRUE(db->FActive);
    EXPECT_EQ(db->ODF(), nullptr); // the stored flag opens nothing
    // The flag already reads true although no table is open, so it is taken down first and then
    // raised again to get a real activation.
    db->SetActive(false);
    db->SetActive(true);
    ASSERT_NE(db->ODF(), nullptr);
    EXPECT_EQ(Number(*db, pcReccount), 2);
}

TEST_F(DatabaseTest, PropertyLinesRoundTripAndCodesAreListed)
{
    // The carriage return in the file name shows that the text is written out unescaped. Such a
    // name could not survive reading, where the same character ends a property line, so a plain
    // name replaces it before the round trip.
    auto db = Object(QStringLiteral("C:\\Data"), QStringLiteral("a\rb"), false);
    db->FIndexPath = QStringLiteral("ix");
    db->FIdxFile = QStringLiteral("w.idx");
    db->FName = QStringLiteral("DB");
    const QString text = db->GetPropsText();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Path:C:\\Data\rFilename:a\rb\rIdxPath:ix\rIdxFile:w.idx\rReadOnly:0\r")))
        << qPrintable(text);
    db->FFileName = QStringLiteral("words.odf");
    QByteArray bytes;
    ASSERT_TRUE(db->Write(bytes));
    std::unique_ptr<TDGObjBase> back = Read(bytes);
    ASSERT_NE(back, nullptr);
    // Comparing the whole property text covers every stored property at once, without naming them
    // one by one.
    EXPECT_EQ(back->GetPropsText(), db->GetPropsText());

    base::TDataStringList list;
    db->GetPropsToList(list);
    const int codes[] = {pcRecno, pcReccount, pcODFPath, pcFilename, pcIndexPath, pcIndexFilename, pcDeleted, pcReadOnly};
    // Guards the index below: only the last eight entries belong to this kind, in the order of
    // codes, and whatever comes before them is left open.
    ASSERT_GE(list.Count(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(list.GetItems(list.Count() - 8 + i), PropertyName(codes[i]));
}

TEST_F(DatabaseTest, TruncatedAndGarbledRecordsAreRefusedWithoutCrashing)
{
    const QByteArray good = Record("Name:DB\rPath:p\rFilename:f.odf\rReadOnly:1\r");
    ASSERT_NE(Read(good), nullptr);
    // The record is 49 bytes long, so the lengths 0 to 48 are tried, including the one that lacks
    // only the final NUL.
    for (int n = 0; n < good.size(); ++n)
        EXPECT_EQ(Read(good.left(n)), nullptr) << n;
    QByteArray garbled = good;
    // Bytes 5 and 6 hold the size, low byte first, so FF 7F claims 32767 bytes where only 42
    // follow.
    garbled[5] = char(0xFF); // a text size beyond the record
    garbled[6] = char(0x7F);
    EXPECT_EQ(Read(garbled), nullptr);
    QByteArray noise = Record(QByteArray("\x01\x02:\r\r\x1B:ReadOnly:\xFF", 14));
    // The framing is intact here, so meaningless property text still yields an object, and that
    // object is closed.
    std::unique_ptr<TDGObjBase> odd = Read(noise);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(dynamic_cast<TDGObjODF*>(odd.get())->ODF(), nullptr);
}

TEST_F(DatabaseTest, OpensOnlyWhereThePathPolicyAllowsAndWritesOnlyInTheUserFolder)
{
    QTemporaryDir outside;
    // The table also exists in the outside folder, so a refusal there comes from the path rule and
    // not from a missing file.
    for (const QString& folder : {Folder("prog"), Folder("scene"), Folder("user"), outside.path()})
        MakeTable(folder + QStringLiteral("/words.odf"));
    struct Case {
        QString path, file;
        bool readOnly;
        bool opens, openedReadOnly;
    };
    // Wanting to write isn't enough: the program and scene folders open read-only even with
    // readOnly false. A drive path in the file name is reduced to its last part, so
    // "C:\Data\words.odf" is looked up in the object's own folder, or in the scene's folder when
    // the path is empty.
    const Case cases[] = {
        {Folder("user"), QStringLiteral("words.odf"), false, true, false},
        {Folder("user"), QStringLiteral("words.odf"), true, true, true},
        {Folder("prog"), QStringLiteral("words.odf"), false, true, true},
        {QString(), QStringLiteral("C:\\Data\\words.odf"), false, true, true}, // the scene's folder
        {Folder("user"), QStringLiteral("C:\\Data\\words.odf"), false, true, false},
        {outside.path(), QStringLiteral("words.odf"), false, false, false},
        {outside.path(), QStringLiteral("words.odf"), true, false, false},
        {QStringLiteral("/tmp"), QStringLiteral("../tmp/none.odf"), false, false, false},
        {Folder("user"), QStringLiteral("missing.odf"), false, false, false},
        {Folder("user"), QString(), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.path + QLatin1Char('|') + c.file));
        // Destroyed at the end of each pass, which frees the table. Otherwise a later case that
        // expects to write in the user folder would find it taken and get it read-only.
        auto db = Object(c.path, c.file, c.readOnly);
        db->SetActive(true);
        // A failed opening also takes the flag back down, so FActive and ODF() agree after
        // activation.
        EXPECT_EQ(db->FActive, c.opens);
        ASSERT_EQ(db->ODF() != nullptr, c.opens);
        if (c.opens) {
            EXPECT_EQ(db->ODF()->ODF()->ReadOnly(), c.openedReadOnly);
            EXPECT_EQ(Number(*db, pcReccount), 2);
        }
    }
}

TEST_F(DatabaseTest, FieldsAnswerByTheirType)
{
    MakeTable(Folder("user") + QStringLiteral("/words.odf"));
    auto db = Object(Folder("user"), QStringLiteral("words.odf"));
    db->SetActive(true);
    ASSERT_NE(db->ODF(), nullptr);
    struct Case {
        const char* field;
        int kind;
        double number;
        QString text;
    };
    // Must be built after the activation, since the memo row asks the open table for its expected
    // number. Text fields answer with Kind 3, numeric ones and the memo with 2, the Boolean with
    // 5, and the date with 0 and no value.
    const Case cases[] = {
        {"S", 3, 0, QStringLiteral("b\u00E0n")},
        {"U", 3, 0, QStringLiteral("bàn học")},
        {"C", 3, 0, QStringLiteral("x")},
        {"W", 2, 65000, {}},
        {"R", 2, 2.5, {}},
        {"B", 5, 1, {}},
        {"D", 0, 0, {}},
        {"M", 2, double(db->ODF()->ODF()->fm(QStringLiteral("M")).mfSize), {}}, // as the reference holds it
        {"E", 2, -1.25, {}},
        {"L", 2, -70000, {}},
        {"s", 3, 0, QStringLiteral("b\u00E0n")}, // the engine's own name comparison
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const std::optional<TFieldValue> value = db->GetFieldValue(QString::fromLatin1(c.field));
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->Kind, c.kind);
        EXPECT_EQ(value->Number, c.number);
        EXPECT_EQ(value->Text, c.text);
    }
    // While the table is open, an unknown name is a failure the caller can see: no value from the
    // read and false from the write. A closed table answers the same calls as if they had
    // succeeded.
    EXPECT_FALSE(db->GetFieldValue(QStringLiteral("Nope")).has_value());
    EXPECT_FALSE(db->SetField(QStringLiteral("Nope"), QStringLiteral("1")));

    // Closed: nothing, and nothing for the caller to log.
    db->SetActive(false);
    const std::optional<TFieldValue> closed = db->GetFieldValue(QStringLiteral("Nope"));
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(closed->Kind, 0);
    EXPECT_TRUE(db->SetField(QStringLiteral("Nope"), QStringLiteral("1")));
    for (int code : {pcRecno, pcReccount, pcDeleted})
        EXPECT_EQ(Number(*db, code), 0) << code;
}

TEST_F(DatabaseTest, FieldWritesReachTheFileOnlyWhenOpenedForWriting)
{
    const QString path = Folder("user") + QStringLiteral("/words.odf");
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly);
        // Made again for each pass, so both start from the same content and the snapshot below
        // belongs to this pass.
        MakeTable(path);
        const QByteArray before = FileBytes(path);
        {
            // Lives only in this block, so its table is closed before the file is examined below.
            auto db = Object(Folder("user"), QStringLiteral("words.odf"), readOnly);
            db->SetActive(true);
            ASSERT_NE(db->ODF(), nullptr);
            // As the Set command hands it: the number already taken to the nearest integer.
            EXPECT_TRUE(scene.SetODFFieldInfo(db.get(), QStringLiteral("E"), 3, QString()));
            // Number and text are both passed, and the field's type decides which one counts: U
            // and S take the text, E and W the number.
            EXPECT_TRUE(scene.SetODFFieldInfo(db.get(), QStringLiteral("U"), 0, QStringLiteral("cửa sổ")));
            EXPECT_TRUE(scene.SetODFFieldInfo(db.get(), QStringLiteral("S"), 0, QStringLiteral("\u0111\u00E8n")));
            EXPECT_TRUE(scene.SetODFFieldInfo(db.get(), QStringLiteral("W"), -1, QString()));
            db->SetValue(pcDeleted, 1, {}, nullptr);
            // The deleted mark is refused on a read-only table, unlike the field edits, which can
            // be read back in both passes and are merely kept out of the file.
            EXPECT_EQ(Number(*db, pcDeleted), readOnly ? 0 : 1);
            EXPECT_EQ(db->GetFieldValue(QStringLiteral("E"))->Number, 3);
            // -1 wraps in the 16-bit field to 65536 - 1 = 65535.
            EXPECT_EQ(db->GetFieldValue(QStringLiteral("W"))->Number, 65535); // its own width
            // A fractional record number is accepted: 2.4 selects record 2.
            db->SetValue(pcRecno, 2.4, {}, nullptr);
            EXPECT_EQ(Number(*db, pcRecno), 2);
            db->SetValue(pcRecno, 1, {}, nullptr);
        }
        auto check = Object(Folder("user"), QStringLiteral("words.odf"));
        check->SetActive(true);
        ASSERT_NE(check->ODF(), nullptr);
        if (readOnly) {
            // Byte equality shows that neither the edits nor the record moves left a trace in the
            // file.
            EXPECT_EQ(FileBytes(path), before);
            continue;
        }
        EXPECT_EQ(check->GetFieldValue(QStringLiteral("E"))->Number, 3);
        EXPECT_EQ(check->GetFieldValue(QStringLiteral("U"))->Text, QStringLiteral("cửa sổ"));
        // "đ" has no 8-bit code: it becomes what the stored code page makes of it.
        EXPECT_EQ(check->GetFieldValue(QStringLiteral("S"))->Text.right(1), QStringLiteral("\u00E8n").right(1));
        EXPECT_EQ(Number(*check, pcDeleted), 1);
    }
}

TEST_F(DatabaseTest, ASecondWriterOfTheSameTableReadsIt)
{
    MakeTable(Folder("user") + QStringLiteral("/words.odf"));
    auto first = Object(Folder("user"), QStringLiteral("words.odf"), false);
    auto second = Object(Folder("user"), QStringLiteral("words.odf"), false);
    // The order matters: the first to activate gets the write access, and the second falls back to
    // reading instead of failing. Both stay open while they are compared.
    first->SetActive(true);
    second->SetActive(true);
    ASSERT_NE(first->ODF(), nullptr);
    ASSERT_NE(second->ODF(), nullptr);
    EXPECT_FALSE(first->ODF()->ODF()->ReadOnly());
    EXPECT_TRUE(second->ODF()->ODF()->ReadOnly());
    EXPECT_EQ(second->GetFieldValue(QStringLiteral("S"))->Text, QStringLiteral("b\u00E0n"));
}

TEST_F(DatabaseTest, NewTablesOnlyInTheUserFolder)
{
    MakeTable(Folder("scene") + QStringLiteral("/words.odf"));
    auto db = Object(QString(), QStringLiteral("words.odf"));
    // The new table takes its fields from the open one, so a closed object has nothing to copy and
    // returns false.
    EXPECT_FALSE(db->CreateNewODF(Folder("user") + QStringLiteral("/closed.odf")));
    db->SetActive(true);
    ASSERT_NE(db->ODF(), nullptr);
    QTemporaryDir outside;
    struct Case {
        QString name;
        bool made;
    };
    // The last name starts in the user folder but climbs out through "..", so a check of the
    // leading text alone would let it through. An empty name is turned down without a message, the
    // other refusals log one line each.
    const Case cases[] = {
        {Folder("user") + QStringLiteral("/copy.odf"), true},
        {QString(), false},
        {outside.filePath(QStringLiteral("copy.odf")), false},
        {Folder("user") + QStringLiteral("/../scene/copy.odf"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.name));
        // Cleared for each case so that the count below belongs to this call alone.
        log.clear();
        EXPECT_EQ(db->CreateNewODF(c.name), c.made);
        EXPECT_EQ(!c.name.isEmpty() && QFileInfo::exists(c.name), c.made);
        EXPECT_EQ(log.size(), c.made || c.name.isEmpty() ? 0 : 1);
    }
    // A relative name is made in the learner's Data folder, never beside the scene.
    ASSERT_TRUE(QDir(Folder("user")).mkpath(QStringLiteral("Data")));
    EXPECT_TRUE(db->CreateNewODF(QStringLiteral("relative.odf")));
    EXPECT_TRUE(QFileInfo::exists(Folder("user") + QStringLiteral("/Data/relative.odf")));
    EXPECT_FALSE(QFileInfo::exists(Folder("scene") + QStringLiteral("/relative.odf")));
    // Opened for writing because a record is appended below. The new table has all ten fields of
    // its source but none of its two records.
    auto copy = Object(Folder("user"), QStringLiteral("copy.odf"), false);
    copy->SetActive(true);
    ASSERT_NE(copy->ODF(), nullptr);
    EXPECT_EQ(Number(*copy, pcReccount), 0);
    EXPECT_EQ(copy->ODF()->ODF()->FieldCount(), 10);
    EXPECT_TRUE(copy->AppendBlankRecord());
    EXPECT_EQ(Number(*copy, pcReccount), 1);
}

TEST_F(DatabaseTest, NamesChangedWhileOpenTakeEffectAtTheNextActivationAndCopiesStartClosed)
{
    MakeTable(Folder("user") + QStringLiteral("/words.odf"));
    MakeTable(Folder("user") + QStringLiteral("/other.odf"));
    {
        // The extra record gives other.odf 3 records against 2 in words.odf, so the count alone
        // tells which file is open. The block ends the writer before the table is opened again.
        auto other = Object(Folder("user"), QStringLiteral("other.odf"), false);
        other->SetActive(true);
        ASSERT_TRUE(other->AppendBlankRecord());
    }
    auto db = Object(Folder("user"), QStringLiteral("words.odf"));
    db->SetActive(true);
    db->SetValue(pcFilename, 0, QStringLiteral("other.odf"), nullptr);
    // Still 2: the new name is stored, but the table opened under the old one stays in use.
    EXPECT_EQ(Number(*db, pcReccount), 2);
    // Copied while the source is open and already renamed, so the copy must take over the new name
    // but neither the active flag nor the open table.
    std::unique_ptr<TDGObjBase> copy = Kinds().find(kDatabaseKindCode)->copyFactory(*db);
    auto* copied = dynamic_cast<TDGObjODF*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->FActive);
    EXPECT_EQ(copied->ODF(), nullptr);
    EXPECT_EQ(copied->FFileName, QStringLiteral("other.odf"));
    db->SetActive(false);
    db->SetActive(true);
    EXPECT_EQ(Number(*db, pcReccount), 3);
}

} // namespace
} // namespace lumora::scene
