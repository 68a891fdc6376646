/*
 * Checks the editor's key map: which combination sits in which slot, which editor command a slot
 * runs, and how the map travels to and from its 507-byte file. A key press goes through DoKeyDown
 * to a slot, from the slot to a routine number, and from there to a call on IEditorCommands, which
 * RecordingEditor logs as text. The expected map and file are built here by hand in defaultSlots,
 * header and defaultFile, so that the class is not measured against its own output. The file tests
 * share the KeyboardFile fixture, which supplies a temporary folder and collects the messages the
 * map raises.
 */
#include "editor/editor_keyboard.h"

#include "platform/core/keys.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <set>
#include <utility>
#include <vector>

using namespace lumora::editor;
namespace ui = lumora::ui;

namespace {

// Records each command it is asked to run.
class RecordingEditor : public IEditorCommands {
public:
    // What CanModify answers. Tests set it to false to play a read-only control.
    bool modify = true;
    // Commands in the order they ran, with their arguments, until take() empties the list.
    QStringList calls;

    bool CanModify() const override { return modify; }
    void InsertObjectOf(int kind) override { calls << QStringLiteral("InsertObjectOf(%1)").arg(kind); }
    void FormatFont() override { calls << QStringLiteral("FormatFont"); }
    void ModifyFormat() override { calls << QStringLiteral("ModifyFormat"); }
    void ApplyFontFast(int i) override { calls << QStringLiteral("ApplyFontFast(%1)").arg(i); }
    void ApplyParaFast(int i) override { calls << QStringLiteral("ApplyParaFast(%1)").arg(i); }
    void ToggleStyle(int s) override { calls << QStringLiteral("ToggleStyle(%1)").arg(s); }
    // The flag is logged as a word, so expectations can read SetHyperLink(true).
    void SetHyperLink(bool c) override { calls << QStringLiteral("SetHyperLink(%1)").arg(c ? QStringLiteral("true") : QStringLiteral("false")); }
    void FormatPara() override { calls << QStringLiteral("FormatPara"); }
    void EditCopy() override { calls << QStringLiteral("EditCopy"); }
    void EditPaste() override { calls << QStringLiteral("EditPaste"); }
    void EditCut() override { calls << QStringLiteral("EditCut"); }
    void FileNew() override { calls << QStringLiteral("FileNew"); }
    void SetAlignment(int a) override { calls << QStringLiteral("SetAlignment(%1)").arg(a); }
    void ChangeCase() override { calls << QStringLiteral("ChangeCase"); }
    void Clear() override { calls << QStringLiteral("Clear"); }
    void SelectAll() override { calls << QStringLiteral("SelectAll"); }
    void BrowseHyperLinks() override { calls << QStringLiteral("BrowseHyperLinks"); }
    void FileSave() override { calls << QStringLiteral("FileSave"); }
    // Hands over the log as one comma-joined string and clears it, so each check sees just the
    // calls made since the previous one. A key that ran two commands would give "EditCut,EditCopy"
    // and fail against a single name.
    QString take()
    {
        const QString s = calls.join(QLatin1Char(','));
        calls.clear();
        return s;
    }
};

// The default combination of every slot, written out from the routine table.
std::vector<std::pair<int, int>> defaultSlots()
{
    // Slots 0 to 88. The first 87 start with the routine of their own number; the last two are
    // second combinations for routines that already have a slot and are filled in at the end.
    std::vector<std::pair<int, int>> s(89, {0, 0});
    for (int i = 0; i <= 86; ++i)
        s[std::size_t(i)].first = i;
    // Pairs of slot and combination. The low byte is the key and the high byte holds the
    // modifiers, 0x10 for Command and 0x20 for Shift: 0x3046 is Command+Shift+F, and 0x0072 in
    // slot 78 is F3 alone. Slots that get no combination here or below keep 0.
    const std::pair<int, int> bound[] = {
        {6, 0x1059},  {7, 0x1046},  {8, 0x3046},  {9, 0x1047},  {10, 0x1048}, {21, 0x1079}, {31, 0x107B},
        {42, 0x2079}, {52, 0x207B}, {53, 0x1042}, {54, 0x1049}, {55, 0x1055}, {56, 0x1044}, {57, 0x104B},
        {60, 0x3048}, {61, 0x3042}, {62, 0x3054}, {63, 0x3055}, {64, 0x3050}, {65, 0x1050}, {67, 0x1043},
        {68, 0x1056}, {69, 0x1058}, {70, 0x104E}, {71, 0x104F}, {72, 0x3053}, {74, 0x104C}, {75, 0x1045},
        {76, 0x1052}, {77, 0x104A}, {78, 0x0072}, {86, 0x104D},
    };
    for (auto [slot, sc] : bound)
        s[std::size_t(slot)].second = sc;
    // Digits fill slots 11 to 20 and 32 to 41. For i = 9 that is slot 20 with 0x1039 and slot 41
    // with 0x3039.
    for (int i = 0; i < 10; ++i) {
        s[std::size_t(11 + i)].second = 0x1030 + i; // Command+0 .. Command+9
        s[std::size_t(32 + i)].second = 0x3030 + i; // Command+Shift+0 ..
    }
    // F10 comes before F1 in the slot order: slot 21 holds Command+F10 from the table above, slots
    // 22 to 30 hold F1 to F9, and slot 31 holds F12. F11 is left out. The Shift group in slots 42
    // to 52 has the same shape.
    for (int i = 0; i < 9; ++i) {
        s[std::size_t(22 + i)].second = 0x1070 + i; // Command+F1 .. F9
        s[std::size_t(43 + i)].second = 0x2070 + i; // Shift+F1 .. F9
    }
    // Command+Insert as a second way to copy (routine 67), and below it Shift+Delete as a second
    // way to cut (routine 69). In these two slots the slot number and the routine number differ.
    s[87] = {67, 0x102D};
    s[88] = {69, 0x202E};
    return s;
}

// Appends the low 16 bits of v, low byte first: 0x1059 becomes 59 10.
void put16(QByteArray& b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

// The 62 bytes before the slots: 28 signature characters at two bytes each (56), a four-byte
// number and a two-byte slot count. The count is 88, the highest slot index, although 89 slots
// follow. The parameters let a test spoil one field and keep the rest valid.
QByteArray header(const char* signature = "kelvandorion Editor Keyboard", int number = 65088, int slotCount = 88)
{
    QByteArray b;
    // The signature is plain ASCII, so each character becomes a 16-bit unit with a zero high byte;
    // the terminating zero is not written.
    for (const char* p = signature; *p; ++p)
        put16(b, *p);
    // Going through unsigned gives a negative number its two's complement bytes: -65088 is written
    // as C0 01 FF FF, and 65088 as 40 FE 00 00.
    const quint32 n = quint32(number);
    for (int i = 0; i < 4; ++i)
        b.append(char((n >> (8 * i)) & 0xFF));
    put16(b, slotCount);
    return b;
}

// The default file laid out by hand.
QByteArray defaultFile()
{
    // Header plus 89 records of five bytes: routine, combination, expert flag. 62 + 89 * 5 = 507.
    QByteArray b = header();
    for (auto [routine, sc] : defaultSlots()) {
        put16(b, routine);
        put16(b, sc);
        // The expert flag, clear in the default map.
        b.append('\0');
    }
    return b;
}

// Declaration order matters: keys is given the address of ed, so ed has to be built before it and
// outlive it.
struct KeyboardFile : ::testing::Test {
    QTemporaryDir dir;
    RecordingEditor ed;
    TEditorKeyboard keys{&ed};
    QStringList messages;
    KeyboardFile()
    {
        // Captures the fixture, so messages raised during a load or save can be counted and
        // compared afterwards.
        keys.OnMessage = [this](const QString& m) { messages << m; };
    }
    // Writes the bytes into the temporary folder and returns the path. Calls without a name reuse
    // keys.kbd and replace its content. The file is closed when f goes out of scope, so the data
    // is on disk before the caller loads it.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("keys.kbd"))
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and does not
        // compile in a function that has to return a path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

} // namespace

// Compares a freshly built map slot by slot with the hand-written one, then checks that
// DefaultKeys restores the same state after a change.
TEST(EditorKeyboard, DefaultMapIsTheRoutineTable)
{
    RecordingEditor ed;
    TEditorKeyboard keys(&ed);
    const auto expected = defaultSlots();
    for (std::size_t i = 0; i < 89; ++i) {
        EXPECT_EQ(keys.Keys[i].keyRoutine, expected[i].first) << i;
        EXPECT_EQ(keys.Keys[i].keyShortcut, expected[i].second) << i;
        EXPECT_FALSE(keys.Keys[i].keyExpert) << i;
    }
    // DefaultKeys brings back what was changed.
    keys.Keys[5] = {80, 0x1041, true};
    keys.DefaultKeys();
    // Routine, combination and expert flag all go back, not the combination alone.
    EXPECT_EQ(keys.Keys[5], (TEditorKeyItem{5, 0, false}));
    // F11 is bound nowhere.
    for (TShortCut mod : {TShortCut(0), scCommand, scShift})
        EXPECT_EQ(keys.GetRoutine(TShortCut(mod | 0x7A)), 0);
}

// Names exist for routines 0 to 86; a number on either side of that range gives an empty string.
TEST(EditorKeyboard, RoutineNames)
{
    EXPECT_EQ(GetMaxRoutine(), 86);
    // Picks the ends of each numbered group, where an offset would show: routine 11 is font 0 and
    // 31 is font 20. Number 0 has a single digit, while 1 to 9 are padded, as in ApplyFont01.
    const std::pair<int, const char*> cases[] = {
        {0, "InsertAnimate"},     {5, "InsertJPEG"},           {10, "Replace"},          {11, "ApplyFont0"},
        {12, "ApplyFont01"},      {31, "ApplyFont20"},         {32, "ApplyParagraph0"},  {41, "ApplyParagraph09"},
        {52, "ApplyParagraph20"}, {53, "Bold"},                {66, "PageSetup"},        {77, "AlignmentJustified"},
        {81, "BrowseHyperlinks"}, {82, "InsertTransPicture"}, {86, "InsertComment"},    {-1, ""},
        {87, ""},
    };
    for (auto [i, name] : cases)
        EXPECT_EQ(GetRoutineName(i), QString::fromLatin1(name)) << i;
    // A set drops duplicates, so 87 entries for 87 routines prove that no two share a name.
    std::set<QString> names;
    for (int i = 0; i <= 86; ++i)
        names.insert(GetRoutineName(i));
    EXPECT_EQ(names.size(), 87u);
    EXPECT_FALSE(names.count(QString()));
}

// GetRoutine answers with the slot index plus one, not with a routine number, which leaves 0 free
// for "not found". Command+Insert gives 88 although slot 87 holds routine 67.
TEST(EditorKeyboard, LookupCountsSlotsAndTheLowerSlotWins)
{
    TEditorKeyboard keys(nullptr);
    EXPECT_EQ(keys.GetRoutine(0x1043), 68);  // slot 67 + 1
    EXPECT_EQ(keys.GetRoutine(0x102D), 88);  // slot 87, routine 67
    EXPECT_EQ(keys.GetRoutine(0x202E), 89);
    EXPECT_EQ(keys.GetRoutine(0x1041), 0);   // Command+A: no slot
    EXPECT_EQ(keys.GetRoutine(0), 0);        // slot 0 holds 0, which never matches
    keys.Keys[40].keyShortcut = 0x1042;      // Command+B also in slot 40
    EXPECT_EQ(keys.GetRoutine(0x1042), 41);
    keys.Keys[70].keyShortcut = 0x1043;      // Command+C also in slot 70: slot 67 is lower
    EXPECT_EQ(keys.GetRoutine(0x1043), 68);
}

// Drives DoKeyDown with a table of keys and checks two separate results: whether the map consumed
// the key, and which command ran. A key can be consumed and run nothing, either because the
// control is read-only or because its routine has no command.
TEST(EditorKeyboard, KeysRunTheirRoutines)
{
    struct Case {
        std::uint16_t key;
        // The modify field goes into RecordingEditor before the key is sent; false stands for a
        // read-only control.
        bool shift, command, alt, modify;
        // The expected return value of DoKeyDown. False leaves the key to the control.
        bool consumed;
        const char* calls;
    };
    // Lets the table name function keys by number: F + 10 is F10.
    const std::uint16_t F = ui::vkF1 - 1; // F + n is Fn
    const Case cases[] = {
        {'B', false, true, false, true, true, "ToggleStyle(0)"},
        {'B', false, true, false, false, true, ""},                 // read-only: consumed, no change
        {'C', false, true, false, false, true, "EditCopy"},         // copying still works
        {ui::vkInsert, false, true, false, false, true, "EditCopy"},
        {'F', true, true, false, false, true, "ModifyFormat"},
        {'F', false, true, false, true, true, "FormatFont"},
        {'F', false, true, false, false, true, ""},
        {'X', false, true, false, true, true, "EditCut"},
        {ui::vkDelete, true, false, false, true, true, "EditCut"},  // Shift+Delete, slot 88
        {'V', false, true, false, true, true, "EditPaste"},
        {'0', false, true, false, true, true, "ApplyFontFast(0)"},
        {'9', false, true, false, true, true, "ApplyFontFast(9)"},
        {std::uint16_t(F + 10), false, true, false, true, true, "ApplyFontFast(10)"},
        {std::uint16_t(F + 1), false, true, false, true, true, "ApplyFontFast(11)"},
        {std::uint16_t(F + 12), false, true, false, true, true, "ApplyFontFast(20)"},
        {'5', true, true, false, true, true, "ApplyParaFast(5)"},
        {std::uint16_t(F + 10), true, false, false, true, true, "ApplyParaFast(10)"},
        {std::uint16_t(F + 9), true, false, false, true, true, "ApplyParaFast(19)"},
        {std::uint16_t(F + 3), false, false, false, true, true, "ChangeCase"},
        {std::uint16_t(F + 11), false, true, false, true, false, ""}, // F11: nothing bound
        {'E', false, true, false, true, true, "SetAlignment(1)"},
        {'J', false, true, false, true, true, "SetAlignment(3)"},
        {'H', true, true, false, true, true, "SetHyperLink(false)"},
        {'M', false, true, false, true, true, "SetHyperLink(true)"},
        {'N', false, true, false, true, true, "FileNew"},
        {'D', false, true, false, true, true, "ToggleStyle(3)"},
        {'K', false, true, false, true, true, "ToggleStyle(4)"},
        {'P', true, true, false, true, true, "FormatPara"},
        {'S', true, true, false, true, true, "FileSave"},
        {'S', true, true, false, false, true, "FileSave"},         // saving a read-only document
        // Consumed by the map, running nothing.
        {'G', false, true, false, true, true, ""},
        {'H', false, true, false, true, true, ""},
        {'Y', false, true, false, true, true, ""},
        {'P', false, true, false, true, true, ""},
        {'O', false, true, false, true, true, ""},
        {'B', true, true, false, true, true, ""},
        {'T', true, true, false, true, true, ""},
        {'U', true, true, false, true, true, ""},
        // Not bound: the control handles the key itself.
        {'A', false, true, false, true, false, ""},
        {'B', false, true, true, true, false, ""},  // Command+Alt+B
        {'B', false, false, false, true, false, ""},
    };
    RecordingEditor ed;
    TEditorKeyboard keys(&ed);
    for (const Case& c : cases) {
        // Set for each case anew, since the editor and the map are shared by the whole table.
        ed.modify = c.modify;
        EXPECT_EQ(keys.DoKeyDown(c.key, c.shift, c.command, c.alt), c.consumed)
            << c.key << " shift " << c.shift << " command " << c.command;
        EXPECT_EQ(ed.take(), QString::fromLatin1(c.calls)) << c.key << " shift " << c.shift << " command " << c.command;
    }
    // The system-key form always adds Alt.
    keys.Keys[60].keyShortcut = scAlt | scCommand | 'Q';
    // Only shift and command are passed here; the Alt in slot 60's new combination is matched
    // because this call supplies it. The last table case left modify true, so the editing routine
    // may run.
    EXPECT_TRUE(keys.DoSysKeyDown('Q', false, true));
    EXPECT_EQ(ed.take(), QStringLiteral("SetHyperLink(false)"));
    // The same key without Alt finds nothing: modifiers have to match exactly.
    EXPECT_FALSE(keys.DoKeyDown('Q', false, true, false));
}

// Calls the routines by number, bypassing the key lookup, once on a writable and once on a
// read-only control.
TEST(EditorKeyboard, EveryRoutineAndItsReadOnlyGate)
{
    // The command of every routine, and whether it runs on a read-only control.
    QStringList expected;
    // Object kinds in routine order, 0 to 5. They do not follow the routine numbers: routine 0
    // inserts kind 3.
    const int kinds[] = {3, 2, 4, 5, 7, 6};
    for (int k : kinds)
        expected << QStringLiteral("InsertObjectOf(%1)").arg(k);
    // Routines 6 to 10. An empty string marks a routine that runs no command.
    expected << "" << "FormatFont" << "ModifyFormat" << "" << "";
    for (int i = 0; i <= 20; ++i)
        expected << QStringLiteral("ApplyFontFast(%1)").arg(i);
    for (int i = 0; i <= 20; ++i)
        expected << QStringLiteral("ApplyParaFast(%1)").arg(i);
    for (int i = 0; i <= 6; ++i)
        expected << QStringLiteral("ToggleStyle(%1)").arg(i);
    // Routines 60 to 86, in order; the list position is the routine number, so an entry added or
    // dropped shifts those after it.
    expected << "SetHyperLink(false)" << "" << "" << "" << "FormatPara" << "" << "" << "EditCopy" << "EditPaste"
             << "EditCut" << "FileNew" << "" << "FileSave" << "" << "SetAlignment(0)" << "SetAlignment(1)"
             << "SetAlignment(2)" << "SetAlignment(3)" << "ChangeCase" << "Clear" << "SelectAll" << "BrowseHyperLinks"
             << "InsertObjectOf(11)" << "InsertObjectOf(9)" << "InsertObjectOf(10)" << "InsertObjectOf(8)"
             << "SetHyperLink(true)";
    // Stops the test on a wrong length, as the loop below indexes the list up to 86.
    ASSERT_EQ(expected.size(), 87);
    // ModifyFormat, EditCopy, FileSave, SelectAll and BrowseHyperLinks, which run even when
    // CanModify says no.
    const std::set<int> readOnlyToo = {8, 67, 72, 80, 81};
    RecordingEditor ed;
    TEditorKeyboard keys(&ed);
    for (int r = 0; r <= 86; ++r) {
        ed.modify = true;
        keys.ExecuteRoutine(r);
        EXPECT_EQ(ed.take(), expected[r]) << r;
        ed.modify = false;
        keys.ExecuteRoutine(r);
        EXPECT_EQ(ed.take(), readOnlyToo.count(r) ? expected[r] : QString()) << r;
    }
    // Opened again, so that the silence of the out-of-range numbers comes from their range and not
    // from the read-only gate.
    ed.modify = true;
    for (int r : {-1, 87, 1000, 65535})
        keys.ExecuteRoutine(r);
    EXPECT_EQ(ed.take(), QString());
    // A slot naming a routine beyond the table is consumed and runs nothing.
    keys.Keys[3] = {200, 0x1041, false};
    EXPECT_TRUE(keys.DoKeyDown('A', false, true, false));
    EXPECT_EQ(ed.take(), QString());
    // Without a control nothing runs.
    TEditorKeyboard loose(nullptr);
    // The key is still consumed with no control attached: lookup alone decides the return value.
    EXPECT_TRUE(loose.DoKeyDown('B', false, true, false));
}

// Compares the saved map with the hand-built bytes, then looks at both ends of the slot area
// separately.
TEST_F(KeyboardFile, DefaultFileByteForByte)
{
    const QString path = dir.filePath(QStringLiteral("default.kbd"));
    ASSERT_TRUE(keys.SaveToFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), 507);
    EXPECT_EQ(bytes, defaultFile());
    // Slot 0 starts right after the 62 header bytes: routine 0, no combination, no expert flag,
    // hence five zeros.
    EXPECT_EQ(bytes.mid(62, 5), QByteArray(5, '\0'));
    // Slots 87 and 88, low bytes first: 43 00 is routine 67, 2d 10 is 0x102D, and 00 is the flag.
    EXPECT_EQ(bytes.right(10), QByteArray::fromHex("43002d1000" "45002e2000"));
    EXPECT_EQ(keys.SaveToBytes(), bytes);
}

TEST_F(KeyboardFile, RoundTripAndForeignFiles)
{
    // A hand-laid file with a changed slot and an expert flag.
    QByteArray file = defaultFile();
    // Slot 53 starts at 62 + 5 * 53 = 327. Offset 2 is the low byte of its combination, so 0x1042
    // becomes 0x1041 while the high byte 0x10 stays.
    file[62 + 5 * 53 + 2] = char(0x41); // Bold: Command+A instead of Command+B
    file[62 + 5 * 53 + 4] = 1;
    ASSERT_TRUE(keys.LoadFromFile(write(file)));
    EXPECT_EQ(keys.Keys[53], (TEditorKeyItem{53, 0x1041, true}));
    EXPECT_TRUE(keys.DoKeyDown('A', false, true, false));
    EXPECT_EQ(ed.take(), QStringLiteral("ToggleStyle(0)"));
    // Slot 53 was the one slot with Command+B, so after the change the key is unbound.
    EXPECT_FALSE(keys.DoKeyDown('B', false, true, false));
    EXPECT_TRUE(messages.isEmpty());

    // Our own writer gives the same bytes back, and a second map reads them.
    const QString saved = dir.filePath(QStringLiteral("saved.kbd"));
    ASSERT_TRUE(keys.SaveToFile(saved));
    TEditorKeyboard other(nullptr);
    ASSERT_TRUE(other.LoadFromFile(saved));
    EXPECT_EQ(other.Keys, keys.Keys);
    EXPECT_EQ(other.SaveToBytes(), file);

    // An expert byte other than 0 and 1 reads as set and is written back as 1.
    file[62 + 4] = char(7);
    ASSERT_TRUE(keys.LoadFromFile(write(file)));
    EXPECT_TRUE(keys.Keys[0].keyExpert);
    EXPECT_EQ(keys.SaveToBytes().at(62 + 4), 1);

    // Bytes beyond 507 are ignored.
    keys.DefaultKeys();
    ASSERT_TRUE(keys.LoadFromFile(write(defaultFile() + QByteArray(600, char(0xFF)))));
    EXPECT_EQ(keys.SaveToBytes(), defaultFile());
}

TEST_F(KeyboardFile, ShortFilesReplaceOnlyTheBytesTheyHold)
{
    // 63 bytes: the low byte of slot 0's routine only.
    QByteArray b = header();
    // Takes the file one byte past the header, the shortest length that still loads.
    b.append(char(0x05));
    ASSERT_EQ(b.size(), 63);
    ASSERT_TRUE(keys.LoadFromFile(write(b)));
    // The high byte of the routine was not in the file and keeps its old 0, which makes the
    // routine 5.
    EXPECT_EQ(keys.Keys[0], (TEditorKeyItem{5, 0, false}));
    TEditorKeyItem slot1{1, 0, false};
    EXPECT_EQ(keys.Keys[1], slot1);

    // 70 bytes: slot 0 whole and the routine and the low byte of the combination of slot 1;
    // the high byte of slot 1's combination stays as it was.
    keys.DefaultKeys();
    // A high byte of 0x12 differs from what the file or the defaults would put there, so its
    // survival can be seen.
    keys.Keys[1].keyShortcut = 0x1234;
    // Five bytes for slot 0 and three for slot 1. The low byte ab joins the old high byte 12,
    // giving 0x12AB.
    b = header() + QByteArray::fromHex("0700491001" "0900ab");
    ASSERT_EQ(b.size(), 70);
    ASSERT_TRUE(keys.LoadFromFile(write(b)));
    EXPECT_EQ(keys.Keys[0], (TEditorKeyItem{7, 0x1049, true}));
    EXPECT_EQ(keys.Keys[1], (TEditorKeyItem{9, 0x12AB, false}));
    EXPECT_EQ(keys.Keys[2], (TEditorKeyItem{2, 0, false}));
    EXPECT_TRUE(messages.isEmpty());
}

// A refused file must change nothing in the map and raise exactly one message, whichever check it
// fails.
TEST_F(KeyboardFile, DamagedFilesAreRefusedAndTheMapKept)
{
    keys.Keys[53].keyShortcut = 0x1041; // a change that a refused file must not undo
    const TEditorKeys before = keys.Keys;
    QByteArray badSignature = defaultFile();
    badSignature[0] = 'K'; // case matters
    QByteArray badHigh = defaultFile();
    badHigh[1] = 1; // the first code unit's high byte
    // The field cases are padded with 445 zeros to the full 507 bytes, so that the spoiled field
    // and not the length causes the refusal. A bare 62-byte header is refused as well, because it
    // holds no slot data.
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"61 bytes", header().left(61)},
        {"62 bytes", header()},
        {"signature", badSignature},
        {"high byte", badHigh},
        {"number", header("kelvandorion Editor Keyboard", 65089) + QByteArray(445, '\0')},
        {"negative number", header("kelvandorion Editor Keyboard", -65088) + QByteArray(445, '\0')},
        {"slot count", header("kelvandorion Editor Keyboard", 65088, 89) + QByteArray(445, '\0')},
        {"other text", QByteArray(507, 'k')},
    };
    for (const auto& [what, bytes] : cases) {
        messages.clear();
        EXPECT_FALSE(keys.LoadFromFile(write(bytes))) << what;
        EXPECT_EQ(messages, QStringList{QStringLiteral("File format is invalid!")}) << what;
        EXPECT_EQ(keys.Keys, before) << what;
    }
    // Files that cannot be opened or created: false without a message.
    messages.clear();
    EXPECT_FALSE(keys.LoadFromFile(dir.filePath(QStringLiteral("missing.kbd"))));
    EXPECT_FALSE(keys.LoadFromFile(dir.path())); // a folder
    EXPECT_FALSE(keys.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/keys.kbd"))));
    EXPECT_FALSE(keys.SaveToFile(dir.path()));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(keys.Keys, before);
    // A failed save leaves an existing file as it was.
    const QString kept = write(QByteArrayLiteral("old"), QStringLiteral("kept.kbd"));
    // Takes away write permission on the folder, so no new file can be created in it.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool saved = keys.SaveToFile(kept);
    // Restored before the assertions, because a failing ASSERT would leave the test early and the
    // temporary folder could not be emptied.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!saved) { // (root may write anyway)
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArrayLiteral("old"));
    }
}
