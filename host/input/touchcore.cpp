/*
 * Keeps the touch controls' single state record and decides when touch is supported and active. An
 * override or the environment settles support; the player's setting, a connected gamepad and other
 * input settle activity. In auto mode a takeover by another device lets go of fingers, the move
 * stick and latches, so nothing stays held behind the player's back. Helpers turn a finger's
 * position into stick values and queue pad presses, and the drawing code gets its own copy of the
 * state. Nothing here takes a lock.
 */
#include "host/input/touchcorestate.h"

#include "host/settings.h"

#include "engine/foundation/envswitch.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

// Starts with no override, since 0 would mean forced off. Button ids and the fingers' -1 are
// filled in by TouchControlsCoreReset.
STouchCoreState s_Touch = {.m_lForceSupported = -1};

// Indexed by button id, so the order has to follow ETouchButtonIdSDL: 2 is TOUCH_ACTION and
// "Action". A name left out would compile and leave a null at the end.
const char* const s_apszLayoutNames[kTouchLayoutControls] = {
    "Fire", "Extra fire", "Action", "Pick up", "Holster", "Items", "Reload", "Drop", "Throw",
    "Sneak", "Instinct", "Camera", "Zoom in", "Zoom out", "Map", "Briefing", "Pause",
};

void TouchControlsSetHapticCallback(void (*callback)(int level))
{
    s_Touch.m_pfnHaptic = callback;
}

// Silent without a callback or with haptics switched off; the setting is read at each call.
void TouchHaptic(int level)
{
    if (s_Touch.m_pfnHaptic && Settings()->m_bTouchHaptics)
        s_Touch.m_pfnHaptic(level);
}

void TouchControlsCoreSetForceSupported(int supported)
{
    // Negative values fold into -1, which hands the choice back to the environment; 0 forces touch
    // off and a positive value forces it on.
    s_Touch.m_lForceSupported = supported < 0 ? -1 : supported;
}

bool TouchControlsCoreSupported()
{
    if (s_Touch.m_lForceSupported >= 0)
        return s_Touch.m_lForceSupported != 0;
    const char* value = EnvSwitchValue("KELVANE_TOUCH_CONTROLS");
    return value && value[0] && SDL_strcmp(value, "0") != 0;
}

bool TouchControlsCoreActive(bool debugUiOpen)
{
    if (!TouchControlsCoreSupported() || debugUiOpen)
        return false;
    switch (Settings()->m_eTouchControls) {
    case TOUCH_ON:
        return true;
    case TOUCH_AUTO:
        // Either device is enough to hide the controls, and both flags must be clear before they
        // return.
        return !s_Touch.m_bGamepadConnected && !s_Touch.m_bExternalInput;
    default:
        return false;
    }
}

namespace {

void DropFingers()
{
    for (SFingerTrack& finger : s_Touch.m_aFingers) {
        finger = {};
        // An empty record would hold 0 here, which is the id of TOUCH_FIRE.
        finger.m_lButton = -1;
    }
}

// What a gamepad or the keyboard and mouse taking over releases.
void ReleaseForTakeover()
{
    DropFingers();
    TouchReleaseStick(&s_Touch.m_MoveStick);
    s_Touch.m_bSneakLatch = 0;
    s_Touch.m_bInstinctLatch = 0;
    s_Touch.m_bInstinctHeld = 0;
    s_Touch.m_bItemsHold = 0;
    s_Touch.m_bItemsReleaseDue = 0;
}

} // namespace

// Carries the override, the gamepad flag and the haptic callback over the wipe, as they describe
// the surroundings rather than the play. The external input flag is not kept, so in auto mode
// touch may show again after a reset.
void TouchControlsCoreReset()
{
    const int32_t forceSupported = s_Touch.m_lForceSupported;
    const uint8_t gamepad = s_Touch.m_bGamepadConnected;
    void (*haptic)(int) = s_Touch.m_pfnHaptic;
    s_Touch = {};
    s_Touch.m_lForceSupported = forceSupported;
    s_Touch.m_bGamepadConnected = gamepad;
    s_Touch.m_pfnHaptic = haptic;
    for (int i = 0; i < kTouchButtonCount; ++i)
        s_Touch.m_aButtons[i].m_uId = uint32_t(i);
    DropFingers();
}

void TouchControlsCoreSetGamepadConnected(bool connected)
{
    // Only the change from absent to present releases things; a repeated notice does nothing more,
    // and a disconnect just clears the flag.
    const bool rose = connected && !s_Touch.m_bGamepadConnected;
    s_Touch.m_bGamepadConnected = connected ? 1 : 0;
    if (!rose || Settings()->m_eTouchControls != TOUCH_AUTO)
        return;
    ReleaseForTakeover();
    // A gamepad clears more than other input does: look motion, the throw charge and queued
    // presses go as well, so none of them comes out late beside the pad.
    s_Touch.m_bCrossReported = 0;
    s_Touch.m_fThrowCharge = 0;
    s_Touch.m_fLookAccumX = s_Touch.m_fLookAccumY = 0;
    s_Touch.m_fLookOutX = s_Touch.m_fLookOutY = 0;
    s_Touch.m_bLookOutActive = 0;
    for (SPadPulse& pulse : s_Touch.m_aPulses)
        pulse = {};
}

