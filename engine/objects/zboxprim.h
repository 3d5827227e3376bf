// ZBoxPrimitive: an invisible, oriented box placed in a level, given by three half extents in
// its own frame. It answers whether a point or a box is inside it, the nearest point inside
// (with the direction back into the box) and a random point inside.
#pragma once

#include "engine/scene/zstdobj.h"

class ZBoxPrimitive : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    bool PostLoad(ISerializerStream& stream) override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void CalcCenSize() override;
    bool CheckPointInside(const float* point, float margin) override;
    bool CheckBoxInside(const float* matrix, const float* centre, const float* halfSize) override;
    void CopyData(const ZGEOM* source) override;

    // A point drawn evenly from the box (the system generator's FRand for x, y, z in turn),
    // in world space.
    virtual void CalcPositionInBox(float* out);
    // The nearest point of the box shrunk by the margin, in world space, and the world
    // direction (normalised, zero inside) from the point towards it. Answers true.
    virtual bool GetClosestPosDirInBox(const float* position, float margin, float* outPosition, float* outDirection);
    virtual void Setscale(float x, float y, float z);
    virtual void Getscale(float* out) const;

    // Property accessors of the half extents.
    void GetscaleX(float& v) const { v = m_vHalf[0]; }
    void GetscaleY(float& v) const { v = m_vHalf[1]; }
    void GetscaleZ(float& v) const { v = m_vHalf[2]; }
    void SetscaleX(float v) { Setscale(v, m_vHalf[1], m_vHalf[2]); }
    void SetscaleY(float v) { Setscale(m_vHalf[0], v, m_vHalf[2]); }
    void SetscaleZ(float v) { Setscale(m_vHalf[0], m_vHalf[1], v); }

    float m_vHalf[3] = {10.0f, 10.0f, 10.0f};

    static const RTP::ZPropertyInfo Info;
};
