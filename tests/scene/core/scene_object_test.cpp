/*
 * Checks how a scene object is stored, changed, copied, linked to others and scripted. The first
 * part builds records byte by byte, feeds them through ReadRecord and compares the fields or the
 * bytes written back, so reader and writer are both held to a layout stated here. The later parts
 * set properties by code, copy objects, pass image entries to and from a scene, link children to
 * parents by name, and delete objects while macros run. Scenes own the objects added to them, so
 * the raw pointers kept by the tests stay good until FreeQueuedObjects frees what DeleteObject has
 * queued. Tests that run macros need them bound to the scene first, by BeforePlay, BindMacros or
 * the adding of a copy.
 */
#include "scene/core/scene_object.h"

#include "base/core/string_list.h"
#include "base/image/dib_object.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/support/recording_script_host.h"
#include "scene/core/support/stub_kinds.h"
#include "support/byte_mutator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumora::scene {
namespace {

constexpr int kVersion = 0x00090000;

// ---- records laid out by hand ----

QByteArray U16(int v)
{
    // Low byte first: 300 (0x012C) becomes 2C 01. The masks keep the low 16 bits, so a value above
    // 65535 would wrap here without notice.
    QByteArray b(2, '\0');
    b[0] = char(v & 0xFF);
    b[1] = char((v >> 8) & 0xFF);
    return b;
}

// A stored macro or property text: N = length + 1, the bytes, NUL.
QByteArray Stored(const QByteArray& text) { return U16(int(text.size()) + 1) + text + QByteArray(1, '\0'); }

// One code byte, then the stored text: Entry(1, "a") is 01 02 00 61 00, where the size 2 counts
// the letter and its NUL.
QByteArray Entry(int code, const QByteArray& text) { return QByteArray(1, char(code)) + Stored(text); }

// The whole record of the scene file: image id, kind, macros, property text.
QByteArray Record(int id, int kind, const QList<QByteArray>& entries, const QByteArray& body)
{
    // The mask lets an id of -1 go out as FF FF, which reads back as -1 through a signed 16-bit
    // read. The macro count comes from the list, so a record with a wrong count has to be put
    // together by hand.
    QByteArray r = U16(id & 0xFFFF) + QByteArray(1, char(kind)) + U16(int(entries.size()));
    for (const QByteArray& e : entries)
        r += e;
    return r + body;
}

// Reads a record as the scene does: image id and kind first, then the object's own part.
struct ReadResult {
    // Stays false when the bytes end inside the image id or the kind, because ReadRecord then
    // returns before the object is asked to read.
    bool ok = false;
    std::int16_t id = 0;
    std::uint8_t kind = 0;
};

ReadResult ReadRecord(const QByteArray& bytes, TDGObjBase& object, TDGScene* scene = nullptr)
{
    base::ByteReader reader(bytes);
    ReadResult r;
    if (!reader.i16(r.id) || !reader.u8(r.kind))
        return r;
    // A read counts as good when the object accepts its part and no byte is left over. Without the
    // atEnd check a reader that stopped too early would pass, although the next record in a file
    // would then start at the wrong place.
    r.ok = object.Read(scene, nullptr, reader, kVersion) && reader.atEnd();
    return r;
}

// The property text of a fresh object, as a file would hold it.
const char* const kDefaultText =
    "Name:Noname\rText:\rParent:\rX:0.00\rY:0.00\rOX:0\rOY:0\rWidth:0\rHeight:0\rFlipX:1\r"
    "FlipY:1\rOpacity:100\rVisible:1\rLevel:0\rCollided:0\rNegCollide:1\rCollideObj:\rActive:1\r"
    "Floated:0\rSensitive:0\rLocked:0\rContainer:0\rTag:0\rTagFloat:0.00\rHotCursor:1\r"
    "IgnoreClick:1\rHotColor:$00FFFFFF\rShowHottrack:1\rDragRgn:0.00,0.00,0.00,0.00\r"
    "AutoFront:0\rOwnTransform:0\rAutoDragDrop:0\rFloatID:0\r";

TEST(SceneObjectRecord, HandBuiltRecordReadsIntoTheFields)
{
    test::RecordingScriptHost host;
    // Nearly every line is an edge case. The name is trimmed, "12,50" reads as 12.5 despite the
    // comma, an empty Visible means true, FlipX 0 becomes -1, Width -5 becomes 0, Opacity 250
    // becomes 100 and Level 70000 stops at 32767. The unknown key, the line without a colon and
    // the empty lines are passed over without failing the record.
    const QByteArray text = "Name:  Ball \rX:12,50\rVisible:\rFlipX:0\rWidth:-5\rOpacity:250\r"
                            "Level:70000\rUnknown:1\rnocolon\r\nY:3\n\nTag:7";
    const QByteArray record = Record(3, 1, {Entry(1, "click"), Entry(15, "custom")}, Stored(text));
    TDGObjBase object;
    const ReadResult r = ReadRecord(record, object);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.id, 3);
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(object.FName, QStringLiteral("Ball"));
    EXPECT_FLOAT_EQ(object.Fx, 12.5f);
    EXPECT_FLOAT_EQ(object.Fy, 3.0f);
    EXPECT_TRUE(object.FEnabled);
    EXPECT_TRUE(object.DesignVisible);
    EXPECT_EQ(object.FFlipX, -1);
    EXPECT_EQ(object.FWidth, 0);
    EXPECT_EQ(object.FTrans, 100);
    EXPECT_EQ(object.FLevel, 32767);
    EXPECT_EQ(object.FTag, 7);
    ASSERT_NE(object.Macro(ecClick), nullptr);
    EXPECT_EQ(object.Macro(ecClick)->Source(), QStringLiteral("click"));
    // Code 15 names no list and the base has no custom macros: it is read and freed.
    EXPECT_EQ(object.GetMacroCount(), 1);
    // The rectangle must follow the fields just read: corner (12.5, 3), width 0 because -5 was
    // raised to 0, and height 0 because the text names none.
    EXPECT_EQ(object.FLocalRect, QRectF(12.5, 3, 0, 0));
}

// A kind that keeps every line it is handed before the base reads it.
class TLineRecorder : public TDGObjBase {
public:
    QList<std::pair<QString, QString>> Lines;
    void SetPropText(const QString& key, const QString& value) override
    {
        // Recorded before the base sees the line, so the list also holds keys that the base does
        // not know, such as AnimationName or the empty key.
        Lines.append({key, value});
        TDGObjBase::SetPropText(key, value);
    }
};

