/*
 * Keeps the GPU vertex and index buffers of each drawn prim in a hash table keyed by the prim's
 * address. MeshForDraw finds or adds the entry, builds it when its state asks for that and stamps
 * it with the frame. MeshChanged only sets the state back, so the next draw rebuilds, and
 * MeshCacheClear empties the whole table. An entry pointer holds only until the table next grows
 * or is cleared.
 */
#include "host/gpu/meshcache.h"

#include "engine/foundation/sysmem.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/litmesh.h"
#include "host/gpu/meshuploads.h"
#include "host/gpu/pcmaterial.h"
#include "host/gpu/shadowmesh.h"
#include "host/mods/modmodels.h"

#include <SDL3/SDL.h>

#include <cstring>

namespace {

struct SMeshTableSDL {
    SMeshSDL* m_pEntries = nullptr;
    // Must be a power of two, since probing wraps with capacity - 1 as a mask.
    uint32_t m_lCapacity = 0;
    uint32_t m_lCount = 0;
    // Raised by each clear, so a caller that kept the value can tell that its entries are gone.
    uint32_t m_lGeneration = 0;
};

SMeshTableSDL s_MeshTable;

uint16_t RecordKind(const SPrims* prim)
{
    uint16_t kind;
    std::memcpy(&kind, reinterpret_cast<const uint8_t*>(prim) + 2, 2);
    return kind;
}

SMeshSDL* FindMesh(const SPrims* key)
{
    if (!s_MeshTable.m_pEntries)
        return nullptr;
    const uint32_t mask = s_MeshTable.m_lCapacity - 1;
    // The probe ends because the table is at most half full, so a free slot exists. Entries are
    // never removed singly, so a free slot also proves the key is absent.
    for (uint32_t i = MeshCacheSlot(key, 2, s_MeshTable.m_lCapacity);; i = (i + 1) & mask) {
        SMeshSDL& e = s_MeshTable.m_pEntries[i];
        if (e.m_pKey == key)
            return &e;
        if (!e.m_pKey)
            return nullptr;
    }
}

// Doubles (or makes) the table so that one more entry keeps it at most half full.
bool GrowMeshTable()
{
    // The new entry is counted in: capacity 16 is enough while 7 are stored, but with 8 stored the
    // table doubles to 32.
    if (s_MeshTable.m_lCapacity >= 2 * s_MeshTable.m_lCount + 2)
        return true;
    const uint32_t capacity = s_MeshTable.m_lCapacity ? s_MeshTable.m_lCapacity * 2 : kMeshTableFirst;
    auto* entries = static_cast<SMeshSDL*>(SDL_calloc(capacity, sizeof(SMeshSDL)));
    // The old table is still in place here, so running out of memory loses no meshes.
    if (!entries)
        return false;
    for (uint32_t i = 0; i < s_MeshTable.m_lCapacity; ++i) {
        const SMeshSDL& e = s_MeshTable.m_pEntries[i];
        if (!e.m_pKey)
            continue;
        // The home slot depends on the capacity, so entries are placed anew and not copied across
        // by index.
        for (uint32_t j = MeshCacheSlot(e.m_pKey, 2, capacity);; j = (j + 1) & (capacity - 1)) {
            if (!entries[j].m_pKey) {
                // The plain copy moves ownership of the buffers and submeshes, which is why only
                // the old array is freed afterwards.
                entries[j] = e;
                break;
            }
        }
    }
    SDL_free(s_MeshTable.m_pEntries);
    s_MeshTable.m_pEntries = entries;
    s_MeshTable.m_lCapacity = capacity;
    return true;
}

SMeshSDL* InsertMesh(const SPrims* key)
{
    if (SMeshSDL* found = FindMesh(key))
        return found;
    if (!GrowMeshTable())
        return nullptr;
    const uint32_t mask = s_MeshTable.m_lCapacity - 1;
    for (uint32_t i = MeshCacheSlot(key, 2, s_MeshTable.m_lCapacity);; i = (i + 1) & mask) {
        SMeshSDL& e = s_MeshTable.m_pEntries[i];
        if (!e.m_pKey) {
            // MeshForDraw counts on the zeroed state being eMeshToBuild to build a new entry.
            SDL_zero(e);
            e.m_pKey = key;
            ++s_MeshTable.m_lCount;
            return &e;
        }
    }
}

// The decoded arrays of one build.
struct SMeshDecodeSDL {
    // Owned here so that every return from BuildMesh frees the arrays. An array that is to outlive
    // the build must be set to null first.
    SPrimDecodeMesh m_Mesh{};
    ~SMeshDecodeSDL()
    {
        SDL_free(m_Mesh.m_pSubMeshes);
        SDL_free(m_Mesh.m_pVertices);
        SDL_free(m_Mesh.m_pIndices);
        SDL_free(m_Mesh.m_pVariantVertices);
    }
};

// Returns true only with both buffers uploaded and the submeshes handed over. On a failed decode
// or upload of strips the entry keeps its previous submeshes.
bool BuildMesh(SDrawListSDL* list, SMeshSDL* entry)
{
    const auto* record = reinterpret_cast<const SPrimStripsPS2*>(entry->m_pKey);
    if (RecordKind(entry->m_pKey) == 10) {
        if (ShadowMeshBuild(list, entry))
            return true;
        DrawTraceReason("mesh: shadow stream invalid or upload failed");
        return false;
    }
    SPrimDecodeSizes sizes{};
    if (!PrimDecodeQueryStrips(record, &sizes) || sizes.m_lVertices == 0 || sizes.m_lIndices == 0) {
        DrawTraceReason("mesh: query failed or empty");
        return false;
    }
    SMeshDecodeSDL decoded;
    SPrimDecodeMesh& m = decoded.m_Mesh;
    if (!PrimDecodeMeshAlloc(sizes, &m) || !PrimDecodeStrips(record, 0, &m)) {
        DrawTraceReason("mesh: decode failed");
        return false;
    }
    // Runs before the vertex and index counts are used, so changes an override makes to the mesh
    // reach the upload.
    if (m.m_lSubMeshCount > 0)
        ModModelsTryOverride(list->m_pGpu ? list->m_pGpu->m_pDevice : nullptr, entry->m_pKey, m.m_pSubMeshes, &m);
    auto* vertices = static_cast<SDrawVertexSDL*>(SDL_malloc(size_t(m.m_lVertexCount) * sizeof(SDrawVertexSDL)));
    if (!vertices) {
        DrawTraceReason("mesh: decode failed");
        return false;
    }
    for (uint32_t i = 0; i < m.m_lVertexCount; ++i)
        MeshGpuVertex(m.m_pVertices[i], m.m_pVertices[i].m_aColor, &vertices[i]);
    // A draw recorded earlier in this frame may still read the old buffers, and the upload is told
    // so.
    const bool used = entry->m_lFrame == list->m_lFrame && entry->m_pVertices;
    const bool ok = MeshUploadData(list, eMeshUsageVertex, vertices, m.m_lVertexCount * uint32_t(sizeof(SDrawVertexSDL)),
                                   &entry->m_pVertices, &entry->m_lVertexCapacity, used) &&
                    MeshUploadData(list, eMeshUsageIndex, m.m_pIndices, m.m_lIndexCount * 2u, &entry->m_pIndices,
                                   &entry->m_lIndexCapacity, used);
    SDL_free(vertices);
    if (!ok)
        return false;
    SDL_free(entry->m_pSubMeshes);
    entry->m_pSubMeshes = m.m_pSubMeshes;
    entry->m_lSubMeshCount = m.m_lSubMeshCount;
    // The entry now owns the submeshes, and the null keeps the decoder's destructor from freeing
    // them.
    m.m_pSubMeshes = nullptr;
    return true;
}

// Releases the entry's buffers: retired to the open draw list when it belongs to the device (a
// draw of the frame may still read them), else released at once.
void ReleaseMeshBuffers(SDL_GPUDevice* device, SMeshSDL& e)
{
    SDL_GPUBuffer* buffers[2] = {e.m_pVertices, e.m_pIndices};
    for (SDL_GPUBuffer* b : buffers) {
        if (!b || !device)
            continue;
        // Retiring needs an open list with uploads on the same device.
        if (s_DrawList.m_pGpu && s_DrawList.m_pGpu->m_pDevice == device && s_DrawList.m_pMeshUploads)
            MeshRetireBuffer(&s_DrawList, b);
        else
            SDL_ReleaseGPUBuffer(device, b);
    }
    e.m_pVertices = e.m_pIndices = nullptr;
}

}  // namespace

