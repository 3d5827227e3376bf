// The picture effects a mod asks for: a shader preset or a custom post shader, and an
// atmosphere (tint, brightness, contrast, saturation, extra bloom and noise), kept in the mods'
// runtime record and set by kvn.shader and kvn.atmosphere.
#pragma once

#include <cstdint>

// The 408-byte shader configuration.
struct SModShaderSDL {
    int32_t m_lPreset;            // 1 thermal, 2 night vision, 3 sin city, 4 crt, 5 sonar, 6 comic, 0 none
    float m_afParams[4];          // handed to a custom shader as its tint
    char m_szSpirvPath[192];      // in the mods' file system
    char m_szMslPath[192];
    uint8_t m_bCustom;
};
static_assert(sizeof(SModShaderSDL) == 408);

struct SModAtmosphereSDL {
    uint8_t m_bEnabled;
    float m_fRed, m_fGreen, m_fBlue;
    float m_fBrightness;
    float m_fContrast;
    float m_fSaturation;
    float m_fBloom;
    float m_fNoise;
};

// True when a mod set a preset or a custom shader; copies the configuration (false for null).
bool PortModGetShader(SModShaderSDL* config);
// True when a mod set an atmosphere; copies it (false for null).
bool PortModGetAtmosphere(SModAtmosphereSDL* atmosphere);

// The preset number of a name mods use ("thermal", "nightvision" or "nvg", "sincity", "crt",
// "sonar", "comic"; any case), 0 for any other.
int32_t ModShaderPresetNumber(const char* name);
// Sets (or with null clears) what PortModGetShader / PortModGetAtmosphere answer.
void ModShaderSet(const SModShaderSDL* config);
void ModAtmosphereSet(const SModAtmosphereSDL* atmosphere);
