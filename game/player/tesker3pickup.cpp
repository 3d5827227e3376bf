// ZTesker3: the pick-up decision. Which hand takes an item, what is put away, dropped or swapped
// first, when only the ammunition of a weapon is taken, and the cases, boxes and trays carried
// with their own actions. The answer is the hand model's pick-up plan (0: nothing follows).
#include "game/player/tesker3.h"

#include "engine/actors/handactions.h"
#include "engine/events/checkvisible.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "game/actors/tk3actor.h"
#include "game/objects/itemwatch.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/tesker3level.h"

#include <cmath>

namespace {

// A null item or one without a template counts as not large.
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

bool IsWeapon(ZItem* item)
{
    return item && item->IsA<ZItemWeapon>();
}

bool IsGameWeapon(ZItem* item)
{
    return item && item->IsA<ZTK3ItemWeapon>();
}

// Gives null when the parent is not a ZGROUP; SetItemOwner is then called with a null group.
ZGROUP* ParentGroupOf(ZGEOM* geom)
{
    ZGEOM* parent = geom ? geom->ParentGroup() : nullptr;
    return parent && parent->IsA<ZGROUP>() ? static_cast<ZGROUP*>(parent) : nullptr;
}

// GetRootPoint converts the point in place, so starting from zero yields the geom's own origin in
// root coordinates. The geom must not be null.
void RootPoint(ZGEOM* geom, float* out)
{
    out[0] = out[1] = out[2] = 0.0f;
    geom->GetRootPoint(out);
}

}  // namespace

