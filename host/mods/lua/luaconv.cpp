/*
 * Moves values between Lua and the engine and checks them on the way. Scene refs are validated
 * against the geometry buffer before they become pointers, and numbers must be finite. JSON
 * conversion recurses in both directions; towards JSON, LuaToJson and TableToJson call each other
 * and share one SLuaToJson, whose count and overflow flag bound the whole conversion. The argument
 * checks raise Lua errors, so they must run where such an error can be caught.
 */
#include "host/mods/lua/luaconv.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/geombuffer.h"
#include "host/modjson.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <cmath>

namespace {

constexpr double kExactIntegerLimit = 9007199254740992.0;   // 2^53

bool ContainsNoCase(const char* text, const char* part)
{
    const size_t length = SDL_strlen(part);
    for (const char* p = text; *p; ++p) {
        if (SDL_strncasecmp(p, part, length) == 0)
            return true;
    }
    return false;
}

// The first pass only classifies keys. Keys 1, 2, 3 give a count of 3 and a maximum of 3, so an
// array; keys 1 and 3 give 2 against 3, so an object. Objects keep string keys alone, and an empty
// table becomes an empty object. The index must be absolute, as the traversal pushes values.
SModJson* TableToJson(lua_State* L, int index, int depth, SLuaToJson* state)
{
    uint32_t integerKeys = 0;
    uint32_t stringKeys = 0;
    lua_Integer maximum = 0;
    bool other = false;
    lua_pushnil(L);
    while (lua_next(L, index)) {
        // Dropping the value leaves the key on top, for the tests below and for the next lua_next.
        lua_pop(L, 1);
        if (lua_isinteger(L, -1) && lua_tointeger(L, -1) > 0) {
            maximum = SDL_max(maximum, lua_tointeger(L, -1));
            if (++integerKeys > kLuaToJsonMaxValues) {
                state->m_bOverflow = 1;
                lua_pop(L, 1);
                return nullptr;
            }
        } else if (lua_type(L, -1) == LUA_TSTRING) {
            if (++stringKeys > kLuaToJsonMaxStringKeys) {
                state->m_bOverflow = 1;
                lua_pop(L, 1);
                return nullptr;
            }
        } else {
            other = true;
        }
    }
    if (!other && stringKeys == 0 && integerKeys > 0 && maximum == lua_Integer(integerKeys)) {
        SModJson* array = ModJsonNewArray();
        // An overflow further down ends the loop, yet the partly built node is still returned:
        // callers must check m_bOverflow as well as null.
        for (lua_Integer i = 1; array && i <= maximum && !state->m_bOverflow; ++i) {
            lua_rawgeti(L, index, i);
            SModJson* item = LuaToJson(L, -1, depth + 1, state);
            lua_pop(L, 1);
            // A node that could not be added still belongs to this function.
            if (item && !ModJsonArrayPush(array, item))
                ModJsonFree(item);
        }
        return array;
    }
    SModJson* object = ModJsonNewObject();
    const int top = lua_gettop(L);
    lua_pushnil(L);
    while (object && !state->m_bOverflow && lua_next(L, index)) {
        // The type test also protects the traversal: lua_tostring would turn a number key into a
        // string in place and confuse lua_next.
        if (lua_type(L, -2) == LUA_TSTRING) {
            SModJson* value = LuaToJson(L, -1, depth + 1, state);
            if (value && !ModJsonObjectSet(object, lua_tostring(L, -2), value))
                ModJsonFree(value);
        }
        lua_pop(L, 1);
    }
    if (state->m_bOverflow)
        lua_settop(L, top);   // the traversal stopped early: drop its key
    return object;
}

}  // namespace

ZBaseGeom* ModRefToBaseGeom(long long ref)
{
    const ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    if (ref < 1 || ref > 0xFFFFFFFFll || !buffer || !buffer->m_pRecords)
        return nullptr;
    const uint32_t value = uint32_t(ref);
    unsigned slot;
    if (value & ZGeomBuffer::kDirectRefBit) {
        // The mask clears the top two and the low four bits before the division yields a slot.
        slot = (value & 0x3FFFFFF0u) / ZGeomBuffer::kDirectSlotBytes;
        if (slot >= buffer->m_nSlots)
            return nullptr;
    } else {
        if (buffer->m_nSlots == 0)
            return nullptr;
        // Other refs wrap around the slot count: with 8 slots, ref 10 gives 9 % 8 = 1. Refs start
        // at 1, so the subtraction cannot wrap.
        slot = (value - 1) % buffer->m_nSlots;
    }
    if (!buffer->SlotUsed(slot))
        return nullptr;
    return buffer->GeomRefToBasePtr(value);
}

ZGEOM* ModRefToGeom(long long ref)
{
    const ZBaseGeom* record = ModRefToBaseGeom(ref);
    return record ? record->m_pGeom : nullptr;
}

ZGEOM* CheckGeomArg(lua_State* L, int index, long long* ref)
{
    const lua_Integer value = luaL_checkinteger(L, index);
    // The number is stored even when no object answers to it, so the caller can tell 0 from a
    // stale ref.
    if (ref)
        *ref = value;
    return ModRefToGeom(value);
}

