// The starts of the game actor's scripted link actions tied to level objects: breaking a utility
// box, the warden wheeling this agent out of his cell, and being strangled in an elevator car.
// Each first ends the running link action and the look-at; the strangled actor also falls
// silent and tells its script it enters the strangling. The repair is made by id with its box
// and animation and run, the strangling with its hatch (the actor probes the ground again), the
// warden's sequence on the agent with the four animations (looked up on the agent) and its geoms.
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

void ZTK3Actor::StartActionCIARemoved(ZTK3Actor* warden, ZGEOM* bed, ZGEOM* cellDoor, ZGEOM* elevatorDoor,
                                      ZGEOM* cameraPos1, ZGEOM* cameraPos2, PF4::ZDynamicObstacle* obstacle)
{
    if (!warden)
        return;
    ClearTheWay(this);
    auto* removal = static_cast<ZTK3WardenRemovesCIAAgent*>(CreateLnkAction(kTK3ActionWardenRemovesAgent));
    if (!removal)
        return;
    removal->SetActionAnims(GetAnimHeaderFromHandleName("/_Special/RemoveCIA_01"),
                            GetAnimHeaderFromHandleName("/_Special/RemoveCIA_02"),
                            GetAnimHeaderFromHandleName("/_Special/CIA_Removed"),
                            GetAnimHeaderFromHandleName("/_Special/CIA_Removed_02"));
    removal->SetActionParams(warden, bed, cellDoor, elevatorDoor, cameraPos1, cameraPos2, obstacle);
    RunLnkAction(removal);
    SetShootIntoGround(false);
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
