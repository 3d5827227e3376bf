/*
 * Runs a menu window whose browser entries each name a sub-window to show beside them. Loading
 * fills the full header and browser lists; opening filters them into the current lists, which
 * layout, update and release then use. Update pushes the window of the focused entry, and
 * PushSubWindow and PopSubWindow keep a stack in which the top window alone is open while those
 * beneath wait closed. m_bFocusInside tells whether input belongs to the sub-window or to the
 * browser.
 */
#include "game/gui/xmlmenu/componentwindow.h"

#include "engine/foundation/sysinterface.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/xmlmenu/guigroup.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/xmlguisystem.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// Copies the elements whose Use() is true, in order, and returns how many. The target needs room
// for all of the source; both lists here hold kMaxElements.
int CollectUsable(IGUIElement* const* from, int count, IGUIElement** into)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (from[i]->Use())
            into[n++] = from[i];
    return n;
}

void Release(IGUIElement* const* elements, int count, ZResourceManager* resources)
{
    for (int i = 0; i < count; ++i)
        elements[i]->ReleaseResources(resources);
}

}  // namespace

void ZComponentWindow::readParams(const char** attributes, ZMenuElements* elements)
{
    IWindowInterface::readParams(attributes, elements);
    ReadV2(m_vBrowserPos, attributes, "Browser");
}

void ZComponentWindow::addElement(const char* elementName, ZGUIBase* child)
{
    auto* group = dynamic_cast<ZGUIGroup*>(child);
    if (!elementName || !group)
        return;
    const bool header = std::strcmp(elementName, "Header") == 0;
    if (!header && std::strcmp(elementName, "Browser") != 0)
        return;
    IGUIElement** list = header ? m_apHeader : m_apBrowser;
    int& count = header ? m_iHeader : m_iBrowser;
    // The group's children are stored, not the group, and a second group of the same name appends
    // to the first. Children past kMaxElements are dropped.
    for (int i = 0; i < group->m_iChildren && count < kMaxElements; ++i)
        list[count++] = group->m_apChildren[i];
}

IWindowInterface* ZComponentWindow::FindWindow(const char* name) const
{
    if (!m_pDefinitions || !name)
        return nullptr;
    // The cast gives null for a definition that is not a window, so callers treat it like an
    // unknown name.
    return dynamic_cast<IWindowInterface*>(m_pDefinitions->GetWindow(name));
}

void ZComponentWindow::LayoutBrowser()
{
    // Layout works on a copy, so m_vBrowserPos stays the starting point for the next layout.
    float cursor[2] = {m_vBrowserPos[0], m_vBrowserPos[1]};
    SetupGUIElements(cursor, m_eNavigation, m_apCurrentBrowser, m_iCurrentBrowser, m_pResources, m_pParent, nullptr);
}

void ZComponentWindow::OpenWindow(ZResourceManager* resources, bool push, ZWINGROUP* parent, bool setFocus)
{
    m_pParent = parent;
    m_pSubWindowGroup = resources && parent ? resources->GetWingroup(parent) : nullptr;
    IWindowInterface::OpenWindow(resources, push, parent, setFocus);
    m_iCurrentHeader = CollectUsable(m_apHeader, m_iHeader, m_apCurrentHeader);
    m_iCurrentBrowser = CollectUsable(m_apBrowser, m_iBrowser, m_apCurrentBrowser);
    float cursor[2] = {0.0f, 0.0f};
    SetupGUIElements(cursor, m_eNavigation, m_apCurrentHeader, m_iCurrentHeader, resources, parent, nullptr);
    // LayoutBrowser and PushSubWindow read m_pResources, so it has to be set before them.
    m_pResources = resources;
    LayoutBrowser();
    if (setFocus)
        SetFirstFocus(m_apCurrentBrowser, m_iCurrentBrowser);
    const bool pad = g_pSysInterface && g_pSysInterface->m_bGamepadActive;
    // Without a gamepad the first entry's window shows at once, but focus stays in the browser.
    if (m_iCurrentBrowser > 0 && !pad)
        PushSubWindow(m_apCurrentBrowser[0]->GetWindow(), m_apCurrentBrowser[0], false, true);
}

void ZComponentWindow::CloseWindow(ZResourceManager* resources, bool all)
{
    IWindowInterface::CloseWindow(resources, all);
    Release(m_apCurrentHeader, m_iCurrentHeader, resources);
    Release(m_apCurrentBrowser, m_iCurrentBrowser, resources);
    m_iCurrentHeader = m_iCurrentBrowser = 0;
    m_pResources = nullptr;
    m_bFocusInside = false;
    // Closing the top is enough, because PushSubWindow closed the windows beneath when it covered
    // them. The group they are placed in is released afterwards.
    if (IWindowInterface* top = GetTopSubWindow())
        top->CloseWindow(resources, all);
    m_iSubWindows = 0;
    if (resources && m_pSubWindowGroup)
        resources->ReleaseWinGroup(m_pSubWindowGroup);
    m_pSubWindowGroup = nullptr;
}

void ZComponentWindow::OpenSubWindow(IWindowInterface* window, bool push, ZWINGROUP* group, bool setFocus)
{
    if (group) {
        float pos[3] = {0.0f, 0.0f, 0.0f};
        window->GetTopLeftPos(pos, m_vSize);
        group->SetPos(pos);
    }
    window->OpenWindow(m_pResources, push, group, setFocus);
}