// A result of 0 covers three cases: the pick-up was refused, it was completed here, or it was
// handed to an action started or queued here. Hands are emptied before a plan is returned, so a
// hand that cannot be emptied also gives 0. The order of the branches matters: ammunition and
// weapons leave early, and the later branches rely on a template being there.
int ZTesker3::ControlPickup(ZItem* item)
{
    if (!item || IsDoingItemActions())
        return 0;
    ZItem* right = GetRHandItem();
    ZItem* left = GetLHandItem();
    auto animated = [this](ZItem* it) {
        if (!it)
            return false;
        // The template may assign two holds: both entries are written.
        Animation::Header* anims[2] = {nullptr, nullptr};
        unsigned flags = 0;
        float blend = 0.0f;
        GetItemAssignedUBAnim(it, anims, &flags, &blend);
        return anims[0] != nullptr || anims[1] != nullptr;
    };
    ZItemTemplate* itemTemplate = item->GetItemTemplate();
    // Every size other than ITEMSIZE_LARGE is treated as small.
    const bool small = !IsLarge(item);

    // Ammunition: merged into what is carried, or carried itself.
    if (itemTemplate && itemTemplate->IsA<ZTK3ItemTemplateAmmo>()) {
        // With a box of the same kind carried, picking up 12 rounds adds 12 to the carried box and
        // makes the new one inactive. The test against the item itself keeps a box from being
        // merged into itself and then switched off.
        ZItem* held = GetItemInInventory(static_cast<ZTK3ItemTemplateAmmo*>(itemTemplate)->GetTK3ItemType());
        if (held && held != item && held->IsA<ZItemAmmo>() && item->IsA<ZItemAmmo>()) {
            static_cast<ZItemAmmo*>(held)->AddNrProjectiles(static_cast<ZItemAmmo*>(item)->GetNrProjectiles());
            item->MakeInactive();
        } else {
            item->SetItemOwner(GetRef(), ParentGroupOf(this), true, true);
            item->SetState(IS_HIDE, nullptr);
        }
        return 0;
    }

    if (itemTemplate && itemTemplate->IsA<ZTK3ItemTemplateWeapon>()) {
        // The level hears of the weapon before the outcome is known, so also when just its rounds
        // are taken or a hand cannot be emptied.
        if (ZTK3LevelControl* level = TeskerLevelControl())
            level->OnTeskerPickupWeapon(item);
        // This comes before the search for a carried weapon of the same kind; otherwise a second
        // pistol would be stripped of its rounds instead of reaching the dual-weapon handling.
        if (GetItemType(item) == kCustomPistolPickup)
            return DualWeaponsPickup(item);
        // A second weapon of a carried kind gives up only its rounds.
        ZItem* carried = item->IsA<ZTK3ItemBomb>() ? nullptr : GetItemInInventory(ETK3ItemType(GetItemType(item)));
        // For bombs carried is null, so another bomb of a carried kind is taken as an item of its
        // own.
        if (carried && carried != item) {
            if (!static_cast<ZItemTemplateWeapon*>(itemTemplate)->CanHaveMagazines())
                return 0;
            TransferAmmoFromPickupableWeapon(item, carried);
            if (ZGEOM* owner = item->GetItemOwner(); owner && owner->IsA<ZActor>()) {
                const int state = static_cast<ZActor*>(owner)->m_ActorState;
                // Counting from 0, states 0, 2 and 3 release the weapon from its actor; state 1
                // and those from 4 up leave the owner as it is.
                if (state <= 3 && state != 1)
                    item->SetItemOwner(0, nullptr, true, true);
            }
            if (ZCheckVisible::m_pCheckVisible)
                ZCheckVisible::m_pCheckVisible->RemoveSeeableItem(item);
            item->EnablePickup(false);
            item->MakeInactive();
            item->SetState(IS_HIDE, nullptr);
            return 0;
        }
        if (itemTemplate->GetItemHands() != IH_TWOHANDED)
            return EmptyRHand(true) ? 2 : 0;
        // A two-handed weapon may be taken while the left hand keeps a suitcase or tool box. With
        // anything else there, both hands have to be emptied, the right one first.
        if (IsItemSuitcase(left, false) || IsItemToolBox(left))
            return EmptyRHand(false) ? 2 : 0;
        if (!EmptyRHand(false))
            return 0;
        return EmptyLHand(false, false) ? 2 : 0;
    }

    // Without a template nothing is known of size or hands: a weapon gets the right hand emptied,
    // anything else returns 4 with the hands untouched.
    if (!itemTemplate)
        return IsWeapon(item) ? (EmptyRHand(true) ? 2 : 0) : 4;
    if (ZTK3LevelControl* level = TeskerLevelControl())
        level->OnTeskerPickupItem(item);

    // Two-handed things: crates, trays, anything else.
    if (itemTemplate->GetItemHands() == IH_TWOHANDED) {
        if (!EmptyRHand(false) || !EmptyLHand(false, false))
            return 0;
        const int kind = GetItemType(item);
        if (item->IsA<ZItemContainer>() && (kind == 99 || kind == 110 || kind == 264)) {
            StartActionPickUpBox(item);
            return 0;
        }
        // The burger tray is one only as a container; the cake is one of any class.
        if ((kind == 216 && item->IsA<ZItemContainer>()) || kind == 124) {
            float at[3], own[3];
            RootPoint(item, at);
            RootPoint(this, own);
            const float above = at[1] - own[1];
            // Both limits are exclusive. An item at height 175 with the player's origin at 100 is
            // 75 above and starts the burger action; at 180 the difference is 80 and the plan is
            // 1.
            if (above > 70.0f && above < 80.0f) {
                StartActionPickUpBurgers(item);
                return 0;
            }
            return 1;
        }
        return 2;
    }

    // A rifle case while a hand holds a weapon: the weapon goes into the case.
    if (IsItemSuitcase(item, true) && item->IsA<ZItemContainer>() && (IsGameWeapon(right) || IsGameWeapon(left))) {
        auto* suitcase = static_cast<ZItemContainer*>(item);
        auto fits = [suitcase](ZItem* weapon) {
            return IsGameWeapon(weapon) && !suitcase->IsContainerFull() && suitcase->CanContainItem(weapon);
        };
        // Stays null for a case that is no ZTK3ItemContainer, and is passed on like that to the
        // packing action.
        auto* gameCase = item->IsA<ZTK3ItemContainer>() ? static_cast<ZTK3ItemContainer*>(item) : nullptr;
        // The right hand's weapon is tried first; the left one is considered when the right one
        // does not fit or is no game weapon.
        if (fits(right)) {
            m_bPickupFlag = true;
            if (CanUnpackSniper(right->IsA<ZTK3ItemWeaponCustom>(), false)) {
                StartActionPackUnpackSuitcase(gameCase, right, true);
            } else {
                if (left)
                    EmptyLHand(false, false);
                // The weapon has to be placed before the left hand lifts the case, so the order of
                // these two calls matters.
                AddPlaceAction(kActionPlaceRight, right, suitcase);
                QueueHandAction(kHandPickupLeft, item->GetRef());
            }
            return 0;
        }
        if (fits(left)) {
            m_bPickupFlag = true;
            if (!CanUnpackSniper(left->IsA<ZTK3ItemWeaponCustom>(), false)) {
                AddPlaceAction(kActionPlaceLeft, left, suitcase);
                QueueHandAction(kHandPickupLeft, item->GetRef());
            } else {
                // The right hand is cleared at once, because the swap below brings the left weapon
                // over before the packing starts.
                if (right) {
                    if (IsLarge(right))
                        SlipRHandItem();
                    else
                        HideRHItemFast();
                }
                QueueHandAction(kHandSwap, 0);
                StartActionPackUnpackSuitcase(gameCase, left, true);
            }
            return 0;
        }
        // No weapon fits the case, so the left hand is freed to carry it. A dual pair loses its
        // left pistol rather than being put away as an ordinary item.
        if (IsDualWeaponInBothHands()) {
            DualWeaponsUnEquipLeft(left, false);
            return 1;
        }
        return EmptyLHand(false, false) ? 1 : 0;
    }

    // Suitcases and tool boxes go into the left hand, or are picked up from the side.
    if (IsItemSuitcase(item, false) || IsItemToolBox(item)) {
        if (IsDualWeaponInBothHands())
            DualWeaponsUnEquipLeft(left, false);
        float at[3], own[3], mat[9], pos[3];
        RootPoint(item, at);
        GetRootTM(mat, pos);
        own[0] = pos[0];
        own[1] = pos[1];
        own[2] = pos[2];
        float d[3] = {own[0] - at[0], own[1] - at[1], own[2] - at[2]};
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // If the two origins coincide, d stays zero, both products below are 0, and the case is
        // treated as not being at the side.
        if (len > 0.0f)
            for (float& v : d)
                v /= len;
        // The player's two diagonals: the local (-1, 0, -1) and (1, 0, -1) turned by his matrix.
        const float localA[3] = {-1.0f, 0.0f, -1.0f}, localB[3] = {1.0f, 0.0f, -1.0f};
        float diagA[3], diagB[3];
        vmmul(diagA, localA, mat);
        vmmul(diagB, localB, mat);
        const float a = d[0] * diagA[0] + d[1] * diagA[1] + d[2] * diagA[2];
        const float b = d[0] * diagB[0] + d[1] * diagB[1] + d[2] * diagB[2];
        // A two-handed weapon may stay in the right hand; another two-handed item has to go first.
        if (IsTwoHanded(right) && !IsWeapon(right) && !EmptyRHand(false))
            return 0;
        // In the player's local axes a is -x - z and b is x - z, so the signs differ when the
        // offset along x outweighs that along z. An offset of (1, 0, 0) gives -1 and 1 and starts
        // the suitcase action; (0, 0, 1) gives -1 and -1 and falls through to the plain left-hand
        // plan.
        if ((a < 0.0f) != (b < 0.0f)) {
            if (GetLHandItem() && !EmptyLHand(true, false))
                return 0;
            StartActionPickupSuitcase(item);
            return 0;
        }
        return EmptyLHand(true, false) ? 1 : 0;
    }

    // Everything else.
    bool direct = false;
    if (small && IsItemSuitcase(left, false)) {
        if (!right)
            return 5;
        direct = true;
    } else if (small && !right && left) {
        return 5;
    } else if (!right || !left || !small) {
        // A small item gets here just with an empty left hand, since the branch above took the
        // case of a full left and empty right. Past this test the item is large.
        if (small)
            return 4;
        if (IsTwoHanded(right)) {
            if (!EmptyRHand(false))
                return 0;
            if (left)
                return EmptyLHand(false, false) ? 1 : 0;
            return 1;
        }
        if (IsDualWeaponsEquipped() && !EmptyRHand(false))
            return 0;
        if (left) {
            // When both the held and the new large item have an assigned upper-body hold, the left
            // hand is emptied with false instead of true as its first argument.
            if (IsLarge(left) && animated(left) && animated(item))
                return EmptyLHand(false, false) ? 1 : 0;
            return EmptyLHand(true, false) ? 1 : 0;
        }
        // From here both hands are full and the item is small: sizes of the held items decide. Two
        // large ones leave no hand to free, so the item goes straight into the inventory.
        return 1;
    } else if (!IsLarge(right)) {
        return 5;
    } else if (!IsLarge(left)) {
        QueueHandAction(kHandPutLeft, left->GetRef());
        return 4;
    } else {
        direct = true;
    }
    if (direct) {
        // No hand action follows on this path, so ownership, hiding and the pick-up notice are all
        // done here.
        item->SetItemOwner(GetRef(), ParentGroupOf(this), true, true);
        item->SetState(IS_HIDE, nullptr);
        OnPickupItem(item);
    }
    return 0;
}

