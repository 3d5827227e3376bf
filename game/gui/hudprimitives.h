// The HUD's drawing primitives on ImGui draw lists: colours, the translucent band and text in
// the HUD's condensed font.
#pragma once

#include <imgui.h>

#include <cstdint>

// Packs 0xRRGGBB and an alpha of 0 to 1 into an ImGui colour.
ImU32 HudColor(uint32_t rgb, float alpha);
// A dark translucent band with a coloured top edge of the given width.
void HudBand(ImDrawList* list, ImVec2 min, ImVec2 max, float edge, float alpha);
// The condensed HUD font; ImGui's current font while it is not loaded.
ImFont* HudCondensed();
ImVec2 HudTextSize(ImFont* font, float size, const char* text);
// Draws text with its top-left corner at pos.
void HudText(ImDrawList* list, ImFont* font, float size, ImVec2 pos, ImU32 colour, const char* text);
