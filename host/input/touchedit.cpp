// The touch layout editor: drag the gameplay controls, and with the Vesprin style select one to
// scale, fade, nudge or hide it, and keep layouts as presets.
#include "host/input/touchedit.h"

#include "host/input/inputseam.h"
#include "host/input/touchcore.h"
#include "host/input/touchdraw.h"
#include "host/input/touchglue.h"
#include "host/input/touchlayout.h"
#include "host/settings.h"

#include "game/gui/hud/hudprimitives.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// Index of the control being dragged, or -1. It is cleared on every frame with the mouse button
// up, so a drag cannot outlive its press.
int s_iDragging = -1;
bool s_bPalette = true;
// Set only in the Vesprin style. ControlStrip uses it as an array index without checking it, so
// its caller tests the range first.
int s_iSelected = -1;
// Bounds of the preset strip, written while it is drawn and read on the next frame to keep clicks
// on it from reaching the controls beneath.
ImVec2 s_vToolMin(0, 0);
ImVec2 s_vToolMax(0, 0);
// Size measured on the last drawn frame. ControlStrip needs the height before drawing when it
// places itself by its bottom edge.
ImVec2 s_vStripSize(0, 0);
// These bounds stay set after a deselection, so they count only together with s_iSelected >= 0.
ImVec2 s_vStripMin(0, 0);
ImVec2 s_vStripMax(0, 0);

constexpr uint32_t kSelectGold = 0xEECA4C;

// The far edges are excluded, so an empty rectangle, such as the initial zero bounds above,
// contains no point.
bool Inside(ImVec2 p, ImVec2 mn, ImVec2 mx)
{
    return p.x >= mn.x && p.x < mx.x && p.y >= mn.y && p.y < mx.y;
}

// A round control keeps its centre in m_fX, m_fY and its radius in m_fWidth; any other keeps its
// top left corner and full size.
bool OverControl(const STouchButtonRectSDL& b, ImVec2 p)
{
    if (b.m_bRound)
        return (p.x - b.m_fX) * (p.x - b.m_fX) + (p.y - b.m_fY) * (p.y - b.m_fY) <= b.m_fWidth * b.m_fWidth;
    return p.x >= b.m_fX && p.x <= b.m_fX + b.m_fWidth && p.y >= b.m_fY && p.y <= b.m_fY + b.m_fHeight;
}

ImU32 Brighter(ImU32 colour, float add)
{
    // Works on float channels so that each can stop at 1 instead of wrapping into its neighbour;
    // alpha stays as it was.
    ImVec4 c = ImGui::ColorConvertU32ToFloat4(colour);
    c.x = SDL_min(c.x + add, 1.0f);
    c.y = SDL_min(c.y + add, 1.0f);
    c.z = SDL_min(c.z + add, 1.0f);
    return ImGui::ColorConvertFloat4ToU32(c);
}

// Rounding to whole tenths keeps repeated steps from gathering float error and pulls odd values
// onto the grid: 1.23 + 0.1 becomes 1.3. The clamp comes last, so 0.5 - 0.1 with lo 0.5 stays 0.5.
float Step01(float value, float delta, float lo, float hi)
{
    return SDL_clamp(std::round((value + delta) * 10.0f) / 10.0f, lo, hi);
}

// An invented gameplay moment with a firearm, an item in hand, and an action and a pickup on
// offer. What is not set here stays zero through the braces.
STouchContextSDL PreviewContext()
{
    STouchContextSDL c{};
    c.m_eMode = TOUCH_MODE_GAMEPLAY;
    c.m_bFirstPersonAllowed = c.m_bFirstPerson = 1;
    c.m_bWeaponInHands = c.m_bFirearm = 1;
    c.m_bItemInHand = c.m_bDropAllowed = 1;
    c.m_bActionOffered = 1;
    c.m_lActionKind = 30;
    c.m_bPickupOffered = 1;
    c.m_bCanDrop = 1;
    c.m_bInstinctMod = 1;
    c.m_bVesprinHud = InputSeam().m_pfnTouchVesprin() ? 1 : 0;
    return c;
}

