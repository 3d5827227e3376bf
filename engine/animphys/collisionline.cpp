// Line queries of the collision module: the tree of collision rooms, each room's bound tree,
// the geoms' mesh trees, a geom with its children, and a tree group's dynamic geoms.
#include <cstring>

#include "engine/actors/lnkobj.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/animphys/octreecompiled.h"
#include "engine/animphys/quadtree.h"
#include "engine/animphys/roomquery.h"
#include "engine/foundation/collide.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zroom.h"

namespace {

// Finds the nearest thing a segment hits, the segment being a start point plus a direction and a
// hit being a fraction of that direction. Static geometry is reached through trees, first rooms
// and then the geoms bound in them; dynamic geoms are gathered from a quadtree and then tested one
// by one. The stages share one hit record, whose fraction is both the best result so far and the
// limit a later candidate must beat. A hit point stays in the space of the geom that was hit until
// CalcLineColi converts the final one to root space.
constexpr uint32_t kLineSkipped = ZBaseGeom::kControlInactive | ZBaseGeom::kControlHidden;

// The segment against the geom's bound box in the geom's space; the entry fraction.
bool CrossesBound(const ZBaseGeom* geom, const float* start, const float* dir, float* t)
{
    const float* c = geom->m_Cen;
    const float* s = geom->m_Size;
    return LineVS_AABB(t, c[0] - s[0], c[1] - s[1], c[2] - s[2], c[0] + s[0], c[1] + s[1], c[2] + s[2], start[0],
                       start[1], start[2], dir[0], dir[1], dir[2]);
}

void ToLocal(const ZBaseGeom* geom, const float* start, const float* dir, float* localStart, float* localDir)
{
    // GetLocalPointVect rewrites the vectors it is given, so it gets copies and the caller's
    // segment stays usable for the next geom.
    std::memcpy(localStart, start, 3 * sizeof(float));
    std::memcpy(localDir, dir, 3 * sizeof(float));
    geom->GetLocalPointVect(localStart, localDir);
}

ZBaseGeom* GeomOf(uint32_t ref)
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    return buffer ? buffer->GeomRefToBasePtr(ref) : nullptr;
}

// What a line walk through rooms and their bound trees carries (root-space segment).
struct SLineQuery : SRecurseInfoCompiled {
    ZCollisionBase* m_pModule;
    SExtendedImpactInfo* m_pHit;
    int m_iType;
    const float* m_pStart;
    const float* m_pDir;
    bool m_bTwoSided;
    unsigned m_lMask;
    // Rooms marked by the walk of the tree of rooms.
    ZROOM* m_apRing[ZCollisionBase::kRoomRing];
    unsigned m_nRing;
    // Set once the ring has filled and restarted. The path without a room tree leaves the ring
    // alone and borrows this flag to report a hit.
    bool m_bWrapped;
};

int CalcGeomLineCallBack(uint32_t ref, SRecurseInfoCompiled* info)
{
    auto* q = static_cast<SLineQuery*>(info);
    ZBaseGeom* geom = GeomOf(ref);
    if (!geom || (geom->m_lControl & kLineSkipped) || !(geom->m_lControl & q->m_lMask) || !geom->m_lPrim)
        return 0;
    float start[3], dir[3];
    ToLocal(geom, q->m_pStart, q->m_pDir, start, dir);
    if (!q->m_pModule->CalcLineCollision(*q->m_pHit, geom, start, dir, q->m_bTwoSided, q->m_lMask))
        return 0;
    q->m_pHit->m_pRecord = geom;
    q->m_fBestFraction = q->m_pHit->m_fFraction;
    return 1;
}

// The room's bound tree of the asked type by the segment (in the room's space); with any type
// every tree of the room, the nearest hit kept.
int LineInRoom(ZROOM* room, SLineQuery* q)
{
    const bool every = q->m_iType == ZCollisionBase::kAnyTreeType;
    const int first = every ? 0 : q->m_iType;
    const int last = every ? ZTreeGroup::kGlobalTrees - 1 : q->m_iType;
    float start[3], dir[3];
    ToLocal(room->m_pBaseGeom, q->m_pStart, q->m_pDir, start, dir);
    const float end[3] = {start[0] + dir[0], start[1] + dir[1], start[2] + dir[2]};
    int result = 0;
    for (int type = first; type <= last; ++type) {
        const ZOctreeCompiled* tree = room->GetGlobalTreePtr(type);
        if (!tree)
            continue;
        // The walk needs its own copy because its callback and limit differ from those of the room
        // walk that may be running on q. The limit is read again from the shared hit for each
        // tree: after a hit at 0.4 in type 0, type 1 starts at 0.4.
        SLineQuery geoms = *q;
        geoms.m_fBestFraction = q->m_pHit->m_fFraction;
        geoms.m_pCallback = CalcGeomLineCallBack;
        result |= tree->CheckLinesegment(&geoms, start, end);
    }
    return result;
}

