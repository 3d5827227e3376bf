// ZTK3Camera: the player's camera controller, a base camera event. For now only what every
// camera derived from the base camera must give: its focal point, focal offset and position (the
// camera object's own); its camera modes, dialogue camera and mode stack are not here yet.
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
};
