/*
 * Draws the launcher's shared pieces straight into ImGui draw lists: tracked text, group headings,
 * scroll list edges, the help card and key prompts. It also holds the file dialog callback and the
 * pass that puts a finished frame on a texture. Sizes are multiplied by the page scale in s_Page,
 * so the numbers are in unscaled units. The measuring functions repeat the steps of the drawing
 * ones, and the two must change together. DrawInto runs after ImGui::Render, outside the widget
 * code, while the dialog callback reports back through the launcher state and an atomic flag.
 */
#include "host/launcher/launcherwidgets.h"
#include "host/launcher/launchermodel.h"
#include "host/launcher/launcherframe.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_stdinc.h>
#include <imgui_impl_sdlgpu3.h>

namespace {

// The width TrackedTextAt gives a text: every character plus the tracking after it.
float TrackedWidth(ImFont* font, float size, const char* text, float tracking)
{
    float width = 0.0f;
    for (const char* p = text; p && *p;) {
        const char* end = p + 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so "é" (C3 A9) is measured as one
        // piece. The terminating zero ends the loop too, and a piece stops at 7 bytes even in
        // malformed text.
        while (*end && (static_cast<unsigned char>(*end) & 0xC0) == 0x80 && end - p < 7)
            ++end;
        // Characters are measured singly, just as TrackedTextAt places them, so the sum matches
        // the drawn advance.
        width += font->CalcTextSizeA(size, FLT_MAX, 0.0f, p, end).x + tracking;
        p = end;
    }
    return width;
}

// ImGui adds its item spacing after each item; with the spacing at zero the cursor moves down by
// exactly `height`.
void Space(float height)
{
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    ImGui::Dummy(ImVec2(0.0f, height));
    ImGui::PopStyleVar();
}

// One of the heading's two buttons, its right edge at `right`; true when clicked.
bool HeadingButton(const char* id, const char* label, float right, float top, bool allOn)
{
    const float S = s_Page.m_fScale;
    ImFont* font = LauncherBoldFont();
    const float labelWidth = TrackedWidth(font, 12.5f * S, label, 1.8f * S);
    const float width = labelWidth + 24.0f * S;
    const ImVec2 min(right - width, top);
    const ImVec2 max(right, top + 26.0f * S);
    ImGui::SetCursorScreenPos(min);
    // The invisible button supplies only the click and hover state; the visible box is drawn by
    // hand over the same rectangle.
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(width, 26.0f * S));
    const bool hovered = ImGui::IsItemHovered();
    // Zero is fully transparent and stands for no fill, so an idle button shows only its outline.
    ImU32 fill = 0;
    ImU32 outline = allOn ? LauncherColour::kInk : LauncherColour::kGrey;
    ImU32 text = outline;
    if (hovered) {
        fill = allOn ? LauncherColour::kRed : LauncherColour::kInk;
        outline = fill;
        text = IM_COL32(255, 255, 255, 255);
    }
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (fill)
        list->AddRectFilled(min, max, fill);
    list->AddRect(min, max, outline, 0.0f, ImDrawFlags_None, 1.3f * S);
    const float textHeight = font->CalcTextSizeA(12.5f * S, FLT_MAX, 0.0f, label).y;
    // Centres the text in the 26-unit button. The label width includes the tracking after the last
    // character, as TrackedWidth counts it.
    TrackedTextAt(list, 12.5f * S, ImVec2(min.x + (width - labelWidth) / 2.0f, min.y + (26.0f * S - textHeight) / 2.0f), text,
                  label, 1.8f * S, 1);
    return clicked;
}

}  // namespace

// Kind 2 picks the heavy face and any other value the bold one. `position` is the top left corner,
// and a null text draws nothing.
void TrackedTextAt(ImDrawList* list, float size, ImVec2 position, ImU32 colour, const char* text, float tracking, int kind)
{
    ImFont* font = kind == 2 ? LauncherHeavyFont() : LauncherBoldFont();
    float x = position.x;
    for (const char* p = text; p && *p;) {
        const char* end = p + 1;
        while (*end && (static_cast<unsigned char>(*end) & 0xC0) == 0x80 && end - p < 7)
            ++end;
        list->AddText(font, size, ImVec2(x, position.y), colour, p, end);
        x += font->CalcTextSizeA(size, FLT_MAX, 0.0f, p, end).x + tracking;
        p = end;
    }
}

