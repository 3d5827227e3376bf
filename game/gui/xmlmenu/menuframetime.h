// The time step the menu elements count (timers, blinking cursors, animations): the length of the
// current frame, as the window manager's focus pulse and key repeat count it. Menus keep the scene
// paused while they are up and the frame clock stands still then, so its step would be 0 for as
// long as a menu is shown; the frame's own length runs on.
#pragma once

#include "engine/foundation/sysinterface.h"

inline float MenuFrameTime()
{
    return g_pSysInterface ? g_pSysInterface->m_fActualTimeDelta : 0.0f;
}
