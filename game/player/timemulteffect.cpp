/*
 * Bends the speed of game time for a while and then puts it back. Activate stores the multiplier
 * in force and three tick times: start, end of the ramp in and end of the ramp out. Update must
 * then run regularly; it works out the multiplier from the current frame time, hands it to the
 * system interface and switches the effect off at the last time. Times count 1024 ticks to the
 * second.
 */
#include "game/player/timemulteffect.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/geomproperty.h"

int g_iEnableTimeEffects = 0;

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using T = ZTimeMultEffectControl;

// Each property links to the one declared before it. Info enters the chain at s_TimeMultSaved, and
// this entry, with a null link, ends it.
const RTP::ZPropertyBase s_TimeMultActive = {nullptr, nullptr, kSaveStream, kMember<&T::m_bActive>};
const RTP::ZPropertyBase s_TimeMultEnd = {&s_TimeMultActive, nullptr, kSaveStream, kMember<&T::m_tEnd>};
const RTP::ZPropertyBase s_TimeMultRampIn = {&s_TimeMultEnd, nullptr, kSaveStream, kMember<&T::m_tRampInEnd>};
const RTP::ZPropertyBase s_TimeMultStart = {&s_TimeMultRampIn, nullptr, kSaveStream, kMember<&T::m_tStart>};
const RTP::ZPropertyBase s_TimeMultCurrent = {&s_TimeMultStart, nullptr, kSaveStream,
                                              kMember<&T::m_fCurrentMultiplier>};
const RTP::ZPropertyBase s_TimeMultTarget = {&s_TimeMultCurrent, nullptr, kSaveStream,
                                             kMember<&T::m_fTargetMultiplier>};
const RTP::ZPropertyBase s_TimeMultSaved = {&s_TimeMultTarget, nullptr, kSaveStream,
                                            kMember<&T::m_fSavedMultiplier>};

int32_t TimeMultNow()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

void SetGameTimeMultiplier(float value)
{
    if (g_pSysInterface)
        g_pSysInterface->Set_TimeMultiplier(value);
}

}  // namespace

const RTP::ZPropertyInfo ZTimeMultEffectControl::Info = {&s_TimeMultSaved, nullptr, "ZTimeMultEffectControl"};

ZTimeMultEffectControl::ZTimeMultEffectControl()
{
    // With the end time set to now, the first ActivateWithTimeCheck measures its gap from
    // construction.
    m_tStart = m_tRampInEnd = m_tEnd = TIMETYPE(TimeMultNow());
}

void ZTimeMultEffectControl::Activate(float target, float rampIn, float rampOut)
{
    if (!g_iEnableTimeEffects || !g_pSysInterface)
        return;
    const int32_t now = TimeMultNow();
    m_fSavedMultiplier = m_fCurrentMultiplier = g_pSysInterface->Get_TimeMultiplier();
    m_bSaved = true;
    m_fTargetMultiplier = target;
    m_tStart = TIMETYPE(now);
    // Seconds become ticks here: a rampIn of 0.5 ends 512 ticks after now.
    m_tRampInEnd = TIMETYPE(now + int32_t(rampIn * 1024.0f));
    m_tEnd = TIMETYPE(m_tRampInEnd.secs + int32_t(rampOut * 1024.0f));
    m_bActive = true;
}

void ZTimeMultEffectControl::ActivateWithTimeCheck(float target, float rampIn, float rampOut, float minGap)
{
    // The difference is negative while an effect still has time to run, so a minGap of 0 or more
    // refuses to restart it.
    if (int64_t(TimeMultNow()) - m_tEnd.secs >= int32_t(minGap * 1024.0f))
        Activate(target, rampIn, rampOut);
}

void ZTimeMultEffectControl::Update()
{
    if (!m_bActive)
        return;
    // Spans are taken in 64 bits: times read from a save may lie as far apart as the ticks go.
    const int64_t now = TimeMultNow();
    const float saved = m_fSavedMultiplier, target = m_fTargetMultiplier;
    // A ramp of no length is a jump to its end value (the ramp's fraction would divide by 0).
    float value;
    if (now <= m_tRampInEnd.secs) {
        const int64_t span = int64_t(m_tRampInEnd.secs) - m_tStart.secs;
        // With saved 1, target 0.25 and 512 of 1024 ticks gone, the fraction is 0.5 and the value
        // 1 - 0.75 * 0.5 = 0.625.
        value = span > 0 ? saved - (saved - target) * (1.0f - float(m_tRampInEnd.secs - now) / float(span)) : target;
    } else {
        const int64_t span = int64_t(m_tEnd.secs) - m_tRampInEnd.secs;
        value = span > 0 ? target + (saved - target) * (1.0f - float(m_tEnd.secs - now) / float(span)) : saved;
    }
    m_fCurrentMultiplier = value;
    SetGameTimeMultiplier(value);
    // A late frame can lie past the end, where the ramp formula runs beyond the saved value, so
    // the exact saved multiplier is set last.
    if (now >= m_tEnd.secs) {
        m_bActive = false;
        SetGameTimeMultiplier(saved);
    }
}

void ZTimeMultEffectControl::Stop()
{
    m_bActive = false;
    if (m_bSaved)
        SetGameTimeMultiplier(m_fSavedMultiplier);
}
