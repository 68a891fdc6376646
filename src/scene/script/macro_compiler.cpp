/*
 * Turns macro text into a list of statements and then binds that list to a scene. CompileMacroText
 * cuts the text into lines and passes them to CompileMacroLine, where compileRest stores target
 * and parameters as plain text, so compiling needs no scene. Binding is a separate, later step:
 * BindMacroList sets the scene and calls Analyze, which builds the formulas, looks up objects and
 * properties and finds the ends of "For" and "Select" blocks. Binding reads FOriginName,
 * SourceCommand and the parameter texts and writes its results to other fields, which is why it
 * can be repeated. A line that does not compile goes to the error hook and costs the whole list.
 */
#include "scene/script/macro_compiler.h"

#include "base/core/general_types.h"
#include "scene/core/procedures.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/script/formula.h"
#include "scene/script/macro_text.h"

#include <array>

namespace lumora::scene {

namespace {

// The position is the code: entry i belongs to command code i + 1, so "Show" is 1 and "Hide" is 2.
// The order must therefore match the mc constants; a name inserted in the middle would shift the
// code of every later one.
constexpr std::array<const char16_t*, kMacroCommandCount> kCommandNames = {
    u"Show", u"Hide", u"SwapVisible", u"Active", u"Deactive", u"SwapActive", u"Die",
    u"ShowAndActive", u"SetXPos", u"SetYPos", u"SetDib", u"PlayFrames", u"MakeFloat",
    u"SwapFloat", u"EnableEndEvent", u"PlaySound", u"StopSound", u"EnableOnClick",
    u"EnableCollide", u"SwapCollide", u"RaiseEvent", u"If", u"EndIf", u"For", u"EndFor",
    u"While", u"EndWhile", u"Break", u"Set", u"Bury", u"NewFrom", u"SetCurrent", u"CallProc",
    u"CallOnClick", u"CallOnAction", u"CallMouseDown", u"CallMouseUp", u"CallDrop",
    u"CallOnMove", u"CallOnEnd", u"CallOnCollide", u"CallOnSoundEnd", u"CallOnUser", u"Scroll",
    u"Else", u"FadeIn", u"FadeOut", u"ScrollTo", u"Random", u"CallMainProc", u"MoveTo",
    u"LineTo", u"SetGraph", u"SetGraphOpacity", u"SmoothLineTo", u"Select", u"Case",
    u"EndSelect", u"CaseElse", u"Var", u"Global", u"DrawDib", u"FreeDib", u"FreeData",
    u"PlaySoundData", u"SetFocus", u"PlayMSSound", u"LoopSound", u"StopMSSound", u"PlayFile",
    u"PlayFileLoop", u"StopFile", u"BarTo", u"MoveFront", u"MoveBack", u"MoveAbove",
    u"MoveBelow", u"ReplaceDib", u"DrawDibItem", u"Clear", u"DeleteItem", u"AddItem", u"Float",
    u"Do", u"ShowCursor", u"HideCursor", u"AppVar", u"LoadScene", u"LoadSubScene",
    u"ClearSubScene", u"Repeat", u"Until", u"SetArray", u"FreeArray", u"ScenePause",
    u"SceneResume", u"SetData", u"SetSubData", u"odfAppendBlank", u"odfInsertBlank",
    u"odfFlush", u"Execute", u"SoundVolume", u"Sort", u"RaiseError", u"EnableItem",
    u"Invalidate", u"Log", u"ProcessLoop", u"DrawObject", u"PathTo", u"PathFrom",
    u"RaiseString", u"SetDataString", u"SetSubDataString", u"MoveSubSceneBelow", u"DoThread",
    u"TurnAnimation", u"PlayFramesEx",
};

// Folds a to z only, so matching command words does not depend on the locale; other letters must
// match exactly.
constexpr char16_t upperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

bool sameAscii(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (upperAscii(a[i].unicode()) != upperAscii(b[i].unicode()))
            return false;
    return true;
}

// Returns a string of its own, so the result stays valid after the viewed line is gone.
QString trimmed(QStringView s) { return TrimCodes(s).toString(); }

// Runs of blanks outside double-quoted texts become one blank; quoted texts stay as written.
QString normaliseBlanks(QStringView line)
{
    // compileRest splits at the first blank, so a doubled blank after the command word would
    // otherwise yield an empty target. After a quote that is never closed, the rest of the line
    // counts as quoted and stays as written.
    QString out;
    out.reserve(line.size());
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"')
            quoted = !quoted;
        // Drops a blank when another follows, so the last one of a run survives: three blanks
        // become one.
        if (!quoted && c == u' ' && i + 1 < line.size() && line[i + 1] == u' ')
            continue;
        out.append(c);
    }
    return out;
}

// "(" counts up and ")" down outside quoted texts; balanced when the count ends at 0 (the
// order is not checked).
bool parenthesesBalance(QStringView text)
{
    // Parentheses in quoted texts are not counted. The count may dip below 0 on the way, so "a)(b"
    // passes.
    int depth = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'(')
            ++depth;
        else if (!quoted && c == u')')
            --depth;
    }
    return depth == 0;
}

