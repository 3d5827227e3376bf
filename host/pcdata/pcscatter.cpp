// Scatter fields: a scene header's one scatter block (ground grid plus blade instances) becomes
// one console scatter record whose ground grid is stored in byte-coded tiles of 8 x 8 cells.
#include "host/pcdata/pcobjectconvert.h"
#include "host/pcdata/pcprimrecords.h"

#include "engine/foundation/lebytes.h"
#include "host/pcdata/pcmaterials.h"
#include "host/pcdata/pcprimfile.h"
#include "host/pcdata/primbuilder.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// At most 8, so that a tile's column and row counts each fit the four bits they get in the tile
// head.
constexpr uint32_t kTileCells = 8;
constexpr uint32_t kPointSize = 20;

void ScPut32(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

void ScPutF(uint8_t* p, float v)
{
    std::memcpy(p, &v, 4);
}

// KELVANE_SCATTER_FADE, read once.
int ScatterFade()
{
    static const int s_iFade = [] {
        const char* value = SDL_getenv("KELVANE_SCATTER_FADE");
        return value ? std::atoi(value) : 0;
    }();
    return s_iFade;
}

// The PC ground grid, stored row by row. In each 20-byte point the first five bytes are carried
// over as they are and three floats start at offset 8.
struct SScatterGrid {
    const uint8_t* m_pPoints;
    uint32_t m_lColumns;    // X + 1 points per row
    const uint8_t* Point(uint32_t x, uint32_t z) const { return m_pPoints + kPointSize * (z * m_lColumns + x); }
    float Value(uint32_t x, uint32_t z, int c) const { return ReadLEF32(Point(x, z) + 8 + 4 * c); }
};

// Calls `visit(x, z, px, pz)` for every point of every tile with its predecessor, in coding order.
template <class F>
void ScWalkTiles(uint32_t cellsX, uint32_t cellsZ, F visit)
{
    // Tiles at the far edges may be smaller, and neighbours both visit the points on their shared
    // edge. Ten cells across make tiles of 8 and 2 cells with 9 and 3 points, and column 8 is
    // visited in both.
    for (uint32_t tz = 0; tz < cellsZ; tz += kTileCells) {
        for (uint32_t tx = 0; tx < cellsX; tx += kTileCells) {
            const uint32_t c = cellsX - tx < kTileCells ? cellsX - tx : kTileCells;
            const uint32_t r = cellsZ - tz < kTileCells ? cellsZ - tz : kTileCells;
            for (uint32_t j = 0; j <= r; ++j) {
                for (uint32_t i = 0; i <= c; ++i) {
                    const uint32_t x = tx + i, z = tz + j;
                    // The predecessor is the point to the left; in the first column it is the
                    // point one row back, and a tile's first point is its own predecessor, giving
                    // a difference of 0. The encoder's running values must follow this same rule.
                    const uint32_t px = i == 0 ? tx : x - 1, pz = i == 0 ? (j == 0 ? tz : z - 1) : z;
                    visit(tx, tz, c, r, i, j, x, z, px, pz);
                }
            }
        }
    }
}

}  // namespace

