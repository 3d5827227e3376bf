// Path finders of vehicles: they turn a distance travelled into a point and a direction on one
// path geometry. SplinePathFinder follows a shape (ZSHAPE) by its curve parameter,
// ZEditorSplinePathFinder an editor spline through its own spline mover, and
// StraitLinePathFinder a straight line from the start to the destination.
#pragma once

#include "engine/objects/zspline.h"

class ZSHAPE;
class ISerializerStream;

// Common state and interface of the path kinds. Set the geometry where the kind has one, call
// StartNewPath, then NextPos once per step. The state is public and read directly by the mover, so
// an override that moves must keep m_vPos, m_vDir and m_fPctPos in step with each other.
class PathFinderIF {
public:
    virtual ~PathFinderIF() = default;
    virtual void LoadSave(ISerializerStream& stream);
    virtual bool IsSpline() { return false; }
    // The path's ends in path coordinates (an editor spline's own space); the conversion takes
    // such a point to the world.
    virtual void SplineBegin(float* out) { out[0] = out[1] = out[2] = 0.0f; }
    virtual void SplineEnd(float* out) { out[0] = out[1] = out[2] = 0.0f; }
    virtual void ConvertPathCoordsToGlobalCoords(float*) {}
    virtual float TotalPathLength() = 0;
    // Not supported by any kind: -1.
    virtual float PosToPct(const float*) { return -1.0f; }
    // The result points at m_vPos in the kinds below, so the next move changes what it shows; copy
    // it to keep it.
    virtual const float* PctToPos(float pct) = 0;
    virtual void NextPos(float distance) = 0;
    virtual bool Turning() = 0;
    // This query and the two after it look ahead from the present place and must leave the stored
    // position unchanged.
    virtual float GetPathPctPos(float distance) = 0;
    virtual void GetPathPos(float* out, float distance) = 0;
    virtual void GetPathDir(float* out, float distance) = 0;
    // Each spline kind overrides just one of the two overloads, which hides the other when called
    // through that class; through this base both can be called, and the one that doesn't fit does
    // nothing.
    virtual void SetSpline(ZSHAPE*) {}
    virtual void SetSpline(ZEditorSpline*) {}
    virtual void InitNewPath() = 0;
    virtual void CalcPathLength() = 0;

    void StartNewPath(const float* from, const float* to);
    float DistToDest();

    float m_vPos[3] = {0.0f, 0.0f, 0.0f};
    float m_vDir[3] = {0.0f, 0.0f, 0.0f};
    // Present place as a fraction from 0 to 1 of the whole geometry, not of the stretch between
    // start and destination.
    float m_fPctPos = 0.0f;
    float m_vStartPos[3] = {0.0f, 0.0f, 0.0f};
    float m_vDestPos[3] = {0.0f, 0.0f, 0.0f};
    float m_fStartPctPos = 0.0f;
    float m_fDestPctPos = 0.0f;
    // Length from start to destination; TotalPathLength is that of the whole geometry.
    float m_fPathLength = 0.0f;
    // Becomes -1 when a shape is followed against its parameter, otherwise 1. It multiplies
    // directions and the remaining distance.
    float m_fDirFactor = 1.0f;

protected:
    void LoadSaveBase(ISerializerStream& stream);
};

class SplinePathFinder : public PathFinderIF {
public:
    void LoadSave(ISerializerStream& stream) override;
    bool IsSpline() override { return true; }
    void SplineBegin(float* out) override;
    void SplineEnd(float* out) override;
    float TotalPathLength() override { return m_fTotalLength; }
    const float* PctToPos(float pct) override;
    void NextPos(float distance) override;
    bool Turning() override;
    float GetPathPctPos(float distance) override;
    void GetPathPos(float* out, float distance) override;
    void GetPathDir(float* out, float distance) override;
    void SetSpline(ZSHAPE* shape) override;
    void InitNewPath() override;
    void CalcPathLength() override;

    ZSHAPE* m_pShape = nullptr;
    float m_fTotalLength = 0.0f;
    // Search step in curve parameter for finding the nearest point. SetSpline replaces it with 25
    // divided by the length, so a curve of 500 is searched in steps of 0.05.
    float m_fFindClosestStepSize = 0.1f;
    float m_vSplineBegin[3] = {0.0f, 0.0f, 0.0f};
    float m_vSplineEnd[3] = {0.0f, 0.0f, 0.0f};

private:
    // Unit world velocity at t, times the direction factor.
    void DirAt(float* out, float t) const;
};

class ZEditorSplinePathFinder : public PathFinderIF {
public:
    ZEditorSplinePathFinder() { m_Mover.curve.m_fLen = -1.0f; }
    void LoadSave(ISerializerStream& stream) override;
    bool IsSpline() override { return true; }
    void SplineBegin(float* out) override;
    void SplineEnd(float* out) override;
    void ConvertPathCoordsToGlobalCoords(float* p) override;
    float TotalPathLength() override;
    // The place can't be chosen by fraction here; the present point is returned and nothing moves.
    const float* PctToPos(float) override { return m_vPos; }
    void NextPos(float distance) override;
    bool Turning() override;
    // Gives 0 for every distance. Looking ahead is done with a copy of the mover in GetPathPos and
    // GetPathDir instead.
    float GetPathPctPos(float) override { return 0.0f; }
    void GetPathPos(float* out, float distance) override;
    void GetPathDir(float* out, float distance) override;
    void SetSpline(ZEditorSpline* spline) override;
    void InitNewPath() override;
    void CalcPathLength() override;
    void SplineBeginDir(float* out) const;

    ZEditorSpline* m_pSpline = nullptr;
    // The real place on the spline; m_vPos, m_vDir and m_fPctPos are worked out from it after each
    // move.
    SSplineMover m_Mover;
    // Cached length; zero or less means it has yet to be measured.
    float m_fTotalLength = -1.0f;
    float m_vSplineBegin[3] = {0.0f, 0.0f, 0.0f};
    float m_vSplineEnd[3] = {0.0f, 0.0f, 0.0f};
    // World direction at the spline's beginning, kept from SetSpline because m_vDir changes with
    // each move.
    float m_vStartDir[3] = {0.0f, 0.0f, 0.0f};
};

class StraitLinePathFinder : public PathFinderIF {
public:
    StraitLinePathFinder() { m_vDir[0] = 1.0f; }
    void LoadSave(ISerializerStream& stream) override;
    float TotalPathLength() override { return m_fPathLength; }
    const float* PctToPos(float pct) override;
    void NextPos(float distance) override;
    bool Turning() override { return false; }
    float GetPathPctPos(float distance) override;
    void GetPathPos(float* out, float distance) override;
    void GetPathDir(float* out, float) override;
    void InitNewPath() override;
    // Nothing to do: InitNewPath already measures the length, since it needs it to normalise the
    // direction.
    void CalcPathLength() override {}

    float m_vPathDir[3] = {1.0f, 0.0f, 0.0f};
};
