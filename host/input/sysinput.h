// The input system as the engine sees it. So far only its flags word: bit 0 is gamepad mode
// (the engine option GamepadMode). Devices, tables and updates are not here yet.
#pragma once

class ZSysInput {
public:
    enum : unsigned { kFlagGamepadMode = 1u };
    static unsigned m_lFlags;
};
