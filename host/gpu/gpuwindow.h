// The window the game's picture is shown in, as input and menus see it, and the conversions
// between its point coordinates and the logical 512 x 448 screen (widened on wide windows).
#pragma once

#include <SDL3/SDL_video.h>

// The game's window, or null when there is none with a swapchain.
SDL_Window* GpuWindow();
// Window point coordinates to the logical 2D coordinates of HUD and menus; false when the point
// lies outside the picture (in the black bars) or a size is not available.
bool GpuWindowToLogical(SDL_Window* window, float x, float y, float* outX, float* outY);
// The inverse; false when sizes are not available or the logical width is not positive.
bool GpuLogicalToWindow(SDL_Window* window, float lx, float ly, float* outX, float* outY);
