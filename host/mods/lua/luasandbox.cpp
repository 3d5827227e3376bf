/*
 * Builds the Lua state that mods run in and supplies guarded forms of load, collectgarbage,
 * setmetatable and xpcall. ModLuaCreateSandbox sets the order: libraries, then kvn, then the check
 * that strips shareable tables, and only then is the global table stored as the template and the
 * console's environment made. The guarded functions refuse barred requests with an error or a fail
 * value. Work that runs inside the Lua library, such as parsing or a collection, is charged to the
 * budget before it starts.
 */
#include "host/mods/lua/luasandbox.h"

#include "host/mods/lua/luabudget.h"
#include "host/mods/lua/luaenv.h"
#include "host/mods/lua/luapattern.h"
#include "host/mods/lua/luastate.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <initializer_list>

namespace {

struct SReader {
    int m_iFunction;   // stack index of the reader function
    int m_iPiece;      // stack index that keeps the last piece alive
};

// Lua calls this again and again while it parses, until a nil from the mod's function ends the
// chunk.
const char* ReadPiece(lua_State* L, void* ud, size_t* size)
{
    SReader* reader = static_cast<SReader*>(ud);
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, reader->m_iFunction);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        *size = 0;
        return nullptr;
    }
    if (lua_type(L, -1) != LUA_TSTRING)
        luaL_error(L, "reader function must return a string");
    // Lua reads the returned bytes after this function is left, so the string must stay
    // referenced. The fixed slot holds it until the next piece takes its place, and the stack does
    // not grow with the number of pieces.
    lua_replace(L, reader->m_iPiece);
    const char* piece = lua_tolstring(L, reader->m_iPiece, size);
    ModLuaCharge(L, *size / kModLuaBytesPerStep);
    return piece;
}

// Whether the table at `index` has a metatable without a `__metatable` field.
bool OpenMetatable(lua_State* L, int index)
{
    if (!lua_getmetatable(L, index))
        return false;
    lua_pushliteral(L, "__metatable");
    const bool open = lua_rawget(L, -2) == LUA_TNIL;
    lua_pop(L, 2);
    return open;
}

// Removes tables nested below `depth` levels of the table at `index`; `root` is the template.
int RemoveDeepTables(lua_State* L, int index, int depth, int root, const char* path)
{
    int removed = 0;
    luaL_checkstack(L, 4, "checking the mod environment");
    lua_pushnil(L);
    while (lua_next(L, index)) {
        // The globals themselves are the environment's own at the top level only; deeper down
        // they would be copied with the template's tables inside.
        const bool isRoot = lua_rawequal(L, -1, root);
        if (lua_type(L, -1) == LUA_TTABLE && (!isRoot || depth >= 1)) {
            // Only a real string key is read as text, since lua_tostring would turn a number key
            // into a string in place and confuse lua_next.
            const char* key = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : "?";
            const bool reachable = OpenMetatable(L, -1);
            if (depth >= 2 || reachable || isRoot) {
                SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "mods: %s%s%s %s, removed", path, path[0] ? "." : "", key,
                            reachable ? "has a metatable every mod could change" : "would be shared by every mod");
                lua_pop(L, 1);
                // lua_rawset takes a key and a value off the stack, so a copy of the key is used
                // and the original stays for lua_next.
                lua_pushvalue(L, -1);
                lua_pushnil(L);
                lua_rawset(L, index);   // clearing an existing field keeps the traversal valid
                ++removed;
                continue;
            }
            char sub[128];
            SDL_snprintf(sub, sizeof(sub), "%s%s%s", path, path[0] ? "." : "", key);
            removed += RemoveDeepTables(L, lua_gettop(L), depth + 1, root, sub);
        }
        lua_pop(L, 1);
    }
    return removed;
}

