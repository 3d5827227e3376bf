/*
 * Holds two ready camera poses for a conversation and hands out the one selected by m_iShown.
 * Setup and Switch do the work: they store the speakers, and CalcCameraPoses turns them into poses
 * through SpeakerPoint and the DialogCamera functions. UpdateCameraPosition just copies the
 * result, so the view does not follow speakers who move until the poses are worked out again.
 * Activate and Deactivate change the field of view and leave the poses alone, so Setup has to
 * supply them.
 */
#include "game/player/cameras/tk3cameradialogview.h"

#include "engine/actors/iklnkobj.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/cameras/tk3cameradialogposes.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using D = ZTK3CameraDialog;

// Each entry points to the one defined above it, so the chain starts at s_DcActive. m_iShown and
// m_iPair are not part of it.
const RTP::ZPropertyBase s_DcSpare = {nullptr, nullptr, kSaveStream, kMember<&D::m_afSpare>};
const RTP::ZPropertyBase s_DcPosePos = {&s_DcSpare, nullptr, kSaveStream, kMember<&D::m_avPose>};
const RTP::ZPropertyBase s_DcPoseMat = {&s_DcPosePos, nullptr, kSaveStream, kMember<&D::m_amPose>};
const RTP::ZPropertyBase s_DcWork = {&s_DcPoseMat, nullptr, kSaveStream, kMember<&D::m_avWork>};
const RTP::ZPropertyBase s_DcB = {&s_DcWork, nullptr, kSaveStream, kMember<&D::m_rSpeakerB>};
const RTP::ZPropertyBase s_DcA = {&s_DcB, nullptr, kSaveStream, kMember<&D::m_rSpeakerA>};
const RTP::ZPropertyBase s_DcActive = {&s_DcA, nullptr, kSaveStream, kMember<&D::m_bActive>};

}  // namespace

const RTP::ZPropertyInfo ZTK3CameraDialog::Info = {&s_DcActive, &ZTK3CameraBase::Info, "ZTK3CameraDialog"};

// The field of view pushed here is popped in Deactivate, so the two calls must stay paired.
void ZTK3CameraDialog::Activate()
{
    m_bActive = true;
    if (ZTK3Camera* controller = MainCamera())
        controller->PushCameraFov(kDialogFov);
}

void ZTK3CameraDialog::Deactivate()
{
    if (ZTK3Camera* controller = MainCamera())
        controller->PopCameraFov();
    m_bActive = false;
}

void ZTK3CameraDialog::SanitiseLoaded()
{
    ZTK3CameraBase::SanitiseLoaded();
    bool bad = false;
    for (float* block : {&m_avWork[0][0], &m_amPose[0][0], &m_avPose[0][0], &m_afSpare[0]}) {
        // The counts are the float totals of the arrays: 4 × 3, 2 × 9, 2 × 3 and 4. They must
        // change with the array sizes.
        const int n = block == &m_avWork[0][0] ? 12 : block == &m_amPose[0][0] ? 18 : block == &m_avPose[0][0] ? 6 : 4;
        for (int i = 0; i < n; ++i)
            if (!std::isfinite(block[i]) || std::fabs(block[i]) > 1e7f) {
                block[i] = 0.0f;
                bad = true;
            }
    }
    // A matrix with a zeroed element is no longer a rotation, so one bad value in any block resets
    // both matrices.
    if (bad) {
        mreset(m_amPose[0]);
        mreset(m_amPose[1]);
        SDL_Log("camera: saved dialog camera holds values out of range, 0 kept");
    }
}

void ZTK3CameraDialog::UpdateCameraPosition(float* mat, float* pos)
{
    mcpy(mat, m_amPose[m_iShown]);
    std::memcpy(pos, m_avPose[m_iShown], sizeof m_avPose[0]);
}

void ZTK3CameraDialog::Setup(unsigned long a, unsigned long b)
{
    m_rSpeakerA = a;
    m_rSpeakerB = b;
    std::memset(m_afSpare, 0, sizeof m_afSpare);
    m_iShown = 0;
    CalcCameraPoses();
}

void ZTK3CameraDialog::Setup(const float* pos, const float* look)
{
    float dir[3] = {look[0] - pos[0], look[1] - pos[1], look[2] - pos[2]};
    // Points closer than about 1e-6 give no direction, and the earlier poses stay.
    if (dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2] < 1e-12f)
        return;
    vnorm(dir);
    // Both sides get the same pose, so a switch without recomputing leaves the view as it is.
    for (int side = 0; side < 2; ++side) {
        createmat(m_amPose[side], dir, nullptr);
        std::memcpy(m_avPose[side], pos, sizeof m_avPose[side]);
    }
    std::memset(m_afSpare, 0, sizeof m_afSpare);
    m_iShown = 0;
}

