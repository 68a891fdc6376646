/*
 * Turns header lines into procedure records, writes records back as text, and runs their bodies
 * for statements and formulas. A call checks that the scene still holds the record, evaluates the
 * arguments in the caller's context into a new variable list, then runs the body with that list as
 * its locals. Two stacks shared by all scenes follow the running calls: one of bodies, which
 * delays freeing what a replacement or deletion removes, and one of result records, where
 * "@Result" lands and a formula call reads its value. Both rely on scopes ending in the reverse
 * order of their start.
 */
#include "scene/script/procedures_run.h"

#include "scene/core/procedures.h"
#include "scene/core/scene.h"
#include "scene/core/variable_list.h"
#include "scene/script/formula.h"
#include "scene/script/interpreter.h"
#include "scene/script/macro_compiler.h"
#include "scene/script/macro_text.h"
#include "scene/script/run_log.h"
#include "scene/script/script_host_impl.h"

#include <algorithm>
#include <vector>

namespace lumora::scene {

namespace {

// Zero marks a procedure without result as a return type, and is also what TypeOfWord gives for an
// unknown word, so a parsed type of 0 has to be refused before it is stored.
constexpr std::uint8_t kSub = 0;
constexpr std::uint8_t kNumber = 2;
constexpr std::uint8_t kText = 3;
constexpr std::uint8_t kLogicalType = 5;
constexpr std::uint8_t kObjectType = 6;

// ---- the header ----

QString LowerAscii(QStringView text)
{
    QString out = text.toString();
    // Only A to Z change ('A' 65 becomes 'a' 97); other letters stay as they are, so keyword
    // matching does not depend on a locale.
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

// 2 for "number", 3 for "string" (ASCII letters without case), 0 otherwise.
std::uint8_t TypeOfWord(QStringView word)
{
    const QString lower = LowerAscii(TrimCodes(word));
    if (lower == u"number")
        return kNumber;
    if (lower == u"string")
        return kText;
    return 0;
}

bool IsProcedureName(QStringView name)
{
    // A blank is not in this set, so "Sub Greet all" declares a procedure named "Greet all".
    static constexpr QStringView kForbidden = u"!#$&*+,-./:;<>?@[]^_{}";
    if (name.isEmpty())
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) { return kForbidden.contains(c); });
}

// One parameter "$name type"; false when it breaks the syntax.
bool ParseParameter(QStringView part, TProcedureParam& param)
{
    // No blank means the type is missing, and a blank at position 0 means the name is.
    const qsizetype blank = part.indexOf(u' ');
    if (blank <= 0)
        return false;
    param.Name = part.first(blank).toString();
    // The "$" is optional in the header: "x Number" and "$x Number" both give the name "$x".
    if (!param.Name.startsWith(u'$'))
        param.Name.prepend(u'$');
    param.VarType = TypeOfWord(part.sliced(blank + 1));
    return param.VarType != 0;
}

// Appends to params as it goes, so after a false return params may hold the parameters before the
// bad one. Empty text is a valid empty list, and so is nothing after the last comma; an empty part
// before a comma fails.
bool ParseParameters(QStringView text, std::vector<TProcedureParam>& params)
{
    for (qsizetype comma = text.indexOf(u','); comma >= 0; comma = text.indexOf(u',')) {
        TProcedureParam param;
        if (!ParseParameter(text.first(comma), param))
            return false;
        params.push_back(std::move(param));
        text = TrimCodes(text.sliced(comma + 1));
    }
    text = TrimCodes(text);
    if (text.isEmpty())
        return true;
    TProcedureParam param;
    if (!ParseParameter(text, param))
        return false;
    params.push_back(std::move(param));
    return true;
}

QString MarkupType(std::uint8_t type)
{
    return type == kNumber ? QStringLiteral("~INumber~i") : QStringLiteral("~IString~i");
}

// ---- bodies kept while they run ----

// The bodies running now (one entry per call), and what a replacement or deletion took away
// from under them: freed when the last call returns.
struct TRunningBodies {
    // A stack with the innermost call last. A recursive body stands here once per depth, so it
    // counts as running until its outermost call has popped its entry.
    std::vector<const TMacroList*> Running;
    std::vector<std::unique_ptr<TMacroList>> RetiredBodies;
    // The whole record is kept because it owns the body that is still being walked.
    std::vector<std::unique_ptr<TProcedureInfo>> RetiredProcedures;

