// The pictograms of the touch controls, drawn with lines and filled shapes from a centre and a
// size.
#include "host/input/touchdraw.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// Turns a centre c, a size s, a colour and a line width into ImGui draw commands for one pictogram
// per call. Offsets are fractions of s added to c, so a shape scales with its size, while the
// stroke width is chosen separately by the caller. Y grows downward, which puts negative y offsets
// in the upper half. The functions keep no state of their own; the curved icons use the draw
// list's path buffer, which PathStroke empties again, so one path must be stroked before the next
// begins.
constexpr float kPi = 3.14159265f;

// The offsets arrive already multiplied by the icon size; nothing is scaled here.
ImVec2 At(ImVec2 c, float x, float y)
{
    return ImVec2(c.x + x, c.y + y);
}

} // namespace

void DrawIconReticle(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w)
{
    l->AddCircle(c, 0.58f * s, col, 28, w);
    // The floor of 1.5 keeps the dot visible on small icons: at s = 10 the fraction gives only
    // 1.2.
    l->AddCircleFilled(c, SDL_max(1.5f, 0.12f * s), col, 12);
    l->AddLine(At(c, 0, -0.34f * s), At(c, 0, -0.92f * s), col, w);
    l->AddLine(At(c, 0, 0.34f * s), At(c, 0, 0.92f * s), col, w);
    l->AddLine(At(c, -0.34f * s, 0), At(c, -0.92f * s, 0), col, w);
    l->AddLine(At(c, 0.34f * s, 0), At(c, 0.92f * s, 0), col, w);
}

// The short stroke and the ring lie on the diagonal that crosses the long stroke at a right angle.
// The stroke ends at 0.1 and the ring's edge begins near 0.15 on each axis, so a small gap stays
// between them.
void DrawIconStrike(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w)
{
    l->AddLine(At(c, -0.5f * s, 0.5f * s), At(c, 0.5f * s, -0.5f * s), col, w * 1.2f);
    l->AddLine(At(c, -0.3f * s, -0.3f * s), At(c, 0.1f * s, 0.1f * s), col, w);
    l->AddCircle(At(c, 0.25f * s, 0.25f * s), 0.14f * s, col, 12, w);
}

void DrawIconInventory(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w)
{
    l->AddRect(At(c, -0.5f * s, -0.28f * s), At(c, 0.5f * s, 0.42f * s), col, 0.08f * s, 0, w);
    // The small frame's lower edge, -0.28, is the large frame's upper edge, so the two must move
    // together.
    l->AddRect(At(c, -0.18f * s, -0.46f * s), At(c, 0.18f * s, -0.28f * s), col, 0.04f * s, 0, w);
    l->AddLine(At(c, -0.5f * s, 0.04f * s), At(c, 0.5f * s, 0.04f * s), col, w);
}

void DrawIconAction(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w, bool dots)
{
    // With dots the diamond moves up by 0.1 s to make room. Its lower corner is then at -0.56 +
    // 0.8 = 0.24, clear of the dots, whose tops are at 0.42 - 0.06 = 0.36. Unshifted, the corner
    // would be at 0.34 and almost touch them.
    const ImVec2 top = At(c, 0, dots ? -0.56f * s : -0.46f * s);
    const float r = 0.4f * s;
    const ImVec2 m(top.x, top.y + r);
    l->AddQuad(top, At(m, r, 0), At(m, 0, r), At(m, -r, 0), col, w);
    l->AddCircleFilled(m, SDL_max(1.5f, 0.09f * s), col, 10);
    if (dots)
        for (int i = -1; i <= 1; ++i)
            l->AddCircleFilled(At(c, 0.22f * s * float(i), 0.42f * s), SDL_max(1.2f, 0.06f * s), col, 8);
}

void DrawIconPickup(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w)
{
    const ImVec2 tray[4] = {At(c, -0.45f * s, 0.1f * s), At(c, -0.45f * s, 0.42f * s), At(c, 0.45f * s, 0.42f * s),
                            At(c, 0.45f * s, 0.1f * s)};
    // Flag 0 leaves the polyline open, so the tray has no line across its top.
    l->AddPolyline(tray, 4, col, 0, w);
    // The shaft ends at -0.3, inside the head that spans -0.52 to -0.24, so no gap shows between
    // them.
    l->AddLine(At(c, 0, 0.22f * s), At(c, 0, -0.3f * s), col, w);
    l->AddTriangleFilled(At(c, 0, -0.52f * s), At(c, -0.2f * s, -0.24f * s), At(c, 0.2f * s, -0.24f * s), col);
}

void DrawIconSneak(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w)
{
    // Two downward chevrons of depth 0.3: the first spans -0.3 to 0, the second 0.05 to 0.35.
    for (int i = 0; i < 2; ++i) {
        const float y = (i == 0 ? -0.3f : 0.05f) * s;
        const ImVec2 p[3] = {At(c, -0.4f * s, y), At(c, 0, y + 0.3f * s), At(c, 0.4f * s, y)};
        l->AddPolyline(p, 3, col, 0, w);
    }
}

