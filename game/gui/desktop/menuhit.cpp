#include "game/gui/desktop/menuhit.h"

#include "game/gui/toolkit/guiwindows.h"

unsigned long PortMouseHit(ZWINDOWS* windows, const float pos[2])
{
    if (!windows || !pos)
        return 0;
    return windows->MouseHitAt(pos);
}
