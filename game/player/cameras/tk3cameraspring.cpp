/*
 * Moves a stored position along the line to a target by a stiffness and damping term, once per
 * call of Update. Activate has to run first, since Update measures its step from the last stored
 * time. Each step leaves its length and velocity behind for the damping of the next, and the
 * property chain saves them with the rest of the state.
 */
#include "game/player/cameras/tk3cameraspring.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/geomproperty.h"

#include <cstring>

namespace {

using RTP::kMember;
using RTP::kSaveStream;

// Each entry links to the one before it, so the chain runs from s_Length, which Info holds, back
// to this one.
const RTP::ZPropertyBase s_Position = {nullptr, nullptr, kSaveStream, kMember<&ZTK3CameraSpring::m_vPosition>};
const RTP::ZPropertyBase s_Time = {&s_Position, nullptr, kSaveStream, kMember<&ZTK3CameraSpring::m_tLastUpdate>};
const RTP::ZPropertyBase s_Damping = {&s_Time, nullptr, kSaveStream, kMember<&ZTK3CameraSpring::m_fDamping>};
const RTP::ZPropertyBase s_Stiffness = {&s_Damping, nullptr, kSaveStream, kMember<&ZTK3CameraSpring::m_fStiffness>};
const RTP::ZPropertyBase s_Velocity = {&s_Stiffness, nullptr, kSaveStream, kMember<&ZTK3CameraSpring::m_fVelocity>};
const RTP::ZPropertyBase s_Prev = {&s_Velocity, nullptr, kSaveStream, kMember<&ZTK3CameraSpring::m_fPrevLength>};
const RTP::ZPropertyBase s_Rest = {&s_Prev, nullptr, kSaveStream, kMember<&ZTK3CameraSpring::m_fRestLength>};
const RTP::ZPropertyBase s_Length = {&s_Rest, nullptr, kSaveStream, kMember<&ZTK3CameraSpring::m_fLength>};

constexpr float kEpsilon = 1.0f / 8192.0f;

int32_t Now()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

}  // namespace

const RTP::ZPropertyInfo ZTK3CameraSpring::Info = {&s_Length, nullptr, "ZTK3CameraSpring"};

void ZTK3CameraSpring::Activate()
{
    m_tLastUpdate = TIMETYPE(Now());
}

void ZTK3CameraSpring::Update(float* point)
{
    const int32_t now = Now();
    const float dt = float(int64_t(now) - int64_t(m_tLastUpdate.secs)) / 1024.0f;
    // Time counts 1024 units a second, so one unit passes this test; a repeated or backward time
    // leaves the point untouched.
    if (dt < kEpsilon)
        return;
    ApplyForce(point, m_vPosition, dt);
    m_tLastUpdate = TIMETYPE(now);
    std::memcpy(point, m_vPosition, sizeof m_vPosition);
}

void ZTK3CameraSpring::ApplyForce(const float* target, float* position, float dt)
{
    const float d[3] = {target[0] - position[0], target[1] - position[1], target[2] - position[2]};
    const float length = vlen(d);
    if (length < kEpsilon)
        return;
    // Divided by length because d is not normalised: stiffness 0.01, length 10, rest length and
    // velocity 0 give 0.01, a move of 0.1.
    const float pull = (m_fStiffness * (length - m_fRestLength) + m_fDamping * m_fVelocity) / length;
    for (int i = 0; i < 3; ++i)
        position[i] += d[i] * pull;
    m_fVelocity = (length - m_fPrevLength) / dt;
    m_fPrevLength = length;
}
