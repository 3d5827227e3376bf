#include "engine/render/primskeleton.h"

#include "engine/animphys/animmanager.h"
#include "engine/render/primcontrol.h"

#include <cstring>

namespace {

// The game's bone ids (eBoneID) of the skeleton's parts.
enum : int {
    kGamePelvis = 2,
    kGameSpine = 3,
    kGameSpine1 = 4,
    kGameSpine2 = 5,
    kGameNeck = 6,
    kGameHead = 7,
    kGameLeftThigh = 9,
    kGameRightThigh = 13,
    kGameLeftClavicle = 17,
    kGameRightClavicle = 22,
};

}  // namespace

void PrimSkeletonStateMap(const uint8_t* lookup, uint8_t* boneMap)
{
    std::memset(boneMap, 255, Animation::kBoneIdCount);
    boneMap[Animation::kBoneRoot] = lookup[kGamePelvis];
    int spine = Animation::kBoneSpineBase;
    for (int id : {kGameSpine2, kGameSpine1, kGameSpine})
        if (lookup[id] != 255)
            boneMap[spine--] = lookup[id];
    boneMap[Animation::kBoneNeck] = lookup[kGameNeck];
    boneMap[Animation::kBoneHead] = lookup[kGameHead];
    // Thigh, calf, foot and toe; clavicle, upper arm, forearm and hand.
    for (int k = 0; k < 4; ++k) {
        boneMap[Animation::kBoneLeftHip + k] = lookup[kGameLeftThigh + k];
        boneMap[Animation::kBoneRightHip + k] = lookup[kGameRightThigh + k];
        boneMap[Animation::kBoneLeftShoulder + k] = lookup[kGameLeftClavicle + k];
        boneMap[Animation::kBoneRightShoulder + k] = lookup[kGameRightClavicle + k];
    }
}

bool PrimSkeletonGet(ZPrimControlBase& control, uint32_t prim, Animation::SSkeleton& skeleton, uint8_t* parents,
                     uint8_t* boneMap, int maxBones)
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
    skeleton.m_pChannelIds = nullptr;
    skeleton.m_nChannelIds = 0;
    // The game's ids start at 1 (0 names no bone); the animation's root is id 0.
    if (lookup[0] >= bones && boneMap) {
        PrimSkeletonStateMap(lookup, boneMap);
        skeleton.m_pBoneMap = boneMap;
        skeleton.m_pChannelIds = lookup;
        skeleton.m_nChannelIds = Animation::kBoneIdCount;
    }
    skeleton.m_pParents = parents;
    skeleton.m_nBones = bones;
    return true;
}

void RenderUpdateAnimationCache()
{
    if (Animation::manager)
        Animation::manager->UpdateCaches();
}
