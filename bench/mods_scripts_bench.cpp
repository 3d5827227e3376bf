// The script bridge against references in the same run: a dispatched call of a native nobody
// hooks while a mod's hook waits on another native, against the same call with no hook; and
// kvn.api.<Name> with two word arguments called from Lua, against calling the native's thunk
// directly. Each reports ours and the reference per call and their ratio (ours / reference).
#include "engine/script/scriptcall.h"
#include "host/mods/lua/luaenv.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luasandbox.h"
#include "host/mods/lua/luastate.h"

#include <benchmark/benchmark.h>
#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCalls = 1000;

void Report(benchmark::State& state, double oursNs, double refNs)
{
    const double calls = double(state.iterations()) * kCalls;
    state.counters["ours_ns"] = oursNs / calls;
    state.counters["ref_ns"] = refNs / calls;
    state.counters["ratio"] = refNs > 0 ? oursNs / refNs : 0;
}

// A mod state whose code runs as the mod "bench".
lua_State* BenchState(const char* code)
{
    ModLuaResetRuntime();
    lua_State* L = ModLuaCreateSandbox();
    SModLuaEnv* env = L ? CreateModEnvironment(L, "bench") : nullptr;
    if (!env)
        return nullptr;
    lua_rawgeti(L, LUA_REGISTRYINDEX, env->m_iEnvironment);
    if (LoadModChunk(L, code, SDL_strlen(code), "=bench", -1)) {
        lua_remove(L, -2);
        ProtectedCall(L, 0, 0, "bench", "load");
    } else {
        lua_pop(L, 2);
    }
    return L;
}

void CloseState(lua_State* L)
{
    ModLuaScriptHookRemove();
    ReleaseApiStrings();
    if (L)
        lua_close(L);
    ModLuaResetRuntime();
    ModLuaSetTemplateRef(LUA_NOREF);
}

double DispatchNs(const ScriptInterface* row)
{
    ScriptCall call;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kCalls; ++i) {
        ScriptCallClear(call);
        ScriptDispatch(row, &call);
        benchmark::DoNotOptimize(call.m_lWordResult);
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

void BM_ModDispatchUnhookedNativeVsNoHook(benchmark::State& state)
{
    lua_State* L = BenchState("kvn.scripts.hook_api('Zlink__Checkanimrunning', function() return true end)");
    const ScriptInterface* row = ScriptFindInterface("Zlink__Getnumberofframes");
    const ScriptCallHook hook = g_pScriptCallHook;
    double ours = 0, reference = 0;
    for (auto _ : state) {
        g_pScriptCallHook = hook;
        ours += DispatchNs(row);
        g_pScriptCallHook = nullptr;
        reference += DispatchNs(row);
    }
    g_pScriptCallHook = hook;
    Report(state, ours, reference);
    CloseState(L);
}
BENCHMARK(BM_ModDispatchUnhookedNativeVsNoHook);

void BM_ModApiCallVsThunk(benchmark::State& state)
{
    lua_State* L = BenchState("function calls(n) local api = kvn.api for i = 1, n do"
                              " api.Zlink__Getnumberofframes(0, 0) end end");
    const ScriptInterface* row = ScriptFindInterface("Zlink__Getnumberofframes");
    const SModLuaEnv* env = FindModRecord("bench");
    double ours = 0, reference = 0;
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, env->m_iEnvironment);
        lua_getfield(L, -1, "calls");
        lua_pushinteger(L, kCalls);
        Clock::time_point start = Clock::now();
        LuaCallBegin();
        lua_call(L, 1, 0);
        LuaCallEnd();
        ours += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        lua_pop(L, 1);
        ScriptCall call;
        start = Clock::now();
        for (int i = 0; i < kCalls; ++i) {
            ScriptCallClear(call);
            row->m_pfnThunk(&call);
            benchmark::DoNotOptimize(call.m_lWordResult);
        }
        reference += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }
    Report(state, ours, reference);
    CloseState(L);
}
BENCHMARK(BM_ModApiCallVsThunk);

// The steps every kvn.api.<Name> index takes before the call: the case-insensitive walk of the
// interface table up to the row (reported with the row's place), against the thunk's call.
void BM_ModApiRowSearchVsThunk(benchmark::State& state)
{
    const char* const name = "Zlink__Getnumberofframes";
    const ScriptInterface* row = ScriptFindInterface(name);
    double ours = 0, reference = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < kCalls; ++i) {
            const char* volatile asked = name;
            benchmark::DoNotOptimize(ScriptFindInterface(asked));
        }
        ours += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        ScriptCall call;
        start = Clock::now();
        for (int i = 0; i < kCalls; ++i) {
            ScriptCallClear(call);
            row->m_pfnThunk(&call);
            benchmark::DoNotOptimize(call.m_lWordResult);
        }
        reference += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }
    Report(state, ours, reference);
    state.counters["row"] = double(row - g_aScriptInterfaces);
    state.counters["rows"] = double(g_lScriptInterfaces);
}
BENCHMARK(BM_ModApiRowSearchVsThunk);

}  // namespace