// Returns -1 for CLEAR, 1 for ALL ON and 0 for no click. A null `id` gives a heading without
// buttons.
int GroupLabelActions(const char* heading, const char* id)
{
    const float S = s_Page.m_fScale;
    const float W = s_Page.m_fWidth;
    // The first heading on a page sits close to the top; later ones get a wider gap from the rows
    // above.
    Space(s_Page.m_iRowCount == 0 ? 8.0f * S : 34.0f * S);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList* list = ImGui::GetWindowDrawList();
    // A heading scrolled out of its list is not drawn; its buttons and its place stay.
    const bool visible = ImGui::IsRectVisible(ImVec2(at.x, at.y - 10.0f * S), ImVec2(at.x + W, at.y + 29.5f * S));
    if (visible)
        TrackedTextAt(list, 17.5f * S, ImVec2(at.x + 18.0f * S, at.y), LauncherColour::kInk, heading, 2.2f * S, 2);
    int result = 0;
    if (id) {
        // Both buttons have the same ids in every heading, so the pushed id is what tells the
        // headings apart.
        ImGui::PushID(id);
        // Centres the 26-unit buttons on the 17.5-unit heading, then lifts them by one: at scale 1
        // they start 5.25 above the text's top.
        const float top = at.y + (17.5f * S - 26.0f * S) / 2.0f - S;
        const float clearRight = at.x + W - 10.0f * S;
        // Repeats HeadingButton's width sum, text plus 24 units, to place ALL ON 8 units left of
        // CLEAR. A change to the padding there is needed here as well.
        const float clearWidth = TrackedWidth(LauncherBoldFont(), 12.5f * S, "CLEAR", 1.8f * S) + 24.0f * S;
        const bool clear = HeadingButton("##clear", "CLEAR", clearRight, top, false);
        const bool allOn = HeadingButton("##all", "ALL ON", clearRight - clearWidth - 8.0f * S, top, true);
        ImGui::PopID();
        // The buttons moved the cursor; putting it back makes the heading take the same height
        // with or without them.
        ImGui::SetCursorScreenPos(at);
        result = clear ? -1 : allOn ? 1 : 0;
    }
    if (visible)
        list->AddLine(ImVec2(at.x, at.y + 27.5f * S), ImVec2(at.x + W, at.y + 27.5f * S), IM_COL32(11, 11, 12, 64), 1.5f);
    Space(17.5f * S + 12.0f * S);
    return result;
}

// Closes the child window that forms the list, so it must be called while that child is current.
// Scroll, position and size are read before EndChild, since afterwards they would be the parent's.
void EndScrollList()
{
    const float S = s_Page.m_fScale;
    s_Page.m_bInsideScrollList = false;
    const float scroll = ImGui::GetScrollY();
    const float maximum = ImGui::GetScrollMaxY();
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    const ImVec2 max(pos.x + size.x, pos.y + size.y);
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Passing false replaces the current clip rectangle instead of intersecting it, so the fades
    // and the bar reach the child's full edge.
    list->PushClipRect(pos, max, false);
    // The same colour as `paper` but with no opacity, so the fade changes only in strength and not
    // in tint.
    const ImU32 clear = IM_COL32(243, 242, 238, 0);
    const ImU32 paper = IM_COL32(243, 242, 238, 245);
    // One pixel of tolerance, because the scroll position is a float and may stop just short of
    // the end.
    const bool atBottom = scroll >= maximum - 1.0f;
    if (!atBottom)
        list->AddRectFilledMultiColor(ImVec2(pos.x, max.y - 20.0f * S), max, clear, clear, paper, paper);
    if (scroll > 1.0f)
        list->AddRectFilledMultiColor(pos, ImVec2(max.x, pos.y + 20.0f * S), paper, paper, clear, clear);
    // Skipped when the content fits, which also keeps the division by `maximum` below from meeting
    // zero.
    if (maximum > 0.0f) {
        const float line = max.x - 3.0f * S;
        const float h = size.y;
        list->AddRectFilled(ImVec2(line - S, pos.y), ImVec2(line + S, max.y), IM_COL32(11, 11, 12, 24));
        // The thumb is to the bar as the view is to the content. With a height of 400 and a
        // maximum scroll of 600 it is 160 long, and at scroll 300 it starts 120 down. The 30-unit
        // minimum keeps it visible in long lists.
        const float thumb = SDL_max(h * h / (maximum + h), 30.0f * S);
        const float top = pos.y + scroll / maximum * (h - thumb);
        list->AddRectFilled(ImVec2(line - 2.0f * S, top), ImVec2(line + 2.0f * S, top + thumb), IM_COL32(11, 11, 12, 95));
    }
    list->PopClipRect();
    ImGui::EndChild();
    if (!atBottom) {
        const float centre = pos.x + size.x / 2.0f;
        // The current window is the parent again after EndChild, so the arrow can lie below the
        // list without being clipped by it.
        ImGui::GetWindowDrawList()->AddTriangleFilled(ImVec2(centre - 6.0f * S, max.y + 5.0f * S),
                                                      ImVec2(centre + 6.0f * S, max.y + 5.0f * S),
                                                      ImVec2(centre, max.y + 11.5f * S), LauncherColour::kGrey);
    }
}

