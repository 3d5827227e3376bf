#include "game/gui/menuhit.h"

#include "game/gui/toolkit/guiwindows.h"

// Searches only the areas placed on the window manager; menu windows are not laid out yet.
ZGUIELEMENT* PortMouseHit(ZWINDOWS* windows, const float pos[2])
{
    if (!windows || !pos)
        return nullptr;
    return windows->ElementAt(pos[0], pos[1]);
}
