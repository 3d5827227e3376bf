// ZEditorSpline: a path placed in the level editor: a list of points (each with a short text)
// and a spline type that decides the tangents. It builds one Hermite curve per pair of
// neighbouring points on demand and moves spline movers along them by distance. Drawing is not
// here yet.
#pragma once

#include "engine/objects/parametriccurve.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zstdobj.h"

#include <cstdint>

struct ZRawData;

// A cursor on one curve of a spline.
struct SSplineMover {
    void LoadSave(ISerializerStream& stream);

    float t = 0.0f;       // curve parameter 0..1
    float fDone = 0.0f;   // fraction of the current curve's length covered
    float fLen = 0.0f;    // arc length covered on the current curve
    int32_t iCurve = 0;   // current curve
    ParametricCurve curve;
};

class ZEditorSpline : public ZSTDOBJ {
public:
    enum EType : uint32_t { eStraight = 0, eOpen = 1, eExplicit = 2, eClosed = 3 };

    struct SPoint {
        float m_vPos[3];
        uint32_t m_lValue0;
        uint32_t m_lValue1;
        const char* m_pText;
    };

    using ZSTDOBJ::ZSTDOBJ;
    ~ZEditorSpline() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void CopyData(const ZGEOM* source) override;

    virtual int GetPointIndex(const SPoint* point) const;
    virtual void ResetMover(SSplineMover& mover) const;
    // Distance moved along the spline; 0 for a distance of 0 and for a mover off the spline. A
    // move that runs past either end answers the distance covered up to it and leaves the
    // mover off the spline. Curves of no length are passed over.
    virtual float MoveForward(SSplineMover& mover, float distance) const;
    virtual void GetPos(const SSplineMover& mover, float (&out)[3]) const;
    virtual void GetSpeed(const SSplineMover& mover, float (&out)[3]) const;
    virtual void MoveToPoint(SSplineMover& mover, int index) const;

    // False, with one log line, when the block is too short for what it announces; an empty
    // block changes nothing.
    bool SetPointData(const ZRawData& data);
    void EnableDrawing(bool) {}
    uint32_t GetNumPoints() const;
    const SPoint* GetPointPtr(uint32_t i) const;
    int NumCurves() const;
    void GetCurve(ParametricCurve& curve, int i) const;
    void GetTangent(float* out, int i, bool leaving) const;
    static void CalculateBezierHelpers2(const float* point, const float* prev, const float* next, float* entering,
                                        float* leaving);

    uint32_t m_lPointCount = 0;
    SPoint* m_pPoints = nullptr;      // owned block: points, then the texts
    uint32_t m_lType = eStraight;
    float (*m_pTangents)[3] = nullptr;  // owned, 2n - 2 vectors (explicit type only)
    ZGEOMREF m_rDebugObject = 0;

    static const RTP::ZPropertyInfo Info;

private:
    void FreePoints();
};
