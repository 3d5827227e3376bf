#include "game/objects/triggerline.h"

#include "engine/actors/entitytracker.h"
#include "engine/actors/lnkwhands.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"

#include <cmath>

namespace {

const ZRoutineRegistration<ZTriggerLine> s_LineRegistration("ZGEOM_TriggerLine", "TriggerLine", "ZGEOM", 48);

using RTP::kMember;
using L = ZTriggerLine;

// In list order, linked from the last.
const RTP::ZPropertyBase s_TlArmed = {nullptr, nullptr, RTP::kSaveStream, kMember<&L::m_bArmed>};
const RTP::ZPropertyBase s_TlArmTime = {&s_TlArmed, nullptr, RTP::kSaveStream, kMember<&L::m_fArmTime>};
const RTP::ZPropertyBase s_TlDir = {&s_TlArmTime, nullptr, RTP::kSaveStream, kMember<&L::m_vLineDir>};
const RTP::ZPropertyBase s_TlStart = {&s_TlDir, nullptr, RTP::kSaveStream, kMember<&L::m_vStart>};
const RTP::ZPropertyBase s_TlLength = {&s_TlStart, nullptr, RTP::kSceneStream, kMember<&L::m_fLength>};
const RTP::ZPropertyBase s_TlMsg = {&s_TlLength, nullptr, RTP::kSceneStream, kMember<&L::m_msgCrossed>};
const RTP::ZPropertyBase s_TlTarget = {&s_TlMsg, nullptr, RTP::kSceneStream, kMember<&L::m_rTarget>};

int32_t Ticks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

ZEntityTracker* Tracker()
{
    return g_pEngineData ? g_pEngineData->m_pEntityTracker : nullptr;
}

}  // namespace

ZMessageResolver ZTriggerLine::m_msgRemoveTrigger("RemoveTriggerLine");
const RTP::ZPropertyInfo ZTriggerLine::Info = {&s_TlTarget, &ZBaseConRout::Info, "ZTriggerLine"};

void ZTriggerLine::Init()
{
    if (!m_pGeom)
        return;
    float start[3] = {0.0f, 0.0f, 0.0f};
    m_pGeom->GetRootPoint(start);
    float dir[3] = {0.0f, 0.0f, 1.0f};
    m_pGeom->GetRootVect(dir);
    for (float& d : dir)
        d *= -500.0f;
    SetPosAndDir(start, dir);
}

void ZTriggerLine::SetPosAndDir(const float* start, const float* dir)
{
    for (int k = 0; k < 3; ++k)
        m_vStart[k] = start[k];
    m_fLength = vnorm(m_vLineDir, dir);
    for (int k = 0; k < 3; ++k)
        m_vCentre[k] = m_vStart[k] + m_vLineDir[k] * (m_fLength / 2.0f);
    createmat(m_mLine, m_vLineDir, nullptr);
    m_Location = PF4::ZLocation();
    ZEntityTracker* tracker = Tracker();
    if (tracker && tracker->m_pInterface)
        tracker->m_pInterface->MapLocation(m_vCentre, m_Location);
    m_bArmed = false;
    m_iActorSet = tracker ? int(tracker->m_alMetaIds[0]) : 0;
    m_iPlayerSet = tracker ? int(tracker->m_alMetaIds[1]) : 0;
    m_nActors = m_nCursor = 0;
    m_fArmTime = float(Ticks() + 3072) / 1024.0f;
    COLI probe;
    for (int k = 0; k < 3; ++k)
        probe.m_vStart[k] = m_vCentre[k];
    probe.m_vSegment[0] = 0.0f;
    probe.m_vSegment[1] = -200.0f;
    probe.m_vSegment[2] = 0.0f;
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (root && root->ChkLineColi(&probe, 0, 2, 0x200002, true, false))
        m_fHalfHeight = m_vStart[1] - probe.m_vHit[1] + 10.0f;
    else
        m_fHalfHeight = 130.0f;
    m_fHalfDepth = 150.0f;
    m_fHalfLength = m_fLength / 2.0f;
}

int ZTriggerLine::TriggerLineTest(ZLNKWHANDS* actor) const
{
    if (!actor)
        return 0;
    float p[3] = {0.0f, 0.0f, 0.0f};
    actor->GetRootPoint(p);
    for (int k = 0; k < 3; ++k)
        p[k] -= m_vCentre[k];
    vmtmul(p, m_mLine);
    const int side = p[0] > 0.0f ? 1 : 2;
    const bool inside = std::fabs(p[0]) < m_fHalfDepth && std::fabs(p[1]) < m_fHalfHeight && std::fabs(p[2]) < m_fHalfLength;
    return inside ? side : 0;
}

int ZTriggerLine::IsActorInList(ZLNKWHANDS* actor) const
{
    for (uint32_t i = 0; i < m_nActors; ++i)
        if (m_Actors[i].m_pActor == actor)
            return int(i);
    return -1;
}

void ZTriggerLine::AddActor(ZLNKWHANDS* actor, int side)
{
    if (IsActorInList(actor) >= 0 || m_nActors >= kMaxActors)
        return;
    m_Actors[m_nActors++] = {actor, side};
}

void ZTriggerLine::RemoveActor(ZLNKWHANDS* actor)
{
    const int i = IsActorInList(actor);
    if (i < 0)
        return;
    m_Actors[i] = m_Actors[--m_nActors];
    m_Actors[m_nActors] = {};
}

void ZTriggerLine::GetNearbyActors()
{
    m_nCursor = 0;
    ZEntityTracker* tracker = Tracker();
    if (!tracker || !tracker->m_pInterface)
        return;
    PF4::ZInterface::ZResult results[kNearbyQuery];
    const int n = tracker->GetClosest(m_Location, results, kNearbyQuery, m_fLength, -1);
    for (int i = 0; i < n && i < kNearbyQuery; ++i) {
        PF4::ZMetaNode* node = results[i].m_pNode;
        if (!node || (int(node->m_lType) != m_iActorSet && int(node->m_lType) != m_iPlayerSet))
            continue;
        auto* actor = reinterpret_cast<ZLNKWHANDS*>(node->m_lOwner);
        if (const int side = TriggerLineTest(actor))
            AddActor(actor, side);
    }
}

void ZTriggerLine::CheckNearbyActors()
{
    SActorSide& entry = m_Actors[m_nCursor];
    const int side = TriggerLineTest(entry.m_pActor);
    if (side == 0) {
        RemoveActor(entry.m_pActor);
        return;
    }
    if (side != entry.m_iSide) {
        entry.m_iSide = side;
        if (m_pGeom)
            m_pGeom->SendCommand(static_cast<unsigned long>(m_rTarget), m_msgCrossed, nullptr);
    }
    ++m_nCursor;
}

void ZTriggerLine::FrameUpdate()
{
    if (!m_bArmed) {
        if (Ticks() < int32_t(m_fArmTime * 1024.0f))
            return;
        m_bArmed = true;
    }
    if (m_nCursor < m_nActors)
        CheckNearbyActors();
    else
        GetNearbyActors();
}

int ZTriggerLine::Command(unsigned short id, void* /*data*/)
{
    if (id != 0 && id == m_msgRemoveTrigger.Id())
        Remove();
    return 0;
}
