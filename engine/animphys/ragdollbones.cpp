// Reading the ragdoll back into the character's bones: frames built from the particles for the
// pelvis, spine, arms and legs, every other bone hung on its parent by its bind-pose transform.
// Bones the character lacks are not written.
#include "engine/animphys/ragdoll.h"

#include "engine/actors/lnkobj.h"
#include "engine/animphys/physgeom.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/primcontrol.h"

#include <cmath>
#include <cstring>

namespace {

float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Sub(float* out, const float* a, const float* b)
{
    for (int k = 0; k < 3; ++k)
        out[k] = a[k] - b[k];
}

void Mid(float* out, const float* a, const float* b)
{
    for (int k = 0; k < 3; ++k)
        out[k] = 0.5f * (a[k] + b[k]);
}

// Copies three floats (12 bytes) per row, so a frame is nine packed floats and its first row is
// also its axis: callers pass a whole frame where only that row is wanted.
void Rows(float* m, const float* first, const float* second, const float* third)
{
    std::memcpy(m, first, 12);
    std::memcpy(m + 3, second, 12);
    std::memcpy(m + 6, third, 12);
}

// A frame whose first row points from `from` to `to` and whose second follows `side`.
void UpFrame(float* m, const float* from, const float* to, const float* side)
{
    float u[3];
    Sub(u, to, from);
    vnorm(u);
    float s[3] = {side[0], side[1], side[2]};
    vnorm(s);
    float f[3];
    // f is perpendicular to both directions, and crossing u with it yields the side without its
    // part along u. The axis therefore stays exact and the side only picks the roll about it: u =
    // (0, 1, 0) with a side along (1, 1, 0) gives f = (0, 0, 1) and s = (1, 0, 0). The side must
    // not be parallel to the axis, or f has no direction.
    vcross(f, s, u);
    vnorm(f);
    vcross(s, u, f);
    Rows(m, u, s, f);
}

// Upper arm and forearm frames of one arm (shoulder, elbow, wrist); sign picks the side.
void ArmFrames(float* upper, float* fore, const float* shoulder, const float* elbow, const float* wrist,
               const float* spineUp, float sign)
{
    float a[3];
    float b[3];
    Sub(a, elbow, shoulder);
    vnorm(a);
    Sub(b, wrist, elbow);
    vnorm(b);
    // d is 1 for a straight or fully folded arm, where a × b vanishes and cannot set the roll, so
    // r then comes from the spine's direction. At a right angle d is 0 and r is a × b alone; at 60
    // degrees both get the factor 0.5.
    const float d = std::fabs(Dot(a, b));
    float ab[3];
    vcross(ab, a, b);
    float r[3];
    for (int k = 0; k < 3; ++k)
        r[k] = ab[k] * (1.0f - d) + sign * spineUp[k] * d;
    float w[3];
    // Crossing twice strips r of its part along a, which leaves the three rows perpendicular.
    vcross(w, r, a);
    vnorm(w);
    vcross(r, a, w);
    Rows(upper, a, r, w);
    float ba[3];
    // The axis is b × a, the reverse of the order used for the thigh, because mmmul applies the
    // turn as it is while LegFrames applies it transposed. Change one of the two and the other
    // must follow.
    vcross(ba, b, a);
    const float sine = vlen(ba);
    vnorm(ba);
    float turn[9];
    mrotaxis2(Dot(a, b), sine, ba, turn);
    mmmul(fore, upper, turn);
}

// Thigh and calf frames of one leg; squared picks the right calf's blend.
void LegFrames(float* thigh, float* calf, const float* pelvis, const float* hip, const float* knee,
               const float* ankle, bool squared)
{
    float base[9];
    // The pelvis frame points up the body. Negating its first two rows makes the first point down,
    // as a hanging thigh does, and two sign changes keep the frame's handedness.
    std::memcpy(base, pelvis, sizeof(base));
    for (int k = 0; k < 6; ++k)
        base[k] = -base[k];
    float h[3];
    Sub(h, knee, hip);
    vnorm(h);
    const float c = Dot(base, h);
    // Rounding can take the cosine of two unit vectors slightly past 1, and the square root of a
    // negative number would spread NaN through the leg.
    const float sine = c * c < 1.0f ? std::sqrt(1.0f - c * c) : 0.0f;
    float axis[3];
    vcross(axis, base, h);
    vnorm(axis);
    float turn[9];
    mrotaxis2(c, sine, axis, turn);
    mmtmul(thigh, base, turn);
    float down[3];
    Sub(down, ankle, knee);
    vnorm(down);
    const float along = Dot(down, thigh);
    // The weight moves the calf's roll reference from the thigh's third row (k = 1) to its first
    // (k = 0). With the squared form a straight knee has along = 1 and uses the third row, while a
    // right angle has along = 0 and uses the thigh's axis, by then perpendicular to the calf.
    const float k = squared ? along * along : c * along;
    float r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = thigh[6 + i] * k + thigh[i] * (1.0f - k);
    float w[3];
    vcross(w, down, r);
    vnorm(w);
    vcross(r, w, down);
    Rows(calf, down, w, r);
}

}  // namespace

