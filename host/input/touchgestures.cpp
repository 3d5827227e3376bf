// What a finger becomes when it touches the screen, what its movement does and what its release
// does: presses, the move stick, look, pinch, swipes, menu taps and the multi-finger gesture.
#include "host/input/touchgestures.h"

#include "host/input/touchcorestate.h"
#include "host/input/touchlayout.h"

#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// Touch-down effect of a control: a pulse of a pad control (or none), and the haptic level.
struct STouchEffect {
    // A pad control for TouchPulse, or kNoPulse; the other member is the level handed to
    // TouchHaptic.
    int8_t m_cPulse;
    int8_t m_cHaptic;
};

constexpr int8_t kNoPulse = -1;

// By control id; effects that are not a single pulse are handled in ApplyTouchEffect.
constexpr STouchEffect kEffects[kTouchButtonCount] = {
    {kNoPulse, 2}, {kNoPulse, 2}, {kNoPulse, 1}, {kNoPulse, 1}, {kNoPulse, 1},      // 0-4 held
    {kNoPulse, 1},                                                                  // 5 items hold
    {PAD_RIGHT2, 1}, {PAD_TRIANGLE, 1}, {kNoPulse, 1}, {kNoPulse, 1}, {kNoPulse, 1}, // 6-10
    {PAD_RIGHTSTICK, 1}, {PAD_UP, 0}, {PAD_DOWN, 0}, {PAD_LEFT2, 1}, {PAD_SELECT, 1}, // 11-15
    {PAD_START, 1}, {PAD_LEFT, 0}, {PAD_RIGHT, 0}, {kNoPulse, 2},                   // 16-19
    {PAD_UP, 0}, {PAD_DOWN, 0}, {kNoPulse, 2}, {kNoPulse, 0},                       // 20-23
    {PAD_LEFT2, 1}, {PAD_SQUARE, 1}, {PAD_CROSS, 1}, {PAD_LEFT, 0}, {PAD_RIGHT, 0}, // 24-28
    {kNoPulse, 0}, {kNoPulse, 0},                                                   // 29-30 held
    {PAD_UP, 0}, {PAD_DOWN, 0}, {PAD_LEFT, 0}, {PAD_RIGHT, 0}, {PAD_CROSS, 1},      // 31-35
    {PAD_TRIANGLE, 1}, {PAD_LEFT1, 0}, {PAD_RIGHT1, 0},                             // 36-38
    {PAD_UP, 0}, {PAD_DOWN, 0}, {PAD_CROSS, 1},                                     // 39-41
    {kNoPulse, 1}, {PAD_START, 1},                                                  // 42-43
};

// Scales the finger thresholds with the layout but never below 0.75, so a 28 unit step is at least
// 21 pixels. Being above zero, it also keeps the loops in StepAccumulator finite.
float Unit()
{
    return SDL_max(s_Touch.m_fLayoutScale, 0.75f);
}

// The times are unsigned, so an event stamped before the touch-down would wrap to a huge age; it
// counts as 0 instead.
uint64_t Elapsed(const SFingerTrack& finger, uint64_t ms)
{
    return ms >= finger.m_uDownMs ? ms - finger.m_uDownMs : 0;
}

void EndItemsHold()
{
    s_Touch.m_bItemsHold = 0;
    s_Touch.m_bItemsReleaseDue = 0;
}

