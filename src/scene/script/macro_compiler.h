#pragma once
// The macro language: the compiled statement (TMacroItem), the compiled statement list
// (TMacroItemList, the compiled form the scene core's TMacroList holds through ScriptHost),
// the compiler from source text, the binding of a list to its scene and owner, the decoder
// back to source text and the stored form of compiled lists.
//
// Source text is one statement per line; a line ending in ";" continues on the next one.
// A line is a comment ("//..."), an assignment (anything holding ":=", command "Set"), or a
// command word (one of the kMacroCommandCount names, ASCII case ignored) and the rest in the
// command's own form. One line that is not a valid statement rejects the whole text: the
// caller keeps the text as it stands and no compiled form.
//
// A statement keeps the pieces of its source (target text, parameter texts, comment) so
// that decoding gives the text back, whatever binding did to it; binding adds what running
// needs (the formulas, the target's property code, the object bound by name) and may be
// repeated: every binding starts again from the source pieces. What one run of a statement
// computes (parameter values, a target looked up at run time) belongs to that run, not to
// the statement, so runs that re-enter a list never see each other's values.
//
// Objects are held as ObjRef: a statement never names freed memory. Procedures are found by
// name when called (Procedure), never held.
//
// Nothing here throws. Compiling, decoding and the stored form touch nothing but their own
// list (and the error hook, set once at start-up), so they may run on any thread for
// separate lists; binding reads the scene and runs on its thread.

#include "base/core/bytes.h"
#include "scene/core/object_ref.h"
#include "scene/core/script_host.h"
#include "scene/core/variable_list.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace lumora::scene {

class TDGObjBase;
class TDGScene;
class TFormula;
class TProcedureInfo;

inline constexpr int kMacroCommandCount = 119;

// Every command code: the 1-based position of the command's name in the command table.
// The codes are stored nowhere (stored macros are text), but scripts' behaviour is keyed on
// them, so the order never changes. 0 is a comment line or a statement switched off.
enum TMacroCommand : std::uint16_t {
    mcNone = 0,
    mcShow = 1, mcHide = 2, mcSwapVisible = 3, mcActive = 4, mcDeactive = 5, mcSwapActive = 6,
    mcDie = 7, mcShowAndActive = 8, mcSetXPos = 9, mcSetYPos = 10, mcSetDib = 11,
    mcPlayFrames = 12, mcMakeFloat = 13, mcSwapFloat = 14, mcEnableEndEvent = 15,
    mcPlaySound = 16, mcStopSound = 17, mcEnableOnClick = 18, mcEnableCollide = 19,
    mcSwapCollide = 20, mcRaiseEvent = 21, mcIf = 22, mcEndIf = 23, mcFor = 24, mcEndFor = 25,
    mcWhile = 26, mcEndWhile = 27, mcBreak = 28, mcSet = 29, mcBury = 30, mcNewFrom = 31,
    mcSetCurrent = 32, mcCallProc = 33, mcCallOnClick = 34, mcCallOnAction = 35,
    mcCallMouseDown = 36, mcCallMouseUp = 37, mcCallDrop = 38, mcCallOnMove = 39,
    mcCallOnEnd = 40, mcCallOnCollide = 41, mcCallOnSoundEnd = 42, mcCallOnUser = 43,
    mcScroll = 44, mcElse = 45, mcFadeIn = 46, mcFadeOut = 47, mcScrollTo = 48, mcRandom = 49,
    mcCallMainProc = 50, mcMoveTo = 51, mcLineTo = 52, mcSetGraph = 53, mcSetGraphOpacity = 54,
    mcSmoothLineTo = 55, mcSelect = 56, mcCase = 57, mcEndSelect = 58, mcCaseElse = 59,
    mcVar = 60, mcGlobal = 61, mcDrawDib = 62, mcFreeDib = 63, mcFreeData = 64,
    mcPlaySoundData = 65, mcSetFocus = 66, mcPlayMSSound = 67, mcLoopSound = 68,
    mcStopMSSound = 69, mcPlayFile = 70, mcPlayFileLoop = 71, mcStopFile = 72, mcBarTo = 73,
    mcMoveFront = 74, mcMoveBack = 75, mcMoveAbove = 76, mcMoveBelow = 77, mcReplaceDib = 78,
    mcDrawDibItem = 79, mcClear = 80, mcDeleteItem = 81, mcAddItem = 82, mcFloat = 83,
    mcDo = 84, mcShowCursor = 85, mcHideCursor = 86, mcAppVar = 87, mcLoadScene = 88,
    mcLoadSubScene = 89, mcClearSubScene = 90, mcRepeat = 91, mcUntil = 92, mcSetArray = 93,
    mcFreeArray = 94, mcScenePause = 95, mcSceneResume = 96, mcSetData = 97,
    mcSetSubData = 98, mcOdfAppendBlank = 99, mcOdfInsertBlank = 100, mcOdfFlush = 101,
    mcExecute = 102, mcSoundVolume = 103, mcSort = 104, mcRaiseError = 105,
    mcEnableItem = 106, mcInvalidate = 107, mcLog = 108, mcProcessLoop = 109,
    mcDrawObject = 110, mcPathTo = 111, mcPathFrom = 112, mcRaiseString = 113,
    mcSetDataString = 114, mcSetSubDataString = 115, mcMoveSubSceneBelow = 116,
    mcDoThread = 117, mcTurnAnimation = 118, mcPlayFramesEx = 119,
};
static_assert(mcPlayFramesEx == kMacroCommandCount);

