// The engine's programs other than path following: the body moved by its animation, dead and
// wounded bodies, path actions without a program of their own, and standing.
#include "engine/actors/locomotionstate.h"

#include "engine/actors/actor.h"
#include "engine/actors/humanboid.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"

#include <cmath>

namespace Locomotion {

namespace {

// Keeps an actor's body and its boid in step while no path run steers them. ZFullBody lets the
// body lead: the animation's ground delta moves the actor, and the boid's tracker is set to the
// result. ZIdle works the other way round, passing the tracker to the locomotion step as the place
// to head for. The dead and wounded programs only clear the current animation and mark the boid.
// The programs meet in the actor's lock bit and the boid's state, so a locked actor is left alone
// by ZIdle.
float FrameTime()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

bool Locked(const ZActor* actor)
{
    return (actor->m_Mask1 & ZActor::kMaskLocked) != 0;
}

void SetBoidState(ZActor* actor, int state)
{
    if (actor->m_pBoid)
        actor->m_pBoid->m_eState = state;
}

}  // namespace

bool ZFullBody::TakeControl(ZActor* actor, bool real)
{
    if (!real)
        return false;
    actor->m_Mask1 |= ZActor::kMaskLocked;
    ZHumanBoid* boid = actor->m_pBoid;
    // The ground is sought under the tracker, not under the body. The actor takes the whole probed
    // point, while the tracker takes only its height and keeps its x and z.
    if ((actor->m_Mask1 & ZActor::kMaskProbe) && !actor->m_bCutSequence && boid) {
        float p[3] = {boid->m_Tracker[0], boid->m_Tracker[1], boid->m_Tracker[2]};
        actor->ShootIntoGround(p, true, true);
        actor->SetActorWorldPosition(p);
        boid->m_Tracker[1] = p[1];
    }
    actor->m_pCurrentAnim = nullptr;
    return true;
}

bool ZFullBody::ReleaseControl(ZActor* actor, bool real)
{
    if (!real)
        return false;
    // The flag is lowered so that UpdatePosition takes its branch with the ground delta and the
    // last step of the animation is not lost. It is static and shared by all actors, hence the
    // restore.
    const bool saved = ZActor::g_PerformFullUpdate;
    ZActor::g_PerformFullUpdate = false;
    UpdatePosition(actor, FrameTime());
    ZActor::g_PerformFullUpdate = saved;
    return true;
}

void ZFullBody::UpdatePosition(ZActor* actor, float dt)
{
    // A raised flag means the ground delta is left out: the root is taken as it stands, and only a
    // ground probe can still change the position.
    const bool skipped = ZActor::g_PerformFullUpdate;
    float matrix[9], root[3];
    actor->GetActorRootTM(matrix, root);
    float pos[3] = {root[0], root[1], root[2]};
    if (!skipped) {
        float delta[3];
        // The delta is in the body's own frame, so it is turned by the matrix from before this
        // step's rotation. Turning the matrix first would bend the travel.
        vmmul(delta, actor->m_vGroundDelta, matrix);
        for (int i = 0; i < 3; ++i)
            pos[i] += delta[i];
        float turned[9];
        mmmul(turned, actor->m_mGroundDelta, matrix);
        mcpy(matrix, turned);
    }
    bool probed = false;
    if (((actor->m_Mask1 & ZActor::kMaskProbeFullBody) || actor->IsInElevator()) && !actor->RagdollActive()) {
        actor->ShootIntoGroundRegularly(pos, true, true, dt);
        probed = true;
    }
    if (ZHumanBoid* boid = actor->m_pBoid) {
        if (skipped) {
            boid->m_Tracker[0] = pos[0], boid->m_Tracker[1] = pos[1], boid->m_Tracker[2] = pos[2];
        } else {
            boid->MovePosition(pos);
        }
        // An inactive boid stays inactive; this program does not wake it.
        if (boid->m_eState != ZBoid::BOID_INACTIVE)
            boid->m_eState = actor->RagdollActive() ? ZBoid::BOID_DEAD : ZBoid::BOID_ANIMATED;
        boid->SetSpeed(0.0f);
    }
    // With no delta and no probe, `pos` is still the root that was read, so there is nothing to
    // write back.
    if (!skipped || probed) {
        // Forward is the negated z row laid flat. A z row of (0, 1, 0) leaves no heading at all,
        // and then only the position is set.
        float forward[3] = {-matrix[0], 0.0f, -matrix[2]};
        if (forward[0] == 0.0f && forward[2] == 0.0f)
            actor->SetActorWorldPosition(pos);
        else
            actor->SetActorPosDir(pos, forward);
    }
}

bool ZDead::TakeControl(ZActor* actor, bool real)
{
    if (real) {
        actor->m_pCurrentAnim = nullptr;
        SetBoidState(actor, ZBoid::BOID_DEAD);
    }
    return real;
}

void ZDead::UpdatePosition(ZActor* actor, float)
{
    SetBoidState(actor, ZBoid::BOID_DEAD);
}

// ZWounded has no TakeControl of its own and the inherited one changes nothing, so the animation
// is cleared here on every step.
void ZWounded::UpdatePosition(ZActor* actor, float)
{
    actor->m_pCurrentAnim = nullptr;
    SetBoidState(actor, ZBoid::BOID_DEAD);
}

void ZSpecialLink::UpdatePosition(ZActor*, float) {}
// Refuses the question and the real handover alike, so a path action mapped to this program never
// gets control through it.
bool ZSpecialLink::TakeControl(ZActor*, bool) { return false; }
bool ZSpecialLink::ReleaseControl(ZActor*, bool real) { return real; }

bool ZIdle::TakeControl(ZActor* actor, bool real)
{
    if (real && !Locked(actor)) {
        const int state = actor->LocoState();
        if (state == ZActor::LOCO_TRANSITION || state == ZActor::LOCO_ANIM)
            actor->RestartLocomotionSystem();
    }
    return real;
}

bool ZIdle::ReleaseControl(ZActor*, bool real) { return real; }

void ZIdle::UpdatePosition(ZActor* actor, float dt)
{
    ZHumanBoid* boid = actor->m_pBoid;
    if (Locked(actor) || !boid)
        return;
    float body[3];
    actor->GetActorWorldPosition(body);
    float* tracker = boid->m_Tracker;
    // An exact match in x and z means the body stands on its tracker, whose height can be copied
    // without a probe.
    if (tracker[0] == body[0] && tracker[2] == body[2]) {
        tracker[1] = body[1];
    } else {
        float p[3] = {tracker[0], tracker[1], tracker[2]};
        actor->ShootIntoGroundRegularly(p, false, false, dt);
        tracker[1] = p[1];
    }
    if (actor->OnScreen()) {
        float forward[2], out[3];
        actor->GetActorForward2D(forward);
        const float f[3] = {forward[0], 0.0f, forward[1]};
        actor->LocoFromMotion(body, f, tracker, out, false, dt);
    } else {
        actor->LocoFromMotionOffScreen(dt);
    }
    boid->m_eState = ZBoid::BOID_IDLE;
}

}  // namespace Locomotion
