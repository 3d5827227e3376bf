// The game actor's footsteps: an actor in another room than the player and far from him (more
// than 200 above or below in its own frame, or beyond 1,000 away) plays the engine's plain step;
// otherwise the ground under the foot is found by a ray from 20 above it 50 down, and the
// footstep sound of its material is played at the foot, with the footstep audio event.
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/matdesc.h"
#include "engine/scene/zgroup.h"
#include "engine/sound/dllsound.h"
#include "game/actors/tk3actor.h"
#include "game/player/tesker3.h"

namespace {

constexpr float kFarHeight = 200.0f;
constexpr float kFarSquared = 1000000.0f;
constexpr float kToeReach = 10.0f;
constexpr float kRayRise = 20.0f;
constexpr float kRayLength = 50.0f;
// The ground query: the default tree, both faces, every collision bit, the static rooms only.
constexpr int kGroundTree = GLOBALTREE_DEFAULT;
constexpr bool kGroundTwoSided = true;
constexpr unsigned kGroundMask = 0xFFFFFFFFu;

float NowSeconds()
{
    return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

}  // namespace

bool ZTK3Actor::FootStepIsFar(const float* local)
{
    const float y = local[1] < 0.0f ? -local[1] : local[1];
    return y > kFarHeight || local[0] * local[0] + local[1] * local[1] + local[2] * local[2] > kFarSquared;
}

void ZTK3Actor::PlayFootStep(int side)
{
    ZDllSound* module = Audio::Module();
    if (!module)
        return;
    ZTesker3* player = TK3Player();
    if (player && player->m_pBaseGeom && m_pBaseGeom &&
        player->m_pBaseGeom->GetOwnerRoom() != m_pBaseGeom->GetOwnerRoom()) {
        float m[9], p[3], at[3], unused[9];
        GetRootTM(m, p);
        player->GetRootTM(unused, at);
        const float d[3] = {at[0] - p[0], at[1] - p[1], at[2] - p[2]};
        float local[3];
        for (int j = 0; j < 3; ++j)
            local[j] = d[0] * m[j * 3 + 0] + d[1] * m[j * 3 + 1] + d[2] * m[j * 3 + 2];
        // The stored rows are z, y, x: the local height is the second.
        if (FootStepIsFar(local)) {
            ZLNKWHANDS::PlayFootStep(side);
            return;
        }
    }
    float matrix[9], position[3] = {0.0f, 0.0f, 0.0f};
    const float now = NowSeconds();
    if (side == 0 || side == 1) {
        const int bone = side == 0 ? RToeBoneIndex() : LToeBoneIndex();
        // The rig's bones are in the body's own frame; a body without that toe steps from its
        // own origin.
        if (!GetIKBoneMatPos(bone, matrix, position)) {
            mreset(matrix);
            position[0] = position[1] = position[2] = 0.0f;
        }
        m_pBaseGeom->GetRootMatPos(matrix, position);
        EmitFootDustParticle(now, bone);
    } else {
        EmitFootDustParticle(now, -1);
        GetRootTM(matrix, position);
    }
    for (int k = 0; k < 3; ++k)
        position[k] += kToeReach * matrix[k];

    const BS_Runtime::ZMaterialDescriptionDB* materials = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
    const int property = materials ? materials->GetPropertyId("SoundMaterial") : -1;
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    const float start[3] = {position[0], position[1] + kRayRise, position[2]};
    const float down[3] = {0.0f, -kRayLength, 0.0f};
    SExtendedImpactInfo hit;
    const bool hitGround = collision && collision->CalcLineColi(hit, kGroundTree, start, down, kGroundTwoSided,
                                                                kGroundMask, true, false);
    int32_t material = 0;
    if (hitGround) {
        if (m_AudioRef == 0 || property < 1)
            return;
        material = hit.m_lMaterial ? FootStepSoundMaterial(hit.m_lMaterial) : 0;
    } else {
        // The remembered ground is kept one below its descriptor, as the hands keep it.
        material = property >= 0 && m_ContactMaterialDescID > 0
                       ? FootStepSoundMaterial(uint32_t(m_ContactMaterialDescID) - 1)
                       : 0;
    }
    // The foot is found in the world; the group places its sounds in its own frame.
    AddFootStepSoundToGroup(module, material, matrix, position);
}
