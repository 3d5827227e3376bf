// The cover list: builds the covers at the scene's start, registers them with the navigation
// runtime, keeps their occupation and answers the cover queries.
#include "game/actors/tk3coverlist.h"

#include "engine/actors/entitytracker.h"
#include "engine/foundation/proptemplate.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "game/actors/tk3covermath.h"
#include "game/campaign/tk3gamedata.h"

#include <SDL3/SDL_log.h>

#include <memory>

namespace {

const ZRoutineRegistration<ZTK3CoverList> s_CoverListRegistration("ZGEOM_CoverList", "CoverList", "ZGEOM",
                                                                  ZEventBase::kTimeUpdate);

// The cursor is the one value this class adds to the property list. TimeUpdate brings it back into
// range before use, so a stored value that does not fit the present list does no harm.
const RTP::ZPropertyBase s_CoverCheckCursor = {nullptr, nullptr, RTP::kSaveStream,
                                               RTP::kMember<&ZTK3CoverList::m_iCheckCursor>};

PF4::ZInterface* CoverPathFinder()
{
    // Null while there is no engine data, so each caller tests the result.
    return g_pEngineData ? g_pEngineData->m_pPathFinder : nullptr;
}

bool CoverGeomPosition(unsigned long ref, float* out)
{
    // out is left untouched when the reference is 0 or leads to no object.
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    if (!geom)
        return false;
    geom->GetWorldPosition(out);
    return true;
}

}  // namespace

const RTP::ZPropertyInfo ZTK3CoverList::Info = {&s_CoverCheckCursor, &ZEventBase::Info, "ZTK3CoverList"};

ZTK3CoverList::~ZTK3CoverList()
{
    FreeCovers();
}

void ZTK3CoverList::FreeCovers()
{
    PF4::ZInterface* navigation = CoverPathFinder();
    // The navigation runtime was handed pointers into m_aMetaNodes, so the nodes have to be taken
    // out before the array is deleted. The loop relies on there being one node per cover.
    if (m_aMetaNodes && navigation)
        for (int i = 0; i < m_iNumCovers; ++i)
            navigation->RemoveNode(&m_aMetaNodes[i]);
    delete[] m_aMetaNodes;
    // This array holds pointers into the four typed arrays and owns none of the covers; they go
    // with the arrays deleted below.
    delete[] m_apCovers;
    delete[] m_aCorners;
    delete[] m_aCylinders;
    delete[] m_aPoints;
    delete[] m_aLowCovers;
    m_aMetaNodes = nullptr;
    m_apCovers = nullptr;
    m_aCorners = nullptr;
    m_aCylinders = nullptr;
    m_aPoints = nullptr;
    m_aLowCovers = nullptr;
    m_iNumCovers = 0;
    m_iOccupiedCovers = 0;
}

void ZTK3CoverList::Init()
{
    // The records belong to the finder, which is destroyed when this function ends, so BuildCovers
    // has to copy what it needs from them.
    std::unique_ptr<ZTK3CoverFinder> finder(new ZTK3CoverFinder());
    const int count = finder->FindCovers();
    BuildCovers(finder->GetCovers(), count);
}

void ZTK3CoverList::End()
{
    auto* data = dynamic_cast<ZTK3GameData*>(g_pGameData);
    // The game data's entry is cleared only while it still names this list, so ending an old list
    // does not remove the entry of another one.
    if (data && m_rEvent && data->GetCoverList() == m_rEvent)
        data->SetCoverList(0);
    FreeCovers();
}

