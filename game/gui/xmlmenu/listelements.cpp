/*
 * Builds, fills and drives two menu widgets whose content lives in a data object looked up by
 * name, so the widgets themselves hold only button and text slots plus a scroll offset. Setup
 * comes first: it finds the data, creates the controls and returns a size and the controls that
 * neighbours can link to. One refill method per class maps slot r to data row m_iTop + r, so
 * scrolling is a change of m_iTop followed by a refill. Click tells rows, headers and arrows apart
 * by sub id. The list can also rebuild itself, with m_bInvalidating telling Setup and
 * ReleaseResources which controls survive.
 */
#include "game/gui/xmlmenu/listelements.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "game/gui/menus/listdata.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/controlsound.h"
#include "game/gui/toolkit/font.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/windowinterface.h"
#include "game/gui/xmlmenu/xmlguisystem.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cstring>

namespace {

// Played when the focus runs past the first or last row; scrolling with the arrow buttons passes
// false to ScrollBy and does not play it.
constexpr int kScrollSound = 4;

ZMenuElements* GameMenuElements()
{
    return g_pGameData ? g_pGameData->m_pMenuElements : nullptr;
}

// The element font's line height plus the shown window's line space.
int DefaultLineDistance(ZResourceManager* resources, int font)
{
    // A font index outside 0 to 2, or no resource manager, counts as height 0, which leaves only
    // the window's line space.
    ZFONT* face = resources && font >= 0 && font < 3 ? resources->m_apFonts[font] : nullptr;
    int distance = face ? int(face->GetMaxHeight()) : 0;
    ZXMLGUISystem* system = IGUIElement::GameGUISystem();
    if (IWindowInterface* top = system ? system->GetTopWindow() : nullptr)
        distance += top->m_iLineSpace;
    return distance;
}

void Place(ZWINGROUP* group, float x, float y)
{
    if (!group)
        return;
    const float at[3] = {x, y, 0.0f};
    group->SetPos(at);
}

float ButtonHeight(const ZButtonGraphic* graphic)
{
    return graphic ? graphic->m_vSize[1] : 0.0f;
}

void Show(ZWINGROUP* group, bool on)
{
    if (group)
        group->Hide(!on);
}

}  // namespace

void ZGUIList::readParams(const char** attributes, ZMenuElements* elements)
{
    IGUIElement::readParams(attributes, elements);
    ReadText(m_szInterface, sizeof m_szInterface, "Interface", attributes);
    ReadText(m_Window, "Window", attributes);
    ReadText(m_szBorder, sizeof m_szBorder, "Border", attributes);
    if (elements) {
        if (const char* name = GetAttr(attributes, "ButtonGraphicBorder"))
            m_pButtonGraphicBorder = elements->GetButtonGraphic(name);
        if (const char* name = GetAttr(attributes, "ButtonGraphicUp"))
            m_pButtonGraphicUp = elements->GetButtonGraphic(name);
        if (const char* name = GetAttr(attributes, "ButtonGraphicDown"))
            m_pButtonGraphicDown = elements->GetButtonGraphic(name);
        const char* icons = GetAttr(attributes, "IconColorSet");
        // "Default" is taken only while no set is held, so reading again without the attribute
        // keeps a set chosen earlier.
        if (icons || !m_pIconColorSet)
            m_pIconColorSet = elements->GetColorSet(icons ? icons : "Default");
    }
    ReadInt(m_iLineDistance, attributes, "LineDistance");
    ReadInt(m_iNumVisibleButtons, attributes, "NumVisibleButtons");
    ReadBool(m_bListFocus, attributes, "ListFocus");
    ReadBool(m_bDisabled, attributes, "Disabled");
    ReadBool(m_bLinkOut, attributes, "LinkOut");
    ReadBool(m_bPlaceArrowsButtonRight, attributes, "PlaceArrowsButtonRight");
    ReadV2(m_vArrowsPos, attributes, "ArrowsPos");
    ReadV2(m_vArrowsPos2, attributes, "ArrowsPos2");
    ReadBool(m_bUseDoubleArrowPos, attributes, "UseDoubleArrowPos");
}

