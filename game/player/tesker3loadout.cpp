// ZTesker3: the mission loadout. At a fresh mission start the campaign's suitcase becomes the
// player's inventory: weapons with their bought upgrades and ammunition, the dual pair of a
// dual-pistol pickup, a sniper rifle packed in its case in the left hand, extra bombs, and the
// first large weapon in the right hand (or, in the hideout, large weapons in the storage).
#include "game/player/tesker3loadout.h"

#include "engine/objects/itemammo.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/campaign/weaponupgradeutils.h"
#include "game/objects/inventory.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/tesker3.h"
#include "game/player/tesker3level.h"
#include "game/player/tk3inventory.h"

#include <SDL3/SDL_log.h>

namespace TeskerLoadout {

// Turns the campaign's suitcase entries into carried items, with the magazine and round rules
// first and the walk over the entries after them. Each entry is added to the inventory, expanded
// into a pair of pistols if it is the dual pickup, fitted with upgrades and given ammunition. Only
// then are the pair's rounds booked and a large weapon placed in the storage or the right hand.
// The steps of one entry depend on this order, because later ones read the magazines and placement
// that earlier ones set.
int Magazines(int kind, bool dualPair, uint64_t bits)
{
    int m = (dualPair || kind == Custom_Pistol) ? 4 : kind == Custom_ShotGun ? 2 : 1;
    // Only the highest bit counts; they do not add up. A custom pistol with the one- and
    // three-magazine bits gets 4 + 3 = 7.
    if (HasBit(bits, kBitThreeMagazines))
        m += 3;
    else if (HasBit(bits, kBitTwoMagazines))
        m += 2;
    else if (HasBit(bits, kBitOneMagazine))
        m += 1;
    return m;
}

int Rounds(int kind, bool dualPair, uint64_t bits, int magazineSize)
{
    const int m = Magazines(kind, dualPair, bits);
    // The passed magazine size plays no part here. With the two-magazine bit as well, m is 1 + 2 =
    // 3 and the result 3 * 6 + 5 = 23 rounds.
    if (kind == Custom_SniperRifle && HasBit(bits, kBitSniperMagazine))
        return m == 1 ? 5 : m * 6 + 5;
    return m * magazineSize;
}

}  // namespace TeskerLoadout

namespace {

bool IsSniperKind(int kind)
{
    return kind == Custom_SniperRifle || kind == SniperRifle_Browning_01 || kind == SniperRifle_Dragunov_01 ||
           kind == SniperRifle_SakoTRG_01;
}

// Null without engine data; callers then skip creating ammunition or changing the owner.
ZGROUP* LoadoutRoot()
{
    return g_pEngineData ? static_cast<ZGROUP*>(g_pEngineData->m_pRoot) : nullptr;
}

// One weapon to equip from a suitcase entry. Slot 0 is the inventory item itself; for a dual
// pickup slot 1 is the right pistol and slot 2 the left, the one flagged as second.
struct SLoadoutEntry {
    ZItem* m_pItem = nullptr;
    bool m_bSecondPistol = false;
};

}  // namespace

