// Objects drawn by the render core from special prims, whose own code only fixes their bounds
// and references: ZScatterObj (a scatter prim) and ZShadowMesh (a shadow-mesh prim) take their
// centre and half size from their prim's data header; ZSHADOWMESHOBJ links a shadow mesh to
// another object and keeps its bounds out of its parent's.
#pragma once

#include "engine/scene/zgeomref.h"
#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZScatterObj : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    // From the prim header (centre at byte 120, half size at 132); without a prim, or with a
    // header too short to hold them, centre 0, half size 50, radius 51.
    void CalcCenSize() override;
};

class ZShadowMesh : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    // From the prim header (centre at byte 64, half size at 76); otherwise as a scatter object
    // without a prim.
    void CalcCenSize() override;
};

class ZSHADOWMESHOBJ : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // Resolves the shadow geom only (no base class init).
    void ClassInit() override;
    bool DisableParentBoundAdjust() override { return true; }
    virtual bool GetParentBox(float* /*min*/, float* /*max*/) { return false; }
    void CopyData(const ZGEOM* source) override { ZGEOM::CopyData(source); }

    int32_t m_iShadowParameter = 0;
    ZGEOMREF m_rShadowGeom;
    ZGEOM* m_pShadowGeom = nullptr;

    static const RTP::ZPropertyInfo Info;
};

// The bounds of an object read from its prim header at `at` (the no-prim bounds when the
// header does not hold them).
void SetBoundsFromPrimHeader(ZGEOM& object, uint32_t at);
