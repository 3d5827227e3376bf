// ZCollisionPS2: the live collision module, the base with the operations that read mesh
// strips: sub-strip line tests, raw strip copies, the strip lists of prims, the ellipsoid
// test against a prim chain, and the geom line test through the geom's mesh tree.
#pragma once

#include "engine/animphys/collisionbase.h"

class ZCollisionPS2 : public ZCollisionBase {
public:
    using ZCollisionBase::CalcLineCollision;

    // Through the mesh tree of the geom's prim (kinds 0, 6 and 7); no tree: no hit.
    int CalcLineCollision(SExtendedImpactInfo& hit, ZBaseGeom* geom, const float* start, const float* dir,
                          bool twoSided, unsigned mask) override;
    // Zero radii touch nothing.
    bool CheckSphereCollision(uint32_t prim, unsigned mask, const float* centre, const float* matrix,
                              const float* radii) override;
    // Sub-strips of 3 to 17 vertices inside their group; others never hit.
    int CalcLineCollision(SExtendedImpactInfo& hit, const STempStripsUniqueId& id, const float* start,
                          const float* dir, bool twoSided, unsigned mask) override;
    int CalcLineCollision(SExtendedImpactInfo& hit, uint32_t prim, const float* start, const float* dir,
                          bool twoSided, unsigned mask) override;
    SPrimStripList* GetStripsFromPrim(uint32_t prim) override;
    unsigned GetColiBits(const STempStripsUniqueId& id) override;
    char* GetStripVerticesFromId(char* strip, const STempStripsUniqueId& id, unsigned mask, const float* matrix,
                                 const float* position, const float* halfSize) override;
    bool CheckLineCollision(const STempStripsUniqueId& id, const float* start, const float* dir, bool twoSided,
                            unsigned mask) override;

    // The first triangle of unpacked vertices (four floats each) that the segment hits.
    static bool CheckSubStripLineCollision(const float* vertices, unsigned count, bool flipped, const float* start,
                                           const float* dir, bool twoSided);
    // The sub-strip's vertices (four floats each, at most 17); the count, 0 when the id does
    // not name 3 to 17 vertices inside its group.
    static unsigned UnpackSubStrip(float* out, const STempStripsUniqueId& id);
    // The collision bits of a strip prim (0 for other prims).
    static unsigned PrimColiBits(uint32_t prim);
};

// Whether a point lies inside a triangle seen along the normal's largest axis (same-side tests
// on the three edges).
bool CheckCutInside1(const float* triangle, const float* normal, const float* point);
