/*
 * Answers box queries by walking scene records and testing their root-space boxes, with no spatial
 * index. Both queries first turn the caller's box into an axis-aligned root-space box, then give
 * it and the caller's output range to a collector on the stack, which filters by bound tree type
 * and overlap and writes the matches. The local query walks one tree group and adds a room's
 * dynamic lights. The other goes through the dynamic tables of several rooms and drops records
 * that an earlier room has already delivered.
 */
#include "engine/animphys/geomboxquery.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

#include "engine/foundation/reftab.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zroom.h"

namespace {

// An axis-aligned box in root space.
struct SRootBox {
    float m_Cen[3];
    float m_Half[3];

    bool Overlaps(const ZBaseGeom* record) const
    {
        float centre[3], half[3];
        record->GetRootBox(centre, half);
        for (int k = 0; k < 3; ++k) {
            // Separation along one axis is enough to reject. The comparison is strict, so touching
            // boxes count: half-sizes 1 and 2 with centres 3 apart overlap.
            if (std::fabs(centre[k] - m_Cen[k]) > half[k] + m_Half[k])
                return false;
        }
        return true;
    }
};

// A box given in a record's space (root space for null), made axis-aligned in root space.
SRootBox RootBox(const ZBaseGeom* space, const float* matrix, const float* centre, const float* halfSize)
{
    SRootBox box;
    float rotation[9];
    std::memcpy(rotation, matrix, sizeof(rotation));
    std::memcpy(box.m_Cen, centre, sizeof(box.m_Cen));
    std::memcpy(box.m_Half, halfSize, sizeof(box.m_Half));
    if (space)
        space->GetRootMatPos(rotation, box.m_Cen);
    // Must follow the root transform above, so that the half-size is turned by the combined
    // rotation and not by the caller's matrix alone.
    TransformBox(rotation, box.m_Half);
    return box;
}

class SCollector {
public:
    SCollector(ZBaseGeom** first, ZBaseGeom** last, int type, const SRootBox& box)
        : m_pFirst(first), m_pLast(last), m_pOut(first), m_iType(type), m_Box(box)
    {
    }
    ~SCollector()
    {
        // The flag is raised only when a record is turned away, so an output filled to exactly its
        // capacity logs nothing.
        if (m_bFull) {
            static bool s_bReported = false;
            if (!s_bReported) {
                s_bReported = true;
                SDL_Log("scene: a box query found more than %u objects; the rest are left out",
                        unsigned(m_pLast - m_pFirst));
            }
        }
    }
    bool Wanted(ZBaseGeom* record) { return record->GetBoundTreeType() == m_iType && m_Box.Overlaps(record); }
    void Add(ZBaseGeom* record)
    {
        if (m_pOut == m_pLast)
            m_bFull = true;
        else
            *m_pOut++ = record;
    }
    // The records below group, not entering dynamic records nor (when keepOut is true) rooms
    // and other tree groups with bound trees of their own.
    void Walk(ZBaseGeom* group, bool keepOut)
    {
        for (ZBaseGeom* child = static_cast<ZGROUP*>(group->m_pGeom)->m_pFirstChild; child; child = child->Next()) {
            if (child->IsDynamic())
                continue;
            ZGEOM* object = child->m_pGeom;
            // A kept-out group is skipped before the overlap test, so neither it nor the records
            // below it are reported.
            if (keepOut && object && object->IsA<ZTreeGroup>()) {
                const ZTreeGroup* tree = static_cast<const ZTreeGroup*>(object);
                if (tree->IsA<ZROOM>() || tree->IsStaticContainer() || tree->IsPrivate())
                    continue;
            }
            // A group's own box does not prune the walk: a child that misses the box, or has
            // another tree type, is still entered below.
            if (Wanted(child))
                Add(child);
            if (object && object->IsA<ZGROUP>())
                Walk(child, keepOut);
        }
    }
    unsigned Count() const { return unsigned(m_pOut - m_pFirst); }

    ZBaseGeom** m_pFirst;
    ZBaseGeom** m_pLast;
    ZBaseGeom** m_pOut;
    int m_iType;
    SRootBox m_Box;
    bool m_bFull = false;
};

// A room's table of dynamic objects; null for any other tree group.
REFTAB* DynamicTable(ZTreeGroup* group)
{
    return group && group->IsA<ZROOM>() ? static_cast<ZROOM*>(group)->GetDynamicGeoms() : nullptr;
}

// Whether a record in the table of rooms[index] was met in an earlier room's table already.
bool InEarlierRoom(const ZBaseGeom* record, ZTreeGroup* const* rooms, unsigned index)
{
    // A record under a dynamic parent is not asked for its room list and so never counts as met
    // before.
    const ZBaseGeomRoomList* list =
        (record->m_lControl & ZBaseGeom::kControlDynamicParent) ? nullptr : record->GetRoomListPtr();
    for (unsigned q = 0; list && q < index; ++q) {
        if (rooms[q] && rooms[q]->IsA<ZROOM>() && list->Exists(static_cast<ZROOM*>(rooms[q])))
            return true;
    }
    return false;
}

}  // namespace

unsigned GetGeomsInBoxLocal(ZBaseGeom** first, ZBaseGeom** last, ZTreeGroup* treeGroup, int treeType,
                            const float* matrix, const float* centre, const float* halfSize)
{
    if (!treeGroup || first >= last)
        return 0;
    ZBaseGeom* own = treeGroup->m_pBaseGeom;
    SCollector collector(first, last, treeType, RootBox(own, matrix, centre, halfSize));
    collector.Walk(own, true);
    if (treeType == 1 && treeGroup->IsA<ZROOM>()) {
        static_cast<ZROOM*>(treeGroup)->ForEachDynamicLightSource(
            [](ZBaseGeom* record, void* context) {
                auto* collector = static_cast<SCollector*>(context);
                // Tests the overlap only, not the tree type, so that light-holding groups handed
                // out by the room are accepted too.
                if (collector->m_Box.Overlaps(record))
                    collector->Add(record);
                return true;
            },
            &collector);
    }
    return collector.Count();
}

unsigned GetDynamicGeomsInBoxInRooms(ZBaseGeom** first, ZBaseGeom** last, int treeType, ZTreeGroup* const* rooms,
                                     unsigned roomCount, const float* matrix, const float* position,
                                     const float* halfSize)
{
    if (first >= last)
        return 0;
    SCollector collector(first, last, treeType, RootBox(nullptr, matrix, position, halfSize));
    for (unsigned r = 0; r < roomCount; ++r) {
        REFTAB* dynamics = DynamicTable(rooms[r]);
        for (int i = 0; dynamics && i < dynamics->Count(); ++i) {
            ZBaseGeom* record = reinterpret_cast<ZBaseGeom*>(dynamics->GetRefNr(i));
            // Skipping a repeated record also skips the walk below it, which the earlier room's
            // pass has already made.
            if (!record || InEarlierRoom(record, rooms, r))
                continue;
            if (collector.Wanted(record))
                collector.Add(record);
            // The walk runs even if the group itself was not wanted. Only nested dynamic records
            // stop it, as keepOut is false.
            if (record->m_pGeom && record->m_pGeom->IsA<ZGROUP>())
                collector.Walk(record, false);
        }
    }
    return collector.Count();
}
