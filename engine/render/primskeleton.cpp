#include "engine/render/primskeleton.h"

#include "engine/animphys/animmanager.h"
#include "engine/render/primcontrol.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <initializer_list>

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
    kGameLeftCalf = 10,
    kGameRightThigh = 13,
    kGameLeftClavicle = 17,
    kGameRightClavicle = 22,
};

// True when the bone under id `child` hangs from the bone under id `parent`.
bool HangsFrom(const uint8_t* lookup, const uint8_t* parents, int bones, int child, int parent)
{
    const int c = lookup[child], p = lookup[parent];
    return c < bones && p < bones && parents[c] == p;
}

}  // namespace

EPrimBoneNumbering PrimSkeletonNumbering(const uint8_t* lookup, const uint8_t* parents, int bones)
{
    // The left leg tells them apart: the game's thigh (9) hangs from its pelvis (2) and its calf
    // (10) from the thigh; the animation's hip (6) hangs from its root (0) and its knee (7) from
    // the hip. Read the other way, neither leg holds.
    const bool game = HangsFrom(lookup, parents, bones, kGameLeftThigh, kGamePelvis) &&
                      HangsFrom(lookup, parents, bones, kGameLeftCalf, kGameLeftThigh);
    const bool animation = HangsFrom(lookup, parents, bones, Animation::kBoneLeftHip, Animation::kBoneRoot) &&
                           HangsFrom(lookup, parents, bones, Animation::kBoneLeftKnee, Animation::kBoneLeftHip);
    if (game != animation)
        return game ? EPrimBoneNumbering::Game : EPrimBoneNumbering::Animation;
    return EPrimBoneNumbering::Neither;
}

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
    // A skeleton numbered the game's way (pelvis 2, its root at 0 or nowhere) gets the
    // animation's numbering translated; one numbered the animation's way, or a body that is no
    // human's, is used as it is.
    const EPrimBoneNumbering numbering = PrimSkeletonNumbering(lookup, parents, bones);
    if (numbering == EPrimBoneNumbering::Game && boneMap) {
        PrimSkeletonStateMap(lookup, boneMap);
        skeleton.m_pBoneMap = boneMap;
        skeleton.m_pChannelIds = lookup;
        skeleton.m_nChannelIds = Animation::kBoneIdCount;
    } else if (numbering == EPrimBoneNumbering::Neither && lookup[kGamePelvis] < bones && lookup[kGameHead] < bones) {
        SDL_Log("render: skeleton of prim %u has a pelvis and a head but neither bone numbering's legs, "
                "used as it is", unsigned(prim));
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
