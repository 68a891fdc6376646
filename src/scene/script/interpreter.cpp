/*
 * Runs compiled macro lists statement by statement. ExecuteMacro and ExecuteCustom go through
 * RunTopLevel into RunMacroItems, which handles If, While and Repeat itself and hands For and
 * Select to helpers that call it again for their bodies. One TScriptRun is passed down through all
 * of this; it counts statements and nesting and keeps the reason for a stop. A false result only
 * means that the caller must not go on, and the reason, if there is one, is in the run. A run
 * started while another is active on the thread joins it and shares its counters.
 */
#include "scene/script/interpreter.h"

#include "scene/core/player_abstract.h"

#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/variable_list.h"
#include "scene/script/formula.h"
#include "scene/script/macro_compiler.h"
#include "scene/script/macro_variables.h"
#include "scene/script/procedures_run.h"
#include "scene/script/run_log.h"

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace lumora::scene {

namespace {

// The run that is active on this thread; a run started meanwhile joins it.
thread_local TScriptRun* t_activeRun = nullptr;

// Held in a function-local static, so it exists from the first use on, whatever the order in which
// other static objects are set up.
std::function<void(TDGScene&)>& ProcessLoopHook()
{
    static std::function<void(TDGScene&)> hook;
    return hook;
}

// Seeded from the random device at first use; SeedScriptRandom can replace that state later.
std::mt19937_64& RandomEngine()
{
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

// Given to Stop: this one by Charge when the statement budget is used up, the next one by Enter
// when runs nest too deeply.
QString WatchdogMessage() { return QStringLiteral("Macro bị dừng: chạy quá nhiều lệnh liên tiếp"); }
QString NestingMessage() { return QStringLiteral("Macro bị dừng: các macro gọi nhau lồng quá sâu"); }

// Evaluates formula into one parameter of values by the kind it gives: a number (or logical)
// sets the number and drops the object, a text sets the text, an object sets the object and
// its handle number; anything else sets the number and drops text and object.
int EvaluateInto(const TFormula* formula, const TFormulaContext& context, double& number, QString& text, ObjRef& object)
{
    // A missing formula clears all three fields and gives kind 0. This differs from a text result,
    // which leaves number and object as they were, so callers start with fresh or reset values.
    if (!formula) {
        number = 0;
        text.clear();
        object.Reset();
        return 0;
    }
    TFormulaValue value;
    const int kind = formula->GetValue(context, value);
    switch (kind) {
    case fkNumber:
    case fkLogical:
        number = value.Number;
        object.Reset();
        break;
    case fkText: text = std::move(value.Text); break;
    case fkObject:
        object = value.Object;
        // An empty reference gives 0 as its handle number.
        number = object.Get() ? double(object.Handle()) : 0;
        break;
    default:
        number = value.Number;
        text.clear();
        object.Reset();
        break;
    }
    return kind;
}

TDGObjBase* VariableTarget(TMacroItem& item, TVariableList& locals, bool anyType)
{
    TDGScene* scene = item.FParent;
    TVariableItem* var = FindVariable(item.Name, &locals, scene ? &scene->GlobalVarList() : nullptr,
                                      scene ? scene->AppVarList : nullptr, item.VarSlot);
    // Without anyType only number and object variables may supply a target. An unknown variable
    // gives no target instead of an error.
    if (!var || (!anyType && var->VarType != vkNumber && var->VarType != vkObject))
        return nullptr;
    return VariableObject(*var).Get();
}

void EvaluateParams(TMacroItem& item, TDGObjBase* sender, TVariableList& locals, TScriptRun& run,
                    TStatementValues& values, bool second = true)
{
    // The context carries the run along, so whatever the formulas start can be counted against the
    // same limits.
    const TFormulaContext context{item.FParent, sender, &locals, &run};
    // Only the kind of the first parameter is kept. If passes second = false, since it needs
    // nothing but its condition.
    values.LastKind = EvaluateInto(item.Formula1.get(), context, values.N1, values.S1, values.O1);
    if (second)
        EvaluateInto(item.Formula2.get(), context, values.N2, values.S2, values.O2);
}

// Sets the statement's target for this execution and evaluates its parameters.
void ResolveItemTarget(TMacroItem& item, TDGObjBase* sender, TVariableList& locals, TScriptRun& run,
                       TStatementValues& values)
{
    TDGScene* scene = item.FParent;
    // The special codes decide first, and only for other codes does the target style count. Cases
    // that set nothing leave values.Target alone, so it must have been reset before the call, or
    // the target of an earlier statement would be used.
    switch (item.Fnc0) {
    case pcAtValue1: values.Target = scene ? scene->GlobalObject1.Get() : nullptr; break;
    case pcAtValue2: values.Target = scene ? scene->GlobalObject2.Get() : nullptr; break;
    case pcAtValue3: values.Target = scene ? scene->GlobalObject3.Get() : nullptr; break;
    case pcAtEventValue1:
    case pcAtEventValue2: values.Target = scene ? scene->EventObject.Get() : nullptr; break;
    case kPlainVariable:
        // An assignment to the variable itself has no use for the object it holds.
        if (item.Command != mcSet && item.Command != mcRandom)
            values.Target = VariableTarget(item, locals, false);
        break;
    default:
        switch (item.objStyle0) {
        case tsThis: values.Target = sender; break;
        case tsCurrent: values.Target = scene ? scene->CurrentObj.Get() : nullptr; break;
        case tsVariable: values.Target = VariableTarget(item, locals, true); break;
        case tsByName: values.Target = item.Obj0.Get(); break;
        }
        break;
    }
    EvaluateParams(item, sender, locals, run, values);
}

// Grows a block stack to hold level depth (from 1); levels below 1 are never stored.
template <typename T>
T& Level(std::vector<T>& stack, int depth)
{
    // Grows but never shrinks; new levels start as zero. The returned reference is valid only
    // until the next growth, and depth must be at least 1.
    if (stack.size() < std::size_t(depth))
        stack.resize(std::size_t(depth));
    return stack[std::size_t(depth - 1)];
}

template <typename T>
T LevelOr(const std::vector<T>& stack, int depth, T fallback)
{
    // Reading never grows the stack: a level that was not stored gives the fallback.
    return depth >= 1 && std::size_t(depth) <= stack.size() ? stack[std::size_t(depth - 1)] : fallback;
}

bool IsOnInitMacro(const TDGScene& scene, const TMacroItemList& list)
{
    // Compares addresses, so only the compiled list of the scene's own OnInit macro counts, not
    // another list with the same statements.
    const TMacroList* onInit = scene.SceneMacro(smOnInit);
    return onInit && onInit->Compiled() == &list;
}

// Runs first..last of a body or branch; an empty range runs nothing and succeeds.
bool RunRange(TScriptRun& run, TMacroItemList& list, TDGObjBase* sender, TVariableList& locals, int first, int last)
{
    return first > last || RunMacroItems(run, list, sender, locals, first, last);
}

bool RunFor(TScriptRun& run, TMacroItemList& list, TMacroItem& item, int& index, TDGObjBase* sender,
            TVariableList& locals)
{
    TDGScene& scene = *list.FParent;
    // The loop variable is a local one: an existing local is reused, otherwise a number variable
    // is added.
    TVariableItem* var = locals.GetVar(item.Name);
    if (!var)
        var = locals.AddVar(VariableName(item.Name), vkNumber, {}, 0, 0);
    TStatementValues values;
    // The bounds are evaluated once, before the first pass, so changes the body makes to their
    // variables do not alter the loop.
    EvaluateParams(item, sender, locals, run, values);
    const int end = item.BlockEnd;
    if (end <= index || end >= list.Count()) {
        index = list.Count() - 1; // no matching "EndFor": nothing runs
        return true;
    }
    const std::int64_t from = ScriptRoundOrThrow(values.N1);
    const std::int64_t to = ScriptRoundOrThrow(values.N2);
    // From 3 to 1 counts 3, 2, 1. Equal bounds also get -1, but the test against to comes before
    // the step, so the body runs exactly once.
    const std::int64_t step = from < to ? 1 : -1;
    for (std::int64_t value = from;; value += step) {
        // The count is kept in value and written to the variable for each pass. A body that
        // changes the variable does not change the number of passes, and after the loop the
        // variable is not stepped past the end value.
        var->Value = double(value);
        if (!RunRange(run, list, sender, locals, index + 1, end - 1))
            return false;
        // Testing for the end before adding the step also avoids an overflow at the limits of the
        // range. Charging each pass lets the budget end a long loop even when its body is empty.
        if (value == to || !run.Charge(scene))
            break;
    }
    // Leaves index on the "EndFor"; the caller's own step then moves past it.
    index = end;
    return !run.Stopped();
}

bool RunSelect(TScriptRun& run, TMacroItemList& list, TMacroItem& item, int& index, TDGObjBase* sender,
               TVariableList& locals)
{
    TStatementValues values;
    ResolveItemTarget(item, sender, locals, run, values);
    // The commas around key and list make whole entries match: ",3," is found in ",1,3,5," but not
    // in ",13,5,".
    const QString key = u',' + QString::number(GetTargetNumber(item, values, locals)) + u',';
    // Counts inner "Select" blocks, whose cases must not be taken for those of this one.
    int nesting = 0;
    // The first statement of the chosen branch, or -1 while nothing matches. The branch is run
    // only when the next case or the end is reached, since only then is its last statement known.
    int branch = -1;
    bool done = false;
    for (int j = index + 1; j < list.Count(); ++j) {
        TMacroItem& scan = *list.List[std::size_t(j)];
        switch (scan.Command) {
        case mcSelect: ++nesting; break;
        case mcCase:
            // Cases of an inner block, and those after the branch has run, are passed over without
            // being evaluated.
            if (nesting != 0 || done)
                break;
            if (branch < 0) {
                TStatementValues caseValues;
                ResolveItemTarget(scan, sender, locals, run, caseValues);
                if ((u',' + scan.Parameter1 + u',').contains(key))
                    branch = j + 1;
            } else {
                if (!RunRange(run, list, sender, locals, branch, j - 1))
                    return false;
                done = true;
            }
            break;
        case mcCaseElse:
            if (nesting != 0)
                break;
            // A branch chosen by an earlier "Case" ends here and runs now. Only if none was chosen
            // does the "CaseElse" become the branch, to be run at the next case or at the end.
            if (branch >= 0 && !done) {
                if (!RunRange(run, list, sender, locals, branch, j - 1))
                    return false;
                done = true;
            }
            if (branch < 0 && !done)
                branch = j + 1;
            break;
        case mcEndSelect:
            // An inner "EndSelect" brings the count back to 0 or more; only the block's own one
            // takes it to -1.
            if (--nesting >= 0)
                break;
            if (branch >= 0 && !done && !RunRange(run, list, sender, locals, branch, j - 1))
                return false;
            // The caller steps on from here, so the next statement to run is the one after the
            // "EndSelect".
            index = j;
            return true;
        default: break;
        }
    }
    return false; // the list ended before the "EndSelect"
}

// The whole number of a scene value, through the one rounding routine.
std::int64_t Whole(double value) { return ScriptRoundOrThrow(value); }

} // namespace

void TScriptRun::Stop(TDGScene& scene, RunResult result, const QString& message)
{
    // The first reason wins: a later stop neither changes the result nor logs another message.
    if (Stopped())
        return;
    FResult = result;
    if (!message.isEmpty())
        LogMacroMessage(scene, message, 0);
}

bool TScriptRun::Charge(TDGScene& scene)
{
    if (Stopped())
        return false;
    // With a budget of 3, three calls succeed and the fourth stops the run.
    if (++FExecuted > FLimits.Budget) {
        Stop(scene, RunResult::Watchdog, WatchdogMessage());
        return false;
    }
    // Asked with each charge, so a scene that starts to end stops a macro after the statement in
    // progress. The empty message means nothing is logged.
    if (scene.Ending()) {
        Stop(scene, RunResult::SceneEnding, {});
        return false;
    }
    return true;
}

bool TScriptRun::Enter(TDGScene& scene)
{
    // Counted before any test, because the guard in RunMacroItems calls Leave even when this
    // function returns false.
    ++FDepth;
    if (Stopped())
        return false;
    if (FDepth > FLimits.NestingCap) {
        Stop(scene, RunResult::Watchdog, NestingMessage());
        return false;
    }
    return true;
}

std::int64_t GetTargetNumber(TMacroItem& item, const TStatementValues& values, TVariableList& locals)
{
    TDGScene* scene = item.FParent;
    if (!scene)
        return 0;
    // Built-in codes are read straight from the scene and need no target. A code not listed here
    // is a property of the target object and is read at the end of the function.
    switch (item.Fnc0) {
    case pcAtValue1: return Whole(scene->GlobalValue1);
    case pcAtValue2: return Whole(scene->GlobalValue2);
    case pcAtValue3: return Whole(scene->GlobalValue3);
    case pcAtEventValue1: return Whole(scene->EventValue1);
    case pcAtEventValue2: return Whole(scene->EventValue2);
    case pcAtHour: return ScriptNow().time().hour();
    case pcAtMinute: return ScriptNow().time().minute();
    case pcAtSecond: return ScriptNow().time().second();
    case pcAtMilisecond: return ScriptNow().time().msec();
    case pcAtPositionX: return Whole(std::abs(scene->PositionX()));
    case pcAtPositionY: return Whole(std::abs(scene->PositionY()));
    case pcAtCurrentX: return Whole(scene->GraphX);
    case pcAtCurrentY: return Whole(scene->GraphY);
    case pcAtThisIsSubScene: return scene->ThisIsSubScene ? 1 : 0;
    case pcAtViewWidth: return scene->ViewWidth();
    case pcAtViewHeight: return scene->ViewHeight();
    case pcAtEnableSizeX: return scene->EnableSizeX ? 1 : 0;
    case pcAtEnableSizeY: return scene->EnableSizeY ? 1 : 0;
    case pcAtBoundLeft: return scene->VisibleBounds().left();
    case pcAtBoundTop: return scene->VisibleBounds().top();
    // Left plus width, because QRect::right() would give one less for historical reasons.
    case pcAtBoundRight: return scene->VisibleBounds().x() + scene->VisibleBounds().width();
    case pcAtBoundBottom: return scene->VisibleBounds().y() + scene->VisibleBounds().height();
    case pcAtIsPhone: return scene->IsPhone ? 1 : 0;
    case pcAtSceneWidth: return scene->SceneWidth();
    case pcAtSceneHeight: return scene->SceneHeight();
    case kPlainVariable: {
        const TVariableItem* var = FindVariable(item.Name, &locals, &scene->GlobalVarList(), scene->AppVarList,
                                                item.VarSlot);
        if (!var) {
            // A missing variable is logged and counts as 0; the run goes on. A variable that is
            // not a number gives 0 without a message.
            LogMacroMessage(*scene, QStringLiteral("Variable not found: ") + item.Name, 0);
            return 0;
        }
        return var->VarType == vkNumber ? Whole(var->Value) : 0;
    }
    default: break;
    }
    // Without a target or a positive property code there is nothing to ask for, and the result is
    // 0.
    if (!values.Target || item.Fnc0 <= 0)
        return 0;
    double number = 0;
    QString text;
    TDGObjBase* object = nullptr;
    values.Target->GetValue(item.Fnc0, number, text, object);
    return Whole(number);
}

bool RunMacroItems(TScriptRun& run, TMacroItemList& list, TDGObjBase* sender, TVariableList& locals, int first,
                   int last)
{
    TDGScene* scenePtr = list.FParent;
    // Tested at every entry, so bodies of For and Select also do not start once the scene neither
    // plays nor allows code.
    if (!scenePtr || !(scenePtr->Playing() || scenePtr->EnableExecuteCode))
        return false;
    TDGScene& scene = *scenePtr;
    // Calls Leave on every way out, including the many early returns and a ScriptError passing
    // through, so the nesting count stays balanced.
    struct Nest {
        TScriptRun& run;
        ~Nest() { run.Leave(); }
    } nest{run};
    if (!run.Enter(scene))
        return false;

    // running is kept equal to "the If level is open and the While level is open". Statements that
    // are skipped are still stepped over one by one, so that block openers and closers inside them
    // keep the depths right.
    bool running = true, ifOpen = true, elseAllowed = false, whileOpen = true;
    int ifDepth = 0, whileDepth = 0, repeatDepth = 0;
    // Indexed by depth through Level and LevelOr. They hold char instead of bool because
    // vector<bool> could not return the T& that Level needs.
    std::vector<char> ifTaken, ifElse, whileCondition;
    std::vector<int> whileStart, repeatStart;

    // One record for the statements of this run, started afresh for each of them: a nested
    // run (of this list too) has its own.
    TStatementValues values;
    int index = first;
    while (index >= 0 && index < list.Count()) {
        TMacroItem& item = *list.List[std::size_t(index)];
        SetCurrentMacroLine(item.LineIndex);
        switch (item.Command) {
        case mcNone: break;
        case mcIf: {
            // Counted even in a skipped part, so that the matching "EndIf" closes this level and
            // not an outer one.
            ++ifDepth;
            if (running) {
                values.Reset();
                EvaluateParams(item, sender, locals, run, values, false);
                const bool taken = values.N1 != 0;
                Level(ifTaken, ifDepth) = taken;
                ifOpen = taken;
                // Remembers whether an "Else" of this level may still run, for the time when an
                // inner "EndIf" returns to it.
                Level(ifElse, ifDepth) = !taken;
                elseAllowed = !taken;
                running = ifOpen && whileOpen;
            } else {
                // An If inside a skipped part opens neither of its branches, whatever its
                // condition, and the condition is not evaluated.
                Level(ifTaken, ifDepth) = false;
                Level(ifElse, ifDepth) = false;
                elseAllowed = false;
            }
            break;
        }
        case mcElse:
            if (elseAllowed) {
                if (ifDepth > 0)
                    Level(ifTaken, ifDepth) = true;
                // Here the If itself was reached but its condition failed. The level is marked
                // open, so an inner "EndIf" returns to a running state.
                ifOpen = true;
                running = whileOpen;
            } else {
                // The first branch was taken, or the whole If was skipped. The level is marked
                // closed, so an inner "EndIf" cannot restart execution within this "Else".
                running = false;
                if (ifDepth > 0)
                    Level(ifTaken, ifDepth) = false;
            }
            break;
        case mcEndIf:
            // A closer without its opener counts as one at the outermost level.
            ifDepth = std::max(ifDepth - 1, 0);
            // The state of the enclosing level comes back: after an inner If with a false
            // condition inside an outer one that was taken, level 1 holds 1 and execution goes on.
            // At depth 0 there is nothing left to hold it back.
            ifOpen = ifDepth == 0 ? true : bool(LevelOr<char>(ifTaken, ifDepth, 1));
            running = ifOpen && whileOpen;
            elseAllowed = ifDepth > 0 && LevelOr<char>(ifElse, ifDepth, 0);
            break;
        case mcWhile: {
            ++whileDepth;
            if (running) {
                values.Reset();
                ResolveItemTarget(item, sender, locals, run, values);
                const bool holds = values.N1 != 0;
                Level(whileCondition, whileDepth) = holds;
                // The position of the "While" itself, since each pass has to evaluate its
                // condition again.
                Level(whileStart, whileDepth) = index;
                whileOpen = holds;
                running = ifOpen && whileOpen;
            } else {
                Level(whileCondition, whileDepth) = false;
            }
            break;
        }
        case mcEndWhile:
            if (whileOpen && running && whileDepth > 0) {
                // One before the "While", because index is stepped at the end of the round: with
                // "While" at 4 it becomes 3 and then 4. The depth is lowered here, as the "While"
                // raises it again.
                index = LevelOr<int>(whileStart, whileDepth, index + 1) - 1;
                --whileDepth;
            } else {
                // The loop is over or was skipped: the depth drops by one and the enclosing loop's
                // condition decides whether statements run again.
                whileDepth = std::max(whileDepth - 1, 0);
                whileOpen = whileDepth == 0 ? true : bool(LevelOr<char>(whileCondition, whileDepth, 1));
                running = ifOpen && whileOpen;
            }
            break;
        case mcRepeat:
            // Counted only while running, and "Until" does the same, so a skipped pair leaves the
            // depth alone.
            if (running) {
                ++repeatDepth;
                Level(repeatStart, repeatDepth) = index;
            }
            break;
        case mcUntil:
            if (running) {
                values.Reset();
                ResolveItemTarget(item, sender, locals, run, values);
                if (repeatDepth <= 0)
                    return false;
                // A true condition leaves the loop. Otherwise index goes back to the "Repeat", and
                // the step below moves on to the first body statement, so the depth is not raised
                // twice. The body runs at least once, as the test comes after it.
                if (values.N1 != 0)
                    --repeatDepth;
                else
                    index = Level(repeatStart, repeatDepth);
            }
            break;
        case mcFor:
            // When it succeeds, RunFor has moved index to the end of the block, so the body is not
            // run a second time here.
            if (running && !RunFor(run, list, item, index, sender, locals))
                return false;
            break;
        case mcSelect:
            if (running && !RunSelect(run, list, item, index, sender, locals))
                return false;
            break;
        case mcBreak:
            // Ends this list, not just the innermost loop: the false result also passes up through
            // RunFor and RunSelect. The run is not marked as stopped, so a top-level macro still
            // counts as completed.
            if (running)
                return false;
            break;
        // Not tied to running: a declaration inside a skipped branch takes effect too.
        case mcVar: DeclareVariable(locals, item.Name, item.Parameter1); break;
        case mcGlobal:
            // Anywhere but in OnInit the declaration is reported and ends this list.
            if (!IsOnInitMacro(scene, list)) {
                ReportMacroError(QStringLiteral("Only declare global variables in OnInit event!"));
                return false;
            }
            DeclareVariable(scene.GlobalVarList(), item.Name, item.Parameter1);
            break;
        case mcAppVar:
            if (scene.AppVarList)
                DeclareVariable(*scene.AppVarList, item.Name, item.Parameter1);
            break;
        case mcDo:
        case mcDoThread:
            if (running)
                CallProcedureStatement(run, item, sender, locals);
            break;
        case mcProcessLoop:
            // The budget starts again only when a frame could have run: without a player a
            // waiting loop would otherwise never end.
            if (running && ProcessLoopHook()) {
                // An installed hook takes precedence over the player's own loop.
                ProcessLoopHook()(scene);
                run.ResetBudget();
            } else if (running && scene.Player) {
                scene.Player->ProcessLoop();
                run.ResetBudget();
            }
            break;
        default:
            if (running) {
                // The record is shared by all statements of this list, so what the previous one
                // left must be cleared before the target and parameters are set.
                values.Reset();
                ResolveItemTarget(item, sender, locals, run, values);
                ExecuteMacroCommand(run, item, values, sender, locals);
            }
            break;
        }
        // Skipped statements are charged too, so every way of looping uses up budget.
        if (!run.Charge(scene))
            return false;
        ++index;
        // last is included in the range. A jump back by "EndWhile" or "Until" sets index below it,
        // so the range is left only when a statement beyond it comes next.
        if (index > last)
            return true;
    }
    // Reached when the list is used up before last was passed; an empty list gets here directly,
    // as its loop never starts.
    return false;
}

namespace {

// Runs body as a top-level run, or as part of the run already active on this thread.
RunResult RunTopLevel(TDGScene& scene, const TRunLimits& limits, const std::function<bool(TScriptRun&)>& body)
{
    if (scene.Designing() || !(scene.Playing() || scene.EnableExecuteCode))
        return RunResult::NotRun;
    // A joined run uses the outer run's counters and limits; the limits passed in then have no
    // effect.
    TScriptRun* outer = t_activeRun;
    // Once the outer run has been stopped, nothing more is started on its behalf, and its reason
    // is passed on.
    if (outer && outer->Stopped())
        return outer->Result();
    TScriptRun own(limits);
    TScriptRun& run = outer ? *outer : own;
    t_activeRun = &run;
    try {
        // The returned bool is dropped on purpose of the result: a "Break" also gives false, so
        // the outcome is read from the run instead.
        body(run);
    } catch (const ScriptError& error) {
        // The error becomes a stop of the run. For a joined run this stops the outer one as well,
        // which notices it at its next charge.
        run.Stop(scene, RunResult::RuntimeError, error.Message());
    }
    t_activeRun = outer;
    if (run.Stopped())
        return run.Result();
    // Covers a scene that began to end after the last charge, when the run itself was not stopped.
    return scene.Ending() ? RunResult::SceneEnding : RunResult::Completed;
}

} // namespace

RunResult ExecuteMacro(TDGScene& scene, TDGObjBase* sender, int code, TMacroItemList& list, TRunCopyBack& copyBack,
                       const TRunLimits& limits)
{
    if (list.FParent != &scene)
        return RunResult::NotRun;
    // A fresh list for each execution, filled with the variables of the event, so nothing local
    // survives from one execution to the next.
    TVariableList locals;
    SetEventVariables(scene, code, locals);
    const RunResult result = RunTopLevel(scene, limits, [&](TScriptRun& run) {
        return RunMacroItems(run, list, sender, locals, 0, list.Count() - 1);
    });
    // Only a completed macro hands values back; after a stop, an error or a refused run copyBack
    // is left as the caller gave it.
    if (result == RunResult::Completed)
        CopyBackEventVariables(scene, code, locals, copyBack);
    return result;
}

RunResult ExecuteCustom(TDGScene& scene, TDGObjBase* sender, TMacroItemList& list, TVariableList& variables,
                        const TRunLimits& limits)
{
    if (list.FParent != &scene)
        return RunResult::NotRun;
    // The caller's list serves as the locals, so values set by the macro remain there, also when
    // the run is stopped halfway.
    return RunTopLevel(scene, limits, [&](TScriptRun& run) {
        return RunMacroItems(run, list, sender, variables, 0, list.Count() - 1);
    });
}

// An empty function removes the hook, after which "ProcessLoop" falls back to the player.
void SetProcessLoopHook(std::function<void(TDGScene&)> hook) { ProcessLoopHook() = std::move(hook); }

// The top 53 bits as a fraction: never 1, unlike some library distributions.
double ScriptRandom() { return double(RandomEngine()() >> 11) * 0x1.0p-53; }

// The same seed gives the same sequence of ScriptRandom values, which makes functions built on it,
// such as SHUFFLESTR, repeatable.
void SeedScriptRandom(std::uint64_t seed) { RandomEngine().seed(seed); }

} // namespace lumora::scene
