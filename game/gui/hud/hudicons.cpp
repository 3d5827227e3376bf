/*
 * Draws the HUD's icons and glyphs from plain ImGui shapes, so no texture is needed. Each function
 * returns at once without a draw list and scales its shape by the given size, with minimum stroke
 * widths in pixels where a thin line would vanish. Later shapes cover earlier ones, so the dark
 * backing or border has to be drawn in the order shown. The small helpers hold the shapes and the
 * vector arithmetic that several icons share.
 */
#include "game/gui/hud/hudicons.h"

#include "game/gui/hud/hudprimitives.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kLight = 0xF2EEE6;
constexpr uint32_t kDark = 0x060607;
constexpr uint32_t kRed = 0xF04040;

float Clamp01(float a)
{
    // NaN is the one value unequal to itself; it becomes 0 here because std::clamp would pass it
    // through.
    return a == a ? std::clamp(a, 0.0f, 1.0f) : 0.0f;
}

ImVec2 Add(ImVec2 p, ImVec2 d, float k)
{
    return ImVec2(p.x + d.x * k, p.y + d.y * k);
}

void Diamond(ImDrawList* list, ImVec2 c, float r, ImU32 colour)
{
    list->AddQuadFilled(ImVec2(c.x, c.y - r), ImVec2(c.x + r, c.y), ImVec2(c.x, c.y + r), ImVec2(c.x - r, c.y), colour);
}

void TargetStrokes(ImDrawList* list, ImVec2 c, float r, ImU32 colour, float width)
{
    list->AddCircle(c, r, colour, 24, width);
    // The four ticks cross the circle from inside to outside: with r = 10 they run from 7 to 14.5
    // pixels from the centre.
    list->AddLine(ImVec2(c.x - 1.45f * r, c.y), ImVec2(c.x - 0.7f * r, c.y), colour, width);
    list->AddLine(ImVec2(c.x + 0.7f * r, c.y), ImVec2(c.x + 1.45f * r, c.y), colour, width);
    list->AddLine(ImVec2(c.x, c.y - 1.45f * r), ImVec2(c.x, c.y - 0.7f * r), colour, width);
    list->AddLine(ImVec2(c.x, c.y + 0.7f * r), ImVec2(c.x, c.y + 1.45f * r), colour, width);
}

}  // namespace

void HudGlyphAlert(ImDrawList* list, ImVec2 c, float size, ImU32 colour)
{
    if (!list)
        return;
    // t is half the stroke width. With size 10 the mark is 4 pixels wide, its bar runs from 10
    // above the centre to 3.5 below, and its dot from 6.2 to 10 below.
    const float t = std::max(0.4f * size, 2.0f) / 2.0f;
    list->AddRectFilled(ImVec2(c.x - t, c.y - size), ImVec2(c.x + t, c.y + 0.35f * size), colour);
    list->AddRectFilled(ImVec2(c.x - t, c.y + 0.62f * size), ImVec2(c.x + t, c.y + size), colour);
}

void HudIconPointOfInterest(ImDrawList* list, ImVec2 c, float r, float a)
{
    if (!list)
        return;
    a = Clamp01(a);
    Diamond(list, c, r, HudColor(kLight, a));
    // The smaller dark diamond covers all but a rim of the light one, which leaves the border.
    Diamond(list, c, 0.78f * r, HudColor(kDark, a));
    HudGlyphAlert(list, c, 0.62f * r, HudColor(kLight, a));
}

void HudIconExit(ImDrawList* list, ImVec2 c, float r, float a)
{
    if (!list)
        return;
    a = Clamp01(a);
    const ImU32 light = HudColor(kLight, a);
    list->AddRectFilled(ImVec2(c.x - r, c.y - r), ImVec2(c.x + r, c.y + r), light);
    list->AddRectFilled(ImVec2(c.x - 0.8f * r, c.y - 0.8f * r), ImVec2(c.x + 0.8f * r, c.y + 0.8f * r),
                        HudColor(kDark, a));
    const float w = std::max(0.16f * r, 1.0f);
    // Four corners give three strokes, so the frame stays open on the right, where the arrow
    // leaves.
    const ImVec2 door[4] = {ImVec2(c.x + 0.1f * r, c.y - 0.55f * r), ImVec2(c.x - 0.5f * r, c.y - 0.55f * r),
                            ImVec2(c.x - 0.5f * r, c.y + 0.55f * r), ImVec2(c.x + 0.1f * r, c.y + 0.55f * r)};
    for (int i = 0; i < 3; ++i)
        list->AddLine(door[i], door[i + 1], light, w);
    list->AddLine(ImVec2(c.x - 0.15f * r, c.y), ImVec2(c.x + 0.5f * r, c.y), light, w);
    list->AddTriangleFilled(ImVec2(c.x + 0.65f * r, c.y), ImVec2(c.x + 0.3f * r, c.y - 0.3f * r),
                            ImVec2(c.x + 0.3f * r, c.y + 0.3f * r), light);
}

