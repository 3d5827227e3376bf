// Box queries of the collision module: the geoms of a bound tree type inside an oriented box,
// static ones from the bound trees of the collision rooms the box touches and dynamic ones from
// the scene root's dynamic tree.
#include <cstring>

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/quadtree.h"
#include "engine/animphys/roomquery.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zroom.h"

namespace {

// Borrows the caller's arrays without copying them, so it may not outlive the query that fills it.
struct SBox {
    const float* m_pMatrix;
    const float* m_pCentre;
    const float* m_pHalf;
};

struct SRoomsInBox {
    SBox m_Box;
    ZROOM* m_apRooms[ZCollisionBase::kMaxBoxRooms];
    unsigned m_nRooms;
};

// The hit is stored before the count is tested, so a call needs at least one free slot on entry.
// The result turns false as the last slot is filled, and the walk has to end there.
bool TouchedRoom(ZROOM* room, void* context)
{
    auto* q = static_cast<SRoomsInBox*>(context);
    float matrix[9], centre[3];
    GetRootBoundFrame(room->m_pBaseGeom, matrix, centre);
    if (rectBoxColi(q->m_Box.m_pMatrix, q->m_Box.m_pCentre, q->m_Box.m_pHalf, matrix, centre,
                    room->m_pBaseGeom->m_Size))
        q->m_apRooms[q->m_nRooms++] = room;
    return q->m_nRooms < ZCollisionBase::kMaxBoxRooms;
}

// The dynamic box query's record: the output list, the marks it set and the room whose
// dynamic table filters it (null: none).
struct SDynamicBox : SRecordListQuery {
    using SRecordListQuery::SRecordListQuery;
    int m_iType = 0;
    const REFTAB* m_pRoomGeoms = nullptr;
    unsigned m_nListed = 0;
    ZBaseGeom* m_apListed[ZCollisionBase::kMaxListed];
};

// Walks the record and its descendants depth first. An inactive or hidden record, or one sharing
// no bit with the mask, cuts off its whole subtree; one shared bit is enough, so mask 6 accepts a
// record with only bit 2 set.
void CollectDynamic(SDynamicBox* q, ZBaseGeom* record)
{
    if ((record->m_lControl & (ZBaseGeom::kControlInactive | ZBaseGeom::kControlHidden)) ||
        !(record->m_lControl & q->m_lMask))
        return;
    // The type decides only whether this record is output: a group of another type is still
    // searched for matching children. Once the output is full, further matches are dropped without
    // a signal.
    if (record->GetBoundTreeType() == q->m_iType && q->m_ppOut < q->m_ppEnd)
        *q->m_ppOut++ = record;
    if (record->m_pGeom && record->m_pGeom->IsA<ZGROUP>()) {
        for (ZBaseGeom* child = static_cast<ZGROUP*>(record->m_pGeom)->m_pFirstChild; child; child = child->Next())
            CollectDynamic(q, child);
    }
}

// Returns 1 for a record it collects from and 0 for one it skips. The room test comes before the
// marking, so a record absent from the first room's table stays unmarked and can still be taken in
// the pass for a later room.
int DynamicInBox(uint32_t id, SRecurseInfoCompiled* info)
{
    auto* q = static_cast<SDynamicBox*>(info);
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    ZBaseGeom* record = buffer ? buffer->GeomRefToBasePtr(id) : nullptr;
    if (!record || (record->m_lControl & ZCollisionBase::kListedBit))
        return 0;
    // A room's table of dynamic objects holds their records, not their refs.
    if (q->m_pRoomGeoms && !q->m_pRoomGeoms->Exists(reinterpret_cast<REF>(record)))
        return 0;
    if (q->m_nListed < ZCollisionBase::kMaxListed) {
        // The bit is set only together with an entry in m_apListed, since that list is what the
        // query later uses to clear it.
        record->m_lControl |= ZCollisionBase::kListedBit;
        q->m_apListed[q->m_nListed++] = record;
    }
    CollectDynamic(q, record);
    return 1;
}

}  // namespace

// Only the half size goes through the matrix; the centre is already in the target frame. A centre
// of 10 with a turned extent of 3 on one axis gives 7 to 13.
void AxisAlignedBounds(const float* matrix, const float* centre, const float* halfSize, float* min, float* max)
{
    float extent[3] = {halfSize[0], halfSize[1], halfSize[2]};
    TransformBox(matrix, extent);
    for (int k = 0; k < 3; ++k) {
        min[k] = centre[k] - extent[k];
        max[k] = centre[k] + extent[k];
    }
}

void GetRootBoundFrame(const ZBaseGeom* record, float* matrix, float* centre)
{
    mreset(matrix);
    std::memcpy(centre, record->m_Cen, sizeof(record->m_Cen));
    record->GetRootMatPos(matrix, centre);
}

// Filters in place by moving the last entry into a rejected slot, so the order is not kept and
// entries past the returned count are leftovers. With four entries and the second rejected, the
// fourth moves into its slot, the count drops to 3 and the same index is tested again.
unsigned KeepOverlapping(ZBaseGeom** list, unsigned count, const float* matrix, const float* centre,
                         const float* halfSize)
{
    for (unsigned i = 0; i < count;) {
        float m[9], c[3];
        GetRootBoundFrame(list[i], m, c);
        if (rectBoxColi(matrix, centre, halfSize, m, c, list[i]->m_Size))
            ++i;
        else
            list[i] = list[--count];
    }
    return count;
}

