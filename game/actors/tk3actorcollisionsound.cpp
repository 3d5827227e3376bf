// The sounds of a tumbling body: each ragdoll contact slot that strikes something plays the
// matching entry of the body's sound set against the ground it last stood on; the body of a
// drag by another actor, or a bagged one, is heard only close by. A body seen dropping into
// water sets off the level's splash there and plays the set's water sound.
#include "engine/actors/actor.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/animphys/particlesystem.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/matdesc.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"

#include <algorithm>
#include <cmath>

namespace {

// The set's entries of the six contact slots.
constexpr int kFirstContactEntry = 7;
constexpr int kContactSlots = 6;
constexpr float kMinContactSpeed = 1.0f;
constexpr float kVolumePerSpeed = 0.25f;
// A muffled body: its near distance, and the far one per step of the sound's volume byte (the
// sound object's own far distance per near one, 5.120065 a step, over the near distance 50).
constexpr float kMuffledNear = 50.0f;
constexpr float kMuffledFarPerVolume = 256.00325f;
constexpr int8_t kMuffledMix = 10;
// Water: the particle whose fall is watched, the fall per frame that splashes, and the frames
// of a run after which a splash is made at all.
constexpr int kSplashParticle = 5;
constexpr float kSplashFall = 8.0f;
constexpr uint32_t kSplashFromFrame = 10;

ZMessageResolver s_msgSplashActivate("Activate");

// The "SoundMaterial" value of material description `id` (1-based), 0 when there is none.
int32_t DescriptionSoundMaterial(unsigned id, int property)
{
    const BS_Runtime::ZMaterialDescriptionDB* materials = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
    int32_t material = 0;
    if (!materials || property < 0 || id == ~0u || !materials->GetPropertyValue(id, property, &material))
        return 0;
    return material;
}

}  // namespace

void ZTK3Actor::UpdateCollisionSoundAndEffects()
{
    const SRagdollCollisionInfo* info = m_pBoneModify && RagdollActive() ? m_pBoneModify->GetCollisionInfo() : nullptr;
    if (!info)
        return;
    if (info->m_bCaller)
        PlayRagdollContactSounds(*info);
    // The step the body entered water, while it is seen and the run is past its first frames.
    if ((info->m_anCaller[0] & 1) && OnScreen() && g_pSysInterface &&
        g_pSysInterface->m_lFrameCount > kSplashFromFrame)
        SplashIntoWater();
}

void ZTK3Actor::SplashIntoWater()
{
    float velocity[3];
    if (!m_pBoneModify->GetParticleVel(velocity, kSplashParticle))
        return;
    const float fall = velocity[1];
    float matrix[9], position[3];
    if (fall <= -kSplashFall || fall == 0.0f) {
        ZTK3GameData* data = dynamic_cast<ZTK3GameData*>(g_pGameData);
        ZTK3LevelControl* level = data ? data->GetLevelControl() : nullptr;
        const unsigned long system = level ? level->GetWaterSplashParticlesystem() : 0;
        ZGEOM* splash = system ? ZGEOM::RefToPtr(system) : nullptr;
        if (splash) {
            // Moved to the body, turned as it was.
            float turn[9], at[3];
            splash->GetRootTM(turn, at);
            GetRootTM(matrix, position);
            splash->SetRootTM(turn, position);
            splash->SendCommand(s_msgSplashActivate.Id(), nullptr, this);
        }
    }
    ZDllSound* module = Audio::Module();
    ZGEOM* parent = ParentGroup();
    const BS_Runtime::ZMaterialDescriptionDB* materials = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
    if (!module || !m_pSecondSet || !parent || !parent->IsA<ZGROUP>() || !materials)
        return;
    const int32_t water =
        DescriptionSoundMaterial(materials->GetMaterialDescriptionId("Water"), materials->GetPropertyId("SoundMaterial"));
    const uint32_t entry = m_pSecondSet->GetSoundFromEnumIndex(kFirstContactEntry);
    const uint32_t sound = entry ? module->GetMapping(entry, uint32_t(water)) : 0;
    if (!sound)
        return;
    GetMatPos(matrix, position);
    const unsigned ref = static_cast<ZGROUP*>(parent)->AddSound3d(matrix, position, int(sound), 0, 0, 0);
    if (ZSoundObject* object = ref ? module->SRefToPtr(ref) : nullptr)
        object->m_fVolume = std::min(std::fabs(fall), 1.0f);
}

void ZTK3Actor::PlayRagdollContactSounds(const SRagdollCollisionInfo& ragdoll)
{
    const SRagdollCollisionInfo* info = &ragdoll;
    ZDllSound* module = Audio::Module();
    ZGEOM* parent = ParentGroup();
    if (!module || !m_pSecondSet || !parent || !parent->IsA<ZGROUP>())
        return;
    const BS_Runtime::ZMaterialDescriptionDB* materials = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
    const int property = materials ? materials->GetPropertyId("SoundMaterial") : -1;
    // The database numbers its properties from 0; -1 is none.
    if (property < 0)
        return;
    int32_t material = 0;
    if (m_ContactMaterialDescID > 0 &&
        !materials->GetPropertyValue(unsigned(m_ContactMaterialDescID - 1), property, &material))
        material = 0;
    const bool muffled = (m_pDragger && m_pDragger != this && m_pDragger->IsA<ZActor>()) ||
                         (m_lMFlagsLoadSaveMask & kFlagBodyBagShown);
    float matrix[9], position[3];
    GetMatPos(matrix, position);
    for (int slot = 0; slot < kContactSlots; ++slot) {
        const SRagdollCollisionInfo::SContact& contact = info->m_aContacts[slot];
        const float speed = vlen(contact.m_afCaller);
        if (!contact.m_bHit || speed <= kMinContactSpeed)
            continue;
        const uint32_t entry = m_pSecondSet->GetSoundFromEnumIndex(kFirstContactEntry + slot);
        const uint32_t sound = entry ? module->GetMapping(entry, uint32_t(material)) : 0;
        if (!sound)
            continue;
        const unsigned ref =
            static_cast<ZGROUP*>(parent)->AddSound3d(matrix, position, int(sound), 0, 0, 0);
        ZSoundObject* object = ref ? module->SRefToPtr(ref) : nullptr;
        if (!object)
            continue;
        object->m_fVolume = std::min(speed * kVolumePerSpeed, 1.0f);
        if (muffled) {
            const int volume = object->m_cVolumePercent;
            object->m_fMinDist = volume ? kMuffledNear : 1.0f;
            object->m_fMaxDist = volume ? kMuffledFarPerVolume * float(volume) : 2.0f;
            object->m_cMixLevel = kMuffledMix;
        }
    }
}
