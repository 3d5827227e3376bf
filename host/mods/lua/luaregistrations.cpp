// The kvn namespaces of the game's subsystems. The world registration brings scene, gamemode,
// world, ai, dialogue and physics; the equipment registration adds outfits, items, weapons and the
// player's own functions.
#include "host/mods/api/apiactions.h"
#include "host/mods/api/apicontracts.h"
#include "host/mods/api/apiequipment.h"
#include "host/mods/api/apighost.h"
#include "host/mods/api/apimission.h"
#include "host/mods/api/apinet.h"
#include "host/mods/api/apiprojectiles.h"
#include "host/mods/api/apipresent.h"
#include "host/mods/api/apiworld.h"
#include "host/mods/lua/luaenv.h"
#include "host/mods/ui/apihud.h"
#include "host/mods/ui/modui.h"

void ModLuaRegisterWorld(lua_State* L)
{
    ModLuaRegisterWorldScene(L);
    ModLuaRegisterWorldObjects(L);
    ModLuaRegisterLevelObjects(L);
    ModLuaRegisterAi(L);
    ModLuaRegisterWorldPlayer(L);
}
void ModLuaRegisterPresentation(lua_State* L)
{
    ModLuaRegisterPresentMedia(L);
    ModLuaRegisterPresentState(L);
    ModLuaRegisterUiPresent(L);
    ModLuaRegisterHudDraw(L);
}
void ModLuaRegisterGameplay(lua_State* L)
{
    ModLuaRegisterProjectiles(L);
    ModLuaRegisterContracts(L);
    ModLuaRegisterActions(L);
    ModLuaRegisterGhost(L);
    ModLuaRegisterNet(L);
    ModLuaRegisterMission(L);
    ModLuaRegisterDifficulty(L);
}
void ModLuaRegisterEquipment(lua_State* L)
{
    ModLuaRegisterEquipmentWorld(L);
    ModLuaRegisterEquipmentPlayer(L);
}
