// Places the touch controls of the current mode on the current viewport: the classic layout
// built from margins, the Vesprin layout anchored to the screen height, and the player's
// per-control offsets, sizes, opacities and hidden flags.
#include "host/input/touchcorestate.h"
#include "host/input/touchlayout.h"

#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Computes where each touch control sits, how large and opaque it is and what it says, from the
// viewport, the context record and the settings. ComputeLayout is the entry: it clears the buttons
// in s_Touch, places the stick, then lets the current mode switch on the controls it needs. In
// gameplay the classic positions come first, the Vesprin anchors may replace them, and the
// player's settings follow. Clamping into the usable area comes last, so it also catches what the
// player moved. A round control's x and y are its centre and its width is the radius; a pill's x
// and y are its top left corner.
struct SAnchor {
    int m_lId;
    // TouchVesprinAnchor hands out a pointer to this field, with y as the next float, so the two
    // must stay adjacent and in this order.
    float m_fX;
    float m_fY;
};

// Vesprin positions: x from the left edge, or from the right edge when negative, and y, as
// fractions of the screen height.
const SAnchor s_aAnchors[kTouchVesprinAnchors] = {
    {16, 0.127f, 0.026f}, {15, 0.257f, 0.026f}, {14, -0.229f, 0.211f}, {11, -0.433f, 0.418f},
    {0, -0.228f, 0.472f}, {1, 0.32f, 0.482f},   {6, -0.162f, 0.718f},  {4, -0.217f, 0.872f},
    {2, 0.32f, 0.34f},    {3, -0.593f, 0.444f}, {7, 0.48f, 0.436f},    {8, -0.78f, 0.53f},
    {9, -0.6f, 0.872f},   {10, -0.412f, 0.947f}, {12, 0.09f, 0.27f},   {13, 0.09f, 0.41f},
};

// Fills a slot that ComputeLayout has already cleared. The active flag is not set here; callers
// that need it set it through the returned reference.
STouchButtonRectSDL& Place(int id, bool round, float x, float y, float width, float height, float alpha,
                           const char* label, bool highlighted = false)
{
    STouchButtonRectSDL& b = s_Touch.m_aButtons[id];
    b.m_bVisible = 1;
    b.m_bTouchable = 1;
    b.m_bRound = round ? 1 : 0;
    b.m_fX = x;
    b.m_fY = y;
    b.m_fWidth = width;
    b.m_fHeight = height;
    b.m_fAlpha = alpha;
    b.m_pszLabel = label;
    b.m_bHighlighted = highlighted ? 1 : 0;
    return b;
}

// The radius is stored as both width and height, so code that reads the width of a round control
// gets half its diameter.
STouchButtonRectSDL& Round(int id, float x, float y, float radius, float alpha, const char* label,
                           bool highlighted = false)
{
    return Place(id, true, x, y, radius, radius, alpha, label, highlighted);
}

STouchButtonRectSDL& Pill(int id, float x, float y, float width, float height, float alpha, const char* label,
                          bool highlighted = false)
{
    return Place(id, false, x, y, width, height, alpha, label, highlighted);
}

// The firearm test comes first, so a firearm reads FIRE whether or not the weapon flag is set.
// Other weapons in hand read ATTACK, and empty hands STRIKE.
const char* WeaponLabel(const STouchContextSDL& c)
{
    if (c.m_bFirearm)
        return "FIRE";
    return c.m_bWeaponInHands ? "ATTACK" : "STRIKE";
}

