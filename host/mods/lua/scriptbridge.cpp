#include "host/mods/lua/scriptbridge.h"

#include "host/mods/lua/luaenv.h"
#include "host/mods/lua/luasandbox.h"

#include <lua.hpp>

// kvn.scripts has no functions yet, and kvn.api calls no native yet: every name gives nil.

int LuaApiIndex(lua_State* L)
{
    lua_pushnil(L);
    return 1;
}

void ModLuaRegisterScripts(lua_State* L)
{
    lua_newtable(L);
    ModLuaPushMetatable(L);
    lua_pushcfunction(L, LuaApiIndex);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setfield(L, -2, "api");
}
