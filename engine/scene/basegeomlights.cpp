// Light lists of scene object records: recomputing the lights that reach an object and the
// objects a light reaches, the counted mark that a light's reach may be about to change, and
// bringing the lights of an object's list up to date. The lists themselves live in the scene's
// light-list store; candidates come from the bound trees of the rooms concerned.
#include <SDL3/SDL_log.h>

#include <cstring>

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/geomboxquery.h"
#include "engine/objects/zgatelight.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/lightreach.h"
#include "engine/scene/memberlist.h"
#include "engine/scene/zroom.h"

namespace {

constexpr unsigned kMaxObjectLights = 12;
constexpr unsigned kMaxTopGroups = 128;
constexpr unsigned kWork = CListUser::kWorkEntries;
constexpr int kLightTreeType = 1;
constexpr int kObjectTreeType = 0;

uint32_t Counter(uint32_t word)
{
    return (word & ZBaseGeom::kLightCounter) >> 24;
}

uint32_t WithCounter(uint32_t word, uint32_t counter)
{
    return (word & ~ZBaseGeom::kLightCounter) | ((counter & 0x7F) << 24);
}



// The rooms that count for a record (its own list or its dynamic parent's); null when it has
// none or they are empty.
ZBaseGeomRoomList* RoomsOf(const ZBaseGeom* record)
{
    const ZBaseGeom* holder =
        (record->m_lControl & ZBaseGeom::kControlDynamicParent) ? record->GetDynamicParent() : record;
    ZBaseGeomRoomList* list = holder ? holder->GetRoomListPtr() : nullptr;
    return list && list->m_nCount ? list : nullptr;
}

ZTreeGroup* AsTreeGroup(ZGEOM* object)
{
    return object && object->IsA<ZTreeGroup>() ? static_cast<ZTreeGroup*>(object) : nullptr;
}

// The room whose bound trees serve a record: for a moving record its main room, or the scene
// root without one; for any other, its owner room.
ZTreeGroup* OwnerRoom(const ZBaseGeom* record)
{
    if (!record->IsUnderDynamic())
        return AsTreeGroup(record->GetOwner(false));
    ZBaseGeomRoomList* rooms = RoomsOf(record);
    return rooms ? rooms->m_apRooms[0] : AsTreeGroup(SceneRoot());
}

void ReportFull()
{
    static bool s_bReported = false;
    if (!s_bReported) {
        s_bReported = true;
        SDL_Log("scene: more than %u candidates for one light list; the rest are left out", kWork);
    }
}

// The store's catch buffer, filled in order; what does not fit is refused.
struct SCatch {
    explicit SCatch(CListUser* store) { m_pOut = store->GetCatchBuffer(&m_nCapacity); }
    void Add(ZBaseGeom* record)
    {
        if (m_nCount < m_nCapacity)
            m_pOut[m_nCount++] = record;
        else
            ReportFull();
    }
    ZBaseGeom** m_pOut = nullptr;
    unsigned m_nCapacity = 0;
    unsigned m_nCount = 0;
};

// The records of a room's bound tree of one type that meet a record's box.
unsigned FindInRoom(ZBaseGeom** found, ZTreeGroup* room, int type, const ZBaseGeom* record)
{
    float matrix[9], centre[3];
    GetRootBoundFrame(record, matrix, centre);
    room->m_pBaseGeom->GetLocalMatPos(matrix, centre);
    return GetGeomsInBoxLocal(found, found + kWork, room, type, matrix, centre, record->m_Size);
}

bool Reaches(const ZBaseGeom* light, const ZBaseGeom* object)
{
    ZGROUP* top[kMaxTopGroups];
    const unsigned count = FindLightTopGroups(light, top, kMaxTopGroups);
    return IsObjectAffectedByLight(object, light, count, top);
}

// Whether a gate light or clone lies in one of the rooms (or, without rooms, in the owner room).
bool InRooms(const ZGEOM* other, const ZBaseGeomRoomList* rooms, const ZGEOM* owner)
{
    const ZGEOM* room = other->m_pBaseGeom->GetOwnerRoom();
    if (!rooms)
        return room && room == owner;
    for (unsigned i = 0; i < rooms->m_nCount; ++i) {
        if (static_cast<const ZGEOM*>(rooms->m_apRooms[i]) == room)
            return true;
    }
    return false;
}

// After a light that reaches the record: the gate light it is a clone of, and, for a gate
// light, its clones, each when it lies in the record's rooms.
void AddGateLights(SCatch& lights, ZGEOM* light, const ZBaseGeomRoomList* rooms, const ZGEOM* owner)
{
    if (ZGEOM* gate = ZGEOM::RefToPtr(static_cast<ZLIGHT*>(light)->m_rGateLight); gate && InRooms(gate, rooms, owner))
        lights.Add(gate->m_pBaseGeom);
    LINKSORTREFTAB* clones = GateLightClones(light);
    if (!clones)
        return;
    RefRun run;
    clones->RunInitNxtRef(run);
    while (REF* entry = clones->RunNxtRefPtr(run)) {
        if (ZGEOM* clone = ZGEOM::RefToPtr(*entry); clone && InRooms(clone, rooms, owner))
            lights.Add(clone->m_pBaseGeom);
    }
}

}  // namespace

