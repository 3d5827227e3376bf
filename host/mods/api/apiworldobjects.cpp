// kvn.world's scene functions: the actors and their roles and hit points, loose items, named
// objects, positions, explosions, distractions and the ray.
#include "host/mods/api/apihooks.h"
#include "host/mods/api/apiworld.h"

#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptservices.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/map/ingamemap.h"
#include "game/gui/map/mapicons.h"
#include "game/gui/map/mapobjects.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luastate.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Gives Lua mods their functions for reading and changing the running scene. Listing and searching
// functions hand a visitor and a small context struct to ModWalkScene; the visitor fills a Lua
// table or stores a match, and its return value decides whether the walk goes on. Explosions and
// distractions collect refs first and resolve each one again just before acting on it. Object
// arguments go through CheckGeomArg, and a missing or unsuitable object is mostly answered with
// nil, false or no value. The functions reach Lua through one table, registered at the end.
constexpr int kNearbyMax = 64;

// Expects the table on top of the stack; the pushed value moves it to -2, and lua_setfield pops
// the value again, so the stack ends as it began.
void PushField(lua_State* L, const char* name, lua_Number value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, -2, name);
}

// The player is refused even if he passes the type test, so the role and hit point functions
// cannot be turned on him.
ZTK3Actor* ActorArg(lua_State* L, int index)
{
    ZGEOM* geom = CheckGeomArg(L, index);
    if (!geom || !geom->IsA<ZTK3Actor>() || geom == ModScenePlayer())
        return nullptr;
    return static_cast<ZTK3Actor*>(geom);
}

ZItem* ItemArg(lua_State* L, int index)
{
    ZGEOM* geom = CheckGeomArg(L, index);
    return geom && geom->IsA<ZItem>() ? static_cast<ZItem*>(geom) : nullptr;
}

// --- actors ---

struct SActorList {
    lua_State* m_pL;
    // The last index written; it is incremented before use, so the Lua list starts at 1.
    lua_Integer m_iCount;
};

bool ActorListVisit(void* context, ZBaseGeom* record)
{
    auto* list = static_cast<SActorList*>(context);
    if (ZTK3Actor* actor = ModRecordActor(record)) {
        // Leaves the actor's table on top with the list at -2, which is where lua_rawseti expects
        // it.
        PushActorTable(list->m_pL, actor);
        lua_rawseti(list->m_pL, -2, ++list->m_iCount);
    }
    return true;
}

int LuaWorldActors(lua_State* L)
{
    lua_newtable(L);
    SActorList list{L, 0};
    ModWalkScene(ActorListVisit, &list);
    return 1;
}

int LuaWorldActor(lua_State* L)
{
    ZTK3Actor* actor = ActorArg(L, 1);
    if (!actor) {
        lua_pushnil(L);
        return 1;
    }
    PushActorTable(L, actor);
    return 1;
}

struct SRole {
    const char* m_pName;
    // Written to the actor's m_eCharacterType; 3 and 6 also put him on the level's target list.
    uint32_t m_uValue;
    // Map icon for a living actor of this role.
    int32_t m_iIcon;
};
// "guard" and "enemy" are two names for the same value and icon.
const SRole kRoles[] = {
    {"civilian", 0, 12}, {"guard", 1, 11}, {"enemy", 1, 11}, {"vip", 2, 23},
    {"target", 3, 13},   {"police", 5, 20}, {"optional_target", 6, 28},
};

// Changes the role in three places that must agree: the actor's type, his map icon and the level's
// target list. An unknown role name or a ref that is no game actor answers false before anything
// is touched; a second argument that is no string raises a Lua error.
int LuaWorldSetActorRole(lua_State* L)
{
    ZTK3Actor* actor = ActorArg(L, 1);
    const char* name = luaL_checkstring(L, 2);
    const SRole* role = nullptr;
    for (const SRole& r : kRoles) {
        if (SDL_strcasecmp(r.m_pName, name) == 0)
            role = &r;
    }
    if (!actor || !role) {
        lua_pushboolean(L, 0);
        return 1;
    }
    actor->m_eCharacterType = role->m_uValue;
    const uint64_t ref = actor->GetRef();
    if (CIngameMap* map = GameIngameMap()) {
        if (SIconInstance* icon = map->GetIcon(ref)) {
            // A copy, so the argument of RemoveIcon does not point at the entry being removed.
            const SIconInstance old = *icon;
            map->RemoveIcon(&old);
        }
        SIconInstance icon;
        icon.m_rGeom = ref;
        // A dead actor keeps a dead icon whatever his new role.
        icon.m_eType = actor->IsDead() ? actor->GetDeadIcon() : role->m_iIcon;
        map->AddIcon(&icon, false);
    }
    const auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (ZTK3LevelControl* level = game ? game->GetLevelControl() : nullptr) {
        const bool target = role->m_uValue == 3 || role->m_uValue == 6;
        // GetTargetNum counts slots from 0 and answers a negative number when the ref is not
        // listed, while SetTargetNum is given the slot plus one: an actor found at 2 is cleared
        // with (0, 3).
        const int slot = level->GetTargetNum(static_cast<unsigned long>(ref));
        if (!target && slot >= 0) {
            level->SetTargetNum(0, slot + 1);
        } else if (target && slot < 0) {
            // Ref 0 marks a free slot, so looking it up finds room for the new target. With no
            // free slot the list stays unchanged, and the role and icon still change.
            const int empty = level->GetTargetNum(0);
            if (empty >= 0)
                level->SetTargetNum(static_cast<unsigned long>(ref), empty + 1);
        }
    }
    lua_pushboolean(L, 1);
    return 1;
}

