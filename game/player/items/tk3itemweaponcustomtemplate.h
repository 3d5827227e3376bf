// ZTK3ItemWeaponCustomTemplate: the template of a weapon the player upgrades between missions.
// It keeps the upgrades fitted (in order, each once), a small record of what upgrades control
// (silencer, scope, operation, feature flags) and a snapshot of the weapon's values taken when
// it initialises, to which clearing the upgrades returns. Its saved games carry both records and
// every current value, so upgraded values survive a save. Main thread only.
#pragma once

#include "engine/foundation/reftab.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3upgradetype.h"

#include <cstddef>
#include <cstdint>

class ZTK3ItemWeaponCustom;

class ZTK3ItemWeaponCustomTemplate : public ZTK3ItemTemplateWeapon {
public:
    // What upgrades control, saved raw as "m_CustomData".
    struct SCustomData {
        int32_t m_eSilencerType;
        int32_t m_lScopeType;  // 0 none, 1-3 the fitted scope
        int32_t m_eWeaponOperation;
        uint32_t m_lReserved;
        uint16_t m_nFlags;
        uint8_t m_aPad[2];
    };
    enum : uint16_t {
        kNightVision = 1,
        kLaserSight = 2,
        kRedDot = 4,
        kCanHaveMagazines = 32,
        kBiPod = 64,
        kLightweight = 128,
        kKeptOnReset = 0xF808  // bit 3 and bits 11-15
    };
    // The values the weapon had before any upgrade, saved raw as "m_DefaultValues".
    struct SDefaultValues {
        uint32_t m_lWeaponOperations;
        float m_fMuzzleVelocity;
        float m_fPrecisionDeg;
        float m_fNearRange;
        float m_fFarRange;
        float m_fDamageMultiplier;
        float m_fImpact;
        float m_fTimeBetweenShot;
        uint8_t m_bCanFireProjectiles;
        uint8_t m_bCanHaveMagazines;
        uint8_t m_bSniperMode;
        uint8_t m_nPad;
        int32_t m_eRecoilRandom;
        float m_fRecoilStrengthX;
        float m_fRecoilStrengthY;
        int32_t m_eScope;
        int32_t m_eSilencerType;
    };

    ZTK3ItemWeaponCustomTemplate(const char* name, ZBaseGeom* record);
    ~ZTK3ItemWeaponCustomTemplate() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // The engine's values, then flag "can have magazines" from the engine template; upgrades and
    // scope out of range are refused with one line each.
    bool PostLoad(ISerializerStream& stream) override;
    void LoadObject(IInputSerializerStream& stream) override;
    void SaveObject(IOutputSerializerStream& stream) override;
    // The engine weapon template's, the vertical strength negated once, then the snapshot; the
    // custom pistol finds its full-automatic recoil animation.
    void ClassInit() override;
    void CopyData(const ZGEOM* source) override;
    unsigned GetItemClassId() const override;
    bool HasSniperMode() const override;
    float GetTimeBetweenShots() const override { return m_fTimeBetweenShot; }
    float GetMuzzleVelocity() const override { return m_fMuzzleVelocity; }
    float GetNearRange() override { return m_fNearRange; }
    float GetFarRange() override { return m_fFarRange; }
    float GetPrecisionDegrees() const override { return m_fPrecisionDeg; }
    int GetDefaultProjectilesPerMagazine() override;
    bool GetLaserIndicator() const override { return (m_CustomData.m_nFlags & kLaserSight) != 0; }
    bool GetRedDot() const override { return (m_CustomData.m_nFlags & kRedDot) != 0; }
    ESilencerType GetSilencerType() const override { return ESilencerType(m_CustomData.m_eSilencerType); }
    int16_t Get1stPersonRecoilId() const override;
    const char* GetAnimNameActorReload(int n) const override;
    ZTK3ClipParticleControl* GetClipParticleControl(bool clip) const override;

