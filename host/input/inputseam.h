// Everything the desktop input devices read of SDL's keyboard and mouse state, and ask of the
// debug overlay, the menus, the built-in mods and the game, goes through one table of functions.
// The program keeps the table's defaults; tests put their own functions in (SDL cannot be made
// to report keys or mouse motion that no window system delivered).
#pragma once

#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_video.h>

struct SGameInputStateSDL;
struct STouchGameViewSDL;

struct SInputSeamSDL {
    // SDL's keyboard state array and its length.
    const bool* (*m_pfnKeyboardState)(int* count);
    // The mouse motion since the last call and the buttons held.
    SDL_MouseButtonFlags (*m_pfnRelativeMouseState)(float* x, float* y);
    // The buttons held, from the window system's global state.
    SDL_MouseButtonFlags (*m_pfnGlobalMouseState)(float* x, float* y);
    // The window with keyboard focus, or null.
    SDL_Window* (*m_pfnKeyboardFocus)();
    // Relative mouse mode on or off for a window; false when refused.
    bool (*m_pfnSetRelativeMode)(SDL_Window* window, bool on);
    bool (*m_pfnOverlayOpen)();
    bool (*m_pfnOverlayWantsKeyboard)();
    bool (*m_pfnMenuTextInputActive)();
    bool (*m_pfnMenuMouseWanted)();
    // A setting of the built-in mod "kelvane.vesprin_aim" ("modern", "gyro").
    bool (*m_pfnAimOption)(const char* key);
    // The game's state this frame; false when there is no game data.
    bool (*m_pfnGameState)(SGameInputStateSDL* state);
    // What the touch controls' context is built from this frame.
    void (*m_pfnTouchGameView)(STouchGameViewSDL* view);
    // True when the HUD style mod's "style" setting chooses "Vesprin".
    bool (*m_pfnTouchVesprin)();
};

// The live table.
SInputSeamSDL& InputSeam();
// Puts the program's defaults back.
void InputSeamReset();
// Puts readers that report no key, no mouse motion and no button in place of the keyboard and
// mouse state functions (a run that plays only its input script).
void InputSeamShutRealDevices();