// Runs once, at touch-down, and id must be a valid index into kEffects, as HitTest returns it.
// Actions that depend on how long the finger stays are left to ReleaseButtonFinger.
void ApplyTouchEffect(int id)
{
    const STouchEffect& effect = kEffects[id];
    if (effect.m_cPulse != kNoPulse)
        TouchPulse(effect.m_cPulse);
    switch (id) {
    case TOUCH_ITEMS:
        s_Touch.m_bItemsHold = 1;
        s_Touch.m_fItemsHoldTime = 0;
        s_Touch.m_bItemsReleaseDue = 0;
        break;
    case TOUCH_SNEAK:
        // Toggles on the press itself, which is why JoinGesture has to toggle it back.
        s_Touch.m_bSneakLatch = s_Touch.m_bSneakLatch ? 0 : 1;
        break;
    case TOUCH_INSTINCT:
        // Only the held state starts here; the latch is decided on release from the length of the
        // press.
        s_Touch.m_bInstinctHeld = 1;
        break;
    case TOUCH_WHEEL_CLOSE:
        EndItemsHold();
        break;
    case TOUCH_LIST_SELECT:
        s_Touch.m_bCrossReported = 0;
        break;
    case TOUCH_MOVIE_SKIP:
        TouchPulse(PAD_CROSS);
        TouchPulse(PAD_START);
        s_Touch.m_fSkipHint = 0;
        break;
    default:
        break;
    }
    TouchHaptic(effect.m_cHaptic);
}

// The control under a point: the hit control whose centre is nearest, or -1.
int HitTest(float x, float y)
{
    // Margin added around each control. At scale 1 a round control of radius 40 is hit up to 46
    // pixels from its centre.
    const float slop = 6 * Unit();
    int best = -1;
    float bestDistance = 0;
    for (int id = 0; id < kTouchButtonCount; ++id) {
        const STouchButtonRectSDL& b = s_Touch.m_aButtons[id];
        // Written as a negated comparison, so an alpha that is not a number is rejected as well.
        if (!b.m_bVisible || !b.m_bTouchable || !(b.m_fAlpha > 0.01f))
            continue;
        float cx, cy;
        if (b.m_bRound) {
            cx = b.m_fX;
            cy = b.m_fY;
            const float reach = slop + b.m_fWidth;
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > reach * reach)
                continue;
        } else {
            if (x < b.m_fX - slop || x > b.m_fX + b.m_fWidth + slop || y < b.m_fY - slop ||
                y > b.m_fY + b.m_fHeight + slop)
                continue;
            cx = b.m_fX + b.m_fWidth * 0.5f;
            cy = b.m_fY + b.m_fHeight * 0.5f;
        }
        const float distance = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        // Squared distances are enough to compare. On an equal distance the lower id stays,
        // because only a strictly nearer control replaces it.
        if (best < 0 || distance < bestDistance) {
            best = id;
            bestDistance = distance;
        }
    }
    return best;
}

