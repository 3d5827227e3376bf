/*
 * Stores what scripts ask for in lights, weather, time scale, camera, shader and colour settings;
 * nothing is drawn here. The values go mainly into g_ModLua.m_Present, one state shared by the
 * mods, so a later call replaces an earlier one. The time scale is different: it is kept per mod
 * environment and then passed through ModLuaUpdateScales. Arguments that can raise a Lua error are
 * read before any state is written, because the error leaves the function at once and would
 * otherwise leave a setting half changed. New functions should keep that order.
 */
#include "host/mods/api/apipresent.h"

#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modrenderhooks.h"
#include "host/mods/modruntime.h"
#include "host/mods/modshader.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <cmath>

namespace {

SModPresentState& Present()
{
    return g_ModLua.m_Present;
}

// --- kvn.lights ---

int LuaLightsSetGlobal(lua_State* L)
{
    const float r = float(ModCheckFinite(L, 1));
    const float g = float(ModCheckFinite(L, 2));
    const float b = float(ModCheckFinite(L, 3));
    Present().m_afTint[0] = r;
    Present().m_afTint[1] = g;
    Present().m_afTint[2] = b;
    // The tint has its own switch: reset clears only this flag and leaves the three values in
    // place.
    Present().m_bTintOn = 1;
    return 0;
}

int LuaLightsSetBlackout(lua_State* L)
{
    Present().m_bBlackout = lua_toboolean(L, 1) ? 1 : 0;
    return 0;
}

int LuaLightsSetFlashlight(lua_State* L)
{
    // The strength is written even when the flashlight is switched off, and leaving it out stores
    // 0.85 instead of keeping the earlier value.
    const float strength = float(luaL_optnumber(L, 2, 0.85));
    Present().m_bFlashlight = lua_toboolean(L, 1) ? 1 : 0;
    Present().m_fFlashlightStrength = strength;
    return 0;
}

// The slot of the name (letter case ignored), else a fresh one; null when all 16 are taken.
SModLight* LightSlot(const char* name)
{
    SModLight* free = nullptr;
    // The whole array is searched before a free slot is used, because removals leave gaps. If
    // "lamp" is in slot 5 and slot 2 is free, adding "lamp" again must return slot 5, or there
    // would be two lights of that name.
    for (SModLight& light : Present().m_aLights) {
        if (light.m_bInUse && SDL_strcasecmp(light.m_szName, name) == 0)
            return &light;
        if (!light.m_bInUse && !free)
            free = &light;
    }
    if (!free)
        return nullptr;
    // Clears what the slot's last light left behind. A slot found by name is returned uncleared,
    // so callers set the fields they rely on.
    SDL_zerop(free);
    free->m_bInUse = 1;
    SDL_strlcpy(free->m_szName, name, sizeof(free->m_szName));
    return free;
}

int LuaLightsAddPoint(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    const float position[3] = {float(ModCheckFinite(L, 2)), float(ModCheckFinite(L, 3)), float(ModCheckFinite(L, 4))};
    const float colour[3] = {float(ModOptFinite(L, 5, 1.0)), float(ModOptFinite(L, 6, 0.92)),
                             float(ModOptFinite(L, 7, 0.75))};
    const float range = float(ModOptFinite(L, 8, 650.0));
    const float intensity = float(ModOptFinite(L, 9, 2.2));
    // Called after the checked arguments, because it marks the slot as used: an error after it
    // would leave a light without values.
    SModLight* light = LightSlot(name);
    if (!light) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // Set explicitly because the name may have belonged to a spot. The old direction and cone then
    // stay in the slot.
    light->m_bSpot = 0;
    light->m_bSurface = lua_toboolean(L, 10) ? 1 : 0;
    SDL_memcpy(light->m_afPosition, position, sizeof(position));
    SDL_memcpy(light->m_afColour, colour, sizeof(colour));
    // A lower limit, so zero and negative ranges become 20 as well.
    light->m_fRange = SDL_max(range, 20.0f);
    light->m_fIntensity = intensity;
    lua_pushboolean(L, 1);
    return 1;
}

int LuaLightsAddSpot(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    float values[6];
    // Lua arguments 2 to 7: the first three values are the position, the last three the direction.
    for (int i = 0; i < 6; ++i)
        values[i] = float(ModCheckFinite(L, 2 + i));
    const float colour[3] = {float(ModOptFinite(L, 8, 1.0)), float(ModOptFinite(L, 9, 0.95)),
                             float(ModOptFinite(L, 10, 0.85))};
    const float range = float(ModOptFinite(L, 11, 1100.0));
    const float angle = float(ModOptFinite(L, 12, 32.0));
    const float intensity = float(ModOptFinite(L, 13, 3.0));
    SModLight* light = LightSlot(name);
    if (!light) {
        lua_pushboolean(L, 0);
        return 1;
    }
    light->m_bSpot = 1;
    light->m_bSurface = lua_toboolean(L, 14) ? 1 : 0;
    SDL_memcpy(light->m_afPosition, values, 3 * sizeof(float));
    SDL_memcpy(light->m_afColour, colour, sizeof(colour));
    light->m_fRange = SDL_max(range, 40.0f);
    light->m_fIntensity = intensity;
    const float* d = values + 3;
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Brings the direction to length 1: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). Below
    // 0.001 the division is avoided and (0, 0, 1) is used.
    for (int k = 0; k < 3; ++k)
        light->m_afDirection[k] = length >= 0.001f ? d[k] / length : (k == 2 ? 1.0f : 0.0f);
    // The angle is in degrees, limited to 5 to 85, and stored as its cosine, so a wider cone has a
    // smaller value. The default of 32 gives about 0.848.
    light->m_fConeCos = std::cos(SDL_clamp(angle, 5.0f, 85.0f) * 0.017453292f);
    lua_pushboolean(L, 1);
    return 1;
}

