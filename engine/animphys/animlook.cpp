// Looking and leaning of human bodies: LookAt turns head and spine toward the look-at point,
// Bank tilts the body into turns. Axes as in animstate.cpp: the look point is in model axes
// (x left, y up, z forward); its yaw is positive to the right and its pitch positive downward.
// Head and spine rotations are in their parents' frames, which at rest are the torso's (x up the
// spine, y left, z back): a yaw turns about x (a positive yaw by a negative angle), a pitch about
// y, as the mode-2 rotation (-yaw, pitch, 0) does.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/animphys/animmodel.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/zmathinterp.h"

namespace Animation {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180.0f;

float PullToward(float value, float target, float rate)
{
    if (value < target)
        return std::min(value + rate, target);
    return std::max(value - rate, target);
}

// The rotation of `yaw` about the up axis followed by `pitch` about the across axis, in the
// torso's frame (half angles given).
void YawPitch(float* q, float halfYaw, float halfPitch)
{
    const float y[4] = {-std::sin(halfYaw), 0.0f, 0.0f, std::cos(halfYaw)};
    const float p[4] = {0.0f, std::sin(halfPitch), 0.0f, std::cos(halfPitch)};
    qmul(q, y, p);
}

// Shares a half angle between head and spine: what easing leaves, the head's part up to `limit`
// plus `extra` of the rest; the spine takes what remains.
void Share(float half, float ease, float limit, float extra, float* head, float* spine)
{
    float left = PullToward(half, 0.0f, std::fabs(ease * half));
    float h = std::clamp(left, -limit, limit);
    h += extra * (left - h);
    *head = h;
    *spine = left - h;
}

}  // namespace

void Model::LookAt(ZBoneQuat* bones, Manager*, float dt)
{
    if (!m_pState || BoneIndex(kBoneSpineBase) < 0)
        return;
    (void)bones;
    if (m_fLookWeight == 0.0f) {
        m_fLookYaw = m_fLookPitch = 0.0f;
        return;
    }
    float yaw, pitch;
    if (m_lLookFlags & 0x80) {
        yaw = m_vLookAt[0] * m_vLookAt[2];
        pitch = m_vLookAt[1] * m_vLookAt[2];
    } else {
        const float* p = m_vLookAt;
        yaw = std::atan2(-p[0], p[2]);
        pitch = std::atan2(-p[1], std::sqrt(p[0] * p[0] + p[2] * p[2]));
    }
    const unsigned mode = m_lLookFlags & 3;
    if (mode != 3) {
        const float ay = (mode == 2 ? 85.0f : 125.0f) * kDeg, ap = (mode == 2 ? 35.0f : 50.0f) * kDeg;
        float r = (yaw / ay) * (yaw / ay) + (pitch / ap) * (pitch / ap);
        if (r > 1.0f) {
            r = std::sqrt(r);
            yaw /= r;
            pitch /= r;
        }
    }
    m_fLookYaw = PullToward(m_fLookYaw, yaw, m_fLookSpeed * dt);
    m_fLookPitch = PullToward(m_fLookPitch, pitch, m_fLookSpeed * dt);
    yaw = m_fLookYaw, pitch = m_fLookPitch;
    if (!(m_lLookFlags & 0x20)) {
        yaw *= m_fLookWeight;
        pitch *= m_fLookWeight;
    }
    yaw = std::clamp(yaw, -kPi, kPi);
    float w = std::clamp(m_fLookWeight, 0.0f, 1.0f);
    if (mode == 2) {
        float t = std::sqrt(yaw * yaw + pitch * pitch);
        if (t > 0.0001f) {
            const float q[4] = {-yaw / t * std::sin(0.2f * t), pitch / t * std::sin(0.2f * t), 0.0f,
                                std::cos(0.2f * t)};
            qpul(m_pState->Quat(3), m_pState->Quat(3), q, w);
            qpul(m_pState->Quat(2), m_pState->Quat(2), q, w);
        }
        return;
    }
    float headYaw, spineYaw, headPitch, spinePitch;
    Share(yaw / 2, 0.136f, 0.2967f, 0.272f, &headYaw, &spineYaw);
    Share(pitch / 2, 0.14f, 0.2967f, 0.28f, &headPitch, &spinePitch);
    float head[4], spine[4], turned[4];
    YawPitch(head, headYaw, headPitch);
    qmul(turned, m_pState->Quat(3), head);
    qpul(m_pState->Quat(3), m_pState->Quat(3), turned, w);
    YawPitch(spine, spineYaw, spinePitch);
    qmul(turned, m_pState->Quat(1), spine);
    qpul(m_pState->Quat(1), m_pState->Quat(1), turned, w);
}

void Model::Bank(float)
{
    if (!m_pState)
        return;
    // The turn vector in the body's heading: the torso's turn about the up axis away from its
    // rest rotation (the rest rotation itself is not a heading).
    const float restInv[4] = {-0.7071068f, -0.7071068f, 0.0f, 0.0f};  // of the initial state's torso
    const float ahead[3] = {0.0f, 0.0f, 1.0f};
    float heading[4], forward[3];
    qmul(heading, m_pState->Quat(0), restInv);
    qtran(forward, heading, ahead);
    const float yaw = std::atan2(forward[0], forward[2]);
    const float c = std::cos(yaw), sn = std::sin(yaw);
    float x = m_vTurn[0] * c - m_vTurn[2] * sn, z = m_vTurn[0] * sn + m_vTurn[2] * c;
    float length = std::sqrt(x * x + z * z);
    if (length < 0.1f)
        return;
    if (length > 30.0f) {
        x *= 30.0f / length;
        z *= 30.0f / length;
        length = 30.0f;
    }
    // Tilt across the turn.
    float axis[3] = {z / length, 0.0f, -x / length}, tilt[4], out[4];
    const float angle = 2.0f * 0.004f * length;
    tilt[0] = axis[0] * std::sin(angle / 2), tilt[1] = 0.0f, tilt[2] = axis[2] * std::sin(angle / 2);
    tilt[3] = std::cos(angle / 2);
    qmul(out, tilt, m_pState->Quat(0));
    std::memcpy(m_pState->Quat(0), out, sizeof out);
    ZHumanState& s = *m_pState;
    s.Scalar(1) -= 0.0003f * length;
    if (m_fLegLength > 0.0f) {
        s.Scalar(0) -= x / m_fLegLength;
        s.Scalar(2) -= z / m_fLegLength;
    }
    for (int first : {6, 11}) {
        if (s.Scalar(first + 1) < g_YCEN) {
            // On a circle about the turn's centre, widened on the outer side.
            float radius = 1000.0f / (x + (x < 0.0f ? -2.0f : 2.0f));
            bool outer = (first == 6) == (x > 0.0f);
            if (outer)
                radius += radius < 0.0f ? -20.0f : 20.0f;
            float a = s.Scalar(first + 2) / radius;
            s.Scalar(first) += radius * (1.0f - std::cos(a));
        }
        const float shift = 1.5f * (1.0f - s.Scalar(first + 2) / 70.0f);
        s.Scalar(first) -= x * shift;
        s.Scalar(first + 2) -= z * shift;
    }
}

}  // namespace Animation
