// kvn.ghost: the player's path recorded every 0.1 s, and paths replayed as drawn figures.
#pragma once

struct lua_State;

void ModLuaRegisterGhost(lua_State* L);