void ZComponentWindow::PushSubWindow(const char* name, IGUIElement* element, bool setFocus, bool replace)
{
    IWindowInterface* window = FindWindow(name);
    if (!window)
        return;
    // Update asks for the focused entry's window on each call. When that window is already the
    // single one open, this test leaves it alone and the check below returns, so it is not closed
    // and reopened each time. With A and B stacked, replacing by A closes B, empties the stack and
    // opens A afresh.
    if (replace && m_iSubWindows > 0 && !(m_iSubWindows == 1 && m_apSubWindows[0] == window)) {
        GetTopSubWindow()->CloseWindow(m_pResources, false);
        m_iSubWindows = 0;
    }
    IWindowInterface* top = GetTopSubWindow();
    if (top == window) {
        if (setFocus) {
            window->GrapFocus();
            m_bFocusInside = true;
        }
        return;
    }
    // A window past the eighth could never be closed again, so it is not opened.
    if (m_iSubWindows == kMaxSubWindows) {
        SDL_Log("menu: sub-window \"%s\" of \"%s\" is refused: %d are open", name, GetName(), kMaxSubWindows);
        return;
    }
    // The covered window stays on the stack, so that PopSubWindow can open it again.
    if (top)
        top->CloseWindow(m_pResources, false);
    if (element)
        element->OpenSubwindow();
    m_apSubWindows[m_iSubWindows++] = window;
    OpenSubWindow(window, true, m_pSubWindowGroup, setFocus);
    if (setFocus)
        m_bFocusInside = true;
}

bool ZComponentWindow::PopSubWindow()
{
    if (!m_bFocusInside)
        return false;
    // The last sub-window stays open as the detail view; focus just returns to the browser entry
    // that names it. Entries may have no window name, hence the null check.
    if (m_iSubWindows == 1) {
        m_bFocusInside = false;
        const char* shown = m_apSubWindows[0]->GetName();
        for (int i = 0; i < m_iCurrentBrowser; ++i) {
            const char* entry = m_apCurrentBrowser[i]->GetWindow();
            if (entry && std::strcmp(entry, shown) == 0) {
                m_apCurrentBrowser[i]->SetFocus(true);
                break;
            }
        }
    } else if (m_iSubWindows > 1) {
        GetTopSubWindow()->CloseWindow(m_pResources, false);
        // The count drops only after the reopening, so the window beneath is at count minus 2: of
        // three windows, index 2 closes and index 1 opens.
        OpenSubWindow(m_apSubWindows[m_iSubWindows - 2], false, m_pSubWindowGroup, true);
        --m_iSubWindows;
    }
    return true;
}

bool ZComponentWindow::Update(int focusId)
{
    // The top sub-window's answer decides who has the focus, so it is asked before the entries are
    // updated.
    if (IWindowInterface* top = GetTopSubWindow())
        m_bFocusInside = top->Update(focusId);
    for (int i = 0; i < m_iCurrentHeader; ++i)
        m_apCurrentHeader[i]->Update(false);
    for (int i = 0; i < m_iCurrentBrowser; ++i) {
        IGUIElement* entry = m_apCurrentBrowser[i];
        if (!m_bFocusInside && entry->m_iId == focusId) {
            PushSubWindow(entry->GetWindow(), entry, false, true);
            entry->Update(false);
        } else if (m_bFocusInside) {
            const char* window = entry->GetWindow();
            // While focus is inside, the entry whose window lies at the bottom of the stack is
            // updated with true: the stack grew from that entry, however deep it is now.
            entry->Update(window && m_iSubWindows && std::strcmp(window, m_apSubWindows[0]->GetName()) == 0);
        }
    }
    return true;
}

void ZComponentWindow::Cancel()
{
    CallCancel(m_apCurrentHeader, m_iCurrentHeader);
    CallCancel(m_apCurrentBrowser, m_iCurrentBrowser);
    if (IWindowInterface* top = GetTopSubWindow())
        top->Cancel();
}

void ZComponentWindow::Invalidate()
{
    ZXMLGUISystem* system = GetGUISystem();
    IGUIElement* focused = system ? system->GetElementInFocus() : nullptr;
    Release(m_apCurrentBrowser, m_iCurrentBrowser, m_pResources);
    m_iCurrentBrowser = CollectUsable(m_apBrowser, m_iBrowser, m_apCurrentBrowser);
    LayoutBrowser();
    // Focus and sub-window are refreshed only if the focused element is still among the usable
    // browser entries after the new filtering.
    bool among = false;
    for (int i = 0; i < m_iCurrentBrowser && focused; ++i)
        among = among || m_apCurrentBrowser[i] == focused;
    if (!among)
        return;
    system->SetFocus();
    focused->SetFocus(true);
    // Without a sub-window open there is nothing to refresh.
    if (IWindowInterface* top = GetTopSubWindow()) {
        top->CloseWindow(m_pResources, false);
        // Taken off the stack first; otherwise PushSubWindow would find it on top and return
        // without opening it.
        --m_iSubWindows;
        PushSubWindow(top->GetName(), nullptr, false, false);
    }
}
