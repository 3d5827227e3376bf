// The first-person body: once a frame after the player's bones are made, its upper body is bent
// out of the way of a first-person camera.
#include "engine/animphys/bonemodifier.h"

#include "engine/actors/player.h"
#include "engine/scene/gamedata.h"

int ZBoneModifyBase::m_FirstPersonBonesSet = -1;
float ZBoneModifyBase::m_FirstPersonSpine[2][3] = {};
float ZBoneModifyBase::m_FirstPersonSpineQuats[4] = {0.0f, 0.0f, 0.0f, 1.0f};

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
    // The bones are not bent yet: only the set is recorded.
    m_FirstPersonBonesSet = set;
}