void ZGUIList::addElement(const char* elementName, ZGUIBase* child)
{
    auto* group = dynamic_cast<ZGUIGroup*>(child);
    if (!group || m_bHasItemLine || std::strcmp(elementName, "ItemLine") != 0)
        return;
    // The group is copied by value into the list's own member; the flag then makes later ItemLine
    // elements fall out at the test above.
    m_ItemLine = *group;
    m_bHasItemLine = true;
}

int ZGUIList::LineDistance() const
{
    // -1 stands for "not given"; an explicit 0 is kept and puts the rows on top of each other.
    return m_iLineDistance != -1 ? m_iLineDistance : DefaultLineDistance(m_pResources, m_eFont);
}

ZGUIElementLink ZGUIList::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    // These arguments are kept because Invalidate calls Setup again with the same position,
    // manager and parent.
    m_pResources = resources;
    m_pParent = parent;
    m_vSetupPos[0] = position[0];
    m_vSetupPos[1] = position[1];
    ZMenuElements* elements = GameMenuElements();
    // The Interface attribute names the data; without it the element's own name is used.
    m_pData = elements ? elements->GetListDataInterface(m_szInterface[0] ? m_szInterface : m_szName) : nullptr;
    if (!m_pData || !resources) {
        if (!m_pData)
            SDL_Log("menu: %s: no list data \"%s\"; the list shows nothing", m_szName,
                    m_szInterface[0] ? m_szInterface : m_szName);
        return ZGUIElementLink();
    }
    // The data learns its window before its own Setup runs, and both come before the row counts
    // are asked for below.
    m_pData->SetWindow(m_Window.c_str());
    m_pData->Setup();

    if (m_szBorder[0])
        m_pBorderGraphic = resources->GetGraphic(position, m_pColorSet, parent, m_szBorder, ZResourceManager::ALIGN_Left, -1);
    // Packs two values into one argument: 9 in the low 32 bits and the font in the high 32. The
    // cast to uint32_t keeps a negative font value from spreading into other bits.
    const uint64_t kindsAndFont = 9u | (uint64_t(uint32_t(FONT_Menu)) << 32);
    const uint32_t shadow = m_bShadow ? 1u : 0u;
    // During a rebuild ReleaseResources leaves the border button and the arrows alive, so making
    // them again here would overwrite pointers still in use.
    if (!m_bInvalidating) {
        if (m_pButtonGraphicBorder)
            m_pBorderButton = resources->GetButton(position, m_pColorSet, parent, GenerateSubId(SUB_Border), nullptr,
                                                   nullptr, ZResourceManager::ALIGN_Left, m_pButtonGraphicBorder,
                                                   kindsAndFont, shadow);
        if (m_pButtonGraphicUp)
            m_pUp = resources->GetButton(position, m_pColorSet, parent, GenerateSubId(SUB_Up), nullptr, nullptr,
                                         m_eAlignment, m_pButtonGraphicUp, kindsAndFont, shadow);
        if (m_pButtonGraphicDown)
            m_pDown = resources->GetButton(position, m_pColorSet, parent, GenerateSubId(SUB_Down), nullptr, nullptr,
                                           m_eAlignment, m_pButtonGraphicDown, kindsAndFont, shadow);
    }

    const int count = std::max(0, m_pData->GetNumOfElements());
    // The wanted number of rows comes from the attribute, or from the data when that is -1, and
    // never exceeds the data. With 20 wanted and 30 in the data the result is 20, which the cap
    // below brings down to 17, the size of the row arrays.
    int rows = std::min(m_iNumVisibleButtons != -1 ? m_iNumVisibleButtons : m_pData->GetMaxNumOfButtons(), count);
    if (rows > kMaxRows) {
        SDL_Log("menu: %s: %d rows asked for, %d shown", m_szName, rows, kMaxRows);
        rows = kMaxRows;
    }
    // A negative wish, such as NumVisibleButtons of -5, would pass both limits above, so it
    // becomes an empty list here.
    rows = std::max(rows, 0);
    const float distance = float(LineDistance());

    float cursor[2] = {position[0], position[1]};
    // The rows start below the Up arrow. The space stays reserved while the arrow is hidden at the
    // top, so rows do not jump when it appears.
    if (m_pUp && !m_bPlaceArrowsButtonRight)
        cursor[1] += ButtonHeight(m_pButtonGraphicUp) + distance;

    // The cap keeps the second index of m_apItemLines in range when the group has more than 8
    // children.
    const int items = std::min(m_ItemLine.m_iChildren, kMaxItemElements);
    const int itemHeight = int(m_ItemLine.m_vSize[1]);
    const uint32_t states = m_bDisabled ? 0x20u : 9u;
    m_iButtons = 0;
    // Ignored rows are skipped, but the walk ends with the data.
    for (int d = 0; m_iButtons < rows && d < count; ++d) {
        if (m_pData->IgnoreLineInGUI(d))
            continue;
        // Counts the buttons made, while d counts data rows; the two drift apart once a row is
        // ignored.
        const int n = m_iButtons;
        ZBUTTON* button = nullptr;
        if (m_bHasItemLine) {
            // Places the button at the middle of its line, in whole units: with a height of 25, d
            // = 2 gives 2 * 25 + 12 = 62 below the cursor.
            const float at[2] = {cursor[0], cursor[1] + float(d * itemHeight + itemHeight / 2)};
            button = resources->GetButton(at, m_pColorSet, parent, GenerateSubId(n), nullptr, nullptr, m_eAlignment,
                                          m_pButtonGraphic, uint64_t(uint32_t(FONT_Menu)) << 32, shadow);
            // A failed button ends the list early. As m_iButtons rises only after success, the
            // entries below it are never null, and other methods use them without a test.
            if (!button)
                break;
            button->SetAvailibleStates(states);
            for (int e = 0; e < items; ++e) {
                IGUIElement* element = m_ItemLine.m_apChildren[e];
                if (!element)
                    continue;
                // An element without a position of its own sits at offset 0 on that axis instead
                // of at the kNoPosition marker value.
                float pos[2] = {element->m_vPos[0] == kNoPosition ? 0.0f : element->m_vPos[0],
                                element->m_vPos[1] == kNoPosition ? 0.0f : element->m_vPos[1]};
                // The line objects of this element land in m_apItemLines[n][e], where
                // SetupTextOnButtons later finds them to write the text.
                resources->AddAdditionalLineObjs(m_apItemLines[n][e], pos, element->m_pColorSet, button,
                                                 element->m_eAlignment, states, element->m_eFont, element->m_bShadow);
            }
        } else {
            // The picture arrays of this row go along with the call; SetupTextOnButtons hands the
            // same two arrays to SetChecked to show the row's enabled state.
            button = resources->GetButton(cursor, m_pColorSet, parent, GenerateSubId(n), m_apChecked[n],
                                          m_apUnchecked[n], m_eAlignment, m_pButtonGraphic,
                                          9u | (uint64_t(uint32_t(FONT_Menu)) << 32), shadow);
            if (!button)
                break;
            cursor[1] += distance;
        }
        m_apButtons[n] = button;
        ++m_iButtons;
        // Links each row to the one before it, so the chain has no gaps even where data rows were
        // ignored.
        if (n > 0)
            LinkVertical(m_apButtons[n - 1], button);
        if (m_bDisabled)
            button->SetState(ZCONTROL::kDisabled);
    }

    // A rebuild keeps the scroll offset and the focus row; only a first build starts from the top.
    // The Down arrow was created at the list's position, before the rows were known, so it is
    // moved to the cursor here.
    if (!m_bInvalidating) {
        m_iTop = 0;
        m_iFocusRow = -1;
        if (m_pDown && !m_bPlaceArrowsButtonRight)
            Place(m_pDown, cursor[0], cursor[1]);
    }
    if (m_bPlaceArrowsButtonRight && m_pUp && m_pDown) {
        // Both offsets count from the list's position. At (100, 50) with ArrowsPos (200, 10) and
        // an Up graphic 16 high, Up goes to (300, 60) and Down to (300, 76), unless a second
        // offset is in use.
        const float up[2] = {position[0] + m_vArrowsPos[0], position[1] + m_vArrowsPos[1]};
        Place(m_pUp, up[0], up[1]);
        if (m_bUseDoubleArrowPos)
            Place(m_pDown, position[0] + m_vArrowsPos2[0], position[1] + m_vArrowsPos2[1]);
        else
            Place(m_pDown, up[0], up[1] + ButtonHeight(m_pButtonGraphicUp));
    }
    SetupTextOnButtons();

    float size[2] = {0.0f, 0.0f};
    if (m_pBorderGraphic || m_pBorderButton) {
        GetSize(m_pBorderGraphic ? m_pBorderGraphic : m_pBorderButton, size);
        // A border decides the size alone, whatever the number of rows, with 10 units added below
        // it.
        size[1] += 10.0f;
    } else {
        // Without a border the size is summed up: 5 rows at a distance of 20 with two arrows 16
        // high give 100 + 2 * 36 = 172. The width stays 0.
        size[1] = float(m_iButtons) * distance;
        for (ZBUTTON* arrow : {m_pUp, m_pDown}) {
            if (arrow)
                size[1] += ButtonHeight(m_pButtonGraphicUp) + distance;
        }
    }
    ZGUIElementLink link(size, m_pBorderButton);
    // With LinkOut the neighbours connect straight to the rows, the first in slot 2 and the last
    // in slot 3, in place of the border button. An empty list then reports that it has no control.
    if (m_bLinkOut) {
        link.m_apControls[0] = link.m_apControls[1] = nullptr;
        link.m_apControls[2] = m_iButtons ? m_apButtons[0] : nullptr;
        link.m_apControls[3] = m_iButtons ? m_apButtons[m_iButtons - 1] : nullptr;
        link.m_bHasControl = m_iButtons > 0;
    }
    return link;
}

