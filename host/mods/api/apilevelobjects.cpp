// kvn.world's level objects: doors, security cameras, fire alarms and sirens, the in-game map's
// icons and labels, the player's window and drain-pipe guides and an object's light links.
#include "host/mods/api/apiworld.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/memberlist.h"
#include "engine/foundation/reftab.h"
#include "engine/scene/zroom.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptservices.h"
#include "game/gui/map/mapgather.h"
#include "game/objects/door.h"
#include "game/objects/securitycamera.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "host/mods/lua/luaconv.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <cmath>
#include <cstring>
#include <vector>

// Looks for a single door first and for a multi door only if there is none. Null in gives null
// out.
ZEventBase* FindDoorEvent(ZGEOM* geom)
{
    if (!geom)
        return nullptr;
    ZEventBase* event = geom->FindEvent("SingleDoor");
    return event ? event : geom->FindEvent("MultiDoor");
}

ZEventBase* FindCameraEvent(ZGEOM* geom)
{
    if (!geom)
        return nullptr;
    ZEventBase* event = geom->FindEvent("ZSecurityCamera");
    return event ? event : geom->FindEvent("SecurityCamera");
}

namespace {

// Capacity of both map buffers below. They are static and refilled by each call, so their contents
// hold only until the next gather.
constexpr int kMapRecords = 256;

SMapIconSDL s_aIcons[kMapRecords];
SMapLabelSDL s_aLabels[kMapRecords];

// The door record of an object's door event, or null.
CDoorBase* DoorOf(ZGEOM* geom)
{
    ZEventBase* event = FindDoorEvent(geom);
    return event ? static_cast<CDoorBase*>(event) : nullptr;
}

// The cast rests on the event's name alone, so the names searched for must belong to this class.
ZSecurityCamera* CameraOf(ZGEOM* geom)
{
    ZEventBase* event = FindCameraEvent(geom);
    return event ? static_cast<ZSecurityCamera*>(event) : nullptr;
}

// Expects the table on top of the stack; once the value is pushed the table sits at -2.
void SetNumber(lua_State* L, const char* name, lua_Number value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, -2, name);
}

// Leaves a new table on the stack for the caller to extend. The extra count only reserves room for
// the caller's fields. The geom needs a base record, since the name is read from it.
void PushObjectHead(lua_State* L, ZGEOM* geom, int extra)
{
    lua_createtable(L, 0, 5 + extra);
    lua_pushinteger(L, lua_Integer(geom->GetRef()));
    lua_setfield(L, -2, "ref");
    lua_pushstring(L, ModRecordName(geom->m_pBaseGeom));
    lua_setfield(L, -2, "name");
    // GetRootPoint converts a local point in place, so starting from zero yields the object's own
    // origin.
    float p[3] = {0.0f, 0.0f, 0.0f};
    geom->GetRootPoint(p);
    SetNumber(L, "x", p[0]);
    SetNumber(L, "y", p[1]);
    SetNumber(L, "z", p[2]);
}

void PushDoor(lua_State* L, ZGEOM* geom, const CDoorBase* door)
{
    PushObjectHead(L, geom, 3);
    lua_pushboolean(L, door->Flag(CDoorBase::kLocked));
    lua_setfield(L, -2, "locked");
    // The sign is dropped, so a door swung fully either way counts as open. A half-open door gives
    // open false with openness 0.5.
    lua_pushboolean(L, std::fabs(door->m_fPercentOpen) >= 0.999f);
    lua_setfield(L, -2, "open");
    SetNumber(L, "openness", door->m_fPercentOpen);
}

void PushCamera(lua_State* L, ZGEOM* geom, const ZSecurityCamera* camera)
{
    PushObjectHead(L, geom, 2);
    lua_pushboolean(L, camera->m_eState != CS_OFFLINE);
    lua_setfield(L, -2, "online");
    SetNumber(L, "range", camera->m_fVisionRange);
}

// Travels through the scene walk as its context pointer. The count is also the last list index
// written.
struct SObjectList {
    lua_State* m_pL;
    lua_Integer m_iCount;
    bool m_bCameras;
};

