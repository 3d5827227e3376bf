// Painting the touch controls from the core's snapshot: sticks, controls, banners and ripples.
#include "host/input/touchdraw.h"

#include "host/input/touchcontrols.h"
#include "host/settings.h"

#include "game/gui/hud/hudprimitives.h"

#include <imgui_internal.h>

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// Paints one snapshot of the touch controls into an ImGui draw list. TouchControlsDraw takes the
// snapshot from the core and hands it to TouchDrawSnapshot, which draws the sticks, then the
// visible buttons as circles or pills, then a mode hint, and the tap ripples on top. The Vesprin
// flag in the context selects a second look with its own sticks and icons. Sizes follow from each
// control's radius or height, and opacity is multiplied into each colour, so the painters keep no
// state between frames.
constexpr float kPi = 3.14159265f;

ImU32 Col(uint32_t rgb, float alpha)
{
    // Callers multiply several fades together, so the product is brought into 0 to 1 here, in one
    // place.
    return HudColor(rgb, SDL_clamp(alpha, 0.0f, 1.0f));
}

// The arrowheads of the Vesprin stick, pointing out of its ring.
void VesprinArrows(ImDrawList* list, const STouchStickStateSDL& stick, ImU32 col)
{
    const float r = stick.m_fRadius;
    const float arm = 0.12f * r;
    for (int k = 0; k < 4; ++k) {
        // Quarter turns give right, down, left and up, as y grows downward. With a radius of 50
        // the arm is 6, so the right arrow has its tip 50 from the centre and two strokes running
        // back 4.24 pixels on both axes.
        const float a = float(k) * 0.5f * kPi;
        const ImVec2 d(std::cos(a), std::sin(a));
        const ImVec2 tip(stick.m_fCentreX + d.x * r, stick.m_fCentreY + d.y * r);
        const ImVec2 n(-d.y, d.x);
        list->AddLine(tip, ImVec2(tip.x - (d.x + n.x) * arm * 0.7071f, tip.y - (d.y + n.y) * arm * 0.7071f), col, 2);
        list->AddLine(tip, ImVec2(tip.x - (d.x - n.x) * arm * 0.7071f, tip.y - (d.y - n.y) * arm * 0.7071f), col, 2);
    }
}

void DrawCircleIconClassic(ImDrawList* l, int id, ImVec2 c, float r, ImU32 col, const STouchRenderSnapshotSDL& snap)
{
    const STouchContextSDL& ctx = snap.m_Context;
    const float s = 0.62f * r;
    // The floor keeps strokes visible on small buttons. A radius of 40 gives 2.88, and below about
    // 22 the width stays at 1.6.
    const float w = SDL_max(1.6f, 0.072f * r);
    switch (id) {
    case TOUCH_FIRE:
    case TOUCH_EXTRA_FIRE:
        // A scope or a death sequence shows the reticle even when the firearm flag is not set.
        if (ctx.m_bFirearm || ctx.m_bScope || ctx.m_bDeathSequence)
            DrawIconReticle(l, c, s, col, w);
        else
            DrawIconStrike(l, c, s, col, w);
        break;
    case TOUCH_ACTION: DrawIconAction(l, c, s, col, w, ctx.m_bActionsOffered); break;
    case TOUCH_PICKUP: DrawIconPickup(l, c, s, col, w); break;
    case TOUCH_HOLSTER: DrawIconHolster(l, c, s, col, w, ctx.m_bScope || ctx.m_bBinocular); break;
    case TOUCH_ITEMS:
    case TOUCH_MAP: DrawIconInventory(l, c, s, col, w); break;
    case TOUCH_RELOAD: DrawIconReload(l, c, s, col, w); break;
    case TOUCH_DROP: DrawIconDrop(l, c, s, col, w); break;
    case TOUCH_THROW: DrawIconThrow(l, c, s, col, w); break;
    case TOUCH_SNEAK: DrawIconSneak(l, c, s, col, w); break;
    case TOUCH_INSTINCT: DrawIconInstinct(l, c, s, col, w); break;
    case TOUCH_CAMERA: DrawIconReticle(l, c, 0.91f * r, col, w); break;
    // The plus sign is the minus sign with an upright added, so the zoom in cases must stay
    // directly above the zoom out cases they fall into.
    case TOUCH_ZOOM_IN:
    case TOUCH_MAP_ZOOM_IN:
    case TOUCH_NEWS_ZOOM_IN:
        l->AddLine(ImVec2(c.x, c.y - 0.3f * s), ImVec2(c.x, c.y + 0.3f * s), col, 1.15f * w);
        [[fallthrough]];
    case TOUCH_ZOOM_OUT:
    case TOUCH_MAP_ZOOM_OUT:
    case TOUCH_NEWS_ZOOM_OUT:
        l->AddLine(ImVec2(c.x - 0.3f * s, c.y), ImVec2(c.x + 0.3f * s, c.y), col, 1.15f * w);
        break;
    case TOUCH_LIST_UP: DrawIconChevron(l, c, s, col, w, 0); break;
    case TOUCH_LIST_DOWN: DrawIconChevron(l, c, s, col, w, 2); break;
    // An id without an icon still gets its ring from DrawCircleTouchButton.
    default: break;
    }
}

