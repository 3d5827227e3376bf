// The script bridge: how mods reach the compiled scripts and their natives (kvn.scripts, kvn.api).
#pragma once

struct lua_State;

// kvn.api's __index: the function that calls the native of that name, or nil.
int LuaApiIndex(lua_State* L);
