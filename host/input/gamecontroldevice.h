// The base of game controllers: a device of type 2 with a radial stick dead zone and its own
// rumble-effect player.
#pragma once

#include "host/input/inputdevice.h"

class ZHapticsBase;

class ZGameControlDevice : public ZInputDevice {
public:
    ZGameControlDevice();
    ~ZGameControlDevice() override;

    bool StartHaptic(unsigned effect, float delay, float scale, bool background) override;
    void StopHaptics() override;
    void SetRumbleBGPitch(float low, float high) override;
    // Runs the rumble player once (each controller update).
    void UpdateHaptics();
    // Inside the dead zone the stick reads (0, 0); beyond it the magnitude is stretched from 0
    // at the edge to 1 at full deflection, the direction kept; longer vectors become unit length.
    void ApplyDeadZone(float* x, float* y) const;

    float m_fDeadZone = 0.0f;
    ZHapticsBase* m_pHaptics = nullptr;
};