// Text drawn three times side by side for weight.
void HeavyText(ImDrawList* l, ImVec2 c, float size, float r, ImU32 col, const char* text)
{
    ImFont* font = HudCondensed();
    const ImVec2 ts = HudTextSize(font, size, text);
    // The copies sit one step left, on and right of the centre, so the text stays centred. A
    // radius of 40 gives a step of 1 pixel. With a translucent colour the overlapping strokes also
    // come out denser than the edges.
    const float step = SDL_max(0.6f, 0.025f * r);
    for (int i = -1; i <= 1; ++i)
        HudText(l, font, size, ImVec2(c.x - ts.x * 0.5f + step * float(i), c.y - ts.y * 0.5f), col, text);
}

// Ids without a Vesprin icon fall through to DrawCircleIconClassic, so an icon added there serves
// both looks until it gets a case here.
void DrawCircleIconVesprin(ImDrawList* l, int id, ImVec2 c, float r, ImU32 col, const STouchRenderSnapshotSDL& snap)
{
    const STouchContextSDL& ctx = snap.m_Context;
    const float s = 0.62f * r;
    const float w = SDL_max(1.6f, 0.072f * r);
    switch (id) {
    case TOUCH_FIRE:
    case TOUCH_EXTRA_FIRE:
        // The order sets the priority: a scope shows the pistol whatever is held, and the throw
        // icon appears only when dropping is allowed and no weapon is in the hands. The fist is
        // what remains.
        if (ctx.m_bFirearm || ctx.m_bScope || ctx.m_bDeathSequence)
            DrawVesprinPistol(l, c, s, col, w);
        else if (ctx.m_bHeldCategory5)
            DrawVesprinSyringe(l, c, s, col, w);
        else if (ctx.m_bDropAllowed && !ctx.m_bWeaponInHands)
            DrawIconThrow(l, c, 0.72f * r, col, 1.3f * w);
        else
            DrawVesprinFist(l, c, s, col, w);
        break;
    case TOUCH_ACTION:
        // Action kinds not listed here share the general interact icon.
        if (ctx.m_lActionKind == 17)
            DrawVesprinDisguise(l, c, s, col, w);
        else if (ctx.m_lActionKind == 21)
            DrawIconHolster(l, c, s, col, w, true);
        else if (ctx.m_lActionKind == 19 || ctx.m_lActionKind == 30)
            DrawVesprinHand(l, c, s, col, w, false);
        else
            DrawVesprinInteract(l, c, s, col, w);
        break;
    case TOUCH_PICKUP: DrawVesprinHand(l, c, s, col, w, true); break;
    case TOUCH_HOLSTER:
        // With a scope or binocular up, the button shows the alternate holster icon. Otherwise the
        // icon shrinks by a tenth while a weapon or item is in the hands.
        if (ctx.m_bScope || ctx.m_bBinocular)
            DrawIconHolster(l, c, s, col, w, true);
        else
            DrawIconHolster(l, c, (ctx.m_bWeaponInHands || ctx.m_bItemInHand) ? 0.9f * s : s, col, w, false);
        break;
    case TOUCH_ITEMS:
    case TOUCH_MAP: DrawIconInventory(l, c, s, col, w); break;
    case TOUCH_RELOAD:
        // The arrow is raised to make room for the three bars beneath it. At a radius of 50 the
        // bars are 4 wide and 8 apart from centre to centre, and run from 16 to 25 below the
        // middle.
        DrawIconReload(l, ImVec2(c.x, c.y - 0.1f * r), 1.28f * r, col, w);
        for (int i = -1; i <= 1; ++i)
            l->AddRectFilled(ImVec2(c.x + 0.16f * r * float(i) - 0.04f * r, c.y + 0.32f * r),
                             ImVec2(c.x + 0.16f * r * float(i) + 0.04f * r, c.y + 0.5f * r), col, 1);
        break;
    case TOUCH_DROP:
        // In a keyhole or closet the drop button shows a cross in place of the open hand.
        if (ctx.m_bKeyhole || ctx.m_bCloset) {
            l->AddLine(ImVec2(c.x - 0.35f * s, c.y - 0.35f * s), ImVec2(c.x + 0.35f * s, c.y + 0.35f * s), col, w);
            l->AddLine(ImVec2(c.x + 0.35f * s, c.y - 0.35f * s), ImVec2(c.x - 0.35f * s, c.y + 0.35f * s), col, w);
        } else {
            DrawVesprinHand(l, c, s, col, w, false);
        }
        break;
    case TOUCH_THROW: DrawIconThrow(l, c, s, col, w); break;
    case TOUCH_SNEAK: DrawVesprinCrouch(l, c, 0.83f * r, col, w); break;
    case TOUCH_INSTINCT: DrawVesprinEye(l, c, s, col, w); break;
    case TOUCH_CAMERA: DrawIconReticle(l, c, 0.91f * r, col, w); break;
    case TOUCH_ZOOM_IN: HeavyText(l, c, 1.05f * r, r, col, "5X"); break;
    case TOUCH_ZOOM_OUT: HeavyText(l, c, 1.05f * r, r, col, "2X"); break;
    default: DrawCircleIconClassic(l, id, c, r, col, snap); break;
    }
}

