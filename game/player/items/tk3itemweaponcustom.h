// ZTK3ItemWeaponCustom: a weapon the player has upgraded. For now only its list of upgrade kinds
// (the projectile and penetration rules read it); building, applying and saving upgrades are not
// done yet.
#pragma once

#include "game/player/items/tk3itemweapon.h"

#include <cstdint>

class ZTK3ItemWeaponCustom : public ZTK3ItemWeapon {
public:
    using ZTK3ItemWeapon::ZTK3ItemWeapon;

    KVN_GEOM_CLASS_IDENTITY()

    // Upgrade kinds the characters test.
    enum EUpgradeType : int32_t { UT_AmmoArmorPiercing = 2, UT_AmmoMagnum = 4, UT_NumUpgradeTypes = 47 };

    void ClearUpgrades() { m_lUpgrades[0] = m_lUpgrades[1] = 0; }
    void AddUpgrade(int type)
    {
        if (type >= 0 && type < UT_NumUpgradeTypes)
            m_lUpgrades[type >> 5] |= 1u << (type & 31);
    }
    bool IsUpgradeInList(int type) const
    {
        return type >= 0 && type < UT_NumUpgradeTypes && (m_lUpgrades[type >> 5] & (1u << (type & 31))) != 0;
    }

    uint32_t m_lUpgrades[2] = {};

    static constexpr unsigned kClass = 1049645;
};
