/*
 * Setting 2 forces the layout on, 1 forces it off, others follow PcDataActive.
 */
#include "game/gui/desktop/pclayout.h"

#include "host/pcdata/pcdata.h"
#include "host/settings.h"

bool PortPcLayout()
{
    switch (Settings()->m_lPcLayout) {
    case 2:
        return true;
    case 1:
        return false;
    default:
        return PcDataActive();
    }
}
