// The mods' HUD layer: once per overlay frame, before the mods' windows, the runtime's own
// overlays (weather, flashlight glow, scan lines, ghost names, ally and enforcer markers, the
// contract panel, the action prompt, the dialogue line) and then the mods' "hud_draw" listeners,
// all in the background draw list in HUD coordinates (the game picture's top-left is 0, 0).
#pragma once

#include <imgui.h>

struct SModAiTag;
struct SModContract;
struct SHudPicture;

// Whether the pass has anything to draw (also asked before the overlay makes an ImGui context).
bool ModRuntimeHudWanted();
// The pass.
void ModRuntimeHudDraw();

// Pieces of the pass, each drawing into `list` for the picture.
void ModHudDrawWeather(ImDrawList* list, const SHudPicture& picture);
void ModHudDrawMarker(ImDrawList* list, const SHudPicture& picture, const SModAiTag& tag, ImVec2 at);
void ModHudDrawContract(ImDrawList* list, const SHudPicture& picture, const SModContract& contract);
