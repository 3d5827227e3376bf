/*
 * Keeps the first GUI constructed as the shared instance until it is destroyed.
 */
#include "game/gui/gamegui.h"

ZTK3GameGUI* ZTK3GameGUI::m_pInstance = nullptr;

ZTK3GameGUI::ZTK3GameGUI()
{
    if (!m_pInstance)
        m_pInstance = this;
}

ZTK3GameGUI::~ZTK3GameGUI()
{
    if (m_pInstance == this)
        m_pInstance = nullptr;
}
