// BasicShape: a chain of cubic curves parameterised over 0..1 as a whole, each curve taking an
// equal share of the parameter whatever its length. The curves belong to the caller.
#pragma once

#include "engine/objects/parametriccurve.h"

#include <cstdint>

class ZSaveGame;
class ZLoadGame;

class BasicShape {
public:
    virtual ~BasicShape() = default;
    // Shapes keep nothing in saved games.
    virtual bool Save(ZSaveGame*) { return true; }
    virtual bool Load(ZLoadGame*) { return true; }

    // Curve j := the Bezier of points 3j .. 3j + 3; nothing more without points, curves or count.
    void DefineBezierSpline(ParametricCurve* curves, const float* points, uint32_t count, float step);
    float GetLen();
    float CalcShapeLen();
    // t in 0..1 (callers clamp it). A shape without curves answers the origin of its space and
    // no velocity, so callers that go on to transform the answer never read stale values.
    void GetSplinePos(float* out, float t) const;
    void GetSplineVelocity(float* out, float t) const;
    void GetSplinePosVelocity(float* pos, float* vel, float t) const;
    bool IsNormalized() const;
    uint32_t NumCurves() const { return m_pCurves ? m_lNumCurves : 0; }
    const ParametricCurve* Curves() const { return m_pCurves; }

    float m_fLen = -1.0f;
    float m_fShortestLen = 1e38f;
    ParametricCurve* m_pCurves = nullptr;
    uint32_t m_lNumCurves = 0;

private:
    // The curve that t falls in and the curve's own parameter there; null without curves.
    const ParametricCurve* Locate(float t, float& local) const;
};
