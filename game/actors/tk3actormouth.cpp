// Particle emitters a game actor holds at its mouth (the cold-breath cloud among them): kept
// at the head bone, 13 in front and 1 above it, turned a quarter about the head's y row so that
// they blow out of the mouth, and switched off when they leave the list. The breath emitter comes from the level control's pool
// and goes back to it.
#include "engine/foundation/reftab.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/particleemitter.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/dupepool.h"
#include "engine/scene/geom.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"

namespace {

// Bone 7 (the head of the game's skeletons), read by its number.
constexpr int kHeadBone = 7;
constexpr float kMouthOffset[3] = {13.0f, 0.0f, 1.0f};
// Emitters wait for the first rendered frames of the game.
constexpr uint32_t kFirstFrames = 10;

ZParticleEmitter* ActiveEmitter(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    auto* emitter = geom ? dynamic_cast<ZParticleEmitter*>(geom) : nullptr;
    return emitter && emitter->Flag(ZParticleEmitter::kRunning) ? emitter : nullptr;
}

}  // namespace

void ZTK3Actor::AddMouthEmitter(unsigned long ref)
{
    if (!m_pMouthEmitters)
        m_pMouthEmitters = new REFTAB(1, 0);
    m_pMouthEmitters->Add(ref);
    if (ZParticleEmitter* emitter = ActiveEmitter(ref))
        SendCommand(emitter, s_msgDeactivate.Id(), nullptr);
}

void ZTK3Actor::RemoveMouthEmitter(unsigned long ref)
{
    if (!m_pMouthEmitters || !m_pMouthEmitters->RemoveIfExists(ref))
        return;
    if (ZParticleEmitter* emitter = ActiveEmitter(ref))
        SendCommand(emitter, s_msgDeactivate.Id(), nullptr);
}

void ZTK3Actor::RemoveAllMouthEmitters()
{
    if (!m_pMouthEmitters)
        return;
    for (int i = 0; i < m_pMouthEmitters->Size(); ++i)
        if (ZParticleEmitter* emitter = ActiveEmitter(m_pMouthEmitters->GetRefNr(i)))
            SendCommand(emitter, s_msgDeactivate.Id(), nullptr);
    m_pMouthEmitters->Clear();
}

void ZTK3Actor::UpdateMouthEmitters()
{
    if (!m_pMouthEmitters || m_pMouthEmitters->Count() == 0)
        return;
    if (m_ActorState == ACTORSTATE_DEAD) {
        RemoveAllMouthEmitters();
        return;
    }
    if (!g_pSysInterface || g_pSysInterface->m_lFrameCount <= kFirstFrames)
        return;
    for (int i = 0; i < m_pMouthEmitters->Size(); ++i) {
        ZParticleEmitter* emitter = ActiveEmitter(m_pMouthEmitters->GetRefNr(i));
        float m[9], p[3];
        if (!emitter || !GetBoneMatPos(m, p, kHeadBone))
            continue;
        float offset[3];
        vmmul(offset, kMouthOffset, m);
        for (int k = 0; k < 3; ++k)
            p[k] += offset[k];
        // The link object's bone frames are already in the world. A quarter turn about the
        // head's y row, the way the player's breath turns: the head's x row (out of the mouth)
        // becomes the z row, its z row the negative x row. mrotaxis turns row vectors by minus
        // its angle.
        float turn[9], turned[9];
        mrotaxis(-90.0f, m[3], m[4], m[5], turn);
        mmmul(turned, m, turn);
        emitter->SetRootTM(turned, p);
    }
}

void ZTK3Actor::AllocBreathEmitter()
{
    if (m_ActorState == ACTORSTATE_DEAD)
        return;
    if (!m_pBreathEmitter) {
        ZTK3GameData* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
        ZTK3LevelControl* level = game ? game->GetLevelControl() : nullptr;
        m_pBreathEmitter = level ? level->AllocBreathEmitter(ParentGroup()) : nullptr;
        if (!m_pBreathEmitter)
            return;
    }
    AddMouthEmitter(m_pBreathEmitter->GetRef());
}

void ZTK3Actor::FreeBreathEmitter()
{
    if (!m_pBreathEmitter)
        return;
    RemoveMouthEmitter(m_pBreathEmitter->GetRef());
    ZGEOM* group = m_pBreathEmitter->ParentGroup();
    if (auto* pool = group ? dynamic_cast<ZAllocMany*>(group) : nullptr)
        pool->Free(false);
    m_pBreathEmitter = nullptr;
}
