// Starting SDL's video subsystem. Without a display, every start probes each video driver in
// turn (loading and unloading its libraries) and fails the same way: a start that failed is not
// tried again while the driver choice and the display variables stay as they were.
#pragma once

// SDL_InitSubSystem(SDL_INIT_VIDEO), or false at once with the first failure's SDL error when
// an earlier start under the same driver hint and display variables failed.
bool VideoStart();