void DrawIconReload(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w)
{
    const float r = 0.42f * s;
    // Angles run clockwise on screen because y points down. The arc starts about 20 degrees past
    // the top and sweeps 290, which leaves a gap of 70 degrees before the start for the arrow
    // head.
    const float a0 = -0.5f * kPi + 0.35f, a1 = a0 + 290.0f * kPi / 180.0f;
    l->PathArcTo(c, r, a0, a1, 24);
    l->PathStroke(col, 0, w);
    const ImVec2 tip(c.x + r * std::cos(a1), c.y + r * std::sin(a1));
    // t is the arc's direction of travel at its end and n the outward radius there. The head's
    // point lies h ahead along t and its base reaches 0.7 h to both sides along n, so the head
    // follows the arc if the angles are changed.
    const ImVec2 t(-std::sin(a1), std::cos(a1));
    const ImVec2 n(std::cos(a1), std::sin(a1));
    const float h = 0.2f * s;
    l->AddTriangleFilled(ImVec2(tip.x + t.x * h, tip.y + t.y * h), ImVec2(tip.x + n.x * h * 0.7f, tip.y + n.y * h * 0.7f),
                         ImVec2(tip.x - n.x * h * 0.7f, tip.y - n.y * h * 0.7f), col);
}

void DrawIconHolster(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w, bool exitForm)
{
    // The exit form is a single slash, drawn thicker; the outline below is skipped entirely.
    if (exitForm) {
        l->AddLine(At(c, -0.3f * s, 0.45f * s), At(c, 0.3f * s, -0.45f * s), col, w * 1.3f);
        return;
    }
    ImVec2 p[6] = {At(c, -0.3f * s, -0.45f * s), At(c, 0.3f * s, -0.45f * s), At(c, 0.3f * s, 0.05f * s),
                   At(c, 0.1f * s, 0.45f * s), At(c, -0.1f * s, 0.45f * s), At(c, -0.3f * s, 0.05f * s)};
    l->AddPolyline(p, 6, col, ImDrawFlags_Closed, w);
    l->AddLine(At(c, -0.3f * s, -0.22f * s), At(c, 0.3f * s, -0.22f * s), col, w);
}

void DrawIconDrop(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w)
{
    // The shaft stops at 0.27, short of the head's tip at 0.36, so its square end does not blunt
    // the point. The ground line at 0.45 stays apart from the tip.
    l->AddLine(At(c, 0, -0.4f * s), At(c, 0, 0.27f * s), col, w);
    l->AddTriangleFilled(At(c, 0, 0.36f * s), At(c, -0.2f * s, 0.1f * s), At(c, 0.2f * s, 0.1f * s), col);
    l->AddLine(At(c, -0.4f * s, 0.45f * s), At(c, 0.4f * s, 0.45f * s), col, w);
}

void DrawIconThrow(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w)
{
    // The quadratic curve starts from the last point in the path, so this point must be added
    // first.
    l->PathLineTo(At(c, -0.45f * s, 0.4f * s));
    l->PathBezierQuadraticCurveTo(At(c, -0.1f * s, -0.6f * s), At(c, 0.3f * s, -0.05f * s), 12);
    l->PathStroke(col, 0, w);
    l->AddTriangleFilled(At(c, 0.46f * s, 0.2f * s), At(c, 0.12f * s, 0.06f * s), At(c, 0.38f * s, -0.16f * s), col);
}

void DrawIconInstinct(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w)
{
    l->PathLineTo(At(c, -0.5f * s, 0));
    // A quadratic curve reaches only halfway to its control point: the lid peaks at 0.25 s, not
    // 0.5 s. The pupil's radius of 0.16 s therefore fits between the lids.
    l->PathBezierQuadraticCurveTo(At(c, 0, -0.5f * s), At(c, 0.5f * s, 0), 12);
    l->PathStroke(col, 0, w);
    l->PathLineTo(At(c, -0.5f * s, 0));
    l->PathBezierQuadraticCurveTo(At(c, 0, 0.5f * s), At(c, 0.5f * s, 0), 12);
    l->PathStroke(col, 0, w);
    l->AddCircleFilled(c, 0.16f * s, col, 14);
}

// Kind 0 points up, 1 right and 2 down; any other value points left. p[1] is the tip in each case.
void DrawIconChevron(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w, int kind)
{
    const float a = 0.3f * s;
    ImVec2 p[3];
    switch (kind) {
    case 0:
        p[0] = At(c, -a, a * 0.5f), p[1] = At(c, 0, -a * 0.5f), p[2] = At(c, a, a * 0.5f);
        break;
    case 1:
        p[0] = At(c, -a * 0.5f, -a), p[1] = At(c, a * 0.5f, 0), p[2] = At(c, -a * 0.5f, a);
        break;
    case 2:
        p[0] = At(c, -a, -a * 0.5f), p[1] = At(c, 0, a * 0.5f), p[2] = At(c, a, -a * 0.5f);
        break;
    default:
        p[0] = At(c, a * 0.5f, -a), p[1] = At(c, -a * 0.5f, 0), p[2] = At(c, a * 0.5f, a);
        break;
    }
    l->AddPolyline(p, 3, col, 0, w);
}