void ZBaseGeom::LightNotifyPotentialDetachment(bool potential)
{
    CListUser* lights = SceneLightTable();
    unsigned count = 0;
    ZBaseGeom** members = nullptr;
    if (potential) {
        if (Counter(m_lLightWord))
            return;
        if (lights && ListId())
            members = lights->UnfoldList(&count, ListId());
        for (unsigned i = 0; i < count; ++i) {
            ZBaseGeom* m = members[i];
            m->m_lLightWord = WithCounter(m->m_lLightWord, Counter(m->m_lLightWord) + 1);
            m->m_lControl |= kControlLightChanged;
        }
        m_lLightWord = WithCounter(m_lLightWord, 1);
        return;
    }
    if (!Counter(m_lLightWord))
        return;
    if (lights && ListId())
        members = lights->UnfoldList(&count, ListId());
    for (unsigned i = 0; i < count; ++i) {
        ZBaseGeom* m = members[i];
        if (uint32_t c = Counter(m->m_lLightWord))
            m->m_lLightWord = WithCounter(m->m_lLightWord, c - 1);
    }
    m_lLightWord = WithCounter(m_lLightWord, 0);
}

unsigned ZBaseGeom::GetLightsRecur(unsigned index, ZBaseGeom** out, unsigned capacity, const ZBaseGeom* object,
                                   ZBaseGeom* record)
{
    ZGEOM* geom = record->m_pGeom;
    if (geom && geom->IsA<ZGROUP>()) {
        for (ZBaseGeom* child = static_cast<ZGROUP*>(geom)->m_pFirstChild; child; child = child->Next()) {
            if (!(child->m_lControl & (kControlInactive | kControlHidden | kControlDisabled)))
                index = GetLightsRecur(index, out, capacity, object, child);
        }
        return index;
    }
    if (!record->IsLightRecord() || !record->ListId() || !Reaches(record, object))
        return index;
    if (index >= capacity) {
        ReportFull();
        return index;
    }
    out[index] = record;
    return index + 1;
}

void ZBaseGeom::UpdateLightListForGeom()
{
    CListUser* store = SceneLightTable();
    if (!store || (m_lControl & kControlOwnerDraw)) {
        m_lControl &= ~kControlLightPending;
        return;
    }
    if (m_lLightWord & kLightFrozen) {
        m_lControl = (m_lControl | kControlLightChanged) & ~kControlLightPending;
        return;
    }
    const ZBaseGeomRoomList* rooms = IsUnderDynamic() ? RoomsOf(this) : nullptr;
    ZTreeGroup* owner = OwnerRoom(this);
    SCatch lights(store);
    ZBaseGeom* found[kWork];
    const unsigned n = owner ? FindInRoom(found, owner, kLightTreeType, this) : 0;
    // Only the first lights found are kept: the search ends once they are there.
    for (unsigned i = 0; i < n && lights.m_nCount < kMaxObjectLights; ++i) {
        ZBaseGeom* r = found[i];
        ZGEOM* object = r->m_pGeom;
        if ((r->m_lControl & kControlInactive) || (object && object->IsA<ZENVIRONMENT>()))
            continue;
        if (!r->IsLightRecord()) {
            if (r->IsDynamic() && ZGROUP::ForLightGroupsCheck(r))
                lights.m_nCount = GetLightsRecur(lights.m_nCount, lights.m_pOut, lights.m_nCapacity, this, r);
            continue;
        }
        if (!r->ListId() || !Reaches(r, this))
            continue;
        lights.Add(r);
        AddGateLights(lights, object, rooms, owner);
    }
    store->AnalyzeCatch(lights.m_nCount < kMaxObjectLights ? lights.m_nCount : kMaxObjectLights, this);
    m_lControl &= ~kControlLightPending;
}

