/*
 * Starts scripted mission actions of the player. A start makes a link action, gives it the objects
 * it works on, records it in m_pLastStarted and passes it to RunLnkAction, whose verdict becomes
 * the return value; a failed precondition or a missing action returns false earlier. The two agent
 * starts share one template. The two bottle starts wrap their action between DrawBottleForAction,
 * which must come first, and RunBottleAction, which adds the put-away behind it.
 */
#include "engine/actors/handactions.h"
#include "engine/objects/zitem.h"
#include "game/actors/tk3actor.h"
#include "game/player/actions/teskeragentactions.h"
#include "game/player/actions/teskerdeviceactions.h"
#include "game/player/actions/teskerphoneactions.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_log.h>

namespace {

// The action of `id` from the player's factory, of class T; null (with one line) when none.
template <class T>
T* MissionAction(ZTesker3& player, const char* what)
{
    // A factory result of another class ends up null too, so callers have one test for both cases.
    auto* action = dynamic_cast<T*>(player.CreateLnkAction(T::kId));
    if (!action)
        SDL_Log("player: no %s action to start", what);
    return action;
}

// T needs kId, m_pAnim, m_pAgent and m_pSyringe. The agent is tested before the prologue, so a
// null agent returns without running it; the syringe is passed on untested.
template <class T>
bool StartAgentSyringe(ZTesker3& player, ZTK3Actor* agent, ZItem* syringe, const char* anim, const char* what)
{
    if (!agent || !player.StartActionPrologue())
        return false;
    T* action = MissionAction<T>(player, what);
    if (!action)
        return false;
    action->m_pAnim = player.Anim(anim);
    action->m_pAgent = agent;
    action->m_pSyringe = syringe;
    player.m_pLastStarted = action;
    return player.RunLnkAction(action);
}

}  // namespace

bool ZTesker3::StartActionSedateCIAAgent(ZTK3Actor* agent, ZItem* syringe)
{
    return StartAgentSyringe<ZTeskerSedateCIAAgent>(*this, agent, syringe, "/_Special/TkKillAgent", "sedate-agent");
}

bool ZTesker3::StartActionReviveCIAAgent(ZTK3Actor* agent, ZItem* syringe)
{
    return StartAgentSyringe<ZTeskerReviveCIAAgent>(*this, agent, syringe, "/_Special/CIA_WakeUp", "revive-agent");
}

bool ZTesker3::StartActionTKPhoningToVelisse(ZItem* phone)
{
    // Made directly, not through the factory.
    auto* action = new ZTeskerPhoning(phone);
    m_pLastStarted = action;
    return RunLnkAction(action);
}

bool ZTesker3::StartActionOpenGas(unsigned short message, ZTK3Actor* actor, ZGEOM* valve, unsigned long soundRef,
                                  bool open)
{
    if (!valve)
        return false;
    // The result is ignored: the action is started even when the right hand could not be emptied.
    // The valve is tested before this, so a call without one leaves the hand alone.
    EmptyRHand(false);
    auto* action = MissionAction<ZTeskerOpenGas>(*this, "open-gas");
    if (!action)
        return false;
    action->m_pAnim = Anim("/_Special/Open_Gas");
    action->m_pValve = valve;
    action->m_pActor = actor;
    action->m_msgActor = message;
    action->m_rSoundGeom = uint32_t(soundRef);
    action->m_bSoundOn = open;
    m_pLastStarted = action;
    return RunLnkAction(action);
}

bool ZTesker3::StartActionDropWeigth(ZTK3Actor* victim, ZItem* weight)
{
    // The movement flags keep only the dragging bit, and a dragged body is let go.
    const bool dragging = (m_lStatus & kStatusDragging) != 0;
    // The mask keeps the dragging bit itself, so it is still set when ControlDrop runs.
    m_lStatus &= kStatusDragging;
    if (dragging)
        ControlDrop(nullptr);
    auto* action = MissionAction<ZTeskerDropWeight>(*this, "drop-weight");
    if (!action)
        return false;
    action->m_pAnim = Anim("/_Special/Drop_Weight");
    action->m_pVictim = victim;
    action->m_pWeight = weight;
    m_pLastStarted = action;
    return RunLnkAction(action);
}

// The caller supplies the animation here; it is not looked up by path.
bool ZTesker3::StartActionKnockOnDoor(Animation::Header* anim, ZGEOM* door)
{
    auto* action = MissionAction<ZTeskerActionKnockOnDoor>(*this, "knock-on-door");
    if (!action)
        return false;
    action->m_pAnim = anim;
    action->m_pDoor = door;
    m_pLastStarted = action;
    return RunLnkAction(action);
}

// Refuses while a link action is current. A null bottle, or one already in the right hand, needs
// no drawing and returns true at once.
bool ZTesker3::DrawBottleForAction(ZItem* bottle)
{
    if (CurrentLnkActionId() != 0)
        return false;
    if (bottle && bottle != GetRHandItem()) {
        if (!EmptyRHand(false))
            return false;
        QueueHandAction(kHandGetRight, bottle->GetRef());
    }
    return true;
}

bool ZTesker3::RunBottleAction(ZLnkAction* action)
{
    m_pLastStarted = action;
    // When the run is refused, no put-away is added.
    if (!RunLnkAction(action))
        return false;
    // The bottle is put away again afterwards (behind any put-away the emptying queued).
    AddAction(kHandPutRight, 0);
    return true;
}

bool ZTesker3::StartActionPourFluidOverDevice(ZItem* bottle, ZGEOM* device)
{
    if (!DrawBottleForAction(bottle))
        return false;
    auto* action = MissionAction<ZTeskerActionPourFluidOverDevice>(*this, "pour-fluid");
    if (!action)
        return false;
    action->m_pAnim = Anim("/_Special/Barbecue");
    action->m_pDevice = device;
    action->m_pFluid = bottle;
    return RunBottleAction(action);
}

// The action stores just the target; the poison is used here to get it into the right hand.
bool ZTesker3::StartActionPoisonBottle(ZItem* poison, ZGEOM* target)
{
    if (!DrawBottleForAction(poison))
        return false;
    auto* action = MissionAction<ZTeskerActionPoisonBottle>(*this, "poison-bottle");
    if (!action)
        return false;
    action->m_pAnim = Anim("/_Special/Poison_Martini");
    action->m_pTarget = target;
    return RunBottleAction(action);
}
