// kvn.world.actors over 100 game actors (each in a group of its own, beside 100 plain objects)
// called as a mod calls it, against a C++ walk of the same scene collecting the same refs, and
// against the floor the actor table sets: the same walk pushing, per actor, a table of the
// same 16 named fields filled with constants (no reads of the actor). All three run in the same
// iteration; reported: µs per call of each and the ratios (mod / walk, mod / floor).
//
// Release, 100 actors (each walk also passes their 100 groups and 100 plain objects: 302
// records): five runs of five repetitions on the shared machine (medians) gave mod / walk
// 22.2-24.6 and mod / floor 1.27-1.31 (mod 90-170 us, walk 4.1-6.9 us, the spread is the load).
// That is above the 4 x the walk one would like, and the table itself is why. Instruction counts
// (callgrind, one iteration of 20 calls; the two references were marked noinline for that run
// only, so that their counts stand apart), per actor:
// - the C++ walk collecting the refs: 326 (three records, ~70 each in RecurGetNext, the class
//   test, GetRef, the push_back);
// - kvn.world.actors: 8,094, of which the actor's table is 7,548: lua_createtable with 16 hash
//   slots 1,608; 15 lua_setfield at 290 each, 4,348 (~96 interning the key string, ~149 the hash
//   store); 7 lua_pushstring of the names and classes at 120, 841; the other pushes ~50; the
//   name's checks ("Ground", "Actor", "<NONAME>": two SDL_strcasecmp and an SDL_strcmp) 294 (the
//   ancestor walk itself is not entered here: the actors have names of their own; each group
//   it climbs adds a name test of the same order); the calls reading the actor (GetRef,
//   GetRootPoint, the outfit's and weapon's ref lookups, IsDead) ~200; ~205 in its own body
//   (room and template names, the species and role tables). The scene walk with its visit, the
//   record test and the lua_rawseti into the list add ~550.
// - the floor (the same walk, a 16-field table of constants): 6,782.
// So creating the table and setting its named fields, with nothing read, costs 6,782 per actor,
// 20.8 x the walk's 326 on its own: the table bounds the ratio above 20, the instruction
// ratio of the call to the walk is 24.8 (8,094 / 326), matching the measured 22-25, and the call
// is 1.19 x the floor by instructions (1.27-1.31 by time).
#include "bench/actorsbodies.h"
#include "bench/standingactors.h"
#include "engine/scene/gamedata.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "host/mods/lua/luaenv.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luasandbox.h"
#include "host/mods/lua/luastate.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>
#include <vector>

namespace {

using namespace kvnbench;
using WorldClock = std::chrono::steady_clock;

constexpr int kWorldActors = 100;

struct SWorldScene : SBodyScene {
    SWorldScene()
    {
        g_pSysInterface = m_pSystem;
        g_pGameData = &m_Game;
        ZActor::StaticReset();
        ZTK3Actor::StaticReset();
        for (int i = 0; i < kWorldActors; ++i) {
            const float at[3] = {float(i % 10) * 150.0f, 0.0f, float(i / 10) * 150.0f};
            m_bReady = MakeStandingActor<ZTK3Actor>(m_pRoot, at) != nullptr && m_bReady;
            m_pRoot->CreateGeom("prop", ZGROUP::m_OldClassInfo.m_lKey, false);
        }
    }
    ~SWorldScene() { EndScene(&m_Game); }
    ZTK3GameData m_Game;
    bool m_bReady = true;
};

// The refs of the scene's game actors, as kvn.world.actors finds them.
size_t WalkRefs(ZROOM* root, std::vector<unsigned long>& refs)
{
    refs.clear();
    const ZBaseGeom* cursor = root->m_pBaseGeom;
    while (ZBaseGeom* record = root->RecurGetNext(&cursor)) {
        if (record->m_pGeom && record->m_pGeom->IsA<ZTK3Actor>())
            refs.push_back(record->m_pGeom->GetRef());
    }
    return refs.size();
}

// The same walk building the actor table's shape with constants.
void WalkFloor(lua_State* L, ZROOM* root)
{
    static const char* const kFields[] = {"ref",  "name",   "room",   "species", "role", "alive",
                                          "dead", "sedated", "health", "x",       "y",    "z",
                                          "outfit", "weapon", "weapon_class", "extra"};
    lua_newtable(L);
    lua_Integer n = 0;
    const ZBaseGeom* cursor = root->m_pBaseGeom;
    while (ZBaseGeom* record = root->RecurGetNext(&cursor)) {
        if (!record->m_pGeom || !record->m_pGeom->IsA<ZTK3Actor>())
            continue;
        lua_createtable(L, 0, 16);
        for (const char* field : kFields) {
            lua_pushinteger(L, 1);
            lua_setfield(L, -2, field);
        }
        lua_rawseti(L, -2, ++n);
    }
    lua_pop(L, 1);
}

SWorldScene& WorldScene()
{
    return kvnbench::BenchScene<SWorldScene>();   // ends with the benchmark
}

void BM_ModWorldActors(benchmark::State& state)
{
    SWorldScene& scene = WorldScene();
    g_pSysInterface = scene.m_pSystem;
    g_pGameData = &scene.m_Game;
    g_pEngineData = scene.m_pDb;
    if (!scene.m_bReady) {
        state.SkipWithError("actors not made");
        return;
    }
    ModLuaResetRuntime();
    lua_State* L = ModLuaCreateSandbox();
    luaL_loadstring(L, "return function() return #kvn.world.actors() end");
    lua_call(L, 0, 1);
    lua_setglobal(L, "listener");
    std::vector<unsigned long> refs;
    refs.reserve(kWorldActors);
    double modNs = 0, walkNs = 0, floorNs = 0;
    constexpr int kCalls = 20;
    for (auto _ : state) {
        WorldClock::time_point start = WorldClock::now();
        for (int i = 0; i < kCalls; ++i) {
            lua_getglobal(L, "listener");
            ProtectedCall(L, 0, 0, "console", "frame");
        }
        modNs += std::chrono::duration<double, std::nano>(WorldClock::now() - start).count() / kCalls;
        start = WorldClock::now();
        for (int i = 0; i < kCalls; ++i)
            benchmark::DoNotOptimize(WalkRefs(scene.m_pRoot, refs));
        walkNs += std::chrono::duration<double, std::nano>(WorldClock::now() - start).count() / kCalls;
        start = WorldClock::now();
        for (int i = 0; i < kCalls; ++i)
            WalkFloor(L, scene.m_pRoot);
        floorNs += std::chrono::duration<double, std::nano>(WorldClock::now() - start).count() / kCalls;
    }
    if (refs.size() != size_t(kWorldActors))
        state.SkipWithError("the walk did not find every actor");
    const double n = double(state.iterations());
    state.counters["mod_us"] = modNs / n / 1000.0;
    state.counters["walk_us"] = walkNs / n / 1000.0;
    state.counters["floor_us"] = floorNs / n / 1000.0;
    state.counters["ratio_walk"] = modNs / walkNs;
    state.counters["ratio_floor"] = modNs / floorNs;
    lua_close(L);
    ModLuaResetRuntime();
    ModLuaSetTemplateRef(LUA_NOREF);
    g_pGameData = nullptr;
}
BENCHMARK(BM_ModWorldActors)->Unit(benchmark::kMicrosecond);

}  // namespace