// Rewrites every visible row from the data. It has to run after each change of m_iTop, because the
// buttons stay where they are and only their content moves.
void ZGUIList::SetupTextOnButtons()
{
    if (!m_pData)
        return;
    ZMenuElements* elements = GameMenuElements();
    const int items = std::min(m_ItemLine.m_iChildren, kMaxItemElements);
    const int rows = m_pData->GetNumOfElements();
    for (int r = 0; r < m_iButtons; ++r) {
        ZBUTTON* button = m_apButtons[r];
        const int d = m_iTop + r;
        // The data knows only its own rows; a row past them (the data shrank) keeps what it shows.
        if (d < 0 || d >= rows)
            continue;
        const char* setName = m_pData->GetColorSet(d);
        ZColorSet* set = setName && elements ? elements->GetColorSet(setName) : nullptr;
        zstring text;
        if (m_bHasItemLine) {
            if (set)
                ChangeColorSet(button, set);
            if (m_pResources) {
                // The button may still carry the pictures of the data row it showed before, so
                // they are removed first; otherwise they would pile up with each scroll.
                m_pResources->ReleaseButtonGraphic(button);
                const float none[2] = {0.0f, 0.0f};
                if (m_pButtonGraphic)
                    m_pResources->AddButtonGraphic(button, m_pButtonGraphic, m_pIconColorSet,
                                                   ZResourceManager::ALIGN_Left, nullptr, nullptr, none);
                for (int n = 0; n < kMaxPictures; ++n) {
                    const char* name = m_pData->GetButtonGraphicMultiple(d, n);
                    // The first null name ends the pictures of a row, so the data must number them
                    // without gaps.
                    if (!name)
                        break;
                    if (ZButtonGraphic* graphic = elements ? elements->GetButtonGraphic(name) : nullptr)
                        m_pResources->AddButtonGraphic(button, graphic, m_pIconColorSet, ZResourceManager::ALIGN_Left,
                                                       nullptr, nullptr, none);
                }
            }
            for (int e = 0; e < items; ++e) {
                // Starts from an empty text, so an element the data leaves untouched does not show
                // the text of the element before it.
                text = zstring();
                m_pData->GetText(d, e, text);
                for (ZLINEOBJ* line : m_apItemLines[r][e]) {
                    if (line)
                        line->SetText(text.c_str());
                }
            }
        } else {
            m_pData->GetText(d, 0, text);
            button->SetText(text.c_str());
            SetChecked(m_pData->GetEnabled(d), m_apChecked[r], m_apUnchecked[r], kMaxPictures);
            // Falls back to the list's own set, since the button may still have the colours of a
            // data row that named a special one.
            ChangeColorSet(button, set ? set : m_pColorSet);
        }
    }
    // Up is hidden at offset 0 and Down when the window ends exactly at the last row: with 10 rows
    // and 4 buttons that is offset 6.
    Show(m_pUp, m_iTop != 0);
    Show(m_pDown, m_iTop + m_iButtons != rows);
}

