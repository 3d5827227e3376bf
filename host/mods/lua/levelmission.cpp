// The level mission of a custom level and the mission library merged into kvn.mission.
#include "host/mods/lua/levelmission.h"

#include "engine/scene/enginedatabase.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luaenv.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/lua/scriptbridge.h"
#include "host/mods/modmanager.h"
#include "host/mods/modpackage.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

// The text comes as plain bytes with a separate size, and no terminator is promised here, so pass
// the two on together.
extern const unsigned char kvn_mission_library[];
extern const unsigned kvn_mission_library_size;

namespace {

constexpr const char* kCallName = "level mission";

SModLevelMission& Mission()
{
    return g_ModLua.m_LevelMission;
}

// The reference must be reset after zeroing: 0 is not an empty value for a registry reference,
// while luaL_unref ignores the negative LUA_NOREF.
void ClearMission()
{
    SDL_zero(Mission());
    Mission().m_iEnvironment = LUA_NOREF;
}

// The base name of the engine's scene, empty without one.
void CurrentScene(char* buffer, size_t size)
{
    buffer[0] = '\0';
    if (g_pEngineData && g_pEngineData->GetSceneName())
        SceneBaseName(g_pEngineData->GetSceneName(), buffer, size);
}

bool Flagged(const SLuaCallback& callback)
{
    return callback.m_bLevelMission != 0;
}

// Resetting the reference makes a second release harmless.
void Release(lua_State* L, int32_t& ref)
{
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    ref = LUA_NOREF;
}

// Drops the flagged entries of a list, keeping the order of the rest.
template <typename T, typename IsFlagged, typename ReleaseEntry>
int RemoveFlagged(T* entries, int32_t& count, IsFlagged isFlagged, ReleaseEntry release)
{
    // Compacts in place: with A, B, C and B flagged, B is released, C moves to slot 1, count
    // becomes 2 and the result is 1. Slots past the new count keep their old bytes, so they must
    // not be read.
    int kept = 0, removed = 0;
    for (int i = 0; i < count; ++i) {
        if (isFlagged(entries[i])) {
            release(entries[i]);
            ++removed;
            continue;
        }
        if (kept != i)
            entries[kept] = entries[i];
        ++kept;
    }
    count = kept;
    return removed;
}

int RemoveRegistrations(lua_State* L)
{
    SModScriptHooks& hooks = g_ModLua.m_Scripts;
    int removed = RemoveFlagged(
        g_ModLua.m_aListeners, g_ModLua.m_iListenerCount,
        [](const SModLuaListener& listener) { return listener.m_bLevelMission != 0; },
        [L](SModLuaListener& listener) { Release(L, listener.m_iRef); });
    removed += RemoveFlagged(
        hooks.m_aMessageHooks, hooks.m_iMessageHooks, [](const SModMessageHook& hook) { return Flagged(hook.m_Callback); },
        [L](SModMessageHook& hook) { ReleaseCallback(L, &hook.m_Callback); });
    removed += RemoveFlagged(
        hooks.m_aApiHooks, hooks.m_iApiHooks, [](const SModApiHook& hook) { return Flagged(hook.m_Callback); },
        [L](SModApiHook& hook) { ReleaseCallback(L, &hook.m_Callback); });
    removed += ModLuaRemoveLevelMissionReplaced(L);
    removed += RemoveFlagged(
        hooks.m_aReplacements, hooks.m_iReplacements,
        [](const SModScriptReplacement& replacement) { return Flagged(replacement.m_Callback); },
        [L](SModScriptReplacement& replacement) { ReleaseCallback(L, &replacement.m_Callback); });
    // A disable holds no Lua reference, hence the empty release.
    removed += RemoveFlagged(
        hooks.m_aDisables, hooks.m_iDisables, [](const SModScriptDisable& disable) { return disable.m_bLevelMission != 0; },
        [](SModScriptDisable&) {});
    return removed;
}

// A mod that is active but has no package counts as not found, because LoadMission reads the
// script through the package.
const SModInfo* ActiveModOf(const char* id)
{
    for (int i = 0; i < ModManagerCount(); ++i) {
        const SModInfo* mod = ModManagerGet(i);
        if (mod && SDL_strcmp(mod->m_szId, id) == 0 && ModManagerIsModActive(mod) && mod->m_pPackage)
            return mod;
    }
    return nullptr;
}

// Loads and runs the mission script; every failure is the level mod's report.
void LoadMission(lua_State* L)
{
    SModLevelMission& mission = Mission();
    const SModInfo* mod = ActiveModOf(mission.m_szModId);
    if (!mod) {
        ReportLuaError(mission.m_szModId, kCallName, "the level's mod is not active");
        return;
    }
    SModLuaEnv* env = ModLuaCreateModEnvironment(L, mission.m_szModId);
    if (!env) {
        ReportLuaError(mission.m_szModId, kCallName, "too many Lua environments");
        return;
    }
    size_t size = 0;
    uint8_t* text = ModPackageReadFile(mod->m_pPackage, mission.m_szMission, &size);
    if (!text) {
        ReportLuaError(mission.m_szModId, kCallName, "the mission file is missing from the mod");
        return;
    }
    // Reads fall through to the mod's globals; assignments stay in the mission's own table.
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, env->m_iEnvironment);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    // luaL_ref pops the value it stores, so it is given a copy and the table itself stays on the
    // stack for the chunk loader.
    lua_pushvalue(L, -1);
    mission.m_iEnvironment = luaL_ref(L, LUA_REGISTRYINDEX);
    char chunkName[240];
    // The leading @ makes Lua treat the name as a file name, so messages start with the mod id and
    // script path.
    SDL_snprintf(chunkName, sizeof(chunkName), "@%s/%s", mission.m_szModId, mission.m_szMission);
    const bool loaded = LoadModChunk(L, reinterpret_cast<const char*>(text), size, chunkName, -1);
    SDL_free(text);
    // Drops the environment table from under the top value, leaving just the compiled chunk or the
    // error message.
    lua_remove(L, -2);
    bool ran = false;
    if (!loaded) {
        ReportLuaError(mission.m_szModId, kCallName, lua_tostring(L, -1));
        lua_pop(L, 1);
    } else {
        // The flag is up while the mission's top-level code runs, then returns to its earlier
        // value instead of a fixed 0. RemoveRegistrations picks its entries by marks of the same
        // name.
        const uint8_t saved = g_ModLua.m_bLevelMission;
        g_ModLua.m_bLevelMission = 1;
        ran = ProtectedCall(L, 0, 0, mission.m_szModId, kCallName);
        g_ModLua.m_bLevelMission = saved;
    }
    SDL_Log("mods: level mission %s of '%s' %s for scene %s", mission.m_szMission, mission.m_szLevelId,
            ran ? "loaded" : "failed", mission.m_szScene);
}

}  // namespace

