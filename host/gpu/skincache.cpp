/*
 * Skins a mesh once per frame for each distinct set of mesh, bone pointer and bone count, and lets
 * every draw with that set reuse the result. BoneSkinCacheFind looks up or creates an entry, whose
 * unlit vertices and normals lie in one growing arena, and EmitSharedSkin copies them out and adds
 * the draw's own lighting. An entry is good only until the frame changes or
 * BoneSkinCacheInvalidate is called, so it should be emitted right after it is found. The state is
 * static and unlocked, which ties all calls to one thread. An optional check recomputes each
 * shared draw directly and counts differences.
 */
#include "host/gpu/skincache.h"

#include "engine/foundation/envswitch.h"
#include "host/gpu/drawuniforms.h"
#include "host/gpu/skindraw.h"
#include "host/gpu/skinmeshcache.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

// Entries refer to the arena by offset, not by pointer, because growing the arena can move it.
struct SBoneSkinCacheSDL {
    uint32_t m_lFrame = 0;
    bool m_bValid = false;
    uint32_t m_lCount = 0;
    SBoneSkinCacheEntry m_aEntries[kBoneSkinCacheEntries] = {};
    unsigned char* m_pArena = nullptr;
    uint64_t m_lCapacity = 0;
    uint64_t m_lUsed = 0;
};

SBoneSkinCacheSDL s_BoneSkinCache;

struct SSkinCheckTotals {
    uint32_t m_lInstances = 0;
    uint32_t m_lPixelLit = 0;
    uint32_t m_lVertices = 0;
    uint32_t m_lDiffer = 0;
};

SSkinCheckTotals s_SkinCheckTotals;

// Rounds up to a multiple of step: 280 with step 16 gives 288, and 288 stays 288.
uint64_t SkinRound(uint64_t value, uint64_t step)
{
    return (value + step - 1) / step * step;
}

bool SkinArenaFit(uint64_t need)
{
    SBoneSkinCacheSDL& c = s_BoneSkinCache;
    if (c.m_lUsed + need <= c.m_lCapacity)
        return true;
    // Doubles until the request fits: with 200000 bytes used and 100000 needed, 262144 is too
    // small and 524288 is taken.
    uint64_t capacity = c.m_lCapacity ? c.m_lCapacity : kBoneSkinArenaStart;
    while (c.m_lUsed + need > capacity)
        capacity *= 2;
    void* grown = SDL_realloc(c.m_pArena, size_t(capacity));
    // A failed realloc leaves the old block in place, so pointer and capacity stay as they were
    // and existing entries remain usable.
    if (!grown)
        return false;
    c.m_pArena = static_cast<unsigned char*>(grown);
    c.m_lCapacity = capacity;
    return true;
}

// LightVertex over the three normal planes, a block of vertices at a time so that the sums run
// over contiguous floats (the same operations in the same order, so the same bytes).
void SkinLightPlanes(SDrawVertexSDL* out, const float* x, const float* y, const float* z, uint32_t n,
                     const SBoneLightingSDL* l)
{
    constexpr uint32_t kBlock = 64;
    const float d00 = l->m_aDirections[0][0], d01 = l->m_aDirections[0][1], d02 = l->m_aDirections[0][2];
    const float d10 = l->m_aDirections[1][0], d11 = l->m_aDirections[1][1], d12 = l->m_aDirections[1][2];
    const float d20 = l->m_aDirections[2][0], d21 = l->m_aDirections[2][1], d22 = l->m_aDirections[2][2];
    float sums[3][kBlock];
    for (uint32_t start = 0; start < n; start += kBlock) {
        // The last block may be short: 150 vertices run as 64, 64 and 22.
        const uint32_t count = n - start < kBlock ? n - start : kBlock;
        const float* bx = x + start;
        const float* by = y + start;
        const float* bz = z + start;
        for (int c = 0; c < 3; ++c) {
            const float a = l->m_vAmbient[c];
            const float c0 = l->m_aColours[0][c], c1 = l->m_aColours[1][c], c2 = l->m_aColours[2][c];
            float* s = sums[c];
            for (uint32_t j = 0; j < count; ++j) {
                const float e0 = d00 * bx[j] + d01 * by[j] + d02 * bz[j];
                const float e1 = d10 * bx[j] + d11 * by[j] + d12 * bz[j];
                const float e2 = d20 * bx[j] + d21 * by[j] + d22 * bz[j];
                // The order of these additions matters, since float sums depend on it and
                // BoneSkinCacheCompare expects LightVertex's exact bytes. Lights facing away add
                // nothing. Ambient 40 plus a colour of 200 at a dot product of 0.5 gives 140.
                float v = a;
                v += c0 * (e0 > 0.0f ? e0 : 0.0f);
                v += c1 * (e1 > 0.0f ? e1 : 0.0f);
                v += c2 * (e2 > 0.0f ? e2 : 0.0f);
                // Clamping to 0-255 comes before the cast to a byte, which drops the fraction:
                // 254.9 becomes 254.
                s[j] = v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f;
            }
        }
        for (uint32_t j = 0; j < count; ++j) {
            SDrawVertexSDL& o = out[start + j];
            o.r = uint8_t(int(sums[0][j]));
            o.g = uint8_t(int(sums[1][j]));
            o.b = uint8_t(int(sums[2][j]));
            o.a = l->m_bAlpha;
        }
    }
}

}  // namespace

