// The on-screen touch controls as the input system's devices and event router call them.
#pragma once

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_video.h>

// True when the touch controls are shown and used.
bool TouchControlsActive();
// True when the event was consumed.
bool TouchControlsHandleEvent(const SDL_Event& event, SDL_Window* window);
// The per-frame entry, with the game window or the window with keyboard focus.
void TouchControlsBeginFrame(SDL_Window* window);
// Fills zeroed buffers of 16 buttons and 4 axes with the touch sample.
void TouchControlsApply(bool buttons[16], float axes[4]);
void TouchControlsNotifyGamepadConnected(bool connected);
void TouchControlsNotifyExternalInput();
void TouchControlsReset();
