/*
 * Puts the view at the player's eyes, with the heading taken from the player's root and the pitch
 * kept by the behaviour. Activation takes over from the mode just left: unless that was the
 * dialog, the player is turned towards the old look-at point and the pitch is derived from it. It
 * also pushes a field of view, which deactivation pops. After that, input changes the pitch, and
 * the position update combines pitch, root and focal point into a matrix and an eye position.
 */
#include "game/player/cameras/tk3camera1stperson.h"

#include "engine/foundation/zmathinterp.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/geomproperty.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"
#include "host/frametiming.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using RTP::kMember;
using RTP::kSaveStream;

// The active flag is saved but m_bFovPushed is not. After a load with the flag set, Activate skips
// the takeover from the old mode yet still pushes the field of view.
const RTP::ZPropertyBase s_Active = {nullptr, nullptr, kSaveStream, kMember<&ZTK3Camera1stPerson::m_bActive>};

constexpr float kPi = 3.14159265f;
constexpr float kDeg = 0.017453292f;

}  // namespace

const RTP::ZPropertyInfo ZTK3Camera1stPerson::Info = {&s_Active, &ZTK3CameraBase::Info, "ZTK3Camera1stPerson"};

void ZTK3Camera1stPerson::GetCameraRotVector(float* out)
{
    out[0] = 0.0f;
    out[1] = 0.0f;
    out[2] = 1.0f;
    if (ZCAMERA* camera = CameraGeom()) {
        float mat[9], pos[3];
        camera->GetRootTM(mat, pos);
        std::memcpy(out, mat, 3 * sizeof(float));
    }
}

void ZTK3Camera1stPerson::Activate()
{
    if (!m_bActive) {
        // The pitch must be level before sampling, because FirstPersonPose reads it to place the
        // eye from which the new angles are measured. Coming from the dialog mode it simply stays
        // 0.
        m_fAnglePitch = 0.0f;
        ZTK3Camera* main = MainCamera();
        if (main && main->m_OldCameraData.m_eCameraMode != ZTK3Camera::eDialog)
            SampleViewPosition();
        const int left = main ? main->m_OldCameraData.m_eCameraMode : 0;
        const float* o = main ? main->m_OldCameraData.m_vPoseOffset : m_vPoseOffset;
        ZTesker3* player = Tesker();
        if (left == ZTK3Camera::eConsole) {
            float offset[3] = {o[0], o[1], o[2]};
            if (player && player->IsCrouchSneakingMode(true)) {
                // An offset within 3 of the console stance's value counts as settled and switches
                // to the first-person one at once: -30 is 2 away from -32 and becomes -55. A value
                // such as -20 is still in transit, so it is carried over and eased by
                // AddPoseOffset.
                if (player->IsCrouchingMode(true) && std::fabs(o[1] + 32.0f) < 3.0f)
                    std::memcpy(offset, s_FirstPersonCrouchOffset, sizeof offset);
                else if (!player->IsCrouchingMode(true) && std::fabs(o[1] + 12.0f) < 3.0f)
                    std::memcpy(offset, s_FirstPersonSneakOffset, sizeof offset);
            } else if (std::fabs(o[1]) < 3.0f) {
                offset[0] = offset[1] = offset[2] = 0.0f;
            }
            std::memcpy(m_vPoseOffset, offset, sizeof offset);
        } else if (left == ZTK3Camera::eFirstPerson) {
            std::memcpy(m_vPoseOffset, o, sizeof m_vPoseOffset);
        }
    }
    // One view pushed per activation the controller pairs with a deactivation; the engine may
    // activate the camera again (or deactivate it twice) and must not stack or drop views.
    if (ZTK3Camera* main = MainCamera(); main && !m_bFovPushed)
        m_bFovPushed = main->PushCameraFov(float(g_i1stPersonFOV));
    m_bActive = true;
}

void ZTK3Camera1stPerson::Deactivate()
{
    if (ZTK3Camera* main = MainCamera(); main && m_bFovPushed)
        main->PopCameraFov();
    m_bFovPushed = false;
    m_bActive = false;
}

void ZTK3Camera1stPerson::UpdateInput()
{
    float turn[3];
    ReadTurnInput(turn);
    ZTesker3* player = Tesker();
    // Positive pitch looks down, so the obstacle movement narrows only the downward limit. A pitch
    // of 60 degrees is pulled back to 55 on the first update in that movement.
    const float hi = player && player->MovementId() == ZTesker3::kMovePassObstacle ? 55.0f * kDeg : 70.0f * kDeg;
    m_fAnglePitch = std::clamp(m_fAnglePitch + turn[1] * 0.04f, -70.0f * kDeg, hi);
}

