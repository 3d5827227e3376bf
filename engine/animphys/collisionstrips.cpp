// The mesh triangles near a box, copied as raw strips into a caller's buffer.
#include <cstring>

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/octreecompiled.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/primhandles.h"
#include "engine/scene/basegeom.h"

namespace {

// One state serves all geometries of a query. The cursor and strip count run on from one geometry
// to the next, while m_pGeom, m_Matrix and m_vPosition are set anew for each.
struct SStripsInBox : SRecurseInfoCompiled {
    ZCollisionBase* m_pModule;
    ZBaseGeom* m_pGeom;
    char* m_pCursor;
    char* m_pEnd;
    unsigned m_lMask;
    float m_Matrix[9];
    float m_vPosition[3];
    const float* m_pHalf;
    unsigned m_nStrips;
};

int CallBackStripInsideBox(uint32_t offset, SRecurseInfoCompiled* info)
{
    auto* q = static_cast<SStripsInBox*>(info);
    // GetStripVerticesFromId is not told where the buffer ends, so the space for a strip has to be
    // checked before the call.
    if (q->m_pEnd - q->m_pCursor <= static_cast<ptrdiff_t>(ZCollisionBase::kStripReserve))
        return 0;
    const STempStripsUniqueId* id = q->m_pModule->SubStripAt(offset);
    if (!id)
        return 0;
    // The owning geometry is written ahead of the vertices. If no strip follows, the cursor stays
    // put and the next strip overwrites this pointer.
    std::memcpy(q->m_pCursor + offsetof(ZRawStrip, m_pRecord), &q->m_pGeom, sizeof(q->m_pGeom));
    char* next = q->m_pModule->GetStripVerticesFromId(q->m_pCursor, *id, q->m_lMask, q->m_Matrix, q->m_vPosition,
                                                      q->m_pHalf);
    // An unmoved cursor means the sub-strip added nothing, so it must not be counted.
    if (next == q->m_pCursor)
        return 0;
    q->m_pCursor = next;
    ++q->m_nStrips;
    return 1;
}

}  // namespace

bool ZCollisionBase::GetStripsInsideBox(unsigned* count, char* buffer, unsigned bufferSize, const float* matrix,
                                        const float* centre, const float* halfSize, unsigned mask, bool staticGeoms,
                                        bool dynamic, eGlobalTreeType tree)
{
    ZBaseGeom* geoms[kMaxBoxGeoms];
    const unsigned n =
        GetGeomsInBox(geoms, geoms + kMaxBoxGeoms, tree, matrix, centre, halfSize, mask, staticGeoms, dynamic, true);
    SStripsInBox q{};
    q.m_fBestFraction = 1.0f;
    q.m_pCallback = CallBackStripInsideBox;
    q.m_pModule = this;
    q.m_pCursor = buffer;
    q.m_pEnd = buffer + bufferSize;
    q.m_lMask = mask;
    q.m_pHalf = halfSize;
    for (unsigned i = 0; i < n && buffer; ++i) {
        const uint32_t prim = geoms[i]->m_lPrim;
        const uint16_t kind = PrimField<uint16_t>(prim, 2, 0xFFFF);
        if (kind != 0 && kind != 6 && kind != 7)
            continue;
        const ZOctreeCompiled* mesh = GetPrimMeshTree(prim);
        if (!mesh)
            continue;
        q.m_pGeom = geoms[i];
        // GetLocalMatPos turns both in place, so each geometry has to start again from the world
        // box; otherwise the second would be converted from the first one's local frame.
        std::memcpy(q.m_Matrix, matrix, sizeof(q.m_Matrix));
        std::memcpy(q.m_vPosition, centre, sizeof(q.m_vPosition));
        geoms[i]->GetLocalMatPos(q.m_Matrix, q.m_vPosition);
        // The tree walk needs bounds along the mesh's own axes, while the callback goes on using
        // the unturned half sizes through m_pHalf.
        float extent[3] = {halfSize[0], halfSize[1], halfSize[2]};
        TransformBox(q.m_Matrix, extent);
        float min[3], max[3];
        for (int k = 0; k < 3; ++k) {
            min[k] = q.m_vPosition[k] - extent[k];
            max[k] = q.m_vPosition[k] + extent[k];
        }
        mesh->CheckCube(&q, min, max);
    }
    if (count)
        *count = q.m_nStrips;
    // The result tells whether enough space is left, not whether strips were found. After false,
    // strips may be absent from the buffer; the count is valid either way.
    return q.m_pEnd - q.m_pCursor > static_cast<ptrdiff_t>(kStripFreeEnough);
}