    bool IsRunning(const TMacroList* body) const
    {
        return body && std::find(Running.begin(), Running.end(), body) != Running.end();
    }
};

TRunningBodies& Bodies()
{
    static TRunningBodies bodies;
    return bodies;
}

// Marks a body as running for the guard's lifetime. The destructor pops the last entry without
// comparing it, so guards must be nested locals; copying is deleted because a second destructor
// would pop another call's entry.
struct TBodyGuard {
    explicit TBodyGuard(const TMacroList* body) { Bodies().Running.push_back(body); }
    ~TBodyGuard()
    {
        TRunningBodies& bodies = Bodies();
        bodies.Running.pop_back();
        // Waits for the calls of every scene, not only of the one whose body was retired, since
        // the stack is shared.
        if (bodies.Running.empty()) {
            bodies.RetiredBodies.clear();
            bodies.RetiredProcedures.clear();
        }
    }
    TBodyGuard(const TBodyGuard&) = delete;
    TBodyGuard& operator=(const TBodyGuard&) = delete;
};

// Takes ownership either way: a body that is not running, or null, is freed when this function
// returns.
void RetireBody(std::unique_ptr<TMacroList> body)
{
    if (Bodies().IsRunning(body.get()))
        Bodies().RetiredBodies.push_back(std::move(body));
}

// ---- result records ----

struct TResultFrame {
    // Tells the calls of different scenes apart on the one shared stack; it is compared by
    // address.
    const TDGScene* Scene;
    TUserFunctionResultInfo* Info;
};

std::vector<TResultFrame>& Results()
{
    static std::vector<TResultFrame> results;
    return results;
}

// Pushes a record for one call and pops it on every way out of the call.
class TResultScope {
public:
    TResultScope(const TDGScene& scene, std::uint8_t returnType)
    {
        Info.ufReturnType = returnType;
        // The stack holds the address of this object's own Info, so the scope must stay where it
        // was built, which is why copying is deleted.
        Results().push_back({&scene, &Info});
    }
    ~TResultScope() { Results().pop_back(); }
    TResultScope(const TResultScope&) = delete;
    TResultScope& operator=(const TResultScope&) = delete;

    TUserFunctionResultInfo Info;
};

// ---- calls ----

// A procedure record still held by scene (a statement or a token may name one that a
// deletion or a replacement has freed since: it is compared, never read).
bool HeldBy(const TDGScene& scene, const TProcedureInfo* procedure)
{
    if (!procedure)
        return false;
    const auto& list = scene.ProcList().List;
    return std::any_of(list.begin(), list.end(), [&](const auto& p) { return p.get() == procedure; });
}

// The body's statements bound to scene; null when it has none.
TMacroItemList* BodyOf(TDGScene& scene, TProcedureInfo& procedure)
{
    if (!procedure.piMacro || !procedure.piMacro->Compiled())
        return nullptr;
    // Binding is repeated only when the body was last bound to another scene or to none.
    if (procedure.piMacro->BoundScene() != &scene)
        procedure.piMacro->Bind(scene, nullptr);
    auto* list = static_cast<TMacroItemList*>(procedure.piMacro->Compiled());
    list->FParent = &scene;
    return list;
}

// The parameters of procedure as a fresh local list, from the arguments of call evaluated in
// the caller's context.
void BindParameters(const TProcedureInfo& procedure, const TFormulaContext& caller, const TToken* call,
                    TVariableList& params)
{
    for (std::size_t i = 0; i < procedure.piParams.size(); ++i) {
        const TProcedureParam& param = procedure.piParams[i];
        // The variable is added before the argument is looked at, so a parameter without an
        // argument still exists with its initial value. With two parameters and one argument, i =
        // 1 reaches the continue below and the second stays as added; surplus arguments are never
        // evaluated.
        TVariableItem* var = params.AddVar(param.Name, param.VarType, QString(), 0, 0);
        if (!call || int(i) >= ArgumentCount(*call))
            continue;
        TFormulaValue value;
        const int kind = EvaluateArgument(*call, int(i), caller, value);
        const bool numeric = param.VarType == kNumber || param.VarType == kLogicalType;
        if (kind == fkNumber && numeric) {
            var->Value = value.Number;
        } else if (kind == fkNumber && param.VarType == kText) {
            var->StValue = value.Text;
        } else if (kind == fkText && param.VarType == kText) {
            var->StValue = value.Text;
        } else if (kind == fkObject && (param.VarType == kNumber || param.VarType == kObjectType)) {
            const auto handle = std::uint32_t(value.Object.Get() ? value.Object.Handle() : 0);
            // The parameter turns into an object variable even when it was declared as a number,
            // and carries the handle in both fields, so reading it as a number gives the handle
            // too; an empty reference gives 0.
            var->VarType = kObjectType;
            var->ObjValue = handle;
            var->Value = double(handle);
        }
    }
}

TRunLimits HostLimits()
{
    // Without a current host, or with one of another class, the cast gives null and the default
    // limits apply.
    if (const auto* host = dynamic_cast<const TScriptHostImpl*>(CurrentScriptHost()))
        return host->Limits;
    return {};
}

// Runs a body whose parameters are bound, keeping the body alive for the run.
void RunBody(TScriptRun& run, TMacroList* body, TMacroItemList& list, TDGObjBase* sender, TVariableList& params)
{
    TBodyGuard guard(body);
    // The range is inclusive, so an empty body is passed as 0 to -1.
    RunMacroItems(run, list, sender, params, 0, list.Count() - 1);
}

} // namespace

