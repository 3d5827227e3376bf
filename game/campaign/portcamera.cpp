#include "game/campaign/portcamera.h"

#include "host/mods/modrenderhooks.h"

#include <cmath>

bool PortOverlayCoversPicture(ZCAMERA* /*camera*/)
{
    return false;
}

float PortCameraFieldOfView(const ZCAMERA* /*camera*/, float fov)
{
    const float scale = PortModCameraFovScale();
    const float scaled = scale == 1.0f ? fov : 2.0f * std::atan(std::tan(fov * 0.5f) * scale);
    return PortModOverrideFov(scaled);
}
