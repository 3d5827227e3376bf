// The scene-effects test's shadow-data dump: every room's static-shadow blocks with their grids,
// projection records and shadow textures, the grid compared with the texture it projects, and
// optionally the textures as BMP files and small grids as text.
#include "engine/render/renderbasedll.h"
#include "engine/render/texturebase.h"
#include "engine/scene/zroom.h"
#include "host/gpu/staticshadowsample.h"
#include "host/gpu/texturecache.h"
#include "host/gpu/texturedecode.h"
#include "host/launcher/selftests/selftestharness.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_surface.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Walks the scene's rooms, reads the block table at the start of each room's sample data and
// describes the blocks that carry a grid. For such a block the grid is located, its projection
// record decoded, the texture named there fetched, and the grid cells compared with the texels
// they project to. Room totals travel through the walk's context pointer, while the ids of
// textures already described stay in a static list until ScenefxShadowReset. A block's lines are
// logged before the line of its room.
constexpr uint32_t kScenefxDumpedMax = 64;

// Texture ids already described, in the first m_lDumped entries. The list outlives a dump, so a
// second dump without a reset does not describe these textures again.
struct SScenefxShadow {
    uint32_t m_alDumped[kScenefxDumpedMax];
    uint32_t m_lDumped;
};

SScenefxShadow s_ScenefxShadow;

// Totals over the whole walk; m_alFlags counts blocks by their complete flags value, not by single
// bits.
struct SScenefxRooms {
    uint32_t m_lRooms;
    uint32_t m_lWithData;
    uint32_t m_alFlags[256];
};

// One decoded top level.
struct SScenefxTexture {
    const uint8_t* m_pRgba;
    uint32_t m_lWidth;
    uint32_t m_lHeight;
};

// Copies the bytes instead of casting the pointer, so p needs no alignment; the caller must have
// four readable bytes there.
float ScenefxFloat(const unsigned char* p)
{
    float f;
    SDL_memcpy(&f, p, sizeof(f));
    return f;
}

uint32_t ScenefxWord(const unsigned char* p)
{
    uint32_t w;
    SDL_memcpy(&w, p, sizeof(w));
    return w;
}

// u, v and w of a point under the record's matrix (stored column by column).
void ScenefxProject(const float* m, const float* c, float& u, float& v, float& w)
{
    // Elements 3, 7, 11 and 15 give the divisor w. Elements 2, 6, 10 and 14 are not needed for a
    // texture lookup. A w of zero yields u and v of 0 instead of a division by zero.
    w = m[15] + c[0] * m[3] + c[1] * m[7] + c[2] * m[11];
    u = w == 0.0f ? 0.0f : (m[12] + c[0] * m[0] + c[1] * m[4] + c[2] * m[8]) / w;
    v = w == 0.0f ? 0.0f : (m[13] + c[0] * m[1] + c[1] * m[5] + c[2] * m[9]) / w;
}

bool ScenefxShadowTexel(const SScenefxTexture& tex, float u, float v)
{
    // On a texture 64 texels wide, u = 0.5 picks column 32, and u = 1.0 gives 64, which is clamped
    // to 63. Points a little outside the texture therefore take its edge texel. The green byte
    // alone decides, with 128 and above counting as shadow.
    int col = int(u * float(tex.m_lWidth));
    int row = int(v * float(tex.m_lHeight));
    col = SDL_clamp(col, 0, int(tex.m_lWidth) - 1);
    row = SDL_clamp(row, 0, int(tex.m_lHeight) - 1);
    return tex.m_pRgba[(size_t(row) * tex.m_lWidth + size_t(col)) * 4 + 1] >= 128;
}

// The block's grid inside the data: width, height and the cell bits; false when it does not fit.
bool ScenefxGrid(const unsigned char* data, uint32_t length, const ZStaticShadowSample* block, uint32_t& width,
                 uint32_t& height, const unsigned char*& bits)
{
    width = height = 0;
    bits = nullptr;
    // The offset is compared with the length before the subtraction, which is unsigned and would
    // wrap for an offset past the end. Four bytes are needed for the width and height.
    if (!(block->m_bFlags & 0x08) || block->m_lData > length || length - block->m_lData < 4)
        return false;
    uint16_t wh[2];
    SDL_memcpy(wh, data + block->m_lData, sizeof(wh));
    // One bit per cell, rounded up to whole bytes: a 5 x 3 grid has 15 cells and takes 2 bytes.
    // Even 65535 x 65535 cells plus 7 fit in 32 bits, so the size cannot wrap.
    const uint32_t bytes = (uint32_t(wh[0]) * wh[1] + 7) / 8;
    if (length - block->m_lData - 4 < bytes)
        return false;
    width = wh[0];
    height = wh[1];
    bits = data + block->m_lData + 4;
    return true;
}