// The first comma outside quoted texts and parentheses; -1 when none.
qsizetype parameterComma(QStringView text)
{
    // In "Max(1,2),3" the comma at index 5 is at depth 1 and is passed over; the one at index 8 is
    // returned.
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (c == u',' && depth <= 0)
            return i;
    }
    return -1;
}

// Used for "Case" labels, so "1, 2" is stored as "1,2". Quotes are not looked at: blanks inside
// them go too.
QString withoutBlanks(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c != u' ')
            out.append(c);
    return out;
}

// FOriginName keeps the target as written, while Name is the working copy that bindTarget may
// shorten. bindItem restores Name from FOriginName, so both have to be set together.
void setTarget(TMacroItem& item, QString target)
{
    item.FOriginName = target;
    item.Name = std::move(target);
}

// The rest of a line after its command word, by the command's form. False when the form's
// rule is broken.
bool compileRest(TMacroItem& item, QStringView rest)
{
    const int code = item.SourceCommand;
    // Text after such a command is ignored, not refused.
    if (CommandTakesNothing(code))
        return true;
    // The whole rest is one expression and is not split at commas, so "If Max(1,2)=2" keeps
    // "Max(1,2)=2" in Parameter1.
    if (IsCommandOf(code, {mcIf, mcWhile, mcUntil, mcLoadScene, mcLoadSubScene, mcLog})) {
        item.Parameter1 = rest.toString();
        return true;
    }
    if (code == mcFor) {
        // "For $i=1 to 10" gives the target "$i", Parameter1 "1" and Parameter2 "10". The first
        // "=" and the first " to " split the line; " to " must be in lower case with a blank on
        // both sides.
        const qsizetype eq = rest.indexOf(u'=');
        if (eq < 0)
            return false;
        const QString variable = trimmed(rest.first(eq));
        if (!variable.startsWith(u'$'))
            return false;
        const QStringView range = TrimCodes(rest.sliced(eq + 1));
        const qsizetype to = range.indexOf(u" to ");
        if (to < 0)
            return false;
        setTarget(item, variable);
        item.Parameter1 = trimmed(range.first(to));
        // 4 is the length of " to ".
        item.Parameter2 = trimmed(range.sliced(to + 4));
        return true;
    }
    if (IsCommandOf(code, {mcSelect, mcFreeData, mcFreeArray})) {
        setTarget(item, trimmed(rest));
        return true;
    }
    if (code == mcCase) {
        item.Parameter1 = withoutBlanks(rest);
        return true;
    }
    // Is -1 when the rest is a single word; the forms below use that to tell whether anything
    // follows the target.
    const qsizetype blank = rest.indexOf(u' ');
    if (IsCommandOf(code, {mcVar, mcGlobal, mcAppVar})) {
        if (blank < 0)
            return false;
        QString name = trimmed(rest.first(blank));
        if (name.isEmpty())
            return false;
        // The "$" is optional in a declaration but is always stored, so "Var count number"
        // declares "$count".
        if (!name.startsWith(u'$'))
            name.prepend(u'$');
        const QStringView type = TrimCodes(rest.sliced(blank + 1));
        static const std::array<QString, 3> kTypes = {QStringLiteral("Number"), QStringLiteral("String"),
                                                      QStringLiteral("Object")};
        // The type is matched without regard to case and stored in the spelling of the table, so
        // "number" becomes "Number". Any other type word makes the line fail.
        for (const QString& known : kTypes)
            if (sameAscii(type, known)) {
                setTarget(item, std::move(name));
                item.Parameter1 = known;
                return true;
            }
        return false;
    }
    // The arguments stay one text, commas included, because bindItem later wraps them into a
    // single call. "Do Work 1,2" gives the target "Work" and Parameter1 "1,2".
    if (code == mcDo || code == mcDoThread) {
        QString name = trimmed(blank < 0 ? rest : rest.first(blank));
        if (name.isEmpty())
            return false;
        setTarget(item, std::move(name));
        if (blank >= 0)
            item.Parameter1 = trimmed(rest.sliced(blank + 1));
        return true;
    }
    // Every other command: a target and up to two parameters split at the first comma that
    // is not inside a quoted text or parentheses.
    if (blank < 0) {
        setTarget(item, trimmed(rest));
        return true;
    }
    // The word NULL stands for no target: the name is stored empty, and bindTarget then resolves
    // nothing.
    QString target = rest.first(blank).toString();
    if (sameAscii(target, u"NULL"))
        target.clear();
    setTarget(item, std::move(target));
    const QStringView parameters = TrimCodes(rest.sliced(blank + 1));
    // Runs whatever checkParentheses said, since parameterComma relies on the depth count to find
    // the right comma.
    if (!parenthesesBalance(parameters))
        return false;
    const qsizetype comma = parameterComma(parameters);
    if (comma < 0) {
        item.Parameter1 = parameters.toString();
        return true;
    }
    item.Parameter1 = trimmed(parameters.first(comma));
    // This view still begins with the comma, so a size below 2 means that nothing follows it: "A
    // 5," is refused, while "A ,5" passes with an empty Parameter1.
    const QStringView second = TrimCodes(parameters.sliced(comma));
    if (second.size() < 2)
        return false;
    item.Parameter2 = trimmed(second.sliced(1));
    return true;
}

