/*
 * Draws nearby actors to a spot by sending them a perception that matches one of their needs.
 * LoadInit has to run first, as it sets the host, the map location and the index that spreads the
 * checks over frames. On a check frame FrameUpdate refreshes the location if the host has moved,
 * asks the entity tracker for the closest actors, and resets the need of those it has called.
 * Command switches all this on and off through m_eStartActivated.
 */
#include "game/objects/interestpoint.h"

#include "engine/actors/actor.h"
#include "engine/actors/entitytracker.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/script/scriptc.h"
#include "game/actors/tk3actor.h"

#include <cmath>

namespace {

const ZRoutineRegistration<ZInterestPoint> s_Registration("ZGEOM_InterestPoint", "InterestPoint", "ZGEOM", 48);

using RTP::kEnum;
using RTP::kMember;
using I = ZInterestPoint;
constexpr unsigned kScene = RTP::kSceneStream;

const ZEnumItem kLevels[] = {{nullptr, IL_Neutral, "IL_Neutral"},
                             {&kLevels[0], IL_Interesting, "IL_Interesting"},
                             {&kLevels[1], IL_Strange, "IL_Strange"},
                             {&kLevels[2], IL_Suspicious, "IL_Suspicious"}};
const ZEnumInfo s_LevelInfo = {&kLevels[3], "eInterestLevel", 4};
const ZEnumItem kTypes[] = {{nullptr, FOOD, "FOOD"},
                            {&kTypes[0], DRINK, "DRINK"},
                            {&kTypes[1], TOILET, "TOILET"},
                            {&kTypes[2], INTERESTING, "INTERESTING"}};
const ZEnumInfo s_TypeInfo = {&kTypes[3], "eInterestType", 4};
const ZEnumItem kStart[] = {{nullptr, eStartActivated_False, "False"}, {&kStart[0], eStartActivated_True, "True"}};
const ZEnumInfo s_StartInfo = {&kStart[1], "eStartActivated", 4};

const RTP::ZPropertyBase s_IpStart = {nullptr, nullptr, kScene, kEnum<&I::m_eStartActivated, s_StartInfo>};
const RTP::ZPropertyBase s_IpInterval = {&s_IpStart, nullptr, kScene, kMember<&I::m_iCheckInterval>};
const RTP::ZPropertyBase s_IpType = {&s_IpInterval, nullptr, kScene, kEnum<&I::m_eInterestType, s_TypeInfo>};
const RTP::ZPropertyBase s_IpLevel = {&s_IpType, nullptr, kScene, kEnum<&I::m_eInterestLevel, s_LevelInfo>};
// Probability and radius go to the save stream as well; the other properties in this list are
// scene only.
const RTP::ZPropertyBase s_IpProbability = {&s_IpLevel, nullptr, kScene | RTP::kSaveStream,
                                            kMember<&I::m_fProbability>};
const RTP::ZPropertyBase s_IpRadius = {&s_IpProbability, nullptr, kScene | RTP::kSaveStream, kMember<&I::m_fRadius>};

ZEntityTracker* Tracker()
{
    return g_pEngineData ? g_pEngineData->m_pEntityTracker : nullptr;
}

// The need an interest type answers and the perception kind it sends.
struct STypeRow {
    int m_iNeed;
    uint32_t m_lKind;
};
// Indexed directly by m_eInterestType, so the rows must keep the order of its values: index 1
// gives need 2 and perception kind 41.
constexpr STypeRow kTypeRows[] = {{1, 40}, {2, 41}, {3, 42}, {4, 39}};

}  // namespace

uint32_t ZInterestPoint::s_iNumberOfInstances = 0;
ZMessageResolver ZInterestPoint::s_msgDeactivate("DeactivateInterestPoint");
ZMessageResolver ZInterestPoint::s_msgActivate("Activate");
const RTP::ZPropertyInfo ZInterestPoint::Info = {&s_IpRadius, &ZBaseConRout::Info, "ZInterestPoint"};

void ZInterestPoint::UpdateMapLocation()
{
    if (!m_pGeom)
        return;
    m_pGeom->GetWorldPosition(m_vLastPos);
    // An actor's own entity node already holds a map location, so it is copied instead of being
    // looked up from the position.
    if (m_bHostIsActor) {
        m_Location = static_cast<ZActor*>(m_pGeom)->m_EntityNode.m_Location;
        return;
    }
    ZEntityTracker* tracker = Tracker();
    if (tracker && tracker->m_pInterface)
        tracker->m_pInterface->MapLocation(m_vLastPos, m_Location);
}