// Bits run from the lowest upwards: cell 10 is bit 2 of byte 1. The caller keeps i below width
// times height.
bool ScenefxCell(const unsigned char* bits, uint32_t i)
{
    return (bits[i / 8] >> (i % 8)) & 1;
}

void ScenefxSaveBmp(const SScenefxTexture& tex, uint32_t id)
{
    const char* folder = SDL_getenv("KELVANE_SCENEFX_DUMP");
    if (!folder || !*folder)
        return;
    char path[512];
    SDL_snprintf(path, sizeof(path), "%s/shadowtex_%u.bmp", folder, id);
    // The surface borrows the decoded pixels without copying them, so destroying it leaves them
    // for the caller to free.
    SDL_Surface* surface = SDL_CreateSurfaceFrom(int(tex.m_lWidth), int(tex.m_lHeight), SDL_PIXELFORMAT_RGBA32,
                                                 const_cast<uint8_t*>(tex.m_pRgba), int(tex.m_lWidth * 4));
    if (surface) {
        SDL_SaveBMP(surface, path);   // a failing save is ignored
        SDL_DestroySurface(surface);
    }
}

// Describes the texture once per id (every time once the list is full); answers the decoded
// pixels (SDL_malloc'd, the caller frees) or null.
uint8_t* ScenefxShadowTexture(uint32_t id, SScenefxTexture& tex)
{
    SScenefxShadow& s = s_ScenefxShadow;
    bool seen = false;
    for (uint32_t i = 0; i < s.m_lDumped; ++i)
        seen = seen || s.m_alDumped[i] == id;
    // The id is recorded before the lookup, so a missing or undecodable texture is also reported
    // once and then passed over silently.
    if (!seen && s.m_lDumped < kScenefxDumpedMax)
        s.m_alDumped[s.m_lDumped++] = id;
    ZTextureBase* texture = g_pRenderDll ? g_pRenderDll->GetTexture(id) : nullptr;
    if (!texture) {
        if (!seen)
            SDL_Log("scenefx test:   shadow texture %u missing", id);
        return nullptr;
    }
    STextureImageSDL image = {};
    uint8_t* pixels = TextureDecodeImage(texture, &image);
    if (!pixels || image.lWidth == 0 || image.lHeight == 0) {
        if (!seen)
            SDL_Log("scenefx test:   shadow texture %u %s not decoded", id, texture->GetName());
        SDL_free(pixels);
        return nullptr;
    }
    // tex points at the top level inside the allocation, while the function returns the start of
    // the allocation, since that is the pointer to free. tex is valid until then.
    tex = {pixels + image.alOffsets[0], image.lWidth, image.lHeight};
    if (!seen) {
        double mean[4] = {};
        const size_t count = size_t(tex.m_lWidth) * tex.m_lHeight;
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < 4; ++c)
                mean[c] += tex.m_pRgba[i * 4 + c];
        SDL_Log("scenefx test:   shadow texture %u %s, %u x %u, %u levels, mean rgba %.0f %.0f %.0f %.0f", id,
                texture->GetName(), tex.m_lWidth, tex.m_lHeight, image.lLevels, mean[0] / double(count),
                mean[1] / double(count), mean[2] / double(count), mean[3] / double(count));
        ScenefxSaveBmp(tex, id);
    }
    return pixels;
}

