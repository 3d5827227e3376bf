// The weapon list of the briefing: rows, their buttons, packing clicks and scrolling.
#include "game/gui/menus/weaponselector.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/gamedata.h"
#include "game/campaign/levellinking.h"
#include "game/gui/hud/spritecreator.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/controlsound.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/toolkit/winobj.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/items/tk3itemtool.h"
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>
#include <utility>

// Shared by the selectors: an Update that finds null or another selector here lays out its own
// detail buttons again.
ZWeaponSelector* ZWeaponSelector::s_pDetailLayout = nullptr;
bool ZWeaponSelector::s_bDetailShown = false;

namespace {

// The mouse additions: the pc_mouse setting on and the input not pad-style.
bool WeaponSelectorMouseAdditions()
{
    const SSettingsSDL* settings = Settings();
    return settings && settings->m_bPcMouse && !(g_pSysInterface && g_pSysInterface->m_bGamepadActive);
}

// The setting alone, whatever the input device. SetupGraphics creates the detail buttons by this
// test, so that Update can show or hide them on a change of device without building the rows
// again.
bool WeaponSelectorPcMouse()
{
    const SSettingsSDL* settings = Settings();
    return settings && settings->m_bPcMouse;
}

ZWINDOWS* WeaponSelectorWindows()
{
    ZGEOM* found = GuiSceneGeom("MenuZWindows");
    return found && found->IsA<ZWINDOWS>() ? static_cast<ZWINDOWS*>(found) : nullptr;
}

void WeaponSelectorPlace(ZWINGROUP* group, float x, float y)
{
    if (!group)
        return;
    const float at[3] = {x, y, 0.0f};
    group->SetPos(at);
}

void WeaponSelectorShow(ZWINGROUP* group, bool on)
{
    if (group)
        group->Hide(!on);
}

// Walks the group's children depth first; a geom that is no group ends the recursion. The name is
// compared over its first 10 characters, so "WeaponIcon2" matches too. Records are appended in the
// order of the changes, which RestoreIcons relies on.
void WeaponSelectorIcons(ZGEOM* geom, uint32_t prim, std::vector<ZWeaponSelector::SChangedIcon>& changed)
{
    if (!geom || !geom->IsA<ZGROUP>())
        return;
    for (ZBaseGeom* r = static_cast<ZGROUP*>(geom)->m_pFirstChild; r; r = r->Next()) {
        ZGEOM* child = r->m_pGeom;
        if (!child)
            continue;
        const char* name = child->GetName();
        if (child->IsA<ZWINOBJ>() && name && SDL_strncmp(name, "WeaponIcon", 10) == 0) {
            auto* icon = static_cast<ZWINOBJ*>(child);
            // The picture goes back to a pool its next user takes it from as it is: keep what it was.
            ZWeaponSelector::SChangedIcon was{icon, {icon->m_vScale[0], icon->m_vScale[1]}, {}};
            // The prims are copied out here because SetPrim below replaces them; a pointer to the
            // list would not keep the old values.
            if (icon->m_pPrimList)
                was.m_Prims.assign(icon->m_pPrimList, icon->m_pPrimList + icon->m_nSpriteArrays);
            changed.push_back(std::move(was));
            const float scale[2] = {0.8f, 0.8f};
            icon->SetPrim(prim);
            icon->SetScale(scale, false);
        }
        WeaponSelectorIcons(child, prim, changed);
    }
}

}  // namespace

// Rows beyond kMaxRows are dropped without notice, so m_iRows stays a valid bound for m_aRows.
void ZWeaponSelector::AddRow(ERowContent content, ETK3ItemType kind)
{
    if (m_iRows < kMaxRows)
        m_aRows[m_iRows++] = {content, kind};
}

