// The GPU mesh cache: every static prim record is decoded once and kept on the GPU as a vertex
// buffer of 28-byte vertices and a 16-bit index buffer, looked up by the record's address. A
// record whose query, decode or upload fails stays failed (no retry each frame) until
// MeshChanged or a cache clear. The generation counter is the renderer-wide signal that
// everything cached from prims is stale.
#pragma once

#include "host/gpu/drawuniforms.h"
#include "host/gpu/primdecode.h"

#include <SDL3/SDL_gpu.h>

#include <cstdint>

struct SDrawListSDL;
struct SPrims;

constexpr uint32_t kMeshTableFirst = 4096;

enum : uint8_t { eMeshToBuild = 0, eMeshBuilt = 1, eMeshFailed = 2 };

struct SMeshSDL {
    const SPrims* m_pKey;
    uint8_t m_bState;
    uint32_t m_lFrame;            // draw-list frame of the last use
    uint32_t m_lVertexCapacity;   // bytes
    uint32_t m_lIndexCapacity;    // bytes
    SDL_GPUBuffer* m_pVertices;
    SDL_GPUBuffer* m_pIndices;
    SPrimDecodeSubMesh* m_pSubMeshes;
    uint32_t m_lSubMeshCount;
};

// The built mesh of a prim record for this frame, or null (the reason traced).
SMeshSDL* MeshForDraw(SDrawListSDL* list, const SPrims* prim);
// The record's data changed: its mesh is rebuilt on its next draw (in new buffers when this
// frame already drew it) and its lit prim is decoded again.
void MeshChanged(const SPrims* prim);
// Empties the cache (buffers a draw of the frame may use are retired to the draw list first;
// with a null device only memory is freed) and raises the generation.
void MeshCacheClear(SDL_GPUDevice* device);
uint32_t MeshCacheGeneration();
uint32_t MeshCacheCount();

// The slot of an address in an open-addressed table of `capacity` (a power of two) entries.
inline uint32_t MeshCacheSlot(const void* key, uint32_t shift, uint32_t capacity)
{
    const uint64_t product = (uint64_t(reinterpret_cast<uintptr_t>(key)) >> shift) * 0x9E3779B97F4A7C15ull;
    return uint32_t(product >> 32) & (capacity - 1);
}

// The GPU vertex of a decoded vertex with the given colour bytes.
void MeshGpuVertex(const SPrimDecodeVertex& in, const uint8_t colour[4], SDrawVertexSDL* out);