void DrawCaption(ImDrawList* l, const STouchButtonRectSDL& b, float r, float a, const STouchRenderSnapshotSDL& snap)
{
    const STouchContextSDL& ctx = snap.m_Context;
    const ImVec2 c(b.m_fX, b.m_fY);
    const float promptSize = SDL_max(10.0f, 0.42f * r);
    // A prompt needs both its offered flag and some text. It then takes the place of the caption
    // under the button and sits 5 pixels above the rim. The accent is passed at full alpha because
    // DrawContextPill replaces that alpha with its own.
    if (b.m_uId == TOUCH_PICKUP && ctx.m_bPickupOffered && ctx.m_szPickupPrompt[0]) {
        DrawContextPill(l, ctx.m_szPickupPrompt, Col(kTouchGold, 1), c.x, c.y - r - 5, promptSize, a);
        return;
    }
    if (b.m_uId == TOUCH_ACTION && ctx.m_bActionOffered && ctx.m_szActionPrompt[0]) {
        DrawContextPill(l, ctx.m_szActionPrompt, Col(kTouchRed, 1), c.x, c.y - r - 5, promptSize, a);
        return;
    }
    // This is a range test on the ids, so it depends on their order in the enumeration. An id
    // moved into or out of the span from holster to instinct gains or loses its caption.
    if (b.m_uId < TOUCH_HOLSTER || b.m_uId > TOUCH_INSTINCT || !b.m_pszLabel || !b.m_pszLabel[0])
        return;
    ImFont* font = HudCondensed();
    const float size = SDL_max(9.0f, 0.4f * r);
    const ImVec2 ts = HudTextSize(font, size, b.m_pszLabel);
    const ImVec2 pos(c.x - ts.x * 0.5f, c.y + r + 2);
    // The dark copy, one pixel down and right, has to be drawn first to lie behind the text as a
    // shadow.
    HudText(l, font, size, ImVec2(pos.x + 1, pos.y + 1), Col(kTouchNearBlack, 0.72f * a), b.m_pszLabel);
    HudText(l, font, size, pos, b.m_bActive ? Col(kTouchGold, a) : Col(kTouchWarmWhite, 0.78f * a), b.m_pszLabel);
}

void DrawRipple(ImDrawList* list, const STapRipple& ripple, float opacity)
{
    if (!ripple.m_bActive)
        return;
    // The 0.35 seconds must match the lifetime in StepRipples, or the ring would vanish early or
    // linger unseen. Halfway through, g is 0.5, the radius is 21 and the alpha is 0.1875 of the
    // opacity.
    const float g = SDL_clamp(ripple.m_fAge / 0.35f, 0.0f, 1.0f);
    const float alpha = opacity * 0.75f * (1 - g) * (1 - g);
    const float r = 8 + 26 * g;
    const ImVec2 c(ripple.m_fX, ripple.m_fY);
    list->AddCircle(c, r, Col(kTouchRed, alpha), 24, 2);
    list->AddCircle(c, 0.65f * r, Col(kTouchWarmWhite, alpha * 0.8f), 20, 1.2f);
}

} // namespace

