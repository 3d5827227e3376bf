/*
 * Keeps item lines and builds only the ones in view. addElement collects the lines; Setup then
 * stores the position, parent and resource manager and makes the button that takes the focus.
 * SetupGraphic builds the lines from the scroll index on, and Click moves that index and runs it
 * again with the stored values, so Setup has to come before any Click.
 */
#include "game/gui/menus/listbox.h"

#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/guigroup.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/resourcemanager.h"

#include <cstring>

void ZListBox::readParams(const char** attributes, ZMenuElements* elements)
{
    IGUIElement::readParams(attributes, elements);
    ReadV2(m_vSize, attributes, "Size");
    ReadInt(m_iMaxNumberOfLines, attributes, "MaxNumberOfLines");
}

void ZListBox::addElement(const char* elementName, ZGUIBase* child)
{
    if (m_iLines == kMaxLines || !elementName || std::strcmp(elementName, "ItemLine") != 0)
        return;
    if (auto* line = dynamic_cast<ZGUIGroup*>(child))
        m_apLines[m_iLines++] = line;
}

void ZListBox::Clear()
{
    // Must come before the count is zeroed, because ReleaseLines loops up to m_iLines.
    ReleaseLines();
    m_iLines = 0;
    m_iScroll = 0;
    m_iVisible = 0;
}

void ZListBox::ReleaseLines()
{
    // The flag pairs each release with an earlier SetupGraphic, so repeated calls do nothing.
    if (!m_bLinesSetUp)
        return;
    for (int i = 0; i < m_iLines; ++i)
        m_apLines[i]->ReleaseResources(m_pResources);
    m_bLinesSetUp = false;
}

ZGUIElementLink ZListBox::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    m_iScroll = 0;
    m_iVisible = m_iLines < m_iMaxNumberOfLines ? m_iLines : m_iMaxNumberOfLines;
    // A negative MaxNumberOfLines is raised to 0 here; at -1, SetupGraphic would divide by visible
    // + 1 = 0.
    if (m_iVisible < 0)
        m_iVisible = 0;
    m_vPosition[0] = position[0];
    m_vPosition[1] = position[1];
    m_pParent = parent;
    m_pResources = resources;
    SetupGraphic();
    const uint64_t kindsAndFont = 1u | (uint64_t(uint32_t(m_eFont)) << 32);
    m_pButton = resources ? resources->GetButton(position, m_pColorSet, parent, m_iId, nullptr, nullptr, m_eAlignment,
                                                 m_pButtonGraphic, kindsAndFont, 0u)
                          : nullptr;
    return ZGUIElementLink(m_vSize, m_pButton);
}

void ZListBox::SetupGraphic()
{
    ReleaseLines();
    // A height of 100 with 3 visible lines gives a spacing of 100 / 4 = 25. The first line stands
    // 25 / 2 = 12 below the top, the next ones at 37 and 62.
    const int spacing = int(m_vSize[1] / float(m_iVisible + 1));
    float at[3] = {m_vPosition[0], m_vPosition[1] + float(spacing / 2), 0.0f};
    for (int i = m_iScroll; i < m_iScroll + m_iVisible && i < m_iLines; ++i) {
        ZGUIGroup* line = m_apLines[i];
        if (line->m_vPos[0] != kNoPosition || line->m_vPos[1] != kNoPosition) {
            at[0] += line->m_vPos[0];
            at[1] += line->m_vPos[1];
        }
        line->Setup(at, m_pResources, m_pParent);
        at[1] += float(spacing);
    }
    m_bLinesSetUp = true;
}

void ZListBox::Click(int event, int, ZXMLGUISystem*)
{
    // Scrolling stops when the last line is in view: with 5 lines and a maximum of 3 the index
    // goes no further than 2.
    if (event == ZW_DOWN && m_iScroll + m_iMaxNumberOfLines < m_iLines) {
        ++m_iScroll;
        SetupGraphic();
    } else if (event == ZW_UP && m_iScroll > 0) {
        --m_iScroll;
        SetupGraphic();
    }
}

bool ZListBox::SetFocus(bool)
{
    if (m_pButton) {
        if (ZWINDOWS* windows = m_pButton->GetSystem())
            windows->SetFocusedControl(m_pButton);
    }
    return true;
}

void ZListBox::ReleaseResources(ZResourceManager* resources)
{
    ReleaseLines();
    if (m_pButton && resources)
        resources->ReleaseButton(m_pButton);
    m_pButton = nullptr;
}
