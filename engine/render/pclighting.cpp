/*
 * Lets a setting of 1 or 2 override the PC data check.
 */
#include "engine/render/pclighting.h"

#include "host/pcdata/pcdata.h"
#include "host/settings.h"

bool PcLightingActive()
{
    switch (Settings()->m_lPcLighting) {
    case 1: return true;
    case 2: return false;
    default: return PcDataActive();
    }
}
