#pragma once
// The run-time log of scene scripts: a missing variable, a field that a table lacks, the
// "Log" command while the scene debugs and the language's errors each write one line to the
// scene's log (TDGScene::OnLog), headed by the line number of the statement that runs.
//
// Main thread only, like the scene.

#include <QString>

namespace lumora::scene {

class TDGScene;

// The line number of the macro statement that started last; -1 for a statement that has
// none (and before any statement ran).
int CurrentMacroLine();
void SetCurrentMacroLine(int line);

// Keeps the current line of an outer run while a nested run (a macro function called by a
// formula, a called macro) sets its own, and puts it back when the nested run returns, so
// the outer statement's later lines carry its own number.
class TMacroLineScope {
public:
    TMacroLineScope() : FSaved(CurrentMacroLine()) {}
    ~TMacroLineScope() { SetCurrentMacroLine(FSaved); }
    TMacroLineScope(const TMacroLineScope&) = delete;
    TMacroLineScope& operator=(const TMacroLineScope&) = delete;

private:
    int FSaved;
};

// The log line for text and number: the current line number, ": ", then the text in double
// quotes when it is not empty, else the number with two decimals and ".".
QString MacroMessageLine(const QString& text, double number);
// Sends that line to the scene's log; nothing when the scene has no log handler.
void LogMacroMessage(TDGScene& scene, const QString& text, double number);

} // namespace lumora::scene
