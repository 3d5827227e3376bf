// The player's visible breath outdoors: an emitter the level lends him, started, then kept in
// front of his mouth every frame.
#include "game/player/tesker3.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/particleemitter.h"
#include "engine/scene/gamedata.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"

namespace {

// The bone the breath leaves from, and where in that bone's frame.
constexpr int kBreathBone = 7;
constexpr float kBreathMouth[3] = {13.0f, 0.0f, 1.0f};

}  // namespace

void ZTesker3::FrameBreath()
{
    // Outdoors, seen from behind, while the body is drawn and the scene has settled.
    if (!m_bInOutsideLocation || IsFirstPersonCamera() || (m_pBaseGeom->GetControl() & 0x1800u) != 0x1000u ||
        !g_pSysInterface || g_pSysInterface->m_lFrameCount <= 10)
        return;
    if (!m_pBreathEmitter) {
        auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
        ZTK3LevelControl* level = game ? game->GetLevelControl() : nullptr;
        if (level && level->IsBreathEnabled())
            m_pBreathEmitter = level->AllocBreathEmitter(ParentGroup());
        return;
    }
    if (!m_pBreathEmitter->Flag(ZParticleEmitter::kRunning)) {
        SendCommand(m_pBreathEmitter, m_pBreathEmitter->m_msgRestart, nullptr);
        return;
    }
    float bone[9], position[3];
    GetBoneMatPos(bone, position, kBreathBone);
    float mouth[3];
    vmmul(mouth, kBreathMouth, bone);
    for (int i = 0; i < 3; ++i)
        position[i] += mouth[i];
    // The bone's frame turned a quarter turn about its y axis: its x axis becomes the z axis, its
    // z axis the negative x axis (rows are stored z, y, x).
    float matrix[9];
    for (int i = 0; i < 3; ++i) {
        matrix[i] = bone[6 + i];
        matrix[3 + i] = bone[3 + i];
        matrix[6 + i] = -bone[i];
    }
    m_pBreathEmitter->SetRootTM(matrix, position);
}
