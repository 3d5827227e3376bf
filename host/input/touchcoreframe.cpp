// The touch core's once-a-frame step: mode changes, timers, pulses, look, pan and zoom.
#include "host/input/touchcorestate.h"
#include "host/input/touchlayout.h"

#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// Advances the shared s_Touch record by one frame, turning finger tracks and the movement gathered
// since the last step into the values that TouchControlsCoreSample reads.
// TouchControlsCoreStepFrame bounds the time step, stores the viewport and context, then handles a
// mode change before the timers run, so fingers dropped by the change are already inactive.
// Layout, press fades, ripples and pulses follow, and look, pan and zoom come last. The look and
// pan totals are cleared once converted, so a second step in the same frame would replace their
// output with zero.
bool IsListOrWheel(int mode)
{
    return mode == TOUCH_MODE_WHEEL || mode == TOUCH_MODE_LIST;
}

void ClearLatches()
{
    s_Touch.m_bSneakLatch = 0;
    s_Touch.m_bInstinctLatch = 0;
    s_Touch.m_bInstinctHeld = 0;
    s_Touch.m_bItemsHold = 0;
    s_Touch.m_bItemsReleaseDue = 0;
}

void ChangeMode(int from, int to)
{
    // These three modes drop every latch, sneak included. A switch to the wheel, a list or the map
    // leaves the sneak latch alone, so sneaking resumes on return to gameplay.
    if (to == TOUCH_MODE_NONE || to == TOUCH_MODE_MOVIE || to == TOUCH_MODE_DEATH) {
        ClearLatches();
        s_Touch.m_bCrossReported = 0;
        s_Touch.m_fThrowCharge = 0;
    }
    if (to != TOUCH_MODE_GAMEPLAY) {
        s_Touch.m_bInstinctLatch = 0;
        s_Touch.m_bInstinctHeld = 0;
        s_Touch.m_fThrowCharge = 0;
        if (to != TOUCH_MODE_WHEEL)
            s_Touch.m_bItemsHold = 0;
        TouchReleaseStick(&s_Touch.m_MoveStick);
        // Starting a movie with no hint time left means the first back press arms the skip and the
        // second one performs it.
        if (to == TOUCH_MODE_MOVIE)
            s_Touch.m_fSkipHint = 0;
    }
    const bool menuSwitch = (from == TOUCH_MODE_GAMEPLAY && IsListOrWheel(to)) ||
                            (IsListOrWheel(from) && to == TOUCH_MODE_GAMEPLAY);
    for (SFingerTrack& finger : s_Touch.m_aFingers) {
        bool keep;
        // Opening or closing a wheel or list keeps fingers on action, pickup and holster, and a
        // dragged weapon panel, so the pad button they hold does not drop out halfway through the
        // switch. Other changes end every finger, except a look finger going into a death
        // sequence.
        if (menuSwitch)
            keep = (finger.m_eRole == FINGER_BUTTON &&
                    (finger.m_lButton == TOUCH_ACTION || finger.m_lButton == TOUCH_PICKUP ||
                     finger.m_lButton == TOUCH_HOLSTER)) ||
                   (finger.m_eRole == FINGER_WEAPON_PANEL && finger.m_bDragged);
        else
            keep = finger.m_eRole == FINGER_LOOK && to == TOUCH_MODE_DEATH && s_Touch.m_Context.m_bDeathSequence;
        if (!keep)
            finger.m_bActive = 0;
    }
    if (from == TOUCH_MODE_WHEEL) {
        s_Touch.m_bItemsHold = 0;
        s_Touch.m_bItemsReleaseDue = 0;
    }
    if (to != TOUCH_MODE_LIST)
        s_Touch.m_bCrossReported = 0;
}

void StepItemsHold(int mode, float dt)
{
    if (!s_Touch.m_bItemsHold)
        return;
    // Once the wheel is open the hold lasts as long as the wheel does, and ChangeMode ends it on
    // the way out. Outside the wheel it lapses after 0.65 seconds, so a wheel that fails to open
    // cannot leave the square button stuck down.
    if (mode == TOUCH_MODE_WHEEL) {
        s_Touch.m_bItemsReleaseDue = 1;
        return;
    }
    s_Touch.m_fItemsHoldTime += dt;
    if (s_Touch.m_bItemsReleaseDue || s_Touch.m_fItemsHoldTime > 0.65f) {
        s_Touch.m_bItemsHold = 0;
        s_Touch.m_bItemsReleaseDue = 0;
    }
}

