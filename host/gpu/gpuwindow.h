// The window the game's picture is shown in, as input and menus see it.
#pragma once

#include <SDL3/SDL_video.h>

// The game's window, or null before it exists.
SDL_Window* GpuWindow();
// Window point coordinates to the logical 2D coordinates of HUD and menus; false when no
// conversion is possible.
bool GpuWindowToLogical(SDL_Window* window, float x, float y, float* outX, float* outY);