int LuaWorldSetActorHp(lua_State* L)
{
    ZTK3Actor* actor = ActorArg(L, 1);
    // Checked before the actor is tested, so a bad number is reported even when the ref is no
    // actor.
    const float hp = ModCheckFiniteFloat(L, 2);
    if (actor)
        actor->InitializeHitpoints(hp);
    lua_pushboolean(L, actor != nullptr);
    return 1;
}

// --- items ---

struct SItemList {
    lua_State* m_pL;
    lua_Integer m_iCount;
};

bool ItemListVisit(void* context, ZBaseGeom* record)
{
    auto* list = static_cast<SItemList*>(context);
    ZGEOM* geom = record->m_pGeom;
    // Containers are left out although they pass the item test.
    if (!geom || !geom->IsA<ZItem>() || geom->IsA<ZItemContainer>())
        return true;
    auto* item = static_cast<ZItem*>(geom);
    lua_State* L = list->m_pL;
    lua_createtable(L, 0, 11);
    ModPushItemIdentity(L, geom);
    lua_pushboolean(L, geom->IsA<ZItemWeapon>());
    lua_setfield(L, -2, "is_weapon");
    lua_pushboolean(L, item->GetItemOwner() != nullptr);
    lua_setfield(L, -2, "owned");
    lua_pushinteger(L, lua_Integer(item->GetState()));
    lua_setfield(L, -2, "state");
    float m[9];
    float at[3] = {0.0f, 0.0f, 0.0f};
    // The rotation in `m` is required by the call but not reported.
    item->GetItemRootTM(m, at);
    PushField(L, "x", at[0]);
    PushField(L, "y", at[1]);
    PushField(L, "z", at[2]);
    lua_rawseti(L, -2, ++list->m_iCount);
    return true;
}

int LuaWorldItems(lua_State* L)
{
    lua_newtable(L);
    SItemList list{L, 0};
    ModWalkScene(ItemListVisit, &list);
    return 1;
}

// Exchanges position and rotation of two items that lie free; if either has an owner, nothing
// moves and the answer is false.
int LuaWorldSwapItems(lua_State* L)
{
    ZItem* a = ItemArg(L, 1);
    ZItem* b = ItemArg(L, 2);
    if (!a || !b || a->GetItemOwner() || b->GetItemOwner()) {
        lua_pushboolean(L, 0);
        return 1;
    }
    float ma[9], pa[3], mb[9], pb[3];
    // Both places are read before either item moves; otherwise the second read could return the
    // spot just given away.
    a->GetItemRootTM(ma, pa);
    b->GetItemRootTM(mb, pb);
    a->Place(mb, pb);
    b->Place(ma, pa);
    lua_pushboolean(L, 1);
    return 1;
}

// --- names ---

struct SFind {
    const char* m_pText;
    // The first match in walk order; null while nothing was found.
    ZBaseGeom* m_pFound;
    // True compares the whole name and wants a record with an object; false takes any record whose
    // name contains the text.
    bool m_bExact;
};

bool ContainsNoCase(const char* text, const char* part)
{
    const size_t n = std::strlen(part);
    for (const char* at = text; *at; ++at) {
        if (SDL_strncasecmp(at, part, n) == 0)
            return true;
    }
    // Reached with an empty part only when the text is empty too; an empty part matches any text.
    return n == 0;
}

