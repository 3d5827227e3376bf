// ZTK3ItemWeaponCustom: a weapon the player upgrades. Its upgrades are its template's list; it
// keeps the upgrade parts (model bones) it shows, at most 20, and counts its reloads, whose parity
// picks the half of a double magazine. Showing and hiding the bones on its model, the reload
// animation choice and applying upgrades through the scene's upgrade tree are not done yet.
// Main thread only.
#pragma once

#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3upgradetype.h"

#include <cstdint>

class ZTK3ItemWeaponCustomTemplate;

class ZTK3ItemWeaponCustom : public ZTK3ItemWeapon {
public:
    using ZTK3ItemWeapon::ZTK3ItemWeapon;
    using enum EUpgradeType;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    // 2 for the shotgun with the reload boost, else 1.
    int GetNumOfBulletsPerReloadCycle() override;

    ZTK3ItemWeaponCustomTemplate* GetCustomTemplate() const;
    // On the template's list; nothing without a custom template.
    void AddUpgrade(EUpgradeType type);
    bool IsUpgradeInList(EUpgradeType type) const;

    static constexpr int kMaxVisibleBones = 20;
    // Adds the id unless it is there; a 21st id is refused with one line.
    bool AddVisibleBone(uint32_t id);
    // The last entry moves into the hole.
    void RemoveVisibleBone(uint32_t id);
    bool IsIdInVisibleBoneList(uint32_t id) const;

    uint32_t m_alVisibleBones[kMaxVisibleBones] = {};
    uint32_t m_lVisibleBones = 0;
    int32_t m_lReloadCounter = 0;

    static constexpr unsigned kClass = 1049645;
    static const RTP::ZPropertyInfo Info;
};
