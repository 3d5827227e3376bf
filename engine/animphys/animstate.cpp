// Playing the state layers of a human body: decode, mirror and cross-fade each layer's state,
// aim layers, and ease the body's state toward the result group by group.
//
// Axes. Model space is x left, y up, z forward. The torso (root) and chest frames run along the
// spine: x up, y left, z back; the torso's rest rotation (quaternion 0 of a reset state, the
// half-turn about (1, 1, 0)) carries them onto model space. Pelvis and feet are model space.
// Hands are chest-frame positions stored as (Hand x, Hand y, Hand z) = (up, back, left), the
// fitted target being (Hand x, Hand z, Hand y) in the chest's (x, y, z).
//
// Aim. The aim point is given relative to the root bone in model axes; an entry flagged as
// torso-relative takes it into the (eased) torso's frame instead, by undoing the torso's turn
// away from its rest rotation. Its yaw is measured about the up axis from behind (pi straight
// ahead, 3 pi / 2 to the left), its pitch from the up axis (pi / 2 level). The torso turns by
// half the yaw about the model's up axis; the hands turn about a vertical axis through the right
// shoulder, (Hand z, Hand y) = (-0.2, 0.05), by the part of the yaw the torso does not take, so
// that they follow the whole aim.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/animphys/animmanager.h"
#include "engine/animphys/animmodel.h"
#include "engine/foundation/quat.h"

