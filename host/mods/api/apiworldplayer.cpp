// kvn.world.player (also kvn.player.get): the player's table of 26 fields.
#include "host/mods/api/apiworld.h"

#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "game/actors/tk3tkas.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/hud/osd.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"
#include "host/mods/lua/luaconv.h"

#include <lua.hpp>

#include <cmath>

namespace {

// Builds a snapshot table of the player for Lua, read afresh at each call. LuaWorldPlayer first
// makes sure that game data and a player of the expected class exist, then gathers the held item,
// its template and the outfit, and writes the fields through small helpers. Level, HUD, item and
// outfit may each be missing, and their fields then get a default instead of being left out. The
// same function is registered under two namespaces.
const char* Named(const ZGEOM* geom)
{
    const char* name = geom ? geom->GetName() : nullptr;
    return name ? name : "<NONAME>";
}

// Like Flag and Text, needs the target table on top of the stack and leaves it there.
void Field(lua_State* L, const char* name, lua_Number value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, -2, name);
}

void Flag(lua_State* L, const char* name, bool value)
{
    lua_pushboolean(L, value);
    lua_setfield(L, -2, name);
}

// Lua copies the string, so `value` need not outlive the call.
void Text(lua_State* L, const char* name, const char* value)
{
    lua_pushstring(L, value);
    lua_setfield(L, -2, name);
}

const char* SuspicionName(int level)
{
    static const char* const kNames[] = {"interesting", "strange", "suspicious", "threatening", "dangerous"};
    // Level 3 reads index 2, "suspicious"; 0 and anything outside 1 to 5 is "neutral".
    return level >= 1 && level <= 5 ? kNames[level - 1] : "neutral";
}