const SBoneSkinCacheEntry* BoneSkinCacheFind(const SBoneDrawSDL* draw, uint32_t frame)
{
    SBoneSkinCacheSDL& c = s_BoneSkinCache;
    // A new frame or an invalidated cache drops all entries but keeps the arena's memory for
    // reuse.
    if (!c.m_bValid || c.m_lFrame != frame) {
        c.m_lFrame = frame;
        c.m_bValid = true;
        c.m_lCount = 0;
        c.m_lUsed = 0;
    }
    const SSkinMeshSDL* mesh = draw->m_pSkinMesh;
    for (uint32_t i = 0; i < c.m_lCount; ++i) {
        const SBoneSkinCacheEntry& e = c.m_aEntries[i];
        // The bones are compared by address, not by content, so the matrices behind a pointer must
        // stay unchanged for as long as the entry can be found in this frame.
        if (e.m_pSkinMesh == mesh && e.m_pBones == draw->m_pBones && e.m_lBoneCount == draw->m_lBoneCount)
            return &e;
    }
    if (c.m_lCount >= kBoneSkinCacheEntries)
        return nullptr;
    const uint64_t n = mesh->m_lVertexCount;
    // Both parts of an entry are multiples of 16 bytes, so each entry begins at a multiple of 16
    // in the arena. Ten vertices of 28 bytes take 288, and three normal planes with a stride of 12
    // floats take 144, 432 in all.
    const uint64_t vertexBytes = SkinRound(n * sizeof(SDrawVertexSDL), 16);
    const uint32_t stride = uint32_t(SkinRound(n, 4));
    // Room is secured before the entry is counted, so a failure leaves no half-filled entry
    // behind.
    if (!SkinArenaFit(vertexBytes + 3ull * 4ull * stride))
        return nullptr;
    SBoneSkinCacheEntry& e = c.m_aEntries[c.m_lCount++];
    e.m_pSkinMesh = mesh;
    e.m_pBones = draw->m_pBones;
    e.m_lBoneCount = draw->m_lBoneCount;
    e.m_lVertexOffset = c.m_lUsed;
    e.m_lNormalOffset = c.m_lUsed + vertexBytes;
    e.m_lNormalStride = stride;
    c.m_lUsed += vertexBytes + 3ull * 4ull * stride;
    // These pointers can be formed only after SkinArenaFit, which may have moved the arena.
    auto* vertices = reinterpret_cast<SDrawVertexSDL*>(c.m_pArena + e.m_lVertexOffset);
    auto* planes = reinterpret_cast<float*>(c.m_pArena + e.m_lNormalOffset);
    for (uint64_t i = 0; i < n; ++i) {
        const SPrimDecodeVertex& v = mesh->m_pVertices[i];
        float p[3], nrm[3];
        SkinVertex(p, nrm, &v, draw->m_pBones, draw->m_lBoneCount);
        SDrawVertexSDL& out = vertices[i];
        // The colour bytes stay zero because lighting differs from draw to draw; EmitSharedSkin
        // fills them in its copy.
        out = SDrawVertexSDL{p[0], p[1], p[2], 1.0f, v.m_vTexture[0], v.m_vTexture[1], 0, 0, 0, 0};
        // Normals are stored as separate x, y and z planes for SkinLightPlanes. With a stride of
        // 12 they start at floats 0, 12 and 24.
        planes[i] = nrm[0];
        planes[stride + i] = nrm[1];
        planes[2 * stride + i] = nrm[2];
    }
    return &e;
}