void ZTK3CoverList::BuildCovers(const STempCover* records, int count)
{
    // Drops the previous covers and their occupation first, so building again neither leaks the
    // arrays nor leaves old nodes with the navigation runtime.
    FreeCovers();
    if (count < 0)
        count = 0;
    if (count > ZTK3CoverFinder::kMaxCovers)
        count = ZTK3CoverFinder::kMaxCovers;
    int kinds[4] = {};
    // A first pass counts the kinds so that each array can be made at its final size. The pointers
    // kept in m_apCovers depend on this, since the arrays must not move afterwards.
    for (int i = 0; i < count; ++i)
        if (records[i].m_eKind >= 0 && records[i].m_eKind < 4)
            ++kinds[records[i].m_eKind];
    m_aCorners = kinds[STempCover::eCorner] ? new ZTK3CoverCorner[kinds[STempCover::eCorner]] : nullptr;
    m_aCylinders = kinds[STempCover::eCylinder] ? new ZTK3CylindricalCover[kinds[STempCover::eCylinder]] : nullptr;
    m_aPoints = kinds[STempCover::ePoint] ? new ZTK3CoverPoint[kinds[STempCover::ePoint]] : nullptr;
    m_aLowCovers = kinds[STempCover::eLowCover] ? new ZTK3LowCover[kinds[STempCover::eLowCover]] : nullptr;
    m_apCovers = count ? new ZTK3CoverPoint*[count] : nullptr;
    int used[4] = {};
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const STempCover& r = records[i];
        ZTK3CoverPoint* cover = nullptr;
        switch (r.m_eKind) {
        case STempCover::eCorner: {
            ZTK3CoverCorner& c = m_aCorners[used[0]++];
            // A corner type outside 0 to 2 is taken as open instead of being cast to a value the
            // enumeration may not have.
            const int type = r.m_iCornerType;
            c.Init(r.m_vPos, r.m_vSideA, r.m_vSideB,
                   type >= 0 && type <= 2 ? static_cast<ZTK3CoverCorner::eCornerType>(type) : ZTK3CoverCorner::eOpen);
            cover = &c;
            break;
        }
        case STempCover::eCylinder: {
            ZTK3CylindricalCover& c = m_aCylinders[used[1]++];
            c.Init(r.m_vPos, r.m_fRadius);
            cover = &c;
            break;
        }
        case STempCover::ePoint:
            cover = &m_aPoints[used[2]++];
            cover->Init(r.m_vPos, r.m_vSideA, r.m_vSideB);
            break;
        case STempCover::eLowCover:
            cover = &m_aLowCovers[used[3]++];
            cover->Init(r.m_vPos, r.m_vSideA, r.m_vSideB);
            break;
        default:
            break;
        }
        // Records of an unknown kind produce no cover and take no index, so n can end up smaller
        // than count and the indexes stay without gaps.
        if (cover)
            m_apCovers[n++] = cover;
    }
    m_iNumCovers = n;
    if (CoverTracing())
        SDL_Log("cover list: %d covers: %d corners, %d columns, %d points, %d low covers", n, used[0], used[1],
                used[2], used[3]);
    PF4::ZInterface* navigation = CoverPathFinder();
    if (navigation && n) {
        // The id marks these nodes as covers; Candidates passes it to the search as the type to
        // look for.
        m_iMetaId = navigation->GetMetaId();
        m_aMetaNodes = new PF4::ZMetaNode[n];
        for (int i = 0; i < n; ++i) {
            PF4::ZMetaNode& node = m_aMetaNodes[i];
            // The node carries its cover's index in m_apCovers, not a pointer. The queries turn it
            // back into a cover with GetCoverPoint, so the order of that array has to stay fixed
            // while the nodes are registered.
            node.m_lOwner = static_cast<uint64_t>(i);
            node.m_lType = m_iMetaId;
            PF4::ZLocation location;
            navigation->MapLocation(m_apCovers[i]->m_vPos, location);
            navigation->AddNode(&node, location);
        }
    }
    auto* data = dynamic_cast<ZTK3GameData*>(g_pGameData);
    // A list without covers does not announce itself, so the game data keeps whatever entry it
    // had.
    if (data && n)
        data->SetCoverList(m_rEvent);
}

ZTK3CoverPoint* ZTK3CoverList::GetCoverPoint(int index) const
{
    // Accepts any index, including the -1 that the searches give for no result, and answers null
    // outside the list.
    if (index < 0 || index >= m_iNumCovers || !m_apCovers)
        return nullptr;
    return m_apCovers[index];
}

int ZTK3CoverList::IsPointInOccupiedList(int index) const
{
    // Returns the slot in the occupied list, not the cover's index: with covers 4, 9 and 2
    // occupied, asking for 9 gives 1.
    for (int i = 0; i < m_iOccupiedCovers; ++i)
        if (m_aOccupiedCoverIndx[i] == index)
            return i;
    return -1;
}

bool ZTK3CoverList::AddOccupiedCover(int index)
{
    if (IsPointInOccupiedList(index) >= 0 || m_iOccupiedCovers >= kMaxOccupied)
        return false;
    m_aOccupiedCoverIndx[m_iOccupiedCovers++] = index;
    return true;
}

bool ZTK3CoverList::RemoveOccupiedCover(int index)
{
    const int at = IsPointInOccupiedList(index);
    if (at < 0)
        return false;
    // The last entry fills the gap, so removal is quick but the order changes: taking 4 out of 4,
    // 9, 2 leaves 2, 9. Loops that remove entries have to allow for this.
    m_aOccupiedCoverIndx[at] = m_aOccupiedCoverIndx[--m_iOccupiedCovers];
    return true;
}

