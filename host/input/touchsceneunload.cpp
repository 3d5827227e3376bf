#include "host/input/touchsceneunload.h"

// The touch controls keep no menu taps or windows yet: nothing to forget.
void TouchControlsSceneUnload() {}
