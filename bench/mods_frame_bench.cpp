// The mods' frame and sockets against the same work done directly, in the same run:
//   a mod frame (ModRuntimeFrame on a loaded scene) with 64 mods, each with an empty "frame"
//   listener, vs 64 ProtectedCalls of the same listener functions with the same dt;
//   ModNetRecv with nothing waiting vs a bare recvfrom on a socket of the same kind (both
//   non-blocking UDP on 127.0.0.2).
// Reported: ns per frame or per receive for each side and their ratio (ours / reference).
#include "engine/foundation/tests/systestobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/scene.h"
#include "host/mods/lua/luaenv.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luasandbox.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modnet.h"
#include "host/mods/modruntime.h"

#include <SDL3/SDL_stdinc.h>
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMods = 64;
// 1/32 is 0.03125, which a float holds exactly. The system object and the direct calls both take
// it from here, so the two sides pass their listeners the same dt.
constexpr float kDt = 1.0f / 32.0f;

double Ns(Clock::time_point start, int count)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / count;
}

void BM_ModFrame64(benchmark::State& state)
{
    kvntest::TestSysInterface* system = new kvntest::TestSysInterface();
    system->m_fDeltaFrameTime = kDt;
    ZEngineDataBase* engine = new ZEngineDataBase("bench");
    engine->m_SceneName = MYSTR("host0:\\Scenes\\M05\\M05_main.gms");
    engine->m_pScene->m_bLoaded = true;

    ModLuaResetRuntime();
    g_ModLua.m_bInitialised = 1;
    lua_State* L = ModLuaCreateSandbox();
    // Each turn leaves the Lua stack as it found it: the environment is pushed, the chunk is
    // loaded above it, the environment is removed from under the chunk, and the call consumes the
    // chunk. Without the lua_remove, 64 environments would pile up on the stack.
    for (int i = 0; i < kMods; ++i) {
        const std::string id = "m" + std::to_string(i);
        SModLuaEnv* env = CreateModEnvironment(L, id.c_str());
        lua_rawgeti(L, LUA_REGISTRYINDEX, env->m_iEnvironment);
        // The listener has no body, so what is timed is the cost of reaching it and not any work
        // inside it.
        const char* code = "kvn.on('frame', function(dt) end)";
        LoadModChunk(L, code, SDL_strlen(code), "=bench", -1);
        lua_remove(L, -2);
        ProtectedCall(L, 0, 0, id.c_str(), "load");
    }
    // Run before the clock starts, so this one-time step stays out of the first timed batch.
    ModRuntimeFrame();   // announces the scene

    // 100 frames between two clock reads spread the cost of the reads; with 64 listeners that is
    // 6,400 listener calls a side in each iteration.
    constexpr int kFrames = 100;
    double oursNs = 0, referenceNs = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (int f = 0; f < kFrames; ++f)
            ModRuntimeFrame();
        oursNs += Ns(start, kFrames);
        start = Clock::now();
        for (int f = 0; f < kFrames; ++f) {
            for (int i = 0; i < g_ModLua.m_iListenerCount; ++i) {
                const SModLuaListener& listener = g_ModLua.m_aListeners[i];
                // The function goes on the stack first and its argument above it, the order a Lua
                // call needs. The call takes both off and asks for no results, so the stack does
                // not grow over the run.
                lua_rawgeti(L, LUA_REGISTRYINDEX, listener.m_iRef);
                lua_pushnumber(L, kDt);
                ProtectedCall(L, 1, 0, listener.m_szMod, "frame");
            }
        }
        referenceNs += Ns(start, kFrames);
    }
    // Each iteration added one per-frame mean, so dividing by the iterations gives the mean over
    // the whole run.
    state.counters["ours_ns"] = oursNs / double(state.iterations());
    state.counters["calls_ns"] = referenceNs / double(state.iterations());
    state.counters["ratio"] = oursNs / referenceNs;
    // Taken down in the reverse of the order of construction: the mod runtime goes while the
    // engine and the system object still exist.
    ModRuntimeShutdown();
    delete engine;
    delete system;
}
BENCHMARK(BM_ModFrame64);

uint32_t BindSecond(const char*)
{
    return 0x7F000002;
}

void BM_ModNetRecvEmpty(benchmark::State& state)
{
    SDL_setenv_unsafe("KELVANE_ALLOW_NET", "1", 1);
    ModNetSetBindAddress(BindSecond);
    ModNetOpen("bench", 0);
    const int reference = socket(AF_INET, SOCK_DGRAM, 0);
    // The flags are read first so that the others are kept. Without O_NONBLOCK the first recvfrom
    // would wait without end, as nothing is sent to this socket.
    fcntl(reference, F_SETFL, fcntl(reference, F_GETFL, 0) | O_NONBLOCK);
    // The zeroed port makes bind pick a free one, so the reference cannot collide with a port
    // already in use.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(0x7F000002);
    bind(reference, reinterpret_cast<sockaddr*>(&local), sizeof local);

    constexpr int kReceives = 1000;
    char buffer[1407];
    char address[64];
    uint16_t port = 0;
    double oursNs = 0, bareNs = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < kReceives; ++i)
            benchmark::DoNotOptimize(ModNetRecv("bench", address, sizeof address, &port, buffer, sizeof buffer));
        oursNs += Ns(start, kReceives);
        start = Clock::now();
        for (int i = 0; i < kReceives; ++i) {
            // recvfrom reads the length as the room available and may overwrite it, so it is set
            // again for each call. This small setup counts towards the bare side's time.
            sockaddr_storage from{};
            socklen_t length = sizeof from;
            benchmark::DoNotOptimize(
                recvfrom(reference, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length));
        }
        bareNs += Ns(start, kReceives);
    }
    state.counters["ours_ns"] = oursNs / double(state.iterations());
    state.counters["bare_ns"] = bareNs / double(state.iterations());
    state.counters["ratio"] = oursNs / bareNs;
    close(reference);
    ModNetClose(nullptr);
    ModNetSetBindAddress(nullptr);
}
BENCHMARK(BM_ModNetRecvEmpty);

}  // namespace
