#include "host/mods/modrenderhooks.h"

#include "host/mods/api/apiactions.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luastate.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

// Mods cannot set surface lights yet: no light is listed.
void PortModReadSurfaceLights(SSurfaceLightsSDL* lights)
{
    SDL_zerop(lights);
}

void ModRuntimeSceneUnload()
{
    lua_State* L = g_ModLua.m_pState;
    if (!L) {
        g_ModLua.m_bSceneKnown = 0;
        return;
    }
    if (g_ModLua.m_bSceneKnown) {
        lua_pushstring(L, g_ModLua.m_szScene);
        FireEvent("scene_unload", 1);
    }
    ModLuaOutcomeSuppressReset();
    g_ModLua.m_fSceneTime = 0.0f;
    ModLuaGameReset();
    ModLuaPresentationSceneReset();
    g_ModLua.m_iActionFocus = -1;
    ModLuaGhostRecordingStop();
    ModLuaPatrolsClear();
    ModLuaShaderReset();
    ModLuaActionsClear(L);
    ClearProjectiles();
    ModLuaGhostsClear();
    ModLuaModelOverridesClear();
    ModLuaPropsClear();
    ModLuaDraw3DReset();
    ModLuaLightsClear();
    ModLuaSoundEmittersClear();
    ModLuaAiTagsClear();
    ModLuaCameraOverrideClear();
    g_ModLua.m_bSceneKnown = 0;
    ModLuaLevelMissionSceneUnloaded();
}
