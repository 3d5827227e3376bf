// The page record, the focus bar and BeginRow, on which every launcher row is built.
#include "host/launcher/launcherrows.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

// Lays out, hit-tests and draws one strip per BeginRow call and moves a shared focus bar between
// the strips. BeginRow takes the next index from s_Page, lets the mouse move the focus, and hands
// the focused row's box to SetFocusTarget, which eases the rectangle in s_FocusAnim towards it.
// Label colour follows that rectangle through LauncherFocusCoverage and LauncherLerpWhite, so text
// whitens as the bar slides over it. The row count must be zero when a page starts, since an index
// is a row's place in call order.
SLauncherPage s_Page = {0, 0, {}, false, false, false, nullptr, {}, 1.0f, 800.0f, true, false, {}, {}};
SFocusAnim s_FocusAnim;
SLauncherInput s_Input;
int s_lDraggingSliderRow = -1;
int s_lTab = 0;
int s_lDraggingSliderPage = -1;

namespace {

SLauncherState s_LauncherState;
ImFont* s_pBoldFont = nullptr;
ImFont* s_pHeavyFont = nullptr;

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

// One component of the bar moved towards its target; snapped within a quarter pixel.
void Approach(float& current, float target, float k)
{
    current += (target - current) * k;
    if (std::fabs(target - current) <= 0.25f)
        current = target;
}

}  // namespace

SLauncherState* LauncherState()
{
    return &s_LauncherState;
}

// Alpha comes out as 255 whatever the input's was. With v 0.5 a channel of 11 becomes int(11 + 122
// + 0.5) = 133.
ImU32 LauncherLerpWhite(ImU32 colour, float v)
{
    v = Clamp01(v);
    const auto channel = [&](int shift) {
        const int c = int((colour >> shift) & 0xFF);
        return ImU32(int(float(c) + float(255 - c) * v + 0.5f)) << shift;
    };
    return channel(IM_COL32_R_SHIFT) | channel(IM_COL32_G_SHIFT) | channel(IM_COL32_B_SHIFT) | (ImU32(255) << IM_COL32_A_SHIFT);
}

// The overlap is measured against the tested box, not the bar: a 100 by 20 box with 25 of its
// columns under the bar gives 500 / 2000 = 0.25. A box without area gives 0 before the division.
float LauncherFocusCoverage(ImVec2 min, ImVec2 max)
{
    const float area = (max.x - min.x) * (max.y - min.y);
    if (area <= 0.0f)
        return 0.0f;
    const SFocusAnim& f = s_FocusAnim;
    const float w = SDL_min(max.x, f.m_fX + f.m_fW) - SDL_max(min.x, f.m_fX);
    const float h = SDL_min(max.y, f.m_fY + f.m_fH) - SDL_max(min.y, f.m_fY);
    if (w <= 0.0f || h <= 0.0f)
        return 0.0f;
    return Clamp01(w * h / area);
}

void LauncherSetRowFonts(ImFont* bold, ImFont* heavy)
{
    s_pBoldFont = bold;
    s_pHeavyFont = heavy;
}

ImFont* LauncherBoldFont()
{
    return s_pBoldFont ? s_pBoldFont : ImGui::GetFont();
}

ImFont* LauncherHeavyFont()
{
    return s_pHeavyFont ? s_pHeavyFont : ImGui::GetFont();
}

ImFont* LauncherTitleFont()
{
    return s_pHeavyFont ? s_pHeavyFont : LauncherBoldFont();
}

void SetFocusTarget(ImVec2 min, ImVec2 max, bool clipToList, ImVec2 clipMin, ImVec2 clipMax)
{
    SFocusAnim& f = s_FocusAnim;
    f.m_fTargetX = min.x;
    f.m_fTargetY = min.y;
    f.m_fTargetW = max.x - min.x;
    f.m_fTargetH = max.y - min.y;
    f.m_bHasTarget = true;
    f.m_bClipToList = clipToList;
    f.m_vClipMin = clipMin;
    f.m_vClipMax = clipMax;
    // With no earlier position to slide from, or while a capture is pending, the bar jumps
    // straight to its target.
    if (!f.m_bInitialised || LauncherState()->m_bCapturePending) {
        f.m_bInitialised = true;
        f.m_fX = f.m_fTargetX;
        f.m_fY = f.m_fTargetY;
        f.m_fW = f.m_fTargetW;
        f.m_fH = f.m_fTargetH;
        f.m_bAnimated = true;
        return;
    }
    // A new target is taken on each call, but the bar moves only one step until m_bAnimated is
    // cleared, so a second call in a frame can't double its speed.
    if (f.m_bAnimated)
        return;
    f.m_bAnimated = true;
    // The exponential keeps the pace independent of the frame rate: at 1/60 s, k is about 0.31 of
    // the remaining way. The clamp keeps k at about 0.67 or less after a long stall.
    const float dt = SDL_clamp(ImGui::GetIO().DeltaTime, 0.001f, 0.05f);
    const float k = 1.0f - std::exp(-22.0f * dt);
    Approach(f.m_fX, f.m_fTargetX, k);
    Approach(f.m_fY, f.m_fTargetY, k);
    Approach(f.m_fW, f.m_fTargetW, k);
    Approach(f.m_fH, f.m_fTargetH, k);
}

