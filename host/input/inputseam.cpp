/*
 * Holds the live table of functions through which the input devices reach SDL, the overlay, the
 * menus and the game. InputSeam hands out the table itself, so an assignment to a member takes
 * effect on the next call through it. InputSeamReset copies the defaults back, which also undoes
 * InputSeamShutRealDevices.
 */
#include "host/input/inputseam.h"

#include "game/campaign/gamedatainput.h"
#include "game/gui/desktop/menuinput.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "host/input/touchglue.h"
#include "host/mods/modmanager.h"

#include <SDL3/SDL_keyboard.h>

namespace {

const bool* SdlKeyboardState(int* count)
{
    return SDL_GetKeyboardState(count);
}

bool SdlSetRelativeMode(SDL_Window* window, bool on)
{
    return SDL_SetWindowRelativeMouseMode(window, on);
}

bool TouchVesprin()
{
    return TouchIsVesprinChoice(ModManagerFindSetting("kelvane.hud_style", "style"));
}

bool AimOption(const char* key)
{
    return BuiltinModOption("kelvane.vesprin_aim", key);
}

// The values are matched by position, so their order must follow the members of SInputSeamSDL.
constexpr SInputSeamSDL kDefaults = {
    SdlKeyboardState, SDL_GetRelativeMouseState, SDL_GetGlobalMouseState, SDL_GetKeyboardFocus,
    SdlSetRelativeMode, DebugUiIsOpen, DebugUiWantsKeyboard, MenuTextInputActive, MenuMouseWanted,
    AimOption, GameDataInputState, TouchGatherGameView,
    TouchVesprin,
};

SInputSeamSDL s_Seam = kDefaults;

const bool* NoKeys(int* count)
{
    // Gives callers a non-null pointer to go with the count of 0; no element may be used as a key.
    static const bool s_abNone[1] = {};
    if (count)
        *count = 0;
    return s_abNone;
}

SDL_MouseButtonFlags NoMouse(float* x, float* y)
{
    if (x)
        *x = 0.0f;
    if (y)
        *y = 0.0f;
    return 0;
}

}  // namespace

SInputSeamSDL& InputSeam()
{
    return s_Seam;
}

void InputSeamReset()
{
    s_Seam = kDefaults;
}

void InputSeamShutRealDevices()
{
    s_Seam.m_pfnKeyboardState = NoKeys;
    s_Seam.m_pfnRelativeMouseState = NoMouse;
    s_Seam.m_pfnGlobalMouseState = NoMouse;
}
