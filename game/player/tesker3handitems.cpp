// The hand-item kind sets: which of the player's hand items are cases, knives, syringes and drinks,
// what he holds in the right hand, and which weapons can be kept out of an onlooker's sight.
#include "game/player/tesker3.h"

#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "game/player/items/tk3itemweapon.h"

#include <SDL3/SDL_stdinc.h>

#include <initializer_list>

namespace {

bool KindIn(ZItem* item, std::initializer_list<int> kinds)
{
    if (!item)
        return false;
    const int kind = ZTK3Inventory::GetItemType(item);
    for (int k : kinds)
        if (kind == k)
            return true;
    return false;
}

}  // namespace

bool ZTesker3::IsSuitcaseKind(ZItem* item)
{
    return KindIn(item, {61, 92, 96, 105, 106, 107, 108, 114, 195, 274, 292});
}

bool ZTesker3::IsKnifeKind(ZItem* item)
{
    return KindIn(item, {40, 41, 42, 60, 188, 200});
}

bool ZTesker3::IsSyringeKind(ZItem* item)
{
    return KindIn(item, {51, 52, 53, 54});
}

bool ZTesker3::IsDrinkKind(ZItem* item)
{
    return KindIn(item, {66, 95, 116, 117, 118, 119, 120, 121, 122, 128, 129, 130, 203, 268});
}

bool ZTesker3::IsHoldingKnife()
{
    ZItem* right = GetRHandItem();
    return dynamic_cast<ZItemWeapon*>(right) && IsKnifeKind(right);
}

bool ZTesker3::IsHoldingStunGun()
{
    ZItem* right = GetRHandItem();
    return dynamic_cast<ZItemWeapon*>(right) && KindIn(right, {47});
}

bool ZTesker3::IsHideableWeapon(ZItem* item)
{
    auto* weapon = dynamic_cast<ZItemWeapon*>(item);
    ZItemTemplateWeapon* t = weapon ? weapon->GetWeaponTemplate() : nullptr;
    if (t && (t->GetWeaponType() == 0 || t->GetWeaponType() == 1))
        return true;
    return KindIn(item, {8, 38, 40, 41, 42, 43, 44, 45, 47, 51, 52, 53, 54, 188, 199, 200, 312});
}

void ZTesker3::ControlHands()
{
    if (IsInCutsequence() || MovementId() == kMoveFall)
        return;
    ControlWeaponUse();
    ControlWeapon();
    ControlRecoil();
    if ((m_lFlags & kFireLock) && !(m_lFlags & kFireHeld)) {
        if (!GetRHandItem() || (CurrentLnkActionId() != 0 && !IsAiming()))
            m_lFlags &= ~kFireLock;
    }
}

unsigned long ZTesker3::AttachRHandItem(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    // A hand without a weapon keeps no record: its ground geom belonged to the weapon it held.
    if (geom && geom->IsA<ZItemWeapon>())
        UpdateWeaponInfo(m_RHandWeaponInfo, static_cast<ZItemWeapon*>(geom));
    else
        m_RHandWeaponInfo = WeaponInfo{};
    const unsigned long answer = ZPlayer::AttachRHandItem(ref);
    // The first-person body draws what it carries anew (a right hand only when it takes an item).
    if (ref && IsFirstPersonCamera())
        InvalidateAttachedItems();
    return answer;
}

unsigned long ZTesker3::AttachLHandItem(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    // A hand without a weapon keeps no record: its ground geom belonged to the weapon it held.
    if (geom && geom->IsA<ZItemWeapon>())
        UpdateWeaponInfo(m_LHandWeaponInfo, static_cast<ZItemWeapon*>(geom));
    else
        m_LHandWeaponInfo = WeaponInfo{};
    const unsigned long answer = ZPlayer::AttachLHandItem(ref);
    // The first-person body draws what it carries anew (a right hand only when it takes an item).
    if (IsFirstPersonCamera())
        InvalidateAttachedItems();
    return answer;
}

bool ZTesker3::IsItemSuitcase(ZItem* item, bool rifleCasesOnly)
{
    if (KindIn(item, {96, 114, 195}))
        return true;
    return !rifleCasesOnly && IsSuitcaseKind(item);
}

bool ZTesker3::IsCarryingSuitcase(bool rifleCasesOnly) const
{
    auto* self = const_cast<ZTesker3*>(this);
    return self->IsItemSuitcase(self->GetLHandItem(), rifleCasesOnly);
}

bool ZTesker3::IsItemToolBox(ZItem* item)
{
    return KindIn(item, {89, 93});
}

bool ZTesker3::IsItemDropThrowable(ZItem* item)
{
    // The never-dropped kinds are the inventory's single table.
    return ZTK3Inventory::IsDroppable(item, false);
}

bool ZTesker3::IsDropThrowItemAllowed(ZItem* item)
{
    const unsigned movement = MovementId();
    if ((movement >= 9 && movement <= 15) || (movement >= 17 && movement <= 23))
        return false;
    if (CameraMode() == kCameraModeScope || CameraMode() == kCameraModeBinoculars || m_bForcedScopeMode)
        return false;
    if (m_pHumanShieldVictim)
        return false;
    return !item || IsItemDropThrowable(item);
}

bool ZTesker3::IsItemThrowable(ZItem* item)
{
    if (dynamic_cast<ZTK3ItemWeapon*>(item))
        return true;
    return KindIn(item, {300, 173, 67, 89, 93, 51, 52, 53, 54, 312}) || IsSuitcaseKind(item);
}

bool ZTesker3::IsDoingItemActions()
{
    for (uint32_t id = 3; id <= 11; ++id)
        if (CheckActionQueueForId(id))
            return true;
    for (uint32_t id = kActionPlaceRight; id <= kActionRetrieveLeft; ++id)
        if (CheckActionQueueForId(id))
            return true;
    return CheckActionQueueForId(0x1000000F);
}

bool IsItemActionQueued(ZTesker3* player)
{
    return player && player->IsDoingItemActions();
}

bool ZTesker3::MayUseItem(const char* name)
{
    return !(name && SDL_strcmp(name, "GuidanceSystem") == 0);
}

bool ZTesker3::QueueHandAction(uint32_t id, unsigned long itemRef)
{
    if (CheckActionQueueForId(id))
        return false;
    return AddAction(id, itemRef);
}

bool ZTesker3::RunGameAction(uint32_t id)
{
    ZLnkAction* action = CreateLnkAction(id);
    return action && RunLnkAction(action);
}

void ZTesker3::UseItem(ZItem* item)
{
    ControlUseOneAlone(item ? item->GetRef() : 0);
}
