// Room lists of the collision module: the rooms of a tree of rooms that hold a point or touch a
// box, checked against each room's box record and its exact shape, and the innermost inside
// rooms.
#include <cmath>
#include <cstring>

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/octreecompiled.h"
#include "engine/animphys/roomquery.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zroom.h"

namespace {


// A room box record of a tree of rooms.
struct SRoomBox {
    uint32_t m_lAligned;  // 0: oriented (the matrix applies)
    float m_Matrix[9];
    float m_vCentre[3];
    // The shape test uses its own origin because the exact shape is not centred on the box;
    // m_vCentre serves the box test alone.
    float m_vShapeOrigin[3];
    float m_vHalf[3];
    uint32_t m_rRoom;
    uint32_t m_rShape;
};
// Records are copied out of the tree data byte for byte, so the layout has to stay at 21 four-byte
// values, 84 bytes. Adding or widening a field here would shift every read.
static_assert(sizeof(SRoomBox) == ZOctreeCompiled::kRoomRecordBytes);

// Gives null when there is no geometry buffer, when the reference does not resolve, or when the
// geometry is not a ZROOM. Take passes that on as "nothing to list".
ZROOM* RoomOf(uint32_t ref)
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    ZBaseGeom* geom = buffer ? buffer->GeomRefToBasePtr(ref) : nullptr;
    return geom && geom->m_pGeom && geom->m_pGeom->IsA<ZROOM>() ? static_cast<ZROOM*>(geom->m_pGeom) : nullptr;
}

// A result of 0 means the record has no exact shape, and the box test alone then decides.
uint32_t ShapePrim(uint32_t ref)
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    ZBaseGeom* geom = buffer && ref ? buffer->GeomRefToBasePtr(ref) : nullptr;
    return geom ? geom->m_lPrim : 0;
}

// State of one query, passed to the tree as its base type and cast back in the callbacks. A point
// query sets m_pPoint; a box query sets the matrix, position, size and extent. These point at the
// caller's arrays, so they must outlive the traversal.
struct SRoomList : SRecurseInfoCompiled {
    const ZOctreeCompiled* m_pTree;
    ZROOM** m_ppOut;
    ZROOM** m_ppFirst;
    ZROOM** m_ppEnd;
    const float* m_pPoint;
    const float* m_pMatrix;
    const float* m_pPosition;
    const float* m_pSize;
    float m_vExtent[3];

    // The record at an object id and its room, unless the room is already listed.
    ZROOM* Take(uint32_t id, SRoomBox* box) const
    {
        // The id is a byte offset into the tree data, not an index.
        std::memcpy(box, m_pTree->GetTreeDataPtr() + id, sizeof(*box));
        ZROOM* room = RoomOf(box->m_rRoom);
        // The mark on the room itself is the duplicate check. A room that comes up a second time
        // is turned away before any geometry test is spent on it.
        return room && !(room->RoomControl() & ZCollisionBase::kRoomMarked) ? room : nullptr;
    }
    void Append(ZROOM* room)
    {
        // When the output range is full the room is dropped without a mark. Marks and list entries
        // therefore stay paired, which is what lets Finish clear every mark by walking the list
        // alone.
        if (m_ppOut < m_ppEnd) {
            *m_ppOut++ = room;
            room->SetRoomControl(ZCollisionBase::kRoomMarked, 0);
        }
    }
    unsigned Finish()
    {
        // The marks sit in the shared rooms, not in the query. Any left behind would make the next
        // query skip those rooms, so every path that ran a traversal has to end here.
        for (ZROOM** r = m_ppFirst; r < m_ppOut; ++r)
            (*r)->SetRoomControl(0, ZCollisionBase::kRoomMarked);
        return static_cast<unsigned>(m_ppOut - m_ppFirst);
    }
};

