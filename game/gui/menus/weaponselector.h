// ZWeaponSelector: the briefing's weapon list. Its rows are the header "Costum" with the custom
// weapons the campaign offers, then the header "Standard" with the other weapons (standard
// equipment is never listed); ten rows show at a time as item buttons, each followed by a detail
// button while the mouse additions are on. A click packs or unpacks the row's item
// (ZWeaponSelectLogic); the wheel, the arrows and up or down at the list's ends scroll; the
// focused row names the kind the detail view shows. Item buttons show the item's HUD sprite in
// their "WeaponIcon" pictures when the scene has a sprite creator.
#pragma once

#include <cstdint>
#include <vector>

#include "game/gui/menus/weaponselectlogic.h"
#include "game/gui/xmlmenu/guielement.h"
#include "game/gui/xmlmenu/navigator.h"

class ZBUTTON;
class ZButtonGraphic;
class ZResourceManager;
class ZSpriteCreator;
class ZWINGROUP;
class ZWINOBJ;

class ZWeaponSelector : public IGUIElement {
public:
    enum ERowContent { ROW_HeaderCustom = 0, ROW_HeaderStandard = 1, ROW_Item = 2 };
    struct SRow {
        ERowContent m_eContent;
        ETK3ItemType m_eKind;
    };
    static constexpr int kMaxRows = 128;
    static constexpr int kVisibleRows = 10;
    static constexpr int kDetailIdBase = 1000;
    static constexpr int kArrowUp = 2000;
    static constexpr int kArrowDown = 2001;

    static constexpr int kDetailOffset = 247;
    static constexpr int kRowDistance = 35;

    void readParams(const char** attributes, ZMenuElements* elements) override;
    // Open(), then the headers, the arrows and the layout.
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    // The detail buttons follow the input device; the focus place and the shown kind follow the
    // focused control.
    void Update(bool selected) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    // The first item button takes the focus; false without one.
    bool SetFocus(bool on) override;
    void ReleaseResources(ZResourceManager* resources) override;

    // The first set-up empties the suitcase, drops the custom pistol's pick-up form from the
    // available items and fills the history; every set-up builds the rows.
    void Open();
    // The buttons and headers of the visible rows from m_iScroll, the focus by m_iFocusPos.
    void SetupGraphics();

    // Shows or hides the header's separator and text at row offset y.
    void SetupHeader(ERowContent content, bool show, float y);
    // Every "WeaponIcon" picture in the group draws with the prim, scaled to 0.8; the pictures'
    // former prims and scales are kept until the buttons are given back.
    void ChangePrim(ZWINGROUP* group, uint32_t prim);
    // A "WeaponIcon" picture ChangePrim changed, with the prims and scale it had before.
    struct SChangedIcon {
        ZWINOBJ* m_pIcon;
        float m_vScale[2];
        std::vector<uint32_t> m_Prims;
    };

    // The rows from the campaign's available items.
    void GetAvailableItems();
    // Scrolls one row when the list allows; true when it moved.
    bool ScrollDown();
    bool ScrollUp();

    SRow m_aRows[kMaxRows] = {};
    int m_iRows = 0;
    int m_iScroll = 0;
    // 2 focus inside the list, 1 on the first visible row, 0 on the last.
    int m_iFocusPos = 2;
    bool m_bFirstSetup = true;
    // The focused control has no right neighbour.
    bool m_bNoRightLink = false;
    ZWeaponSelectLogic m_Logic;

    ZButtonGraphic* m_pButtonGraphicUp = nullptr;
    ZButtonGraphic* m_pButtonGraphicDown = nullptr;
    ZButtonGraphic* m_pButtonGraphicUpgrade = nullptr;
    int m_iActivateDetails = -1;
    int m_iHeaderOffset = 195;
    float m_vArrow[2] = {};
    zstring m_RightFocus;

    ZBUTTON* m_apItemButtons[kVisibleRows] = {};
    ZBUTTON* m_apDetailButtons[kVisibleRows] = {};
    int m_iButtons = 0;
    ZWINGROUP* m_apHeaders[2] = {};
    ZWINGROUP* m_apSeparators[2] = {};
    ZSpriteCreator* m_pSprites = nullptr;
    ZBUTTON* m_pUp = nullptr;
    ZBUTTON* m_pDown = nullptr;
    ZResourceManager* m_pResources = nullptr;
    ZWINGROUP* m_pParent = nullptr;
    float m_vSetupPos[2] = {};

    // The selector that laid out the detail buttons last, and whether they were shown then.
    static ZWeaponSelector* s_pDetailLayout;
    static bool s_bDetailShown;

private:
    void AddRow(ERowContent content, ETK3ItemType kind);
    void ReleaseButtons();
    // Gives the changed icons their former prims and scales back.
    void RestoreIcons();
    std::vector<SChangedIcon> m_ChangedIcons;
    void ShowDetailButtons(bool show);
};

// The weapon details' reset button: its activation asks the detail view to turn, place and fit
// the model afresh; it never takes the focus.
class ZResetWeaponDetails : public ZNavigator {
public:
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    bool SetFocus(bool) override { return false; }
};