// Lines end at every CR or LF (after unescaping, so an escaped CR ends one too), the key is
// what stands before the first ":" (an escaped one too), wherever the marks fall among the
// characters; lines without ":" are handed on to no one.
TEST(SceneObjectRecord, PropertyLinesAreCutAtBreaksAndTheFirstColon)
{
    // Escapes are undone before the text is cut: "Name&#58#Ball&#13#Tag:12" turns into
    // "Name:Ball", a line break and "Tag:12", hence two properties. The doubled breaks make empty
    // lines, which must yield no entry, and the last line has no break after it but still counts.
    const QByteArray text = "Text:a:b:c\rAnimationName:x\n:empty key\rParent:\r\rName&#58#Ball&#13#Tag:12\r"
                            "abc\rlongerkeywithoutcolon\rWidth:64\r\nCollideObj:x&#7841#\rHeight:9";
    TLineRecorder object;
    ASSERT_TRUE(ReadRecord(Record(0, 0, {}, Stored(text)), object).ok);
    // "Text:a:b:c" keeps its later colons in the value, and ":empty key" is handed on with an
    // empty key. "abc" and "longerkeywithoutcolon" are missing because they hold no colon.
    const QList<std::pair<QString, QString>> expected = {
        {"Text", "a:b:c"}, {"AnimationName", "x"}, {"", "empty key"}, {"Parent", ""}, {"Name", "Ball"},
        {"Tag", "12"}, {"Width", "64"}, {"CollideObj", QString::fromUtf8("x\u1ea1")}, {"Height", "9"},
    };
    EXPECT_EQ(object.Lines, expected);
    EXPECT_EQ(object.FTextID, QStringLiteral("a:b:c"));
    EXPECT_EQ(object.FName, QStringLiteral("Ball"));
    EXPECT_EQ(object.FTag, 12);
    EXPECT_EQ(object.FWidth, 64);
    EXPECT_EQ(object.FHeight, 9);
    EXPECT_EQ(object.FWillCollideObjName, QString::fromUtf8("x\u1ea1"));
    // A kept value is the kind's own: later lines do not change it.
    EXPECT_EQ(object.Lines[0].second, QStringLiteral("a:b:c"));
}

TEST(SceneObjectRecord, WriterLaysOutTheRecord)
{
    TDGObjBase object;
    // SetMacro takes the pointer by reference, so each macro needs a named variable; a temporary
    // from make_unique would not bind to it.
    std::unique_ptr<TMacroList> click = std::make_unique<TMacroList>(QStringLiteral("click"));
    ASSERT_TRUE(object.SetMacro(ecClick, click));
    QByteArray out;
    ASSERT_TRUE(object.Write(out));
    // An object without an image writes id -1, that is FF FF, and the base kind is 0. The default
    // text is compared byte for byte, so a new property or a changed order or number format shows
    // up here.
    const QByteArray expected = Record(-1, 0, {Entry(1, "click")}, Stored(kDefaultText));
    EXPECT_EQ(out, expected);

    // Macros go in the stored order: the procedure macro first, then the event order.
    std::unique_ptr<TMacroList> proc = std::make_unique<TMacroList>(QStringLiteral("p"));
    std::unique_ptr<TMacroList> before = std::make_unique<TMacroList>(QStringLiteral("b"));
    std::unique_ptr<TMacroList> over = std::make_unique<TMacroList>(QStringLiteral("o"));
    // Set in an order unlike the expected one on purpose. The codes come out as 11, 1, 23, 19,
    // which is neither the order of setting nor rising order, so the writer has to follow its own
    // fixed sequence.
    object.SetMacro(ecMouseOver, over);
    object.SetMacro(ecBeforeDraw, before);
    object.SetMacro(ecProc, proc);
    out.clear();
    ASSERT_TRUE(object.Write(out));
    // The expected order is part of the file layout. Sorting the macros by code would still give a
    // readable record but would no longer match these bytes.
    EXPECT_EQ(out, Record(-1, 0, {Entry(11, "p"), Entry(1, "click"), Entry(23, "b"), Entry(19, "o")},
                          Stored(kDefaultText)));
}

// Damaged records end the read with false, or skip what the layout allows; never a read past
// the bytes.
TEST(SceneObjectRecord, DamagedRecords)
{
    const QByteArray text = Stored("Name:A\r");
    struct Row {
        const char* what;
        QByteArray record;
        bool ok;
        int macros;
    };
    // In the first row the count claims 5 entries but one is there, so the text is taken for the
    // second: its size bytes 08 00 and the letter N (4E) read as code 8 with size 0x4E00, or
    // 19968, far past the end. Codes without a macro slot in this object are read over and
    // dropped, and the record still succeeds.
    const Row rows[] = {
        {"macro count beyond the entries", U16(0) + QByteArray(1, 0) + U16(5) + Entry(1, "a") + text, false, 0},
        {"macro size beyond the end", U16(0) + QByteArray(1, 0) + U16(1) + QByteArray(1, 1) + U16(40) + "ab", false, 0},
        {"text size beyond the end", Record(0, 0, {}, U16(300) + "Name:A"), false, 0},
        {"no text size", Record(0, 0, {}, QByteArray()), false, 0},
        {"text without NUL ends at its size", Record(0, 0, {}, U16(6) + "Name:A"), true, 0},
        {"text size 0", Record(0, 0, {}, U16(0)), true, 0},
        {"empty macro is none", Record(0, 0, {QByteArray(1, 1) + U16(0)}, text), true, 0},
        {"code 0", Record(0, 0, {Entry(0, "x")}, text), true, 0},
        {"code 22", Record(0, 0, {Entry(22, "x")}, text), true, 0},
        {"code 99", Record(0, 0, {Entry(99, "x")}, text), true, 0},
        {"code 100", Record(0, 0, {Entry(100, "x")}, text), true, 0},
        {"code 101", Record(0, 0, {Entry(101, "x")}, text), true, 0},
        {"code 255", Record(0, 0, {Entry(255, "x")}, text), true, 0},
        {"same code twice: the later wins", Record(0, 0, {Entry(2, "x"), Entry(2, "y")}, text), true, 1},
    };
    for (const Row& row : rows) {
        TDGObjBase object;
        EXPECT_EQ(ReadRecord(row.record, object).ok, row.ok) << row.what;
        if (row.ok) {
            EXPECT_EQ(object.GetMacroCount(), row.macros) << row.what;
        }
    }
    TDGObjBase twice;
    // Index 13 is the row that holds code 2 twice. A row added above it moves it, so put new rows
    // after it or change this index too.
    ASSERT_TRUE(ReadRecord(rows[13].record, twice).ok);
    EXPECT_EQ(twice.Macro(ecMove)->Source(), QStringLiteral("y"));
}

