// The equipment part of kvn.world (outfits, item templates, spawning items, arming actors) and
// kvn.weapons (the weapon templates' static stats). Everything acts on the scene's live objects.
#include "host/mods/api/apiequipment.h"

#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3tkas.h"
#include "game/player/tk3inventory.h"
#include "host/mods/api/apihooks.h"
#include "host/mods/api/apiworld.h"
#include "host/mods/lua/luaconv.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <cmath>

namespace {

constexpr unsigned kItemTag = 1230259533u;   // "ITEM", I in the highest byte
constexpr float kDegreesToRadians = 0.017453292f;

// Carries the wanted name into the scene walk and the result out; m_pFound stays null without a
// match.
struct SFindTemplate {
    const char* m_pName;
    ZItemTemplate* m_pFound;
};

// Returning true goes on to the next record, false ends the walk at the first match.
bool FindTemplateVisit(void* context, ZBaseGeom* record)
{
    auto* find = static_cast<SFindTemplate*>(context);
    ZGEOM* geom = record->m_pGeom;
    if (!geom || !geom->IsA<ZItemTemplate>())
        return true;
    // The whole name must match, in any case.
    if (SDL_strcasecmp(ModRecordName(record), find->m_pName) != 0)
        return true;
    find->m_pFound = static_cast<ZItemTemplate*>(geom);
    return false;
}

// The first weapon template whose name contains the text, any case.
struct SFindWeapon {
    const char* m_pText;
    ZItemTemplateWeapon* m_pFound;
};

bool FindWeaponVisit(void* context, ZBaseGeom* record)
{
    auto* find = static_cast<SFindWeapon*>(context);
    ZGEOM* geom = record->m_pGeom;
    if (!geom || !geom->IsA<ZItemTemplateWeapon>() || !SDL_strcasestr(ModRecordName(record), find->m_pText))
        return true;
    find->m_pFound = static_cast<ZItemTemplateWeapon*>(geom);
    return false;
}

// m_iCount is the last index filled. The visitors raise it before storing, so the Lua list starts
// at 1 and has no gaps.
struct SList {
    lua_State* m_pL;
    lua_Integer m_iCount;
};

void PushNumber(lua_State* L, const char* name, lua_Number value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, -2, name);
}

bool OutfitVisit(void* context, ZBaseGeom* record)
{
    auto* list = static_cast<SList*>(context);
    ZGEOM* geom = record->m_pGeom;
    if (geom && geom->IsA<ZTK3TkAs>()) {
        // The result table must be on the stack top when the visitor is entered. Pushing the entry
        // moves it to -2, and lua_rawseti pops the entry, so each visit leaves the stack as it
        // found it.
        ModPushOutfit(list->m_pL, static_cast<ZTK3TkAs*>(geom));
        lua_rawseti(list->m_pL, -2, ++list->m_iCount);
    }
    return true;
}

bool TemplateVisit(void* context, ZBaseGeom* record)
{
    auto* list = static_cast<SList*>(context);
    ZGEOM* geom = record->m_pGeom;
    if (!geom || !geom->IsA<ZItemTemplate>())
        return true;
    lua_State* L = list->m_pL;
    const char* name = ModRecordName(record);
    lua_createtable(L, 0, 5);
    lua_pushinteger(L, lua_Integer(geom->GetRef()));
    lua_setfield(L, -2, "ref");
    lua_pushstring(L, name);
    lua_setfield(L, -2, "name");
    const int type = ZTK3Inventory::GetItemType(geom);
    lua_pushinteger(L, type);
    lua_setfield(L, -2, "type");
    const char* cls = ModItemClassName(type);
    // Ammunition is told by its name, but just where the item type gives no class of its own.
    // "ammo_x" of class "none" becomes "ammo", while a template with another class keeps it.
    if ((SDL_strcmp(cls, "none") == 0 || SDL_strcmp(cls, "other") == 0) && SDL_strncasecmp(name, "Ammo_", 5) == 0)
        cls = "ammo";
    lua_pushstring(L, cls);
    lua_setfield(L, -2, "class");
    lua_pushboolean(L, geom->IsA<ZItemTemplateWeapon>());
    lua_setfield(L, -2, "is_weapon");
    lua_rawseti(L, -2, ++list->m_iCount);
    return true;
}

