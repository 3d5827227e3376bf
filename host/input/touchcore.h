// The platform-neutral core of the on-screen touch controls: the records shared with the
// layout, gesture, drawing and SDL-glue code, and the core's operations. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// Has to equal the number of ids in ETouchButtonIdSDL, whose last one, TOUCH_DEATH_CONTINUE, is
// 43.
constexpr int kTouchButtonCount = 44;
constexpr int kTouchFingerMax = 10;
// Matches both the values of ETouchPadControl and the 16 buttons of a sample.
constexpr int kTouchPadControls = 16;
constexpr int kTouchRippleCount = 4;
// In bytes, with the terminator. Changing it moves the fields behind the prompts and breaks the
// size checks below.
constexpr int kTouchPromptMax = 48;
// Ids 0 to 16 are the gameplay controls the player may move, resize, fade and hide.
constexpr int kTouchLayoutControls = 17;

// The values index m_aButtons and m_afPress, so they must stay dense and start at 0. The first 17
// also index s_apszLayoutNames; an id inserted among them shifts the names.
enum ETouchButtonIdSDL : uint32_t {
    TOUCH_FIRE = 0, TOUCH_EXTRA_FIRE, TOUCH_ACTION, TOUCH_PICKUP, TOUCH_HOLSTER, TOUCH_ITEMS,
    TOUCH_RELOAD, TOUCH_DROP, TOUCH_THROW, TOUCH_SNEAK, TOUCH_INSTINCT, TOUCH_CAMERA,
    TOUCH_ZOOM_IN, TOUCH_ZOOM_OUT, TOUCH_MAP, TOUCH_BRIEF, TOUCH_PAUSE,
    TOUCH_WHEEL_PREV, TOUCH_WHEEL_NEXT, TOUCH_WHEEL_CLOSE,
    // TOUCH_UNUSED holds the place of 23, which keeps TOUCH_MAP_CLOSE at 24.
    TOUCH_LIST_UP, TOUCH_LIST_DOWN, TOUCH_LIST_SELECT, TOUCH_UNUSED,
    TOUCH_MAP_CLOSE, TOUCH_MAP_LEGEND, TOUCH_MAP_AREAS, TOUCH_MAP_FLOOR_UP, TOUCH_MAP_FLOOR_DOWN,
    TOUCH_MAP_ZOOM_IN, TOUCH_MAP_ZOOM_OUT,
    TOUCH_MENU_UP, TOUCH_MENU_DOWN, TOUCH_MENU_LEFT, TOUCH_MENU_RIGHT, TOUCH_MENU_SELECT,
    TOUCH_MENU_BACK, TOUCH_MENU_L1, TOUCH_MENU_R1,
    TOUCH_NEWS_ZOOM_IN, TOUCH_NEWS_ZOOM_OUT, TOUCH_NEWS_CONTINUE,
    TOUCH_MOVIE_SKIP, TOUCH_DEATH_CONTINUE,
};

// The emulated pad's digital controls, in the pad device's order.
enum ETouchPadControl : int {
    // Also the index into m_aPulses, so reordering the values changes which pad button a queued
    // press belongs to.
    PAD_LEFT2 = 0, PAD_RIGHT2, PAD_LEFT1, PAD_RIGHT1, PAD_TRIANGLE, PAD_CIRCLE, PAD_CROSS,
    PAD_SQUARE, PAD_SELECT, PAD_LEFTSTICK, PAD_RIGHTSTICK, PAD_START, PAD_UP, PAD_RIGHT, PAD_DOWN,
    PAD_LEFT,
};

// What the game shows, as the context's mode.
enum ETouchMode : int32_t {
    // The empty mode has to be 0, because a cleared context must read as showing nothing.
    TOUCH_MODE_NONE = 0, TOUCH_MODE_GAMEPLAY, TOUCH_MODE_WHEEL, TOUCH_MODE_LIST, TOUCH_MODE_MAP,
    TOUCH_MODE_MENU, TOUCH_MODE_NEWS, TOUCH_MODE_MOVIE, TOUCH_MODE_DEATH,
};

enum EFingerRole : int32_t {
    // FINGER_NONE is 0 so that a cleared slot has no role. FINGER_BUTTON is the role for which
    // m_lButton is looked up.
    FINGER_NONE = 0, FINGER_MOVE, FINGER_LOOK, FINGER_BUTTON, FINGER_SWIPE, FINGER_MENU_TAP,
    FINGER_PINCH, FINGER_SKIP_TAP, FINGER_WEAPON_PANEL, FINGER_GESTURE,
};

