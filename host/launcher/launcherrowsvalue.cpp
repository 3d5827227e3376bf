// The value side of a row (slider or plain form, arrows, dragging) and the number rows on it.
#include "host/launcher/launcherrows.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// Draws a row's value, turns mouse and key input into a step or a drag position, and applies
// either to a number. IntRow and FloatRow call BeginRow, format the value and pass its 0-1 place
// to RowValue, which returns a step or fills drag while the pointer holds the bar. A drag outlives
// the frame in s_lDraggingSliderRow and s_lDraggingSliderPage, so it goes on when the pointer
// leaves the row. Both number rows return true only when the value changed.
constexpr float kBarLength = 160.0f;

// Blends alpha too, unlike LauncherLerpWhite: a track half under the bar goes from 207 to 231 in
// red and from 255 to 175 in alpha.
ImU32 Lerp(ImU32 a, ImU32 b, float t)
{
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    ImU32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = float((a >> shift) & 0xFF);
        const float cb = float((b >> shift) & 0xFF);
        out |= ImU32(int(ca + (cb - ca) * t + 0.5f)) << shift;
    }
    return out;
}

// The focus bar's share of a box, or all or nothing while the bar is not animated.
float Whiteness(const SRow& row, ImVec2 min, ImVec2 max)
{
    if (!s_FocusAnim.m_bInitialised || LauncherState()->m_bCapturePending)
        return row.m_bFocused ? 1.0f : 0.0f;
    return LauncherFocusCoverage(min, max);
}

int PageKey()
{
    const SLauncherState* state = LauncherState();
    // Row indexes repeat from page to page, so a drag is tied to its page as well. The tab takes
    // the low four bits: tab 2 on screen 4 gives 2 | 64 = 66.
    return s_lTab | (state->m_iScreen << 4);
}

bool DraggingThis(const SRow& row)
{
    return s_lDraggingSliderRow == row.m_iIndex && s_lDraggingSliderPage == PageKey();
}

void Chevron(ImDrawList* list, float x, float m, float d, float dir, ImU32 colour, float thickness)
{
    const ImVec2 points[3] = {ImVec2(x - dir * 0.45f * d, m - d), ImVec2(x + dir * 0.55f * d, m),
                              ImVec2(x - dir * 0.45f * d, m + d)};
    list->AddPolyline(points, 3, colour, ImDrawFlags_None, thickness);
}

}  // namespace

