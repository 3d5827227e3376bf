/*
 * Turns engine callbacks into Lua events and builds the tables those events carry. Weapon uses go
 * into a small ring keyed by target; when a kill comes in, the ring is searched for the weapon
 * that goes with the dead actor, and the actor's own last damage weapon serves as the fallback. A
 * head-shot total sampled at the start of the frame is compared with the live total at the kill,
 * so the frame-begin call has to run before the frame's kills are reported. Names, item types and
 * item classes are worked out by shared helpers, so the actor, kill and item tables agree with
 * each other.
 */
#include "host/mods/api/apihooks.h"

#include "engine/objects/zitem.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3tkas.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/tesker3.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luastate.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

namespace {

// Target and weapon are kept as refs, not pointers, so an entry can outlive its objects; readers
// resolve the ref again before use.
SModWeaponUsed s_aWeaponUsed[kModWeaponUsedRing];
int s_lWeaponUsedNext = 0;
uint32_t s_lFrameHeadShots = 0;

// Never returns null: a missing geom and an unnamed one both give "<NONAME>", so the result can go
// straight to string compares and Lua.
const char* Named(const ZGEOM* geom)
{
    const char* name = geom ? geom->GetName() : nullptr;
    return name ? name : "<NONAME>";
}

// The casts pass null through, so with no game data or another kind of it the count is 0.
uint32_t HeadShots()
{
    const auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    const ZTK3LevelControl* level = game ? game->GetLevelControl() : nullptr;
    return level ? uint32_t(level->m_stats.head_shots) : 0u;
}

bool In(int type, std::initializer_list<int> values)
{
    for (int v : values) {
        if (v == type)
            return true;
    }
    return false;
}

bool Between(int type, int low, int high)
{
    return type >= low && type <= high;
}

// A name that names a container of actors rather than the actor.
bool GroupName(const char* name)
{
    return SDL_strcasecmp(name, "Ground") == 0 || SDL_strcasecmp(name, "Actors") == 0 ||
           SDL_strcasecmp(name, "Characters") == 0 || SDL_strcmp(name, "<NONAME>") == 0;
}

// Climbs from an actor with a generic name to the first parent whose name is not that of a group.
// An actor "Actor" under "Characters" under "Guard_A" is reported as "Guard_A"; with no such
// parent it keeps its own name.
const char* ActorName(const ZTK3Actor* actor)
{
    const char* own = Named(actor);
    if (SDL_strcasecmp(own, "Ground") != 0 && SDL_strcasecmp(own, "Actor") != 0 && SDL_strcmp(own, "<NONAME>") != 0)
        return own;
    for (const ZGEOM* up = actor->ParentGroup(); up; up = up->ParentGroup()) {
        if (!GroupName(Named(up)))
            return Named(up);
    }
    return own;
}

// The item's template (an item instance's own, else the geom itself) and its type.
ZGEOM* TemplateOf(ZGEOM* geom, int* type)
{
    // An item instance is typed from itself, any other geom by its name, and null gets type 0. The
    // template returned for an item is checked for null by the callers.
    if (auto* item = geom && geom->IsA<ZItem>() ? static_cast<ZItem*>(geom) : nullptr) {
        *type = ZTK3ItemTool::GetTK3Type(item);
        return reinterpret_cast<ZGEOM*>(item->GetItemTemplate());
    }
    *type = geom ? int(ZTK3ItemTool::GetTK3Type(geom->GetName())) : 0;
    return geom;
}

}  // namespace

