// The player's list of the up to eight movement guides nearest to it, and its nearby-guide query.
#include "game/player/movement/tk3teskermovementguide.h"

#include "engine/foundation/reftab.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/zroom.h"
#include "game/player/movement/tk3movementbase.h"

#include <algorithm>
#include <cmath>

namespace {

// Update picks the guides near a given root position into a short array sorted farthest first, and
// GetNearbyGuide searches that array alone, so a guide Update left out cannot be found. Update
// draws its candidates from a cached table of bounds, rebuilt when the refs in the level's guide
// list differ from those it was built from. Init2 has to find that list first; without it each
// Update leaves the array empty. The entries hold plain pointers which the query does not resolve
// again, so they are only as fresh as the last Update.
constexpr unsigned kHugWallMovement = 11;

}  // namespace

void ZTK3MovementGuideList::Init2()
{
    m_pList = nullptr;
    m_rList = 0;
    m_Reach.clear();
    // No member count equals -1, so the first Update that has a list rebuilds the table.
    m_iReachMembers = -1;
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    ZGEOM* list = root ? root->FindGeom("MovementGuideList") : nullptr;
    if (list && list->IsA<ZLIST>()) {
        m_pList = static_cast<ZLIST*>(list);
        m_rList = list->GetRef();
    }
}

ZLIST* ZTK3MovementGuideList::List() const
{
    // A list deleted since (or replaced while a saved game loaded) reads as none.
    if (!m_rList)
        return nullptr;
    // m_pList is compared and not followed, so it may be stale here. After a mismatch nothing
    // looks the list up again until Init2 runs.
    ZGEOM* geom = ZGEOM::RefToPtr(m_rList);
    return geom == m_pList ? m_pList : nullptr;
}

void ZTK3MovementGuideList::RebuildReach(ZLIST* list)
{
    m_Reach.clear();
    m_ReachMembers.clear();
    REFTAB& members = *list->m_pMembers;
    m_iReachMembers = members.Count();
    m_Reach.reserve(size_t(m_iReachMembers));
    m_ReachMembers.reserve(size_t(m_iReachMembers));
    for (int i = 0; i < m_iReachMembers; ++i) {
        const unsigned long ref = static_cast<unsigned long>(members.GetRefNr(i));
        // Members that are not guides are recorded too: MembersChanged walks this array in step
        // with the list, and a gap would make it report a change on every Update.
        m_ReachMembers.push_back(ref);
        ZGEOM* geom = ZGEOM::RefToPtr(ref);
        if (!geom || !geom->IsA<ZTK3TeskerMovementGuide>())
            continue;
        const auto* guide = static_cast<const ZTK3TeskerMovementGuide*>(geom);
        SReach reach;
        reach.m_rGuide = ref;
        // The bounds are copied, and only a change of members copies them again.
        std::copy(guide->m_vReachCentre, guide->m_vReachCentre + 3, reach.m_vCentre);
        reach.m_fRadius = guide->m_fReachRadius;
        reach.m_bXZ = guide->IsXZGuide();
        m_Reach.push_back(reach);
    }
}

bool ZTK3MovementGuideList::MembersChanged(const REFTAB& members) const
{
    // A guide swapped for another keeps the length: compare the refs themselves.
    if (members.Count() != m_iReachMembers)
        return true;
    // The counts are equal by now, so the run cannot pass the end of the list. The same refs in
    // another order also count as a change.
    RefRun run;
    members.RunInitNxtRef(run);
    for (unsigned long cached : m_ReachMembers)
        if (static_cast<unsigned long>(members.RunNxtRef(run)) != cached)
            return true;
    return false;
}