// id is a byte offset into the room tree's data, not a geom ref; the ref of the room's geom is
// stored 76 bytes past it.
int CalcRoomLineCallBack(uint32_t id, SRecurseInfoCompiled* info)
{
    auto* q = static_cast<SLineQuery*>(info);
    const ZOctreeCompiled* rooms = q->m_pModule->GetColiRoomTree();
    uint32_t ref;
    std::memcpy(&ref, rooms->GetTreeDataPtr() + id + 76, 4);
    ZBaseGeom* geom = GeomOf(ref);
    if (!geom || !geom->m_pGeom || !geom->m_pGeom->IsA<ZROOM>() || (geom->m_lControl & kLineSkipped))
        return 0;
    auto* room = static_cast<ZROOM*>(geom->m_pGeom);
    if (room->RoomControl() & ZCollisionBase::kRoomMarked)
        return 0;
    room->SetRoomControl(ZCollisionBase::kRoomMarked, 0);
    // With the ring full, the next room goes to slot 0 and the room held there loses its mark
    // before it is overwritten. Otherwise CalcLineColi would have no pointer left to unmark it by,
    // and later queries would skip it. An evicted room may be tested again in the same walk, which
    // cannot worsen the hit.
    if (q->m_nRing == ZCollisionBase::kRoomRing) {
        q->m_nRing = 0;
        q->m_bWrapped = true;
    }
    if (q->m_bWrapped)
        q->m_apRing[q->m_nRing]->SetRoomControl(0, ZCollisionBase::kRoomMarked);
    q->m_apRing[q->m_nRing++] = room;
    if (!LineInRoom(room, q))
        return 0;
    q->m_fBestFraction = q->m_pHit->m_fFraction;
    return 1;
}

// The result keeps pointers to start, dir and hit, so these must outlive it. The callback is left
// null for the caller to set.
SLineQuery MakeLine(ZCollisionBase* module, SExtendedImpactInfo& hit, int treeType, const float* start,
                    const float* dir, bool twoSided, unsigned mask)
{
    SLineQuery q{};
    q.m_fBestFraction = hit.m_fFraction;
    q.m_pModule = module;
    q.m_pHit = &hit;
    q.m_iType = treeType;
    q.m_pStart = start;
    q.m_pDir = dir;
    q.m_bTwoSided = twoSided;
    q.m_lMask = mask;
    return q;
}

// The dynamic line query's record: the geoms the quadtree reaches.
struct SDynamicLine : SRecurseInfoCompiled {
    ZBaseGeom** m_ppList;
    unsigned m_nList;
    unsigned m_lMask;
};

// Only gathers: m_fBestFraction is left alone, so a geom found early does not shorten the walk.
// Geoms past kMaxLineGeoms are not recorded, which keeps the writes inside the list.
int TreeGetRightTypeCallBack(uint32_t ref, SRecurseInfoCompiled* info)
{
    auto* q = static_cast<SDynamicLine*>(info);
    ZBaseGeom* geom = GeomOf(ref);
    if (!geom || (geom->m_lControl & kLineSkipped) || !(geom->m_lControl & q->m_lMask))
        return 0;
    if (q->m_nList < ZCollisionBase::kMaxLineGeoms)
        q->m_ppList[q->m_nList++] = geom;
    return 1;
}

}  // namespace

void CopyImpactToColi(COLI* query, const SExtendedImpactInfo& hit)
{
    std::memcpy(query->m_vHit, hit.m_vHit, sizeof(hit.m_vHit));
    query->m_fFraction = hit.m_fFraction;
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    query->m_rGeom = buffer ? buffer->GeomPtrToRef(hit.m_pRecord) : 0;
    query->m_uStripHeader[0] = hit.m_lStripId[0];
    query->m_uStripHeader[1] = hit.m_lStripId[1];
    std::memcpy(query->m_Triangle, hit.m_Triangle, sizeof(hit.m_Triangle));
}

