// ZTesker3: the starts of the carrying actions. Each runs after the start prologue and hands its
// action the item, the animation it plays and the lift it works with.
#include "game/player/tesker3.h"

#include "engine/objects/zitem.h"
#include "engine/scene/zgroup.h"
#include "game/player/actions/teskercarryactions.h"

namespace {

// Null also for an object that is not a group, so the elevator starts refuse both cases with one
// test.
ZGROUP* AsLift(ZGEOM* geom)
{
    return geom && geom->IsA<ZGROUP>() ? static_cast<ZGROUP*>(geom) : nullptr;
}

Animation::Header* CarryAnim(ZTesker3& player, const char* name)
{
    return ZTeskerAction::FindAnim(&player, name);
}

}  // namespace

// The argument plays no part: the action receives only its animation.
bool ZTesker3::StartActionPutDownSuitcase(ZItem* /*suitcase*/)
{
    if (!StartActionPrologue())
        return false;
    auto* action = ZLnkAction::Create<ZTeskerPutDownSuitcase>();
    if (!action)
        return false;
    action->m_pAnim = CarryAnim(*this, ZTeskerPutDownSuitcase::kAnimName);
    // Set before the action runs, and it stays set even when RunLnkAction returns false. The other
    // starts here do the same.
    m_pLastStarted = action;
    return RunLnkAction(action);
}

// The item is tested before the prologue, so a call without one returns before the prologue can
// have any effect.
bool ZTesker3::StartActionPickupSuitcase(ZItem* suitcase)
{
    if (!suitcase || !StartActionPrologue())
        return false;
    auto* action = ZLnkAction::Create<ZTeskerPickupSuitcase>();
    if (!action)
        return false;
    // This action takes two animations, both looked up before it runs.
    action->m_pAnim = CarryAnim(*this, ZTeskerPickupSuitcase::kAnimA);
    action->m_pAnimB = CarryAnim(*this, ZTeskerPickupSuitcase::kAnimB);
    action->SetSuitcase(suitcase);
    m_pLastStarted = action;
    return RunLnkAction(action);
}

bool ZTesker3::StartActionPickUpBox(ZItem* box)
{
    if (!box || !StartActionPrologue())
        return false;
    auto* action = ZLnkAction::Create<ZTeskerPickupBox>();
    if (!action)
        return false;
    // The matrix is only scratch space and is overwritten by the second call; just the two root
    // positions are used.
    float m[9], boxRoot[3], playerRoot[3];
    box->GetRootTM(m, boxRoot);
    GetRootTM(m, playerRoot);
    // The animation depends on the height of the player's root and that of the box, so both must
    // be read before the action starts.
    action->m_pAnim = CarryAnim(*this, ZTeskerPickupBox::AnimFor(playerRoot[1], boxRoot[1]));
    action->SetBox(box);
    m_pLastStarted = action;
    return RunLnkAction(action);
}

// Takes no box; the action is handed only its animation.
bool ZTesker3::StartActionPutDownBox()
{
    if (!StartActionPrologue())
        return false;
    auto* action = ZLnkAction::Create<ZTeskerPutDownBox>();
    if (!action)
        return false;
    action->m_pAnim = CarryAnim(*this, ZTeskerPutDownBox::kAnimName);
    m_pLastStarted = action;
    return RunLnkAction(action);
}

bool ZTesker3::StartActionBoxFromElevator(ZItem* box, ZGEOM* elevator)
{
    // The lift is resolved first, so a wrong object is refused before the prologue runs.
    ZGROUP* lift = AsLift(elevator);
    if (!box || !lift || !StartActionPrologue())
        return false;
    auto* action = ZLnkAction::Create<ZTeskerBoxFromElevator>();
    if (!action)
        return false;
    action->m_pAnim = CarryAnim(*this, ZTeskerBoxFromElevator::kAnimName);
    // Box and lift must both be in place before RunLnkAction, which may start the action at once.
    action->SetBox(box);
    action->m_pElevator = lift;
    m_pLastStarted = action;
    return RunLnkAction(action);
}

// Only the lift is passed on; unlike the way out of the elevator, no box is named.
bool ZTesker3::StartActionBoxToElevator(ZGEOM* elevator)
{
    ZGROUP* lift = AsLift(elevator);
    if (!lift || !StartActionPrologue())
        return false;
    auto* action = ZLnkAction::Create<ZTeskerBoxToElevator>();
    if (!action)
        return false;
    action->m_pAnim = CarryAnim(*this, ZTeskerBoxToElevator::kAnimName);
    action->m_pElevator = lift;
    m_pLastStarted = action;
    return RunLnkAction(action);
}

// Same pattern as the suitcase pickup, with a single animation.
bool ZTesker3::StartActionPickUpBurgers(ZItem* tray)
{
    if (!tray || !StartActionPrologue())
        return false;
    auto* action = ZLnkAction::Create<ZTeskerPickupBurgers>();
    if (!action)
        return false;
    action->m_pAnim = CarryAnim(*this, ZTeskerPickupBurgers::kAnimName);
    action->SetBurgers(tray);
    m_pLastStarted = action;
    return RunLnkAction(action);
}
