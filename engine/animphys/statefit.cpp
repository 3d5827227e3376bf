// Fitting the human state to a skeleton: root, spine, head, legs, arms and fingers.
//
// Bone records hold a rotation relative to the parent and a position in the parent's frame; a
// bone's model-space rotation is parent * local (Hamilton product), its position the parent's
// plus the local position turned by the parent. Model space is y up, z forward.
//
// The two-bone solver (PositionJointQuat) works in the upper bone's parent frame:
//   - a is the middle joint's bind position in the upper bone, b the end's in the middle bone;
//   - the middle joint bends about n, the upper bone's x axis made perpendicular to a (its z axis
//     when a lies along x, as arms do in a T pose), by the angle the law of cosines gives for
//     |a + bent b| = distance to the target (clamped to what the limb can reach);
//   - the upper bone then takes the shortest turn of (a + bent b) onto the target direction,
//     followed by a turn about that direction by the limb's twist (Leg Turn, Arm Turn), which
//     swings the knee or elbow plane without moving the end.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/animphys/animmodel.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/zmathinterp.h"

namespace Animation {

namespace {

constexpr float kPi = 3.14159265358979f;

float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

float Len(const float* a)
{
    return std::sqrt(Dot(a, a));
}

void Cross(float* out, const float* a, const float* b)
{
    float r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::memcpy(out, r, sizeof r);
}

void AxisAngle(float* q, const float* axis, float angle)
{
    float l = Len(axis);
    float s = l > 0.0f ? std::sin(angle / 2) / l : 0.0f;
    q[0] = axis[0] * s, q[1] = axis[1] * s, q[2] = axis[2] * s, q[3] = std::cos(angle / 2);
}

// The shortest rotation taking direction u onto direction v.
void Arc(float* q, const float* u, const float* v)
{
    float lu = Len(u), lv = Len(v);
    if (lu <= 0.0f || lv <= 0.0f) {
        q[0] = q[1] = q[2] = 0.0f, q[3] = 1.0f;
        return;
    }
    float c = std::clamp(Dot(u, v) / (lu * lv), -1.0f, 1.0f);
    float axis[3];
    Cross(axis, u, v);
    if (Len(axis) < 1e-6f * lu * lv) {
        if (c > 0.0f) {
            q[0] = q[1] = q[2] = 0.0f, q[3] = 1.0f;
            return;
        }
        const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
        Cross(axis, u, std::fabs(u[0]) < 0.9f * lu ? x : y);
    }
    AxisAngle(q, axis, std::acos(c));
}

void Conj(float* out, const float* q)
{
    out[0] = -q[0], out[1] = -q[1], out[2] = -q[2], out[3] = q[3];
}

float Wrap(float a)
{
    while (a > kPi)
        a -= 2 * kPi;
    while (a < -kPi)
        a += 2 * kPi;
    return a;
}

struct SFit {
    const Model& m_Model;
    ZBoneQuat* m_pBones;

    const float* Bind(int index) const { return m_Model.m_pBind + 8 * index; }
    // Model-space rotation and position of a bone from the current records. A parent that does
    // not come before its bone (skeleton data can say so, even in a loop) counts as none.
    void World(int index, float* rot, float* pos) const
    {
        const ZBoneQuat& b = m_pBones[index];
        int parent = m_Model.m_pParents ? m_Model.m_pParents[index] : 255;
        if (parent == 255 || parent >= m_Model.m_nBones || parent >= index || index == 0) {
            std::memcpy(rot, b.m_Quat, 4 * sizeof(float));
            std::memcpy(pos, b.m_Pos, 3 * sizeof(float));
            if (index != 0 && parent != 255 && parent < m_Model.m_nBones)
                return;
            return;
        }
        float pr[4], pp[3], t[3];
        World(parent, pr, pp);
        qmul(rot, pr, b.m_Quat);
        qtran(t, pr, b.m_Pos);
        for (int k = 0; k < 3; ++k)
            pos[k] = pp[k] + t[k];
    }
    void ParentWorld(int index, float* rot, float* pos) const
    {
        int parent = m_Model.m_pParents ? m_Model.m_pParents[index] : 255;
        if (parent == 255 || parent >= m_Model.m_nBones) {
            rot[0] = rot[1] = rot[2] = 0.0f, rot[3] = 1.0f;
            pos[0] = pos[1] = pos[2] = 0.0f;
            return;
        }
        World(parent, rot, pos);
    }