int RowValue(const SRow& row, const char* value, float fraction, bool arrows, float marker, bool dim, float* drag)
{
    const float S = s_Page.m_fScale;
    if (drag)
        *drag = -1.0f;
    // A row scrolled out of its list draws nothing and, unfocused and not dragged, answers 0.
    if (!row.m_bFocused && !DraggingThis(row) && !ImGui::IsRectVisible(row.m_vMin, row.m_vMax))
        return 0;
    if (!value)
        value = "";
    if (SDL_strcmp(value, "OFF") == 0 || SDL_strcmp(value, "NONE") == 0)
        dim = true;
    ImFont* font = LauncherBoldFont();
    float size = 17.5f * S;
    const float anchor = row.m_vMax.x - 22.0f * S;
    const float mid = (row.m_vMin.y + row.m_vMax.y) / 2.0f;
    if (row.m_bFocused && arrows)
        s_Page.m_bLeftRightClaimed = true;
    const ImU32 base = !row.m_bInteractive ? LauncherColour::kPale : dim ? LauncherColour::kDim : LauncherColour::kInk;
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    float reference = 0.0f;

    if (fraction >= 0.0f) {
        const ImVec2 text = font->CalcTextSizeA(size, FLT_MAX, 0.0f, value);
        const ImVec2 at(anchor - text.x, mid - text.y / 2.0f);
        list->AddText(font, size, at, LauncherLerpWhite(base, Whiteness(row, at, ImVec2(at.x + text.x, at.y + text.y))), value);
        // With S 1 and a right edge of 800, anchor is 778 and the bar runs from 536 to 696,
        // leaving 82 for the value text.
        const float start = anchor - 82.0f * S - kBarLength * S;
        const float end = anchor - 82.0f * S;
        const ImVec2 trackMin(start, mid - 2.2f * S);
        const ImVec2 trackMax(end, mid + 2.2f * S);
        const float e = Whiteness(row, trackMin, trackMax);
        list->AddRectFilled(trackMin, trackMax, Lerp(IM_COL32(207, 203, 195, 255), IM_COL32(255, 255, 255, 95), e));
        const float fill = start + kBarLength * S * SDL_min(fraction, 1.0f);
        const ImU32 fillColour = Lerp(LauncherColour::kInk, IM_COL32(255, 255, 255, 255), e);
        list->AddRectFilled(trackMin, ImVec2(fill, trackMax.y), fillColour);
        if (marker >= 0.0f) {
            const float x = start + kBarLength * S * marker;
            list->AddRectFilled(ImVec2(x - S, mid - 5.28f * S), ImVec2(x + S, mid + 5.28f * S),
                                Lerp(LauncherColour::kGrey, IM_COL32(255, 255, 255, 190), e));
        }
        // The 12 S of slack at both ends makes the values 0 and 1 easy to grab.
        const bool overBar = row.m_bHovered && mouse.x >= start - 12.0f * S && mouse.x <= end + 12.0f * S;
        if (drag && row.m_bInteractive) {
            // A press starts the drag here and the next test already reports its position, so one
            // click sets the value in the same frame. Releasing the button ends the drag.
            if (row.m_bClicked && overBar) {
                s_lDraggingSliderRow = row.m_iIndex;
                s_lDraggingSliderPage = PageKey();
                s_Page.m_iFocusedRow = row.m_iIndex;
            }
            if (DraggingThis(row)) {
                if (ImGui::IsMouseDown(ImGuiMouseButton_Left))
                    *drag = SDL_clamp((mouse.x - start) / (kBarLength * S), 0.0f, 1.0f);
                else
                    s_lDraggingSliderRow = -1;
            }
        }
        if (DraggingThis(row) || row.m_bFocused || overBar)
            list->AddRectFilled(ImVec2(fill - 2.5f * S, mid - 7.5f * S), ImVec2(fill + 2.5f * S, mid + 7.5f * S), fillColour);
        reference = fill;
    } else {
        const float centre = row.m_vMax.x - 22.0f * S - 138.0f * S;
        ImVec2 text = font->CalcTextSizeA(size, FLT_MAX, 0.0f, value);
        // Long text shrinks to fit 232 S, but not below a size of 12 S: at S 1 a 290 wide text
        // goes from 17.5 to 14, while a 464 wide one stops at 12 and stays wider than 232.
        if (text.x > 232.0f * S) {
            size = SDL_max(size * 232.0f * S / text.x, 12.0f * S);
            text = font->CalcTextSizeA(size, FLT_MAX, 0.0f, value);
        }
        const ImVec2 at(centre - text.x / 2.0f, mid - text.y / 2.0f);
        list->AddText(font, size, at, LauncherLerpWhite(base, Whiteness(row, at, ImVec2(at.x + text.x, at.y + text.y))), value);
        if (arrows && row.m_bFocused) {
            const ImU32 white = IM_COL32(255, 255, 255, 255);
            Chevron(list, centre - 138.0f * S + 8.0f * S, mid, 6.5f * S, -1.0f, white, 1.7f * S);
            Chevron(list, centre + 138.0f * S - 8.0f * S, mid, 6.5f * S, 1.0f, white, 1.7f * S);
        }
        reference = centre;
    }

    // Must come before the click test: the press that starts a drag is also a click, and would add
    // a step to the position drag already carries.
    if (DraggingThis(row) || !row.m_bInteractive)
        return 0;
    // The split lies at the fill's end for a slider and at the value's centre otherwise; without
    // arrows a click anywhere on the row gives 1.
    if (row.m_bClicked)
        return arrows && mouse.x < reference ? -1 : 1;
    if (!row.m_bFocused)
        return 0;
    if (s_Input.m_bLeft && arrows)
        return -1;
    if (s_Input.m_bRight && arrows)
        return 1;
    return s_Input.m_bAccept ? 1 : 0;
}

