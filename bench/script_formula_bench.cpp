// Prepared numeric formulas of scene scripts evaluated again and again, as a statement of an
// OnAction macro does every frame, beside muparser (bound variables, its bytecode) and Lua 5.4
// (a chunk compiled once, its variables as globals) evaluating the same sums. Ours also counts
// the heap allocations of one evaluation.

#include "scene/core/scene.h"
#include "scene/core/variable_list.h"
#include "scene/script/formula.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <muParser.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// Counts calls of the replaced operator new in the whole program, so a figure for one stretch of
// code is the difference between two loads. Relaxed order is enough because nothing but the count
// itself is read through it.
std::atomic<long> gAllocations{0};

} // namespace

// Replaces the global operator new, and the default array form reaches it too. Code that calls
// malloc directly, as Lua's standard allocator does, is not counted.
void* operator new(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, so a request for zero bytes asks for one and null here means only
    // that memory ran out.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Has to be replaced together with operator new: the memory comes from malloc, so free must
// release it.
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

using namespace lumora::scene;

namespace {

// A scene with 20 global variables ($b the last) and a run with 3 locals ($a the last).
struct Stage {
    TDGScene scene;
    TVariableList locals;
    Stage()
    {
        locals.AddVar("$x", fkNumber, {}, 0, 1);
        locals.AddVar("$y", fkNumber, {}, 0, 2);
        locals.AddVar("$a", fkNumber, {}, 0, 5);
        for (int i = 0; i < 19; ++i)
            scene.GlobalVarList().AddVar(QStringLiteral("$g%1").arg(i), fkNumber, {}, 0, i);
        scene.GlobalVarList().AddVar("$b", fkNumber, {}, 0, 4);
    }
};

// Parsing and Prepare run before the loop, so only GetValue is timed. The context holds plain
// pointers into stage, which therefore has to outlive the loop.
void runOurs(benchmark::State& state, const char16_t* text, double expected)
{
    Stage stage;
    auto formula = ParseExpressionText(text);
    formula->Prepare(stage.scene);
    TFormulaContext context;
    context.Scene = &stage.scene;
    context.Vars = &stage.locals;
    TFormulaValue value;
    // Read after Prepare, which keeps the allocations of parsing and preparing out of the average.
    const long before = gAllocations.load();
    for (auto _ : state) {
        value.Number = 0;
        formula->GetValue(context, value);
        const double result = value.Number;
        benchmark::DoNotOptimize(result);
    }
    state.counters["allocs/eval"] =
        benchmark::Counter(double(gAllocations.load() - before) / double(state.iterations()));
    // Exact comparison works because small whole numbers are exact in a double: with $a = 5 and $b
    // = 4, 5+4*3-7 gives 10.
    if (value.Number != expected)
        state.SkipWithError(("wrong result " + std::to_string(value.Number)).c_str());
}

void BM_ScriptFormulaConstant(benchmark::State& state)
{
    runOurs(state, u"1+2*3", 7);
}
BENCHMARK(BM_ScriptFormulaConstant);

void BM_ScriptFormulaVariables(benchmark::State& state)
{
    runOurs(state, u"$a+$b*3-7", 10);
}
BENCHMARK(BM_ScriptFormulaVariables);

void runMuparser(benchmark::State& state, const char* text, double expected)
{
    // The parser keeps the addresses of a and b and reads them at each Eval, so both must live as
    // long as it is used.
    double a = 5, b = 4;
    mu::Parser parser;
    parser.DefineVar("a", &a);
    parser.DefineVar("b", &b);
    parser.SetExpr(text);
    double result = 0;
    for (auto _ : state) {
        // muParser builds its bytecode during the first Eval, so that one pass includes the
        // parsing and later ones run the bytecode.
        result = parser.Eval();
        benchmark::DoNotOptimize(result);
    }
    if (result != expected)
        state.SkipWithError("wrong result");
}

void BM_MuparserConstant(benchmark::State& state)
{
    runMuparser(state, "1+2*3", 7);
}
BENCHMARK(BM_MuparserConstant);

void BM_MuparserVariables(benchmark::State& state)
{
    runMuparser(state, "a+b*3-7", 10);
}
BENCHMARK(BM_MuparserVariables);

void runLua(benchmark::State& state, const char* chunk, double expected)
{
    lua_State* L = luaL_newstate();
    lua_pushnumber(L, 5);
    lua_setglobal(L, "a");
    lua_pushnumber(L, 4);
    lua_setglobal(L, "b");
    if (luaL_loadstring(L, chunk) != LUA_OK) {
        state.SkipWithError("chunk does not load");
        lua_close(L);
        return;
    }
    // luaL_ref pops the compiled chunk and keeps it in the registry. Each pass pushes it again
    // because lua_call consumes it, and the final pop leaves the stack empty.
    const int function = luaL_ref(L, LUA_REGISTRYINDEX);
    double result = 0;
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, function);
        lua_call(L, 0, 1);
        result = lua_tonumber(L, -1);
        lua_pop(L, 1);
        benchmark::DoNotOptimize(result);
    }
    lua_close(L);
    // result is a plain double copied out of Lua, so it is still valid after lua_close.
    if (result != expected)
        state.SkipWithError("wrong result");
}

void BM_LuaConstant(benchmark::State& state)
{
    runLua(state, "return 1+2*3", 7);
}
BENCHMARK(BM_LuaConstant);

void BM_LuaVariables(benchmark::State& state)
{
    runLua(state, "return a+b*3-7", 10);
}
BENCHMARK(BM_LuaVariables);

} // namespace
