// The first-person body: once a frame after the player's bones are made, its upper body is bent
// out of the way of a first-person camera.
#include "engine/animphys/bonemodifier.h"

#include "engine/actors/player.h"
#include "engine/animphys/animmodel.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/gamedata.h"

#include <cmath>
#include <cstring>

int ZBoneModifyBase::m_FirstPersonBonesSet = -1;
float ZBoneModifyBase::m_FirstPersonSpine[2][3] = {};
float ZBoneModifyBase::m_FirstPersonSpineQuats[4] = {0.0f, 0.0f, 0.0f, 1.0f};

namespace {

// Above this |w| the spine base keeps part of its own turn.
constexpr float kSpineKeepW = 0.99f;

// A model-space record: nine matrix floats, then the position.
float* MatOf(ZBoneQuat& bone)
{
    return reinterpret_cast<float*>(&bone);
}

float* PosOf(ZBoneQuat& bone)
{
    return reinterpret_cast<float*>(&bone) + 9;
}

// The parent whose matrix a bone is chained to, as the model rebuilds them; -1 for a bone kept
// in model space.
int ChainParent(const Animation::Model& model, int bone)
{
    const int parent = model.m_pParents ? model.m_pParents[bone] : 255;
    return bone > 1 && parent != 255 && parent < bone && parent >= 1 ? parent : -1;
}

// Model-space matrices of bones n - 1 down to 1 back into parent-relative rotations and
// positions (children first, so every parent is still in model space when read).
void ToRelative(Animation::Model& model)
{
    for (int b = model.m_nBones - 1; b >= 1; --b) {
        ZBoneQuat& bone = model.m_pBones[b];
        float rel[9], pos[3];
        const int parent = ChainParent(model, b);
        if (parent >= 0) {
            ZBoneQuat& up = model.m_pBones[parent];
            float inverse[9], offset[3];
            tmat(inverse, MatOf(up));
            mmmul(rel, MatOf(bone), inverse);
            for (int k = 0; k < 3; ++k)
                offset[k] = PosOf(bone)[k] - PosOf(up)[k];
            vmmul(pos, offset, inverse);
        } else {
            std::memcpy(rel, MatOf(bone), sizeof rel);
            std::memcpy(pos, PosOf(bone), sizeof pos);
        }
        mattoquat(bone.m_Quat, rel);
        qnorm(bone.m_Quat);
        std::memcpy(bone.m_Pos, pos, sizeof pos);
    }
}

// The spine base's turn: the identity, or, when nearly straight already (|w| above 0.99), blended
// from the identity by (|w| - 0.99) x 100.
void FlattenSpine(float* q)
{
    if (q[3] < 0.0f) {
        for (int k = 0; k < 4; ++k)
            q[k] = -q[k];
    }
    const float identity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (q[3] <= kSpineKeepW) {
        std::memcpy(q, identity, sizeof identity);
        return;
    }
    const float t = (q[3] - kSpineKeepW) * 100.0f;
    for (int k = 0; k < 4; ++k)
        q[k] = identity[k] + t * (q[k] - identity[k]);
    qnorm(q);
}

// Every bone below `root` in the hierarchy moves by `shift` (parents come before their bones).
void ShiftDescendants(Animation::Model& model, int root, const float* shift)
{
    bool below[256] = {};
    const int n = model.m_nBones < 256 ? model.m_nBones : 256;
    for (int b = root + 1; b < n; ++b) {
        const int parent = model.m_pParents ? model.m_pParents[b] : 255;
        if (parent == 255 || parent >= b)
            continue;
        below[b] = parent == root || below[parent];
        if (below[b]) {
            for (int k = 0; k < 3; ++k)
                PosOf(model.m_pBones[b])[k] += shift[k];
        }
    }
}

}  // namespace

void ZBoneModifyBase::AnimDone()
{
    m_FirstPersonBonesSet = -1;
    ZPlayer* player = g_pGameData ? g_pGameData->m_apPlayers[0] : nullptr;
    if (!player || !player->IsFirstPersonCamera())
        return;
    m_FirstPersonBonesSet = 1;
    UpdateFirstPersonBones(0);
}

void ZBoneModifyBase::UpdateFirstPersonBones(int set)
{
    if (m_FirstPersonBonesSet == -1 || m_FirstPersonBonesSet == set)
        return;
    m_FirstPersonBonesSet = set;
    ZPlayer* player = g_pGameData ? g_pGameData->m_apPlayers[0] : nullptr;
    if (player)
        BendFirstPersonBones(player->m_AnimModel, set);
}

bool ZBoneModifyBase::IsBentForFirstPerson(const Animation::Model* model)
{
    ZPlayer* player = g_pGameData ? g_pGameData->m_apPlayers[0] : nullptr;
    return m_FirstPersonBonesSet == 0 && player && model == &player->m_AnimModel;
}

bool ZBoneModifyBase::BendFirstPersonBones(Animation::Model& model, int set)
{
    const int rootBone = model.BoneIndex(Animation::kBoneRoot);
    const int spine1 = model.BoneIndex(Animation::kBoneSpine1);
    const int spine2 = model.BoneIndex(Animation::kBoneSpine2);
    const int base = model.BoneIndex(Animation::kBoneSpineBase);
    if (!model.m_pBones || model.m_nBones < 2 || rootBone < 0 || spine1 < 1 || spine2 < 1 || base < 1 ||
        (set == 0 && !model.m_pState))
        return false;
    ZBoneQuat* bones = model.m_pBones;
    ZBoneQuat& root = bones[rootBone];
    float baseBefore[3];
    std::memcpy(baseBefore, PosOf(bones[base]), sizeof baseBefore);
    float reference[3];
    if (set == 0) {
        std::memcpy(m_FirstPersonSpine[0], PosOf(bones[spine1]), sizeof m_FirstPersonSpine[0]);
        std::memcpy(m_FirstPersonSpine[1], PosOf(bones[spine2]), sizeof m_FirstPersonSpine[1]);
        ToRelative(model);
        // The spine base's turn is kept as its parent-relative rotation, the form it is put back in.
        std::memcpy(m_FirstPersonSpineQuats, bones[base].m_Quat, sizeof m_FirstPersonSpineQuats);
        FlattenSpine(bones[base].m_Quat);
        model.ModelSpaceBones();
        // The chest point: the state's spine position taken through the root bone.
        const float spine[3] = {model.m_pState->Scalar(3), model.m_pState->Scalar(4), model.m_pState->Scalar(5)};
        vmmul(reference, spine, MatOf(root));
        for (int k = 0; k < 3; ++k) {
            reference[k] += PosOf(root)[k];
            PosOf(bones[spine1])[k] = 0.8f * PosOf(root)[k] + 0.2f * PosOf(bones[base])[k];
            PosOf(bones[spine2])[k] = reference[k];
        }
    } else {
        ToRelative(model);
        std::memcpy(bones[base].m_Quat, m_FirstPersonSpineQuats, sizeof m_FirstPersonSpineQuats);
        model.ModelSpaceBones();
        std::memcpy(PosOf(bones[spine1]), m_FirstPersonSpine[0], sizeof m_FirstPersonSpine[0]);
        std::memcpy(PosOf(bones[spine2]), m_FirstPersonSpine[1], sizeof m_FirstPersonSpine[1]);
        // The model's kept root point: the root bone's position.
        std::memcpy(reference, PosOf(root), sizeof reference);
    }
    float shift[3];
    for (int k = 0; k < 3; ++k)
        shift[k] = reference[k] - baseBefore[k];
    ShiftDescendants(model, base, shift);
    return true;
}
