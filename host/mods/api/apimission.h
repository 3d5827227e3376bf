// kvn.mission's rules, kvn.rating, kvn.level and kvn.difficulty (apimission.cpp,
// apidifficulty.cpp).
#pragma once

struct lua_State;

void ModLuaRegisterMission(lua_State* L);
void ModLuaRegisterDifficulty(lua_State* L);