void ZTK3MovementGuideList::Update(const float* rootMat, const float* rootPos, unsigned movementId)
{
    // Cleared before the early return, so that without a list the queries find nothing rather than
    // the guides of an earlier call.
    m_iCount = 0;
    ZLIST* list = List();
    if (!list || !list->m_pMembers)
        return;
    const float facing[3] = {-rootMat[0], -rootMat[1], -rootMat[2]};
    if (MembersChanged(*list->m_pMembers))
        RebuildReach(list);
    for (const SReach& reach : m_Reach) {
        // Bounds wholly out of reach: the nearest point is no nearer than the centre less the
        // half diagonal (across the ground for boxes and obstacles).
        if (reach.m_fRadius >= 0.0f) {
            // A negative radius skips this test and leaves the guide to the exact distance below.
            const float* c = reach.m_vCentre;
            const float dx = c[0] - rootPos[0], dy = reach.m_bXZ ? 0.0f : c[1] - rootPos[1], dz = c[2] - rootPos[2];
            const float far = kReach + reach.m_fRadius;
            if (dx * dx + dy * dy + dz * dz > far * far)
                continue;
        }
        // The table keeps refs, not pointers, because a guide may be gone since the rebuild.
        ZGEOM* geom = ZGEOM::RefToPtr(reach.m_rGuide);
        if (!geom || !geom->IsA<ZTK3TeskerMovementGuide>())
            continue;
        auto* guide = static_cast<ZTK3TeskerMovementGuide*>(geom);
        float point[3] = {rootPos[0], rootPos[1], rootPos[2]};
        ZTK3MovementBaseMove::GetNearestWorldPosToGeom(guide, point);
        float d[3] = {point[0] - rootPos[0], point[1] - rootPos[1], point[2] - rootPos[2]};
        // The stored delta loses its height as well, while the stored point keeps it.
        if (guide->IsXZGuide())
            d[1] = 0.0f;
        const float distance = vlen(d);
        // Also drops a distance that is not a number.
        if (!(distance <= kReach))
            continue;
        switch (guide->m_eGuideType) {
        case ZTK3TeskerMovementGuide::eLedge:
            // In movement 11 a ledge counts from both sides; otherwise the root must not lie at
            // negative z in the ledge's frame.
            if (movementId != kHugWallMovement) {
                float local[3] = {rootPos[0], rootPos[1], rootPos[2]};
                guide->WorldToGuidePos(local);
                if (local[2] < 0.0f)
                    continue;
            }
            break;
        case ZTK3TeskerMovementGuide::eClimbBox:
        case ZTK3TeskerMovementGuide::ePassObstacle:
            // The nearest point must lie at least 25 above the root: with the root at height 100,
            // a point at 124 is dropped and one at 125 kept.
            if (point[1] - rootPos[1] < 25.0f)
                continue;
            break;
        case ZTK3TeskerMovementGuide::eLadder:
        case ZTK3TeskerMovementGuide::eDrainPipe: {
            const float below = guide->m_eGuideType == ZTK3TeskerMovementGuide::eLadder ? 5.0f : 30.0f;
            float local[3] = {rootPos[0], rootPos[1], rootPos[2]};
            guide->WorldToGuidePos(local);
            // Being behind only matters low down. For a ladder whose second position is at height
            // 300, a root at 296 is kept at any local z, but one at 290 is dropped when its local
            // z is below -30.
            if (!(guide->m_vSecondPos[1] - below < rootPos[1]) && local[2] < -30.0f)
                continue;
            break;
        }
        default:
            break;
        }
        // Farthest first: with a full list only a nearer guide gets in, in place of the farthest.
        if (m_iCount == kEntries) {
            if (!(distance < m_afKeys[0]))
                continue;
            for (int k = 1; k < kEntries; ++k) {
                m_aEntries[k - 1] = m_aEntries[k];
                m_afKeys[k - 1] = m_afKeys[k];
            }
            --m_iCount;
        }
        // Nearer entries move up one place to make room: 30 put into 60, 40, 20 gives 60, 40, 30,
        // 20.
        int at = m_iCount;
        while (at > 0 && m_afKeys[at - 1] < distance) {
            m_aEntries[at] = m_aEntries[at - 1];
            m_afKeys[at] = m_afKeys[at - 1];
            --at;
        }
        SEntry& entry = m_aEntries[at];
        entry.m_pGuide = guide;
        entry.m_fDistance = distance;
        float unit[3];
        const float len = vnorm(unit, d);
        // Rounding can take the product just past 1, where acos has no result, hence the clamp. A
        // root exactly on the point counts as faced, with angle 0.
        const float cosine = len > 0.0f ? std::clamp(unit[0] * facing[0] + unit[1] * facing[1] + unit[2] * facing[2],
                                                     -1.0f, 1.0f)
                                        : 1.0f;
        entry.m_fAngle = std::fabs(std::acos(cosine));
        std::copy(d, d + 3, entry.m_vDelta);
        std::copy(point, point + 3, entry.m_vPoint);
        m_afKeys[at] = distance;
        ++m_iCount;
    }
}

ZTK3TeskerMovementGuide* ZTK3MovementGuideList::GetNearbyGuide(const float* pos, int type, float maxDist,
                                                               float /*unused*/, float* out,
                                                               const ZTK3TeskerMovementGuide* exclude) const
{
    const SEntry* best = nullptr;
    float bestDistance = 0.0f;
    for (int i = 0; i < m_iCount; ++i) {
        const SEntry& entry = m_aEntries[i];
        ZTK3TeskerMovementGuide* guide = entry.m_pGuide;
        if (!guide || guide == exclude)
            continue;
        if (type != ZTK3TeskerMovementGuide::eAnyGuide && guide->m_eGuideType != type)
            continue;
        // This distance was measured from the root given to Update, not from pos. Only the three
        // types below are measured again from pos, to their mount position.
        float distance = entry.m_fDistance;
        switch (guide->m_eGuideType) {
        case ZTK3TeskerMovementGuide::eClimbWall:
        case ZTK3TeskerMovementGuide::eLedge:
        case ZTK3TeskerMovementGuide::eDrainPipe: {
            float nearest[3];
            guide->GetNearestMountPos(pos, nearest, false);
            distance = vdist(pos, nearest);
            break;
        }
        default:
            break;
        }
        if (!(distance <= maxDist))
            continue;
        // Among equal distances the later entry wins.
        if (!best || distance <= bestDistance) {
            best = &entry;
            bestDistance = distance;
        }
    }
    if (!best)
        return nullptr;
    // This is the point Update stored, not the mount position measured above. When no guide is
    // found, out is left unwritten.
    if (out)
        std::copy(best->m_vPoint, best->m_vPoint + 3, out);
    return best->m_pGuide;
}
