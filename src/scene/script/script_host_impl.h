#pragma once
// The scripting language behind the scene core's macro seam: compiles macro texts into
// statement lists, decodes and copies them, binds them to their scene and runs them through
// the interpreter. The program registers the one instance at start-up
// (RegisterSceneScriptHost); tests make their own and register it while they live.
//
// Main thread only.

#include "scene/core/script_host.h"
#include "scene/script/interpreter.h"

namespace lumora::scene {

class TScriptHostImpl : public ScriptHost {
public:
    std::unique_ptr<CompiledMacro> compile(const QString& text) override;
    QString decode(const CompiledMacro& macro) override;
    std::unique_ptr<CompiledMacro> copy(const CompiledMacro& macro) override;
    void bind(TDGScene& scene, CompiledMacro& macro, TDGObjBase* object) override;
    RunResult execute(TDGScene& scene, TDGObjBase* sender, int code, CompiledMacro& macro,
                      TRunCopyBack& copyBack) override;
    std::unique_ptr<CompiledProcedure> compileProcedure(const QString& name, const QString& parameters,
                                                        const QString& body) override;

    // The limits of every top-level run (tests lower them).
    TRunLimits Limits;
};

// Registers the program's one host, made on first call; later calls register it again.
void RegisterSceneScriptHost();

} // namespace lumora::scene
