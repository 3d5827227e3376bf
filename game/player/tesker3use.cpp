// ZTesker3: bringing one item into use from the inventory: drawing it into a hand (making way
// for it first), equipping the dual pistols, taking painkillers or adrenaline, raising the
// binoculars, and the rifle coming out of the case the left hand carries.
#include "engine/actors/handactions.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/messageresolver.h"
#include "game/campaign/levelhooktrace.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"
#include "game/player/tesker3level.h"
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// The level hears of every item the player takes into use, before the use acts.
void TellLevelItemUsed(ZItem* item)
{
    // With no level control there is nobody to tell and the use goes on regardless. The trace line
    // is written before the call, so it precedes whatever the level logs in answer.
    if (ZTK3LevelControl* level = TeskerLevelControl()) {
        LevelHookTrace(9, "TeskerUseItem", item);
        level->TeskerUseItem(item);
    }
}

// These are compared with what GetItemType returns, so they must keep to the numbering from which
// ZTK3ItemTool::GetTK3ItemName finds its names.
constexpr int kUsePainKillers = 265;   // "Equip_PainKillers_01"
constexpr int kUseBinoculars = 266;    // "Equip_Binoculars_01"
constexpr int kUseAdrenaline = 267;    // "Equip_Adrenaline_01"
constexpr int kUseSniperRifle = 4;     // "Custom_SniperRifle"

// A null item or one without a template counts as not large, so callers may pass an empty hand.
bool UseIsLarge(ZItem* item)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    return t && t->GetItemSize() == ITEMSIZE_LARGE;
}

// Null is accepted here too: ControlUseOneAlone asks this of an item that may be absent and relies
// on false.
bool UseIsTwoHanded(ZItem* item)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    return t && t->GetItemHands() == IH_TWOHANDED;
}

// A ref of 0 and a ref to something that is no item both give null, which ControlUseOneAlone reads
// as a request to use nothing.
ZItem* UseItemOf(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZItem>() ? static_cast<ZItem*>(geom) : nullptr;
}

}  // namespace

// The answer depends on the item's type, not on the single item. A type without a name is
// drawable, and so is a named one that the list and the tape rule leave alone.
bool ZTesker3::CanPullOutFromInventory(ZItem* item)
{
    // Keys, cards, papers and the like are used where they fit, never drawn.
    static const char* const s_aNeverDrawn[] = {
        "CC_Syringe_HeartAttack_01", "KeyLocker", "Item_KeyCard_LightControl_01", "Item_WardrobeTicket_01",
        "Item_NoteExecutioner_01", "Item_KeyStorage_01", "Item_KeyCard_Elevator_01", "Item_KeyM11Office",
        "Item_KeyBoat_01", "Item_KeyCard_01", "Item_KeyCard_Cabin_01", "Item_KeyCard_Cabin_02",
        "Item_KeyCard_Cabin_03", "Item_KeyCard_Cabin_Master_01", "Item_KeyCard_Universal_01", "Item_KeyCard_WH_01",
        "Item_KeyCard_WH_Senior_01", "Item_KeyClinicCells_01", "Item_KeyClinicRoom_01", "Item_KeyCrew_01",
        "Item_KeyHelicopter_01", "Item_KeyMansion_01", "Item_KeyPoolHouse_01", "Item_KeySedanLuxury_01",
        "Item_Necklace_01", "Item_ParcelPictures_01", "Item_PartyInvitation_01", "Item_KeyCard_Universal_02_01",
        "Item_KeyCard_Tesker_01", "Item_KeyCard_Afrikaaner_01", "Item_KeyCard_Rehab_01", "Item_KeyCard_RatClub_01",
        "Item_KeyCard_Scientist_01", "Item_KeyCard_Lorine_01", "Item_KeyCard_Universal_03",
        "Item_KeyCard_Universal_02", "Item_KeyCard_Chemist_01", "Item_KeyCard_Universal_04", "Item_PhotoBoy_01",
        "Item_Dart_Tranquilizer_01", "CC_Syringe_Antidote_01"};
    if (!item)
        return false;
    const char* name = ZTK3ItemTool::GetTK3ItemName(ETK3ItemType(GetItemType(item)));
    if (!name)
        return true;
    // Whole names are compared, ignoring case, so a variant needs its own entry:
    // "Item_KeyCard_Universal_02" does not cover "Item_KeyCard_Universal_02_01".
    for (const char* never : s_aNeverDrawn)
        if (SDL_strcasecmp(name, never) == 0)
            return false;
    // The tape is only played where it fits once the desktop fixes are on.
    if (SDL_strcasecmp(name, "Item_VHSCassette_01") == 0) {
        // Without settings the tape counts as drawable, the same as with the fixes switched off.
        const SSettingsSDL* settings = Settings();
        return !(settings && settings->m_bPcFixes);
    }
    return true;
}