// One hook serves the whole program; while it is null, reports are dropped.
TMacroErrorHook g_errorHook = nullptr;

} // namespace

// Codes start at 1, which leaves 0 free to mean "no such command".
int FindCommandCode(QStringView word)
{
    for (int i = 0; i < kMacroCommandCount; ++i)
        if (sameAscii(word, QStringView(kCommandNames[std::size_t(i)])))
            return i + 1;
    return 0;
}

// The reverse of FindCommandCode; a code outside 1 to kMacroCommandCount gives an empty string.
QString MacroCommandName(int code)
{
    if (code < 1 || code > kMacroCommandCount)
        return {};
    return QString::fromUtf16(kCommandNames[std::size_t(code - 1)]);
}

// ---- TMacroItem ----

TMacroItem::TMacroItem() = default;
TMacroItem::~TMacroItem() = default;

// Looks the name up on each call instead of keeping a pointer, so a change to the scene's
// procedure list is seen without binding again. Statements other than "Do" and "DoThread" give
// null.
TProcedureInfo* TMacroItem::Procedure(const TDGScene& scene) const
{
    if (Command != mcDo && Command != mcDoThread)
        return nullptr;
    return scene.ProcList().GetProc(Name);
}

// Copies the source pieces and the resolved target, but not FParent, BlockEnd or the formulas. The
// copy has to be bound before it can run with its parameters.
void TMacroItem::CopyFrom(const TMacroItem& source)
{
    FOriginName = source.FOriginName;
    SourceCommand = source.SourceCommand;
    Parameter1 = source.Parameter1;
    Parameter2 = source.Parameter2;
    Comment = source.Comment;
    StObj0 = source.StObj0;
    Command = source.Command;
    Name = source.Name;
    objStyle0 = source.objStyle0;
    Obj0 = source.Obj0;
    Fnc0 = source.Fnc0;
    Fieldname = source.Fieldname;
    Formula1.reset();
    Formula2.reset();
}

// ---- TMacroItemList ----

TMacroItemList::~TMacroItemList() = default;

// The list keeps ownership. The pointer survives additions, since the items live on the heap, but
// not the removal of its item.
TMacroItem* TMacroItemList::GetItem(int index) const
{
    return index >= 0 && index < Count() ? List[std::size_t(index)].get() : nullptr;
}

