/*
 * Turns the weapon keys into a weapon in the player's hand and carries the empty-weapon report
 * from the weapons control to the GUI. A cycle index from PortWeaponCycle goes to
 * PortWeaponQuickKey, which gathers the carried types of that category, picks one, selects it in
 * the menu ring and has the player use it. The type each key chose last and the pending report are
 * file-wide state that outlasts a call. PortWeaponQuickKeyReset clears only the former.
 */
#include "game/campaign/portweapons.h"

#include "engine/foundation/reftab.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/geom.h"
#include "game/gui/gui.h"
#include "game/gui/menus/inventorymenu.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/tesker3.h"
#include "host/input/actionmanager.h"
#include "host/settings.h"

namespace {

// The order is a contract: the position is the index PortWeaponCycle returns, and positions 0 to 4
// are also the category numbers in s_aCategories.
Action::ZHandle s_aCycle[] = {
    Action::ZHandle("CycleCCs"),     Action::ZHandle("CyclePistols"),     Action::ZHandle("CycleSmgs"),
    Action::ZHandle("CycleAssaultRifles"), Action::ZHandle("CycleSnipers"), Action::ZHandle("CycleBinoculars"),
    Action::ZHandle("CycleCoins"),
};
constexpr int kNoCycle = 7;

uint32_t s_lEmptyWeapon = 0;

// Item types by weapon category: (first type, last type, category).
struct SPortCategoryRow {
    int m_iFirst;
    int m_iLast;
    int m_iCategory;
};
// Both ends are inclusive and the ranges do not overlap, so row order does not matter. Type 34
// falls in 32 to 36 and gives category 2; type 8 falls in no row and gives 7.
constexpr SPortCategoryRow s_aCategories[] = {
    {37, 60, 0},  {187, 188, 0}, {199, 202, 0}, {235, 235, 0}, {285, 285, 0}, {312, 319, 0},
    {2, 3, 1},    {10, 20, 1},   {186, 186, 1}, {5, 5, 2},     {32, 36, 2},   {6, 7, 3},
    {21, 27, 3},  {4, 4, 4},     {28, 31, 4},   {266, 266, 5}, {281, 282, 5}, {300, 300, 6},
};
constexpr int kPortCategories = 8;
constexpr int kPortBinoculars = 266;
constexpr int kPortCoin = 300;
// 0 means nothing chosen yet; no row above contains type 0, so it never equals a type found for a
// key.
int s_alLastType[kPortCategories] = {};

void PortSelectInMenu(ZTK3InventoryMenu* menu, int type)
{
    menu->m_Ring.Select(type, 0);
}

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
    // With several keys pressed in one frame the lowest index wins.
    for (int i = 0; i < kNoCycle; ++i)
        if (s_aCycle[i].Digital())
            return i;
    return kNoCycle;
}

int PortWeaponCategory(int type)
{
    for (const SPortCategoryRow& row : s_aCategories)
        if (type >= row.m_iFirst && type <= row.m_iLast)
            return row.m_iCategory;
    return 7;
}

int TypesOfCategory(ZTesker3* player, int category, int* out)
{
    REFTAB* list = player ? player->InventoryList() : nullptr;
    int count = 0;
    // The scan stops at kPortMaxCategoryTypes, so `out` must have room for that many entries.
    for (int i = 0; list && i < list->Count() && count < kPortMaxCategoryTypes; ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(list->GetRefNr(i));
        if (!geom || !geom->IsA<ZItem>())
            continue;
        const int type = int(ZTK3ItemTool::GetTK3Type(static_cast<ZItem*>(geom)));
        if (PortWeaponCategory(type) == category)
            out[count++] = type;
    }
    return count;
}

bool UseType(ZTesker3* player, int type)
{
    ZItem* item = player ? player->GetItemInInventory(ETK3ItemType(type)) : nullptr;
    if (!item)
        return false;
    player->UseItem(item);
    return true;
}

void PortWeaponQuickKeyReset()
{
    for (int& type : s_alLastType)
        type = 0;
}

void PortWeaponQuickKey(int index)
{
    const SSettingsSDL* settings = Settings();
    ZTK3InventoryMenu* menu = ZTK3InventoryMenu::Instance();
    ZTesker3* player = ZTK3InventoryMenu::Player();
    if (index < 0 || index >= kNoCycle || !settings || !settings->m_bWeaponHotkeys || !ZGui::Instance() || !player ||
        !menu)
        return;
    if (player->IsDoingLinkActions() || player->IsInBinocularMode() || player->IsInScopeMode() ||
        player->IsOnMovementGuide())
        return;
    if (index == 5) {
        UseType(player, kPortBinoculars);
        return;
    }
    if (index == 6) {
        PortSelectInMenu(menu, kPortCoin);
        // The coin has to be in the inventory before UseType looks it up there.
        if (!player->IsItemInInventory("Item_Coin_01", false))
            PortAddCoin(menu);
        UseType(player, kPortCoin);
        return;
    }
    int types[kPortMaxCategoryTypes];
    const int count = TypesOfCategory(player, index, types);
    if (count == 0)
        return;
    // The list has one entry per item, so a type held twice repeats: the key goes on to the next
    // entry of another type, else it would never get past the repeat.
    const int last = s_alLastType[index];
    // With types 10, 10, 12 and last 10, the search starts at entry 0, passes the second 10 and
    // takes 12; the next press wraps back to 10. If the last type is no longer carried the first
    // entry is taken, and if only one type is carried it is chosen again.
    int next = types[0];
    for (int i = 0; i < count; ++i)
        if (types[i] == last) {
            for (int step = 1; step <= count; ++step)
                if (next = types[(i + step) % count]; next != last)
                    break;
            break;
        }
    s_alLastType[index] = next;
    PortSelectInMenu(menu, next);
    UseType(player, next);
}

// There is one slot, so a second report before the GUI takes the first replaces it.
void PortRequestAmmoInventory(uint32_t weaponRef) { s_lEmptyWeapon = weaponRef; }

uint32_t PortTakeEmptyWeaponRequest()
{
    // Reading also clears the slot, so one report is answered once.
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
    // A weapon that has left the hands since the report no longer counts, and neither does an item
    // that is not a weapon.
    if (!named || !named->IsA<ZItemWeapon>())
        return false;
    // A loaded weapon in the other hand is enough to answer false.
    return !StillFires(player, right) && !StillFires(player, left);
}