void DrawHelpCard(ImVec2 position, float width, const char* title, const char* body)
{
    const float S = s_Page.m_fScale;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddText(LauncherTitleFont(), 32.0f * S, position, LauncherColour::kInk, title ? title : "");
    // The rule sits 50 units below the top, which leaves the title room for a single row of
    // 32-unit text; the title is not wrapped, while the body wraps at `width`.
    const float rule = position.y + 32.0f * S + 18.0f * S;
    list->AddLine(ImVec2(position.x, rule), ImVec2(position.x + width, rule), LauncherColour::kRule, 1.0f);
    list->AddText(ImGui::GetFont(), 17.0f * S, ImVec2(position.x, rule + 18.0f * S), LauncherColour::kBody, body ? body : "",
                  nullptr, width);
}

float KeyCapWidth(const char* text)
{
    const float S = s_Page.m_fScale;
    const float w = LauncherBoldFont()->CalcTextSizeA(14.0f * S, FLT_MAX, 0.0f, text ? text : "").x + 16.0f * S;
    // The text gets 16 units of padding in all, and a short one such as a single letter still gets
    // a 28-unit cap.
    return SDL_max(28.0f * S, w);
}

// Measures a prompt without drawing it. The keys are separated by two spaces, so a key's own text
// may hold single ones. The copy is needed because the split writes terminators into it, and it
// keeps at most 31 bytes.
SPromptWidth PromptWidth(const SPrompt& prompt)
{
    const float S = s_Page.m_fScale;
    char keys[32];
    SDL_strlcpy(keys, prompt.m_pszKeys ? prompt.m_pszKeys : "", sizeof keys);
    float caps = 0.0f;
    int count = 0;
    for (char* cap = keys; cap;) {
        char* gap = SDL_strstr(cap, "  ");
        if (gap)
            *gap = '\0';
        if (*cap) {  // no cap for an empty text or the empty piece of a doubled gap
            // The 5-unit gap goes in front of every cap but the first: two caps of 28 at scale 1
            // make 61.
            caps += KeyCapWidth(cap) + (count > 0 ? 5.0f * S : 0.0f);
            ++count;
        }
        cap = gap ? gap + 2 : nullptr;
    }
    const char* label = prompt.m_pszLabel ? prompt.m_pszLabel : "";
    float labelWidth = TrackedWidth(LauncherBoldFont(), 15.0f * S, label, 2.0f * S);
    if (*label)
        labelWidth -= 2.0f * S;  // the space goes between the characters, not after the last
    // The total width, then the offset at which the label begins, then the gap alone. With caps of
    // 61 at scale 1 the label begins at 71.
    return SPromptWidth{caps + 10.0f * S + labelWidth, caps + 10.0f * S, 10.0f * S};
}

void DialogDone(void* user, const char* const* files, int filter)
{
    (void)filter;
    auto* state = static_cast<SLauncherState*>(user ? user : LauncherState());
    // A path too long for the buffer counts as no choice, since a cut-off path would name a
    // different file.
    if (files && files[0] && SDL_strlen(files[0]) < sizeof state->m_szDialogPath)
        SDL_strlcpy(state->m_szDialogPath, files[0], sizeof state->m_szDialogPath);
    else
        state->m_szDialogPath[0] = '\0';
    // No list at all is a dialog that could not open (a cancelled one gives an empty list); the
    // error text belongs to this thread.
    if (!files)
        SDL_strlcpy(state->m_szDialogError, SDL_GetError()[0] ? SDL_GetError() : "no reason given",
                    sizeof state->m_szDialogError);
    else
        state->m_szDialogError[0] = '\0';
    // Set last. SDL may call this from another thread, and a reader that waits for the flag then
    // finds both texts complete.
    SDL_SetAtomicInt(&state->m_DialogDone, 1);
}

void DrawInto(SDL_GPUCommandBuffer* commandBuffer, ImDrawData* drawData, SDL_GPUTexture* target, int width, int height)
{
    if (!commandBuffer || !drawData || !target)
        return;
    // On the main menu a ready preview is drawn first (it clears to the window colour itself);
    // when it could not draw, the interface's pass clears the target.
    const bool model = LauncherState()->m_iScreen == LSCREEN_MENU && LauncherModelReady() &&
                       LauncherModelDraw(commandBuffer, target, width, height, SDL_min(ImGui::GetIO().DeltaTime, 0.05f), false);
    // Uploads the vertex data with a copy pass, which SDL does not allow inside a render pass, so
    // it must come before the pass begins.
    ImGui_ImplSDLGPU3_PrepareDrawData(drawData, commandBuffer);
    SDL_GPUColorTargetInfo info{};
    info.texture = target;
    info.clear_color = SDL_FColor{0.953f, 0.949f, 0.933f, 1.0f};
    // Loading keeps the preview that was just drawn; clearing here would wipe it out.
    info.load_op = model ? SDL_GPU_LOADOP_LOAD : SDL_GPU_LOADOP_CLEAR;
    info.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(commandBuffer, &info, 1, nullptr);
    if (!pass)
        return;
    ImGui_ImplSDLGPU3_RenderDrawData(drawData, commandBuffer, pass);
    SDL_EndGPURenderPass(pass);
}
