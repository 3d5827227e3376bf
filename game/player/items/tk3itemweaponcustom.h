// ZTK3ItemWeaponCustom: a weapon the player upgrades. Its upgrades are its template's list; it
// keeps the upgrade parts (model bones) it shows, at most 20, and counts its reloads, whose parity
// picks the half of a double magazine. Showing and hiding the bones on its model, the reload
// animation choice and its own applying and clearing of upgrades (with its default bones) are
// not done yet.
// Main thread only.
#pragma once

#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3upgradetype.h"

#include <cstdint>

class ZItemTemplateAmmo;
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

    // Values the upgrades change: on the template (strengths, precision, silencer, scope, flags,
    // muzzle velocity in m/s, operation) and on the weapon's ammunition template (magazine,
    // damage, penetration; nothing without one).
    void SetRecoilStrengthX(float strength);
    void SetRecoilStrengthY(float strength);
    void SetPrecisionDegrees(float degrees);
    void SetSilencerType(int kind);
    void SetScopeType(int scope);
    void SetHasBiPod(bool on);
    void SetHasLightWeightFrame(bool on);
    void SetMuzzleVelocity(float velocity);
    void SetWeaponOperation(WEAPONOPERATION operation) override;
    void SetProjectilesPerMagazine(int count);
    void SetNearDamage(float damage);
    void SetFarDamage(float damage);
    void SetCanPenetrate(bool on);
    float GetRecoilStrengthX() const;
    float GetRecoilStrengthY() const;
    float GetPrecisionDegrees() const;
    float GetNearDamage() const;
    float GetFarDamage() const;

    static constexpr int kMaxVisibleBones = 20;
    // Adds the id unless it is there; a 21st id is refused with one line.
    bool AddVisibleBone(uint32_t id);
    // The last entry moves into the hole.
    void RemoveVisibleBone(uint32_t id);
    bool IsIdInVisibleBoneList(uint32_t id) const;

    ZItemTemplateAmmo* GetAmmo() const;
    void SetFlag(uint16_t flag, bool on);

    uint32_t m_alVisibleBones[kMaxVisibleBones] = {};
    uint32_t m_lVisibleBones = 0;
    int32_t m_lReloadCounter = 0;

    static constexpr unsigned kClass = 1049645;
    static const RTP::ZPropertyInfo Info;
};
