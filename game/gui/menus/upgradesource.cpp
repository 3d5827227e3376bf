// The upgrade screens' sources: weapon parts through the campaign's weapon upgrade rules, and
// the equipment improvements as bits in their items' upgrade masks.
#include "game/gui/menus/upgradesource.h"

#include "engine/foundation/sysinterface.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/moneysystem.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/weaponupgradeutils.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/xmlmenu/guielement.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3weaponupgrade.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Serves the upgrade screens by index: a call wraps the index, finds the weapon part or table row
// there, and derives a state from 0 to 4 that picks the background, icon suffix and button key
// from these arrays. The weapon source remembers a weapon and a list of part ids, so its Setup has
// to run first; until then it is empty and reads as unattainable. The equipment source needs no
// setup, because it reads the item's upgrade mask afresh each time. Money is spent in Select,
// which toggles weapon parts or writes the new mask back to the campaign.
const char* const kStateBackgrounds[5] = {"BackgroundGray*", "BackgroundBetter*", "BackgroundGreen*", "BackgroundRed*",
                                          "BackgroundGray*"};
const char* const kStateButtons[5] = {"UpgradeBuy", "ImprovedEquipped", "UpgradeUnequip", "UpgradeEquip", "NotAvailable"};
const char* const kStateSuffixes[5] = {"Disabled*", "Disabled*", "Enabled*", "Disabled*", "Unattainable*"};
const char* const kWeaponIcons[4] = {"Sound", "Precision", "Capacity", "Damage"};
const char* const kWeaponSmallIcons[4] = {"SoundSmall", "PrecisionSmall", "CapacitySmall", "DamageSmall"};
const char* const kItemIcons[3] = {"Key", "Medicine", "Equipment"};
const char* const kItemSmallIcons[3] = {"KeySmall", "MedicineSmall", "EquipmentSmall"};

int StateIndex(int state)
{
    // A state outside 0 to 4 falls back to entry 0, so 7 or -1 never reads past the five-entry
    // arrays.
    return state >= 0 && state <= 4 ? state : 0;
}

void UpgradeOpenWindow(const char* name)
{
    if (ZXMLGUISystem* gui = IGUIElement::GameGUISystem())
        gui->OpenWindow(name, true, false);
}

ZMoneySystem* UpgradeMoney()
{
    ZTK3GameData* game = MenuGameData();
    return game ? game->m_pMoneySystem : nullptr;
}

// The available-item record of a kind (zeroed with the kind when there is none), its mask with
// "none chosen" as no bits.
sSuitcaseItem ItemRecord(ETK3ItemType kind, uint64_t& mask)
{
    sSuitcaseItem item{};
    ZLevelLinking* linking = MenuLevelLinking();
    if (!linking || linking->GetAvailableItem(kind, item) < 0) {
        // The record is cleared again so that nothing a failed lookup left in it survives. With
        // its kind set, Select can add it as the item's first record.
        item = sSuitcaseItem{};
        item.item_type = kind;
        item.upgrade_mask = 0;
    }
    // The "none chosen" marker is not a set of owned bits. Taken literally, its bits would show as
    // owned improvements, and Select would write them back.
    mask = item.upgrade_mask == sSuitcaseItem::kNoUpgradeMask ? 0 : item.upgrade_mask;
    return item;
}

}  // namespace

int IUpgradeInterface::Wrap(int i)
{
    const int size = GetSize();
    if (size <= 0)
        return 0;
    // The remainder takes the sign of the index, so -1 with 11 entries gives -1 and becomes 10,
    // while 12 gives 1. Stepping left from the first entry thus lands on the last.
    const int r = i % size;
    return r < 0 ? r + size : r;
}

const char* IUpgradeInterface::GetBackGroundName(int i)
{
    return kStateBackgrounds[StateIndex(GetState(i))];
}

bool IUpgradeInterface::CanUseAction(int i)
{
    const int state = GetState(i);
    if (state == 4)
        return false;
    // States 1 to 3 cost nothing to act on, so money matters for state 0 alone.
    return state != 0 || IsAffordable(i);
}

void IUpgradeInterface::AddIconState(zstring& text, int i)
{
    // The suffix completes a base name already in the text: "Key" in state 2 becomes
    // "KeyEnabled*".
    text.append(kStateSuffixes[StateIndex(GetState(i))]);
}

const char* IUpgradeInterface::StateButtonText(int state)
{
    return kStateButtons[StateIndex(state)];
}

bool IUpgradeInterface::TierLocked(int tier)
{
    if (g_pSysInterface && g_pSysInterface->GetOption("UnlockAllUpgrades"))
        return false;
    ZMoneySystem* money = UpgradeMoney();
    // The current tier itself is open: at tier 2, tiers 0 to 2 are open and 3 is locked. Without a
    // money system only tier 0 is open.
    return tier > (money ? money->GetCurrentTier() : 0);
}

// Weapon parts.

