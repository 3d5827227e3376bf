// ZTesker3: letting go of what the hands hold: the drop input's decision (put down, queued drop,
// the dragged body let go), an item slipping out of a hand at once, and a small item put away
// at once.
#include "engine/actors/handactions.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "game/gui/gamegui.h"
#include "game/gui/hud/osd.h"
#include "game/objects/itemwatch.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"

namespace {

constexpr uint32_t kDropPutDownBox = 0x1000003B;
constexpr uint32_t kDropPutDownSuitcase = 0x10000022;
constexpr int kDropBombKind = 8;  // "Equip_Bomb_01"

bool DropIsLarge(ZItem* item)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    return t && t->GetItemSize() == ITEMSIZE_LARGE;
}

// ControlDrop sets containers of these kinds down through StartActionPutDownBox instead of
// queueing a plain right-hand drop.
bool DropIsCrateKind(int kind)
{
    return kind == 99 || kind == 110 || kind == 264;
}

void DropTellPutDown(ZItem* item)
{
    if (auto* watch = item ? dynamic_cast<ZItemWatch*>(item->FindEvent("ItemWatch")) : nullptr)
        watch->OnPutdown();
}

}  // namespace

// True means a drop was queued or a put-down started. Letting go of a dragged body gives false,
// since no item leaves the hands.
bool ZTesker3::ControlDrop(ZItem* item)
{
    if (IsDoingItemActions() || !IsDropThrowItemAllowed(nullptr))
        return false;
    const bool dragging = (m_lStatus & kStatusDragging) != 0;
    if (!item) {
        if (dragging)
            DragBody(nullptr);
        return false;
    }
    if (!IsItemDropThrowable(item))
        return false;
    OnReleaseItemFromHands(item);
    if (dragging) {
        DragBody(nullptr);
        return false;
    }
    if (IsDualWeaponsEquipped()) {
        if (IsSuitcaseKind(GetLHandItem()))
            return DualWeaponsDropCarryingSuitcase();
        // The pair is dropped as its single pickup item. DualWeaponsUnEquip clears
        // m_pDualWeaponsMaster, so the pointer is taken first.
        ZTK3ItemWeapon* pickup = m_pDualWeaponsMaster;
        DualWeaponsUnEquip(true);
        // DualWeaponsUnEquip marks the right hand emptied; the flag is cleared again because the
        // pickup now goes into that hand.
        m_bRHandEmptied = false;
        AttachRHandItem(pickup->GetRef());
        pickup->SetState(IS_NORMAL, nullptr);
        // From here on the pickup is the item to drop, so the hand tests below find it in the
        // right hand.
        item = pickup;
    }
    uint32_t queued = 0;
    if (item == GetLHandItem()) {
        // A suitcase is set down only while the player neither runs nor falls; otherwise it takes
        // the plain left-hand drop below. A put-down already in the queue gives false.
        if (IsSuitcaseKind(item) && !IsRunning() && !(m_iStatus & kStatusFalling))
            return !CheckActionQueueForId(kDropPutDownSuitcase) && StartActionPutDownSuitcase(item);
        // A drop or put-away already queued for this hand will take the item out, so a second one
        // is refused.
        if (CheckActionQueueForId(kHandDropLeft) || CheckActionQueueForId(kHandPutLeft))
            return false;
        if (!AddAction(kHandDropLeft, 0))
            return false;
        queued = kHandDropLeft;
    } else if (item == GetRHandItem()) {
        if (item->IsA<ZTK3ItemContainer>() && DropIsCrateKind(GetItemType(item)) && !(m_iStatus & kStatusFalling))
            return !CheckActionQueueForId(kDropPutDownBox) && StartActionPutDownBox();
        if (CheckActionQueueForId(kHandDropRight) || CheckActionQueueForId(kHandPutRight))
            return false;
        if (!AddAction(kHandDropRight, 0))
            return false;
        queued = kHandDropRight;
    } else {
        return false;
    }
    // Done only after the drop was queued, so a refused drop leaves the bomb's m_rPlacedOn as it
    // was.
    if (queued && m_pPlaceBombGeom && item->IsA<ZTK3ItemBomb>() && GetItemType(item) == kDropBombKind)
        static_cast<ZTK3ItemBomb*>(item)->m_rPlacedOn = ZGEOMREF(m_pPlaceBombGeom->GetRef());
    return true;
}

void ZTesker3::ControlDropBody()
{
    if (m_lStatus & kStatusDragging)
        DragBody(nullptr);
}

// Works at once, without the action queue. A hand marked emptied is skipped even if it still holds
// an item, because the flag is set as soon as a put-away is queued.
void ZTesker3::SlipRightHandItem(bool flag)
{
    if (m_bRHandEmptied || !GetRHandItem())
        return;
    if (IsDualWeaponsEquipped()) {
        ZTK3ItemWeapon* pickup = m_pDualWeaponsMaster;
        DualWeaponsUnEquip(true);
        m_bRHandEmptied = false;
        AttachRHandItem(pickup->GetRef());
        pickup->SetState(IS_NORMAL, nullptr);
    }
    ZItem* item = GetRHandItem();
    if (!item)
        return;
    AttachRHandItem(0);
    PerformDrop(item, true, flag);
    if (ZOSD* osd = ZOSD::Instance())
        osd->ActionDropItem(item);
    DropTellPutDown(item);
}

void ZTesker3::SlipLeftHandItem(bool flag)
{
    ZItem* item = GetLHandItem();
    if (m_bLHandEmptied || !item)
        return;
    AttachLHandItem(0);
    PerformDrop(item, true, flag);
    ZOSD* osd = ZOSD::Instance();
    // The left item is reported to the OSD only when the right hand holds nothing.
    if (osd && !GetRHandItem())
        osd->ActionDropItem(item);
    DropTellPutDown(item);
}

// True means the hand counts as emptied, now or before. A hand that holds nothing but is not
// marked emptied gives false, and so does a large item, which stays in the hand.
bool ZTesker3::HideRHItemFast()
{
    if (m_bRHandEmptied)
        return true;
    ZItem* right = GetRHandItem();
    if (!right || DropIsLarge(right))
        return false;
    AttachRHandItem(0);
    right->SetState(IS_HIDE, nullptr);
    m_bRHandEmptied = true;
    if (ZOSD* osd = ZOSD::Instance()) {
        osd->ActionPutItem(right);
        if (right->IsA<ZItemWeapon>())
            osd->ShowCrosshair(false);
        osd->m_iHolsteredKind = GetItemType(right);
    }
    return true;
}

// Keeps the rules of HideRHItemFast, but leaves the crosshair as it is.
bool ZTesker3::HideLHItemFast()
{
    if (m_bLHandEmptied)
        return true;
    ZItem* left = GetLHandItem();
    if (!left || DropIsLarge(left))
        return false;
    AttachLHandItem(0);
    left->SetState(IS_HIDE, nullptr);
    m_bLHandEmptied = true;
    if (ZOSD* osd = ZOSD::Instance()) {
        osd->ActionPutItem(left);
        osd->m_iHolsteredKind = GetItemType(left);
    }
    return true;
}
