// The hand-item kind sets: which of the player's hand items are cases, knives, syringes and drinks,
// what he holds in the right hand, and which weapons can be kept out of an onlooker's sight.
#include "game/player/tesker3.h"

#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"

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
    // (The weapon use, weapon and recoil control of the weapons control come with its fire
    // decision.)
    if ((m_lFlags & kFireLock) && !(m_lFlags & kFireHeld)) {
        if (!GetRHandItem() || (CurrentLnkActionId() != 0 && !IsAiming()))
            m_lFlags &= ~kFireLock;
    }
}
