// ZSHAPE: a scene object whose primitive holds a Bezier spline (knots with two handles each); it
// builds one cubic curve per pair of neighbouring knots into a reference-counted curve block
// that copies of the shape share, and answers positions, times and nearest points along it.
#pragma once

#include "engine/objects/basicshape.h"
#include "engine/scene/geom.h"

#include <cstdint>

// The curves of a shape, shared by its copies; freed with the last shape that uses it.
struct SShapeCurveBlock {
    uint32_t m_lRefCount = 1;
    uint32_t m_lCount = 0;
    ParametricCurve* m_pCurves = nullptr;
};

class ZSHAPE : public ZGEOM {
public:
    // One knot of the primitive's spline: the knot, then its two handles.
    struct SKnot {
        float m_vKnot[3];
        float m_vHandle1[3];
        float m_vHandle2[3];
    };

    using ZGEOM::ZGEOM;
    ~ZSHAPE() override;

    KVN_GEOM_CLASS_IDENTITY()
    void CalcCenSize() override { m_pBaseGeom->CalcCenSize(true); }
    bool PostLoad(ISerializerStream&) override;
    void CopyData(const ZGEOM* source) override;

    // Rebuilds the curves from the primitive (none without knots).
    void DefineBezierSpline();
    // The primitive's knot records and their count, checked against the primitive's blocks;
    // null (count 0) when there are none or they do not fit.
    const SKnot* GetVertices(uint32_t* count = nullptr) const;
    const uint32_t* GetIndices() const;

    // World space: the time of the sample (0, step, 2 step, ... 1) nearest to pos; 0 for a step
    // that is not above 0.
    float GetClosestPoint(const float* pos, float step) const;
    // Shape space: the time near t whose point lies |offset| from P(t), toward larger times when
    // offset points along the velocity; pos and vel are taken there.
    float GetSplinePosVelocity(float* pos, float* vel, float t, const float* offset) const;
    const SKnot* GetSegment(float t, float* local) const;
    float GetSegmentStartTime(const SKnot* segment) const;
    float GetTimeFromPos(const float* pos, const SKnot* segment) const;
    float GetSegmentTimeFromPos(const SKnot*, const float*) const { return 0.0f; }
    float GetDistToSegment(float* out, const SKnot* segment, const float* pos) const;
    void GetSplinePosRoot(float* out, float t) const;
    void GetSplineVelocityRoot(float* out, float t) const;
    void GetSplinePosVelocityRoot(float* pos, float* vel, float t) const;

    BasicShape m_Shape;
    SShapeCurveBlock* m_pCurveBlock = nullptr;

private:
    void ReleaseCurves();
};