// The row height is o and the gap between items is D. done is only ever set to true here, so the
// caller must start it at false.
void PresetStrip(SSettingsSDL* s, const STouchViewportSDL& v, float o, float D, bool* done)
{
    const float width = SDL_min(9.5f * o, v.m_fWidth - v.m_fSafeLeft - v.m_fSafeRight - 16);
    ImGui::SetCursorScreenPos(ImVec2((v.m_fWidth - width) * 0.5f, v.m_fSafeTop + 6));
    if (ImGui::BeginChild("##touch_presets", ImVec2(width, 0),
                          ImGuiChildFlags_AutoResizeY | ImGuiChildFlags_AlwaysUseWindowPadding,
                          ImGuiWindowFlags_NoScrollbar)) {
        // Stored values out of range are pulled in here, so the modulo never divides by zero and
        // the name lookup stays inside the list. With 3 presets and current 0, previous gives (0 +
        // 3 - 1) % 3 = 2.
        const int count = SDL_clamp(s->m_lTouchPresetCount, 1, kTouchPresetMax);
        const int current = SDL_clamp(s->m_lTouchPreset, 0, count - 1);
        if (EditIconButton("##previous", 0, 0, o, o))
            SettingsSelectTouchPreset(s, (current + count - 1) % count);
        ImGui::SameLine();
        const float doneW = o + ImGui::CalcTextSize("Done").x;
        // What is left for the name after the next button, Done and their two gaps; at least 1 so
        // the reserved item keeps a positive width.
        const float room = SDL_max(ImGui::GetContentRegionAvail().x - o - doneW - 2 * D, 1.0f);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // Reserves the space in the layout; the name and dots are then painted straight into it
        // and take no input.
        ImGui::Dummy(ImVec2(room, o));
        ImDrawList* list = ImGui::GetWindowDrawList();
        const char* name = current == 0 ? "Default" : s->m_aTouchPresets[current].m_szName;
        const ImVec2 ts = ImGui::CalcTextSize(name);
        const float dot = SDL_max(2.0f, 0.07f * o);
        list->AddText(ImVec2(at.x + (room - ts.x) * 0.5f, at.y + (o - ts.y - 4 * dot) * 0.5f),
                      ImGui::GetColorU32(ImGuiCol_Text), name);
        // Width from the first dot's centre to the last. With 3 presets and dot 2 it is 12.8,
        // which puts the centres at -6.4, 0 and +6.4 from the middle.
        const float dotsW = 3.2f * dot * float(count - 1);
        for (int i = 0; i < count; ++i) {
            const ImVec2 c(at.x + room * 0.5f - dotsW * 0.5f + 3.2f * dot * float(i), at.y + o - 2 * dot);
            if (i == current)
                list->AddCircleFilled(c, dot, ImGui::GetColorU32(ImGuiCol_Text), 12);
            else
                list->AddCircle(c, dot, ImGui::GetColorU32(ImGuiCol_Text), 12, 1);
        }
        ImGui::SameLine();
        if (EditIconButton("##next", 1, 0, o, o))
            SettingsSelectTouchPreset(s, (current + 1) % count);
        ImGui::SameLine();
        if (ImGui::Button("Done", ImVec2(doneW, o)))
            *done = true;

        const float third = (ImGui::GetContentRegionAvail().x - 2 * D) / 3;
        ImGui::BeginDisabled(count >= kTouchPresetMax);
        if (EditIconButton("##add", 4, IM_COL32(52, 146, 86, 255), third, 0.8f * o))
            SettingsAddTouchPreset(s);
        // The disabled block ends before the hover test, which needs AllowWhenDisabled to show the
        // tooltip even when the list is full.
        ImGui::EndDisabled();
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("New preset from this layout");
        ImGui::SameLine();
        if (EditIconButton("##tray", 6, IM_COL32(118, 118, 118, 255), third, 0.8f * o))
            s_bPalette = !s_bPalette;
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip(s_bPalette ? "Hide the controls" : "Show all controls");
        ImGui::SameLine();
        if (EditIconButton("##delete", 7, IM_COL32(170, 22, 18, 255), third, 0.8f * o))
            SettingsDeleteTouchPreset(s);
        // Reads the setting again instead of using current, which was taken before any button of
        // this strip ran.
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip(s->m_lTouchPreset == 0 ? "Reset the default layout" : "Delete this preset");
        // Must be read before EndChild, while the current window is still the strip itself.
        s_vToolMin = ImGui::GetWindowPos();
        s_vToolMax = ImVec2(s_vToolMin.x + ImGui::GetWindowSize().x, s_vToolMin.y + ImGui::GetWindowSize().y);
    }
    // ImGui wants EndChild after every BeginChild, even one that returned false, so it stays
    // outside the if.
    ImGui::EndChild();
}