void ZTK3CameraDialog::Switch(bool recompute)
{
    const unsigned long a = m_rSpeakerA;
    m_rSpeakerA = static_cast<unsigned long>(m_rSpeakerB);
    m_rSpeakerB = a;
    if (recompute) {
        m_iShown = 0;
        CalcCameraPoses();
    } else {
        // The stored poses keep their old order, so flipping the index shows the side of the new
        // speaker A. A second such switch flips it back.
        m_iShown = 1 - m_iShown;
    }
}

bool ZTK3CameraDialog::SpeakerPoint(ZGEOM* speaker, float* out)
{
    if (!speaker)
        return false;
    float local[3] = {};
    if (auto* player = dynamic_cast<ZTesker3*>(speaker);
        player && (player->IsFirstPersonCamera() || (player->m_lStatus & ZTesker3::kStatusCrouchSneak))) {
        std::memcpy(local, kPlayerPoint, sizeof local);
        // Asking for the point also clears the crouch-sneak bit, so a later call takes the neck
        // unless the player is in first person.
        player->m_lStatus &= ~uint32_t(ZTesker3::kStatusCrouchSneak);
    } else if (auto* body = dynamic_cast<ZIKLNKOBJ*>(speaker)) {
        float m[9];
        const int neck = body->NeckBoneIndex();
        // Without a usable neck the point falls back to the root, raised by 10.
        if (neck < 0 || !body->GetIKBoneMatPos(neck, m, local))
            std::memset(local, 0, sizeof local);
    }
    // Raised along its own y axis and into the world.
    float mat[9], pos[3];
    speaker->GetRootTM(mat, pos);
    local[1] += 10.0f;
    float turned[3];
    // For an unrotated player at (100, 0, 50), the fixed point (-1, 154, -1) becomes (99, 164,
    // 49).
    vmmul(turned, local, mat);
    for (int i = 0; i < 3; ++i)
        out[i] = pos[i] + turned[i];
    return true;
}

void ZTK3CameraDialog::CalcCameraPoses()
{
    ZGEOM* speakerA = ZGEOM::RefToPtr(m_rSpeakerA);
    ZGEOM* speakerB = ZGEOM::RefToPtr(m_rSpeakerB);
    float a[3], b[3];
    if (!SpeakerPoint(speakerA, a) || !SpeakerPoint(speakerB, b))
        return;
    ZCAMERA* camera = CameraGeom();
    // The angle is in radians; 67 degrees stands in when there is no camera.
    const float fov = camera ? camera->m_fFOV : 67.0f * 0.017453292f;
    float pos[4][3], mat[4][9];
    // The frame turns round when the line runs from b to a, so opposite side numbers lie on the
    // same side of the line. Candidates 0 and 1 form pair 1, 2 and 3 form pair 2.
    const float s1 = DialogCamera::CalcCamPos(pos[0], mat[0], a, b, 1, fov);
    const float s2 = DialogCamera::CalcCamPos(pos[1], mat[1], b, a, 0, fov);
    const float s3 = DialogCamera::CalcCamPos(pos[2], mat[2], a, b, 0, fov);
    const float s4 = DialogCamera::CalcCamPos(pos[3], mat[3], b, a, 1, fov);
    for (int i = 0; i < 4; ++i)
        std::memcpy(m_avWork[i], pos[i], sizeof m_avWork[i]);
    // A pair is worth its poorer view: scores 1.0 and 0.2 count as 0.2.
    const float pair1 = std::fmin(s1, s2), pair2 = std::fmin(s3, s4);
    float line[9];
    float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < 1e-12f)
        return;
    vnorm(d);
    createmat(line, d, nullptr);
    float aWorld[9], aPos[3];
    speakerA->GetRootTM(aWorld, aPos);
    // The choice uses speaker A's root position, not the raised neck point.
    m_iPair = DialogCamera::ChoosePair(pair1, pair2, aPos, line + 6);
    // The even candidate looks from speaker A's end and the odd one from B's, which gives pose 0
    // to A and pose 1 to B.
    const int first = m_iPair == 1 ? 0 : 2;
    for (int side = 0; side < 2; ++side) {
        mcpy(m_amPose[side], mat[first + side]);
        std::memcpy(m_avPose[side], pos[first + side], sizeof m_avPose[side]);
    }
}