void TouchControlsCoreSetExternalInput(bool seen)
{
    const bool rose = seen && !s_Touch.m_bExternalInput;
    s_Touch.m_bExternalInput = seen ? 1 : 0;
    // With touch set to on, the flag is stored but the fingers stay, as both inputs then work side
    // by side.
    if (rose && Settings()->m_eTouchControls == TOUCH_AUTO)
        ReleaseForTakeover();
}

bool IsButtonHeldByFinger(int id)
{
    for (const SFingerTrack& finger : s_Touch.m_aFingers)
        if (finger.m_bActive && finger.m_eRole == FINGER_BUTTON && finger.m_lButton == id)
            return true;
    return false;
}

// Gives the first match in slot order, or null. The pointer leads into the shared state, so
// changes through it take effect directly.
SFingerTrack* FindFingerByRole(int role)
{
    for (SFingerTrack& finger : s_Touch.m_aFingers)
        if (finger.m_bActive && finger.m_eRole == role)
            return &finger;
    return nullptr;
}

// Moves centre and knob back to the base, since the centre may lie elsewhere while the stick is in
// use.
void TouchReleaseStick(STouchStickStateSDL* stick)
{
    stick->m_bActive = 0;
    stick->m_fCentreX = stick->m_fKnobX = stick->m_fBaseX;
    stick->m_fCentreY = stick->m_fKnobY = stick->m_fBaseY;
    stick->m_fValueX = stick->m_fValueY = 0;
    stick->m_fMagnitude = 0;
}

// Drags the knob after the finger, at most one radius from the centre, and derives the output from
// it. With a radius of 100 and a finger 50 to the right, the share is 0.5, and (0.42 / 0.92) to
// the power 1.25 gives about 0.375 on x.
void UpdateStickFromFinger(STouchStickStateSDL* stick, float x, float y)
{
    const float dx = x - stick->m_fCentreX;
    const float dy = y - stick->m_fCentreY;
    const float distance = std::sqrt(dx * dx + dy * dy);
    stick->m_fValueX = stick->m_fValueY = stick->m_fMagnitude = 0;
    // At the centre there is no direction, and the divisions below would be by zero.
    if (distance <= 0.0001f) {
        stick->m_fKnobX = stick->m_fCentreX;
        stick->m_fKnobY = stick->m_fCentreY;
        return;
    }
    const float r = SDL_max(stick->m_fRadius, 1.0f);
    const float g = SDL_min(distance, r);
    const float ux = dx / distance;
    const float uy = dy / distance;
    stick->m_fKnobX = stick->m_fCentreX + ux * g;
    stick->m_fKnobY = stick->m_fCentreY + uy * g;
    // Dead zone of 8 percent: the knob has moved already, but the values stay 0.
    if (g / r <= 0.08f)
        return;
    // Rescaled so that the output grows from 0 at the edge of the dead zone to 1 at the rim,
    // without a jump; the exponent makes small tilts finer.
    const float m = std::pow((g / r - 0.08f) / 0.92f, 1.25f);
    stick->m_fMagnitude = m;
    stick->m_fValueX = m * ux;
    stick->m_fValueY = m * uy;
}

// Adds one press to the control's queue, where a seventh waiting press is dropped. The argument
// indexes the array directly and must be 0 to 15.
void TouchPulse(int padControl)
{
    SPadPulse& pulse = s_Touch.m_aPulses[padControl];
    pulse.m_lQueued = SDL_min(pulse.m_lQueued + 1, 6);
}

void TouchControlsCoreGetSnapshot(STouchRenderSnapshotSDL* snapshot)
{
    if (!snapshot)
        return;
    snapshot->m_eMode = s_Touch.m_Context.m_eMode;
    snapshot->m_Viewport = s_Touch.m_Viewport;
    snapshot->m_Context = s_Touch.m_Context;
    snapshot->m_MoveStick = s_Touch.m_MoveStick;
    snapshot->m_LookStick = s_Touch.m_LookStick;
    SDL_memcpy(snapshot->m_aButtons, s_Touch.m_aButtons, sizeof snapshot->m_aButtons);
    SDL_memcpy(snapshot->m_afPress, s_Touch.m_afPress, sizeof snapshot->m_afPress);
    snapshot->m_fThrowCharge = s_Touch.m_fThrowCharge;
    // Full until the remaining value falls below 0.5, then fading: 0.25 gives 0.5.
    snapshot->m_fSkipHintAlpha = SDL_clamp(s_Touch.m_fSkipHint * 2.0f, 0.0f, 1.0f);
    snapshot->m_bItemsHold = s_Touch.m_bItemsHold;
    snapshot->m_bSneakLatch = s_Touch.m_bSneakLatch;
    snapshot->m_bInstinctOn = (s_Touch.m_bInstinctLatch || s_Touch.m_bInstinctHeld) ? 1 : 0;
    SDL_memcpy(snapshot->m_aRipples, s_Touch.m_aRipples, sizeof snapshot->m_aRipples);
}