// Adjusts the selected control from a strip on the other half of the screen, so that it does not
// cover what is being edited. Needs a valid s_iSelected, and PresetStrip must have run first
// because the upper position hangs below s_vToolMax.
void ControlStrip(SSettingsSDL* s, const STouchRenderSnapshotSDL& snap, const STouchViewportSDL& v, float paletteTop,
                  float D)
{
    const int j = s_iSelected;
    // A scale of 0 or less counts as 1 and is written back, so the text reads 100% and the buttons
    // step from there. The opacity below gets the same treatment.
    if (s->m_afTouchScale[j] <= 0)
        s->m_afTouchScale[j] = 1;
    if (s->m_afTouchOpacity[j] <= 0)
        s->m_afTouchOpacity[j] = 1;
    const STouchButtonRectSDL& b = snap.m_aButtons[j];
    const float cy = b.m_bRound ? b.m_fY : b.m_fY + b.m_fHeight * 0.5f;
    float y;
    // A control in the lower half puts the strip under the presets. Otherwise the strip sits above
    // the palette, or above the bottom margin when the palette is closed, using the height
    // measured last frame.
    if (cy > v.m_fHeight * 0.5f)
        y = s_vToolMax.y + D;
    else
        y = (s_bPalette ? paletteTop : v.m_fHeight - v.m_fSafeBottom) - D - s_vStripSize.y;
    ImGui::SetCursorScreenPos(ImVec2(SDL_max(v.m_fSafeLeft, (v.m_fWidth - s_vStripSize.x) * 0.5f), y));
    if (ImGui::BeginChild("##touch_button", ImVec2(0, 0),
                          ImGuiChildFlags_AutoResizeX | ImGuiChildFlags_AutoResizeY |
                              ImGuiChildFlags_AlwaysUseWindowPadding,
                          ImGuiWindowFlags_NoScrollbar)) {
        const float h = ImGui::GetFrameHeight();
        ImGui::TextColored(ImVec4(236 / 255.0f, 214 / 255.0f, 40 / 255.0f, 1), "%s", s_apszLayoutNames[j]);
        ImGui::SameLine();
        ImGui::Text("Scale: %d%%", int(std::lround(s->m_afTouchScale[j] * 100)));
        ImGui::SameLine();
        if (EditIconButton("##smaller", 5, 0, h, h))
            s->m_afTouchScale[j] = Step01(s->m_afTouchScale[j], -0.1f, 0.5f, 2.0f);
        ImGui::SameLine();
        if (EditIconButton("##larger", 4, 0, h, h))
            s->m_afTouchScale[j] = Step01(s->m_afTouchScale[j], 0.1f, 0.5f, 2.0f);
        ImGui::SameLine();
        ImGui::Text("Opacity: %d%%", int(std::lround(s->m_afTouchOpacity[j] * 100)));
        ImGui::SameLine();
        // The floor of 0.1 matters: a stored 0 would be taken as unset above and jump back to 1.
        if (EditIconButton("##fainter", 5, 0, h, h))
            s->m_afTouchOpacity[j] = Step01(s->m_afTouchOpacity[j], -0.1f, 0.1f, 1.0f);
        ImGui::SameLine();
        if (EditIconButton("##stronger", 4, 0, h, h))
            s->m_afTouchOpacity[j] = Step01(s->m_afTouchOpacity[j], 0.1f, 0.1f, 1.0f);
        ImGui::SameLine();
        ImGui::TextUnformatted("Position:");
        // Lets a held arrow keep nudging. It covers only the four arrows, so scale and opacity
        // still change once per press.
        ImGui::PushItemFlag(ImGuiItemFlags_ButtonRepeat, true);
        // Axis 0 is x and 1 is y, which grows downwards, so up is negative. The steps use the same
        // units as dragging, a fraction of the usable area: 0.005 is 5 pixels in 1000.
        const struct {
            const char* id;
            int icon;
            int axis;
            float delta;
        } moves[] = {{"##left", 0, 0, -0.005f}, {"##up", 2, 1, -0.005f}, {"##down", 3, 1, 0.005f},
                     {"##right", 1, 0, 0.005f}};
        for (const auto& m : moves) {
            ImGui::SameLine();
            if (EditIconButton(m.id, m.icon, 0, h, h))
                s->m_afTouchPos[j][m.axis] = SDL_clamp(s->m_afTouchPos[j][m.axis] + m.delta, -1.0f, 1.0f);
        }
        ImGui::PopItemFlag();
        s_vStripMin = ImGui::GetWindowPos();
        s_vStripSize = ImGui::GetWindowSize();
        s_vStripMax = ImVec2(s_vStripMin.x + s_vStripSize.x, s_vStripMin.y + s_vStripSize.y);
    }
    ImGui::EndChild();
}