float Distance(float ax, float ay, float bx, float by)
{
    return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

// Horizontal position measured from the stick's side of the screen.
float FromStickSide(float x)
{
    // Mirrors x for left-handed play: on a width of 1000, x = 900 gives 100. Tests against a share
    // of the width then work for both hands.
    return Settings()->m_bTouchLeftHanded ? s_Touch.m_Viewport.m_fWidth - x : x;
}

// Undoes what a finger started before it joins the multi-finger gesture.
void JoinGesture(SFingerTrack& finger)
{
    switch (finger.m_eRole) {
    case FINGER_MOVE:
        TouchReleaseStick(&s_Touch.m_MoveStick);
        break;
    case FINGER_LOOK:
        // Drops look movement not yet consumed, so the start of a gesture does not turn the view.
        s_Touch.m_fLookAccumX = s_Touch.m_fLookAccumY = 0;
        break;
    case FINGER_BUTTON:
        // Takes back what ApplyTouchEffect set at touch-down. Sneak was toggled there, so toggling
        // it again restores the earlier state.
        if (finger.m_lButton == TOUCH_ITEMS)
            EndItemsHold();
        else if (finger.m_lButton == TOUCH_INSTINCT)
            s_Touch.m_bInstinctHeld = 0;
        else if (finger.m_lButton == TOUCH_SNEAK)
            s_Touch.m_bSneakLatch = s_Touch.m_bSneakLatch ? 0 : 1;
        break;
    case FINGER_PINCH:
        s_Touch.m_fPinchAccum = 0;
        break;
    default:
        break;
    }
    finger.m_eRole = FINGER_GESTURE;
    finger.m_lButton = -1;
    finger.m_bDragged = 0;
}

// True when the new finger joined or started the multi-finger gesture.
bool TryGesture(SFingerTrack& self, uint64_t ms)
{
    const STouchContextSDL& c = s_Touch.m_Context;
    if (c.m_eMode != TOUCH_MODE_GAMEPLAY || !c.m_bVesprinHud)
        return false;
    // A gesture already running takes any new finger. The role test matters because a repeated
    // touch-down of a known id keeps its old role and must not be pulled in here.
    if (FindFingerByRole(FINGER_GESTURE) && self.m_eRole == FINGER_NONE) {
        self.m_eRole = FINGER_GESTURE;
        return true;
    }
    // Two others within 250 ms plus this finger make three. Touches at 0, 100 and 200 ms start a
    // gesture; at 0, 100 and 300 ms the first is too old and they do not.
    int recent = 0;
    for (const SFingerTrack& other : s_Touch.m_aFingers)
        if (&other != &self && other.m_bActive && ms >= other.m_uDownMs && ms - other.m_uDownMs <= 250)
            ++recent;
    if (recent < 2)
        return false;
    // Same condition as the count, so a finger resting longer, for example on the stick, keeps its
    // role.
    for (SFingerTrack& other : s_Touch.m_aFingers)
        if (&other != &self && other.m_bActive && ms >= other.m_uDownMs && ms - other.m_uDownMs <= 250)
            JoinGesture(other);
    self.m_eRole = FINGER_GESTURE;
    // A fresh gesture may fire once, and its time runs from the finger that completed it.
    s_Touch.m_bGestureFired = 0;
    s_Touch.m_uGestureStartMs = ms;
    return true;
}

// Gameplay touch on the move stick's zone; true when the finger took the stick.
bool TryMoveStick(SFingerTrack& finger, float x, float y)
{
    STouchStickStateSDL& stick = s_Touch.m_MoveStick;
    if (FindFingerByRole(FINGER_MOVE) || !stick.m_bShown)
        return false;
    const STouchViewportSDL& v = s_Touch.m_Viewport;
    const float J = Unit();
    // The zone is the stick's 45% of the width, below a band of 44 units under the top margin.
    if (!(FromStickSide(x) < 0.45f * v.m_fWidth) || !(y > v.m_fSafeTop + 44 * J))
        return false;
    const bool floating = Settings()->m_bTouchFloatingStick;
    // A fixed stick takes only touches near its base: with radius 60, up to 87 pixels away.
    if (!floating && Distance(x, y, stick.m_fBaseX, stick.m_fBaseY) > 1.45f * stick.m_fRadius)
        return false;
    finger.m_eRole = FINGER_MOVE;
    stick.m_bActive = 1;
    if (floating) {
        // Keeps the floating centre 65% of a radius inside the screen margins, so most of the
        // stick stays visible.
        const float m = 0.65f * stick.m_fRadius;
        const float e = 10 * J;
        float lo = SDL_max(v.m_fSafeLeft, e) + m;
        // With a width of 1000, no side margins, unit 1 and radius 60, m is 39 and the centre may
        // lie from 49 to 420.
        float hi = SDL_max(lo, 0.42f * v.m_fWidth);
        // Mirrored range for the other side; the numbers above become 580 to 951. lo must be
        // computed from the old hi before hi is replaced.
        if (Settings()->m_bTouchLeftHanded) {
            const float upper = v.m_fWidth - SDL_max(v.m_fSafeRight, e) - m;
            lo = v.m_fWidth - hi;
            hi = upper;
        }
        const float top = v.m_fSafeTop + 44 * J + m;
        const float bottom = SDL_max(top, v.m_fHeight - SDL_max(v.m_fSafeBottom, e) - m);
        // The outer maximum makes the lower limit win if the two limits ever cross on a narrow
        // screen.
        stick.m_fCentreX = SDL_max(lo, SDL_min(x, hi));
        stick.m_fCentreY = SDL_max(top, SDL_min(y, bottom));
    } else {
        stick.m_fCentreX = stick.m_fBaseX;
        stick.m_fCentreY = stick.m_fBaseY;
    }
    // Updated at once, as the touch may lie away from the centre when that was clamped or is
    // fixed.
    UpdateStickFromFinger(&stick, x, y);
    return true;
}

// A second finger beside a look finger becomes a pinch; false when there is no look finger or a
// pinch already exists.
bool TryPinch(SFingerTrack& finger, float x, float y)
{
    const SFingerTrack* look = FindFingerByRole(FINGER_LOOK);
    if (!look || FindFingerByRole(FINGER_PINCH))
        return false;
    finger.m_eRole = FINGER_PINCH;
    // The starting distance is the reference for MovePinch, so only later changes count as
    // pinching.
    s_Touch.m_fPinchDistance = Distance(x, y, look->m_fX, look->m_fY);
    return true;
}

// A touch that hit no control; false when the mode takes no such finger.
bool PlaceUnhit(SFingerTrack& finger, float x, float y)
{
    // In gameplay the order sets the priority: weapon panel, stick, pinch, then look. Look takes
    // whatever is left, so it must come last.
    const STouchContextSDL& c = s_Touch.m_Context;
    switch (c.m_eMode) {
    case TOUCH_MODE_GAMEPLAY:
        if (c.m_bVesprinHud && !c.m_bKeyhole && !c.m_bCloset && InWeaponPanel(x, y)) {
            finger.m_eRole = FINGER_WEAPON_PANEL;
            return true;
        }
        if (TryMoveStick(finger, x, y))
            return true;
        // Without a scope, binoculars or first person there is no pinch, and a second finger
        // simply looks as well.
        if ((c.m_bScope || c.m_bBinocular || c.m_bFirstPerson) && TryPinch(finger, x, y))
            return true;
        finger.m_eRole = FINGER_LOOK;
        return true;
    case TOUCH_MODE_WHEEL:
    case TOUCH_MODE_LIST:
        finger.m_eRole = FINGER_SWIPE;
        return true;
    case TOUCH_MODE_MAP:
    case TOUCH_MODE_NEWS:
        // The first finger pans and the second pinches. A further new finger gets no role but is
        // still tracked until it lifts.
        if (!FindFingerByRole(FINGER_LOOK))
            finger.m_eRole = FINGER_LOOK;
        else
            TryPinch(finger, x, y);
        return true;
    case TOUCH_MODE_MENU: {
        finger.m_eRole = FINGER_MENU_TAP;
        // Reports the press with the second value 1; the release reports the same tap with 0. The
        // title screen gets no tap report, only a cross pulse on release.
        if (!c.m_bTitleScreen)
            s_Touch.m_MenuTap = {1, 1, x, y};
        // The slots are reused in a ring, the oldest first. Wrapping with a mask works only while
        // kTouchRippleCount is a power of two.
        STapRipple& ripple = s_Touch.m_aRipples[s_Touch.m_lNextRipple & (kTouchRippleCount - 1)];
        ripple = {1, x, y, 0};
        s_Touch.m_lNextRipple = (s_Touch.m_lNextRipple + 1) & (kTouchRippleCount - 1);
        return true;
    }
    case TOUCH_MODE_MOVIE:
        finger.m_eRole = FINGER_SKIP_TAP;
        s_Touch.m_fSkipHint = 3.5f;
        TouchHaptic(0);
        return true;
    case TOUCH_MODE_DEATH:
        // During the death sequence the finger can still look around; otherwise it is a skip tap.
        finger.m_eRole = c.m_bDeathSequence ? FINGER_LOOK : FINGER_SKIP_TAP;
        return true;
    default:
        return false;
    }
}

SFingerTrack* FindFinger(uint64_t id)
{
    // Freed slots keep their old id, so the active flag has to be checked along with it.
    for (SFingerTrack& finger : s_Touch.m_aFingers)
        if (finger.m_bActive && finger.m_uFingerId == id)
            return &finger;
    return nullptr;
}

void FreeSlot(SFingerTrack& finger)
{
    finger.m_bActive = 0;
    finger.m_eRole = FINGER_NONE;
    finger.m_lButton = -1;
}

// Steps an accumulator in units of step, pulsing one pad control per positive step and another
// per negative one, each with a light detent; returns the number of steps.
int StepAccumulator(float* accum, float step, int positive, int negative)
{
    // step must be above zero or the loops would not end. The remainder stays for the next
    // movement: 65 with a step of 28 pulses twice and leaves 9.
    int steps = 0;
    while (*accum >= step) {
        *accum -= step;
        TouchPulse(positive);
        TouchHaptic(0);
        ++steps;
    }
    while (*accum <= -step) {
        *accum += step;
        TouchPulse(negative);
        TouchHaptic(0);
        ++steps;
    }
    return steps;
}

// Movement of either finger ends up here, using both stored positions. Spreading by 28 units
// pulses up and closing pulses down; on the map the change is only gathered and no pad control is
// pulsed.
void MovePinch(const SFingerTrack& pinch, const SFingerTrack& look)
{
    const float distance = Distance(pinch.m_fX, pinch.m_fY, look.m_fX, look.m_fY);
    s_Touch.m_fPinchAccum += distance - s_Touch.m_fPinchDistance;
    s_Touch.m_fPinchDistance = distance;
    if (s_Touch.m_Context.m_eMode != TOUCH_MODE_MAP)
        StepAccumulator(&s_Touch.m_fPinchAccum, 28 * Unit(), PAD_UP, PAD_DOWN);
}

void MoveButtonFinger(SFingerTrack& finger, float dx, float dy, uint64_t ms)
{
    const STouchContextSDL& c = s_Touch.m_Context;
    const int mode = c.m_eMode;
    const int button = finger.m_lButton;
    const float J = Unit();
    // Dragging on these controls also turns the view, so one finger can fire or throw and aim
    // together.
    const bool aims = button == TOUCH_FIRE || button == TOUCH_EXTRA_FIRE || button == TOUCH_THROW;
    if (aims && (mode == TOUCH_MODE_GAMEPLAY || (mode == TOUCH_MODE_DEATH && c.m_bDeathSequence))) {
        s_Touch.m_fLookAccumX += dx;
        s_Touch.m_fLookAccumY += dy;
    }
    // Early movement is ignored on the holster, action and pickup controls, so a slightly sliding
    // tap stays a tap. The wheel, for the holster, and the two menu bits, for the other two, lift
    // this wait.
    const bool quick = Elapsed(finger, ms) < 200;
    if (button == TOUCH_HOLSTER && (mode == TOUCH_MODE_WHEEL || !quick)) {
        // Marks the press as a drag even before a full step is reached, which stops
        // ReleaseButtonFinger from sending the tap as well.
        finger.m_bDragged = 1;
        SpinInventoryWheel(&finger, dx, J);
    } else if ((button == TOUCH_ACTION || button == TOUCH_PICKUP) &&
               (!quick || c.m_bMenuBit6 || c.m_bMenuBit1)) {
        finger.m_bDragged = 1;
        finger.m_fAccumY += dy;
        StepAccumulator(&finger.m_fAccumY, 28 * J, PAD_DOWN, PAD_UP);
    }
}

// Averages the vertical travel of all gesture fingers since their touch-down. Opposite movements
// cancel out.
void MoveGesture()
{
    float sum = 0;
    int count = 0;
    for (const SFingerTrack& f : s_Touch.m_aFingers)
        if (f.m_bActive && f.m_eRole == FINGER_GESTURE) {
            sum += f.m_fY - f.m_fStartY;
            ++count;
        }
    if (count == 0 || s_Touch.m_bGestureFired)
        return;
    // On a height of 1000 the average must pass 80 pixels: travels of 120, 90 and 60 average 90
    // and fire. Up and down count alike, and the flag limits it to once per gesture.
    if (std::fabs(sum / float(count)) > 0.08f * s_Touch.m_Viewport.m_fHeight) {
        s_Touch.m_bGestureFired = 1;
        TouchPulse(PAD_START);
        TouchHaptic(1);
    }
}

void ReleaseButtonFinger(const SFingerTrack& finger, bool cancelled, uint64_t elapsed)
{
    const int button = finger.m_lButton;
    // These three controls pulse on release because only then is it known that the press was a tap
    // and not a hold or drag.
    if (elapsed < 170 && !cancelled && !finger.m_bDragged) {
        if (button == TOUCH_ACTION)
            TouchPulse(PAD_CROSS);
        else if (button == TOUCH_PICKUP)
            TouchPulse(PAD_CIRCLE);
        else if (button == TOUCH_HOLSTER)
            TouchPulse(PAD_SQUARE);
    }
    // A press under 220 ms toggles the latch, so one tap turns it on and the next turns it off. A
    // longer or cancelled press always leaves it off.
    if (button == TOUCH_INSTINCT) {
        s_Touch.m_bInstinctHeld = 0;
        if (elapsed < 220 && !cancelled)
            s_Touch.m_bInstinctLatch = s_Touch.m_bInstinctLatch ? 0 : 1;
        else
            s_Touch.m_bInstinctLatch = 0;
    }
}

} // namespace

