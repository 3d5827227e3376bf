// The kvn namespaces of the game's subsystems. None registers functions yet: each namespace is
// still missing from kvn.
#include "host/mods/lua/luaenv.h"

void ModLuaRegisterWorld(lua_State*) {}
void ModLuaRegisterPresentation(lua_State*) {}
void ModLuaRegisterGameplay(lua_State*) {}
void ModLuaRegisterGame(lua_State*) {}
void ModLuaRegisterEquipment(lua_State*) {}
void ModLuaRegisterMissionLibrary(lua_State*) {}