// Walks the grid twice with the same visitor order: first to find the range of the differences,
// then to code them. After that come the instance data, the variant bytes and the record. A false
// with `fatal` still false means the field was refused, not that the builder broke.
bool EncodeScatter(SBuilder* builder, const SPcBuffer& buffer, const SPcMaterials* materials, const SHeader& header,
                   bool* fatal)
{
    *fatal = false;
    uint32_t length = 0;
    const uint8_t* list = header.m_lObjectCount == 1 ? buffer.Block(header.m_lObjectList, &length) : nullptr;
    if (!list || length < 4)
        return false;
    const uint32_t handle = ReadLE32(list);
    const uint8_t* b = buffer.Block(handle, &length);
    if (!b || length != 128 || ReadLE16(b + 2) != 9)
        return false;
    const uint32_t cellsX = b[40], cellsZ = b[41], n = ReadLE32(b + 56);
    // Cell counts come from single bytes and n is capped, so the 32-bit size products below cannot
    // overflow: the largest grid is 20 * 256 * 256 bytes.
    if (n < 1 || n > 65536 || cellsX < 1 || cellsZ < 1)
        return false;
    uint32_t gridLength = 0, instanceLength = 0, byteLength = 0;
    const uint8_t* grid = buffer.Block(handle + 1, &gridLength);
    const uint8_t* instances = buffer.Block(ReadLE32(b + 44), &instanceLength);
    const uint8_t* variants = buffer.Block(ReadLE32(b + 52), &byteLength);
    // The grid is expected in the block right after the scatter block, while the other two are
    // found by handles stored in it. The instance block has 128 bytes of table ahead of its
    // 16-byte blades.
    if (!grid || gridLength < kPointSize * (cellsX + 1) * (cellsZ + 1) || !instances ||
        instanceLength < 16 * n + 128 || !variants || byteLength < n)
        return false;
    for (uint32_t t = 0; t < 8; ++t) {
        // Eight table entries, each of whose ranges must end within the n blades. The sums are
        // taken in 64 bits, as three 32-bit values from the file could overflow.
        const int64_t a = int32_t(ReadLE32(instances + 16 * t)), c = int32_t(ReadLE32(instances + 16 * t + 4)),
                      first = int32_t(ReadLE32(instances + 16 * t + 8));
        if (first < 0 || a + c < 0 || a + c + first > int64_t(n))
            return false;
    }

    // Offsets and steps from the differences of every point to its predecessor.
    const SScatterGrid g = {grid, cellsX + 1};
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool valid = true;
    ScWalkTiles(cellsX, cellsZ,
                [&](uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t x, uint32_t z, uint32_t px,
                    uint32_t pz) {
                    for (int c = 0; c < 3; ++c) {
                        const float d = g.Value(x, z, c) - g.Value(px, pz, c);
                        // Written as a negated range so that a NaN fails as well, since
                        // comparisons with NaN are false.
                        if (!(d >= -1e7f && d <= 1e7f)) {
                            valid = false;
                            continue;
                        }
                        lo[c] = d < lo[c] ? d : lo[c];
                        hi[c] = d > hi[c] ? d : hi[c];
                    }
                });
    if (!valid)
        return false;
    float offset[3], step[3];
    // Zero always lies in the coded range, which a tile's first point needs. Differences from -1
    // to 4.1 give offset -1 and step 0.02; a difference of 0 then becomes code 50 and decodes to
    // -1 + 50 * 0.02 = 0. The smallest step keeps a flat grid from dividing by zero.
    for (int c = 0; c < 3; ++c) {
        offset[c] = lo[c] < 0 ? lo[c] : 0.0f;
        const float s = ((hi[c] > 0 ? hi[c] : 0.0f) - offset[c]) / 255.0f;
        step[c] = s > 1e-6f ? s : 1e-6f;
    }

    // The tiles.
    SBytes tiles;
    bool ok = true;
    float running[3] = {}, rowStart[3] = {};
    ScWalkTiles(cellsX, cellsZ,
                [&](uint32_t tx, uint32_t tz, uint32_t c, uint32_t r, uint32_t i, uint32_t j, uint32_t x, uint32_t z,
                    uint32_t, uint32_t) {
                    // Each tile starts afresh with exact values, so it decodes without its
                    // neighbours. A full tile has 0x88 in the word at 12: columns in the low four
                    // bits, rows in the next.
                    if (i == 0 && j == 0) {
                        uint8_t head[16];
                        for (int k = 0; k < 3; ++k) {
                            running[k] = rowStart[k] = g.Value(tx, tz, k);
                            ScPutF(head + 4 * k, running[k]);
                        }
                        ScPut32(head + 12, c | r << 4);
                        ok = ok && tiles.Put(head, 16);
                    } else if (i == 0) {
                        // A new row goes on from the decoded first point of the row before, not
                        // from the end of that row.
                        std::memcpy(running, rowStart, sizeof running);
                    }
                    const uint8_t* p = g.Point(x, z);
                    uint8_t point[8];
                    for (int k = 0; k < 3; ++k) {
                        // The difference is taken from the decoded running value, not from the
                        // true predecessor, so a rounding error is made up for by the next code
                        // and does not build up. This can push it slightly outside the measured
                        // range, hence the clamp; the negated test sends a NaN to 0.
                        const float q = (g.Value(x, z, k) - running[k] - offset[k]) / step[k] + 0.5f;
                        const int32_t code = !(q > 0) ? 0 : q >= 255 ? 255 : int32_t(q);
                        point[k] = uint8_t(code);
                        running[k] = running[k] + offset[k] + step[k] * float(code);
                    }
                    // Saved after the update, so the next row starts from what a decoder will
                    // have, not from the source value.
                    if (i == 0)
                        std::memcpy(rowStart, running, sizeof running);
                    // The point's second byte moves to the end; the other four keep their order.
                    point[3] = p[0];
                    point[4] = p[2];
                    point[5] = p[3];
                    point[6] = p[4];
                    point[7] = p[1];
                    ok = ok && tiles.Put(point, 8);
                    // Points take 8 bytes, so a tile with an odd number of them is padded to a
                    // multiple of 16. A full tile has 81 points, 648 bytes, and gets 8 more; a
                    // tile of 8 x 7 cells has 72 points and needs none.
                    if (i == c && j == r && ((c + 1) * (r + 1) * 8) % 16) {
                        static const uint8_t zeros[8] = {};
                        ok = ok && tiles.Put(zeros, 8);
                    }
                });

    // The instance data and the copy of the instance bytes.
    const SPcMaterial* m = PcFindMaterial(materials, ReadLE16(b + 18));
    SBytes data;
    ok = ok && data.Put(instances, 128);
    for (uint32_t k = 0; k < n && ok; ++k) {
        // Three of the blade's four floats shrink to one byte each; the one at offset 8 is left
        // out. The data block is thus 128 + 3 * n bytes long.
        const uint8_t* blade = instances + 128 + 16 * k;
        const uint8_t bytes[3] = {PcColorByte(ReadLEF32(blade) * 255), PcColorByte(ReadLEF32(blade + 4) * 255),
                                  PcColorByte(ReadLEF32(blade + 12) * 255)};
        ok = data.Put(bytes, 3);
    }
    // A handle of 0 stands for failure here, so the second block is only added once the first is
    // in.
    const uint32_t dataHandle = ok ? builder->Add(data.m_pData, data.m_lLength) : 0;
    const uint32_t bytesHandle = dataHandle ? builder->Add(variants, n) : 0;
    data.Free();
    if (!bytesHandle) {
        tiles.Free();
        *fatal = builder->m_bFailed != 0;
        return false;
    }

    uint8_t head[160] = {};
    head[0] = 1;
    head[1] = 1;
    head[2] = 9;
    if (m) {
        head[4] = uint8_t(m->mapDiffuse);
        head[5] = uint8_t(m->mapDiffuse >> 8);
    }
    head[12] = b[14];
    // Only bit 23 of the source word is kept.
    ScPut32(head + 16, ReadLE32(b + 28) & (1u << 23));
    // The first two of these four bytes are the cell counts in X and Z.
    std::memcpy(head + 56, b + 40, 4);
    ScPutF(head + 60, m ? m->ScatterWidth : 100.0f);
    ScPutF(head + 64, m ? m->ScatterHeight : 100.0f);
    ScPutF(head + 68, m ? m->ScatterRandomHeight : 0.0f);
    ScPut32(head + 72, dataHandle);
    ScPut32(head + 76, 3 * n);
    ScPut32(head + 80, bytesHandle);
    ScPut32(head + 84, n);
    ScPut32(head + 92, n);
    for (int k = 0; k < 3; ++k) {
        ScPutF(head + 96 + 4 * k, offset[k]);
        ScPutF(head + 108 + 4 * k, step[k]);
    }
    std::memcpy(head + 120, b + 64, 24);
    // The block's own value is used only when the fade setting is non-zero; otherwise 1e38 takes
    // its place.
    ScPutF(head + 144, ScatterFade() != 0 ? ReadLEF32(b + 88) : 1e38f);
    for (int k = 0; k < 3; ++k) {
        head[148 + k] = PcColorByte(ReadLEF32(b + 92 + 4 * k) * 255);
        head[152 + k] = PcColorByte(ReadLEF32(b + 104 + 4 * k) * 255);
    }
    // The reference is halved, so 255 becomes 127, and is 0 unless the alpha test is exactly 1.
    // Without a material the value is 63.
    head[156] = m ? (m->alphaTest == 1 ? uint8_t(m->alphaRef / 2) : 0) : 63;
    if (SDL_getenv("KELVANE_TRACE_SCATTER")) {
        const uint32_t points = (cellsX + 1) * (cellsZ + 1);
        uint64_t sums[4] = {};
        // Only for the trace line. The grid has at least 2 x 2 points here, so the means do not
        // divide by zero.
        for (uint32_t k = 0; k < points; ++k) {
            const uint8_t* p = grid + kPointSize * k;
            sums[0] += p[1];
            sums[1] += p[2];
            sums[2] += p[3];
            sums[3] += p[4];
        }
        std::fprintf(stderr,
                     "scatter convert: material %s, alpha test %d above %u, colour A %.3f %.3f %.3f, B %.3f %.3f %.3f, "
                     "vertex mean size %u colour %u %u %u\n",
                     m ? m->name : "?", m ? int(m->alphaTest) : -1, m ? unsigned(m->alphaRef) : 0u,
                     double(ReadLEF32(b + 92)), double(ReadLEF32(b + 96)), double(ReadLEF32(b + 100)), double(ReadLEF32(b + 104)),
                     double(ReadLEF32(b + 108)), double(ReadLEF32(b + 112)), unsigned(sums[0] / points),
                     unsigned(sums[1] / points), unsigned(sums[2] / points), unsigned(sums[3] / points));
    }
    SBytes record;
    // The tiles follow the 160-byte head directly, and the record takes over the header's own
    // handle with its user count. A failure at this stage is fatal, because the data and variant
    // blocks are already in the builder.
    ok = ok && record.Put(head, 160) && record.Put(tiles.m_pData, tiles.m_lLength) &&
         builder->Set(header.m_lHandle, record.m_pData, record.m_lLength, buffer.UserCount(header.m_lHandle));
    record.Free();
    tiles.Free();
    if (!ok)
        *fatal = true;
    return ok;
}
