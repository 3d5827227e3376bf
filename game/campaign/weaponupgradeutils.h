// ZWeaponUpgradeUtils: what the campaign asks about the upgrades of the custom weapons. For now
// whether an upgrade is fitted to a kind's weapon and the walk over the fitted ones; buying,
// equipping, tiers, prices and the selected weapon of the upgrade screens are not done yet.
#pragma once

#include "game/player/items/tk3itemtype.h"
#include "game/player/items/tk3upgradetype.h"

class ZTK3ItemWeaponCustomTemplate;

class ZWeaponUpgradeUtils {
public:
    // The custom weapon template named after a kind in the scene's weapons group ("WeaponsGroup"),
    // or null.
    static ZTK3ItemWeaponCustomTemplate* GetCustomTemplate(ETK3ItemType type);
    // True when that template's upgrade list holds the upgrade.
    static bool IsUpgradeEquipped(ETK3ItemType type, EUpgradeType upgrade);
    // The next fitted upgrade of a kind's weapon above the cursor (up to UT_NumUpgradeTypes - 1), from
    // the start when first is set: true with the upgrade, or false once none is left (the
    // last cursor then stands past the end) and for a kind without a weapon.
    bool GetNextEnabledUpgrade(ETK3ItemType type, EUpgradeType& upgrade, bool first);

    int32_t m_lEnabledCursor = 0;
    int32_t m_lLastEnabled = 0;
};
