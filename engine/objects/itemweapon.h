// Weapons: the weapon template ZItemTemplateWeapon (a hidden group holding the weapon's model,
// marker boxes and tuning values) and the weapon item ZItemWeapon (the instance a hand holds).
// The item keeps magazine and chamber, the operation mode and the trigger cycle; each round it
// fires takes prepared projectiles from its ammunition template's ring, places them at the
// muzzle and activates them with a CProjectileActivate record, then shows muzzle effects for
// owners in view. Bodies drive a weapon through item states: IS_ACTIVATE pulls the trigger,
// IS_NORMAL releases it and ends a reload or chambering, IS_EXTRA1 reloads, IS_EXTRA2 chambers.
// Main thread only.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/weaponenums.h"
#include "engine/objects/zitem.h"
#include "engine/sound/sdowner.h"

#include <cstdint>

class ZItemWeapon;
class ZMessageResolver;

// While non-zero no weapon fires a round.
extern int32_t g_lBlockFire;
// While non-zero every magazine reads as holding 999 rounds.
extern int32_t g_iInfClip;

class ZItemTemplateWeapon : public ZItemTemplate {
public:
    ZItemTemplateWeapon(const char* name, ZBaseGeom* record);
    ~ZItemTemplateWeapon() override = default;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // Converts the scene's units and finds the marker boxes; never deletes the template.
    void ClassInit() override;
    void CopyData(const ZGEOM* source) override;
    // Always under the scene's root group, whatever group is passed.
    ZItem* CreateItem(ZGROUP* group, unsigned id, bool setVisibility, bool visible) override;
    unsigned GetItemClassId() const override;
    bool ModifyState(CCom* values) override;
    bool PostLoad(ISerializerStream&) override { return true; }

    // The base creation under the given group.
    virtual ZItem* CreateItemAndActuallyUseDestinationParameter(ZGROUP* group, unsigned id);
    using ZItemTemplate::CreateItemAndActuallyUseDestinationParameter;
    virtual void DestroyItem(ZItem* item);
    // Within 0.5 to 1.0, from the spread.
    virtual float GetRecoil() const;
    virtual bool CanHaveMagazines() const { return m_bCanHaveMagazines; }
    virtual bool CanFireProjectiles() const { return m_bCanFireProjectiles; }
    virtual void SetCanFireProjectiles(bool on) { m_bCanFireProjectiles = on; }
    virtual bool HasSniperMode() const { return m_bSniperMode; }
    virtual int GetWeaponType() { return m_eWeaponType; }
    virtual unsigned GetWeaponOperations() const { return m_WeaponOperations.m_lBits; }
    // Seconds between shots.
    virtual float GetTimeBetweenShots() const { return m_fTimeBetweenShot; }
    // The ammunition template of entry n, or null.
    virtual ZItemTemplateAmmo* GetAmmoTemplate(int n);
    virtual float GetMuzzleVelocity() const { return m_fMuzzleVelocity; }
    virtual float GetNearRange() { return m_fNearRange; }
    virtual float GetFarRange() { return m_fFarRange; }
    virtual float GetPrecisionDegrees() const { return m_fPrecisionDeg; }
    // The first ammunition template's magazine size, or 0 without one.
    virtual int GetDefaultProjectilesPerMagazine();
    virtual float GetCartridgeSpeed() const { return m_fCartridgeSpeed; }
    virtual WEAPONOPERATION SelectNextWeaponOperation(WEAPONOPERATION current);
    // The ammunition's near damage inside the near range, its far damage beyond the far range and
    // a straight blend between, times the damage multiplier; 0 without ammunition.
    virtual float CalcDamage(const ZItemWeapon* weapon, float distance);
    // The impact strength inside the near range, none beyond the far range, a straight blend
    // between.
    virtual float CalcImpact(const ZItemWeapon* weapon, float distance);
    virtual REFTAB* GetWeaponParts() { return &m_WeaponParts; }
    // Descendants of a muzzle-effect group: "MuzzleFire", "Smoke", "Omni01"; null otherwise.
    virtual ZGEOM* GetMuzzleFire();
    virtual ZGEOM* GetMuzzleSmoke();
    virtual ZGEOM* GetMuzzleLight();
    // Looks up the same descendant as GetMuzzleSmoke.
    virtual ZGEOM* GetCartridge();
    virtual ZGEOM* GetMuzzleEffect();

    ZSDOwner m_SoundSet;
    ZBitfield<WEAPONOPERATION> m_WeaponOperations;
    int32_t m_eWeaponType = WT_PISTOL;
    REFTAB m_AmmoTemplates{8, 0};
    float m_fMuzzleVelocity = 0.0f;
    float m_fPrecisionDeg = 0.0f;
    float m_fNearRange = 0.0f;
    float m_fFarRange = 0.0f;
    float m_fDamageMultiplier = 1.0f;
    float m_fImpact = 0.0f;
    float m_fTimeBetweenShot = 0.5f;
    bool m_bCanFireProjectiles = false;
    bool m_bCanHaveMagazines = true;
    bool m_bSniperMode = false;
    REFTAB m_WeaponParts{8, 0};
    ZGEOMREF m_rMuzzleEffect;
    uint32_t m_lSpare = 0;
    float m_fCartridgeSpeed = 0.0f;
    ZGEOM* m_pMuzzleExit = nullptr;
    ZGEOM* m_pCartridgeEject = nullptr;
    ZGEOM* m_pMuzzleFlash = nullptr;
    ZGEOM* m_pMuzzleSmoke = nullptr;

