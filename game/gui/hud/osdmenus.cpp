// ZOSD: switching, opening and closing its HUD menus.
#include "game/gui/hud/osd.h"

void ZOSD::Disable(bool partial)
{
    m_bPickupMenuDisabled = true;
    m_bDropDisplayDisabled = true;
    if (!partial)
        m_bActionMenuDisabled = true;
}

void ZOSD::Enable()
{
    m_bPickupMenuDisabled = false;
    m_bActionMenuDisabled = false;
    m_bDropDisplayDisabled = false;
}

bool ZOSD::ShowPickupMenu(bool show)
{
    if (!show) {
        m_PickupMenu.m_bOpen = false;
        m_bPickupMenuShown = false;
        return true;
    }
    if (m_bPickupMenuDisabled || m_PickupMenu.m_iCount < 2)
        return false;
    m_PickupMenu.m_bOpen = m_bPickupMenuShown = true;
    return true;
}

bool ZOSD::ShowActionMenu(bool show)
{
    if (!show) {
        m_ActionMenu.m_bOpen = false;
        m_bDrawActionMenu = false;
        return true;
    }
    if (m_bActionMenuDisabled || m_ActionMenu.m_iCount < 2)
        return false;
    m_ActionMenu.m_bOpen = m_bDrawActionMenu = true;
    return true;
}

bool ZOSD::ShowContainerMenu(bool open, bool /*place*/, ZGEOM* container)
{
    m_ContainerMenu.m_bOpen = m_bContainerMenuShown = open && container;
    return true;
}