void ZTK3Camera1stPerson::AddPoseOffset(float* point)
{
    ZTesker3* player = Tesker();
    const float zero[3] = {};
    const float* target = nullptr;
    float blend = 0.0f;
    // Crouching is tested first because the crouch-sneak test can hold as well, as Activate's
    // nested checks show.
    if (player && player->IsCrouchingMode(true)) {
        target = s_FirstPersonCrouchOffset;
        blend = PS2FrameLerp(0.05f);
    } else if (player && player->IsCrouchSneakingMode(true)) {
        target = s_FirstPersonSneakOffset;
        blend = PS2FrameLerp(0.1f);
    } else if (m_vPoseOffset[0] != 0.0f || m_vPoseOffset[1] != 0.0f) {
        target = zero;
        blend = PS2FrameLerp(0.4f);
    }
    if (target)
        vpul(m_vPoseOffset, m_vPoseOffset, target, blend);
    for (int i = 0; i < 3; ++i)
        point[i] += m_vPoseOffset[i];
}

void ZTK3Camera1stPerson::FirstPersonPose(float* mat, float* pos, int mode)
{
    ZTesker3* player = Tesker();
    if (!player)
        return;
    float r[9], p[3];
    player->GetRootTM(r, p);
    float v[3], turned[3];
    CameraCalcRotVector(v, 0.0f, m_fAnglePitch, 0.0f);
    vmmul(turned, v, r);
    // The player's root z axis points away from where the body faces (SampleViewPosition builds it
    // from the reversed direction), so the vector is negated to look forwards.
    for (float& c : turned)
        c = -c;
    createmat(mat, turned, nullptr);
    // The cap applies to the eye's displacement only; the view itself goes on tilting beyond 50
    // degrees.
    const float d = std::min(m_fAnglePitch, 50.0f * kDeg);
    const bool scope = mode == ZTK3Camera::eScope;
    const float h = scope ? 5.0f : g_CamFrontBack;
    float focal[3];
    GetCameraFocalPoint(focal, false);
    const float rel[3] = {focal[0] - p[0], focal[1] - p[1], focal[2] - p[2]};
    float q[3];
    vmtmul(q, rel, r);
    // The offset is applied in the player's own frame, so it turns with the body. With the default
    // tunables outside the scope, level pitch gives 42 - 15 - 80 + 15 = -38; at 50 degrees down it
    // is about -58.7, with the eye moved about -11.5 along z.
    q[1] += (scope ? -30.0f : 42.0f - g_CamFrontBack - 80.0f) + std::cos(d) * h + g_CamHeight * std::sin(d);
    q[2] += (scope ? 15.0f : 0.0f) - h * std::sin(d);
    vmmul(pos, q, r);
    for (int i = 0; i < 3; ++i)
        pos[i] += p[i];
}

void ZTK3Camera1stPerson::UpdateCameraPosition(float* mat, float* pos)
{
    FirstPersonPose(mat, pos, MainCamera() ? MainCamera()->GetCameraMode() : 0);
    // Looking down bends the body's head with the view, fully at 50 degrees.
    const float down = std::min(m_fAnglePitch, 50.0f * kPi / 180.0f);
    // The value scales linearly, so 25 degrees down gives 12.5 and 50 or more gives 25. Level or
    // upward pitch does not write it.
    if (ZTesker3* player = Tesker(); player && down > 0.0f)
        player->m_fLookDownAnimValue = down / (50.0f * kPi / 180.0f) * 25.0f;
}

void ZTK3Camera1stPerson::SampleViewPosition()
{
    ZTK3Camera* main = MainCamera();
    ZTesker3* player = Tesker();
    if (!main || !player)
        return;
    const ZTK3Camera::SOldCameraData& old = main->m_OldCameraData;
    // The height is dropped so that the player turns about the vertical only and stays upright.
    // With a look-at point straight above or below there is no heading, and the player keeps the
    // present one.
    float facing[3] = {-(old.m_vCurrentLookAtPoint[0] - old.m_vPos[0]), 0.0f,
                       -(old.m_vCurrentLookAtPoint[2] - old.m_vPos[2])};
    if (vlen(facing) > 1e-4f) {
        float r[9], p[3];
        player->GetRootTM(r, p);
        createmat(r, facing, nullptr);
        NormalizeMat(r);
        player->SetRootTMParent(r, p);
    }
    float mat[9], at[3];
    FirstPersonPose(mat, at, main->GetCameraMode());
    float v[3] = {old.m_vCurrentLookAtPoint[0] - at[0], old.m_vCurrentLookAtPoint[1] - at[1],
                  old.m_vCurrentLookAtPoint[2] - at[2]};
    vnorm(v);
    // The range checks keep rounding in the normalised vector from making asin or acos return NaN.
    // A point 100 ahead and 100 below the eye gives v[1] = -0.707 and a pitch of +45 degrees.
    m_fAnglePitch = v[1] > 1.0f ? -kPi / 2 : v[1] < -1.0f ? kPi / 2 : -std::asin(v[1]);
    m_fAngleYaw = v[2] > 1.0f ? 0.0f : v[2] < -1.0f ? kPi : std::acos(v[2]);
}