// Decides which gameplay controls exist and gives them classic positions; a Vesprin layout keeps
// the visibility, labels and alpha chosen here and replaces the geometry. The stick must be placed
// before this call, because the left column is measured from its base and radius.
void PlaceGameplay(const STouchLayoutMetrics& m, bool vesprin)
{
    const STouchContextSDL& c = s_Touch.m_Context;
    const float V = m.m_fScale;
    const float L = m.m_fLeft, T = m.m_fTop, R = m.m_fRight, B = m.m_fBottom;
    const STouchStickStateSDL& stick = s_Touch.m_MoveStick;
    const bool compass = c.m_bCompassShown;
    const bool blocked = c.m_bKeyhole || c.m_bCloset;
    const bool aiming = c.m_bScope || c.m_bBinocular;

    // The top row of pills, right to left.
    const float top = T + 2 * V;
    // The cursor is the left edge of the last pill placed. Each step left is the next pill's width
    // plus a gap of 6: camera 50 for 44, brief 52 for 46. With the compass shown, PAUSE stays in
    // the corner and the rest starts 118 further left, leaving room between them.
    float cursor = R - 34 * V - (compass ? 118 * V : 0);
    Pill(TOUCH_PAUSE, R - 34 * V, top, 34 * V, 26 * V, 0.85f, "PAUSE");
    if (c.m_bFirstPersonAllowed || c.m_bFirstPerson) {
        cursor -= 50 * V;
        // The label names the view to switch to, not the current one. When first person is not
        // allowed, this branch is reached only while it is on, so the label is 3RD then as well.
        const bool third = c.m_bFirstPerson || !c.m_bFirstPersonAllowed;
        STouchButtonRectSDL& b = Pill(TOUCH_CAMERA, cursor, top, 44 * V, 26 * V, 0.85f, third ? "3RD" : "1ST",
                                      c.m_bFirstPerson);
        b.m_bActive = c.m_bFirstPerson;
    }
    cursor -= 52 * V;
    Pill(TOUCH_BRIEF, cursor, top, 46 * V, 26 * V, 0.82f, "BRIEF");
    if (!c.m_bKeyhole)
        Pill(TOUCH_MAP, cursor - 48 * V, top, 42 * V, 26 * V, 0.85f, "MAP");

    // The left column above the stick.
    const float y0 = stick.m_fBaseY - stick.m_fRadius - (compass ? 30 : 56) * V;
    // Keyhole and closet views drop the sneak, instinct and extra fire buttons.
    if (!blocked) {
        // Lit by either the game's own crouch state or the latch of the touch controls, so the
        // button also shows a sneak that was not started by touch.
        const bool sneak = c.m_bCrouchSneak || s_Touch.m_bSneakLatch;
        Round(TOUCH_SNEAK, L + 26 * V, y0, 23 * V, sneak ? 1 : 0.85f, "SNEAK", sneak).m_bActive = sneak;
        if (c.m_bInstinctMod) {
            const bool on = s_Touch.m_bInstinctLatch || s_Touch.m_bInstinctHeld;
            Round(TOUCH_INSTINCT, L + 80 * V, y0, 22 * V, on ? 1 : 0.85f, "INSTINCT", on).m_bActive = on;
        }
        if (Settings()->m_bTouchLeftFire)
            Round(TOUCH_EXTRA_FIRE, L + 30 * V, y0 - 58 * V, 27 * V, 0.92f, c.m_bWeaponInHands ? "FIRE" : "STRIKE",
                  c.m_bWeaponInHands);
    }
    if (aiming || c.m_bFirstPerson) {
        // The pair is centred between the top margin and the left column. The centres are 52 apart
        // with radii of 21, which leaves a gap of 10.
        Round(TOUCH_ZOOM_IN, L + 26 * V, (T + y0) / 2 - 26 * V, 21 * V, 0.92f, "ZOOM +");
        Round(TOUCH_ZOOM_OUT, L + 26 * V, (T + y0) / 2 + 26 * V, 21 * V, 0.92f, "ZOOM -");
    }

    // The right cluster.
    const float a = R - 46 * V, b = B - 148 * V;
    if (!blocked)
        Round(TOUCH_FIRE, a, b, 32 * V, c.m_bWeaponInHands ? 1 : 0.82f, WeaponLabel(c),
              c.m_bScope || c.m_bWeaponInHands);
    if (c.m_bFirearm && !aiming && !blocked)
        Round(TOUCH_RELOAD, a - 52 * V, b - 52 * V, 21 * V, 0.88f, "RELOAD");
    const bool action = c.m_bActionOffered;
    // Placed even when no action is offered, but dimmed to 0.42 and without the highlight. An
    // offered action with an empty prompt falls back to the word ACTION.
    Round(TOUCH_ACTION, a - 72 * V, b + 14 * V, 27 * V, action ? 1 : 0.42f,
          action && c.m_szActionPrompt[0] ? c.m_szActionPrompt : "ACTION", action);
    if (c.m_bPickupOffered && !aiming && !blocked)
        Round(TOUCH_PICKUP, a - 134 * V, b + 46 * V, 24 * V, 1, c.m_szPickupPrompt[0] ? c.m_szPickupPrompt : "PICKUP",
              true);
    if (!blocked) {
        // Distance of HOLSTER from the fire button; ITEMS sits 56 further left, so both move
        // together when the compass is shown.
        const float k = compass ? 166 : 122;
        // While aiming, the same control becomes a highlighted EXIT. Otherwise it is dimmed to
        // 0.55 when no item is in hand.
        Round(TOUCH_HOLSTER, a - k * V, B - 36 * V, 21 * V, (aiming || c.m_bItemInHand) ? 0.92f : 0.55f,
              aiming ? "EXIT" : "HOLSTER", aiming);
        if (!aiming)
            Round(TOUCH_ITEMS, a - (k + 56) * V, B - 36 * V, 21 * V, 0.88f, "ITEMS");
    }
    const bool release = c.m_bReleaseState || c.m_bHumanShield;
    // One button serves three purposes, and the label follows a fixed priority: leaving a keyhole
    // or closet first, then releasing, then dropping.
    if (blocked || c.m_bCanDrop || release)
        Round(TOUCH_DROP, a + 2 * V, b - 66 * V, 21 * V, 0.96f, blocked ? "EXIT" : (release ? "RELEASE" : "DROP"),
              true);
    if (c.m_bDropAllowed && !aiming && !blocked && !(vesprin && c.m_bFirearm)) {
        // Active means a throw is being charged by touch; the highlight also covers a throw the
        // game reports.
        const bool charging = s_Touch.m_fThrowCharge > 0;
        Round(TOUCH_THROW, a - 110 * V, b - 34 * V, 21 * V, 0.94f, "THROW", charging || c.m_bThrowing).m_bActive =
            charging;
    }
}

