// ZTK3Camera: the player's camera controller, a base camera event. For now only what every
// camera derived from the base camera must give: its focal point, focal offset and position (the
// camera object's own), and its stack of camera modes; the modes themselves and the dialogue
// camera are not here yet.
#pragma once

#include "engine/events/basecamera.h"

class ZTK3Camera : public ZBaseCamera {
public:
    bool Is1stPerson() override { return false; }
    // The camera object's world position.
    void GetFocalPos(float* out) override;
    // No offset from the focal point.
    void GetFocalOffset(float* out) override;
    void GetCameraPosition(float* out) override;

    // The mode stack: the current mode is the top (0 with an empty stack); a full stack keeps
    // its top.
    static constexpr int kMaxModes = 8;
    void PushCameraMode(int mode);
    // Pops the top (mode 0) or the given mode's topmost entry.
    void PopCameraMode(int mode);
    int GetCameraMode() const { return m_nModes ? m_aModes[m_nModes - 1] : 0; }

    int m_aModes[kMaxModes] = {};
    int m_nModes = 0;
};
