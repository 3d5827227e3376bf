// The weapon list of the briefing: rows, packing clicks and scrolling.
#include "game/gui/menus/weaponselector.h"

#include "game/campaign/levellinking.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/toolkit/controlsound.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/items/tk3itemtool.h"

void ZWeaponSelector::AddRow(ERowContent content, ETK3ItemType kind)
{
    if (m_iRows < kMaxRows)
        m_aRows[m_iRows++] = {content, kind};
}

void ZWeaponSelector::GetAvailableItems()
{
    m_iRows = 0;
    AddRow(ROW_HeaderCustom, ETK3ItemType(0));
    ZLevelLinking* linking = m_Logic.m_pLevelLinking ? m_Logic.m_pLevelLinking : MenuLevelLinking();
    if (!linking)
        return;
    sSuitcaseItem item{};
    linking->m_iItemCursor = 0;
    while (linking->GetNextAvailableItem(item))
        if (ZTK3ItemTool::IsCustomWeapon(ETK3ItemType(item.item_type)) && !IsItemUpgradeOrDefault(item.item_type))
            AddRow(ROW_Item, ETK3ItemType(item.item_type));
    if (m_iRows == 1)
        m_aRows[0].m_eContent = ROW_HeaderStandard;
    else
        AddRow(ROW_HeaderStandard, ETK3ItemType(0));
    const int beforeStandard = m_iRows;
    linking->m_iItemCursor = 0;
    while (linking->GetNextAvailableItem(item))
        if (!ZTK3ItemTool::IsCustomWeapon(ETK3ItemType(item.item_type)) && !IsItemUpgradeOrDefault(item.item_type))
            AddRow(ROW_Item, ETK3ItemType(item.item_type));
    if (m_iRows == beforeStandard && m_iRows > 0 && m_aRows[m_iRows - 1].m_eContent == ROW_HeaderStandard)
        --m_iRows;
}

void ZWeaponSelector::Open()
{
    ZLevelLinking* linking = m_Logic.m_pLevelLinking ? m_Logic.m_pLevelLinking : MenuLevelLinking();
    if (m_bFirstSetup && linking) {
        linking->ClearSuitcase();
        linking->RemoveAvailableItem(Custom_Pistol_PICKUP);
    }
    GetAvailableItems();
    m_iFocusPos = 2;
    if (m_bFirstSetup)
        m_Logic.CreateDefaultHistory();
    m_bFirstSetup = false;
}

bool ZWeaponSelector::ScrollDown()
{
    if (m_iScroll + kVisibleRows >= m_iRows)
        return false;
    ControlMenuSound(4, false);
    ++m_iScroll;
    return true;
}

bool ZWeaponSelector::ScrollUp()
{
    if (m_iScroll < 1)
        return false;
    ControlMenuSound(4, false);
    --m_iScroll;
    return true;
}

void ZWeaponSelector::Click(int event, int subId, ZXMLGUISystem*)
{
    const int id = subId;
    if (event == ZW_SELECT && id >= 0 && id <= 320) {
        ControlMenuSound(0, false);
        m_Logic.WeaponClicked(ETK3ItemType(id));
        return;
    }
    if (event == ZW_SELECT && id >= kDetailIdBase && id <= kDetailIdBase + 999) {
        OpenWindow("WeaponDetailsMenu", true, false);
        return;
    }
    if (event == ZW_MWHEELDOWN || (event == ZW_DOWN && m_iFocusPos == 0) || (event == ZW_SELECT && id == kArrowDown)) {
        ScrollDown();
        return;
    }
    if (event == ZW_DOWN)
        return;
    if (event == ZW_MWHEELUP || (event == ZW_UP && m_iFocusPos == 1) || (event == ZW_SELECT && id == kArrowUp))
        ScrollUp();
}

void ZResetWeaponDetails::Click(int event, int subId, ZXMLGUISystem* system)
{
    if (event != m_iActivateButton) {
        ZNavigator::Click(event, subId, system);
        return;
    }
    if (ZTK3MenuElements* store = ZTK3MenuElements::Instance())
        store->m_bResetDetailView = 1;
}