// Walks the available items twice, custom weapons first and the others second, putting a header
// ahead of each group and taking it back when the group is empty. Two custom and three standard
// weapons give 7 rows: header, 2 items, header, 3 items.
void ZWeaponSelector::GetAvailableItems()
{
    m_iRows = 0;
    AddRow(ROW_HeaderCustom, ETK3ItemType(0));
    ZLevelLinking* linking = m_Logic.m_pLevelLinking ? m_Logic.m_pLevelLinking : MenuLevelLinking();
    if (!linking)
        return;
    sSuitcaseItem item{};
    // The cursor belongs to the campaign and keeps its place between calls, so each of the two
    // walks rewinds it first.
    linking->m_iItemCursor = 0;
    while (linking->GetNextAvailableItem(item))
        if (ZTK3ItemTool::IsCustomWeapon(ETK3ItemType(item.item_type)) && !IsItemUpgradeOrDefault(item.item_type))
            AddRow(ROW_Item, ETK3ItemType(item.item_type));
    // Only the first header is there, so no custom weapon was found: row 0 is turned into the
    // standard header instead of leaving an empty custom group above it.
    if (m_iRows == 1)
        m_aRows[0].m_eContent = ROW_HeaderStandard;
    else
        AddRow(ROW_HeaderStandard, ETK3ItemType(0));
    const int beforeStandard = m_iRows;
    linking->m_iItemCursor = 0;
    while (linking->GetNextAvailableItem(item))
        if (!ZTK3ItemTool::IsCustomWeapon(ETK3ItemType(item.item_type)) && !IsItemUpgradeOrDefault(item.item_type))
            AddRow(ROW_Item, ETK3ItemType(item.item_type));
    // No standard weapon followed, so the trailing header goes; with no weapons at all the list
    // ends up with 0 rows.
    if (m_iRows == beforeStandard && m_iRows > 0 && m_aRows[m_iRows - 1].m_eContent == ROW_HeaderStandard)
        --m_iRows;
}

void ZWeaponSelector::Open()
{
    ZLevelLinking* linking = m_Logic.m_pLevelLinking ? m_Logic.m_pLevelLinking : MenuLevelLinking();
    // This comes before GetAvailableItems so that the removed pick-up gets no row, and before
    // CreateDefaultHistory so that the history is read from the emptied suitcase.
    if (m_bFirstSetup && linking) {
        linking->ClearSuitcase();
        linking->RemoveAvailableItem(Custom_Pistol_PICKUP);
    }
    GetAvailableItems();
    // The scroll position survives from an earlier set-up and is fitted to the new row count: 14
    // rows allow at most 4, and 10 rows or fewer give 0.
    m_iScroll = SDL_max(0, SDL_min(m_iScroll, m_iRows - kVisibleRows));
    m_iFocusPos = 2;
    if (m_bFirstSetup)
        m_Logic.CreateDefaultHistory();
    m_bFirstSetup = false;
}

// A missing attribute leaves its member as it was. m_iActivateDetails then stays at -1, which
// Click takes as no activation event, and a missing upgrade graphic is looked up by its default
// name in SetupGraphics.
void ZWeaponSelector::readParams(const char** attributes, ZMenuElements* elements)
{
    IGUIElement::readParams(attributes, elements);
    if (elements) {
        if (const char* name = GetAttr(attributes, "ButtonGraphicUp"))
            m_pButtonGraphicUp = elements->GetButtonGraphic(name);
        if (const char* name = GetAttr(attributes, "ButtonGraphicDown"))
            m_pButtonGraphicDown = elements->GetButtonGraphic(name);
        if (const char* name = GetAttr(attributes, "ButtonGraphicUpgrade"))
            m_pButtonGraphicUpgrade = elements->GetButtonGraphic(name);
    }
    ReadActivateButton(m_iActivateDetails, attributes, "ActivateDetails");
    ReadInt(m_iHeaderOffset, attributes, "HeaderOffset");
    ReadV2(m_vArrow, attributes, "Arrow");
    ReadText(m_RightFocus, "RightFocus", attributes);
}

