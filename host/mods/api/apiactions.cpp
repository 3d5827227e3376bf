/*
 * Fills a fixed table of interaction points from Lua and scans it once per frame for the closest
 * point in reach. Registering an id reuses its slot or takes the first free one and stores the
 * callback there. The frame step writes the winning slot's index to m_iActionFocus and, if that
 * slot's key is pressed, calls its callback with the id. Unregistering the focused slot or
 * clearing the table resets the index to -1, so the focus does not stay on an emptied slot.
 */
#include "host/mods/api/apiactions.h"

#include "engine/scene/geom.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luastate.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <cmath>

namespace {

// A missing or non-numeric field gives the fallback, while NaN or infinity raises a Lua error.
// Numeric strings count as numbers, so "12" reads as 12.
float FieldNumber(lua_State* L, int table, const char* name, float fallback)
{
    lua_getfield(L, table, name);
    int isNumber = 0;
    const lua_Number value = lua_tonumberx(L, -1, &isNumber);
    lua_pop(L, 1);
    if (!isNumber)
        return fallback;
    if (!std::isfinite(value))
        luaL_error(L, "finite number expected");
    return float(value);
}

SModLuaAction* FindAction(const char* id)
{
    // Ids are kept cut to their field, so they are compared cut the same way.
    char cut[sizeof(g_ModLua.m_aActions[0].m_szId)];
    SDL_strlcpy(cut, id, sizeof(cut));
    for (SModLuaAction& action : g_ModLua.m_aActions) {
        // Case is ignored: "Door" and "door" name the same slot.
        if (action.m_bUsed && SDL_strcasecmp(action.m_szId, cut) == 0)
            return &action;
    }
    return nullptr;
}

void EmptyAction(lua_State* L, SModLuaAction* action)
{
    // The callback goes first, because the wipe below would lose the reference needed to release
    // it.
    ReleaseCallback(L, &action->m_Callback);
    SDL_zerop(action);
    // Zero does not mean "no reference" to Lua, so the wiped field needs the explicit marker.
    action->m_Callback.m_iRef = LUA_NOREF;
}

int LuaActionsRegister(lua_State* L)
{
    const char* id = luaL_checkstring(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    luaL_checktype(L, 3, LUA_TFUNCTION);
    // Label, key and geom_ref stay on the stack until the return, which keeps the strings behind
    // the pointers alive.
    lua_getfield(L, 2, "label");
    const char* label = lua_isstring(L, -1) ? lua_tostring(L, -1) : id;
    lua_getfield(L, 2, "key");
    const char* key = lua_isstring(L, -1) ? lua_tostring(L, -1) : "E";
    lua_getfield(L, 2, "geom_ref");
    const lua_Integer ref = lua_isinteger(L, -1) ? lua_tointeger(L, -1) : 0;
    // FieldNumber can raise, so all numbers are read before a slot is touched; a bad one leaves
    // the table as it was.
    const float x = FieldNumber(L, 2, "x", 0.0f);
    const float y = FieldNumber(L, 2, "y", 0.0f);
    const float z = FieldNumber(L, 2, "z", 0.0f);
    const float radius = FieldNumber(L, 2, "radius", kModActionRadius);

    SModLuaAction* action = FindAction(id);
    if (!action) {
        for (SModLuaAction& free : g_ModLua.m_aActions) {
            if (!free.m_bUsed) {
                action = &free;
                break;
            }
        }
    }
    if (!action) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // On a repeated id this also releases the callback of the earlier registration.
    EmptyAction(L, action);
    action->m_bUsed = 1;
    SDL_strlcpy(action->m_szId, id, sizeof(action->m_szId));
    SDL_strlcpy(action->m_szLabel, label, sizeof(action->m_szLabel));
    action->m_lRef = int64_t(ref);
    action->m_fX = x;
    action->m_fY = y;
    action->m_fZ = z;
    action->m_fRadius = radius;
    const SDL_Scancode scancode = SDL_GetScancodeFromName(key);
    // A key name SDL does not know falls back to E.
    action->m_iKey = scancode == SDL_SCANCODE_UNKNOWN ? SDL_SCANCODE_E : int32_t(scancode);
    StoreCallback(L, 3, &action->m_Callback);
    lua_pushboolean(L, 1);
    return 1;
}

int LuaActionsUnregister(lua_State* L)
{
    const char* id = luaL_checkstring(L, 1);
    if (SModLuaAction* action = FindAction(id)) {
        if (g_ModLua.m_iActionFocus == int(action - g_ModLua.m_aActions))
            g_ModLua.m_iActionFocus = -1;
        EmptyAction(L, action);
    }
    return 0;
}

int LuaActionsClear(lua_State* L)
{
    ModLuaActionsClear(L);
    return 0;
}

const luaL_Reg s_aKvnActionsFunctions[] = {
    {"register", LuaActionsRegister},
    {"unregister", LuaActionsUnregister},
    {"clear", LuaActionsClear},
    {nullptr, nullptr},
};

}  // namespace

void ModLuaRegisterActions(lua_State* L)
{
    ModLuaAddNamespace(L, "actions", s_aKvnActionsFunctions);
}

void ModLuaActionsFrame(const float* player)
{
    int focus = -1;
    float best = 1e9f;
    for (int i = 0; i < kModLuaActions; ++i) {
        const SModLuaAction& action = g_ModLua.m_aActions[i];
        if (!action.m_bUsed)
            continue;
        // The stored coordinates serve when there is no geom_ref or it no longer resolves;
        // otherwise the geom's current position replaces them.
        float point[3] = {action.m_fX, action.m_fY, action.m_fZ};
        if (action.m_lRef != 0) {
            if (ZGEOM* geom = ModRefToGeom(action.m_lRef))
                geom->GetWorldPosition(point);
        }
        const float dx = point[0] - player[0], dy = point[1] - player[1], dz = point[2] - player[2];
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Each action is held to its own radius. At distances 100 and 60 the second wins, unless
        // its radius is 50, and then the first does. On a tie the lower slot stays.
        if (d <= action.m_fRadius && d < best) {
            focus = i;
            best = d;
        }
    }
    g_ModLua.m_iActionFocus = focus;
    if (focus < 0)
        return;
    SModLuaAction& action = g_ModLua.m_aActions[focus];
    lua_State* L = g_ModLua.m_pState;
    // The range tests must precede the lookup in m_abKeyPressed, and PushCallback comes last
    // because it puts the function on the stack.
    if (action.m_iKey < 0 || action.m_iKey >= kModLuaKeys || !g_ModLua.m_abKeyPressed[action.m_iKey] ||
        !PushCallback(L, &action.m_Callback))
        return;
    lua_pushstring(L, action.m_szId);
    CallCallback(L, &action.m_Callback, 1, 0, "action");
}

void ModLuaActionsClear(lua_State* L)
{
    for (SModLuaAction& action : g_ModLua.m_aActions)
        EmptyAction(L, &action);
    g_ModLua.m_iActionFocus = -1;
}
