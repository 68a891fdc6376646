#pragma once
// What the script tests share: macro source lines, and a scene with the real script host
// registered while it lives.

#include "scene/core/scene.h"
#include "scene/core/script_host.h"
#include "scene/script/script_host_impl.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

namespace lumora::scene::test {

// Macro source lines joined by CR LF.
inline QString Lines(std::initializer_list<const char*> lines)
{
    QStringList all;
    for (const char* line : lines)
        all << QString::fromUtf8(line);
    return all.join(QStringLiteral("\r\n"));
}

// The scene debugs (so "Log" statements are kept) and its log lines are collected, each
// through keep when one is given.
struct ScriptStage {
    TScriptHostImpl host;
    TDGScene scene;
    QStringList log;

    explicit ScriptStage(std::function<QString(const QString&)> keep = {})
    {
        SetScriptHost(&host);
        scene.Debugging = true;
        scene.OnLog = [this, keep = std::move(keep)](TDGScene&, const QString& line) {
            log << (keep ? keep(line) : line);
        };
    }
    ~ScriptStage() { SetScriptHost(nullptr); }
    ScriptStage(const ScriptStage&) = delete;
    ScriptStage& operator=(const ScriptStage&) = delete;

    // Runs text as the scene macro of code (the main procedure macro unless given).
    RunResult Run(const QString& text, int code = smProc)
    {
        auto macro = std::make_unique<TMacroList>(text);
        EXPECT_NE(macro->Compiled(), nullptr) << text.toStdString();
        macro->Bind(scene, nullptr);
        scene.SetSceneMacro(code, std::move(macro));
        return scene.RunMacro(nullptr, code, scene.SceneMacro(code));
    }
};

} // namespace lumora::scene::test
