/*
 * Looks up the static shadow strength at a point in a packed byte block, as a value from 0 to 1.
 * StaticShadowSampleBlock picks the records to test, either the full list or those named by one
 * cell of a lookup grid, and SampleStaticShadowData tests each one and raises a shared result when
 * its own value is larger. The strongest record therefore wins and their order does not matter.
 * Reads from the block are checked against its size, and a point outside yields 0.
 */
#include "engine/render/staticshadow.h"

#include "engine/scene/zroom.h"

#include <cmath>
#include <cstring>

float g_fStaticShadowSampleHeightLimit = 10000.0f;

namespace {

constexpr float kCell = 50.0f;
constexpr float kHeightMargin = 10.0f;
constexpr uint32_t kRecordsAt = 8;
constexpr uint32_t kRecordBytes = 32;
constexpr uint32_t kGridCellsAt = 28;

template <class T>
bool Read(const uint8_t* block, uint32_t size, uint64_t at, T& out)
{
    // The offset is compared first, so size - at cannot wrap; a sum of offset and type size could
    // overflow for a huge offset.
    if (at > size || sizeof(T) > size - at)
        return false;
    std::memcpy(&out, block + at, sizeof(T));
    return true;
}

bool ReadBox(const uint8_t* block, uint32_t size, uint64_t at, float* box)
{
    if (at > size || 24 > size - at)
        return false;
    std::memcpy(box, block + at, 24);
    return true;
}

// Cell (i, j) of a record's bit grid; 0 outside it.
float Cell(const uint8_t* bits, uint32_t w, uint32_t d, int64_t i, int64_t j)
{
    // Cells beyond the grid count as unshadowed, so the blend fades out over the rim.
    if (i < 0 || j < 0 || i >= w || j >= d)
        return 0.0f;
    // Row by row, lowest bit first: with w = 10, cell (3, 2) is bit 23, found in byte 2 at bit 7.
    const uint64_t k = uint64_t(i) + uint64_t(j) * w;
    return (bits[k / 8] >> (k % 8)) & 1 ? 1.0f : 0.0f;
}

}  // namespace

void SetStaticShadowSampleHeightLimit(float limit)
{
    g_fStaticShadowSampleHeightLimit = limit;
}

bool SampleStaticShadowData(const uint8_t* block, uint32_t size, const float* p, uint32_t record, float* result,
                            void** extra)
{
    if (extra)
        *extra = nullptr;
    uint32_t count = 0;
    if (!block || !Read(block, size, 0, count) || record >= count)
        return false;
    const uint64_t at = kRecordsAt + uint64_t(record) * kRecordBytes;
    float box[6];
    uint32_t gridAt = 0;
    uint8_t flags = 0;
    uint8_t intensity = 0;
    if (!ReadBox(block, size, at, box) || !Read(block, size, at + 24, gridAt) || !Read(block, size, at + 30, flags) ||
        !Read(block, size, at + 31, intensity))
        return false;
    const float x = p[0], y = p[1], z = p[2];
    // Written as a negated test so that a NaN coordinate is rejected too.
    if (!(x > box[0] && x < box[3] && z > box[2] && z < box[5]))
        return false;
    if (!(y >= box[1] - kHeightMargin && y <= box[4] + kHeightMargin))
        return false;
    if (!(y - box[1] < g_fStaticShadowSampleHeightLimit))
        return false;
    float s;
    if (flags & (0x08 | 0x02)) {
        s = 0.0f;
    } else if (flags & 0x04) {
        s = 1.0f;
    } else {
        uint16_t w = 0, d = 0;
        if (!Read(block, size, gridAt, w) || !Read(block, size, uint64_t(gridAt) + 2, d))
            return false;
        const uint64_t bytes = (uint64_t(w) * d + 7) / 8;
        const uint64_t bitsAt = uint64_t(gridAt) + 4;
        if (bitsAt > size || bytes > size - bitsAt)
            return false;
        const uint8_t* bits = block + bitsAt;
        // Grid lines lie on multiples of 50, not on the box edge. A box starting at 120 has x0 =
        // 150, so x = 130 gives ci = -1 and fx = 0.6: cell -1 counts as 0 and cell 0 gets weight
        // 0.6.
        const float x0 = std::ceil(box[0] / kCell) * kCell;
        const float z0 = std::ceil(box[2] / kCell) * kCell;
        const float ci = std::floor((x - x0) / kCell);
        const float cj = std::floor((z - z0) / kCell);
        // Converting a huge or NaN float to an integer is undefined, so such values stop here.
        if (!(std::fabs(ci) < 1e9f && std::fabs(cj) < 1e9f))
            return false;
        const int64_t i = int64_t(ci), j = int64_t(cj);
        const float fx = (x - x0 - kCell * float(i)) / kCell;
        const float fz = (z - z0 - kCell * float(j)) / kCell;
        s = (1 - fz) * ((1 - fx) * Cell(bits, w, d, i, j) + fx * Cell(bits, w, d, i + 1, j)) +
            fz * ((1 - fx) * Cell(bits, w, d, i, j + 1) + fx * Cell(bits, w, d, i + 1, j + 1));
    }
    const float value = float(intensity) / 255.0f * s;
    // The result is also an input: the caller must set it beforehand, and true means only that
    // this record raised it.
    if (!(value > *result))
        return false;
    *result = value > 1.0f ? 1.0f : value;
    return true;
}

