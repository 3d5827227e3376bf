// The input system as the engine sees it. So far its flags word (bit 0 is gamepad mode, the
// engine option GamepadMode) and the per-frame update; devices and tables are not here yet.
#pragma once

class ZSysInput {
public:
    enum : unsigned { kFlagGamepadMode = 1u };

    virtual ~ZSysInput() = default;
    // Reads the input devices for this frame (there are none yet).
    virtual void Update() {}
    // Resets the devices' tables (there are no devices yet).
    virtual void ResetTables(bool /*all*/) {}

    static unsigned m_lFlags;
};
