// The touch controls' SDL glue: finger events and the back key, the mouse test, the frame entry
// that steps the core, the pad sample and the small queries of the rest of the program.
#include "host/input/touchcontrols.h"

#include "host/input/inputseam.h"
#include "host/input/touchcore.h"
#include "host/input/touchglue.h"
#include "host/settings.h"

#include "engine/foundation/envswitch.h"

#include <SDL3/SDL_timer.h>

namespace {

constexpr int kBackScancode = 282;

// The last window that was not null, kept for callers that pass none. It is borrowed, not owned.
SDL_Window* s_pLastWindow = nullptr;
// In nanoseconds; 0 means that no frame has been stepped yet.
uint64_t s_lLastStepTicks = 0;
// This flag and the next are results of the last TouchControlsApply, held for the queries made
// later in the frame.
bool s_bDirectLookThisFrame = false;
bool s_bInstinctThisFrame = false;
// Set between press and release of the left button; motion and release without it are not passed
// to the core.
bool s_bMouseFingerDown = false;
float s_fMouseLastX = 0;
float s_fMouseLastY = 0;
bool s_bHapticsRegistered = false;

// Called from both the event and the frame entry, since either may come first. Once is enough,
// because TouchControlsCoreReset carries the callback over.
void EnsureHapticsRegistered()
{
    if (s_bHapticsRegistered)
        return;
    s_bHapticsRegistered = true;
    TouchControlsSetHapticCallback(PlatformTriggerHaptic);
}

// A null window leaves the remembered one in place and returns it, so the result is null only
// until a first window has been seen.
SDL_Window* RememberWindow(SDL_Window* window)
{
    if (window)
        s_pLastWindow = window;
    return s_pLastWindow;
}

// Read once through the cached environment switches.
bool MouseTestOn()
{
    // Unset, empty and "0" mean off; other values, such as "1", mean on.
    const char* value = EnvSwitchValue("KELVANE_TOUCH_MOUSE_TEST");
    return value && value[0] && SDL_strcmp(value, "0") != 0;
}

bool HandleFinger(const SDL_Event& event, SDL_Window* window)
{
    if (InputSeam().m_pfnOverlayOpen() || Settings()->m_eTouchControls == TOUCH_OFF)
        return false;
    // In auto mode a new finger takes control back from the keyboard and mouse. This has to come
    // before the active test below, so that the same press already reaches the core. With a
    // gamepad connected the controls stay inactive and the event is left to others.
    if (event.type == SDL_EVENT_FINGER_DOWN && Settings()->m_eTouchControls == TOUCH_AUTO && !TouchControlsActive())
        TouchControlsCoreSetExternalInput(false);
    int w = 0, h = 0;
    if (!TouchControlsActive() || !window || !SDL_GetWindowSize(window, &w, &h) || w <= 0 || h <= 0)
        return false;
    const SDL_TouchFingerEvent& f = event.tfinger;
    // SDL gives finger positions as fractions of the window, while the core works in window units:
    // 0.5 in a window 1280 wide becomes 640. The deltas are scaled in the same way.
    const float x = f.x * float(w);
    const float y = f.y * float(h);
    const uint64_t ms = SDL_GetTicks();
    switch (event.type) {
    case SDL_EVENT_FINGER_MOTION:
        return TouchControlsCoreFingerMotion(f.fingerID, x, y, f.dx * float(w), f.dy * float(h), ms);
    case SDL_EVENT_FINGER_DOWN:
        return TouchControlsCoreFingerDown(f.fingerID, x, y, ms);
    // Takes both lifted and cancelled fingers, as the caller passes no other types here; the flag
    // tells the core which of the two it was.
    default:
        return TouchControlsCoreFingerUp(f.fingerID, x, y, event.type == SDL_EVENT_FINGER_CANCELED, ms);
    }
}

// The left mouse button as finger 1.
bool HandleMouseTest(const SDL_Event& event)
{
    if (!MouseTestOn() || !TouchControlsActive())
        return false;
    const uint64_t ms = SDL_GetTicks();
    switch (event.type) {
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
        if (event.button.button != SDL_BUTTON_LEFT)
            return false;
        // Set whatever the core answers, so the motion and release that follow are offered to it
        // as well.
        s_bMouseFingerDown = true;
        s_fMouseLastX = event.button.x;
        s_fMouseLastY = event.button.y;
        return TouchControlsCoreFingerDown(1, event.button.x, event.button.y, ms);
    case SDL_EVENT_MOUSE_MOTION: {
        if (!s_bMouseFingerDown)
            return false;
        // The delta is taken against the last stored position: a press at (100, 100) followed by
        // motion to (110, 95) gives 10 and -5. Mouse positions are in window units already and
        // need no scaling.
        const float dx = event.motion.x - s_fMouseLastX;
        const float dy = event.motion.y - s_fMouseLastY;
        s_fMouseLastX = event.motion.x;
        s_fMouseLastY = event.motion.y;
        return TouchControlsCoreFingerMotion(1, event.motion.x, event.motion.y, dx, dy, ms);
    }
    case SDL_EVENT_MOUSE_BUTTON_UP:
        if (event.button.button != SDL_BUTTON_LEFT || !s_bMouseFingerDown)
            return false;
        s_bMouseFingerDown = false;
        return TouchControlsCoreFingerUp(1, event.button.x, event.button.y, false, ms);
    default:
        return false;
    }
}

} // namespace