// The window as the controls see it, in window units.
struct STouchViewportSDL {
    // Width and height are both 0 when no usable window was found.
    float m_fWidth;
    float m_fHeight;
    // The safe values are margins measured inward from the edges, not coordinates: with a width of
    // 800 and a right margin of 30, the safe area ends at x 770.
    float m_fSafeLeft;
    float m_fSafeTop;
    float m_fSafeRight;
    float m_fSafeBottom;
};

// One control: round ones are placed by centre with the radius in width and height, pills by
// their top-left corner.
struct STouchButtonRectSDL {
    // Equal to the control's index in the button array once the core has been reset.
    uint32_t m_uId;
    uint8_t m_bVisible;
    uint8_t m_bRound;
    uint8_t m_bTouchable;
    uint8_t m_bActive;
    uint8_t m_bHighlighted;
    // A round control at (100, 200) with a width of 30 spans x 70 to 130, while a pill at the same
    // place with a width of 60 spans 100 to 160.
    float m_fX;
    float m_fY;
    float m_fWidth;
    float m_fHeight;
    float m_fAlpha;
    // Copies of the record share this pointer, so the text must outlive them.
    const char* m_pszLabel;
};

struct STouchStickStateSDL {
    uint8_t m_bShown;
    uint8_t m_bActive;
    // The base is the resting place, the centre is the point from which the tilt is measured, and
    // the knob is where the thumb piece sits. Releasing the stick brings the latter two back to
    // the base.
    float m_fBaseX;
    float m_fBaseY;
    float m_fCentreX;
    float m_fCentreY;
    float m_fKnobX;
    float m_fKnobY;
    float m_fRadius;
    // Direction times magnitude, each from -1 to 1 after the dead zone and curve; positive y means
    // the finger is below the centre.
    float m_fValueX;
    float m_fValueY;
    // The length of the value pair, from 0 to 1.
    float m_fMagnitude;
};