float StaticShadowSampleBlock(const uint8_t* block, uint32_t size, const float* p)
{
    uint32_t count = 0, gridAt = 0;
    if (!block || !Read(block, size, 0, count) || !Read(block, size, 4, gridAt))
        return 0.0f;
    // Records that lie outside the block cannot be sampled.
    const uint64_t fit = size >= kRecordsAt ? (uint64_t(size) - kRecordsAt) / kRecordBytes : 0;
    const uint32_t records = uint32_t(count < fit ? count : fit);
    float result = 0.0f;
    void* extra = nullptr;
    if (gridAt == 0) {
        for (uint32_t r = 0; r < records; ++r)
            SampleStaticShadowData(block, size, p, r, &result, &extra);
        return result;
    }
    float box[6];
    uint8_t nx = 0, nz = 0;
    if (!ReadBox(block, size, gridAt, box) || !Read(block, size, uint64_t(gridAt) + 24, nx) ||
        !Read(block, size, uint64_t(gridAt) + 25, nz) || nx == 0 || nz == 0)
        return 0.0f;
    const float x = p[0], y = p[1], z = p[2];
    // Strictly inside: a grid whose maximum equals its minimum holds no point.
    if (!(x > box[0] && x < box[3] && z > box[2] && z < box[5]))
        return 0.0f;
    if (!(y >= box[1] - kHeightMargin && y <= box[4] + kHeightMargin))
        return 0.0f;
    const float fc = std::floor((x - box[0]) / (box[3] - box[0]) * nx);
    const float fr = std::floor((z - box[2]) / (box[5] - box[2]) * nz);
    // An unbounded range places the point in no cell.
    if (!(fc >= 0.0f) || !(fr >= 0.0f))
        return 0.0f;
    // Rounding can lift a point near the far edge to nx itself, which would be one column too far.
    const uint32_t col = fc < float(nx) ? uint32_t(fc) : nx - 1u;
    const uint32_t row = fr < float(nz) ? uint32_t(fr) : nz - 1u;
    uint16_t cell = 0;
    // An entry of 0 means no records here; other values are offsets from the start of the cell
    // table to a list ended by 255 or by the block's end.
    if (!Read(block, size, uint64_t(gridAt) + kGridCellsAt + 2ull * (uint64_t(row) * nx + col), cell) || cell == 0)
        return 0.0f;
    for (uint64_t at = uint64_t(gridAt) + kGridCellsAt + cell; at < size && block[at] != 255; ++at) {
        if (block[at] < records)
            SampleStaticShadowData(block, size, p, block[at], &result, &extra);
    }
    return result;
}

float GetStaticShadowSampleIntensity(int* /*counter*/, const ZROOM* room, const float* position)
{
    if (!room || !room->m_StaticShadowSamples.m_pData || !position)
        return 0.0f;
    return StaticShadowSampleBlock(room->m_StaticShadowSamples.m_pData, room->m_StaticShadowSamples.m_lSize, position);
}