// Rebuilds the bone array in three passes: ten bones get frames from the particles, the forearm
// twists copy their forearms, and the rest hang on their parents. The later passes read what the
// earlier ones wrote, so the order matters. Without particles, character or bones nothing is
// written.
void CRagdoll2::HandleCalcMatsMsg(ZBone* bones, bool, int count)
{
    if (!m_pParticles || !m_pLnkObj || !bones || count <= 0)
        return;
    if (count > m_iBoneCount)
        count = m_iBoneCount;
    const Particle* p = m_pParticles->particles;
    float chest[3];
    float hips[3];
    Mid(chest, p[5].x, p[6].x);
    Mid(hips, p[8].x, p[9].x);

    float side[3];
    float pelvis[9];
    Sub(side, p[8].x, p[9].x);
    UpFrame(pelvis, hips, chest, side);
    float spine[9];
    Sub(side, p[5].x, p[6].x);
    UpFrame(spine, chest, p[1].x, side);
    float leftUpper[9];
    float leftFore[9];
    // The spine frame is passed for its first row, chest to neck. The sign is opposite for the two
    // arms, so their rolls mirror each other when the arms are straight.
    ArmFrames(leftUpper, leftFore, p[3].x, p[7].x, p[11].x, spine, 1.0f);
    float rightUpper[9];
    float rightFore[9];
    ArmFrames(rightUpper, rightFore, p[2].x, p[4].x, p[10].x, spine, -1.0f);
    float leftThigh[9];
    float leftCalf[9];
    LegFrames(leftThigh, leftCalf, pelvis, p[9].x, p[13].x, p[15].x, false);
    float rightThigh[9];
    float rightCalf[9];
    LegFrames(rightThigh, rightCalf, pelvis, p[8].x, p[12].x, p[14].x, true);

    struct SDriven {
        EBone m_eBone;
        const float* m_pFrame;
        const float* m_pPos;
    };
    // Each bone sits where its segment starts: an upper arm at the shoulder particle, a calf at
    // the knee, the pelvis and spine at the midpoints of their particle pairs.
    const SDriven driven[10] = {
        {kPelvis, pelvis, hips},           {kSpine, spine, chest},
        {kLeftUpperArm, leftUpper, p[3].x}, {kLeftForearm, leftFore, p[7].x},
        {kRightUpperArm, rightUpper, p[2].x}, {kRightForearm, rightFore, p[4].x},
        {kLeftThigh, leftThigh, p[9].x},   {kLeftCalf, leftCalf, p[13].x},
        {kRightThigh, rightThigh, p[8].x}, {kRightCalf, rightCalf, p[12].x},
    };
    // Bones set here are not hung on their parents afterwards.
    bool set[256] = {};
    for (const SDriven& d : driven) {
        const int bone = WriteBone(d.m_eBone, count);
        if (bone < 0)
            continue;
        SetLinkMatPosByIx(bone, d.m_pFrame, d.m_pPos, bones);
        if (bone < 256)
            set[bone] = true;
    }
    const int twists[2][2] = {{kLeftForetwist, kLeftForearm}, {kRightForetwist, kRightForearm}};
    for (const auto& twist : twists) {
        const int dst = WriteBone(twist[0], count);
        const int src = WriteBone(twist[1], count);
        if (dst < 0 || src < 0)
            continue;
        CopyBone(dst, src, bones);
        if (dst < 256)
            set[dst] = true;
    }
    // Ascending order matters, because LinkMats reads the parent's finished matrix from the same
    // array, so a parent that is hung itself must have a lower number than its child. Bone 0 is
    // never hung; unless set above it keeps its incoming placement.
    for (int b = 1; b < count; ++b)
        if (b >= 256 || !set[b])
            LinkMats(b, bones);
}

