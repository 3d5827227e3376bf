// kvn.projectiles: thrown or fired objects with gravity, bounces and a hit callback, stepped and
// drawn by the runtime frame.
#pragma once

struct lua_State;

void ModLuaRegisterProjectiles(lua_State* L);
