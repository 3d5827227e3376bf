// After animation: the skeleton's global scale, the ragdoll's or extension's bones, and the
// look-at constraints of the skeleton's bone constraint list.
#include "engine/animphys/bonemodifier.h"

#include "engine/actors/lnkobj.h"
#include "engine/animphys/boneextend.h"
#include "engine/animphys/ragdoll.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/primcontrol.h"

#include <cmath>
#include <cstring>

namespace {

constexpr size_t kLookAtBytes = 60;   // a look-at record reads up to here
constexpr uint32_t kRecordsMax = 256;

float ReadFloat(const uint8_t* at)
{
    float v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// A point given in a bone's frame, in model space.
void BonePoint(float* out, const ZBone& bone, const uint8_t* offset)
{
    const float local[3] = {ReadFloat(offset), ReadFloat(offset + 4), ReadFloat(offset + 8)};
    vmmul(out, local, bone.m_Mat);
    for (int k = 0; k < 3; ++k)
        out[k] += bone.m_Pos[k];
}

bool IsRow(uint8_t row)
{
    return row == 0 || row == 3 || row == 6;
}

void LookAt(ZBone* bones, int count, const uint8_t* r)
{
    const int boneIndex = r[2];
    const int targets = r[4] < 2 ? r[4] : 2;
    const uint8_t lookRow = r[5];
    const uint8_t upRow = r[6];
    const int upBone = r[11];
    if (boneIndex >= count || upBone >= count || targets == 0 || !IsRow(lookRow) || !IsRow(upRow) ||
        lookRow == upRow)
        return;
    for (int t = 0; t < targets; ++t) {
        if (r[12 + t] >= count)
            return;
    }
    ZBone& bone = bones[boneIndex];

    float target[3] = {};
    float weights = 0.0f;
    for (int t = 0; t < targets; ++t) {
        const float w = ReadFloat(r + 16 + 4 * t);
        float point[3];
        BonePoint(point, bones[r[12 + t]], r + 24 + 12 * t);
        vaddscalar(target, point, w);
        weights += w;
    }
    // A zero sum of weights would divide by zero: the sum is then left as it is.
    if (weights > 0.0f)
        vscalar(target, 1.0f / weights);

    float look[3] = {target[0] - bone.m_Pos[0], target[1] - bone.m_Pos[1], target[2] - bone.m_Pos[2]};
    vnorm(look);
    if (r[7])
        vneg(look);

    float up[3];
    if (r[9]) {
        const float local[3] = {ReadFloat(r + 48), ReadFloat(r + 52), ReadFloat(r + 56)};
        vmmul(up, local, bones[upBone].m_Mat);
    } else {
        float point[3];
        BonePoint(point, bones[upBone], r + 48);
        for (int k = 0; k < 3; ++k)
            up[k] = point[k] - bone.m_Pos[k];
        if (vlen2(up) == 0.0f) {
            up[0] = 1.0f;
            up[1] = up[2] = 0.0f;
        }
    }
    vnorm(up);

    float side[3];
    std::memcpy(side, up, sizeof side);
    vaddscalar(side, look, -(up[0] * look[0] + up[1] * look[1] + up[2] * look[2]));
    if (vlen2(side) < 1e-12f) {
        // Parallel: the axis along which the look direction is smallest.
        int axis = 0;
        for (int k = 1; k < 3; ++k) {
            if (std::fabs(look[k]) < std::fabs(look[axis]))
                axis = k;
        }
        float e[3] = {};
        e[axis] = 1.0f;
        std::memcpy(side, e, sizeof side);
        vaddscalar(side, look, -look[axis]);
    }
    vnorm(side);
    if (r[8])
        vneg(side);
    float third[3];
    vcross(third, look, side);
    vnorm(third);

    const int thirdRow = 9 - lookRow - upRow;
    float* m = bone.m_Mat;
    std::memcpy(m + lookRow, look, sizeof look);
    std::memcpy(m + upRow, side, sizeof side);
    std::memcpy(m + thirdRow, third, sizeof third);
    // A quarter turn about the third axis.
    float first[3];
    std::memcpy(first, m, sizeof first);
    std::memcpy(m, m + 3, sizeof first);
    vneg(m + 3, first);
}

}  // namespace

void ZBoneModifyBase::ApplyBoneConstraints(ZBone* bones, int count, const uint8_t* list, size_t size)
{
    if (!bones || !list || size < 4 || count <= 0)
        return;
    uint32_t records = 0;
    std::memcpy(&records, list, sizeof records);
    size_t at = 4;
    for (uint32_t i = 0; i < records && i < kRecordsMax && at + 2 <= size; ++i) {
        const uint8_t* r = list + at;
        const size_t recordSize = r[1];
        if (recordSize < 2 || at + recordSize > size)
            return;   // a record that cannot be passed over ends the list
        if (r[0] == 0 && recordSize >= kLookAtBytes)
            LookAt(bones, count, r);
        at += recordSize;
    }
}

void ZBoneModifyBase::UpdateConstraintBones(ZBone* bones, uint32_t prim, ZLNKOBJ* /*lnk*/)
{
    ZPrimControlBase* store = ZPrimControlBase::Instance();
    uint32_t size = 0;
    const auto* list = static_cast<const uint8_t*>(store ? store->GetBoneConstraints(prim, &size) : nullptr);
    // The list comes with the scene's prims: it is read no further than its block.
    if (list)
        ApplyBoneConstraints(bones, m_iBoneCount, list, size);
}

void ZBoneModifyBase::UpdateGlobalIK(ZBone* bones, uint32_t prim, ZLNKOBJ* lnk)
{
    if (!bones || m_iBoneCount <= 0)
        return;
    if (m_fGlobalScale != 1.0f) {
        for (int b = 1; b < m_iBoneCount; ++b) {
            for (float& v : bones[b].m_Mat)
                v *= m_fGlobalScale;
        }
    }
    if (IsRagdollActive()) {
        m_pRagdoll->HandleCalcMatsMsg(bones, false, m_iBoneCount);
    } else if (m_pDynamicsExtend) {
        const ZDynamicsExtend::SBodyState* state = m_pDynamicsExtend->State(m_nDynamicsBody);
        if (state && state->m_bBoneUpdate) {
            // The extension swings the last pose, not the one animation just built.
            if (lnk) {
                lnk->m_AnimModel.ResetBones();
                lnk->m_AnimModel.ModelSpaceBones();
            }
            m_pDynamicsExtend->Update(m_nDynamicsBody, lnk, bones, m_iBoneCount);
        }
    }
    UpdateConstraintBones(bones, prim, lnk);
}
