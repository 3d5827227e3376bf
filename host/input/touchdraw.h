// Painting the touch controls with ImGui draw lists: sticks, round and pill controls, banners,
// context pills, icons and ripples. The layout editor uses the same painters.
#pragma once

#include "host/input/touchcore.h"

#include <imgui.h>

#include <cstdint>

constexpr uint32_t kTouchWarmWhite = 0xF2EEE6;
constexpr uint32_t kTouchNearBlack = 0x060607;
constexpr uint32_t kTouchRed = 0xC81822;
constexpr uint32_t kTouchGold = 0xEECA4C;

// Paints everything for the current frame on ImGui's foreground draw list.
void TouchControlsDraw();
// The setting's opacity as drawing uses it (0.2 to 1).
float TouchDrawOpacity(float setting);
// Paints a snapshot with the given opacity.
void TouchDrawSnapshot(ImDrawList* list, const STouchRenderSnapshotSDL& snapshot, float opacity);

void DrawThumbstick(ImDrawList* list, const STouchStickStateSDL& stick, float opacity, bool vesprin);
void DrawCircleTouchButton(ImDrawList* list, const STouchButtonRectSDL& button, float press, float opacity,
                           const STouchRenderSnapshotSDL& snapshot);
void DrawPillTouchButton(ImDrawList* list, const STouchButtonRectSDL& button, float press, float opacity,
                         bool vesprin);
void DrawModeBannerHint(ImDrawList* list, const STouchViewportSDL& viewport, const char* text, float opacity);
void DrawContextPill(ImDrawList* list, const char* text, ImU32 accent, float centreX, float bottomY, float size,
                     float alpha);
// Fills any simple polygon; fewer than three points draw nothing. The points may be reordered.
void FillPolygon(ImDrawList* list, ImVec2* points, int count, ImU32 colour);

// Icons centred on c with size s in colour col; line icons take a line width w.
void DrawIconReticle(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w);
void DrawIconStrike(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w);
void DrawIconInventory(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w);
void DrawIconAction(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w, bool dots);
void DrawIconPickup(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w);
void DrawIconSneak(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w);
void DrawIconReload(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w);
void DrawIconHolster(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w, bool exitForm);
void DrawIconDrop(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w);
void DrawIconThrow(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w);
void DrawIconInstinct(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w);
// Kind 0 up, 1 right, 2 down, otherwise left.
void DrawIconChevron(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w, int kind);
void DrawVesprinCrouch(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w);
void DrawVesprinSyringe(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w);
void DrawVesprinFist(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w);
void DrawVesprinDisguise(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w);
void DrawVesprinInteract(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w);
void DrawVesprinHand(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w, bool grabbing);
void DrawVesprinPistol(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w);
void DrawVesprinEye(ImDrawList* l, ImVec2 c, float s, ImU32 col, float w);