double ModCheckFinite(lua_State* L, int index)
{
    const lua_Number value = luaL_checknumber(L, index);
    if (!std::isfinite(value))
        luaL_argerror(L, index, "finite number expected");
    return value;
}

// Only a missing or nil argument takes the fallback, which is not checked; a wrong type still
// raises.
double ModOptFinite(lua_State* L, int index, double fallback)
{
    if (lua_isnoneornil(L, index))
        return fallback;
    return ModCheckFinite(L, index);
}

float ModCheckFiniteFloat(lua_State* L, int index)
{
    const lua_Number value = luaL_checknumber(L, index);
    if (!std::isfinite(value) || !std::isfinite(float(value)))
        luaL_argerror(L, index, "finite number expected");
    return float(value);
}

float ModOptFiniteFloat(lua_State* L, int index, float fallback)
{
    if (lua_isnoneornil(L, index))
        return fallback;
    return ModCheckFiniteFloat(L, index);
}

void PushJsonToLua(lua_State* L, const SModJson* node)
{
    if (!lua_checkstack(L, 3))
        luaL_error(L, "JSON value nested too deeply");
    if (!node) {
        lua_pushnil(L);
        return;
    }
    switch (node->m_uKind) {
    case MODJSON_BOOL:
        lua_pushboolean(L, node->m_bValue);
        break;
    case MODJSON_NUMBER: {
        const double value = node->m_dNumber;
        // 3.0 arrives as the integer 3 and 3.5 as a float. The limit also keeps the cast within
        // lua_Integer's range.
        if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) <= kExactIntegerLimit)
            lua_pushinteger(L, lua_Integer(value));
        else
            lua_pushnumber(L, value);
        break;
    }
    case MODJSON_STRING:
        lua_pushstring(L, node->m_pszText ? node->m_pszText : "");
        break;
    case MODJSON_ARRAY:
        // The count is only a size hint; the cap limits the allocation made up front, and larger
        // arrays grow as they fill.
        lua_createtable(L, int(SDL_min(node->m_uCount, 1u << 20)), 0);
        for (uint32_t i = 0; i < node->m_uCount; ++i) {
            PushJsonToLua(L, node->m_ppItems[i]);
            // JSON positions start at 0 and Lua's at 1. A null item stores nil and so leaves a
            // hole.
            lua_rawseti(L, -2, lua_Integer(i) + 1);
        }
        break;
    case MODJSON_OBJECT:
        lua_createtable(L, 0, int(SDL_min(node->m_uCount, 1u << 20)));
        for (uint32_t i = 0; i < node->m_uCount; ++i) {
            PushJsonToLua(L, node->m_pMembers[i].m_pValue);
            // A null member stores nil, so its key is absent; of duplicate keys the last one wins.
            lua_setfield(L, -2, node->m_pMembers[i].m_pszKey ? node->m_pMembers[i].m_pszKey : "");
        }
        break;
    default:
        lua_pushnil(L);
        break;
    }
}

SModJson* LuaToJson(lua_State* L, int index, int depth, SLuaToJson* state)
{
    if (state->m_bOverflow)
        return nullptr;
    // Scalars and tables all count: 131072 values pass and the next one overflows.
    if (++state->m_uCount > kLuaToJsonMaxValues) {
        state->m_bOverflow = 1;
        return nullptr;
    }
    // Too much depth gives a null node instead of an overflow, which also ends the recursion of a
    // table that contains itself.
    if (depth > kLuaToJsonMaxDepth || !lua_checkstack(L, 4))
        return ModJsonNewNull();
    index = lua_absindex(L, index);
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
        return ModJsonNewBool(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER:
        return ModJsonNewNumber(double(lua_tonumber(L, index)));
    case LUA_TSTRING:
        return ModJsonNewString(lua_tostring(L, index));
    case LUA_TTABLE:
        return TableToJson(L, index, depth, state);
    default:
        return ModJsonNewNull();
    }
}

void ModLuaAddNamespace(lua_State* L, const char* name, const luaL_Reg* functions)
{
    if (lua_getfield(L, -1, name) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        // lua_setfield pops the copy, so the new table stays on top for luaL_setfuncs; kvn is at
        // -3 meanwhile.
        lua_pushvalue(L, -1);
        lua_setfield(L, -3, name);
    }
    luaL_setfuncs(L, functions, 0);
    lua_pop(L, 1);
}

// "C1_Main" passes, while "c1_hideout_main" fails on its second test.
bool IsGameplayScene(const char* name)
{
    return name && name[0] && ContainsNoCase(name, "_main") && !ContainsNoCase(name, "hideout");
}

void SceneBaseName(const char* path, char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    buffer[0] = '\0';
    if (!path)
        return;
    const char* start = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == ':' || *p == '\\')
            start = p + 1;
    }
    size_t length = 0;
    while (start[length] && start[length] != '.' && start[length] != ';')
        ++length;
    if (size < 2)
        return;
    // Long names are cut to leave room for the terminator: a buffer of 128 holds 127 characters.
    length = SDL_min(length, size - 1);
    SDL_memcpy(buffer, start, length);
    buffer[length] = '\0';
}