// The tests run in order and some ranges overlap, so the first match wins and moving a test
// changes results. Type 88 is caught as "key" before the mission range 86 to 102 sees it, while 90
// falls through to "mission".
const char* ModItemClassName(int t)
{
    if (t == 0)
        return "none";
    if (In(t, {1, 275, 276, 277}))
        return "lockpick";
    if (Between(t, 2, 3) || Between(t, 10, 20) || In(t, {184, 186}))
        return "pistol";
    if (t == 4 || Between(t, 28, 31))
        return "sniper";
    if (t == 5 || Between(t, 32, 36))
        return "smg";
    if (In(t, {6, 21, 23, 24, 25, 27}))
        return "rifle";
    if (In(t, {7, 26}))
        return "shotgun";
    if (In(t, {8, 182}))
        return "explosive";
    if (t == 9)
        return "detonator";
    if (In(t, {22, 51, 58, 256, int(CC_StunGun_01)}))
        return "sedative";
    if (t == 37 || Between(t, 39, 46) || Between(t, 48, 50) || Between(t, 55, 57) || Between(t, 59, 60) ||
        In(t, {187, 188, 192, 200, 201, 202, 234, 235, 285, 311}) || Between(t, 313, 319))
        return "melee";
    if (t == 38)
        return "fiber_wire";
    if (In(t, {52, 54, 85, 170, 199}))
        return "poison";
    if (In(t, {62, 88, 98, 100, 102, 185, 208, 224, 227, 236, 247, 293}) || Between(t, 144, 159) ||
        Between(t, 249, 253) || Between(t, 303, 308))
        return "key";
    if (Between(t, 68, 83) || In(t, {310, 320}))
        return "ammo";
    if (In(t, {95, 101, 173, 179, 180, 181, 194, 203, 237, 238, 268, 269, 273, 286, 287, 290, 295, 297}) ||
        Between(t, 115, 131))
        return "food";
    if (In(t, {174, 178, 265, 266, 267, 274}) || Between(t, 278, 282))
        return "equipment";
    if (t == 300)
        return "coin";
    // Of this range 88, 98, 100 and 102 were already taken as keys, 95 and 101 as food.
    if (Between(t, 86, 102))
        return "mission";
    if (Between(t, 103, 113))
        return "container";
    return "other";
}

const char* ModOutfitName(unsigned long ref)
{
    ZGEOM* geom = ModRefToGeom(static_cast<long long>(ref));
    return geom && geom->IsA<ZTK3TkAs>() ? Named(geom) : "";
}

// Adds its fields to a table the caller has already left on top of the stack, and leaves that
// table there.
void ModPushItemIdentity(lua_State* L, ZGEOM* geom)
{
    int type = 0;
    ZGEOM* templ = TemplateOf(geom, &type);
    const char* templateName = templ ? Named(templ) : "";
    lua_pushinteger(L, geom ? lua_Integer(geom->GetRef()) : 0);
    lua_setfield(L, -2, "ref");
    lua_pushstring(L, Named(geom));
    lua_setfield(L, -2, "name");
    lua_pushstring(L, templateName);
    lua_setfield(L, -2, "template");
    lua_pushinteger(L, type);
    lua_setfield(L, -2, "type");
    const char* cls = ModItemClassName(type);
    // The template's name decides only where the type gave no real class: type 0 with a template
    // "ammo_x" becomes "ammo", but a type already classed as "pistol" stays so whatever its name.
    if ((SDL_strcmp(cls, "none") == 0 || SDL_strcmp(cls, "other") == 0) && SDL_strncasecmp(templateName, "Ammo_", 5) == 0)
        cls = "ammo";
    lua_pushstring(L, cls);
    lua_setfield(L, -2, "class");
}