// Positions are fractions of the screen height on both axes, so spacing from the left or right
// edge does not change with the aspect ratio. On a 1280 by 720 window, x = -0.228 gives 1280 -
// 164.16 = 1115.84 and y = 0.472 gives 339.84. Hidden controls are moved too, which does no harm
// since visibility is kept.
void RepositionVesprin(const STouchViewportSDL& view)
{
    const float h = view.m_fHeight;
    const float scale = Settings()->m_fTouchScale;
    for (const SAnchor& anchor : s_aAnchors) {
        STouchButtonRectSDL& b = s_Touch.m_aButtons[anchor.m_lId];
        b.m_fX = anchor.m_fX < 0 ? view.m_fWidth + anchor.m_fX * h : anchor.m_fX * h;
        b.m_fY = anchor.m_fY * h;
    }
    // These two were placed as pills. They must become round before the loop below, which picks
    // the size by shape.
    s_Touch.m_aButtons[TOUCH_MAP].m_bRound = 1;
    s_Touch.m_aButtons[TOUCH_CAMERA].m_bRound = 1;
    for (int id = 0; id < kTouchLayoutControls; ++id) {
        STouchButtonRectSDL& b = s_Touch.m_aButtons[id];
        // For a pill this is the full side, for a round control the radius: 0.05 makes a circle
        // 0.1 of the height across, close to a pill's 0.094. Without the compass the map button
        // grows to 0.135.
        float size = 0.094f;
        if (b.m_bRound) {
            size = 0.05f;
            if (id == TOUCH_FIRE)
                size = 0.09f;
            else if (id == TOUCH_MAP && !s_Touch.m_Context.m_bCompassShown)
                size = 0.135f;
        }
        b.m_fWidth = b.m_fHeight = size * h * scale;
    }
    // This layout hides an unavailable action instead of dimming it as the classic one does.
    if (!s_Touch.m_Context.m_bActionOffered)
        s_Touch.m_aButtons[TOUCH_ACTION].m_bVisible = 0;
    s_Touch.m_aButtons[TOUCH_ITEMS].m_bVisible = 0;
}