// Here the geom's bound box stands for its shape, so the hit is the point where the box is entered
// and the unnamed two-sided flag has no effect. start and dir must already be in the geom's space.
int ZCollisionBase::CalcLineCollision(SExtendedImpactInfo& hit, ZBaseGeom* geom, const float* start,
                                      const float* dir, bool, unsigned mask)
{
    float t;
    // The negated less-than turns down an equal fraction as well as a NaN: with a hit at 0.5,
    // another at 0.5 is ignored.
    if (!geom || !geom->m_lPrim || !(geom->GetColiBits() & mask) || !CrossesBound(geom, start, dir, &t) ||
        !(t < hit.m_fFraction))
        return 0;
    hit.m_fFraction = t;
    for (int k = 0; k < 3; ++k)
        hit.m_vHit[k] = start[k] + dir[k] * t;
    hit.m_pRecord = geom;
    hit.m_lTriangle = 0;
    hit.m_lStripId[0] = 3;
    hit.m_lStripId[1] = geom->m_lPrim;
    return 1;
}

// Takes the segment in root space and converts it for this geom, which is why children are passed
// the same start and dir. A group is never the hit itself: its box only decides whether its
// children are tried, and the mask, tree type and class filter apply to non-group geoms.
int ZCollisionBase::CalcColiLort(SExtendedImpactInfo& hit, ZBaseGeom* geom, int treeType, const float* start,
                                 const float* dir, unsigned mask, bool twoSided, const ZGEOMCLASSINFO* classFilter)
{
    float localStart[3], localDir[3], t;
    ToLocal(geom, start, dir, localStart, localDir);
    // A box entered at 0.7 against a best hit of 0.6 ends here, and for a group that drops the
    // whole subtree.
    if (!CrossesBound(geom, localStart, localDir, &t) || !(t < hit.m_fFraction))
        return 0;
    ZGEOM* object = geom->m_pGeom;
    if (object && object->IsA<ZGROUP>()) {
        int result = 0;
        for (ZBaseGeom* child = static_cast<ZGROUP*>(object)->m_pFirstChild; child; child = child->Next()) {
            if (!(child->m_lControl & kLineSkipped) && (child->m_lControl & ZBaseGeom::kControlColiBits))
                result |= CalcColiLort(hit, child, treeType, start, dir, mask, twoSided, classFilter);
        }
        return result;
    }
    if (!(geom->m_lControl & mask))
        return 0;
    if (treeType != kAnyTreeType && geom->GetBoundTreeType() != treeType)
        return 0;
    if (classFilter && !(object && object->IsA(*classFilter->m_pId, *classFilter->m_pMask)))
        return 0;
    hit.m_lStripId[0] = 0;
    if (object && object->IsA<ZLNKOBJ>()) {
        // The return value is the bone number, with 0 for a miss, so it serves both as the hit
        // test and as m_lPart.
        const int bone = static_cast<ZLNKOBJ*>(object)->CheckLineCollision(hit, localStart, localDir);
        if (!bone)
            return 0;
        hit.m_lPart = static_cast<uint32_t>(bone);
        for (int k = 0; k < 3; ++k)
            hit.m_vHit[k] = localStart[k] + localDir[k] * hit.m_fFraction;
        hit.m_lStripId[1] = geom->m_lPrim;
    } else if (!CalcLineCollision(hit, geom, localStart, localDir, twoSided, mask)) {
        return 0;
    } else {
        // Clears a bone left by an earlier, farther hit; CalcDynamicLineCollision chooses the
        // triangle by this field.
        hit.m_lPart = 0;
    }
    hit.m_pRecord = geom;
    hit.m_lPrim = geom->m_lPrim;
    return 1;
}