float TouchDrawOpacity(float setting)
{
    // A NaN setting becomes full opacity. The floor of 0.2 keeps a setting of zero from hiding the
    // controls altogether.
    return SDL_clamp(setting == setting ? setting : 1.0f, 0.2f, 1.0f);
}

void TouchControlsDraw()
{
    // The context test has to come before the frame test, since GImGui is null without a context.
    // The foreground list is rebuilt each frame, so drawing makes sense only between the start and
    // end of one.
    if (!TouchControlsActive() || !ImGui::GetCurrentContext() || !GImGui->WithinFrameScope)
        return;
    STouchRenderSnapshotSDL snapshot;
    TouchControlsCoreGetSnapshot(&snapshot);
    TouchDrawSnapshot(ImGui::GetForegroundDrawList(), snapshot, TouchDrawOpacity(Settings()->m_fTouchOpacity));
}

void TouchDrawSnapshot(ImDrawList* list, const STouchRenderSnapshotSDL& snap, float opacity)
{
    // A viewport no larger than one pixel has no room for controls, so nothing is drawn.
    if (!list || snap.m_eMode == TOUCH_MODE_NONE || snap.m_Viewport.m_fWidth <= 1 || snap.m_Viewport.m_fHeight <= 1)
        return;
    const bool vesprin = snap.m_Context.m_bVesprinHud;
    DrawThumbstick(list, snap.m_MoveStick, opacity, vesprin);
    DrawThumbstick(list, snap.m_LookStick, opacity, vesprin);
    // The Vesprin pills are limited to gameplay. In other modes pills keep the classic look, while
    // sticks and round buttons follow the flag in every mode.
    const bool vesprinPlay = vesprin && snap.m_eMode == TOUCH_MODE_GAMEPLAY;
    const SSettingsSDL* s = Settings();
    for (int id = 0; id < kTouchButtonCount; ++id) {
        const STouchButtonRectSDL& b = snap.m_aButtons[id];
        if (!b.m_bVisible)
            continue;
        // In Vesprin gameplay the map button goes unpainted while the compass is hidden, unless
        // its stored position has been changed from zero on either axis.
        if (vesprinPlay && id == TOUCH_MAP && !snap.m_Context.m_bCompassShown && s->m_afTouchPos[TOUCH_MAP][0] == 0 &&
            s->m_afTouchPos[TOUCH_MAP][1] == 0)
            continue;
        // The two shapes read the rectangle differently: for a round button X and Y are the centre
        // and the width is the radius, for a pill they are the top left corner and the full size.
        if (b.m_bRound)
            DrawCircleTouchButton(list, b, snap.m_afPress[id], opacity, snap);
        else
            DrawPillTouchButton(list, b, snap.m_afPress[id], opacity, vesprinPlay);
    }
    if (snap.m_eMode == TOUCH_MODE_WHEEL)
        DrawModeBannerHint(list, snap.m_Viewport, "SWIPE TO BROWSE   |   TAP EQUIP", opacity);
    else if (snap.m_eMode == TOUCH_MODE_MAP)
        DrawModeBannerHint(list, snap.m_Viewport, "DRAG TO PAN   |   PINCH TO ZOOM", opacity);
    for (const STapRipple& ripple : snap.m_aRipples)
        DrawRipple(list, ripple, opacity);
}