// Hidden flags, sizes and opacities per control apply to the Vesprin layout only; mirroring and
// offsets apply to both. The order matters: scaling first, since mirroring a pill needs its final
// width, and offsets last, so they are not mirrored.
void ApplyPlayerSettings(const STouchLayoutMetrics& m, bool vesprin)
{
    const SSettingsSDL* s = Settings();
    for (int id = 0; id < kTouchLayoutControls; ++id) {
        STouchButtonRectSDL& b = s_Touch.m_aButtons[id];
        if (vesprin) {
            // PAUSE ignores its hidden flag, so the player cannot remove the pause button.
            if (s->m_abTouchHidden[id] && id != TOUCH_PAUSE)
                b.m_bVisible = 0;
            const float stored = s->m_afTouchScale[id];
            // Zero or less means no stored size and counts as 1; the opacity below follows the
            // same rule. Other sizes are held between 0.5 and 2.
            const float scale = stored <= 0 ? 1 : SDL_clamp(stored, 0.5f, 2.0f);
            const float opacity = s->m_afTouchOpacity[id] <= 0 ? 1 : SDL_clamp(s->m_afTouchOpacity[id], 0.1f, 1.0f);
            // A pill is anchored at its corner, so it is shifted by half its growth to scale about
            // its centre: a width of 60 at 1.5 moves left by 15 and becomes 90. This must use the
            // width before it is multiplied. Round controls already grow about their centre.
            if (!b.m_bRound) {
                b.m_fX -= (scale - 1) * b.m_fWidth / 2;
                b.m_fY -= (scale - 1) * b.m_fHeight / 2;
            }
            b.m_fWidth *= scale;
            b.m_fHeight *= scale;
            b.m_fAlpha *= opacity;
        }
        // Mirrors within the usable area. A pill also subtracts its width, because its left edge
        // takes the place of its right one: with an area from 10 to 790, a pill at 700 of width 50
        // lands at 50, again 40 from the edge.
        if (s->m_bTouchLeftHanded)
            b.m_fX = m.m_fLeft + m.m_fRight - b.m_fX - (b.m_bRound ? 0 : b.m_fWidth);
        // Stored offsets are fractions of the usable area, so 0.1 in an area 780 wide moves a
        // control 78 to the right.
        b.m_fX += (m.m_fRight - m.m_fLeft) * s->m_afTouchPos[id][0];
        b.m_fY += (m.m_fBottom - m.m_fTop) * s->m_afTouchPos[id][1];
    }
}