    // Places upper and middle so that the end reaches `target` (model space).
    void TwoBone(int upper, int middle, int end, const float* target, float twist) const
    {
        const float* a = Bind(middle) + 4;
        const float* b = Bind(end) + 4;
        float pr[4], pp[3], inv[4], start[3], d[3];
        ParentWorld(upper, pr, pp);
        // The upper joint's position does not depend on its own rotation.
        float t[3];
        qtran(t, pr, m_pBones[upper].m_Pos);
        for (int k = 0; k < 3; ++k)
            start[k] = pp[k] + t[k];
        for (int k = 0; k < 3; ++k)
            t[k] = target[k] - start[k];
        Conj(inv, pr);
        qtran(d, inv, t);
        const float la = Len(a), lb = Len(b);
        if (la <= 0.0f || lb <= 0.0f)
            return;
        // Bend axis n: x made perpendicular to a (z when a lies along x).
        float n[3] = {1, 0, 0};
        float along = Dot(n, a) / (la * la);
        for (int k = 0; k < 3; ++k)
            n[k] -= along * a[k];
        if (Len(n) < 0.1f) {
            const float z[3] = {0, 0, 1};
            along = Dot(z, a) / (la * la);
            for (int k = 0; k < 3; ++k)
                n[k] = z[k] - along * a[k];
        }
        float nl = Len(n);
        for (float& c : n)
            c /= nl;
        // b split along n and across it; only the part across n bends.
        float bn = Dot(b, n), bp[3];
        for (int k = 0; k < 3; ++k)
            bp[k] = b[k] - bn * n[k];
        const float lp = Len(bp);
        float distance = Len(d);
        float reach2 = distance * distance - bn * bn;
        float c = lp > 0.0f ? (reach2 - la * la - lp * lp) / (2.0f * la * lp) : 1.0f;
        c = std::clamp(c, -1.0f, 1.0f);
        // Signed angle of bp from a about n, then the bend that makes it acos(c).
        float ax[3], cr[3];
        for (int k = 0; k < 3; ++k)
            ax[k] = a[k] / la;
        Cross(cr, ax, bp);
        float current = std::atan2(Dot(cr, n), Dot(ax, bp));
        float bend = std::acos(c) - current;
        float qm[4];
        AxisAngle(qm, n, bend);
        std::memcpy(m_pBones[middle].m_Quat, qm, sizeof qm);
        float bent[3], v[3];
        qtran(bent, qm, b);
        for (int k = 0; k < 3; ++k)
            v[k] = a[k] + bent[k];
        float arc[4], spin[4], qu[4];
        Arc(arc, v, d);
        AxisAngle(spin, d, twist);
        qmul(qu, spin, arc);
        std::memcpy(m_pBones[upper].m_Quat, qu, sizeof qu);
    }
};

void SetQuat(ZBoneQuat* bones, int index, const float* q)
{
    if (index >= 0)
        std::memcpy(bones[index].m_Quat, q, 4 * sizeof(float));
}

}  // namespace

void Model::StateFit(ZBoneQuat* bones, unsigned groups)
{
    const int spineBase = BoneIndex(kBoneSpineBase);
    if (!m_pState || !bones || !m_pBind || spineBase < 0)
        return;
    const ZHumanState& s = *m_pState;
    SFit fit{*this, bones};
    const int root = BoneIndex(kBoneRoot);
    // 1. Root.
    if (root >= 0 && (groups & 0x1)) {
        std::memcpy(bones[root].m_Quat, s.Quat(0), 4 * sizeof(float));
        for (int k = 0; k < 3; ++k)
            bones[root].m_Pos[k] = s.Scalar(k) * m_fLegLength;
    }
    // 2. Spine: the spine base takes the whole turn and its position from the root (eased toward
    // the root overrides first, taken relative to the root); the spine bones below it (1 and 2,
    // or the one of them the skeleton has) lie along the way in proportion to the bind lengths,
    // each turning by an equal share.
    float spineQuat[4], spine[3] = {s.Scalar(3), s.Scalar(4), s.Scalar(5)};
    std::memcpy(spineQuat, s.Quat(1), sizeof spineQuat);
    if (m_fOverrideWeight > 0.0f && root >= 0) {
        float rootInv[4];
        Conj(rootInv, bones[root].m_Quat);
        if (m_RootQuatOverride[0] != -2.0f) {
            float rel[4];
            qmul(rel, rootInv, m_RootQuatOverride);
            qpul(spineQuat, spineQuat, rel, m_fOverrideWeight);
        }
        if (m_RootPosOverride[0] != -2.0f) {
            float rel[3], diff[3];
            for (int k = 0; k < 3; ++k)
                diff[k] = m_RootPosOverride[k] - bones[root].m_Pos[k];
            qtran(rel, rootInv, diff);
            vpul(spine, spine, rel, m_fOverrideWeight);
        }
    }
    // The spine bones the skeleton has below its base, from the root up: a skeleton without bone
    // 1 hangs bone 2 from the root and shares the spine between two bones.
    int chain[3], count = 0;
    for (int id : {int(kBoneSpine1), int(kBoneSpine2)})
        if (BoneIndex(id) >= 0)
            chain[count++] = BoneIndex(id);
    chain[count++] = spineBase;
    if (!(groups & 0x2)) {
        // Not fitted: the spine keeps its bones.
    } else if (count > 1) {
        float length[3], total = 0.0f;
        for (int i = 0; i < count; ++i)
            total += length[i] = Len(fit.Bind(chain[i]) + 4);
        float share[4];
        const float* q = spineQuat;
        if (q[3] < 0.0f)
            for (float& c : spineQuat)
                c = -c;
        float half = std::acos(std::clamp(q[3], -1.0f, 1.0f));
        float sinHalf = std::sin(half);
        if (sinHalf > 1e-6f) {
            float axis[3] = {q[0] / sinHalf, q[1] / sinHalf, q[2] / sinHalf};
            AxisAngle(share, axis, 2.0f * half / float(count));
        } else {
            share[0] = share[1] = share[2] = 0.0f, share[3] = 1.0f;
        }
        float acc[4] = {0, 0, 0, 1}, part[3], local[3], inv[4];
        for (int i = 0; i < count; ++i) {
            const float along = total > 0.0f ? length[i] / total : 1.0f / float(count);
            for (int k = 0; k < 3; ++k)
                part[k] = spine[k] * along;
            Conj(inv, acc);
            qtran(local, inv, part);
            std::memcpy(bones[chain[i]].m_Pos, local, sizeof local);
            std::memcpy(bones[chain[i]].m_Quat, share, sizeof share);
            float next[4];
            qmul(next, acc, share);
            std::memcpy(acc, next, sizeof acc);
        }
    } else {
        std::memcpy(bones[spineBase].m_Quat, spineQuat, sizeof spineQuat);
        std::memcpy(bones[spineBase].m_Pos, spine, sizeof spine);
    }
    // 3. Head.
    if (groups & 0x4) {
        SetQuat(bones, BoneIndex(kBoneNeck), s.Quat(2));
        SetQuat(bones, BoneIndex(kBoneHead), s.Quat(3));
    }
    // 4. Legs, left then right.
    for (int side = 0; side < 2; ++side) {
        const int hip = BoneIndex(side ? kBoneRightHip : kBoneLeftHip);
        const int knee = BoneIndex(side ? kBoneRightKnee : kBoneLeftKnee);
        const int foot = BoneIndex(side ? kBoneRightFoot : kBoneLeftFoot);
        const int toe = BoneIndex(side ? kBoneRightToe : kBoneLeftToe);
        const int first = side ? 11 : 6;
        if (hip < 0 || knee < 0 || foot < 0 || !(groups & (side ? 0x10u : 0x8u)))
            continue;
        const float target[3] = {s.Scalar(first), s.Scalar(first + 1), s.Scalar(first + 2)};
        fit.TwoBone(hip, knee, foot, target, s.Scalar(first + 3));
        SetQuat(bones, foot, s.Quat(side ? 5 : 4));
        if (toe >= 0) {
            float a = -0.5f * s.Scalar(first + 4) - kPi / 4;
            const float q[4] = {0.0f, std::sin(a), 0.0f, std::cos(a)};
            SetQuat(bones, toe, q);
        }
    }
    // 5. Arms, right then left.
    float chestRot[4], chestPos[3];
    fit.World(spineBase, chestRot, chestPos);
    for (int side = 0; side < 2; ++side) {
        const bool right = side == 0;
        const int upper = BoneIndex(right ? kBoneRightUpperArm : kBoneLeftUpperArm);
        const int fore = BoneIndex(right ? kBoneRightForearm : kBoneLeftForearm);
        const int hand = BoneIndex(right ? kBoneRightHand : kBoneLeftHand);
        const int first = right ? 20 : 16;
        if (upper < 0 || fore < 0 || hand < 0 || !(groups & (right ? 0x40u : 0x20u)))
            continue;
        const float local[3] = {s.Scalar(first) * 100.0f, s.Scalar(first + 2) * 100.0f, s.Scalar(first + 1) * 100.0f};
        float target[3];
        qtran(target, chestRot, local);
        for (int k = 0; k < 3; ++k)
            target[k] += chestPos[k];
        float handQuat[4];
        std::memcpy(handQuat, s.Quat(right ? 9 : 7), sizeof handQuat);
        const float weight = m_afAimWeight[right ? 1 : 0];
        if (weight > 0.0f) {
            // The aim point (model space) taken into the chest's frame, kept on the arm's side.
            float rel[3], aim[3], chestInv[4];
            for (int k = 0; k < 3; ++k)
                rel[k] = m_avArmAim[right ? 0 : 1][k] - chestPos[k];
            Conj(chestInv, chestRot);
            qtran(aim, chestInv, rel);
            aim[1] = right ? std::min(aim[1], 0.0f) : std::max(aim[1], 0.0f);
            float aimModel[3];
            qtran(aimModel, chestRot, aim);
            for (int k = 0; k < 3; ++k)
                target[k] += (chestPos[k] + aimModel[k] - target[k]) * std::min(weight, 1.0f);
            // The chest looks along its -z (its x runs up the spine, y to the left, z to the back).
            float toward[4];
            const float forward[3] = {0, 0, -1};
            Arc(toward, forward, aim);
            qpul(handQuat, handQuat, toward, 0.5f * std::min(weight, 1.0f));
        }
        const float turn = s.Scalar(first + 3) + kPi / 2;
        fit.TwoBone(upper, fore, hand, target, Wrap(right ? -turn : turn));
        SetQuat(bones, hand, handQuat);
        float twist = Wrap(2.0f * std::atan2(handQuat[0], handQuat[3]));
        float b = -0.16f * twist;
        const float q[4] = {-std::sin(b), 0.0f, 0.0f, std::cos(b)};
        SetQuat(bones, BoneIndex(right ? kBoneRightTwist1 : kBoneLeftTwist1), q);
        SetQuat(bones, BoneIndex(right ? kBoneRightTwist2 : kBoneLeftTwist2), q);
    }
    // 6. Fingers.
    if (BoneIndex(kBoneLeftFingers) < 0)
        return;
    for (int side = 0; side < 2; ++side) {
        if (!(groups & (side ? 0x100u : 0x80u)))
            continue;
        const int firstBone = side ? kBoneRightFingers : kBoneLeftFingers;
        const int firstScalar = side ? 44 : 24;
        for (int f = 0; f < 5; ++f) {
            const float* c = &m_pState->m_afData[ZHumanState::kScalarAt + firstScalar + 4 * f];
            float qx[4] = {std::sin(-0.5f * c[0]), 0, 0, std::cos(-0.5f * c[0])};
            float qy[4] = {0, std::sin(-0.5f * c[1]), 0, std::cos(-0.5f * c[1])};
            float qz[4] = {0, 0, std::sin(-0.5f * c[2]), std::cos(-0.5f * c[2])};
            float xy[4], base[4];
            qmul(xy, qx, qy);
            qmul(base, xy, qz);
            SetQuat(bones, BoneIndex(firstBone + 3 * f), base);
            const float bend[4] = {0.0f, -std::sin(c[3] / 2), 0.0f, std::cos(c[3] / 2)};
            SetQuat(bones, BoneIndex(firstBone + 3 * f + 1), bend);
            SetQuat(bones, BoneIndex(firstBone + 3 * f + 2), bend);
        }
    }
}

}  // namespace Animation