const char* ModLuaMissionLibraryText(unsigned* size)
{
    if (size)
        *size = kvn_mission_library_size;
    return reinterpret_cast<const char*>(kvn_mission_library);
}

// Runs the library chunk, which must return a table, and copies its entries into kvn.mission. Each
// way out restores the stack height, and a failure before the merge leaves kvn.mission as it was.
void ModLuaRegisterMissionLibrary(lua_State* L)
{
    const int top = lua_gettop(L);
    if (lua_getglobal(L, "kvn") != LUA_TTABLE) {
        lua_settop(L, top);
        return;
    }
    const int kvn = lua_gettop(L);
    unsigned size = 0;
    const char* text = ModLuaMissionLibraryText(&size);
    // Mode "t" accepts source text and refuses precompiled chunks; the leading = shows the name in
    // messages as written.
    if (luaL_loadbufferx(L, text, size, "=kvn.mission", "t") != LUA_OK) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "mods: the mission library does not load: %s", lua_tostring(L, -1));
        lua_settop(L, top);
        return;
    }
    if (!ProtectedCall(L, 0, 1, "", "mission library")) {
        lua_settop(L, top);
        return;
    }
    if (lua_type(L, -1) != LUA_TTABLE) {
        lua_settop(L, top);
        return;
    }
    // An existing kvn.mission table is extended, so its other entries survive; entries with the
    // same key are overwritten.
    lua_getfield(L, kvn, "mission");
    if (lua_type(L, -1) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, kvn, "mission");
    }
    // Both branches above leave the same layout: with kvn at index 2, the library is at 3 and the
    // target at 4.
    const int library = kvn + 1, target = kvn + 2;
    lua_pushnil(L);
    while (lua_next(L, library) != 0) {
        // lua_next needs its key back. Duplicating it below the value gives key, key, value;
        // lua_settable consumes the upper two and leaves the first key for the next step.
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_settable(L, target);
    }
    lua_settop(L, top);
}

