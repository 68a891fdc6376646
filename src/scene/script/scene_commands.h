#pragma once
// The commands on the scene rather than on one object: its view and cursor, drawing with the
// scene's pen, list and table commands, scene tasks for the player, the object manager's
// handles, and running macro text. ExecuteMacroCommand hands them every code it does not
// carry out itself.
//
// Main thread only, like the interpreter.

namespace lumora::scene {

class TDGObjBase;
class TMacroItem;
class TScriptRun;
class TVariableList;
struct TStatementValues;

// Carries out item when its command is one of these; any other command does nothing.
void ExecuteSceneCommand(TScriptRun& run, TMacroItem& item, TStatementValues& values, TDGObjBase* sender,
                         TVariableList& locals);

} // namespace lumora::scene
