// The starts of the game actor's scripted link actions tied to level objects: breaking a utility
// box, the warden wheeling this agent out of his cell, and being strangled in an elevator car.
// Each first ends the running link action and the look-at; the strangled actor also falls
// silent and tells its script it enters the strangling. The repair is made by id with its box
// and animation and run, the strangling with its hatch (the actor probes the ground again). The
// warden's action does not run yet, so that start ends there.
#include "game/actors/tk3actor.h"

#include "engine/script/scriptc.h"
#include "game/actors/tk3actorlinkactions.h"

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
    if (!box)
        return;
    ClearTheWay(this);
    auto* repair = static_cast<ZTK3ActorRepairUtilBox*>(CreateLnkAction(kTK3ActionRepairUtilBox));
    if (!repair)
        return;
    repair->m_pUtilBox = box;
    repair->m_pAnim = GetAnimHeaderFromHandleName("/Hero_Generic/BreakSatBox");
    RunLnkAction(repair);
}

void ZTK3Actor::StartActionCIARemoved(ZTK3Actor* warden, ZGEOM*, ZGEOM*, ZGEOM*, ZGEOM*, ZGEOM*, PF4::ZDynamicObstacle*)
{
    if (warden)
        ClearTheWay(this);
}

void ZTK3Actor::StartActorStrangulatedInElevator(ZGEOM* hatch)
{
    ClearTheWay(this);
    StopSpeech(false);
    ScriptSendCommand(this, kMsgEnterStrangleState, nullptr);
    auto* strangle = static_cast<ZTK3ActorStrangleInElevator*>(CreateLnkAction(kTK3ActionStrangleInElevator));
    if (!strangle)
        return;
    strangle->m_pHatch = hatch;
    RunLnkAction(strangle);
    SetShootIntoGround(true);
}