// Shows hidden controls too, drawn faintly. They are skipped on the layout itself, so this row is
// where the editor can bring them back.
void Palette(SSettingsSDL* s, const STouchRenderSnapshotSDL& snap, const STouchViewportSDL& v, float P,
             float paletteTop, float paletteH)
{
    ImGui::SetCursorScreenPos(ImVec2(v.m_fSafeLeft, paletteTop));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(15, 15, 16, 240));
    if (ImGui::BeginChild("Layout controls", ImVec2(v.m_fWidth - v.m_fSafeLeft - v.m_fSafeRight, paletteH),
                          ImGuiChildFlags_None, ImGuiWindowFlags_HorizontalScrollbar)) {
        ImGui::TextUnformatted("Tap a control to adjust it; double-tap to hide or restore it");
        bool first = true;
        for (int j = 0; j < kTouchLayoutControls; ++j) {
            if (j == TOUCH_ITEMS)
                continue;
            // A flag instead of a test on j, so the first cell drawn starts the row whichever
            // control is skipped.
            if (!first)
                ImGui::SameLine(0, 8);
            first = false;
            // The invisible button takes the input and reserves the cell; the picture is painted
            // over its rectangle. Its ID is the layout name, so names must be unique and not
            // empty.
            ImGui::InvisibleButton(s_apszLayoutNames[j], ImVec2(P, P));
            const ImVec2 mn = ImGui::GetItemRectMin();
            // A throwaway button that lets the in-game painters draw the cell; only its label
            // comes from the snapshot.
            STouchButtonRectSDL cell{};
            cell.m_uId = uint32_t(j);
            cell.m_bVisible = 1;
            cell.m_fAlpha = s->m_abTouchHidden[j] ? 0.44f : 1.0f;
            cell.m_pszLabel = snap.m_aButtons[j].m_pszLabel;
            ImDrawList* list = ImGui::GetWindowDrawList();
            if (j == TOUCH_BRIEF) {
                // The pill is placed by its corner: 0.075 + 0.85 + 0.075 fills the cell and
                // centres it.
                cell.m_fX = mn.x + 0.075f * P;
                cell.m_fY = mn.y + 0.075f * P;
                cell.m_fWidth = cell.m_fHeight = 0.85f * P;
                DrawPillTouchButton(list, cell, 0, 1, snap.m_Context.m_bVesprinHud);
            } else {
                cell.m_bRound = 1;
                // Here the position is the centre and the width a radius, so 0.43 P spans 0.86 of
                // the cell.
                cell.m_fX = mn.x + 0.5f * P;
                cell.m_fY = mn.y + 0.5f * P;
                cell.m_fWidth = cell.m_fHeight = 0.43f * P;
                DrawCircleTouchButton(list, cell, 0, 1, snap);
            }
            if (j == s_iSelected)
                list->AddRect(mn, ImGui::GetItemRectMax(), HudColor(kSelectGold, 0.9f), 4, 0, 2);
            if (ImGui::IsItemClicked())
                s_iSelected = j;
            if (ImGui::IsItemHovered()) {
                ImGui::SetTooltip("%s", s_apszLayoutNames[j]);
                // The pause control is left out, so it cannot be hidden from here. The first click
                // of the pair has already selected the control.
                if (ImGui::IsMouseDoubleClicked(0) && j != TOUCH_PAUSE)
                    s->m_abTouchHidden[j] = s->m_abTouchHidden[j] ? 0 : 1;
            }
        }
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

} // namespace