// These modes take no mirroring, offsets or other per-control settings; only the overall scale and
// the final clamp affect them. An unknown mode leaves every button hidden.
void PlaceOtherMode(int mode, const STouchLayoutMetrics& m)
{
    const STouchContextSDL& c = s_Touch.m_Context;
    const float V = m.m_fScale;
    const float L = m.m_fLeft, T = m.m_fTop, R = m.m_fRight, B = m.m_fBottom;
    const float M = (T + B) / 2;
    switch (mode) {
    case TOUCH_MODE_WHEEL:
        Pill(TOUCH_WHEEL_PREV, L + 6 * V, M - 34 * V, 44 * V, 68 * V, 0.92f, "<");
        Pill(TOUCH_WHEEL_NEXT, R - 50 * V, M - 34 * V, 44 * V, 68 * V, 0.92f, ">");
        // Centred on the whole window rather than on the usable area, so uneven safe insets do not
        // shift it.
        Pill(TOUCH_WHEEL_CLOSE, (s_Touch.m_Viewport.m_fWidth - 148 * V) / 2, B - 50 * V, 148 * V, 38 * V, 1,
             "EQUIP / CLOSE", true);
        break;
    case TOUCH_MODE_LIST:
        Round(TOUCH_LIST_UP, R - 39 * V, M - 58 * V, 25 * V, 0.95f, "UP");
        Round(TOUCH_LIST_DOWN, R - 39 * V, M + 4 * V, 25 * V, 0.95f, "DOWN");
        Pill(TOUCH_LIST_SELECT, R - 114 * V, B - 48 * V, 104 * V, 36 * V, 1, "SELECT", true);
        break;
    case TOUCH_MODE_MAP: {
        // The column starts lower while the compass is shown, to leave the top right corner to it.
        const float y4 = T + (c.m_bCompassShown ? 38 : 4) * V;
        Pill(TOUCH_MAP_CLOSE, R - 72 * V, y4, 72 * V, 28 * V, 0.96f, "CLOSE", true);
        Pill(TOUCH_MAP_LEGEND, R - 72 * V, y4 + 35 * V, 72 * V, 28 * V, 0.9f, "LEGEND");
        Pill(TOUCH_MAP_AREAS, R - 72 * V, y4 + 70 * V, 72 * V, 28 * V, 0.9f, "AREAS");
        Pill(TOUCH_MAP_FLOOR_UP, L + 6 * V, M - 35.5f * V, 74 * V, 32 * V, 0.9f, "FLOOR +");
        Pill(TOUCH_MAP_FLOOR_DOWN, L + 6 * V, M + 3.5f * V, 74 * V, 32 * V, 0.9f, "FLOOR -");
        Round(TOUCH_MAP_ZOOM_IN, R - 33 * V, B - 87.6f * V, 23 * V, 0.92f, "+");
        Round(TOUCH_MAP_ZOOM_OUT, R - 33 * V, B - 31 * V, 23 * V, 0.92f, "-");
        break;
    }
    case TOUCH_MODE_MENU:
        Pill(TOUCH_MENU_SELECT, R - 90 * V, B - 38 * V, 86 * V, 32 * V, 0.94f, "SELECT", true);
        if (c.m_bShoulderScreen) {
            Pill(TOUCH_MENU_L1, L + 4 * V, T + 4 * V, 42 * V, 26 * V, 0.85f, "L1");
            Pill(TOUCH_MENU_R1, R - 46 * V, T + 4 * V, 42 * V, 26 * V, 0.85f, "R1");
        }
        // The title screen gets no BACK and no arrows, only SELECT and, where used, the shoulder
        // buttons.
        if (!c.m_bTitleScreen) {
            Pill(TOUCH_MENU_BACK, R - 172 * V, B - 38 * V, 74 * V, 32 * V, 0.88f, "BACK");
            Pill(TOUCH_MENU_UP, L + 38 * V, B - 70 * V, 30 * V, 30 * V, 0.72f, "^");
            Pill(TOUCH_MENU_LEFT, L + 4 * V, B - 36 * V, 30 * V, 30 * V, 0.72f, "<");
            Pill(TOUCH_MENU_DOWN, L + 38 * V, B - 36 * V, 30 * V, 30 * V, 0.72f, "v");
            Pill(TOUCH_MENU_RIGHT, L + 72 * V, B - 36 * V, 30 * V, 30 * V, 0.72f, ">");
        }
        break;
    case TOUCH_MODE_NEWS:
        Pill(TOUCH_NEWS_CONTINUE, R - 120 * V, B - 42 * V, 114 * V, 34 * V, 0.96f, "CONTINUE", true);
        Round(TOUCH_NEWS_ZOOM_IN, L + 30 * V, B - 84.4f * V, 22 * V, 0.9f, "+");
        Round(TOUCH_NEWS_ZOOM_OUT, L + 30 * V, B - 30 * V, 22 * V, 0.9f, "-");
        break;
    case TOUCH_MODE_MOVIE:
        // The remaining hint value drives the alpha: full from 0.5 upward, and fading below it, so
        // 0.2 gives 0.4. At zero the button is not placed at all.
        if (s_Touch.m_fSkipHint > 0)
            Pill(TOUCH_MOVIE_SKIP, R - 112 * V, B - 44 * V, 104 * V, 34 * V, SDL_min(1.0f, 2 * s_Touch.m_fSkipHint),
                 "SKIP", true);
        break;
    case TOUCH_MODE_DEATH:
        // The death sequence reuses the fire and pause ids under its own positions and labels, so
        // touches there arrive as the same controls as in gameplay.
        if (c.m_bDeathSequence) {
            Round(TOUCH_FIRE, R - 56 * V, B - 110 * V, 34 * V, 1, "FIRE", true);
            Pill(TOUCH_PAUSE, R - 64 * V, T + 4 * V, 60 * V, 28 * V, 0.88f, "SKIP");
        } else {
            Pill(TOUCH_DEATH_CONTINUE, R - 128 * V, B - 46 * V, 120 * V, 36 * V, 0.96f, "CONTINUE", true);
        }
        break;
    default:
        break;
    }
}