// Static hits come first and dynamic ones are appended behind them, both sharing the space from
// first to last. A full output ends the room loop early.
unsigned ZCollisionBase::GetGeomsInBox(ZBaseGeom** first, ZBaseGeom** last, int treeType, const float* matrix,
                                       const float* centre, const float* halfSize, unsigned mask, bool staticRooms,
                                       bool dynamic, bool exact)
{
    unsigned count = 0;
    if (staticRooms) {
        SRoomsInBox rooms{{matrix, centre, halfSize}, {}, 0};
        if (m_pColiRooms)
            rooms.m_nRooms = GetColiRoomsLst(rooms.m_apRooms, rooms.m_apRooms + kMaxBoxRooms, matrix, centre,
                                             halfSize);
        else
            ForEachSceneRoom(TouchedRoom, &rooms);
        for (unsigned i = 0; i < rooms.m_nRooms && first + count < last; ++i) {
            float m[9], c[3];
            // GetLocalMatPos rewrites its arguments, so each room starts from a fresh copy of the
            // root-frame box. The half size is passed on unchanged.
            std::memcpy(m, matrix, sizeof(m));
            std::memcpy(c, centre, sizeof(c));
            rooms.m_apRooms[i]->m_pBaseGeom->GetLocalMatPos(m, c);
            count += rooms.m_apRooms[i]->GetStaticGeomsInBound(first + count, last, treeType, m, c, halfSize, mask,
                                                               exact);
        }
    }
    if (dynamic)
        count += GetDynamicGeomsInBox(first + count, last, treeType, matrix, centre, halfSize, mask, exact);
    return count;
}

// The box is given in the group's own frame: the static search takes it as it is, while the
// dynamic search needs it in the root frame. A null group yields 0.
unsigned ZCollisionBase::GetGeomsInBoxLocal(ZBaseGeom** first, ZBaseGeom** last, ZTreeGroup* group, int treeType,
                                            const float* matrix, const float* centre, const float* halfSize,
                                            unsigned mask, bool staticGeoms, bool dynamic, bool exact)
{
    if (!group)
        return 0;
    unsigned count = 0;
    if (staticGeoms)
        count += group->GetStaticGeomsInBound(first, last, treeType, matrix, centre, halfSize, mask, exact);
    if (dynamic) {
        float m[9], c[3];
        std::memcpy(m, matrix, sizeof(m));
        std::memcpy(c, centre, sizeof(c));
        group->m_pBaseGeom->GetRootMatPos(m, c);
        count += GetDynamicGeomsInBox(first + count, last, treeType, m, c, halfSize, mask, exact);
    }
    return count;
}

namespace {

// Null rooms means no room filter; otherwise the tree is searched once per room that has a dynamic
// table. The tree sees only the axis-aligned bounds of the box, so without exact the result may
// include geoms outside the oriented box.
unsigned DynamicInBoxQuery(ZBaseGeom** first, ZBaseGeom** last, int treeType, ZROOM* const* rooms,
                           unsigned roomCount, const float* matrix, const float* centre, const float* halfSize,
                           unsigned mask, bool exact)
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    CQuadtree* tree = root ? root->GetDynamicTreePtr() : nullptr;
    if (!tree || first >= last)
        return 0;
    float min[3], max[3];
    AxisAlignedBounds(matrix, centre, halfSize, min, max);
    auto* q = new SDynamicBox(DynamicInBox, first, last, mask);
    q->m_iType = treeType;
    if (rooms) {
        for (unsigned r = 0; r < roomCount; ++r) {
            q->m_pRoomGeoms = rooms[r] ? rooms[r]->GetDynamicGeoms() : nullptr;
            if (q->m_pRoomGeoms)
                tree->CheckCube(q, min, max);
        }
    } else {
        tree->CheckCube(q, min, max);
    }
    // Marks stay set across the room passes so that a geom found in two rooms' tables is collected
    // once. They must be cleared before returning, or the next query would skip these records.
    for (unsigned i = 0; i < q->m_nListed; ++i)
        q->m_apListed[i]->m_lControl &= ~ZCollisionBase::kListedBit;
    // The count comes from the query's output position, so it is read before the query is deleted.
    unsigned count = q->Count(first);
    delete q;
    if (exact)
        count = KeepOverlapping(first, count, matrix, centre, halfSize);
    return count;
}

}  // namespace

unsigned ZCollisionBase::GetDynamicGeomsInBox(ZBaseGeom** first, ZBaseGeom** last, int treeType,
                                              const float* matrix, const float* centre, const float* halfSize,
                                              unsigned mask, bool exact)
{
    return DynamicInBoxQuery(first, last, treeType, nullptr, 0, matrix, centre, halfSize, mask, exact);
}

unsigned ZCollisionBase::GetDynamicGeomsInBoxInRooms(ZBaseGeom** first, ZBaseGeom** last, int treeType,
                                                     ZROOM* const* rooms, unsigned roomCount, const float* matrix,
                                                     const float* centre, const float* halfSize, unsigned mask,
                                                     bool exact)
{
    // An empty room list must stop here: a null pointer passed on would select the unfiltered
    // search instead of finding nothing.
    if (!rooms || roomCount == 0)
        return 0;
    return DynamicInBoxQuery(first, last, treeType, rooms, roomCount, matrix, centre, halfSize, mask, exact);
}
