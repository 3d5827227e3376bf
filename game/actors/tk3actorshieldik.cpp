// The human shield's body follows the player: a target frame fixed in the player's root-bone
// frame, brought into the shield's own root frame, with a blend that rises while the player
// locks the shield's spine to himself and falls otherwise.
#include "engine/actors/actorturn.h"
#include "engine/animphys/animmodel.h"
#include "engine/animphys/humanstate.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "game/actors/tk3actor.h"
#include "game/player/tesker3.h"

#include <cmath>

namespace {

// The target frame in the player's root-bone frame: rows x, y, z (stored z, y, x) and offset.
constexpr float kShieldRot[9] = {0.2552f, 0.1424f, 0.9563f, -0.1574f, 0.982f, -0.1043f, 0.954f, 0.1239f, -0.273f};
constexpr float kShieldPos[3] = {-3.314f, -2.996f, 28.991f};
constexpr float kBlendRate = 1500.0f;
constexpr float kRootDrop = 30.0f;

float FrameSeconds()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

}  // namespace

void ZTK3Actor::ShieldTargetFrame(const float* boneRot, const float* bonePos, const float* actorRot,
                                  const float* actorPos, float* outRot, float* outPos)
{
    float worldRot[9], worldPos[3];
    mmmul(worldRot, kShieldRot, boneRot);
    vmmul(worldPos, kShieldPos, boneRot);
    for (int k = 0; k < 3; ++k)
        worldPos[k] += bonePos[k];
    mmtmul(outRot, worldRot, actorRot);
    const float d[3] = {worldPos[0] - actorPos[0], worldPos[1] - actorPos[1], worldPos[2] - actorPos[2]};
    vmtmul(outPos, d, actorRot);
}

bool ZTK3Actor::ShieldRootBone(const float* b, float scale, const float* targetPos, float weight, float* out)
{
    // The bone is kept in the rig's units: a rig without a scale (0 or not a number) leaves it.
    if (!(scale != 0.0f) || !std::isfinite(scale)) {
        for (int k = 0; k < 3; ++k)
            out[k] = b[k];
        return false;
    }
    const float target[3] = {targetPos[0], targetPos[1] - kRootDrop, targetPos[2]};
    for (int k = 0; k < 3; ++k)
        out[k] = (b[k] * scale * (1.0f - weight) + target[k] * weight) / scale;
    return true;
}

void ZTK3Actor::LocalStateIK()
{
    SPlayerRelativeTarget& target = m_PlayerRelativeTarget;
    ZTesker3* player = TK3Player();
    if (!(m_lLoadSaveMask & kTrackHumanShield) || !player) {
        target.m_qRotation[0] = -2.0f;
        target.m_vPosition[0] = -2.0f;
        target.m_fBlend = 0.0f;
        m_fPlayerIKBlend = 0.0f;
        return;
    }
    // The player's root bone as drawn, in the player's own frame, taken into the world by his
    // root matrix; a player without drawn bones gives his root frame itself.
    float boneRot[9], bonePos[3];
    const int root = player->m_AnimModel.BoneIndex(Animation::kBoneRoot);
    if (root >= 0 && player->GetIKBoneMatPos(root, boneRot, bonePos) && player->m_pBaseGeom)
        player->m_pBaseGeom->GetRootMatPos(boneRot, bonePos);
    else
        player->GetRootTM(boneRot, bonePos);
    float actorRot[9], actorPos[3], rot[9], pos[3];
    GetRootTM(actorRot, actorPos);
    ShieldTargetFrame(boneRot, bonePos, actorRot, actorPos, rot, pos);
    PullToValue(m_fPlayerIKBlend, player->HumanShieldLockSpineToHero() ? 1.0f : 0.0f, FrameSeconds() * kBlendRate);
    mattoquat(target.m_qRotation, rot);
    for (int k = 0; k < 3; ++k)
        target.m_vPosition[k] = pos[k];
    target.m_fBlend = m_fPlayerIKBlend;
    PullRootBoneToTarget(pos, kHumanShieldPL * m_fPlayerIKBlend);
}

void ZTK3Actor::PullRootBoneToTarget(const float* targetPos, float weight)
{
    // The rig's root bone is the human state's root: its position in leg lengths (the rig's
    // scale) in the body's own frame. The bone pass saves the state before this step and puts it
    // back after the fit, so the pull acts on this frame's bones only.
    Animation::Model& model = m_AnimModel;
    if (!model.m_pState || !(weight > 0.0f))
        return;
    ZHumanState& state = *model.m_pState;
    const float scale = model.m_fLegLength;
    float b[3] = {state.Scalar(0), state.Scalar(1), state.Scalar(2)}, out[3];
    if (!ShieldRootBone(b, scale, targetPos, weight, out))
        return;
    for (int k = 0; k < 3; ++k)
        state.Scalar(k) = out[k];
}
