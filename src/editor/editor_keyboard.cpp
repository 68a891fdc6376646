/*
 * Turns a pressed key combination into a command on the editor, and the slot table into file bytes
 * and back. A key press is packed into one 16-bit combination, the first slot holding it gives a
 * routine number, and that number picks the command. The name tables, the default combinations and
 * the branches of ExecuteRoutine share one numbering, so a change to one has to be carried through
 * the others. The file functions add only file access and the message; the layout itself is
 * handled by the byte functions.
 */
#include "editor/editor_keyboard.h"

#include "base/core/save_file.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <QtGlobal>

#include <algorithm>
#include <iterator>

namespace lumora::editor {

namespace {

// The highest number, not a count: there are 87 routines, hence the <= in the loops and tests and
// the + 1 in the array size.
constexpr int kMaxRoutine = 86;
// Loading compares both header values exactly, so changing either one makes every keyboard file
// stored before unreadable.
constexpr std::int32_t kHeaderNumber = 65088;
constexpr std::uint16_t kHeaderSlots = 88;

// Routine names by number; 11 .. 31 and 32 .. 52 are the two quick-format families.
QString routineName(int i)
{
    static const char* const kNames[] = {
        "InsertAnimate",   "InsertPicture",   "InsertSound",     "InsertVideo",      "InsertCaption",
        "InsertJPEG",      "InsertSymbol",    "FormatFont",      "ModifyFormat",     "Find",
        "Replace",
    };
    static const char* const kRest[] = {
        "Bold",           "Italic",          "Underline",       "DoubleUnderline",  "Strikethrough",
        "Superscript",    "Subscript",       "HyperLink",       "FormatBorder",     "FormatTabs",
        "FormatBullet",   "FormatParagraph", "Print",           "PageSetup",        "EditCopy",
        "EditPaste",      "EditCut",         "FileNew",         "FileOpen",         "FileSave",
        "FileSaveAs",     "AlignmentLeft",   "AlignmentCenter", "AlignmentRight",   "AlignmentJustified",
        "ChangeCase",     "EditClear",       "SelectAll",       "BrowseHyperlinks", "InsertTransPicture",
        "InsertMetaFile", "InsertTextBox",   "InsertDrawing",   "InsertComment",
    };
    // Guards the offsets used below: 11 names for 0 to 10, 42 generated ones for 11 to 52 and 34
    // for 53 to 86. It notices a missing name, but not two that changed places.
    static_assert(std::size(kNames) == 11 && std::size(kRest) == kMaxRoutine - 52);
    if (i < 11)
        return QString::fromLatin1(kNames[i]);
    // "ApplyFont0", then two digits: "ApplyFont01" .. "ApplyFont20".
    const auto family = [](const char* stem, int n) {
        return QString::fromLatin1(stem) + (n == 0 ? QStringLiteral("0") : QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
    };
    // Routine 20 gives n = 9 and so "ApplyFont09"; routine 32 starts the other family at
    // "ApplyParagraph0".
    if (i <= 31)
        return family("ApplyFont", i - 11);
    if (i <= 52)
        return family("ApplyParagraph", i - 32);
    return QString::fromLatin1(kRest[i - 53]);
}

// Default combinations by slot (0: none); slots 87 and 88 are set apart.
constexpr TShortCut kDefaultShortCuts[kMaxRoutine + 1] = {
    0, 0, 0, 0, 0, 0,                                       // 0-5 object inserts
    0x1059, 0x1046, 0x3046, 0x1047, 0x1048,                 // 6-10
    0x1030, 0x1031, 0x1032, 0x1033, 0x1034, 0x1035, 0x1036, // 11-17 Command+0 ..
    0x1037, 0x1038, 0x1039, 0x1079,                         // 18-21 .. Command+9, Command+F10
    0x1070, 0x1071, 0x1072, 0x1073, 0x1074, 0x1075, 0x1076, // 22-28 Command+F1 ..
    0x1077, 0x1078, 0x107B,                                 // 29-31 .. Command+F9, Command+F12
    0x3030, 0x3031, 0x3032, 0x3033, 0x3034, 0x3035, 0x3036, // 32-38 Command+Shift+0 ..
    0x3037, 0x3038, 0x3039, 0x2079,                         // 39-42 .. Command+Shift+9, Shift+F10
    0x2070, 0x2071, 0x2072, 0x2073, 0x2074, 0x2075, 0x2076, // 43-49 Shift+F1 ..
    0x2077, 0x2078, 0x207B,                                 // 50-52 .. Shift+F9, Shift+F12
    0x1042, 0x1049, 0x1055, 0x1044, 0x104B, 0, 0,           // 53-59 styles
    0x3048, 0x3042, 0x3054, 0x3055, 0x3050, 0x1050, 0,      // 60-66
    0x1043, 0x1056, 0x1058, 0x104E, 0x104F, 0x3053, 0,      // 67-73 edit and file
    0x104C, 0x1045, 0x1052, 0x104A, 0x0072, 0, 0, 0,        // 74-81
    0, 0, 0, 0, 0x104D,                                     // 82-86
};

// Writes 445 bytes without a bounds check, so out needs room for kKeyboardSlotBytes. The fields go
// out one by one because a slot takes more than 5 bytes in memory.
void putSlots(const TEditorKeys& keys, char* out)
{
    for (const TEditorKeyItem& k : keys) {
        qToLittleEndian<std::uint16_t>(k.keyRoutine, out);
        qToLittleEndian<std::uint16_t>(k.keyShortcut, out + 2);
        out[4] = k.keyExpert ? 1 : 0;
        out += 5;
    }
}

} // namespace

int GetMaxRoutine() { return kMaxRoutine; }

QString GetRoutineName(int index)
{
    // routineName indexes its arrays unchecked; this test keeps numbers outside the table away
    // from it.
    if (index < 0 || index > kMaxRoutine)
        return {};
    return routineName(index);
}

// The defaults are in place before any file is read, so a short file loaded first is completed by
// them.
TEditorKeyboard::TEditorKeyboard(IEditorCommands* editor) : FEditor(editor) { DefaultKeys(); }

void TEditorKeyboard::DefaultKeys()
{
    // Clears the expert flags too; the loop below sets only routines and combinations.
    Keys = {};
    for (int i = 0; i <= kMaxRoutine; ++i) {
        Keys[std::size_t(i)].keyRoutine = std::uint16_t(i);
        Keys[std::size_t(i)].keyShortcut = kDefaultShortCuts[i];
    }
    Keys[87] = {67, 0x102D, false}; // EditCopy: Command+Insert
    Keys[88] = {69, 0x202E, false}; // EditCut: Shift+Delete
}

bool TEditorKeyboard::DoKeyDown(std::uint16_t key, bool shift, bool command, bool alt)
{
    // The key code has to stay within the low byte, or it would mix with the modifier bits.
    // Command+Shift+S becomes 0x53 | 0x1000 | 0x2000 = 0x3053, the default of slot 72.
    TShortCut sc = key;
    if (command)
        sc |= scCommand;
    if (shift)
        sc |= scShift;
    if (alt)
        sc |= scAlt;
    return ExecuteShortCut(sc);
}

bool TEditorKeyboard::DoSysKeyDown(std::uint16_t key, bool shift, bool command)
{
    return DoKeyDown(key, shift, command, true);
}

bool TEditorKeyboard::ExecuteShortCut(TShortCut shortCut)
{
    const std::uint16_t slot = GetRoutine(shortCut);
    if (slot == 0)
        return false;
    // The routine is read from the slot, not taken from its position: Command+Insert (0x102D) is
    // found in slot 87, GetRoutine returns 88, and Keys[87] names routine 67.
    ExecuteRoutine(Keys[slot - 1u].keyRoutine);
    return true;
}

std::uint16_t TEditorKeyboard::GetRoutine(TShortCut shortCut) const
{
    // Slots without a combination hold 0. Without this test a 0 would match the first of them,
    // which is slot 0 by default, and run its routine.
    if (shortCut == 0)
        return 0;
    // When two slots hold the same combination, the later one is never reached.
    for (std::size_t i = 0; i < Keys.size(); ++i)
        if (Keys[i].keyShortcut == shortCut)
            return std::uint16_t(i + 1);
    return 0;
}

void TEditorKeyboard::ExecuteRoutine(int routine)
{
    IEditorCommands* ed = FEditor;
    // A loaded file can put any 16-bit number into keyRoutine; those above 86 end here.
    if (!ed || routine < 0 || routine > kMaxRoutine)
        return;
    // Copying, the format review, saving, selecting all and browsing links leave the text as
    // it is and run on a read-only control too; every other command changes the document.
    switch (routine) {
    case 8: ed->ModifyFormat(); return;
    case 67: ed->EditCopy(); return;
    case 72: ed->FileSave(); return;
    case 80: ed->SelectAll(); return;
    case 81: ed->BrowseHyperLinks(); return;
    default: break;
    }
    // Everything below needs a document that can be modified, and that includes FileNew (70).
    if (!ed->CanModify())
        return;
    // The ranges below turn the routine number into an index from 0: routine 15 applies quick font
    // 4, routine 56 toggles style 3 and routine 77 sets alignment 3.
    if (routine >= 11 && routine <= 31) {
        ed->ApplyFontFast(routine - 11);
        return;
    }
    if (routine >= 32 && routine <= 52) {
        ed->ApplyParaFast(routine - 32);
        return;
    }
    if (routine >= 53 && routine <= 59) {
        ed->ToggleStyle(routine - 53);
        return;
    }
    if (routine >= 74 && routine <= 77) {
        ed->SetAlignment(routine - 74);
        return;
    }
    switch (routine) {
    // The object kinds do not follow the routine numbers: routine 0 asks for kind 3 and routine 1
    // for kind 2. Each pair has to be kept by hand.
    case 0: ed->InsertObjectOf(3); break;
    case 1: ed->InsertObjectOf(2); break;
    case 2: ed->InsertObjectOf(4); break;
    case 3: ed->InsertObjectOf(5); break;
    case 4: ed->InsertObjectOf(7); break;
    case 5: ed->InsertObjectOf(6); break;
    case 7: ed->FormatFont(); break;
    case 60: ed->SetHyperLink(false); break;
    case 64: ed->FormatPara(); break;
    case 68: ed->EditPaste(); break;
    case 69: ed->EditCut(); break;
    case 70: ed->FileNew(); break;
    case 78: ed->ChangeCase(); break;
    case 79: ed->Clear(); break;
    case 82: ed->InsertObjectOf(11); break;
    case 83: ed->InsertObjectOf(9); break;
    case 84: ed->InsertObjectOf(10); break;
    case 85: ed->InsertObjectOf(8); break;
    // Shares its command with routine 60; only the flag tells a comment from a plain link.
    case 86: ed->SetHyperLink(true); break;
    // Find (9) and Replace (10) are among these. ExecuteShortCut still returns true for their
    // combinations.
    default: break; // a number, a name and a slot, but no command
    }
}

QByteArray TEditorKeyboard::SaveToBytes() const
{
    QByteArray out(kKeyboardFileSize, '\0');
    char* p = out.data();
    const QString sig = QString::fromLatin1(kKeyboardSignature);
    // 28 characters of 2 bytes fill offsets 0 to 55 exactly; a longer signature would run into the
    // number at 56.
    for (int i = 0; i < sig.size(); ++i)
        qToLittleEndian<std::uint16_t>(sig[i].unicode(), p + 2 * i);
    qToLittleEndian<std::int32_t>(kHeaderNumber, p + 56);
    qToLittleEndian<std::uint16_t>(kHeaderSlots, p + 60);
    putSlots(Keys, p + kKeyboardHeaderSize);
    return out;
}

bool TEditorKeyboard::LoadFromBytes(QByteArrayView data)
{
    // This also keeps the header reads at fixed offsets below inside the data. 62 bytes are a
    // header without any slot data; 63 are enough to be accepted.
    if (data.size() <= kKeyboardHeaderSize)
        return false;
    const char* p = data.data();
    const QString sig = QString::fromLatin1(kKeyboardSignature);
    for (int i = 0; i < sig.size(); ++i)
        if (qFromLittleEndian<std::uint16_t>(p + 2 * i) != sig[i].unicode())
            return false;
    // The last check before Keys is written, which is why a refused block leaves the map as it
    // was.
    if (qFromLittleEndian<std::int32_t>(p + 56) != kHeaderNumber || qFromLittleEndian<std::uint16_t>(p + 60) != kHeaderSlots)
        return false;
    // A short table overwrites only the bytes it holds: lay the current slots out, replace
    // the leading bytes and read them back.
    char table[kKeyboardSlotBytes];
    putSlots(Keys, table);
    // With 69 bytes of data n is 7: slot 0 is replaced whole, while slot 1 gets a new routine
    // number but keeps its combination and flag.
    const qsizetype n = std::min<qsizetype>(data.size() - kKeyboardHeaderSize, kKeyboardSlotBytes);
    std::copy_n(p + kKeyboardHeaderSize, n, table);
    const char* q = table;
    for (TEditorKeyItem& k : Keys) {
        k.keyRoutine = qFromLittleEndian<std::uint16_t>(q);
        k.keyShortcut = qFromLittleEndian<std::uint16_t>(q + 2);
        // Any byte but 0 is set: a stored 2 must not become a bool holding 2.
        k.keyExpert = q[4] != 0;
        q += 5;
    }
    return true;
}

bool TEditorKeyboard::SaveToFile(const QString& fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(base::kSaveFileMode))
        return false;
    const QByteArray bytes = SaveToBytes();
    // A partial write counts as a failure, and cancelling keeps the incomplete data from replacing
    // the existing file.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // The new content takes the target's name only here, and this step can fail too, so its result
    // is the one returned.
    return file.commit();
}

bool TEditorKeyboard::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the 507 bytes of the layout are read, whatever the file's size: a huge file costs
    // nothing.
    const QByteArray bytes = file.read(kKeyboardFileSize);
    file.close();
    // An empty file or a failed read gives too few bytes and is refused here, so it ends in the
    // message, unlike a file that cannot be opened.
    if (LoadFromBytes(bytes))
        return true;
    const QString message = QString::fromLatin1(kKeyboardFileInvalid);
    if (OnMessage)
        OnMessage(message);
    else
        qWarning("%s", qPrintable(message));
    return false;
}

} // namespace lumora::editor
