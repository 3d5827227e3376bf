// The pad button icons: five 64 x 64 icons drawn with 4 x 4 samples a texel into a 512 x 64
// RGBA texture of four levels (appended as texture 2040), and the font character records that
// map the private-use codes 0xE004-0xE009 onto them.
#include "host/pcdata/pcpad.h"

#include "host/pcdata/pcdata.h"
#include "host/pcdata/pctextures.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// Draws the icons by formula and looks up the glyph record for a character code.
// PcPadGlyphsAddTexture allocates the texel buffer, has PcPadDrawIcons fill it and appends the
// result to the texture file. PcPadDrawIcons averages 16 calls of Sample per texel for level 0,
// then derives the smaller levels with Reduce. Sample works in texels from the icon's centre with
// y pointing down, and the shape tables below use the same space. PcPadGlyph returns pointers into
// the static record table, whose rectangles have to match the cells the drawing loop fills.
const SColor s_aSymbolColors[4] = {{0.87f, 0.38f, 0.33f}, {0.83f, 0.45f, 0.64f}, {0.27f, 0.72f, 0.66f},
                                   {0.54f, 0.6f, 0.9f}};
const SVec s_aTriangle[3] = {{0.0f, -16.5f}, {16.0f, 11.0f}, {-16.0f, 11.0f}};
const SVec s_aArrow[3] = {{-26.0f, -19.0f}, {29.0f, 0.0f}, {-26.0f, 19.0f}};

struct SPadGlyph {
    uint32_t lCode;
    uint32_t lTexture;
    uint8_t abRect[4];
    uint8_t abPlacement[8];
};
static_assert(sizeof(SPadGlyph) == 20, "font character record");

// Horizontally 16 units span one 64-texel icon, so a unit is four texels: icon 4 gets 64 to 80,
// which is texels 256 to 320, where PcPadDrawIcons puts it.
#define KVN_PAD_GLYPH(code, icon)                                                                        \
    {                                                                                                    \
        code, kPcPadIconsId, {uint8_t(16 * (icon)), 0, uint8_t(16 * (icon) + 16), 127},                   \
        {                                                                                                \
            0x10, 0x10, 0x00, 0xF3, 0x12, 0x0F, 0x01, 0x00                                               \
        }                                                                                                \
    }
const SPadGlyph s_aPadGlyphs[5] = {KVN_PAD_GLYPH(0xE004, 0), KVN_PAD_GLYPH(0xE005, 1), KVN_PAD_GLYPH(0xE006, 2),
                                   KVN_PAD_GLYPH(0xE007, 3), KVN_PAD_GLYPH(0xE009, 4)};
#undef KVN_PAD_GLYPH

// Projects p onto the line through a and b and clamps t to the segment, so beyond an end the
// distance is to that end point. A zero-length segment gives t = 0, the distance to a, instead of
// a division by zero.
float SegmentDistance(SVec p, SVec a, SVec b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    float t = length2 > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0f;
    t = SDL_clamp(t, 0.0f, 1.0f);
    const float ex = p.x - (a.x + t * dx);
    const float ey = p.y - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// The point is inside when it lies on the same side of the three edges. Both signs are accepted,
// so the corners may wind either way, and a point on an edge counts as inside.
bool InsideTriangle(SVec p, const SVec* c)
{
    auto side = [](SVec a, SVec b, SVec q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
    const float s0 = side(c[0], c[1], p);
    const float s1 = side(c[1], c[2], p);
    const float s2 = side(c[2], c[0], p);
    return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}

uint8_t Byte(float v)
{
    // The half rounds to nearest: 0.5 gives 128. The clamp comes before the cast because
    // converting an out-of-range float to uint8_t is undefined.
    const float scaled = v * 255.0f + 0.5f;
    return uint8_t(SDL_clamp(scaled, 0.0f, 255.0f));
}

// Level k (1-3) from level k - 1: alpha-weighted colours, averaged alpha.
void Reduce(const uint8_t* source, unsigned width, unsigned height, uint8_t* target)
{
    const unsigned w = width / 2;
    const unsigned h = height / 2;
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            const uint8_t* t[4] = {source + ((2 * y) * width + 2 * x) * 4, source + ((2 * y) * width + 2 * x + 1) * 4,
                                   source + ((2 * y + 1) * width + 2 * x) * 4,
                                   source + ((2 * y + 1) * width + 2 * x + 1) * 4};
            const uint32_t weight = uint32_t(t[0][3]) + t[1][3] + t[2][3] + t[3][3];
            uint8_t* out = target + (y * w + x) * 4;
            for (int c = 0; c < 3; ++c) {
                uint32_t sum = 0;
                for (const uint8_t* texel : t)
                    sum += uint32_t(texel[c]) * texel[3];
                // Weighting by alpha keeps the black of empty texels out of the edges: one opaque
                // texel of 200 beside three empty ones stays 200, while alpha becomes (255 + 2) >>
                // 2 = 64. Zero total weight would divide by zero, so it yields black.
                out[c] = weight ? uint8_t((sum + weight / 2) / weight) : 0;
            }
            out[3] = uint8_t((weight + 2) >> 2);
        }
    }
}

}  // namespace

float TriangleOutline(SVec point, const SVec* corners)
{
    const float a = SegmentDistance(point, corners[0], corners[1]);
    const float b = SegmentDistance(point, corners[1], corners[2]);
    const float c = SegmentDistance(point, corners[2], corners[0]);
    return SDL_min(a, SDL_min(b, c));
}

