#include "host/mods/modshader.h"

#include <SDL3/SDL_stdinc.h>

namespace {

SModShaderSDL s_ModShader;
bool s_bModShader = false;
SModAtmosphereSDL s_ModAtmosphere;
bool s_bModAtmosphere = false;

}  // namespace

bool PortModGetShader(SModShaderSDL* config)
{
    if (!s_bModShader)
        return false;
    *config = s_ModShader;
    return true;
}

bool PortModGetAtmosphere(SModAtmosphereSDL* atmosphere)
{
    if (!s_bModAtmosphere)
        return false;
    *atmosphere = s_ModAtmosphere;
    return true;
}

int32_t ModShaderPresetNumber(const char* name)
{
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
    s_bModShader = config != nullptr;
    if (config) {
        s_ModShader = *config;
        s_ModShader.m_szSpirvPath[sizeof(s_ModShader.m_szSpirvPath) - 1] = 0;
        s_ModShader.m_szMslPath[sizeof(s_ModShader.m_szMslPath) - 1] = 0;
    }
}

void ModAtmosphereSet(const SModAtmosphereSDL* atmosphere)
{
    s_bModAtmosphere = atmosphere != nullptr;
    if (atmosphere)
        s_ModAtmosphere = *atmosphere;
}
