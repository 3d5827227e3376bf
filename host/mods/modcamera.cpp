// The mods' camera and scale readers: the combined time, audio and look scales, the field of
// view with its shake, the camera override and the pose the renderer records, the hidden HUD
// elements and the overlay's GPU device.
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zcamera.h"
#include "host/gpu/highlight.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modmanager.h"
#include "host/mods/modrenderhooks.h"
#include "host/mods/modruntime.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <initializer_list>

// Null until PortModRegisterDevice stores a device.
SDL_GPUDevice* g_pModLuaGpuDevice = nullptr;

void ModLuaUpdateScales()
{
    double time = 1.0, audio = 1.0, look = 1.0;
    // The clamp keeps the loop inside m_aEnvs whatever the stored count is.
    const int count = SDL_clamp(g_ModLua.m_iEnvCount, 0, kModLuaMaxEnvs);
    for (int i = 0; i < count; ++i) {
        const SModLuaEnv& env = g_ModLua.m_aEnvs[i];
        // The scales multiply: two environments at 0.5 run the game at 0.25.
        time *= env.m_fTimeScale;
        // Sound follows an environment's time scale only if that environment set the flag.
        if (env.m_bTimeScaleFlag)
            audio *= env.m_fTimeScale;
        look *= env.m_fLookScale;
    }
    SModPresentState& p = g_ModLua.m_Present;
    // The limits apply to the product, not to each factor: 0.1 times 0.1 is 0.01 and becomes 0.02.
    // Time and audio can't reach zero, while the look scale can.
    p.m_fTimeScale = float(SDL_clamp(time, 0.02, 10.0));
    p.m_fAudioScale = float(SDL_clamp(audio, 0.02, 10.0));
    p.m_fLookScale = float(SDL_clamp(look, 0.0, 4.0));
}

float PortModTimeScale()
{
    const float scale = g_ModLua.m_Present.m_fTimeScale;
    // A scale of 0, as in a zeroed state, reads as normal speed.
    return scale > 0.0f ? scale : 1.0f;
}

float PortModCameraFovScale()
{
    const SModPresentState& p = g_ModLua.m_Present;
    float f = p.m_fFovScale > 0.0f ? p.m_fFovScale : 1.0f;
    if (p.m_fShakeTime > 0.0f) {
        // The shake swings the scale around its base: a strength of 10 moves it by up to 0.04
        // either way. The clamp below works only during a shake, so an unshaken scale outside 0.5
        // to 1.8 is returned as it is.
        f += std::sin(g_ModLua.m_fSceneTime * 75.0f) * p.m_fShakeStrength * 0.004f;
        f = SDL_clamp(f, 0.5f, 1.8f);
    }
    return f;
}

float PortModOverrideFov(float fov)
{
    const SModPresentState& p = g_ModLua.m_Present;
    if (!p.m_bOverrideOn)
        return fov;
    // An absolute field of view wins over the override's scale.
    if (p.m_fOverrideHorizontalFov > 0.0f)
        return p.m_fOverrideHorizontalFov;
    const float s = p.m_fOverrideFovScale;
    // A scale outside this open range is ignored, not clamped. With a view of 1.2, a scale of 2
    // gives 2.4, but 2.5 leaves 1.2.
    if (s > 0.25f && s < 2.5f)
        return SDL_clamp(fov * s, 0.05f, 3.0f);
    return fov;
}

void PortModRecordCameraPose(const float* pos, const float* mat)
{
    if (!pos || !mat)
        return;
    SModPresentState& p = g_ModLua.m_Present;
    // The sizes come from the destination arrays, so the caller's arrays must be at least as long.
    SDL_memcpy(p.m_afPosePosition, pos, sizeof(p.m_afPosePosition));
    SDL_memcpy(p.m_afPoseMatrix, mat, sizeof(p.m_afPoseMatrix));
    p.m_bPoseRecorded = 1;
}

bool PortModGetCameraOverride(float* pos, float* mat)
{
    const SModPresentState& p = g_ModLua.m_Present;
    if (!p.m_bOverrideOn || !pos || !mat)
        return false;
    float d[3];
    for (int k = 0; k < 3; ++k)
        d[k] = p.m_afOverrideTarget[k] - p.m_afOverridePosition[k];
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Written as a negated test so that a NaN length fails too. A target on top of the camera
    // gives no direction, and pos and mat stay untouched.
    if (!(length >= 0.001f))
        return false;
    for (float& c : d)
        c /= length;
    const float upY[3] = {0.0f, 1.0f, 0.0f};
    const float upZ[3] = {0.0f, 0.0f, 1.0f};
    // An up vector parallel to the view direction can't fix the roll, so a view almost straight up
    // or down takes Z as up instead of Y.
    createmat(mat, d, std::fabs(d[1]) > 0.999f ? upZ : upY);
    SDL_memcpy(pos, p.m_afOverridePosition, sizeof(p.m_afOverridePosition));
    return true;
}

bool PortModMoveMainCamera(ZCAMERA* camera)
{
    // Only the game's main camera follows a mod's override.
    if (!g_ModLua.m_Present.m_bOverrideOn || !camera || !g_ModLua.m_Game.m_bMoveCamera ||
        !(camera->m_lFlags & ZCAMERA::kMainCamera))
        return false;
    float position[3], rotation[9];
    if (!PortModGetCameraOverride(position, rotation))
        return false;
    camera->SetRootTM(rotation, position);
    return true;
}

bool ModLuaCameraAxes(float* forward, float* right)
{
    // The axes are worked out in locals, so the caller's arrays change only on success.
    float f[3], r[3];
    if (!forward || !right || !HighlightCameraAxes(f, r))
        return false;
    for (float* axis : {f, r}) {
        const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        // An axis of almost no length is passed on unscaled, which avoids a division by zero.
        if (length > 0.000001f) {
            for (int k = 0; k < 3; ++k)
                axis[k] /= length;
        }
    }
    SDL_memcpy(forward, f, sizeof(f));
    SDL_memcpy(right, r, sizeof(r));
    return true;
}

int32_t g_lShowOsd = 1;

bool PortModHudElementHidden(int element)
{
    // Without a Lua state no element counts as hidden, whatever the flags still hold.
    if (!g_ModLua.m_pState || element < 0 || element >= kModHudElements)
        return false;
    return g_ModLua.m_Present.m_abHudHidden[element] != 0;
}

void PortModRegisterDevice(SDL_GPUDevice* device)
{
    g_pModLuaGpuDevice = device;
}
