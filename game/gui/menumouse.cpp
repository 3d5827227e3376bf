// The menu mouse's frame state: the frame counter, the pointer in logical screen pixels (the
// input script's pointer when it sets one, else the window's), the wheel step, and the map's
// mouse buttons, which reach the map's window manager as ZW_LBUTTON and ZW_RBUTTON presses and
// releases while the map takes the mouse.
#include "game/gui/menumouse.h"

#include "game/gui/map/ingamemap.h"
#include "game/gui/desktop/menuinput.h"
#include "game/gui/desktop/menumouseframe.h"
#include "game/gui/toolkit/guiwindows.h"
#include "host/gpu/gpuwindow.h"
#include "host/input/inputscript.h"

#include <SDL3/SDL_mouse.h>

namespace {

struct SMenuMouseState {
    uint32_t m_lFrame = 0;
    int m_iWheel = 0;
    uint32_t m_lButtons = 0;
};

SMenuMouseState& State()
{
    static SMenuMouseState s_State;
    return s_State;
}

// The buttons held now: the input script's, else the window's (bit 0 left, bit 1 right).
uint32_t HeldButtons()
{
    uint32_t held = 0;
    const int script = InputScriptMouseButtons();
    if (script)
        return uint32_t(script) & 3u;
    if (!GpuWindow())
        return 0;
    const SDL_MouseButtonFlags flags = SDL_GetMouseState(nullptr, nullptr);
    if (flags & SDL_BUTTON_LMASK)
        held |= 1u;
    if (flags & SDL_BUTTON_RMASK)
        held |= 2u;
    return held;
}

}  // namespace

uint32_t MenuMouseFrameNumber()
{
    return State().m_lFrame;
}

int MenuMouseWheelStep()
{
    return State().m_iWheel;
}

bool MenuMousePosition(float* xy)
{
    float x = 0.0f, y = 0.0f;
    SDL_Window* window = GpuWindow();
    if (!InputScriptMousePosition(&x, &y)) {
        if (!window)
            return false;
        SDL_GetMouseState(&x, &y);
    }
    if (window) {
        float lx = 0.0f, ly = 0.0f;
        if (!GpuWindowToLogical(window, x, y, &lx, &ly))
            return false;
        x = lx;
        y = ly;
    }
    xy[0] = x;
    xy[1] = y;
    return true;
}

void MenuMouseWarp(float x, float y)
{
    SDL_Window* window = GpuWindow();
    float wx = x, wy = y;
    if (window && GpuLogicalToWindow(window, x, y, &wx, &wy))
        SDL_WarpMouseInWindow(window, wx, wy);
    MenuMouseMenusWarped(x, y);
}

// One menu-mouse frame for the map: the wheel step and the map's button edges.
void MenuMouseMapFrame(bool wheelUp, bool wheelDown)
{
    SMenuMouseState& s = State();
    ++s.m_lFrame;
    s.m_iWheel = wheelUp ? 1 : wheelDown ? -1 : 0;
    const uint32_t held = HeldButtons();
    ZWINDOWS* windows = CIngameMap::PortMapMouseWindows();
    if (windows) {
        const uint32_t changed = held ^ s.m_lButtons;
        const int codes[2] = {136, 137};
        for (int b = 0; b < 2; ++b)
            if (changed & (1u << b))
                ZWINDOWS::OnInput(codes[b], (held & (1u << b)) ? ZWINDOWS::kPressed : 0, windows);
    }
    s.m_lButtons = held;
}

void MenuMouseMapReset()
{
    SMenuMouseState& s = State();
    s.m_iWheel = 0;
    s.m_lButtons = 0;
}