// Draws the icon over an ordinary button. Painting adds no ImGui item, so callers can still ask
// IsItemHovered about the button afterwards.
bool EditIconButton(const char* id, int icon, ImU32 colour, float width, float height)
{
    // Colour 0 keeps the theme's colours; otherwise three colours are pushed, matching the pop of
    // 3 below.
    if (colour) {
        ImGui::PushStyleColor(ImGuiCol_Button, colour);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, Brighter(colour, 0.1f));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, Brighter(colour, 0.2f));
    }
    const bool pressed = ImGui::Button(id, ImVec2(width, height));
    if (colour)
        ImGui::PopStyleColor(3);
    const ImVec2 mn = ImGui::GetItemRectMin(), mx = ImGui::GetItemRectMax();
    const ImVec2 c((mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f);
    // Half the icon's extent, taken from the shorter side so it fits wide buttons. A 40 by 20
    // button gives h = 5.6, and the line width then rests on its minimum of 1.5.
    const float h = 0.28f * SDL_min(mx.x - mn.x, mx.y - mn.y);
    const ImU32 col = ImGui::GetColorU32(ImGuiCol_Text);
    ImDrawList* l = ImGui::GetWindowDrawList();
    const float w = SDL_max(1.5f, 0.18f * h);
    switch (icon) {
    case 0: l->AddTriangleFilled(ImVec2(c.x - h, c.y), ImVec2(c.x + h * 0.7f, c.y - h), ImVec2(c.x + h * 0.7f, c.y + h), col); break;
    case 1: l->AddTriangleFilled(ImVec2(c.x + h, c.y), ImVec2(c.x - h * 0.7f, c.y + h), ImVec2(c.x - h * 0.7f, c.y - h), col); break;
    case 2: l->AddTriangleFilled(ImVec2(c.x, c.y - h), ImVec2(c.x + h, c.y + h * 0.7f), ImVec2(c.x - h, c.y + h * 0.7f), col); break;
    case 3: l->AddTriangleFilled(ImVec2(c.x, c.y + h), ImVec2(c.x - h, c.y - h * 0.7f), ImVec2(c.x + h, c.y - h * 0.7f), col); break;
    // Plus is the upright bar and then, by falling through, the minus.
    case 4: l->AddLine(ImVec2(c.x, c.y - h), ImVec2(c.x, c.y + h), col, w); [[fallthrough]];
    case 5: l->AddLine(ImVec2(c.x - h, c.y), ImVec2(c.x + h, c.y), col, w); break;
    case 6:
        for (int i = -1; i <= 1; ++i)
            l->AddLine(ImVec2(c.x - h, c.y + 0.6f * h * float(i)), ImVec2(c.x + h, c.y + 0.6f * h * float(i)), col, w);
        break;
    case 7:
        l->AddRect(ImVec2(c.x - 0.65f * h, c.y - 0.6f * h), ImVec2(c.x + 0.65f * h, c.y + h), col, 1, 0, w);
        l->AddLine(ImVec2(c.x - h, c.y - 0.6f * h), ImVec2(c.x + h, c.y - 0.6f * h), col, w);
        l->AddLine(ImVec2(c.x - 0.3f * h, c.y - h), ImVec2(c.x + 0.3f * h, c.y - h), col, w);
        break;
    default: break;
    }
    return pressed;
}