// A world point in a record's frame: relative to `origin`, turned into the record's axes when
// it is oriented.
void InRecordFrame(const SRoomBox& box, const float* point, const float* origin, float* out)
{
    const float d[3] = {point[0] - origin[0], point[1] - origin[1], point[2] - origin[2]};
    if (box.m_lAligned)
        std::memcpy(out, d, sizeof(d));
    else
        vmtmul(out, d, box.m_Matrix);
}

// Tests run from cheap to costly: mark, box, then exact shape. The room is appended, and so
// marked, only after passing all of them.
int InnerRoomFuncPoint(uint32_t id, SRecurseInfoCompiled* info)
{
    auto* q = static_cast<SRoomList*>(info);
    SRoomBox box;
    ZROOM* room = q->Take(id, &box);
    if (!room)
        return 0;
    float local[3];
    InRecordFrame(box, q->m_pPoint, box.m_vCentre, local);
    for (int k = 0; k < 3; ++k) {
        // The comparison is strict, so a point on the box face counts as inside: with a half size
        // of 2, a local 2.0 passes and 2.1 fails.
        if (std::fabs(local[k]) > box.m_vHalf[k])
            return 0;
    }
    if (const uint32_t prim = ShapePrim(box.m_rShape)) {
        InRecordFrame(box, q->m_pPoint, box.m_vShapeOrigin, local);
        ZPrimControlBase* prims = ZPrimControlBase::Instance();
        // Without a primitive control instance the exact test is skipped and the box result
        // stands.
        if (prims && !prims->CheckPointInsidePrim(prim, local, 0.0f))
            return 0;
    }
    q->Append(room);
    return 1;
}

int InnerRoomFuncBox(uint32_t id, SRecurseInfoCompiled* info)
{
    auto* q = static_cast<SRoomList*>(info);
    SRoomBox box;
    ZROOM* room = q->Take(id, &box);
    if (!room)
        return 0;
    if (box.m_lAligned) {
        for (int k = 0; k < 3; ++k) {
            // Boxes are apart when the centre distance on one axis exceeds the sum of the half
            // extents: 5 apart with 2 and 2.5 gives 5 > 4.5, no contact. m_vExtent bounds the
            // turned query box, so a rotated box may pass here without truly touching.
            if (std::fabs(q->m_pPosition[k] - box.m_vCentre[k]) > q->m_vExtent[k] + box.m_vHalf[k])
                return 0;
        }
    } else if (!rectBoxColi(q->m_pMatrix, q->m_pPosition, q->m_pSize, box.m_Matrix, box.m_vCentre, box.m_vHalf)) {
        return 0;
    }
    if (const uint32_t prim = ShapePrim(box.m_rShape)) {
        float local[3], rotation[9];
        InRecordFrame(box, q->m_pPosition, box.m_vShapeOrigin, local);
        // The shape test works in the record's frame, so the query box's rotation has to be made
        // relative to the record just as its position was. An aligned record leaves the rotation
        // as it is.
        if (box.m_lAligned)
            std::memcpy(rotation, q->m_pMatrix, sizeof(rotation));
        else
            mmtmul(rotation, q->m_pMatrix, box.m_Matrix);
        ZPrimControlBase* prims = ZPrimControlBase::Instance();
        if (prims && !prims->CheckBoxInsidePrim(prim, rotation, local, q->m_pSize))
            return 0;
    }
    q->Append(room);
    return 1;
}

SRoomList MakeList(const ZOctreeCompiled* tree, ZROOM** first, ZROOM** last, OctreeItemCallback callback)
{
    // Value initialisation leaves the inputs of the other kind of query null.
    SRoomList q{};
    q.m_fBestFraction = 1.0f;
    q.m_pCallback = callback;
    q.m_pTree = tree;
    q.m_ppOut = q.m_ppFirst = first;
    q.m_ppEnd = last;
    return q;
}

// Whether `ancestor` is a group above `room`.
bool IsAncestor(const ZROOM* ancestor, const ZROOM* room)
{
    // Climbs as many parents as the depths differ: a room at depth 5 and a candidate at depth 2
    // means three steps, then one comparison. With no positive difference the loop does not run,
    // and the final test rejects the room itself.
    int up = room->GroupDepth() - ancestor->GroupDepth();
    const ZGEOM* g = room;
    for (; up > 0 && g; --up)
        g = g->ParentGroup();
    return g == ancestor && room != ancestor;
}

}  // namespace