int LuaWorldPlayer(lua_State* L)
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZGEOM* geom = ModScenePlayer();
    // The type test must come before the cast below; a mod gets nil rather than a partly filled
    // table.
    if (!game || !geom || !geom->m_pBaseGeom || !geom->IsA<ZTesker3>()) {
        lua_pushnil(L);
        return 1;
    }
    auto* player = static_cast<ZTesker3*>(geom);
    ZTK3LevelControl* level = game->GetLevelControl();
    const ZOSD* osd = ZOSD::Instance();
    ZItem* item = player->GetRHandItem();
    ZItemTemplate* templ = item ? item->GetItemTemplate() : nullptr;
    // The item and its template are tested separately: magazine and reserve come from the weapon
    // item, capacity and firearm from the weapon template, so one can be missing while the other
    // is there.
    auto* weapon = item && item->IsA<ZItemWeapon>() ? static_cast<ZItemWeapon*>(item) : nullptr;
    auto* weaponTemplate = templ && templ->IsA<ZItemTemplateWeapon>() ? static_cast<ZItemTemplateWeapon*>(templ) : nullptr;
    // An outfit of another class counts as none, which makes the cast to ZTK3TkAs further down
    // valid.
    ZGEOM* outfit = player->m_pCurrentOutfit && player->m_pCurrentOutfit->IsA<ZTK3TkAs>() ? player->m_pCurrentOutfit
                                                                                           : nullptr;
    lua_createtable(L, 0, 26);
    lua_pushinteger(L, lua_Integer(player->GetRef()));
    lua_setfield(L, -2, "ref");
    Flag(L, "alive", !player->IsDead());
    Flag(L, "trespassing", player->IsInUnallowedZone());
    // The camera that saw him keeps it (1 disguised, 2 not) until the tape is taken.
    Flag(L, "recorded", level && ZTK3LevelControl::m_stats.caught_on_tape != 0);
    Field(L, "health", player->m_fHealth);
    // Without a HUD, health reads as full, tension comes from the game data, and the level is 0,
    // hence "neutral".
    Field(L, "health_frac", osd ? PortOsdHealth(osd) : 1.0f);
    Field(L, "tension", osd ? PortOsdTension(osd) : game->m_fTension);
    const int tensionLevel = osd ? PortOsdTensionLevel(osd) : 0;
    lua_pushinteger(L, tensionLevel);
    lua_setfield(L, -2, "tension_level");
    Text(L, "suspicion_level", SuspicionName(tensionLevel));
    // Names whatever is in the right hand, weapon or not: the template's name first, then the
    // item's own, and an empty string for an empty hand.
    Text(L, "weapon", templ ? Named(templ) : item ? Named(item) : "");
    Flag(L, "firearm", weaponTemplate && weaponTemplate->CanFireProjectiles());
    Flag(L, "weapon_detectable", item && item->IsA<ZTK3ItemWeapon>() && !static_cast<ZTK3ItemWeapon*>(item)->IsUndetectable());
    bool disallowed = false;
    // Only a weapon in the right hand can be a disallowed one; a key or tool never is.
    if (weapon && player->GetRHandItemType() != 9) {
        // With no outfit every weapon that gets here is disallowed. Otherwise its template must be
        // on the outfit's list, and a weapon without a template cannot be.
        if (!outfit)
            disallowed = true;
        else
            disallowed = !templ || !static_cast<ZTK3TkAs*>(outfit)->m_AllowedWeapons.Exists(REF(templ->GetRef()));
    }
    Flag(L, "weapon_disallowed", disallowed);
    lua_pushinteger(L, weapon ? weapon->GetProjectilesInMagazine() : 0);
    lua_setfield(L, -2, "ammo_mag");
    lua_pushinteger(L, weapon ? player->GetAmmoFor(weapon) : 0);
    lua_setfield(L, -2, "ammo_reserve");
    lua_pushinteger(L, weaponTemplate ? weaponTemplate->GetDefaultProjectilesPerMagazine() : 0);
    lua_setfield(L, -2, "ammo_capacity");
    // Without a level this is true, as no disguise has been counted.
    Flag(L, "suit_only", !level || level->m_iNumDisguises == 0);
    Text(L, "outfit", outfit ? Named(outfit) : "");
    // The money to spend (what give_money changes and answers), not the sum the missions earned.
    lua_pushinteger(L, game->m_LevelLinking.GetMoney());
    lua_setfield(L, -2, "money");
    lua_pushinteger(L, game->GetDifficulty());
    lua_setfield(L, -2, "difficulty");
    float at[3] = {0.0f, 0.0f, 0.0f};
    player->GetRootPoint(at);
    Field(L, "x", at[0]);
    Field(L, "y", at[1]);
    Field(L, "z", at[2]);
    // A point 100 units along the local negative z axis. Its world position minus that of the
    // origin is the facing direction: a player facing +x gives (100, 0) and, after scaling, fx = 1
    // and fz = 0.
    float ahead[3] = {0.0f, 0.0f, -100.0f};
    player->GetRootPoint(ahead);
    float fx = ahead[0] - at[0], fz = ahead[2] - at[2];
    const float length = std::sqrt(fx * fx + fz * fz);
    // When he faces almost straight up or down, hardly any horizontal part is left; the tiny
    // values are passed on without dividing.
    if (length > 0.0001f) {
        fx /= length;
        fz /= length;
    }
    Field(L, "fx", fx);
    Field(L, "fz", fz);
    Text(L, "room", player->m_pCurrentRoom ? Named(player->m_pCurrentRoom) : "");
    return 1;
}

const luaL_Reg s_aPlayerWorld[] = {{"player", LuaWorldPlayer}, {nullptr, nullptr}};
const luaL_Reg s_aPlayer[] = {{"get", LuaWorldPlayer}, {nullptr, nullptr}};

}  // namespace

// Adds to "world" beside the functions of ModLuaRegisterWorldObjects.
void ModLuaRegisterWorldPlayer(lua_State* L)
{
    ModLuaAddNamespace(L, "world", s_aPlayerWorld);
    ModLuaAddNamespace(L, "player", s_aPlayer);
}
