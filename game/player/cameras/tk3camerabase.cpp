/*
 * Supplies what the camera behaviours share: access to the controller, focal point, stance offset,
 * saved angles and placement of the camera object. All behaviours reach the camera, the followed
 * geom and the player through one static controller pointer, set by the constructor. The
 * focal-point query also advances the pose offset through a virtual call, so it changes state and
 * its result depends on how often it is called. Loading ends with a range check, which derived
 * behaviours can override.
 */
#include "game/player/cameras/tk3camerabase.h"

#include "engine/actors/iklnkobj.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/zmathinterp.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/geomproperty.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"
#include "host/frametiming.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

int g_i1stPersonFOV = 75;
// FirstPersonPose subtracts this from the eye height and adds it back times the cosine of the
// pitch. Outside the scope it therefore cancels out at level pitch and shows only as the view
// tilts.
float g_CamFrontBack = 15.0f;
float g_CamHeight = -20.0f;
int g_lDisableSniperBop = 0;
int g_CancelMaterialBreak = 0;

// Shared by all behaviours: constructing one with another owner redirects every existing behaviour
// to that owner.
ZTK3Camera* ZTK3CameraBase::m_pMainCamera = nullptr;
// ZTK3Camera1stPerson::Activate recognises these two base heights through its own literals 12 and
// 32, so a change here must be made there too.
const float ZTK3CameraBase::s_BaseSneakOffset[3] = {0.0f, -12.0f, 0.0f};
const float ZTK3CameraBase::s_BaseCrouchOffset[3] = {0.0f, -32.0f, 0.0f};
const float ZTK3CameraBase::s_FirstPersonCrouchOffset[3] = {0.0f, -55.0f, 0.0f};
const float ZTK3CameraBase::s_FirstPersonSneakOffset[3] = {0.0f, -12.0f, 0.0f};

