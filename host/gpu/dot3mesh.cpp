/*
 * Turns a prim record into a decoded mesh once and then computes that mesh's per-vertex bytes for
 * each draw. Dot3MeshForDraw looks the record up by address in an open-addressed table, decodes it
 * on a miss and drops the whole table when the mesh cache's generation changes. The caller takes
 * room from Dot3Scratch and has LightVertices fill it from the mesh, a light set and the camera,
 * both in object space, which InvertRigid and TransformPoint help to reach. The table and the
 * scratch block live in one static without a lock, so calls must not overlap.
 */
#include "host/gpu/dot3mesh.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/gpulighting.h"
#include "host/gpu/meshcache.h"

#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A null key marks a free slot. A key whose mesh has m_bDecoded at 0 is a record that failed to
// decode.
struct SDot3SlotSDL {
    const void* m_pKey;
    SDot3MeshSDL m_Mesh;
};

struct SDot3CacheSDL {
    SDot3SlotSDL* m_pSlots = nullptr;
    uint32_t m_lCapacity = 0;
    uint32_t m_lCount = 0;
    uint32_t m_lGeneration = 0;
    SDot3VertexSDL* m_pScratch = nullptr;
    uint32_t m_lScratchCount = 0;
};

SDot3CacheSDL s_Dot3;

// Masking with capacity - 1 works as a modulus just for powers of two, which the start size of 256
// and the doubling keep true.
uint32_t Dot3Slot(const void* key, uint32_t capacity)
{
    const uint64_t h = (uint64_t(uintptr_t(key)) >> 2) * 0x9E3779B97F4A7C15ull;
    return uint32_t(h >> 32) & (capacity - 1);
}

void Dot3FreeMesh(SDot3MeshSDL* mesh)
{
    SDL_free(mesh->m_pVertices);
    SDL_free(mesh->m_pIndices);
    SDL_free(mesh->m_pSubMeshes);
    // Zeroing also clears m_bDecoded, so a freed mesh reads as failed rather than as one with
    // dangling arrays.
    std::memset(mesh, 0, sizeof *mesh);
}

void Dot3FreeSlots()
{
    for (uint32_t i = 0; i < s_Dot3.m_lCapacity; ++i)
        if (s_Dot3.m_pSlots[i].m_pKey)
            Dot3FreeMesh(&s_Dot3.m_pSlots[i].m_Mesh);
    SDL_free(s_Dot3.m_pSlots);
    s_Dot3.m_pSlots = nullptr;
    s_Dot3.m_lCapacity = 0;
    s_Dot3.m_lCount = 0;
}

// Re-inserts every slot into a table of `capacity` slots; false (the table unchanged) when it
// cannot be had.
bool Dot3Grow(uint32_t capacity)
{
    auto* slots = static_cast<SDot3SlotSDL*>(SDL_calloc(capacity, sizeof(SDot3SlotSDL)));
    if (!slots)
        return false;
    for (uint32_t i = 0; i < s_Dot3.m_lCapacity; ++i) {
        const SDot3SlotSDL& old = s_Dot3.m_pSlots[i];
        if (!old.m_pKey)
            continue;
        uint32_t at = Dot3Slot(old.m_pKey, capacity);
        while (slots[at].m_pKey)
            at = (at + 1) & (capacity - 1);
        // The mesh arrays change owner by this plain copy, so the old table is freed below without
        // freeing its meshes.
        slots[at] = old;
    }
    SDL_free(s_Dot3.m_pSlots);
    s_Dot3.m_pSlots = slots;
    s_Dot3.m_lCapacity = capacity;
    return true;
}

bool Dot3Decode(const SPrims* prim, SDot3MeshSDL* out)
{
    const auto* record = reinterpret_cast<const SPrimStripsPS2*>(prim);
    SPrimDecodeSizes sizes{};
    if (!PrimDecodeQueryStrips(record, &sizes) || sizes.m_lVertices == 0 || sizes.m_lIndices == 0)
        return false;
    SPrimDecodeMesh m{};
    const bool ok = PrimDecodeMeshAlloc(sizes, &m) && PrimDecodeStrips(record, 0, &m);
    // The variant vertices are not drawn here.
    SDL_free(m.m_pVariantVertices);
    // The arrays are handed over even when decoding failed part way, so that Dot3FreeMesh below
    // can release whatever was allocated.
    out->m_pVertices = m.m_pVertices;
    out->m_pIndices = m.m_pIndices;
    out->m_pSubMeshes = m.m_pSubMeshes;
    out->m_lSubMeshCount = m.m_lSubMeshCount;
    out->m_lVertexCount = m.m_lVertexCount;
    out->m_lIndexCount = m.m_lIndexCount;
    out->m_bDecoded = ok ? 1 : 0;
    if (!ok)
        Dot3FreeMesh(out);
    return ok;
}

