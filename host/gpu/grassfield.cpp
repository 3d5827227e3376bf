/*
 * Walks a field's blocks in stored order and turns each into blades. A block is decoded into the
 * caller's point buffer, its points are lit, and each cell that passes the type, fade and sphere
 * tests hands two triangles to GrassTriangle. The point buffer is reused for every block, while
 * the batch carries over between blocks and calls. Since the last blades may still be waiting, the
 * caller has to call GrassFlush afterwards.
 */
#include "host/gpu/grassfield.h"

#include "host/gpu/grasslights.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

float Distance(const SGrassVertexSDL& a, const SGrassVertexSDL& b)
{
    const float d[3] = {a.m_afGround[0] - b.m_afGround[0], a.m_fHeight - b.m_fHeight,
                        a.m_afGround[1] - b.m_afGround[1]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Copies the bytes, so the table needs no alignment.
int32_t Word(const uint8_t* p, uint32_t at)
{
    int32_t v;
    std::memcpy(&v, p + at, 4);
    return v;
}

}  // namespace

bool GrassCellVisible(const SGrassCullSDL& cull, const float centre[3], float radius)
{
    const float* m = cull.m_afModel;
    float world[3];
    for (int c = 0; c < 3; ++c)
        world[c] = centre[0] * m[c] + centre[1] * m[4 + c] + centre[2] * m[8 + c] + m[12 + c];
    const float* v = cull.m_afWorldToView;
    float p[3];
    for (int c = 0; c < 3; ++c)
        p[c] = world[0] * v[c] + world[1] * v[4 + c] + world[2] * v[8 + c] + v[12 + c];
    if (p[2] + radius < 0.0f)
        return false;
    const float sx = cull.m_fSlopeX, sy = cull.m_fSlopeY;
    // The bound is generous for slopes of 0 or more, since slope + 1 is at least sqrt(1 + slope *
    // slope). With slope 1, depth 10 and radius 1 the limit is 12, where the exact one is about
    // 11.41, so a sphere that touches the view is not lost.
    if (std::fabs(p[0]) > p[2] * sx + radius * (sx + 1.0f))
        return false;
    return std::fabs(p[1]) <= p[2] * sy + radius * (sy + 1.0f);
}

bool GrassPlaceField(const SGrassPassesSDL& passes, SGrassBatchSDL* batch, const SGrassSetupSDL& setup,
                     const float eye[3], float drawDistance, const SGrassLightSDL* lights, uint32_t lightCount,
                     const SGrassCullSDL* cull, SGrassVertexSDL* points)
{
    const SGrassRecordSDL& r = *setup.m_pRecord;
    const float radiusExtra = setup.m_fHeightA + setup.m_fHeightB;
    uint32_t offset = 0;
    // Blocks of at most 8 x 8 cells, block rows along the second axis, row-major.
    for (uint32_t row = 0; row * 8 < r.m_bTilesZ; ++row) {
        // The last block of a row or column may be smaller: 20 tiles split into 8, 8 and 4.
        const uint32_t rows = SDL_min(8u, r.m_bTilesZ - row * 8);
        for (uint32_t col = 0; col * 8 < r.m_bTilesX; ++col) {
            const uint32_t columns = SDL_min(8u, r.m_bTilesX - col * 8);
            // A block's length depends on its cell counts, so the next offset is known only from
            // this call and no block can be skipped. 0 can mean failure because every block takes
            // up bytes.
            offset = GrassDecodeBlock(r, offset, rows, columns, eye, drawDistance, points);
            if (!offset)
                return false;
            const uint32_t stride = columns + 1;
            // Lit once per block, before the cells: neighbouring cells share points, and lighting
            // per cell would add the lights repeatedly.
            GrassLightBlock(lights, lightCount, points, (rows + 1) * stride);
            for (uint32_t i = 0; i < rows; ++i) {
                for (uint32_t j = 0; j < columns; ++j) {
                    const SGrassVertexSDL& P = points[i * stride + j];
                    const SGrassVertexSDL& Q = points[i * stride + j + 1];
                    const SGrassVertexSDL& B = points[(i + 1) * stride + j];
                    const SGrassVertexSDL& D = points[(i + 1) * stride + j + 1];
                    // The type table holds 128 / 16 = 8 entries, so types 8 to 15 place nothing
                    // and must not reach the lookup below.
                    if (P.m_iType > 7 || (P.m_fFade == 0.0f && B.m_fFade == 0.0f && Q.m_fFade == 0.0f))
                        continue;
                    if (cull) {
                        SGrassVertexSDL mid{};
                        // The sphere sits at the middle of the diagonal B to Q, with the whole
                        // diagonal as radius plus the blade heights. A flat 10 x 10 cell has a
                        // half diagonal of 7.07 and so a radius of 14.14 plus that extra.
                        mid.m_afGround[0] = (B.m_afGround[0] + Q.m_afGround[0]) * 0.5f;
                        mid.m_afGround[1] = (B.m_afGround[1] + Q.m_afGround[1]) * 0.5f;
                        mid.m_fHeight = (B.m_fHeight + Q.m_fHeight) * 0.5f;
                        const float centre[3] = {mid.m_afGround[0], mid.m_fHeight, mid.m_afGround[1]};
                        if (!GrassCellVisible(*cull, centre, 2.0f * Distance(B, mid) + radiusExtra))
                            continue;
                    }
                    const uint8_t* type = r.m_Types.m_pData + 16 * P.m_iType;
                    const int32_t countA = Word(type, 0), countB = Word(type, 4), first = Word(type, 8);
                    uint32_t bits;
                    std::memcpy(&bits, &P.m_afGround[0], 4);
                    // Seeded from the corner's own coordinate, so a cell's blades keep their
                    // shades from frame to frame whichever other cells are culled. The second
                    // triangle continues the state left by the first.
                    uint32_t random = 0x3F800000u | (bits & 0x7FFFFFu);
                    GrassTriangle(passes, batch, setup, P, B, Q, first, countA, &random);
                    // The second triangle's blades follow the first's, in the record's 32-bit
                    // arithmetic; whatever index results is checked against the blade count.
                    const int32_t second = int32_t(uint32_t(first) + uint32_t(countA));
                    GrassTriangle(passes, batch, setup, B, D, Q, second, countB, &random);
                }
            }
        }
    }
    return true;
}