// Tests a box centred at the bottom of the screen and sized by the height. On 1920 by 1080 it
// spans x from 733.2 to 1186.8 and y from 858.6 to about 1029.
bool InWeaponPanel(float x, float y)
{
    const STouchViewportSDL& v = s_Touch.m_Viewport;
    // Rejects a viewport that is not set up yet and keeps the division below from dividing by
    // zero.
    if (!(v.m_fWidth > 1) || !(v.m_fHeight > 1))
        return false;
    // 0 at a 16:9 shape and 1 at about 2.167:1. Between the two the box moves down by up to 0.9%
    // of the height, and outside them it stays put.
    const float t = (v.m_fWidth / v.m_fHeight - 1.7777778f) / 0.38926518f;
    const float top = (t < 0 ? 0.795f : 0.795f + 0.009f * SDL_min(t, 1.0f)) * v.m_fHeight;
    return std::fabs(x - v.m_fWidth * 0.5f) <= 0.21f * v.m_fHeight && y >= top && y <= top + 0.158f * v.m_fHeight;
}

// One wheel step for each 38 units of sideways movement. The remainder lives in the finger, so
// slow drags still add up.
void SpinInventoryWheel(SFingerTrack* finger, float dx, float J)
{
    finger->m_fAccumX += dx;
    StepAccumulator(&finger->m_fAccumX, 38 * J, PAD_RIGHT, PAD_LEFT);
}