// For "Function Twice ($x Number) : Number" the colon splits off the type (2), leaving "Twice ($x
// Number)" with "(" at 6 and 17 characters; 17 - 6 - 2 = 9 characters give "$x Number" as the
// parameter text.
std::unique_ptr<TProcedureInfo> MakeProcedure(const TProcedureList& list, QStringView header)
{
    const QStringView text = TrimCodes(header);
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0)
        return nullptr;
    const QString keyword = LowerAscii(text.first(blank));
    QStringView rest = TrimCodes(text.sliced(blank + 1));
    std::uint8_t returnType = kSub;
    if (keyword == u"function") {
        // The first colon is enough, because neither a procedure name nor a valid parameter type
        // may contain one. A "Sub" with a result type is not split here and fails later, on the
        // missing closing ")" or on the ":" in its name.
        const qsizetype colon = rest.indexOf(u':');
        if (colon < 0)
            return nullptr;
        returnType = TypeOfWord(rest.sliced(colon + 1));
        if (returnType == 0)
            return nullptr;
        rest = TrimCodes(rest.first(colon));
    } else if (keyword != u"sub") {
        return nullptr;
    }
    QStringView name = rest;
    QStringView paramText;
    if (const qsizetype open = rest.indexOf(u'('); open >= 0) {
        if (!rest.endsWith(u')'))
            return nullptr;
        name = TrimCodes(rest.first(open));
        paramText = rest.sliced(open + 1, rest.size() - open - 2);
    }
    if (!IsProcedureName(name))
        return nullptr;
    // Checked before the parameters are parsed, so a taken name is reported even when the
    // parameters are wrong too. The other failures return null without a message.
    if (list.GetProc(name)) {
        ReportMacroError(QStringLiteral("The procedure name has existed!"));
        return nullptr;
    }
    auto procedure = std::make_unique<TProcedureInfo>();
    procedure->piName = name.toString();
    procedure->piReturnType = returnType;
    if (!ParseParameters(paramText, procedure->piParams))
        return nullptr;
    return procedure;
}

// The example from MakeProcedure gives "~MFunction~m ~BTwice~b ($x ~INumber~i) : ~INumber~i";
// without parameters the parentheses are left out.
QString HeaderMarkup(const TProcedureInfo& procedure)
{
    QString text = (procedure.piReturnType == kSub ? QStringLiteral("~MSub~m ") : QStringLiteral("~MFunction~m ")) +
                   QStringLiteral("~B") + procedure.piName + QStringLiteral("~b");
    if (!procedure.piParams.empty()) {
        text += QStringLiteral(" (");
        for (std::size_t i = 0; i < procedure.piParams.size(); ++i) {
            if (i > 0)
                text += QStringLiteral(", ");
            text += procedure.piParams[i].Name + u' ' + MarkupType(procedure.piParams[i].VarType);
        }
        text += u')';
    }
    if (procedure.piReturnType != kSub)
        text += QStringLiteral(" : ") + MarkupType(procedure.piReturnType);
    return text;
}

