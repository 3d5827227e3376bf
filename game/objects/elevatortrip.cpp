// The car's trips: the next request, the doors closing before departure, the travel at full speed
// and at 30 % near the target, the exact landing and the wait at the floor.
#include "game/objects/elevator.h"

#include "engine/actors/player.h"
#include "engine/events/action.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/tk3actor.h"

#include <cmath>

namespace {

ZMessageResolver s_msgElevatorStarted("ElevatorStarted");
ZMessageResolver s_msgElevatorStopped("ElevatorStopped");
ZMessageResolver s_msgElevatorMoving("MSG_ELEVATOR_MOVING");
ZMessageResolver s_msgElevatorLocation("MSG_ELEVATOR_LOCATION");
ZMessageResolver s_msgGetActionForFloor("GETACTIONFORFLOOR");

int32_t Now()
{
    // Despite the field's name the value counts 1024 to the second, as DepartureAllowed uses it.
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float FrameSeconds()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

uint64_t PlayerRef()
{
    ZGEOM* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    return player ? static_cast<uint64_t>(player->GetRef()) : 0;
}

ZAction* ActionOf(uint64_t ref)
{
    // A ref to an event of another type gives null, as does ref 0.
    return ref ? dynamic_cast<ZAction*>(RTP::EventFromRef(static_cast<unsigned long>(ref))) : nullptr;
}

}  // namespace

float CElevatorHouse::CarHeight() const
{
    // The height is in the parent's frame, the same one OnReqMoveTo converts its target to, so the
    // two can be subtracted.
    float p[3] = {};
    if (m_pGeom)
        m_pGeom->GetPos(p);
    return p[1];
}

void CElevatorHouse::MoveCar(float dy)
{
    float p[3];
    m_pGeom->GetPos(p);
    p[1] += dy;
    m_pGeom->SetPos(p);
}

void CElevatorHouse::SendToButtons(unsigned short id, void* data)
{
    for (int i = 0; i < m_Buttons.Count(); ++i)
        m_pGeom->SendCommand(static_cast<unsigned long>(m_Buttons.GetRefNr(i)), id, data);
}

void CElevatorHouse::SendToObservers(unsigned short id, uint64_t value)
{
    for (int i = 0; i < m_Observers.Count(); ++i)
        m_pGeom->SendCommand(static_cast<unsigned long>(m_Observers.GetRefNr(i)), id,
                             reinterpret_cast<void*>(static_cast<uintptr_t>(value)));
}

void CElevatorHouse::OnReqMoveTo(uint64_t target)
{
    // Only a standing car accepts a target, so a trip under way is not redirected.
    if (m_eState != ES_STOPPED || !m_pGeom)
        return;
    ZGEOM* geom = target ? ZGEOM::RefToPtr(static_cast<unsigned long>(target)) : nullptr;
    if (!geom)
        return;  // a request whose target went is served as none
    m_rTarget = target;
    float at[3] = {0.0f, 0.0f, 0.0f};
    // The target's origin goes to world coordinates first and from there into the frame of the
    // car's parent. Both calls convert in place, so their order matters.
    geom->GetRootPoint(at);
    if (ZGEOM* parent = m_pGeom->ParentGroup())
        parent->GetLocalPoint(at);
    for (int k = 0; k < 3; ++k)
        m_vTargetPos[k] = at[k];
    // A target less than 10 away needs no trip: with the car at 100 and the target at 106 the
    // doors just open, and the car is not moved.
    if (std::fabs(CarHeight() - m_vTargetPos[1]) < 10.0f) {
        m_eState = ES_ARRIVED;
        ActivateFrameUpdate(false);
        return;
    }
    m_eState = ES_WAITING;
    // An idle car has its frame updates switched off, and without them the new state would not
    // advance.
    ActivateFrameUpdate(false);
    SendToObservers(s_msgElevatorMoving.Id(), target);
}

void CElevatorHouse::ElevatorStoppedAtFloor(uint64_t target)
{
    // The wait before the next departure is counted from here.
    m_tStopped = Now();
    m_fDoorWaitTime = 2.0f;
    if (!target)
        return;
    if (m_eElevatorType == E_NORMAL && m_rPanel) {
        SFloorActionQuery query{target, 0};
        m_pGeom->SendCommand(static_cast<unsigned long>(m_rPanel), s_msgGetActionForFloor.Id(), &query);
        if (ZAction* action = ActionOf(query.m_rAction)) {
            action->Hide();
            // Kept so that the first frame of the next trip can show the action again.
            m_rHiddenAction = query.m_rAction;
        }
    }
    ZGEOM* actor = m_CurRequest.m_rActor ? ZGEOM::RefToPtr(static_cast<unsigned long>(m_CurRequest.m_rActor)) : nullptr;
    // Only an actor who asked for this very floor is served. His state goes from 1 to 2 and from
    // any other value to 4, and the car waits 5 seconds for him instead of 2.
    if (actor && actor->IsA<ZTK3Actor>() && target == m_CurRequest.m_rTarget) {
        uint32_t& state = static_cast<ZTK3Actor*>(actor)->m_UseElevatorInfo.eAEState;
        state = state == 1 ? 2 : 4;
        m_fDoorWaitTime = 5.0f;
    }
}

bool CElevatorHouse::DepartureAllowed()
{
    if (m_eElevatorType == E_FOODELEVATOR)
        return true;
    if (ActorsEnteringExitingElevator())
        return false;
    // A stop at 10000 with a wait of 2 seconds ends at 10000 + 2048 = 12048. The sum is made in
    // double, so it cannot overflow the 32-bit time.
    const double until = double(m_tStopped) + double(m_fDoorWaitTime) * 1024.0;
    if (double(Now()) >= until)
        return true;
    // The player's own request skips the ordinary wait but not the 5 seconds given to an actor.
    // The exact comparison works because the wait is set from the same literal.
    return m_CurRequest.m_rActor && m_CurRequest.m_rActor == PlayerRef() && m_fDoorWaitTime == 2.0f;
}

void CElevatorHouse::FrameUpdate()
{
    if (!m_pGeom)
        return;
    switch (m_eState) {
    case ES_STOPPED: {
        // Observers hear a location only if there is a target, not when the car stands without
        // one.
        if (m_rTarget)
            SendToObservers(s_msgElevatorLocation.Id(), m_rTarget);
        SendToButtons(s_msgElevatorStopped.Id(), nullptr);
        ElevatorStoppedAtFloor(m_rTarget);
        // Cleared after the calls above have used it, so the next standing frame does not announce
        // the floor again.
        m_rTarget = 0;
        sRequest next;
        // Actors' requests are taken before the player's, which is asked for only when no actor's
        // is returned.
        if (m_Requests.GetNextActorRequest(next) || m_Requests.GetTeskerRequest(next)) {
            m_CurRequest = next;
            OnReqMoveTo(next.m_rTarget);
        }
        // The state is tested again because OnReqMoveTo may have started a trip. If its target was
        // gone the car still stands, and it keeps its frames only while requests remain.
        if (m_eState == ES_STOPPED && !m_Requests.IsActorRequestPresent() && !m_Requests.IsTeskerRequestPresent())
            DeactivateFrameUpdate();
        break;
    }
    case ES_WAITING:
        if (!DepartureAllowed())
            break;
        // Asked for on each waiting frame until the doors report closed; the lines after the test
        // run once per trip.
        CloseDoors();
        if (!DoorsClosed())
            break;
        Sparks(true);
        m_eState = m_vTargetPos[1] < CarHeight() ? ES_MOVING_DOWN : ES_MOVING_UP;
        m_bSlowDownPending = true;
        PadRumble(10);
        SendToButtons(s_msgElevatorStarted.Id(), nullptr);
        PlayCarSound(m_rStartSound);
        StartMoveSound();
        m_tStopped = 0;
        break;
    case ES_MOVING_UP:
    case ES_MOVING_DOWN: {
        // The floor's action was hidden on stopping and is shown again on the first moving frame.
        if (m_rHiddenAction) {
            if (ZAction* action = ActionOf(m_rHiddenAction))
                action->Show();
            m_rHiddenAction = 0;
        }
        const float d = m_vTargetPos[1] - CarHeight();
        // At speed 1 and a frame of 0.02 s the step is 0.2: the car moves 2 per frame at full
        // speed and 0.6 near the target, or 100 and 30 per second. A frame time of 0 leaves it
        // where it is.
        const float step = m_fSpeed * FrameSeconds() * 10.0f;
        const float sign = d < 0.0f ? -1.0f : 1.0f;
        if (std::fabs(d) < 3.0f * step) {
            // Within one slow step of the target the car moves by exactly what is left, so it
            // lands level without overshooting.
            MoveCar(d);
            m_eState = ES_ARRIVED;
            PadRumble(10);
            PlayCarSound(m_rArriveSound);
        } else if (std::fabs(d) < float(m_iSlowDownDistance)) {
            MoveCar(sign * 3.0f * step);
            // The flag is set at departure, so this rumble comes once per trip.
            if (m_bSlowDownPending)
                PadRumble(9);
            m_bSlowDownPending = false;
        } else {
            MoveCar(sign * 10.0f * step);
        }
        break;
    }
    case ES_ARRIVED:
        StopMoveSound();
        Sparks(false);
        OpenDoors();
        // Stays in this state until the doors are open; the next frame then runs the stop.
        if (DoorsOpen())
            m_eState = ES_STOPPED;
        break;
    case ES_INITFOOD:
        m_vTargetPos[0] = m_vTargetPos[1] = m_vTargetPos[2] = 0.0f;
        // The zeros are the car's own origin, converted in place, so the position the car has now
        // becomes its target.
        m_pGeom->GetRootPoint(m_vTargetPos);
        m_eState = ES_WAITING;
        break;
    default:
        break;
    }
    // Measured from the last frame's height: a car moved by others reports that move too.
    const float height = CarHeight();
    // The first measured frame reports 0, as there is no earlier height to compare with.
    m_fDeltaY = m_bHeightKnown ? height - m_fLastHeight : 0.0f;
    m_fLastHeight = height;
    m_bHeightKnown = true;
}
