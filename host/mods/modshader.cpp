/*
 * Keeps the screen shader and atmosphere chosen by mods in the Lua state's presentation data. The
 * setters store a copy, or clear the state when given null, and the getters copy it out just when
 * something is in effect, leaving the caller's struct untouched otherwise.
 */
#include "host/mods/modshader.h"

#include "host/mods/lua/luastate.h"

#include <SDL3/SDL_stdinc.h>

bool PortModGetShader(SModShaderSDL* config)
{
    const SModShaderSDL& shader = g_ModLua.m_Present.m_Shader;
    if (!config || (!shader.m_bCustom && shader.m_lPreset == 0))
        return false;
    *config = shader;
    return true;
}

bool PortModGetAtmosphere(SModAtmosphereSDL* atmosphere)
{
    if (!atmosphere || g_ModLua.m_Present.m_Atmosphere.m_bEnabled != 1)
        return false;
    *atmosphere = g_ModLua.m_Present.m_Atmosphere;
    return true;
}

int32_t ModShaderPresetNumber(const char* name)
{
    // A preset's number is its row plus 1, so "nvg" gives 2 and 0 stays free for an unknown name.
    // Reordering the rows changes the numbers.
    static const char* const s_aNames[][2] = {{"thermal", nullptr}, {"nightvision", "nvg"}, {"sincity", nullptr},
                                              {"crt", nullptr},     {"sonar", nullptr},       {"comic", nullptr}};
    if (!name)
        return 0;
    for (int i = 0; i < 6; ++i) {
        for (const char* n : s_aNames[i]) {
            if (n && SDL_strcasecmp(n, name) == 0)
                return i + 1;
        }
    }
    return 0;
}

void ModShaderSet(const SModShaderSDL* config)
{
    SModShaderSDL& shader = g_ModLua.m_Present.m_Shader;
    SDL_zero(shader);
    if (config) {
        shader = *config;
        // The caller's arrays may be filled to the last byte, so both paths are terminated after
        // the copy.
        shader.m_szSpirvPath[sizeof(shader.m_szSpirvPath) - 1] = 0;
        shader.m_szMslPath[sizeof(shader.m_szMslPath) - 1] = 0;
    }
}

void ModAtmosphereSet(const SModAtmosphereSDL* atmosphere)
{
    SModAtmosphereSDL& kept = g_ModLua.m_Present.m_Atmosphere;
    SDL_zero(kept);
    if (atmosphere)
        kept = *atmosphere;
}

void ModLuaShaderReset()
{
    SDL_zero(g_ModLua.m_Present.m_Shader);
    SDL_zero(g_ModLua.m_Present.m_Atmosphere);
}
