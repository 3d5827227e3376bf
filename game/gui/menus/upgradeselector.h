// ZUpgradeSelector: the carousel of an upgrade screen. Six slots 92 units apart show the source's
// upgrades around the focused one (slot 2, the centre), each with its state and its 1-based
// place in the wrapped list; a move glides the strip one slot over 307/1024 s, during which input
// is ignored. Leaving with cancel restores the equipment records, the custom weapons' records
// and the money as they were when the screen opened. The main button between the arrows buys,
// equips or takes off the centre upgrade.
#pragma once

#include "engine/objects/valueeasing.h"
#include "game/campaign/campaignrecord.h"
#include "game/gui/menus/upgradesource.h"
#include "game/gui/xmlmenu/guielement.h"
#include "game/gui/xmlmenu/navigator.h"

#include <memory>

class ZBUTTON;
class ZColorSet;
class ZResourceManager;
class ZWINGROUP;

class ZUpgradeSelector : public IGUIElement {
public:
    enum EMovement { MOVE_None = 0, MOVE_Right = 1, MOVE_Left = 2 };
    static constexpr int kSlots = 6;
    static constexpr float kSlotSpacing = 92.0f;
    static constexpr int kSlideTicks = 307;
    static constexpr int kBackupKinds = 18;
    static const int s_aBackupKinds[kBackupKinds];
    // Sub ids of the arrows.
    static constexpr int kLeftArrow = 1;
    static constexpr int kRightArrow = 2;

    static constexpr float kCarouselOffset = 52.0f;
    // The draw priority of a slot's icon and tier mark (over its background).
    static constexpr int kSlotArtPriority = 12;

    // One carousel slot: whether it shows anything (not for an empty source), the upgrade index
    // it shows, its place number and its x in the carousel; and its window objects: its group
    // with the grey frame and the number, made once, and the background, icon, tier graphic
    // and overlay, taken anew for each layout.
    struct SWeaponUpgrade {
        bool m_bShown = false;
        int m_iIndex = 0;
        int m_iNumber = 0;
        int m_iState = 0;
        float m_fX = 0.0f;
        bool m_bCentre = false;

        ZWINGROUP* m_pGroup = nullptr;
        ZWINGROUP* m_pNumber = nullptr;
        ZWINGROUP* m_pFrame = nullptr;
        ZWINGROUP* m_pBackground = nullptr;
        ZWINGROUP* m_pIcon = nullptr;
        ZWINGROUP* m_pTier = nullptr;
        ZWINGROUP* m_pOverlay = nullptr;

        // Graphic names may be null (none taken).
        void Setup(const float* pos, const char* background, const char* icon, ZResourceManager* manager,
                   ZWINGROUP* parent, const char* tierGraphic, const char* overlay);
        void SetPos(const float* pos);
        void SetNumber(int n);
        void ReleaseResources(ZResourceManager* manager);
    };

    explicit ZUpgradeSelector(std::unique_ptr<IUpgradeInterface> source) : m_pSource(std::move(source)) {}

    // NonBuyableColorSet, TierColorSet.
    void readParams(const char** attributes, ZMenuElements* elements) override;
    // The backup and the first upgrade when the window opens; the element's and the carousel's
    // groups, the main button, the white frame and the arrows; the carousel laid out. The focus
    // enters through the main button.
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    // Lowers by n the draw priority of every window object of the group above priority 4.
    static void LowerPrio(ZWINGROUP* group, int n);

    // When `opening`, the backup is taken and the focus goes to the first upgrade; then the source
    // is set up and the carousel laid out.
    void Open(bool opening);
    void Update(bool selected) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    // The main button takes the focus.
    bool SetFocus(bool on) override;
    void Cancel() override;
    void Invalidate() override { SetupGraphics(MOVE_None); }

    void MoveLeft();
    void MoveRight();
    void Select();
    void SetupGraphics(EMovement movement);
    void Backup();
    // The 1-based place of an index after wrapping.
    int GetUpgradeNumber(int i) { return m_pSource->Wrap(i) + 1; }
    // The main button's text key.
    const char* ButtonText() { return m_pSource->GetButtonText(m_iFocus); }

    std::unique_ptr<IUpgradeInterface> m_pSource;
    int m_iFocus = 0;
    EMovement m_eLastMove = MOVE_None;
    bool m_bSliding = false;
    ZMapping m_Slide;
    SWeaponUpgrade m_aSlots[kSlots];
    // The records of the backed-up kinds and whether each existed; the money.
    sSuitcaseItem m_aBackup[kBackupKinds] = {};
    bool m_abBackupExisted[kBackupKinds] = {};
    int m_iBackupMoney = 0;

    ZColorSet* m_pNonBuyableColorSet = nullptr;
    ZColorSet* m_pTierColorSet = nullptr;
    ZResourceManager* m_pResources = nullptr;
    ZWINGROUP* m_pGroup = nullptr;
    ZWINGROUP* m_pCarousel = nullptr;
    ZBUTTON* m_pMainButton = nullptr;
    ZBUTTON* m_pLeftArrow = nullptr;
    ZBUTTON* m_pRightArrow = nullptr;
    ZWINGROUP* m_pWhiteFrame = nullptr;
    ZWINGROUP* m_pFocused = nullptr;

private:
    void CentreTierColour();
    void SetupMainButton();
};

// The upgrade screen of the equipment improvements.
class ZItemUpgradeSelector : public ZUpgradeSelector {
public:
    ZItemUpgradeSelector() : ZUpgradeSelector(std::make_unique<ZItemUpgrades>()) {}
};

// The upgrade screen of the custom weapon the upgrade utils have selected.
class ZWeaponUpgradeSelector : public ZUpgradeSelector {
public:
    ZWeaponUpgradeSelector() : ZUpgradeSelector(std::make_unique<ZWeaponUpgrade>()) {}
};

// The confirm button of "UpgradeDependencyDialog": buys the pending weapon upgrade with what it
// requires, fits it, closes the dialog and lays out the screen below anew.
class ZBuyUpgrade : public ZNavigator {
public:
    void Click(int event, int subId, ZXMLGUISystem* system) override;
};
