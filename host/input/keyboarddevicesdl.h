// The keyboard device on SDL: 512 digital controls numbered by SDL scancode, named by the
// engine's key names ("a", "f1", "num0", "space", "lctrl" ...).
#pragma once

#include "host/input/inputdevice.h"

class ZKeyboardDeviceSDL : public ZInputDevice {
public:
    ZKeyboardDeviceSDL();

    bool Connected() override { return true; }
    // Samples every key: nothing while the overlay wants the keyboard, only the arrows and
    // Escape during menu text input, never a remapped key; otherwise SDL's state or the script's.
    void Update() override;

    // The key-name table shared by all keyboard devices.
    static const CtrlInfo* KeyNames();

    uint8_t m_bAnyKeyDown = 0;
};