    virtual SCustomData* GetCustomData() { return &m_CustomData; }
    virtual void SetMuzzleVelocity(float velocity) { m_fMuzzleVelocity = velocity; }

    void SetupDefaultValues();
    void ApplyDefaultValues();
    void AddUpgrade(EUpgradeType type);
    bool IsUpgradeInList(EUpgradeType type) const;
    // Empties the list, returns every value to the snapshot and the custom ammunition to its own.
    void ClearUpgrades();
    // The list through the upgrade control for the weapon index of this template's name;
    // nothing without a control.
    void ApplyUpgrades(ZTK3ItemWeaponCustom* weapon, bool properties);
    void SetWeaponOperation(WEAPONOPERATION operation) { m_CustomData.m_eWeaponOperation = operation; }
    // Metres, stored in centimetres.
    void SetNearRange(float metres) { m_fNearRange = metres * 100.0f; }
    void SetFarRange(float metres) { m_fFarRange = metres * 100.0f; }
    void SetImpact(float impact) { m_fImpact = impact; }
    float GetImpact() const { return m_fImpact; }
    void SetTimeBetweenShots(float seconds) { m_fTimeBetweenShot = seconds; }

    static void GetLargeClipParticle(ZTK3ItemWeaponCustomTemplate& t, ZGEOMREF& ref) { ref = t.m_rLargeClipParticle; }
    static void SetLargeClipParticle(ZTK3ItemWeaponCustomTemplate& t, const ZGEOMREF& ref)
    {
        t.m_rLargeClipParticle = ref;
    }
    static void GetShellParticle(ZTK3ItemWeaponCustomTemplate& t, ZGEOMREF& ref) { ref = t.m_rCustomShellParticle; }
    static void SetShellParticle(ZTK3ItemWeaponCustomTemplate& t, const ZGEOMREF& ref)
    {
        t.m_rCustomShellParticle = ref;
    }

    REFTAB* m_pUpgrades = nullptr;
    ZGEOMREF m_rLargeClipParticle;
    ZGEOMREF m_rCustomShellParticle;
    SCustomData m_CustomData = {};
    SDefaultValues m_DefaultValues = {};
    int16_t m_nFullAutoRecoilId = -1;

    static constexpr unsigned kClass = 1049644;
    static const RTP::ZPropertyInfo Info;

private:
    void ResetCustomData();
    void SnapshotValues();
    void ExchangeRecord(ISerializerStream& stream, bool save);
};

static_assert(sizeof(ZTK3ItemWeaponCustomTemplate::SCustomData) == 20);
static_assert(offsetof(ZTK3ItemWeaponCustomTemplate::SCustomData, m_lScopeType) == 4);
static_assert(offsetof(ZTK3ItemWeaponCustomTemplate::SCustomData, m_eWeaponOperation) == 8);
static_assert(offsetof(ZTK3ItemWeaponCustomTemplate::SCustomData, m_nFlags) == 16);
static_assert(sizeof(ZTK3ItemWeaponCustomTemplate::SDefaultValues) == 56);
static_assert(offsetof(ZTK3ItemWeaponCustomTemplate::SDefaultValues, m_fTimeBetweenShot) == 28);
static_assert(offsetof(ZTK3ItemWeaponCustomTemplate::SDefaultValues, m_bCanFireProjectiles) == 32);
static_assert(offsetof(ZTK3ItemWeaponCustomTemplate::SDefaultValues, m_eRecoilRandom) == 36);
static_assert(offsetof(ZTK3ItemWeaponCustomTemplate::SDefaultValues, m_eSilencerType) == 52);

// The custom weapon index of a template name ("Custom_AssaultRifle" 2, "Custom_Pistol" and
// "Custom_Pistol_PICKUP" 1, "Custom_ShotGun" 4, "Custom_SubMachineGun" 3, any other 0), case
// ignored.
EWeaponTypes TK3CustomWeaponType(const char* name);