// Takes an object-space bone through the character's root into the world. The optional outputs
// receive the bone's centre and half size, untransformed. A refused bone leaves all outputs
// untouched, so callers should not read them after passing a bad number.
void CRagdoll2::GetLinkMatPos_global(int bone, float* matrix, float* position, float* first, float* second,
                                     const ZBone* bones) const
{
    if (!m_pLnkObj || !bones || bone < 0 || bone >= m_iBoneCount)
        return;
    float rootMat[9];
    float rootPos[3];
    RagdollRootMatPos(m_pLnkObj, rootMat, rootPos);
    mmmul(matrix, bones[bone].m_Mat, rootMat);
    vmmul(position, bones[bone].m_Pos, rootMat);
    vaddscalar(position, rootPos, 1.0f);
    const SBoneDefinition* defs = m_pLnkObj->GetBoneDefinitions();
    if (first && defs)
        std::memcpy(first, defs[bone].m_vCentre, 12);
    if (second && defs)
        std::memcpy(second, defs[bone].m_vHalfSize, 12);
}

// Stores a world placement as an object-space bone, undoing the root: its position is subtracted
// first, then the transposed product turns the result back, which relies on the root matrix being
// a pure rotation.
void CRagdoll2::SetLinkMatPosByIx(int bone, const float* matrix, const float* position, ZBone* bones) const
{
    if (!m_pLnkObj || !bones || bone < 0 || bone >= m_iBoneCount)
        return;
    ZPrimControlBase* control = ZPrimControlBase::Instance();
    const uint32_t prim = m_pLnkObj->m_pBaseGeom ? m_pLnkObj->m_pBaseGeom->GetPrim() : 0;
    const float* conv = control ? static_cast<const float*>(control->GetConvBones(prim)) : nullptr;
    float world[9];
    // The prim's conversion matrices, nine floats per bone, are applied before the world frame;
    // without them the frame is used unchanged.
    if (conv)
        mmmul(world, conv + 9 * bone, matrix);
    else
        std::memcpy(world, matrix, sizeof(world));
    float rootMat[9];
    float rootPos[3];
    RagdollRootMatPos(m_pLnkObj, rootMat, rootPos);
    mmtmul(bones[bone].m_Mat, world, rootMat);
    float rel[3];
    Sub(rel, position, rootPos);
    vmtmul(bones[bone].m_Pos, rel, rootMat);
}

// Places a bone by its bind-pose offset from its parent: with an unturned parent at (0, 100, 0),
// an offset of (0, 20, 0) gives (0, 120, 0). A bone without a usable parent keeps what it has.
void CRagdoll2::LinkMats(int bone, ZBone* bones) const
{
    if (!m_pLnkObj || !bones || !m_pBindPose || bone < 0 || bone >= m_iBoneCount)
        return;
    const SBoneDefinition* defs = m_pLnkObj->GetBoneDefinitions();
    if (!defs)
        return;
    int32_t parent;
    // The parent number is read as a 32-bit integer 12 bytes into the definition, so this depends
    // on the layout of SBoneDefinition.
    std::memcpy(&parent, reinterpret_cast<const uint8_t*>(&defs[bone]) + 12, 4);
    if (parent < 0 || parent >= m_iBoneCount || parent == bone)
        return;
    const ZBone& local = m_pBindPose[bone];
    const ZBone& up = bones[parent];
    mmmul(bones[bone].m_Mat, local.m_Mat, up.m_Mat);
    vmmul(bones[bone].m_Pos, local.m_Pos, up.m_Mat);
    vaddscalar(bones[bone].m_Pos, up.m_Pos, 1.0f);
}

// Copies position as well as matrix, so a twist bone lands on the elbow with its forearm.
void CRagdoll2::CopyBone(int dst, int src, ZBone* bones) const
{
    if (!bones || dst < 0 || src < 0 || dst >= m_iBoneCount || src >= m_iBoneCount)
        return;
    bones[dst] = bones[src];
}
