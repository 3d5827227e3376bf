// The sounds of a tumbling body: each ragdoll contact slot that strikes something plays the
// matching entry of the body's sound set against the ground it last stood on; the body of a
// drag by another actor, or a bagged one, is heard only close by.
#include "engine/actors/actor.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/animphys/particlesystem.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/matdesc.h"
#include "engine/scene/zgroup.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"
#include "game/actors/tk3actor.h"

#include <algorithm>

namespace {

// The set's entries of the six contact slots.
constexpr int kFirstContactEntry = 7;
constexpr int kContactSlots = 6;
constexpr float kMinContactSpeed = 1.0f;
constexpr float kVolumePerSpeed = 0.25f;
// A muffled body: its near distance, and the far one per step of the sound's volume byte.
constexpr float kMuffledNear = 50.0f;
constexpr float kMuffledFarPerVolume = 256.00325f;
constexpr int8_t kMuffledMix = 10;

}  // namespace

void ZTK3Actor::UpdateCollisionSoundAndEffects()
{
    const SRagdollCollisionInfo* info = m_pBoneModify && RagdollActive() ? m_pBoneModify->GetCollisionInfo() : nullptr;
    ZDllSound* module = Audio::Module();
    ZGEOM* parent = ParentGroup();
    if (!info || !info->m_bCaller || !module || !m_pSecondSet || !parent || !parent->IsA<ZGROUP>())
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
