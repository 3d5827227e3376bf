/*
 * Plays up to five timed rumble effects and reduces them to one strength per motor. StartEffect
 * queues an entry with its start tick and duration, and each Update evaluates the envelopes, takes
 * the strongest values, sends them to the device and drops finished entries. A separate background
 * pitch acts as a floor while the game runs and plays alone when no effects are queued. The last
 * strengths sent are remembered, so the device is called only when one changes. Init must run
 * before effects are started, because it fills the envelope table.
 */
#include "host/input/haptics.h"

#include "engine/foundation/configuration.h"
#include "engine/foundation/sysinterface.h"
#include "host/input/inputdevice.h"
#include "host/input/sysinput.h"

namespace {

constexpr float kLowestLow = 0.15f;  // the low motor does not turn below this

int32_t FrameClock()
{
    return g_pSysInterface ? g_pSysInterface->m_ActualTime.secs : 0;
}

int32_t SecondsToTicks(float seconds)
{
    // Far beyond any effect; keeps the conversion defined for absurd delays.
    constexpr float kLimit = 1048576.0f;
    // The negated comparison also catches NaN, which becomes 0. At the upper limit the product is
    // 2^20 * 1024 = 2^30, which still fits in an int32_t.
    if (!(seconds > -kLimit))
        seconds = seconds != seconds ? 0.0f : -kLimit;
    if (seconds > kLimit)
        seconds = kLimit;
    return int32_t(seconds * 1024.0f);
}

float RaiseLow(float low)
{
    return low > 0.0f && low < kLowestLow ? kLowestLow : low;
}

}  // namespace

ADSREnvelope::ADSREnvelope(float attack, float decay, float sustain, float release, float peak,
                           float level, float offset)
    : m_fAttack(attack), m_fDecay(decay), m_fSustain(sustain), m_fRelease(release), m_fPeak(peak),
      m_fLevel(level), m_fOffset(offset), m_iEnabled(1)
{
}

// With attack 0.1, decay 0.1, sustain 0.3, release 0.2, peak 1, level 0.5 and offset 0, the result
// is 0.5 at t = 0.05, 0.75 at 0.15, 0.5 while sustained and 0.25 at 0.6. The strict comparisons
// skip a phase of zero length, so its division is never reached.
float ADSREnvelope::GetAmplitude(float t) const
{
    if (!m_iEnabled || t < 0.0f)
        return 0.0f;
    if (t < m_fAttack)
        return m_fPeak * t / m_fAttack - m_fOffset;
    if (t - m_fAttack < m_fDecay)
        return m_fPeak + (m_fLevel - m_fPeak) * (t - m_fAttack) / m_fDecay - m_fOffset;
    if (t - m_fAttack - m_fDecay < m_fSustain)
        return m_fLevel - m_fOffset;
    const float u = t - m_fAttack - m_fDecay - m_fSustain;
    if (u < m_fRelease)
        return m_fLevel * (1.0f - u / m_fRelease) - m_fOffset;
    return 0.0f;
}

float ADSRRumbler::GetDuration() const
{
    const float low = m_Low.GetDuration();
    const float high = m_High.GetDuration();
    return low > high ? low : high;
}

void ZHapticsBase::Init(void*)
{
    m_iCount = 0;
    m_iBackgroundCount = 0;
    m_fBackgroundLow = 0.0f;
    m_fBackgroundHigh = 0.0f;
    for (SEffect& e : m_aEffects)
        e = SEffect{};
    const ADSRRumbler* table = EffectTable();
    for (unsigned i = 0; i < kEffectCount; ++i)
        m_aTable[i] = table[i];
}

bool ZHapticsBase::HapticsEnabled()
{
    CConfiguration* config = g_pSysInterface ? g_pSysInterface->GetConfiguration() : nullptr;
    return config && config->GetGenericInt("VibrationMode", 0) != 0;
}

bool ZHapticsBase::Paused() const
{
    return !g_pSysInterface || g_pSysInterface->m_fDeltaFrameTime == 0.0f;
}

bool ZHapticsBase::StartEffect(unsigned effect, float delay, float scale, bool background)
{
    if (!HapticsEnabled() || m_iCount >= kMaxEffects || effect > kEffectCount)
        return false;
    // Effect 0 empties the list but keeps the background pitch, which the next unpaused Update
    // sends again.
    if (effect == 0) {
        m_iCount = 0;
        m_iBackgroundCount = 0;
        return true;
    }
    SEffect& e = m_aEffects[m_iCount++];
    e.m_lEffect = effect;
    // A delay puts the start in the future: 1.5 s adds 1536 ticks. Until then the envelope time is
    // negative and the amplitude is 0.
    e.m_lStart = FrameClock() + SecondsToTicks(delay);
    e.m_fDuration = m_aTable[effect - 1].GetDuration();
    e.m_fScale = scale;
    e.m_fLow = 0.0f;
    e.m_fHigh = 0.0f;
    e.m_bBackground = background ? 1 : 0;
    if (background)
        ++m_iBackgroundCount;
    return true;
}

