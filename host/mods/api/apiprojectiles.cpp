// kvn.projectiles and their frame step: one ray per projectile per frame, the on_hit callback
// run as the mod that spawned it, bounces by reflection, drawing as a prop or a sphere.
#include "host/mods/api/apiprojectiles.h"

#include "host/mods/api/apiworld.h"
#include "host/mods/draw/draw3d.h"
#include "host/mods/draw/modprops.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luastate.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <cmath>

namespace {

constexpr float kDefaultGravity = -680.0f;
constexpr float kDefaultBounce = 0.35f;
constexpr float kMaxBounce = 0.95f;
constexpr float kDefaultRadius = 14.0f;
constexpr float kDefaultLife = 5.0f;
constexpr uint32_t kDefaultColour = 0xFFAA20;
constexpr float kHitLift = 4.0f;
constexpr float kStopBounce = 0.02f;
constexpr float kPropScale = 0.35f;
constexpr float kPropDegreesPerSecond = 240.0f;
constexpr float kSphereAlpha = 0.92f;

uint32_t s_uSerial = 0;

SModProjectile* Slots()
{
    return g_ModLua.m_Sim.m_aProjectiles;
}

void Remove(lua_State* L, int slot)
{
    SModProjectile& projectile = Slots()[slot];
    if (L && projectile.m_iOnHit != LUA_NOREF)
        luaL_unref(L, LUA_REGISTRYINDEX, projectile.m_iOnHit);
    if (projectile.m_szModel[0]) {
        char id[32];
        ModProjectilePropId(slot, id, sizeof(id));
        ModPropsRemove(id);
    }
    SDL_zero(projectile);
    projectile.m_iOnHit = LUA_NOREF;
}

// A field of the options table (argument 1) that is not what it should be: Lua's own argument
// error on the table, naming the field.
int FieldError(lua_State* L, const char* name, const char* problem)
{
    return luaL_argerror(L, 1, lua_pushfstring(L, "field '%s': %s", name, problem));
}

int FieldTypeError(lua_State* L, const char* name, const char* expected)
{
    return FieldError(L, name, lua_pushfstring(L, "%s expected, got %s", expected, luaL_typename(L, -1)));
}

// The options table's field as a finite float, taken as luaL_checknumber takes an argument (a
// numeric string counts); absent gives the fallback.
float NumberField(lua_State* L, const char* name, float fallback)
{
    float value = fallback;
    if (lua_getfield(L, 1, name) != LUA_TNIL) {
        int isNumber = 0;
        const lua_Number number = lua_tonumberx(L, -1, &isNumber);
        if (!isNumber)
            FieldTypeError(L, name, "number");
        if (!std::isfinite(number) || !std::isfinite(float(number)))
            FieldError(L, name, "finite number expected");
        value = float(number);
    }
    lua_pop(L, 1);
    return value;
}

// A text field, taken as luaL_checkstring takes an argument (a number counts); a longer one is
// cut, or with `whole` (a path, which cut would name another file) raises.
void TextField(lua_State* L, const char* name, char* buffer, size_t size, const char* fallback, bool whole = false)
{
    if (lua_getfield(L, 1, name) == LUA_TNIL) {
        SDL_strlcpy(buffer, fallback, size);
    } else {
        const char* text = lua_tostring(L, -1);
        if (!text)
            FieldTypeError(L, name, "string");
        if (SDL_strlcpy(buffer, text, size) >= size && whole)
            FieldError(L, name, lua_pushfstring(L, "at most %d characters", int(size) - 1));
    }
    lua_pop(L, 1);
}

// An integer field, taken as luaL_checkinteger takes an argument (16.0 and "16" count).
uint32_t IntegerField(lua_State* L, const char* name, uint32_t fallback)
{
    uint32_t value = fallback;
    if (lua_getfield(L, 1, name) != LUA_TNIL) {
        int isInteger = 0;
        const lua_Integer integer = lua_tointegerx(L, -1, &isInteger);
        if (!isInteger) {
            if (lua_isnumber(L, -1))
                FieldError(L, name, "number has no integer representation");
            FieldTypeError(L, name, "number");
        }
        value = uint32_t(integer);
    }
    lua_pop(L, 1);
    return value;
}

int LuaProjectilesSpawn(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    SModProjectile made;
    SDL_zero(made);
    TextField(L, "id", made.m_szId, sizeof(made.m_szId), "proj");
    TextField(L, "glb", made.m_szModel, sizeof(made.m_szModel), "", true);
    made.m_fX = NumberField(L, "x", 0.0f);
    made.m_fY = NumberField(L, "y", 0.0f);
    made.m_fZ = NumberField(L, "z", 0.0f);
    made.m_fVx = NumberField(L, "vx", 0.0f);
    made.m_fVy = NumberField(L, "vy", 0.0f);
    made.m_fVz = NumberField(L, "vz", 0.0f);
    made.m_fGravity = NumberField(L, "gravity", kDefaultGravity);
    made.m_fBounce = SDL_clamp(NumberField(L, "bounce", kDefaultBounce), 0.0f, kMaxBounce);
    made.m_fRadius = NumberField(L, "radius", kDefaultRadius);
    made.m_fLife = NumberField(L, "life", kDefaultLife);
    made.m_uColour = IntegerField(L, "color", kDefaultColour);
    SDL_strlcpy(made.m_szOwner, g_ModLua.m_szCurrentMod, sizeof(made.m_szOwner));
    // Every field is read (a mod's metamethods may run, even spawning) before a slot is chosen;
    // the callback is referenced only once a slot takes it: a full table keeps nothing.
    const bool callback = lua_getfield(L, 1, "on_hit") == LUA_TFUNCTION;
    int slot = 0;
    while (slot < kModProjectiles && Slots()[slot].m_bUsed)
        ++slot;
    if (slot == kModProjectiles) {
        lua_pushboolean(L, 0);
        return 1;
    }
    made.m_iOnHit = LUA_NOREF;
    if (callback)
        made.m_iOnHit = luaL_ref(L, LUA_REGISTRYINDEX);
    else
        lua_pop(L, 1);
    made.m_bUsed = 1;
    made.m_uSerial = ++s_uSerial;
    Slots()[slot] = made;
    lua_pushboolean(L, 1);
    return 1;
}

int LuaProjectilesClear(lua_State* L)
{
    for (int slot = 0; slot < kModProjectiles; ++slot) {
        if (Slots()[slot].m_bUsed)
            Remove(L, slot);
    }
    return 0;
}

void CallOnHit(lua_State* L, SModProjectile& projectile, const SModRayHit& hit)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, projectile.m_iOnHit);
    lua_createtable(L, 0, 7);
    lua_pushstring(L, projectile.m_szId);
    lua_setfield(L, -2, "id");
    lua_pushnumber(L, hit.m_vPosition[0]);
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, hit.m_vPosition[1]);
    lua_setfield(L, -2, "y");
    lua_pushnumber(L, hit.m_vPosition[2]);
    lua_setfield(L, -2, "z");
    lua_pushinteger(L, hit.m_lRef);
    lua_setfield(L, -2, "ref");
    lua_pushstring(L, hit.m_szName);
    lua_setfield(L, -2, "name");
    lua_pushboolean(L, hit.m_bActor);
    lua_setfield(L, -2, "is_actor");
    // The owner's id is copied: the callback may empty the slot.
    char owner[sizeof(projectile.m_szOwner)];
    SDL_strlcpy(owner, projectile.m_szOwner, sizeof(owner));
    ProtectedCall(L, 1, 0, owner, "projectile.on_hit");
}