ZGUIElementLink ZWeaponSelector::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    // Has to be tested before Open(), which clears m_bFirstSetup.
    if (m_bFirstSetup)
        if (ZXMLGUISystem* gui = GameGUISystem())
            gui->Set2DBackgroundCamClear(true);
    m_pResources = resources;
    m_pParent = parent;
    m_vSetupPos[0] = position[0];
    m_vSetupPos[1] = position[1];
    Open();
    if (!resources)
        return ZGUIElementLink();
    const uint32_t shadow = m_bShadow ? 1u : 0u;
    ZGEOM* sprites = GuiSceneGeom("rSpriteCreator");
    m_pSprites = sprites && sprites->IsA<ZSpriteCreator>() ? static_cast<ZSpriteCreator*>(sprites) : nullptr;
    for (int h = 0; h < 2; ++h) {
        // Separators are fetched again only after ReleaseResources has set them to null.
        if (!m_apSeparators[h])
            m_apSeparators[h] = resources->GetGraphic(position, m_pColorSet, parent, "WSSeperator*", m_eAlignment, -1);
        // Separators and headers start hidden; SetupGraphics shows those whose row is in the
        // visible window.
        WeaponSelectorShow(m_apSeparators[h], false);
        m_apHeaders[h] = resources->GetTextGroup(position, m_pColorSet, parent, 9u, m_eFont, m_bShadow, 1);
        if (ZLINEOBJ* line = GetFirstLineObj(m_apHeaders[h]))
            line->SetText(MenuLocalText("AllLevels/Interface", h == 0 ? "Costum" : "Standard"));
        WeaponSelectorShow(m_apHeaders[h], false);
    }
    const float up[2] = {position[0] + m_vArrow[0], position[1] + m_vArrow[1]};
    const float down[2] = {up[0], up[1] + 13.0f};
    // The font sits in the upper 32 bits above the constant 9: font 3 gives 0x300000009. The inner
    // cast to 32 bits keeps a negative value from spreading further up.
    const uint64_t kindsAndFont = 9u | (uint64_t(uint32_t(m_eFont)) << 32);
    if (m_pButtonGraphicUp)
        m_pUp = resources->GetButton(up, m_pColorSet, parent, GenerateSubId(kArrowUp), nullptr, nullptr, m_eAlignment,
                                     m_pButtonGraphicUp, kindsAndFont, shadow);
    if (m_pButtonGraphicDown)
        m_pDown = resources->GetButton(down, m_pColorSet, parent, GenerateSubId(kArrowDown), nullptr, nullptr,
                                       m_eAlignment, m_pButtonGraphicDown, kindsAndFont, shadow);
    SetupGraphics();
    // The reported size is fixed at 247 by 350, ten rows of 35, however many rows are filled. The
    // link names the first item button and, in slot 3, the last one; both are null when no item
    // row is visible.
    const float size[2] = {float(kDetailOffset), float(kVisibleRows * kRowDistance)};
    ZGUIElementLink link(size, m_iButtons ? m_apItemButtons[0] : nullptr);
    link.m_apControls[3] = m_iButtons ? m_apItemButtons[m_iButtons - 1] : nullptr;
    return link;
}

void ZWeaponSelector::ReleaseButtons()
{
    // The icons belong to the buttons, so they are restored while the buttons are still held. Once
    // released, a button may be handed out again with its picture as it stands.
    RestoreIcons();
    for (int b = 0; b < kVisibleRows; ++b) {
        if (m_pResources) {
            m_pResources->ReleaseButton(m_apItemButtons[b]);
            m_pResources->ReleaseButton(m_apDetailButtons[b]);
        }
        m_apItemButtons[b] = m_apDetailButtons[b] = nullptr;
    }
    m_iButtons = 0;
}

