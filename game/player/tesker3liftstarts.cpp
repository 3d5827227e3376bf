// The starts of the hatch and lift-strangle actions. Each runs the start prologue
// (nothing while an action runs; the movement flags keep only the drag bit and a dragged body is
// let go) and refuses an id already queued, so a second use before the first has begun queues
// nothing more.
#include "game/player/tesker3.h"

#include "engine/actors/handactions.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "game/actors/tk3actor.h"
#include "game/player/actions/teskeractionclimbhatch.h"
#include "game/player/actions/teskerclosecombatactions.h"

#include <SDL3/SDL_log.h>

namespace {

bool IsTwoHandedNonWeapon(ZItem* item)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    return t && !item->IsA<ZItemWeapon>() && t->GetItemHands() == IH_TWOHANDED;
}

// The action of T's id from the player's factory; null (one log line) when it cannot be made.
template <class T>
T* MakeLiftAction(ZTesker3& hero, const char* what)
{
    ZLnkAction* made = hero.CreateLnkAction(T::kId);
    auto* action = dynamic_cast<T*>(made);
    if (!action) {
        delete made;
        SDL_Log("player: no %s action (%#x) to start", what, unsigned(T::kId));
    }
    return action;
}

}  // namespace

bool ZTesker3::StartActionClimbHatch(ZGEOM* hatch)
{
    if (!hatch || CheckActionQueueForId(ZTeskerActionClimbHatch::kId) || !StartActionPrologue())
        return false;
    ZItem* drawAgain = nullptr;
    if (IsDualWeaponsEquipped()) {
        // The pistols stay in the hands; their attachers hold still for the climb.
        if (GetItemType(GetRHandItem()) == kCustomPistol && GetItemType(GetLHandItem()) == kCustomPistol)
            m_DontAnimateAttachers = 1;
    } else {
        if (IsTwoHandedNonWeapon(GetRHandItem()))
            SlipRightHandItem(false);
        ZItem* left = GetLHandItem();
        ZItemTemplate* t = left ? left->GetItemTemplate() : nullptr;
        if (t && t->GetItemSize() == ITEMSIZE_SMALL && (left->IsA<ZItemWeapon>() || t->GetItemHands() != IH_TWOHANDED)) {
            if (QueueHandAction(kHandPutLeft, 0))
                drawAgain = left;
        } else if (IsTwoHandedNonWeapon(left)) {
            SlipLeftHandItem(false);
        }
    }
    // Made here, not by the factory.
    auto* climb = ZLnkAction::Create<ZTeskerActionClimbHatch>(hatch);
    if (!climb)
        return false;
    climb->m_pClimbAnim = Anim(ZTeskerActionClimbHatch::kClimb);
    m_pLastStarted = climb;
    if (!RunLnkAction(climb))
        return false;
    if (drawAgain)
        AddAction(kHandGetLeft, drawAgain->GetRef());
    return true;
}

bool ZTesker3::StartActionStrangleInElevator(ZGEOM* hatch, ZTK3Actor* victim)
{
    if (!hatch || !victim || CheckActionQueueForId(ZTeskerStartStrangleInElev::kId) || !StartActionPrologue())
        return false;
    auto* strangle = MakeLiftAction<ZTeskerStartStrangleInElev>(*this, "lift-strangle");
    if (!strangle)
        return false;
    strangle->m_pAnim = Anim("/Die/Die_Elevator");
    strangle->m_rVictim = victim->GetRef();
    // The lift he stands in; the hatch's own group when he is in none.
    ZGEOM* lift = m_rElevator ? ZGEOM::RefToPtr(m_rElevator) : hatch->ParentGroup();
    strangle->m_rElevator = lift ? lift->GetRef() : 0;
    m_pLastStarted = strangle;
    return RunLnkAction(strangle);
}
