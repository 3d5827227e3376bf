// ParametricCurve: one cubic curve in polynomial form, P(t) = ((A t + B) t + C) t + D for t in
// 0..1, with its arc length. Built from Bezier control points or from Hermite end points and
// tangents; walked by arc length with ToSplineTimeFrom. Shapes and subdivision are not here yet.
#pragma once

class ISerializerStream;

class ParametricCurve {
public:
    virtual ~ParametricCurve() = default;
    virtual void LoadSave(ISerializerStream& stream);

    void DefineHermite(const float* p0, const float* p1, const float* t0, const float* t1, float step);
    void GetSplinePos(float* out, float t) const;
    void GetSplineVelocity(float* out, float t) const;
    void GetSplineAccel(float* out, float t) const;
    // Trapezoid rule on the speed, in steps of `step` of the parameter.
    float CalcLen(float step) const;
    // From parameter t, whose arc length from the start is `length`, to the parameter whose arc
    // length is targetFraction x m_fLen; `length` follows. Forward when targetFraction exceeds
    // currentFraction, backward otherwise; 1 (0) past the end (start).
    float ToSplineTimeFrom(float targetFraction, float currentFraction, float t, float& length, float minStep) const;

    float m_vA[3] = {};
    float m_vB[3] = {};
    float m_vC[3] = {};
    float m_vD[3] = {};
    float m_fLen = -1.0f;
};