// The message handler of xpcall. An error raised by the instruction watchdog runs its handler
// inside the count hook, where hooks are off: the mod's handler would run unbudgeted, so once
// the limit is reached the message passes through unchanged.
int GuardedHandler(lua_State* L)
{
    if (g_ModLua.m_bLimitReached)
        return 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

// Serves both as the direct return path and as the continuation after a yield. extra counts the
// stack slots under the results: with f and the handler there, it is 2, and the returned values
// start at the true pushed before the call.
int FinishXpcall(lua_State* L, int status, lua_KContext extra)
{
    if (status != LUA_OK && status != LUA_YIELD) {
        lua_pushboolean(L, 0);
        // The error value is under the false just pushed, and copying it gives the order false,
        // message.
        lua_pushvalue(L, -2);
        return 2;
    }
    return lua_gettop(L) - int(extra);
}

}  // namespace

lua_State* ModLuaCreateSandbox()
{
    lua_State* L = ModLuaNewState();
    if (!L)
        return nullptr;
    g_ModLua.m_pState = L;
    ModLuaOpenSandbox(L);
    ModLuaBuildKvn(L);
    lua_pushglobaltable(L);
    // Has to run before the reference is taken, so that the stored template no longer holds the
    // removed tables; luaL_ref then pops the global table.
    ModLuaCheckTemplate(L);
    ModLuaSetTemplateRef(luaL_ref(L, LUA_REGISTRYINDEX));
    CreateModEnvironment(L, "console");
    return L;
}

