// HUD icons and glyphs on ImGui draw lists: c is the centre, r the size, a an alpha of 0 to 1
// (clamped). Facings are in radians, 0 pointing up the screen.
#pragma once

#include <imgui.h>

#include <cstdint>

void HudIconPointOfInterest(ImDrawList* list, ImVec2 c, float r, float a);
void HudGlyphAlert(ImDrawList* list, ImVec2 c, float size, ImU32 colour);
void HudIconExit(ImDrawList* list, ImVec2 c, float r, float a);
void HudIconTarget(ImDrawList* list, ImVec2 c, float r, float a);
void HudIconPerson(ImDrawList* list, ImVec2 c, float r, uint32_t rgb, float facing, bool outlineOnly, float a);
void HudIconTesker(ImDrawList* list, ImVec2 c, float r, float facing, float a);
void HudGlyphTrespass(ImDrawList* list, ImVec2 c, float size, ImU32 colour);
void HudGlyphHealth(ImDrawList* list, ImVec2 c, float size, ImU32 colour);
