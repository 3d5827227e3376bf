// A menu tap becomes the press and release a mouse click sends to the XML menus.
#include "host/input/touchglue.h"

#include "game/gui/toolkit/control.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/desktop/menuhit.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "host/gpu/gpuwindow.h"

namespace {

constexpr int kMenuClickInput = 127;
constexpr int kMenuClickPress = 512;

// Set together once the menus accept a press and cleared together, so the pointer only means
// something while the flag is up.
bool s_bMenuTapPressed = false;
ZWINDOWS* s_pMenuTapWindows = nullptr;

} // namespace

void TouchMenuClickRelease()
{
    // The stored pointer is compared with the current system before it is used, so a press taken
    // by windows that have since been replaced gets no release.
    if (s_bMenuTapPressed && s_pMenuTapWindows && ZXMLGUISystem::CurrentSystem() == s_pMenuTapWindows)
        s_pMenuTapWindows->OnInput(kMenuClickInput, 0, s_pMenuTapWindows);
    // Forgetting even when nothing was sent keeps a second call from releasing the same press
    // twice.
    TouchMenuClickForget();
}

void TouchMenuClickForget()
{
    s_bMenuTapPressed = false;
    s_pMenuTapWindows = nullptr;
}

void TouchMenuClick(const STouchMenuTapSDL& tap, SDL_Window* window)
{
    if (!tap.m_bPending || !window)
        return;
    const ZXMLGUISystem* gui = ZXMLGUISystem::Instance();
    ZWINDOWS* windows = ZXMLGUISystem::CurrentSystem();
    if (!gui || gui->OpenWindowCount() < 1 || !windows)
        return;
    float pos[2];
    if (!GpuWindowToLogical(window, tap.m_fX, tap.m_fY, &pos[0], &pos[1]))
        return;
    // The first control among the hit object and its parent groups.
    ZCONTROL* control = nullptr;
    const unsigned long hit = PortMouseHit(windows, pos);
    for (ZGEOM* g = hit ? ZGEOM::RefToPtr(hit) : nullptr; g && !control; g = g->ParentGroup()) {
        if (g->IsA<ZCONTROL>())
            control = static_cast<ZCONTROL*>(g);
    }
    if (!control)
        return;
    if (control != windows->GetFocusedControl())
        control->MouseEnter(false);
    // While m_bDown is set the tap only moves the focus; the press waits until it is clear, and is
    // remembered only if OnInput accepts it.
    if (!tap.m_bDown && windows->OnInput(kMenuClickInput, kMenuClickPress, windows)) {
        s_bMenuTapPressed = true;
        s_pMenuTapWindows = windows;
    }
}