// What the game is showing this frame, filled by the SDL glue.
struct STouchContextSDL {
    // Decides which of the fields below were filled in: the gameplay flags are set in gameplay
    // mode, and the rest of the record stays cleared.
    int32_t m_eMode;                     // ETouchMode
    uint8_t m_bCrouchSneak;
    uint8_t m_bFirstPerson;
    uint8_t m_bFirstPersonAllowed;
    uint8_t m_bScope;
    uint8_t m_bBinocular;
    uint8_t m_bKeyhole;
    uint8_t m_bCloset;
    uint8_t m_bWeaponInHands;
    uint8_t m_bFirearm;
    uint8_t m_bItemInHand;
    // The permission for the held items; m_bCanDrop also covers a held item without permission and
    // empty hands with something else to let go of.
    uint8_t m_bDropAllowed;
    uint8_t m_bThrowing;
    uint8_t m_bReleaseState;             // bit 11 of the player's action flags
    uint8_t m_bHumanShield;
    // Set when the menu has at least two entries; the flag after it needs at least three. The
    // pickup pair works alike.
    uint8_t m_bActionOffered;
    uint8_t m_bActionsOffered;
    uint8_t m_bPickupOffered;
    uint8_t m_bPickupsOffered;
    uint8_t m_bCanDrop;
    uint8_t m_bInstinctMod;
    uint8_t m_bCompassShown;
    uint8_t m_bVesprinHud;
    // This and the next two are bits 6, 1 and 7 of the game's menu state. With no window open and
    // the player alive, one of them gives the list mode.
    uint8_t m_bMenuBit6;                 // the action menu
    uint8_t m_bMenuBit1;
    uint8_t m_bMenuBit7;                 // the container menu
    uint8_t m_bTitleScreen;
    uint8_t m_bShoulderScreen;           // shows L1 and R1
    uint8_t m_bDeathSequence;            // running while the player is not yet dead
    // Empty when the action is not offered, as the record is cleared before it is filled.
    char m_szActionPrompt[kTouchPromptMax];
    char m_szPickupPrompt[kTouchPromptMax];
    char m_szThirdPrompt[kTouchPromptMax];
    // Stands behind the prompts at offset 176, apart from the other flags; three bytes of padding
    // follow before m_lActionKind.
    uint8_t m_bHeldCategory5;
    int32_t m_lActionKind;
};
// These checks pin the layout byte by byte, so adding, moving or resizing a field stops the build
// until they are changed with it. The total is the last offset, 180, plus 4 bytes.
static_assert(sizeof(STouchContextSDL) == 184);
static_assert(offsetof(STouchContextSDL, m_eMode) == 0);
static_assert(offsetof(STouchContextSDL, m_bCrouchSneak) == 4);
static_assert(offsetof(STouchContextSDL, m_bFirstPerson) == 5);
static_assert(offsetof(STouchContextSDL, m_bFirstPersonAllowed) == 6);
static_assert(offsetof(STouchContextSDL, m_bScope) == 7);
static_assert(offsetof(STouchContextSDL, m_bBinocular) == 8);
static_assert(offsetof(STouchContextSDL, m_bKeyhole) == 9);
static_assert(offsetof(STouchContextSDL, m_bCloset) == 10);
static_assert(offsetof(STouchContextSDL, m_bWeaponInHands) == 11);
static_assert(offsetof(STouchContextSDL, m_bFirearm) == 12);
static_assert(offsetof(STouchContextSDL, m_bItemInHand) == 13);
static_assert(offsetof(STouchContextSDL, m_bDropAllowed) == 14);
static_assert(offsetof(STouchContextSDL, m_bThrowing) == 15);
static_assert(offsetof(STouchContextSDL, m_bReleaseState) == 16);
static_assert(offsetof(STouchContextSDL, m_bHumanShield) == 17);
static_assert(offsetof(STouchContextSDL, m_bActionOffered) == 18);
static_assert(offsetof(STouchContextSDL, m_bActionsOffered) == 19);
static_assert(offsetof(STouchContextSDL, m_bPickupOffered) == 20);
static_assert(offsetof(STouchContextSDL, m_bPickupsOffered) == 21);
static_assert(offsetof(STouchContextSDL, m_bCanDrop) == 22);
static_assert(offsetof(STouchContextSDL, m_bInstinctMod) == 23);
static_assert(offsetof(STouchContextSDL, m_bCompassShown) == 24);
static_assert(offsetof(STouchContextSDL, m_bVesprinHud) == 25);
static_assert(offsetof(STouchContextSDL, m_bMenuBit6) == 26);
static_assert(offsetof(STouchContextSDL, m_bMenuBit1) == 27);
static_assert(offsetof(STouchContextSDL, m_bMenuBit7) == 28);
static_assert(offsetof(STouchContextSDL, m_bTitleScreen) == 29);
static_assert(offsetof(STouchContextSDL, m_bShoulderScreen) == 30);
static_assert(offsetof(STouchContextSDL, m_bDeathSequence) == 31);
// The 4 bytes of the mode plus 28 one-byte flags give 32, so the prompts start without padding.
static_assert(offsetof(STouchContextSDL, m_szActionPrompt) == 32);
static_assert(offsetof(STouchContextSDL, m_szPickupPrompt) == 80);
static_assert(offsetof(STouchContextSDL, m_szThirdPrompt) == 128);
// Three prompts of 48 bytes follow offset 32: 32 + 144 = 176.
static_assert(offsetof(STouchContextSDL, m_bHeldCategory5) == 176);
static_assert(offsetof(STouchContextSDL, m_lActionKind) == 180);

struct STouchMenuTapSDL {
    // A cleared record means no tap, which is how each frame's record starts out before the step.
    uint8_t m_bPending;
    uint8_t m_bDown;                     // a finger going down rather than a completed tap
    float m_fX;
    float m_fY;
};

struct SFingerTrack {
    // Searches test this first; the role and button of an inactive slot carry no meaning.
    uint8_t m_bActive;
    uint64_t m_uFingerId;
    int32_t m_eRole;                     // EFingerRole
    // Needs -1 for none because 0 is a real button, TOUCH_FIRE.
    int32_t m_lButton;                   // -1 when none
    float m_fStartX;
    float m_fStartY;
    float m_fX;
    float m_fY;
    float m_fAccumX;
    float m_fAccumY;
    // On the same millisecond clock as the `ms` argument of the finger calls, so differences
    // between the two are durations.
    uint64_t m_uDownMs;
    float m_fHeld;                       // seconds
    uint8_t m_bDragged;                  // turned into a drag, or an armed weapon-panel press
    uint8_t m_bSwiped;
};

struct SPadPulse {
    // Presses still to come, raised by TouchPulse to at most 6. A gamepad taking over in auto mode
    // clears the whole record.
    int32_t m_lQueued;
    int32_t m_lHoldFrames;
    int32_t m_lGapFrames;
};

struct STapRipple {
    uint8_t m_bActive;
    float m_fX;
    float m_fY;
    float m_fAge;
};

