// The names of the emulated console pad's 16 buttons and 4 axes, shared by the game-controller
// device, the input script and the prompts.
#pragma once

#include "host/input/inputdevice.h"

// Tables for the device (ending with a null name).
const ZInputDevice::CtrlInfo* PadButtonNames();
const ZInputDevice::CtrlInfo* PadAxisNames();
// The button of a name, any case ("left2" 0 ... "left" 15); -1 for anything else.
int PadButtonFromName(const char* name);
// The axis of a name, any case ("leftx" 0 ... "righty" 3); -1 for anything else.
int PadAxisFromName(const char* name);
// The name of button 0..15, else null.
const char* PadButtonName(int button);
