/*
 * Keeps a stack of window names whose last entry is the top window, and one instance pointer that
 * the first registered system holds until it is destroyed.
 */
#include "game/gui/xmlguisystem.h"

#include <cstring>

ZXMLGUISystem* ZXMLGUISystem::s_pInstance = nullptr;

ZXMLGUISystem::~ZXMLGUISystem()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void ZXMLGUISystem::Register()
{
    if (!s_pInstance)
        s_pInstance = this;
}

const IWindowInterface* ZXMLGUISystem::GetTopWindow() const
{
    return m_iOpenWindows > 0 ? &m_aWindows[m_iOpenWindows - 1] : nullptr;
}

bool ZXMLGUISystem::OpenWindow(const char* name, bool, bool)
{
    if (!name || !*name || m_iOpenWindows >= kMaxWindows)
        return false;
    IWindowInterface& w = m_aWindows[m_iOpenWindows++];
    // Names are cut to 31 characters; strncpy writes no terminator when the source fills the
    // space, hence the next line.
    std::strncpy(w.m_szName, name, sizeof w.m_szName - 1);
    w.m_szName[sizeof w.m_szName - 1] = '\0';
    return true;
}

bool ZXMLGUISystem::ActivateMenu(const char* name, bool)
{
    return OpenWindow(name, true, false);
}