namespace {

using RTP::kMember;
using RTP::kSaveStream;

// The list is linked back to front, each entry pointing at the one defined before it, so it starts
// at the pose offset and ends at the roll.
const RTP::ZPropertyBase s_Roll = {nullptr, nullptr, kSaveStream, kMember<&ZTK3CameraBase::m_fAngleRoll>};
const RTP::ZPropertyBase s_Pitch = {&s_Roll, nullptr, kSaveStream, kMember<&ZTK3CameraBase::m_fAnglePitch>};
const RTP::ZPropertyBase s_Yaw = {&s_Pitch, nullptr, kSaveStream, kMember<&ZTK3CameraBase::m_fAngleYaw>};
const RTP::ZPropertyBase s_Pose = {&s_Yaw, nullptr, kSaveStream, kMember<&ZTK3CameraBase::m_vPoseOffset>};

bool SaveGame(const ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

}  // namespace

const RTP::ZPropertyInfo ZTK3CameraBaseFunc::Info = {nullptr, &RTP::cBase::Info, "ZTK3CameraBaseFunc"};
const RTP::ZPropertyInfo ZTK3CameraBase::Info = {&s_Pose, &ZTK3CameraBaseFunc::Info, "ZTK3CameraBase"};

ZCAMERA* ZTK3CameraBaseFunc::CameraGeom()
{
    ZTK3Camera* owner = ZTK3CameraBase::m_pMainCamera;
    return owner ? owner->Camera() : nullptr;
}

void ZTK3CameraBaseFunc::CameraCalcRotVector(float* out, float yaw, float pitch, float roll)
{
    const float forward[3] = {0.0f, 0.0f, 1.0f};
    // The array is ordered by axis (x, y, z), so pitch comes before yaw, unlike in the parameters.
    const float angles[3] = {-pitch, -yaw, roll};
    vrot(out, forward, angles);
}

ZTK3CameraBase::ZTK3CameraBase(ZTK3Camera* owner)
{
    m_pMainCamera = owner;
}

void ZTK3CameraBase::LoadObject(IInputSerializerStream& stream)
{
    // Only saved games carry the angles by name ahead of the property list. SaveObject writes the
    // same names in the same order, so the two must be changed together.
    if (SaveGame(stream)) {
        stream.Exchange("m_fAngleYaw", m_fAngleYaw);
        stream.Exchange("m_fAnglePitch", m_fAnglePitch);
        stream.Exchange("m_fAngleRoll", m_fAngleRoll);
    }
    RTP::cBase::LoadObject(stream);
    // Runs last, since the property list also fills the angles and the pose offset.
    SanitiseLoaded();
}

void ZTK3CameraBase::SaveObject(IOutputSerializerStream& stream)
{
    if (SaveGame(stream)) {
        stream.Exchange("m_fAngleYaw", m_fAngleYaw);
        stream.Exchange("m_fAnglePitch", m_fAnglePitch);
        stream.Exchange("m_fAngleRoll", m_fAngleRoll);
    }
    RTP::cBase::SaveObject(stream);
}

void ZTK3CameraBase::SanitiseLoaded()
{
    float* values[] = {&m_fAngleYaw, &m_fAnglePitch, &m_fAngleRoll, &m_vPoseOffset[0], &m_vPoseOffset[1],
                       &m_vPoseOffset[2]};
    bool reported = false;
    for (float* value : values) {
        // Infinities and NaN fail the first test, and finite values of a million or more fail the
        // second: 2e6 becomes 0, while -3 is kept. One bad value does not reset the others.
        if (std::isfinite(*value) && std::fabs(*value) < 1e6f)
            continue;
        if (!reported)
            SDL_Log("camera: saved angle or pose offset out of range, 0 kept");
        reported = true;
        *value = 0.0f;
    }
}

ZGEOM* ZTK3CameraBase::FollowGeom()
{
    return m_pMainCamera ? m_pMainCamera->FollowGeom() : nullptr;
}

ZTesker3* ZTK3CameraBase::Tesker()
{
    return m_pMainCamera ? m_pMainCamera->Tesker() : nullptr;
}

void ZTK3CameraBase::ReadTurnInput(float* out)
{
    out[0] = out[1] = out[2] = 0.0f;
    if (ZTesker3* player = m_pMainCamera ? Tesker() : nullptr)
        player->ReadTurnInput(out);
}

void ZTK3CameraBase::GetCameraFocalPoint(float* out, bool)
{
    out[0] = out[1] = out[2] = 0.0f;
    ZGEOM* follow = m_pMainCamera ? FollowGeom() : nullptr;
    if (!follow)
        return;
    // A followed geom of another kind gives its plain world position, without the console lowering
    // or the pose offset.
    if (!follow->IsA<ZIKLNKOBJ>()) {
        follow->GetWorldPosition(out);
        return;
    }
    static_cast<ZIKLNKOBJ*>(follow)->GetFocalPoint(out);
    // Mode 1 is eConsole. The point moves along the geom's own y axis, so it drops by exactly 15
    // in height only while that geom is upright.
    if (m_pMainCamera->GetCameraMode() == 1) {
        float mat[9], pos[3];
        follow->GetRootTM(mat, pos);
        // The y row of the follow geom (rows run z, y, x).
        for (int i = 0; i < 3; ++i)
            out[i] -= 15.0f * mat[3 + i];
    }
    // Virtual: the first-person family eases towards its own targets here.
    AddPoseOffset(out);
}

void ZTK3CameraBase::AddPoseOffset(float* point)
{
    ZTesker3* player = Tesker();
    if (!player)
        return;
    // In other movements the offset is neither added nor eased; it keeps its value and continues
    // from there when one of these two movements returns.
    const unsigned movement = player->MovementId();
    if (movement != ZTesker3::kMovePrimary && movement != ZTesker3::kMoveHumanShield)
        return;
    const float zero[3] = {};
    const float* target = nullptr;
    float blend = 0.0f;
    // Reloading with a human shield takes precedence over the stance, so the sneak offset of -12
    // applies even while crouching.
    if (player->m_pHumanShieldVictim && player->IsReloading()) {
        target = s_BaseSneakOffset;
        blend = PS2FrameLerp(0.025f);
    } else if (player->IsCrouchingMode(true)) {
        target = s_BaseCrouchOffset;
        blend = PS2FrameLerp(0.025f);
    } else if (player->IsSneakingMode(false)) {
        target = s_BaseSneakOffset;
        // Easing into a stance uses the smaller factor 0.025, while the return to standing uses
        // 0.04 and is quicker.
        blend = PS2FrameLerp(0.025f);
    } else if (m_vPoseOffset[0] != 0.0f || m_vPoseOffset[1] != 0.0f) {
        target = zero;
        blend = PS2FrameLerp(0.04f);
    }
    if (target)
        vpul(m_vPoseOffset, m_vPoseOffset, target, blend);
    for (int i = 0; i < 3; ++i)
        point[i] += m_vPoseOffset[i];
}

void ZTK3CameraBase::GetCameraPos(float* out)
{
    // Without a camera object the result is the origin, which a caller cannot tell from a camera
    // really placed there.
    out[0] = out[1] = out[2] = 0.0f;
    if (ZCAMERA* camera = CameraGeom()) {
        float mat[9];
        camera->GetRootTM(mat, out);
    }
}

void ZTK3CameraBase::SetCameraMatPos(const float* mat, const float* pos)
{
    if (ZCAMERA* camera = CameraGeom())
        camera->SetRootTM(mat, pos);
}

void ZTK3CameraBase::CalcCameraMatFromDir(float* mat, const float* dir)
{
    createmat(mat, dir, nullptr);
}

void ZTK3CameraBase::CalcCameraMatFromPosPos(float* mat, const float* from, const float* to)
{
    // The difference is passed on without normalising. The two points must be distinct, as equal
    // ones give a zero vector with no direction.
    const float dir[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    createmat(mat, dir, nullptr);
}

void ZTK3CameraBase::SetCameraPosDir(const float* pos, const float* dir)
{
    float mat[9];
    CalcCameraMatFromDir(mat, dir);
    SetCameraMatPos(mat, pos);
}

void ZTK3CameraBase::SetCameraPosLookPos(const float* pos, const float* look)
{
    float mat[9];
    CalcCameraMatFromPosPos(mat, pos, look);
    SetCameraMatPos(mat, pos);
}