// The code of word: the first table name equal to it with ASCII letters compared without
// case (nothing trimmed); 0 when none is.
int FindCommandCode(QStringView word);
// The table name of code; empty outside 1..kMacroCommandCount.
QString MacroCommandName(int code);

// How a statement's target object is found.
enum TTargetStyle : std::uint8_t {
    tsByName = 0,   // bound once, by name, at binding (Obj0)
    tsThis = 1,     // the sender of the run
    tsCurrent = 2,  // the scene's current object
    tsVariable = 3, // the object held by the variable Name
};

// Fnc0 of a target that is a plain variable.
inline constexpr std::int16_t kPlainVariable = -1;

// One compiled statement.
class TMacroItem {
public:
    TMacroItem();
    ~TMacroItem();
    TMacroItem(const TMacroItem&) = delete;
    TMacroItem& operator=(const TMacroItem&) = delete;

    // ---- source pieces (set by the compiler; decoding reads only these) ----
    // The target text exactly as the compiler cut it (the left side of an assignment; the
    // whole line of a comment).
    QString FOriginName;
    // The command as compiled; Command may differ once binding switched the statement off.
    std::uint16_t SourceCommand = mcNone;
    QString Parameter1;
    QString Parameter2;
    // The trailing comment with the blanks before it and its "//"; empty when none.
    QString Comment;
    // Copied with the statement, never set.
    QString StObj0;

    // ---- bound form (set by binding, from the source pieces) ----
    // The command the interpreter acts on: SourceCommand, or 0 for a comment and for a
    // statement switched off at binding ("Log" while the scene does not debug).
    std::uint16_t Command = mcNone;
    // The target: an object name, "THIS", "CURRENT", a "$" variable, an "@" scene value, an
    // object name and a property ("Ball.XPos", kept whole) or, for declarations, loops and
    // calls, the declared or loop variable or the procedure name. Binding cuts a variable
    // with a property to the variable ("$b.XPos" -> "$b").
    QString Name;
    TTargetStyle objStyle0 = tsByName;
    // The object bound by name at binding (tsByName; the owner for tsThis); none otherwise.
    ObjRef Obj0;
    // The target's property code; 0 none; kPlainVariable for a plain variable.
    std::int16_t Fnc0 = 0;
    // The database field of a target written Object.$Field (Fnc0 is then "@ODFField").
    QString Fieldname;
    // The parsed and prepared parameters; null when empty or not parsed ("Case" lists stay
    // text; "Do" and "DoThread" hold their arguments as the formula Proc(arguments) in
    // Formula1, and only when the procedure existed at binding).
    std::unique_ptr<TFormula> Formula1;
    std::unique_ptr<TFormula> Formula2;
    // "For": the index of its matching "EndFor"; "Select": of its "EndSelect"; -1 for none
    // and for every other statement. Set by binding: For counts "For" up and "EndFor" down
    // from itself, Select counts "Select" up and "EndSelect" down after itself.
    int BlockEnd = -1;
    // The scene of the list, set by binding.
    TDGScene* FParent = nullptr;

    // ---- cached look-ups ----
    // The variable the statement's target named last (running keeps it; see TVariableSlot).
    TVariableSlot VarSlot;