// Leaves one new table on the stack. The actor must not be null.
void PushActorTable(lua_State* L, ZTK3Actor* actor)
{
    static const char* const kSpecies[] = {"human", "dog", "rat", "corpse", "wheelchair"};
    static const char* const kRoles[] = {"civilian", "guard", "vip", "target", "other", "police", "optional_target"};
    lua_createtable(L, 0, 16);
    lua_pushinteger(L, lua_Integer(actor->GetRef()));
    lua_setfield(L, -2, "ref");
    lua_pushstring(L, ActorName(actor));
    lua_setfield(L, -2, "name");
    lua_pushstring(L, actor->m_pCurrentRoom ? Named(actor->m_pCurrentRoom) : "");
    lua_setfield(L, -2, "room");
    // The limit matches the five names above; a higher value reads "other" instead of running past
    // the array. The role below does the same with seven.
    lua_pushstring(L, actor->m_eActorSpecies <= 4 ? kSpecies[actor->m_eActorSpecies] : "other");
    lua_setfield(L, -2, "species");
    lua_pushstring(L, actor->m_eCharacterType <= 6 ? kRoles[actor->m_eCharacterType] : "other");
    lua_setfield(L, -2, "role");
    // Actor state 0 counts as dead without asking IsDead, and "alive" is always the opposite of
    // "dead".
    const bool dead = actor->GetActorState() == 0 ? true : actor->IsDead();
    lua_pushboolean(L, !dead);
    lua_setfield(L, -2, "alive");
    lua_pushboolean(L, dead);
    lua_setfield(L, -2, "dead");
    lua_pushboolean(L, (actor->m_lMFlagsLoadSaveMask & 0x200u) != 0);
    lua_setfield(L, -2, "sedated");
    lua_pushnumber(L, actor->GetHitpoints());
    lua_setfield(L, -2, "health");
    float at[3] = {};
    actor->GetRootPoint(at);
    lua_pushnumber(L, at[0]);
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, at[1]);
    lua_setfield(L, -2, "y");
    lua_pushnumber(L, at[2]);
    lua_setfield(L, -2, "z");
    lua_pushstring(L, ModOutfitName(static_cast<unsigned long>(actor->m_rTeskerAs)));
    lua_setfield(L, -2, "outfit");
    ZGEOM* weapon = ModRefToGeom(static_cast<long long>(actor->GetWeaponTemplate()));
    int type = 0;
    TemplateOf(weapon, &type);
    lua_pushstring(L, weapon ? Named(weapon) : "");
    lua_setfield(L, -2, "weapon");
    // Without a weapon the class is an empty string, not the "none" that type 0 would give.
    lua_pushstring(L, weapon ? ModItemClassName(type) : "");
    lua_setfield(L, -2, "weapon_class");
}

void ModPushKillInfo(lua_State* L, ZTK3Actor* actor)
{
    const int64_t ref = int64_t(actor->GetRef());
    ZGEOM* weapon = nullptr;
    // An entry counts only if its weapon ref still resolves. Otherwise the search ends empty and
    // the last damage weapon is used.
    for (const SModWeaponUsed& entry : s_aWeaponUsed) {
        if (entry.m_lTarget == ref && (weapon = ModRefToGeom(entry.m_lWeapon)) != nullptr)
            break;
    }
    if (!weapon)
        weapon = reinterpret_cast<ZGEOM*>(actor->GetLastDamageWeapon());
    int type = 0;
    ZGEOM* templ = weapon ? TemplateOf(weapon, &type) : nullptr;
    const char* weaponClass = weapon ? ModItemClassName(type) : "";
    const uint32_t flags = actor->m_lMFlagsLoadSaveMask;
    const bool accident = (flags & ZTK3Actor::kFlagAccidentKilled) != 0;
    // An accident is credited to the player even when the damage flag is not set.
    const bool byVestro = accident || (flags & ZTK3Actor::kFlagDamageFromPlayer) != 0;
    lua_createtable(L, 0, 10);
    // Accident outranks the weapon's class, and "unknown" is left for kills with no weapon found.
    lua_pushstring(L, accident ? "accident" : weaponClass[0] ? weaponClass : "unknown");
    lua_setfield(L, -2, "cause");
    lua_pushstring(L, templ ? Named(templ) : weapon ? Named(weapon) : "");
    lua_setfield(L, -2, "weapon");
    lua_pushstring(L, weaponClass);
    lua_setfield(L, -2, "weapon_class");
    lua_pushboolean(L, accident);
    lua_setfield(L, -2, "accident");
    lua_pushboolean(L, byVestro);
    lua_setfield(L, -2, "by_vestro");
    // The counter covers the whole level, not this actor: with 3 at the frame's start and 4 now,
    // the flag is true.
    lua_pushboolean(L, HeadShots() > s_lFrameHeadShots);
    lua_setfield(L, -2, "headshot");
    // What the player wore at the kill.
    const auto* player = g_pGameData ? dynamic_cast<ZTesker3*>(g_pGameData->GetPlayer(0)) : nullptr;
    const ZGEOM* outfit = player ? player->m_pCurrentOutfit : nullptr;
    lua_pushstring(L, outfit ? Named(outfit) : "");
    lua_setfield(L, -2, "disguise");
    // A non-null outfit implies a non-null player, so the order of this test protects the
    // dereference.
    lua_pushboolean(L, outfit && outfit == player->m_pDefaultOutfit);
    lua_setfield(L, -2, "disguise_suit");
}

