// ZTesker3: emptying the hands by queued hand actions: what is put away, dropped or swapped into
// the other hand, the briefcase set down on the floor, the dual pistols taken down.
#include "game/player/tesker3.h"

#include "engine/actors/handactions.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"

namespace {

constexpr uint32_t kActionPutDownSuitcase = 0x10000022;

bool IsLarge(ZItem* item)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    return t && t->GetItemSize() == ITEMSIZE_LARGE;
}

bool IsTwoHanded(ZItem* item)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    return t && t->GetItemHands() == IH_TWOHANDED;
}

}  // namespace

// True means the hand is empty or its emptying was accepted; a drop or throw already queued gives
// false. Large items are not put away: a weapon may move to a free left hand if swapToLeft allows
// it, and other large items are dropped.
bool ZTesker3::EmptyRHand(bool swapToLeft)
{
    if (m_bRHandEmptied)
        return true;
    if (CheckActionQueueForId(kHandDropRight) || CheckActionQueueForId(kActionThrowItem))
        return false;
    if (IsDualWeaponsEquipped())
        return DualWeaponsUnEquip(false);
    m_bZoneRecheck = true;
    ZItem* right = GetRHandItem();
    if (!right)
        return true;
    if (IsTwoHanded(right) && (m_lStatus & kStatusDragging))
        DragBody(nullptr);
    if (!IsLarge(right))
        return QueueHandAction(kHandPutRight, 0);
    if (swapToLeft && !GetLHandItem() && right->IsA<ZItemWeapon>())
        return QueueHandAction(kHandSwap, 0);
    return QueueHandAction(kHandDropRight, 0);
}

bool ZTesker3::EmptyLHand(bool swapToRight, bool noSuitcasePutDown)
{
    if (m_bLHandEmptied)
        return true;
    if (CheckActionQueueForId(kHandDropLeft))
        return false;
    ZItem* left = GetLHandItem();
    // The pair is taken down from here only when the left hand holds one of its pistols. A
    // suitcase carried beside the right pistol is handled on its own below.
    if (IsDualWeaponsEquipped() && GetItemType(left) == kCustomPistol)
        return DualWeaponsUnEquip(false);
    m_bZoneRecheck = true;
    if (!left)
        return true;
    bool swapAllowed = false;
    if (swapToRight) {
        Animation::Header* anims[2] = {nullptr, nullptr};
        unsigned flags = 0;
        float blend = 0.0f;
        GetItemAssignedUBAnim(left, anims, &flags, &blend);
        // Only weapons, and items for which GetItemAssignedUBAnim yields no animation, may move to
        // the right hand.
        swapAllowed = left->IsA<ZItemWeapon>() || (!anims[0] && !anims[1]);
    }
    if (m_lStatus & kStatusDragging)
        DragBody(nullptr);
    if (IsSuitcaseKind(left)) {
        // When the put-down is already queued, or the caller rules it out, the suitcase is dropped
        // instead.
        if (!CheckActionQueueForId(kActionPutDownSuitcase) && !noSuitcasePutDown) {
            StartActionPutDownSuitcase(left);
            return true;
        }
        return QueueHandAction(kHandDropLeft, 0);
    }
    if (!IsLarge(left))
        return QueueHandAction(kHandPutLeft, 0);
    if (!swapAllowed || GetRHandItem())
        return QueueHandAction(kHandDropLeft, 0);
    return QueueHandAction(kHandSwap, 0);
}

// The right hand goes first. With both pistols out, that call takes down the whole pair and marks
// the left hand too, so EmptyLHand then returns true straight away.
bool ZTesker3::EmptyBothHands()
{
    EmptyRHand(false);
    return EmptyLHand(false, false);
}