bool FindVisit(void* context, ZBaseGeom* record)
{
    auto* find = static_cast<SFind*>(context);
    const char* name = record->GetName();
    if (find->m_bExact) {
        // The object is required here because LuaWorldRef reads its ref without a further test.
        if (name && record->m_pGeom && SDL_strcasecmp(name, find->m_pText) == 0) {
            find->m_pFound = record;
            return false;
        }
        return true;
    }
    // ModRecordName stands in "<NONAME>" for a missing name, so searching for "noname" also finds
    // unnamed records.
    if (ContainsNoCase(ModRecordName(record), find->m_pText)) {
        find->m_pFound = record;
        return false;
    }
    return true;
}

int LuaWorldFindGeom(lua_State* L)
{
    SFind find{luaL_checkstring(L, 1), nullptr, false};
    ModWalkScene(FindVisit, &find);
    if (!find.m_pFound)
        lua_pushnil(L);
    else
        lua_pushinteger(L, find.m_pFound->m_pGeom ? lua_Integer(find.m_pFound->m_pGeom->GetRef()) : 0);
    return 1;
}

int LuaWorldRef(lua_State* L)
{
    size_t length = 0;
    const char* name = luaL_checklstring(L, 1, &length);
    // A length that differs from strlen means a zero byte inside the Lua string, which would
    // silently cut the name short.
    if (length == 0 || !g_pEngineData || !g_pEngineData->m_pRoot || std::strlen(name) != length) {
        lua_pushnil(L);
        return 1;
    }
    // A backslash marks a path, which the engine database resolves itself; a plain name is
    // searched by the scene walk, ignoring case.
    if (std::strchr(name, '\\')) {
        const unsigned long ref = g_pEngineData->GetREFByName(name);
        if (ref)
            lua_pushinteger(L, lua_Integer(ref));
        else
            lua_pushnil(L);
        return 1;
    }
    SFind find{name, nullptr, true};
    ModWalkScene(FindVisit, &find);
    if (find.m_pFound)
        lua_pushinteger(L, lua_Integer(find.m_pFound->m_pGeom->GetRef()));
    else
        lua_pushnil(L);
    return 1;
}

struct SNearby {
    lua_State* m_pL;
    float m_vAt[3];
    // Kept in double, so a large Lua number is not narrowed before the comparison.
    double m_dRadius;
    lua_Integer m_iCount;
};

bool NearbyVisit(void* context, ZBaseGeom* record)
{
    auto* near = static_cast<SNearby*>(context);
    if (!record->GetName() || !record->m_lPrim)
        return true;
    float p[3] = {0.0f, 0.0f, 0.0f};
    record->GetRootPoint(p);
    const double dx = p[0] - near->m_vAt[0], dy = p[1] - near->m_vAt[1], dz = p[2] - near->m_vAt[2];
    const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Negated so that a NaN distance or radius fails the test and skips the record.
    if (!(dist <= near->m_dRadius))
        return true;
    lua_State* L = near->m_pL;
    lua_createtable(L, 0, 5);
    lua_pushstring(L, record->GetName());
    lua_setfield(L, -2, "name");
    PushField(L, "dist", dist);
    PushField(L, "x", p[0]);
    PushField(L, "y", p[1]);
    PushField(L, "z", p[2]);
    lua_rawseti(L, -2, ++near->m_iCount);
    // Ends the walk once the 64th entry is stored. The list is the first 64 in walk order, not the
    // 64 nearest, and it is not sorted.
    return near->m_iCount < kNearbyMax;
}

int LuaWorldNearbyGeoms(lua_State* L)
{
    // Any number: math.huge takes every mesh, a NaN none.
    const double radius = luaL_optnumber(L, 1, 1500.0);
    lua_newtable(L);
    ZGEOM* player = ModScenePlayer();
    // Without a player there is no centre to measure from, and the table stays empty.
    if (!player || !player->m_pBaseGeom)
        return 1;
    SNearby near{L, {0.0f, 0.0f, 0.0f}, radius, 0};
    player->GetRootPoint(near.m_vAt);
    ModWalkScene(NearbyVisit, &near);
    return 1;
}

// --- positions ---

int LuaWorldGetPos(lua_State* L)
{
    ZGEOM* geom = CheckGeomArg(L, 1);
    // Returns no values at all, which Lua code reads as nil for each coordinate.
    if (!geom || !geom->m_pBaseGeom)
        return 0;
    float p[3] = {0.0f, 0.0f, 0.0f};
    if (lua_toboolean(L, 2))
        SDL_memcpy(p, geom->m_pBaseGeom->m_Cen, sizeof(p));
    // Turns the local point in `p` into a world position in place: the object's origin by default,
    // m_Cen when the second argument is true.
    geom->m_pBaseGeom->GetRootPoint(p);
    lua_pushnumber(L, p[0]);
    lua_pushnumber(L, p[1]);
    lua_pushnumber(L, p[2]);
    return 3;
}

