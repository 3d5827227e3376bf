// The actor's path request: the per-frame cycle budget shared by all actors, the search on the
// navigation runtime with the goal reserved, and the hand-over of the new path's first run; the
// stop at a distance and the locomotion restart on a changed path.
#include "engine/actors/actor.h"

#include "engine/actors/entitytracker.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/locomotionstate.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "host/sysinterfacesdl.h"

// Both are shared by all actors: the cycles spent so far, and the frame they were spent in.
uint64_t ZActor::cyclesUsed = 0;
uint32_t ZActor::cyclesUsedFrame = 0;

namespace {

// Spends the cycles of one request from `start` on the frame's budget.
struct SPathCycles {
    // The destructor books the cycles, so every return after `spend` is declared charges the
    // request, failed ones included.
    uint64_t start = HostCycleCount();
    ~SPathCycles() { ZActor::cyclesUsed += HostCycleCount() - start; }
};

// The low four bits of m_LocoFlags hold the locomotion state; 0 means that there is none.
bool NoLocomotionState(const ZActor& actor)
{
    return (actor.m_LocoFlags & 0xFu) == 0;
}

}  // namespace

// Returns 0 if the budget is spent, the position is null or the search gives an empty path, in
// each case without an error message from here. It returns 2 both for a started path and for a
// reported error, so only the path messages tell those apart.
int ZActor::MoveToPosition(const float* position, const float* direction)
{
    const uint32_t frame = g_pSysInterface ? g_pSysInterface->m_lFrameCount : 0;
    if (frame != cyclesUsedFrame) {
        cyclesUsedFrame = frame;
        cyclesUsed = 0;
    }
    // The budget is checked before the work, so a single request can overrun it; later requests in
    // that frame get 0, with their flags and path untouched.
    if (cyclesUsed > kPathCycleBudget || !position)
        return 0;
    SPathCycles spend;

    // The sent bits must be cleared before the first OnPathError below, which would otherwise stay
    // silent because of the previous request's result.
    m_Mask1 &= ~(kMaskNotifySent | kMaskDoneSent | kMaskCancelWhenPossible);
    m_Mask2 &= uint8_t(~kMask2StopAtDistance);
    // A program that cannot be interrupted keeps its path: the request fails, and neither path nor
    // queue is touched.
    if (Locomotion::ZState* control = Locomotion::ZStates::Get(m_Action0); control && !control->Interruptable(this)) {
        OnPathError(PATH_ERROR_NOPATH);
        return 2;
    }
    m_Mask1 &= ~(kMaskLocked | kMaskLocked2);
    float from[3];
    GetMoveFromPos(from);
    for (int i = 0; i < 3; ++i)
        m_vEndPos[i] = position[i];
    SetEndDir(direction);

    PF4::ZInterface* navigation = GetPathFinder4();
    PF4::ZLocation goal;
    // A position that MapValidLocation rejects is mapped with MapLocation and then passed through
    // MapInside. A component below 0, for the goal or the actor's own node, ends the request.
    if (navigation && !navigation->MapValidLocation(position, goal)) {
        PF4::ZLocation plain;
        navigation->MapLocation(position, plain);
        navigation->MapInside(plain, goal, true);
    }
    if (!navigation || goal.m_iComponent < 0 || m_EntityNode.m_Location.m_iComponent < 0) {
        OnPathError(PATH_ERROR_NOPATH);
        return 2;
    }

    if (ZEntityTracker* tracker = g_pEngineData ? g_pEngineData->m_pEntityTracker : nullptr)
        m_ReservationNode.m_lType = tracker->m_alMetaIds[2];
    PF4::ZPathRequest request;
    request.m_pStart = &m_EntityNode.m_Location;
    request.m_pGoal = &goal;
    request.m_pReservation = &m_ReservationNode;
    request.m_pResult = &m_Path;
    request.m_bAddGoal = false;
    request.m_lKeyMask = m_iPathfinderDoorKeyMask;
    request.m_bFlags = (m_Mask1 & kMaskIgnoreReservations) ? 1 : 0;
    request.m_fCutDistance = m_fEndDist;
    if (!navigation->FindPath(&request)) {
        OnPathError(PATH_ERROR_NOPATH);
        ClearPath();
        PreparePath();
        return 2;
    }
    if (!HasPath()) {
        ClearPath();
        PreparePath();
        return 0;
    }

    if (m_pBoid && m_pBoid->m_fPauseMovementAtDistance >= 0)
        m_pBoid->m_fPauseMovementAtDistance = -1;
    // The notice distance set for the next path is used up here. Below zero it counts back from
    // the end, above zero from the start. On a path of length 1000, 300 becomes -700 and the
    // notice goes out with less than 700 remaining, while -1500 exceeds the length and is sent at
    // once.
    m_fPathNotify = m_fPathNotifyNext;
    m_fPathNotifyNext = 0;
    const float length = m_Path.Length();
    if (m_fPathNotify < -length)
        OnPathNotify();
    if (m_fPathNotify > 0)
        m_fPathNotify -= length;
    // The cut distance holds for one request. A path that was cut short also drops the end
    // direction.
    if (m_fEndDist != 0) {
        m_fEndDist = 0;
        m_Mask1 &= ~kMaskEndDir;
    }
    m_Mask1 = (m_Mask1 & ~kMaskRequestNoticeSent) | kMaskProbe;
    if (m_pBoid)
        m_pBoid->m_fPauseMovementAtDistance = -1;
    OnNewPath();
    if (NoLocomotionState(*this))
        RestartLocomotionSystem();
    // The old program is released before PreparePath replaces the queue.
    if (Locomotion::ZState* control = Locomotion::ZStates::Get(m_Action0))
        control->ReleaseControl(this, true);
    PreparePath();
    // PreparePath drops a path that has too many runs, so the path is checked again before control
    // is handed over.
    if (!HasPath() || (m_Mask1 & kMaskCancelWhenPossible)) {
        OnPathError(PATH_ERROR_NOPATH);
        ClearPath();
        PreparePath();
        return 2;
    }
    m_Action0 = Locomotion::ZStates::kFollowPath;
    if (Locomotion::ZState* follow = Locomotion::ZStates::Get(Locomotion::ZStates::kFollowPath))
        follow->TakeControl(this, true);
    // kFollowPath has taken control with the position still at -1; this step makes the first run
    // the current one.
    ++m_iQuePos;
    return 2;
}

// Only a request: UpdatePosition turns it into a cancel once the boid stands or its distance is
// below 0. A distance already set on the boid is kept.
void ZActor::StopMovementAtDistance(float distance)
{
    m_Mask2 |= kMask2StopAtDistance;
    if (m_pBoid && !(m_pBoid->m_fPauseMovementAtDistance >= 0))
        m_pBoid->m_fPauseMovementAtDistance = distance;
}

void ZActor::PathChanged()
{
    if (NoLocomotionState(*this))
        RestartLocomotionSystem();
}

// Sends no message and leaves the queue alone. Callers rebuild the queue afterwards, so that no
// run points at vertices that are gone.
void ZActor::ClearPath()
{
    // A path's buffer belongs to the scene's runtime; the path's own link is kept for a path
    // made without one.
    PF4::ZInterface* navigation = GetPathFinder4() ? GetPathFinder4() : m_Path.m_pInterface;
    if (navigation && m_Path.m_pBuffer)
        navigation->FreePath(&m_Path);
    m_Path.Clear();
}