// Keeps a value between two bounds when the span allows it.
float Keep(float value, float low, float high)
{
    return SDL_clamp(value, low, high);
}

// Pushes visible controls back inside the margins. An axis on which a control is as large as the
// area or larger is left alone, because the lower bound would then reach or pass the upper one.
void ClampIntoArea(const STouchLayoutMetrics& m)
{
    const float areaW = m.m_fRight - m.m_fLeft;
    const float areaH = m.m_fBottom - m.m_fTop;
    for (STouchButtonRectSDL& b : s_Touch.m_aButtons) {
        if (!b.m_bVisible)
            continue;
        if (b.m_bRound) {
            const float r = b.m_fWidth;
            // The centre must stay one radius from each edge: with the left margin at 10 and a
            // radius of 40, x = 20 becomes 50.
            if (2 * r < areaW)
                b.m_fX = Keep(b.m_fX, m.m_fLeft + r, m.m_fRight - r);
            if (2 * r < areaH)
                b.m_fY = Keep(b.m_fY, m.m_fTop + r, m.m_fBottom - r);
        } else {
            if (b.m_fWidth < areaW)
                b.m_fX = Keep(b.m_fX, m.m_fLeft, m.m_fRight - b.m_fWidth);
            if (b.m_fHeight < areaH)
                b.m_fY = Keep(b.m_fY, m.m_fTop, m.m_fBottom - b.m_fHeight);
        }
    }
}

} // namespace

STouchLayoutMetrics TouchLayoutMetrics(const STouchViewportSDL& view, float touchScale)
{
    STouchLayoutMetrics m;
    // One unit is 1 at a height of 400. The limits take effect below 288 and above 580, so a 720
    // high window uses 1.45, not 1.8.
    const float U = SDL_clamp(view.m_fHeight / 400, 0.72f, 1.45f);
    m.m_fUnit = U;
    m.m_fScale = U * SDL_clamp(touchScale, 0.7f, 1.4f);
    // Each margin is the larger of a fixed minimum and the safe inset plus 4 units. At 1.45 units,
    // no inset gives 14.5 and an inset of 30 gives 35.8. Margins use the unit without the player's
    // scale, so larger buttons do not move the edges.
    m.m_fLeft = SDL_max(4 * U + view.m_fSafeLeft, 10 * U);
    m.m_fTop = SDL_max(4 * U + view.m_fSafeTop, 8 * U);
    m.m_fRight = view.m_fWidth - SDL_max(4 * U + view.m_fSafeRight, 10 * U);
    m.m_fBottom = view.m_fHeight - SDL_max(4 * U + view.m_fSafeBottom, 10 * U);
    return m;
}

