#include "game/player/tk3eventcamera.h"

#include "engine/foundation/sysinterface.h"

int ZTK3CameraEventCameraClass::m_iHidden = 0;
int ZTK3CameraEventCameraClass::m_iRunning = 0;
int ZTK3CameraEventCameraClass::m_iLastHandle = 0;
int ZTK3CameraEventCameraClass::m_iRunningType = 0;
unsigned long ZTK3CameraEventCameraClass::m_rRunningGeom = 0;
float ZTK3CameraEventCameraClass::m_fDeactivateTime = 0.0f;

namespace {

float EventNow()
{
    return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

}  // namespace

float ZTK3CameraEventCameraClass::Duration(int type)
{
    switch (type) {
    case kEventBomb:
        return 4.0f;
    case kEventActorFall:
    case kEventSecurityCamera:
        return 10.0f;
    default:
        return 0.0f;
    }
}

int ZTK3CameraEventCameraClass::PushEvent(unsigned long geom, int type)
{
    if (IsEventCameraRunning())
        return 0;
    m_iRunning = ++m_iLastHandle;
    m_iRunningType = type;
    m_rRunningGeom = geom;
    const float duration = Duration(type);
    m_fDeactivateTime = duration > 0.0f ? EventNow() + duration : 0.0f;
    return m_iRunning;
}

bool ZTK3CameraEventCameraClass::IsEventCameraRunning()
{
    if (m_iRunning == 0)
        return false;
    // A security camera's view ends once its time has passed, the others once it is reached.
    const float now = EventNow();
    if (m_fDeactivateTime > 0.0f &&
        (m_iRunningType == kEventSecurityCamera ? now > m_fDeactivateTime : now >= m_fDeactivateTime))
        m_iRunning = 0;
    return m_iRunning != 0;
}