int LuaLightsRemove(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    for (SModLight& light : Present().m_aLights) {
        // Zeroing the slot also clears m_bInUse, which makes it free for LightSlot. An unknown
        // name changes nothing.
        if (light.m_bInUse && SDL_strcasecmp(light.m_szName, name) == 0)
            SDL_zero(light);
    }
    return 0;
}

int LuaLightsClear(lua_State*)
{
    ModLuaLightsClear();
    return 0;
}

// Switches off the tint, blackout and flashlight only. Lights placed by name stay until remove or
// clear.
int LuaLightsReset(lua_State*)
{
    Present().m_bTintOn = 0;
    Present().m_bBlackout = 0;
    Present().m_bFlashlight = 0;
    return 0;
}

// --- kvn.fx (weather) ---

int LuaFxSetWeather(lua_State* L)
{
    const char* kind = luaL_checkstring(L, 1);
    const double intensity = luaL_optnumber(L, 2, 1.0);
    static const char* const s_aKinds[] = {"rain", "snow", "ash"};
    // Stays 0 for a name not in the list, so any other word stops the weather without an error.
    // "snow", at index 1, gives 2.
    int chosen = 0;
    for (int i = 0; i < 3; ++i) {
        if (SDL_strcasecmp(kind, s_aKinds[i]) == 0)
            chosen = i + 1;
    }
    SModPresentState& p = Present();
    p.m_iWeatherKind = chosen;
    // NaN needs its own test, as it fails both comparisons in SDL_clamp and would pass through.
    // Infinite values are simply limited to 0 or 2.
    p.m_fWeatherIntensity = std::isnan(intensity) ? 0.0f : float(SDL_clamp(intensity, 0.0, 2.0));
    // The particles are seeded once, the first time a known kind is chosen. Later changes of kind
    // reuse them.
    if (chosen && !p.m_bParticlesSeeded) {
        ModLuaSeedWeather(p.m_aParticles);
        p.m_bParticlesSeeded = 1;
    }
    return 0;
}

// --- kvn.time (scale) ---

int LuaTimeSetScale(lua_State* L)
{
    const double scale = ModCheckFinite(L, 1);
    const bool audio = lua_isnoneornil(L, 2) || lua_toboolean(L, 2);
    const int current = g_ModLua.m_iCurrentEnv;
    // The scale belongs to the environment that is running. With no valid one there is nowhere to
    // store it, and the call is ignored.
    if (current < 0 || current >= g_ModLua.m_iEnvCount)
        return 0;
    SModLuaEnv& env = g_ModLua.m_aEnvs[current];
    // The lower limit means that a script cannot stop time: a scale of 0 becomes 0.02.
    env.m_fTimeScale = float(SDL_clamp(scale, 0.02, 4.0));
    env.m_bTimeScaleFlag = audio ? 1 : 0;
    // Has to follow both writes, so that it works from the new values.
    ModLuaUpdateScales();
    return 0;
}

// Asks for the scale in effect, not the calling mod's own m_fTimeScale, so it can differ from what
// that mod last set.
int LuaTimeGetScale(lua_State* L)
{
    lua_pushnumber(L, PortModTimeScale());
    return 1;
}

// --- kvn.camera ---

int LuaCameraSetFov(lua_State* L)
{
    // SDL_clamp is a macro that may evaluate its argument more than once. That does no harm here,
    // since the check only reads the Lua stack again.
    Present().m_fFovScale = float(SDL_clamp(ModCheckFinite(L, 1), 0.5, 1.75));
    return 0;
}