bool ZGUIList::HasFocus(ZBUTTON* button) const
{
    // Focus belongs to the window system that holds the button, so a null button or one outside
    // such a system never has it.
    ZWINDOWS* windows = button ? button->GetSystem() : nullptr;
    return windows && windows->GetFocusedControl() == button;
}

void ZGUIList::Focus(ZBUTTON* button) const
{
    if (ZWINDOWS* windows = button ? button->GetSystem() : nullptr)
        windows->SetFocusedControl(button);
}

// Does not check the range, so callers test the ends first. The focus stays on the same button,
// which now stands for another data row; Update notices that and tells the data.
void ZGUIList::ScrollBy(int rows, bool sound)
{
    if (sound)
        ControlMenuSound(kScrollSound, true);
    m_iTop += rows;
    SetupTextOnButtons();
}

void ZGUIList::Click(int event, int subId, ZXMLGUISystem*)
{
    if (!m_pData)
        return;
    const int count = m_pData->GetNumOfElements();
    const int last = m_iButtons - 1;
    // Events the list does not take itself go to the data only for one of its rows.
    const int row = m_iTop + subId;
    const bool dataRow = row >= 0 && row < count;
    // Has to come before the row cases: SUB_Border is 17, one past the highest row index, and
    // m_iTop + 17 can be a valid data row in a long list.
    if (event == ZW_SELECT && subId == SUB_Border) {
        if (m_iButtons > 0)
            Focus(m_apButtons[0]);
    } else if (event == ZW_SELECT2 && m_pBorderButton) {
        // The way back out: the focus leaves the rows for the border button. Without a border
        // button the event goes on to the cases below.
        Focus(m_pBorderButton);
    } else if (event == ZW_MISC1) {
        if (dataRow)
            m_pData->Enable(row);
    } else if (event == ZW_DOWN && subId == last && last >= 0 && HasFocus(m_apButtons[last]) &&
               m_iTop < count - m_iButtons) {
        // Scrolls only while rows remain below: with 10 rows and 4 buttons, up to offset 6. At the
        // end the condition fails and the event reaches the data's Click like any other row event.
        ScrollBy(1, true);
    } else if (event == ZW_SELECT && subId == SUB_Down) {
        // The end test sits inside the branch, so a press on an arrow at the end is swallowed and
        // not passed on to the data.
        if (m_iTop < count - m_iButtons)
            ScrollBy(1, false);
    } else if (event == ZW_SELECT && subId == SUB_Up) {
        if (m_iTop >= 1)
            ScrollBy(-1, false);
    } else if (event == ZW_UP && subId == 0 && m_iButtons > 0 && HasFocus(m_apButtons[0]) && m_iTop >= 1) {
        ScrollBy(-1, true);
    } else if (dataRow) {
        m_pData->Click(row, event);
    }
}

