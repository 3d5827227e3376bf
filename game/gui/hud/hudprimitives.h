// The HUD drawing kit on ImGui draw lists: colours with an alpha of 0 to 1, the HUD fonts, text
// (the heavy font squeezed to 90 % width) and the translucent band with red edges.
#pragma once

#include <imgui.h>

#include <cstdint>

// 0xRRGGBB with the alpha int(clamp(a, 0, 1) x 255).
ImU32 HudColor(uint32_t rgb, float alpha);
// A dark band from min to max (alpha 0.82 a) with red edges of the given height at its top and
// bottom (alpha a).
void HudBand(ImDrawList* list, ImVec2 min, ImVec2 max, float edge, float alpha);
// The debug overlay's condensed and body HUD fonts, else ImGui's current font; the heavy font,
// else the condensed one, else ImGui's current font.
ImFont* HudCondensed();
ImFont* HudBody();
ImFont* HudHeavy();
// ImGui's text size; 90 % of the width in the heavy font.
ImVec2 HudTextSize(ImFont* font, float size, const char* text);
// Draws text with its top-left corner at pos (squeezed to 90 % width in the heavy font).
void HudText(ImDrawList* list, ImFont* font, float size, ImVec2 pos, ImU32 colour, const char* text);
