// The body's speech: one speech sound at a time, played at its head as a 3-D sound of its
// group, owned by the body and telling it when it starts and ends.
#include "engine/actors/lnkwhands.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/soundobject.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"

namespace {

ZSoundObject* SpeechObject(uint32_t ref)
{
    ZDllSound* module = Audio::Module();
    return module && ref ? module->SRefToPtr(ref) : nullptr;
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
    // The speech volume offset is not applied: the sound object carries no volume that speech
    // could shift yet.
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
    Audio::Module()->DeleteSoundPtr(object);
}

bool ZLNKWHANDS::IsSpeechPlaying() const
{
    return SpeechObject(m_rSpeechSound) != nullptr;
}
