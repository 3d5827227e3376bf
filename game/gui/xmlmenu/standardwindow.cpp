/*
 * Collects a menu window's elements while its definition is read, then lays out and focuses the
 * usable ones on opening. addElement tags elements with a number built from navigation and group
 * count, and OpenWindow cuts the list into runs wherever that number changes. Elements that accept
 * Use() go into m_apCurrent, the array that updating, cancelling, focusing and closing work on.
 * m_Elements survives closing, so the window can be opened again.
 */
#include "game/gui/xmlmenu/standardwindow.h"

#include "game/gui/xmlmenu/guigroup.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/xmlguisystem.h"

#include <cstdlib>
#include <cstring>

void ZStandardWindow::readParams(const char** attributes, ZMenuElements* elements)
{
    IWindowInterface::readParams(attributes, elements);
    ReadBool(m_bDialog, attributes, "Dialog");
    ReadBool(m_bTRC, attributes, "TRC");
    if (const char* priority = GetAttr(attributes, "TRCPrioritry"))
        m_iTRCPriority = std::atoi(priority);
}

void ZStandardWindow::addElement(const char* elementName, ZGUIBase* child)
{
    if (!elementName || !child)
        return;
    if (std::strcmp(elementName, "GuiElement") == 0) {
        if (auto* element = dynamic_cast<IGUIElement*>(child))
            m_Elements.push_back({element, uint32_t(m_eNavigation & 0xFFFF) + uint32_t(m_iGroupCounter) * 0x10000u});
        return;
    }
    if (std::strcmp(elementName, "Navigation") == 0) {
        auto* group = dynamic_cast<ZGUIGroup*>(child);
        if (!group)
            return;
        // Counting up first gives the group a number of its own in the high 16 bits: navigation 2
        // in the third group is stored as 0x30002.
        ++m_iGroupCounter;
        for (int i = 0; i < group->m_iChildren; ++i)
            m_Elements.push_back({group->m_apChildren[i],
                                  uint32_t(group->m_eNavigation & 0xFFFF) + uint32_t(m_iGroupCounter) * 0x10000u});
    }
}

void ZStandardWindow::OpenWindow(ZResourceManager* resources, bool push, ZWINGROUP* parent, bool setFocus)
{
    IWindowInterface::OpenWindow(resources, push, parent, setFocus);
    m_iCurrent = 0;
    float cursor[2] = {0.0f, 0.0f};
    ZGUIElementLink previous;
    const size_t total = m_Elements.size();
    for (size_t start = 0; start < total;) {
        const uint32_t info = m_Elements[start].m_lInfo;
        size_t end = start;
        IGUIElement* run[kMaxElements];
        int count = 0;
        // end also moves past elements that refuse Use() or find the array full, so the outer loop
        // advances. The limits are tested before Use(), so an element with no room is not taken
        // into use and needs no release.
        for (; end < total && m_Elements[end].m_lInfo == info; ++end) {
            IGUIElement* element = m_Elements[end].m_pElement;
            if (count < kMaxElements && m_iCurrent < kMaxElements && element->Use()) {
                run[count++] = element;
                m_apCurrent[m_iCurrent++] = element;
            }
        }
        previous = SetupGUIElements(cursor, m_Elements[start].GetNavigation(), run, count, resources, parent, &previous);
        start = end;
    }
    if (setFocus) {
        if (ZXMLGUISystem* system = GetGUISystem())
            system->SetFocus();
        SetFirstFocus(m_apCurrent, m_iCurrent);
    }
}

void ZStandardWindow::CloseWindow(ZResourceManager* resources, bool all)
{
    IWindowInterface::CloseWindow(resources, all);
    for (int i = 0; i < m_iCurrent; ++i)
        m_apCurrent[i]->ReleaseResources(resources);
    // With the count at 0, a later Update, Cancel or Invalidate touches none of the released
    // elements.
    m_iCurrent = 0;
}

bool ZStandardWindow::Update(int focusId)
{
    bool focused = false;
    for (int i = 0; i < m_iCurrent; ++i) {
        // The loop goes on after a match, since the remaining elements need their update too.
        m_apCurrent[i]->Update(false);
        if (m_apCurrent[i]->m_iId == (focusId & 0xFFFF))
            focused = true;
    }
    return focused;
}

void ZStandardWindow::Cancel()
{
    CallCancel(m_apCurrent, m_iCurrent);
}

void ZStandardWindow::Invalidate()
{
    for (int i = 0; i < m_iCurrent; ++i)
        m_apCurrent[i]->Invalidate();
}

void ZStandardWindow::GrapFocus()
{
    SetFirstFocus(m_apCurrent, m_iCurrent);
}