SRow BeginRow(const char* label, const char* help, float height, float labelSize, bool interactive)
{
    const float S = s_Page.m_fScale;
    SRow row{};
    row.m_iIndex = s_Page.m_iRowCount++;
    row.m_bInteractive = interactive;
    // Rows from index 64 on still work but leave no flag here.
    if (row.m_iIndex < SLauncherPage::kFlagRows)
        s_Page.m_abInteractive[row.m_iIndex] = interactive;
    row.m_vMin = ImGui::GetCursorScreenPos();
    row.m_vMax = ImVec2(row.m_vMin.x + s_Page.m_fWidth, row.m_vMin.y + height);

    ImGui::PushID(row.m_iIndex);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    ImGui::InvisibleButton("##row", ImVec2(s_Page.m_fWidth, height));
    ImGui::PopStyleVar();
    ImGui::PopID();
    row.m_bHovered = ImGui::IsItemHovered();
    const bool visible = ImGui::IsItemVisible();

    SLauncherState* state = LauncherState();
    if (interactive) {
        row.m_bClicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
        // A resting pointer must not take the focus back from the keyboard, so hovering counts
        // only when the mouse moved or clicked. This runs before the focus test below, so the row
        // is drawn focused in the same frame.
        if (row.m_bHovered && (row.m_bClicked || s_Input.m_bMouseMoved)) {
            s_Page.m_iFocusedRow = row.m_iIndex;
            if (!s_Page.m_bRowsFocused && state->m_iScreen == 4) {
                state->m_bSettingsInOptions = true;
                s_Page.m_bRowsFocused = true;
            }
        }
    }

    ImDrawList* list = ImGui::GetWindowDrawList();
    if (s_Page.m_bRowsFocused && s_Page.m_iFocusedRow == row.m_iIndex) {
        row.m_bFocused = true;
        s_Page.m_pszFocusedHelp = help;
        // The label is copied, cut to 95 bytes, while help is kept as a pointer and must outlive
        // its use through the page.
        SDL_strlcpy(s_Page.m_szFocusedLabel, label ? label : "", sizeof s_Page.m_szFocusedLabel);
        SetFocusTarget(row.m_vMin, row.m_vMax, s_Page.m_bInsideScrollList, s_Page.m_vClipMin, s_Page.m_vClipMax);
        if (s_Page.m_bScrollToFocus) {
            const ImVec2 clipMin = list->GetClipRectMin();
            const ImVec2 clipMax = list->GetClipRectMax();
            // Scrolls by just the hidden part: a row ending at 620 in a list clipped at 600
            // scrolls down by 20. The request is then dropped, so later scrolling by hand is not
            // pulled back.
            if (row.m_vMin.y < clipMin.y)
                ImGui::SetScrollY(ImGui::GetScrollY() - (clipMin.y - row.m_vMin.y));
            else if (row.m_vMax.y > clipMax.y)
                ImGui::SetScrollY(ImGui::GetScrollY() + (row.m_vMax.y - clipMax.y));
            s_Page.m_bScrollToFocus = false;
        }
    } else if (visible) {
        if (interactive && row.m_bHovered)
            list->AddRectFilled(row.m_vMin, row.m_vMax, IM_COL32(11, 11, 12, 14));
        list->AddLine(ImVec2(row.m_vMin.x, row.m_vMax.y - 0.5f), ImVec2(row.m_vMax.x, row.m_vMax.y - 0.5f),
                      LauncherColour::kRule, 1.0f);
    }

    if (label && *label && (visible || row.m_bFocused)) {
        ImFont* font = LauncherBoldFont();
        const ImVec2 size = font->CalcTextSizeA(labelSize, FLT_MAX, 0.0f, label);
        const ImVec2 at(row.m_vMin.x + 18.0f * S, row.m_vMin.y + (height - size.y) / 2.0f);
        float v = row.m_bFocused ? 1.0f : 0.0f;
        if (s_FocusAnim.m_bInitialised && !state->m_bCapturePending)
            v = LauncherFocusCoverage(at, ImVec2(at.x + size.x, at.y + size.y));
        const ImU32 base = interactive ? LauncherColour::kInk : LauncherColour::kPale;
        list->AddText(font, labelSize, at, LauncherLerpWhite(base, v), label);
    }
    return row;
}