bool WeaponVisit(void* context, ZBaseGeom* record)
{
    auto* list = static_cast<SList*>(context);
    ZGEOM* geom = record->m_pGeom;
    if (!geom || !geom->IsA<ZItemTemplateWeapon>())
        return true;
    auto* weapon = static_cast<ZItemTemplateWeapon*>(geom);
    lua_State* L = list->m_pL;
    lua_createtable(L, 0, 7);
    lua_pushinteger(L, lua_Integer(geom->GetRef()));
    lua_setfield(L, -2, "ref");
    lua_pushstring(L, ModRecordName(record));
    lua_setfield(L, -2, "name");
    // These five keys are also accepted by set_stats, so a listed value can be changed and written
    // back under the same name.
    PushNumber(L, "damage", weapon->m_fDamageMultiplier);
    PushNumber(L, "impact", weapon->m_fImpact);
    PushNumber(L, "spread", weapon->m_fPrecisionDeg);
    PushNumber(L, "shot_time", weapon->m_fTimeBetweenShot);
    PushNumber(L, "range", weapon->m_fFarRange);
    lua_rawseti(L, -2, ++list->m_iCount);
    return true;
}

int LuaWorldOutfits(lua_State* L)
{
    // Pushed before the walk because the visitor stores into the table on the stack top.
    lua_newtable(L);
    SList list{L, 0};
    ModWalkScene(OutfitVisit, &list);
    return 1;
}

int LuaWorldItemTemplates(lua_State* L)
{
    lua_newtable(L);
    SList list{L, 0};
    ModWalkScene(TemplateVisit, &list);
    return 1;
}

int LuaWorldSpawnItem(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    // Finite, and inside float range: the place becomes the item's matrix.
    const float x = ModCheckFiniteFloat(L, 2), y = ModCheckFiniteFloat(L, 3), z = ModCheckFiniteFloat(L, 4);
    const float yaw = ModOptFiniteFloat(L, 5, 0.0f);
    ZItemTemplate* itemTemplate = FindTemplate(name);
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    // A missing template, a missing scene root and a failed creation all end as a null item, and
    // so as nil in Lua.
    ZItem* item = itemTemplate && root ? itemTemplate->CreateItem(root, kItemTag, false, false) : nullptr;
    if (!item) {
        lua_pushnil(L);
        return 1;
    }
    item->SetState(IS_NORMAL, nullptr);
    // Whole turns are taken off before the conversion, which keeps precision for large angles: 725
    // becomes 5 degrees.
    const float a = std::fmod(yaw, 360.0f) * kDegreesToRadians;
    const float c = std::cos(a), s = std::sin(a);
    // A rotation about the y axis. Yaw 0 gives the identity; at 90 the first row is about 0, 0, -1
    // and the last 1, 0, 0.
    const float matrix[9] = {c, 0.0f, -s, 0.0f, 1.0f, 0.0f, s, 0.0f, c};
    const float position[3] = {x, y, z};
    item->Place(matrix, position);
    lua_pushinteger(L, lua_Integer(item->GetRef()));
    return 1;
}

int LuaWorldSetActorWeapon(lua_State* L)
{
    ZGEOM* geom = CheckGeomArg(L, 1);
    const char* name = luaL_checkstring(L, 2);
    // Anything that is not an actor becomes null and is answered with false below, as is a name
    // that belongs to no weapon template.
    ZTK3Actor* actor = geom && geom->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(geom) : nullptr;
    ZItemTemplate* itemTemplate = FindTemplate(name);
    if (!actor || !itemTemplate || !itemTemplate->IsA<ZItemTemplateWeapon>()) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // The template is set before CreateWeapon runs. An actor without the created flag gets the
    // template and nothing else.
    actor->SetWeaponTemplate(itemTemplate->GetRef());
    if (actor->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagWeaponCreated) {
        // Fetched before ResetWeapon, after which GetWeapon can no longer be relied on for the old
        // weapon.
        ZGEOM* old = ZGEOM::RefToPtr(actor->GetWeapon());
        actor->ResetWeapon();
        actor->CreateWeapon();
        // The replaced weapon is hidden, not destroyed, and this waits until the new one has been
        // created.
        if (old && old->IsA<ZItem>())
            static_cast<ZItem*>(old)->SetState(IS_HIDE, nullptr);
    }
    lua_pushboolean(L, 1);
    return 1;
}

int LuaWeaponsList(lua_State* L)
{
    lua_newtable(L);
    SList list{L, 0};
    ModWalkScene(WeaponVisit, &list);
    return 1;
}

