// ZTesker3: putting items down at bomb and item spots.
#include "game/player/tesker3.h"

#include "engine/actors/handactions.h"
#include "engine/events/action.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "game/actors/teskerweaponstorage.h"
#include "game/player/actions/teskeragentactions.h"
#include "game/player/actions/teskercarryactions.h"
#include "game/player/actions/teskercontaineractions.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3itembomb.h"

namespace {

// Lets go of the item when a hand holds it, then leaves it at the pose, owned by nobody.
bool PutDown(ZTesker3& player, ZItem* item, const float* mat, const float* pos, bool enablePickup)
{
    if (!item)
        return false;
    if (player.GetRHandItem() == item)
        player.GetRHand()->AttachItem(&player, 0);
    else if (player.GetLHandItem() == item)
        player.GetLHand()->AttachItem(&player, 0);
    auto* root = g_pEngineData ? static_cast<ZGROUP*>(g_pEngineData->m_pRoot) : nullptr;
    item->SetItemOwner(0, root, true, true);
    item->SetRootTM(mat, pos);
    item->EnablePickup(enablePickup);
    return true;
}

}  // namespace

bool ZTesker3::StartActionPlaceBomb(ZGEOM* host, ZGEOM* target, ZItem* item, Animation::Header* anim,
                                    int releaseFrame, bool enablePickup, bool mirrored)
{
    if (!target)
        return false;
    m_bSwapItemsPending = false;
    if (anim && item) {
        // The place animation sets the bomb down at its release frame; a bomb in the left hand
        // is swapped into the right one first, one in neither hand drawn into it.
        if (GetLHandItem() == item && GetRHandItem() != item) {
            QueueHandAction(kHandSwap, 0);
        } else if (GetRHandItem() != item && GetLHandItem() != item) {
            // From the inventory: drawn into the right hand, whose weapon steps aside into the
            // left and comes back when the placing ends.
            const bool weapon = GetRHandWeapon() != nullptr;
            if (!EmptyRHand(true))
                return false;
            QueueHandAction(kHandGetRight, item->GetRef());
            if (weapon && CheckActionQueueForId(kHandSwap))
                m_bSwapItemsPending = true;
        }
        auto* action = static_cast<ZTeskerActionPlaceBomb*>(CreateLnkAction(ZTeskerActionPlaceBomb::kId));
        if (!action)
            return false;
        action->m_pBomb = item;
        action->m_pAnim = anim;
        action->m_pDestination = host;
        action->m_pPlacement = target;
        action->m_iCallBackFrame = releaseFrame;
        action->m_bEnablePickup = enablePickup;
        action->m_bMirrored = mirrored;
        return RunLnkAction(action);
    }
    // No animation: set down at once where the action would release it.
    float mat[9], pos[3];
    target->GetRootTM(mat, pos);
    pos[0] = pos[1] = pos[2] = 0.0f;
    target->GetRootPoint(pos);
    if (!PutDown(*this, item, mat, pos, enablePickup))
        return false;
    // The bomb remembers its spot: picked up again, the spot offers its action once more.
    if (item->IsA<ZTK3ItemBomb>())
        static_cast<ZTK3ItemBomb*>(item)->m_rPlacedOn = ZGEOMREF(host ? host->GetRef() : 0);
    // Out of his hands, a bomb waits for the remote trigger.
    OnReleaseItemFromHands(item);
    return true;
}

bool ZTesker3::StartActionPlaceItemToPos(ZGEOM* host, ZItem* item, bool enablePickup)
{
    if (!host || !item)
        return false;
    // An item in neither hand is drawn into the right one, after the right hand made way.
    if (item != GetRHandItem() && item != GetLHandItem()) {
        if (!EmptyRHand(false))
            return false;
        QueueHandAction(kHandGetRight, item->GetRef());
    }
    auto* action = static_cast<ZTeskerActionPlaceItemToPos*>(CreateLnkAction(ZTeskerActionPlaceItemToPos::kId));
    if (!action)
        return false;
    m_pLastStarted = action;
    action->m_pItem = item;
    action->m_pTarget = host;
    action->m_bEnablePickup = enablePickup;
    return RunLnkAction(action);
}

bool ZTesker3::StartActionPlacePlate(ZGEOM* spot)
{
    if (!spot || !GetLHandItem() || !StartActionPrologue())
        return false;
    auto* action = ZLnkAction::Create<ZTeskerPutDownBurgers>();
    if (!action)
        return false;
    action->m_pAnim = ZTeskerAction::FindAnim(this, ZTeskerPutDownBurgers::kAnimName);
    action->m_pSpot = spot;
    m_pLastStarted = action;
    return RunLnkAction(action);
}

bool ZTesker3::StartActionUseWeaponStorage(ZAction* action)
{
    ZGEOM* storage = !action ? nullptr
                     : action->m_pGeom ? action->m_pGeom
                     : action->m_rTarget.m_rRef ? ZGEOM::RefToPtr(action->m_rTarget.m_rRef)
                                                : nullptr;
    ZItem* weapon = GetRHandWeapon();
    if (!storage || !weapon || !StartActionPrologue())
        return false;
    // What was taken out or moved away since is forgotten before the weapon goes in.
    if (auto* routine = dynamic_cast<ZTeskerWeaponStorage*>(storage->FindEvent("ZTeskerWeaponStorage")))
        routine->UpdateStorage();
    auto* place = static_cast<ZTeskerActionPlaceItemToPos*>(CreateLnkAction(ZTeskerActionPlaceItemToPos::kId));
    if (!place)
        return false;
    place->m_pItem = weapon;
    place->m_pTarget = place->m_pFollowUpGeom = storage;
    place->m_bEnablePickup = true;
    place->m_eFollowUp = ZTeskerActionPlaceItemToPos::kFollowUpWeaponStorage;
    m_pLastStarted = place;
    return RunLnkAction(place);
}

void ZTesker3::PlaceItemToPosCallback(int32_t kind, ZGEOM* geom, ZItem* item)
{
    if (kind != ZTeskerActionPlaceItemToPos::kFollowUpWeaponStorage || !geom || !item || !item->IsA<ZTK3ItemWeapon>())
        return;
    if (auto* storage = dynamic_cast<ZTeskerWeaponStorage*>(geom->FindEvent("ZTeskerWeaponStorage")))
        storage->PlaceWeaponInStorage(static_cast<ZTK3ItemWeapon*>(item));
}