// Unload checks the call depth itself, so calling this while Lua still runs merely leaves the
// request pending.
void ModLuaLevelMissionPendingUnload()
{
    if (Mission().m_bPendingUnload)
        ModLuaLevelMissionUnload();
}

void ModLuaLevelMissionEnsure(bool sceneLoaded)
{
    lua_State* L = g_ModLua.m_pState;
    if (!L)
        return;
    SModLevelMission& mission = Mission();
    // Finishes a deferred unload first, so that the checks below start from a cleared record.
    if (mission.m_bPendingUnload && g_ModLua.m_iCallDepth == 0)
        ModLuaLevelMissionUnload();
    const SModLevelDef* level = ModManagerActiveCustomLevel();
    char scene[128], base[128];
    CurrentScene(scene, sizeof(scene));
    base[0] = '\0';
    if (level)
        SceneBaseName(level->m_szBaseScene, base, sizeof(base));
    // Names are compared without path, extension or case: a base scene "scenes/C1_main.zip"
    // matches the current scene "c1_main". An empty name on either side never matches.
    const bool matches = level && level->m_szMission[0] && scene[0] && base[0] && SDL_strcasecmp(base, scene) == 0;
    if (mission.m_bLoaded) {
        // The !matches test must come first, since level may be null and is dereferenced right
        // after it. Detached scripts make the mission stale unless this call comes with a loaded
        // scene.
        const bool stale = !matches || SDL_strcmp(mission.m_szLevelId, level->m_szId) != 0 ||
                           SDL_strcasecmp(mission.m_szScene, scene) != 0 || (mission.m_bScriptsUnloaded && !sceneLoaded);
        if (!stale) {
            if (sceneLoaded)
                mission.m_bSceneSeen = 1;
            return;
        }
        ModLuaLevelMissionUnload();
        // Inside a Lua call the unload was only deferred. Filling the record now would lose the
        // old environment reference, so the replacement waits for a later call.
        if (mission.m_bLoaded)
            return;
    }
    if (!matches)
        return;
    // The names are copied so that later calls can compare them with whatever level and scene are
    // current then.
    SDL_strlcpy(mission.m_szLevelId, level->m_szId, sizeof(mission.m_szLevelId));
    SDL_strlcpy(mission.m_szModId, level->m_szModId, sizeof(mission.m_szModId));
    SDL_strlcpy(mission.m_szScene, scene, sizeof(mission.m_szScene));
    SDL_strlcpy(mission.m_szMission, level->m_szMission, sizeof(mission.m_szMission));
    // Set before the script runs and kept if it fails, so repeated calls for the same level and
    // scene do not run a broken script again.
    mission.m_bLoaded = 1;
    mission.m_bSceneSeen = sceneLoaded ? 1 : 0;
    // LoadMission can return before it makes an environment, and the unload releases this field
    // regardless.
    mission.m_iEnvironment = LUA_NOREF;
    const int top = lua_gettop(L);
    LoadMission(L);
    lua_settop(L, top);
}

void ModLuaLevelMissionUnload()
{
    lua_State* L = g_ModLua.m_pState;
    SModLevelMission& mission = Mission();
    if (!mission.m_bLoaded || !L)
        return;
    // Removal shifts list entries and frees callback references, which must not happen under a
    // running Lua call.
    if (g_ModLua.m_iCallDepth >= 1) {
        mission.m_bPendingUnload = 1;
        return;
    }
    const int removed = RemoveRegistrations(L);
    luaL_unref(L, LUA_REGISTRYINDEX, mission.m_iEnvironment);
    // Logged before ClearMission, which wipes the names and also the pending flag.
    SDL_Log("mods: level mission %s of '%s' unloaded (%d registrations removed)", mission.m_szMission,
            mission.m_szLevelId, removed);
    ClearMission();
}

// A mission loaded ahead of its own scene has m_bSceneSeen at 0, so the unloading of the previous
// scene does not take it down.
void ModLuaLevelMissionSceneUnloaded()
{
    if (Mission().m_bLoaded && Mission().m_bSceneSeen)
        ModLuaLevelMissionUnload();
}

// Only leaves a mark; the next ModLuaLevelMissionEnsure decides whether the mission goes.
void ModLuaLevelMissionScriptsUnloaded()
{
    if (Mission().m_bLoaded)
        Mission().m_bScriptsUnloaded = 1;
}