    static constexpr unsigned kClass = 1050580;
    static const RTP::ZPropertyInfo Info;
};

class ZItemWeapon : public ZItem {
public:
    ZItemWeapon(const char* name, ZBaseGeom* record);
    ~ZItemWeapon() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool SetState(ITEMSTATE state, CCom* values) override;
    void CreateFromTemplate() override;
    bool VerifyItemTemplate(const ZItemTemplate* itemTemplate) override;
    void ClassInit2() override;
    void ClassFrameUpdate() override;
    int ClassCommand(unsigned short id, void* data) override;
    void CopyData(const ZGEOM* source) override;
    // The item's restore, then the saved light and part refs are checked: a part must lie under
    // the weapon, and neither may name the weapon, a group it lies in, a room or the root.
    bool PostLoad(ISerializerStream& stream) override;

    virtual void DestroyItem();
    virtual void SetAmmoTemplate(ZItemTemplateAmmo* ammo);
    // The ammunition template loaded (null when unset, gone or of another class).
    virtual ZItemTemplateAmmo* GetAmmoTemplate() const;
    virtual void SetTarget(const float* point);
    // Copies the aim point out; true when any of it is non-zero.
    virtual bool GetTarget(float* out);
    virtual float* Target() { return m_vTarget; }
    virtual WEAPONOPERATION GetWeaponOperation() const { return m_eWeaponOperation; }
    virtual void SetWeaponOperation(WEAPONOPERATION operation) { m_eWeaponOperation = operation; }
    virtual void SelectNextWeaponOperation();
    // The muzzle exit's local matrix and position.
    virtual void GetFirePosition(float* mat, float* pos);
    virtual ZGEOM* GetMuzzleExitPos();
    virtual void GetRootMuzzleExitPos(float (&out)[3]);
    // The weapon template (null when unset, gone or of another class).
    virtual ZItemTemplateWeapon* GetWeaponTemplate() const;
    virtual bool GetBulletInChamber() const { return m_bBulletInChamber; }
    // Keeps a round only while the magazine holds one.
    virtual void SetBulletInChamber(bool chambered);
    virtual int GetProjectilesInMagazine() const;
    virtual void SetProjectilesInMagazine(int count) { m_lProjectilesInMagazine = count; }
    // The template's magazine size, else the loaded ammunition's, else -1.
    virtual int GetProjectilesPerMagazine();
    virtual bool WeaponReady();
    virtual void SetUseBulletsFromMagazine(bool on) { m_bUseBulletsFromMagazine = on; }
    virtual int GetNumOfBulletsPerReloadCycle() { return 1; }
    virtual void ReloadStart();
    virtual void ReloadEnd();
    virtual void ReloadStartActivateAnimation();
    virtual void ChamberStart();
    virtual void ChamberEnd();
    virtual void FireStart();
    virtual void FireEnd();
    virtual void FireRound();
    virtual void EmptyFire() {}
    virtual void FireRoundActivateAnimation();
    virtual void OnActivateProjectile(ZGEOM*) {}
    // A copy of src in parent (resource kind 'ITEM', with children) at placeFrom's local
    // transform, without item-state events; null when it could not be made.
    virtual ZGEOM* CopyGeom(ZGEOM* src, ZGEOM* placeFrom, ZGROUP* parent, bool activate);

    // Whether the class frame update is on (its event is in the object's event list).
    bool FrameUpdateEnabled();

    float m_vTarget[3] = {0.0f, 0.0f, 0.0f};
    ZGEOMREF m_rAmmoTemplate;
    int32_t m_lProjectilesInMagazine = 0;
    bool m_bBulletInChamber = false;
    int32_t m_lShotsToFire = 0;
    bool m_bFireEnd = false;
    bool m_bReloading = false;
    bool m_bChambering = false;
    bool m_bFiring = false;
    float m_fLastShotTime = 0.0f;
    WEAPONOPERATION m_eWeaponOperation = WO_MANUAL;
    REFTAB* m_pParts = nullptr;
    ZGEOMREF m_rParticleController;
    uint32_t m_lMuzzleFireParticle = 0;
    uint32_t m_lMuzzleSmokeParticle = 0;
    uint32_t m_lCartridgeParticle = 0;
    ZGEOMREF m_rMuzzleLight;
    float m_vMuzzleLightPos[3] = {0.0f, 0.0f, 0.0f};
    ZGEOMREF m_rSlide;
    ZGEOMREF m_rClip;
    bool m_bUseBulletsFromMagazine = true;
    bool m_bSoundOption = true;

    static constexpr unsigned kClass = 1050578;
    static const RTP::ZPropertyInfo Info;
    static ZMessageResolver m_msgActivate;
    static ZMessageResolver m_msgWeaponFired;
    // The shot budget of non-player weapons in one frame.
    static int32_t m_lLastFrameFired;
    static int32_t m_lNumShotsFiredThisFrame;
};
