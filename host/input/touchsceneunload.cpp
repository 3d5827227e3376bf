/*
 * Clears the remembered menu press, so no later release follows it.
 */
#include "host/input/touchsceneunload.h"

#include "host/input/touchglue.h"

void TouchControlsSceneUnload()
{
    TouchMenuClickForget();
}