void ZInterestPoint::LoadInit()
{
    // Has to be set before UpdateMapLocation, which chooses its way by this flag.
    m_bHostIsActor = m_pGeom && m_pGeom->IsA<ZActor>();
    m_rHost = m_pGeom ? m_pGeom->GetRef() : 0;
    UpdateMapLocation();
    // Points loaded one after another get neighbouring indices, so those with the same interval
    // check on different frames.
    m_iInstanceIndex = s_iNumberOfInstances++;
}

bool ZInterestPoint::IsCheckFrame(uint32_t frame) const
{
    // With interval 30 and index 2 the check falls on frames 28, 58 and 88. Interval 0 is handled
    // apart, because the remainder would divide by zero; it checks only when the sum itself is 0.
    const uint32_t sum = frame + m_iInstanceIndex;
    return m_iCheckInterval == 0 ? sum == 0 : sum % m_iCheckInterval == 0;
}

void ZInterestPoint::FrameUpdate()
{
    if (m_eStartActivated == eStartActivated_False || !m_pGeom || !g_pSysInterface)
        return;
    const bool check = IsCheckFrame(g_pSysInterface->m_lFrameCount);
    if (check) {
        float pos[3];
        m_pGeom->GetWorldPosition(pos);
        const float d[3] = {pos[0] - m_vLastPos[0], pos[1] - m_vLastPos[1], pos[2] - m_vLastPos[2]};
        if (std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) > kMoveRefresh)
            UpdateMapLocation();
    }
    // At 1 or above no number is drawn. With 0.25 a draw of 0.3 stops here and one of 0.2 goes on.
    // This comes before the check test, so numbers are drawn on frames without a check too.
    if (m_fProbability < 1.0f && m_fProbability < g_pSysInterface->FRand(__FILE__, __LINE__))
        return;
    ZEntityTracker* tracker = Tracker();
    if (!check || !tracker || m_eInterestType < FOOD || m_eInterestType > INTERESTING)
        return;
    const STypeRow row = kTypeRows[m_eInterestType];
    PF4::ZInterface::ZResult results[kMaxActors];
    const int n = tracker->GetClosest(m_Location, results, kMaxActors, m_fRadius, int(tracker->m_alMetaIds[0]));
    for (int i = 0; i < n && i < kMaxActors; ++i) {
        PF4::ZMetaNode* node = results[i].m_pNode;
        // The tracker's results are filtered again by node type and by a distance strictly below
        // the radius.
        if (!node || node->m_lType != tracker->m_alMetaIds[0] || !(results[i].m_fDistance < m_fRadius))
            continue;
        auto* actor = reinterpret_cast<ZGEOM*>(static_cast<uintptr_t>(node->m_lOwner));
        if (!actor || !actor->IsA<ZTK3Actor>())
            continue;
        auto* game = static_cast<ZTK3Actor*>(actor);
        if (!(game->GetNeed(row.m_iNeed) > kNeedThreshold))
            continue;
        ZTK3Actor::SPerception record{};
        record.m_lKind = row.m_lKind;
        record.m_fDistance = results[i].m_fDistance;
        // The position sent is the one last mapped, which can lag behind the host by up to
        // kMoveRefresh.
        record.m_vPos[0] = m_vLastPos[0];
        record.m_vPos[1] = m_vLastPos[1];
        record.m_vPos[2] = m_vLastPos[2];
        record.m_rSource = uint32_t(m_rHost);
        record.m_lObjectKind = uint32_t(m_eInterestLevel);
        record.m_fGameTime = float(g_pSysInterface->m_FrameTime.secs) / 1024.0f;
        const unsigned long self = game->GetRef();
        ScriptSendCommand(game, kMsgPerception, &record);
        // The command may end with the actor gone, so its ref, taken beforehand, is resolved again
        // before the need is touched. Setting the need to 0 keeps the next check from calling the
        // same actor until it has climbed past kNeedThreshold again.
        if (ZGEOM::RefToPtr(self) == game)
            game->SetNeed(row.m_iNeed, 0.0f);
    }
}

int ZInterestPoint::Command(unsigned short id, void* /*data*/)
{
    // Id 0 is turned away before the comparisons, so it can match neither message.
    if (id == 0)
        return 0;
    if (id == s_msgActivate.Id())
        m_eStartActivated = eStartActivated_True;
    else if (id == s_msgDeactivate.Id())
        m_eStartActivated = eStartActivated_False;
    return 0;
}
