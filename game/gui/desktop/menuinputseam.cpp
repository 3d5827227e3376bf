/*
 * Gathers the window, mouse, keyboard and overlay calls of the menu input in one table of function
 * pointers. Callers go through MenuInputSeam, which returns the live table by reference, so
 * entries can be replaced; MenuInputSeamReset puts the defaults back.
 */
#include "game/gui/desktop/menuinputseam.h"

#include "game/gui/desktop/menuhit.h"
#include "host/gpu/gpuwindow.h"
#include "host/input/inputscript.h"
#include "host/launcher/devtools/debugoverlay.h"

#include <SDL3/SDL_keyboard.h>

namespace {

SDL_Window* TextWindow()
{
    // Before a GPU window exists, the window with keyboard focus takes the text input; with
    // neither, SdlTextInput reports false.
    SDL_Window* window = GpuWindow();
    return window ? window : SDL_GetKeyboardFocus();
}

bool SdlTextInput(bool on)
{
    SDL_Window* window = TextWindow();
    if (!window)
        return false;
    return on ? SDL_StartTextInput(window) : SDL_StopTextInput(window);
}

// A run that plays only its input script reads no real pointer (see InputScriptOnly).
SDL_MouseButtonFlags SdlMouseState(float* x, float* y, bool* havePosition)
{
    *havePosition = false;
    if (InputScriptOnly())
        return 0;
    const SDL_MouseButtonFlags buttons = SDL_GetMouseState(x, y);
    *havePosition = SDL_GetMouseFocus() != nullptr;
    return buttons;
}

bool SdlWindowToMenu(float x, float y, float* outX, float* outY)
{
    // With no window under the mouse, the outputs stay unwritten, so callers must check the
    // result.
    SDL_Window* window = SDL_GetMouseFocus();
    return window && GpuWindowToLogical(window, x, y, outX, outY);
}

void SdlShowCursor(bool on)
{
    if (on)
        SDL_ShowCursor();
    else
        SDL_HideCursor();
}

bool SdlWarpMouse(SDL_Window* window, float x, float y)
{
    float wx = 0.0f, wy = 0.0f;
    // The point is converted first, so a failed conversion leaves the pointer where it was.
    if (!GpuLogicalToWindow(window, x, y, &wx, &wy))
        return false;
    SDL_WarpMouseInWindow(window, wx, wy);
    return true;
}

SMenuInputSeam Defaults()
{
    // The entries are positional and must follow the member order of SMenuInputSeam.
    return SMenuInputSeam{DebugUiIsOpen, DebugUiWantsKeyboard, SdlTextInput, SdlMouseState, SdlWindowToMenu,
                          SdlShowCursor, PortMouseHit, SDL_GetMouseFocus, SDL_GetKeyboardFocus, SdlWarpMouse};
}

SMenuInputSeam s_MenuInputSeam = Defaults();

}  // namespace

SMenuInputSeam& MenuInputSeam()
{
    return s_MenuInputSeam;
}

void MenuInputSeamReset()
{
    s_MenuInputSeam = Defaults();
}