TEST(SceneObjectRecord, DamagedCopiesOfAGoodRecord)
{
    test::RecordingScriptHost host;
    TDGObjBase source;
    source.FName = QStringLiteral("Ball");
    // One character lies above 255 and is therefore stored as an escape, which gives the
    // corruption an escape sequence to hit as well as plain text.
    source.FTextID = QString::fromUtf16(u"Qu\u1EA3 b\u00F3ng");
    source.SetSize(20, 10);
    source.AddAnimationFromText(u"Move1;XPos;1;10.00;200.00;0;30;1;0;0;3;");
    std::unique_ptr<TMacroList> click = std::make_unique<TMacroList>(QStringLiteral("hide:Ball"));
    source.SetMacro(ecClick, click);
    QByteArray good;
    ASSERT_TRUE(source.Write(good));

    // A damaged copy may be refused or accepted. What matters is that an accepted one leaves the
    // fields within their ranges, whatever numbers the damage put into the text.
    lumora::test::runCorruption(good, 3000, [](const QByteArray& bytes) {
        // Declared before the object and so destroyed after it: the object was read with this
        // scene and must not outlive it.
        TDGScene scene;
        TDGObjBase object;
        if (!ReadRecord(bytes, object, &scene).ok)
            return;
        EXPECT_GE(object.FWidth, 0);
        EXPECT_GE(object.FHeight, 0);
        EXPECT_EQ(std::abs(object.FFlipX), 1);
        EXPECT_EQ(std::abs(object.FFlipY), 1);
        EXPECT_TRUE(object.FTrans >= 0 && object.FTrans <= 100);
        EXPECT_TRUE(std::isfinite(object.Fx) && std::isfinite(object.Fy));
        QByteArray again;
        // Writing may be refused, as for a text beyond the 16-bit size. If it succeeds, the result
        // must read back to the same property text, so values settle after one read and do not
        // drift with each save.
        if (object.Write(again)) {
            TDGObjBase second;
            EXPECT_TRUE(ReadRecord(again, second).ok);
            EXPECT_EQ(second.GetPropsText(), object.GetPropsText());
        }
    });
}

// A script or file text may hold line breaks; written as they stand they would come back as
// further property lines.
TEST(SceneObjectRecord, PropertyTextRoundTripKeepsOneLinePerProperty)
{
    TDGObjBase object;
    object.FName = QStringLiteral("Ball");
    // If the breaks were written as they stand, reading back would set X to 500 and Width to 9 in
    // place of the values set below.
    object.SetTextID(QStringLiteral("Hello\rX:500\nWidth:9"));
    object.FParentName = QStringLiteral("Box\r");
    object.FWillCollideObjName = QStringLiteral("Wall\r\nY:7");
    // Positions are written with two decimals, as the default text shows. 12.5 and -3.25 fit into
    // that, so they come back unchanged; a value such as 0.125 would not.
    object.SetPosition(12.5f, -3.25f);
    object.SetSize(40, 30);
    object.SetOriginX(7);
    object.FHottrackColor = 0x00123456;
    object.FDragRegion = QRectF(QPointF(1, 2), QPointF(300, 400));
    object.FTag = -4;
    object.FTagFloat = 2.5;
    object.AddAnimationFromText(u"Move1;XPos;1;10.00;200.00;0;30;1;0;0;3;");
    object.AddAnimationFromText(u"Fade;Opacity;0;100.00;0.00;1;10;0;1;2;4;");
    QByteArray bytes;
    ASSERT_TRUE(object.Write(bytes));

    TDGObjBase back;
    ASSERT_TRUE(ReadRecord(bytes, back).ok);
    EXPECT_FLOAT_EQ(back.Fx, 12.5f);
    EXPECT_FLOAT_EQ(back.Fy, -3.25f);
    EXPECT_EQ(back.FWidth, 40);
    // Each break turns into one space, so CR LF in the next name gives two.
    EXPECT_EQ(back.FTextID, QStringLiteral("Hello X:500 Width:9"));
    EXPECT_EQ(back.FWillCollideObjName, QStringLiteral("Wall  Y:7"));
    EXPECT_EQ(back.GetAnimationCount(), 2);
    EXPECT_EQ(back.FDragRegion, object.FDragRegion);
    // The in-memory text keeps its line breaks.
    EXPECT_EQ(object.FTextID, QStringLiteral("Hello\rX:500\nWidth:9"));
    // Covers the properties not compared one by one, such as the origin, the colour and the tags.
    // It holds although this object's own strings still contain breaks, because GetPropsText puts
    // the spaces in when it builds the text.
    EXPECT_EQ(back.GetPropsText(), object.GetPropsText());
}

// Sizes are 16-bit: a longer text or macro must refuse to write rather than store a wrapped
// size that would make every later record unreadable.
TEST(SceneObjectRecord, TextsBeyondTheSixteenBitSizeRefuseToWrite)
{
    TDGObjBase object;
    // The length of everything except the Text value. Adding 65534 - base letters makes the whole
    // text 65534 bytes, and with its NUL the stored size is 65535, the largest that 16 bits hold.
    const qsizetype base = object.GetPropsText().size(); // with an empty Text value
    // Every character above 255 is stored as "&#N#": 7 bytes for U+1EA1.
    object.SetTextID(QString(65534 - base, QLatin1Char('a')));
    QByteArray bytes;
    ASSERT_TRUE(object.Write(bytes));
    TDGObjBase back;
    ASSERT_TRUE(ReadRecord(bytes, back).ok);
    EXPECT_EQ(back.FTextID.size(), 65534 - base);

    // One letter more needs the size 65536, which would wrap to 0 in 16 bits.
    object.SetTextID(QString(65535 - base, QLatin1Char('a')));
    // A marker for the caller's buffer: a refused write must leave it as it was, with no half
    // record added.
    bytes = "keep";
    EXPECT_FALSE(object.Write(bytes));
    EXPECT_EQ(bytes, QByteArray("keep"));
    // Only 10000 characters, but 70000 bytes once escaped. A check on the length of the string in
    // memory would let this through, so the limit has to be applied to the stored form.
    object.SetTextID(QString(10000, QChar(0x1EA1)));
    EXPECT_FALSE(object.Write(bytes));

    // Empties the text again, so that the refusal further down can come from the macro alone.
    object.SetTextID(QString());
    // Macros have the same limit as the text: 65534 letters and the NUL make 65535, while the
    // longer macro below would need 65536.
    std::unique_ptr<TMacroList> fits = std::make_unique<TMacroList>(QString(65534, QLatin1Char('m')));
    object.SetMacro(ecAction, fits);
    EXPECT_TRUE(object.Write(bytes));
    std::unique_ptr<TMacroList> tooLong = std::make_unique<TMacroList>(QString(65535, QLatin1Char('m')));
    object.SetMacro(ecAction, tooLong);
    bytes.clear();
    EXPECT_FALSE(object.Write(bytes));
    EXPECT_TRUE(bytes.isEmpty());
}

