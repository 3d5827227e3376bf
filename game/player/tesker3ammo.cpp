// ZTesker3: spare rounds and reloading. Spare rounds are ammunition items in the inventory,
// loaded rounds the magazines of the weapons; a second weapon of a carried kind gives up its
// rounds, and a reload makes the other hand free first.
#include "game/player/tesker3.h"

#include "engine/actors/handactions.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "game/objects/inventory.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/tesker3level.h"
#include "host/mods/modcheats.h"

namespace {

// Stands for a supply that never runs out. It is nonzero, so Reload's test for spare rounds
// passes.
constexpr int kEndless = 999;

// Checks the type before the cast, so an empty hand or an item that is no weapon gives null.
ZItemTemplateWeapon* WeaponTemplateOf(ZItem* weapon)
{
    ZItemTemplate* t = weapon ? weapon->GetItemTemplate() : nullptr;
    return t && t->IsA<ZItemTemplateWeapon>() ? static_cast<ZItemTemplateWeapon*>(t) : nullptr;
}

bool IsLarge(ZItem* item)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    return t && t->GetItemSize() == ITEMSIZE_LARGE;
}

}  // namespace

// Looks up the inventory item holding the spare rounds for this template. With make set, a missing
// one is created empty, stored and hidden; without it, the lookup changes nothing.
ZTK3ItemAmmo* ZTesker3::CarriedAmmoOf(ZItemTemplateAmmo* ammoTemplate, bool make)
{
    if (!ammoTemplate || !m_pInventoryRoutine)
        return nullptr;
    const unsigned long ref = m_pInventoryRoutine->GetItemFromItemTemplate(ammoTemplate, false);
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    if (geom && geom->IsA<ZTK3ItemAmmo>())
        return static_cast<ZTK3ItemAmmo*>(geom);
    // An item found with the wrong type also ends here, so no second item is made for a template
    // already carried.
    if (!make || geom)
        return nullptr;
    auto* root = g_pEngineData ? static_cast<ZGROUP*>(g_pEngineData->m_pRoot) : nullptr;
    ZItem* item = root ? ammoTemplate->CreateItem(root, CInventory::kItemTag, false, false) : nullptr;
    if (!item || !item->IsA<ZTK3ItemAmmo>()) {
        // The new item was created under the scene root, so one of the wrong type is deleted
        // rather than left there.
        if (item)
            item->Delete();
        return nullptr;
    }
    auto* ammo = static_cast<ZTK3ItemAmmo*>(item);
    // Starts at zero so that only rounds added by the caller count.
    ammo->SetNrProjectiles(0);
    AddItemToInventory(ammo->GetRef());
    ammo->SetState(IS_HIDE, nullptr);
    return ammo;
}

int ZTesker3::GetAmmoFor(ZItemWeapon* weapon)
{
    if (g_bInfiniteAmmo)
        return kEndless;
    ZItemTemplateWeapon* t = WeaponTemplateOf(weapon);
    if (!t)
        return 0;
    // Without magazines, a weapon that fires projectiles has no spare rounds, and one that fires
    // none never needs them.
    if (!t->CanHaveMagazines())
        return t->CanFireProjectiles() ? 0 : kEndless;
    if (!m_pInventoryRoutine)
        return 0;
    ZTK3ItemAmmo* ammo = CarriedAmmoOf(t->GetAmmoTemplate(0), false);
    return ammo ? ammo->GetNrProjectiles() : 0;
}

// Changes only ammunition already carried; with no such item in the inventory the count is
// dropped.
void ZTesker3::SetAmmoFor(ZItemWeapon* weapon, int count)
{
    ZItemTemplateWeapon* t = WeaponTemplateOf(weapon);
    if (!t || !t->CanHaveMagazines() || !m_pInventoryRoutine)
        return;
    // Negative counts become 0, so -3 stores 0.
    if (ZTK3ItemAmmo* ammo = CarriedAmmoOf(t->GetAmmoTemplate(0), false))
        ammo->SetNrProjectiles(count < 0 ? 0 : count);
}

ZTK3ItemAmmo* ZTesker3::GetInventoryAmmo(ZItemTemplateAmmo* ammoTemplate)
{
    return CarriedAmmoOf(ammoTemplate, false);
}

ZTK3ItemAmmo* ZTesker3::GetInventoryAmmoFor(ZTK3ItemWeapon* weapon)
{
    ZItemTemplateWeapon* t = WeaponTemplateOf(weapon);
    if (!t || !t->CanHaveMagazines() || !m_pInventoryRoutine)
        return nullptr;
    return CarriedAmmoOf(t->GetAmmoTemplate(0), false);
}

