// The layout editor of the touch controls, run inside the launcher's ImGui window.
#pragma once

#include <imgui.h>

#include <SDL3/SDL_video.h>

// Draws and runs the editor for one frame; true on the frame "Done" is pressed.
bool TouchControlsEditLayout(SDL_Window* window);
// An ImGui button of the given size with an icon: 0 left, 1 right, 2 up, 3 down triangle, 4 plus,
// 5 minus, 6 three bars, 7 waste bin. A colour other than 0 becomes the button's colour.
bool EditIconButton(const char* id, int icon, ImU32 colour, float width, float height);