// True means the request is finished and the hands are left alone. That includes binoculars asked
// for during another movement, where the level is told but the camera mode stays as it was.
bool ZTesker3::UseSpecialItem(ZItem* item)
{
    const int kind = GetItemType(item);
    if (kind == kUseBinoculars) {
        TellLevelItemUsed(item);
        if (MovementId() == kMovePrimary) {
            // A dragged body is let go before the binocular view is pushed.
            if (m_lStatus & kStatusDragging)
                DragBody(nullptr);
            if (m_pCameraController)
                m_pCameraController->PushCameraMode(kCameraModeBinoculars);
        }
        return true;
    }
    if (kind != kUsePainKillers && kind != kUseAdrenaline)
        return false;
    TellLevelItemUsed(item);
    const bool adrenaline = kind == kUseAdrenaline;
    // The share is of the maximum, not of what is missing: with a maximum of 75, adrenaline gives
    // 18.75 and painkillers 37.5.
    GiveHealth(m_fMaxHealth * (adrenaline ? 0.25f : 0.5f), adrenaline);
    // The message is handed the address of a 64-bit ref, so the value is widened into a local
    // first. Removal comes last, after the level and the health call have had the item.
    uint64_t ref = item->GetRef();
    SendCommand(this, ZItem::m_msgRemoveItemFromInventory.Id(), &ref);
    return true;
}

// Serves two requests: the case itself (take out its content) or another item while the case is
// carried. The right item was read before a dual pair was taken down, so it must not be put away
// again when pairTakenDown is set.
bool ZTesker3::UseFromCarriedSuitcase(ZItem* item, ZItem* right, bool pairTakenDown)
{
    ZItem* left = GetLHandItem();
    const unsigned long ref = item->GetRef();
    if (item == left) {
        // The IsA test is what makes the cast to ZItemContainer below valid.
        if (!IsItemSuitcase(left, true) || !left->IsA<ZItemContainer>())
            return false;
        auto* rifleCase = static_cast<ZItemContainer*>(left);
        REFTAB* contents = rifleCase->GetContainedItems();
        // The first contained item alone is considered; an empty case ends the request with both
        // hands unchanged.
        ZItem* content = contents && contents->Count() > 0 ? UseItemOf(contents->GetRefNr(0)) : nullptr;
        if (!content)
            return false;
        m_bPickupFlag = false;
        // When the content cannot be unpacked as a rifle it is retrieved the plain way: right hand
        // cleared, left hand emptied, then the retrieve action queued for the content.
        if (!CanUnpackSniper(GetItemType(content) == kUseSniperRifle, false)) {
            if (right && !pairTakenDown) {
                if (UseIsLarge(right))
                    SlipRightHandItem(false);
                else
                    HideRHItemFast();
            }
            EmptyLHand(true, false);
            return AddRetrieveAction(kActionRetrieveRight, content, rifleCase);
        }
        // The pending unpack's pair (none of an earlier request is kept).
        const bool pair = content->IsA<ZTK3ItemWeapon>() && rifleCase->IsA<ZTK3ItemContainer>();
        // Nothing is queued on this path: the two pointers are the request. They are set together
        // or both null, so a rifle is not left pending without its case.
        m_pUnpackRifle = pair ? static_cast<ZTK3ItemWeapon*>(content) : nullptr;
        m_pUnpackCase = pair ? static_cast<ZTK3ItemContainer*>(rifleCase) : nullptr;
        return true;
    }
    if (IsDualWeaponPickup(item))
        return DualWeaponsEquip(ref, false, false);
    // A two-handed item needs the left hand as well, so the case has to leave it; a one-handed
    // item further down leaves the case where it is.
    if (UseIsTwoHanded(item)) {
        EmptyLHand(false, false);
        if (CheckActionQueueForId(kHandGetRight))
            return false;
        EmptyRHand(false);
        return QueueHandAction(kHandGetRight, ref);
    }
    EmptyRHand(false);
    return QueueHandAction(kHandGetRight, ref);
}

