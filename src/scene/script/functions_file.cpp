/*
 * Gives scripts their file, file search, array and variable functions, plus a few small value
 * functions. A handler checks the argument count, reads its arguments through the typed helpers,
 * passes them to the scene's object manager or a variable list, and packs the result with number,
 * text or truth. A bad call raises no error: it answers a default such as 0, -1 or an empty text.
 * The files, searches and arrays themselves live in the manager, and scripts refer to them by
 * whole-number handles. RegisterFileFunctions ties the handlers to their script names.
 */
#include "scene/script/functions_file.h"

#include "scene/core/scene.h"
#include "scene/core/script_objects.h"
#include "scene/core/variable_list.h"
#include "scene/script/formula.h"
#include "scene/script/functions_text.h"

#include <QString>

#include <cstdint>
#include <limits>

namespace lumora::scene {

namespace {

// Sets only Number and returns the matching kind, so field and kind cannot disagree. The other
// fields keep what they held, which is why handlers that may have leftovers in value call Clear
// first.
int number(TFormulaValue& value, double result)
{
    value.Number = result;
    return fkNumber;
}

int text(TFormulaValue& value, QString result)
{
    value.Text = std::move(result);
    return fkText;
}

int truth(TFormulaValue& value, bool result) { return number(value, result ? 1 : 0); }

// Argument index of call when it is a text; false (the caller answers its default) otherwise.
bool textArgument(const TToken& call, int index, const TFormulaContext& context, QString& out)
{
    // The argument is evaluated into a local value, so out is untouched unless the kind fits.
    TFormulaValue v;
    if (EvaluateArgument(call, index, context, v) != fkText)
        return false;
    out = std::move(v.Text);
    return true;
}

// The kind must be exactly fkNumber: a date is refused even though it also keeps its value in
// Number. As with textArgument, out changes only on success.
bool numberArgument(const TToken& call, int index, const TFormulaContext& context, double& out)
{
    TFormulaValue v;
    if (EvaluateArgument(call, index, context, v) != fkNumber)
        return false;
    out = v.Number;
    return true;
}

// A handle, code or count: a number that rounds (halves to even) into the 32-bit range.
bool wholeArgument(const TToken& call, int index, const TFormulaContext& context, int& out)
{
    double given = 0;
    // Rounding goes into 64 bits first so that the range test comes before the narrowing. 2.5
    // becomes 2 and 3.5 becomes 4, while 3000000000 rounds well but is refused because it exceeds
    // the int maximum of 2147483647.
    std::int64_t whole = 0;
    if (!numberArgument(call, index, context, given) || !ScriptRound(given, whole) ||
        whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        return false;
    out = int(whole);
    return true;
}

// A file name as scripts write it, with the other platform's folder separator allowed.
QString fileName(QString name) { return name.replace(u'\\', u'/'); }

// Null when the formula runs without a scene. Handlers test this before they evaluate an argument,
// so without a scene the arguments of a file or array function are not evaluated at all.
TDGObjectManager* manager(const TFormulaContext& context)
{
    return context.Scene ? &context.Scene->ObjectManager() : nullptr;
}

// ---- files ----

int fnFileCreate(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    QString name;
    TDGObjectManager* m = manager(context);
    // The order of the tests matters: the count first, so that argument 0 exists, then the
    // manager, and the evaluation last.
    if (ArgumentCount(call) < 1 || !m || !textArgument(call, 0, context, name))
        return number(value, 0);
    return number(value, m->CreateFile(fileName(name)));
}

int fnFileOpen(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    QString name;
    double mode = 0;
    TDGObjectManager* m = manager(context);
    if (ArgumentCount(call) < 2 || !m || !textArgument(call, 0, context, name) ||
        !numberArgument(call, 1, context, mode))
        return number(value, 0);
    // The mode is not rounded: anything other than exactly 0 passes true, so 0.4 does as well.
    return number(value, m->OpenFile(fileName(name), mode != 0));
}

// The functions whose one argument is a handle of the scene's manager.
template <typename Answer>
int withHandle(const TToken& call, const TFormulaContext& context, TFormulaValue& value, double fallback,
               Answer answer)
{
    // answer runs only with a manager and a handle that fits an int; whether that handle is open
    // is left to the manager. In the other cases the script gets fallback, which each caller picks
    // for its own function.
    int h = 0;
    TDGObjectManager* m = manager(context);
    if (ArgumentCount(call) < 1 || !m || !wholeArgument(call, 0, context, h))
        return number(value, fallback);
    return number(value, answer(*m, h));
}

int fnFileClose(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    return withHandle(call, context, value, 0, [](TDGObjectManager& m, int h) { return m.CloseFile(h) ? 1.0 : 0.0; });
}

int fnFileSize(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    return withHandle(call, context, value, 0, [](TDGObjectManager& m, int h) { return m.FileSize(h); });
}

int fnFileEof(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    return withHandle(call, context, value, 0, [](TDGObjectManager& m, int h) { return m.IsEndOfFile(h) ? 1.0 : 0.0; });
}

// With one argument this only asks for the position; with two it also moves there. The answer is
// the position before the move in both cases.
int fnFilePosition(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    int h = 0;
    TDGObjectManager* m = manager(context);
    if (ArgumentCount(call) < 1 || !m || !wholeArgument(call, 0, context, h))
        return number(value, 0);
    // Must be read before FileSetPosition, or the script would get the new position instead of the
    // old one.
    const double before = m->FilePosition(h);
    double to = 0;
    // A second argument that is not a number is ignored: the position stays, and the current one
    // is still answered.
    if (ArgumentCount(call) >= 2 && numberArgument(call, 1, context, to))
        m->FileSetPosition(h, to);
    return number(value, before);
}

int fnFileRead(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    int h = 0, code = 0;
    TDGObjectManager* m = manager(context);
    if (ArgumentCount(call) < 2 || !m || !wholeArgument(call, 0, context, h) || !wholeArgument(call, 1, context, code))
        return number(value, 0);
    // Scripts name the unsigned 16-bit word 2 and the signed one 3; the manager the other way.
    const int managerCode = code == 2 ? 3 : code == 3 ? 2 : code;
    return number(value, m->FileReadValue(h, managerCode));
}

int fnFileWrite(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    // The value comes second and the code third, whereas FILEREAD takes its code second.
    int h = 0, code = 0;
    double written = 0;
    std::int64_t whole = 0;
    TDGObjectManager* m = manager(context);
    if (ArgumentCount(call) < 3 || !m || !wholeArgument(call, 0, context, h) ||
        !numberArgument(call, 1, context, written) || !wholeArgument(call, 2, context, code))
        return number(value, 0);
    // A value that has no 64-bit whole form has no low bytes to write.
    if (!ScriptRound(written, whole))
        return number(value, 0);
    // ScriptRound served only as a test: the manager gets the number as the script gave it, not
    // the rounded one.
    return truth(value, m->FileWriteValue(h, code, written));
}

// A bad call answers an empty text rather than 0, so the result kind is text on either path. The
// count is passed on as a double, without rounding or a range check here.
int fnFileReadText(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    int h = 0;
    double count = 0;
    TDGObjectManager* m = manager(context);
    if (ArgumentCount(call) < 2 || !m || !wholeArgument(call, 0, context, h) || !numberArgument(call, 1, context, count))
        return text(value, {});
    return text(value, m->FileReadText(h, count));
}

// Same argument rules as fnFileReadText; only the manager's read method differs.
int fnFileReadUnicodeText(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    int h = 0;
    double count = 0;
    TDGObjectManager* m = manager(context);
    if (ArgumentCount(call) < 2 || !m || !wholeArgument(call, 0, context, h) || !numberArgument(call, 1, context, count))
        return text(value, {});
    return text(value, m->FileReadUnicodeText(h, count));
}

// Takes handle, text and length, and all three are required: the length is not derived from the
// text when it is left out. It reaches the manager as a double.
int fnFileWriteText(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    int h = 0;
    QString s;
    double length = 0;
    TDGObjectManager* m = manager(context);
    if (ArgumentCount(call) < 3 || !m || !wholeArgument(call, 0, context, h) || !textArgument(call, 1, context, s) ||
        !numberArgument(call, 2, context, length))
        return number(value, 0);
    return truth(value, m->FileWriteText(h, s, length));
}

int fnFileReadLn(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    int h = 0;
    TDGObjectManager* m = manager(context);
    if (ArgumentCount(call) < 1 || !m || !wholeArgument(call, 0, context, h))
        return text(value, {});
    return text(value, m->FileReadLn(h));
}

// Accepts a number or a text as the line, so the second argument is evaluated by hand and its kind
// decides. Other kinds, dates included, write nothing and answer 0.
int fnFileWriteLn(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    int h = 0;
    TDGObjectManager* m = manager(context);
    if (ArgumentCount(call) < 2 || !m || !wholeArgument(call, 0, context, h))
        return number(value, 0);
    TFormulaValue line;
    const int kind = EvaluateArgument(call, 1, context, line);
    if (kind == fkNumber) {
        std::int64_t whole = 0;
        // Numbers are written as whole numbers: 2.7 gives the line "3". One that ScriptRound
        // cannot turn into a 64-bit whole number is not written.
        if (!ScriptRound(line.Number, whole))
            return number(value, 0);
        return truth(value, m->FileWriteLn(h, QString::number(whole)));
    }
    if (kind == fkText)
        return truth(value, m->FileWriteLn(h, line.Text));
    return number(value, 0);
}

int fnFileExists(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    QString name;
    TDGObjectManager* m = manager(context);
    // -1 means that the question could not be asked, for want of a scene or a text argument; 0 is
    // kept for a file that was looked for and not found.
    if (ArgumentCount(call) < 1 || !m || !textArgument(call, 0, context, name))
        return number(value, -1);
    return truth(value, m->FileExists(fileName(name)));
}

int fnFileDelete(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    QString name;
    TDGObjectManager* m = manager(context);
    if (ArgumentCount(call) < 1 || !m || !textArgument(call, 0, context, name))
        return number(value, 0);
    // The name as given: on this platform a "\" is part of a file's name.
    return truth(value, m->FileDelete(name));
}

// ---- searches ----

int fnFileFindFirst(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    QString mask;
    TDGObjectManager* m = manager(context);
    if (ArgumentCount(call) < 1 || !m || !textArgument(call, 0, context, mask))
        return number(value, 0);
    return number(value, m->FileFindFirst(fileName(mask)));
}

// Three answers: 1 when the manager moved on to another entry, 0 when it did not, and -1 when the
// call had no usable handle or no scene.
int fnFileFindNext(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    return withHandle(call, context, value, -1, [](TDGObjectManager& m, int h) { return m.FileFindNext(h) ? 1.0 : 0.0; });
}

int fnFileFindClose(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    return withHandle(call, context, value, 0, [](TDGObjectManager& m, int h) { return m.FileFindClose(h) ? 1.0 : 0.0; });
}

// The kind of the answer depends on the code: 0, or no second argument, gives the name as a text,
// while 1 to 3 give a number. Other codes answer 0 without asking the manager. A bad handle
// answers the number 0 even where a name was wanted.
int fnFileFindInfo(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    int h = 0, code = 0;
    TDGObjectManager* m = manager(context);
    if (ArgumentCount(call) < 1 || !m || !wholeArgument(call, 0, context, h))
        return number(value, 0);
    // code keeps its initial 0 when the argument is absent; one that is present but unusable ends
    // the call instead of falling back to the name.
    if (ArgumentCount(call) >= 2 && !wholeArgument(call, 1, context, code))
        return number(value, 0);
    if (code == 0)
        return text(value, m->FileFindGetName(h));
    return number(value, code >= 1 && code <= 3 ? m->FileFindGetInfo(h, code) : 0);
}

// ---- arrays ----

template <bool Ints>
int fnNewArray(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    TDGObjectManager* m = manager(context);
    if (ArgumentCount(call) < 1 || !m)
        return number(value, 0);
    // value doubles as scratch space for the evaluation. The count is copied out and value cleared
    // before answering, so that no text or object from the argument stays beside the new handle.
    const int kind = EvaluateWholeArgumentList(call, context, value);
    const double count = value.Number;
    value.Clear();
    if (kind != fkNumber)
        return number(value, 0);
    return number(value, Ints ? m->NewIntArray(count) : m->NewByteArray(count));
}

int fnArray(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    int h = 0;
    double index = 0;
    TDGObjectManager* m = manager(context);
    if (ArgumentCount(call) < 2 || !m || !wholeArgument(call, 0, context, h) || !numberArgument(call, 1, context, index))
        return number(value, 0);
    // The index goes to the manager as a double, neither rounded nor checked against the array's
    // length here.
    return number(value, m->GetArrayValue(h, index));
}

int fnArrayLen(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    return withHandle(call, context, value, 0, [](TDGObjectManager& m, int h) { return double(m.GetArrayLength(h)); });
}

// ---- application and global variables ----

TVariableList* applicationVariables(const TFormulaContext& context)
{
    // AppVarList is itself a pointer, so the result can be null even with a scene; the users of
    // both lists therefore check for null.
    return context.Scene ? context.Scene->AppVarList : nullptr;
}

TVariableList* globalVariables(const TFormulaContext& context)
{
    return context.Scene ? &context.Scene->GlobalVarList() : nullptr;
}

// The variable the whole argument list names in list; null when there is none.
TVariableItem* namedVariable(const TToken& call, const TFormulaContext& context, TVariableList* list)
{
    // The name is evaluated before list is tested, so the argument's side effects happen even when
    // there is no list. It goes into a local value, which leaves the caller's own untouched.
    TFormulaValue name;
    if (ArgumentCount(call) < 1 || EvaluateWholeArgumentList(call, context, name) != fkText || !list)
        return nullptr;
    return list->GetVar(name.Text);
}

// List chooses between application and global variables at compile time, so one body serves both
// script functions. fnVarString and fnSetVar work the same way.
template <TVariableList* (*List)(const TFormulaContext&)>
int fnVarExists(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    const bool exists = namedVariable(call, context, List(context)) != nullptr;
    value.Clear();
    return truth(value, exists);
}

template <TVariableList* (*List)(const TFormulaContext&)>
int fnVarString(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    const TVariableItem* v = namedVariable(call, context, List(context));
    value.Clear();
    // A variable of another kind is not converted: a number reads as an empty text, just like a
    // missing variable.
    return text(value, v && v->VarType == vkText ? v->StValue : QString());
}

// Separate from fnGetGlobalVarInt because it has no object case: only a variable of kind vkNumber
// gives its value, and any other reads as 0.
int fnGetAppVarInt(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    const TVariableItem* v = namedVariable(call, context, applicationVariables(context));
    value.Clear();
    return number(value, v && v->VarType == vkNumber ? v->Value : 0);
}

int fnGetGlobalVarInt(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    const TVariableItem* v = namedVariable(call, context, globalVariables(context));
    value.Clear();
    // The object kind is answered before the number case, so one script function can return either
    // an object or a number depending on what the variable holds.
    if (v && v->VarType == vkObject) {
        // A freed object reads as no object, with its number kept.
        value.Object = ObjRef::FromHandle(v->ObjValue);
        value.Number = double(v->ObjValue);
        return fkObject;
    }
    return number(value, v && v->VarType == vkNumber ? v->Value : 0);
}

// Changes a variable that already exists and never creates one: an unknown name answers 0. The
// answer 1 says that the variable was found, not that the value was stored, since a value whose
// kind does not fit is dropped.
template <TVariableList* (*List)(const TFormulaContext&)>
int fnSetVar(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    TFormulaValue name;
    TVariableList* list = List(context);
    if (ArgumentCount(call) < 2 || EvaluateArgument(call, 0, context, name) != fkText || !list)
        return number(value, 0);
    TVariableItem* v = list->GetVar(name.Text);
    if (!v)
        return number(value, 0);
    TFormulaValue given;
    const int kind = EvaluateArgument(call, 1, context, given);
    // Numbers and texts must match the variable's present kind. Only the object branch changes the
    // kind: a number variable that receives an object becomes vkObject, and a plain number given
    // to it later is no longer stored.
    if (kind == fkNumber && v->VarType == vkNumber) {
        v->Value = given.Number;
    } else if (kind == fkText && v->VarType == vkText) {
        v->StValue = given.Text;
    } else if (kind == fkObject && (v->VarType == vkObject || v->VarType == vkNumber)) {
        // A reference whose object is gone is stored as 0. Value mirrors the handle, which a
        // double holds exactly because it has 32 bits.
        const auto handle = static_cast<std::uint32_t>(given.Object.Get() ? given.Object.Handle() : 0);
        v->ObjValue = handle;
        v->Value = double(handle);
        v->VarType = vkObject;
    }
    return number(value, 1);
}

// ---- other values ----

int fnPlatformName(const TToken&, const TFormulaContext&, TFormulaValue& value)
{
    // Scenes branch on this name; it stays the one they were written against.
    return text(value, QStringLiteral("MacOS"));
}

// One character of a text, counted from 1. Exactly two arguments are required, where most handlers
// here accept extra ones.
int fnStrings(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    QString s;
    double n = 0;
    if (ArgumentCount(call) != 2 || !textArgument(call, 0, context, s) || s.isEmpty() ||
        !numberArgument(call, 1, context, n))
        return text(value, {});
    std::int64_t position = 0;
    // Written as !(n > 0) so that NaN is refused too. The length is compared before rounding: for
    // "abc", 2.5 rounds to 2 and gives "b", but 3.4 is refused although it would round to 3. 0.4
    // passes the first test, rounds to 0 and is caught by the last one.
    if (!(n > 0) || double(s.size()) < n || !ScriptRound(n, position) || position < 1)
        return text(value, {});
    return text(value, QString(s.at(qsizetype(position) - 1)));
}

int fnValueOf(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    QString lines, name;
    // Both arguments must be texts; otherwise the answer is 0 and ReadNamedNumber is not called.
    if (ArgumentCount(call) < 2 || !textArgument(call, 0, context, lines) || !textArgument(call, 1, context, name))
        return number(value, 0);
    return number(value, ReadNamedNumber(lines, name));
}

} // namespace

// A name listed here must also stand in the parser's function table, since FindFunctionCode treats
// an unknown name as a macro function. Handlers that serve two names, such as fnSetVar, appear
// once for each list or element type.
void RegisterFileFunctions()
{
    const struct {
        const char16_t* name;
        TFormulaFunction fn;
    } functions[] = {
        {u"FILECREATE", fnFileCreate}, {u"FILEOPEN", fnFileOpen}, {u"FILECLOSE", fnFileClose},
        {u"FILEPOSITION", fnFilePosition}, {u"FILEREAD", fnFileRead}, {u"FILEREADTEXT", fnFileReadText},
        {u"FILEREADUTEXT", fnFileReadUnicodeText}, {u"FILEWRITE", fnFileWrite},
        {u"FILEWRITETEXT", fnFileWriteText}, {u"FILEREADLN", fnFileReadLn}, {u"FILEWRITELN", fnFileWriteLn},
        {u"FILEEOF", fnFileEof}, {u"FILESIZE", fnFileSize}, {u"FILEEXISTS", fnFileExists},
        {u"FILEDELETE", fnFileDelete}, {u"FILEFINDFIRST", fnFileFindFirst}, {u"FILEFINDNEXT", fnFileFindNext},
        {u"FILEFINDCLOSE", fnFileFindClose}, {u"FILEFINDINFO", fnFileFindInfo},
        {u"NEWBYTEARRAY", fnNewArray<false>}, {u"NEWINTARRAY", fnNewArray<true>}, {u"ARRAY", fnArray},
        {u"ARRAYLEN", fnArrayLen},
        {u"APPVAREXISTS", fnVarExists<applicationVariables>}, {u"GETAPPVARINT", fnGetAppVarInt},
        {u"GETAPPVARSTR", fnVarString<applicationVariables>}, {u"SETAPPVAR", fnSetVar<applicationVariables>},
        {u"GLOBALVAREXISTS", fnVarExists<globalVariables>}, {u"GETGLOBALVARINT", fnGetGlobalVarInt},
        {u"GETGLOBALVARSTR", fnVarString<globalVariables>}, {u"SETGLOBALVAR", fnSetVar<globalVariables>},
        {u"PLATFORMNAME", fnPlatformName}, {u"STRINGS", fnStrings}, {u"VALUEOF", fnValueOf},
    };
    for (const auto& f : functions)
        RegisterFormulaFunction(f.name, f.fn);
}

} // namespace lumora::scene