void ZTesker3::OnPickupItem(ZItem* item)
{
    if (!item)
        return;
    if (!IsWeapon(item) && IsSuitcaseKind(item))
        SendObjectVisibleUpdate();
    // Undoes what ArmBomb and a placement set up: a bomb back with the player must no longer be
    // listed as armed, trail a trigger line or remember its spot.
    if (item->IsA<ZTK3ItemBomb>() && GetItemType(item) == Equip_Bomb_01) {
        auto* bomb = static_cast<ZTK3ItemBomb*>(item);
        RemoveBombFromArmedArray(bomb);
        bomb->RemoveTriggerLine();
        bomb->ForgetPlacement();
    }
    if (ZTK3LevelControl* level = TeskerLevelControl())
        level->TeskerPickupItem(item);
    if (auto* watch = dynamic_cast<ZItemWatch*>(item->FindEvent("ItemWatch")))
        watch->OnPickup();
    m_bZoneRecheck = true;
}

// A null item does nothing but request the zone recheck.
void ZTesker3::OnReleaseItemFromHands(ZItem* item)
{
    if (item && item->IsA<ZTK3ItemBomb>())
        ArmBomb(static_cast<ZTK3ItemBomb*>(item));
    if (ZTK3LevelControl* level = TeskerLevelControl(); level && item)
        level->TeskerDropItem(item);
    m_bZoneRecheck = true;
}
