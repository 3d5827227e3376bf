// The post filter's effect geometry: the rotate/zoom quad of the last-frame copy, the wobbling
// heat-shimmer grid and the noise cells, all in the 512 x 448 screen as fractions.
#include "host/gpu/postfiltersdl.h"

#include "host/gpu/postfilternumbers.h"
#include "host/gpu/postfilterrandom.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kPostGrey = 0x80808080u;

// Room for `count` more vertices: the first of them, or null when the store is full or missing.
SPostVertexSDL* PostReserve(ZPostFilterSDL* filter, SPostFrameSDL* frame, uint32_t count, int32_t* first)
{
    // An effect that does not fit is dropped whole: the count stays as it was, so a smaller effect
    // can still be added afterwards. The callers then return before setting their first and count
    // fields in the frame.
    if (uint32_t(frame->m_lVertexCount) + count > kPostGeometryMax)
        return nullptr;
    SPostVertexSDL* store = filter->Geometry();
    if (!store)
        return nullptr;
    *first = frame->m_lVertexCount;
    frame->m_lVertexCount += int32_t(count);
    return store + *first;
}

// Takes the low 23 bits of the float's representation, which serve as the seed of a shift
// sequence. Equal row values therefore give equal wobble.
uint32_t PostMantissa(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits & 0x7FFFFFu;
}

}  // namespace

void ZPostFilterSDL::AddRotateGeometry(SPostFrameSDL* frame)
{
    int32_t first = 0;
    SPostVertexSDL* v = PostReserve(this, frame, 6, &first);
    if (!v)
        return;
    // The angles are in degrees; the factor is pi / 180.
    const float a = m_fAngleX * 0.017453292f;
    const float b = m_fAngleY * 0.017453292f;
    const float zx = m_fZoomX;
    const float zy = m_fZoomY;
    static const float s_aCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    static const int s_aOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
        const float ex = s_aCorners[s_aOrder[i]][0];
        const float ey = s_aCorners[s_aOrder[i]][1];
        v[i].x = (ex + 1.0f) / 2.0f;
        v[i].y = (ey + 1.0f) / 2.0f;
        // The quad always covers the whole target; only the texture coordinates turn and scale
        // about the centre. With both zooms 1 and both angles 0, ex = 1 gives u = 2 * (0.25 +
        // 0.25) = 1 and ex = -1 gives 0, a plain copy. Zoom 2 gives 1.5 and -0.5, so the picture
        // shrinks.
        v[i].u = 2.0f * (0.25f + 0.25f * zx * ex * std::cos(a) - 0.21875f * zy * ey * std::sin(a));
        v[i].v = (1024.0f / 448.0f) * (0.21875f + 0.21875f * zy * ey * std::cos(b) + 0.25f * zx * ex * std::sin(b));
        v[i].colour = kPostGrey;
    }
    frame->m_lRotateFirst = first;
    frame->m_lRotateCount = 6;
}

void ZPostFilterSDL::AddShimmerGeometry(SPostFrameSDL* frame)
{
    const float a = PostShimmerStripHeight(m_fShimmerDensity);
    // Strips needed to cover 448 lines, rounded up: a height of 16 gives (15 + 448) / 16 = 28.9,
    // so 28. The count below is 108 * (n + 2), which is n + 2 strips of 18 cells with 6 vertices
    // each, and must match what the loop writes.
    const int32_t n = PostTruncate((a - 1.0f + 448.0f) / a, 0, 112);
    const uint32_t count = uint32_t(108 * n + 216);
    int32_t first = 0;
    SPostVertexSDL* out = PostReserve(this, frame, count, &first);
    if (!out)
        return;
    const float d = m_fShimmerAmplitude * 32.0f;
    SPostVertexSDL previous[19];
    SPostVertexSDL current[19];
    SPostVertexSDL* w = out;
    for (int32_t j = 0; j <= n + 2; ++j) {
        const float e = m_afShimmerRows[j % 32];
        // Row 0 starts one strip above the scroll position, so scrolling down does not uncover the
        // top edge.
        const float g = m_fShimmerScroll - a + a * float(j);
        uint32_t x = PostMantissa(e);
        for (int k = 0; k < 19; ++k) {
            x = PostShiftStep(x);
            const float r = PostShiftValue(x);
            // The columns run from -32 to 544, one cell beyond each side, which gives the sideways
            // wobble some margin.
            const float column = 32.0f * float(k) - 32.0f;
            current[k].x = (d * (e - 1.5f) + column) / 512.0f;
            current[k].y = (g + d * (r - 1.5f)) / 448.0f;
            // The texture coordinates keep the undisturbed grid position while x and y are
            // displaced; this difference is what bends the picture.
            current[k].u = column / 512.0f;
            current[k].v = g / 448.0f;
            current[k].colour = kPostGrey;
        }
        if (j > 0) {
            for (int k = 0; k < 18; ++k) {
                *w++ = previous[k];
                *w++ = previous[k + 1];
                *w++ = current[k];
                *w++ = previous[k + 1];
                *w++ = current[k + 1];
                *w++ = current[k];
            }
        }
        // Neighbouring strips share this row's displaced vertices, so no cracks open between them.
        std::memcpy(previous, current, sizeof(previous));
    }
    frame->m_lShimmerFirst = first;
    frame->m_lShimmerCount = int32_t(count);
}

