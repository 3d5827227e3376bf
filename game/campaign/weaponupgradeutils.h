// ZWeaponUpgradeUtils: the upgrade rules of the five custom weapons for the upgrade screens. An
// upgrade is bought (its bit in the weapon's `upgrades_available`), then equipped or unequipped
// (its bit in `upgrade_mask`), both kept in the weapon's entry of the campaign's available items;
// upgrades may require and exclude others. The upgrade objects (ZTK3WeaponUpgrade: kind,
// required and excluded upgrades, price tier) are the scene's, listed per weapon by the weapon
// upgrade control. The campaign, the money rules and the upgrade control are the game data's.
//
// Every walk over the requirement and exclusion lists ends on any graph the scene holds, cycles
// included: buying, costs and dependents visit each kind at most once; equipping and unequipping
// stop where an upgrade comes round again on the same call path with the equipped set unchanged,
// and at a depth bound. Kinds outside 0..63 (the bits of a mask)
// are ignored wherever they come from.
#pragma once

#include "game/player/items/tk3itemtype.h"
#include "game/player/items/tk3upgradetype.h"

#include <cstddef>
#include <cstdint>

class REFTAB;
class ZLevelLinking;
class ZMoneySystem;
class ZTK3WeaponUpgrade;
struct sSuitcaseItem;

// The upgrades that buying one would also buy, in the order they were found.
struct SUpgradeList {
    static constexpr int kMax = 16;
    int32_t m_nCount = 0;
    EUpgradeType m_aTypes[kMax] = {};
};

class ZWeaponUpgradeUtils {
public:
    // The kind after the last (UT_NumUpgradeTypes) names the empty choice "None".
    static constexpr int kNamedTypes = UT_NumUpgradeTypes + 1;

    ZWeaponUpgradeUtils();
    virtual ~ZWeaponUpgradeUtils();
    ZWeaponUpgradeUtils(const ZWeaponUpgradeUtils&) = delete;
    ZWeaponUpgradeUtils& operator=(const ZWeaponUpgradeUtils&) = delete;

    // Empties the list; a custom weapon's item type (2, 4 to 7) then lists its upgrades and
    // becomes the current weapon, any other keeps the current weapon.
    void Clear(ETK3ItemType type);
    // The upgrade control's upgrades of the item type's weapon join the list; the offered kinds
    // are those listed.
    void SetAvailableUpgrades(ETK3ItemType type);

    // The first listed upgrade of a kind, or null.
    ZTK3WeaponUpgrade* GetUpgrade(int type) const;
    int GetUpgradeCount() const;
    // For the custom weapons' item types (2, 4 to 7): the listed upgrade at an index, or null.
    ZTK3WeaponUpgrade* GetAbsUpgrade(ETK3ItemType type, int index) const;
    // On the current weapon: 0 not bought (or no entry), 1 equipped, 2 bought, not equipped.
    int GetUpgradeState(int type) const;

    // Whether the item type's entry exists and has the upgrade bought, or equipped.
    static bool IsEnabled(ETK3ItemType type, int upgrade);
    static bool IsUpgradeEquipped(ETK3ItemType type, int upgrade);

    // Buys an offered upgrade for the item type, with what it requires and is not bought yet.
    void EnableUpgrade(ETK3ItemType type, int upgrade);
    // Equips an offered upgrade: first unequips what it excludes, then sets it and equips what it
    // requires.
    void EquipUpgrade(ETK3ItemType type, int upgrade);
    // Unequips an upgrade and every listed upgrade that requires it.
    void UnequipUpgrade(ETK3ItemType type, int upgrade);

    // The next equipped kind of the item type above the cursor, up to UT_NumUpgradeTypes - 1,
    // from the start when `restart` is set: cursor and last value become that kind; true. When
    // none is left the last value stands past the end (the cursor + 1, at least
    // UT_NumUpgradeTypes); false. An item type without entry gives false (after `restart` has
    // reset the cursor) and leaves the last value.
    bool GetNextEnabledUpgrade(ETK3ItemType type, EUpgradeType& upgrade, bool restart);

    // The kind's name ("Dummy" to "None"), null outside them.
    static const char* UpgradeTypeToName(int type);
    // The kind's category 0 to 3; 4 for kinds without one.
    static int GetUpgradeCatagory(int type);
    // The weapon upgrade control's number of a custom weapon's item type; 5 for any other.
    static int ItemTypeToWeaponType(ETK3ItemType type);

    // The listed upgrade's price tier; 0 for a kind not listed.
    int GetUpgradeTier(int type) const;
    // The price of the upgrade's tier plus, once each, those of the required upgrades not bought on
    // the current weapon, and theirs in turn; kinds in `visited` (64 bits) count nothing and every
    // kind counted joins it. 0 for a kind not listed.
    int64_t GetTotalUpgradeCostRecur(int type, uint64_t& visited) const;
    // That total from an empty visited set, brought into int32.
    int GetTotalUpgradeCost(int type) const;
    // The upgrade's own price, without what it requires.
    int GetUpgradeOwnPrice(int type) const;
    // Whether the campaign's money covers the total.
    bool IsAffordable(int type) const;
    // Takes the total from the campaign's money (never below 0); buying the upgrades is the
    // caller's step.
    void Buy(int type) const;
    // "%i" with the total when it equals the own price, else "%i (%i)" with the total and the own
    // price.
    void CreateCostString(char* text, size_t capacity, int type) const;
    // The required upgrades, and theirs in turn, not bought on the current weapon: each once, at
    // most SUpgradeList::kMax.
    void GetNotBoughtDependentUpgrades(int type, SUpgradeList& list) const;

    // The listed upgrades of the current weapon (owned; block 32).
    REFTAB* m_pUpgrades = nullptr;
    // Bit t set when an upgrade of kind t is listed.
    uint64_t m_lOfferedMask = 0;
    int32_t m_lEnabledCursor = 0;
    int32_t m_lLastEnabled = 0;
    ETK3ItemType m_eCurrentWeapon = ETK3ItemType(0);
    // The upgrade the dependency dialog offers to buy with what it requires (UT_Dummy: none).
    int32_t m_iPendingUpgrade = 0;

private:
    bool IsOffered(int type) const;
    // The current weapon's entry, false without one.
    static bool Entry(ETK3ItemType type, sSuitcaseItem& out);
    bool CurrentHasAvailable(int type) const;
    void EnableUpgrade(ETK3ItemType type, int upgrade, uint64_t& visited);
    // The equips (or unequips) under way on one call path: each one's kind and the equipped set
    // it began with.
    struct SUpgradePath {
        static constexpr int kMaxDepth = 128;
        // False when the kind is already under way with this equipped set, or the path is full;
        // otherwise the kind joins the path until Leave.
        bool Enter(int kind, uint64_t equipped);
        void Leave();
        int m_nDepth = 0;
        int m_aKinds[kMaxDepth] = {};
        uint64_t m_aEquipped[kMaxDepth] = {};
    };
    void EquipUpgrade(ETK3ItemType type, int upgrade, SUpgradePath& path);
    void UnequipUpgrade(ETK3ItemType type, int upgrade, SUpgradePath& path);
    void CollectNotBought(int type, uint64_t& visited, SUpgradeList& list) const;
};