void DrawThumbstick(ImDrawList* list, const STouchStickStateSDL& stick, float opacity, bool vesprin)
{
    if (!stick.m_bShown)
        return;
    const float r = stick.m_fRadius;
    const ImVec2 c(stick.m_fCentreX, stick.m_fCentreY);
    const ImVec2 knob(stick.m_fKnobX, stick.m_fKnobY);
    // The Vesprin stick has no ring and does not dim at rest, so it returns before the state
    // colours are worked out.
    if (vesprin) {
        list->AddCircleFilled(knob, 0.54f * r, Col(kTouchWarmWhite, 0.74f * opacity), 40);
        VesprinArrows(list, stick, Col(kTouchWarmWhite, 0.74f * opacity));
        return;
    }
    const bool active = stick.m_bActive;
    // This is the base for all the alphas below. At an opacity of 0.8 it is 0.768 in use, 0.576 at
    // rest, and 0.32 at rest when the stick floats and its resting place matters less.
    const float x = SDL_min(opacity * (active ? 0.96f : (Settings()->m_bTouchFloatingStick ? 0.4f : 0.72f)), 1.0f);
    list->AddCircleFilled(c, r, Col(kTouchNearBlack, (active ? 0.34f : 0.22f) * x), 48);
    list->AddCircle(c, r, Col(kTouchWarmWhite, (active ? 0.46f : 0.34f) * x), 48, 1.5f);
    list->AddCircle(c, 0.62f * r, Col(kTouchWarmWhite, (active ? 0.18f : 0.1f) * x), 40, 1);
    for (int k = 0; k < 4; ++k) {
        const float a = float(k) * 0.5f * kPi;
        const ImVec2 d(std::cos(a), std::sin(a));
        list->AddLine(ImVec2(c.x + d.x * r, c.y + d.y * r), ImVec2(c.x + d.x * 0.9f * r, c.y + d.y * 0.9f * r),
                      Col(kTouchWarmWhite, 0.35f * x), 1.5f);
    }
    const float m = stick.m_fMagnitude;
    const bool strong = active && m > 0.58f;
    // Near the centre the angle of the knob is unsteady, so the arc waits for a magnitude above
    // 0.05. It spans 0.55 radians to each side, about 63 degrees in all, and turns red and thicker
    // above 0.58.
    if (active && m > 0.05f) {
        const float dir = std::atan2(knob.y - c.y, knob.x - c.x);
        list->PathArcTo(c, r, dir - 0.55f, dir + 0.55f, 16);
        list->PathStroke(Col(strong ? kTouchRed : kTouchGold, 0.88f * x), 0, strong ? 3.2f : 2.4f);
    }
    const float kr = 0.4f * r;
    // A slightly larger dark disc under the knob sets it off from the ring and from the scene
    // behind.
    list->AddCircleFilled(knob, kr + 2, Col(kTouchNearBlack, 0.32f * x), 32);
    list->AddCircleFilled(knob, kr, Col(kTouchNearBlack, (active ? 0.72f : 0.48f) * x), 32);
    list->AddCircle(knob, kr, Col(strong ? kTouchRed : kTouchWarmWhite, (active ? 0.92f : 0.55f) * x), 32,
                    active ? 2.0f : 1.4f);
    list->AddCircleFilled(knob, 0.28f * kr, Col(kTouchWarmWhite, (active ? 0.75f : 0.35f) * x), 16);
}

void DrawCircleTouchButton(ImDrawList* list, const STouchButtonRectSDL& b, float press, float opacity,
                           const STouchRenderSnapshotSDL& snap)
{
    float a = b.m_fAlpha * opacity;
    // Written as a negated test so that a NaN alpha also returns.
    if (!(a > 0.01f))
        return;
    a = SDL_min(a, 1.0f);
    const float p = SDL_clamp(press, 0.0f, 1.0f);
    const ImVec2 c(b.m_fX, b.m_fY);
    const float radius = b.m_fWidth;
    // A full press shrinks the button by 6 percent, for instance from 50 to 47. The icon, the rim
    // and the charge arc all follow r, so they shrink together.
    const float r = radius * (1 - 0.06f * p);
    const int id = int(b.m_uId);
    const bool vesprin = snap.m_Context.m_bVesprinHud;
    const bool active = b.m_bActive;
    if (vesprin) {
        list->AddCircleFilled(c, r, Col(kTouchNearBlack, (0.15f + 0.22f * p) * a), 48);
        list->AddCircle(c, r, Col(kTouchWarmWhite, (0.5f + 0.45f * p) * a), 48, SDL_max(1.5f, 0.064f * r));
    } else {
        // The backing uses the unpressed radius, so it stays put while the button shrinks inside
        // it.
        list->AddCircleFilled(c, radius + 2, Col(kTouchNearBlack, 0.28f * a), 48);
        list->AddCircleFilled(c, r, Col(kTouchNearBlack, (0.48f + 0.24f * p) * a), 48);
        // The first two ids keep the red accent even while active.
        const uint32_t accent = (active && id > 1) ? kTouchGold : kTouchRed;
        // The press tint takes precedence, and the fainter active tint returns once the press has
        // faded.
        if (p > 0.01f)
            list->AddCircleFilled(c, 0.94f * r, Col(accent, 0.26f * p * a), 48);
        else if (active)
            list->AddCircleFilled(c, 0.94f * r, Col(kTouchGold, 0.14f * a), 48);
        // Kept outside the branches because the inner ring of an active button is placed 2.2 rim
        // widths inside the edge. An active button with r at 50 has a rim of 3.75, which puts that
        // ring at 41.75.
        float rim;
        if (p > 0.1f) {
            rim = SDL_max(2.0f, 0.08f * r);
            list->AddCircle(c, r, Col(accent, 0.96f * a), 48, rim);
        } else if (active || (b.m_bHighlighted && id <= 1)) {
            rim = SDL_max(1.8f, 0.075f * r);
            list->AddCircle(c, r, active ? Col(kTouchGold, 0.92f * a) : Col(kTouchRed, 0.85f * a), 48, rim);
        } else {
            rim = SDL_max(1.4f, 0.055f * r);
            list->AddCircle(c, r, Col(kTouchWarmWhite, (b.m_bHighlighted ? 0.76f : 0.42f) * a), 48, rim);
        }
        if (active)
            list->AddCircle(c, r - 2.2f * rim, Col(kTouchGold, 0.42f * a), 48, 1);
    }
    // The charge runs clockwise from the top, so 0.5 ends at the bottom. The frame step fills it
    // in 0.7 seconds of holding, and it turns gold at 0.98, just before the circle closes.
    if (id == TOUCH_THROW && snap.m_fThrowCharge > 0.01f) {
        const float start = -0.5f * kPi;
        list->PathArcTo(c, r + 2.5f, start, start + snap.m_fThrowCharge * 2 * kPi, 28);
        list->PathStroke(Col(snap.m_fThrowCharge >= 0.98f ? kTouchGold : kTouchRed, 0.95f * a), 0,
                         SDL_max(2.5f, 0.11f * r));
    }
    const ImU32 icon = Col(active ? kTouchGold : kTouchWarmWhite, (0.88f + 0.12f * p) * a);
    // Captions and prompts belong to the classic look, and Vesprin buttons carry the icon alone.
    if (vesprin)
        DrawCircleIconVesprin(list, id, c, r, icon, snap);
    else {
        DrawCircleIconClassic(list, id, c, r, icon, snap);
        DrawCaption(list, b, r, a, snap);
    }
}