// A null item is dropped, because Assign, Analyze and blockEnd dereference each entry without a
// check.
void TMacroItemList::Add(std::unique_ptr<TMacroItem> item)
{
    if (item)
        List.push_back(std::move(item));
}

// Builds a statement without going through the text compiler. It has no target and no formulas
// yet; the caller can set the rest through the returned reference and must bind the list
// afterwards.
TMacroItem& TMacroItemList::AddMacro(std::uint16_t command, const QString& parameter1, const QString& parameter2)
{
    auto item = std::make_unique<TMacroItem>();
    // Both fields are set because bindItem overwrites Command with SourceCommand.
    item->SourceCommand = item->Command = command;
    item->Parameter1 = parameter1;
    item->Parameter2 = parameter2;
    List.push_back(std::move(item));
    return *List.back();
}

// Later statements move down by one, while BlockEnd holds positions in the list. Analyze must run
// again before those positions can be used.
void TMacroItemList::Remove(int index)
{
    if (index >= 0 && index < Count())
        List.erase(List.begin() + index);
}

// A null source leaves the list empty. The source must be a different list, since this one is
// cleared first. The copies come without formulas, so the list needs binding before a run.
void TMacroItemList::Assign(const TMacroItemList* source)
{
    List.clear();
    if (!source)
        return;
    List.reserve(source->List.size());
    for (const auto& item : source->List) {
        auto copy = std::make_unique<TMacroItem>();
        copy->CopyFrom(*item);
        List.push_back(std::move(copy));
    }
}