int LuaCameraShake(lua_State* L)
{
    const float strength = float(ModCheckFinite(L, 1));
    const float duration = float(ModOptFinite(L, 2, 0.35));
    // Replaces a shake still in progress; strengths and times are not added up.
    Present().m_fShakeStrength = strength;
    Present().m_fShakeTime = duration;
    return 0;
}

// Takes one letter of names per component, so names needs at least three. The two-element array
// turns each letter into a terminated key. The target table must be on top of the stack.
void SetVector(lua_State* L, const char* names, const float* v)
{
    for (int k = 0; k < 3; ++k) {
        lua_pushnumber(L, v[k]);
        const char name[2] = {names[k], 0};
        lua_setfield(L, -2, name);
    }
}

int LuaCameraGetPose(lua_State* L)
{
    float forward[3], right[3];
    // Until a pose has been recorded the script gets nil, so it has to test for that before
    // reading fields.
    if (!Present().m_bPoseRecorded || !ModLuaCameraAxes(forward, right)) {
        lua_pushnil(L);
        return 1;
    }
    lua_createtable(L, 0, 9);
    SetVector(L, "xyz", Present().m_afPosePosition);
    const char* const fields[6] = {"fx", "fy", "fz", "rx", "ry", "rz"};
    for (int k = 0; k < 6; ++k) {
        // The first three fields come from forward and the rest from right: k = 4 stores right[1]
        // as "ry".
        lua_pushnumber(L, k < 3 ? forward[k] : right[k - 3]);
        lua_setfield(L, -2, fields[k]);
    }
    return 1;
}

int LuaCameraSetOverride(lua_State* L)
{
    float values[6];
    for (int i = 0; i < 6; ++i)
        values[i] = float(ModCheckFinite(L, 1 + i));
    const float scale = float(ModOptFinite(L, 7, 1.0));
    bool move = false;
    float horizontal = 0.0f;
    if (lua_istable(L, 8)) {
        // Each lua_getfield leaves a value on the stack, and the single lua_pop below removes
        // both. Index 8 counts from the bottom, so the pushed values do not shift it.
        lua_getfield(L, 8, "move_camera");
        move = lua_toboolean(L, -1);
        lua_getfield(L, 8, "horizontal_fov");
        int isNumber = 0;
        const lua_Number degrees = lua_tonumberx(L, -1, &isNumber);
        // A wrong type or an angle outside 5 to 150 degrees raises no error and leaves horizontal
        // at 0. An angle of 90 is stored as about 1.571 radians.
        if (isNumber && degrees >= 5.0 && degrees <= 150.0)
            horizontal = float(degrees * M_PI / 180.0);
        lua_pop(L, 2);
    }
    SModPresentState& p = Present();
    SDL_memcpy(p.m_afOverridePosition, values, 3 * sizeof(float));
    SDL_memcpy(p.m_afOverrideTarget, values + 3, 3 * sizeof(float));
    p.m_fOverrideFovScale = scale;
    p.m_fOverrideHorizontalFov = horizontal;
    p.m_bOverrideOn = 1;
    // Written on every call, so an override without the option table also ends an earlier
    // move_camera. The flag lies outside the present state, which is why clear_override resets it
    // separately.
    g_ModLua.m_Game.m_bMoveCamera = move ? 1 : 0;
    return 0;
}

int LuaCameraClearOverride(lua_State*)
{
    ModLuaCameraOverrideClear();
    g_ModLua.m_Game.m_bMoveCamera = 0;
    return 0;
}

// --- kvn.shader ---

