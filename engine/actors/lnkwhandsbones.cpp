// The body with hands and its skeleton: the attach records of the hands' item bones and the
// pose effects of its speech animation.
#include "engine/actors/lnkwhands.h"

#include "engine/actors/poseanim.h"
#include "engine/foundation/sysinterface.h"

#include <cmath>
#include <cstring>

namespace {

// The model's bone entry of a hand's item bone, or null when the skeleton has no such bone.
ZBoneQuat* AttachEntry(ZLNKWHANDS& body, const ZIKHAND& hand)
{
    const int index = body.GetBoneNrFromId(int(hand.m_lBoneId));
    Animation::Model& model = body.m_AnimModel;
    if (index < 0 || index >= 255 || !model.m_pBones || index >= model.m_nBones)
        return nullptr;
    return &model.m_pBones[index];
}

// Quaternion and position of an attach record.
constexpr size_t kAttachBytes = 7 * sizeof(float);

}  // namespace

void ZLNKWHANDS::GetAttachBones(unsigned which)
{
    if (which & 1) {
        if (ZBoneQuat* entry = AttachEntry(*this, m_LeftHand)) {
            std::memcpy(entry->m_Quat, m_aLeftAttach, 4 * sizeof(float));
            std::memcpy(entry->m_Pos, m_aLeftAttach + 4, 3 * sizeof(float));
        }
    }
    if (which & 2) {
        if (ZBoneQuat* entry = AttachEntry(*this, m_RightHand)) {
            std::memcpy(entry->m_Quat, m_aRightAttach, 4 * sizeof(float));
            std::memcpy(entry->m_Pos, m_aRightAttach + 4, 3 * sizeof(float));
        }
    }
    static_assert(sizeof(ZBoneQuat::m_Quat) + sizeof(ZBoneQuat::m_Pos) == kAttachBytes);
}

void ZLNKWHANDS::SetAttachBones(unsigned which)
{
    if (which & 1) {
        if (const ZBoneQuat* entry = AttachEntry(*this, m_LeftHand)) {
            std::memcpy(m_aLeftAttach, entry->m_Quat, 4 * sizeof(float));
            std::memcpy(m_aLeftAttach + 4, entry->m_Pos, 3 * sizeof(float));
        }
    }
    if (which & 2) {
        if (const ZBoneQuat* entry = AttachEntry(*this, m_RightHand)) {
            std::memcpy(m_aRightAttach, entry->m_Quat, 4 * sizeof(float));
            std::memcpy(m_aRightAttach + 4, entry->m_Pos, 3 * sizeof(float));
        }
    }
}

void ZLNKWHANDS::GetPoseEffects(float* weights, const Animation::ZPoseCollection& poses)
{
    ZPoseAnim* anim = m_pPoseAnim;
    if (!anim || !weights || !anim->m_pTracks)
        return;
    // Pose animations run on the system clock.
    const float now = g_pSysInterface ? float(g_pSysInterface->m_SystemTime.secs) / 1024.0f : 0.0f;
    for (int track = 0; track < anim->m_nTracks; ++track) {
        if (!anim->m_pTracks[track].m_bActive)
            continue;
        const float weight = anim->GetPoseWeight(track, now);
        const unsigned name = anim->GetPoseName(track);
        if (!(std::fabs(weight) < 5.0f) || name > 125)
            continue;
        if (!poses.m_pIdToPos || name >= poses.m_nIdToPos)
            continue;
        const int slot = poses.m_pIdToPos[name];
        if (slot >= 0 && slot < poses.m_nPoses)
            weights[slot] = weight * 0.5f;
    }
}
