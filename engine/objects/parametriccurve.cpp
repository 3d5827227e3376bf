/*
 * Evaluates, measures and flattens a cubic curve. Either Define call fills the four coefficient
 * vectors and then m_fLen, in that order, because CalcLen integrates the speed of the finished
 * coefficients. ToSplineTimeFrom depends on that stored length, so a curve has to be defined or
 * loaded before it is walked. RecSub and its helpers work on the control points passed in and
 * leave the stored curve alone.
 */
#include "engine/objects/parametriccurve.h"

#include "engine/foundation/serializer.h"

#include <algorithm>
#include <cmath>

namespace {

float Length3(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

float Dot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

float Dist2(const float* a, const float* b)
{
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return Dot3(d, d);
}

void Mid(const float* a, const float* b, float* out)
{
    for (int k = 0; k < 3; ++k)
        out[k] = (a[k] + b[k]) * 0.5f;
}

// Halving a float polygon this often leaves no chord above the straightness limit.
constexpr int kMaxRecSubDepth = 40;

}  // namespace

void ParametricCurve::LoadSave(ISerializerStream& stream)
{
    stream.Exchange("m_vA", m_vA);
    stream.Exchange("m_vB", m_vB);
    stream.Exchange("m_vC", m_vC);
    stream.Exchange("m_vD", m_vD);
    stream.Exchange("m_fLen", m_fLen);
}

// Turns the end handles into tangents, three times the handle offset, and then uses the Hermite
// formulas. For evenly spaced values 0, 1, 2, 3 both tangents are 3, so A and B vanish, C = 3 and
// D = 0, which leaves P(t) = 3t.
void ParametricCurve::DefineBezier(const float* p0, const float* p1, const float* p2, const float* p3, float step)
{
    for (int k = 0; k < 3; ++k) {
        const float t0 = 3.0f * (p1[k] - p0[k]);
        const float t1 = 3.0f * (p3[k] - p2[k]);
        m_vA[k] = 2.0f * (p0[k] - p3[k]) + t0 + t1;
        m_vB[k] = -3.0f * (p0[k] - p3[k]) - 2.0f * t0 - t1;
        m_vC[k] = t0;
        m_vD[k] = p0[k];
    }
    m_fLen = CalcLen(step);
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
    // Written as a negation so that a NaN step is refused along with zero and negative ones; a
    // step of 0 would never end the loop.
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
    // The last, shorter piece: with a step of 0.3 the loop ends near t = 0.9 and this adds the
    // remaining 0.1. A step above 1 skips the loop, and this piece then covers the whole curve.
    GetSplineVelocity(v, 1.0f);
    length += (1.0f - t) * (previous + Length3(v)) * 0.5f;
    return length;
}

float ParametricCurve::ToSplineTimeFrom(float targetFraction, float currentFraction, float t, float& length,
                                        float minStep) const
{
    if (!(minStep > 0.0f))
        return t;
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
        // The stride shrinks where the acceleration is large, since the speed changes fastest
        // there. The small constant keeps the division finite on a straight curve of constant
        // speed, and the clamp then limits the stride to 0.1.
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
            // Steps back over the overshoot in proportion: if a step of 0.1 added 2 units and
            // passed the target by 0.5, t goes back by 0.025. The signs work out the same way when
            // walking backward.
            if (increment != 0.0f)
                t -= signedStep * (length - target) / increment;
            length = target;
            return t;
        }
        if (forward && t >= 1.0f) {
            // The summed length may differ from m_fLen because the step sizes differ, so it is set
            // to the stored value at the end of the curve. The next walk then starts without that
            // error.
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

float ParametricCurve::GetClosestPoint(const float* pos, float /*step*/, float* out, int count) const
{
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i < count; ++i) {
        float a[3], b[3];
        GetSplinePos(a, lo);
        GetSplinePos(b, hi);
        const float middle = (lo + hi) * 0.5f;
        // Keeps the half next to the nearer end; squared distances are enough for the comparison.
        // Ten halvings leave an interval of 1/1024, and its midpoint is the answer. A count of 0
        // gives the point at t = 0.5.
        if (Dist2(a, pos) < Dist2(b, pos))
            hi = middle;
        else
            lo = middle;
    }
    GetSplinePos(out, (lo + hi) * 0.5f);
    return std::sqrt(Dist2(out, pos));
}

bool ParametricCurve::isStraightAngle(const float* p0, const float* p1, const float* p2, const float* p3,
                                      float threshold)
{
    const float c[3] = {p3[0] - p0[0], p3[1] - p0[1], p3[2] - p0[2]};
    const float cc = Dot3(c, c);
    if (cc < 0.001f)
        return true;
    for (const float* q : {p1, p2}) {
        const float v[3] = {q[0] - p0[0], q[1] - p0[1], q[2] - p0[2]};
        const float vv = Dot3(v, v);
        if (vv < 0.001f)
            continue;
        const float vc = Dot3(v, c);
        // The right side is the squared cosine between handle and chord, which saves the square
        // roots. RecSub squares its limit to match: a tolerance of 0.01 gives 0.9801, so a handle
        // may lean about 8 degrees.
        if (threshold > vc * vc / (vv * cc))
            return false;
    }
    return true;
}

int ParametricCurve::RecSubInner(float* out, int written, const float* p0, const float* p1, const float* p2,
                                 const float* p3, float threshold, int maxPoints, int depth)
{
    // Keeps one place free for the end point that RecSub adds after the recursion.
    if (written >= maxPoints - 1)
        return written;
    if (depth >= kMaxRecSubDepth || isStraightAngle(p0, p1, p2, p3, threshold)) {
        std::copy(p0, p0 + 3, out + 3 * written);
        return written + 1;
    }
    // Repeated midpoints split the curve at t = 0.5 into two Bezier polygons that meet at centre
    // and together trace the same curve.
    float a[3], b[3], c[3], ab[3], bc[3], centre[3];
    Mid(p0, p1, a);
    Mid(p1, p2, b);
    Mid(p2, p3, c);
    Mid(a, b, ab);
    Mid(b, c, bc);
    Mid(ab, bc, centre);
    // The first half goes first so the points come out in curve order. A piece writes only its
    // start point, so centre appears once, as the start of the second half.
    written = RecSubInner(out, written, p0, a, ab, centre, threshold, maxPoints, depth + 1);
    return RecSubInner(out, written, centre, bc, c, p3, threshold, maxPoints, depth + 1);
}

int ParametricCurve::RecSub(float* out, const float* p0, const float* p1, const float* p2, const float* p3,
                            float tolerance, int maxPoints)
{
    if (!out || maxPoints < 1)
        return 0;
    const float threshold = (1.0f - tolerance) * (1.0f - tolerance);
    const int written = RecSubInner(out, 0, p0, p1, p2, p3, threshold, maxPoints, 0);
    std::copy(p3, p3 + 3, out + 3 * written);
    return written + 1;
}
