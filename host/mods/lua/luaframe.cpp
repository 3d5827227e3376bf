/*
 * Drives the mods through one frame: key edges, the check for a loaded scene, then the steps that
 * run while there is one. ModLuaSceneFrame compares the engine's scene name with the one in
 * g_ModLua, and on a change unloads the old scene before it announces the new one. All steps then
 * share one clamped frame time, and "frame" fires last, so listeners see their results.
 */
#include "host/mods/lua/luaframe.h"

#include "engine/actors/player.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/scene.h"
#include "host/input/inputscript.h"
#include "host/mods/api/apiactions.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/draw/modprops.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modrenderhooks.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

namespace {

constexpr float kPropPushRadius = 38.0f;

void FireWithText(const char* event, const char* text)
{
    lua_State* L = g_ModLua.m_pState;
    if (!L)
        return;
    lua_pushstring(L, text);
    FireEvent(event, 1);
}

// The player's steps: pushed out of the props, the ghost sample, the action focus.
void PlayerFrame()
{
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    if (!player || player->IsDead())
        return;
    float position[3];
    player->GetWorldPosition(position);
    // The position is corrected in place, so the ghost sample and the action focus below use the
    // place the player was pushed to.
    if (ModPropsResolveCollision(position, kPropPushRadius))
        player->SetWorldPosition(position);
    ModLuaGhostRecord(position);
    ModLuaActionsFrame(position);
}

bool PlayerAlive()
{
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    return player && !player->IsDead();
}

}  // namespace

void ModLuaFrameKeys()
{
    int count = 0;
    const bool* state = SDL_GetKeyboardState(&count);
    if (!state || count < 0)
        count = 0;
    const int keys = count < kModLuaKeys ? count : kModLuaKeys;
    for (int key = 0; key < keys; ++key) {
        const uint8_t down = state[key] || (key > 0 && InputScriptKeyDown(key));
        // Compared with the last state before that is overwritten: a key held for two frames gives
        // pressed 1, then 0. A second call in the same frame would therefore lose the presses.
        g_ModLua.m_abKeyPressed[key] = down && !g_ModLua.m_abKeyDown[key];
        g_ModLua.m_abKeyDown[key] = down;
    }
}

bool ModLuaEngineScene(char* base, size_t size)
{
    base[0] = '\0';
    ZEngineDataBase* engine = g_pEngineData;
    if (!engine || !engine->m_pScene || !engine->m_pScene->m_bLoaded)
        return false;
    SceneBaseName(engine->GetSceneName(), base, size);
    return true;
}

float ModLuaFrameDt()
{
    const ZSysInterface* system = g_pSysInterface;
    if (!system)
        return 1.0f / 60.0f;
    const float dt = system->m_fDeltaFrameTime;
    // A hitch of 0.4 s is passed on as 0.25, and a zero or negative time as 0, so the steps never
    // run backwards.
    return dt > 0.0f ? SDL_min(dt, kModLuaMaxDt) : 0.0f;
}

void ModLuaSceneKnown(const char* name)
{
    SDL_strlcpy(g_ModLua.m_szScene, name, sizeof(g_ModLua.m_szScene));
    g_ModLua.m_bSceneKnown = 1;
    g_ModLua.m_fSceneTime = 0.0f;
    ModLuaLevelMissionEnsure(true);
}

void ModLuaSceneFrame(const char* name)
{
    // Case does not count, and a scene loaded again under the same name is a change only if
    // m_bSceneKnown was cleared in between. The very first scene has nothing to unload.
    if (!g_ModLua.m_bSceneKnown || SDL_strcasecmp(g_ModLua.m_szScene, name) != 0) {
        if (g_ModLua.m_bSceneKnown)
            ModRuntimeSceneUnload();
        ModLuaSceneKnown(name);
        FireWithText("scene_loaded", g_ModLua.m_szScene);
    }
    const float dt = ModLuaFrameDt();
    g_ModLua.m_fSceneTime += dt;
    ModLuaTimersStep(dt);
    ModLuaWeatherStep(dt);
    PlayerFrame();
    ModLuaGhostsStep(dt);
    ModLuaProjectilesStep(dt);
    // Asked anew rather than kept from PlayerFrame, so a death during the steps in between counts.
    if (PlayerAlive())
        ModLuaAiStep(dt);
    ModLuaLightMarkers();
    ModLuaPatrolsStep(dt);
    if (lua_State* L = g_ModLua.m_pState) {
        lua_pushnumber(L, dt);
        FireEvent("frame", 1);
    }
}

int LuaHotReload(lua_State* L)
{
    (void)L;
    // Only a flag, because the caller is itself mod code that is still running.
    g_ModLua.m_bReloadRequested = 1;
    return 0;
}
