// Grass blades: placed on a cell's triangles in homogeneous screen space (one row product a
// blade) and batched 2,048 at a time into indexed draws.
#include "host/gpu/drawlist.h"
#include "host/gpu/grassrecord.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// One step of the vector unit's shift generator over the 23 mantissa bits.
uint32_t ShiftStep(uint32_t x)
{
    x &= 0x7FFFFF;
    // Bit 4 xor bit 22 enters at the bottom: 0x10 becomes 0x21. A state of 0 stays 0.
    return ((x << 1) & 0x7FFFFF) | (((x >> 4) ^ (x >> 22)) & 1);
}

float Clamp255(float v)
{
    // Keeps the value in the range where the conversion to uint8_t is defined.
    return SDL_clamp(v, 0.0f, 255.0f);
}

}  // namespace

void GrassTriangle(const SGrassPassesSDL& passes, SGrassBatchSDL* batch, const SGrassSetupSDL& setup,
                   const SGrassVertexSDL& a, const SGrassVertexSDL& b, const SGrassVertexSDL& c, int32_t first,
                   int32_t count, uint32_t* random)
{
    const SGrassRecordSDL& r = *setup.m_pRecord;
    const float* m = setup.m_afToScreen;
    // The sum is taken in 64 bits so it cannot overflow. The loop then stops at the record's blade
    // count, and a negative first index or a count of 0 places nothing.
    const int64_t end = int64_t(first) + count;
    for (int64_t n = first; n < end && n >= 0 && uint64_t(n) < r.m_lBlades; ++n) {
        uint8_t variant = r.m_Variants.m_pData[n];
        // The atlas table has eight ranges, so a larger variant byte must not index it.
        if (variant >= 8)
            variant = 0;
        const uint8_t* place = r.m_Types.m_pData + kGrassTypeTableBytes + 3u * size_t(n);
        // Advances before the test of w, so a blade dropped behind the eye still uses up its step
        // and the shades of later blades do not depend on the camera. The exponent bits make the
        // state a float from 1 up to 2, hence t lies from 0 up to 1.
        const uint32_t state = ShiftStep(*random);
        *random = 0x3F800000u | state;
        float value;
        SDL_memcpy(&value, random, 4);
        const float t = value - 1.0f;
        const float we = place[0] / 255.0f;
        const float wg = place[1] / 255.0f;
        // The third weight is what is left of 1: bytes 51 and 102 give 0.2, 0.4 and 0.4. The same
        // weights blend position, size, colour and fade.
        const float wc = 1.0f - we - wg;
        const float x = we * a.m_afGround[0] + wg * b.m_afGround[0] + wc * c.m_afGround[0];
        const float y = we * a.m_fHeight + wg * b.m_fHeight + wc * c.m_fHeight;
        const float z = we * a.m_afGround[1] + wg * b.m_afGround[1] + wc * c.m_afGround[1];
        // Points with w at or below 0 are dropped. There is no division by w here; it goes out
        // with each vertex, and the blade's extents are added to the undivided coordinates.
        const float w = m[12] * x + m[13] * y + m[14] * z + m[15];
        if (w <= 0.0f)
            continue;
        const float sx = m[0] * x + m[1] * y + m[2] * z + m[3];
        const float sy = m[4] * x + m[5] * y + m[6] * z + m[7];
        const float sz = SDL_max(0.0f, m[8] * x + m[9] * y + m[10] * z + m[11]);
        const float s = we * a.m_fSize + wg * b.m_fSize + wc * c.m_fSize;
        const float hw = setup.m_fHalfWidth * s;
        // The third placement byte varies the height from A at 0 to A + B at 255, before scaling
        // by the blended size.
        const float hh = (setup.m_fHeightA + setup.m_fHeightB * SDL_min(place[2] / 255.0f, 1.0f)) * s;
        uint8_t colour[4];
        for (int k = 0; k < 3; ++k) {
            const float base = we * a.m_afColour[k] + wg * b.m_afColour[k] + wc * c.m_afColour[k];
            colour[k] = uint8_t(Clamp255(base * (t * setup.m_afColourA[k] + (1.0f - t) * setup.m_afColourB[k])));
        }
        colour[3] = uint8_t(Clamp255(we * a.m_fFade + wg * b.m_fFade + wc * c.m_fFade));
        // Flushing resets the count to 0, so the four vertices written below always fit in the
        // batch.
        if (batch->m_lBlades >= kGrassBatchBlades)
            GrassFlush(passes, batch);
        const float u0 = setup.m_afAtlas[variant][0];
        const float u1 = setup.m_afAtlas[variant][1];
        SDrawVertexSDL* v = batch->m_aVertices + 4 * batch->m_lBlades++;
        // The placed point is the middle of the edge at sy; the blade extends from there to sy -
        // hh. The corner order must match the index pattern in GrassFlush.
        const float xs[4] = {sx - hw, sx + hw, sx - hw, sx + hw};
        const float ys[4] = {sy - hh, sy - hh, sy, sy};
        const float us[4] = {u0, u1, u0, u1};
        const float vs[4] = {1.0f / 128.0f, 1.0f / 128.0f, 127.0f / 128.0f, 127.0f / 128.0f};
        for (int i = 0; i < 4; ++i)
            v[i] = SDrawVertexSDL{xs[i], ys[i], sz, w, us[i], vs[i], colour[0], colour[1], colour[2], colour[3]};
    }
}

void GrassFlush(const SGrassPassesSDL& passes, SGrassBatchSDL* batch)
{
    const uint32_t blades = batch->m_lBlades;
    // Cleared before any return, so the batch is empty afterwards even when there is no list or no
    // room, and those blades are discarded.
    batch->m_lBlades = 0;
    if (!blades || !passes.m_pList)
        return;
    const int count = passes.m_bPcData ? 1 : 2;
    for (int p = 0; p < count; ++p) {
        uint32_t* indices = nullptr;
        // Each pass gets its own copy of the vertices and indices, as its state and uniforms
        // differ.
        SDrawVertexSDL* v = DrawListAddIndexed(passes.m_pList, passes.m_apStates[p], passes.m_pTexture,
                                               passes.m_lSampler, passes.m_alUniforms[p], 0, 4 * blades, 6 * blades,
                                               &indices);
        if (!v || !indices)
            return;
        SDL_memcpy(v, batch->m_aVertices, sizeof(SDrawVertexSDL) * 4 * blades);
        for (uint32_t k = 0; k < blades; ++k) {
            // Two triangles sharing the edge between corners 1 and 2; blade 1 gives 4, 5, 6 and 5,
            // 7, 6.
            const uint32_t q[6] = {4 * k, 4 * k + 1, 4 * k + 2, 4 * k + 1, 4 * k + 3, 4 * k + 2};
            SDL_memcpy(indices + 6 * k, q, sizeof q);
        }
        ++batch->m_lFlushes;
    }
}
