#pragma once
// The scene's procedures as the macros use them: the header a procedure is declared with,
// the replacement of a scene's procedures by another list's, and the calls: "Do" runs a body
// at once, "DoThread" evaluates its arguments at once and queues the body to run on the main
// thread after the current dispatch or action step (no script code ever runs beside a frame),
// and a formula calls a function by name and reads back what its body left in "@Result".
//
// A call's result record and its local variables live exactly as long as the call, however
// the body ends (an error, the watchdog, the nesting cap, a scene that ends). A body that a
// replacement or a deletion takes away while it runs is kept until its outermost call
// returns.
//
// Main thread only.

#include "scene/core/object_ref.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>

namespace lumora::scene {

class TDGObjBase;
class TDGScene;
class TMacroItem;
class TProcedureInfo;
class TProcedureList;
class TScriptRun;
class TToken;
class TVariableList;
struct TFormulaContext;
struct TFormulaValue;

// The result of one running call: the procedure's return type and what "@Result" set.
struct TUserFunctionResultInfo {
    std::uint8_t ufReturnType = 0;
    double ufValue = 0;
    QString ufStValue;
    ObjRef ufObjValue;
};

// A new procedure (not added) from a header line such as "Function Twice ($x Number) : Number"
// or "Sub Greet"; null when the header breaks the syntax or list already holds that name
// (which goes to ReportMacroError).
std::unique_ptr<TProcedureInfo> MakeProcedure(const TProcedureList& list, QStringView header);
// The procedure's header in the "~" markup of labels.
QString HeaderMarkup(const TProcedureInfo& procedure);
// The procedure's text: the header, the body indented by two blanks, "EndSub"/"EndFunction".
QString DecodeProcedure(const TProcedureInfo& procedure);

// For each procedure of other in order: one of that name in list takes its name, parameters
// and a copy of its body (keeping its own return type); otherwise a copy is appended. The
// copied bodies are bound to scene when it is given.
void ReplaceProcedures(TProcedureList& list, const TProcedureList& other, TDGScene* scene);
// Removes and frees procedure (null and procedures of other lists are ignored).
void DeleteProcedure(TProcedureList& list, TProcedureInfo* procedure);

// Runs procedure's body for sender with the arguments of call (evaluated with the caller's
// sender and locals) as its parameters: 0 when the body ran, -1 when there is no such
// procedure of scene or it has no body.
int DoProcedure(TScriptRun& run, TDGScene& scene, TProcedureInfo* procedure, TDGObjBase* sender,
                TVariableList* callerLocals, const TToken* call);

// The "Do" and "DoThread" statements.
void CallProcedureStatement(TScriptRun& run, TMacroItem& item, TDGObjBase* sender, TVariableList& locals);

// "Set @Result": writes into the innermost running call of scene; false (and "Error Result"
// in the scene's log) when none runs.
bool SetUserFunctionResult(TDGScene& scene, double number, const QString& text, const ObjRef& object);
// The calls of scene that are running (the length of its result list).
int RunningUserCalls(const TDGScene& scene);

// The formula routine of the macro-function calls (codes 162 and 163).
int CallUserFunction(const TToken& call, const TFormulaContext& context, TFormulaValue& value);
// Installs it in the formula function table.
void RegisterProcedureFunctions();

} // namespace lumora::scene