void StepPressAnimation(float dt)
{
    for (int i = 0; i < kTouchButtonCount; ++i) {
        const bool held = IsButtonHeldByFinger(i);
        const float target = held ? 1.0f : 0.0f;
        const float rate = held ? 22.0f : 12.0f;
        float& a = s_Touch.m_afPress[i];
        // Moves a share of the remaining distance, faster on press than on release. The share is
        // capped at 1: a 0.1 second step at rate 22 would give 2.2 and overshoot the target.
        a += (target - a) * SDL_min(dt * rate, 1.0f);
        a = SDL_clamp(a, 0.0f, 1.0f);
    }
}

void StepRipples(float dt)
{
    for (STapRipple& ripple : s_Touch.m_aRipples) {
        if (!ripple.m_bActive)
            continue;
        ripple.m_fAge += dt;
        if (ripple.m_fAge >= 0.35f)
            ripple.m_bActive = 0;
    }
}

void StepPulses()
{
    for (SPadPulse& pulse : s_Touch.m_aPulses) {
        // Each press is held for two steps and followed by a gap, so that two queued presses do
        // not merge into one long one. With two queued, steps 1 and 2 leave the control held, 3
        // and 4 leave it released, and 5 starts the second press.
        if (pulse.m_lHoldFrames >= 1) {
            if (--pulse.m_lHoldFrames == 0 && pulse.m_lQueued > 0)
                pulse.m_lGapFrames = 1;
        } else if (pulse.m_lGapFrames >= 1) {
            --pulse.m_lGapFrames;
        } else if (pulse.m_lQueued > 0) {
            --pulse.m_lQueued;
            pulse.m_lHoldFrames = 2;
        }
    }
}

// The finger that drives the look stick: a look finger, else one holding a fire or throw control.
const SFingerTrack* LookStickFinger()
{
    if (const SFingerTrack* look = FindFingerByRole(FINGER_LOOK))
        return look;
    for (const SFingerTrack& finger : s_Touch.m_aFingers)
        if (finger.m_bActive && finger.m_eRole == FINGER_BUTTON &&
            (finger.m_lButton == TOUCH_FIRE || finger.m_lButton == TOUCH_EXTRA_FIRE ||
             finger.m_lButton == TOUCH_THROW))
            return &finger;
    return nullptr;
}

void StepLook(int mode, float height)
{
    const SSettingsSDL* settings = Settings();
    const float s = SDL_clamp(settings->m_fTouchLookSensitivity, 0.25f, 3.0f);
    const STouchContextSDL& c = s_Touch.m_Context;
    float across = 28, down = 20;
    if (c.m_bFirstPerson || c.m_bScope || c.m_bBinocular) {
        across = 14;
        down = 18;
    }
    // Dividing by the height makes a swipe count the same at any resolution. On a 720 high
    // viewport at sensitivity 1, 72 pixels across give 0.1 * 28 = 2.8, or 1.4 in first person.
    float lookX = s_Touch.m_fLookAccumX / height * s * across;
    float lookY = s_Touch.m_fLookAccumY / height * s * down;
    STouchStickStateSDL& stick = s_Touch.m_LookStick;
    stick.m_bShown = 0;
    if (settings->m_bTouchStickLook && mode == TOUCH_MODE_GAMEPLAY) {
        const SFingerTrack* finger = LookStickFinger();
        // A pinch suspends stick look, since its fingers are not steering. The swipe result is
        // zeroed too, so it cannot leak through as look movement.
        if (!finger || FindFingerByRole(FINGER_PINCH)) {
            stick.m_bActive = 0;
            lookX = lookY = 0;
        } else {
            stick.m_bShown = stick.m_bActive = 1;
            stick.m_fCentreX = finger->m_fStartX;
            stick.m_fCentreY = finger->m_fStartY;
            stick.m_fRadius = s_Touch.m_MoveStick.m_fRadius;
            UpdateStickFromFinger(&stick, finger->m_fX, finger->m_fY);
            lookX = SDL_clamp(stick.m_fValueX * s, -1.0f, 1.0f);
            lookY = SDL_clamp(stick.m_fValueY * s, -1.0f, 1.0f);
        }
    }
    s_Touch.m_fLookOutX = SDL_clamp(lookX, -18.0f, 18.0f);
    if (settings->m_bInvertTouchLookY)
        lookY = -lookY;
    s_Touch.m_fLookOutY = SDL_clamp(lookY, -14.0f, 14.0f);
    s_Touch.m_bLookOutActive =
        (std::fabs(s_Touch.m_fLookOutX) > 0.00001f || std::fabs(s_Touch.m_fLookOutY) > 0.00001f) ? 1 : 0;
    s_Touch.m_fLookAccumX = s_Touch.m_fLookAccumY = 0;
}

} // namespace

