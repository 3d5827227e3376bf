// The starts of the game actor's scripted link actions tied to level objects: breaking a utility
// box, the warden wheeling this agent out of his cell, and being strangled in an elevator car.
// Each first ends the running link action and the look-at; the strangled actor also falls
// silent and tells its script it enters the strangling. The three actions themselves (their
// classes, which the start would make by id, fill with the box, the warden's and the agent's
// animations and geoms, or the hatch, and run) are not made yet, so a start ends there and the
// actor's ground probe is left as it is.
#include "game/actors/tk3actor.h"

#include "engine/script/scriptc.h"

namespace {

void ClearTheWay(ZTK3Actor* actor)
{
    if (actor->CurrentLnkActionId())
        actor->RemoveCurrentLnkAction();
    actor->LookAt(0);
}

}  // namespace

void ZTK3Actor::StartActionRepairUtilBox(ZGEOM* box)
{
    if (box)
        ClearTheWay(this);
}

void ZTK3Actor::StartActionCIARemoved(ZTK3Actor* warden, ZGEOM*, ZGEOM*, ZGEOM*, ZGEOM*, ZGEOM*, PF4::ZDynamicObstacle*)
{
    if (warden)
        ClearTheWay(this);
}

void ZTK3Actor::StartActorStrangulatedInElevator(ZGEOM*)
{
    ClearTheWay(this);
    StopSpeech(false);
    ScriptSendCommand(this, kMsgEnterStrangleState, nullptr);
}