QString DecodeProcedure(const TProcedureInfo& procedure)
{
    QString body = QStringLiteral(" ");
    if (procedure.piMacro) {
        const auto* compiled = static_cast<const TMacroItemList*>(procedure.piMacro->Compiled());
        // A compiled body is written out from its statements; the kept source is used only when
        // there is no compiled form. A procedure without a macro shows a single blank as its body.
        body = compiled ? const_cast<TMacroItemList*>(compiled)->Decode() : procedure.piMacro->Source();
    }
    // Indents the lines after the first; the first gets its two blanks from the "\r\n  " below.
    body.replace(QStringLiteral("\n"), QStringLiteral("\n  "));
    return procedure.HeaderText() + QStringLiteral("\r\n  ") + body + QStringLiteral("\r\n") +
           (procedure.piReturnType == kSub ? QStringLiteral("EndSub") : QStringLiteral("EndFunction"));
}

void ReplaceProcedures(TProcedureList& list, const TProcedureList& other, TDGScene* scene)
{
    for (const auto& source : other.List) {
        std::unique_ptr<TProcedureInfo> copy = source->Copy();
        if (scene && copy->piMacro)
            copy->piMacro->Bind(*scene, nullptr);
        // The existing record is changed in place and keeps its address, so call tokens and queued
        // "DoThread" calls that point to it stay valid and run the new body.
        if (TProcedureInfo* existing = list.GetProc(source->piName)) {
            existing->piName = copy->piName;
            existing->piParams = std::move(copy->piParams);
            // Must come before the assignment below, which would otherwise free the old body even
            // while it runs. If the copy has no body, the procedure ends up without one.
            RetireBody(std::move(existing->piMacro));
            existing->piMacro = std::move(copy->piMacro);
        } else {
            list.Add(std::move(copy));
        }
    }
}

void DeleteProcedure(TProcedureList& list, TProcedureInfo* procedure)
{
    const auto it = std::find_if(list.List.begin(), list.List.end(),
                                 [&](const auto& p) { return p.get() == procedure; });
    if (!procedure || it == list.List.end())
        return;
    // Moved out before the erase, so that the erase does not free the record; it is freed at the
    // end of this function unless its body is running.
    std::unique_ptr<TProcedureInfo> gone = std::move(*it);
    list.List.erase(it);
    if (Bodies().IsRunning(gone->piMacro.get()))
        Bodies().RetiredProcedures.push_back(std::move(gone));
}

int DoProcedure(TScriptRun& run, TDGScene& scene, TProcedureInfo* procedure, TDGObjBase* sender,
                TVariableList* callerLocals, const TToken* call)
{
    if (!HeldBy(scene, procedure))
        return -1;
    TVariableList params;
    // Arguments are evaluated before the body is looked up, so their effects happen even when the
    // procedure has no body and -1 is returned.
    BindParameters(*procedure, {&scene, sender, callerLocals, &run}, call, params);
    TMacroItemList* list = BodyOf(scene, *procedure);
    if (!list)
        return -1;
    // The body may delete its own procedure, so the record is not read again after this.
    RunBody(run, procedure->piMacro.get(), *list, sender, params);
    return 0;
}

