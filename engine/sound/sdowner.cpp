/*
 * Plays sounds picked by enumeration value from one sound set and, in mode 1, refuses a new one
 * until the previous one's time has run out. The PlaySound overloads store the end time in
 * m_fBlockedUntil; Blocked compares it with the frame time, and StopCurrentSound and AllowSounds
 * pull it back to now. The functions at the end work on plain sound refs and do not touch an
 * owner.
 */
#include "engine/sound/sdowner.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/geom.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/soundticks.h"

#include <cstring>

namespace {

// Despite the field's name the value counts ticks of 1/1024 second, as NowSeconds shows: 2,560
// ticks are 2.5 seconds.
int32_t NowTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float NowSeconds()
{
    return float(NowTicks()) / 1024.0f;
}

// The owner's set, when the offset names an enumerated set.
ZAudioType<5>::ZPacked* Set(uint32_t offset)
{
    ZDllSound* module = Audio::Module();
    return module && offset ? module->GetPackedObjectAs<ZAudioType<5>::ZPacked>(offset) : nullptr;
}

}  // namespace

// A deadline equal to the current time does not block, since Blocked tests for strictly earlier.
ZSDOwner::ZSDOwner() : m_fBlockedUntil(NowSeconds()) {}

bool ZSDOwner::Blocked() const
{
    // The deadline is recorded in other modes too, but it holds sounds back in mode 1 alone.
    return m_bMode == 1 && NowSeconds() < m_fBlockedUntil;
}

// Plays at the geom's position, restarting the given sound object or adding a new one. A missing
// set or an index of 0 returns reuse without starting it, so a non-null result does not prove that
// a sound began; a missing module or a blocked owner returns null.
ZSoundObject* ZSDOwner::PlaySound(int value, ZGEOM& geom, ZSoundObject* reuse)
{
    ZDllSound* module = Audio::Module();
    if (!module || Blocked())
        return nullptr;
    ZAudioType<5>::ZPacked* set = Set(m_lSet);
    if (!set)
        return reuse;
    // The low byte selects the sound, so 257 picks the same entry as 1.
    const uint32_t index = set->GetSoundIndexFromEnum(static_cast<uint8_t>(value & 0xFF));
    if (!index)
        return reuse;
    float matrix[9];
    float position[3];
    geom.m_pBaseGeom->GetMatPos(matrix, position);
    const float* zRow = matrix;   // rows are stored z, y, x
    ZSoundObject* sound = nullptr;
    if (reuse) {
        std::memcpy(reuse->m_vLocalPos, position, sizeof position);
        std::memcpy(reuse->m_vLocalDir, zRow, sizeof reuse->m_vLocalDir);
        reuse->SetOrigSoundIdx(static_cast<int>(index));
        reuse->m_rParentGeom = geom.GetRef();
        // The ref is taken before Start and resolved afterwards, so the result does not depend on
        // the object outliving the call.
        const uint32_t ref = reuse->m_rSelf;
        reuse->Start();
        sound = module->SRefToPtr(ref);
    } else {
        sound = module->SRefToPtr(module->AddSound3d(&geom, static_cast<int>(index), zRow, position));
        if (!sound)
            return nullptr;
    }
    ZAudioType<4>::ZPacked* wave = sound ? sound->GetWave() : nullptr;
    const int32_t now = NowTicks();
    // Blocks for the length of the wave; without a wave the deadline is now, which blocks nothing.
    m_fBlockedUntil =
        wave ? float(int64_t(now) + Audio::SecondsToTicks(wave->Length())) / 1024.0f : float(now) / 1024.0f;
    return sound;
}

ZSoundObject* ZSDOwner::PlaySound(int value)
{
    ZDllSound* module = Audio::Module();
    if (!module || Blocked())
        return nullptr;
    ZAudioType<5>::ZPacked* set = Set(m_lSet);
    const uint32_t index = set ? set->GetSoundIndexFromEnum(static_cast<uint8_t>(value & 0xFF)) : 0;
    if (!index)
        return nullptr;
    const uint32_t ref = module->AddSound2d(static_cast<int>(index));
    ZSoundObject* sound = module->SRefToPtr(ref);
    if (sound) {
        // Gives the sound at least 0.3 seconds, and the deadline below uses the raised value: 0.1
        // seconds left becomes 0.3.
        if (sound->m_fTimeLeft < 0.3f)
            sound->m_fTimeLeft = 0.3f;
        m_fBlockedUntil = NowSeconds() + sound->m_fTimeLeft;
    }
    // The ref is kept for StopCurrentSound, which destroys a sound in mode 1 only. A failed start
    // stores 0, so an older ref is not stopped by mistake.
    if (m_bMode == 1)
        m_lCurrentSound = sound ? ref : 0;
    return sound;
}

void ZSDOwner::StopCurrentSound()
{
    ZDllSound* module = Audio::Module();
    // Past the deadline the sound is left alone; the deadline itself is reset to now in either
    // case.
    if (module && m_bMode == 1 && NowSeconds() < m_fBlockedUntil) {
        ZSoundObject::Destroy(module->SRefToPtr(m_lCurrentSound));
        m_lCurrentSound = 0;
    }
    m_fBlockedUntil = NowSeconds();
}

uint32_t ZSDOwner::GetSoundFromEnumIndex(int value) const
{
    ZAudioType<5>::ZPacked* set = Set(m_lSet);
    return set ? set->GetSoundIndexFromEnum(static_cast<uint8_t>(value & 0xFF)) : 0;
}

uint32_t ZSDOwner::GetEnumSize() const
{
    ZAudioType<5>::ZPacked* set = Set(m_lSet);
    return set ? set->GetEnumSize() : 0;
}

// Lifts the block without stopping the sound that is playing.
void ZSDOwner::AllowSounds()
{
    m_fBlockedUntil = NowSeconds();
}

namespace Audio {

void StopSound(unsigned int& ref)
{
    ZDllSound* module = Module();
    ZSoundObject* sound = module ? module->SRefToPtr(ref) : nullptr;
    // The ref is resolved first and cleared before Stop, so the caller's variable no longer names
    // the sound while Stop runs.
    ref = 0;
    if (sound)
        sound->Stop();
}

void DeleteSound(unsigned int& ref)
{
    ZDllSound* module = Module();
    ZSoundObject* sound = module ? module->SRefToPtr(ref) : nullptr;
    ref = 0;
    ZSoundObject::Destroy(sound);
}

}  // namespace Audio
