// The follow-path program: one run of the actor's path handed to its boid vertex by vertex, the
// end speed and direction the run wants, and the locomotion step towards the boid's tracker.
#include "engine/actors/locomotionstate.h"

#include "engine/actors/actor.h"
#include "engine/actors/humanboid.h"

namespace Locomotion {

namespace {

// The queue entry `entry` when it is a run of the actor's path, else null.
const ZActor::SProgramEntry* RunOf(const ZActor& actor, int entry)
{
    if (entry < 0 || entry >= actor.m_iProgramQueSize || entry >= ZActor::kProgramQueue)
        return nullptr;
    const ZActor::SProgramEntry& run = actor.m_ProgramQue[entry];
    if (run.m_PathAction < 0 || run.m_EndIndex >= actor.m_Path.Size() || run.m_StartIndex > run.m_EndIndex)
        return nullptr;
    return &run;
}

// Vertex `i` of the path to the boid as its next target, `end` the run's last vertex.
void GiveVertex(ZActor& actor, int i, int end, float endDistance)
{
    float pos[3], normal[3] = {0, 0, 0};
    actor.m_Path.GetPosition(i, pos);
    if (!actor.m_Path.GetNormal(i, normal))
        normal[0] = normal[1] = normal[2] = 0;
    const float remaining = endDistance - actor.m_Path.GetDistanceFromStart(i);
    actor.m_pBoid->SetTarget(pos, normal, remaining, i == end);
}

}  // namespace

void ZFollowPath::SetBoidTargets(ZActor* actor, int entry)
{
    if (!actor || !actor->m_pBoid)
        return;
    const ZActor::SProgramEntry* run = RunOf(*actor, entry);
    if (!run)
        return;
    const int end = run->m_EndIndex;
    int n = actor->m_iNextPathTarget;
    if (n < 0 || n > end)
        n = actor->m_iNextPathTarget = int16_t(end);
    const float endDistance = actor->m_Path.GetDistanceFromStart(end);
    GiveVertex(*actor, n, end, endDistance);
    if (n == end)
        actor->m_pBoid->SetTarget();
    else
        GiveVertex(*actor, n + 1, end, endDistance);
    actor->m_pBoid->m_PathRemaining = actor->m_Path.Length() - endDistance;
}

bool ZFollowPath::TakeControl(ZActor* actor, bool real)
{
    if (!real || !actor)
        return false;
    ZHumanBoid* boid = actor->m_pBoid;
    const int entry = actor->m_iQuePos + 1;
    if (const ZActor::SProgramEntry* run = RunOf(*actor, entry); run && boid) {
        int n = run->m_StartIndex;
        if (n < run->m_EndIndex) {
            float pos[3];
            actor->m_Path.GetPosition(n, pos);
            if (BoidDist2D(boid->m_Tracker, pos) <= 1.0f)
                ++n;
        }
        actor->m_iNextPathTarget = int16_t(n);
        SetBoidTargets(actor, entry);
    }
    if (boid)
        boid->m_eState = ZBoid::BOID_ACTIVE;
    actor->m_fPreferredSpeed = actor->m_fMoveSetSpeed;
    if (actor->m_Action0 != ZStates::kFollowPath && actor->m_Action0 != ZStates::kIdle)
        actor->ResetLocomotionSystem();
    return real;
}

bool ZFollowPath::ReleaseControl(ZActor* actor, bool real)
{
    return real || !actor || !actor->m_pBoid || actor->m_pBoid->Remaining() < 0.5f;
}

void ZFollowPath::UpdatePosition(ZActor* actor, float dt)
{
    if (!actor || (actor->m_Mask1 & ZActor::kMaskLocked) || !actor->HasPath() || !actor->m_pBoid)
        return;
    ZHumanBoid* boid = actor->m_pBoid;
    if (boid->PathEndsInObstacle()) {
        actor->m_Mask1 |= ZActor::kMaskCancelWhenPossible;
        return;
    }
    const ZActor::SProgramEntry* run = RunOf(*actor, actor->m_iQuePos);
    // Each pass moves the target one vertex on, so a run's vertices bound the asking.
    for (int pass = 0; run && pass <= run->m_EndIndex; ++pass) {
        if (boid->TargetState() != 2 || actor->m_iNextPathTarget >= run->m_EndIndex)
            break;
        ++actor->m_iNextPathTarget;
        SetBoidTargets(actor, actor->m_iQuePos);
    }

    float approach = 0;
    if (ZState* next = ZStates::Get(actor->m_Action1))
        approach = next->ApproachSpeed(actor);
    if (actor->m_Mask1 & ZActor::kMaskDoNotStop)
        approach = actor->m_fPreferredSpeed * actor->m_fMoveSpeedMultiplier;
    boid->m_fEndSpeed = approach;
    const bool lastRun = run && run->m_EndIndex == actor->m_Path.Size() - 1;
    if ((actor->m_Mask1 & ZActor::kMaskEndDir) && lastRun) {
        boid->m_vEndDir[0] = actor->m_vEndDir[0];
        boid->m_vEndDir[1] = actor->m_vEndDir[2];
    } else {
        boid->m_vEndDir[0] = boid->m_vEndDir[1] = 0;
    }
    boid->m_eState = actor->HasPath() ? ZBoid::BOID_ACTIVE : ZBoid::BOID_IDLE;

    if (actor->OnScreen()) {
        float matrix[9], root[3], forward[3], out[3];
        actor->GetActorRootTM(matrix, root);
        for (int i = 0; i < 3; ++i)
            forward[i] = -matrix[i];   // the z row comes first
        actor->LocoFromMotion(root, forward, boid->m_Tracker, out, true, dt);
    } else {
        actor->LocoFromMotionOffScreen(dt);
    }
}

void ZFollowPath::Initialize() {}

}  // namespace Locomotion
