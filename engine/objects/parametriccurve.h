// ParametricCurve: one cubic curve in polynomial form, P(t) = ((A t + B) t + C) t + D for t in
// 0..1, with its arc length. Built from Bezier control points or from Hermite end points and
// tangents; walked by arc length with ToSplineTimeFrom; searched for the point nearest to a
// position; a Bezier control polygon is flattened into points by RecSub.
#pragma once

class ISerializerStream;

class ParametricCurve {
public:
    virtual ~ParametricCurve() = default;
    virtual void LoadSave(ISerializerStream& stream);
    // Flattens the Bezier polygon p0..p3 into at most maxPoints points (p0 of every straight
    // enough piece, then p3); returns how many were written to out (3 floats each).
    virtual int RecSub(float* out, const float* p0, const float* p1, const float* p2, const float* p3,
                       float tolerance, int maxPoints);

    void DefineBezier(const float* p0, const float* p1, const float* p2, const float* p3, float step);

    void DefineHermite(const float* p0, const float* p1, const float* t0, const float* t1, float step);
    void GetSplinePos(float* out, float t) const;
    void GetSplineVelocity(float* out, float t) const;
    void GetSplineAccel(float* out, float t) const;
    // Trapezoid rule on the speed, in steps of `step` of the parameter.
    float CalcLen(float step) const;
    // From parameter t, whose arc length from the start is `length`, to the parameter whose arc
    // length is targetFraction x m_fLen; `length` follows. Forward when targetFraction exceeds
    // currentFraction, backward otherwise; 1 (0) past the end (start).
    // A minStep that is not above 0 is refused: t is returned unchanged.
    float ToSplineTimeFrom(float targetFraction, float currentFraction, float t, float& length, float minStep) const;
    // Bisection over count halvings (the step is not used); out := the point found; returns its
    // distance to pos.
    float GetClosestPoint(const float* pos, float step, float* out, int count) const;
    // True when p1 and p2 keep to the chord's direction (or the chord is vanishingly short).
    static bool isStraightAngle(const float* p0, const float* p1, const float* p2, const float* p3, float threshold);

    float m_vA[3] = {};
    float m_vB[3] = {};
    float m_vC[3] = {};
    float m_vD[3] = {};
    float m_fLen = -1.0f;

private:
    int RecSubInner(float* out, int written, const float* p0, const float* p1, const float* p2, const float* p3,
                    float threshold, int maxPoints, int depth);
};
