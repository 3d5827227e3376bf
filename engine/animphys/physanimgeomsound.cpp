// ZPhysicsBasedAnimated: the creak, stretch and fracture sounds.
#include "engine/animphys/physanimgeom.h"

#include "engine/actors/lnkobj.h"
#include "engine/animphys/boneextend.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"

#include <algorithm>
#include <vector>

bool ZPhysicsBasedAnimated::SoundPlaying(uint32_t ref)
{
    ZDllSound* module = Audio::Module();
    if (ref == 0 || !module)
        return false;
    const ZSoundObject* sound = module->SRefToPtr(ref);
    return sound && !(sound->m_lFlags & ZSoundObject::kPaused) && sound->m_lState == ZSoundObject::eStatePlaying;
}

uint32_t ZPhysicsBasedAnimated::PlaySound(int soundIndex, uint16_t bone, bool fromEnum)
{
    if (!m_pGeom)
        return 0;
    uint32_t sound = static_cast<uint32_t>(soundIndex);
    // With fromEnum false, soundIndex is taken as the sound itself and the sound set is not
    // consulted.
    if (fromEnum)
        sound = m_pSDOwner ? m_pSDOwner->GetSoundFromEnumIndex(soundIndex) : 0;
    if (sound == 0)
        return 0;
    float objectMatrix[9];
    float objectPos[3];
    m_pGeom->GetMatPos(objectMatrix, objectPos);
    float boneMatrix[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};  // the identity in storage order
    float bonePos[3] = {0.0f, 0.0f, 0.0f};
    // The bone as the object's bone modifier reads it now (drawn, default or bind bones); the
    // object's own placement when it has none.
    if (m_pGeom->IsA<ZLNKOBJ>()) {
        const auto* object = static_cast<ZLNKOBJ*>(m_pGeom);
        if (ZBoneModifyBase* modifier = object->m_pBoneModify)
            modifier->GetIKBoneMatPos(boneMatrix, bonePos, bone, object, nullptr);
    }
    float matrix[9];
    // The bone's placement is relative to the object, so its matrix is combined with the object's,
    // and its position is rotated first and shifted by the object's position afterwards.
    mmmul(matrix, boneMatrix, objectMatrix);
    float position[3];
    vmmul(position, bonePos, objectMatrix);
    for (int k = 0; k < 3; ++k)
        position[k] += objectPos[k];
    ZGEOM* parent = m_pGeom->ParentGroup();
    // The sound is added to the object's parent, so an object whose parent is not a group stays
    // silent and 0 is returned.
    if (!parent || !parent->IsA<ZGROUP>())
        return 0;
    return static_cast<ZGROUP*>(parent)->AddSound3d(matrix, position, static_cast<int>(sound), 0, 0, 0);
}

void ZPhysicsBasedAnimated::SoundEffects()
{
    ZBoneExtend* extension = Extension();
    ZDllSound* module = Audio::Module();
    if (!extension || !m_pSoundEffects)
        return;
    if (SSoundEffects::SStretch* stretch = m_pSoundEffects->m_pStretch;
        stretch && (m_pSoundEffects->m_bFlags & SSoundEffects::kStretchSound)) {
        uint16_t bone = 0;
        const float a = 5.0f * extension->Strain(m_nBody, &bone);
        // Only rising strain is heard: it must exceed the previous frame's value by more than
        // 0.001 after the scaling by 5.
        if (a > 0.001f && a - stretch->m_fLastStrain > 0.001f) {
            float v = 0.0f;
            ZSoundObject* sound = nullptr;
            if (SoundPlaying(stretch->m_rSound)) {
                sound = module->SRefToPtr(stretch->m_rSound);
                v = sound->m_fVolume;
            } else {
                stretch->m_rSound = PlaySound(kStretch, bone);
                sound = (stretch->m_rSound && module) ? module->SRefToPtr(stretch->m_rSound) : nullptr;
                // A new sound starts silent, so v = 0 and the volume below comes from the strain
                // alone.
                if (sound)
                    sound->m_fVolume = 0.0f;
            }
            if (sound) {
                // The curve rises fast and then flattens. A strain of 0.05 gives a = 0.25 and
                // volume 0.4; a strain of 0.2 gives a = 1 and volume 1, and anything above is
                // clamped. A sound already playing is only made louder, not quieter.
                const float e = 2.0f * (1.0f - 1.0f / (a + 1.0f));
                if (e > v)
                    sound->m_fVolume = std::clamp(e, 0.0f, 1.0f);
            }
        }
        // Stored on falling strain too, so the next rise is measured from the latest value and not
        // from an old peak.
        stretch->m_fLastStrain = a;
    }
    SSoundEffects::SDeformSound* creak = m_pSoundEffects->m_pCreak;
    if (!creak || !(m_pSoundEffects->m_bFlags & SSoundEffects::kCreaks))
        return;
    const int links = std::min<int>(extension->GetLinks(), creak->m_nLinks);
    std::vector<SLinkDeformation> deformations(extension->GetLinks() ? extension->GetLinks() : 1);
    extension->LinkDeformations(m_nBody, deformations.data());
    int cursor = 0;
    for (int i = 0; i < links; ++i) {
        const uint8_t folded = deformations[i].m_fValue < 0.0f ? 1 : 0;
        // A creak belongs to a change of sign, in either direction, and not to a link that stays
        // folded.
        if (cursor < creak->m_nSlots && folded != creak->m_pFolded[i]) {
            // The cursor moves only forward, past slots that still sound, so at most kSlots creaks
            // overlap. After a start it stays put; the next changed link steps over the slot if
            // its sound is playing, or reuses it if the start failed.
            while (cursor < creak->m_nSlots && SoundPlaying(creak->m_pSounds[cursor]))
                ++cursor;
            if (cursor < creak->m_nSlots)
                creak->m_pSounds[cursor] = PlaySound(kCreak, deformations[i].m_nBone);
        }
        // The new state is kept even when no slot was free, so a missed creak is not made up for
        // on a later frame.
        creak->m_pFolded[i] = folded;
    }
}
