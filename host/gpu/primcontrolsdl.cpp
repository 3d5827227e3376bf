/*
 * Passes prim edits on to the base class and reports the prim as changed afterwards, so the mesh
 * cache hears of it once the new data is in place.
 */
#include "host/gpu/primcontrolsdl.h"

#include "engine/render/primhandles.h"
#include "host/gpu/meshcache.h"

void ZPrimControlSDL::SetPrimExtraData(uint32_t prim, int what, const void* values, int count)
{
    const uint16_t kind = PrimField<uint16_t>(prim, 2);
    // The record reads as kind 0 only during the base call; its kind is restored before the change
    // is reported.
    if (kind == 6) {
        const uint16_t strips = 0;
        PrimWrite(prim, 2, &strips, 2);
        ZPrimControlPS2::SetPrimExtraData(prim, what, values, count);
        PrimWrite(prim, 2, &kind, 2);
    } else {
        ZPrimControlPS2::SetPrimExtraData(prim, what, values, count);
    }
    MeshChanged(prim);
}

void ZPrimControlSDL::SetActiveNrTriangles(uint32_t prim, int n)
{
    ZPrimControlPS2::SetActiveNrTriangles(prim, n);
    MeshChanged(prim);
}

void ZPrimControlSDL::MeshChanged(uint32_t prim)
{
    ++m_lMeshChanges;
    // The GPU mesh cache keys its meshes by the record's address.
    if (const unsigned char* record = PrimBlock(prim))
        ::MeshChanged(reinterpret_cast<const SPrims*>(record));
}
