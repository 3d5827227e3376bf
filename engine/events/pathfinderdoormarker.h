// ZPathfinderDoorMarker: a box-shaped marker that level data places at doors for the navigation.
// A standard object whose box is its half size, with its own point and box tests.
#pragma once

#include "engine/scene/zstdobj.h"

class ZPathfinderDoorMarker : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // The marker is shown once loaded.
    bool PostLoad(ISerializerStream& stream) override;
    // Bounds size = the half size; radius = the size's length + 1.
    void CalcCenSize() override;
    // |x|, |y|, |z| each within the half size less the margin.
    bool CheckPointInside(const float* point, float margin) override;
    // The marker's box (local axes at the origin) against an oriented box.
    bool CheckBoxInside(const float* matrix, const float* centre, const float* halfSize) override;
    void CopyData(const ZGEOM* source) override;

    float m_vHalfSize[3] = {10.0f, 10.0f, 10.0f};

    static constexpr unsigned kClass = 0x200108;
    static const float DefaultScale[3];
    static const RTP::ZPropertyInfo Info;
};
