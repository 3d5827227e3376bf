#include "game/gui/gui.h"

#include "game/gui/xmlguisystem.h"

ZGui* ZGui::m_pInstance = nullptr;

ZGui::ZGui()
{
    if (!m_pInstance)
        m_pInstance = this;
}

ZGui::~ZGui()
{
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

bool ZGui::MenusClosed() const
{
    constexpr uint16_t kOpenMenus = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x40 | 0x80 | 0x100;
    if (m_sUIState & kOpenMenus)
        return false;
    const ZXMLGUISystem* windows = ZXMLGUISystem::Instance();
    return !windows || windows->OpenWindowCount() == 0;
}
