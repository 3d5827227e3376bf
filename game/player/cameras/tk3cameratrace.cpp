// The camera's frame trace (KELVANE_TRACE_CAMERA): one line a frame with the mode, the current
// behaviour's angles, the follow camera's distance and focal point, and the camera object's
// field of view, position and matrix (its z, y and x rows as stored).
#include "game/player/cameras/tk3camera.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zcamera.h"
#include "game/player/cameras/tk3cameraconsole.h"

#include <SDL3/SDL_log.h>

void ZTK3Camera::TraceFrame()
{
    if (!EnvSwitchOn("KELVANE_TRACE_CAMERA") || !m_pCurrentCamera)
        return;
    float mat[9], pos[3];
    mreset(mat);
    pos[0] = pos[1] = pos[2] = 0.0f;
    if (ZCAMERA* object = Camera())
        object->GetRootTM(mat, pos);
    const float dist = m_pCameraConsole ? m_pCameraConsole->m_fCameraDist : 0.0f;
    const float* focal = m_pCameraConsole ? m_pCameraConsole->m_vFocalPoint : pos;
    ZCAMERA* camera = Camera();
    const float fov = camera ? camera->m_fFOV : 0.0f;
    SDL_Log("camera trace %u: mode %d yaw %.6f pitch %.6f dist %.4f focal %.4f %.4f %.4f fov %.6f pos %.4f %.4f %.4f "
            "mat %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f",
            m_lTracedFrames++, GetCameraMode(), double(m_pCurrentCamera->m_fAngleYaw),
            double(m_pCurrentCamera->m_fAnglePitch), double(dist), double(focal[0]), double(focal[1]),
            double(focal[2]), double(fov), double(pos[0]), double(pos[1]), double(pos[2]), double(mat[0]),
            double(mat[1]), double(mat[2]), double(mat[3]), double(mat[4]), double(mat[5]), double(mat[6]),
            double(mat[7]), double(mat[8]));
}
