// The body's speech: one speech sound at a time, played at its head as a 3-D sound of its
// group at the speaker's volume offset, owned by the body and telling it when it starts and
// ends; the lip data of a speaking sound drives the body's pose while that sound plays.
#include "engine/actors/lnkwhands.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/soundobject.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

ZSoundObject* SpeechObject(uint32_t ref)
{
    ZDllSound* module = Audio::Module();
    return module && ref ? module->SRefToPtr(ref) : nullptr;
}

// The speaker's offset becomes the record's volume offset, the change recorded beside it. The
// offset comes from scene data: no number counts as 0, and beyond 100 points the mixer's clamp
// hears no difference, so it is held there (which also keeps the integer conversion defined).
void ShiftVolume(ZSoundObject& object, float offset)
{
    const float bounded = std::isfinite(offset) ? std::clamp(offset, -100.0f, 100.0f) : 0.0f;
    object.m_iVolumeDelta = int32_t(bounded - float(object.m_iVolume));
    object.m_iVolume = int32_t(bounded);
}

}  // namespace

uint32_t ZLNKWHANDS::PlaySpeech(int index, int parameter, bool)
{
    if (!Audio::Module())
        return 0;
    return PlaySpeechResource(m_pSpeechSet ? m_pSpeechSet->GetSoundFromEnumIndex(index) : 0, parameter);
}

uint32_t ZLNKWHANDS::PlaySpeechResource(uint32_t sound, int)
{
    ZDllSound* module = Audio::Module();
    if (!module)
        return 0;
    StopSpeech(false);
    if (!sound)
        return 0;
    float matrix[9], position[3] = {0.0f, 0.0f, 0.0f};
    if (!GetIKBoneMatPos(HeadBoneIndex(), matrix, position))
        mreset(matrix);
    ZGEOM* group = ParentGroup();
    const uint32_t ref = module->AddSound3d(group ? group : this, int(sound), matrix, position);
    ZSoundObject* object = SpeechObject(ref);
    if (!object)
        return 0;
    ShiftVolume(*object, m_fSpeechVolumeOffset);
    const unsigned long self = GetRef();
    object->m_rOwnerGeom = self;
    object->AddNotifyStarted(self);
    object->AddNotifyTarget(self);
    m_rSpeechSound = ref;
    return ref;
}

void ZLNKWHANDS::StopSpeech(bool removeTargets)
{
    ZSoundObject* object = SpeechObject(m_rSpeechSound);
    m_rSpeechSound = 0;
    if (!object)
        return;
    StopAudio();
    if (removeTargets)
        object->RemoveAllNotifyTargets();
    // Deleting the record ends it first (its chains freed, its notify targets told), then gives
    // its ref back; handing the ref back alone would skip all of that.
    ZSoundObject::Destroy(object);
}

bool ZLNKWHANDS::IsSpeechPlaying() const
{
    return SpeechObject(m_rSpeechSound) != nullptr;
}

void ZLNKWHANDS::StartSpeechPose(uint32_t soundRef)
{
    ZDllSound* module = Audio::Module();
    ZSoundObject* object = SpeechObject(soundRef);
    if (!module || !object || !object->m_pSourceLink)
        return;
    const auto* stream = static_cast<const uint8_t*>(object->m_pSourceLink);
    if (std::memcmp(stream, "LIP", 3) != 0)
        return;
    // The pose runs at the sound's pitch: its own pitch and its group's offset, in cents.
    int cents = object->m_iPitch;
    if (object->m_pAudioGroup) {
        const float offset = object->m_pAudioGroup->PitchOffset();
        if (std::isfinite(offset) && std::fabs(offset) < 1.0e6f)
            cents += int(offset);
    }
    const float pitch = ZDllSound::GetPitchChange(cents);
    const float duration = module->GetWaveDuration(object->m_iSoundIdx);
    ActivatePoseAnim(stream, duration, soundRef, pitch > 0.0f ? 1.0f / pitch : 1.0f);
}

void ZLNKWHANDS::StopSpeechPose(uint32_t soundRef)
{
    if (SpeechObject(soundRef))
        StopPoseAnim(soundRef, false);
}