// Writes vertices only, and needs room in out for the whole mesh; EmitSkinnedMesh has already
// written the indices. The copy has to come first, as it would otherwise overwrite the colour
// bytes with the cached zeros.
void EmitSharedSkin(SDrawVertexSDL* out, const SBoneSkinCacheEntry* entry, const SBoneDrawSDL* draw)
{
    const SBoneSkinCacheSDL& c = s_BoneSkinCache;
    const uint32_t n = draw->m_pSkinMesh->m_lVertexCount;
    std::memcpy(out, c.m_pArena + entry->m_lVertexOffset, size_t(n) * sizeof(SDrawVertexSDL));
    const float* x = reinterpret_cast<const float*>(c.m_pArena + entry->m_lNormalOffset);
    const float* y = x + entry->m_lNormalStride;
    const float* z = y + entry->m_lNormalStride;
    if (draw->m_bPixelLit) {
        for (uint32_t i = 0; i < n; ++i) {
            const float normal[3] = {x[i], y[i], z[i]};
            SkinEncodeNormal(&out[i].r, normal);
            out[i].a = draw->m_Lighting.m_bAlpha;
        }
    } else {
        SkinLightPlanes(out, x, y, z, n, &draw->m_Lighting);
    }
    BoneSkinCacheCheck(out, draw);
}

// Repeats the skinning and lighting for each vertex and compares all bytes, so even a difference
// in the last bit of a float counts.
uint32_t BoneSkinCacheCompare(const SDrawVertexSDL* out, const SBoneDrawSDL* draw)
{
    const SSkinMeshSDL* mesh = draw->m_pSkinMesh;
    uint32_t differ = 0;
    for (uint32_t i = 0; i < mesh->m_lVertexCount; ++i) {
        const SPrimDecodeVertex& v = mesh->m_pVertices[i];
        float p[3], nrm[3];
        SkinVertex(p, nrm, &v, draw->m_pBones, draw->m_lBoneCount);
        SDrawVertexSDL direct{p[0], p[1], p[2], 1.0f, v.m_vTexture[0], v.m_vTexture[1], 0, 0, 0, 0};
        if (draw->m_bPixelLit) {
            SkinEncodeNormal(&direct.r, nrm);
            direct.a = draw->m_Lighting.m_bAlpha;
        } else {
            LightVertex(&direct.r, nrm, &draw->m_Lighting);
        }
        differ += std::memcmp(&direct, &out[i], sizeof direct) != 0 ? 1 : 0;
    }
    return differ;
}

void BoneSkinCacheCheck(const SDrawVertexSDL* out, const SBoneDrawSDL* draw)
{
    if (!EnvSwitchValue("KELVANE_CHECK_SKIN_CACHE"))
        return;
    SSkinCheckTotals& t = s_SkinCheckTotals;
    const uint32_t differ = BoneSkinCacheCompare(out, draw);
    ++t.m_lInstances;
    t.m_lPixelLit += draw->m_bPixelLit ? 1 : 0;
    t.m_lVertices += draw->m_pSkinMesh->m_lVertexCount;
    t.m_lDiffer += differ;
    if (differ)
        SDL_Log("skin cache: %u of %u vertices differ (pixel lit %d)", differ, draw->m_pSkinMesh->m_lVertexCount,
                int(draw->m_bPixelLit));
    // Logs the running totals at 1, 2, 4, 8 and so on, and at each multiple of 100000, which keeps
    // the log short over a long run.
    if ((t.m_lInstances & (t.m_lInstances - 1)) == 0 || t.m_lInstances % 100000 == 0)
        SDL_Log("skin cache: %u instances (%u lit per pixel), %u vertices checked, %u differ", t.m_lInstances,
                t.m_lPixelLit, t.m_lVertices, t.m_lDiffer);
}

void BoneSkinCacheInvalidate()
{
    // Clearing the flag makes the next BoneSkinCacheFind start afresh even within the same frame;
    // the zero count takes effect at once.
    s_BoneSkinCache.m_bValid = false;
    s_BoneSkinCache.m_lCount = 0;
}

uint32_t BoneSkinCacheCount()
{
    return s_BoneSkinCache.m_lCount;
}

uint64_t BoneSkinCacheArenaCapacity()
{
    return s_BoneSkinCache.m_lCapacity;
}