void ReadShaderParams(lua_State* L, int index, SModShaderSDL* shader)
{
    // Without a table the parameters keep the zeros that both callers have just written.
    if (!lua_istable(L, index))
        return;
    for (int i = 0; i < 4; ++i) {
        // A raw read runs no metamethods. Entries that are not numbers are skipped, numeric
        // strings included: {1, "x", 3} sets parameters 0 and 2 and leaves 1 at zero.
        lua_rawgeti(L, index, i + 1);
        if (lua_type(L, -1) == LUA_TNUMBER)
            shader->m_afParams[i] = float(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
}

int LuaShaderSetPreset(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    SModShaderSDL& shader = Present().m_Shader;
    // Clears the whole record first, so a custom shader's flag and paths do not survive into the
    // preset.
    SDL_zero(shader);
    shader.m_lPreset = ModShaderPresetNumber(name);
    ReadShaderParams(L, 2, &shader);
    return 0;
}

int LuaShaderLoadCustom(lua_State* L)
{
    const char* spirv = luaL_optstring(L, 1, "");
    const char* msl = luaL_optstring(L, 2, "");
    SModShaderSDL& shader = Present().m_Shader;
    SDL_zero(shader);
    // Only the flag and the two paths are recorded; no shader file is opened in this call.
    shader.m_bCustom = 1;
    SDL_strlcpy(shader.m_szSpirvPath, spirv, sizeof(shader.m_szSpirvPath));
    SDL_strlcpy(shader.m_szMslPath, msl, sizeof(shader.m_szMslPath));
    ReadShaderParams(L, 3, &shader);
    return 0;
}

int LuaShaderClear(lua_State*)
{
    SDL_zero(Present().m_Shader);
    return 0;
}

// --- kvn.atmosphere ---

int LuaAtmosphereSet(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    static const char* const s_aFields[8] = {"r", "g", "b", "brightness", "contrast", "saturation", "bloom", "noise"};
    static const float s_aDefaults[8] = {1, 1, 1, 0, 1, 1, 0, 0};
    // Read first: a field that is not a finite number is left as it is.
    float values[8];
    bool given[8];
    for (int i = 0; i < 8; ++i) {
        lua_getfield(L, 1, s_aFields[i]);
        int isNumber = 0;
        const lua_Number value = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumberx(L, -1, &isNumber) : 0.0;
        // A missing or unusable field is marked as not given, and its value is then never copied.
        given[i] = isNumber && std::isfinite(value);
        values[i] = float(value);
        lua_pop(L, 1);
    }
    SModAtmosphereSDL& a = Present().m_Atmosphere;
    float* fields[8] = {&a.m_fRed,      &a.m_fGreen,      &a.m_fBlue,  &a.m_fBrightness,
                        &a.m_fContrast, &a.m_fSaturation, &a.m_fBloom, &a.m_fNoise};
    // The first call after a reset starts from the defaults, and later calls change only what they
    // name: {r = 0.5} followed by {noise = 0.2} keeps r at 0.5.
    if (a.m_bEnabled != 1) {
        a.m_bEnabled = 1;
        for (int i = 0; i < 8; ++i)
            *fields[i] = s_aDefaults[i];
    }
    for (int i = 0; i < 8; ++i) {
        if (given[i])
            *fields[i] = values[i];
    }
    return 0;
}

int LuaAtmosphereReset(lua_State*)
{
    // Zeroing also clears m_bEnabled, which makes the next set start from the defaults again.
    SDL_zero(Present().m_Atmosphere);
    return 0;
}

// In these tables a function is visible to scripts only under the name listed, and the null pair
// must stay last.
const luaL_Reg s_aLights[] = {
    {"set_global", LuaLightsSetGlobal}, {"set_blackout", LuaLightsSetBlackout},
    {"set_flashlight", LuaLightsSetFlashlight}, {"add_point", LuaLightsAddPoint},
    {"add_spot", LuaLightsAddSpot},     {"remove", LuaLightsRemove},
    {"clear", LuaLightsClear},          {"reset", LuaLightsReset},
    {nullptr, nullptr},
};
const luaL_Reg s_aFx[] = {{"set_weather", LuaFxSetWeather}, {nullptr, nullptr}};
const luaL_Reg s_aTime[] = {{"set_scale", LuaTimeSetScale}, {"get_scale", LuaTimeGetScale}, {nullptr, nullptr}};
const luaL_Reg s_aCamera[] = {
    {"set_fov", LuaCameraSetFov},           {"shake", LuaCameraShake},
    {"get_pose", LuaCameraGetPose},         {"set_override", LuaCameraSetOverride},
    {"clear_override", LuaCameraClearOverride}, {nullptr, nullptr},
};
const luaL_Reg s_aShader[] = {
    {"set_preset", LuaShaderSetPreset}, {"load_custom", LuaShaderLoadCustom}, {"clear", LuaShaderClear},
    {nullptr, nullptr},
};
const luaL_Reg s_aAtmosphere[] = {{"set", LuaAtmosphereSet}, {"reset", LuaAtmosphereReset}, {nullptr, nullptr}};

}  // namespace

// Each table becomes its own namespace, so equal names such as "clear" and "reset" do not collide.
void ModLuaRegisterPresentState(lua_State* L)
{
    ModLuaAddNamespace(L, "lights", s_aLights);
    ModLuaAddNamespace(L, "fx", s_aFx);
    ModLuaAddNamespace(L, "time", s_aTime);
    ModLuaAddNamespace(L, "camera", s_aCamera);
    ModLuaAddNamespace(L, "shader", s_aShader);
    ModLuaAddNamespace(L, "atmosphere", s_aAtmosphere);
}
