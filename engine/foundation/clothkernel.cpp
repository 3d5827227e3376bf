/*
 * Integrates cloth vertices, pushes them with the wind and sums triangle normals into vertex
 * normals. Wind moves current positions and leaves the previous ones alone, so the next Verlet
 * step carries the push on as velocity. Bad indices are skipped and the pass continues, with one
 * message per warning flag. The normals stay in the global scratchpad, so they must be used before
 * anything else writes there.
 */
#include "engine/foundation/clothkernel.h"

#include "engine/foundation/scratchpad.h"
#include "engine/foundation/zmathvector.h"

#include <cstdio>
#include <cstring>

namespace {

void WarnOnce(bool* flag, const char* what)
{
    if (!*flag) {
        *flag = true;
        std::fprintf(stderr, "cloth: %s\n", what);
    }
}

bool s_bWarnedWindIndex = false;
bool s_bWarnedPrimIndex = false;
bool s_bWarnedVertexCount = false;

inline void Sub3(float* o, const float* a, const float* b)
{
    o[0] = a[0] - b[0];
    o[1] = a[1] - b[1];
    o[2] = a[2] - b[2];
}

// (b - c) × (a - b), twice the triangle's area along its normal.
inline void TriangleNormal(float* n, const float* a, const float* b, const float* c)
{
    float bc[3], ab[3];
    Sub3(bc, b, c);
    Sub3(ab, a, b);
    vcross(n, bc, ab);
}

}  // namespace

void Cloth_ApplyGravity(float* positions, const float* weights, const float* step, uint32_t packedCount,
                        float damping)
{
    // For example, 0x00300010 means 16 vertices with the previous positions starting 48 floats in,
    // right behind the current ones.
    const uint32_t n = packedCount & 0xFFFFu;
    const uint32_t offset = packedCount >> 16;
    for (uint32_t i = 0; i < n; ++i) {
        if (weights[i] == 0.0f)
            continue;
        float* x = positions + i * 3;
        float* p = positions + offset + i * 3;
        for (int a = 0; a < 3; ++a) {
            float cur = x[a];
            float prev = p[a];
            p[a] = cur;
            // Damping scales the kept velocity, and step is a plain displacement, so any time
            // factor must already be in it. With cur 10, prev 9, damping 0.5 and step -0.1 the
            // result is 10.4.
            x[a] = (cur - prev) * damping + (cur + step[a]);
        }
    }
}

bool Cloth_ApplyWind(const SClothArrays* cloth, int triangleCount, const float* wind)
{
    bool ok = true;
    float* pos = cloth->m_pPositions;
    for (int t = 0; t < triangleCount; ++t) {
        const uint16_t* tri = cloth->m_pTriangles + t * 3;
        if (tri[0] >= cloth->m_nVertices || tri[1] >= cloth->m_nVertices || tri[2] >= cloth->m_nVertices) {
            WarnOnce(&s_bWarnedWindIndex, "triangle vertex index outside the cloth; triangle skipped");
            ok = false;
            continue;
        }
        float v[3][3];
        for (int k = 0; k < 3; ++k)
            std::memcpy(v[k], pos + tri[k] * 3, sizeof v[k]);
        float n[3];
        TriangleNormal(n, v[0], v[1], v[2]);
        vnorm(n);
        // The normal enters twice, so its sign cancels and winding does not matter: wind (0, 0, 3)
        // gives f = (0, 0, 6) for n = (0, 0, 1) and for (0, 0, -1).
        float w = 2.0f * (n[0] * wind[0] + n[1] * wind[1] + n[2] * wind[2]);
        float f[3] = {n[0] * w, n[1] * w, n[2] * w};
        for (int k = 0; k < 3; ++k) {
            if (cloth->m_pWeights[tri[k]] == 0.0f)
                continue;
            float* p = pos + tri[k] * 3;
            // Written at once, so later triangles sharing this vertex compute their normals from
            // the moved position.
            Sub3(p, v[k], f);
        }
    }
    return ok;
}

bool Cloth_UpdatePrims(const float* positions, const uint16_t* triangles, int triangleCount, int vertexCount,
                       const uint16_t* seams, int seamEntries)
{
    if (vertexCount < 0 || vertexCount > kClothMaxNormalVertices) {
        WarnOnce(&s_bWarnedVertexCount, "too many vertices for the normal buffer; normals not computed");
        return false;
    }
    bool ok = true;
    float* normals = reinterpret_cast<float*>(g_Scratchpad + kScratchpadClothNormals);
    // Rounding to 128 bytes can clear a little past the last normal; at the limit of 1365
    // vertices, 16380 bytes become 16384.
    std::memset(normals, 0, (size_t(vertexCount) * 12 + 127) & ~size_t(127));
    const uint32_t nv = uint32_t(vertexCount);
    for (int t = 0; t < triangleCount; ++t) {
        const uint16_t* tri = triangles + t * 3;
        if (tri[0] >= nv || tri[1] >= nv || tri[2] >= nv) {
            WarnOnce(&s_bWarnedPrimIndex, "vertex index outside the cloth; skipped");
            ok = false;
            continue;
        }
        float n[3];
        // Left unnormalised, so larger triangles weigh more in the vertex sum.
        TriangleNormal(n, positions + tri[0] * 3, positions + tri[1] * 3, positions + tri[2] * 3);
        for (int k = 0; k < 3; ++k) {
            float* dst = normals + tri[k] * 3;
            dst[0] += n[0];
            dst[1] += n[1];
            dst[2] += n[2];
        }
    }
    // seamEntries counts indices, not pairs, and an odd last one is ignored. Both vertices get the
    // sum so that the seam shades smoothly. Pair order matters: after (1, 2), (2, 3) vertex 1
    // lacks the share of 3.
    for (int s = 0; s + 1 < seamEntries; s += 2) {
        uint16_t i = seams[s], j = seams[s + 1];
        if (i >= nv || j >= nv) {
            WarnOnce(&s_bWarnedPrimIndex, "vertex index outside the cloth; skipped");
            ok = false;
            continue;
        }
        float* a = normals + i * 3;
        float* b = normals + j * 3;
        for (int k = 0; k < 3; ++k) {
            float sum = a[k] + b[k];
            a[k] = sum;
            b[k] = sum;
        }
    }
    for (uint32_t i = 0; i < nv; ++i)
        vnorm(normals + i * 3);
    return ok;
}
