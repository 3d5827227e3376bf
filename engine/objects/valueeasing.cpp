/*
 * Derives an eased value from a clock rather than from per-frame steps, so skipped frames leave no
 * error. SetCurVal stamps the window's start and FrameUpdate measures from it; both read the clock
 * chosen by m_bSystemClock, so that flag must stay put while a window runs.
 */
#include "engine/objects/valueeasing.h"

#include "engine/foundation/sysinterface.h"

#include <cmath>

int32_t ZMapping::Now() const
{
    if (!g_pSysInterface)
        return 0;
    return m_bSystemClock ? g_pSysInterface->m_ActualTime.secs : g_pSysInterface->m_FrameTime.secs;
}

void ZMapping::SetCurVal(float v)
{
    m_fCurVal = m_fStartVal = v;
    m_iStartTime = Now();
}

bool ZMapping::FrameUpdate()
{
    const float now = static_cast<float>(Now()) / 1024.0f;
    const float start = static_cast<float>(m_iStartTime) / 1024.0f;
    const float duration = static_cast<float>(m_iDuration) / 1024.0f;
    if (now < start)
        return false;
    // This exit also takes a duration of zero, so the division below never sees one.
    if (now >= start + duration) {
        m_fCurVal = m_fEndVal;
        return true;
    }
    float u = (now - start) / duration;
    float base = m_fStartVal;
    float span = m_fEndVal - m_fStartVal;
    // Each half runs the curve over half the span, the second backwards from the end value. From 0
    // to 10 with power 2, u = 0.75 becomes 0.5 and gives 10 - 5 * 0.25 = 8.75.
    if (m_bTwoHalves) {
        if (u <= 0.5f) {
            u = 2.0f * u;
            span *= 0.5f;
        } else {
            u = 2.0f * (1.0f - u);
            base = m_fEndVal;
            span = -span * 0.5f;
        }
    }
    const float t = m_bInvert ? 1.0f - MapFunction(1.0f - u) : MapFunction(u);
    m_fCurVal = base + span * t;
    return false;
}

float ZEaseIn::MapFunction(float u)
{
    return m_iPower < 2 ? u : std::pow(u, static_cast<float>(m_iPower));
}

float EaseInEaseOut::PolyPow(float u) const
{
    // The factor keeps 0.5 fixed for whole powers above 1: 0.5^3 * 2^2 = 0.5.
    if (m_iPower <= 1)
        return u;
    return std::pow(u, static_cast<float>(m_iPower)) * std::pow(2.0f, static_cast<float>(m_iPower - 1));
}

bool PullToValue(float& value, float current, float target, float step, float epsilon)
{
    // An overshoot also lands on the target: from 8 toward 7 by 2, 6 fails the test and value
    // becomes 7.
    if (current > target) {
        value = current - step;
        if (value >= target + epsilon)
            return false;
    } else if (current < target) {
        value = current + step;
        if (value <= target - epsilon)
            return false;
    }
    value = target;
    return true;
}
