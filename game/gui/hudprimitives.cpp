/*
 * Draws HUD bands and text on ImGui draw lists, doing nothing, or measuring zero, when a needed
 * list, font or text is null.
 */
#include "game/gui/hudprimitives.h"

#include <cfloat>
#include <cmath>

ImU32 HudColor(uint32_t rgb, float alpha)
{
    // NaN becomes 0 here because it would pass both clamp comparisons and reach lround. An alpha
    // of 0.5 gives 127.5, rounded to 128.
    float a = alpha == alpha ? alpha : 0.0f;
    a = a < 0 ? 0 : (a > 1 ? 1 : a);
    return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, int(std::lround(a * 255.0f)));
}

void HudBand(ImDrawList* list, ImVec2 min, ImVec2 max, float edge, float alpha)
{
    if (!list)
        return;
    list->AddRectFilled(min, max, HudColor(0x060607, 0.82f * alpha), 3.0f);
    if (edge > 0)
        list->AddRectFilled(min, ImVec2(max.x, min.y + edge), HudColor(0xC81822, alpha), 1.0f);
}

// The condensed typeface is not embedded yet: text uses ImGui's current font.
ImFont* HudCondensed()
{
    return ImGui::GetFont();
}

ImVec2 HudTextSize(ImFont* font, float size, const char* text)
{
    if (!font || !text)
        return ImVec2(0, 0);
    // FLT_MAX and 0 mean no width limit and no wrapping.
    return font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
}

void HudText(ImDrawList* list, ImFont* font, float size, ImVec2 pos, ImU32 colour, const char* text)
{
    if (list && font && text)
        list->AddText(font, size, pos, colour, text);
}