void ZPostFilterSDL::AddNoiseGeometry(SPostFrameSDL* frame)
{
    int32_t first = 0;
    SPostVertexSDL* out = PostReserve(this, frame, 336, &first);
    if (!out)
        return;
    const uint32_t r1 = GetNoiseRand();
    // A braced list is evaluated left to right, so the order of the five random draws is fixed.
    const uint32_t mix[4] = {GetNoiseRand(), GetNoiseRand(), GetNoiseRand(), GetNoiseRand()};
    uint32_t x = r1 & 0x7FFFFFu;
    // 72 is the 9 x 8 corners of the 8 x 7 cells. Alpha is looked up per corner, so adjoining
    // cells fade into each other, while each cell takes its texture offset from its top left
    // corner.
    uint8_t alpha[72];
    float offsets[72][2];
    const float low = m_fNoiseMin;
    const float high = m_fNoiseMax;
    for (int j = 0; j < 72; ++j) {
        const uint32_t a = PostShiftStep(x);
        const float b = PostShiftValue(a) - 1.0f;
        uint32_t y = ((a << 1) | (((a >> 4) ^ (a >> 22)) & 1u)) ^ a;
        y = PostShiftStep(y & 0x7FFFFFu);
        offsets[j][0] = PostShiftValue(y) - 1.0f;
        const uint32_t z = (mix[j % 4] & 0x7FFFFFu) ^ y;
        // Builds a float from 1 up to 2 by placing random mantissa bits under the exponent of 1.0.
        // A bit shifted into position 23 changes nothing, as 0x3F800000 already has it set.
        const uint32_t result = 0x3F800000u | (z << 1) | (((z >> 4) ^ (z >> 22)) & 1u);
        float value;
        std::memcpy(&value, &result, 4);
        offsets[j][1] = value - 1.0f;
        x = result & 0x7FFFFFu;
        // Full strength is 64 here, not 128: low 0.5, high 1.0 and b 0.5 give 0.75 * 64 = 48.
        alpha[j] = uint8_t(PostTruncate((low + b * (high - low)) * 64.0f, 0, 255));
    }
    const auto channel = [](float c) { return uint32_t(PostTruncate(c * 128.0f, 0, 255)); };
    const uint32_t rgb = channel(m_afNoiseColor[0]) | channel(m_afNoiseColor[1]) << 8 | channel(m_afNoiseColor[2]) << 16;
    static const int s_aCorners[6][2] = {{0, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 1}, {1, 0}};
    const float scale = m_fNoiseScale * 127.0f / 128.0f;
    SPostVertexSDL* w = out;
    for (int k = 0; k < 7; ++k) {
        for (int l = 0; l < 8; ++l) {
            const float* offset = offsets[k * 9 + l];
            for (const auto& c : s_aCorners) {
                w->x = float((l + c[0]) * 64) / 512.0f;
                w->y = float((k + c[1]) * 64) / 448.0f;
                // 1 / 128 is half a texel of the 64-texel noise image. Offsets plus scale can pass
                // 1, so this geometry needs the repeating sampler.
                w->u = offset[0] + 1.0f / 128.0f + float(c[0]) * scale;
                w->v = offset[1] + 1.0f / 128.0f + float(c[1]) * scale;
                w->colour = rgb | uint32_t(alpha[(k + c[1]) * 9 + l + c[0]]) << 24;
                ++w;
            }
        }
    }
    frame->m_lNoiseFirst = first;
    frame->m_lNoiseCount = 336;
}

void PostFillTransfer(const SPostFrameSDL* frame, const SPostVertexSDL* geometry, uint8_t* out)
{
    std::memcpy(out, frame->m_aalLookup, sizeof(frame->m_aalLookup));
    uint32_t* grey = reinterpret_cast<uint32_t*>(out + kPostTransferNoise);
    for (uint32_t i = 0; i < kPostNoiseBytes; ++i)
        grey[i] = frame->m_abNoise[i] * 0x01010101u;
    // Only the vertices in use are copied; the rest of the geometry area keeps its earlier bytes.
    const uint32_t count = uint32_t(std::clamp(frame->m_lVertexCount, 0, int32_t(kPostGeometryMax)));
    if (count && geometry)
        std::memcpy(out + kPostTransferGeometry, geometry, count * sizeof(SPostVertexSDL));
}
