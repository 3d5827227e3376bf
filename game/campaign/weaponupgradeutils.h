// ZWeaponUpgradeUtils: what the campaign asks about the upgrades of the custom weapons. For now
// only whether an upgrade is fitted to a kind's weapon; buying, equipping, tiers, prices and
// the selected weapon of the upgrade screens are not done yet.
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
};