TEST(SceneObjectRecord, MacroThatDoesNotCompileIsWrittenBack)
{
    test::RecordingScriptHost host;
    const QByteArray record = Record(-1, 0, {Entry(7, "!fail this")}, Stored("Name:A\r"));
    TDGObjBase object;
    ASSERT_TRUE(ReadRecord(record, object).ok);
    // The macro stays in its slot with its source although compiling gave nothing. Dropping it at
    // this point would lose the script text the next time the scene is saved.
    ASSERT_NE(object.Macro(ecAction), nullptr);
    EXPECT_EQ(object.Macro(ecAction)->Compiled(), nullptr);
    QByteArray out;
    ASSERT_TRUE(object.Write(out));
    EXPECT_TRUE(out.contains(Entry(7, "!fail this")));
}

// A kind with two custom macros: only its own numbers may reach SetCustomMacro.
class TTwoCustomMacros : public TDGObjBase {
public:
    int GetCustomMacroCount() const override { return 2; }
    TMacroList* GetCustomMacroIndex(int number) const override
    {
        // Custom macros are numbered from 1 while the array starts at 0. Numbers outside 1 and 2
        // give null and do not touch the array.
        return number >= 1 && number <= 2 ? FCustom[static_cast<std::size_t>(number - 1)].get() : nullptr;
    }
    bool SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro) override
    {
        // Noted before the range check, so that a number which should not have been offered is
        // seen by the test too.
        Offered.push_back(number);
        if (number < 1 || number > 2)
            return TDGObjBase::SetCustomMacro(number, macro);
        // Moves the macro out of the caller's pointer, so this object owns it from here on and the
        // caller is left with null.
        FCustom[static_cast<std::size_t>(number - 1)] = std::move(macro);
        return true;
    }
    std::vector<int> Offered;

private:
    std::array<std::unique_ptr<TMacroList>, 2> FCustom;
};

TEST(SceneObjectRecord, CustomMacrosOnlyUnderTheKindsOwnCodes)
{
    // A custom code is 100 plus the macro's number, so 101 and 102 are numbers 1 and 2. Code 100
    // would be number 0 and 103 number 3, both outside the two that the kind reports, and neither
    // they nor 15, 22 and 255 may be offered.
    const QByteArray record = Record(-1, 0,
                                     {Entry(15, "a"), Entry(22, "b"), Entry(100, "c"), Entry(101, "d"),
                                      Entry(102, "e"), Entry(103, "f"), Entry(255, "g")},
                                     Stored("Name:K\r"));
    TTwoCustomMacros object;
    ASSERT_TRUE(ReadRecord(record, object).ok);
    EXPECT_EQ(object.Offered, (std::vector<int>{1, 2}));
    EXPECT_EQ(object.GetMacroCount(), 2);
    QByteArray out;
    ASSERT_TRUE(object.Write(out));
    EXPECT_EQ(out, Record(-1, 0, {Entry(101, "d"), Entry(102, "e")}, Stored(object.GetPropsText().toLatin1())));
}

TEST(SceneObjectRefs, FreedObjectsNeverResolveAgain)
{
    auto first = std::make_unique<TDGObjBase>();
    const ObjRef ref(first.get());
    const std::uint64_t handle = ref.Handle();
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(ObjRef::FromHandle(handle).Get(), first.get());
    first.reset();
    auto second = std::make_unique<TDGObjBase>(); // may well take the same memory
    // The second object may stand at the very address of the first. A reference that compared
    // addresses would now find the wrong object, so it has to go by the handle, which is not given
    // out again here.
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(ref);
    EXPECT_NE(second->Handle(), handle);
    EXPECT_EQ(ObjRef(nullptr).Get(), nullptr);
}

// ---- property codes ----

struct Values {
    int kind;
    double number;
    QString text;
    TDGObjBase* object;
};

Values Get(const TDGObjBase& o, int code)
{
    // Cleared first, so a code that leaves the number or the object untouched reads as 0 or null
    // rather than as leftover memory.
    Values v{};
    v.kind = o.GetValue(code, v.number, v.text, v.object);
    return v;
}

