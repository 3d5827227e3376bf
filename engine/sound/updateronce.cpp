// The updaters that act once, when their sound starts.
#include "engine/objects/soundobject.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/updaters.h"

#include <cmath>

namespace AudioUpdaters {

namespace {

// A start position inside a wave of length L: the value modulo L, kept at or above 0 (0 when
// the wave has no positive length).
float WrapInWave(float value, float length)
{
    // Written as a negated comparison so that a length that is no number also ends here; a plain
    // "length <= 0" would let it through.
    if (!(length > 0.0f))
        return 0.0f;
    float wrapped = std::fmod(value, length);
    // fmod keeps the sign of the value: -1 in a wave of 4 seconds leaves -1, which becomes 3.
    if (wrapped < 0.0f)
        wrapped += length;
    // Adding the length to a tiny negative remainder can round up to the length itself, which lies
    // outside the wave. That case, and a value that is no number, fall back to 0.
    return wrapped < length ? wrapped : 0.0f;
}

void SetPitch(ZSoundObject& sound, int32_t pitch)
{
    // Must run before m_iPitch is overwritten. The unsigned subtraction wraps where a signed one
    // could overflow, which is undefined. The delta holds the latest change, not a sum of changes.
    sound.m_iPitchDelta = static_cast<int32_t>(static_cast<uint32_t>(pitch) - static_cast<uint32_t>(sound.m_iPitch));
    sound.m_iPitch = pitch;
}

}  // namespace

float WaveLength(const ZSoundObject& sound)
{
    ZAudioType<4>::ZPacked* wave = sound.GetWave();
    return wave ? wave->Length() : 0.0f;
}

float WrapStart(float value, float length)
{
    return WrapInWave(value, length);
}

void AddPitch(ZSoundObject& sound, int32_t change)
{
    // The 64-bit sum cannot overflow, so a result beyond the int32_t range is held at its nearest
    // end instead of wrapping.
    const int64_t pitch = int64_t(sound.m_iPitch) + change;
    SetPitch(sound, static_cast<int32_t>(pitch < INT32_MIN ? INT32_MIN : (pitch > INT32_MAX ? INT32_MAX : pitch)));
}

void ZStartDelay::Init()
{
    m_pSound->m_fStartDelay = m_pController->FieldF(4);
}

void ZClearFlag::Init()
{
    m_pSound->m_lFlags &= ~ZSoundObject::kGraphTested;
}

void ZRandomPitch::Init()
{
    const int32_t lowest = static_cast<int32_t>(m_pController->Field32(4));
    const int32_t highest = static_cast<int32_t>(m_pController->Field32(8));
    const float r = Rand();
    // highest - lowest may not fit in 32 bits, so it is taken in 64.
    const float span = float(int64_t(highest) - lowest);
    // A negative lowest is added as an integer, after the random part has been converted;
    // otherwise the sum is made in float and converted once. With -100 to 100 and r = 0.25 the
    // change is -100 + 50 = -50.
    const int64_t change = lowest < 0 ? int64_t(lowest) + ToInt(span * r) : int64_t(ToInt(float(lowest) + span * r));
    AddPitch(*m_pSound, static_cast<int32_t>(change < INT32_MIN ? INT32_MIN : (change > INT32_MAX ? INT32_MAX : change)));
}

void ZRandomVolume::Init()
{
    const float lowest = m_pController->FieldF(4);
    const float highest = m_pController->FieldF(8);
    const float db = lowest + (highest - lowest) * Rand();
    // Decibels to a linear factor: -20 dB gives 0.1 and 0 dB gives 1. Values above 0 dB are cut to
    // 1.
    const float volume = std::pow(10.0f, db / 20.0f);
    m_pSound->m_fFadeVolume = volume > 1.0f ? 1.0f : volume;
}

void ZFadeIn::Init()
{
    m_pSound->SetFadeIn(m_pController->FieldF(8), m_pController->FieldF(4), 1.0f);
}

template <int N>
void ZOffset<N>::Init()
{
    // Types 21, 22 and 23 map to the components 0, 1 and 2. The offset is added to the position
    // already there, so the three types can be combined.
    this->m_pSound->m_vLocalPos[N - 21] += this->m_pController->FieldF(4);
}

// The template's body is visible only in this source file, so each N in use has to be instantiated
// here for other files to link.
template class ZOffset<21>;
template class ZOffset<22>;
template class ZOffset<23>;

void ZPriorityClass7::PreInit()
{
    m_pSound->m_cPriorityClass = 7;
}

void ZRandomSkip::Init()
{
    // The field is the percentage of starts that play: with 30, a draw above 0.3 stops the sound.
    // The done flag and the free flag are set before Stop, so both already hold while it runs.
    if (Rand() > m_pController->FieldF(4) * 0.01f && !m_bDone) {
        m_bDone = true;
        m_pSound->m_lFlags |= ZSoundObject::kFreeWhenStopped;
        m_pSound->Stop();
    }
}

void ZRandomStartOffset::Init()
{
    // Both numbers are drawn before the chance is tested, so a start uses two draws whether or not
    // it gets an offset.
    const float r1 = Rand();
    const float r2 = Rand();
    // A percentage: 0 never passes, because r2 is at least 0, and 100 always does, because r2
    // stays below 1.
    if (!(r2 < float(m_pController->Field16(12)) * 0.01f))
        return;
    const float earliest = m_pController->FieldF(4);
    const float h = earliest + (m_pController->FieldF(8) - earliest) * r1;
    m_pSound->m_fPlayPos = WrapInWave(h, WaveLength(*m_pSound));
    m_pSound->m_fTimeLeft -= h;
}

void ZPriorityCategory::Init()
{
    const uint32_t category = m_pController->Field32(4);
    // A category of 10 or more leaves the priority class as it was.
    if (category < 10)
        m_pSound->m_cPriorityClass = CategoryPriorityClass(category);
}

}  // namespace AudioUpdaters
