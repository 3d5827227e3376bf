/*
 * Carries a host geom along its waypoints, one straight leg at a time, and does the arrival work
 * once at the end. The activate message in Command starts a route; IncWaypointIndex aims at the
 * next waypoint and fills in velocity and remaining distance; FrameUpdate uses up that distance
 * and asks for another leg when it runs out. They share the moving and arrived flags and the
 * waypoint index, where 0 means that no leg has been tried yet. Init has to fetch the message ids
 * before a command can match, and PostLoad sets the flag that allows a route to start.
 */
#include "game/objects/objectmover.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"

#include <cmath>
#include <cstdint>

namespace {

const ZRoutineRegistration<ZObjectMover> s_Registration("ZGEOM_ObjectMover", "ObjectMover", "ZGEOM", 48);

using RTP::kMember;
using M = ZObjectMover;
constexpr unsigned kScene = RTP::kSceneStream;
constexpr unsigned kSave = RTP::kSaveStream;

// Each entry points at the one above it, so Info needs only the last, s_OmWaypoints, to reach the
// whole chain. Progress along the route is marked for the save stream, the designer's settings for
// the scene stream.
const RTP::ZPropertyBase s_OmRemaining = {nullptr, nullptr, kSave, kMember<&M::m_fRemaining>};
const RTP::ZPropertyBase s_OmVelocity = {&s_OmRemaining, nullptr, kSave, kMember<&M::m_vVelocity>};
const RTP::ZPropertyBase s_OmStep = {&s_OmVelocity, nullptr, kSave, kMember<&M::m_vStep>};
const RTP::ZPropertyBase s_OmCurrentPos = {&s_OmStep, nullptr, kSave, kMember<&M::m_vCurrentPos>};
const RTP::ZPropertyBase s_OmCurrent = {&s_OmCurrentPos, nullptr, kSave, kMember<&M::m_mCurrent>};
const RTP::ZPropertyBase s_OmTarget = {&s_OmCurrent, nullptr, kSave, kMember<&M::m_mTarget>};
const RTP::ZPropertyBase s_OmTargetPos = {&s_OmTarget, nullptr, kSave, kMember<&M::m_vTargetPos>};
const RTP::ZPropertyBase s_OmArrived = {&s_OmTargetPos, nullptr, kSave, kMember<&M::m_bArrived>};
const RTP::ZPropertyBase s_OmHas = {&s_OmArrived, nullptr, kSave, kMember<&M::m_bHasWaypoints>};
const RTP::ZPropertyBase s_OmMoving = {&s_OmHas, nullptr, kSave, kMember<&M::m_bMoving>};
const RTP::ZPropertyBase s_OmIndex = {&s_OmMoving, nullptr, kSave, kMember<&M::m_iWaypointIndex>};
const RTP::ZPropertyBase s_OmCurrentWp = {&s_OmIndex, nullptr, kSave, kMember<&M::m_rCurrentWaypoint>};
const RTP::ZPropertyBase s_OmReceiver = {&s_OmCurrentWp, nullptr, kScene, kMember<&M::m_rReceiver>};
const RTP::ZPropertyBase s_OmEffect = {&s_OmReceiver, nullptr, kScene, kMember<&M::m_rEffect>};
const RTP::ZPropertyBase s_OmFlag = {&s_OmEffect, nullptr, kScene, kMember<&M::m_bSceneFlag>};
const RTP::ZPropertyBase s_OmSpeed = {&s_OmFlag, nullptr, kScene, kMember<&M::m_fSpeed>};
const RTP::ZPropertyBase s_OmWaypoints = {&s_OmSpeed, nullptr, kScene, kMember<&M::m_Waypoints>};

unsigned short Message(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

}  // namespace

const RTP::ZPropertyInfo ZObjectMover::Info = {&s_OmWaypoints, &ZBaseConRout::Info, "ZObjectMover"};

void ZObjectMover::Init()
{
    m_msgDeactivate = Message("ObjectMoverDeactivate");
    m_msgActivate = Message("ObjectMoverActivate");
    m_msgAddItemToInventory = Message("MSG_ADDITEMTOINVENTORY");
}

bool ZObjectMover::PostLoad(ISerializerStream& stream)
{
    // Derived from the list, so it agrees with the waypoints even if the loaded flag did not.
    m_bHasWaypoints = m_Waypoints.Count() > 0;
    return ZBaseConRout::PostLoad(stream);
}

int ZObjectMover::Command(unsigned short id, void* /*data*/)
{
    // An id of 0 is what Message returns without engine data, so it must not match an equally
    // unset m_msgActivate.
    if (id == 0 || id != m_msgActivate)
        return 0;
    if (!m_bHasWaypoints || m_bMoving)
        return 0;
    // A new activation starts again at the first waypoint, but one that comes during a route is
    // ignored above.
    m_iWaypointIndex = 0;
    if (IncWaypointIndex()) {
        m_bArrived = false;
        m_bMoving = true;
    } else {
        m_bMoving = false;
    }
    return 0;
}

bool ZObjectMover::IncWaypointIndex()
{
    if (!m_pGeom)
        return false;
    // Legs of no length are passed over: there is no way to go along them.
    while (m_iWaypointIndex >= 0 && m_iWaypointIndex < m_Waypoints.Count()) {
        const unsigned long ref = static_cast<unsigned long>(m_Waypoints.GetRefNr(m_iWaypointIndex));
        // Advanced before the waypoint is resolved, so during a leg the index already names the
        // next one. It is therefore above 0 once a leg has been tried, which FrameUpdate relies on
        // to recognise an arrival.
        ++m_iWaypointIndex;
        ZGEOM* waypoint = ZGEOM::RefToPtr(ref);
        if (!waypoint)
            return false;
        m_rCurrentWaypoint = ref;
        waypoint->GetRootTM(m_mTarget, m_vTargetPos);
        m_pGeom->GetRootTM(m_mCurrent, m_vCurrentPos);
        const float d[3] = {m_vTargetPos[0] - m_vCurrentPos[0], m_vTargetPos[1] - m_vCurrentPos[1],
                            m_vTargetPos[2] - m_vCurrentPos[2]};
        m_fRemaining = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // Written as a negated test so that a NaN distance is skipped along with zero; either
        // would spoil the division below.
        if (!(m_fRemaining > 0.0f))
            continue;
        // An offset of (30, 0, 40) gives a distance of 50; at speed 100 the velocity becomes (60,
        // 0, 80) units per second.
        for (int k = 0; k < 3; ++k)
            m_vVelocity[k] = d[k] / m_fRemaining * m_fSpeed;
        return true;
    }
    return false;
}

void ZObjectMover::FrameUpdate()
{
    if (!m_pGeom)
        return;
    if (m_bMoving) {
        const float dt = g_pSysInterface ? g_pSysInterface->m_fActualTimeDelta : 0.0f;
        float pos[3];
        m_pGeom->GetWorldPosition(pos);
        float moved = 0.0f;
        for (int k = 0; k < 3; ++k) {
            m_vStep[k] = m_vVelocity[k] * dt;
            pos[k] += m_vStep[k];
            moved += m_vStep[k] * m_vStep[k];
        }
        m_pGeom->SetWorldPosition(pos);
        // Counts down the distance covered instead of comparing positions. With 50 left and a step
        // of 10, five frames bring it to 0 and the sixth takes it below, which is when the next
        // leg starts, measured from wherever the host then stands.
        m_fRemaining -= std::sqrt(moved);
        if (m_fRemaining < 0.0f)
            m_bMoving = IncWaypointIndex();
    }
    // Passes only when a route has been tried and has no leg left, and only once until the next
    // start clears m_bArrived. A route whose waypoints all coincide with the host also gets here,
    // since its index has moved past 0.
    if (m_bMoving || m_bArrived || !m_bHasWaypoints || m_iWaypointIndex == 0)
        return;
    if (m_pGeom->IsA<ZItem>())
        static_cast<ZItem*>(m_pGeom)->SetState(IS_HIDE, nullptr);
    ActivateEffect();
    // Set before the receiver is told, so a command sent back during that call already finds this
    // arrival recorded.
    m_bArrived = true;
    if (m_rReceiver && ZGEOM::RefToPtr(m_rReceiver)) {
        unsigned long self = m_pGeom->GetRef();
        m_pGeom->SendCommand(static_cast<unsigned long>(m_rReceiver), m_msgAddItemToInventory, &self);
    }
}

void ZObjectMover::ActivateEffect()
{
    ZGEOM* effect = m_rEffect ? ZGEOM::RefToPtr(m_rEffect) : nullptr;
    auto* group = g_pEngineData ? static_cast<ZGROUP*>(g_pEngineData->m_pRoot) : nullptr;
    if (!effect || !group || !m_pGeom)
        return;
    float mat[9], pos[3];
    m_pGeom->GetRootTM(mat, pos);
    // The copy goes under the scene root with the host's root transform, so it is placed
    // independently of the host's parent.
    if (ZGEOM* copy = effect->DuplicateInit(group, mat, pos, nullptr, true))
        copy->m_pBaseGeom->SetControl(ZBaseGeom::kControlDynamic | ZBaseGeom::kControlAutoRoom, 0);
}