namespace {

std::unique_ptr<TFormula> preparedFormula(QStringView text, TDGScene& scene)
{
    std::unique_ptr<TFormula> formula = TFormula::Parse(text);
    formula->Prepare(scene);
    return formula;
}

// A property written after an object or variable: "$Field" is a database field of the
// object, anything else a property name.
void bindProperty(TMacroItem& item, QStringView property)
{
    // For a target "A.$Price" the property arrives as "$Price", and Fieldname becomes "Price".
    if (property.startsWith(u'$')) {
        item.Fieldname = property.sliced(1).toString();
        item.Fnc0 = pcAtODFField;
    } else {
        item.Fnc0 = std::int16_t(FindPropertyCode(property));
    }
}

void resolveObjectName(TMacroItem& item, QStringView name, TDGScene& scene, TDGObjBase* owner)
{
    if (sameAscii(name, u"THIS")) {
        item.objStyle0 = tsThis;
        item.Obj0 = ObjRef(owner);
    } else if (sameAscii(name, u"CURRENT")) {
        // Obj0 stays empty here: the current object is not known when binding, so only the style
        // is recorded.
        item.objStyle0 = tsCurrent;
    } else {
        item.objStyle0 = tsByName;
        // The name is looked up once, at binding; the statement keeps this result until the list
        // is bound again.
        item.Obj0 = ObjRef(scene.GetObjectName(name));
    }
}

void bindTarget(TMacroItem& item, TDGScene& scene, TDGObjBase* owner)
{
    // Without a target the statement keeps the defaults that bindItem set: tsByName and an empty
    // Obj0.
    if (item.Name.isEmpty())
        return;
    const qsizetype dot = item.Name.indexOf(u'.');
    if (item.Name.startsWith(u'$')) {
        item.objStyle0 = tsVariable;
        if (dot < 0) {
            item.Fnc0 = kPlainVariable;
            return;
        }
        // The property is copied out before Name is cut. "$a.XPos" leaves "$a" in Name, which is
        // then the bare variable name, and binds "XPos" as the property.
        const QString property = item.Name.sliced(dot + 1);
        item.Name.truncate(dot);
        bindProperty(item, property);
    } else if (item.Name.startsWith(u'@')) {
        // The name is looked up with its "@", and no object is resolved for it.
        item.Fnc0 = std::int16_t(FindPropertyCode(item.Name));
    } else if (dot < 0) {
        resolveObjectName(item, item.Name, scene, owner);
    } else {
        // Unlike the variable case, Name keeps its full text here; the views point into it, so it
        // must not change before both calls are done.
        resolveObjectName(item, TrimCodes(QStringView(item.Name).first(dot)), scene, owner);
        bindProperty(item, TrimCodes(QStringView(item.Name).sliced(dot + 1)));
    }
}

void bindItem(TMacroItem& item, TDGScene& scene, TDGObjBase* owner)
{
    // Every binding starts from the source pieces, so binding again (after the procedures
    // or the scene's debugging changed) gives what a first binding would.
    item.FParent = &scene;
    item.Command = item.SourceCommand;
    item.Name = item.FOriginName;
    item.objStyle0 = tsByName;
    item.Obj0.Reset();
    item.Fnc0 = 0;
    item.Fieldname.clear();
    item.Formula1.reset();
    item.Formula2.reset();
    // -1 means that no closing statement is known; Analyze fills it in for "For" and "Select"
    // only.
    item.BlockEnd = -1;

    const int code = item.Command;
    // Without debugging a "Log" becomes an empty statement, and its text is never parsed.
    // SourceCommand still holds mcLog, so binding again with debugging on brings it back.
    if (code == mcLog && !scene.Debugging) {
        item.Command = mcNone;
        return;
    }
    // A comment line carries its text in Name, and a declaration carries a type word in
    // Parameter1; neither may reach the formula parser or the object lookup.
    if (code == mcNone || item.Name.startsWith(u"//") || IsCommandOf(code, {mcVar, mcGlobal, mcAppVar}))
        return;
    if (code == mcDo || code == mcDoThread) {
        // The arguments "1,2" are parsed as "Proc(1,2)", so one formula holds the whole argument
        // list. "Proc" is a fixed word, not the procedure's name. If the procedure is unknown at
        // this point or there are no arguments, Formula1 stays null.
        const QStringView arguments = TrimCodes(item.Parameter1);
        if (scene.ProcList().GetProc(item.Name) && !arguments.isEmpty())
            item.Formula1 = preparedFormula(QStringLiteral("Proc(") + arguments.toString() + u')', scene);
        return;
    }
    // A "Case" keeps its labels as text in Parameter1 and gets no formula for them.
    if (!item.Parameter1.isEmpty() && code != mcCase)
        item.Formula1 = preparedFormula(item.Parameter1, scene);
    if (!item.Parameter2.isEmpty())
        item.Formula2 = preparedFormula(item.Parameter2, scene);
    if (code != mcLog)
        bindTarget(item, scene, owner);
}

// The index of the statement that closes the block opened at index: counting opener up and
// closer down from first, the closer that brings the count below start. -1 when none does.
int blockEnd(const TMacroItemList& list, int first, int start, int opener, int closer)
{
    // With "For" at 0 and 1 and "EndFor" at 2 and 3, the search for statement 0 begins at 1: the
    // count goes to 1, back to 0 at 2 and to -1 at 3, so 3 is returned.
    int count = start;
    for (int i = first; i < list.Count(); ++i) {
        const int code = list.List[std::size_t(i)]->Command;
        if (code == opener)
            ++count;
        else if (code == closer && --count < 0)
            return i;
    }
    return -1;
}

} // namespace

// Does nothing until the list has a scene, because names and formulas are resolved against it.
void TMacroItemList::Analyze(TDGObjBase* owner)
{
    if (!FParent)
        return;
    for (auto& item : List)
        bindItem(*item, *FParent, owner);
    // Needs a pass of its own: blockEnd reads the Command of statements further on, and those must
    // all be bound first. A block that is never closed keeps -1.
    for (int i = 0; i < Count(); ++i) {
        TMacroItem& item = *List[std::size_t(i)];
        if (item.Command == mcFor)
            item.BlockEnd = blockEnd(*this, i + 1, 0, mcFor, mcEndFor);
        else if (item.Command == mcSelect)
            item.BlockEnd = blockEnd(*this, i + 1, 0, mcSelect, mcEndSelect);
    }
}

void BindMacroList(TDGScene& scene, TDGObjBase* owner, TMacroItemList* list)
{
    if (!list)
        return;
    // Must come before Analyze, which returns at once while FParent is null.
    list->FParent = &scene;
    list->Analyze(owner);
}

// ---- compiling ----