TEST(SceneObjectProperties, NumberCodesSetAndGet)
{
    struct Row {
        int code;
        double set;
        double get;
    };
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, 8.5 gives 8 and 49.5 gives 50.
    // NaN becomes 0 for whole numbers, but a position that is NaN, infinite or too large for a
    // float is ignored and the old one stays. Codes that cannot be set, from pcStyle on, keep
    // reporting the object's own state, and unknown codes read as 0.
    const Row rows[] = {
        {pcLevel, 2.5, 2},          {pcLevel, 3.5, 4},          {pcLevel, 70000, 32767},
        {pcLevel, kNaN, 0},         {pcLevel, -kInf, -32768},   {pcCollision, 2, 1},
        {pcActive, 0, 0},           {pcXPos, 7.25, 7.25},       {pcXPos, kNaN, 10},
        {pcXPos, kInf, 10},         {pcXPos, 1e300, 10},        {pcYPos, -4, -4},
        {pcWidth, -5, 0},           {pcWidth, kNaN, 0},         {pcWidth, 1e20, 2147483647},
        {pcHeight, 8.5, 8},         {pcVisible, kNaN, 0},       {pcOriginX, 5, 2},
        {pcOriginX, -3, 0},         {pcOriginY, 1, 1},          {pcFlipX, 0, -1},
        {pcFlipX, 2, 1},            {pcFlipY, -7, -1},          {pcOpacity, 150, 100},
        {pcOpacity, -1, 0},         {pcOpacity, 49.5, 50},      {pcCanFloat, 1, 1},
        {pcSensitive, 1, 1},        {pcTag, 3.4, 3},            {pcEnableClickEvent, 0, 0},
        {pcEnableCollideEvent, 0, 0}, {pcEnableEndEvent, 0, 0}, {pcFX, 99, 99},
        {pcFY, kNaN, 20},           {pcContainer, 1, 1},        {pcShowHottrack, 0, 0},
        {pcHotCursor, 1e9, 32767},  {pcHottrackColor, 255, 255}, {pcIgnoreClick, 0, 0},
        {pcLocked, 1, 1},           {pcPathMoving, 1, 1},       {pcDragLeft, 5, 5},
        {pcDragTop, kNaN, 0},       {pcDragRight, 50, 50},      {pcDragBottom, 60, 60},
        {pcAutoMoveFront, 1, 1},    {pcTagFloat, 0.125, 0.125}, {pcTagFloat, kInf, 0},
        {pcNegCollide, 0, 0},       {pcOwnTransform, 1, 1},     {pcAutoDragDrop, 1, 1},
        {pcFloatID, 4, 4},          {pcDragOrgX, 3, 3},         {pcDragOrgY, kNaN, 0},
        {pcStyle, 9, 0},            {pcDibID, 9, -1},           {pcMousePressed, 1, 0},
        {pcMouseIn, 1, 0},          {pcSounding, 1, 0},         {pcPathPointCount, 4, 0},
        {pcPathIndex, 4, 0},        {pcAbsVisible, 0, 1},       {pcSpeed, 5, 0},
        {0, 5, 0},                  {9999, 5, 0},
    };
    for (const Row& row : rows) {
        // A new object for each row, since some switches change other fields. The position and
        // size set next are what several rows rely on: a refused X stays 10, a refused FY stays
        // 20, and origin 5 is cut to 2, the last column of a width of 3.
        TDGObjBase o;
        o.SetPosition(10, 20);
        o.SetSize(3, 4);
        o.SetValue(row.code, row.set, QString(), nullptr);
        const Values v = Get(o, row.code);
        EXPECT_EQ(v.kind, kValueNumber) << row.code;
        EXPECT_DOUBLE_EQ(v.number, row.get) << "code " << row.code << " set " << row.set;
    }
}

TEST(SceneObjectProperties, SideEffectsOfTheSwitches)
{
    TDGObjBase o;
    o.FContainer = true;
    // Floating and being a container exclude each other: switching one on clears the other, here
    // and again with pcContainer below. Floating also needs clicks, so it clears FIgnoreClick,
    // which is true in a new object.
    o.SetValue(pcCanFloat, 1, {}, nullptr);
    EXPECT_FALSE(o.FIgnoreClick);
    EXPECT_FALSE(o.FContainer);
    o.SetValue(pcContainer, 1, {}, nullptr);
    EXPECT_FALSE(o.FFloatWhenClick);
    // Put back to true, as the float switch above has already cleared it and the next check would
    // otherwise prove nothing.
    o.FIgnoreClick = true;
    o.SetValue(pcEnableClickEvent, 1, {}, nullptr);
    EXPECT_FALSE(o.FIgnoreClick);
    // Switching collision on forgets an earlier hit, so the object can start anew.
    o.FHasCollided = true;
    o.SetValue(pcCollision, 1, {}, nullptr);
    EXPECT_FALSE(o.FHasCollided);

    int moves = 0;
    o.FOnMoved = [&](TDGObjBase&) { ++moves; };
    // pcFX and pcFY write the position without telling FOnMoved, while pcXPos reports the move.
    // Routing them through the same setter would make the callback fire here.
    o.SetValue(pcFX, 30, {}, nullptr);
    o.SetValue(pcFY, 40, {}, nullptr);
    EXPECT_EQ(moves, 0);
    o.SetValue(pcXPos, 31, {}, nullptr);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(Get(o, pcAbsX).number, 31);
    EXPECT_EQ(Get(o, pcAbsY).number, 40);

    TDGObjBase narrow;
    narrow.SetValue(pcOriginX, 5, {}, nullptr);
    EXPECT_EQ(narrow.FOriginX, -1); // a 0-wide object has no column for its origin
}

TEST(SceneObjectProperties, TextCodes)
{
    TDGScene scene;
    auto* o = new TDGObjBase;
    scene.AddObject(std::unique_ptr<TDGObjBase>(o));
    auto* wall = new TDGObjBase;
    wall->FName = QStringLiteral("Wall");
    scene.AddObject(std::unique_ptr<TDGObjBase>(wall));

    o->SetValue(pcInfo, 0, QStringLiteral("hi"), nullptr);
    o->SetValue(pcName, 0, QStringLiteral("Ball"), nullptr);
    // The object is found without regard to case, yet the text reads back as it was set, "WALL"
    // and not "Wall".
    o->SetValue(pcCollidedObj, 0, QStringLiteral("WALL"), nullptr);
    o->SetValue(pcContainerName, 0, QStringLiteral("Box"), nullptr);
    const struct {
        int code;
        const char* text;
    } rows[] = {{pcInfo, "hi"}, {pcName, "Ball"}, {pcCollidedObj, "WALL"}, {pcParent, ""},
                {pcContainerName, "Box"}, {pcDropName, ""}};
    for (const auto& row : rows) {
        const Values v = Get(*o, row.code);
        EXPECT_EQ(v.kind, kValueText) << row.code;
        EXPECT_EQ(v.text, QString::fromLatin1(row.text)) << row.code;
    }
    EXPECT_EQ(o->FWillCollideObj.Get(), wall);
    // One stored name is seen under two codes. For an ordinary object it is the container's name;
    // once the object is a container itself, the same "Box" is reported as pcDropName and
    // pcContainerName reads empty.
    o->FContainer = true;
    EXPECT_EQ(Get(*o, pcContainerName).text, QString());
    EXPECT_EQ(Get(*o, pcDropName).text, QStringLiteral("Box"));
}

