// Invisible markers that level designers place and that scripts and game code use as positions
// and volumes: ZDummy (a box of given dimensions), ZDummyArrow (a fixed box) and ZDummyCylinder
// (a cylinder kept as its enclosing box). They answer point-inside and box-inside tests in their
// own frame; their type (cover box or cover cylinder) is only stored and copied.
#pragma once

#include "engine/scene/zstdobj.h"

#include <cstdint>

enum class EDummyType : uint32_t { COVERBOX = 0, COVERCYLINDER = 1 };


class ZDummy : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // Raises the object's root position by half its height on every call (as placed by the
    // editor), then takes half the dimensions as its size.
    void CalcCenSize() override;
    bool CheckPointInside(const float* point, float margin) override;
    bool CheckBoxInside(const float* matrix, const float* centre, const float* halfSize) override;
    void CopyData(const ZGEOM* source) override;
    virtual void SetDimensions(const float* dimensions);

    float m_vDimensions[3] = {0.0f, 0.0f, 0.0f};
    EDummyType m_eType = EDummyType::COVERBOX;

    static const RTP::ZPropertyInfo Info;
};

class ZDummyArrow : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void CalcCenSize() override;
    bool CheckPointInside(const float* point, float margin) override;
    bool CheckBoxInside(const float* matrix, const float* centre, const float* halfSize) override;
    void CopyData(const ZGEOM* source) override;

    EDummyType m_eType = EDummyType::COVERBOX;

    static const RTP::ZPropertyInfo Info;
};

class ZDummyCylinder : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void CalcCenSize() override;
    bool CheckPointInside(const float* point, float margin) override;
    bool CheckBoxInside(const float* matrix, const float* centre, const float* halfSize) override;
    void CopyData(const ZGEOM* source) override;

    float m_fHeight = 0.0f;
    float m_fRadius = 0.0f;
    EDummyType m_eType = EDummyType::COVERBOX;

    static const RTP::ZPropertyInfo Info;
};

// Shared by the markers and the box primitives: |p| <= half - margin on every axis.
bool PointInsideHalfExtents(const float* point, const float* half, float margin);
// The oriented-box overlap test of a box at the origin (identity rotation) with the given box.
bool BoxOverlapsHalfExtents(const float* half, const float* matrix, const float* centre, const float* halfSize);