void DrawPillTouchButton(ImDrawList* list, const STouchButtonRectSDL& b, float press, float opacity, bool vesprin)
{
    float q = b.m_fAlpha * opacity;
    if (!(q > 0.01f))
        return;
    q = SDL_min(q, 1.0f);
    const float p = SDL_clamp(press, 0.0f, 1.0f);
    // A pressed pill grows by up to 1.5 pixels on each side, where a round button shrinks. The
    // height is taken after this, so the contents grow with it.
    const float grow = 1.5f * p;
    const ImVec2 mn(b.m_fX - grow, b.m_fY - grow);
    const ImVec2 mx(b.m_fX + b.m_fWidth + grow, b.m_fY + b.m_fHeight + grow);
    const float h = mx.y - mn.y;
    const ImVec2 c((mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f);
    const int id = int(b.m_uId);
    // TouchDrawSnapshot passes this flag for gameplay only. Four ids get the plain frame with a
    // drawn symbol and return, and the rest continue into the classic pill below.
    if (vesprin && (id == TOUCH_CAMERA || id == TOUCH_MAP || id == TOUCH_BRIEF || id == TOUCH_PAUSE)) {
        list->AddRectFilled(mn, mx, Col(kTouchNearBlack, 0.4f * q), 2);
        const ImU32 line = Col(kTouchWarmWhite, (0.7f + 0.3f * p) * q);
        list->AddRect(mn, mx, line, 2, 0, SDL_max(1.5f, 0.045f * h));
        const float s = 0.3f * h;
        const float w = SDL_max(1.5f, 0.045f * h);
        if (id == TOUCH_MAP) {
            const ImVec2 sheet[4] = {ImVec2(c.x - s, c.y - 0.2f * s), ImVec2(c.x - 0.3f * s, c.y + 0.1f * s),
                                     ImVec2(c.x + 0.3f * s, c.y - 0.2f * s), ImVec2(c.x + s, c.y + 0.1f * s)};
            list->AddPolyline(sheet, 4, line, 0, w);
            list->AddCircleFilled(ImVec2(c.x, c.y - 0.6f * s), 0.25f * s, line, 12);
        } else if (id == TOUCH_BRIEF) {
            // Three outlines, each shifted a tenth of s down and right, read as a stack of sheets.
            // The two dark lines go on afterwards, as the writing on top.
            for (int i = 0; i < 3; ++i)
                list->AddRect(ImVec2(c.x - 0.7f * s + 0.1f * s * float(i), c.y - 0.8f * s + 0.1f * s * float(i)),
                              ImVec2(c.x + 0.7f * s + 0.1f * s * float(i), c.y + 0.8f * s + 0.1f * s * float(i)), line, 0,
                              0, w);
            list->AddLine(ImVec2(c.x - 0.4f * s, c.y - 0.2f * s), ImVec2(c.x + 0.5f * s, c.y - 0.2f * s),
                          Col(kTouchNearBlack, q), w);
            list->AddLine(ImVec2(c.x - 0.4f * s, c.y + 0.2f * s), ImVec2(c.x + 0.5f * s, c.y + 0.2f * s),
                          Col(kTouchNearBlack, q), w);
        } else if (id == TOUCH_PAUSE) {
            list->AddRectFilled(ImVec2(c.x - 0.6f * s, c.y - s), ImVec2(c.x - 0.2f * s, c.y + s), line);
            list->AddRectFilled(ImVec2(c.x + 0.2f * s, c.y - s), ImVec2(c.x + 0.6f * s, c.y + s), line);
        } else {
            DrawIconReticle(list, c, s, line, w);
        }
        return;
    }
    const bool active = b.m_bActive;
    const uint32_t accent = active ? kTouchGold : kTouchRed;
    list->AddRectFilled(ImVec2(mn.x - 1, mn.y - 1), ImVec2(mx.x + 1, mx.y + 1), Col(kTouchNearBlack, 0.25f * q), 5);
    list->AddRectFilled(mn, mx, Col(kTouchNearBlack, (0.58f + 0.26f * p) * q), 4);
    if (p > 0)
        list->AddRectFilled(mn, mx, Col(accent, 0.28f * p * q), 4);
    // The accent strip along the bottom edge is at least 2 pixels high, so it still shows on a low
    // pill.
    if (b.m_bHighlighted || p > 0.05f || active)
        list->AddRectFilled(ImVec2(mn.x, mx.y - SDL_max(2.0f, 0.1f * h)), mx, Col(accent, 0.92f * q), 1);
    list->AddRect(mn, mx, Col(active ? kTouchGold : kTouchWarmWhite, (0.34f + 0.4f * p) * q), 4, 0, 1.15f);
    const ImU32 content = Col(active ? kTouchGold : kTouchWarmWhite, 0.94f * q);
    // Using the shorter side keeps the arrow inside narrow pills. The size passed on works out at
    // 0.675 of it, so a side of 40 gives 27.
    const float side = SDL_min(mx.x - mn.x, h);
    const float arm = 0.2025f * side;
    switch (id) {
    // The last argument is the direction, clockwise from up: 0 up, 1 right, 2 down, 3 left.
    case TOUCH_WHEEL_PREV:
    case TOUCH_MENU_LEFT: DrawIconChevron(list, c, arm / 0.3f, content, 2.3f, 3); return;
    case TOUCH_WHEEL_NEXT:
    case TOUCH_MENU_RIGHT: DrawIconChevron(list, c, arm / 0.3f, content, 2.3f, 1); return;
    case TOUCH_MENU_UP: DrawIconChevron(list, c, arm / 0.3f, content, 2.3f, 0); return;
    case TOUCH_MENU_DOWN: DrawIconChevron(list, c, arm / 0.3f, content, 2.3f, 2); return;
    default: break;
    }
    // The bars stand in for the exact label PAUSE. With different text the button falls through
    // and shows the words. At a height of 40 the bars are 5.6 wide with centres 7 to either side,
    // which leaves a gap of 8.4.
    if (id == TOUCH_PAUSE && b.m_pszLabel && SDL_strcmp(b.m_pszLabel, "PAUSE") == 0) {
        const float bw = SDL_max(2.2f, 0.14f * h);
        const float bh = 0.46f * h;
        for (int side2 = -1; side2 <= 1; side2 += 2) {
            const float bx = c.x + 1.25f * bw * float(side2);
            list->AddRectFilled(ImVec2(bx - bw * 0.5f, c.y - bh * 0.5f), ImVec2(bx + bw * 0.5f, c.y + bh * 0.5f), content);
        }
        return;
    }
    if (b.m_pszLabel && b.m_pszLabel[0]) {
        ImFont* font = HudCondensed();
        // A height of 30 gives a text size of 16.2. Above a height of about 41 it stays at 22.
        const float size = SDL_clamp(0.54f * h, 11.0f, 22.0f);
        const ImVec2 ts = HudTextSize(font, size, b.m_pszLabel);
        HudText(list, font, size, ImVec2(c.x - ts.x * 0.5f, c.y - ts.y * 0.5f), content, b.m_pszLabel);
    }
}

void DrawModeBannerHint(ImDrawList* list, const STouchViewportSDL& viewport, const char* text, float opacity)
{
    if (!text || !text[0] || opacity <= 0.02f)
        return;
    ImFont* font = HudCondensed();
    // A viewport 400 high gives a size of 12.8, and from about 563 upward it stays at 18.
    const float size = SDL_clamp(0.032f * viewport.m_fHeight, 11.0f, 18.0f);
    const ImVec2 ts = HudTextSize(font, size, text);
    const float padX = 0.8f * size, padY = 0.28f * size;
    // The band starts 8 pixels below the safe inset, so a screen cutout does not cover it, and at
    // least 10 from the top when there is no inset.
    const float top = SDL_max(viewport.m_fSafeTop + 8, 10.0f);
    const float left = (viewport.m_fWidth - ts.x) * 0.5f - padX;
    HudBand(list, ImVec2(left, top), ImVec2(left + ts.x + 2 * padX, top + ts.y + 2 * padY),
            SDL_max(1.5f, 0.12f * size), 0.78f * opacity);
    HudText(list, font, size, ImVec2(left + padX, top + padY), Col(kTouchWarmWhite, 0.92f * opacity), text);
}

void DrawContextPill(ImDrawList* list, const char* text, ImU32 accent, float centreX, float bottomY, float size,
                     float alpha)
{
    if (!text || !text[0] || alpha <= 0.02f)
        return;
    ImFont* font = HudCondensed();
    const ImVec2 ts = HudTextSize(font, size, text);
    const float l = SDL_max(2.0f, 0.16f * size);
    // The width is the accent stripe, the text and 0.55 of the text size on each side of it. The
    // pill hangs from its bottom centre, so a larger text grows upward, away from the button
    // beneath.
    const float w = l + 1.1f * size + ts.x;
    const float h = 0.44f * size + ts.y;
    const ImVec2 mn(centreX - w * 0.5f, bottomY - h);
    const ImVec2 mx(centreX + w * 0.5f, bottomY);
    list->AddRectFilled(mn, mx, Col(kTouchNearBlack, 0.78f * alpha), 3);
    // The accent arrives as a packed colour, so its alpha byte is masked out and replaced by the
    // pill's own fade. An alpha of 0.5 gives 0.475 * 255 + 0.5, stored as 121.
    const uint32_t a8 = uint32_t(SDL_clamp(0.95f * alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
    list->AddRectFilled(mn, ImVec2(mn.x + l, mx.y), (accent & ~IM_COL32_A_MASK) | (a8 << IM_COL32_A_SHIFT), 2);
    list->AddRect(mn, mx, Col(kTouchWarmWhite, 0.18f * alpha), 3, 0, 1);
    HudText(list, font, size, ImVec2(mn.x + l + 0.55f * size, mn.y + 0.22f * size), Col(kTouchWarmWhite, 0.96f * alpha),
            text);
}

// Fills any simple polygon, picking the cheaper convex fill where the shape allows it. The points
// may be reversed in place, so a caller that uses the array again must not count on its order.
// Fewer than three points draw nothing.
void FillPolygon(ImDrawList* list, ImVec2* points, int count, ImU32 colour)
{
    if (!list || !points || count < 3)
        return;
    // The sum is twice the signed area. With y growing downward a positive result means clockwise
    // on screen, the winding ImGui expects for its smoothed edges: (0,0), (10,0), (10,10) gives
    // 100.
    float area = 0;
    for (int i = 0; i < count; ++i) {
        const ImVec2& a = points[i];
        const ImVec2& b = points[(i + 1) % count];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0)
        for (int i = 0, j = count - 1; i < j; ++i, --j) {
            const ImVec2 t = points[i];
            points[i] = points[j];
            points[j] = t;
        }
    bool convex = true;
    // This must follow the reversal, since a convex shape wound the other way would fail at its
    // first corner. Each corner has to turn the same way, and a result of zero, three points in
    // line, still counts as convex.
    for (int i = 0; i < count && convex; ++i) {
        const ImVec2& a = points[i];
        const ImVec2& b = points[(i + 1) % count];
        const ImVec2& c = points[(i + 2) % count];
        convex = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) >= 0;
    }
    if (convex)
        list->AddConvexPolyFilled(points, count, colour);
    else
        list->AddConcavePolyFilled(points, count, colour);
}
