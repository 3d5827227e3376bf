#include "host/mods/lua/luabudget.h"

#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luastate.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <initializer_list>

namespace {

constexpr int kRead = 1, kWrite = 2, kLength = 4;

constexpr const char* kLimitText = "instruction limit exceeded (500000 instructions)";
static_assert(kModLuaBudget == 500000, "the limit's text names the budget");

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

bool IsLimitError(lua_State* L, int index)
{
    return lua_type(L, index) == LUA_TSTRING && SDL_strcmp(lua_tostring(L, index), kLimitText) == 0;
}

// A coroutine the instruction limit stopped was stopped inside the count hook, which leaves
// hooks off on its thread: its pending __close handlers would run unbudgeted, so it is kept in
// the weak set (the upvalue `set`) and never closed.
void MarkStopped(lua_State* L, int set, int thread)
{
    lua_pushvalue(L, thread);
    lua_pushboolean(L, 1);
    lua_rawset(L, set);
}

bool WasStopped(lua_State* L, int set, int thread)
{
    lua_pushvalue(L, thread);
    const bool stopped = lua_rawget(L, set) != LUA_TNIL;
    lua_pop(L, 1);
    return stopped;
}

// coroutine.resume: the stock function (the first upvalue), guarded; a coroutine it reports
// stopped by the limit goes into the set (the second upvalue).
int GuardedResume(lua_State* L)
{
    if (g_ModLua.m_bLimitReached)
        ModLuaRaiseLimit(L);
    luaL_argexpected(L, lua_type(L, 1) == LUA_TTHREAD, 1, "coroutine");
    const int arguments = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_pushvalue(L, 2);
    lua_insert(L, 1);   // the coroutine, resume, its arguments
    lua_call(L, arguments, LUA_MULTRET);
    if (lua_type(L, 2) == LUA_TBOOLEAN && !lua_toboolean(L, 2) && IsLimitError(L, 3))
        MarkStopped(L, lua_upvalueindex(2), 1);
    lua_remove(L, 1);
    return lua_gettop(L);
}

// The function coroutine.wrap returns: the coroutine (the first upvalue) resumed as the stock
// wrapper does, except that one stopped by the limit is not closed (see MarkStopped).
int WrappedCall(lua_State* L)
{
    if (g_ModLua.m_bLimitReached)
        ModLuaRaiseLimit(L);
    lua_State* co = lua_tothread(L, lua_upvalueindex(1));
    const int arguments = lua_gettop(L);
    const int status = lua_status(co);
    if ((status == LUA_OK && lua_gettop(co) == 0) || (status != LUA_OK && status != LUA_YIELD))
        return luaL_error(L, "cannot resume dead coroutine");
    if (!lua_checkstack(co, arguments))
        return luaL_error(L, "too many arguments to resume");
    lua_xmove(L, co, arguments);
    int results = 0;
    const int resumed = lua_resume(co, L, arguments, &results);
    if (resumed == LUA_OK || resumed == LUA_YIELD) {
        if (!lua_checkstack(L, results + 1)) {
            lua_pop(co, results);
            return luaL_error(L, "too many results to resume");
        }
        lua_xmove(co, L, results);
        return results;
    }
    lua_xmove(co, L, 1);   // the error
    if (IsLimitError(L, -1)) {
        lua_pushvalue(L, lua_upvalueindex(1));
        MarkStopped(L, lua_upvalueindex(2), lua_gettop(L));
        lua_pop(L, 1);
        return lua_error(L);
    }
    const int closed = lua_closethread(co, L);   // its __close handlers run, budgeted
    lua_xmove(co, L, 1);
    if (closed != LUA_ERRMEM && lua_type(L, -1) == LUA_TSTRING) {
        luaL_where(L, 1);
        lua_insert(L, -2);
        lua_concat(L, 2);
    }
    return lua_error(L);
}

// coroutine.wrap: a coroutine of the stock create (the first upvalue) in a WrappedCall.
int GuardedWrap(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushcclosure(L, WrappedCall, 2);
    return 1;
}

// coroutine.close: closing the running coroutine would unwind past every protected frame of
// the runtime and the parser, so it is refused; one the limit stopped keeps its handlers.
int GuardedClose(lua_State* L)
{
    if (lua_isnone(L, 1) || lua_tothread(L, 1) == L)
        return luaL_error(L, "cannot close a running coroutine");
    if (lua_type(L, 1) == LUA_TTHREAD && WasStopped(L, lua_upvalueindex(2), 1)) {
        lua_pushboolean(L, 0);
        lua_pushstring(L, kLimitText);
        return 2;
    }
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

// Functions that scan a whole string argument without allocating (tonumber, utf8.len, offset
// and codepoint): one step per 64 bytes, paid before the stock function (the first upvalue).
int ChargedScan(lua_State* L)
{
    if (lua_type(L, 1) == LUA_TSTRING)
        ModLuaCharge(L, lua_rawlen(L, 1) / 64);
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

// coroutine.<name> as `function` over the stock coroutine.<stock> and the set of stopped ones.
void ReplaceCoroutine(lua_State* L, const char* name, const char* stock, lua_CFunction function, int set)
{
    lua_getfield(L, -1, "coroutine");
    lua_getfield(L, -1, stock);
    lua_pushvalue(L, set);
    lua_pushcclosure(L, function, 2);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

}  // namespace

void ModLuaInstallBudgetedLibrary(lua_State* L)
{
    const int globals = lua_gettop(L);
    lua_newtable(L);   // the coroutines the limit stopped, weakly held
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    const int set = lua_gettop(L);
    lua_pushvalue(L, globals);
    ReplaceCoroutine(L, "wrap", "create", GuardedWrap, set);
    ReplaceCoroutine(L, "resume", "resume", GuardedResume, set);
    ReplaceCoroutine(L, "close", "close", GuardedClose, set);
    Replace(L, "table", "insert", TableInsert, false);
    Replace(L, "table", "remove", TableRemove, false);
    Replace(L, "table", "move", ChargedMove, true);
    Replace(L, "table", "sort", ChargedSort, true);
    for (const char* name : {"len", "offset", "codepoint"})
        Replace(L, "utf8", name, ChargedScan, true);
    lua_getfield(L, globals, "tonumber");
    lua_pushcclosure(L, ChargedScan, 1);
    lua_setfield(L, globals, "tonumber");
    lua_settop(L, globals);
}
