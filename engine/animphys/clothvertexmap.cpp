// The desktop cloth mesh's vertex-to-particle maps and their cache.
#include "engine/animphys/clothvertexmap.h"

#include "engine/render/primcontrol.h"
#include "engine/render/primcontrolps2.h"
#include "engine/render/primhandles.h"
#include "host/gpu/meshcache.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <new>

namespace {

constexpr uint32_t kMaxParticles = 65536;
constexpr float kMatchDistance2 = 0.0625f;
constexpr uint32_t kFirstCapacity = 16;
// The prim's second vertex stream: prims that have one are not written.
constexpr uint32_t kSecondStreamOffset = 56;

struct SVertexMap {
    const unsigned char* m_pBlock;  // the prim's record: with the rest table, the key
    const float* m_pRest;
    uint32_t m_lParticles;
    uint32_t* m_pIndex;             // particle per vertex; null: the prim is not written
    uint32_t m_lVertices;
};

SVertexMap* s_pMaps = nullptr;
uint32_t s_lMaps = 0;
uint32_t s_lCapacity = 0;
// The mesh cache's generation the maps were made under: when the cache empties, the prims may
// have been replaced at the same addresses.
uint32_t s_lGeneration = 0;

SVertexMap* Find(const unsigned char* block, const float* rest, uint32_t particles)
{
    for (uint32_t i = 0; i < s_lMaps; ++i)
        if (s_pMaps[i].m_pBlock == block && s_pMaps[i].m_pRest == rest && s_pMaps[i].m_lParticles == particles)
            return &s_pMaps[i];
    return nullptr;
}

// The particle nearest each vertex; null (and one log line) when a vertex is off the cloth. An
// allocation failure sets *failed: the prim is skipped for this frame only.
uint32_t* Match(uint32_t prim, const unsigned char* block, const float* rest, uint32_t particles,
                uint32_t* vertices, bool* failed)
{
    *vertices = 0;
    *failed = false;
    const int n = ZPrimControlPS2::StripVertexCount(prim);
    if (n <= 0 || particles == 0 || particles > kMaxParticles)
        return nullptr;
    float* unpacked = new (std::nothrow) float[4 * static_cast<size_t>(n)];
    uint32_t* index = new (std::nothrow) uint32_t[static_cast<size_t>(n)];
    if (!unpacked || !index) {
        delete[] unpacked;
        delete[] index;
        *failed = true;
        return nullptr;
    }
    if (ZPrimControlPS2().UnpackVertices(unpacked, prim, n) != n) {
        delete[] unpacked;
        delete[] index;
        return nullptr;
    }
    for (int v = 0; v < n; ++v) {
        const float* p = unpacked + 4 * v;
        float best = 0.0f;
        for (uint32_t i = 0; i < particles; ++i) {
            const float d[3] = {rest[3 * i] - p[0], rest[3 * i + 1] - p[1], rest[3 * i + 2] - p[2]};
            const float d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            if (i == 0 || d2 < best) {
                best = d2;
                index[v] = i;
            }
        }
        if (best > kMatchDistance2) {
            SDL_Log("cloth: strips %p do not lie on the cloth's %u particles; left unwritten",
                    static_cast<const void*>(block), particles);
            delete[] unpacked;
            delete[] index;
            return nullptr;
        }
    }
    delete[] unpacked;
    *vertices = static_cast<uint32_t>(n);
    return index;
}

// The prim's map, made on first use; null (the prim skipped this frame) when memory is short.
SVertexMap* MapFor(uint32_t prim, const unsigned char* block, const float* rest, uint32_t particles)
{
    if (SVertexMap* map = Find(block, rest, particles))
        return map;
    uint32_t vertices = 0;
    bool failed = false;
    uint32_t* index = Match(prim, block, rest, particles, &vertices, &failed);
    if (failed)
        return nullptr;
    if (s_lMaps == s_lCapacity) {
        const uint32_t capacity = s_lCapacity ? 2 * s_lCapacity : kFirstCapacity;
        auto* grown = new (std::nothrow) SVertexMap[capacity];
        if (!grown) {
            delete[] index;
            return nullptr;
        }
        if (s_lMaps)
            std::memcpy(grown, s_pMaps, sizeof(SVertexMap) * s_lMaps);
        delete[] s_pMaps;
        s_pMaps = grown;
        s_lCapacity = capacity;
    }
    SVertexMap& map = s_pMaps[s_lMaps++];
    map.m_pBlock = block;
    map.m_pRest = rest;
    map.m_lParticles = particles;
    map.m_pIndex = index;
    map.m_lVertices = vertices;
    return &map;
}

void Write(ZPrimControlBase* prims, uint32_t prim, const SVertexMap& map, const float* positions,
           const float* normals)
{
    float* out = new (std::nothrow) float[3 * static_cast<size_t>(map.m_lVertices)];
    if (!out)
        return;
    const float* sources[2] = {positions, normals};
    const int kinds[2] = {1, 4};
    for (int s = 0; s < 2; ++s) {
        for (uint32_t v = 0; v < map.m_lVertices; ++v)
            std::memcpy(out + 3 * v, sources[s] + 3 * map.m_pIndex[v], 12);
        prims->SetPrimExtraData(prim, kinds[s], out, static_cast<int>(map.m_lVertices));
    }
    delete[] out;
}

}  // namespace

void ClothWritePcMesh(ZPrimControlBase* prims, uint32_t prim, const float* rest, uint32_t particles,
                      const float* positions, const float* normals)
{
    if (MeshCacheGeneration() != s_lGeneration) {
        ClothVertexMapsClear();
        s_lGeneration = MeshCacheGeneration();
    }
    uint32_t steps = 0;
    for (uint32_t p = prim; p && prims && steps < kPrimChainLimit; p = prims->GetSubPrim(p, 1), ++steps) {
        const unsigned char* block = PrimBlock(p);
        const uint16_t kind = PrimField<uint16_t>(p, 2, 0xFFFF);
        if (!block || (kind != 0 && kind != 6) || PrimField<uint32_t>(p, kSecondStreamOffset) != 0)
            continue;
        const SVertexMap* map = MapFor(p, block, rest, particles);
        if (map && map->m_pIndex)
            Write(prims, p, *map, positions, normals);
    }
}

void ClothVertexMapsClear()
{
    for (uint32_t i = 0; i < s_lMaps; ++i)
        delete[] s_pMaps[i].m_pIndex;
    delete[] s_pMaps;
    s_pMaps = nullptr;
    s_lMaps = 0;
    s_lCapacity = 0;
}

uint32_t ClothVertexMapCount()
{
    return s_lMaps;
}