void PlatformTriggerHaptic(int /*level*/) {}

bool TouchControlsSupported()
{
    return TouchControlsCoreSupported();
}

bool TouchControlsActive()
{
    // Worked out anew at each call, so opening the overlay or changing the setting takes effect at
    // once.
    return TouchControlsCoreActive(InputSeam().m_pfnOverlayOpen());
}

bool TouchControlsHandleEvent(const SDL_Event& event, SDL_Window* window)
{
    EnsureHapticsRegistered();
    // Asks for support, not for activity: in auto mode a finger must get through to HandleFinger
    // while the controls are inactive, or touch could not take over again.
    if (!TouchControlsSupported())
        return false;
    window = RememberWindow(window);
    // Key repeats are left out, so holding the key gives one back press.
    if (event.type == SDL_EVENT_KEY_DOWN && int(event.key.scancode) == kBackScancode && !event.key.repeat &&
        TouchControlsActive()) {
        TouchControlsCoreBackButton();
        return true;
    }
    switch (event.type) {
    case SDL_EVENT_FINGER_DOWN:
    case SDL_EVENT_FINGER_UP:
    case SDL_EVENT_FINGER_MOTION:
    case SDL_EVENT_FINGER_CANCELED:
        return HandleFinger(event, window);
    default:
        return HandleMouseTest(event);
    }
}

// Runs one step in a fixed order: let go of the earlier menu click, measure the time, read the
// window and the game, step the core, then send the tap it reports.
void TouchControlsBeginFrame(SDL_Window* window)
{
    EnsureHapticsRegistered();
    TouchMenuClickRelease();
    window = RememberWindow(window);
    const uint64_t now = SDL_GetTicksNS();
    // The first step, or one where the clock has not moved, counts as 1/60 second. Otherwise
    // nanoseconds become seconds: 20,000,000 gives 0.02.
    float dt = 1.0f / 60;
    if (s_lLastStepTicks != 0 && now > s_lLastStepTicks)
        dt = float(double(now - s_lLastStepTicks) / 1e9);
    // Stored before the active test, so the time spent inactive does not end up in the first step
    // after touch comes back.
    s_lLastStepTicks = now;
    if (!TouchControlsActive()) {
        // Otherwise a result from before the pause would show again once touch is active, until
        // the next sample.
        s_bDirectLookThisFrame = s_bInstinctThisFrame = false;
        return;
    }
    STouchViewportSDL viewport;
    QueryViewport(window, &viewport);
    STouchGameViewSDL view;
    InputSeam().m_pfnTouchGameView(&view);
    STouchContextSDL context;
    TouchBuildContext(view, &context);
    STouchMenuTapSDL tap{};
    TouchControlsCoreStepFrame(viewport, context, dt, &tap);
    TouchMenuClick(tap, window);
}

void TouchControlsApply(bool buttons[16], float axes[4])
{
    // Cleared before the test, so an inactive sample leaves both flags false and the caller's
    // buffers untouched.
    s_bDirectLookThisFrame = s_bInstinctThisFrame = false;
    if (TouchControlsActive())
        TouchControlsCoreSample(buttons, axes, &s_bDirectLookThisFrame, &s_bInstinctThisFrame);
}

bool TouchControlsDirectLookActive()
{
    return TouchControlsActive() && s_bDirectLookThisFrame;
}

bool TouchControlsModBindingHeld(const char* modId, const char* binding)
{
    return TouchControlsActive() && s_bInstinctThisFrame && modId && binding &&
           SDL_strcmp(modId, "kelvane.instinct") == 0 && SDL_strcmp(binding, "instinct") == 0;
}

void TouchControlsNotifyGamepadConnected(bool connected)
{
    TouchControlsCoreSetGamepadConnected(connected);
}

void TouchControlsNotifyExternalInput()
{
    TouchControlsCoreSetExternalInput(true);
}

// Drops the mouse finger too, because the core has forgotten finger 1 and should get no more
// motion for it. The remembered window and the step time stay.
void TouchControlsReset()
{
    TouchMenuClickRelease();
    TouchControlsCoreReset();
    s_bDirectLookThisFrame = s_bInstinctThisFrame = false;
    s_bMouseFingerDown = false;
}

// Leaves the whole record zero when there is no window or it has no size, so a width of 0 means
// there is nothing to lay out on.
void QueryViewport(SDL_Window* window, STouchViewportSDL* viewport)
{
    SDL_zerop(viewport);
    window = window ? window : s_pLastWindow;
    int w = 0, h = 0;
    if (!window || !SDL_GetWindowSize(window, &w, &h) || w <= 0 || h <= 0)
        return;
    viewport->m_fWidth = float(w);
    viewport->m_fHeight = float(h);
    SDL_Rect safe;
    // Turns the safe rectangle into margins from the window's edges: with a width of 1000, a
    // rectangle at x 40 and 920 wide gives 40 left and 40 right. Margins below 0 are raised to 0,
    // and without a usable rectangle they stay 0.
    if (SDL_GetWindowSafeArea(window, &safe) && safe.w > 0 && safe.h > 0) {
        viewport->m_fSafeLeft = float(SDL_max(safe.x, 0));
        viewport->m_fSafeTop = float(SDL_max(safe.y, 0));
        viewport->m_fSafeRight = float(SDL_max(w - (safe.x + safe.w), 0));
        viewport->m_fSafeBottom = float(SDL_max(h - (safe.y + safe.h), 0));
    }
}
