// The link object's two animation sounds and its pose (speech) animation.
#include "engine/actors/lnkobj.h"

#include "engine/actors/poseanim.h"
#include "engine/animphys/animcallbackids.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/sound/audiotypes.h"
#include "engine/sound/dllsound.h"

namespace {

ZSoundObject* SoundOf(uint32_t ref)
{
    ZDllSound* module = Audio::Module();
    return module && ref ? module->SRefToPtr(ref) : nullptr;
}

float NowSeconds()
{
    // The clock value is divided by 1024: 2560 comes out as 2.5.
    return g_pSysInterface ? float(g_pSysInterface->m_SystemTime.secs) / 1024.0f : 0.0f;
}

}  // namespace

void ZLNKOBJ::StartAnimSound(uint32_t soundId, int slot, Animation::ActiveAnimation* layer, float startFrame,
                             bool flag, int32_t animId)
{
    ZDllSound* module = Audio::Module();
    if (module && module->IsPaused())
        return;
    if (slot < 0 || slot > 1)
        return;
    // The slot is stopped before the new sound is looked at, so a sound id of 0 simply silences
    // it. A paused module has already returned above and leaves the slot as it was.
    StopAnimSound(slot, 0, true);
    if (soundId == 0 || !module)
        return;
    float matrix[9], position[3];
    GetMatPos(matrix, position);
    const uint32_t ref = module->AddSound3d(this, int(soundId), matrix, position);
    ZSoundObject* sound = SoundOf(ref);
    if (!sound)
        return;
    sound->m_lFlags &= ~ZSoundObject::kLooping;
    // Frames are counted at 25 to the second here: start frame 50 begins at 2.0.
    if (startFrame != 0.0f)
        sound->m_fPlayPos = startFrame / 25.0f;
    m_aAnimSounds[slot] = {ref, animId};
    if (flag)
        sound->m_lFlags |= ZSoundObject::kBackwards;
    ZAudioTypeBase::ZPackedBase* packed = sound->GetPacked(0);
    // Only a sequence sound hooks the layer's meta keys. Its reference travels as the callback's
    // data to AnimSoundCallback, which looks it up again because the sound may be gone by then.
    if (layer && packed && packed->GetType() == ZAudioTypes::eSequence)
        layer->AddMetaKeyCallBack(500u, AnimCallBack(&ZLNKOBJ::AnimSoundCallback), ref, 0, 0);
}

bool ZLNKOBJ::AnimSoundCallback(Animation::ActiveAnimation*, float, float, unsigned long sound)
{
    if (ZSoundObject* object = SoundOf(uint32_t(sound)))
        object->m_lFlags |= ZSoundObject::kSequenceTrigger;
    return true;
}

void ZLNKOBJ::StopAnimSound(int slot, int animId, bool force)
{
    if (slot < 0 || slot > 1)
        return;
    SAnimSound& entry = m_aAnimSounds[slot];
    // Without force the id must match, so an animation that ends late cannot stop the sound a
    // newer one put in the slot.
    if (!force && entry.m_iAnimId != animId)
        return;
    const uint32_t ref = entry.m_rSound;
    entry = {0, 0};
    if (ZSoundObject* sound = SoundOf(ref)) {
        sound->m_lFlags |= ZSoundObject::kFreeWhenStopped;
        // A sequence is destroyed at once; other sounds fade out and carry kFreeWhenStopped.
        if (sound->m_lFlags & ZSoundObject::kSequence)
            ZSoundObject::Destroy(sound);
        else
            sound->SetFadeOut(0.2f, 0.0f, 0.0f);
    }
}

void ZLNKOBJ::StopAllAnimSounds()
{
    StopAnimSound(0, 0, true);
    StopAnimSound(1, 0, true);
}

// ---------------------------------------------------------------------------------------------
// Pose animations

ZPoseAnim* ZLNKOBJ::ActivatePoseAnim(const uint8_t* data, float duration, uint32_t sound, float timeScale)
{
    if (!data)
        return nullptr;
    // The old animation is gone even if Create fails below; null data returns earlier and leaves
    // it running.
    StopPoseAnim(0, true);
    ZPoseAnim* anim = ZPoseAnim::Create(data);
    if (!anim)
        return nullptr;
    const float now = NowSeconds();
    anim->m_rSound = sound;
    anim->m_fTimeScale = timeScale;
    anim->m_fStartTime = anim->m_fLastStepTime = now;
    // With a duration of 3, a time scale of 2 and now at 10, the end is 16.
    anim->m_fEndTime = duration * timeScale + now;
    m_pPoseAnim = anim;
    return anim;
}

// True means no pose animation is left. False means one with another sound is still there and
// force was off.
bool ZLNKOBJ::StopPoseAnim(uint32_t sound, bool force)
{
    if (!m_pPoseAnim)
        return true;
    if (!force && m_pPoseAnim->m_rSound != sound)
        return false;
    delete m_pPoseAnim;
    m_pPoseAnim = nullptr;
    return true;
}

bool ZLNKOBJ::UpdatePoseAnimation()
{
    if (!m_pPoseAnim)
        return false;
    if (m_pPoseAnim->UpdateFrame())
        return true;
    delete m_pPoseAnim;
    m_pPoseAnim = nullptr;
    return false;
}
