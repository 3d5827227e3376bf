/*
 * Adapts the camera and the look controls to the desktop settings and to mods. A field of view
 * passes through PortCameraFieldOfView, which scales it only in the player's own view and then
 * lets a mod override it. Mouse look reads the turn actions and applies speed, inversion and, when
 * zoomed, the zoom scale. The overlay test tells whether the current overlay covers the whole
 * widescreen picture.
 */
#include "game/campaign/portcamera.h"

#include "engine/foundation/configuration.h"
#include "engine/objects/zcamera.h"
#include "game/campaign/tk3gamedata.h"
#include "engine/foundation/sharedcom.h"
#include "engine/scene/enginedatabase.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/cameras/tk3overlaycamera.h"
#include "game/player/tesker3.h"
#include "game/player/tk3movementcontrol.h"
#include "host/gpu/gpudevice.h"
#include "host/settings.h"
#include "host/input/actionmanager.h"
#include "host/mods/modrenderhooks.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

bool PortOverlayCoversPicture(ZCAMERA* camera)
{
    if (!GpuView().m_bWidescreen || !camera || !camera->IsA<ZTK3OverlayCameraClass>())
        return false;
    switch (static_cast<ZTK3OverlayCameraClass*>(camera)->m_eCurrentType) {
    case ZTK3OverlayCameraClass::eBinoculars:
    case ZTK3OverlayCameraClass::eKeyhole:
    case ZTK3OverlayCameraClass::eCloset: return true;
    case ZTK3OverlayCameraClass::eSniper: {
        // A centred scope draws in the middle of the picture and leaves its sides alone.
        int useCenter = 0;
        CSharedCom* store = g_pEngineData ? g_pEngineData->GetSceneCom() : nullptr;
        // Without a store or a "USECENTER" value the scope counts as covering the picture.
        return !(store && store->GetVal("USECENTER", &useCenter) && useCenter != 0);
    }
    default: return false;
    }
}

float PortFieldOfViewScaled(float fov, int32_t setting, float modScale)
{
    if (setting == kPortConsoleFieldOfView && modScale == 1.0f)
        return fov;
    const float k = setting == kPortConsoleFieldOfView
                        ? modScale
                        : modScale * std::tan(float(setting) * 0.5f * kPortDegreesToRadians) / std::tan(kPortConsoleHalfAngle);
    // The tangent of the half angle is scaled, not the angle, so the picture's extent grows
    // evenly: 1.0 radian with k = 2 becomes about 1.66, not 2. The limit of 3.0 keeps the result
    // below pi, where the tangent breaks down.
    return SDL_min(2.0f * std::atan(std::tan(fov * 0.5f) * k), 3.0f);
}

bool PortCameraIsPlayersView(const ZCAMERA* camera)
{
    const auto* game = dynamic_cast<const ZTK3GameData*>(g_pGameData);
    ZTesker3* player = game ? game->m_pTesker : nullptr;
    // The camera must be the controller's own; scope mode and cut sequences don't count, so they
    // keep their field of view.
    if (!camera || !player || !player->m_pCameraController || player->m_pCameraController->Camera() != camera)
        return false;
    const int mode = player->CameraMode();
    return !player->IsInCutsequence() && (mode == ZTesker3::kCameraModeConsole || mode == ZTesker3::kCameraModeFirstPerson);
}

float PortCameraFieldOfView(const ZCAMERA* camera, float fov)
{
    // Only the game's main perspective camera can take another field of view.
    if (!camera || (camera->m_lFlags & (ZCAMERA::kMainCamera | ZCAMERA::kOrthographic)) != ZCAMERA::kMainCamera)
        return fov;
    const SSettingsSDL* settings = Settings();
    const int32_t setting = settings ? settings->m_lFieldOfView : kPortConsoleFieldOfView;
    const float scale = PortModCameraFovScale();
    float result = fov;
    if ((setting != kPortConsoleFieldOfView || scale != 1.0f) && PortCameraIsPlayersView(camera))
        result = PortFieldOfViewScaled(fov, setting, scale);
    // Applied even when no scaling took place, so a mod can also reach the main camera outside the
    // player's view.
    return PortModOverrideFov(result);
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
    // The vertical value already carries its 0.05; the horizontal one gets 0.18 when zoomed and
    // 0.05 otherwise. With both inputs at 1 and a zoom scale of 0.5, the outputs are 0.09 and
    // 0.025.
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
    // A scale outside 0.1 to 1 is ignored, not clamped: 0.05 gives 1, while 0.5 stays.
    return g_fZoomInputScale > 1.0f || g_fZoomInputScale < 0.1f ? 1.0f : g_fZoomInputScale;
}
