// ZTesker3: putting items into containers and taking them out. The item is first brought into
// the hand the place or retrieve action works with; the actions are made here with the item,
// the container and the hand's pick-and-put animation.
#include "game/player/tesker3.h"

#include "engine/actors/handactions.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "game/gui/hud/osd.h"
#include "game/player/actions/teskercontaineractions.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/tesker3level.h"

// Moves items between the player's hands and a container by adding linked actions. Placing and
// retrieving both refuse while a link action is current, then offer the move to the level control,
// and only if it declines do they choose a hand, prepare it and add the action. When one hand
// holds the container, the item goes through the other.
bool ZTesker3::AddPlaceAction(uint32_t id, ZItem* item, ZItemContainer* container)
{
    if (!item || !container)
        return false;
    auto* action = ZLnkAction::Create<ZTK3PlaceAction>(id, item, container);
    return action && RunLnkAction(action);
}

bool ZTesker3::AddRetrieveAction(uint32_t id, ZItem* item, ZItemContainer* container)
{
    if (!item || !container)
        return false;
    auto* action = ZLnkAction::Create<ZTK3RetrieveAction>(id, item, container);
    return action && RunLnkAction(action);
}

void ZTesker3::PlaceItemToContainer(ZItemContainer* container, ZItem* item)
{
    if (!container || !item || CurrentLnkActionId() != 0)
        return;
    // A true answer from the level ends the method here, so neither the hand actions nor the
    // ArmBomb call at the end is reached.
    if (ZTK3LevelControl* level = TeskerLevelControl(); level && level->PlaceItemToContainer(container, item)) {
        level->OnTeskerPlaceItemToContainer(container, item);
        return;
    }
    // Both hands are read once, before any action is added. The lambda and the branches below
    // decide on these values, so emptying a hand does not change which branch runs.
    ZItem* right = GetRHandItem();
    ZItem* left = GetLHandItem();
    // Brings the item into the right hand: a dual pickup item at once after the pair is taken
    // down, anything else drawn after the right hand is emptied.
    auto toRightHand = [&]() {
        if (right == item)
            return;
        if (IsDualWeaponsEquipped() && IsDualWeaponPickup(item)) {
            DualWeaponsUnEquipRight(GetRHandWeapon(), true);
            ForceRHandItem(item, true);
            return;
        }
        if (right)
            EmptyRHand(false);
        AddAction(kHandGetRight, item->GetRef());
    };
    if (left == container) {
        toRightHand();
        AddPlaceAction(kActionPlaceRight, item, container);
    } else if (right == container) {
        // An item already in the left hand is placed straight from it; otherwise the hand is
        // emptied first and the item drawn by its reference.
        if (left != item) {
            EmptyLHand(false, false);
            AddAction(kHandGetLeft, item->GetRef());
        }
        AddPlaceAction(kActionPlaceLeft, item, container);
    } else if (right == item) {
        AddPlaceAction(kActionPlaceRight, item, container);
    } else if (left == item) {
        AddPlaceAction(kActionPlaceLeft, item, container);
    } else {
        toRightHand();
        AddPlaceAction(kActionPlaceRight, item, container);
    }
    if (item->IsA<ZTK3ItemBomb>())
        ArmBomb(static_cast<ZTK3ItemBomb*>(item));
}

void ZTesker3::RetrieveItemFromContainer(ZTK3ItemContainer* container, ZItem* item)
{
    if (!container || !item || CurrentLnkActionId() != 0)
        return;
    // This comes before the level is asked, so the bomb leaves the armed array whichever path the
    // retrieval then takes.
    if (item->IsA<ZTK3ItemBomb>() && GetItemType(item) == Equip_Bomb_01)
        RemoveBombFromArmedArray(static_cast<ZTK3ItemBomb*>(item));
    if (ZTK3LevelControl* level = TeskerLevelControl(); level && level->RetrieveItemFromContainer(container, item)) {
        level->OnTeskerRetrieveItemFromContainer(container, item);
        return;
    }
    const bool weapon = item->IsA<ZItemWeapon>();
    // When a hand holds the container, a weapon that is no dual pickup gets the note and stays in
    // the hand. A dual pickup or a non-weapon is put away by the put action that follows the
    // retrieval.
    const bool pickupNote = weapon && !IsDualWeaponPickup(item);
    auto note = [item]() {
        if (ZOSD* osd = ZOSD::Instance())
            osd->ActionPickupItem(item);
    };
    if (GetLHandItem() == container) {
        if (GetRHandItem())
            EmptyRHand(false);
        AddRetrieveAction(kActionRetrieveRight, item, container);
        if (pickupNote) {
            note();
            return;
        }
        AddAction(kHandPutRight, 0);
    } else if (GetRHandItem() == container) {
        if (GetLHandItem())
            EmptyLHand(false, false);
        AddRetrieveAction(kActionRetrieveLeft, item, container);
        if (pickupNote) {
            note();
            return;
        }
        AddAction(kHandPutLeft, 0);
    } else if (weapon) {
        EmptyRHand(false);
        AddRetrieveAction(kActionRetrieveRight, item, container);
        // With the container in neither hand each weapon gets the note, and only a dual pickup is
        // put away afterwards.
        note();
        if (IsDualWeaponPickup(item))
            AddAction(kHandPutRight, 0);
    } else {
        if (GetLHandItem())
            EmptyLHand(false, false);
        AddRetrieveAction(kActionRetrieveLeft, item, container);
        AddAction(kHandPutLeft, 0);
    }
}