// Object slots are weak: an object freed elsewhere reads as none, never as freed memory.
TEST(SceneObjectProperties, ObjectSlotsForgetFreedObjects)
{
    TDGObjBase o;
    auto other = std::make_unique<TDGObjBase>();
    // Number and object are stored together. The object is reported while it lives, and after it
    // is freed the number 3 shows again.
    o.SetValue(pcTag, 3, QString(), other.get());
    EXPECT_EQ(Get(o, pcTag).kind, kValueObject);
    EXPECT_EQ(Get(o, pcTag).object, other.get());
    o.SetValue(pcStore1, 0, QString(), other.get());
    Values store = Get(o, pcStore1);
    EXPECT_EQ(store.kind, kValueObject);
    // The number beside an object is its handle squeezed into a float, so the expected value goes
    // through the same cast; a large handle would not survive it exactly and cannot be recovered
    // from this number.
    EXPECT_EQ(store.number, static_cast<float>(other->Handle()));
    o.SetValue(pcStore2, 8.5, QString(), nullptr);
    EXPECT_EQ(Get(o, pcStore2).kind, kValueNumber);
    EXPECT_EQ(Get(o, pcStore2).number, 8.5);
    // NaN is refused and the 8.5 stored before remains.
    o.SetValue(pcStore2, std::numeric_limits<double>::quiet_NaN(), QString(), nullptr);
    EXPECT_EQ(Get(o, pcStore2).number, 8.5);

    // The copy takes over the tag's object as a weak link as well, so it too must fall back to the
    // number once the object is gone.
    TDGObjBase copy;
    copy.CopyFrom(o);
    other.reset();
    EXPECT_EQ(Get(o, pcTag).kind, kValueNumber);
    EXPECT_EQ(Get(o, pcTag).number, 3);
    EXPECT_EQ(Get(copy, pcTag).kind, kValueNumber);
    store = Get(o, pcStore1);
    EXPECT_EQ(store.kind, kValueNumber);
    EXPECT_EQ(store.object, nullptr);

    TDGObjBase plain;
    plain.SetValue(pcTag, 3, QString(), nullptr);
    EXPECT_EQ(Get(plain, pcTag).kind, kValueNumber);
    EXPECT_EQ(Get(plain, pcTag).number, 3);
}

TEST(SceneObjectProperties, ListedCodes)
{
    TDGObjBase o;
    base::TDataStringList list;
    o.GetPropsToList(list);
    ASSERT_EQ(list.Count(), 56);
    EXPECT_EQ(list.GetItems(0), QStringLiteral("Style"));
    EXPECT_EQ(list.GetData(0), pcStyle);
    EXPECT_EQ(list.GetItems(55), QStringLiteral("DropName"));
    // pcLocked can be set and read by code, yet it must not appear in the list offered by name.
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_NE(list.GetData(i), pcLocked);
}

// ---- copies ----

TEST(SceneObjectCopy, CopyFromTakesWhatTheCopyShares)
{
    test::RecordingScriptHost host;
    TDGScene scene;
    auto* box = new TDGObjBase;
    box->FName = QStringLiteral("Box");
    scene.AddObject(std::unique_ptr<TDGObjBase>(box));
    auto* ball = new TDGObjBase;
    ball->FName = QStringLiteral("Ball");
    scene.AddObject(std::unique_ptr<TDGObjBase>(ball));
    ball->SetParentName(QStringLiteral("Box"));
    // Hidden on purpose: the copy must come out enabled even so.
    ball->SetEnabled(false);
    ball->SetPosition(5, 6);
    ball->SetSize(10, 12);
    ball->FTrans = 40;
    ball->FTag = 9;
    ball->FStore1 = 3;
    ball->FDragDropName = QStringLiteral("Target");
    ball->macroUserName = QStringLiteral("Kick");
    ball->AddAnimationFromText(u"Move1;XPos;1;10.00;200.00;0;30;1;0;0;3;");
    std::unique_ptr<TMacroList> click = std::make_unique<TMacroList>(QStringLiteral("click"));
    ball->SetMacro(ecClick, click);

    auto* copy = new TDGObjBase;
    // Copied before it joins the scene. The parent's name is taken over but no link is made, so
    // Box still lists Ball alone; linking would take a later SetParentName or UpdateParent.
    copy->CopyFrom(*ball);
    scene.AddObject(std::unique_ptr<TDGObjBase>(copy));
    EXPECT_EQ(copy->FName, QStringLiteral("Ball_copy"));
    EXPECT_TRUE(copy->FEnabled);
    EXPECT_EQ(copy->FParentName, QStringLiteral("Box"));
    EXPECT_EQ(copy->ParentObject(), nullptr);
    EXPECT_EQ(box->Children(), std::vector<TDGObjBase*>{ball});
    // The copied animator was prepared (the scene plays) and put the object at its start.
    EXPECT_EQ(copy->ObjRect(), QRectF(10, 6, 10, 12));
    EXPECT_TRUE(copy->GetAnimations(0)->Model().Running());
    EXPECT_EQ(copy->FTrans, 40);
    EXPECT_EQ(copy->FTag, 9);
    // The store slots and the drag and drop name belong to the source and are not carried over,
    // unlike the tag and the opacity above.
    EXPECT_EQ(copy->FStore1, 0);
    EXPECT_TRUE(copy->FDragDropName.isEmpty());
    EXPECT_EQ(copy->macroUserName, QStringLiteral("Kick"));
    EXPECT_EQ(copy->GetAnimationCount(), 1);
    EXPECT_EQ(copy->GetAnimations(0)->Target(), copy);
    ASSERT_NE(copy->Macro(ecClick), nullptr);
    // The copy needs a macro list of its own. Sharing one would tie both objects to a single
    // binding and leave one with a dangling pointer when the other is freed.
    EXPECT_NE(copy->Macro(ecClick), ball->Macro(ecClick));
    EXPECT_EQ(copy->Macro(ecClick)->BoundScene(), &scene);
    EXPECT_NE(copy->Macro(ecClick)->Compiled(), nullptr);
    // The copy's macros run against the copy.
    EXPECT_EQ(scene.RunMacro(copy, ecClick, copy->Macro(ecClick)), RunResult::Completed);
    ASSERT_EQ(host.Log.size(), 1u);
    EXPECT_EQ(host.Log[0].sender, QStringLiteral("Ball_copy"));
    // The source's macros were never bound to this scene: they do not run.
    EXPECT_EQ(scene.RunMacro(ball, ecClick, ball->Macro(ecClick)), RunResult::NotRun);
}

// ---- images ----

// An image table of two entries that records what objects give back.
class ImageScene : public TDGScene {
public:
    ImageScene()
    {
        // The two sizes differ from each other and from 0, so a change of an object's size tells
        // which image it was given.
        small.SetSize(8, 6);
        large.SetSize(40, 30);
    }
    base::TDibObject* ImageOfID(int id) override { return id == 1 ? &small : id == 2 ? &large : nullptr; }
    void ReleaseImage(int id, TDGObjBase&) override { released.push_back(id); }
    base::TDibObject small, large;
    std::vector<int> released;
};

