// Room entries of the draw database: the culling array of the records a room holds, its rebuild
// when the room changes, and the random words of the room's rain splashes.
#include "engine/render/drawbase.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zlight.h"
#include "engine/objects/ztrianglelist.h"
#include "engine/render/splashstrips.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zroom.h"

#include <SDL3/SDL_log.h>

#include <cstring>

uint32_t ZOldDrawBase::s_lSplashSeed = kSplashSeedStart;

namespace {

// One allocation holds the elements first and the record pointers behind them. Ten records need
// 720 bytes, plus 63 so that the start can be moved up to a 64-byte boundary.
constexpr uint32_t kCullBytes = sizeof(SRoomCullElement) + sizeof(ZBaseGeom*);   // 72

// Rounds the block's address up to a multiple of 64: 0x1010 becomes 0x1040. The unrounded address
// stays in m_pCullBlock, because that is the one Free has to get.
SRoomCullElement* CullElements(const ZRoomDrawEntry* entry)
{
    const auto p = reinterpret_cast<uintptr_t>(entry->m_pCullBlock);
    return reinterpret_cast<SRoomCullElement*>((p + 63) & ~uintptr_t(63));
}

// One culling element of a record in the room's frame.
void BuildElement(SRoomCullElement& e, const ZBaseGeom* record, const ZRoomDrawEntry* entry)
{
    float mat[9];
    float pos[3];
    record->GetRootTM(mat, pos);
    float cen[3];
    vmmul(cen, record->m_Cen, mat);
    // The offset from the room's origin is taken in world space first, so that the room's matrix
    // then only has to turn it.
    const float d[3] = {cen[0] + pos[0] - entry->m_Pos[0], cen[1] + pos[1] - entry->m_Pos[1],
                        cen[2] + pos[2] - entry->m_Pos[2]};
    vmtmul(e.m_Cen, d, entry->m_Mat);
    e.m_fRadius = record->m_fRadius;
    mmtmul(e.m_Mat, mat, entry->m_Mat);
    std::memcpy(e.m_Size, record->m_Size, sizeof e.m_Size);
}

// Doubles as the test for whether a room has splashes: the result is null without a room or a
// reference, when the reference no longer resolves, and when the object is of another type.
ZTriangleList* SplashObject(const ZROOM* room)
{
    ZGEOM* object = room && room->m_rTriangleList ? ZGEOM::RefToPtr(room->m_rTriangleList) : nullptr;
    return object && object->IsA<ZTriangleList>() ? static_cast<ZTriangleList*>(object) : nullptr;
}

}  // namespace

ZBaseGeom* ZOldDrawBase::DefaultRoomEnvironment()
{
    return g_pEngineData && g_pEngineData->m_pRoot ? g_pEngineData->m_pRoot->GetEnvironmentLight() : nullptr;
}

// Finds or makes the room's draw entry and marks it in use. The result is null when the room has
// no base geom, when its draw id names no room entry, or when no entry can be added.
ZRoomDrawEntry* ZOldDrawBase::OnRoomNotify(ZROOM* room)
{
    if (!room || !room->m_pBaseGeom || !m_pRooms)
        return nullptr;
    ZBaseGeom* record = room->m_pBaseGeom;
    if (record->m_nDrawId) {
        ZOldDrawResource* found = GetDrawIdEntry(record->m_nDrawId);
        if (!found || found->m_nKind != eDrawKindRoom)
            return nullptr;
        auto* entry = static_cast<ZRoomDrawEntry*>(found);
        if (!entry->InUse())
            Enter(entry);
        // Rebuilds asked for by ReallocRoomAndNeighbors, or left over from a failed allocation,
        // happen here. RoomFree has to run first, since RoomCreate overwrites the block pointer
        // without releasing it.
        if (entry->m_bRebuild & 1) {
            RoomFree(entry);
            RoomCreate(entry);
        }
        return entry;
    }
    ZRoomDrawEntry* entry = m_pRooms->AddEntry();
    if (!entry)
        return nullptr;
    entry->m_pRoom = room;
    record->m_nDrawId = uint16_t(NewDrawId(entry));
    Enter(entry);
    RoomCreate(entry);
    return entry;
}

