// The presentation state's part of the mod frame, scene unload and shutdown: the shake timer,
// the weather particles, the light markers, the sound pitch that follows the time scale, and what
// a scene unload clears.
#include "host/mods/draw/draw3d.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modrenderhooks.h"
#include "host/sound/modsound.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Advances and clears the presentation state in g_ModLua.m_Present, plus the dialogue timer kept
// under m_Ai. The timer and weather steps take the frame's dt and write back in place, while the
// light markers and the pitch step only read the state and hand it to the 3-D drawing and sound
// layers. ModLuaSeedWeather gives each particle the speed and drift that ModLuaWeatherStep then
// relies on without altering them.
uint32_t PackColour(const float* rgb)
{
    uint32_t packed = 0;
    // The first component ends in the highest byte: {1, 0.5, 0} gives 0xFF7F00. The clamp keeps
    // each component within its 8 bits.
    for (int k = 0; k < 3; ++k)
        packed = (packed << 8) | uint32_t(SDL_clamp(rgb[k], 0.0f, 1.0f) * 255.0f);
    return packed;
}

}  // namespace

void ModLuaSeedWeather(SModWeatherParticle* particles)
{
    uint32_t s = 133747u;
    auto next = [&s]() {
        s = s * 1664525u + 1013904223u;
        return s;
    };
    for (int i = 0; i < kModWeatherParticles; ++i) {
        SModWeatherParticle& p = particles[i];
        p.m_fX = float(next() & 0xFFFF) / 65535.0f;
        p.m_fY = float(next() & 0xFFFF) / 65535.0f;
        // One draw supplies three bytes: speed from 0.65 to 1.40, drift from -0.08 to 0.08, length
        // from 12 to 30.
        const uint32_t v = next();
        p.m_fSpeed = float(v & 0xFF) / 255.0f * 0.75f + 0.65f;
        p.m_fDrift = (float((v >> 8) & 0xFF) / 255.0f - 0.5f) * 0.16f;
        p.m_fLength = float((v >> 16) & 0xFF) / 255.0f * 18.0f + 12.0f;
    }
}

void ModLuaTimersStep(float dt)
{
    float& shake = g_ModLua.m_Present.m_fShakeTime;
    shake = SDL_max(shake - dt, 0.0f);
    float& line = g_ModLua.m_Ai.m_Dialogue.m_fTime;
    line = SDL_max(line - dt, 0.0f);
}

void ModLuaWeatherStep(float dt)
{
    const int kind = g_ModLua.m_Present.m_iWeatherKind;
    if (kind == 0)
        return;
    const float factor = kind == 1 ? 1.85f : kind == 2 ? 0.28f : 0.14f;
    for (SModWeatherParticle& p : g_ModLua.m_Present.m_aParticles) {
        p.m_fX += dt * p.m_fDrift;
        p.m_fY += dt * factor * p.m_fSpeed;
        // The wrap distance is the whole span from -0.05 to 1.05, so the overshoot is kept: 1.06
        // becomes -0.04.
        if (p.m_fY > 1.05f)
            p.m_fY -= 1.1f;
        if (p.m_fX < -0.05f)
            p.m_fX += 1.1f;
        else if (p.m_fX > 1.05f)
            p.m_fX -= 1.1f;
    }
}

void ModLuaLightMarkers()
{
    for (const SModLight& light : g_ModLua.m_Present.m_aLights) {
        if (!light.m_bInUse || light.m_bSurface)
            continue;
        const float* at = light.m_afPosition;
        const uint32_t colour = PackColour(light.m_afColour);
        if (light.m_bSpot) {
            const float* d = light.m_afDirection;
            ModDraw3DCone(at[0], at[1], at[2], d[0], d[1], d[2], 0.45f * light.m_fRange, 24.0f, colour, 0.22f, false);
        } else {
            ModDraw3DSphere(at[0], at[1], at[2], 12.0f, colour, 0.75f, false);
        }
    }
}

void ModLuaAudioPitchStep()
{
    const float s = g_ModLua.m_Present.m_fAudioScale;
    // Half speed gives 0.5 * 0.52 + 0.48 = 0.74. From 0.98 upwards, fast motion included, the
    // pitch stays at 1.
    SoundModSetPitchScale(s < 0.98f ? SDL_clamp(s * 0.52f + 0.48f, 0.45f, 1.0f) : 1.0f);
}

void ModLuaPresentationSceneReset()
{
    SModPresentState& p = g_ModLua.m_Present;
    p.m_fFovScale = 1.0f;
    p.m_fShakeTime = 0.0f;
    p.m_bTintOn = 0;
    p.m_bBlackout = 0;
    p.m_bFlashlight = 0;
    // Kind 0 makes ModLuaWeatherStep return early; the particles keep their places.
    p.m_iWeatherKind = 0;
    g_ModLua.m_Ai.m_Dialogue.m_fTime = 0.0f;
}

void ModLuaLightsClear()
{
    SDL_zeroa(g_ModLua.m_Present.m_aLights);
}

void ModLuaCameraOverrideClear()
{
    SModPresentState& p = g_ModLua.m_Present;
    p.m_bOverrideOn = 0;
    SDL_zeroa(p.m_afOverridePosition);
    SDL_zeroa(p.m_afOverrideTarget);
    p.m_fOverrideFovScale = 0.0f;
    p.m_fOverrideHorizontalFov = 0.0f;
}

void ModLuaSoundEmittersClear()
{
    SoundModStopEmitters();
}

void ModLuaSoundsStop()
{
    SoundModStopAll();
}