struct STouchCoreState {
    // -1 leaves the choice to the environment, 0 forces touch off, and a positive value forces it
    // on.
    int32_t m_lForceSupported;
    // Survives a reset, since the pad is still plugged in afterwards; the flag below does not.
    uint8_t m_bGamepadConnected;
    uint8_t m_bExternalInput;
    // May be null, which means no haptics.
    void (*m_pfnHaptic)(int level);
    STouchViewportSDL m_Viewport;
    STouchContextSDL m_Context;
    int32_t m_ePrevMode;
    float m_fLayoutScale;
    // Indexed by button id, like m_afPress, so both arrays share the same length.
    STouchButtonRectSDL m_aButtons[kTouchButtonCount];
    float m_afPress[kTouchButtonCount];
    STouchStickStateSDL m_MoveStick;
    STouchStickStateSDL m_LookStick;
    // Searches go through the slots in order, so when two fingers share a role the lower slot is
    // found.
    SFingerTrack m_aFingers[kTouchFingerMax];
    SPadPulse m_aPulses[kTouchPadControls];
    // The latches outlast the finger that set them, which is why a takeover by another device must
    // clear them explicitly.
    uint8_t m_bSneakLatch;
    uint8_t m_bInstinctLatch;
    uint8_t m_bInstinctHeld;
    uint8_t m_bItemsHold;
    float m_fItemsHoldTime;
    uint8_t m_bItemsReleaseDue;
    // Cross held for as long as the game reports its container menu open.
    uint8_t m_bCrossReported;
    float m_fThrowCharge;
    // The snapshot doubles this and limits it to 0 to 1 to get the hint's opacity.
    float m_fSkipHint;
    float m_fLookAccumX;
    float m_fLookAccumY;
    float m_fLookOutX;
    float m_fLookOutY;
    uint8_t m_bLookOutActive;
    float m_fPanAccumX;
    float m_fPanAccumY;
    float m_fPanOutX;
    float m_fPanOutY;
    float m_fPinchDistance;
    float m_fPinchAccum;
    float m_fZoomAxis;
    STouchMenuTapSDL m_MenuTap;
    STapRipple m_aRipples[kTouchRippleCount];
    int32_t m_lNextRipple;
    uint8_t m_bGestureFired;
    uint64_t m_uGestureStartMs;
};

// The copy handed to the drawing code once a drawn frame.
struct STouchRenderSnapshotSDL {
    // The same value as m_Context.m_eMode, repeated for direct access.
    int32_t m_eMode;
    STouchViewportSDL m_Viewport;
    STouchContextSDL m_Context;
    STouchStickStateSDL m_MoveStick;
    STouchStickStateSDL m_LookStick;
    // Copied by value, so later steps do not change what is being drawn; the labels are still
    // shared pointers.
    STouchButtonRectSDL m_aButtons[kTouchButtonCount];
    float m_afPress[kTouchButtonCount];
    float m_fThrowCharge;
    float m_fSkipHintAlpha;
    uint8_t m_bItemsHold;
    uint8_t m_bSneakLatch;
    // Set when the control is latched or held; the drawing code cannot tell which of the two.
    uint8_t m_bInstinctOn;
    STapRipple m_aRipples[kTouchRippleCount];
};

// The display names of the gameplay controls 0 to 16.
extern const char* const s_apszLayoutNames[kTouchLayoutControls];

// Passing null turns haptics off.
void TouchControlsSetHapticCallback(void (*callback)(int level));
void TouchControlsCoreSetForceSupported(int supported);
bool TouchControlsCoreSupported();
// An open debug UI gives false whatever the setting says, so touches go to the UI.
bool TouchControlsCoreActive(bool debugUiOpen);
void TouchControlsCoreReset();
void TouchControlsCoreSetGamepadConnected(bool connected);
void TouchControlsCoreSetExternalInput(bool seen);
// `dt` is in seconds. The caller clears `tap` beforehand and passes it on after the step, so
// leaving it alone means no click.
void TouchControlsCoreStepFrame(const STouchViewportSDL& viewport, const STouchContextSDL& context, float dt,
                                STouchMenuTapSDL* tap);
// Positions are in window units, not SDL's fractions, and true means the event was consumed. The
// mouse test uses id 1.
bool TouchControlsCoreFingerDown(uint64_t id, float x, float y, uint64_t ms);
// `dx` and `dy` are the movement since the finger's last event, in the same units as the position.
bool TouchControlsCoreFingerMotion(uint64_t id, float x, float y, float dx, float dy, uint64_t ms);
bool TouchControlsCoreFingerUp(uint64_t id, float x, float y, bool cancelled, uint64_t ms);
void TouchControlsCoreBackButton();
// The glue sets both output flags to false first and keeps the results for its queries during the
// frame.
void TouchControlsCoreSample(bool buttons[16], float axes[4], bool* directLook, bool* instinctHeld);
// Does nothing when given null.
void TouchControlsCoreGetSnapshot(STouchRenderSnapshotSDL* snapshot);
