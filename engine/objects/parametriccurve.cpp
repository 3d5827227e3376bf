#include "engine/objects/parametriccurve.h"

#include "engine/foundation/serializer.h"

#include <algorithm>
#include <cmath>

namespace {

float Length3(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

}  // namespace

void ParametricCurve::LoadSave(ISerializerStream& stream)
{
    stream.Exchange("m_vA", m_vA);
    stream.Exchange("m_vB", m_vB);
    stream.Exchange("m_vC", m_vC);
    stream.Exchange("m_vD", m_vD);
    stream.Exchange("m_fLen", m_fLen);
}

void ParametricCurve::DefineHermite(const float* p0, const float* p1, const float* t0, const float* t1, float step)
{
    for (int k = 0; k < 3; ++k) {
        m_vA[k] = 2.0f * (p0[k] - p1[k]) + t0[k] + t1[k];
        m_vB[k] = -3.0f * (p0[k] - p1[k]) - 2.0f * t0[k] - t1[k];
        m_vC[k] = t0[k];
        m_vD[k] = p0[k];
    }
    m_fLen = CalcLen(step);
}

void ParametricCurve::GetSplinePos(float* out, float t) const
{
    for (int k = 0; k < 3; ++k)
        out[k] = ((m_vA[k] * t + m_vB[k]) * t + m_vC[k]) * t + m_vD[k];
}

void ParametricCurve::GetSplineVelocity(float* out, float t) const
{
    for (int k = 0; k < 3; ++k)
        out[k] = (3.0f * m_vA[k] * t + 2.0f * m_vB[k]) * t + m_vC[k];
}

void ParametricCurve::GetSplineAccel(float* out, float t) const
{
    for (int k = 0; k < 3; ++k)
        out[k] = 6.0f * m_vA[k] * t + 2.0f * m_vB[k];
}

float ParametricCurve::CalcLen(float step) const
{
    if (!(step > 0.0f))
        return 0.0f;
    float v[3];
    GetSplineVelocity(v, 0.0f);
    float previous = Length3(v);
    float t = 0.0f;
    float length = 0.0f;
    while (t <= 1.0f - step) {
        t += step;
        GetSplineVelocity(v, t);
        const float s = Length3(v);
        length += (previous + s) * step * 0.5f;
        previous = s;
    }
    GetSplineVelocity(v, 1.0f);
    length += (1.0f - t) * (previous + Length3(v)) * 0.5f;
    return length;
}

float ParametricCurve::ToSplineTimeFrom(float targetFraction, float currentFraction, float t, float& length,
                                        float minStep) const
{
    const float target = m_fLen * targetFraction;
    const float m = std::min((target - length) * 0.5f, m_fLen * minStep * 40.0f);
    const bool forward = targetFraction > currentFraction;
    float v[3];
    GetSplineVelocity(v, t);
    float s = Length3(v);
    // Each step moves the parameter by at least minStep; the bound only stops walks whose
    // numbers are not finite.
    for (int guard = 0; guard < 100000; ++guard) {
        float a[3];
        GetSplineAccel(a, t);
        float h = m / (Length3(a) + 1.0f / 8192.0f);
        h = std::clamp(h, minStep, 0.1f);
        const float signedStep = forward ? h : -h;
        t += signedStep;
        GetSplineVelocity(v, t);
        const float s2 = Length3(v);
        const float increment = signedStep * (s + s2) * 0.5f;
        length += increment;
        s = s2;
        const bool reached = forward ? length >= target : length <= target;
        if (reached) {
            if (increment != 0.0f)
                t -= signedStep * (length - target) / increment;
            length = target;
            return t;
        }
        if (forward && t >= 1.0f) {
            length = m_fLen;
            return 1.0f;
        }
        if (!forward && t <= 0.0f) {
            length = 0.0f;
            return 0.0f;
        }
    }
    return t;
}
