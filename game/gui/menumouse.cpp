// The menu mouse's frame state as the map reads it: the frame counter, the pointer in logical
// screen pixels (the input script's pointer when it sets one, else the window's) and the wheel
// step. The map's mouse buttons reach its window manager through the menus' frame
// (game/gui/desktop/menumouseframe.cpp).
#include "game/gui/menumouse.h"

#include "game/gui/desktop/menuinputseam.h"
#include "game/gui/desktop/menumouseframe.h"
#include "host/gpu/gpuwindow.h"
#include "host/input/inputscript.h"

#include <SDL3/SDL_mouse.h>

namespace {

struct SMenuMouseState {
    uint32_t m_lFrame = 0;
    int m_iWheel = 0;
    bool m_bButtonsTaken = false;
    uint32_t m_lButtonsTakenFrame = 0;
};

SMenuMouseState& State()
{
    static SMenuMouseState s_State;
    return s_State;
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

// Only a window that has the user's mouse or keyboard takes the pointer: with the user in
// another program the pointer stays there.
void MenuMouseWarp(float x, float y)
{
    const SMenuInputSeam& seam = MenuInputSeam();
    SDL_Window* window = seam.m_pfnMouseFocus();
    if (!window)
        window = seam.m_pfnKeyboardFocus();
    if (window)
        seam.m_pfnWarpMouse(window, x, y);
    MenuMouseMenusWarped(x, y);
}

void MenuMouseMapFrame(bool wheelUp, bool wheelDown)
{
    SMenuMouseState& s = State();
    ++s.m_lFrame;
    s.m_iWheel = wheelUp ? 1 : wheelDown ? -1 : 0;
}

void MenuMouseMapReset()
{
    State().m_iWheel = 0;
    State().m_bButtonsTaken = false;
}

void MenuMouseButtonsTaken()
{
    SMenuMouseState& s = State();
    s.m_bButtonsTaken = true;
    s.m_lButtonsTakenFrame = s.m_lFrame;
}

// The taking window ran in this frame or the one before (the menus' share of a frame runs before
// the windows update).
bool MenuMouseButtonsTakenNow()
{
    const SMenuMouseState& s = State();
    return s.m_bButtonsTaken && s.m_lFrame - s.m_lButtonsTakenFrame <= 1;
}