// Walks the suitcase once and does nothing without the campaign's game data. An entry that yields
// no item is skipped, and the walk goes on with the next.
void ZTesker3::InitializeLevelLinking()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (!game)
        return;
    game->GiveDefaultWeapons();
    ZLevelLinking& linking = game->m_LevelLinking;
    ZTK3LevelControl* level = TeskerLevelControl();
    const bool storage = level && level->TeskerWeaponStorageExists(true);
    const unsigned short addMsg = ZItem::m_msgAddItemToInventory.Id();
    const unsigned short removeMsg = ZItem::m_msgRemoveItemFromInventory.Id();
    bool rightHandTaken = false;

    sSuitcaseItem entry{};
    for (bool ok = linking.GetFirstSuitcaseItem(entry, true, false); ok; ok = linking.GetNextSuitcaseItem(entry, false)) {
        const int kind = entry.item_type;
        if (kind < 0 || kind >= NumTK3ItemTypes) {
            SDL_Log("player: a suitcase entry of item kind %d is no kind, skipped", kind);
            continue;
        }
        // The vest works through the damage rules.
        if (kind == Item_VestKevlar_01)
            continue;
        // The entry's fitted upgrades; a mask never chosen fits nothing.
        const uint64_t bits = entry.upgrade_mask == sSuitcaseItem::kNoUpgradeMask ? 0 : entry.upgrade_mask;
        ZItem* item = AddItemToInventory(ETK3ItemType(kind), true);
        // Work continues on the item the inventory finds for this kind, not on the pointer the add
        // returned.
        if (item)
            item = GetItemInInventory(ETK3ItemType(kind));
        if (kind == Equip_Bomb_01 && item && level) {
            level->BombAddedToTesker(item);
            if (TeskerLoadout::HasBit(bits, TeskerLoadout::kBitSecondBomb))
                if (ZItem* second = AddItemToInventory(ETK3ItemType(kind), true))
                    level->BombAddedToTesker(second);
        }
        if (!item)
            continue;

        SLoadoutEntry list[3];
        int count = 0;
        list[count++].m_pItem = item;
        ZTK3ItemTemplateWeapon* pairTemplate = nullptr;
        if (kind == Custom_Pistol_PICKUP) {
            auto* pickupTemplate = dynamic_cast<ZTK3ItemTemplateWeapon*>(item->GetItemTemplate());
            pairTemplate = pickupTemplate ? DualWeaponsGetMasterWeaponTemplate(pickupTemplate) : nullptr;
            ZTK3ItemWeapon* right = nullptr;
            ZTK3ItemWeapon* left = nullptr;
            // A count of 3 later serves as the sign that the pair was made; if creation fails, the
            // count stays 1 and the pickup is handled alone.
            if (pairTemplate && DualWeaponsCreateWeapons(pairTemplate, &right, &left)) {
                list[count++].m_pItem = right;
                list[count].m_pItem = left;
                list[count++].m_bSecondPistol = true;
            }
        }

        bool placed = false;
        ZItemWeapon* firstPistol = nullptr;
        for (int i = 0; i < count; ++i) {
            ZItem* it = list[i].m_pItem;
            if (!it)
                continue;
            const bool dualPair = i > 0;
            if (auto* custom = dynamic_cast<ZTK3ItemWeaponCustom*>(it)) {
                // The mask only decides whether upgrades are looked up at all; which ones are
                // fitted comes from the upgrade utilities, by kind. The last argument is true to
                // start the walk and false to continue it.
                if (bits != 0 && game->m_pWeaponUpgradeUtils) {
                    EUpgradeType upgrade{};
                    for (bool more = game->m_pWeaponUpgradeUtils->GetNextEnabledUpgrade(ETK3ItemType(kind), upgrade, true);
                         more; more = game->m_pWeaponUpgradeUtils->GetNextEnabledUpgrade(ETK3ItemType(kind), upgrade, false))
                        custom->AddUpgrade(upgrade);
                }
                custom->ApplyUpgrades(!(ZTK3Inventory::GetItemType(it) == Custom_Pistol_PICKUP || list[i].m_bSecondPistol));
                if (IsSniperKind(kind)) {
                    ZItem* caseItem = AddItemToInventory(Container_SuitcaseSniper_01, true);
                    // The rifle goes into the case before the case goes into the left hand.
                    // Marking it placed keeps the large-weapon step below from also storing it or
                    // putting it in the right hand.
                    if (auto* rifleCase = dynamic_cast<ZTK3ItemContainer*>(caseItem)) {
                        rifleCase->InsertItem(custom->GetRef(), true);
                        ForceLHandItem(rifleCase, true);
                        placed = true;
                    }
                }
            }
            auto* weapon = dynamic_cast<ZItemWeapon*>(it);
            // The pickup gets no ammunition of its own; its magazine is filled from the two
            // pistols further down.
            if (!weapon || (kind == Custom_Pistol_PICKUP && i == 0))
                continue;
            ZItemTemplateWeapon* weaponTemplate = weapon->GetWeaponTemplate();
            ZItemTemplateAmmo* ammoTemplate = weaponTemplate ? weaponTemplate->GetAmmoTemplate(0) : nullptr;
            if (!ammoTemplate)
                continue;
            // An ammunition item is made only when the inventory has none of this type, so weapons
            // sharing a type share one item. It must exist before the counts below are set.
            if (!GetInventoryAmmo(ammoTemplate)) {
                ZGROUP* root = LoadoutRoot();
                if (ZItem* ammo = root ? ammoTemplate->CreateItem(root, CInventory::kItemTag, false, false) : nullptr) {
                    uint64_t ref = ammo->GetRef();
                    SendCommand(this, addMsg, &ref);
                    ammo->SetState(IS_HIDE, nullptr);
                }
            }
            if (dynamic_cast<ZTK3ItemWeaponCustom*>(it)) {
                const int magazine = weapon->GetProjectilesPerMagazine();
                // The left pistol adds to the count where the right one set it, and it copies the
                // right one's magazine. With no magazine bits and 7 rounds a magazine, the right
                // sets 28 and the left adds 28, making 56 if both draw on the same ammunition.
                if (list[i].m_bSecondPistol && firstPistol) {
                    const int m = TeskerLoadout::Magazines(kind, true, bits);
                    SetAmmoFor(weapon, GetAmmoFor(weapon) + m * firstPistol->GetProjectilesPerMagazine());
                    weapon->SetProjectilesInMagazine(firstPistol->GetProjectilesInMagazine());
                } else {
                    SetAmmoFor(weapon, TeskerLoadout::Rounds(kind, dualPair, bits, magazine));
                }
                // Remembered for the left pistol, which is why the right one must come first in
                // the list.
                if (dualPair && !list[i].m_bSecondPistol)
                    firstPistol = weapon;
            } else {
                SetAmmoFor(weapon, ammoTemplate->GetDefaultProjectilesPerMagazine() * 2);
            }
        }
        // Any other item comes as often as its entry counts, up to the entry limit.
        if (!dynamic_cast<ZItemWeapon*>(item) && kind != Custom_Pistol_PICKUP) {
            int wanted = entry.num_ammo;
            if (wanted > TeskerLoadout::kMaxEntryCount) {
                SDL_Log("player: a suitcase entry of item kind %d counts %d, cut to %d", kind, wanted,
                        TeskerLoadout::kMaxEntryCount);
                wanted = TeskerLoadout::kMaxEntryCount;
            }
            // Starts at 1 because the first copy is already in the inventory: a count of 3 adds
            // two more, a count of 0 or 1 none. The first refused copy ends the loop.
            for (int n = 1; n < wanted; ++n)
                if (!AddItemToInventory(ETK3ItemType(kind), true))
                    break;
        }

        if (kind == Custom_Pistol_PICKUP && pairTemplate && count == 3) {
            auto* pickup = dynamic_cast<ZItemWeapon*>(item);
            auto* right = static_cast<ZItemWeapon*>(list[1].m_pItem);
            auto* left = static_cast<ZItemWeapon*>(list[2].m_pItem);
            bool first = true;
            for (int r = 0; r < m_aDualWeaponSets.Count(); ++r) {
                SDualWeapons& set = m_aDualWeaponSets[r];
                if (set.m_pTemplate != pairTemplate)
                    continue;
                // A pistol may sit on either side of a set, so both sides are compared and the
                // rounds are written to the side that matches.
                if (set.m_pRightWeapon == right || set.m_pLeftWeapon == right)
                    (set.m_pRightWeapon == right ? set.m_iRightRounds : set.m_iLeftRounds) = right->GetProjectilesInMagazine();
                if (set.m_pRightWeapon == left || set.m_pLeftWeapon == left)
                    (set.m_pRightWeapon == left ? set.m_iRightRounds : set.m_iLeftRounds) = left->GetProjectilesInMagazine();
                // Only the first matching set has its pistols hidden and handed to the scene root;
                // further sets just get their round counts.
                if (first) {
                    first = false;
                    ZGROUP* root = LoadoutRoot();
                    for (ZTK3ItemWeapon* w : {set.m_pRightWeapon, set.m_pLeftWeapon}) {
                        if (!w)
                            continue;
                        w->SetState(IS_HIDE, nullptr);
                        if (root)
                            w->SetItemOwner(0, root, true, true);
                    }
                }
            }
            // The pickup stands for both pistols and shows their sum, so 7 and 7 give 14. The
            // pistols are emptied only after the sets and the pickup have read them; earlier, both
            // would record 0.
            if (pickup)
                pickup->SetProjectilesInMagazine(right->GetProjectilesInMagazine() + left->GetProjectilesInMagazine());
            right->SetProjectilesInMagazine(0);
            left->SetProjectilesInMagazine(0);
        }

        auto* gameWeapon = dynamic_cast<ZTK3ItemWeapon*>(item);
        ZItemTemplate* itemTemplate = item->GetItemTemplate();
        if (gameWeapon && !placed && itemTemplate && itemTemplate->GetItemSize() == ITEMSIZE_LARGE) {
            // Storage is only true with a level control, so the level pointer needs no test here.
            // The weapon leaves the inventory and loses its owner before it is handed to the
            // storage.
            if (storage) {
                uint64_t ref = gameWeapon->GetRef();
                SendCommand(this, removeMsg, &ref);
                gameWeapon->SetItemOwner(0, nullptr, true, true);
                gameWeapon->SetState(IS_NORMAL, nullptr);
                level->AddWeaponToTeskerWeaponStorage(gameWeapon, true);
            } else if (!rightHandTaken) {
                rightHandTaken = true;
                AttachRHandItem(gameWeapon->GetRef());
                m_pGetItemNote = gameWeapon;
            }
        }
    }
    linking.ReassignButtons();
}
