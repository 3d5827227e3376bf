// Line and box queries of a tree group: its dynamic tree, its global bound trees and, through
// the collision module, the whole scene.
#include <cstring>

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/animphys/octreecompiled.h"
#include "engine/animphys/quadtree.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/ztreegroup.h"

namespace {

constexpr uint32_t kSkipped = ZBaseGeom::kControlInactive | ZBaseGeom::kControlHidden;
constexpr unsigned kMaxLineCandidates = 2048;

ZBaseGeom* RecordOf(uint32_t ref)
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    return buffer ? buffer->GeomRefToBasePtr(ref) : nullptr;
}

// The dynamic records a segment reaches in the tree (active, visible, meeting the mask), each
// tested in turn with the caller's root-space segment; at most kMaxLineCandidates of them.
struct SLineCandidates : SRecurseInfoCompiled {
    unsigned m_lMask;
    unsigned m_nCount;
    ZCollisionBase* m_pCollision;
    // Shared by the tests of one query: each test is given the hit as the ones before it left it.
    SExtendedImpactInfo* m_pHit;
    int m_iType;
    const float* m_pStart;
    const float* m_pDir;
    bool m_bTwoSided;
    const ZGEOMCLASSINFO* m_pClassFilter;
    int m_iResult;
};

// A record needs at least one control bit in common with the mask, so a mask of 0 refuses them
// all. Past the cap a fitting record still returns 1 but is not tested.
int TakeLineCandidate(uint32_t id, SRecurseInfoCompiled* info)
{
    auto* q = static_cast<SLineCandidates*>(info);
    ZBaseGeom* record = RecordOf(id);
    if (!record || (record->m_lControl & kSkipped) || !(record->m_lControl & q->m_lMask))
        return 0;
    if (q->m_nCount < kMaxLineCandidates) {
        ++q->m_nCount;
        q->m_iResult |= q->m_pCollision->CalcColiLort(*q->m_pHit, record, q->m_iType, q->m_pStart, q->m_pDir,
                                                      q->m_lMask, q->m_bTwoSided, q->m_pClassFilter);
    }
    return 1;
}

// The static records a box reaches in a global tree.
int TakeBoundCandidate(uint32_t id, SRecurseInfoCompiled* info)
{
    auto* q = static_cast<SRecordListQuery*>(info);
    ZBaseGeom* record = RecordOf(id);
    constexpr uint32_t kRefused = ZBaseGeom::kControlDynamicParent | ZBaseGeom::kControlDynamic | kSkipped;
    if (!record || (record->m_lControl & kRefused) || !(record->m_lControl & q->m_lMask))
        return 0;
    // When the caller's array is full, further records are dropped while the return value stays 1,
    // so a full array may mean that there were more.
    if (q->m_ppOut < q->m_ppEnd)
        *q->m_ppOut++ = record;
    return 1;
}

}  // namespace

// The group itself adds just the test for being inactive; the search is the collision module's.
// The query's fraction goes in as the starting value of the hit, and the query is written to only
// on a hit, so a miss leaves it as it was.
bool ZTreeGroup::ChkLineColi(COLI* query, int type, unsigned mask, int, bool staticRooms, bool dynamic)
{
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!collision || (m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive))
        return false;
    SExtendedImpactInfo hit;
    hit.m_fFraction = query->m_fFraction;
    if (!collision->CalcLineColi(hit, type, query->m_vStart, query->m_vSegment, query->m_bAcceptBackFaces != 0, mask,
                                 staticRooms, dynamic))
        return false;
    CopyImpactToColi(query, hit);
    query->m_uHitPart = hit.m_lPart;
    query->m_iMaterial = static_cast<int32_t>(hit.m_lMaterial);
    return true;
}

namespace {

// The candidates the tree gives for a segment (in the tree's space), each tested with the
// caller's root-space segment.
bool DynamicLine(const ZTreeGroup* group, SExtendedImpactInfo& hit, int type, const float* treeStart,
                 const float* treeDir, const float* start, const float* dir, bool twoSided, unsigned mask,
                 const ZGEOMCLASSINFO* classFilter)
{
    CQuadtree* tree = group->GetDynamicTreePtr();
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    // An inactive group answers false for its own tree; CalcDynamicLineColiRecur still goes on to
    // the child tree groups.
    if (!tree || !collision || (group->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive))
        return false;
    SLineCandidates q{};
    q.m_fBestFraction = 1.0f;
    q.m_pCallback = TakeLineCandidate;
    q.m_lMask = mask;
    q.m_pCollision = collision;
    q.m_pHit = &hit;
    q.m_iType = type;
    q.m_pStart = start;
    q.m_pDir = dir;
    q.m_bTwoSided = twoSided;
    q.m_pClassFilter = classFilter;
    // The direction is the whole segment, not a unit vector: start (1, 2, 3) and direction (10, 0,
    // 0) end at (11, 2, 3).
    const float end[3] = {treeStart[0] + treeDir[0], treeStart[1] + treeDir[1], treeStart[2] + treeDir[2]};
    tree->CheckLinesegment(&q, treeStart, end);
    return q.m_iResult != 0;
}

}  // namespace