void HudIconTarget(ImDrawList* list, ImVec2 c, float r, float a)
{
    if (!list)
        return;
    // The clamp must come before the fractions below: an alpha of 2 would otherwise give 0.9 for
    // the backing instead of 0.45.
    a = Clamp01(a);
    const float w = std::max(0.24f * r, 2.0f);
    list->AddCircleFilled(c, 1.25f * r, HudColor(kDark, 0.45f * a), 20);
    // The same strokes are drawn twice, first dark and 1.5 pixels wider, so that a dark edge
    // remains around the red ones.
    TargetStrokes(list, c, r, HudColor(kDark, 0.6f * a), w + 1.5f);
    list->AddCircleFilled(c, 0.55f * r + 1.0f, HudColor(kDark, 0.6f * a), 16);
    TargetStrokes(list, c, r, HudColor(kRed, a), w);
    list->AddCircle(c, r + 0.5f * w + 0.5f, HudColor(kLight, 0.7f * a), 24, 1.0f);
    list->AddCircleFilled(c, 0.55f * r, HudColor(kRed, a), 16);
    list->AddCircle(c, 0.55f * r, HudColor(kLight, a), 16, 1.0f);
}

void HudIconPerson(ImDrawList* list, ImVec2 c, float r, uint32_t rgb, float facing, bool outlineOnly, float a)
{
    if (!list)
        return;
    a = Clamp01(a);
    // f points ahead and s to its right, with y growing down the screen. Facing 0 gives f = (0,
    // -1) and s = (1, 0); a quarter turn of pi/2 gives f = (1, 0), so larger angles turn
    // clockwise.
    const ImVec2 f(std::sin(facing), -std::cos(facing));
    const ImVec2 s(std::cos(facing), std::sin(facing));
    const ImU32 colour = HudColor(rgb, a);
    // The base lies inside the circle, so a filled disc hides it and only the tip beyond r shows.
    const ImVec2 base = Add(c, f, 0.6f * r);
    list->AddTriangleFilled(Add(c, f, 1.65f * r), Add(base, s, 0.75f * r), Add(base, s, -0.75f * r), colour);
    if (outlineOnly) {
        list->AddCircle(c, r, colour, 0, std::max(0.3f * r, 1.0f));
        return;
    }
    list->AddCircleFilled(c, r, colour, 16);
    list->AddCircle(c, r + 0.5f, HudColor(kDark, 0.85f * a), 16, 1.5f);
}

void HudIconTesker(ImDrawList* list, ImVec2 c, float r, float facing, float a)
{
    if (!list)
        return;
    a = Clamp01(a);
    const ImVec2 f(std::sin(facing), -std::cos(facing));
    const ImVec2 s(std::cos(facing), std::sin(facing));
    const float ring = std::max(0.35f * r, 1.5f);
    const ImU32 dark = HudColor(kDark, 0.9f * a);
    const ImVec2 darkBase = Add(c, f, 0.45f * r);
    list->AddTriangleFilled(Add(c, f, 2.1f * r), Add(darkBase, s, 0.95f * r), Add(darkBase, s, -0.95f * r), dark);
    // The dark ring is 2.5 pixels thicker at the same radius, so it shows 1.25 pixels on either
    // side of the light one.
    list->AddCircle(c, 0.8f * r, dark, 20, ring + 2.5f);
    const ImU32 light = HudColor(kLight, a);
    const ImVec2 lightBase = Add(c, f, 0.6f * r);
    list->AddTriangleFilled(Add(c, f, 1.85f * r), Add(lightBase, s, 0.7f * r), Add(lightBase, s, -0.7f * r), light);
    list->AddCircle(c, 0.8f * r, light, 20, ring);
}

void HudGlyphTrespass(ImDrawList* list, ImVec2 c, float size, ImU32 colour)
{
    if (!list)
        return;
    const float w = std::max(0.3f * size, 1.5f);
    list->AddCircle(c, 0.85f * size, colour, 20, w);
    // 0.6 of the size along both axes is about 0.85 from the centre, so the bar's ends meet the
    // ring.
    list->AddLine(ImVec2(c.x - 0.6f * size, c.y + 0.6f * size), ImVec2(c.x + 0.6f * size, c.y - 0.6f * size), colour, w);
}

void HudGlyphHealth(ImDrawList* list, ImVec2 c, float size, ImU32 colour)
{
    if (!list)
        return;
    // e is half the arm's thickness, at least 1 pixel.
    const float e = std::max(0.38f * size, 2.0f) / 2.0f;
    list->AddRectFilled(ImVec2(c.x - e, c.y - 0.8f * size), ImVec2(c.x + e, c.y + 0.8f * size), colour);
    list->AddRectFilled(ImVec2(c.x - 0.8f * size, c.y - e), ImVec2(c.x + 0.8f * size, c.y + e), colour);
}