// Moves the rounds in the picked weapon's magazine to the spare rounds of the carried one, making
// the ammunition item first if the inventory has none.
void ZTesker3::TransferAmmoFromPickupableWeapon(ZItem* picked, ZItem* carried)
{
    if (!picked || !picked->IsA<ZItemWeapon>() || !carried || !carried->IsA<ZTK3ItemWeapon>())
        return;
    auto* held = static_cast<ZTK3ItemWeapon*>(carried);
    ZTK3ItemAmmo* ammo = GetInventoryAmmoFor(held);
    if (!ammo) {
        ammo = CreateAmmoForWeapon(held);
        if (!ammo)
            return;
        AddItemToInventory(ammo->GetRef());
        // Looks again after adding, so the rounds go to the item the inventory now reports; the
        // new one serves if the lookup finds nothing.
        ammo = GetInventoryAmmoFor(held) ? GetInventoryAmmoFor(held) : ammo;
    }
    auto* weapon = static_cast<ZItemWeapon*>(picked);
    // With 12 spare rounds and 7 in the magazine, the spare count becomes 19 and the picked weapon
    // is left with 0.
    ammo->SetNrProjectiles(ammo->GetNrProjectiles() + weapon->GetProjectilesInMagazine());
    // The rounds have left the picked-up weapon.
    weapon->SetProjectilesInMagazine(0);
    UpdateWeaponInfo(carried);
}

// Checks that a reload is possible, frees the left hand if the right weapon needs it, then queues
// the hand action. Rounds are not moved here.
void ZTesker3::Reload(ZItem* item)
{
    // The level hears of the attempt before any check, so it is told even when the reload is then
    // refused. Dragging a body likewise ends first.
    if (ZTK3LevelControl* level = TeskerLevelControl(); level && item)
        level->OnTeskerReloadWeapon(item);
    if (m_lStatus & kStatusDragging)
        DragBody(nullptr);
    if (!item || !item->IsA<ZItemWeapon>())
        return;
    auto* weapon = static_cast<ZItemWeapon*>(item);
    if (GetAmmoFor(weapon) == 0)
        return;
    ZItem* right = GetRHandItem();
    ZItem* left = GetLHandItem();
    // One call queues both hands, right before left, and skips the steps that empty the left hand.
    if (IsDualWeaponsEquipped() && IsDualWeapon(right) && IsDualWeapon(left)) {
        AddAction(kHandReloadRight, item->GetRef());
        AddAction(kHandReloadLeft, left->GetRef());
        m_bReloadStarted = true;
        return;
    }
    if (item == right) {
        if (left) {
            const ZItemTemplateWeapon* rightTemplate = WeaponTemplateOf(right);
            const bool twoHanded = rightTemplate && rightTemplate->GetItemHands() == IH_TWOHANDED;
            // A large left item beside a one-handed weapon stays if it is a suitcase, toolbox or
            // weapon, and is dropped otherwise. Beside a two-handed weapon it is slipped off, and
            // anything not large is put away.
            if (IsLarge(left) && !twoHanded) {
                if (IsItemSuitcase(left, false)) {
                    // The case stays in the hand.
                } else if (IsItemToolBox(left) || left->IsA<ZItemWeapon>()) {
                    // The item stays in the left hand during the reload, with this flag set for
                    // it.
                    m_DontAnimateAttachers = 1;
                } else if (!QueueHandAction(kHandDropLeft, 0)) {
                    // If the hand cannot be freed, the reload is given up before m_bReloadStarted
                    // is set.
                    return;
                }
            } else if (IsLarge(left)) {
                SlipLeftHandItem(false);
            } else if (!QueueHandAction(kHandPutLeft, 0)) {
                return;
            }
        }
        // A repeated request during a right-hand reload must not queue a second one or advance the
        // reload counter.
        if (CurrentLnkActionId() == kHandReloadRight)
            return;
        const int mode = CameraMode();
        // Leaves the scope or binoculars for first person and records that in m_bForcedScopeMode.
        // A flag already set leads here too, whatever the current mode.
        if (mode == kCameraModeScope || mode == kCameraModeBinoculars || m_bForcedScopeMode) {
            m_bForcedScopeMode = true;
            if (m_pCameraController)
                m_pCameraController->ActivateCamera(kCameraModeFirstPerson);
        }
        if (item->IsA<ZTK3ItemWeaponCustom>()) {
            // Raised before the weapon info is refreshed, so the refresh sees the new count.
            ++static_cast<ZTK3ItemWeaponCustom*>(item)->m_lReloadCounter;
            // The next reload variant's animations.
            UpdateWeaponInfo(m_RHandWeaponInfo, static_cast<ZItemWeapon*>(item));
        }
        AddAction(kHandReloadRight, item->GetRef());
    } else if (item == left) {
        // A left-hand reload needs neither the other hand emptied nor the camera changed; only a
        // repeat is refused.
        if (CurrentLnkActionId() == kHandReloadLeft)
            return;
        AddAction(kHandReloadLeft, item->GetRef());
    } else {
        // A weapon in neither hand cannot be reloaded, so nothing is queued.
        return;
    }
    m_bReloadStarted = true;
}