int ZCollisionBase::CalcDynamicLineCollision(SExtendedImpactInfo& hit, ZTreeGroup* group, int treeType,
                                             const float* start, const float* dir, bool twoSided, unsigned mask)
{
    CQuadtree* tree = group ? group->GetDynamicTreePtr() : nullptr;
    if (!tree || (group->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive))
        return 0;
    SDynamicLine q{};
    q.m_fBestFraction = 1.0f;
    q.m_pCallback = TreeGetRightTypeCallBack;
    // The list is the module's own array, so a second dynamic query must not start on this module
    // while the first still reads it.
    q.m_ppList = m_apLineGeoms;
    q.m_lMask = mask;
    float s[3], d[3];
    // The quadtree is searched in the group's space; CalcColiLort below gets the root-space
    // segment because it does its own conversion.
    ToLocal(group->m_pBaseGeom, start, dir, s, d);
    const float end[3] = {s[0] + d[0], s[1] + d[1], s[2] + d[2]};
    tree->CheckLinesegment(&q, s, end);
    int result = 0;
    for (unsigned i = 0; i < q.m_nList; ++i)
        result |= CalcColiLort(hit, q.m_ppList[i], treeType, start, dir, mask, twoSided, nullptr);
    if (!result)
        return 0;
    if (hit.m_lPart) {
        // No bone frame to face the hit from: a unit triangle stands for the bone.
        const float unit[9] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
        std::memcpy(hit.m_Triangle, unit, sizeof(unit));
    }
    return 1;
}

// The caller sets hit.m_fFraction to the farthest fraction to accept, such as 1 for the whole
// segment; it is not reset here. The dynamic pass runs on the same hit, so it replaces a static
// one only with something nearer.
int ZCollisionBase::CalcLineColi(SExtendedImpactInfo& hit, int treeType, const float* start, const float* dir,
                                 bool twoSided, unsigned mask, bool staticRooms, bool dynamic)
{
    hit.m_lStripId[0] = hit.m_lStripId[1] = 0;
    SLineQuery q = MakeLine(this, hit, treeType, start, dir, twoSided, mask);
    int result = 0;
    if (staticRooms && m_pColiRooms) {
        q.m_pCallback = CalcRoomLineCallBack;
        const float end[3] = {start[0] + dir[0], start[1] + dir[1], start[2] + dir[2]};
        result |= m_pColiRooms->CheckLinesegment(&q, start, end);
        // After a wrap all slots are in use, before it only the first m_nRing. The marks live in
        // the rooms and outlast the query, so without this loop the next one would pass these
        // rooms over.
        const unsigned marked = q.m_bWrapped ? kRoomRing : q.m_nRing;
        for (unsigned i = 0; i < marked; ++i)
            q.m_apRing[i]->SetRoomControl(0, ZCollisionBase::kRoomMarked);
    } else if (staticRooms) {
        ForEachSceneRoom(
            [](ZROOM* room, void* context) {
                auto* line = static_cast<SLineQuery*>(context);
                if (!(room->m_pBaseGeom->m_lControl & kLineSkipped) && LineInRoom(room, line))
                    line->m_bWrapped = true;  // here: some room was hit
                return true;
            },
            &q);
        result |= q.m_bWrapped ? 1 : 0;
    }
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (dynamic && root && root->IsDynamicContainer())
        result |= CalcDynamicLineCollision(hit, root, treeType, start, dir, twoSided, mask);
    if (!result || !hit.m_pRecord)
        return 0;
    // Must run once and after both passes: until then m_vHit is in the space of whichever geom
    // m_pRecord names.
    hit.m_pRecord->GetRootPoint(hit.m_vHit);
    hit.m_lMaterial = FindMaterialDescriptor(hit.m_lStripId[1]);
    return 1;
}

// The same query limited to one room's bound trees: no dynamic geoms, no marks, and the room's own
// inactive or hidden flags are not looked at.
int ZCollisionBase::CalcLineColi(SExtendedImpactInfo& hit, ZROOM* room, int treeType, const float* start,
                                 const float* dir, bool twoSided, unsigned mask)
{
    if (!room)
        return 0;
    hit.m_lStripId[0] = hit.m_lStripId[1] = 0;
    SLineQuery q = MakeLine(this, hit, treeType, start, dir, twoSided, mask);
    if (!LineInRoom(room, &q) || !hit.m_pRecord)
        return 0;
    hit.m_pRecord->GetRootPoint(hit.m_vHit);
    hit.m_lMaterial = FindMaterialDescriptor(hit.m_lStripId[1]);
    return 1;
}
