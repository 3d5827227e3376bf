/*
 * Maps one parameter over a whole chain of curves to a single curve and its local parameter, and
 * keeps the chain's total and shortest length. Position and velocity queries both go through
 * Locate.
 */
#include "engine/objects/basicshape.h"

#include <algorithm>
#include <cmath>

void BasicShape::DefineBezierSpline(ParametricCurve* curves, const float* points, uint32_t count, float step)
{
    m_pCurves = curves;
    m_lNumCurves = count;
    if (!points || !curves || count == 0)
        return;
    m_fLen = 0.0f;
    m_fShortestLen = 1e38f;
    for (uint32_t j = 0; j < count; ++j) {
        // Neighbouring curves share an end point, so count curves need 3 * count + 1 points: with
        // count 2, curve 1 starts at float 9 and the array holds 21 floats.
        const float* p = points + 9 * j;
        curves[j].DefineBezier(p, p + 3, p + 6, p + 9, step);
        m_fLen += curves[j].m_fLen;
        m_fShortestLen = std::min(m_fShortestLen, curves[j].m_fLen);
    }
}

float BasicShape::CalcShapeLen()
{
    m_fLen = 0.0f;
    for (uint32_t j = 0; j < NumCurves(); ++j)
        m_fLen += m_pCurves[j].m_fLen;
    return m_fLen;
}

float BasicShape::GetLen()
{
    // A negative length means that it has not been summed yet.
    return m_fLen < 0.0f ? CalcShapeLen() : m_fLen;
}

const ParametricCurve* BasicShape::Locate(float t, float& local) const
{
    const uint32_t n = NumCurves();
    if (n == 0)
        return nullptr;
    // With 4 curves, t = 0.6 gives 2.4, which is curve 2 at 0.4. At t = 1 the index stays on the
    // last curve and local becomes 1, its end.
    const float scaled = static_cast<float>(n) * t;
    // NaN and negative parameters land on the first curve.
    uint32_t i = scaled > 0.0f ? static_cast<uint32_t>(std::min(std::floor(scaled), float(n - 1))) : 0;
    i = std::min(i, n - 1);
    local = scaled - static_cast<float>(i);
    return &m_pCurves[i];
}

void BasicShape::GetSplinePos(float* out, float t) const
{
    float local;
    if (const ParametricCurve* curve = Locate(t, local))
        curve->GetSplinePos(out, local);
    else
        out[0] = out[1] = out[2] = 0.0f;
}

void BasicShape::GetSplineVelocity(float* out, float t) const
{
    float local;
    if (const ParametricCurve* curve = Locate(t, local))
        curve->GetSplineVelocity(out, local);
    else
        out[0] = out[1] = out[2] = 0.0f;
}

void BasicShape::GetSplinePosVelocity(float* pos, float* vel, float t) const
{
    GetSplinePos(pos, t);
    GetSplineVelocity(vel, t);
}

bool BasicShape::IsNormalized() const
{
    const uint32_t n = NumCurves();
    if (n == 0)
        return true;
    float mean = 0.0f;
    for (uint32_t j = 0; j < n; ++j)
        mean += m_pCurves[j].m_fLen;
    mean /= static_cast<float>(n);
    // Lengths 8, 10 and 12 pass (mean 10, tolerance 2.5); 6, 10 and 14 do not.
    for (uint32_t j = 0; j < n; ++j) {
        if (std::fabs(m_pCurves[j].m_fLen - mean) > mean * 0.25f)
            return false;
    }
    return true;
}
