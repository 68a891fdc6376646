/*
 * Connects the scene core to the macro compiler and the interpreter. Text enters through compile
 * or compileProcedure and leaves as a statement list that the core sees just as an opaque base
 * type; the core hands that list back to be bound, decoded, copied or run. The host keeps no macro
 * between calls, its one setting being the run limits. Registering it also registers the script
 * functions.
 */
#include "scene/script/script_host_impl.h"

#include "scene/script/functions_file.h"
#include "scene/script/functions_number.h"
#include "scene/script/functions_picture.h"
#include "scene/script/functions_text.h"
#include "scene/script/macro_compiler.h"
#include "scene/script/procedures_run.h"

namespace lumora::scene {

namespace {

// A procedure as compiled: its body's statements; the parameters stay with the scene's
// procedure record.
class TCompiledBody : public CompiledProcedure {
public:
    std::unique_ptr<TMacroItemList> Body;
};

} // namespace

namespace {

// Decoding numbers the statements, which the run-time log lines name.
std::unique_ptr<TMacroItemList> Numbered(std::unique_ptr<TMacroItemList> list)
{
    // Null, from a text that gave no list, passes through to the caller.
    if (list)
        list->Decode();
    return list;
}

} // namespace

std::unique_ptr<CompiledMacro> TScriptHostImpl::compile(const QString& text)
{
    return Numbered(CompileMacroText(text, false));
}

QString TScriptHostImpl::decode(const CompiledMacro& macro)
{
    // The cast is unchecked, so macro must be a TMacroItemList, as compile and copy return.
    return static_cast<const TMacroItemList&>(macro).Decode();
}

std::unique_ptr<CompiledMacro> TScriptHostImpl::copy(const CompiledMacro& macro)
{
    auto list = std::make_unique<TMacroItemList>();
    list->Assign(&static_cast<const TMacroItemList&>(macro));
    return Numbered(std::move(list));
}

void TScriptHostImpl::bind(TDGScene& scene, CompiledMacro& macro, TDGObjBase* object)
{
    BindMacroList(scene, object, &static_cast<TMacroItemList&>(macro));
}

RunResult TScriptHostImpl::execute(TDGScene& scene, TDGObjBase* sender, int code, CompiledMacro& macro,
                                   TRunCopyBack& copyBack)
{
    return ExecuteMacro(scene, sender, code, static_cast<TMacroItemList&>(macro), copyBack, Limits);
}

std::unique_ptr<CompiledProcedure> TScriptHostImpl::compileProcedure(const QString&, const QString&,
                                                                     const QString& body)
{
    auto compiled = std::make_unique<TCompiledBody>();
    compiled->Body = CompileMacroText(body, false);
    // A body without a list gives no procedure, rather than one whose Body is null.
    if (!compiled->Body)
        return nullptr;
    return compiled;
}

void RegisterSceneScriptHost()
{
    // Static, because SetScriptHost receives its address and the host must outlive this call.
    static TScriptHostImpl host;
    SetScriptHost(&host);
    RegisterTextFunctions();
    RegisterNumberFunctions();
    RegisterProcedureFunctions();
    RegisterFileFunctions();
    RegisterPictureFunctions();
}

} // namespace lumora::scene