void ZHapticsBase::EvaluateEffectInfo()
{
    const int32_t clock = FrameClock();
    const int32_t delta = g_pSysInterface ? SecondsToTicks(g_pSysInterface->m_fActualTimeDelta) : 0;
    for (int i = 0; i < m_iCount; ++i) {
        SEffect& e = m_aEffects[i];
        if (e.m_lEffect < 1 || e.m_lEffect > kEffectCount)
            continue;
        // Taking off the frame's delta measures time from the start of the frame. With start 1000,
        // clock 1034 and delta 17, t is 17/1024 s.
        const float t = float(clock - e.m_lStart - delta) / 1024.0f;
        e.m_fLow = m_aTable[e.m_lEffect - 1].m_Low.GetAmplitude(t);
        e.m_fHigh = m_aTable[e.m_lEffect - 1].m_High.GetAmplitude(t);
    }
}

// Effects combine by maximum, not by sum, so 0.4 and 0.7 give 0.7. Starting from 0 also drops
// negative amplitudes, which an envelope offset can cause. While paused, only background effects
// count and the background pitch is left out.
void ZHapticsBase::CalcEffectResult()
{
    const bool paused = Paused();
    float low = 0.0f;
    float high = 0.0f;
    for (int i = 0; i < m_iCount; ++i) {
        const SEffect& e = m_aEffects[i];
        if (paused && !e.m_bBackground)
            continue;
        if (e.m_fLow > low)
            low = e.m_fLow;
        if (e.m_fHigh > high)
            high = e.m_fHigh;
    }
    if (!paused) {
        if (m_fBackgroundLow > low)
            low = m_fBackgroundLow;
        if (m_fBackgroundHigh > high)
            high = m_fBackgroundHigh;
    }
    m_fResultLow = low;
    m_fResultHigh = high;
}

void ZHapticsBase::SetDeviceRumblePitch(float low, float high)
{
    // Raising comes before the comparison, so a change from 0.05 to 0.1 sends nothing: both become
    // 0.15.
    low = RaiseLow(low);
    if (low != m_fSentLow) {
        m_fSentLow = low;
        if (m_pDevice)
            m_pDevice->RumbleSetPitch(0, low);
    }
    if (high != m_fSentHigh) {
        m_fSentHigh = high;
        if (m_pDevice)
            m_pDevice->RumbleSetPitch(1, high);
    }
}

void ZHapticsBase::MotorsOff()
{
    if (m_fSentLow != 0.0f) {
        m_fSentLow = 0.0f;
        if (m_pDevice)
            m_pDevice->RumbleSetPitch(0, 0.0f);
    }
    if (m_fSentHigh != 0.0f) {
        m_fSentHigh = 0.0f;
        if (m_pDevice)
            m_pDevice->RumbleSetPitch(1, 0.0f);
    }
}

void ZHapticsBase::Cleanup()
{
    const int32_t clock = FrameClock();
    int kept = 0;
    int background = 0;
    for (int i = 0; i < m_iCount; ++i) {
        const SEffect& e = m_aEffects[i];
        // An effect is kept through its end tick: one started at 1000 and lasting 0.5 s is dropped
        // once the clock passes 1512.
        if (e.m_lStart + SecondsToTicks(e.m_fDuration) < clock)
            continue;
        if (e.m_bBackground)
            ++background;
        // Compacting in place is sound because kept never exceeds i, so no unread entry is
        // overwritten.
        m_aEffects[kept++] = e;
    }
    m_iCount = kept;
    m_iBackgroundCount = background;
}

void ZHapticsBase::Update(void*)
{
    if (m_bDisabled || !HapticsEnabled()) {
        MotorsOff();
        return;
    }
    const bool paused = Paused();
    // During a pause the list is processed only if it holds a background effect; otherwise the
    // motors go off and the entries wait.
    if (m_iCount > 0 && (!paused || m_iBackgroundCount > 0)) {
        EvaluateEffectInfo();
        CalcEffectResult();
        SetDeviceRumblePitch(m_fResultLow, m_fResultHigh);
        Cleanup();
        return;
    }
    if (m_iCount == 0 && !paused) {
        SetDeviceRumblePitch(m_fBackgroundLow, m_fBackgroundHigh);
        return;
    }
    MotorsOff();
}

void ZHapticsBase::StopEffects()
{
    MotorsOff();
    m_fBackgroundLow = 0.0f;
    m_fBackgroundHigh = 0.0f;
    m_iCount = 0;
    m_iBackgroundCount = 0;
    // The list and pitches are cleared before this call, so a player update run from within it
    // finds nothing to restart.
    if (SysInput::instance)
        SysInput::instance->Update();
}

void ZHapticsBase::SetBGPitch(float low, float high)
{
    m_fBackgroundLow = low;
    m_fBackgroundHigh = high;
}
