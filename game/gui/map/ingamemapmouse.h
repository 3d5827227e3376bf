// The in-game map's side of the desktop menu mouse: whether the mouse runs the map (pc_mouse and
// menu_mouse on, the gamepad not the active device) and the statics the menu mouse reads.
#pragma once

#include <cstdint>

class ZWINDOWS;

// pc_mouse and menu_mouse on and the gamepad not the active device.
bool MapPcMouseInUse();
// pc_mouse and menu_mouse on.
bool MapPcMouseSettings();

// The map's window manager while it takes the mouse, the menu-mouse frame it was last set in, and
// whether the mouse is inside the map area.
struct SMapMouseStatics {
    ZWINDOWS* m_pWindows = nullptr;
    uint32_t m_lFrame = 0;
    bool m_bInside = false;
    uint32_t m_lWheelFrame = 0xFFFFFFFFu;
};
SMapMouseStatics& MapMouseStatics();
