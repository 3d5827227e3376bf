// The scene's weapon-upgrade tree: ZTK3WeaponUpgradeControl holds one ZTK3WeaponUpgradeWeapon
// set per custom weapon, found among its children by name; a set holds one ZTK3WeaponUpgrade
// per upgrade kind; an upgrade carries value-changing routines (ZTK3WeaponUpgradeProperty) and
// a built-in effect of its kind and lists of the model bones it shows and hides.
// ZTK3WeaponUpgradeGeom only names a kind. Applying an upgrade list walks the tree.
// Main thread only.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zstdobj.h"
#include "game/player/items/tk3upgradetype.h"

#include <cstdint>

class ZTK3ItemWeaponCustom;

enum EUpgradeTier : int32_t { UPGRADE_TIER1 = 0, UPGRADE_TIER2 = 1, UPGRADE_TIER3 = 2, UPGRADE_TIER4 = 3, UPGRADE_TIER5 = 4 };

class ZTK3WeaponUpgrade : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void CopyData(const ZGEOM* source) override;

    // With properties, the upgrade's routines change their values ("ApplyWeaponUpgrade"); then
    // the built-in effect of its kind.
    void ApplyUpgrade(ZTK3ItemWeaponCustom* weapon, bool properties);

    EUpgradeType GetType() const { return EUpgradeType(m_eType); }

    float m_fValue = 0.0f;
    int32_t m_eType = UT_Dummy;  // EUpgradeType
    REFTAB m_RequiredUpgrades{4, 0};  // geoms naming the kinds it requires (upgrades or upgrade geoms)
    REFTAB m_ExcludedUpgrades{4, 0};  // and the kinds it excludes; the campaign's upgrade rules read both
    REFTAB m_ShowBones{4, 0};    // geoms named after the bones the upgrade shows
    REFTAB m_HideBones{4, 0};    // and hides
    EUpgradeTier m_eTier = UPGRADE_TIER1;

    static constexpr unsigned kClass = 2098230;
    static const RTP::ZPropertyInfo Info;
};

class ZTK3WeaponUpgradeWeapon : public ZGROUP {
public:
    using ZGROUP::ZGROUP;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    // The first child upgrade of that kind, else null.
    ZTK3WeaponUpgrade* GetUpgrade(EUpgradeType type);
    // Each geom of the default-bone list names a bone the bare weapon shows.
    void ApplyDefaultBones(ZTK3ItemWeaponCustom* weapon);

    REFTAB m_DefaultBones{4, 0};

    static constexpr unsigned kClass = 1049664;
    static const RTP::ZPropertyInfo Info;
};

class ZTK3WeaponUpgradeControl : public ZGROUP {
public:
    // The most recently made control is the game data's.
    ZTK3WeaponUpgradeControl(const char* name, ZBaseGeom* record);
    ~ZTK3WeaponUpgradeControl() override;

    KVN_GEOM_CLASS_IDENTITY()
    void ClassInit() override;

    void InitWeaponReferences();
    static EWeaponTypes GetWeaponType(const char* name);
    ZTK3WeaponUpgrade* GetUpgrade(EWeaponTypes weapon, EUpgradeType type);
    // Adds the set's upgrades to `out` in child order (virtual: the campaign's rules are tested on
    // lists of their own).
    virtual void GetUpgradeList(EWeaponTypes weapon, REFTAB* out);
    // Applies each kind of the list in order; a kind the set lacks is taken out of the list.
    void ApplyUpgrades(EWeaponTypes weapon, ZTK3ItemWeaponCustom* item, REFTAB* list, bool properties);
    // The upgrade's effect, its shown then its hidden bones, then the submachine gun's fix.
    bool ApplyUpgrade(EWeaponTypes weapon, ZTK3ItemWeaponCustom* item, EUpgradeType type, bool properties);
    void AddVisibleBonesFromUpgrade(ZTK3ItemWeaponCustom* item, ZTK3WeaponUpgrade* upgrade);
    void HideVisibleBonesFromUpgrade(ZTK3ItemWeaponCustom* item, ZTK3WeaponUpgrade* upgrade);
    void ApplyDefaultUpgrades(EWeaponTypes weapon, ZTK3ItemWeaponCustom* item);
    // The submachine gun's silencers and laser sight come as two bones each (normal and short
    // barrel); the one that does not fit is taken out of the visible list.
    void FixCustomSMGBones(EWeaponTypes weapon, ZTK3ItemWeaponCustom* item, EUpgradeType type);

    // The game data's upgrade control; null without the game's game data.
    static ZTK3WeaponUpgradeControl* Get();

    ZTK3WeaponUpgradeWeapon* m_apWeapons[5] = {};

    static constexpr unsigned kClass = 1049655;
};

class ZTK3WeaponUpgradeGeom : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    int32_t m_eType = UT_Dummy;  // EUpgradeType

    static constexpr unsigned kClass = 2098252;
    static const RTP::ZPropertyInfo Info;
};