void ZTK3CoverList::OccupyCover(int index, unsigned long actor, unsigned long threat)
{
    ZTK3CoverPoint* cover = GetCoverPoint(index);
    if (!cover)
        return;
    // Done before the occupation test, so an actor holds one cover at a time and can ask again for
    // the one it already has. It also means that the old cover is gone even when the new one turns
    // out to be taken.
    ReleaseCoversOwnedBy(actor);
    if (IsPointInOccupiedList(index) >= 0 || m_iOccupiedCovers >= kMaxOccupied)
        return;
    // The first occupied cover starts the regular checks; TimeUpdate stops them again once it
    // finds the list empty.
    if (m_iOccupiedCovers == 0)
        ActivateTimeUpdate(0.0f);
    m_aOccupiedCoverIndx[m_iOccupiedCovers++] = index;
    cover->m_rOwner = actor;
    cover->m_rThreat = threat;
}

void ZTK3CoverList::ReleaseCover(int index)
{
    // The owner and threat below are cleared whether or not the cover was in the list, so
    // releasing a free cover changes nothing.
    RemoveOccupiedCover(index);
    if (ZTK3CoverPoint* cover = GetCoverPoint(index)) {
        cover->m_rOwner = 0;
        cover->m_rThreat = 0;
    }
}

void ZTK3CoverList::ReleaseCoversOccupiedBy(ZGEOM* actor)
{
    if (actor)
        ReleaseCoversOwnedBy(actor->GetRef());
}

void ZTK3CoverList::ReleaseCoversOwnedBy(unsigned long ref)
{
    if (!ref)
        return;
    // Runs backwards because a removal moves the last entry into the freed slot; going down, that
    // entry has already been looked at and none is skipped.
    for (int i = m_iOccupiedCovers - 1; i >= 0; --i) {
        ZTK3CoverPoint* cover = GetCoverPoint(m_aOccupiedCoverIndx[i]);
        if (cover && cover->m_rOwner == ref)
            ReleaseCover(m_aOccupiedCoverIndx[i]);
    }
}

void ZTK3CoverList::TimeUpdate()
{
    if (m_iOccupiedCovers <= 0) {
        DeactivateTimeUpdate();
        return;
    }
    // Never past the end of the list in one tick, so no cover is checked twice in it. (A check
    // tells an actor, which may give its cover up at once: the count is read again each time.)
    if (m_iCheckCursor < 0 || m_iCheckCursor >= m_iOccupiedCovers)
        m_iCheckCursor = 0;
    // Spreads the checks over several ticks. If kChecksPerUpdate were 2 with three covers
    // occupied, one tick would check slots 0 and 1, the next slot 2, and then it would start over.
    // The cursor moves on before CheckCover runs, so an entry swapped into the slot just checked
    // waits for the next round.
    for (int k = 0; k < kChecksPerUpdate && m_iCheckCursor < m_iOccupiedCovers; ++k)
        if (ZTK3CoverPoint* cover = GetCoverPoint(m_aOccupiedCoverIndx[m_iCheckCursor++]))
            cover->CheckCover();
    if (m_iCheckCursor >= m_iOccupiedCovers)
        m_iCheckCursor = 0;
}

int ZTK3CoverList::Candidates(const float* pos, PF4::ZInterface::ZResult* out, float maxDist) const
{
    PF4::ZInterface* navigation = CoverPathFinder();
    ZEntityTracker* tracker = g_pEngineData ? g_pEngineData->m_pEntityTracker : nullptr;
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones. GetBestCoverIndx can then divide by maxDist, because it gets no candidates
    // for such values.
    if (!navigation || !m_aMetaNodes || !(maxDist > 0))
        return 0;
    PF4::ZLocation location;
    navigation->MapLocation(pos, location);
    const int type = static_cast<int>(m_iMetaId);
    // The entity tracker answers if there is one, otherwise the navigation runtime is asked
    // directly; the range, type and limit of results are the same.
    return tracker ? tracker->GetClosest(location, out, kMaxCandidates, maxDist, type)
                   : navigation->FindNodes(location, out, kMaxCandidates, maxDist, type);
}