// Works in two passes: every given stat is checked first, and the weapon is written after that. A
// bad value thus raises an error with no stat changed. Returns false when no weapon is found.
int LuaWeaponsSetStats(lua_State* L)
{
    // The type decides the lookup: an integer is a ref and a string is a name, even "12". A float
    // such as 12.0 raises a type error.
    if (!lua_isinteger(L, 1) && lua_type(L, 1) != LUA_TSTRING)
        return luaL_typeerror(L, 1, "integer or string");
    luaL_checktype(L, 2, LUA_TTABLE);
    // Ties each Lua key to the template member it sets. m_bGiven tells a stat that was left out
    // from one given as 0.
    struct SStat {
        const char* m_pKey;
        float ZItemTemplateWeapon::*m_pField;
        bool m_bGiven;
        float m_fValue;
    } stats[] = {
        {"damage", &ZItemTemplateWeapon::m_fDamageMultiplier, false, 0.0f},
        {"impact", &ZItemTemplateWeapon::m_fImpact, false, 0.0f},
        {"spread", &ZItemTemplateWeapon::m_fPrecisionDeg, false, 0.0f},
        {"shot_time", &ZItemTemplateWeapon::m_fTimeBetweenShot, false, 0.0f},
        {"near_range", &ZItemTemplateWeapon::m_fNearRange, false, 0.0f},
        {"range", &ZItemTemplateWeapon::m_fFarRange, false, 0.0f},
        {"velocity", &ZItemTemplateWeapon::m_fMuzzleVelocity, false, 0.0f},
    };
    for (SStat& stat : stats) {
        lua_getfield(L, 2, stat.m_pKey);
        int isNumber = 0;
        const lua_Number value = lua_tonumberx(L, -1, &isNumber);
        lua_pop(L, 1);
        // Missing and non-numeric stats are skipped and keep their current value; numeric strings
        // are taken.
        if (!isNumber)
            continue;
        // A value that is no finite float would reach every shot of the weapon.
        if (!std::isfinite(value) || std::fabs(value) > 3.4e38)
            return luaL_error(L, "bad stat '%s' (finite number expected)", stat.m_pKey);
        stat.m_bGiven = true;
        stat.m_fValue = float(value);
    }
    ZItemTemplateWeapon* weapon = nullptr;
    if (lua_isinteger(L, 1)) {
        // The ref may name a template or a weapon item. For an item the stats go to its template,
        // not to that one item.
        ZGEOM* geom = ModRefToGeom(lua_tointeger(L, 1));
        if (geom && geom->IsA<ZItemTemplateWeapon>())
            weapon = static_cast<ZItemTemplateWeapon*>(geom);
        else if (geom && geom->IsA<ZItemWeapon>())
            weapon = static_cast<ZItemWeapon*>(geom)->GetWeaponTemplate();
    } else {
        // The string is an argument and stays on the stack, so the pointer holds for the whole
        // walk. With several names containing the text, the first one visited is used.
        SFindWeapon find{lua_tostring(L, 1), nullptr};
        ModWalkScene(FindWeaponVisit, &find);
        weapon = find.m_pFound;
    }
    if (!weapon) {
        lua_pushboolean(L, 0);
        return 1;
    }
    for (const SStat& stat : stats) {
        if (stat.m_bGiven)
            weapon->*stat.m_pField = stat.m_fValue;
    }
    lua_pushboolean(L, 1);
    return 1;
}

const luaL_Reg s_aWorldEquipment[] = {
    {"outfits", LuaWorldOutfits},
    {"item_templates", LuaWorldItemTemplates},
    {"spawn_item", LuaWorldSpawnItem},
    {"set_actor_weapon", LuaWorldSetActorWeapon},
    {nullptr, nullptr},
};
const luaL_Reg s_aWeapons[] = {{"list", LuaWeaponsList}, {"set_stats", LuaWeaponsSetStats}, {nullptr, nullptr}};

}  // namespace

ZItemTemplate* FindTemplate(const char* name)
{
    // Null and empty names are turned away before the walk, so callers can pass on a Lua string
    // unchecked.
    if (!name || !name[0])
        return nullptr;
    SFindTemplate find{name, nullptr};
    ModWalkScene(FindTemplateVisit, &find);
    return find.m_pFound;
}

// Leaves the new table on the stack top for the caller to store; OutfitVisit puts it into its
// list.
void ModPushOutfit(lua_State* L, ZTK3TkAs* outfit)
{
    lua_createtable(L, 0, 5);
    lua_pushinteger(L, lua_Integer(outfit->GetRef()));
    lua_setfield(L, -2, "ref");
    lua_pushstring(L, ModRecordName(outfit->m_pBaseGeom));
    lua_setfield(L, -2, "name");
    lua_pushinteger(L, outfit->m_iGroup);
    lua_setfield(L, -2, "group");
    lua_pushinteger(L, int(outfit->m_eQuality));
    lua_setfield(L, -2, "quality");
    lua_pushboolean(L, ModOutfitIsSuit(outfit));
    lua_setfield(L, -2, "suit");
}

void ModLuaRegisterEquipmentWorld(lua_State* L)
{
    ModLuaAddNamespace(L, "world", s_aWorldEquipment);
    ModLuaAddNamespace(L, "weapons", s_aWeapons);
}