int LuaWorldSetPos(lua_State* L)
{
    ZGEOM* geom = CheckGeomArg(L, 1);
    // All three coordinates are checked before the object, so a bad one raises an error even for a
    // ref that resolves to nothing.
    const float p[3] = {ModCheckFiniteFloat(L, 2), ModCheckFiniteFloat(L, 3), ModCheckFiniteFloat(L, 4)};
    if (!geom || !geom->m_pBaseGeom) {
        lua_pushboolean(L, 0);
        return 1;
    }
    MoveGeomWorldPos(geom, p);
    lua_pushboolean(L, 1);
    return 1;
}

// --- explode, distract ---

struct SBlast {
    float m_vAt[3];
    float m_fRadius, m_fDamage, m_fForce;
    unsigned long m_lAttacker;
    // Actors within the radius, both hurt and killed.
    lua_Integer m_iCount;
};

// Damage falls off in a straight line from the centre to the radius. With radius 450, damage 120
// and force 35, an actor 225 away has falloff 0.5 and takes 60: with 100 hit points he survives,
// with 60 he dies by a force of 0.9 * 35 = 31.5.
void Blast(SBlast* blast, ZTK3Actor* actor)
{
    float a[3] = {0.0f, 0.0f, 0.0f};
    actor->GetRootPoint(a);
    const float dx = a[0] - blast->m_vAt[0], dy = a[1] - blast->m_vAt[1], dz = a[2] - blast->m_vAt[2];
    const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(dist <= blast->m_fRadius))
        return;
    const float falloff = 1.0f - dist / blast->m_fRadius;
    // The push used within one unit of the centre, where dividing by the distance gives no useful
    // direction. The upward 0.45 stays in both cases.
    float direction[3] = {0.0f, 0.45f, 1.0f};
    if (dist > 1.0f) {
        direction[0] = dx / dist;
        direction[2] = dz / dist;
    }
    if (falloff * blast->m_fDamage < actor->GetHitpoints())
        actor->TakeDamage(falloff * blast->m_fDamage);
    else
        actor->DieByForce(blast->m_vAt, direction, (falloff + 0.4f) * blast->m_fForce, blast->m_lAttacker);
    ++blast->m_iCount;
}

// The game actor a collected ref still resolves to, else null.
ZTK3Actor* CollectedActor(unsigned long ref)
{
    ZGEOM* geom = ModRefToGeom(static_cast<long long>(ref));
    return geom && geom->m_pBaseGeom ? ModRecordActor(geom->m_pBaseGeom) : nullptr;
}

}  // namespace

unsigned short ModMessageId(const char* name)
{
    char lower[64];
    // The fixed messages are looked up in lower case, with the name cut to 63 characters;
    // registering below uses the name as given.
    SDL_strlcpy(lower, name, sizeof(lower));
    for (char* c = lower; *c; ++c)
        *c = char(SDL_tolower(static_cast<unsigned char>(*c)));
    unsigned short id = ScriptEngine::GetRegisterZMessageID(lower);
    if (id == 0 && g_pEngineData)
        id = g_pEngineData->RegisterZMsg(name, 0, nullptr, 0);
    return id;
}