// Collects the room's static and dynamic records into geoms, which must have space for
// kRoomRecordsMax pointers. Non-lights end up in front and lights at the back; the three counts
// are 0 when there is no room.
void ZOldDrawBase::GetGeomsInRoom(uint32_t& total, uint32_t& moving, uint32_t& lights, ZBaseGeom** geoms, ZROOM* room)
{
    total = moving = lights = 0;
    if (!room)
        return;
    // The static lists come as (first, last) slot ranges of the geom buffer.
    ZBaseGeom* ranges[2 * kRoomRecordsMax];
    ZBaseGeom** const rangesEnd = ranges + 2 * kRoomRecordsMax;
    ZBaseGeom** end = room->GetStaticCustomDrawGeomsListsRecur(ranges, rangesEnd);
    end = room->GetStaticPrimDrawGeomsListsRecur(end, rangesEnd);
    end = room->GetStaticLightsRecur(end, rangesEnd);
    const ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    bool cut = false;
    auto add = [&](ZBaseGeom* record) {
        if (!record)
            return;
        if (total >= kRoomRecordsMax) {
            cut = true;
            return;
        }
        geoms[total++] = record;
    };
    // Each pair names its first and last record, both included, so a pair with equal ends adds one
    // record. Empty slots are skipped, and without a geom buffer the static records are left out.
    for (ZBaseGeom** r = ranges; buffer && r + 1 < end; r += 2) {
        const unsigned first = buffer->SlotOf(r[0]);
        const unsigned last = buffer->SlotOf(r[1]);
        for (unsigned slot = first; slot <= last && !cut; ++slot)
            add(buffer->Record(slot));
    }
    if (REFTAB* dynamic = room->GetDynamicGeoms()) {
        for (int i = 0; i < dynamic->Count() && !cut; ++i)
            add(reinterpret_cast<ZBaseGeom*>(dynamic->GetRefNr(i)));
    }
    if (cut)
        SDL_Log("render: room %s holds more than %u records, the rest are not drawn", room->m_pBaseGeom->DisplayName(),
                kRoomRecordsMax);
    // Moving ones to the front.
    for (uint32_t i = 0; i < total; ++i) {
        // Swaps each moving record with the first one that is not moving. From S1 M1 S2 M2 this
        // makes M1 M2 S2 S1: the moving ones keep their order, the others may not.
        if (geoms[i]->IsMovingObject()) {
            ZBaseGeom* t = geoms[moving];
            geoms[moving++] = geoms[i];
            geoms[i] = t;
        }
    }
    // Stable split: non-lights, then lights.
    ZBaseGeom* lightList[kRoomRecordsMax];
    uint32_t kept = 0;
    for (uint32_t i = 0; i < total; ++i) {
        if (geoms[i]->m_pGeom && geoms[i]->m_pGeom->IsA<ZLIGHT>())
            lightList[lights++] = geoms[i];
        else
            geoms[kept++] = geoms[i];
    }
    // The kept records and the lights add up to total, so the lights exactly fill the places
    // behind the kept ones.
    std::memcpy(geoms + kept, lightList, lights * sizeof(ZBaseGeom*));
}

void ZOldDrawBase::RoomCreate(ZRoomDrawEntry* entry)
{
    entry->m_nMoving = entry->m_nLights = entry->m_nTotal = 0;
    entry->m_pCullBlock = nullptr;
    entry->m_ppRecords = nullptr;
    // The rebuild bit is cleared before the work, so that a failed allocation further down can set
    // it again and the next OnRoomNotify makes another attempt.
    entry->m_bRebuild &= uint8_t(~1u);
    ZROOM* room = entry->m_pRoom;
    if (!room)
        return;
    room->m_pBaseGeom->GetRootTM(entry->m_Mat, entry->m_Pos);
    ZBaseGeom* geoms[kRoomRecordsMax];
    uint32_t total, moving, lights;
    // An empty room ends here without a block; UpdateRoomGeomsArray and RoomFree both test for
    // that.
    GetGeomsInRoom(total, moving, lights, geoms, room);
    if (total == 0)
        return;
    void* block = Alloc(int(total * kCullBytes + 63), "room", 0);
    if (!block) {
        entry->m_bRebuild |= 1;
        return;
    }
    entry->m_pCullBlock = block;
    SRoomCullElement* elements = CullElements(entry);
    // The pointers start right behind the last element, inside the same block, so they are never
    // freed on their own.
    auto** records = reinterpret_cast<ZBaseGeom**>(elements + total);
    for (uint32_t i = 0; i < total; ++i) {
        BuildElement(elements[i], geoms[i], entry);
        records[i] = geoms[i];
    }
    entry->m_ppRecords = records;
    entry->m_nTotal = uint16_t(total);
    entry->m_nMoving = uint16_t(moving);
    entry->m_nLights = uint16_t(lights);
    if (SplashObject(room))
        DepackRoomSplashTriangles(entry);
}

void ZOldDrawBase::CreateBoundElement(SRoomCullElement& out, const ZBaseGeom* record, const ZRoomDrawEntry* entry)
{
    BuildElement(out, record, entry);
}