void Sample(unsigned icon, SVec point, SColor* colour, float* coverage)
{
    *coverage = 0.0f;
    *colour = {0.0f, 0.0f, 0.0f};
    if (icon == 4) {
        if (!InsideTriangle(point, s_aArrow))
            return;
        float v = 0.62f - 0.34f * (point.y + 19.0f) / 38.0f;
        if (TriangleOutline(point, s_aArrow) < 2.5f)
            v *= 0.45f;
        *colour = {v, v, v};
        *coverage = 1.0f;
        return;
    }
    // The colour table has four entries and the switch sends other values to its default case, so
    // larger icon numbers must leave here, with zero coverage.
    if (icon > 4)
        return;
    const float d = std::sqrt(point.x * point.x + point.y * point.y);
    if (d > 31.0f)
        return;
    float outline = 0.0f;
    switch (icon) {
    case 0:
        outline = std::fabs(d - 15.5f);
        break;
    case 1: {
        const float qx = std::fabs(point.x) - 13.0f;
        const float qy = std::fabs(point.y) - 13.0f;
        const float ox = SDL_max(qx, 0.0f);
        const float oy = SDL_max(qy, 0.0f);
        // Signed distance to a square of half-size 13, made absolute so that the stroke covers
        // both sides of the edge. For (0, 12) qx is -13 and qy is -1, the result is 1 and the
        // point is coloured.
        outline = std::fabs(std::sqrt(ox * ox + oy * oy) + SDL_min(SDL_max(qx, qy), 0.0f));
        break;
    }
    case 2:
        outline = TriangleOutline(point, s_aTriangle);
        break;
    default:
        outline = SDL_min(SegmentDistance(point, {-13.0f, -13.0f}, {13.0f, 13.0f}),
                          SegmentDistance(point, {-13.0f, 13.0f}, {13.0f, -13.0f}));
        break;
    }
    if (outline < 2.5f) {
        *colour = s_aSymbolColors[icon];
    } else {
        float t = 0.48f - 0.26f * (point.y + 31.0f) / 62.0f;
        if (d > 28.5f)
            t *= 0.5f;
        *colour = {t, t, t};
    }
    *coverage = 1.0f;
}

void PcPadDrawIcons(uint8_t* texels)
{
    // The columns right of the fifth icon and the colours of uncovered texels are not written
    // below, so they rely on this clear. It covers level 0; Reduce writes every byte of the later
    // levels.
    SDL_memset(texels, 0, kPcPadIconsWidth * kPcPadIconsHeight * 4);
    for (unsigned icon = 0; icon < 5; ++icon) {
        for (unsigned r = 0; r < 64; ++r) {
            for (unsigned c = 0; c < 64; ++c) {
                float covered = 0.0f;
                SColor sum{0.0f, 0.0f, 0.0f};
                for (unsigned b = 0; b < 4; ++b) {
                    for (unsigned a = 0; a < 4; ++a) {
                        const SVec p{float(c) - 32.0f + (float(a) + 0.5f) / 4.0f,
                                     float(r) - 32.0f + (float(b) + 0.5f) / 4.0f};
                        SColor colour;
                        float coverage;
                        Sample(icon, p, &colour, &coverage);
                        if (coverage > 0.0f) {
                            covered += 1.0f;
                            sum.r += colour.r;
                            sum.g += colour.g;
                            sum.b += colour.b;
                        }
                    }
                }
                uint8_t* out = texels + (size_t(r) * kPcPadIconsWidth + 64 * icon + c) * 4;
                out[3] = Byte(covered / 16.0f);
                if (covered > 0.0f) {
                    // Colour is divided by the samples that hit, not by 16, so an edge texel keeps
                    // its full colour and alpha alone carries the coverage.
                    out[0] = Byte(sum.r / covered);
                    out[1] = Byte(sum.g / covered);
                    out[2] = Byte(sum.b / covered);
                }
            }
        }
    }
    // The levels lie back to back: 512 x 64, 256 x 32, 128 x 16, 64 x 8. Icon cells start at
    // multiples of 64 texels, still 8 texels at the last level, so no 2 x 2 average mixes two
    // icons.
    uint8_t* level = texels;
    unsigned w = kPcPadIconsWidth;
    unsigned h = kPcPadIconsHeight;
    for (unsigned k = 1; k < kPcPadIconsLevels; ++k) {
        uint8_t* next = level + size_t(w) * h * 4;
        Reduce(level, w, h, next);
        level = next;
        w /= 2;
        h /= 2;
    }
}

bool PcPadGlyphsAddTexture(uint8_t** file, size_t* size)
{
    uint8_t* texels = static_cast<uint8_t*>(SDL_malloc(kPcPadIconsBytes));
    if (!texels)
        return false;
    PcPadDrawIcons(texels);
    const bool ok = PcTexturesAppendRgba(file, size, kPcPadIconsId, "kelvane_pad_icons", kPcPadIconsWidth,
                                         kPcPadIconsHeight, kPcPadIconsLevels, texels);
    SDL_free(texels);
    return ok;
}

// The result points into a static table and must not be freed. Null means the code has no icon, as
// with 0xE008, or that PcDataActive is false.
const void* PcPadGlyph(unsigned code)
{
    if (code < 0xE004 || code > 0xE009 || code == 0xE008 || !PcDataActive())
        return nullptr;
    for (const SPadGlyph& glyph : s_aPadGlyphs) {
        if (glyph.lCode == code)
            return &glyph;
    }
    return nullptr;
}
