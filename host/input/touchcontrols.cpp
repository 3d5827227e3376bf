#include "host/input/touchcontrols.h"

#include "host/input/touchcore.h"

// Not shown yet: the controls stay inactive until finger events and the frame step reach the core.
bool TouchControlsActive()
{
    return false;
}

// Takes no event yet.
bool TouchControlsHandleEvent(const SDL_Event& /*event*/, SDL_Window* /*window*/)
{
    return false;
}

// Does not step the core yet.
void TouchControlsBeginFrame(SDL_Window* /*window*/) {}

void TouchControlsApply(bool buttons[16], float axes[4])
{
    if (TouchControlsActive())
        TouchControlsCoreSample(buttons, axes, nullptr, nullptr);
}

void TouchControlsNotifyGamepadConnected(bool connected)
{
    TouchControlsCoreSetGamepadConnected(connected);
}

void TouchControlsNotifyExternalInput()
{
    TouchControlsCoreSetExternalInput(true);
}

void TouchControlsReset()
{
    TouchControlsCoreReset();
}
