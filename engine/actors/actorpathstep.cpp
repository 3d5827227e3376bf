// The actor's position step: the body follows its boid's tracker (a carried body's boid follows
// the body), the program in control moves it, and along a path the stop at a distance, a pending
// cancel, the notices and arrival are handled. Skipped frames of an off-screen actor only keep a
// path's programs going.
#include "engine/actors/actor.h"

#include "engine/actors/humanboid.h"
#include "engine/actors/locomotionstate.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"

#include <cstring>

using Locomotion::ZState;
using Locomotion::ZStates;

namespace {

constexpr uint32_t kLocoRan = 1u << 10;
constexpr uint32_t kLocoStateMask = 0xFu;
constexpr uint32_t kLocoStand = 1;

float FrameDelta()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

// An actor whose own group is static under a moving one (a seat in a chair or a car) and that
// walks no path of its own is carried: the carrier's transform, not the boid, says where the body
// is. One walking a path there (into or out of an elevator's car) is placed by its path's
// programs, which move its boid themselves.
bool Carried(const ZActor& actor)
{
    const ZGEOM* own = actor.ParentGroup();
    return own && own->m_pBaseGeom && (own->m_pBaseGeom->m_lControl & ZBaseGeom::kControlDynamicParent) &&
           !actor.HasPath();
}

// A carried actor's boid stands where the body was carried to, lead point and tracker alike (the
// node follows on the mesh), so that neither this step nor the locomotion takes the body back.
void OntoBody(ZActor& actor)
{
    ZHumanBoid* boid = actor.m_pBoid;
    float at[3];
    actor.GetActorWorldPosition(at);
    if (std::memcmp(at, boid->m_kPosition, sizeof at) == 0 && std::memcmp(at, boid->m_Tracker, sizeof at) == 0)
        return;
    boid->MovePosition(at);
    std::memcpy(boid->m_kPosition, at, sizeof at);
    std::memcpy(boid->m_Tracker, at, sizeof at);
}

// Until it is let go the carried actor's boid is out of the crowd: inactive, it neither pushes
// its carrier or the walkers beside it nor is pushed by them, whatever the program in control
// made of its state this frame.
void HoldCarriedBoid(ZActor& actor)
{
    if (actor.m_pBoid && Carried(actor))
        actor.m_pBoid->m_eState = ZBoid::BOID_INACTIVE;
}

// The actor's x and z onto the boid's tracker, its height kept; a carried actor's boid onto its
// body instead. A body already there is left alone: most actors stand still most frames, and
// placing the body again only costs the trip through its group's transform.
void OntoTracker(ZActor& actor)
{
    if (!actor.m_pBoid)
        return;
    if (Carried(actor)) {
        OntoBody(actor);
        return;
    }
    float at[3];
    actor.GetActorWorldPosition(at);
    const float* tracker = actor.m_pBoid->m_Tracker;
    if (at[0] == tracker[0] && at[2] == tracker[2])
        return;
    at[0] = tracker[0];
    at[2] = tracker[2];
    actor.SetActorWorldPosition(at);
}

void RefreshActions(ZActor& actor)
{
    const int at = actor.m_iQuePos;
    if (at < 0 || at >= actor.m_iProgramQueSize)
        return;
    actor.m_Action0 = actor.m_ProgramQue[at].m_Program;
    actor.m_Action1 = at + 1 < actor.m_iProgramQueSize ? actor.m_ProgramQue[at + 1].m_Program : int8_t(-1);
}

}  // namespace

void ZActor::UpdatePosition()
{
    if (!(m_Mask1 & kMaskPositionUpdates))
        return;
    const float dt = FrameDelta();
    OntoTracker(*this);
    // Banking is off: the look-at weight fades and the lean stays zero.
    const float look = m_AnimModel.m_fLookWeight - dt;
    m_AnimModel.m_fLookWeight = look > 0.0f ? look : 0.0f;
    FadeOutBanking(dt);
    m_LocoFlags &= ~kLocoRan;

    if (g_PerformFullUpdate) {
        if (HasPath()) {
            // The body already stands on the tracker: nothing has moved either since above.
            RefreshActions(*this);
            CheckForPathProgramSwitch();
            if (m_Mask1 & kMaskCancelWhenPossible)
                RemovePath(PATH_DONE_CANCELED, PATH_CANCEL_SWITCHED, false);
            if (HasPath())
                if (ZState* control = ZStates::Get(m_Action0))
                    control->UpdatePosition(this, dt);
        }
        HoldCarriedBoid(*this);
        return;
    }

    CheckForProgramSwitch();
    if (ZState* control = ZStates::Get(m_Action0))
        control->UpdatePosition(this, m_Action0 == ZStates::kFollowPath ? dt : m_fSliceTime);

    ZHumanBoid* boid = m_pBoid;
    if ((m_Mask2 & kMask2StopAtDistance) && boid) {
        const bool stands = (m_LocoFlags & kLocoStateMask) == kLocoStand;
        if (boid->m_fPauseMovementAtDistance < 0 ||
            (boid->m_ActualSpeed == 0 && (boid->m_fSpeed == 0 || stands))) {
            m_Mask1 |= kMaskCancelWhenPossible;
            m_Mask2 &= uint8_t(~kMask2StopAtDistance);
        }
    }
    if ((m_Mask1 & kMaskCancelWhenPossible) && HasPath())
        RemovePath(PATH_DONE_CANCELED, PATH_CANCEL_SWITCHED, false);

    if (HasPath() && boid) {
        const float remaining = boid->TotalRemaining();
        if (m_fPathNotify < 0 && remaining < -m_fPathNotify)
            OnPathNotify();
        if (!(m_Mask1 & kMaskRequestNoticeSent) && remaining < 150.0f) {
            m_Mask1 |= kMaskRequestNoticeSent;
            OnPathRequest(1);
        }
        if (remaining <= 0.5f) {
            RemovePath(PATH_DONE_FINISHED, PATH_CANCEL_NONE, false);
            boid->m_fSpeed = 0;
            boid->m_ActualSpeed = 0;
        }
    }

    if (OnScreen() && boid && (boid->m_vPush[0] != 0 || boid->m_vPush[1] != 0)) {
        float at[3];
        GetActorWorldPosition(at);
        const float pushed[3] = {at[0] + boid->m_vPush[0], at[1], at[2] + boid->m_vPush[1]};
        // A push never takes the body off the walkable space (against a wall it stays put).
        PF4::ZInterface* navigation = GetPathFinder4();
        if (!navigation || navigation->PositionInside(pushed) || !navigation->PositionInside(at))
            SetActorWorldPosition(pushed);
    }
    if (!(m_LocoFlags & kLocoRan))
        ResetLocomotionSystem();
    HoldCarriedBoid(*this);
}