// Gives the finger a slot, then asks in turn for a gesture, a control and a role by mode. True
// means the finger is tracked and its later events will be handled.
bool TouchControlsCoreFingerDown(uint64_t id, float x, float y, uint64_t ms)
{
    s_Touch.m_bExternalInput = 0;
    if (s_Touch.m_Context.m_eMode == TOUCH_MODE_NONE)
        return false;
    // HitTest needs placed controls, and a scale not above zero is taken as a layout not yet
    // computed.
    if (!(s_Touch.m_fLayoutScale > 0))
        ComputeLayout();

    // A second touch-down with a known id reuses its slot, so one finger never holds two.
    SFingerTrack* finger = FindFinger(id);
    if (!finger) {
        for (SFingerTrack& slot : s_Touch.m_aFingers)
            if (!slot.m_bActive) {
                finger = &slot;
                break;
            }
        // With every slot in use the touch is refused; its later events find no slot and return
        // false too.
        if (!finger)
            return false;
        *finger = {};
        finger->m_bActive = 1;
        finger->m_uFingerId = id;
        finger->m_eRole = FINGER_NONE;
        finger->m_lButton = -1;
    }
    // Resets the measurements for a reused slot as well, or the old start point and time would
    // spoil tap and travel checks.
    finger->m_fStartX = finger->m_fX = x;
    finger->m_fStartY = finger->m_fY = y;
    finger->m_fAccumX = finger->m_fAccumY = 0;
    finger->m_fHeld = 0;
    finger->m_bDragged = finger->m_bSwiped = 0;
    finger->m_uDownMs = ms;

    // Comes before the hit test, so the finger that completes a gesture does not also press the
    // control under it.
    if (TryGesture(*finger, ms))
        return true;

    const int hit = HitTest(x, y);
    if (hit >= 0) {
        finger->m_eRole = FINGER_BUTTON;
        finger->m_lButton = hit;
        ApplyTouchEffect(hit);
        return true;
    }
    if (PlaceUnhit(*finger, x, y))
        return true;
    // Nothing wanted the finger, so its slot must be given back or it would stay occupied.
    FreeSlot(*finger);
    return false;
}