// Passes one segment for both spaces without converting it, so it fits just a group whose space
// coincides with the root's; CalcDynamicLineColiRecur is the form that converts.
bool ZTreeGroup::CalcDynamicLineColi(SExtendedImpactInfo& hit, int type, const float* start, const float* dir,
                                     bool twoSided, unsigned mask, const ZGEOMCLASSINFO* classFilter)
{
    return DynamicLine(this, hit, type, start, dir, start, dir, twoSided, mask, classFilter);
}

bool ZTreeGroup::CalcDynamicLineColiRecur(SExtendedImpactInfo& hit, int type, const float* start, const float* dir,
                                          bool twoSided, unsigned mask, const ZGEOMCLASSINFO* classFilter)
{
    // GetLocalPointVect converts in place, and the root-space segment is still needed for the
    // record tests and for the children, which convert it for themselves.
    float localStart[3] = {start[0], start[1], start[2]}, localDir[3] = {dir[0], dir[1], dir[2]};
    m_pBaseGeom->GetLocalPointVect(localStart, localDir);
    bool result = DynamicLine(this, hit, type, localStart, localDir, start, dir, twoSided, mask, classFilter);
    ZTreeGroup* const* children = nullptr;
    const unsigned n = GetDynamicChildTreeGroupList(&children);
    // The |= does not stop at the first hit: each child tree group is searched, and they share the
    // one hit.
    for (unsigned i = 0; i < n; ++i)
        result |= children[i]->CalcDynamicLineColiRecur(hit, type, start, dir, twoSided, mask, classFilter);
    return result;
}

// The tree first gives the records reaching the axis-aligned box around the query box; with exact
// set, KeepOverlapping then thins them against the turned box. A cube turned 45 degrees about one
// axis has an axis-aligned box about 1.41 times as wide on the other two, so the first step alone
// can return records beside the query box.
unsigned ZTreeGroup::GetStaticGeomsInBound(ZBaseGeom** first, ZBaseGeom** last, int type, const float* matrix,
                                           const float* centre, const float* halfSize, unsigned mask, bool exact)
{
    const ZOctreeCompiled* tree = GetGlobalTreePtr(type);
    if (!tree || first >= last)
        return 0;
    float min[3], max[3];
    AxisAlignedBounds(matrix, centre, halfSize, min, max);
    SRecordListQuery q(TakeBoundCandidate, first, last, mask);
    tree->CheckCube(&q, min, max);
    unsigned count = q.Count(first);
    if (exact && count) {
        float m[9], c[3] = {centre[0], centre[1], centre[2]};
        std::memcpy(m, matrix, sizeof(m));
        // The tree search works in the group's space, the overlap test in root space, so the
        // conversion comes between them, on copies.
        m_pBaseGeom->GetRootMatPos(m, c);
        count = KeepOverlapping(first, count, m, c, halfSize);
    }
    return count;
}

void ZTreeGroup::AddZGEOMBoxLst(int type, REFTAB* table, const float* matrix, const float* centre,
                                const float* halfSize, unsigned mask, bool staticRooms, bool dynamic)
{
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    if (!collision || !buffer || !table)
        return;
    float m[9], c[3] = {centre[0], centre[1], centre[2]};
    std::memcpy(m, matrix, sizeof(m));
    m_pBaseGeom->GetRootMatPos(m, c);
    // At most kBoxQueryCapacity records are gathered; the table receives their refs, not the
    // pointers.
    auto** found = new ZBaseGeom*[kBoxQueryCapacity];
    const unsigned n =
        collision->GetGeomsInBox(found, found + kBoxQueryCapacity, type, m, c, halfSize, mask, staticRooms, dynamic,
                                 false);
    for (unsigned i = 0; i < n; ++i)
        table->Add(buffer->GeomPtrToRef(found[i]));
    delete[] found;
}