// Objects without a geom or without the wanted event are passed over. Every path returns true, so
// a match does not end the walk early.
bool ObjectListVisit(void* context, ZBaseGeom* record)
{
    auto* list = static_cast<SObjectList*>(context);
    ZGEOM* geom = record->m_pGeom;
    if (!geom)
        return true;
    if (list->m_bCameras) {
        if (const ZSecurityCamera* camera = CameraOf(geom))
            PushCamera(list->m_pL, geom, camera);
        else
            return true;
    } else {
        if (const CDoorBase* door = DoorOf(geom))
            PushDoor(list->m_pL, geom, door);
        else
            return true;
    }
    // The result table must lie just below the record pushed above. Counting only matches keeps
    // the Lua list free of gaps.
    lua_rawseti(list->m_pL, -2, ++list->m_iCount);
    return true;
}

int ObjectList(lua_State* L, bool cameras)
{
    lua_newtable(L);
    SObjectList list{L, 0, cameras};
    ModWalkScene(ObjectListVisit, &list);
    return 1;
}

int LuaWorldDoors(lua_State* L)
{
    return ObjectList(L, false);
}

int LuaWorldDoor(lua_State* L)
{
    ZGEOM* geom = CheckGeomArg(L, 1);
    // The base record is checked because the table's name field is read through it. With no door
    // the function returns no values, which Lua sees as nil.
    const CDoorBase* door = geom && geom->m_pBaseGeom ? DoorOf(geom) : nullptr;
    if (!door)
        return 0;
    PushDoor(L, geom, door);
    return 1;
}

int LuaWorldSetDoor(lua_State* L)
{
    ZGEOM* geom = CheckGeomArg(L, 1);
    const char* action = luaL_checkstring(L, 2);
    CDoorBase* door = geom && geom->m_pBaseGeom ? DoorOf(geom) : nullptr;
    bool answer = false;
    if (!door) {
        // no door: false
    } else if (SDL_strcasecmp(action, "open") == 0) {
        // The player opens the door unless argument 3 names someone else. With no opener the door
        // is left as it was, lock included, and the answer is false.
        ZGEOM* opener = lua_isnoneornil(L, 3) ? ModScenePlayer() : CheckGeomArg(L, 3);
        if (opener) {
            // Unlocked before the request so that the lock is not in its way. It stays unlocked
            // even if the request is turned down.
            door->SetFlag(CDoorBase::kLocked, false);
            answer = door->RequestOpen(opener);
        }
    } else if (SDL_strcasecmp(action, "close") == 0) {
        door->Close();
        answer = true;
    } else if (SDL_strcasecmp(action, "lock") == 0) {
        // Locking also closes the door, so an open door is told to close before the flag is set.
        door->Close();
        door->SetFlag(CDoorBase::kLocked, true);
        answer = true;
    } else if (SDL_strcasecmp(action, "unlock") == 0) {
        door->SetFlag(CDoorBase::kLocked, false);
        answer = true;
    }
    // True for close, lock and unlock means only that a door was found and told; for open it is
    // the door's own answer. An unknown action gives false.
    lua_pushboolean(L, answer);
    return 1;
}

int LuaWorldCameras(lua_State* L)
{
    return ObjectList(L, true);
}

int LuaWorldSetCameraDisabled(lua_State* L)
{
    ZGEOM* geom = CheckGeomArg(L, 1);
    const bool disabled = lua_toboolean(L, 2);
    ZSecurityCamera* camera = geom && geom->m_pBaseGeom ? CameraOf(geom) : nullptr;
    if (!camera) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // Without engine data the id is 0 and no command is sent.
    const unsigned short id =
        g_pEngineData ? g_pEngineData->RegisterZMsg(disabled ? "Deactivate" : "Activate", 0, nullptr, 0) : 0;
    if (id)
        camera->Command(id, nullptr);
    // Set after the command, so the camera list shows it offline at once. Enabling leaves the
    // state to the "Activate" command.
    if (disabled)
        camera->m_eState = CS_OFFLINE;
    lua_pushboolean(L, 1);
    return 1;
}

// Finds the part anywhere in the name, ignoring case: "FireAlarm_02" contains "alarm".
bool NameHas(const char* name, const char* part)
{
    const size_t n = std::strlen(part);
    for (const char* at = name; *at; ++at) {
        if (SDL_strncasecmp(at, part, n) == 0)
            return true;
    }
    return false;
}

