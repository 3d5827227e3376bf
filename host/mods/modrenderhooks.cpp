#include "host/mods/modrenderhooks.h"

#include "host/mods/api/apiactions.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luastate.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <cmath>

void PortModReadSurfaceLights(SSurfaceLightsSDL* lights)
{
    if (!lights)
        return;
    SDL_zerop(lights);
    int count = 0;
    for (const SModLight& light : g_ModLua.m_Present.m_aLights) {
        if (!light.m_bInUse || !light.m_bSurface)
            continue;
        float(*rows)[4] = lights->m_afLights[count++];
        for (int k = 0; k < 3; ++k) {
            rows[0][k] = light.m_afPosition[k];
            rows[1][k] = light.m_afDirection[k];
            rows[2][k] = light.m_afColour[k] * light.m_fIntensity;
        }
        rows[0][3] = 1.0f / (light.m_fRange * light.m_fRange);
        rows[1][3] = light.m_bSpot ? light.m_fConeCos : -2.0f;
    }
    lights->m_alCount[0] = count;
}

bool PortModApplyDynamicLights(const float* pos, float* rgb)
{
    if (!pos || !rgb)
        return false;
    bool surface = false;
    float sum[3] = {0.0f, 0.0f, 0.0f};
    for (const SModLight& light : g_ModLua.m_Present.m_aLights) {
        if (!light.m_bInUse)
            continue;
        if (light.m_bSurface) {
            surface = true;
            continue;
        }
        const float v[3] = {pos[0] - light.m_afPosition[0], pos[1] - light.m_afPosition[1],
                            pos[2] - light.m_afPosition[2]};
        const float d2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        if (d2 >= light.m_fRange * light.m_fRange)
            continue;
        const float d = std::sqrt(d2);
        const float near = 1.0f - d / light.m_fRange;
        float k = near * near;
        if (light.m_bSpot && d > 1.0f) {
            const float c =
                (v[0] * light.m_afDirection[0] + v[1] * light.m_afDirection[1] + v[2] * light.m_afDirection[2]) / d;
            if (c < light.m_fConeCos)
                continue;
            const float edge = (c - light.m_fConeCos) / SDL_max(1.0f - light.m_fConeCos, 0.05f);
            k *= SDL_clamp(edge, 0.0f, 1.0f);
        }
        k *= light.m_fIntensity;
        for (int c = 0; c < 3; ++c)
            sum[c] += light.m_afColour[c] * k;
    }
    if (sum[0] > 0.001f || sum[1] > 0.001f || sum[2] > 0.001f) {
        for (int c = 0; c < 3; ++c)
            rgb[c] = SDL_min(rgb[c] + sum[c], 2.5f);
    }
    return surface;
}

bool PortModLightTint(float* rgb)
{
    const SModPresentState& p = g_ModLua.m_Present;
    if (!rgb || (!p.m_bTintOn && !p.m_bBlackout))
        return false;
    float tint[3] = {1.0f, 1.0f, 1.0f};
    if (p.m_bTintOn)
        SDL_memcpy(tint, p.m_afTint, sizeof(tint));
    if (p.m_bBlackout) {
        tint[0] *= 0.16f;
        tint[1] *= 0.19f;
        tint[2] *= 0.28f;
    }
    SDL_memcpy(rgb, tint, sizeof(tint));
    return true;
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
