// ZTK3ItemWeaponCustom: a weapon the player upgrades. Its upgrades are its template's list; it
// keeps the upgrade parts (model bones) it shows, at most 20, shows exactly those on its model
// (and on the pickup pistol's second body), and counts its reloads, whose parity picks the half
// of a double magazine. Applying or clearing its upgrades starts from the bare weapon's default
// bones. Its reload animation and magazine bone follow the upgrades fitted. Main thread only.
#pragma once

#include "engine/foundation/proptypes.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3upgradetype.h"

#include <cstdint>

class ZItemTemplateAmmo;
class ZLNKOBJ;
class ZTK3ItemWeaponCustomTemplate;

class ZTK3ItemWeaponCustom : public ZTK3ItemWeapon {
public:
    using ZTK3ItemWeapon::ZTK3ItemWeapon;
    using enum EUpgradeType;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // The game weapon's, then the operation from the custom data and the bare weapon's bones.
    void ClassInit2() override;
    // The game weapon's (which takes the template's first operation), then the custom data's.
    void PostClassInit() override;
    // The engine's build, which gives the item the template's first operation; the operation the
    // upgrades chose stays in the custom data.
    void CreateFromTemplate() override;
    // The custom data's operation; the engine's without a custom template.
    WEAPONOPERATION GetWeaponOperation() const override;
    // The reload animation and clip bone that fit the upgrades, then the game weapon's start.
    void ReloadStartActivateAnimation() override;
    // The ground object's bolt, double-clip and belt reload animations.
    virtual void GetAnims();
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

    // By name on the ground object (case ignored, the root skipped); 0 when absent.
    uint32_t GetBoneIdFromBoneName(const char* name);
    bool AddVisibleBone(const char* name) { return AddVisibleBone(GetBoneIdFromBoneName(name)); }
    void RemoveVisibleBone(const char* name) { RemoveVisibleBone(GetBoneIdFromBoneName(name)); }
    // On the ground object and, for the pickup pistol, its second body.
    void HideBone(uint32_t id, bool hide);
    // Every bone but the root shown when its id is in the visible list, else hidden.
    void UpdateWeaponPartDrawStatus();
    // From the default bones, the template's list through the upgrade control (properties only
    // when asked), then the bones shown.
    void ApplyUpgrades(bool properties);
    // Back to the bare weapon: default bones, the template's defaults, the first operation and a
    // full magazine.
    void ClearUpgrades();

    ZItemTemplateAmmo* GetAmmo() const;
    void SetFlag(uint16_t flag, bool on);

    Animation::Header* m_pReloadBolt = nullptr;
    Animation::Header* m_pReloadDoubleClip = nullptr;
    Animation::Header* m_pReload100Shot = nullptr;
    ZStackArray<kMaxVisibleBones, uint32_t> m_VisibleBones;
    int32_t m_lReloadCounter = 0;

    static constexpr unsigned kClass = 1049645;

private:
    // The pickup pistol's second body: "Ground02", or "Ground01" when that is missing or the
    // ground object itself.
    ZLNKOBJ* SecondBody();
    void EmptyToDefaultBones();

    static const RTP::ZPropertyInfo Info;
};