void ZWeaponUpgrade::Setup()
{
    ZTK3GameData* game = MenuGameData();
    m_pUtils = game ? game->m_pWeaponUpgradeUtils : nullptr;
    m_iCount = 0;
    if (!m_pUtils)
        return;
    m_eWeapon = m_pUtils->m_eCurrentWeapon;
    m_pUtils->Clear(m_eWeapon);
    const int count = m_pUtils->GetUpgradeCount();
    // One pass over the weapon's parts per tier sorts the list and keeps the parts' own order
    // within a tier. A part whose tier lies outside 0 to 4 is not listed, and the list stops at
    // kMaxUpgrades.
    for (int tier = 0; tier <= 4; ++tier)
        for (int k = 0; k < count && m_iCount < kMaxUpgrades; ++k) {
            ZTK3WeaponUpgrade* u = m_pUtils->GetAbsUpgrade(m_eWeapon, k);
            if (!u)
                continue;
            const int id = int(u->GetType());
            if (id == UT_Dummy || id == UT_DefaultBarrel || m_pUtils->GetUpgradeTier(id) != tier)
                continue;
            m_aUpgrades[m_iCount++] = EUpgradeType(id);
        }
}

int ZWeaponUpgrade::Upgrade(int i)
{
    // The count is tested first because Wrap gives 0 for an empty list, and slot 0 can still hold
    // a part from an earlier Setup, which resets the count but not the array.
    return m_iCount > 0 ? int(m_aUpgrades[Wrap(i)]) : int(UT_Dummy);
}

int ZWeaponUpgrade::GetTier(int i)
{
    return m_pUtils ? m_pUtils->GetUpgradeTier(Upgrade(i)) : 0;
}

int ZWeaponUpgrade::GetState(int i)
{
    if (!m_pUtils || m_iCount == 0)
        return 4;
    if (TierLocked(GetTier(i)))
        return 4;
    // The weapon rules number their states differently: their 1 is equipped (2 here) and their 2
    // is bought but not fitted (3 here). State 1, superseded, does not occur for weapon parts.
    switch (m_pUtils->GetUpgradeState(Upgrade(i))) {
    case 1:
        return 2;
    case 2:
        return 3;
    default:
        return 0;
    }
}

bool ZWeaponUpgrade::IsAffordable(int i)
{
    return m_pUtils && m_iCount > 0 && m_pUtils->IsAffordable(Upgrade(i));
}

void ZWeaponUpgrade::Select(int i)
{
    if (!m_pUtils || m_iCount == 0)
        return;
    const int id = Upgrade(i);
    const int utilsState = m_pUtils->GetUpgradeState(id);
    // A fitted magazine stays fitted, so this must come before the unequip branch. GetButtonText
    // leaves the button blank for the same case.
    if (IsPermanent(id) && utilsState == 1)
        return;
    if (utilsState == 1) {
        m_pUtils->UnequipUpgrade(m_eWeapon, id);
        return;
    }
    if (utilsState == 2) {
        m_pUtils->EquipUpgrade(m_eWeapon, id);
        return;
    }
    // Parts already bought were toggled above without a price check; from here on the part is a
    // new purchase.
    if (GetState(i) == 4 || !m_pUtils->IsAffordable(id))
        return;
    SUpgradeList missing;
    m_pUtils->GetNotBoughtDependentUpgrades(id, missing);
    // Nothing is charged while a required part is still unbought. The wanted id is left in the
    // upgrade rules and the dialog opens instead.
    if (missing.m_nCount > 0) {
        m_pUtils->m_iPendingUpgrade = id;
        UpgradeOpenWindow("UpgradeDependencyDialog");
        return;
    }
    // A purchase also enables and equips the part, so it needs no second press to be fitted.
    m_pUtils->Buy(id);
    m_pUtils->EnableUpgrade(m_eWeapon, id);
    m_pUtils->EquipUpgrade(m_eWeapon, id);
}

zstring ZWeaponUpgrade::GetIconName(int i)
{
    const int category = ZWeaponUpgradeUtils::GetUpgradeCatagory(Upgrade(i));
    // A category outside the four icons leaves the base name empty, and only the state suffix is
    // returned.
    zstring name(category >= 0 && category < 4 ? kWeaponIcons[category] : "");
    AddIconState(name, i);
    return name;
}

const char* ZWeaponUpgrade::GetSmallIcon(int i)
{
    const int category = ZWeaponUpgradeUtils::GetUpgradeCatagory(Upgrade(i));
    return category >= 0 && category < 4 ? kWeaponSmallIcons[category] : "";
}

const char* ZWeaponUpgrade::GetName(int i)
{
    const char* name = ZWeaponUpgradeUtils::UpgradeTypeToName(Upgrade(i));
    return name ? name : "";
}

const char* ZWeaponUpgrade::Get3dGroup()
{
    const char* name = ZTK3ItemTool::GetTK3ItemName(m_eWeapon);
    return name ? name : "";
}

void ZWeaponUpgrade::GetPrice(zstring& text, int i)
{
    // The zeroed buffer makes the price an empty text when there is no upgrade list.
    char price[64] = {};
    if (m_pUtils && m_iCount > 0)
        m_pUtils->CreateCostString(price, sizeof price, Upgrade(i));
    text = price;
}