namespace {

unsigned long PlayerRef()
{
    ZGEOM* player = ModScenePlayer();
    return player ? player->GetRef() : 0;
}

int LuaWorldExplode(lua_State* L)
{
    SBlast blast{};
    for (int i = 0; i < 3; ++i)
        blast.m_vAt[i] = ModCheckFiniteFloat(L, i + 1);
    blast.m_fRadius = ModOptFiniteFloat(L, 4, 450.0f);
    blast.m_fDamage = ModOptFiniteFloat(L, 5, 120.0f);
    blast.m_fForce = ModOptFiniteFloat(L, 6, 35.0f);
    // Blast divides by the radius, so zero or less ends here with 0 actors and no screen shake.
    if (!(blast.m_fRadius > 0.0f) || !std::isfinite(blast.m_fRadius)) {
        lua_pushinteger(L, 0);
        return 1;
    }
    blast.m_lAttacker = PlayerRef();
    std::vector<unsigned long> refs;
    ModCollectRefs(true, refs);
    for (unsigned long ref : refs) {
        // An earlier blast in this loop may have changed the scene, so a ref that no longer leads
        // to a game actor is skipped.
        if (ZTK3Actor* actor = CollectedActor(ref))
            Blast(&blast, actor);
    }
    SModPresentState& present = g_ModLua.m_Present;
    // Taking the larger value keeps a stronger or longer shake that is already running. The shake
    // comes even when nobody was in range.
    present.m_fShakeStrength = SDL_max(present.m_fShakeStrength, 10.0f);
    present.m_fShakeTime = SDL_max(present.m_fShakeTime, 0.45f);
    lua_pushinteger(L, blast.m_iCount);
    return 1;
}

struct SDistract {
    float m_vAt[3];
    float m_fRadius;
    unsigned short m_uMessage;
    lua_Integer m_iCount;
};

void Distract(SDistract* distract, ZTK3Actor* actor)
{
    if (actor->IsDead())
        return;
    float a[3] = {0.0f, 0.0f, 0.0f};
    actor->GetRootPoint(a);
    const float dx = a[0] - distract->m_vAt[0], dy = a[1] - distract->m_vAt[1], dz = a[2] - distract->m_vAt[2];
    if (!(std::sqrt(dx * dx + dy * dy + dz * dz) <= distract->m_fRadius))
        return;
    // Sends the message without data. The count tells how many actors were sent it, not how many
    // react.
    ScriptSF::SendCommand(uint32_t(actor->GetRef()), distract->m_uMessage, nullptr, 0);
    ++distract->m_iCount;
}

int LuaWorldDistract(lua_State* L)
{
    SDistract distract{};
    for (int i = 0; i < 3; ++i)
        distract.m_vAt[i] = ModCheckFiniteFloat(L, i + 1);
    distract.m_fRadius = ModOptFiniteFloat(L, 4, 800.0f);
    distract.m_uMessage = ModMessageId("Investigate");
    std::vector<unsigned long> refs;
    // Without a message id the list stays empty, the loop does nothing and the answer is 0.
    if (distract.m_uMessage)
        ModCollectRefs(true, refs);
    for (unsigned long ref : refs) {
        if (ZTK3Actor* actor = CollectedActor(ref))
            Distract(&distract, actor);
    }
    lua_pushinteger(L, distract.m_iCount);
    return 1;
}

int LuaWorldRaycast(lua_State* L)
{
    float from[3], to[3];
    for (int i = 0; i < 3; ++i) {
        from[i] = ModCheckFiniteFloat(L, i + 1);
        // Arguments 1 to 3 are the start and 4 to 6 the end of the ray.
        to[i] = ModCheckFiniteFloat(L, i + 4);
    }
    SModRayHit hit;
    // `hit` is written only on success, so it must not be read before this test. The default skip
    // applies: actors in the first 10 units are passed through.
    if (!PerformWorldRaycast(from, to, &hit)) {
        lua_pushnil(L);
        return 1;
    }
    lua_createtable(L, 0, 11);
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, "hit");
    PushField(L, "x", hit.m_vPosition[0]);
    PushField(L, "y", hit.m_vPosition[1]);
    PushField(L, "z", hit.m_vPosition[2]);
    PushField(L, "nx", hit.m_vNormal[0]);
    PushField(L, "ny", hit.m_vNormal[1]);
    PushField(L, "nz", hit.m_vNormal[2]);
    PushField(L, "dist", hit.m_fDistance);
    // 0 for a mod prop, which is told apart by its "prop:" name, or when the object hit could not
    // be resolved.
    lua_pushinteger(L, hit.m_lRef);
    lua_setfield(L, -2, "ref");
    lua_pushstring(L, hit.m_szName);
    lua_setfield(L, -2, "name");
    lua_pushboolean(L, hit.m_bActor);
    lua_setfield(L, -2, "is_actor");
    return 1;
}

const luaL_Reg s_aWorld[] = {
    {"actors", LuaWorldActors},
    {"actor", LuaWorldActor},
    {"set_actor_role", LuaWorldSetActorRole},
    {"set_actor_hp", LuaWorldSetActorHp},
    {"items", LuaWorldItems},
    {"swap_items", LuaWorldSwapItems},
    {"find_geom", LuaWorldFindGeom},
    {"ref", LuaWorldRef},
    {"nearby_geoms", LuaWorldNearbyGeoms},
    {"get_pos", LuaWorldGetPos},
    {"set_pos", LuaWorldSetPos},
    {"explode", LuaWorldExplode},
    {"distract", LuaWorldDistract},
    {"raycast", LuaWorldRaycast},
    {nullptr, nullptr},
};

}  // namespace

// ModLuaRegisterWorldPlayer adds its function to the same "world" namespace.
void ModLuaRegisterWorldObjects(lua_State* L)
{
    ModLuaAddNamespace(L, "world", s_aWorld);
}