void ZGUIList::Update(bool)
{
    // Without the menu's window system in the scene there is no focus to follow, so the data is
    // not updated either.
    ZGEOM* found = GuiSceneGeom("MenuZWindows");
    if (!m_pData || !found || !found->IsA<ZWINDOWS>())
        return;
    m_pData->Update();
    const int selected = m_pData->GetSelectedItem();
    const int count = m_pData->GetNumOfElements();
    for (int r = 0; r < m_iButtons; ++r) {
        ZBUTTON* button = m_apButtons[r];
        if (HasFocus(button)) {
            m_iFocusVisible = r;
            // Compares data rows, not buttons, so FocusChanged is sent once per change, including
            // when the list scrolls under a button that keeps the focus. A row past the end of
            // shrunken data is not reported.
            if (m_iTop + r != m_iFocusRow && m_iTop + r < count) {
                m_iFocusRow = m_iTop + r;
                m_pData->FocusChanged(m_iFocusRow);
            }
        } else if (selected != -1) {
            // The focused row is left out, so its look is not overwritten. When the data reports
            // -1 for no selection, the states are not touched at all.
            button->SetState(m_iTop + r == selected ? ZCONTROL::kPushed : ZCONTROL::kNormal);
        }
    }
}

// Returns false when nothing could take the focus: a disabled list, no data, or no button for the
// data's focus row.
bool ZGUIList::SetFocus(bool)
{
    if (m_bDisabled || !m_pData)
        return false;
    // A list with a border is first entered at the border, and selecting that moves on to the
    // rows; ListFocus skips this step.
    if (m_pBorderButton && !m_bListFocus) {
        Focus(m_pBorderButton);
        return true;
    }
    const int count = m_pData->GetNumOfElements();
    m_iFocusRow = m_pData->GetFocus();
    if (m_iFocusRow < m_iTop || m_iFocusRow >= m_iTop + m_iButtons) {
        // Scrolls the wanted row into view but keeps the last page full. With 10 rows, 4 buttons
        // and focus row 8 the offset becomes min(8, 6) = 6, and button 2 gets the focus.
        m_iTop = std::max(0, std::min(m_iFocusRow, count - m_iButtons));
        SetupTextOnButtons();
    }
    // A focus row of -1 gives a negative index here, for which RowButton returns null.
    ZBUTTON* button = RowButton(m_iFocusRow - m_iTop);
    if (!button)
        return false;
    Focus(button);
    return true;
}