void MeshGpuVertex(const SPrimDecodeVertex& in, const uint8_t colour[4], SDrawVertexSDL* out)
{
    out->x = in.m_vPosition[0];
    out->y = in.m_vPosition[1];
    out->z = in.m_vPosition[2];
    out->w = 1.0f;
    out->u = in.m_vTexture[0];
    out->v = in.m_vTexture[1];
    out->r = colour[0];
    out->g = colour[1];
    out->b = colour[2];
    out->a = colour[3];
}

SMeshSDL* MeshForDraw(SDrawListSDL* list, const SPrims* prim)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    if (!prim || !list)
        return nullptr;
    SMeshSDL* entry = InsertMesh(prim);
    if (!entry) {
        DrawTraceReason("mesh: table full");
        return nullptr;
    }
    // A failed build is not tried again on each draw; the state stays failed until MeshChanged
    // resets it.
    if (entry->m_bState == eMeshToBuild)
        entry->m_bState = BuildMesh(list, entry) ? eMeshBuilt : eMeshFailed;
    if (entry->m_bState != eMeshBuilt) {
        DrawTraceReason("mesh: decode or upload failed");
        return nullptr;
    }
    // Stamped after the build, because BuildMesh compares the previous stamp to learn whether this
    // frame already drew the mesh.
    entry->m_lFrame = list->m_lFrame;
    return entry;
}

void MeshChanged(const SPrims* prim)
{
    if (SMeshSDL* e = FindMesh(prim))
        e->m_bState = eMeshToBuild;
    LitMeshChanged(prim);
    PcMaterialMeshChanged(prim);
}

void MeshCacheClear(SDL_GPUDevice* device)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    for (uint32_t i = 0; i < s_MeshTable.m_lCapacity; ++i) {
        SMeshSDL& e = s_MeshTable.m_pEntries[i];
        if (!e.m_pKey)
            continue;
        ReleaseMeshBuffers(device, e);
        SDL_free(e.m_pSubMeshes);
        // Zeroing frees the slot but keeps the array and its capacity. As all slots are emptied in
        // one pass, no probe run is left broken.
        SDL_zero(e);
    }
    s_MeshTable.m_lCount = 0;
    ++s_MeshTable.m_lGeneration;
}

uint32_t MeshCacheGeneration()
{
    return s_MeshTable.m_lGeneration;
}

uint32_t MeshCacheCount()
{
    return s_MeshTable.m_lCount;
}
