// kvn.player's own functions and the equipment part of kvn.world with kvn.weapons
// (apiplayer.cpp, apiequipment.cpp), and what the two share.
#pragma once

struct lua_State;
class ZItemTemplate;
class ZTK3TkAs;

// The first item template in the scene walk of that name, any case; null for a null or empty
// name or without scene.
ZItemTemplate* FindTemplate(const char* name);
// The outfit table: ref, name, group, quality, suit.
void ModPushOutfit(lua_State* L, ZTK3TkAs* outfit);
// Whether the outfit is the player's own suit.
bool ModOutfitIsSuit(const ZTK3TkAs* outfit);

void ModLuaRegisterEquipmentWorld(lua_State* L);
void ModLuaRegisterEquipmentPlayer(lua_State* L);