bool TouchControlsCoreFingerMotion(uint64_t id, float x, float y, float dx, float dy, uint64_t ms)
{
    SFingerTrack* finger = FindFinger(id);
    if (!finger)
        return false;
    // Stored before the role is handled, because the pinch and gesture code read positions from
    // the slots, not from the arguments.
    finger->m_fX = x;
    finger->m_fY = y;
    const int mode = s_Touch.m_Context.m_eMode;
    const float J = Unit();
    switch (finger->m_eRole) {
    case FINGER_MOVE:
        UpdateStickFromFinger(&s_Touch.m_MoveStick, x, y);
        break;
    case FINGER_LOOK:
        // While a pinch exists, the look finger changes the distance and does not turn or pan.
        if (const SFingerTrack* pinch = FindFingerByRole(FINGER_PINCH)) {
            MovePinch(*pinch, *finger);
        } else if (mode == TOUCH_MODE_MAP || mode == TOUCH_MODE_NEWS) {
            s_Touch.m_fPanAccumX -= dx;
            s_Touch.m_fPanAccumY -= dy;
        } else {
            s_Touch.m_fLookAccumX += dx;
            s_Touch.m_fLookAccumY += dy;
        }
        break;
    case FINGER_BUTTON:
        MoveButtonFinger(*finger, dx, dy, ms);
        break;
    case FINGER_SWIPE: {
        int steps = 0;
        if (mode == TOUCH_MODE_LIST) {
            finger->m_fAccumY += dy;
            steps = StepAccumulator(&finger->m_fAccumY, 28 * J, PAD_DOWN, PAD_UP);
        } else if (mode == TOUCH_MODE_WHEEL) {
            finger->m_fAccumX += dx;
            steps = StepAccumulator(&finger->m_fAccumX, 40 * J, PAD_RIGHT, PAD_LEFT);
        }
        if (steps > 0)
            finger->m_bSwiped = 1;
        break;
    }
    case FINGER_MENU_TAP: {
        finger->m_fAccumX += dx;
        finger->m_fAccumY += dy;
        const float S = 34 * J;
        const float ax = std::fabs(finger->m_fAccumX);
        const float ay = std::fabs(finger->m_fAccumY);
        // The axis with more travel wins, sideways on a tie. The accumulator is emptied, not
        // reduced by a step, so one event pulses at most once however far the finger jumped.
        if (ax >= S && ax >= ay) {
            TouchPulse(finger->m_fAccumX > 0 ? PAD_RIGHT : PAD_LEFT);
            finger->m_fAccumX = 0;
        } else if (ay >= S) {
            TouchPulse(finger->m_fAccumY > 0 ? PAD_DOWN : PAD_UP);
            finger->m_fAccumY = 0;
        } else {
            break;
        }
        // Keeps the release from counting as a tap.
        finger->m_bSwiped = 1;
        TouchHaptic(0);
        break;
    }
    case FINGER_PINCH:
        if (const SFingerTrack* look = FindFingerByRole(FINGER_LOOK))
            MovePinch(*finger, *look);
        break;
    case FINGER_WEAPON_PANEL:
        // The panel becomes a wheel only after 350 ms, confirmed once by a haptic. This movement
        // also spins it, and the flag cancels the square pulse on release.
        if (!finger->m_bDragged && Elapsed(*finger, ms) >= 350) {
            finger->m_bDragged = 1;
            TouchHaptic(1);
        }
        if (finger->m_bDragged)
            SpinInventoryWheel(finger, dx, J);
        break;
    case FINGER_GESTURE:
        MoveGesture();
        break;
    default:
        break;
    }
    return true;
}

