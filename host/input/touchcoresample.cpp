// What the touch core adds to the emulated pad, and the platform back key.
#include "host/input/touchcorestate.h"

#include "host/settings.h"

#include <cmath>

namespace {

// Replaces the axis where the touch value is larger in magnitude.
void AddAxis(float* axis, float value)
{
    // An axis at -0.4 ignores a touch value of 0.3 but gives way to 0.5. On a tie the existing
    // value stays.
    if (std::fabs(value) > std::fabs(*axis))
        *axis = value;
}

} // namespace

// Merges the touch state into the arrays passed in: buttons are set but not cleared, and axes
// change only through AddAxis, so input already there survives. Both flag pointers may be null,
// and are otherwise reset before the early return. Nothing in s_Touch is changed, so sampling
// twice in a frame does not shorten a pulse.
void TouchControlsCoreSample(bool buttons[16], float axes[4], bool* directLook, bool* instinctHeld)
{
    if (directLook)
        *directLook = false;
    if (instinctHeld)
        *instinctHeld = false;
    const int mode = s_Touch.m_Context.m_eMode;
    if (mode == TOUCH_MODE_NONE)
        return;
    for (int k = 0; k < kTouchPadControls; ++k)
        if (s_Touch.m_aPulses[k].m_lHoldFrames > 0)
            buttons[k] = true;
    if (IsButtonHeldByFinger(TOUCH_FIRE) || IsButtonHeldByFinger(TOUCH_EXTRA_FIRE))
        buttons[PAD_RIGHT1] = true;
    if (IsButtonHeldByFinger(TOUCH_ACTION) || s_Touch.m_bCrossReported)
        buttons[PAD_CROSS] = true;
    if (IsButtonHeldByFinger(TOUCH_PICKUP))
        buttons[PAD_CIRCLE] = true;
    // Square has three sources: the holster button, an items hold, and a weapon panel finger once
    // it counts as dragged.
    bool square = IsButtonHeldByFinger(TOUCH_HOLSTER) || s_Touch.m_bItemsHold;
    for (const SFingerTrack& finger : s_Touch.m_aFingers)
        if (finger.m_bActive && finger.m_eRole == FINGER_WEAPON_PANEL && finger.m_bDragged)
            square = true;
    if (square)
        buttons[PAD_SQUARE] = true;
    if (IsButtonHeldByFinger(TOUCH_THROW))
        buttons[PAD_LEFTSTICK] = true;

    if (mode == TOUCH_MODE_GAMEPLAY) {
        if (s_Touch.m_bSneakLatch)
            buttons[PAD_LEFT1] = true;
        if (s_Touch.m_MoveStick.m_bActive) {
            AddAxis(&axes[0], s_Touch.m_MoveStick.m_fValueX);
            AddAxis(&axes[1], s_Touch.m_MoveStick.m_fValueY);
        }
    }
    if (mode == TOUCH_MODE_GAMEPLAY || (mode == TOUCH_MODE_DEATH && s_Touch.m_Context.m_bDeathSequence)) {
        if (s_Touch.m_bLookOutActive) {
            AddAxis(&axes[2], s_Touch.m_fLookOutX);
            AddAxis(&axes[3], s_Touch.m_fLookOutY);
            // Swipe look can reach 18 across and 14 down, far beyond a stick's range of -1 to 1,
            // so the caller is told to treat it differently. Stick look stays in that range and
            // applies to gameplay alone, so a death sequence still reports direct look.
            if (directLook && !(mode == TOUCH_MODE_GAMEPLAY && Settings()->m_bTouchStickLook))
                *directLook = true;
        }
        if (mode == TOUCH_MODE_GAMEPLAY && instinctHeld && (s_Touch.m_bInstinctLatch || s_Touch.m_bInstinctHeld))
            *instinctHeld = true;
    }
    // The map pans on the right pair of axes and zooms on axes[1], while news takes the pan alone.
    if (mode == TOUCH_MODE_MAP) {
        AddAxis(&axes[2], s_Touch.m_fPanOutX);
        AddAxis(&axes[3], s_Touch.m_fPanOutY);
        AddAxis(&axes[1], s_Touch.m_fZoomAxis);
    } else if (mode == TOUCH_MODE_NEWS) {
        AddAxis(&axes[2], s_Touch.m_fPanOutX);
        AddAxis(&axes[3], s_Touch.m_fPanOutY);
    }
}

void TouchControlsCoreBackButton()
{
    switch (s_Touch.m_Context.m_eMode) {
    case TOUCH_MODE_GAMEPLAY:
    case TOUCH_MODE_DEATH:
        TouchPulse(PAD_START);
        break;
    // Back sends no pulse here. Ending the items hold removes its claim on the square button,
    // which is what keeps the wheel open.
    case TOUCH_MODE_WHEEL:
        s_Touch.m_bItemsHold = 0;
        s_Touch.m_bItemsReleaseDue = 0;
        break;
    case TOUCH_MODE_MAP:
        TouchPulse(PAD_LEFT2);
        break;
    case TOUCH_MODE_MENU:
        TouchPulse(PAD_TRIANGLE);
        break;
    case TOUCH_MODE_NEWS:
        TouchPulse(PAD_CROSS);
        break;
    case TOUCH_MODE_MOVIE:
        // The first press opens a 3.5 second window, which the frame step counts down. A second
        // press inside it sends both cross and start and closes the window.
        if (s_Touch.m_fSkipHint > 0) {
            TouchPulse(PAD_CROSS);
            TouchPulse(PAD_START);
            s_Touch.m_fSkipHint = 0;
        } else {
            s_Touch.m_fSkipHint = 3.5f;
        }
        break;
    default:
        break;
    }
}