// Projects each grid point at the height of the box's bottom and counts how often cell and texel
// agree, for the texture as it is and for its mirrored readings. A clearly higher count for a
// mirrored reading points to a flipped axis.
void ScenefxCompareGrid(const ZStaticShadowSample* block, const float* m, uint32_t id, const SScenefxTexture& tex,
                        uint32_t width, uint32_t height, const unsigned char* bits)
{
    uint32_t cells = 0, set = 0, inside = 0, agree[4] = {}, setShadow[4] = {}, shadow[4] = {};
    // The grid starts on the first multiple of 50 at or above the box's minimum: 120 gives
    // ceil(2.4) = 3 and so 150, and -120 gives -100.
    const float x0 = 50.0f * std::ceil(0.02f * block->m_afMin[0]);
    const float z0 = 50.0f * std::ceil(0.02f * block->m_afMin[2]);
    // Art is limited to grids of 400 cells, and the variable switches it on by being set, whatever
    // its value.
    const bool art = width * height <= 400 && height > 0 && SDL_getenv("KELVANE_SCENEFX_GRIDART");
    // The art rows follow the comparison line: they are kept until it is logged.
    std::vector<std::string> rows;
    for (uint32_t row = 0; row < height; ++row) {
        char line[121];
        uint32_t chars = 0;
        for (uint32_t col = 0; col < width; ++col) {
            const float p[3] = {x0 + 50.0f * float(col), block->m_afMin[1], z0 + 50.0f * float(row)};
            float u, v, w;
            ScenefxProject(m, p, u, v, w);
            const bool cell = ScenefxCell(bits, row * width + col);
            if (art && chars < 120) {
                const bool t = ScenefxShadowTexel(tex, u, v);
                // '#' is a set cell on a shadow texel, 'g' a set cell alone, 't' a shadow texel
                // alone and '.' neither. Drawn before the test on w, so that skipped points still
                // fill their column.
                line[chars++] = cell ? (t ? '#' : 'g') : (t ? 't' : '.');
            }
            // Points with w at or below zero have no usable projection and stay out of the counts.
            if (w <= 0.0f)
                continue;
            ++cells;
            set += cell;
            inside += u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f;
            // Bit 0 of k mirrors u and bit 1 mirrors v: for u 0.2 and v 0.7, k = 3 samples 0.8 and
            // 0.3.
            const float su[4] = {u, 1.0f - u, u, 1.0f - u};
            const float sv[4] = {v, v, 1.0f - v, 1.0f - v};
            for (int k = 0; k < 4; ++k) {
                const bool t = ScenefxShadowTexel(tex, su[k], sv[k]);
                // Agreement also counts clear cells on clear texels, so a mostly empty grid scores
                // high in every reading; setShadow against shadow shows where the shadow itself
                // falls.
                agree[k] += t == cell;
                setShadow[k] += t && cell;
                shadow[k] += t;
            }
        }
        if (art)
            rows.emplace_back(line, chars);
    }
    SDL_Log("scenefx test:     grid against texture %u: %u cells (%u set, %u inside the texture), agree %u as "
            "sampled, %u mirrored in u, %u in v, %u in both; shadow texels on set cells %u/%u, %u/%u, %u/%u, %u/%u",
            id, cells, set, inside, agree[0], agree[1], agree[2], agree[3], setShadow[0], shadow[0], setShadow[1],
            shadow[1], setShadow[2], shadow[2], setShadow[3], shadow[3]);
    for (const std::string& row : rows)
        SDL_Log("scenefx test:       %s", row.c_str());
}

