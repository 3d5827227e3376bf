// kvn.player's own functions: health, money, the outfit and disguises, and the inventory.
#include "host/mods/api/apiequipment.h"

#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3tkas.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/inventory.h"
#include "game/player/tesker3.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "host/mods/api/apihooks.h"
#include "host/mods/api/apiworld.h"
#include "host/mods/lua/luaconv.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <climits>

namespace {

// The static_cast is valid only because IsA has confirmed the type, and IsA is asked only once the
// base record is known to exist. Callers get null for a scene without such a player.
ZTesker3* Player()
{
    ZGEOM* geom = ModScenePlayer();
    return geom && geom->m_pBaseGeom && geom->IsA<ZTesker3>() ? static_cast<ZTesker3*>(geom) : nullptr;
}

int Boolean(lua_State* L, bool value)
{
    lua_pushboolean(L, value);
    return 1;
}

// Returns the total read back after the change. A result of 0 can also mean that there is no
// campaign game data.
int LuaPlayerGiveMoney(lua_State* L)
{
    const lua_Integer amount = luaL_checkinteger(L, 1);
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (!game) {
        lua_pushinteger(L, 0);
        return 1;
    }
    // The campaign's money is 32 bits: a larger amount is the largest one of its sign.
    const int delta = amount > INT_MAX ? INT_MAX : amount < INT_MIN ? INT_MIN : int(amount);
    game->m_LevelLinking.IncMoney(delta);
    lua_pushinteger(L, game->m_LevelLinking.GetMoney());
    return 1;
}

int LuaPlayerSetHealth(lua_State* L)
{
    // Finite, as every number that reaches the engine: NaN health would never kill nor heal.
    const float value = ModCheckFiniteFloat(L, 1);
    ZTesker3* player = Player();
    // Written straight into the field, with no range applied here, unlike heal, which goes through
    // GiveHealth.
    if (player)
        player->m_fHealth = value;
    return Boolean(L, player != nullptr);
}

int LuaPlayerHeal(lua_State* L)
{
    const float amount = ModOptFiniteFloat(L, 1, 100.0f);
    ZTesker3* player = Player();
    if (player)
        player->GiveHealth(amount, false);
    return Boolean(L, player != nullptr);
}

int LuaPlayerGiveItem(lua_State* L)
{
    size_t length = 0;
    const char* name = luaL_checklstring(L, 1, &length);
    if (length == 0)
        return Boolean(L, false);
    // The name is only queued, so true does not mean that the item exists or is already in the
    // inventory.
    DebugUiQueueGiveItem(name);
    return Boolean(L, true);
}

int LuaPlayerGetForward(lua_State* L)
{
    ZTesker3* player = Player();
    if (!player) {
        lua_pushnil(L);
        return 1;
    }
    // GetRootMatPos fills both arrays, but only the third row of the 3x3 matrix, elements 6 to 8,
    // is returned, as three separate numbers.
    float matrix[9], position[3];
    player->GetRootMatPos(matrix, position);
    lua_pushnumber(L, matrix[6]);
    lua_pushnumber(L, matrix[7]);
    lua_pushnumber(L, matrix[8]);
    return 3;
}

int LuaPlayerGetHealth(lua_State* L)
{
    ZTesker3* player = Player();
    // Without a player this is 0, which a script cannot tell from a health of 0.
    lua_pushnumber(L, player ? player->m_fHealth : 0.0f);
    return 1;
}

int LuaPlayerOutfit(lua_State* L)
{
    ZTesker3* player = Player();
    ZGEOM* outfit = player ? player->m_pCurrentOutfit : nullptr;
    // The field is a plain ZGEOM pointer, so the type is tested before the cast below.
    if (!outfit || !outfit->IsA<ZTK3TkAs>()) {
        lua_pushnil(L);
        return 1;
    }
    ModPushOutfit(L, static_cast<ZTK3TkAs*>(outfit));
    return 1;
}

// Carries the wanted name into the scene walk and the result out of it; m_pFound stays null when
// nothing matches.
struct SFindOutfit {
    const char* m_pName;
    ZTK3TkAs* m_pFound;
};

// Returns true to go on and false once an outfit matches, so the first match is taken. The type is
// tested before the name, so another object with the same name is passed over. Letter case is
// ignored.
bool FindOutfitVisit(void* context, ZBaseGeom* record)
{
    auto* find = static_cast<SFindOutfit*>(context);
    ZGEOM* geom = record->m_pGeom;
    if (!geom || !geom->IsA<ZTK3TkAs>() || SDL_strcasecmp(ModRecordName(record), find->m_pName) != 0)
        return true;
    find->m_pFound = static_cast<ZTK3TkAs*>(geom);
    return false;
}

int LuaPlayerSetDisguise(lua_State* L)
{
    ZTK3TkAs* outfit = nullptr;
    ZGEOM* donor = nullptr;
    // lua_type is used because lua_isstring also accepts numbers, which would send a numeric
    // reference into the search by name.
    if (lua_type(L, 1) == LUA_TSTRING) {
        SFindOutfit find{lua_tostring(L, 1), nullptr};
        ModWalkScene(FindOutfitVisit, &find);
        outfit = find.m_pFound;
    } else {
        ZGEOM* geom = CheckGeomArg(L, 1);
        if (geom && geom->IsA<ZTK3TkAs>()) {
            outfit = static_cast<ZTK3TkAs*>(geom);
        } else if (geom && geom->IsA<ZTK3Actor>()) {
            // For an actor, the outfit is the one its reference leads to, and the actor itself is
            // passed on as donor. An outfit given directly or by name has no donor. A reference
            // that leads to no outfit leaves null, which is refused below.
            ZGEOM* own = ZGEOM::RefToPtr(static_cast<ZTK3Actor*>(geom)->m_rTeskerAs);
            outfit = own && own->IsA<ZTK3TkAs>() ? static_cast<ZTK3TkAs*>(own) : nullptr;
            donor = geom;
        } else {
            return Boolean(L, false);
        }
    }
    ZTesker3* player = Player();
    // A change already in progress is not interrupted: the script gets false and can try again
    // later.
    if (!player || !outfit || player->m_bChangingClothes)
        return Boolean(L, false);
    player->ChangeIntoNewClothes(outfit, donor, false, nullptr, 0);
    return Boolean(L, true);
}

int LuaPlayerInventory(lua_State* L)
{
    ZTesker3* player = Player();
    REFTAB* list = player ? player->InventoryList() : nullptr;
    // Created before the list is tested, so the script gets a table in every case, empty when
    // there is no player.
    lua_newtable(L);
    if (!list)
        return 1;
    lua_Integer count = 0;
    for (int i = 0; i < list->Count(); ++i) {
        // Entries that are not items are skipped without raising count, so the Lua list has no
        // holes: item, other, item gives indexes 1 and 2.
        ZGEOM* geom = ZGEOM::RefToPtr(list->GetRefNr(i));
        if (!geom || !geom->IsA<ZItem>())
            continue;
        lua_newtable(L);
        // Has to leave the new table on top of the stack, since lua_rawseti pops it into the list.
        ModPushItemIdentity(L, geom);
        lua_rawseti(L, -2, ++count);
    }
    return 1;
}

int LuaPlayerRemoveItem(lua_State* L)
{
    unsigned long ref = static_cast<unsigned long>(luaL_checkinteger(L, 1));
    ZTesker3* player = Player();
    // The reference must lead to an object before the inventory is asked about it, and the command
    // is sent only for an item the player holds.
    if (!player || !ModRefToGeom(lua_Integer(ref)) || !player->IsItemInInventory(ref))
        return Boolean(L, false);
    player->SendCommand(CInventory::m_msgRemoveItemFromInventory.Id(), &ref, nullptr);
    return Boolean(L, true);
}

const luaL_Reg s_aPlayer[] = {
    {"give_money", LuaPlayerGiveMoney},
    {"set_health", LuaPlayerSetHealth},
    {"heal", LuaPlayerHeal},
    {"give_item", LuaPlayerGiveItem},
    {"get_forward", LuaPlayerGetForward},
    {"get_health", LuaPlayerGetHealth},
    {"outfit", LuaPlayerOutfit},
    {"set_disguise", LuaPlayerSetDisguise},
    {"inventory", LuaPlayerInventory},
    {"remove_item", LuaPlayerRemoveItem},
    {nullptr, nullptr},
};

}  // namespace

// Compares pointers, so another outfit with the same name is not the suit. A null outfit gives
// false even if the player has no default outfit.
bool ModOutfitIsSuit(const ZTK3TkAs* outfit)
{
    ZTesker3* player = Player();
    return player && outfit && player->m_pDefaultOutfit == outfit;
}

void ModLuaRegisterEquipmentPlayer(lua_State* L)
{
    ModLuaAddNamespace(L, "player", s_aPlayer);
}
