// The game window's icon: a PNG of our own stored in the program, decoded with libpng.
#pragma once

#include <SDL3/SDL_video.h>

// Sets the icon; false (one log line) when it cannot be decoded or set.
bool GpuSetWindowIcon(SDL_Window* window);