void DrawVesprinCrouch(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w)
{
    l->AddCircleFilled(At(c, 0.1f * s, -0.36f * s), 0.12f * s, col, 12);
    const ImVec2 body[4] = {At(c, 0.02f * s, -0.2f * s), At(c, -0.22f * s, 0.08f * s), At(c, 0.1f * s, 0.2f * s),
                            At(c, -0.05f * s, 0.46f * s)};
    l->AddPolyline(body, 4, col, 0, w * 1.4f);
    // The second leg starts at body[1], the hip of the polyline, and must keep the same
    // coordinates to stay attached.
    l->AddLine(At(c, -0.22f * s, 0.08f * s), At(c, -0.36f * s, 0.46f * s), col, w * 1.4f);
}

void DrawVesprinSyringe(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w)
{
    l->AddRect(At(c, -0.14f * s, -0.3f * s), At(c, 0.14f * s, 0.25f * s), col, 0, 0, w);
    l->AddLine(At(c, 0, 0.25f * s), At(c, 0, 0.5f * s), col, w);
    l->AddLine(At(c, 0, -0.3f * s), At(c, 0, -0.44f * s), col, w);
    l->AddLine(At(c, -0.2f * s, -0.46f * s), At(c, 0.2f * s, -0.46f * s), col, w);
}

void DrawVesprinFist(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w)
{
    l->AddRectFilled(At(c, -0.34f * s, -0.26f * s), At(c, 0.3f * s, 0.16f * s), col, 0.1f * s);
    l->AddRectFilled(At(c, -0.24f * s, 0.16f * s), At(c, 0.2f * s, 0.44f * s), col, 0.04f * s);
    // Three dark lines split the block's width of 0.64 into four fingers of 0.16, at x = -0.18,
    // -0.02 and 0.14. They take their alpha from col, so they fade together with the fist.
    for (int i = 1; i < 4; ++i)
        l->AddLine(At(c, (-0.34f + 0.16f * float(i)) * s, -0.26f * s), At(c, (-0.34f + 0.16f * float(i)) * s, -0.05f * s),
                   IM_COL32(6, 6, 7, (col >> IM_COL32_A_SHIFT) & 0xFF), SDL_max(1.0f, 0.5f * w));
}

void DrawVesprinDisguise(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w)
{
    l->AddCircleFilled(At(c, 0, -0.3f * s), 0.16f * s, col, 14);
    // The outline is concave, dipping to 0.2 between shoulders at -0.06, so ImGui's convex fill
    // would not suit it. The line width has no use in a filled shape.
    ImVec2 suit[5] = {At(c, -0.4f * s, 0.46f * s), At(c, -0.34f * s, -0.06f * s), At(c, 0, 0.2f * s),
                      At(c, 0.34f * s, -0.06f * s), At(c, 0.4f * s, 0.46f * s)};
    FillPolygon(l, suit, 5, col);
    (void)w;
}

void DrawVesprinInteract(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w)
{
    l->AddCircle(c, 0.42f * s, col, 24, w);
    l->AddCircleFilled(c, 0.16f * s, col, 12);
}

void DrawVesprinHand(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w, bool grabbing)
{
    l->AddRect(At(c, -0.24f * s, -0.02f * s), At(c, 0.24f * s, 0.44f * s), col, 0.1f * s, 0, w);
    // Grabbing shortens the fingers from 0.4 to 0.1 above the palm's edge; the thumb's end drops
    // from -0.1 to 0 as well.
    const float top = grabbing ? -0.12f : -0.42f;
    for (int i = 0; i < 4; ++i) {
        const float x = (-0.18f + 0.12f * float(i)) * s;
        l->AddLine(At(c, x, -0.02f * s), At(c, x, top * s), col, w);
    }
    l->AddLine(At(c, -0.24f * s, 0.14f * s), At(c, -0.42f * s, grabbing ? 0.0f : -0.1f * s), col, w);
}

void DrawVesprinPistol(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w)
{
    // The corner where grip meets barrel, at (-0.02, -0.04), makes this outline concave too.
    ImVec2 p[6] = {At(c, -0.46f * s, -0.24f * s), At(c, 0.46f * s, -0.24f * s), At(c, 0.46f * s, -0.04f * s),
                   At(c, -0.02f * s, -0.04f * s), At(c, -0.12f * s, 0.42f * s), At(c, -0.38f * s, 0.42f * s)};
    FillPolygon(l, p, 6, col);
    (void)w;
}

void DrawVesprinEye(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w)
{
    // The brow's curve peaks at -0.46 s, well above the upper lid's -0.25 s.
    DrawIconInstinct(l, c, s, col, w);
    l->PathLineTo(At(c, -0.3f * s, -0.36f * s));
    l->PathBezierQuadraticCurveTo(At(c, 0, -0.56f * s), At(c, 0.3f * s, -0.36f * s), 10);
    l->PathStroke(col, 0, w);
}
