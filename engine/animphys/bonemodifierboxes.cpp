// The bone box of a bone modifier, the point test against the bones' own boxes and the extent
// of those boxes in a light's space.
#include "engine/animphys/bonemodifier.h"

#include "engine/actors/lnkobj.h"
#include "engine/animphys/animmodel.h"
#include "engine/foundation/scratchpad.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/basegeom.h"

#include <cmath>
#include <cstring>

namespace {

// Works with the boxes of single bones: it joins them into one box, tests a point against them and
// measures them in a light's space. The joining is done by ZBoneModifyBase_CalcCenSize, whose six
// floats are the half size followed by the centre. CheckPointInside first tests the box stored by
// CalcCenSize, so that must have been called for the pose in question. Bones and definitions are
// parallel arrays with one index for both.
constexpr float kInsideMargin = 5.0f;

// The bone ids (the engine's bone enumeration) whose boxes size the shadow; the projection
// reads the first ten.
const uint8_t s_aShadowBoneIds[11] = {7, 12, 16, 11, 15, 2, 25, 20, 23, 18, 18};

// A bone with all half sizes 0 has no box. Without this test the margin alone would give it a box
// reaching 5 units each way.
bool HasBox(const SBoneDefinition& d)
{
    return d.m_vHalfSize[0] != 0.0f || d.m_vHalfSize[1] != 0.0f || d.m_vHalfSize[2] != 0.0f;
}

}  // namespace

namespace {

// Both pointers advance by `first`, so element 0 for the kernel is the same bone in each array.
// Missing arrays or an empty range give zeros and false.
bool BoxOf(const ZBone* bones, const SBoneDefinition* defs, int first, int count, float* centre, float* size)
{
    if (!bones || !defs || count <= 0) {
        centre[0] = centre[1] = centre[2] = 0.0f;
        size[0] = size[1] = size[2] = 0.0f;
        return false;
    }
    float box[6];
    ZBoneModifyBase_CalcCenSize(bones + first, defs + first, box, count);
    std::memcpy(size, box, 3 * sizeof(float));
    std::memcpy(centre, box + 3, 3 * sizeof(float));
    return true;
}

}  // namespace

bool ZBoneModifyBase::GetBoneCenSize(float* centre, float* size, const ZLNKOBJ* lnk, int index) const
{
    // A bad index becomes null arrays, so BoxOf answers with zeros and neither array is read.
    const bool known = lnk && index >= 0 && index < m_iBoneCount;
    return BoxOf(known ? GetBones(lnk) : nullptr, known ? lnk->GetBoneDefinitions() : nullptr, index, 1, centre,
                 size);
}

bool ZBoneModifyBase::GetBonesCenSize(float* centre, float* size, const ZLNKOBJ* lnk) const
{
    // Bone 0 is left out: with 30 bones the range is 1 to 29. A skeleton of one bone leaves a
    // count of 0, and so false.
    return BoxOf(lnk ? GetBones(lnk) : nullptr, lnk ? lnk->GetBoneDefinitions() : nullptr, 1, m_iBoneCount - 1,
                 centre, size);
}

// Unlike GetBonesCenSize this includes bone 0. With missing input the box stored earlier stays in
// force.
void ZBoneModifyBase::CalcCenSize(const ZBone* bones, const SBoneDefinition* definitions)
{
    if (!bones || !definitions || m_iBoneCount <= 0)
        return;
    float box[6];
    ZBoneModifyBase_CalcCenSize(bones, definitions, box, m_iBoneCount);
    std::memcpy(m_vBoneBoxHalf, box, sizeof m_vBoneBoxHalf);
    std::memcpy(m_vBoneBoxCentre, box + 3, sizeof m_vBoneBoxCentre);
}

bool ZBoneModifyBase::CheckPointInside(const float* point, const void* bones, const void* boneDefinitions)
{
    if (!point || !bones || !boneDefinitions)
        return false;
    for (int k = 0; k < 3; ++k) {
        // A cheap rejection before the loop over the bones. No margin is added here, so the stored
        // box limits the result even close to a bone.
        if (std::fabs(point[k] - m_vBoneBoxCentre[k]) > m_vBoneBoxHalf[k])
            return false;
    }
    const auto* b = static_cast<const ZBone*>(bones);
    const auto* d = static_cast<const SBoneDefinition*>(boneDefinitions);
    for (int i = 0; i < m_iBoneCount; ++i) {
        if (!HasBox(d[i]))
            continue;
        const float offset[3] = {point[0] - b[i].m_Pos[0], point[1] - b[i].m_Pos[1], point[2] - b[i].m_Pos[2]};
        float local[3];
        // The definitions give each box in its bone's own frame, so the offset from the bone is
        // turned into that frame before comparing.
        vmtmul(local, offset, b[i].m_Mat);
        bool inside = true;
        // The margin widens the box on each side, and the border itself is outside: with centre 10
        // and half size 3, a local value of 17 is inside (7 < 8) and 18 is not (8 < 8 fails).
        for (int k = 0; k < 3 && inside; ++k)
            inside = std::fabs(local[k] - d[i].m_vCentre[k]) < d[i].m_vHalfSize[k] + kInsideMargin;
        if (inside)
            return true;
    }
    return false;
}

bool ZBoneModifyBase::CalcShadowProjectPlane(const ZLNKOBJ* lnk, float* plane, const float* matrix,
                                             const float* offset) const
{
    ZPrimControlBase* store = ZPrimControlBase::Instance();
    const uint32_t prim = lnk && lnk->m_pBaseGeom ? lnk->m_pBaseGeom->m_lPrim : 0;
    // Prim 0 counts as no prim. On this and the next failure `plane` is left untouched.
    if (!store || !prim || !plane || !matrix || !offset || !store->GetConvBones(prim))
        return false;
    const auto* lookup = static_cast<const uint8_t*>(store->GetBoneIdToIndexLookup(prim));
    const SBoneDefinition* definitions = lnk->GetBoneDefinitions();
    const ZBone* bones = GetBones(lnk);
    // The definitions are the prim's; the bones cover at least the modifier's count.
    const int primBones = store->GetNrBones(prim);
    // The smaller count keeps both arrays in range: 40 modifier bones and 60 prim bones give 40.
    const int count = m_iBoneCount < primBones ? m_iBoneCount : primBones;
    if (!lookup || !definitions || !bones || count <= 0)
        return false;
    const SShadowProjectContext context = {s_aShadowBoneIds, lookup,  definitions,
                                           bones,            matrix,  offset,
                                           uint32_t(Animation::kBoneIdCount), uint32_t(count)};
    // Ids the skeleton lacks are left out of the extent.
    ZBoneModifyBase_CalcShadowProjectPlane(&context);
    // The kernel leaves its result in the shared scratchpad, so it is copied out at once, before
    // other work can overwrite it. `plane` needs room for four floats.
    std::memcpy(plane, g_Scratchpad + kScratchpadShadowExtent, 4 * sizeof(float));
    return true;
}