void ZBaseGeom::UpdateLightListForLight()
{
    CListUser* store = SceneLightTable();
    if (!store) {
        m_lControl &= ~kControlLightPending;
        return;
    }
    if (m_lLightWord & kLightFrozen) {
        m_lControl &= ~kControlLightPending;
        store->NotifyAllMembers(this);
        return;
    }
    if (!ListId())
        return;

    // The rooms searched, and the groups the light reaches.
    const bool moving = IsUnderDynamic();
    const ZBaseGeomRoomList* list = moving ? RoomsOf(this) : nullptr;
    ZTreeGroup* rooms[ZBaseGeomRoomList::kMaxRooms];
    unsigned roomCount = 0;
    if (list) {
        for (unsigned i = 0; i < list->m_nCount; ++i)
            rooms[roomCount++] = list->m_apRooms[i];
    } else if (ZTreeGroup* owner = OwnerRoom(this)) {
        rooms[roomCount++] = owner;
    }
    ZGROUP* top[kMaxTopGroups];
    unsigned topCount = 0;
    if (list && (m_lControl & kControlAutoRoom)) {
        for (unsigned i = 0; i < roomCount; ++i)
            top[topCount++] = rooms[i];
    } else if (list || !moving) {
        // A light that does not move reaches what its own groups let it reach, in its room as
        // elsewhere.
        topCount = FindLightTopGroups(this, top, kMaxTopGroups);
    } else if (roomCount) {
        top[topCount++] = rooms[0];
    }

    SCatch objects(store);
    ZBaseGeom* found[kWork];
    auto take = [&](ZBaseGeom* r, unsigned count, ZGROUP* const* groups) {
        if (!r->IsLightRecord() && r->ListId() && r->m_lPrim && IsObjectAffectedByLight(r, this, count, groups))
            objects.Add(r);
    };
    float matrix[9], centre[3];
    GetRootBoundFrame(this, matrix, centre);
    unsigned n = GetDynamicGeomsInBoxInRooms(found, found + kWork, kObjectTreeType, rooms, roomCount, matrix, centre,
                                             m_Size);
    for (unsigned i = 0; i < n; ++i)
        take(found[i], topCount, top);
    for (unsigned k = 0; k < roomCount; ++k) {
        ZGROUP* room = rooms[k];
        n = FindInRoom(found, rooms[k], kObjectTreeType, this);
        for (unsigned i = 0; i < n; ++i)
            moving ? take(found[i], 1, &room) : take(found[i], topCount, top);
    }
    store->AnalyzeCatch(objects.m_nCount, this);
    m_lControl &= ~kControlLightPending;
}

void ZBaseGeom::FixLightList()
{
    ZBaseGeom* members[kWork];
    unsigned count = 0;
    if (CListUser* store = SceneLightTable(); store && ListId()) {
        ZBaseGeom** unfolded = store->UnfoldList(&count, ListId());
        if (count)
            std::memcpy(members, unfolded, count * sizeof(ZBaseGeom*));
    }
    // The unfolded list is copied first: the updates below unfold lists of their own.
    for (unsigned i = 0; i < count; ++i) {
        ZBaseGeom* member = members[i];
        if (!(member->m_lControl & kControlLightPending))
            continue;
        member->LightNotifyPotentialDetachment(false);
        member->UpdateLightListForLight();
    }
    m_lLightWord = WithCounter(m_lLightWord, 0);
}
