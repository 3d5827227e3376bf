#include "game/campaign/portweapons.h"

#include "engine/objects/itemweapon.h"
#include "game/player/tesker3.h"
#include "host/input/actionmanager.h"

namespace {

Action::ZHandle s_aCycle[] = {
    Action::ZHandle("CycleCCs"),     Action::ZHandle("CyclePistols"),     Action::ZHandle("CycleSmgs"),
    Action::ZHandle("CycleAssaultRifles"), Action::ZHandle("CycleSnipers"), Action::ZHandle("CycleBinoculars"),
    Action::ZHandle("CycleCoins"),
};
constexpr int kNoCycle = 7;

uint32_t s_lEmptyWeapon = 0;

// A weapon in a hand that still fires: a round in the magazine or a clip carried for it.
bool StillFires(ZTesker3* player, ZItem* hand)
{
    if (!hand || !hand->IsA<ZItemWeapon>())
        return false;
    auto* weapon = static_cast<ZItemWeapon*>(hand);
    return weapon->GetProjectilesInMagazine() > 0 || player->GetAmmoFor(weapon) > 0;
}

}  // namespace

int PortWeaponCycle()
{
    for (int i = 0; i < kNoCycle; ++i)
        if (s_aCycle[i].Digital())
            return i;
    return kNoCycle;
}

void PortWeaponQuickKey(int /*index*/) {}

void PortRequestAmmoInventory(uint32_t weaponRef) { s_lEmptyWeapon = weaponRef; }

uint32_t PortTakeEmptyWeaponRequest()
{
    const uint32_t ref = s_lEmptyWeapon;
    s_lEmptyWeapon = 0;
    return ref;
}

bool SelectedWeaponsEmpty(ZTesker3* player, uint32_t weaponRef)
{
    if (!player || !weaponRef)
        return false;
    ZItem* right = player->GetRHandItem();
    ZItem* left = player->GetLHandItem();
    ZItem* named = right && uint32_t(right->GetRef()) == weaponRef ? right
                   : left && uint32_t(left->GetRef()) == weaponRef ? left
                                                                   : nullptr;
    if (!named || !named->IsA<ZItemWeapon>())
        return false;
    return !StillFires(player, right) && !StillFires(player, left);
}