void Draw(int slot)
{
    const SModProjectile& projectile = Slots()[slot];
    if (projectile.m_szModel[0]) {
        char id[32];
        ModProjectilePropId(slot, id, sizeof(id));
        const float spin = std::fmod(g_ModLua.m_fSceneTime * kPropDegreesPerSecond, 360.0f);
        ModPropsSpawn(id, projectile.m_szModel, projectile.m_fX, projectile.m_fY, projectile.m_fZ, 0.0f, spin, 0.0f,
                      kPropScale, false);
    } else {
        ModDraw3DSphere(projectile.m_fX, projectile.m_fY, projectile.m_fZ, projectile.m_fRadius, projectile.m_uColour,
                        kSphereAlpha, false);
    }
}

const luaL_Reg s_aProjectiles[] = {{"spawn", LuaProjectilesSpawn}, {"clear", LuaProjectilesClear}, {nullptr, nullptr}};

}  // namespace

void ModProjectilePropId(int slot, char* buffer, int size)
{
    SDL_snprintf(buffer, size_t(size), "\x01projectile%d", slot);
}

void ModLuaProjectilesStep(float dt)
{
    lua_State* L = g_ModLua.m_pState;
    for (int slot = 0; slot < kModProjectiles; ++slot) {
        SModProjectile& p = Slots()[slot];
        if (!p.m_bUsed)
            continue;
        p.m_fLife -= dt;
        if (p.m_fLife <= 0.0f) {
            Remove(L, slot);
            continue;
        }
        p.m_fVy += dt * p.m_fGravity;
        const float from[3] = {p.m_fX, p.m_fY, p.m_fZ};
        const float to[3] = {p.m_fX + dt * p.m_fVx, p.m_fY + dt * p.m_fVy, p.m_fZ + dt * p.m_fVz};
        // Finite fields can still overflow (a huge speed or gravity): such a projectile has left
        // the world.
        if (!std::isfinite(p.m_fVy) || !std::isfinite(to[0]) || !std::isfinite(to[1]) || !std::isfinite(to[2])) {
            Remove(L, slot);
            continue;
        }
        char ownProp[32] = "";
        if (p.m_szModel[0])
            ModProjectilePropId(slot, ownProp, sizeof(ownProp));
        SModRayHit hit;
        if (!PerformWorldRaycast(from, to, &hit, ownProp[0] ? ownProp : nullptr, 0.0f)) {
            p.m_fX = to[0];
            p.m_fY = to[1];
            p.m_fZ = to[2];
            Draw(slot);
            continue;
        }
        p.m_fX = hit.m_vPosition[0] + kHitLift * hit.m_vNormal[0];
        p.m_fY = hit.m_vPosition[1] + kHitLift * hit.m_vNormal[1];
        p.m_fZ = hit.m_vPosition[2] + kHitLift * hit.m_vNormal[2];
        if (L && p.m_iOnHit != LUA_NOREF) {
            const uint32_t serial = p.m_uSerial;
            CallOnHit(L, p, hit);
            if (!p.m_bUsed || p.m_uSerial != serial)
                continue;
        }
        if (p.m_fBounce <= kStopBounce || hit.m_bActor) {
            Remove(L, slot);
            continue;
        }
        const float* n = hit.m_vNormal;
        const float along = p.m_fVx * n[0] + p.m_fVy * n[1] + p.m_fVz * n[2];
        p.m_fVx = (p.m_fVx - 2.0f * along * n[0]) * p.m_fBounce;
        p.m_fVy = (p.m_fVy - 2.0f * along * n[1]) * p.m_fBounce;
        p.m_fVz = (p.m_fVz - 2.0f * along * n[2]) * p.m_fBounce;
        Draw(slot);
    }
}

void ClearProjectiles()
{
    lua_State* L = g_ModLua.m_pState;
    for (int slot = 0; slot < kModProjectiles; ++slot) {
        if (Slots()[slot].m_bUsed)
            Remove(L, slot);
    }
}

void ModLuaRegisterProjectiles(lua_State* L)
{
    ModLuaAddNamespace(L, "projectiles", s_aProjectiles);
}
