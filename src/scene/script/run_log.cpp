/*
 * Keeps one current line number, shared by all scenes, and puts it at the head of the log lines it
 * builds.
 */
#include "scene/script/run_log.h"

#include "scene/core/scene.h"
#include "scene/core/value_text.h"

namespace lumora::scene {

namespace {
int gCurrentMacroLine = -1;
}

int CurrentMacroLine()
{
    return gCurrentMacroLine;
}

void SetCurrentMacroLine(int line)
{
    gCurrentMacroLine = line;
}

QString MacroMessageLine(const QString& text, double number)
{
    QString line = QString::number(gCurrentMacroLine) + QStringLiteral(": ");
    if (!text.isEmpty())
        line += QLatin1Char('"') + text + QLatin1Char('"');
    else
        line += DGFloatToStr(number);
    return line;
}

void LogMacroMessage(TDGScene& scene, const QString& text, double number)
{
    if (scene.OnLog)
        scene.Log(MacroMessageLine(text, number));
}

} // namespace lumora::scene
