// ZOSD: opening and closing the in-game map window.
#include "game/gui/hud/osd.h"

#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/window.h"

bool ZOSD::ShowMap(bool show)
{
    m_bMapShown = show;
    // A ref of 0, a geom that is no ZWINDOW and a window without a system all end in false, with
    // no window pushed or popped.
    ZGEOM* geom = m_rMap.m_rRef ? ZGEOM::RefToPtr(m_rMap.m_rRef) : nullptr;
    ZWINDOW* window = geom && geom->IsA<ZWINDOW>() ? static_cast<ZWINDOW*>(geom) : nullptr;
    ZWINDOWS* windows = window ? window->GetSystem() : nullptr;
    if (!windows)
        return false;
    if (show)
        windows->PushWindow(window);
    else
        windows->PopWindow();
    return true;
}
