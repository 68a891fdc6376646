// Text functions of scene scripts evaluated again and again, as a statement of a macro does,
// beside Lua 5.4 doing the same: IIF choosing one of two texts, and the upper case of a
// Vietnamese sentence (UPPER by the locale's rules, VUPPER by the Vietnamese letter table).
// Lua has no upper case beyond ASCII, so its peer is the fair equivalent a Lua script would
// use: string.gsub over the UTF-8 characters with a table mapping every lower-case letter
// of Vietnamese (with its tones) to its upper case, built once.

#include "scene/core/scene.h"
#include "scene/core/variable_list.h"
#include "scene/script/formula.h"
#include "scene/script/functions_text.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <string>

using namespace lumora::scene;

namespace {

const char16_t kSentence[] = u"Tôi đang học tiếng Anh mỗi ngày để nói chuyện với bạn bè ở nước ngoài.";
const char16_t kLowerLetters[] =
    u"aàáảãạăằắẳẵặâầấẩẫậbcdđeèéẻẽẹêềếểễệfghiìíỉĩịjklmnoòóỏõọôồốổỗộơờớởỡợpqrstuùúủũụưừứửữựvwxyỳýỷỹỵz";

QString expectedUpper()
{
    return QString::fromUtf16(kSentence).toUpper();
}

void runOurs(benchmark::State& state, const char16_t* text, const QString& expected)
{
    RegisterTextFunctions();
    TDGScene scene;
    TVariableList locals;
    locals.AddVar("$a", fkNumber, {}, 0, 5);
    locals.AddVar("$s", fkText, QString::fromUtf16(kSentence), 0, 0);
    auto formula = ParseExpressionText(text);
    formula->Prepare(scene);
    TFormulaContext context;
    context.Scene = &scene;
    context.Vars = &locals;
    TFormulaValue value;
    for (auto _ : state) {
        value.Clear();
        formula->GetValue(context, value);
        benchmark::DoNotOptimize(value.Text.constData());
    }
    if (value.Text != expected)
        state.SkipWithError(("wrong result " + value.Text.toStdString()).c_str());
}

void BM_ScriptIif(benchmark::State& state)
{
    runOurs(state, u"IIF($a>3,\"yes\",\"no\")", QStringLiteral("yes"));
}
BENCHMARK(BM_ScriptIif);

void BM_ScriptUpper(benchmark::State& state)
{
    runOurs(state, u"UPPER($s)", expectedUpper());
}
BENCHMARK(BM_ScriptUpper);

void BM_ScriptVUpper(benchmark::State& state)
{
    runOurs(state, u"VUPPER($s)", expectedUpper());
}
BENCHMARK(BM_ScriptVUpper);

// A Lua state with the globals a = 5, s = the sentence and upper = the letter table.
lua_State* newLua()
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushnumber(L, 5);
    lua_setglobal(L, "a");
    const std::string sentence = QString::fromUtf16(kSentence).toStdString();
    lua_pushlstring(L, sentence.data(), sentence.size());
    lua_setglobal(L, "s");
    lua_newtable(L);
    const QString lower = QString::fromUtf16(kLowerLetters);
    for (QChar c : lower) {
        const std::string from = QString(c).toStdString();
        const std::string to = QString(c).toUpper().toStdString();
        lua_pushlstring(L, to.data(), to.size());
        lua_setfield(L, -2, from.c_str());
    }
    lua_setglobal(L, "upper");
    return L;
}

void runLua(benchmark::State& state, const char* chunk, const std::string& expected)
{
    lua_State* L = newLua();
    if (luaL_loadstring(L, chunk) != LUA_OK) {
        state.SkipWithError("chunk does not load");
        lua_close(L);
        return;
    }
    const int function = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, function);
        lua_call(L, 0, 1);
        benchmark::DoNotOptimize(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, function);
    lua_call(L, 0, 1);
    std::size_t length = 0;
    const char* p = lua_tolstring(L, -1, &length);
    const std::string result(p ? p : "", p ? length : 0);
    lua_close(L);
    if (result != expected)
        state.SkipWithError(("wrong result " + result).c_str());
}

void BM_LuaIif(benchmark::State& state)
{
    runLua(state, "if a > 3 then return 'yes' else return 'no' end", "yes");
}
BENCHMARK(BM_LuaIif);

void BM_LuaUpper(benchmark::State& state)
{
    // One UTF-8 character at a time (a lead byte and its continuation bytes) through the table;
    // characters the table lacks stay as they are.
    runLua(state, "return (string.gsub(s, '[%z\\1-\\127\\194-\\244][\\128-\\191]*', upper))",
           expectedUpper().toStdString());
}
BENCHMARK(BM_LuaUpper);

} // namespace