// Each frame steps the core, takes a snapshot, paints it, applies the drag and draws the tools
// last so they lie on top. A drag changes the stored position after painting, so it shows on the
// next frame.
bool TouchControlsEditLayout(SDL_Window* window)
{
    SSettingsSDL* s = Settings();
    STouchViewportSDL v;
    QueryViewport(window, &v);
    const STouchContextSDL context = PreviewContext();
    const bool vesprin = context.m_bVesprinHud;
    // The core must step with the preview context before the snapshot is taken, or the snapshot
    // would not reflect it.
    TouchControlsCoreStepFrame(v, context, 0, nullptr);
    STouchRenderSnapshotSDL snap;
    TouchControlsCoreGetSnapshot(&snap);

    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(ImVec2(0, 0), ImVec2(v.m_fWidth, v.m_fHeight), IM_COL32(53, 55, 57, 255));
    DrawThumbstick(list, snap.m_MoveStick, 1.0f, vesprin);

    const ImGuiStyle& style = ImGui::GetStyle();
    // Cell size of the palette: a height of 720 gives 68.4, within the limits of 34 and 74.
    const float P = SDL_clamp(0.095f * v.m_fHeight, 34.0f, 74.0f);
    const float paletteH = ImGui::GetFrameHeightWithSpacing() + P + style.ScrollbarSize + 10;
    const float paletteTop = v.m_fHeight - v.m_fSafeBottom - paletteH;

    const ImGuiIO& io = ImGui::GetIO();
    // Cleared before the loop below, which starts a drag only when none is running.
    if (!ImGui::IsMouseDown(0))
        s_iDragging = -1;
    const ImVec2 mouse = io.MousePos;
    // The tools are drawn later in the frame, so this tests last frame's bounds. The palette needs
    // only a height check and blocks everything below its top.
    const bool overTools = Inside(mouse, s_vToolMin, s_vToolMax) ||
                           (s_iSelected >= 0 && Inside(mouse, s_vStripMin, s_vStripMax)) ||
                           (vesprin && s_bPalette && mouse.y >= paletteTop);
    for (int j = 0; j < kTouchLayoutControls; ++j) {
        const STouchButtonRectSDL& b = snap.m_aButtons[j];
        if (!b.m_bVisible)
            continue;
        // Requiring that no drag is running lets the first control in id order win where two
        // overlap.
        if (ImGui::IsMouseClicked(0) && !overTools && OverControl(b, mouse) && s_iDragging < 0) {
            s_iDragging = j;
            if (vesprin)
                s_iSelected = j;
        }
        const float press = s_iDragging == j ? 1.0f : snap.m_afPress[j];
        if (b.m_bRound)
            DrawCircleTouchButton(list, b, press, 1.0f, snap);
        else
            DrawPillTouchButton(list, b, press, 1.0f, vesprin);
        if (vesprin && s_iSelected == j) {
            const ImU32 gold = HudColor(kSelectGold, 0.95f);
            if (b.m_bRound)
                list->AddCircle(ImVec2(b.m_fX, b.m_fY), b.m_fWidth + 4, gold, 40, 2.5f);
            else
                list->AddRect(ImVec2(b.m_fX - 4, b.m_fY - 4), ImVec2(b.m_fX + b.m_fWidth + 4, b.m_fY + b.m_fHeight + 4),
                              gold, 3, 0, 2.5f);
        }
    }
    // ImGui reports a drag only past its movement threshold, so a plain click selects without
    // shifting the control.
    if (s_iDragging >= 0 && ImGui::IsMouseDragging(0)) {
        const STouchLayoutMetrics m = TouchLayoutMetrics(v, s->m_fTouchScale);
        // Pixels become a fraction of the usable area: 60 pixels over a width of 1200 add 0.05.
        // The minimum of 1 prevents a division by zero.
        const float uw = SDL_max(m.m_fRight - m.m_fLeft, 1.0f);
        const float uh = SDL_max(m.m_fBottom - m.m_fTop, 1.0f);
        float* pos = s->m_afTouchPos[s_iDragging];
        pos[0] = SDL_clamp(pos[0] + io.MouseDelta.x / uw, -1.0f, 1.0f);
        pos[1] = SDL_clamp(pos[1] + io.MouseDelta.y / uh, -1.0f, 1.0f);
    }

    bool done = false;
    if (!vesprin) {
        ImGui::SetCursorScreenPos(ImVec2(0.45f * v.m_fWidth, v.m_fSafeTop + 8));
        done = ImGui::Button("Done");
    } else {
        const float frame = ImGui::GetFrameHeight();
        const float o = SDL_clamp(0.07f * v.m_fHeight, frame, 2.2f * frame);
        const float D = SDL_max(3.0f, 0.15f * o);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(1.5f * D, 1.5f * D));
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(D, D));
        ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(12, 12, 13, 235));
        PresetStrip(s, v, o, D, &done);
        // Runs after PresetStrip, whose fresh bounds it reads.
        if (s_iSelected >= 0 && s_iSelected < kTouchLayoutControls)
            ControlStrip(s, snap, v, paletteTop, D);
        // The shared style ends before the palette, which pushes its own background.
        ImGui::PopStyleColor();
        ImGui::PopStyleVar(2);
        if (s_bPalette)
            Palette(s, snap, v, P, paletteTop, paletteH);
    }
    if (done) {
        // These statics outlive the editor, so they are reset for the next time it opens.
        s_bPalette = true;
        s_iSelected = -1;
    }
    return done;
}
