// What the menu mouse and the menu text input read of SDL, the window and the debug overlay,
// through one table of functions. The program keeps the defaults; tests put their own in (no
// window system delivers a mouse position or a text-input state to a test).
#pragma once

#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_video.h>

class ZWINDOWS;

struct SMenuInputSeam {
    bool (*m_pfnOverlayOpen)();
    bool (*m_pfnOverlayWantsKeyboard)();
    // Starts (true) or stops SDL's text input on the game's window, else the window with keyboard
    // focus; false when there is no window or SDL refuses.
    bool (*m_pfnTextInput)(bool on);
    // The buttons held and the pointer in window points of the window with mouse focus; false
    // for the position when there is no such window.
    SDL_MouseButtonFlags (*m_pfnMouseState)(float* x, float* y, bool* havePosition);
    // Window points to menu space; false outside the picture.
    bool (*m_pfnWindowToMenu)(float x, float y, float* outX, float* outY);
    // Shows (true) or hides the system cursor.
    void (*m_pfnShowCursor)(bool on);
    // The ref of the menu object under a menu-space position, or 0.
    unsigned long (*m_pfnMouseHit)(ZWINDOWS* windows, const float pos[2]);
    // The window with mouse focus and the one with keyboard focus; null when there is none.
    SDL_Window* (*m_pfnMouseFocus)();
    SDL_Window* (*m_pfnKeyboardFocus)();
    // Moves the system pointer to a menu-space position in the window; false when the position
    // does not convert to the window's points.
    bool (*m_pfnWarpMouse)(SDL_Window* window, float x, float y);
};

SMenuInputSeam& MenuInputSeam();
void MenuInputSeamReset();
