/*
 * Films a moving geom from just above it, looking along its path. Activate notes the player's
 * position, the current time multiplier and the start time, and starts the slow motion. Each
 * UpdateCameraPosition then takes the step since m_vLastPosition as the view direction, adds a
 * swinging roll, and pops the camera mode when the step is zero. Deactivate puts the time
 * multiplier back, so the two calls belong in pairs.
 */
#include "game/player/cameras/tk3camerabullet.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using B = ZTK3CameraBullet;

const RTP::ZPropertyBase s_Start = {nullptr, nullptr, kSaveStream, kMember<&B::m_tStart>};
const RTP::ZPropertyBase s_Mult = {&s_Start, nullptr, kSaveStream, kMember<&B::m_fSavedTimeMultiplier>};
const RTP::ZPropertyBase s_Last = {&s_Mult, nullptr, kSaveStream, kMember<&B::m_vLastPosition>};
const RTP::ZPropertyBase s_Followed = {&s_Last, nullptr, kSaveStream, kMember<&B::m_rFollowed>};

}  // namespace

const RTP::ZPropertyInfo ZTK3CameraBullet::Info = {&s_Followed, &ZTK3CameraBase::Info, "ZTK3CameraBullet"};

void ZTK3CameraBullet::SanitiseLoaded()
{
    ZTK3CameraBase::SanitiseLoaded();
    bool bad = false;
    for (float& v : m_vLastPosition)
        if (!std::isfinite(v) || std::fabs(v) > 1e7f) {
            v = 0.0f;
            bad = true;
        }
    // Deactivate writes this value to the system's time multiplier, so zero, negative and huge
    // values are replaced by normal speed.
    if (!std::isfinite(m_fSavedTimeMultiplier) || m_fSavedTimeMultiplier <= 0.0f || m_fSavedTimeMultiplier > 100.0f) {
        m_fSavedTimeMultiplier = 1.0f;
        bad = true;
    }
    if (bad)
        SDL_Log("camera: saved bullet camera holds values out of range, defaults kept");
}

void ZTK3CameraBullet::Activate()
{
    ZTesker3* player = Tesker();
    if (player) {
        float mat[9];
        // Seeds the last position, so the first view direction runs from the player to the
        // followed geom.
        player->GetRootTM(mat, m_vLastPosition);
    }
    // Read before the time effect starts, so that Deactivate returns to the speed from before it.
    m_fSavedTimeMultiplier = g_pSysInterface ? g_pSysInterface->m_fTimeMultiplier : 1.0f;
    if (player)
        player->ActivateTimeMultEffect(0.005f, 0.1f, 0.8f);
    m_tStart = TIMETYPE(ZTK3Camera::NowTicks());
}

void ZTK3CameraBullet::Deactivate()
{
    if (g_pSysInterface)
        g_pSysInterface->m_fTimeMultiplier = m_fSavedTimeMultiplier;
    if (ZTesker3* player = Tesker())
        player->StopTimeMultEffect();
}

void ZTK3CameraBullet::UpdateCameraPosition(float* mat, float* pos)
{
    ZGEOM* followed = ZGEOM::RefToPtr(static_cast<unsigned long>(m_rFollowed));
    // With nothing to follow, mat and pos stay as the caller passed them.
    if (!followed)
        return;
    float root[9], p[3];
    followed->GetRootTM(root, p);
    // The step has to be taken before the next line overwrites the last position.
    const float v[3] = {p[0] - m_vLastPosition[0], p[1] - m_vLastPosition[1], p[2] - m_vLastPosition[2]};
    std::memcpy(m_vLastPosition, p, sizeof p);
    // One tick adds about 0.0163 radians, so a full swing of the roll takes about 385 ticks,
    // reaching 0.5 radians to either side.
    const double t = double(int64_t(ZTK3Camera::NowTicks()) - int64_t(m_tStart.secs)) * 17100.0 / 1024.0 / 1024.0;
    createmat(mat, v, nullptr);
    // Rolled about its own view.
    const float roll = 0.5f * float(std::sin(t));
    float rolled[9];
    const float c = std::cos(roll), s = std::sin(roll);
    // Rows run z, y, x: the y and x rows turn about z.
    std::memcpy(rolled, mat, sizeof rolled);
    // Reads from mat and writes to rolled, because both new rows need the old y and x rows. The z
    // row, copied above, keeps the view direction.
    for (int i = 0; i < 3; ++i) {
        rolled[3 + i] = c * mat[3 + i] + s * mat[6 + i];
        rolled[6 + i] = -s * mat[3 + i] + c * mat[6 + i];
    }
    std::memcpy(mat, rolled, sizeof rolled);
    pos[0] = p[0];
    pos[1] = p[1] + 3.0f;
    pos[2] = p[2];
    // The geom stopped: the mode ends. The pop places the camera from the next behaviour, and
    // the caller then sets the pose given here, so that pose is handed back. A pop that comes
    // back to this camera (a stack with nothing below it) does not pop again.
    if (v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f && !m_bPopping) {
        if (ZTK3Camera* main = MainCamera()) {
            // The pop can lead back into this method while the geom is still at rest; the flag
            // stops a second pop from inside the first.
            m_bPopping = true;
            main->PopCameraMode(ZTK3Camera::eKeep);
            m_bPopping = false;
            if (ZCAMERA* camera = CameraGeom())
                camera->GetRootTM(mat, pos);
        }
    }
}
