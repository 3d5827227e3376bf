#include "game/campaign/portcamera.h"

#include "engine/foundation/configuration.h"
#include "engine/objects/zcamera.h"
#include "game/player/tk3movementcontrol.h"
#include "host/input/actionmanager.h"
#include "host/mods/modrenderhooks.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

bool PortOverlayCoversPicture(ZCAMERA* /*camera*/)
{
    return false;
}

float PortCameraFieldOfView(const ZCAMERA* camera, float fov)
{
    // Only the game's main perspective camera takes the mods' field of view.
    if (!camera || (camera->m_lFlags & (ZCAMERA::kMainCamera | ZCAMERA::kOrthographic)) != ZCAMERA::kMainCamera)
        return fov;
    const float scale = PortModCameraFovScale();
    const float scaled = scale == 1.0f ? fov : SDL_min(2.0f * std::atan(std::tan(fov * 0.5f) * scale), 3.0f);
    return PortModOverrideFov(scaled);
}

namespace {

Action::ZHandle a_PortTurnHor("TurnHor");
Action::ZHandle a_PortTurnVer("TurnVer");

}  // namespace

void PortMouseLook(bool zoom, float* out)
{
    const float h = a_PortTurnHor.Analog() * CConfiguration::m_fMouseSpeed;
    const float v = a_PortTurnVer.Analog() * CConfiguration::m_fMouseSpeed;
    out[0] = CConfiguration::m_bInvertHorizontal[0] ? -h : h;
    out[1] = (CConfiguration::m_bInvertVertical[0] ? -v : v) * 0.05f;
    if (zoom) {
        const float z = PortZoomInputScale();
        out[0] *= 0.18f * z;
        out[1] *= z;
    } else {
        out[0] *= 0.05f;
    }
}

void PortLookSpeed(float* out)
{
    const float speed = CConfiguration::m_fMouseSpeed;
    out[0] = CConfiguration::m_bInvertHorizontal[0] ? -speed : speed;
    out[1] = CConfiguration::m_bInvertVertical[0] ? -speed : speed;
}

float PortZoomInputScale()
{
    if (g_fZoomInputScale > 1.0f || g_fZoomInputScale < 0.1f)
        g_fZoomInputScale = 1.0f;
    return g_fZoomInputScale;
}
