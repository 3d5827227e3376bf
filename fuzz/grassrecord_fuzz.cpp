// The scatter record reader on arbitrary bytes: the input is split into the record, the type
// table and the variant bytes (at the first two bytes' shares); every block of the record is
// decoded and the blades of every cell placed into a batch that is never sent.
#include "host/gpu/grassrecord.h"

#include <cstddef>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> s_Types;
std::vector<uint8_t> s_Variants;

SGrassBlockSDL Resolve(int32_t reference)
{
    if (reference == 1)
        return {s_Types.data(), uint32_t(s_Types.size())};
    if (reference == 2)
        return {s_Variants.data(), uint32_t(s_Variants.size())};
    return {nullptr, 0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > (1u << 20))
        return 0;
    const size_t rest = size - 2;
    const size_t a = rest * data[0] / 255;
    const size_t b = a + (rest - a) * data[1] / 255;
    std::vector<uint8_t> record(data + 2, data + 2 + a);
    s_Types.assign(data + 2 + a, data + 2 + b);
    s_Variants.assign(data + 2 + b, data + size);
    SGrassRecordSDL rec;
    if (!GrassReadRecord(record.data(), uint32_t(record.size()), Resolve, &rec))
        return 0;
    static SGrassBatchSDL batch;
    batch.m_lBlades = 0;
    SGrassPassesSDL passes{};
    SGrassSetupSDL setup{};
    setup.m_pRecord = &rec;
    setup.m_afToScreen[15] = 1.0f;
    GrassAtlasRanges(rec.m_bColumns, setup.m_afAtlas);
    const float eye[3] = {0, 0, 0};
    SGrassVertexSDL points[81];
    uint32_t offset = 0;
    uint32_t random = 0x3F800001u;
    for (uint32_t z = 0; z < rec.m_bTilesZ; z += 8) {
        for (uint32_t x = 0; x < rec.m_bTilesX; x += 8) {
            const uint32_t r = rec.m_bTilesZ - z < 8 ? rec.m_bTilesZ - z : 8;
            const uint32_t c = rec.m_bTilesX - x < 8 ? rec.m_bTilesX - x : 8;
            offset = GrassDecodeBlock(rec, offset, r, c, eye, rec.m_fDrawDistance, points);
            if (!offset)
                return 0;
            for (uint32_t i = 0; i < r; ++i) {
                for (uint32_t j = 0; j < c; ++j) {
                    const SGrassVertexSDL& p = points[i * (c + 1) + j];
                    if (p.m_iType > 7)
                        continue;
                    const uint8_t* type = s_Types.data() + 16 * p.m_iType;
                    int32_t first, countA, countB;
                    std::memcpy(&countA, type, 4);
                    std::memcpy(&countB, type + 4, 4);
                    std::memcpy(&first, type + 8, 4);
                    const SGrassVertexSDL& q = points[i * (c + 1) + j + 1];
                    const SGrassVertexSDL& bl = points[(i + 1) * (c + 1) + j];
                    const SGrassVertexSDL& d = points[(i + 1) * (c + 1) + j + 1];
                    GrassTriangle(passes, &batch, setup, p, bl, q, first, countA, &random);
                    const int64_t second = int64_t(first) + countA;
                    if (second >= INT32_MIN && second <= INT32_MAX)
                        GrassTriangle(passes, &batch, setup, bl, d, q, int32_t(second), countB, &random);
                }
            }
        }
    }
    GrassFlush(passes, &batch);
    return 0;
}