int LuaWorldTriggerAlarm(lua_State* L)
{
    const bool on = lua_toboolean(L, 1);
    const unsigned short message = ModMessageId(on ? "FireAlarmOn" : "FireAlarmOff");
    lua_Integer count = 0;
    std::vector<unsigned long> refs;
    // With no message id the list stays empty, so nothing is sent and the answer is 0.
    if (message)
        ModCollectRefs(false, refs);
    // The objects were collected first: what a receiver's script does cannot disturb the walk.
    for (unsigned long ref : refs) {
        // Each ref is resolved again here because a command sent earlier in the loop may have
        // removed the object.
        ZGEOM* geom = ModRefToGeom(static_cast<long long>(ref));
        const char* name = geom && geom->m_pBaseGeom ? geom->m_pBaseGeom->GetName() : nullptr;
        if (!name || !(NameHas(name, "alarm") || NameHas(name, "siren")))
            continue;
        ScriptSF::SendCommand(uint32_t(ref), message, nullptr, 0);
        // Counts the commands sent, not the objects that reacted to them.
        ++count;
    }
    lua_pushinteger(L, count);
    return 1;
}

int LuaWorldMapIcons(lua_State* L)
{
    bool navigation = false;
    // The options table may be left out; navigation is then off.
    if (lua_istable(L, 1)) {
        lua_getfield(L, 1, "navigation");
        navigation = lua_toboolean(L, -1);
        lua_pop(L, 1);
    }
    const int count = MapIconsGather(s_aIcons, kMapRecords, navigation);
    lua_createtable(L, count > 0 ? count : 0, 0);
    // Bounded by the buffer as well as by the count, so it never reads past the records held.
    for (int i = 0; i < count && i < kMapRecords; ++i) {
        const SMapIconSDL& icon = s_aIcons[i];
        lua_createtable(L, 0, 8);
        lua_pushstring(L, MapIconKindName(icon.m_iKind));
        lua_setfield(L, -2, "kind");
        lua_pushstring(L, MapIconRoleName(icon.m_iRole));
        lua_setfield(L, -2, "role");
        lua_pushinteger(L, icon.m_pGeom ? lua_Integer(icon.m_pGeom->GetRef()) : 0);
        lua_setfield(L, -2, "ref");
        SetNumber(L, "x", icon.m_vPos[0]);
        SetNumber(L, "y", icon.m_vPos[1]);
        SetNumber(L, "z", icon.m_vPos[2]);
        float fx = 0.0f, fz = 0.0f;
        if (icon.m_pGeom && icon.m_pGeom->m_pBaseGeom) {
            // The facing comes from a point 100 units along the object's local negative z, taken
            // to root space, less the icon's position. Height is dropped and the rest scaled to
            // length 1: an offset of 60 in x and -80 in z gives fx 0.6 and fz -0.8.
            float ahead[3] = {0.0f, 0.0f, -100.0f};
            icon.m_pGeom->GetRootPoint(ahead);
            fx = ahead[0] - icon.m_vPos[0];
            fz = ahead[2] - icon.m_vPos[2];
            const float length = std::sqrt(fx * fx + fz * fz);
            // An object facing straight up or down has almost no flat length; skipping the
            // division avoids dividing by zero.
            if (length > 0.0001f) {
                fx /= length;
                fz /= length;
            }
        }
        SetNumber(L, "fx", fx);
        SetNumber(L, "fz", fz);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int LuaWorldMapLabels(lua_State* L)
{
    const int count = MapLabelsGather(s_aLabels, kMapRecords);
    // A negative count would be no valid table size, so it is taken as 0.
    lua_createtable(L, count > 0 ? count : 0, 0);
    for (int i = 0; i < count && i < kMapRecords; ++i) {
        const SMapLabelSDL& label = s_aLabels[i];
        lua_createtable(L, 0, 5);
        char text[sizeof(label.m_szText)];
        SDL_strlcpy(text, label.m_szText, sizeof(text));
        lua_pushstring(L, text);
        lua_setfield(L, -2, "text");
        SetNumber(L, "x", label.m_vPos[0]);
        SetNumber(L, "y", label.m_vPos[1]);
        SetNumber(L, "z", label.m_vPos[2]);
        lua_pushboolean(L, label.m_bSameGroup);
        lua_setfield(L, -2, "current");
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int LuaWorldTraversalGuides(lua_State* L)
{
    lua_newtable(L);
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    // Without a scene, a player or a guide list the answer is an empty table, so scripts can loop
    // over it without a nil check.
    if (!root || !ModScenePlayer())
        return 1;
    ZGEOM* list = root->FindGeom("MovementGuideList");
    if (!list || !list->IsA<ZLIST>() || !static_cast<ZLIST*>(list)->m_pMembers)
        return 1;
    REFTAB& members = *static_cast<ZLIST*>(list)->m_pMembers;
    lua_Integer n = 0;
    const int count = members.Count();
    for (int i = 0; i < count; ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(members.GetRefNr(i)));
        if (!geom || !geom->m_pBaseGeom || !geom->IsA<ZTK3TeskerMovementGuide>())
            continue;
        // Guides switched off in the scene are left out, so the list follows the level's current
        // state.
        if (geom->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive)
            continue;
        const auto type = static_cast<ZTK3TeskerMovementGuide*>(geom)->m_eGuideType;
        if (type != ZTK3TeskerMovementGuide::eWindow && type != ZTK3TeskerMovementGuide::eDrainPipe)
            continue;
        float c[3];
        // Copied because GetRootPoint overwrites its argument. Starting from the stored centre
        // instead of zero reports the middle of the guide, not its origin.
        SDL_memcpy(c, geom->m_pBaseGeom->m_Cen, sizeof(c));
        geom->m_pBaseGeom->GetRootPoint(c);
        lua_createtable(L, 0, 4);
        lua_pushstring(L, type == ZTK3TeskerMovementGuide::eWindow ? "window" : "drainpipe");
        lua_setfield(L, -2, "kind");
        SetNumber(L, "x", c[0]);
        SetNumber(L, "y", c[1]);
        SetNumber(L, "z", c[2]);
        lua_rawseti(L, -2, ++n);
    }
    return 1;
}

int LuaWorldLightLinks(lua_State* L)
{
    ZGEOM* geom = CheckGeomArg(L, 1);
    ZBaseGeom* record = geom ? geom->m_pBaseGeom : nullptr;
    // Nil means there is no such object; an object without links gets an empty table.
    if (!record) {
        lua_pushnil(L);
        return 1;
    }
    lua_newtable(L);
    CListUser* lists = g_pEngineData ? g_pEngineData->m_pLightTable : nullptr;
    // Only the low 24 bits name the list: 0x02000005 gives list 5. An id of 0 means the object has
    // no list.
    const unsigned id = record->ListId() & 0xFFFFFFu;
    if (!lists || id == 0)
        return 1;
    unsigned count = 0;
    ZBaseGeom** members = lists->UnfoldList(&count, id);
    lua_Integer n = 0;
    for (unsigned i = 0; members && i < count; ++i) {
        const ZBaseGeom* member = members[i];
        // Empty members are skipped and n counts the rest, so the Lua list stays unbroken.
        if (!member)
            continue;
        lua_createtable(L, 0, 2);
        // A member without a geom is still listed by name, with ref 0.
        lua_pushinteger(L, member->m_pGeom ? lua_Integer(member->m_pGeom->GetRef()) : 0);
        lua_setfield(L, -2, "ref");
        lua_pushstring(L, ModRecordName(member));
        lua_setfield(L, -2, "name");
        lua_rawseti(L, -2, ++n);
    }
    return 1;
}

const luaL_Reg s_aLevelObjects[] = {
    {"doors", LuaWorldDoors},
    {"door", LuaWorldDoor},
    {"set_door", LuaWorldSetDoor},
    {"cameras", LuaWorldCameras},
    {"set_camera_disabled", LuaWorldSetCameraDisabled},
    {"trigger_alarm", LuaWorldTriggerAlarm},
    {"map_icons", LuaWorldMapIcons},
    {"map_labels", LuaWorldMapLabels},
    {"traversal_guides", LuaWorldTraversalGuides},
    {"light_links", LuaWorldLightLinks},
    {nullptr, nullptr},
};

}  // namespace

void ModLuaRegisterLevelObjects(lua_State* L)
{
    ModLuaAddNamespace(L, "world", s_aLevelObjects);
}