void ZGUIList::Cancel()
{
    if (m_pData)
        m_pData->Cancel();
}

void ZGUIList::ReleaseResources(ZResourceManager* resources)
{
    for (int r = 0; r < m_iButtons; ++r) {
        if (resources)
            resources->ReleaseButton(m_apButtons[r]);
        m_apButtons[r] = nullptr;
    }
    m_iButtons = 0;
    // These arrays point at parts made for the row buttons just released; zeroing them keeps a
    // later refill from writing to stale objects.
    std::memset(m_apChecked, 0, sizeof m_apChecked);
    std::memset(m_apUnchecked, 0, sizeof m_apUnchecked);
    std::memset(m_apItemLines, 0, sizeof m_apItemLines);
    // Unlike the border button, the border graphic goes even during a rebuild, because Setup
    // creates it anew each time.
    if (resources)
        resources->ReleaseGraphic(m_pBorderGraphic);
    m_pBorderGraphic = nullptr;
    if (m_pData)
        m_pData->Close();
    // During a rebuild the border button and arrows stay, matching the test of the same flag in
    // Setup.
    if (m_bInvalidating)
        return;
    if (resources) {
        resources->ReleaseButton(m_pBorderButton);
        resources->ReleaseButton(m_pUp);
        resources->ReleaseButton(m_pDown);
    }
    m_pBorderButton = m_pUp = m_pDown = nullptr;
}

void ZGUIList::Invalidate()
{
    // No resource manager means Setup has not run yet, so there is nothing to rebuild.
    if (!m_pResources)
        return;
    // Starts one past the last row, which stands for "no row has the focus".
    int noted = m_iButtons;
    for (int r = 0; r < m_iButtons; ++r) {
        if (HasFocus(m_apButtons[r]))
            noted = r;
    }
    const int focusBefore = m_iFocusRow;
    // The flag has to cover both calls: one keeps the border button and arrows, the other relies
    // on them still being there.
    m_bInvalidating = true;
    ReleaseResources(m_pResources);
    Setup(m_vSetupPos, m_pResources, m_pParent);
    m_bInvalidating = false;
    if (!m_pData)
        return;
    // The data may have shrunk. At offset 6 with 4 buttons, a drop from 10 rows to 8 makes 6 + 4
    // exceed 8, so the list returns to the top with the focus on its first row.
    if (m_iTop + m_iButtons > m_pData->GetNumOfElements()) {
        m_iTop = 0;
        noted = 0;
    }
    // Setup has already filled the rows, but with the old offset, so they are written again.
    SetupTextOnButtons();
    if (m_iButtons == 0 || m_bDisabled)
        return;
    // Holds when no row had the focus or when fewer rows exist now; both end on the last row.
    if (noted >= m_iButtons) {
        m_iFocusRow = focusBefore;
        noted = m_iButtons - 1;
    }
    // The system sets its focus first and the row comes after it, so the row is the one that ends
    // up focused.
    if (ZXMLGUISystem* system = GameGUISystem())
        system->SetFocus();
    Focus(m_apButtons[noted]);
}

// ---------------------------------------------------------------------------------------------

