#pragma once
// The macro interpreter: runs the statements of a bound TMacroItemList. "If", "While" and
// "Repeat" are interpreted in one flat pass with a skip mode; "For" bodies and "Select"
// branches are nested runs over index ranges of the same list. Every other statement gets
// its target and parameters evaluated into a record of its own (TStatementValues) and goes
// to ExecuteMacroCommand.
//
// Every run happens under a TScriptRun: the statement budget of the watchdog, the cap on
// nested runs (a "For" body, a called macro, a macro another event starts), the check for a
// scene that is ending after every statement, and the language's own error caught at the
// top. A run started while another is active (a macro that shows an object whose OnShow
// runs) joins the active one, so the budget and the cap hold for the whole chain, and a stop
// anywhere unwinds all of it with one log line. Nothing throws past ExecuteMacro.
//
// Main thread only.

#include "scene/core/object_ref.h"
#include "scene/core/script_host.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace lumora::scene {

class TDGObjBase;
class TDGScene;
class TMacroItem;
class TMacroItemList;
class TVariableList;

// The limits of one top-level run.
struct TRunLimits {
    // Statements one top-level run may pass (reset by "ProcessLoop", which hands the
    // player its frames).
    std::int64_t Budget = 10'000'000;
    // Nested runs one top-level run may stack.
    int NestingCap = 200;
};

class TScriptRun {
public:
    explicit TScriptRun(const TRunLimits& limits) : FLimits(limits) {}
    TScriptRun(const TScriptRun&) = delete;
    TScriptRun& operator=(const TScriptRun&) = delete;

    // Ends the whole run with result; the first stop writes its line to scene's log, later
    // ones nothing.
    void Stop(TDGScene& scene, RunResult result, const QString& message);
    bool Stopped() const { return FResult != RunResult::Completed; }
    RunResult Result() const { return FResult; }

    // One statement passed: false (the run stopped) when the budget is spent or the scene is
    // ending.
    bool Charge(TDGScene& scene);
    // The player had its turn: the budget counts again from here.
    void ResetBudget() { FExecuted = 0; }

    // A nested run begins; false (the run stopped) past the cap. Every Enter is paired with
    // Leave.
    bool Enter(TDGScene& scene);
    void Leave() { --FDepth; }
    int Depth() const { return FDepth; }

private:
    TRunLimits FLimits;
    std::int64_t FExecuted = 0;
    int FDepth = 0;
    RunResult FResult = RunResult::Completed;
};

// What one execution of a statement evaluated: its target and its two parameters (number,
// text, object) and the kind parameter 1 gave. Each execution starts from nothing, so no run
// sees another run's values.
struct TStatementValues {
    TDGObjBase* Target = nullptr;
    double N1 = 0, N2 = 0;
    QString S1, S2;
    ObjRef O1, O2;
    int LastKind = 0;

    void Reset()
    {
        Target = nullptr;
        N1 = N2 = 0;
        S1.clear();
        S2.clear();
        O1.Reset();
        O2.Reset();
        LastKind = 0;
    }
};

// Runs the statements first..last of list for sender with locals; true when the run went
// past last, false when it stopped early (by "Break", a stop of run, the end of the list, a
// scene that does not run macros).
bool RunMacroItems(TScriptRun& run, TMacroItemList& list, TDGObjBase* sender, TVariableList& locals, int first,
                   int last);

// Carries out a statement whose command is no control statement, with its evaluated values.
void ExecuteMacroCommand(TScriptRun& run, TMacroItem& item, TStatementValues& values, TDGObjBase* sender,
                         TVariableList& locals);

// The numeric value of a statement's target ("Select"); throws the language's error for a
// value that has no whole number.
std::int64_t GetTargetNumber(TMacroItem& item, const TStatementValues& values, TVariableList& locals);

// A top-level run of an event macro: a fresh local list with the event variables of code,
// the run, and what the macro leaves for its scene in copyBack.
RunResult ExecuteMacro(TDGScene& scene, TDGObjBase* sender, int code, TMacroItemList& list, TRunCopyBack& copyBack,
                       const TRunLimits& limits);
// A run over the caller's variables (an object kind's own event): no event variables,
// nothing copied back.
RunResult ExecuteCustom(TDGScene& scene, TDGObjBase* sender, TMacroItemList& list, TVariableList& variables,
                        const TRunLimits& limits);

// What "ProcessLoop" calls to let the player process its frames and input; none by default.
void SetProcessLoopHook(std::function<void(TDGScene&)> hook);

// The random draw of "Random": uniform in [0, 1). Seedable for tests.
double ScriptRandom();
void SeedScriptRandom(std::uint64_t seed);

} // namespace lumora::scene