namespace Animation {

namespace {

constexpr float kPi = 3.14159265358979f;

float PullToward(float value, float target, float rate)
{
    if (value < target)
        return std::min(value + rate, target);
    return std::max(value - rate, target);
}

// q := rotation(axis, angle) * q
void TurnBy(float* q, const float* axis, float angle)
{
    float r[4] = {axis[0] * std::sin(angle / 2), axis[1] * std::sin(angle / 2), axis[2] * std::sin(angle / 2),
                  std::cos(angle / 2)};
    float out[4];
    qmul(out, r, q);
    std::memcpy(q, out, sizeof out);
}

// The point (model axes) as seen from a torso turned by `torso` instead of its rest rotation.
void UndoTorsoTurn(float* p, const float* torso)
{
    // The torso's rest rotation is its own inverse up to sign: (a, a, 0, 0) with a = 1/sqrt 2.
    const float restInv[4] = {-0.7071068f, -0.7071068f, 0.0f, 0.0f};
    float turn[4], undo[4], out[3];
    qmul(turn, torso, restInv);
    float l = std::sqrt(turn[0] * turn[0] + turn[1] * turn[1] + turn[2] * turn[2] + turn[3] * turn[3]);
    if (!(l > 0.0f))
        return;
    undo[0] = -turn[0] / l, undo[1] = -turn[1] / l, undo[2] = -turn[2] / l, undo[3] = turn[3] / l;
    qtran(out, undo, p);
    std::memcpy(p, out, sizeof out);
}

// A hand (chest frame) turned about the up axis through the right shoulder; a positive angle
// swings the front toward the left.
void TurnHand(ZHumanState& s, int first, float angle)
{
    constexpr float kPivotLeft = -0.2f, kPivotBack = 0.05f;
    const float l = s.Scalar(first + 2) - kPivotLeft, b = s.Scalar(first + 1) - kPivotBack;
    const float c = std::cos(angle), sn = std::sin(angle);
    s.Scalar(first + 2) = kPivotLeft + l * c - b * sn;
    s.Scalar(first + 1) = kPivotBack + l * sn + b * c;
}

}  // namespace

void Model::GetAimFrames(float yaw, float pitch, int* frames, float* weight)
{
    const float yawFrame = std::clamp(yaw, 0.0f, 2.0f * kPi) * 10.185916f;
    int rows[2];
    float w;
    if (pitch < 0.0f) {
        rows[0] = 130, rows[1] = 195, w = 0.0f;
    } else if (pitch <= kPi / 4) {
        rows[0] = 130, rows[1] = 195, w = (std::max(pitch, kPi / 12) - kPi / 12) * 6.0f / kPi;
    } else if (pitch <= kPi / 2) {
        rows[0] = 0, rows[1] = 130, w = (pitch - kPi / 4) * 4.0f / kPi;
    } else if (pitch <= 3 * kPi / 4) {
        rows[0] = 0, rows[1] = 65, w = 1.0f - (pitch - kPi / 2) * 4.0f / kPi;
    } else {
        rows[0] = 65, rows[1] = 260, w = 1.0f - (std::min(pitch, 11 * kPi / 12) - 3 * kPi / 4) * 6.0f / kPi;
    }
    frames[0] = int(yawFrame) + rows[0];
    frames[1] = int(yawFrame) + rows[1];
    *weight = std::clamp(w, 0.0f, 1.0f);
}

void Model::AnimateState(Manager* m, float dt)
{
    if (!m_pState || !m)
        return;
    ZHumanState scratch = *m_pState;
    const int limit = m_nBones < 50 ? ZHumanState::kLimitNoFingers : ZHumanState::kLimitAll;
    // This body's wanted easing, starting from what it has (a layer that decodes nothing leaves
    // its groups as they were).
    ZStateBlending wanted[ZHumanState::kGroups];
    std::memcpy(wanted, m_aBlending, sizeof wanted);
    unsigned mask = 0;
    bool aimed = false;
    for (int i = 0; i < m_nOrder; ++i) {
        const int number = m_aiOrder[i];
        ActiveAnimation& layer = m_aLayers[number];
        const Header* h = layer.header;
        if ((layer.Mode & 7) == 0 || !h || !(h->m_lFlags & Header::kStateStream))
            continue;
        for (int k = 0; k < 4; ++k)
            if (layer.Mode & (0x10 << k))
                m_afAimWeight[k] = std::min(layer.Frame, 1.0f);
        const int key = LayerKey(number);
        unsigned groups = unsigned(uint16_t(h->m_sStateMask)) & 0x1FF;
        if (layer.Mode & 0x800) {
            aimed = true;
            // A torso-relative entry aims from the torso the earlier layers give this frame:
            // that group is eased now and left out of the final easing.
            const bool torsoRelative = (h->m_lFlags & Header::kTorsoAim) != 0;
            if (torsoRelative && (mask & 1)) {
                m_pState->Blend(1, scratch, m_aBlending, wanted, dt);
                mask &= ~1u;
            }
            mask |= groups;
            float p[3] = {m_vAimPoint[0], m_vAimPoint[1], m_vAimPoint[2]};
            if (torsoRelative)
                UndoTorsoTurn(p, m_pState->Quat(0));
            float distance = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            float yaw = std::atan2(p[0], p[2]) + kPi;
            float pitch = distance > 0.0f ? std::acos(std::clamp(p[1] / distance, -1.0f, 1.0f)) : kPi / 2;
            if (m_bAimStarted) {
                m_fAimYaw = PullToward(m_fAimYaw, yaw, 400.0f * dt);
                m_fAimPitch = PullToward(m_fAimPitch, pitch, 400.0f * dt);
                m_fAimDistance = PullToward(m_fAimDistance, distance, 5000.1f * dt);
            } else {
                m_fAimYaw = yaw;
                m_fAimPitch = pitch;
                m_fAimDistance = distance;
                m_bAimStarted = true;
            }
            float aimYaw = std::clamp(m_fAimYaw + m_fAimYawOffset, 0.0f, 2.0f * kPi);
            float aimPitch = std::clamp(m_fAimPitch + m_fAimPitchOffset, 0.0f, kPi);
            if (aimYaw < kPi / 2 || aimYaw > 3 * kPi / 2)
                continue;  // out of range: nothing played
            h->DePackState(&scratch, layer.Frame, m, limit);
            const float pitchTerm = aimPitch < 0.62831855f ? -0.9424778f : std::min(aimPitch, 2.8274333f) - kPi / 2;
            const float up[3] = {0.0f, 1.0f, 0.0f}, left[3] = {1.0f, 0.0f, 0.0f};
            // Pitching about the left axis tips the front down for a point below (pitch > pi/2).
            TurnBy(scratch.Quat(0), left, 0.5f * pitchTerm * g_AimIkFac);
            TurnBy(scratch.Quat(0), up, (aimYaw - kPi) / 2);
            // The torso's half is kept when the torso group is eased this frame (this entry or an
            // earlier layer drives it); the hands take what the torso does not.
            const float handTurn = (mask & 1) ? (aimYaw - kPi) / 2 : aimYaw - kPi;
            const struct {
                unsigned m_lGroup;
                uint32_t m_lKeepBit;
                int m_iFirst;
            } arms[2] = {{0x20, 0x800000, 16}, {0x40, 0x1000000, 20}};
            for (const auto& arm : arms) {
                if (!(groups & arm.m_lGroup) || (uint32_t(layer.Mode) & arm.m_lKeepBit))
                    continue;
                TurnHand(scratch, arm.m_iFirst, handTurn);
                scratch.Scalar(arm.m_iFirst + 3) -= pitchTerm * g_AimArmFac;
            }
            for (int k = 0; k < ZHumanState::kGroups; ++k)
                if (groups & (1u << k))
                    wanted[k] = {key, layer.Blend};
            continue;
        }
        h->DePackState(&scratch, layer.Frame, m, limit);
        // The pose stream shares the state stream's frames: the same frame of the entry, and
        // nothing where the state decodes nothing.
        const float poseFrame = h->ScaledFrame(layer.Frame);
        if (m_nBones > 49 && (h->m_lFlags & Header::kPoseStream) && m_pPoseWeights && m_Poses.m_pIdToPos &&
            poseFrame >= 0.0f && poseFrame <= float(h->m_sFrames - 1)) {
            h->DePackPose(m_Poses.m_pIdToPos, m_Poses.m_nIdToPos, m_pPoseWeights, unsigned(m_Poses.m_nPoses),
                          poseFrame, m);
            m_bPoseDecoded = true;
        }
        if (layer.Mode & 0x100)
            groups = scratch.Mirror(groups);
        for (int k = 0; k < ZHumanState::kGroups; ++k)
            if (groups & (1u << k))
                wanted[k] = {key, layer.Blend};
        mask |= groups;
        if ((layer.Mode & 0x8) && number + 1 < kLayers) {
            const ActiveAnimation& next = m_aLayers[number + 1];
            const Header* nh = next.header;
            if (nh && (nh->m_lFlags & Header::kStateStream)) {
                ZHumanState other = scratch;
                nh->DePackState(&other, next.Frame, m, limit);
                unsigned nextGroups = unsigned(uint16_t(nh->m_sStateMask)) & 0x1FF;
                scratch.Blend(other, 1.0f - next.Blend, nextGroups);
                for (int k = 0; k < ZHumanState::kGroups; ++k)
                    if (nextGroups & (1u << k))
                        wanted[k] = {key + 4999 * ToIndex(nh), layer.Blend};
                mask |= nextGroups;
            }
        }
    }
    if (!aimed)
        m_bAimStarted = false;
    m_pState->Blend(mask, scratch, m_aBlending, wanted, dt);
}

}  // namespace Animation