ZGUIElementLink ZGUITable::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZMenuElements* elements = GameMenuElements();
    // A table is found by its element name alone; it has no separate attribute for the data.
    m_pData = elements ? elements->GetTableDataInterface(m_szName) : nullptr;
    if (!m_pData || !resources) {
        if (!m_pData)
            SDL_Log("menu: %s: no table data; the table shows nothing", m_szName);
        return ZGUIElementLink();
    }
    m_pData->Setup();
    // Cleared first, so data that does not fill in a size gives an empty table rather than the
    // size of an earlier setup.
    m_iRows = m_iColumns = 0;
    m_pData->GetSize(m_iRows, m_iColumns);
    m_iRows = std::max(m_iRows, 0);
    // The button and cell arrays have fixed sizes, so extra columns are dropped here before either
    // is indexed.
    if (m_iColumns > kMaxColumns) {
        SDL_Log("menu: %s: %d table columns, %d shown", m_szName, m_iColumns, kMaxColumns);
        m_iColumns = kMaxColumns;
    }
    m_iColumns = std::max(m_iColumns, 0);
    m_iVisibleRows = std::min(m_iRows, kMaxVisibleRows);
    m_iTop = 0;
    const float distance = float(m_iLineDistance != -1 ? m_iLineDistance : DefaultLineDistance(resources, m_eFont));
    const uint64_t kindsAndFont = 9u | (uint64_t(uint32_t(FONT_Menu)) << 32);
    const uint32_t shadow = m_bShadow ? 1u : 0u;

    float x = position[0];
    float width = 0.0f;
    for (int c = 0; c < m_iColumns; ++c) {
        const float at[2] = {x, position[1]};
        m_apButtons[c] = resources->GetButton(at, m_pColorSet, parent, GenerateSubId(c), nullptr, nullptr,
                                              ZResourceManager::ALIGN_Left, nullptr, kindsAndFont, shadow);
        x += m_afColumnWidths[c];
        width += m_afColumnWidths[c];
    }
    ZBUTTON* first = m_iColumns > 0 ? m_apButtons[0] : nullptr;
    ZBUTTON* lastHeader = m_iColumns > 0 ? m_apButtons[m_iColumns - 1] : nullptr;
    for (int c = 0; c < m_iColumns; ++c) {
        // Closes the headers into a ring: with 3 columns, left from column 0 leads to column 2 and
        // right from column 2 back to 0. A single column links to itself.
        ZBUTTON* left = c > 0 ? m_apButtons[c - 1] : lastHeader;
        if (m_apButtons[c] && left) {
            m_apButtons[c]->SetNextFocus(left, ZCONTROL::FOCUS_Left);
            left->SetNextFocus(m_apButtons[c], ZCONTROL::FOCUS_Right);
        }
    }
    float y = position[1];
    for (int r = 0; r < m_iVisibleRows; ++r) {
        y += distance;
        float cx = position[0];
        for (int c = 0; c < m_iColumns; ++c) {
            const float at[2] = {cx, y};
            // Cells are packed by the actual number of columns, not by kMaxColumns: with 3
            // columns, row 2, column 1 is cell 7. SetTextOnTable has to use the same formula.
            m_apCells[r * m_iColumns + c] = resources->GetTextGroup(at, m_pColorSet, parent, ZResourceManager::KIND_Normal,
                                                                    FONT_Menu, m_bShadow, ZResourceManager::ALIGN_Left);
            cx += m_afColumnWidths[c];
        }
    }
    y += distance;
    const float upAt[2] = {position[0], y};
    const float downAt[2] = {position[0] + m_afColumnWidths[0], y};
    // The sub ids continue after the headers, as do the array slots: with 3 columns Up is 3 and
    // Down is 4. Click tells the two apart by exactly these values.
    ZBUTTON* up = resources->GetButton(upAt, m_pColorSet, parent, GenerateSubId(m_iColumns), nullptr, nullptr,
                                       ZResourceManager::ALIGN_Left, nullptr, kindsAndFont, shadow);
    ZBUTTON* down = resources->GetButton(downAt, m_pColorSet, parent, GenerateSubId(m_iColumns + 1), nullptr, nullptr,
                                         ZResourceManager::ALIGN_Left, nullptr, kindsAndFont, shadow);
    m_apButtons[m_iColumns] = up;
    m_apButtons[m_iColumns + 1] = down;
    if (up && down) {
        // With only two buttons, left and right both lead to the other one.
        up->SetNextFocus(down, ZCONTROL::FOCUS_Left);
        up->SetNextFocus(down, ZCONTROL::FOCUS_Right);
        down->SetNextFocus(up, ZCONTROL::FOCUS_Left);
        down->SetNextFocus(up, ZCONTROL::FOCUS_Right);
    }
    // The cells are plain text and take no focus, so moving up from either scroll button jumps
    // over the grid to the first header, and moving down from a header lands on Up.
    for (ZBUTTON* scroll : {up, down}) {
        if (scroll && first)
            scroll->SetNextFocus(first, ZCONTROL::FOCUS_Up);
    }
    for (int c = 0; c < m_iColumns; ++c) {
        if (m_apButtons[c] && up)
            m_apButtons[c]->SetNextFocus(up, ZCONTROL::FOCUS_Down);
    }
    // y already stands on the line of the scroll buttons, so one more distance includes that line:
    // 5 rows at 20 give 120 + 20 = 140, which is seven lines.
    const float size[2] = {width, y + distance - position[1]};
    SetTextOnTable();
    ZGUIElementLink link(size, nullptr);
    link.m_apControls[2] = first;
    link.m_apControls[3] = up;
    // Even a table without columns can be entered, as long as its Up button exists.
    link.m_bHasControl = first || up;
    return link;
}