// A value rounded into a byte; a value that is not a number (from damaged positions or
// scales) gives 0.
uint8_t Dot3Byte(float v)
{
    // Adding a half before truncating rounds to nearest: 127.5 becomes 128. The negated test is
    // what catches a value that is not a number.
    const float r = v + 0.5f;
    if (!(r > 0.0f))
        return 0;
    return r >= 255.0f ? 255 : uint8_t(r);
}

float Dot3Length(const float v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// A zero vector is passed through unchanged instead of being divided by 0. The length is taken
// before any write, so in and out may be the same array.
void Dot3Unit(const float in[3], float out[3])
{
    const float l = Dot3Length(in);
    for (int k = 0; k < 3; ++k)
        out[k] = l > 0.0f ? in[k] / l : in[k];
}

}  // namespace

// The result points into the slot table, so it holds until a later call grows the table or finds a
// new generation, or until Dot3MeshClear.
const SDot3MeshSDL* Dot3MeshForDraw(const SPrims* prim)
{
    if (!prim)
        return nullptr;
    const uint32_t generation = MeshCacheGeneration();
    if (s_Dot3.m_lGeneration != generation) {
        Dot3FreeSlots();
        s_Dot3.m_lGeneration = generation;
    }
    if (s_Dot3.m_lCapacity == 0 && !Dot3Grow(256))
        return nullptr;
    uint32_t at = Dot3Slot(prim, s_Dot3.m_lCapacity);
    while (s_Dot3.m_pSlots[at].m_pKey && s_Dot3.m_pSlots[at].m_pKey != prim)
        at = (at + 1) & (s_Dot3.m_lCapacity - 1);
    SDot3SlotSDL* slot = &s_Dot3.m_pSlots[at];
    if (!slot->m_pKey) {
        // Growing here keeps the table at most half full, so a probe always meets a free slot.
        // With 256 slots the 128th record still fits (2 * 127 + 2 = 256), while the 129th needs
        // 258 and doubles the table first.
        if (s_Dot3.m_lCapacity < 2 * s_Dot3.m_lCount + 2) {
            if (!Dot3Grow(s_Dot3.m_lCapacity * 2))
                return nullptr;
            // The slot found above belonged to the old table, so the search starts again in the
            // new one.
            at = Dot3Slot(prim, s_Dot3.m_lCapacity);
            while (s_Dot3.m_pSlots[at].m_pKey)
                at = (at + 1) & (s_Dot3.m_lCapacity - 1);
            slot = &s_Dot3.m_pSlots[at];
        }
        // The key is set before decoding and stays whatever the outcome, which is how a failure is
        // remembered.
        slot->m_pKey = prim;
        ++s_Dot3.m_lCount;
        Dot3Decode(prim, &slot->m_Mesh);
    }
    if (!slot->m_Mesh.m_bDecoded) {
        DrawTraceReason("dot3: mesh failed");
        return nullptr;
    }
    return &slot->m_Mesh;
}

void Dot3MeshClear()
{
    Dot3FreeSlots();
    SDL_free(s_Dot3.m_pScratch);
    s_Dot3.m_pScratch = nullptr;
    s_Dot3.m_lScratchCount = 0;
}

uint32_t Dot3MeshCount()
{
    return s_Dot3.m_lCount;
}

// All callers share one block, so the next user overwrites these vertices and a growing request
// may move them.
SDot3VertexSDL* Dot3Scratch(uint32_t count)
{
    if (count <= s_Dot3.m_lScratchCount)
        return s_Dot3.m_pScratch;
    // Bounds the doubled size in bytes below 2 GB, so neither the product nor the stored count can
    // wrap.
    if (count > 0x7fffffffu / sizeof(SDot3VertexSDL) / 2)
        return nullptr;
    auto* grown = static_cast<SDot3VertexSDL*>(SDL_realloc(s_Dot3.m_pScratch, size_t(count) * 2 * sizeof(SDot3VertexSDL)));
    if (!grown)
        return nullptr;
    s_Dot3.m_pScratch = grown;
    s_Dot3.m_lScratchCount = count * 2;
    return grown;
}

