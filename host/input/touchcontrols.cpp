#include "host/input/touchcontrols.h"

// The touch controls are not built yet: they are never active, take no event and press nothing.

bool TouchControlsActive()
{
    return false;
}

bool TouchControlsHandleEvent(const SDL_Event& /*event*/, SDL_Window* /*window*/)
{
    return false;
}

void TouchControlsBeginFrame(SDL_Window* /*window*/) {}

void TouchControlsApply(bool /*buttons*/[16], float /*axes*/[4]) {}

void TouchControlsNotifyGamepadConnected(bool /*connected*/) {}

void TouchControlsNotifyExternalInput() {}

void TouchControlsReset() {}