// Writes headers first and cells second, and tells the data after each pass, so the data can count
// on the order HeadersSet, then CellsSet.
void ZGUITable::SetTextOnTable()
{
    if (!m_pData)
        return;
    zstring text;
    for (int c = 0; c < m_iColumns; ++c) {
        text = zstring();
        m_pData->GetHeaderText(c, text);
        if (m_apButtons[c])
            m_apButtons[c]->SetText(text.c_str());
    }
    m_pData->HeadersSet();
    for (int r = 0; r < m_iVisibleRows; ++r) {
        for (int c = 0; c < m_iColumns; ++c) {
            // Cleared for each cell, so one the data leaves untouched stays blank instead of
            // repeating its neighbour.
            text = zstring();
            m_pData->GetCellText(m_iTop + r, c, text);
            if (ZWINGROUP* cell = m_apCells[r * m_iColumns + c])
                cell->SetText(text.c_str());
        }
    }
    m_pData->CellsSet();
    static const char* const kScrollKeys[2] = {"Up", "Down"};
    for (int i = 0; i < 2; ++i) {
        // The scroll buttons sit directly behind the headers, so their index depends on the
        // current number of columns.
        if (ZBUTTON* button = m_apButtons[m_iColumns + i]) {
            InterfaceText(text, kScrollKeys[i]);
            button->SetText(text.c_str());
        }
    }
}

void ZGUITable::Click(int event, int subId, ZXMLGUISystem*)
{
    if (event != ZW_SELECT || !m_pData)
        return;
    if (subId >= 0 && subId < m_iColumns) {
        m_pData->Activate(m_iTop + subId);
        SetTextOnTable();
    } else if (subId == m_iColumns + 1) {
        // The last offset shows a full page: with 12 rows and 5 visible, scrolling stops at 7. A
        // table that fits entirely never scrolls.
        if (m_iTop < m_iRows - m_iVisibleRows) {
            ++m_iTop;
            SetTextOnTable();
        }
    } else if (subId == m_iColumns) {
        if (m_iTop >= 1) {
            --m_iTop;
            SetTextOnTable();
        }
    }
}

bool ZGUITable::SetFocus(bool)
{
    // The first header is the entry point; without columns, or outside a window system, the table
    // refuses the focus.
    ZBUTTON* first = m_iColumns > 0 ? m_apButtons[0] : nullptr;
    ZWINDOWS* windows = first ? first->GetSystem() : nullptr;
    if (!windows)
        return false;
    windows->SetFocusedControl(first);
    return true;
}

void ZGUITable::ReleaseResources(ZResourceManager* resources)
{
    // Walks the whole array rather than the current column count, and by reference, so that each
    // slot itself is cleared and none keeps a released button.
    for (ZBUTTON*& button : m_apButtons) {
        if (resources)
            resources->ReleaseButton(button);
        button = nullptr;
    }
    for (ZWINGROUP*& cell : m_apCells) {
        if (resources)
            resources->ReleaseTextGroup(cell);
        cell = nullptr;
    }
}
