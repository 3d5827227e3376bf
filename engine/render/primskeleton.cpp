#include "engine/render/primskeleton.h"

#include "engine/animphys/animmanager.h"
#include "engine/render/primcontrol.h"

bool PrimSkeletonGet(ZPrimControlBase& control, uint32_t prim, Animation::SSkeleton& skeleton, uint8_t* parents,
                     int maxBones)
{
    const int bones = control.GetNrBones(prim);
    const auto* bind = static_cast<const float*>(control.GetLocalPrimBonesQuats(prim));
    const auto* definitions = static_cast<const SPrimBoneDefinition*>(control.GetBoneDefinitions(prim));
    const auto* lookup = static_cast<const uint8_t*>(control.GetBoneIdToIndexLookup(prim));
    if (bones <= 0 || bones > maxBones || !bind || !definitions || !lookup || !parents)
        return false;
    for (int b = 0; b < bones; ++b) {
        const int32_t parent = definitions[b].m_iParent;
        parents[b] = parent >= 0 && parent < bones && parent != b ? uint8_t(parent) : 255;
    }
    skeleton.m_pBind = bind;
    skeleton.m_pBoneMap = lookup;
    skeleton.m_nBoneMap = Animation::kBoneIdCount;
    skeleton.m_pParents = parents;
    skeleton.m_nBones = bones;
    return true;
}

void RenderUpdateAnimationCache()
{
    if (Animation::manager)
        Animation::manager->UpdateCaches();
}