// Works through the request in a fixed order: special items, permission, aim and dual pair, then
// clearing the hands and queueing the draw. A null item means putting away what the right hand
// holds, or moving the left item over when the right is empty.
bool ZTesker3::ControlUseOneAlone(unsigned long itemRef)
{
    if (m_bUseItemLocked || IsDoingItemActions())
        return false;
    // An item whose throw is queued counts as gone, otherwise it would also be put away below.
    ZItem* right = CheckActionQueueForId(kActionThrowItem) ? nullptr : GetRHandItem();
    ZItem* item = UseItemOf(itemRef);
    if (item && UseSpecialItem(item))
        return true;
    // Refused before the aim or the pair is touched, so a key leaves the player's stance as it
    // was.
    if (item && !CanPullOutFromInventory(item))
        return false;
    if (IsAiming())
        RemoveAimTarget(0.0f, nullptr);
    const bool pairTakenDown = IsDualWeaponsEquipped() && DualWeaponsUnEquip(false);
    if (item && !MayUseItem(item->GetName()))
        return false;
    if (item)
        TellLevelItemUsed(item);
    // The left hand is read after the pair was taken down, whereas the right item was read before
    // it; hence the pairTakenDown tests further on.
    ZItem* left = GetLHandItem();
    const bool dragging = (m_lStatus & kStatusDragging) != 0;
    if (item && IsSuitcaseKind(left))
        return UseFromCarriedSuitcase(item, right, pairTakenDown);
    if (UseIsTwoHanded(item) && dragging)
        DragBody(nullptr);
    if (item && item == right)
        return false;
    // Nothing asked for and nothing in the right hand: the left item is swapped over, unless it is
    // a suitcase.
    if (!item && !right) {
        if (!left || IsSuitcaseKind(left))
            return false;
        return QueueHandAction(kHandSwap, 0);
    }
    if (item && item == left) {
        if (!left->IsA<ZItemWeapon>())
            return false;
        EmptyRHand(true);
        return QueueHandAction(kHandSwap, 0);
    }
    // Put away by default, drop when large. A large two-handed weapon instead moves to a free left
    // hand if the new item needs one hand: with a rifle held and a pistol asked for, the swap is
    // queued first and the draw after it.
    if (right && !pairTakenDown) {
        uint32_t clear = kHandPutRight;
        if (UseIsLarge(right)) {
            clear = kHandDropRight;
            if (right->IsA<ZItemWeapon>() && UseIsTwoHanded(right) && !left && !IsDualWeaponPickup(item) &&
                !UseIsTwoHanded(item)) {
                if (m_lStatus & kStatusDragging)
                    DragBody(nullptr);
                clear = kHandSwap;
            }
        }
        if (!QueueHandAction(clear, 0))
            return false;
        // Both hands must be free for a two-handed item. Any step that cannot be queued ends the
        // request before the draw.
        if (UseIsTwoHanded(item) && left && !QueueHandAction(UseIsLarge(left) ? kHandDropLeft : kHandPutLeft, 0))
            return false;
    }
    if (!item)
        return true;
    const unsigned long ref = item->GetRef();
    if (IsDualWeaponPickup(item))
        return DualWeaponsEquip(ref, false, false);
    // With a draw already queued for the right hand this one goes to the left, and with both
    // queued it is refused.
    if (CheckActionQueueForId(kHandGetRight)) {
        if (CheckActionQueueForId(kHandGetLeft))
            return false;
        if (m_lStatus & kStatusDragging)
            DragBody(nullptr);
        return QueueHandAction(kHandGetLeft, ref);
    }
    // The earlier clearing of the left hand is skipped when the right was empty, so it is done
    // here unless a drop is already queued.
    if (UseIsTwoHanded(item) && !CheckActionQueueForId(kHandDropLeft))
        EmptyLHand(false, false);
    return QueueHandAction(kHandGetRight, ref);
}