std::unique_ptr<TMacroItem> CompileMacroLine(QStringView source, bool checkParentheses)
{
    QString line = normaliseBlanks(TrimCodes(source));
    auto item = std::make_unique<TMacroItem>();
    // Tested before anything else, so a comment line may hold unbalanced parentheses or ":=". The
    // whole line, slashes included, becomes the name of an item without a command.
    if (line.size() > 1 && line.startsWith(u"//")) {
        setTarget(*item, std::move(line));
        return item;
    }
    if (checkParentheses && !parenthesesBalance(line))
        return nullptr;
    // A comment may follow the statement; "//" starts it even inside a quoted text.
    if (const qsizetype slashes = line.indexOf(u"//"); slashes > 0) {
        // The blank before the slashes goes into Comment too, so the statement text followed by
        // Comment gives back the normalised line.
        qsizetype last = slashes;
        while (last > 0 && line[last - 1] == u' ')
            --last;
        item->Comment = line.sliced(last);
        line.truncate(last);
    }
    // Comes before the command lookup, since an assignment has no command word. "$a := 5" becomes
    // a "Set" with the target "$a" and Parameter1 "5"; commas in the value do not split it.
    if (const qsizetype assign = line.indexOf(u":="); assign >= 0) {
        item->SourceCommand = item->Command = mcSet;
        setTarget(*item, trimmed(QStringView(line).first(assign)));
        item->Parameter1 = trimmed(QStringView(line).sliced(assign + 2));
        return item;
    }
    const qsizetype blank = line.indexOf(u' ');
    const QStringView word = blank < 0 ? QStringView(line) : QStringView(line).first(blank);
    const int code = FindCommandCode(word);
    if (code == 0)
        return nullptr;
    item->SourceCommand = item->Command = std::uint16_t(code);
    // A command word on its own passes an empty rest, which forms such as "For" and "Var" refuse.
    if (!compileRest(*item, blank < 0 ? QStringView() : QStringView(line).sliced(blank + 1)))
        return nullptr;
    return item;
}

// Null is returned for empty text, for text with blank lines only and for a line that fails. Only
// the last case is reported through the hook.
std::unique_ptr<TMacroItemList> CompileMacroText(QStringView text, bool checkParentheses)
{
    if (text.isEmpty())
        return nullptr;
    // These are views into text, so nothing is copied until a line is taken up below.
    std::vector<QStringView> lines;
    qsizetype start = 0;
    // Runs one step past the last character, so a final line without a line break is collected
    // too. "\r\n" counts as one break; a lone "\r" or "\n" also ends a line.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.push_back(TrimCodes(text.sliced(start, i - start)));
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    std::unique_ptr<TMacroItemList> list;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        QString line = lines[n].toString();
        // A line ending in ";" goes on in the next one; the last line keeps its ";".
        while (line.endsWith(u';') && n + 1 < lines.size()) {
            // The lines are joined with nothing between them: "MoveTo A 1,;" followed by "2" gives
            // "MoveTo A 1,2". Lines were trimmed before, so a blank needed at the joint must stand
            // before the ";". Advancing n keeps a joined line from being compiled again.
            line.chop(1);
            line += lines[++n];
        }
        if (line.isEmpty())
            continue;
        std::unique_ptr<TMacroItem> item = CompileMacroLine(line, checkParentheses);
        if (!item) {
            ReportMacroError(QStringLiteral("Macro not compiled: ") + line);
            // Statements compiled so far are discarded, so a caller never gets part of a macro.
            return nullptr;
        }
        // "Case" labels are left out here; compileRest has already removed their blanks.
        if (item->SourceCommand != mcCase)
            item->Parameter1 = StripBlanks(item->Parameter1);
        item->Parameter2 = StripBlanks(item->Parameter2);
        // Created with the first statement, so text without statements yields null and not an
        // empty list.
        if (!list)
            list = std::make_unique<TMacroItemList>();
        list->Add(std::move(item));
    }
    return list;
}

void ReportMacroError(const QString& text)
{
    if (g_errorHook)
        g_errorHook(text);
}

// Hands back the earlier hook so that a caller can restore it; passing null turns reporting off.
TMacroErrorHook SetMacroErrorHook(TMacroErrorHook hook)
{
    TMacroErrorHook previous = g_errorHook;
    g_errorHook = hook;
    return previous;
}

} // namespace lumora::scene
