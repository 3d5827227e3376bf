// The sources of the upgrade screens: IUpgradeInterface lists upgrades by index with their state
// (0 buyable, 1 superseded by a better one owned, 2 equipped or owned, 3 bought and not
// equipped, 4 unattainable at the money tier), and buys or toggles them. ZWeaponUpgrade lists
// the selected custom weapon's parts by tier; ZItemUpgrades the eleven equipment improvements.
// Indices wrap by true modulo of the size.
#pragma once

#include "engine/foundation/zstring.h"
#include "game/player/items/tk3itemtype.h"
#include "game/player/items/tk3upgradetype.h"

class ZWeaponUpgradeUtils;

class IUpgradeInterface {
public:
    virtual ~IUpgradeInterface() = default;
    virtual int GetState(int i) = 0;
    virtual int GetTier(int i) = 0;
    virtual zstring GetIconName(int i) = 0;
    virtual int GetSize() = 0;
    virtual void Setup() = 0;
    virtual void Select(int i) = 0;
    virtual bool IsAffordable(int i) = 0;
    virtual const char* GetSmallIcon(int i) = 0;
    virtual const char* GetName(int i) = 0;
    virtual const char* Get3dGroup() = 0;
    virtual void GetPrice(zstring& text, int i) = 0;
    virtual zstring GetLocalePath() = 0;
    // The main button's text key under "AllLevels/Interface/Buttons/".
    virtual const char* GetButtonText(int i) = 0;
    virtual void SetDetailedUpgrade(int) {}
    virtual bool HasDetails() = 0;

    // The background graphic of the upgrade's state.
    const char* GetBackGroundName(int i);
    // False in state 4, true in states 1 to 3, whether affordable in state 0.
    bool CanUseAction(int i);
    // Appends the icon suffix of the upgrade's state.
    void AddIconState(zstring& text, int i);
    // The index within 0 .. size - 1; 0 for an empty source.
    int Wrap(int i);

    // The state's button text key.
    static const char* StateButtonText(int state);
    // Whether the money tier keeps the tier out of reach (the engine option "UnlockAllUpgrades"
    // opens every tier).
    static bool TierLocked(int tier);
};

class ZWeaponUpgrade : public IUpgradeInterface {
public:
    static constexpr int kMaxUpgrades = 16;

    int GetState(int i) override;
    int GetTier(int i) override;
    zstring GetIconName(int i) override;
    int GetSize() override { return m_iCount; }
    // The selected weapon's upgrades ordered by tier, without "Dummy" and "DefaultBarrel".
    void Setup() override;
    void Select(int i) override;
    bool IsAffordable(int i) override;
    const char* GetSmallIcon(int i) override;
    const char* GetName(int i) override;
    const char* Get3dGroup() override;
    void GetPrice(zstring& text, int i) override;
    zstring GetLocalePath() override;
    const char* GetButtonText(int i) override;
    bool HasDetails() override { return true; }

    // The upgrade id at an index (wrapped); UT_Dummy for an empty list.
    int Upgrade(int i);
    // The magazines cannot be taken off once fitted.
    static bool IsPermanent(int upgrade) { return upgrade >= 44 && upgrade <= 46; }

    ZWeaponUpgradeUtils* m_pUtils = nullptr;
    ETK3ItemType m_eWeapon = ETK3ItemType(0);
    EUpgradeType m_aUpgrades[kMaxUpgrades] = {};
    int m_iCount = 0;
};

class ZItemUpgrades : public IUpgradeInterface {
public:
    struct SItemUpgrade {
        ETK3ItemType m_eItem;
        int m_iBit;
        uint32_t m_lSupersededBy;   // bits of the better upgrades of the same item
        int m_iTier;
        const char* m_pName;
        int m_iIcon;                // 0 "Key", 1 "Medicine", 2 "Equipment"
    };
    static constexpr int kCount = 11;
    static const SItemUpgrade s_aUpgrades[kCount];

    int GetState(int i) override;
    int GetTier(int i) override { return s_aUpgrades[Wrap(i)].m_iTier; }
    zstring GetIconName(int i) override;
    int GetSize() override { return kCount; }
    void Setup() override {}
    void Select(int i) override;
    bool IsAffordable(int i) override;
    const char* GetSmallIcon(int i) override;
    const char* GetName(int i) override { return s_aUpgrades[Wrap(i)].m_pName; }
    const char* Get3dGroup() override { return "Item_Upgrades"; }
    void GetPrice(zstring& text, int i) override;
    zstring GetLocalePath() override { return zstring("AllLevels/Upgrades/ItemUpgrades/"); }
    const char* GetButtonText(int i) override;
    bool HasDetails() override { return false; }

    // The record's item kind and bit index.
    void GetUpgrade(int i, ETK3ItemType& item, int& bit);
};