void TangentVector(const SPrimDecodeVertex* vertex, const float vector[3], uint8_t out[4])
{
    const float* axes[3] = {vertex->m_vTangent, vertex->m_vTangent2, vertex->m_vNormal};
    for (int k = 0; k < 3; ++k) {
        float unit[3];
        Dot3Unit(axes[k], unit);
        const float d = unit[0] * vector[0] + unit[1] * vector[1] + unit[2] * vector[2];
        // Maps a cosine of -1..1 to a byte: -1 gives 0, 0 gives 128 after rounding, 1 gives 255.
        out[k] = Dot3Byte((d * 0.5f + 0.5f) * 255.0f);
    }
    out[3] = 255;
}

void LightVertices(const SDot3MeshSDL* mesh, const SDot3LightingSDL* lighting, const float cameraInObject[3],
                   bool hasNormalMap, SDot3VertexSDL* out)
{
    const bool lit = lighting && (lighting->m_bEnvironment || lighting->m_lCount != 0);
    for (uint32_t i = 0; i < mesh->m_lVertexCount; ++i) {
        const SPrimDecodeVertex& v = mesh->m_pVertices[i];
        float light[3], colour[3];
        if (lit) {
            float direction[3];
            LightsDot3Vertex(lighting, v.m_vPosition, v.m_vNormal, direction, colour);
            for (float& c : colour)
                c = std::min(c, 2.0f);
            Dot3Unit(direction, light);
            if (hasNormalMap) {
                const float h = std::clamp(light[0] * v.m_vNormal[0] + light[1] * v.m_vNormal[1] +
                                               light[2] * v.m_vNormal[2],
                                           0.0f, 1.0f);
                // Brightens the colour to make up for the slant of the light, by 1.3 at most and
                // never below 1. At h = 0.5 the factor is 1.3 rather than 2; with a peak of 1.8, s
                // then becomes 2 / 1.8 = 1.11, so the brightest channel stops at 2.
                const float m = h > 0.0f ? std::min(1.0f / h, 1.3f) : 1.3f;
                const float peak = std::max({colour[0], colour[1], colour[2], 0.00001f});
                const float s = std::min(2.0f / peak, m);
                for (float& c : colour)
                    c *= s;
            }
        } else {
            // With no lights the normal stands in for the light direction and the colour is a
            // neutral 1, which gives a level of 128.
            Dot3Unit(v.m_vNormal, light);
            colour[0] = colour[1] = colour[2] = 1.0f;
        }
        SDot3VertexSDL& o = out[i];
        for (int k = 0; k < 3; ++k) {
            o.m_aLit[k] = Dot3Byte(colour[k] * float(v.m_aColor[k]));
            o.m_aLevel[k] = Dot3Byte(colour[k] * 128.0f);
        }
        o.m_aLit[3] = v.m_aColor[3];
        o.m_aLevel[3] = 128;
        float view[3] = {cameraInObject[0] - v.m_vPosition[0], cameraInObject[1] - v.m_vPosition[1],
                         cameraInObject[2] - v.m_vPosition[2]};
        Dot3Unit(view, view);
        // The half vector is the normalised sum of the light and view directions. If the two
        // cancel out it stays zero and is stored as 128 in each component.
        const float sum[3] = {light[0] + view[0], light[1] + view[1], light[2] + view[2]};
        float half[3];
        Dot3Unit(sum, half);
        TangentVector(&v, light, o.m_aLight);
        TangentVector(&v, half, o.m_aHalf);
    }
}

// The transpose is the inverse only for a pure rotation, so a matrix with scale must not come
// here. Working in a local lets out and matrix be the same object.
void InvertRigid(ZMatrix* out, const ZMatrix* matrix)
{
    ZMatrix r;
    tmat(r.m_Mat, matrix->m_Mat);
    float t[3];
    vmmul(t, matrix->m_Pos, r.m_Mat);
    for (int k = 0; k < 3; ++k)
        r.m_Pos[k] = -t[k];
    *out = r;
}

void TransformPoint(float out[3], const float p[3], const ZMatrix* matrix)
{
    float r[3];
    vmmul(r, p, matrix->m_Mat);
    for (int k = 0; k < 3; ++k)
        out[k] = r[k] + matrix->m_Pos[k];
}