// The row must be from 0 to kTouchVesprinAnchors - 1. It is the position in the table, not a
// control id; TouchVesprinAnchorId translates one into the other.
const float* TouchVesprinAnchor(int row)
{
    return &s_aAnchors[row].m_fX;
}

int TouchVesprinAnchorId(int row)
{
    return s_aAnchors[row].m_lId;
}

// Rebuilds the whole layout from s_Touch and the settings, so it needs the viewport and context to
// be current when called.
void ComputeLayout()
{
    // Clearing makes every control invisible, so the placing code only has to name the ones it
    // wants.
    for (int id = 0; id < kTouchButtonCount; ++id) {
        s_Touch.m_aButtons[id] = {};
        s_Touch.m_aButtons[id].m_uId = uint32_t(id);
    }
    STouchStickStateSDL& stick = s_Touch.m_MoveStick;
    stick.m_bShown = 0;
    const STouchViewportSDL& view = s_Touch.m_Viewport;
    const int mode = s_Touch.m_Context.m_eMode;
    // With no usable window or no mode, the buttons stay hidden and the stick unshown; the layout
    // scale keeps its earlier value.
    if (view.m_fWidth <= 1 || view.m_fHeight <= 1 || mode == TOUCH_MODE_NONE)
        return;

    const SSettingsSDL* s = Settings();
    const STouchLayoutMetrics m = TouchLayoutMetrics(view, s->m_fTouchScale);
    s_Touch.m_fLayoutScale = m.m_fScale;
    const STouchContextSDL& c = s_Touch.m_Context;
    const bool vesprin = mode == TOUCH_MODE_GAMEPLAY && c.m_bVesprinHud;
    const float V = m.m_fScale;
    if (vesprin) {
        const float h = view.m_fHeight;
        stick.m_fRadius = 0.125f * h * s->m_fTouchScale;
        // At 1280 by 720 with a touch scale of 1 and no insets, the radius is 90 and x is the
        // larger of 201.6 and 104.5. A large scale makes the second term win, which keeps the
        // stick's left side inside the margin.
        const float x = SDL_max(0.28f * h, stick.m_fRadius + m.m_fLeft);
        stick.m_fBaseX = s->m_bTouchLeftHanded ? view.m_fWidth - x : x;
        stick.m_fBaseY = SDL_min(0.7f * h, m.m_fBottom - stick.m_fRadius);
    } else {
        stick.m_fRadius = 50 * V;
        const float r = stick.m_fRadius;
        // The limit of 36 percent of the width keeps the stick off the right half on narrow
        // windows: at a width of 600 it cannot pass 216.
        float x = SDL_min(m.m_fLeft + r + (c.m_bCompassShown ? 114 : 148) * V, 0.36f * view.m_fWidth);
        if (mode == TOUCH_MODE_GAMEPLAY && s->m_bTouchLeftHanded)
            x = m.m_fLeft + m.m_fRight - x;
        stick.m_fBaseX = x;
        // On a low window the first bound wins, keeping space above the stick even if it then
        // comes closer to the bottom edge.
        stick.m_fBaseY = SDL_max(m.m_fTop + r + 60 * V, m.m_fBottom - r - 18 * V);
    }
    // Only an idle stick returns to its base. While it is active the centre and knob are kept, so
    // a new layout does not disturb a drag in progress.
    if (!stick.m_bActive) {
        stick.m_fCentreX = stick.m_fKnobX = stick.m_fBaseX;
        stick.m_fCentreY = stick.m_fKnobY = stick.m_fBaseY;
    }

    if (mode == TOUCH_MODE_GAMEPLAY) {
        stick.m_bShown = (c.m_bKeyhole || c.m_bCloset) ? 0 : 1;
        PlaceGameplay(m, vesprin);
        if (vesprin)
            RepositionVesprin(view);
        ApplyPlayerSettings(m, vesprin);
    } else {
        PlaceOtherMode(mode, m);
    }
    ClampIntoArea(m);
}