// Rebuilds the visible window from scratch: it notes the focused row, gives the old buttons back,
// creates new ones and sets the focus again. Setup and both scroll methods use it. Without a
// resource manager it does nothing.
void ZWeaponSelector::SetupGraphics()
{
    if (!m_pResources)
        return;
    ZWINDOWS* windows = WeaponSelectorWindows();
    ZWINGROUP* focused = windows ? windows->GetFocusedControl() : nullptr;
    int focusedRow = -1;
    // Found before ReleaseButtons, which clears the pointers compared here. The index counts item
    // buttons, not rows, since header rows have no button.
    for (int b = 0; b < m_iButtons; ++b)
        if (focused == m_apItemButtons[b] || focused == m_apDetailButtons[b])
            focusedRow = b;
    ReleaseButtons();
    SetupHeader(ROW_HeaderCustom, false, 0.0f);
    SetupHeader(ROW_HeaderStandard, false, 0.0f);
    const bool details = WeaponSelectorPcMouse();
    ZButtonGraphic* detailGraphic = m_pButtonGraphicUpgrade;
    if (!detailGraphic)
        if (ZMenuElements* elements = g_pGameData ? g_pGameData->m_pMenuElements : nullptr)
            detailGraphic = elements->GetButtonGraphic("ButtonGraphicUpgrade");
    const uint64_t kindsAndFont = 9u | (uint64_t(uint32_t(m_eFont)) << 32);
    const uint32_t shadow = m_bShadow ? 1u : 0u;
    const float x = m_vSetupPos[0];
    float y = m_vSetupPos[1] - 1.0f;
    // A header takes up a row's height but no button slot. With the header in row 0 and no scroll,
    // row 1 becomes button 0 at the set-up position plus 34 (-1 + 35).
    for (int r = m_iScroll; r < m_iRows && r < m_iScroll + kVisibleRows; ++r, y += float(kRowDistance)) {
        const SRow& row = m_aRows[r];
        if (row.m_eContent != ROW_Item) {
            SetupHeader(row.m_eContent, true, y);
            continue;
        }
        const float at[2] = {x, y};
        // The kind serves as the sub id, which lets Click and Update get the item back from the
        // control without a look-up in m_aRows.
        ZBUTTON* button = m_pResources->GetButton(at, m_pColorSet, m_pParent, GenerateSubId(int(row.m_eKind)), nullptr,
                                                  nullptr, m_eAlignment, m_pButtonGraphic, kindsAndFont, shadow);
        if (!button)
            break;
        const char* name = ZTK3ItemTool::GetTK3ItemName(row.m_eKind);
        char folder[160];
        SDL_snprintf(folder, sizeof folder, "AllLevels/Items/%s", name ? name : "");
        const char* text = MenuLocalText(folder, "Shortname");
        button->SetText(text ? text : "");
        const int sprite = ZTK3ItemTool::GetTK3OSDSpriteID(row.m_eKind);
        // Sprite 18, an index outside the table and a sprite without an array leave the button's
        // own picture in place.
        if (m_pSprites && sprite != 18 && sprite >= 0 && sprite < kHudSpriteKinds && m_pSprites->m_aKinds[sprite].m_lArray)
            ChangePrim(button, m_pSprites->m_aKinds[sprite].m_lArray);
        const int n = m_iButtons++;
        m_apItemButtons[n] = button;
        if (n > 0)
            LinkVertical(m_apItemButtons[n - 1], button);
        // The detail slot stays null in this case, and ShowDetailButtons passes over such rows.
        if (!details)
            continue;
        // Detail ids are the kind plus 1000, so kind 12 has item id 12 and detail id 1012. The
        // detail buttons form a vertical chain of their own; the links across to the items are
        // made in ShowDetailButtons.
        const float detailAt[2] = {x + float(kDetailOffset), y};
        ZBUTTON* detail = m_pResources->GetButton(detailAt, m_pColorSet, m_pParent,
                                                  GenerateSubId(kDetailIdBase + int(row.m_eKind)), nullptr, nullptr,
                                                  m_eAlignment, detailGraphic, kindsAndFont, shadow);
        m_apDetailButtons[n] = detail;
        if (n > 0)
            LinkVertical(m_apDetailButtons[n - 1], detail);
    }
    s_pDetailLayout = nullptr;   // the next update shows or hides the new detail buttons
    WeaponSelectorShow(m_pUp, m_iScroll != 0);
    // With 14 rows the down arrow shows up to scroll 3 and is hidden at 4, where the last row is
    // visible.
    WeaponSelectorShow(m_pDown, m_iScroll + kVisibleRows < m_iRows);
    // The focus stays on its row: the first or the last one for a scroll from there.
    if (windows && m_iButtons > 0 && focusedRow >= 0) {
        // m_iFocusPos still holds the place from before the rebuild. A row in the middle keeps its
        // button index, cut to the last button when a header has scrolled in and left fewer. The
        // focus goes to the item button even if the detail button had it.
        const int row = m_iFocusPos == 1 ? 0 : m_iFocusPos == 0 ? m_iButtons - 1 : SDL_min(focusedRow, m_iButtons - 1);
        windows->SetFocusedControl(m_apItemButtons[row]);
    }
}

void ZWeaponSelector::SetupHeader(ERowContent content, bool show, float y)
{
    const int h = content == ROW_HeaderCustom ? 0 : 1;
    // Hiding leaves the old position alone, so callers may pass any y with it.
    if (show) {
        WeaponSelectorPlace(m_apSeparators[h], m_vSetupPos[0] + 1.0f, y - 5.0f);
        WeaponSelectorPlace(m_apHeaders[h], m_vSetupPos[0] + float(m_iHeaderOffset), y + 8.0f);
    }
    WeaponSelectorShow(m_apSeparators[h], show);
    WeaponSelectorShow(m_apHeaders[h], show);
}

void ZWeaponSelector::ChangePrim(ZWINGROUP* group, uint32_t prim)
{
    WeaponSelectorIcons(group, prim, m_ChangedIcons);
}

