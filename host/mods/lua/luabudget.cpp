#include "host/mods/lua/luabudget.h"

#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luastate.h"

#include <lua.hpp>

namespace {

constexpr int kRead = 1, kWrite = 2, kLength = 4;

// Calls the function of the first upvalue with the arguments, unless the limit is reached: a
// thread resumed then would run up to a hook interval of fresh instructions.
int GuardedCall(lua_State* L)
{
    if (g_ModLua.m_bLimitReached)
        ModLuaRaiseLimit(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// coroutine.wrap: the stock wrapper (the first upvalue), its function guarded.
int GuardedWrap(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    lua_pushcclosure(L, GuardedCall, 1);
    return 1;
}

// coroutine.close: closing the running coroutine would unwind past every protected frame of
// the runtime and the parser, so it is refused.
int GuardedClose(lua_State* L)
{
    if (lua_isnone(L, 1) || lua_tothread(L, 1) == L)
        return luaL_error(L, "cannot close a running coroutine");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// As the stock library: a table, or a value whose metatable gives what the call needs.
void CheckTable(lua_State* L, int what)
{
    if (lua_type(L, 1) == LUA_TTABLE)
        return;
    const int top = lua_gettop(L);
    bool ok = false;
    if (lua_getmetatable(L, 1)) {
        const int mt = lua_gettop(L);
        const auto has = [L, mt](const char* field) {
            lua_pushstring(L, field);
            return lua_rawget(L, mt) != LUA_TNIL;
        };
        ok = (!(what & kRead) || has("__index")) && (!(what & kWrite) || has("__newindex")) &&
             (!(what & kLength) || has("__len"));
    }
    lua_settop(L, top);
    if (!ok)
        luaL_checktype(L, 1, LUA_TTABLE);
}

lua_Integer Length(lua_State* L, int what)
{
    CheckTable(L, what | kLength);
    return luaL_len(L, 1);
}

int TableInsert(lua_State* L)
{
    const lua_Integer e = luaL_intop(+, Length(L, kRead | kWrite), 1);
    lua_Integer pos = e;
    switch (lua_gettop(L)) {
    case 2:
        break;
    case 3:
        pos = luaL_checkinteger(L, 2);
        luaL_argcheck(L, lua_Unsigned(pos) - 1u < lua_Unsigned(e), 2, "position out of bounds");
        for (lua_Integer i = e; i > pos; --i) {
            ModLuaCharge(L, 1);
            lua_geti(L, 1, i - 1);
            lua_seti(L, 1, i);
        }
        break;
    default:
        return luaL_error(L, "wrong number of arguments to 'insert'");
    }
    lua_seti(L, 1, pos);
    return 0;
}

int TableRemove(lua_State* L)
{
    const lua_Integer size = Length(L, kRead | kWrite);
    lua_Integer pos = luaL_optinteger(L, 2, size);
    if (pos != size)
        luaL_argcheck(L, lua_Unsigned(pos) - 1u <= lua_Unsigned(size), 2, "position out of bounds");
    lua_geti(L, 1, pos);
    for (; pos < size; ++pos) {
        ModLuaCharge(L, 1);
        lua_geti(L, 1, pos + 1);
        lua_seti(L, 1, pos);
    }
    lua_pushnil(L);
    lua_seti(L, 1, pos);
    return 1;
}

// table.move and table.sort: the elements are paid for before the stock function (the first
// upvalue) runs; move's range is given, sort's length read once here.
int ChargedMove(lua_State* L)
{
    const lua_Integer f = luaL_checkinteger(L, 2);
    const lua_Integer e = luaL_checkinteger(L, 3);
    if (e >= f)
        ModLuaCharge(L, lua_Unsigned(e) - lua_Unsigned(f) + 1u);
    return GuardedCall(L);
}

int ChargedSort(lua_State* L)
{
    const lua_Integer n = Length(L, kRead | kWrite);
    if (n > 0)
        ModLuaCharge(L, lua_Unsigned(n));
    return GuardedCall(L);
}

void Replace(lua_State* L, const char* library, const char* name, lua_CFunction function, bool keepStock)
{
    lua_getfield(L, -1, library);
    if (keepStock)
        lua_getfield(L, -1, name);
    lua_pushcclosure(L, function, keepStock ? 1 : 0);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

}  // namespace

void ModLuaInstallBudgetedLibrary(lua_State* L)
{
    Replace(L, "coroutine", "resume", GuardedCall, true);
    Replace(L, "coroutine", "wrap", GuardedWrap, true);
    Replace(L, "coroutine", "close", GuardedClose, true);
    Replace(L, "table", "insert", TableInsert, false);
    Replace(L, "table", "remove", TableRemove, false);
    Replace(L, "table", "move", ChargedMove, true);
    Replace(L, "table", "sort", ChargedSort, true);
}
