/*
 * Holds a camera at one fixed position and orientation and lets the turn input swing the view
 * within a yaw and pitch range. SetObservationMatPos and SetYawPitch supply the place and the
 * limits, Activate zeroes the angles, UpdateInput turns them, and UpdateCameraPosition builds the
 * view from them. Place and limits are saved properties, so SanitiseLoaded replaces unusable
 * loaded numbers.
 */
#include "game/player/cameras/tk3cameraobservation.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/geomproperty.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using O = ZTK3CameraObservation;

const RTP::ZPropertyBase s_Limits = {nullptr, nullptr, kSaveStream, kMember<&O::m_afLimits>};
const RTP::ZPropertyBase s_Pos = {&s_Limits, nullptr, kSaveStream, kMember<&O::m_vPos>};
const RTP::ZPropertyBase s_Mat = {&s_Pos, nullptr, kSaveStream, kMember<&O::m_mMat>};

}  // namespace

const RTP::ZPropertyInfo ZTK3CameraObservation::Info = {&s_Mat, &ZTK3CameraBase::Info, "ZTK3CameraObservation"};

void ZTK3CameraObservation::SanitiseLoaded()
{
    ZTK3CameraBase::SanitiseLoaded();
    bool bad = false;
    for (float* block : {m_mMat, m_vPos, m_afLimits}) {
        // The list reduces the arrays to bare pointers, so the length is found again from the
        // address.
        const int n = block == m_mMat ? 9 : block == m_vPos ? 3 : 4;
        for (int i = 0; i < n; ++i)
            if (!std::isfinite(block[i]) || std::fabs(block[i]) > 1e7f) {
                block[i] = 0.0f;
                bad = true;
            }
    }
    if (bad)
        SDL_Log("camera: saved observation camera holds values out of range, 0 kept");
}

void ZTK3CameraObservation::SetYawPitch(float pitchMin, float pitchMax, float yawMin, float yawMax)
{
    m_afLimits[0] = pitchMin;
    m_afLimits[1] = pitchMax;
    m_afLimits[2] = yawMin;
    m_afLimits[3] = yawMax;
}

void ZTK3CameraObservation::SetObservationMatPos(const float* mat, const float* pos)
{
    std::memcpy(m_mMat, mat, sizeof m_mMat);
    std::memcpy(m_vPos, pos, sizeof m_vPos);
}

void ZTK3CameraObservation::Activate()
{
    // If 0 lies outside the limits, the next UpdateInput moves the angle to the nearer one.
    m_fAngleYaw = m_fAnglePitch = m_fAngleRoll = 0.0f;
}

void ZTK3CameraObservation::UpdateInput()
{
    float turn[3];
    ReadTurnInput(turn);
    // std::clamp needs the lower bound first, so min and max order the pair whichever way round it
    // was set. A turn of 5 takes yaw from 0 to -0.2, which limits of -0.1 and 0.1 hold at -0.1.
    m_fAngleYaw = std::clamp(m_fAngleYaw - turn[0] * 0.04f, std::min(m_afLimits[2], m_afLimits[3]),
                             std::max(m_afLimits[2], m_afLimits[3]));
    m_fAnglePitch = std::clamp(m_fAnglePitch + turn[1] * 0.04f, std::min(m_afLimits[0], m_afLimits[1]),
                               std::max(m_afLimits[0], m_afLimits[1]));
}

void ZTK3CameraObservation::UpdateCameraPosition(float* mat, float* pos)
{
    // The look turned from the place's own z axis.
    float v[3], dir[3];
    CameraCalcRotVector(v, m_fAngleYaw, m_fAnglePitch, 0.0f);
    vmmul(dir, v, m_mMat);
    createmat(mat, dir, nullptr);
    std::memcpy(pos, m_vPos, sizeof m_vPos);
}
