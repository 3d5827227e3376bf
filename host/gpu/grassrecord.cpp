/*
 * Reads a grass record from raw bytes and decodes its cell blocks into points. GrassReadRecord
 * comes first: it copies the head, resolves the two blade tables and checks their sizes, which
 * later lets GrassTriangle index them by blade number alone. GrassDecodeBlock then takes the
 * blocks in sequence, each call returning the offset for the next. The record keeps pointers into
 * the prim and the tables, so that memory must outlive it.
 */
#include "host/gpu/grassrecord.h"

#include "engine/render/primhandles.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Copies the value out, so any offset will do regardless of alignment. It checks no bounds;
// callers must have done so.
template <class T>
T Field(const uint8_t* p, uint32_t offset)
{
    T v;
    SDL_memcpy(&v, p + offset, sizeof v);
    return v;
}

}  // namespace

SGrassBlockSDL GrassResolveReference(int32_t reference)
{
    // A negative reference would be an address; it is taken as a handle of the table, so that
    // whatever it names is bounded by that block's length.
    const uint32_t handle = uint32_t(reference) & 0x7FFFFFFFu;
    uint32_t size = 0;
    const uint8_t* block = PrimBlock(handle, &size);
    return {block, block ? size : 0};
}

bool GrassReadRecord(const uint8_t* prim, uint32_t size, FnGrassResolveSDL resolve, SGrassRecordSDL* r)
{
    // This one size test covers all the fixed offsets read below, the last being byte 156. The
    // output is untouched if it fails, whereas later failures leave it partly filled.
    if (!prim || size < kGrassHeadBytes || !resolve)
        return false;
    SDL_zerop(r);
    r->m_nTexture = Field<uint16_t>(prim, 4);
    r->m_lFlags = Field<uint32_t>(prim, 16);
    if (r->m_lFlags & (1u << 23))
        return false;
    r->m_bTilesX = prim[56];
    r->m_bTilesZ = prim[57];
    r->m_bColumns = prim[59];
    r->m_fWidth = Field<float>(prim, 60);
    r->m_fHeight = Field<float>(prim, 64);
    r->m_fRange = Field<float>(prim, 68);
    r->m_lBlades = Field<uint32_t>(prim, 92);
    r->m_afGroundOffset[0] = Field<float>(prim, 96);
    r->m_afGroundOffset[1] = Field<float>(prim, 100);
    r->m_fHeightOffset = Field<float>(prim, 104);
    r->m_afGroundScale[0] = Field<float>(prim, 108);
    r->m_afGroundScale[1] = Field<float>(prim, 112);
    r->m_fHeightScale = Field<float>(prim, 116);
    r->m_fDrawDistance = Field<float>(prim, 144);
    SDL_memcpy(r->m_abColourA, prim + 148, 4);
    SDL_memcpy(r->m_abColourB, prim + 152, 4);
    r->m_bAlphaRef = prim[156];
    r->m_Types = resolve(Field<int32_t>(prim, 72));
    r->m_Variants = resolve(Field<int32_t>(prim, 80));
    if (!r->m_Types.m_pData || !r->m_Variants.m_pData)
        return false;
    // Every blade the record counts must lie inside both blocks.
    if (r->m_Types.m_lSize < kGrassTypeTableBytes ||
        (r->m_Types.m_lSize - kGrassTypeTableBytes) / 3 < r->m_lBlades || r->m_Variants.m_lSize < r->m_lBlades)
        return false;
    r->m_pBlocks = prim + kGrassHeadBytes;
    r->m_lBlockBytes = size - kGrassHeadBytes;
    return true;
}

float GrassFade(float distance, float drawDistance)
{
    // 0.0025 is 1 / 400: 200 units past the draw distance gives e = 0.5 and a fade of 32.
    const float e = (distance - drawDistance) * 0.0025f;
    if (e < 0.0f)
        return 64.0f;
    return (1.0f - SDL_min(e, 1.0f)) * 64.0f;
}

uint32_t GrassDecodeBlock(const SGrassRecordSDL& r, uint32_t offset, uint32_t rows, uint32_t columns,
                          const float eye[3], float drawDistance, SGrassVertexSDL* out)
{
    if (rows == 0 || columns == 0 || rows > 8 || columns > 8)
        return 0;
    const uint32_t points = (rows + 1) * (columns + 1);
    // A 16-byte head, then 8 bytes a point, padded to an even number of points. An 8 x 8 block has
    // 81 points, stored as 82, and takes 16 + 656 = 672 bytes.
    const uint64_t bytes = 16 + 8ull * (points + (points & 1));
    // Added in 64 bits, so a large offset cannot wrap past the test.
    if (uint64_t(offset) + bytes > r.m_lBlockBytes)
        return 0;
    const uint8_t* head = r.m_pBlocks + offset;
    float origin[3] = {Field<float>(head, 0), Field<float>(head, 4), Field<float>(head, 8)};
    const uint8_t* p = head + 16;
    float rowStart[3] = {origin[0], origin[1], origin[2]};
    for (uint32_t i = 0; i <= rows; ++i) {
        float running[3] = {};
        for (uint32_t j = 0; j <= columns; ++j, p += 8) {
            // Each byte is a step, not a position: 100 with scale 0.1 and offset -5 moves the
            // point by 5.
            const float step[3] = {p[0] * r.m_afGroundScale[0] + r.m_afGroundOffset[0],
                                   p[1] * r.m_afGroundScale[1] + r.m_afGroundOffset[1],
                                   p[2] * r.m_fHeightScale + r.m_fHeightOffset};
            // The first point of a row steps from the first point of the row before, or from the
            // block's origin in row 0; the others step from their left neighbour. Points must
            // therefore be decoded in order.
            const float* from = j == 0 ? rowStart : running;
            for (int k = 0; k < 3; ++k)
                running[k] = from[k] + step[k];
            if (j == 0)
                SDL_memcpy(rowStart, running, sizeof rowStart);
            SGrassVertexSDL& v = out[i * (columns + 1) + j];
            v.m_afGround[0] = running[0];
            v.m_afGround[1] = running[1];
            v.m_fHeight = running[2];
            v.m_fSize = p[7] / 255.0f;
            for (int k = 0; k < 3; ++k)
                v.m_afColour[k] = SDL_min(p[4 + k] / 255.0f * 128.0f, 128.0f);
            v.m_iType = p[3] & 15;
            // The eye is ordered x, height, z, but the running point holds both ground axes first,
            // hence the crossed indices.
            const float d[3] = {running[0] - eye[0], running[2] - eye[1], running[1] - eye[2]};
            v.m_fFade = GrassFade(SDL_sqrtf(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), drawDistance);
        }
    }
    return uint32_t(offset + bytes);
}

void GrassAtlasRanges(uint32_t columns, float atlas[8][2])
{
    // Four columns give c = 0.25. Variants 0 to 3 take one column each, and 4 to 7 the same
    // columns with the ends swapped, which mirrors the blade: variant 5 runs from 0.5 to 0.25.
    const float c = 1.0f / float(columns ? columns : 1);
    const float ranges[8][2] = {{0, c}, {c, 2 * c}, {2 * c, 3 * c}, {3 * c, 4 * c},
                                {c, 0}, {2 * c, c}, {3 * c, 2 * c}, {4 * c, 3 * c}};
    SDL_memcpy(atlas, ranges, sizeof ranges);
}