zstring ZWeaponUpgrade::GetLocalePath()
{
    zstring path("AllLevels/Upgrades/");
    path.append(Get3dGroup());
    path.append("/");
    return path;
}

const char* ZWeaponUpgrade::GetButtonText(int i)
{
    if (IsPermanent(Upgrade(i)) && m_pUtils && m_pUtils->GetUpgradeState(Upgrade(i)) == 1)
        return "";
    return StateButtonText(GetState(i));
}

// Equipment improvements.

const ZItemUpgrades::SItemUpgrade ZItemUpgrades::s_aUpgrades[kCount] = {
    {ETK3ItemType(265), 0, 0, 0, "Painkillers", 1},
    {ETK3ItemType(266), 1, 0, 0, "ImprovedBinocularOptics", 2},
    {ETK3ItemType(1), 2, 1u << 8, 0, "ImprovedLockPick", 0},
    {ETK3ItemType(174), 3, (1u << 7) | (1u << 10), 1, "KevlarVest", 2},
    {ETK3ItemType(9), 4, 0, 1, "EnhancedBombRemote", 2},
    {ETK3ItemType(267), 5, 0, 2, "Adrenaline", 1},
    {ETK3ItemType(174), 7, 1u << 10, 2, "FlakVest", 2},
    {ETK3ItemType(8), 6, 0, 2, "ExtraBomb", 2},
    {ETK3ItemType(1), 8, 0, 3, "CrattSchultzLockPick", 0},
    {ETK3ItemType(61), 9, 0, 3, "FoilPaddedSafeSuitcase", 2},
    {ETK3ItemType(174), 10, 0, 4, "FlexibleFlakVest", 2},
};

// Gives the bit from the table row, which need not equal the index: the sixth and seventh rows
// after the first hold bits 7 and 6.
void ZItemUpgrades::GetUpgrade(int i, ETK3ItemType& item, int& bit)
{
    const SItemUpgrade& u = s_aUpgrades[Wrap(i)];
    item = u.m_eItem;
    bit = u.m_iBit;
}

int ZItemUpgrades::GetState(int i)
{
    const SItemUpgrade& u = s_aUpgrades[Wrap(i)];
    if (TierLocked(u.m_iTier))
        return 4;
    uint64_t mask = 0;
    ItemRecord(u.m_eItem, mask);
    // The better upgrade is tested before the row's own bit, so an item that has both reads as
    // superseded. "KevlarVest" has bit 3 and is superseded by bits 7 and 10: a mask of 0x88 gives
    // 1, and 0x08 gives 2.
    if (mask & u.m_lSupersededBy)
        return 1;
    return (mask >> u.m_iBit) & 1 ? 2 : 0;
}

bool ZItemUpgrades::IsAffordable(int i)
{
    ZMoneySystem* money = UpgradeMoney();
    ZLevelLinking* linking = MenuLevelLinking();
    // The price depends on the tier alone, so improvements of one tier cost the same. Having
    // exactly the price is enough.
    return money && linking && money->UpgradePrice(s_aUpgrades[Wrap(i)].m_iTier) <= linking->GetMoney();
}

void ZItemUpgrades::Select(int i)
{
    const int state = GetState(i);
    // Owned improvements cannot be taken off, so state 2 ends here just as an unattainable one
    // does.
    if (state == 4 || state == 2)
        return;
    if (state == 1) {
        UpgradeOpenWindow("ImprovedEquippedDialog");
        return;
    }
    ZLevelLinking* linking = MenuLevelLinking();
    if (!linking || !IsAffordable(i))
        return;
    const SItemUpgrade& u = s_aUpgrades[Wrap(i)];
    uint64_t mask = 0;
    sSuitcaseItem record = ItemRecord(u.m_eItem, mask);
    // The money system is used unchecked because IsAffordable has just returned true, which it
    // does only when there is one.
    linking->IncMoney(-UpgradeMoney()->UpgradePrice(u.m_iTier));
    // The new bit is added to the bits already owned, so earlier improvements of the same item
    // stay in the mask: 0x08 with bit 7 becomes 0x88.
    record.upgrade_mask = mask | (uint64_t(1) << u.m_iBit);
    linking->AddAvailableItem(record, false);
}

zstring ZItemUpgrades::GetIconName(int i)
{
    zstring name(kItemIcons[s_aUpgrades[Wrap(i)].m_iIcon]);
    AddIconState(name, i);
    return name;
}

const char* ZItemUpgrades::GetSmallIcon(int i)
{
    return kItemSmallIcons[s_aUpgrades[Wrap(i)].m_iIcon];
}

void ZItemUpgrades::GetPrice(zstring& text, int i)
{
    ZMoneySystem* money = UpgradeMoney();
    text.format("%i", money ? money->UpgradePrice(s_aUpgrades[Wrap(i)].m_iTier) : 0);
}

const char* ZItemUpgrades::GetButtonText(int i)
{
    const int state = GetState(i);
    // State 2 would otherwise give the unequip text, which Select does not act on for items.
    return state == 2 ? "" : StateButtonText(state);
}
