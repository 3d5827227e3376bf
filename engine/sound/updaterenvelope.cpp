// Type 19: the group envelope. Attack toward the record's volume factor and pitch change after a
// delay, hold, release back to the group's own values; the carrier sound never sounds.
#include "engine/objects/soundobject.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/updaters.h"

namespace AudioUpdaters {

namespace {

float OrTenth(float seconds)
{
    return seconds == 0.0f ? 0.1f : seconds;
}

// Moves a value by a step toward a bound, not passing it.
float Toward(float value, float step, float bound)
{
    const float next = value + step;
    if (value <= bound)
        return next > bound ? bound : next;
    return next < bound ? bound : next;
}

}  // namespace

ZGroupEnvelope::ZGroupEnvelope(const IAudioControllerType& context) : Base<19>(context)
{
    m_Current.m_sLimit = m_Saved.m_sLimit = 100;
}

ZAudioType<23>::ZPacked* ZGroupEnvelope::Group() const
{
    ZDllSound* module = Audio::Module();
    ZAudioTypeBase::ZPackedBase* record = module ? module->GetPackedObject(m_pController->Field32(28)) : nullptr;
    return record && record->GetType() == ZAudioTypes::eGroup ? static_cast<ZAudioType<23>::ZPacked*>(record)
                                                               : nullptr;
}

float ZGroupEnvelope::_GetVolumeAttenuationDestination() const
{
    return Clamp01(m_Saved.m_fVolume * m_pController->FieldF(4));
}

float ZGroupEnvelope::_GetPitchDestination() const
{
    return m_Saved.m_fPitch + m_pController->FieldF(8);
}

void ZGroupEnvelope::_SetupFadeOut(bool withHold)
{
    const float release = OrTenth(m_pController->FieldF(24));
    m_fVolumeRate = (m_Current.m_fVolume - m_Saved.m_fVolume) / release;
    m_fPitchRate = (m_Current.m_fPitch - m_Saved.m_fPitch) / release;
    const float hold = m_pController->FieldF(16);
    m_fPhaseStart = Now() + (withHold ? (hold == 0.0f ? 100000.0f : hold) : 0.0f);
    m_fPhaseEnd = m_fPhaseStart + release;
    m_iPhase = 2;
}

void ZGroupEnvelope::Restore(ZAudioType<23>::ZPacked* group)
{
    m_iPhase = 0;
    m_pSound->m_lFlags |= ZSoundObject::kFreeWhenStopped;
    m_pSound->m_fStartDelay = 0.0f;
    if (group)
        group->SetValues(m_Saved);
}

void ZGroupEnvelope::Init()
{
    m_fPhaseStart = m_fPhaseEnd = m_fVolumeRate = m_fPitchRate = 0.0f;
    m_iPhase = 0;
    ZAudioType<23>::ZPacked* group = Group();
    if (!group)
        return;
    m_Saved.m_fVolume = group->OwnVolume();
    m_Saved.m_fPitch = group->OwnPitch();
    m_Saved.m_sLimit = group->Limit();
    m_Current.m_fVolume = m_Saved.m_fVolume;
    m_Current.m_fPitch = m_Saved.m_fPitch;
    const float attack = OrTenth(m_pController->FieldF(20));
    m_fVolumeRate = (_GetVolumeAttenuationDestination() - m_Saved.m_fVolume) / attack;
    m_fPitchRate = m_pController->FieldF(8) / attack;
    m_iPhase = 1;
    m_fPhaseStart = Now() + m_pController->FieldF(12);
    m_fPhaseEnd = m_fPhaseStart + attack;
    ZAudioType<1>::ZPacked* sound = m_pSound->GetPackedSound(0);
    if (sound && !m_pSound->GetWave())
        m_pSound->m_fStartDelay = 10000.0f;
}

void ZGroupEnvelope::Update()
{
    if (!Passed(m_fPhaseStart))
        return;
    ZAudioType<23>::ZPacked* group = Group();
    if (!group)
        return;
    const bool volume = m_pController->Field8(32) == 1;
    const bool pitch = m_pController->Field8(33) == 1;
    const float step = Step();
    if (m_iPhase == 1) {
        if (volume)
            m_Current.m_fVolume = Toward(m_Current.m_fVolume, m_fVolumeRate * step, _GetVolumeAttenuationDestination());
        if (pitch)
            m_Current.m_fPitch = Toward(m_Current.m_fPitch, m_fPitchRate * step, _GetPitchDestination());
        if (Reached(m_fPhaseEnd)) {
            m_Current.m_fVolume = _GetVolumeAttenuationDestination();
            m_Current.m_fPitch = _GetPitchDestination();
            _SetupFadeOut(true);
        }
        group->SetValues(m_Current);
    } else if (m_iPhase == 2) {
        if (volume)
            m_Current.m_fVolume = Toward(m_Current.m_fVolume, -m_fVolumeRate * step, m_Saved.m_fVolume);
        if (pitch)
            m_Current.m_fPitch = Toward(m_Current.m_fPitch, -m_fPitchRate * step, m_Saved.m_fPitch);
        if (Passed(m_fPhaseEnd)) {
            Restore(group);
            // The carrier goes, and this updater with it.
            ZSoundObject::Destroy(m_pSound);
            return;
        }
        group->SetValues(m_Current);
    }
}

void ZGroupEnvelope::End()
{
    if (m_pController->FieldF(24) != 0.0f) {
        _SetupFadeOut(false);
        return;
    }
    Restore(Group());
}

}  // namespace AudioUpdaters