// Past the maximum the accept key cycles to the minimum; Right and a click stop at the maximum.
bool IntRow(const char* label, const char* help, int* value, int minimum, int maximum, int step, const char* format,
            const char* zeroText, int defaultMark)
{
    const float S = s_Page.m_fScale;
    const SRow row = BeginRow(label, help, 52.0f * S, 19.0f * S, true);
    char text[32] = {};
    // Only a row that is drawn needs its value as text.
    const bool drawn = row.m_bFocused || ImGui::IsRectVisible(row.m_vMin, row.m_vMax);
    if (drawn && *value == 0 && zeroText)
        SDL_strlcpy(text, zeroText, sizeof text);
    else if (drawn)
        SDL_snprintf(text, sizeof text, format, *value);
    const float range = float(maximum - minimum);
    // A stored value outside the range shows at the bar's end and stays until the row is stepped.
    const float fraction = range > 0.0f ? SDL_clamp(float(*value - minimum) / range, 0.0f, 1.0f) : 0.0f;
    // A default below minimum hides the marker.
    const float marker = defaultMark >= minimum && range > 0.0f ? float(defaultMark - minimum) / range : -1.0f;
    float drag = -1.0f;
    const int s = RowValue(row, text, fraction, true, marker, false, &drag);
    int next = *value;
    if (drag >= 0.0f) {
        // Snaps to steps counted from minimum: for 10 to 60 by 5, a drag of 0.53 is 26.5, or 5.3
        // steps, rounded to 5, which gives 35.
        next = minimum + step * int(std::floor(drag * range / float(step) + 0.5f));
    } else if (s != 0) {
        // With maximum 10 and step 3, Accept at 9 gives 12 and wraps to minimum, while Right stops
        // at 10. The s > 0 test makes a step down from a stored 15 land on 10 instead of wrapping.
        next = *value + step * s;
        if (next > maximum)
            next = s > 0 && !s_Input.m_bRight && !row.m_bClicked ? minimum : maximum;
    } else {
        return false;
    }
    // A step below minimum stops there, so Left at the minimum reports no change.
    next = SDL_clamp(next, minimum, maximum);
    if (next == *value)
        return false;
    *value = next;
    return true;
}

// As IntRow, but a step past the maximum wraps whenever Right was not pressed (a click on the
// right half at the maximum wraps too).
bool FloatRow(const char* label, const char* help, float* value, float minimum, float maximum, float step,
              const char* format, float defaultMark)
{
    const float S = s_Page.m_fScale;
    const SRow row = BeginRow(label, help, 52.0f * S, 19.0f * S, true);
    char text[32] = {};
    if (row.m_bFocused || ImGui::IsRectVisible(row.m_vMin, row.m_vMax))
        SDL_snprintf(text, sizeof text, format, double(*value));
    const float range = maximum - minimum;
    const float fraction = range > 0.0f ? SDL_clamp((*value - minimum) / range, 0.0f, 1.0f) : 0.0f;
    const float marker = defaultMark >= minimum && range > 0.0f ? (defaultMark - minimum) / range : -1.0f;
    float drag = -1.0f;
    const int s = RowValue(row, text, fraction, true, marker, false, &drag);
    if (drag >= 0.0f) {
        const float next = SDL_clamp(minimum + step * std::floor(drag * range / step + 0.5f), minimum, maximum);
        // A drag resting on the same step can differ by float rounding, which must not count as a
        // change.
        if (std::fabs(next - *value) <= 0.0001f)
            return false;
        *value = next;
        return true;
    }
    if (s == 0)
        return false;
    float next = *value + step * float(s);
    // Half a step of slack keeps rounding, or a value off the grid, from wrapping early: with
    // maximum 1 and step 0.1, 0.93 becomes 1.03 and is clamped to 1, while 1 becomes 1.1 and
    // passes the limit of 1.05.
    if (next > maximum + step / 2.0f)
        next = s_Input.m_bRight ? maximum : minimum;
    next = SDL_clamp(next, minimum, maximum);
    if (next == *value)
        return false;
    *value = next;
    return true;
}