bool TouchControlsCoreFingerUp(uint64_t id, float x, float y, bool cancelled, uint64_t ms)
{
    SFingerTrack* finger = FindFinger(id);
    if (!finger)
        return false;
    finger->m_fX = x;
    finger->m_fY = y;
    const uint64_t elapsed = Elapsed(*finger, ms);
    const STouchContextSDL& c = s_Touch.m_Context;
    const STouchViewportSDL& v = s_Touch.m_Viewport;
    // Straight distance from start to end, so a finger that wandered and came back still counts as
    // barely moved.
    const float travel = Distance(finger->m_fStartX, finger->m_fStartY, x, y);
    switch (finger->m_eRole) {
    case FINGER_MOVE:
        TouchReleaseStick(&s_Touch.m_MoveStick);
        break;
    case FINGER_LOOK:
        // A short still tap on the side away from the stick acts as a button: on a height of 1000
        // it must last under 200 ms and end within 20 pixels. An action on offer takes precedence
        // over a pickup.
        if (c.m_eMode == TOUCH_MODE_GAMEPLAY && c.m_bVesprinHud && !cancelled && elapsed < 200 &&
            FromStickSide(finger->m_fStartX) >= 0.45f * v.m_fWidth && travel < 0.02f * v.m_fHeight &&
            !FindFingerByRole(FINGER_PINCH)) {
            if (c.m_bActionOffered) {
                TouchPulse(PAD_CROSS);
                TouchHaptic(1);
            } else if (c.m_bPickupOffered) {
                TouchPulse(PAD_CIRCLE);
                TouchHaptic(1);
            }
        }
        break;
    case FINGER_BUTTON:
        ReleaseButtonFinger(*finger, cancelled, elapsed);
        break;
    case FINGER_MENU_TAP:
        if (!cancelled && !finger->m_bSwiped && travel <= 22 * Unit()) {
            if (c.m_bTitleScreen)
                TouchPulse(PAD_CROSS);
            else
                s_Touch.m_MenuTap = {1, 0, x, y};
            TouchHaptic(1);
        }
        break;
    case FINGER_PINCH:
        // Drops the leftover, so the next pinch starts from zero.
        s_Touch.m_fPinchAccum = 0;
        break;
    case FINGER_WEAPON_PANEL:
        if (!cancelled && !finger->m_bDragged) {
            TouchPulse(PAD_SQUARE);
            TouchHaptic(1);
        }
        break;
    case FINGER_GESTURE: {
        bool others = false;
        for (const SFingerTrack& f : s_Touch.m_aFingers)
            if (&f != finger && f.m_bActive && f.m_eRole == FINGER_GESTURE)
                others = true;
        // Only the last finger to lift decides the outcome; earlier ones just free their slots.
        if (others)
            break;
        // Counted from the finger that completed the gesture. Lifting all within 400 ms sends
        // start, unless a drag already sent it.
        const uint64_t since = ms >= s_Touch.m_uGestureStartMs ? ms - s_Touch.m_uGestureStartMs : 0;
        if (!cancelled && !s_Touch.m_bGestureFired && since <= 400) {
            TouchPulse(PAD_START);
            TouchHaptic(1);
        }
        s_Touch.m_bGestureFired = 0;
        break;
    }
    default:
        break;
    }
    // Done last for every role, since the code above still reads the role, button and start point
    // from the slot.
    FreeSlot(*finger);
    return true;
}