void ModLuaOpenSandbox(lua_State* L)
{
    luaL_openselectedlibs(L, LUA_GLIBK | LUA_COLIBK | LUA_TABLIBK | LUA_STRLIBK | LUA_UTF8LIBK | LUA_MATHLIBK, 0);
    lua_pushglobaltable(L);
    // LuaSafeLoad is not installed here: it needs an environment as its first upvalue, which a
    // shared global function could not supply for each mod.
    for (const char* name : {"dofile", "loadfile", "load"}) {
        lua_pushnil(L);
        lua_setfield(L, -2, name);
    }
    lua_pushcfunction(L, LuaSafeCollectGarbage);
    lua_setfield(L, -2, "collectgarbage");
    lua_pushcfunction(L, LuaSafeSetMetatable);
    lua_setfield(L, -2, "setmetatable");
    lua_pushcfunction(L, LuaSafeXpcall);
    lua_setfield(L, -2, "xpcall");
    lua_getfield(L, -1, "string");
    lua_pushnil(L);
    lua_setfield(L, -2, "dump");
    // Expects the string table on the stack top, so it runs before the pop.
    ModLuaInstallPatterns(L);
    lua_pop(L, 1);
    ModLuaInstallBudgetedLibrary(L);
    lua_pop(L, 1);
    // The string metatable: getmetatable("") gives false and nothing can reach the table.
    lua_pushliteral(L, "");
    if (lua_getmetatable(L, -1)) {
        lua_pushboolean(L, 0);
        lua_setfield(L, -2, "__metatable");
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

int ModLuaCheckTemplate(lua_State* L)
{
    const int root = lua_gettop(L);
    const int removed = RemoveDeepTables(L, root, 0, root, "");
    // Drops whatever the walk left above the template, which stays on the stack for the caller.
    lua_settop(L, root);
    return removed;
}

void ModLuaPushMetatable(lua_State* L)
{
    lua_createtable(L, 0, 2);
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
}

int LuaSafeLoad(lua_State* L)
{
    // Taken before the stack is resized, so that an environment passed as nil can be told from one
    // left out.
    const int given = lua_gettop(L);
    const char* mode = luaL_optstring(L, 3, "bt");
    // The default mode names both kinds, and the loaders below are still given "t", so a binary
    // chunk fails even then.
    if (!SDL_strchr(mode, 't')) {
        luaL_pushfail(L);
        lua_pushliteral(L, "attempt to load a binary chunk (mods may load Lua source only)");
        return 2;
    }
    const char* chunkName = luaL_optstring(L, 2, "=(load)");
    int status;
    if (lua_type(L, 1) == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(L, 1, &length);
        ModLuaCharge(L, length / kModLuaBytesPerStep);   // parsing reads the whole text
        status = luaL_loadbufferx(L, text, length, chunkName, "t");
    } else {
        luaL_checktype(L, 1, LUA_TFUNCTION);
        // Pads the arguments to four, which places the slot for the piece at 5 or above and leaves
        // argument 4 in reach.
        lua_settop(L, SDL_max(given, 4));
        lua_pushnil(L);   // keeps the reader's last piece
        SReader reader{1, lua_gettop(L)};
        status = lua_load(L, ReadPiece, &reader, chunkName, "t");
    }
    if (status != LUA_OK) {
        luaL_pushfail(L);
        lua_insert(L, -2);
        return 2;
    }
    if (given >= 4)
        lua_pushvalue(L, 4);
    else
        lua_pushvalue(L, lua_upvalueindex(1));
    // The first upvalue of a loaded chunk is its environment. lua_setupvalue pops the value only
    // when it succeeds, so a failure has to pop it here.
    if (!lua_setupvalue(L, -2, 1))
        lua_pop(L, 1);
    return 1;
}

int LuaSafeCollectGarbage(lua_State* L)
{
    const char* option = luaL_optstring(L, 1, "collect");
    if (SDL_strcmp(option, "collect") == 0) {
        ModLuaCharge(L, g_ModLua.m_uHeapTotal / kModLuaBytesPerStep);   // a full collection visits the heap
        lua_gc(L, LUA_GCCOLLECT);
        lua_pushinteger(L, 0);
    } else if (SDL_strcmp(option, "count") == 0) {
        const int kib = lua_gc(L, LUA_GCCOUNT);
        const int bytes = lua_gc(L, LUA_GCCOUNTB);
        // Lua reports whole KiB and the remaining bytes apart: 300 KiB and 512 bytes give 300.5.
        lua_pushnumber(L, lua_Number(kib) + lua_Number(bytes) / 1024.0);
    } else if (SDL_strcmp(option, "step") == 0) {
        const lua_Integer n = luaL_optinteger(L, 2, 0);
        // The argument is in KiB and negative sizes count as zero; the added 1 makes even an empty
        // step cost something.
        ModLuaCharge(L, uint64_t(n > 0 ? n : 0) * 1024 / kModLuaBytesPerStep + 1);
        lua_pushboolean(L, lua_gc(L, LUA_GCSTEP, size_t(n > 0 ? n : 0)));
    } else if (SDL_strcmp(option, "isrunning") == 0) {
        lua_pushboolean(L, lua_gc(L, LUA_GCISRUNNING));
    } else {
        return luaL_error(L, "collectgarbage option '%s' is not available to mods", option);
    }
    return 1;
}

int LuaSafeSetMetatable(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const int type = lua_type(L, 2);
    luaL_argexpected(L, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table");
    // A `__metatable` of false also counts as present, which is how tables from
    // ModLuaPushMetatable refuse the change.
    if (luaL_getmetafield(L, 1, "__metatable") != LUA_TNIL)
        return luaL_error(L, "cannot change a protected metatable");
    if (type == LUA_TTABLE) {
        lua_pushliteral(L, "__gc");
        // Lua looks for `__gc` when the metatable is set, so a field added later makes no
        // finaliser. The raw read keeps a metamethod of the table itself from hiding the field.
        if (lua_rawget(L, 2) != LUA_TNIL)
            return luaL_error(L, "__gc metamethod is not available to mods");
        lua_pop(L, 1);
    }
    lua_settop(L, 2);
    lua_setmetatable(L, 1);
    return 1;
}

int LuaSafeXpcall(lua_State* L)
{
    const int n = lua_gettop(L);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    // Wraps the mod's handler in GuardedHandler and puts the closure in its place at index 2,
    // where lua_pcallk looks for it.
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, GuardedHandler, 1);
    lua_replace(L, 2);
    lua_pushboolean(L, 1);
    lua_pushvalue(L, 1);
    // With one argument the stack goes from f, handler, a, true, f to f, handler, true, f, a. The
    // true then stands directly before the results.
    lua_rotate(L, 3, 2);   // f, handler, true, f, arguments
    const int status = lua_pcallk(L, n - 2, LUA_MULTRET, 2, 2, FinishXpcall);
    return FinishXpcall(L, status, 2);
}