void CallProcedureStatement(TScriptRun& run, TMacroItem& item, TDGObjBase* sender, TVariableList& locals)
{
    TDGScene* scene = item.FParent;
    TProcedureInfo* procedure = scene ? item.Procedure(*scene) : nullptr;
    if (!procedure)
        return;
    const TToken* call = item.Formula1 ? item.Formula1->GetItems(0) : nullptr;
    if (item.Command != mcDoThread) {
        // A "Sub" gets a record as well, so "@Result" set in its body lands here and is dropped,
        // instead of overwriting the result of an outer function call.
        TResultScope result(*scene, procedure->piReturnType);
        DoProcedure(run, *scene, procedure, sender, &locals, call);
        return;
    }
    // The arguments have the values they have now; the body runs after the current
    // dispatch or step, on this thread, as a run of its own.
    auto params = std::make_shared<TVariableList>();
    BindParameters(*procedure, {scene, sender, &locals, &run}, call, *params);
    if (!BodyOf(*scene, *procedure))
        return;
    scene->RunLater([scene, procedure, params, senderRef = ObjRef(sender)] {
        // The record may have been deleted since the call was queued, and its body replaced, so
        // both are looked up again at the time of the run.
        if (!HeldBy(*scene, procedure))
            return;
        TMacroItemList* list = BodyOf(*scene, *procedure);
        if (!list)
            return;
        TBodyGuard guard(procedure->piMacro.get());
        ExecuteCustom(*scene, senderRef.Get(), *list, *params, HostLimits());
    });
}

bool SetUserFunctionResult(TDGScene& scene, double number, const QString& text, const ObjRef& object)
{
    auto& results = Results();
    // Searches from the innermost call outwards and passes over other scenes: with calls of scenes
    // A, B, A on the stack, a result for B goes to the middle one.
    const auto it = std::find_if(results.rbegin(), results.rend(),
                                 [&](const TResultFrame& frame) { return frame.Scene == &scene; });
    if (it == results.rend()) {
        LogMacroMessage(scene, QStringLiteral("Error Result"), 0);
        return false;
    }
    // The three fields are written together, so a later "Set @Result" leaves nothing of an earlier
    // one.
    it->Info->ufValue = number;
    it->Info->ufStValue = text;
    it->Info->ufObjValue = object;
    return true;
}

int RunningUserCalls(const TDGScene& scene)
{
    const auto& results = Results();
    return int(std::count_if(results.begin(), results.end(),
                             [&](const TResultFrame& frame) { return frame.Scene == &scene; }));
}

int CallUserFunction(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    value.Number = 0;
    value.Text.clear();
    TDGScene* scene = context.Scene;
    TProcedureInfo* function = call.ttkProc;
    // A token bound to a record freed since reads as an unknown name; a procedure without
    // result is no function.
    if (!scene || !HeldBy(*scene, function) || function->piReturnType == kSub)
        return fkNone;
    TResultScope result(*scene, function->piReturnType);
    bool stopped = false;
    if (context.Run) {
        // The return value is not needed: a function without a body, or one that never sets
        // "@Result", leaves the record at 0 and empty text, and that becomes the value.
        DoProcedure(*context.Run, *scene, function, context.Obj, context.Vars, &call);
        // A body that stopped the run (an error, the watchdog, the cap, the scene ending)
        // ends the statement that called it too, as an error of the formula would: its
        // command must not go on with a value the body never gave. The run has written its
        // one line already.
        if (context.Run->Stopped())
            throw ScriptError(QString());
    } else {
        // Called from outside any run: the call is a run of its own.
        TScriptRun own(HostLimits());
        try {
            // Arguments are evaluated inside this call too, so an error thrown by a nested
            // function call among them is caught here and ends only this run.
            DoProcedure(own, *scene, function, context.Obj, context.Vars, &call);
        } catch (const ScriptError& error) {
            own.Stop(*scene, RunResult::RuntimeError, error.Message());
        }
        stopped = own.Stopped();
    }
    if (stopped)
        return fkNone;
    value.Number = result.Info.ufValue;
    value.Text = result.Info.ufStValue;
    value.Object = result.Info.ufObjValue;
    // An object result also appears as its handle in the number, unless the body set a number
    // other than 0.
    if (value.Object.Get() && value.Number == 0)
        value.Number = double(value.Object.Handle());
    // The type comes from the record, not from function, which the body may have deleted. It is
    // returned as the value's kind, so the type codes must agree with the fk kinds.
    return result.Info.ufReturnType;
}

void RegisterProcedureFunctions()
{
    // One routine serves both names; which procedure runs is decided by the call token's ttkProc.
    RegisterFormulaFunction(u"FUNC1", CallUserFunction);
    RegisterFormulaFunction(u"FUNC2", CallUserFunction);
}

} // namespace lumora::scene