// An index out of range answers entry 0, so the reference is always valid.
const SModWeaponUsed& ModWeaponUsedEntry(int index)
{
    return s_aWeaponUsed[index >= 0 && index < kModWeaponUsedRing ? index : 0];
}

int ModWeaponUsedNext()
{
    return s_lWeaponUsedNext;
}

void ModLuaEquipmentFrameBegin()
{
    s_lFrameHeadShots = HeadShots();
}

// Samples the head-shot total again as well: against an old baseline of 5, a counter restarted at
// 0 would hide new head shots until the next frame begins.
void ModLuaEquipmentReset()
{
    SDL_zeroa(s_aWeaponUsed);
    s_lWeaponUsedNext = 0;
    s_lFrameHeadShots = HeadShots();
}

void PortModOnWeaponFired(unsigned long weapon)
{
    lua_State* L = g_ModLua.m_pState;
    if (!L)
        return;
    lua_pushinteger(L, lua_Integer(weapon));
    FireEvent("weapon_fired", 1);
}

// Works without a Lua state. A known target is updated in place and the write index stays put;
// only a new target advances it, from 31 back to 0.
void PortModOnWeaponUsed(unsigned long weapon, unsigned long target)
{
    for (SModWeaponUsed& entry : s_aWeaponUsed) {
        if (entry.m_lTarget == int64_t(target)) {
            entry.m_lWeapon = int64_t(weapon);
            return;
        }
    }
    s_aWeaponUsed[s_lWeaponUsedNext] = {int64_t(target), int64_t(weapon)};
    s_lWeaponUsedNext = (s_lWeaponUsedNext + 1) % kModWeaponUsedRing;
}

void PortModOnActorKilled(unsigned long ref)
{
    lua_State* L = g_ModLua.m_pState;
    if (!L)
        return;
    // At its deepest the stack holds the actor table, the kill table and one value being set.
    luaL_checkstack(L, 4, "actor_killed");
    ZGEOM* geom = ModRefToGeom(static_cast<long long>(ref));
    if (geom && geom->IsA<ZTK3Actor>()) {
        auto* actor = static_cast<ZTK3Actor*>(geom);
        PushActorTable(L, actor);
        ModPushKillInfo(L, actor);
    } else {
        // Both branches push exactly two values, as the event call expects. A ref that is no actor
        // reaches listeners as a plain number with nil for the kill info.
        lua_pushinteger(L, lua_Integer(ref));
        lua_pushnil(L);
    }
    FireEvent("actor_killed", 2);
}

bool PortModSuppressMissionOutcome(bool failed, const char* reason)
{
    lua_State* L = g_ModLua.m_pState;
    if (!L)
        return false;
    const char* kind = failed ? "fail" : "complete";
    if (!reason)
        reason = "";
    SDL_Log("mods: stock mission %s (%s)", kind, reason);
    lua_pushstring(L, kind);
    lua_pushstring(L, reason);
    FireEvent("mission_outcome", 2);
    // Read after the event has fired, so a listener that changes the rules in its handler affects
    // this very outcome. Listeners hear of the outcome whether or not it is suppressed.
    if (!g_ModLua.m_bCustomRules)
        return false;
    SDL_Log("mods: suppressed stock mission %s (%s)", kind, reason);
    return true;
}

void ModLuaOutcomeSuppressReset()
{
    g_ModLua.m_bCustomRules = 0;
}
