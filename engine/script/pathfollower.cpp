/*
 * Picks waypoints from the list in m_pCurrentList and keeps the place reached in m_iWaypointIndex,
 * where -1 means not started. PostLoad counts the lists, Init then takes the first one into use,
 * and scripts may switch to another. GetNextWaypoint steps the index by the path type, handing
 * over to GetClosestWaypoint for a start at the nearest entry and to GetRndUsePoint for random
 * paths. Waypoints are passed as REFs, with 0 for none.
 */
#include "engine/script/pathfollower.h"

#include "engine/foundation/rtpenum.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/listgroup.h"
#include "engine/script/scriptrefs.h"
#include "game/objects/usepoint.h"

#include <cstdint>

namespace {

const ZRoutineRegistration<ZPathFollower> s_PfRegistration("ZGEOM_PathFollower", "PathFollower", "ZGEOM", 0);

// Each item points to the one before it, so the info below names the last item as the head; a new
// type must be linked in the same way and the count raised.
const ZEnumItem kPfPathTypes[] = {{nullptr, 0, "LOOPING"},
                                {&kPfPathTypes[0], 1, "PINGPONG"},
                                {&kPfPathTypes[1], 2, "RANDOM"},
                                {&kPfPathTypes[2], 3, "ONEWAY"}};
const ZEnumInfo s_PfPathTypeInfo = {&kPfPathTypes[3], "ePathType", 4};

using RTP::kEnum;
using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
constexpr unsigned kPfBoth = kSceneStream | kSaveStream;

// The properties form a chain through their first field, and Info starts at the last one. Position
// and validity go only into saved games, while settings and the list table also come from the
// scene.
const RTP::ZPropertyBase s_PfValid = {nullptr, nullptr, kSaveStream, kMember<&ZPathFollower::m_bValid>};
const RTP::ZPropertyBase s_PfIndex = {&s_PfValid, nullptr, kSaveStream, kMember<&ZPathFollower::m_iWaypointIndex>};
const RTP::ZPropertyBase s_PfDirection = {&s_PfIndex, nullptr, kSaveStream, kMember<&ZPathFollower::m_iDirection>};
const RTP::ZPropertyBase s_PfPlayAnims = {&s_PfDirection, nullptr, kPfBoth, kMember<&ZPathFollower::m_bPlayAnimsWhileWalking>};
const RTP::ZPropertyBase s_PfClosest = {&s_PfPlayAnims, nullptr, kPfBoth, kMember<&ZPathFollower::m_bUseClosestOnStart>};
const RTP::ZPropertyBase s_PfUseWalk = {&s_PfClosest, nullptr, kPfBoth, kMember<&ZPathFollower::m_bUseWalk>};
const RTP::ZPropertyBase s_PfPathType = {&s_PfUseWalk, nullptr, kPfBoth, kEnum<&ZPathFollower::m_ePathType, s_PfPathTypeInfo>};
const RTP::ZPropertyBase s_PfNumWaypoints = {&s_PfPathType, nullptr, kSaveStream, kMember<&ZPathFollower::m_iNumWaypoints>};
const RTP::ZPropertyBase s_PfCurrentList = {&s_PfNumWaypoints, nullptr, kSaveStream, kMember<&ZPathFollower::m_pCurrentList>};
const RTP::ZPropertyBase s_PfLists = {&s_PfCurrentList, nullptr, kPfBoth, kMember<&ZPathFollower::m_WaypointLists>};

}  // namespace

template <>
const ZEnumInfo& GetEnumInfo<ZPathFollower::ePathType>()
{
    return s_PfPathTypeInfo;
}

const RTP::ZPropertyInfo ZPathFollower::Info = {&s_PfLists, &ZEventBase::Info, "ZPathFollower"};
ZPathFollower::SCandidate ZPathFollower::m_UsePointSelectList[ZPathFollower::kCandidates];

bool ZPathFollower::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    // The number of lists is not among the properties, so it is taken again from the loaded table.
    m_iNumLists = m_WaypointLists.Count();
    // The back-and-forth step is +1 or -1; a saved game cannot make it anything else.
    m_iDirection = m_iDirection < 0 ? -1 : 1;
    return ok;
}

