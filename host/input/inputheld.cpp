// Whether keys and pad bindings are held outside the devices' samples (video skipping, quick
// saves, the overlay), and the video-skip suppression of Escape, cross and start.
#include "host/input/gamecontroldevicesdl.h"
#include "host/input/inputscript.h"
#include "host/input/inputseam.h"
#include "host/input/inputshared.h"
#include "host/input/keyboarddevicesdl.h"
#include "host/input/moderninput.h"
#include "host/input/sysinputsdl.h"
#include "host/settings.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_stdinc.h>

namespace {

constexpr int kHeldCross = 6;
constexpr int kHeldStart = 11;

bool RealKeyDown(int scancode, bool overlayBlocks)
{
    const SInputSeamSDL& seam = InputSeam();
    if (!seam.m_pfnKeyboardFocus() || overlayBlocks)
        return false;
    int count = 0;
    const bool* keys = seam.m_pfnKeyboardState(&count);
    return keys && scancode > 0 && scancode < count && keys[scancode];
}

bool EscapeHeld()
{
    return InputScriptKeyDown(SDL_SCANCODE_ESCAPE) || RealKeyDown(SDL_SCANCODE_ESCAPE, InputSeam().m_pfnOverlayOpen());
}

bool PadHeld(SDL_Gamepad* pad, int binding)
{
    if (binding == 26 || binding == 27) {
        const SDL_GamepadAxis axis = binding == 26 ? SDL_GAMEPAD_AXIS_LEFT_TRIGGER : SDL_GAMEPAD_AXIS_RIGHT_TRIGGER;
        return float(SDL_GetGamepadAxis(pad, axis)) / 32768.0f > 0.5f;
    }
    return binding < SDL_GAMEPAD_BUTTON_COUNT && SDL_GetGamepadButton(pad, SDL_GamepadButton(binding));
}

// Clears a suppressed pad button (and its second-set control) when it is down.
void SuppressPad(ZGameControlDeviceSDL* pad, int button)
{
    if (!pad || (!pad->DigitalState(button) && !pad->DigitalState(16 + button)))
        return;
    InputShared().m_abSuppressedPad[button] = 1;
    pad->ClearKey(button);
    pad->ClearKey(16 + button);
}

}  // namespace

bool InputVideoSkipKey()
{
    return EscapeHeld();
}

void InputConsumeVideoSkipKey()
{
    ZSysInputSDL* input = ZSysInputSDL::Instance();
    if (EscapeHeld()) {
        InputShared().m_bSuppressedEscape = 1;
        if (input && input->m_pKeyboard)
            input->m_pKeyboard->ClearKey(SDL_SCANCODE_ESCAPE);
    }
    if (input) {
        SuppressPad(input->m_pGameControl, kHeldCross);
        SuppressPad(input->m_pGameControl, kHeldStart);
    }
}

bool InputBindingHeld(const SDL_Scancode* keys, int count, int padBinding)
{
    const bool overlayBlocks = InputSeam().m_pfnOverlayWantsKeyboard();
    for (int i = 0; keys && i < count; ++i) {
        const int key = int(keys[i]);
        if (key != 0 && (InputScriptKeyDown(key) || RealKeyDown(key, overlayBlocks)))
            return true;
    }
    if (padBinding < 0 || InputScriptOnly())
        return false;
    // Every gamepad SDL lists that is already open (SDL_GetGamepadFromID opens none).
    int n = 0;
    SDL_JoystickID* ids = SDL_GetGamepads(&n);
    bool held = false;
    for (int i = 0; ids && i < n && !held; ++i) {
        if (SDL_Gamepad* pad = SDL_GetGamepadFromID(ids[i]))
            held = PadHeld(pad, padBinding);
    }
    SDL_free(ids);
    return held;
}

bool InputActionHeld(int action)
{
    // Both ends are checked: a negative action number has no settings row either.
    if (action < 0 || action >= kSettingsActionCount)
        return false;
    const SSettingsSDL* settings = Settings();
    const SDL_Scancode keys[2] = {SDL_Scancode(settings->m_alKeys[action][0]), SDL_Scancode(settings->m_alKeys[action][1])};
    int pad = -1;
    if (action < 16 || action > 23)
        pad = settings->m_alPad[action < 16 ? InputPadBindingSlot(action) : action];
    return InputBindingHeld(keys, 2, pad);
}
