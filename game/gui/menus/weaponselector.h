// ZWeaponSelector: the briefing's weapon list. Its rows are the header "Costum" with the custom
// weapons the campaign offers, then the header "Standard" with the other weapons (standard
// equipment is never listed); ten rows show at a time. A click packs or unpacks the row's item
// (ZWeaponSelectLogic); the wheel, the arrows and up or down at the list's ends scroll.
//
// Not yet: the buttons, detail buttons, header graphics and arrows as window objects, and the
// focus links between them; the element keeps rows, scroll and focus place as data, and the
// factory does not hand it out.
#pragma once

#include "game/gui/menus/weaponselectlogic.h"
#include "game/gui/xmlmenu/guielement.h"
#include "game/gui/xmlmenu/navigator.h"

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

    // The first set-up empties the suitcase, drops the custom pistol's pick-up form from the
    // available items and fills the history; every set-up builds the rows.
    void Open();
    void Click(int event, int subId, ZXMLGUISystem* system) override;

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
    ZWeaponSelectLogic m_Logic;

private:
    void AddRow(ERowContent content, ETK3ItemType kind);
};

// The weapon details' reset button: its activation asks the detail view to turn, place and fit
// the model afresh; it never takes the focus.
class ZResetWeaponDetails : public ZNavigator {
public:
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    bool SetFocus(bool) override { return false; }
};