void ZWeaponSelector::RestoreIcons()
{
    // Latest first, so a picture changed twice ends as it was before the first change.
    for (auto it = m_ChangedIcons.rbegin(); it != m_ChangedIcons.rend(); ++it) {
        ZWINOBJ* icon = it->m_pIcon;
        // Writes into the icon's present arrays and stops at the shorter of the saved and the
        // present count, as the icon may hold a different number of prims by now.
        for (size_t i = 0; icon->m_pPrimList && i < it->m_Prims.size() && i < icon->m_nSpriteArrays; ++i) {
            icon->m_pPrimList[i] = it->m_Prims[i];
            if (icon->m_pSpriteArrays)
                icon->m_pSpriteArrays[i].m_lPrim = it->m_Prims[i];
        }
        icon->SetScale(it->m_vScale, false);
        // The prims were written directly, so the icon is marked as changed and its extents are
        // recalculated here.
        icon->m_nFlags |= ZWINOBJ::kFlagChanged;
        icon->RecalcMaxMin();
    }
    m_ChangedIcons.clear();
}

// Joins each item to its detail button and shows it, or cuts the way to the right and hides it.
// When hiding, the detail's link back to the left may stay, because the focus is moved off it.
void ZWeaponSelector::ShowDetailButtons(bool show)
{
    ZWINDOWS* windows = WeaponSelectorWindows();
    for (int b = 0; b < m_iButtons; ++b) {
        ZBUTTON* item = m_apItemButtons[b];
        ZBUTTON* detail = m_apDetailButtons[b];
        if (!item || !detail)
            continue;
        if (show) {
            item->SetNextFocus(detail, ZCONTROL::FOCUS_Right);
            detail->SetNextFocus(item, ZCONTROL::FOCUS_Left);
        } else {
            // The focus array starts at direction 1, hence the index minus one. With this link
            // gone, Update sets m_bNoRightLink on the item, which lets Click move on to the
            // RightFocus element.
            item->m_arFocus[ZCONTROL::FOCUS_Right - 1] = 0;
            if (windows && windows->GetFocusedControl() == detail)
                windows->SetFocusedControl(item);
        }
        WeaponSelectorShow(detail, show);
    }
    // Remembered so that Update repeats the work only after a rebuild, a change of selector or a
    // change of input device.
    s_pDetailLayout = this;
    s_bDetailShown = show;
}

void ZWeaponSelector::Update(bool selected)
{
    if (selected)
        ControlMenuSound(1, false);
    ZWINDOWS* windows = WeaponSelectorWindows();
    if (!windows)
        return;
    // Done before the focused control is read, since hiding the detail buttons can move the focus
    // to an item.
    const bool wanted = WeaponSelectorMouseAdditions();
    if (s_pDetailLayout != this || s_bDetailShown != wanted)
        ShowDetailButtons(wanted);
    ZWINGROUP* focused = windows->GetFocusedControl();
    m_iFocusPos = 2;
    if (focused && m_iButtons > 0) {
        // An item and its detail button count as the same row. A lone row is both first and last
        // and is reported as first.
        if (focused == m_apItemButtons[0] || focused == m_apDetailButtons[0])
            m_iFocusPos = 1;
        else if (focused == m_apItemButtons[m_iButtons - 1] || focused == m_apDetailButtons[m_iButtons - 1])
            m_iFocusPos = 0;
    }
    if (!focused || !focused->IsA<ZCONTROL>())
        return;
    auto* control = static_cast<ZCONTROL*>(focused);
    m_bNoRightLink = control->GetNextFocus(ZCONTROL::FOCUS_Right) == nullptr;
    const int id = control->GetControlId();
    // The low 16 bits of a control id name the GUI element it belongs to. A control of another
    // element leaves the shown kind untouched.
    if ((id & 0xFFFF) != (m_iId & 0xFFFF))
        return;
    const int sub = GetId(id);
    if (sub == kArrowUp || sub == kArrowDown)
        return;
    if (ZTK3MenuElements* store = ZTK3MenuElements::Instance()) {
        // Takes the detail base off again, so ids 12 and 1012 both show kind 12. Focus on a row
        // also clears the reset request that ZResetWeaponDetails::Click raises.
        store->m_iDetailWeaponType = sub >= kDetailIdBase ? sub - kDetailIdBase : sub;
        store->m_bResetDetailView = 0;
    }
}

