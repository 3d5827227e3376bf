/*
 * Supplies the colours, fonts, text and band that HUD drawing code shares. The heavy font is
 * narrowed to 90 % in both HudTextSize and HudText, and the two factors must stay equal or
 * measured and drawn widths drift apart.
 */
#include "game/gui/hud/hudprimitives.h"

#include "host/launcher/hudfonts.h"

#include <cfloat>

ImU32 HudColor(uint32_t rgb, float alpha)
{
    float a = alpha == alpha ? alpha : 0.0f;
    a = a < 0 ? 0 : (a > 1 ? 1 : a);
    // The product is truncated: an alpha of 0.5 gives 127.
    return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, int(a * 255.0f));
}

void HudBand(ImDrawList* list, ImVec2 min, ImVec2 max, float edge, float alpha)
{
    if (!list)
        return;
    list->AddRectFilled(min, max, HudColor(0x060607, 0.82f * alpha));
    list->AddRectFilled(min, ImVec2(max.x, min.y + edge), HudColor(0xC81822, alpha));
    list->AddRectFilled(ImVec2(min.x, max.y - edge), max, HudColor(0xC81822, alpha));
}

ImFont* HudCondensed()
{
    ImFont* font = DebugUiHudCondensedFont();
    return font ? font : ImGui::GetFont();
}

ImFont* HudBody()
{
    ImFont* font = DebugUiHudFont();
    return font ? font : ImGui::GetFont();
}

ImFont* HudHeavy()
{
    if (ImFont* font = DebugUiHudHeavyFont())
        return font;
    return HudCondensed();
}

ImVec2 HudTextSize(ImFont* font, float size, const char* text)
{
    if (!font || !text)
        return ImVec2(0, 0);
    ImVec2 s = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
    if (font == DebugUiHudHeavyFont())
        s.x *= 0.9f;
    return s;
}

void HudText(ImDrawList* list, ImFont* font, float size, ImVec2 pos, ImU32 colour, const char* text)
{
    if (!list || !font || !text)
        return;
    // An index is kept, not a pointer, because adding text can reallocate the vertex buffer.
    const int first = list->VtxBuffer.Size;
    list->AddText(font, size, pos, colour, text);
    if (font != DebugUiHudHeavyFont())
        return;
    // Only this text's vertices move, towards its left edge: with pos.x = 100, a vertex at 150
    // lands on 145.
    for (int i = first; i < list->VtxBuffer.Size; ++i)
        list->VtxBuffer[i].pos.x = pos.x + (list->VtxBuffer[i].pos.x - pos.x) * 0.9f;
}