TEST(SceneObjectImages, EntriesComeFromTheSceneAndGoBackToIt)
{
    ImageScene scene;
    auto* sun = new test::TPictureStub;
    scene.AddObject(std::unique_ptr<TDGObjBase>(sun));
    sun->SetImage(&scene.small); // no entry yet: nothing taken
    EXPECT_EQ(sun->FDib, nullptr);
    sun->AssignDib(1, nullptr);
    EXPECT_EQ(sun->FDib, &scene.small);
    EXPECT_EQ(sun->ObjRect().size(), QSizeF(8, 6));
    EXPECT_TRUE(scene.NeedRedraw());
    EXPECT_TRUE(sun->UsedDibID(1, nullptr));
    // The second argument is an object to leave out of the question: entry 1 is in use, but not by
    // anyone other than sun.
    EXPECT_FALSE(sun->UsedDibID(1, sun));

    sun->AssignDib(2, nullptr);
    // Taking entry 2 gives entry 1 back. Without that the scene could not tell when an image is no
    // longer used.
    EXPECT_EQ(scene.released, std::vector<int>{1});
    EXPECT_EQ(sun->FWidth, 40);
    // Two ways to repair a link after the table changed. ValidateID goes by the image and takes
    // its new number, 5; ValidateDibID goes by the number and takes the new image.
    sun->ValidateID(&scene.large, 5); // the table renumbered its entries
    EXPECT_EQ(sun->FID, 5);
    sun->ValidateDibID(&scene.small, 5);
    EXPECT_EQ(sun->FDib, &scene.small);

    sun->SetFocus();
    sun->FLeftDown = true;
    // Dying hides the object, drops a held mouse button and the focus, and returns the image
    // entry, so neither input nor the image table still counts on it.
    sun->Die();
    EXPECT_FALSE(sun->FEnabled);
    EXPECT_FALSE(sun->FLeftDown);
    EXPECT_EQ(scene.FocusedObject(), nullptr);
    EXPECT_EQ(scene.released, (std::vector<int>{1, 5}));
    EXPECT_FALSE(sun->UsedDibID(5, nullptr)); // hidden
    sun->ReleaseResource();
    EXPECT_EQ(scene.released, (std::vector<int>{1, 5, 5}));
    sun->ValidateID(nullptr, 5);
    EXPECT_EQ(sun->FDib, nullptr);
}

// ---- parents and children ----

struct Family {
    TDGScene scene;
    // The object joins the scene before its parent is set, because the parent is looked up by name
    // among the scene's objects. The scene owns the result; the pointer is for the test's use.
    TDGObjBase* Add(const char* name, const char* parent = "")
    {
        auto* o = new TDGObjBase;
        o->FName = QString::fromLatin1(name);
        scene.AddObject(std::unique_ptr<TDGObjBase>(o));
        if (*parent)
            o->SetParentName(QString::fromLatin1(parent));
        return o;
    }
    // Walks every object's children as a move or show of the parent would.
    int WalkAll()
    {
        int seen = 0;
        for (int i = 0; i < scene.ObjectCount(); ++i)
            for (TDGObjBase* child : scene.Object(i)->Children())
                seen += child->FName.isEmpty() ? 0 : 1;
        return seen;
    }
};

TEST(SceneObjectChildren, ChildrenByName)
{
    Family f;
    TDGObjBase* box = f.Add("Box");
    TDGObjBase* ball = f.Add("Ball", "box");
    EXPECT_EQ(box->Children(), std::vector<TDGObjBase*>{ball});
    EXPECT_EQ(ball->ParentObject(), box);
    // An object cannot be its own parent: the call is ignored and the earlier name stays, in the
    // spelling it was given ("box", although the parent is called "Box").
    ball->SetParentName(QStringLiteral("BALL")); // its own name
    EXPECT_EQ(ball->FParentName, QStringLiteral("box"));
    TDGObjBase* cup = f.Add("Cup");
    ball->SetParentName(QStringLiteral("Cup"));
    EXPECT_TRUE(box->Children().empty());
    EXPECT_EQ(cup->Children(), std::vector<TDGObjBase*>{ball});

    // Loaded before its parent: UpdateParent links it once.
    TDGObjBase* late = f.Add("Late");
    // Sets the name without linking, as reading a record does when the parent comes later in the
    // file. Calling UpdateParent twice afterwards must not list the child twice.
    late->FParentName = QStringLiteral("Later");
    late->UpdateParent();
    EXPECT_EQ(late->ParentObject(), nullptr);
    TDGObjBase* later = f.Add("Later");
    late->UpdateParent();
    late->UpdateParent();
    EXPECT_EQ(later->Children(), std::vector<TDGObjBase*>{late});
}

// A child stands in the list of the object it was linked to, whatever happens to names.
TEST(SceneObjectChildren, FreedChildLeavesTheListItStandsIn)
{
    {
        SCOPED_TRACE("parent renamed, then the child freed");
        Family f;
        TDGObjBase* box = f.Add("Box");
        TDGObjBase* ball = f.Add("Ball", "Box");
        // Ball stays in the list of the renamed object while another one takes the name "Box".
        // Unlinking by name would search the new Box, leave Ball in the old list, and the walk at
        // the end would meet a freed object.
        box->SetValue(pcName, 0, QStringLiteral("Crate"), nullptr);
        TDGObjBase* newBox = f.Add("Box");
        TDGObjBase* cup = f.Add("Cup");
        ball->SetParentName(QStringLiteral("Cup"));
        EXPECT_TRUE(box->Children().empty());
        EXPECT_TRUE(newBox->Children().empty());
        EXPECT_EQ(cup->Children(), std::vector<TDGObjBase*>{ball});
        f.scene.DeleteObject(ball);
        f.scene.FreeQueuedObjects();
        EXPECT_TRUE(cup->Children().empty());
        EXPECT_EQ(f.WalkAll(), 0);
    }
    {
        SCOPED_TRACE("two objects with the parent's name");
        Family f;
        TDGObjBase* first = f.Add("Box");
        TDGObjBase* ball = f.Add("Ball", "Box");
        TDGObjBase* second = f.Add("Box");
        // When its parent is freed the child is left without one. It must not slip over to the
        // second object of the same name, whose list does not hold it.
        f.scene.DeleteObject(first);
        f.scene.FreeQueuedObjects();
        EXPECT_EQ(ball->ParentObject(), nullptr);
        EXPECT_TRUE(second->Children().empty());
        f.scene.DeleteObject(ball);
        f.scene.FreeQueuedObjects();
        EXPECT_EQ(f.WalkAll(), 0);
    }
    {
        SCOPED_TRACE("the parent queued for deletion");
        Family f;
        TDGObjBase* box = f.Add("Box");
        f.scene.DeleteObject(box);
        // An object waiting to be deleted is no longer found by name, so a child added now is not
        // linked to something about to be freed.
        TDGObjBase* ball = f.Add("Ball", "Box");
        EXPECT_EQ(ball->ParentObject(), nullptr);
        f.scene.FreeQueuedObjects();
        EXPECT_EQ(f.WalkAll(), 0);
    }
}

