#include "game/campaign/portcamera.h"

bool PortOverlayCoversPicture(ZCAMERA* /*camera*/)
{
    return false;
}

float PortCameraFieldOfView(const ZCAMERA* /*camera*/, float fov)
{
    return fov;
}
