// The routing of every SDL event of the main loop through the input layer.
#include "engine/foundation/sysinterface.h"
#include "game/gui/desktop/menuinput.h"
#include "host/gpu/gpuwindow.h"
#include "host/input/actionmanager.h"
#include "host/input/gamecontroldevicesdl.h"
#include "host/input/inputscript.h"
#include "host/input/inputseam.h"
#include "host/input/inputshared.h"
#include "host/input/mousedevicesdl.h"
#include "host/input/sysinputsdl.h"
#include "host/input/touchcontrols.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// The settings action number, used for both its key and its pad binding.
constexpr int kFullscreenAction = 29;
constexpr int kBackScancode = 282;

void SetGamepadActive(bool on)
{
    if (g_pSysInterface)
        g_pSysInterface->m_bGamepadActive = on ? 1 : 0;
}

// The full-screen key or pad button toggles the window; true when the event was one.
bool FullscreenToggle(const SDL_Event& event)
{
    // Stays null when no window has the focus; the event is then still consumed, but nothing is
    // toggled. A repeated key down is not a match, so holding the key does not flip the window
    // back and forth.
    SDL_Window* window = nullptr;
    if (event.type == SDL_EVENT_KEY_DOWN && !event.key.repeat &&
        SettingsActionMatchesKey(kFullscreenAction, int32_t(event.key.scancode)))
        window = SDL_GetWindowFromID(event.key.windowID);
    else if (event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN &&
             SettingsActionMatchesGamepad(kFullscreenAction, int32_t(event.gbutton.button)))
        window = InputSeam().m_pfnKeyboardFocus();
    else
        return false;
    if (window) {
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        // A null mode selects borderless full screen at the desktop resolution, and it has to be
        // chosen before the window enters full screen.
        if (!full)
            SDL_SetWindowFullscreenMode(window, nullptr);
        SDL_SetWindowFullscreen(window, !full);
    }
    return true;
}

bool AnyMoveAction()
{
    // The handles are made on the first call and reused after that.
    static Action::ZHandle s_aMove[4] = {Action::ZHandle("MoveUp"), Action::ZHandle("MoveDown"),
                                         Action::ZHandle("MoveLeft"), Action::ZHandle("MoveRight")};
    for (Action::ZHandle& h : s_aMove) {
        if (h.Digital())
            return true;
    }
    return false;
}

// Returns 0 when no pad is open, which SDL never uses for a real joystick.
SDL_JoystickID OpenGamepadId(const ZSysInputSDL* input)
{
    return input->m_pGameControl && input->m_pGameControl->m_pGamepad
               ? SDL_GetGamepadID(input->m_pGameControl->m_pGamepad)
               : 0;
}

}  // namespace

// Passes an event through stages in a fixed order, where a stage that consumes it ends the
// routing: script filter, full-screen toggle, touch controls, menu text input. What is left may
// switch between pad and keyboard mode, and then the wheel and pad connection events are acted on.
void InputHandleEvent(const SDL_Event& event)
{
    if (InputScriptDropsEvent(event))
        return;
    if (FullscreenToggle(event))
        return;
    // The debug overlay gets the event before the input system is looked up, so it works without
    // one.
    DebugUiProcessEvent(event);
    ZSysInputSDL* input = ZSysInputSDL::Instance();
    if (!input)
        return;
    const SInputSeamSDL& seam = InputSeam();

    SDL_Window* window = GpuWindow();
    if (!window)
        window = seam.m_pfnKeyboardFocus();
    // Touch controls count as a gamepad, so using them selects pad mode.
    if (TouchControlsHandleEvent(event, window)) {
        SetGamepadActive(true);
        return;
    }

    // The script sets its device mode itself: its own key and mouse events never switch it.
    const bool scripted = InputScriptEventIsOwn(event);
    if (!seam.m_pfnOverlayWantsKeyboard() && MenuTextInputHandleEvent(event)) {
        if (!scripted) {
            TouchControlsNotifyExternalInput();
            // While touch controls are still active after the notice, pad mode stays on.
            if (!TouchControlsActive())
                SetGamepadActive(false);
        }
        return;
    }

    const SDL_JoystickID padId = OpenGamepadId(input);
    // An open overlay only stops the mode switching; the wheel and pad connections below are still
    // handled.
    if (!seam.m_pfnOverlayOpen()) {
        // Mouse events that SDL makes from touches are left out, or a tap would switch to keyboard
        // mode.
        const bool keyboardOrMouse =
            (event.type == SDL_EVENT_KEY_DOWN && !event.key.repeat && int(event.key.scancode) != kBackScancode &&
             !scripted) ||
            (event.type == SDL_EVENT_MOUSE_BUTTON_DOWN && event.button.which != SDL_TOUCH_MOUSEID && !scripted) ||
            (event.type == SDL_EVENT_MOUSE_WHEEL && event.wheel.which != SDL_TOUCH_MOUSEID);
        if (keyboardOrMouse) {
            TouchControlsNotifyExternalInput();
            if (!TouchControlsActive() && !InputShared().m_bStickMoving)
                SetGamepadActive(false);
        }
        // The threshold is at least 0.15, so stick drift does not select pad mode even with a tiny
        // dead zone. With a setting of 0.05 an axis value of 4915 is ignored and 4916 counts.
        const float limit = SDL_max(Settings()->m_fDeadZone, 0.15f);
        const bool padInput =
            padId != 0 && ((event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN && event.gbutton.which == padId) ||
                           (event.type == SDL_EVENT_GAMEPAD_AXIS_MOTION && event.gaxis.which == padId &&
                            std::fabs(float(event.gaxis.value) / 32768.0f) > limit));
        // Pad input does not change the mode while a move action is held.
        if (padInput && !AnyMoveAction())
            SetGamepadActive(true);
    }

    switch (event.type) {
    case SDL_EVENT_MOUSE_WHEEL:
        if (input->m_pMouse) {
            // One event adds at most one step either way, and a flipped wheel is turned back: a y
            // of 3 becomes 1, or -1 when flipped.
            float amount = SDL_clamp(event.wheel.y, -1.0f, 1.0f);
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                amount = -amount;
            input->m_pMouse->AddWheel(amount);
        }
        break;
    case SDL_EVENT_GAMEPAD_REMOVED:
        if (input->m_pGameControl) {
            input->m_pGameControl->Close(event.gdevice.which);
            // Read after Close, so that the touch controls learn whether a pad is still open. With
            // none left, the mode follows the touch controls.
            const bool open = input->m_pGameControl->m_pGamepad != nullptr;
            TouchControlsNotifyGamepadConnected(open);
            if (!open)
                SetGamepadActive(TouchControlsActive());
        }
        break;
    case SDL_EVENT_GAMEPAD_ADDED:
        if (input->m_pGameControl) {
            // A pad that is already open is kept; the new one is not opened in its place.
            if (input->m_pGameControl->m_pGamepad)
                TouchControlsNotifyGamepadConnected(true);
            else
                TouchControlsNotifyGamepadConnected(input->m_pGameControl->Open(event.gdevice.which));
        }
        break;
    default:
        break;
    }
}
