// ZLIGHT: the base of the light classes. So far only its class identity (the class cannot be
// created by itself: its producer answers null), its place in the light tree, its exclusion
// list, the gate light it is a clone of and its own flags; its light record is its prim.
#pragma once

#include "engine/scene/geom.h"

class REFTAB;

class ZLIGHT : public ZGEOM {
public:
    using ZGEOM::ZGEOM;

    KVN_GEOM_CLASS_IDENTITY()
    void CalcCenSize() override { m_pBaseGeom->CalcCenSize(true); }
    // Lights live in global bound tree 1.
    int GetBoundTreeType() override { return 1; }
    ~ZLIGHT() override;
    // Objects this light never shines on.
    bool IsGeomExcluded(unsigned long ref) const;
    void ExcludeGeom(unsigned long ref);

    REFTAB* m_pExcluded = nullptr;
    // The gate light this light is a clone of (a geom ref), 0 for none.
    unsigned long m_rGateLight = 0;
    // The light's own flags: 0x01 disabled, 0x02 casts no shadow, 0x08 changed (set whenever the
    // light is enabled, disabled or activated; the draw database clears it).
    enum : uint32_t { kLightDisabled = 0x01, kLightNoShadow = 0x02, kLightChanged = 0x08 };
    uint32_t m_lLightFlags = 0;
};
