// The bone modifier set's shadow plane: how far a light sees the body's main bone boxes spread,
// from the skeleton's tables and the body's current bones.
#include "engine/animphys/animmodel.h"
#include "engine/animphys/bonemodifier.h"

#include "engine/actors/lnkobj.h"
#include "engine/foundation/scratchpad.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/basegeom.h"

#include <cstring>

namespace {

// Bone ids of the boxes that size a body's shadow: head, toes, legs, pelvis, hands, arms.
const uint8_t kShadowBoneIds[] = {7, 12, 16, 11, 15, 2, 25, 20, 23, 18, 18};
static_assert(sizeof kShadowBoneIds >= kShadowProjectBones);

}  // namespace

bool ZBoneModifyBase::CalcShadowProjectPlane(const ZLNKOBJ* lnk, float* plane, const float* lightMatrix,
                                             const float* lightOffset) const
{
    ZPrimControlBase* control = ZPrimControlBase::Instance();
    if (!lnk || !lnk->m_pBaseGeom || !control || !plane || !lightMatrix || !lightOffset)
        return false;
    const uint32_t prim = lnk->m_pBaseGeom->m_lPrim;
    if (!control->GetConvBones(prim))
        return false;
    const auto* remap = static_cast<const uint8_t*>(control->GetBoneIdToIndexLookup(prim));
    const auto* definitions = static_cast<const SBoneDefinition*>(control->GetBoneDefinitions(prim));
    const ZBone* bones = GetBones(lnk);
    const int primBones = control->GetNrBones(prim);
    const int count = m_iBoneCount < primBones ? m_iBoneCount : primBones;
    if (!remap || !definitions || !bones || count <= 0)
        return false;
    SShadowProjectContext context{};
    context.m_pBoneList = kShadowBoneIds;
    context.m_pRemap = remap;
    context.m_pDefinitions = definitions;
    context.m_pBones = bones;
    context.m_pProjMat = lightMatrix;
    context.m_pProjOffset = lightOffset;
    context.m_nRemap = Animation::kBoneIdCount;
    context.m_nBones = uint32_t(count);
    ZBoneModifyBase_CalcShadowProjectPlane(&context);
    std::memcpy(plane, g_Scratchpad + kScratchpadShadowExtent, 4 * sizeof(float));
    return true;
}