    // ---- decoding ----
    // The statement's line number given by the last decode of its list; -1 until then.
    int LineIndex = -1;

    // The procedure a "Do" or "DoThread" names, looked up now in scene's procedures (ASCII
    // case ignored); null when there is none or the statement is no call.
    TProcedureInfo* Procedure(const TDGScene& scene) const;

    // Copies the source pieces, Command, Name, objStyle0, Obj0, Fnc0 and Fieldname; the copy
    // has no formulas and keeps its own FParent, BlockEnd and LineIndex, so it must be bound
    // before it runs.
    void CopyFrom(const TMacroItem& source);
};

// A compiled macro: its statements in source order, addressed by 0-based index.
class TMacroItemList : public CompiledMacro {
public:
    TMacroItemList() = default;
    ~TMacroItemList() override;

    std::vector<std::unique_ptr<TMacroItem>> List;
    // The scene it is bound to; null until bound.
    TDGScene* FParent = nullptr;

    int Count() const { return static_cast<int>(List.size()); }
    // Null for an index outside the list.
    TMacroItem* GetItem(int index) const;
    // Appends item (null is ignored).
    void Add(std::unique_ptr<TMacroItem> item);
    // Appends a new statement of that command and those parameter texts.
    TMacroItem& AddMacro(std::uint16_t command, const QString& parameter1, const QString& parameter2);
    // Deletes the statement at index; an index outside the list is ignored.
    void Remove(int index);
    // Empties the list and appends a CopyFrom copy of every statement of source (none for
    // null). The copy is unbound.
    void Assign(const TMacroItemList* source);

    // Binds every statement to FParent and owner (the object "THIS" names at binding; null
    // for the scene's own macros). Does nothing without FParent.
    void Analyze(TDGObjBase* owner);

    // The source text: one statement per line, lines joined by CR LF, blocks indented by
    // blanks. Numbers the statements (LineIndex := startLine + index), the one change it
    // makes: numbering is not part of what the list means.
    QString Decode(int startLine = 0) const;
};

// One line compiled; null when it is not a valid statement. The line need not be trimmed.
// With checkParentheses, a line whose parentheses do not balance is refused; a statement's
// parameter text must balance in any case.
std::unique_ptr<TMacroItem> CompileMacroLine(QStringView line, bool checkParentheses);
// A text compiled; null when it is empty, holds no statement or any line fails (the error
// goes to ReportMacroError).
std::unique_ptr<TMacroItemList> CompileMacroText(QStringView text, bool checkParentheses);
// Sets the list's scene and binds it for owner; nothing for a null list.
void BindMacroList(TDGScene& scene, TDGObjBase* owner, TMacroItemList* list);

// The one place where compile errors and the interpreter's own error texts go. It shows
// nothing; a hook may be set to watch it (tests, a debugging console), at start-up.
using TMacroErrorHook = void (*)(const QString& text);
void ReportMacroError(const QString& text);
// Sets the hook (null: none) and returns the previous one.
TMacroErrorHook SetMacroErrorHook(TMacroErrorHook hook);

// ---- decoder ----

// The line text of one statement (without indentation) and its indentation step.
std::pair<QString, int> DecodeMacroItem(const TMacroItem& item);
// An expression with blanks around its operators, for display (quoted texts unchanged).
QString SpaceOperators(QStringView expression);
// number in general format with 15 significant digits, every "." and "," replaced by
// separator (empty: ","); NaN and the infinities as "NAN", "INF", "-INF".
QString NumberToText(QStringView separator, double number);

// ---- stored form ----
//
// A stored macro is the event code byte (written here, read by the caller), u16 N = length
// of the 8-bit text + 1, then N bytes: the decoded text, characters above 255 as "&#" code
// "#", in the stored code page, ending in NUL; N = 0 is no macro. From N on it is the counted
// string of procedures.h (ReadEngineString, WriteEngineString), where N = 0 is the empty text.

// Appends the event code byte and the stored form of list's decoded text. False, with
// nothing appended, when the text does not fit a 16-bit size.
bool WriteMacroList(QByteArray& out, int code, const TMacroItemList& list);
// Reads one stored macro from N on: true with the compiled, unbound list, or true with null
// for N = 0 and for a text that does not compile (the record is consumed either way); false
// when the record does not fit the bytes left.
bool ReadMacroList(base::ByteReader& in, std::unique_ptr<TMacroItemList>& list);

} // namespace lumora::scene
