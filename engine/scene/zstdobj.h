// ZSTDOBJ: the standard scene object, under every object that has a primitive of its own. It
// lives in global bound tree 0, its bounds come from its primitive, and its line and
// containment tests go to its primitive (through the collision module and the prim store).
#pragma once

#include "engine/scene/geom.h"

class ZSTDOBJ : public ZGEOM {
public:
    using ZGEOM::ZGEOM;

    KVN_GEOM_CLASS_IDENTITY()
    int GetBoundTreeType() override { return 0; }
    // The record's bounds from its primitive alone.
    void CalcCenSize() override { m_pBaseGeom->CalcCenSize(true); }
    // Derived classes mark themselves custom-drawn when asked.
    bool RequestCustomDraw() override;
    void Select(bool on) override;
    // Shows bounds the way selection does.
    void DispBound(bool on) override;
    void ClassInit() override;
    // query is a COLI: its segment, in the object's space, against the object's geometry.
    bool ChkLineColi(void* query, bool flag) override;
    bool CheckPointInside(const float* point, float radius) override;
    bool CheckBoxInside(const float* matrix, const float* centre, const float* halfSize) override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // The Invisible property: neither accessor does anything.
    void SetInvisible(bool) {}
    void GetInvisible(bool&) const {}

    static const RTP::ZPropertyInfo Info;
};