// Rebuilds the first m_nMoving elements in place, without allocating. The room's matrix and
// position are those stored by RoomCreate; a room that has itself moved needs a full rebuild.
void ZOldDrawBase::UpdateRoomGeomsArray(ZRoomDrawEntry* entry)
{
    if (!entry->m_pCullBlock)
        return;
    SRoomCullElement* elements = CullElements(entry);
    for (uint32_t i = 0; i < entry->m_nMoving; ++i)
        BuildElement(elements[i], entry->m_ppRecords[i], entry);
}

// The sizes given to Free repeat those of the allocations, so m_nTotal must stay unchanged while
// the block exists. The cleared pointers let a second call pass without effect.
void ZOldDrawBase::RoomFree(ZRoomDrawEntry* entry)
{
    if (entry->m_pCullBlock) {
        Free(entry->m_pCullBlock, int(entry->m_nTotal * kCullBytes + 63));
        entry->m_pCullBlock = nullptr;
        entry->m_ppRecords = nullptr;
    }
    if (entry->m_pSplashRandom) {
        Free(entry->m_pSplashRandom, int(entry->m_lSplashRandomBytes));
        entry->m_pSplashRandom = nullptr;
        entry->m_lSplashRandomBytes = 0;
    }
}

// Counts and data pointers are borrowed from the triangle list, which keeps owning them. Only the
// random words are allocated for the entry; when there are none to make, or memory is short, the
// entry goes without them.
void ZOldDrawBase::DepackRoomSplashTriangles(ZRoomDrawEntry* entry)
{
    ZTriangleList* splash = SplashObject(entry->m_pRoom);
    if (!splash)
        return;
    entry->m_lSplashCount = splash->m_lSplashCount;
    entry->m_pSplashData = splash->m_pSplashData;
    entry->m_lSplashDataBytes = splash->m_lSplashDataBytes;
    entry->m_pSplashMaterialTextures = splash->m_pMaterialTextures;
    entry->m_lSplashMaterials = splash->m_lMaterials;
    const uint32_t words = SplashRandomWordCount(splash->m_pSplashData, splash->m_lSplashDataBytes);
    if (words == 0)
        return;
    auto* out = static_cast<uint32_t*>(Alloc(int(words * 4), "splash", 0));
    if (!out)
        return;
    SplashRandomFill(out, words, s_lSplashSeed);
    entry->m_pSplashRandom = out;
    entry->m_lSplashRandomBytes = words * 4;
}

// Only sets the rebuild bit; the arrays are renewed when OnRoomNotify next sees each room. A room
// without a draw entry is passed over, since id 0 finds nothing.
void ZOldDrawBase::ReallocRoomAndNeighbors(ZROOM* room)
{
    if (!room || !room->m_pBaseGeom)
        return;
    auto mark = [this](ZROOM* r) {
        ZOldDrawResource* e = r && r->m_pBaseGeom ? GetDrawIdEntry(r->m_pBaseGeom->m_nDrawId) : nullptr;
        if (e && e->m_nKind == eDrawKindRoom)
            static_cast<ZRoomDrawEntry*>(e)->m_bRebuild |= 1;
    };
    mark(room);
    // The flag on the first exit answers for the whole list: until it is set, no neighbor pointer
    // is followed.
    const bool resolved = room->m_pExits && room->m_nExits && (room->m_pExits[0].m_nFlags & ZROOM::kExitsResolved);
    for (uint32_t i = 0; resolved && i < room->m_nExits; ++i) {
        if (room->m_pExits[i].m_nFlags & ZROOM::kExitToNeighbor)
            mark(room->m_pExits[i].m_pNeighbor);
    }
}

void ZOldDrawBase::UpdateBaseGeom(ZBaseGeom* geom)
{
    if (!m_bInitialised || !geom)
        return;
    ZGEOM* object = geom->m_pGeom;
    const bool isRoom = object && object->IsA<ZROOM>();
    // A room that has no draw entry yet can still have neighbors with one, so the marking runs for
    // it as well.
    if (!geom->m_nDrawId) {
        if (isRoom)
            ReallocRoomAndNeighbors(static_cast<ZROOM*>(object));
        return;
    }
    ZOldDrawResource* entry = GetDrawIdEntry(geom->m_nDrawId);
    if (!entry)
        return;
    switch (entry->m_nKind) {
    case eDrawKindCamera:
    case eDrawKindGeom:
    case eDrawKindLight:
        return;
    case eDrawKindRoom:
        if (isRoom)
            ReallocRoomAndNeighbors(static_cast<ZROOM*>(object));
        return;
    // A base geom's id is expected to name a camera, room, geom or light entry. Prim, prim
    // instance and texture entries end here.
    default:
        ZFatalTrap("render: updating a %s entry (id %u) of %s", DrawKindName(entry->m_nKind), unsigned(geom->m_nDrawId),
                   geom->DisplayName());
    }
}
