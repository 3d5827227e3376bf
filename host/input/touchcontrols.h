// The on-screen touch controls as the input system's devices, the event router, the renderer,
// the overlay and the mods call them.
#pragma once

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_video.h>

// True when touch is supported (KELVANE_TOUCH_CONTROLS or the override).
bool TouchControlsSupported();
// True when the touch controls are shown and used.
bool TouchControlsActive();
// True when the event was consumed.
bool TouchControlsHandleEvent(const SDL_Event& event, SDL_Window* window);
// The per-frame entry, with the game window or the window with keyboard focus.
void TouchControlsBeginFrame(SDL_Window* window);
// Fills zeroed buffers of 16 buttons and 4 axes with the touch sample.
void TouchControlsApply(bool buttons[16], float axes[4]);
// True when touch is active and the last sample drove the camera directly.
bool TouchControlsDirectLookActive();
// True when the touch INSTINCT control was held or latched at the last sample and the pair is
// the instinct mod's "instinct" binding.
bool TouchControlsModBindingHeld(const char* modId, const char* binding);
void TouchControlsNotifyGamepadConnected(bool connected);
void TouchControlsNotifyExternalInput();
// Releases a pending menu click, resets the core and clears the frame flags.
void TouchControlsReset();