int ZTK3CoverList::GetBestCoverIndx(unsigned long actor, float* threatPos, float maxDist, _eDirection direction,
                                    ZGEOM* threat)
{
    float at[3];
    if (!threatPos || !CoverGeomPosition(actor, at))
        return -1;
    PF4::ZInterface::ZResult found[kMaxCandidates];
    const int n = Candidates(at, found, maxDist);
    int best = -1;
    // A cover has to score above 0.1 to be chosen at all; if none does, the result is -1.
    float bestScore = 0.1f;
    for (int i = 0; i < n; ++i) {
        if (!found[i].m_pNode)
            continue;
        const int index = static_cast<int>(found[i].m_pNode->m_lOwner);
        ZTK3CoverPoint* cover = GetCoverPoint(index);
        // A cover with an owner is passed over, and so is one that does not shield from the
        // threat's position. The direction tests that follow narrow the choice further.
        if (!cover || cover->m_rOwner || !cover->IsCover(threatPos))
            continue;
        if (direction == eCoverBetween && !cover->IsCoverBetween(at, threatPos))
            continue;
        if (direction == eCoverAway && !cover->IsCoverAwayFromThreat(at, threatPos))
            continue;
        if (direction == eCoverFlanking && !cover->IsCoverFlankingThreat(at, threatPos, threat))
            continue;
        // Quality fades in proportion to distance. With maxDist 400, a quality of 0.8 at distance
        // 300 scores 0.8 * 0.25 = 0.2, while at 360 it scores 0.08 and falls below the limit.
        const float score = cover->GetQuality(threatPos) * (1.0f - found[i].m_fDistance / maxDist);
        if (score > bestScore) {
            bestScore = score;
            best = index;
        }
    }
    return best;
}

int ZTK3CoverList::GetBestCoverIndx(unsigned long actor, unsigned long threat, float maxDist, _eDirection direction)
{
    ZGEOM* threatGeom = threat ? ZGEOM::RefToPtr(threat) : nullptr;
    if (!actor || !threatGeom)
        return -1;
    float at[3];
    // Here at is the threat's position; the overload called next looks up the actor's own. That
    // overload only searches, and this one goes on to occupy the cover it found.
    threatGeom->GetWorldPosition(at);
    const int index = GetBestCoverIndx(actor, at, maxDist, direction, threatGeom);
    if (index >= 0)
        OccupyCover(index, actor, threat);
    return index;
}

int ZTK3CoverList::GetPissCoverIndx(unsigned long actor, float maxDist)
{
    float at[3];
    if (!CoverGeomPosition(actor, at))
        return -1;
    PF4::ZInterface::ZResult found[kMaxCandidates];
    const int n = Candidates(at, found, maxDist);
    int best = -1;
    float nearest = maxDist;
    for (int i = 0; i < n; ++i) {
        if (!found[i].m_pNode)
            continue;
        const int index = static_cast<int>(found[i].m_pNode->m_lOwner);
        ZTK3CoverPoint* cover = GetCoverPoint(index);
        // Only columns and corners qualify, and the nearest wins. Neither a threat nor the present
        // owner plays a part, and the cover is not occupied.
        if (!cover || (cover->m_eType != ZTK3CoverPoint::eCylinder && cover->m_eType != ZTK3CoverPoint::eCorner))
            continue;
        if (found[i].m_fDistance < nearest) {
            nearest = found[i].m_fDistance;
            best = index;
        }
    }
    return best;
}

int ZTK3CoverList::getCoversIndexesAroundPos(float* pos, int count, int* out, float maxDist)
{
    if (!pos || !out || count <= 0)
        return 0;
    PF4::ZInterface::ZResult found[kMaxCandidates];
    // pos is both the centre of the search and the point the covers have to shield from, as the
    // calls to IsCover and GetQuality below show.
    const int n = Candidates(pos, found, maxDist);
    int written = 0;
    for (int i = 0; i < n; ++i) {
        if (!found[i].m_pNode)
            continue;
        const int index = static_cast<int>(found[i].m_pNode->m_lOwner);
        ZTK3CoverPoint* cover = GetCoverPoint(index);
        if (!cover || cover->m_rOwner || !cover->IsCover(pos))
            continue;
        if (written < count) {
            out[written++] = index;
            continue;
        }
        // Once out is full, a better cover replaces the weakest one held. With count 2 and
        // qualities 0.5 and 0.3, a cover of 0.4 takes the place of 0.3. The indexes therefore come
        // back in no order of quality.
        int lowest = 0;
        // Needs no null test, since each index in out was stored after its cover had been found.
        float lowestQuality = GetCoverPoint(out[0])->GetQuality(pos);
        for (int k = 1; k < count; ++k) {
            const float q = GetCoverPoint(out[k])->GetQuality(pos);
            if (q < lowestQuality) {
                lowestQuality = q;
                lowest = k;
            }
        }
        if (cover->GetQuality(pos) > lowestQuality)
            out[lowest] = index;
    }
    return written;
}