unsigned ZCollisionBase::GetRoomsLst(ZROOM** first, ZROOM** last, const ZOctreeCompiled* tree, const float* point)
{
    if (!tree || first >= last)
        return 0;
    SRoomList q = MakeList(tree, first, last, InnerRoomFuncPoint);
    q.m_pPoint = point;
    tree->CheckPoint(&q, point);
    return q.Finish();
}

unsigned ZCollisionBase::GetRoomsLst(ZROOM** first, ZROOM** last, const ZOctreeCompiled* tree, const float* matrix,
                                     const float* position, const float* size)
{
    if (!tree || first >= last)
        return 0;
    SRoomList q = MakeList(tree, first, last, InnerRoomFuncBox);
    q.m_pMatrix = matrix;
    q.m_pPosition = position;
    q.m_pSize = size;
    // The extent is a copy because TransformBox changes it in place, while the callback still
    // needs the caller's unturned size for the oriented box and shape tests.
    std::memcpy(q.m_vExtent, size, sizeof(q.m_vExtent));
    TransformBox(matrix, q.m_vExtent);
    float min[3], max[3];
    for (int k = 0; k < 3; ++k) {
        min[k] = position[k] - q.m_vExtent[k];
        max[k] = position[k] + q.m_vExtent[k];
    }
    tree->CheckCube(&q, min, max);
    return q.Finish();
}

unsigned ZCollisionBase::GetInsideRoomsLst(ZROOM** first, ZROOM** last, const float* matrix, const float* position,
                                           const float* size)
{
    return GetRoomsLst(first, last, m_pInsideRooms, matrix, position, size);
}

unsigned ZCollisionBase::GetColiRoomsLst(ZROOM** first, ZROOM** last, const float* matrix, const float* position,
                                         const float* size)
{
    return GetRoomsLst(first, last, m_pColiRooms, matrix, position, size);
}

// The list is filled by one or two queries and then reduced in place, so entries of the range past
// the returned count may hold leftover rooms.
unsigned ZCollisionBase::GetInnerRoomsLst(ZROOM** first, ZROOM** last, const float* matrix, const float* position,
                                          const float* size, bool includeBackdrops)
{
    if (first >= last || !m_pInsideRooms)
        return 0;
    // Rooms that hold the box's centre take precedence. Rooms the box merely touches are looked up
    // only when the centre lies in none.
    unsigned n = GetRoomsLst(first, last, m_pInsideRooms, position);
    if (n == 0)
        n = GetRoomsLst(first, last, m_pInsideRooms, matrix, position, size);
    bool drop[kMaxBoxRooms] = {};
    // Only the first kMaxBoxRooms rooms are compared with each other; later ones are kept without
    // the ancestor test.
    const unsigned tested = n < kMaxBoxRooms ? n : kMaxBoxRooms;
    if (n > 1) {
        for (unsigned i = 0; i < tested; ++i) {
            // A room is dropped when another listed room lies below it. Dropped rooms still count
            // as evidence: in a chain A above B above C, both A and B go and C stays.
            for (unsigned j = 0; j < tested && !drop[i]; ++j)
                drop[i] = j != i && IsAncestor(first[i], first[j]);
        }
    }
    unsigned kept = 0;
    for (unsigned i = 0; i < n; ++i) {
        // Backdrops are removed only now, after they have taken part in the ancestor test, so a
        // backdrop can displace the group above it and then be left out itself.
        if ((i < tested && drop[i]) || (!includeBackdrops && first[i]->IsA<ZBackdrop>()))
            continue;
        // kept never passes i, so compacting in place overwrites no room that is still to be read,
        // and the order is preserved.
        first[kept++] = first[i];
    }
    return kept;
}