// Taking a list restarts the path: the index returns to -1 and the direction to forward, even when
// the list is the one already in use.
void ZPathFollower::TakeListIntoUse(ZLIST* list)
{
    m_pCurrentList = list;
    m_iNumWaypoints = list->Script_GetCount();
    m_iDirection = 1;
    m_iWaypointIndex = -1;
}

bool ZPathFollower::UseListEntry(int n)
{
    m_pCurrentList = ZGEOM::RefToPtr(m_WaypointLists.GetRefNr(n));
    ZLIST* list = geom_cast<ZLIST>(m_pCurrentList);
    if (!list) {
        m_bValid = false;   // a geom that is no list stays named as the current one
        return false;
    }
    TakeListIntoUse(list);
    // A short list is still taken into use; only the flag tells that there is no path to walk.
    if (m_iNumWaypoints <= 1)
        m_bValid = false;
    return true;
}

void ZPathFollower::Init()
{
    if (m_WaypointLists.Count() == 0) {
        m_bValid = false;
        return;
    }
    // The number is set by PostLoad or CopyData; before either, no list is taken and m_bValid
    // keeps its value.
    if (m_iNumLists < 1)
        return;
    UseListEntry(0);
}

void ZPathFollower::CopyData(ZEventBase* source)
{
    auto* from = dynamic_cast<ZPathFollower*>(source);
    if (!from)
        return;
    m_ePathType = from->m_ePathType;
    // The place on the path is copied too, so this follower goes on from the source's waypoint.
    m_iWaypointIndex = from->m_iWaypointIndex;
    m_iDirection = from->m_iDirection;
    m_pCurrentList = from->m_pCurrentList;
    m_iNumLists = from->m_iNumLists;
    m_iNumWaypoints = from->m_iNumWaypoints;
    m_WaypointLists.Clear();
    for (int i = 0; i < from->m_WaypointLists.Count(); ++i)
        m_WaypointLists.Add(from->m_WaypointLists.GetRefNr(i));
}

void ZPathFollower::SetWaypointList(int n)
{
    if (n < 0 || n >= m_iNumLists)
        return;
    UseListEntry(n);
}

void ZPathFollower::SetExternalWaypointList(REF ref)
{
    if (ZLIST* list = ref ? ref_cast<ZLIST>(ref) : nullptr)
        TakeListIntoUse(list);
}

REF ZPathFollower::GetCurrentWaypointList() const
{
    return m_pCurrentList ? m_pCurrentList->GetRef() : 0;
}

REF ZPathFollower::EntryAt(int index) const
{
    const ZLIST* list = geom_cast<ZLIST>(m_pCurrentList);
    return list ? list->Script_GetRefNr(index) : 0;
}

REF ZPathFollower::GetNextWaypoint()
{
    ZLIST* list = geom_cast<ZLIST>(m_pCurrentList);
    if (!list)
        return 0;
    bool random = m_ePathType == RANDOM;
    // A random path skips this start: at -1 the draw simply has no current entry to leave out.
    if (m_iWaypointIndex == -1 && !random) {
        if (m_bUseClosestOnStart)
            return GetClosestWaypoint();
        m_iWaypointIndex = 0;
        return EntryAt(0);
    }
    if (!random) {
        // Steps are taken in 64 bits: an index a script or a saved game set may lie anywhere.
        int64_t index = m_iWaypointIndex;
        switch (m_ePathType) {
        case LOOPING:
            // An index a script set past the end starts the loop again too.
            index = index + 1 >= m_iNumWaypoints ? 0 : index + 1;
            break;
        case PINGPONG:
            // A step past either end turns round and moves two back, so the end entry is not given
            // twice. With 3 entries, index 2 going forward makes 3, the direction becomes -1 and
            // the index 1; index 0 going back makes -1 and then 1.
            index += m_iDirection;
            if (index == -1 || index == m_iNumWaypoints) {
                m_iDirection = -m_iDirection;
                index += 2 * int64_t(m_iDirection);
            }
            break;
        case ONEWAY:
            if (index < int64_t(m_iNumWaypoints) - 1) {
                ++index;
            } else {
                // A handler of the message may move the index: the entry is read after it.
                if (m_pGeom)
                    m_pGeom->SendCommand(kMsgOneWayPathEnded, nullptr, nullptr);
                index = m_iWaypointIndex;
            }
            break;
        default:
            break;
        }
        // A step that leaves the 32-bit range becomes -1: back and forth from 2147483647, going
        // forward, this call returns 0 and the next one starts the path anew.
        m_iWaypointIndex = index < INT32_MIN || index > INT32_MAX ? -1 : int32_t(index);
        return m_iWaypointIndex == -1 ? 0 : EntryAt(m_iWaypointIndex);
    }
    const REF chosen = GetRndUsePoint();
    // The draw returns only a REF, so its index is looked up here. When nothing could be drawn the
    // index becomes -1, which lets the next call choose the entry that was left out as current.
    m_iWaypointIndex = chosen && list->m_pMembers ? list->m_pMembers->GetIndex(chosen) : -1;
    return m_iWaypointIndex == -1 ? 0 : EntryAt(m_iWaypointIndex);
}

