// string.find, string.match, string.gmatch and string.gsub for mods. They follow the string
// library's pattern rules, but every matcher step is charged to the running call's instruction
// budget, so a pattern that backtracks without end stops with the instruction limit like any
// other runaway code.
#pragma once

struct lua_State;

// Replaces the four functions in the string table on the stack top.
void ModLuaInstallPatterns(lua_State* L);

int LuaPatternFind(lua_State* L);
int LuaPatternMatch(lua_State* L);
int LuaPatternGmatch(lua_State* L);
int LuaPatternGsub(lua_State* L);