bool ZWeaponSelector::SetFocus(bool on)
{
    ZWINDOWS* windows = WeaponSelectorWindows();
    if (!windows || m_iButtons == 0 || !m_apItemButtons[0])
        return false;
    // The argument decides only about the sound; the first button takes the focus either way.
    if (on)
        ControlMenuSound(4, false);
    windows->SetFocusedControl(m_apItemButtons[0]);
    return true;
}

void ZWeaponSelector::ReleaseResources(ZResourceManager* resources)
{
    if (resources)
        m_pResources = resources;
    // Runs while m_pResources is still set, as it needs the manager to give the buttons back. The
    // rows, the scroll position and the packing history are kept for the next Setup.
    ReleaseButtons();
    if (m_pResources) {
        m_pResources->ReleaseButton(m_pUp);
        m_pResources->ReleaseButton(m_pDown);
        for (ZWINGROUP* header : m_apHeaders)
            m_pResources->ReleaseTextGroup(header);
        for (ZWINGROUP* separator : m_apSeparators)
            m_pResources->ReleaseGraphic(separator);
    }
    m_apSeparators[0] = m_apSeparators[1] = nullptr;
    m_pUp = m_pDown = nullptr;
    m_apHeaders[0] = m_apHeaders[1] = nullptr;
    // The static must not keep pointing at a selector that has given its buttons back; null also
    // makes the next Update lay them out anew.
    if (s_pDetailLayout == this)
        s_pDetailLayout = nullptr;
    m_pResources = nullptr;
}

bool ZWeaponSelector::ScrollDown()
{
    // Stops once the last row is in the window: 14 rows scroll to 4 at most. A refused scroll
    // makes no sound and rebuilds nothing.
    if (m_iScroll + kVisibleRows >= m_iRows)
        return false;
    ControlMenuSound(4, false);
    ++m_iScroll;
    SetupGraphics();
    return true;
}

bool ZWeaponSelector::ScrollUp()
{
    if (m_iScroll < 1)
        return false;
    ControlMenuSound(4, false);
    --m_iScroll;
    SetupGraphics();
    return true;
}

// The ranges of sub ids do not overlap: 0 to 320 are items, 1000 to 1999 details, 2000 and 2001
// the arrows. The tests run in order and the first match ends the call, so an item click comes
// before a details event.
void ZWeaponSelector::Click(int event, int subId, ZXMLGUISystem*)
{
    const int id = subId;
    if (event == ZW_SELECT && id >= 0 && id <= 320) {
        ControlMenuSound(0, false);
        m_Logic.WeaponClicked(ETK3ItemType(id));
        return;
    }
    if ((m_iActivateDetails >= 0 && event == m_iActivateDetails) ||
        (event == ZW_SELECT && id >= kDetailIdBase && id <= kDetailIdBase + 999)) {
        OpenWindow("WeaponDetailsMenu", true, false);
        return;
    }
    // m_iFocusPos comes from the latest Update, so down scrolls only if the focus was already on
    // the last visible row. Down anywhere else is dropped by the next test.
    if (event == ZW_MWHEELDOWN || (event == ZW_DOWN && m_iFocusPos == 0) || (event == ZW_SELECT && id == kArrowDown)) {
        ScrollDown();
        return;
    }
    if (event == ZW_DOWN)
        return;
    if (event == ZW_MWHEELUP || (event == ZW_UP && m_iFocusPos == 1) || (event == ZW_SELECT && id == kArrowUp)) {
        ScrollUp();
        return;
    }
    if (event == ZW_UP)
        return;
    // Reached only by events not handled above. The neighbour is looked up by name at the time of
    // the press, and an unknown name does nothing.
    if (event == ZW_RIGHT && m_bNoRightLink && !m_RightFocus.empty()) {
        ZMenuElements* elements = g_pGameData ? g_pGameData->m_pMenuElements : nullptr;
        if (IGUIElement* right = elements ? elements->GetGUIElement(m_RightFocus.c_str()) : nullptr) {
            ControlMenuSound(4, false);
            right->SetFocus(true);
        }
    }
}

// The activation event is consumed here and not passed to ZNavigator; other events keep the
// navigator's behaviour.
void ZResetWeaponDetails::Click(int event, int subId, ZXMLGUISystem* system)
{
    if (event != m_iActivateButton) {
        ZNavigator::Click(event, subId, system);
        return;
    }
    if (ZTK3MenuElements* store = ZTK3MenuElements::Instance())
        store->m_bResetDetailView = 1;
}