TEST(SceneObjectChildren, LinksThatWouldMakeACycleAreRefused)
{
    Family f;
    TDGObjBase* a = f.Add("A");
    TDGObjBase* b = f.Add("B", "A");
    b->SetParentName(QStringLiteral("A"));
    // B already stands under A, so A under B would close a ring and walking up would not end. The
    // link is refused and the name alone is kept.
    a->SetParentName(QStringLiteral("B"));
    EXPECT_EQ(a->FParentName, QStringLiteral("B")); // kept for writing back
    EXPECT_EQ(a->ParentObject(), nullptr);
    EXPECT_TRUE(b->Children().empty());

    // Makes the chain C under B under A, so that the next attempt, A under C, closes a ring over
    // two steps. A check of the direct parent alone would miss it.
    TDGObjBase* c = f.Add("C", "B");
    TDGObjBase* d = f.Add("D");
    a->FParentName = QStringLiteral("C");
    a->UpdateParent();
    EXPECT_EQ(a->ParentObject(), nullptr);
    d->SetParentName(QStringLiteral("C"));
    EXPECT_EQ(c->Children(), std::vector<TDGObjBase*>{d});
    // Walking up from any object ends.
    for (int i = 0; i < f.scene.ObjectCount(); ++i) {
        int steps = 0;
        // With four objects the longest way up is D, C, B, A, four steps. Reaching 10 can
        // therefore only mean a ring, and the limit keeps the test from hanging on one.
        for (TDGObjBase* o = f.scene.Object(i); o && steps < 10; o = o->ParentObject())
            ++steps;
        EXPECT_LT(steps, 10);
    }
}

// ---- macros under a walk ----

TEST(SceneObjectMacros, MacroDeletesItsOwnObjectInTheMiddleOfAWalk)
{
    test::RecordingScriptHost host;
    Family f;
    TDGObjBase* first = f.Add("First");
    TDGObjBase* ball = f.Add("Ball");
    TDGObjBase* last = f.Add("Last");
    for (TDGObjBase* o : {first, ball, last}) {
        std::unique_ptr<TMacroList> action = std::make_unique<TMacroList>(QStringLiteral("act"));
        o->SetMacro(ecAction, action);
        o->BeforePlay();
    }
    std::unique_ptr<TMacroList> kill = std::make_unique<TMacroList>(QStringLiteral("delete:Ball"));
    ball->SetMacro(ecAction, kill);
    // Repeated for the new macro: the one bound in the loop was replaced, and an unbound macro
    // does not run.
    ball->BeforePlay();
    // The first object's macro also deletes the last one, which the walk must then skip.
    host.On(QStringLiteral("act"), [](TDGScene& scene, TDGObjBase* sender) {
        if (sender->FName == QLatin1StringView("First"))
            scene.DeleteObject(scene.ObjectOfName(u"Last"));
        return RunResult::Completed;
    });
    const ObjRef ballRef = ball->Ref();

    // First runs and queues Last, Ball runs and queues itself, and Last is passed over, which
    // leaves two log entries. Freeing at once would pull objects away from under the walk and the
    // running macro.
    f.scene.ForEachObject([&](TDGObjBase& o) { f.scene.RunMacro(&o, ecAction, o.Macro(ecAction)); });
    ASSERT_EQ(host.Log.size(), 2u);
    EXPECT_EQ(host.Log[0].sender, QStringLiteral("First"));
    EXPECT_EQ(host.Log[1].sender, QStringLiteral("Ball"));
    EXPECT_EQ(host.Log[1].senderAfter, QStringLiteral("Ball"));
    // A queued object is hidden from lookup by name although it still exists, so scripts stop
    // finding it straight away.
    EXPECT_EQ(f.scene.ObjectOfName(u"Ball"), nullptr);
    EXPECT_EQ(ballRef.Get(), ball); // still alive until the queue is applied
    EXPECT_EQ(f.scene.QueuedDeletions(), 2);

    f.scene.FreeQueuedObjects();
    EXPECT_EQ(ballRef.Get(), nullptr);
    EXPECT_EQ(f.scene.ObjectCount(), 1);
    EXPECT_EQ(f.scene.Object(0), first);
}

TEST(SceneObjectMacros, FreeingWaitsForTheOutermostRun)
{
    test::RecordingScriptHost host;
    Family f;
    TDGObjBase* ball = f.Add("Ball");
    std::unique_ptr<TMacroList> click = std::make_unique<TMacroList>(QStringLiteral("nested"));
    ball->SetMacro(ecClick, click);
    ball->BeforePlay();
    const ObjRef ref = ball->Ref();
    host.On(QStringLiteral("nested"), [&](TDGScene& scene, TDGObjBase* sender) {
        scene.DeleteObject(sender);
        scene.FreeQueuedObjects(); // a handler inside a run may not free
        EXPECT_EQ(ref.Get(), sender);
        return RunResult::Completed;
    });
    EXPECT_EQ(f.scene.RunMacro(ball, ecClick, ball->Macro(ecClick)), RunResult::Completed);
    EXPECT_EQ(host.Log.at(0).senderAfter, QStringLiteral("Ball"));
    // The same call as inside the handler, but no macro is running any more, so this time the
    // object is freed.
    f.scene.FreeQueuedObjects();
    EXPECT_EQ(ref.Get(), nullptr);

    f.scene.SetDesigning(true);
    TDGObjBase* other = f.Add("Other");
    std::unique_ptr<TMacroList> again = std::make_unique<TMacroList>(QStringLiteral("x"));
    other->SetMacro(ecClick, again);
    // Bound explicitly, so that the refusal below comes from design mode and not from a missing
    // binding.
    other->BindMacros();
    EXPECT_EQ(f.scene.RunMacro(other, ecClick, other->Macro(ecClick)), RunResult::NotRun);
    EXPECT_EQ(host.Log.size(), 1u);
}

} // namespace
} // namespace lumora::scene
