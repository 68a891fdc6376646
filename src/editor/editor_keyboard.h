#pragma once
// TEditorKeyboard: the key map of an editing control. It binds key combinations to the 87
// numbered editor routines ("InsertAnimate" .. "InsertComment") and runs the routine of a
// pressed combination on its control through IEditorCommands, the commands the editing
// control offers. The map can be stored in and read from a keyboard file.
//
// The map is 89 slots. After DefaultKeys slot i holds routine i (i = 0 .. 86); slots 87 and
// 88 hold second combinations of "EditCopy" (Command+Insert) and "EditCut" (Shift+Delete).
// The customisation frame counts on slot i being the slot of routine i.
//
// A combination (TShortCut) is the virtual key code of platform/core/keys.h in the low byte,
// with Command 0x1000, Shift 0x2000, Ctrl 0x4000 and Alt 0x8000 above it; 0 is no
// combination, and a slot holding 0 never matches.
//
// Keyboard file, little-endian, 507 bytes:
//   0   56  signature: the 28 UTF-16LE code units of "kelvandorion Editor Keyboard", no NUL
//   56   4  signed 32-bit 65088
//   60   2  unsigned 16-bit 88
//   62 445  the 89 slots in order, 5 bytes each: routine (u16), combination (u16),
//           expert flag (u8, 0 or 1; kept, used by no routine)
// A file of 62 bytes or less, or with another header, is refused and the map keeps its
// slots. A shorter slot table replaces only the leading bytes it holds (a part of a slot
// included); bytes beyond 507 are ignored. Routine numbers and combinations are taken as
// they are: a routine number above 86 runs nothing.
//
// Main thread only (the routines run on a control). Nothing throws.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace lumora::editor {

using TShortCut = std::uint16_t;
inline constexpr TShortCut scCommand = 0x1000;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// The commands the routines run; the editing control implements them. Routines that change
// the document run only while CanModify() is true.
class IEditorCommands {
public:
    virtual ~IEditorCommands() = default;
    virtual bool CanModify() const = 0;
    // kind: the embedded object kind of the document model (2 picture, 3 animation, ...).
    virtual void InsertObjectOf(int kind) = 0;
    virtual void FormatFont() = 0;
    virtual void ModifyFormat() = 0;
    virtual void ApplyFontFast(int index) = 0;      // 0 .. 20
    virtual void ApplyParaFast(int index) = 0;      // 0 .. 20
    virtual void ToggleStyle(int style) = 0;        // 0 bold .. 6 subscript
    virtual void SetHyperLink(bool comment) = 0;
    virtual void FormatPara() = 0;
    virtual void EditCopy() = 0;
    virtual void EditPaste() = 0;
    virtual void EditCut() = 0;
    // Starts a new document the way its host does (the host's New command: it asks about
    // unsaved changes and forgets the file the old document came from).
    virtual void FileNew() = 0;
    virtual void SetAlignment(int alignment) = 0;   // 0 left, 1 centre, 2 right, 3 justified
    virtual void ChangeCase() = 0;
    virtual void Clear() = 0;
    virtual void SelectAll() = 0;
    virtual void BrowseHyperLinks() = 0;
    // Saves the document the way its host saves it (the host's Save command).
    virtual void FileSave() = 0;
};

// One slot of the map (5 bytes in the file).
struct TEditorKeyItem {
    std::uint16_t keyRoutine = 0;
    TShortCut keyShortcut = 0;
    bool keyExpert = false;
    friend bool operator==(const TEditorKeyItem&, const TEditorKeyItem&) = default;
};

inline constexpr int kEditorKeySlots = 89;
using TEditorKeys = std::array<TEditorKeyItem, kEditorKeySlots>;

inline constexpr int kKeyboardHeaderSize = 62;
inline constexpr int kKeyboardSlotBytes = 5 * kEditorKeySlots; // 445
inline constexpr int kKeyboardFileSize = kKeyboardHeaderSize + kKeyboardSlotBytes; // 507
inline constexpr const char* kKeyboardSignature = "kelvandorion Editor Keyboard";
inline constexpr const char* kKeyboardFileInvalid = "File format is invalid!";

// The highest routine number (86).
int GetMaxRoutine();
// The routine's name; empty for a number outside 0 .. 86.
QString GetRoutineName(int index);

class TEditorKeyboard {
public:
    // editor: the control the routines run on (not owned; may be null, then nothing runs).
    explicit TEditorKeyboard(IEditorCommands* editor);

    IEditorCommands* Editor() const { return FEditor; }

    // The 89 slots, read and written directly by the keyboard file and the customisation.
    TEditorKeys Keys{};

    void DefaultKeys();

    // key | Command | Shift | Alt (never Ctrl) to ExecuteShortCut; true when a slot holds it.
    bool DoKeyDown(std::uint16_t key, bool shift, bool command, bool alt);
    // The same with Alt always set.
    bool DoSysKeyDown(std::uint16_t key, bool shift, bool command);
    // Runs the routine of the first slot holding the combination; true when one does,
    // whether or not the routine did anything.
    bool ExecuteShortCut(TShortCut shortCut);
    // 1 + the lowest slot index whose combination is not 0 and equals shortCut; 0 for none.
    // It counts slots, not routines.
    std::uint16_t GetRoutine(TShortCut shortCut) const;
    // Runs routine's command on the editor (see the table in the .cpp).
    void ExecuteRoutine(int routine);

    // The keyboard file. SaveToFile writes through a save file (an existing file is replaced
    // only when all 507 bytes are written); false when it cannot be written. LoadFromFile
    // gives false without a message when the file cannot be opened, and false with
    // kKeyboardFileInvalid through OnMessage when its size or header is wrong; the map keeps
    // its slots in both cases.
    bool SaveToFile(const QString& fileName) const;
    bool LoadFromFile(const QString& fileName);

    // The file's bytes, and reading them (false, map unchanged, no message for a refused
    // block: size of 62 or less or a wrong header).
    QByteArray SaveToBytes() const;
    bool LoadFromBytes(QByteArrayView data);

    // Shows a message (the host's modal message dialog); without one the message is logged.
    std::function<void(const QString&)> OnMessage;

private:
    IEditorCommands* FEditor;
};

} // namespace lumora::editor
