// The macro interpreter beside Lua 5.4: a numeric For loop of 1,000,000 additions, and the
// dispatch of a 3-statement event macro with its two event values. Both sides are compiled
// once outside the timing; Lua uses locals and a precompiled chunk, its fastest plain form.

#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/variable_list.h"
#include "scene/script/interpreter.h"
#include "scene/script/macro_compiler.h"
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

// The list is compiled and bound once, then run again each pass. The loop adds 1 to 1000000, so $s
// ends at 500000500000.
void BM_MacroForLoop(benchmark::State& state)
{
    TDGScene scene;
    auto list = CompileMacroText(u"$s := 0\r\nFor $i = 1 to 1000000\r\n$s := $s + $i\r\nEndFor", false);
    BindMacroList(scene, nullptr, list.get());
    TRunLimits limits;
    limits.Budget = 1'000'000'000;
    for (auto _ : state) {
        // A new list each pass keeps $s and $i of one run out of the next; building it is part of
        // the measured time.
        TVariableList vars;
        ExecuteCustom(scene, nullptr, *list, vars, limits);
        benchmark::DoNotOptimize(vars.GetVar(u"$s")->Value);
    }
}
BENCHMARK(BM_MacroForLoop)->Unit(benchmark::kMillisecond);

void BM_LuaForLoop(benchmark::State& state)
{
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    // The literals are integers, so Lua 5.4 adds in 64-bit integers and lua_tonumber converts only
    // the final sum.
    luaL_loadstring(lua, "local s = 0 for i = 1, 1000000 do s = s + i end return s");
    for (auto _ : state) {
        // lua_pcall consumes the function it calls, so a copy is pushed and the compiled chunk
        // stays at the bottom of the stack for the next pass.
        lua_pushvalue(lua, -1);
        lua_pcall(lua, 0, 1, 0);
        benchmark::DoNotOptimize(lua_tonumber(lua, -1));
        lua_pop(lua, 1);
    }
    lua_close(lua);
}
BENCHMARK(BM_LuaForLoop)->Unit(benchmark::kMillisecond);

void BM_MacroDispatch(benchmark::State& state)
{
    TScriptHostImpl host;
    // The host is registered by address. The inner block destroys the scene while the host is
    // still set, and the host is unset before it goes out of scope.
    SetScriptHost(&host);
    {
        TDGScene scene;
        // The scene takes ownership in the next statement; this plain pointer stays usable until
        // the scene is destroyed.
        auto* object = new TDGObjBase;
        scene.AddObject(std::unique_ptr<TDGObjBase>(object));
        auto macro = std::make_unique<TMacroList>(
            QStringLiteral("$a := $MouseX * 2\r\n$b := $MouseY + $a\r\n@Value1 := $b"));
        object->SetMacro(ecMouseDown, macro);
        object->BindMacros();
        double x = 0;
        for (auto _ : state) {
            // The event values change before each run. In the first pass they are 1 and 3, so $a =
            // 2, $b = 3 + 2 = 5 and @Value1 becomes 5.
            scene.EventValue1 = ++x;
            scene.EventValue2 = 3;
            scene.RunMacro(object, ecMouseDown, object->Macro(ecMouseDown));
            benchmark::DoNotOptimize(scene.GlobalValue1);
        }
    }
    SetScriptHost(nullptr);
}
BENCHMARK(BM_MacroDispatch);

void BM_LuaDispatch(benchmark::State& state)
{
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    luaL_dostring(lua, "function OnMouseDown(x, y) local a = x * 2 local b = y + a value1 = b end");
    double x = 0;
    for (auto _ : state) {
        // The handler is looked up by name on every pass, and its result comes back through the
        // global value1, since the call asks for no return values.
        lua_getglobal(lua, "OnMouseDown");
        lua_pushnumber(lua, ++x);
        lua_pushnumber(lua, 3);
        lua_pcall(lua, 2, 0, 0);
        lua_getglobal(lua, "value1");
        benchmark::DoNotOptimize(lua_tonumber(lua, -1));
        lua_pop(lua, 1);
    }
    lua_close(lua);
}
BENCHMARK(BM_LuaDispatch);

} // namespace