void TouchControlsCoreStepFrame(const STouchViewportSDL& viewport, const STouchContextSDL& context, float dt,
                                STouchMenuTapSDL* tap)
{
    dt = SDL_clamp(dt, 0.0f, 0.1f);
    // A NaN passes through the clamp because its comparisons are all false. It is the one value
    // unequal to itself, and would otherwise spread into every timer.
    if (!(dt == dt))
        dt = 0;
    s_Touch.m_Viewport = viewport;
    s_Touch.m_Context = context;
    const int mode = context.m_eMode;
    // The new context must already be stored, because ChangeMode reads its death sequence flag.
    if (mode != s_Touch.m_ePrevMode)
        ChangeMode(s_Touch.m_ePrevMode, mode);
    s_Touch.m_ePrevMode = mode;

    for (SFingerTrack& finger : s_Touch.m_aFingers) {
        if (!finger.m_bActive)
            continue;
        finger.m_fHeld += dt;
        // A panel finger held for 0.35 seconds counts as dragged even without moving. Setting the
        // flag also keeps the haptic from repeating.
        if (finger.m_eRole == FINGER_WEAPON_PANEL && !finger.m_bDragged && finger.m_fHeld >= 0.35f) {
            finger.m_bDragged = 1;
            TouchHaptic(1);
        }
    }
    StepItemsHold(mode, dt);
    s_Touch.m_bCrossReported = context.m_bMenuBit7;
    if (s_Touch.m_fSkipHint > 0)
        s_Touch.m_fSkipHint = SDL_max(s_Touch.m_fSkipHint - dt, 0.0f);
    if (IsButtonHeldByFinger(TOUCH_THROW))
        s_Touch.m_fThrowCharge = SDL_min(s_Touch.m_fThrowCharge + dt / 0.7f, 1.0f);
    else
        s_Touch.m_fThrowCharge = 0;
    ComputeLayout();
    StepPressAnimation(dt);
    StepRipples(dt);
    StepPulses();

    const float height = SDL_max(viewport.m_fHeight, 1.0f);
    StepLook(mode, height);
    s_Touch.m_fPanOutX = SDL_clamp(s_Touch.m_fPanAccumX / height * 16.0f, -2.5f, 2.5f);
    s_Touch.m_fPanOutY = SDL_clamp(s_Touch.m_fPanAccumY / height * 16.0f, -2.5f, 2.5f);
    s_Touch.m_fPanAccumX = s_Touch.m_fPanAccumY = 0;
    // Zoom in wins when both buttons are held, and either button overrides the pinch.
    if (IsButtonHeldByFinger(TOUCH_MAP_ZOOM_IN)) {
        s_Touch.m_fZoomAxis = 1;
    } else {
        s_Touch.m_fZoomAxis = SDL_clamp(s_Touch.m_fPinchAccum / height * 18.0f, -2.0f, 2.0f);
        if (IsButtonHeldByFinger(TOUCH_MAP_ZOOM_OUT))
            s_Touch.m_fZoomAxis = -1;
    }
    if (mode == TOUCH_MODE_MAP)
        s_Touch.m_fPinchAccum = 0;

    // Without a tap pointer the menu tap stays pending for a later step that can collect it.
    if (tap) {
        *tap = s_Touch.m_MenuTap;
        s_Touch.m_MenuTap.m_bPending = 0;
    }
}
