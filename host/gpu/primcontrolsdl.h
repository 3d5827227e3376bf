// ZPrimControlSDL: the desktop prim store. Re-encoded vertex data and changed triangle counts
// mark the prim's GPU mesh as changed (cloths, ties, plants and shattering glass rewrite their
// meshes this way), so the mesh cache builds it again on its next draw.
#pragma once

#include "engine/render/primcontrolps2.h"

class ZPrimControlSDL : public ZPrimControlPS2 {
public:
    // A kind-6 prim is re-encoded as a kind-0 one.
    void SetPrimExtraData(uint32_t prim, int what, const void* values, int count) override;
    void SetActiveNrTriangles(uint32_t prim, int n) override;

    // The prim's GPU mesh must be built again (counted, and told to the mesh cache).
    void MeshChanged(uint32_t prim);

    unsigned m_lMeshChanges = 0;
};
