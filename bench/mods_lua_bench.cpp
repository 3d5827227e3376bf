// The mods' Lua runtime: the four pattern functions on ordinary patterns (trim, split,
// key=value, %d+) against the stock string library, and a protected call of an empty listener
// against a bare lua_pcall of the same function. Both sides run in the same iteration; reported:
// ns per call for each and their ratio (ours / stock).
#include <benchmark/benchmark.h>

#include "host/mods/lua/luaenv.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luapattern.h"
#include "host/mods/lua/luasandbox.h"
#include "host/mods/lua/luastate.h"

#include <lua.hpp>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

const char* const kPatternCalls[] = {
    "local s = '   some text to trim   ' return function() return s:match('^%s*(.-)%s*$') end",
    "local s = 'alpha,beta,gamma,delta,epsilon' return function() local n = 0"
    " for w in s:gmatch('[^,]+') do n = n + 1 end return n end",
    "local s = 'width=640 height=480 depth=32 mode=full' return function() local t = {}"
    " for k, v in s:gmatch('(%w+)=(%w+)') do t[k] = v end return t end",
    "local s = 'a1 b22 c333 d4444 e55555' return function() return s:gsub('%d+', '#'), s:find('%d+') end",
};

lua_State* PatternState(bool ours, int which)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (ours) {
        lua_getglobal(L, "string");
        ModLuaInstallPatterns(L);
        lua_pop(L, 1);
    }
    luaL_dostring(L, kPatternCalls[which]);
    lua_setglobal(L, "f");
    return L;
}

// Ours runs as a mod call does, inside the budget bracket, so that every matcher step pays its
// charge.
double CallNs(lua_State* L, int calls, bool ours)
{
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < calls; ++i) {
        if (ours)
            LuaCallBegin();
        lua_getglobal(L, "f");
        lua_call(L, 0, 0);
        if (ours)
            LuaCallEnd();
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
}

void BM_ModPatterns(benchmark::State& state)
{
    const int which = int(state.range(0));
    lua_State* ours = PatternState(true, which);
    lua_State* stock = PatternState(false, which);
    double oursNs = 0, stockNs = 0;
    for (auto _ : state) {
        oursNs += CallNs(ours, 200, true);
        stockNs += CallNs(stock, 200, false);
    }
    state.counters["ours_ns"] = oursNs / double(state.iterations());
    state.counters["stock_ns"] = stockNs / double(state.iterations());
    state.counters["ratio"] = oursNs / stockNs;
    lua_close(ours);
    lua_close(stock);
}
BENCHMARK(BM_ModPatterns)->DenseRange(0, 3);

void BM_ModProtectedCall(benchmark::State& state)
{
    ModLuaResetRuntime();
    lua_State* L = ModLuaCreateSandbox();
    luaL_loadstring(L, "return function() end");
    lua_call(L, 0, 1);
    lua_setglobal(L, "listener");
    double oursNs = 0, bareNs = 0;
    constexpr int kCalls = 1000;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < kCalls; ++i) {
            lua_getglobal(L, "listener");
            ProtectedCall(L, 0, 0, "console", "frame");
        }
        oursNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kCalls;
        start = Clock::now();
        for (int i = 0; i < kCalls; ++i) {
            lua_getglobal(L, "listener");
            lua_pcall(L, 0, 0, 0);
        }
        bareNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kCalls;
    }
    state.counters["ours_ns"] = oursNs / double(state.iterations());
    state.counters["bare_ns"] = bareNs / double(state.iterations());
    state.counters["ratio"] = oursNs / bareNs;
    lua_close(L);
    ModLuaResetRuntime();
    ModLuaSetTemplateRef(LUA_NOREF);
}
BENCHMARK(BM_ModProtectedCall);

}  // namespace
