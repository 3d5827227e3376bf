/*
 * Moves a value towards one of two limits by a step scaled with the frame time, and lists the
 * fields that go to the save stream. Update takes both the target and the speed from m_bOn, which
 * nothing here changes, so the owner sets it between calls. The saved fields form a linked list,
 * entered at its last element through CEaseInOut::Info.
 */
#include "game/player/easeinout.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/geomproperty.h"

#include <algorithm>
#include <cmath>

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using E = CEaseInOut;

const RTP::ZPropertyBase s_EaseOn = {nullptr, nullptr, kSaveStream, kMember<&E::m_bOn>};
const RTP::ZPropertyBase s_EaseValue = {&s_EaseOn, nullptr, kSaveStream, kMember<&E::m_fValue>};
const RTP::ZPropertyBase s_EaseRate = {&s_EaseValue, nullptr, kSaveStream, kMember<&E::m_fRate>};
const RTP::ZPropertyBase s_EaseOffValue = {&s_EaseRate, nullptr, kSaveStream, kMember<&E::m_fOffValue>};
const RTP::ZPropertyBase s_EaseOnValue = {&s_EaseOffValue, nullptr, kSaveStream, kMember<&E::m_fOnValue>};

// Closer than this to its target the value stands still.
constexpr float kEaseSettled = 1.0f / 8192.0f;

}  // namespace

const RTP::ZPropertyInfo CEaseInOut::Info = {&s_EaseOnValue, nullptr, "CEaseInOut"};

CEaseInOut::CEaseInOut(float off, float on, float rate)
    : m_fOnValue(on), m_fOffValue(off), m_fRate(rate), m_fValue(off)
{
}

void CEaseInOut::Update()
{
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    const float target = m_bOn ? m_fOnValue : m_fOffValue;
    if (std::fabs(target - m_fValue) < kEaseSettled)
        return;
    // At rate 2 and a frame of 0.1 s the value moves 0.2 with the flag set and 0.4 with it clear.
    const float step = (m_bOn ? m_fRate : 2.0f * m_fRate) * dt;
    m_fValue = target > m_fValue ? std::min(m_fValue + step, target) : std::max(m_fValue - step, target);
    // The off value may be the greater limit, and std::clamp needs its low bound first, so min and
    // max sort the two.
    m_fValue = std::clamp(m_fValue, std::min(m_fOffValue, m_fOnValue), std::max(m_fOffValue, m_fOnValue));
}