REF ZPathFollower::GetRndUsePoint()
{
    const ZLIST* list = geom_cast<ZLIST>(m_pCurrentList);
    const int count = list ? list->Script_GetCount() : 0;
    if (count <= 0)
        return 0;
    int candidates = 0;
    float sum = 0.0f;
    // The table's size bounds the draw: once 64 candidates are collected, later entries have no
    // chance.
    for (int j = 0; j < count && candidates < kCandidates; ++j) {
        if (j == m_iWaypointIndex)
            continue;
        const REF ref = list->Script_GetRefNr(j);
        ZGEOM* waypoint = ZGEOM::RefToPtr(ref);
        if (!waypoint)
            continue;
        // A waypoint that is no use point counts with weight 1, beside the use points' own
        // probabilities.
        float weight = 1.0f;
        if (ZUsePoint* use = geom_cast<ZUsePoint>(waypoint)) {
            if (use->m_bLocked)
                continue;
            weight = use->m_fProbability;
        }
        m_UsePointSelectList[candidates++] = {weight, ref};
        sum += weight;
    }
    if (candidates == 0)
        return 0;
    if (candidates == 1)
        return m_UsePointSelectList[0].m_rWaypoint;
    const float r = g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
    float total = 0.0f;
    // Each candidate owns a share of the range 0 to 1. Weights 1 and 3 give shares 0.25 and 0.75,
    // so r = 0.5 passes the first total and picks the second. The strict comparison passes over a
    // leading weight of 0 even when r is 0.
    for (int c = 0; c < candidates && sum > 0.0f; ++c) {
        total += m_UsePointSelectList[c].m_fWeight / sum;
        if (total > r)
            return m_UsePointSelectList[c].m_rWaypoint;
    }
    // Reached when the sum is not positive or when rounding leaves the total no greater than r.
    return m_UsePointSelectList[candidates - 1].m_rWaypoint;
}

REF ZPathFollower::GetClosestWaypoint()
{
    const ZLIST* list = geom_cast<ZLIST>(m_pCurrentList);
    const int count = list ? list->Script_GetCount() : 0;
    if (count <= 0 || !m_pGeom)
        return 0;
    float from[3] = {0.0f, 0.0f, 0.0f};
    m_pGeom->GetRootPoint(from);
    // Only entries nearer than this count; if there are none, the result is 0 and the index stays
    // as it was.
    float best = 1e8f;
    REF bestRef = 0;
    for (int j = 0; j < count; ++j) {
        const REF ref = list->Script_GetRefNr(j);
        ZGEOM* waypoint = ZGEOM::RefToPtr(ref);
        if (!waypoint)
            continue;
        float at[3] = {0.0f, 0.0f, 0.0f};
        waypoint->GetRootPoint(at);
        const float distance = vdist(from, at);
        // On equal distances the earlier entry wins: 5, 3, 3 selects index 1.
        if (distance < best) {
            best = distance;
            bestRef = ref;
            m_iWaypointIndex = j;
        }
    }
    return bestRef;
}