void ScenefxBlock(const unsigned char* data, uint32_t length, const ZStaticShadowSample* block, uint32_t index)
{
    uint32_t width, height;
    const unsigned char* bits;
    // The result can be ignored because a grid that does not fit leaves width and height 0 and
    // bits null, which the loop and the comparison below both test.
    ScenefxGrid(data, length, block, width, height, bits);
    uint32_t set = 0;
    for (uint32_t i = 0; bits && i < width * height; ++i)
        set += ScenefxCell(bits, i);
    const float* lo = block->m_afMin;
    const float* hi = block->m_afMax;
    const unsigned char* record = StaticShadowProjectionRecord(data, length, block);
    if (!record) {
        SDL_Log("scenefx test:   block %u flags %02x alpha %u, box (%.0f %.0f %.0f) to (%.0f %.0f %.0f), grid %u x %u "
                "(%u set), no projection",
                index, block->m_bFlags, block->m_bIntensity, double(lo[0]), double(lo[1]), double(lo[2]), double(hi[0]),
                double(hi[1]), double(hi[2]), width, height, set);
        return;
    }
    float m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = ScenefxFloat(record + 4 * i);
    // Behind the 64 bytes of matrix come this word, three light floats from byte 68 and the colour
    // at byte 80. The word's low 16 bits are the texture id.
    const uint32_t word = ScenefxWord(record + 64);
    const float light[3] = {ScenefxFloat(record + 68), ScenefxFloat(record + 72), ScenefxFloat(record + 76)};
    const uint32_t colour = ScenefxWord(record + 80);
    const bool whole = block->m_bFlags & 0x06;
    const char* test = whole ? "none (whole box)"
                             : (StaticShadowProjectionSamplesGrid(data, length, block) ? "grid" : "whole box");
    const float c[3] = {(lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f};
    float u, v, w;
    ScenefxProject(m, c, u, v, w);
    SDL_Log("scenefx test:   block %u flags %02x alpha %u, box (%.0f %.0f %.0f) to (%.0f %.0f %.0f), grid %u x %u "
            "(%u set), PC grid test %s, matrix %.4g %.4g %.4g %.4g / %.4g %.4g %.4g %.4g / %.4g %.4g %.4g %.4g / %.4g "
            "%.4g %.4g %.4g, word %08x, light (%.0f %.0f %.0f), colour %08x, centre at uv (%.3f %.3f)",
            index, block->m_bFlags, block->m_bIntensity, double(lo[0]), double(lo[1]), double(lo[2]), double(hi[0]),
            double(hi[1]), double(hi[2]), width, height, set, test, double(m[0]), double(m[1]), double(m[2]),
            double(m[3]), double(m[4]), double(m[5]), double(m[6]), double(m[7]), double(m[8]), double(m[9]),
            double(m[10]), double(m[11]), double(m[12]), double(m[13]), double(m[14]), double(m[15]), word,
            double(light[0]), double(light[1]), double(light[2]), colour, double(u), double(v));
    const uint32_t id = word & 0xFFFF;
    SScenefxTexture tex = {};
    uint8_t* pixels = ScenefxShadowTexture(id, tex);
    // Blocks with either bit of 0x06 set are not compared, though their texture is still
    // described.
    if (pixels && !whole && bits)
        ScenefxCompareGrid(block, m, id, tex, width, height, bits);
    SDL_free(pixels);
}

void ScenefxFlagPairs(const uint32_t* counts, char* out, size_t size)
{
    out[0] = '\0';
    size_t used = 0;
    for (int f = 0; f < 256 && used < size; ++f) {
        if (counts[f] == 0)
            continue;
        // SDL_snprintf returns the length the text would have needed, so a cut entry pushes used
        // to size or beyond and ends the loop before size - used can wrap. Three blocks with flags
        // 08 and one with 0a give " 08:3 0a:1".
        const int n = SDL_snprintf(out + used, size - used, " %02x:%u", f, counts[f]);
        used = n < 0 ? size : used + size_t(n);
    }
}

bool ScenefxVisitRoom(ZGEOM* geom, void* context)
{
    // Returning true keeps the walk going, so other objects and rooms without data are passed over
    // rather than ending it.
    if (!geom->IsA<ZROOM>())
        return true;
    auto& rooms = *static_cast<SScenefxRooms*>(context);
    ++rooms.m_lRooms;
    const ZRawData& samples = static_cast<ZROOM*>(geom)->m_StaticShadowSamples;
    const unsigned char* data = samples.m_pData;
    const uint32_t length = samples.m_lSize;
    if (!data || length < 8)
        return true;
    ++rooms.m_lWithData;
    const uint32_t count = ScenefxWord(data);
    const uint32_t gridAt = ScenefxWord(data + 4);
    // The stored count is not relied on alone: the loop also stops at the number of whole blocks
    // that the bytes after the 8-byte header can hold. The room's line logs the stored count.
    const uint32_t fit = (length - 8) / sizeof(ZStaticShadowSample);
    uint32_t flags[256] = {};
    for (uint32_t i = 0; i < count && i < fit; ++i) {
        ZStaticShadowSample block;
        SDL_memcpy(&block, data + 8 + i * sizeof(block), sizeof(block));
        ++flags[block.m_bFlags];
        ++rooms.m_alFlags[block.m_bFlags];
        if (block.m_bFlags & 0x08)
            ScenefxBlock(data, length, reinterpret_cast<const ZStaticShadowSample*>(data + 8 + i * sizeof(block)), i);
    }
    char pairs[512];
    ScenefxFlagPairs(flags, pairs, sizeof(pairs));
    SDL_Log("scenefx test: room %s, %u bytes of sample data, %u blocks, grid at %u, flags%s", SelfTestName(geom),
            length, count, gridAt, pairs);
    return true;
}

}  // namespace

void ScenefxDumpShadowData()
{
    SScenefxRooms rooms = {};
    SelfTestWalkScene(ScenefxVisitRoom, &rooms);
    char pairs[512];
    ScenefxFlagPairs(rooms.m_alFlags, pairs, sizeof(pairs));
    SDL_Log("scenefx test: %u rooms, %u with static shadow sample data, block flags%s", rooms.m_lRooms,
            rooms.m_lWithData, pairs);
}

// Forgets the described textures, so that the next dump logs and saves them again.
void ScenefxShadowReset()
{
    s_ScenefxShadow = SScenefxShadow{};
}
