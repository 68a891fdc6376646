// A call of a scene function from a formula beside a Lua 5.4 function call: F($x)+1 where F's
// body is the one statement "@Result := $x * 2". Both sides are compiled once outside the
// timing; each pass sets x and evaluates the expression from C++.

#include "scene/core/procedures.h"
#include "scene/core/scene.h"
#include "scene/core/variable_list.h"
#include "scene/script/formula.h"
#include "scene/script/interpreter.h"
#include "scene/script/procedures_run.h"
#include "scene/script/script_host_impl.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <memory>

namespace {

using namespace lumora::scene;

void BM_MacroFunctionCall(benchmark::State& state)
{
    TScriptHostImpl host;
    SetScriptHost(&host);
    RegisterProcedureFunctions();
    {
        TDGScene scene;
        auto function = MakeProcedure(scene.ProcList(), u"Function F ($x Number) : Number");
        function->piMacro = std::make_unique<TMacroList>(QStringLiteral("@Result := $x * 2"));
        TProcedureInfo* f = function.get();
        scene.ProcList().Add(std::move(function));
        f->piMacro->Bind(scene, nullptr);
        auto formula = TFormula::Parse(u"F($x)+1");
        formula->Prepare(scene);
        TVariableList vars;
        TVariableItem* x = vars.AddVar(QStringLiteral("$x"), vkNumber, QString(), 0, 0);
        TRunLimits limits;
        limits.Budget = 1'000'000'000'000;
        TScriptRun run(limits);
        const TFormulaContext context{&scene, nullptr, &vars, &run};
        for (auto _ : state) {
            x->Value += 1;
            TFormulaValue value;
            formula->GetValue(context, value);
            benchmark::DoNotOptimize(value.Number);
        }
    }
    SetScriptHost(nullptr);
}
BENCHMARK(BM_MacroFunctionCall);

void BM_LuaFunctionCall(benchmark::State& state)
{
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    luaL_dostring(lua, "function F(x) return x * 2 end");
    luaL_loadstring(lua, "local x = ... return F(x) + 1");
    double x = 0;
    for (auto _ : state) {
        lua_pushvalue(lua, -1);
        lua_pushnumber(lua, ++x);
        lua_pcall(lua, 1, 1, 0);
        benchmark::DoNotOptimize(lua_tonumber(lua, -1));
        lua_pop(lua, 1);
    }
    lua_close(lua);
}
BENCHMARK(BM_LuaFunctionCall);

} // namespace
