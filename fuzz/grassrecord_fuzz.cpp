// The scatter record reader on arbitrary bytes: the input is split into the record, the type
// table and the variant bytes (at the first two bytes' shares); every block of the record is
// decoded, lit and (by the first byte's low bit) culled, and the blades of every cell placed into
// a batch that is never sent.
#include "host/gpu/grassfield.h"
#include "host/gpu/grasslights.h"
#include "host/gpu/grassrecord.h"

#include <cstddef>
#include <cstdint>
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
    static SGrassVertexSDL points[kGrassBlockPoints];
    // A light beside the field, and culling against a camera at the origin looking along z.
    const SGrassLightSDL light{{0, 10, 0}, 5.0f, 0.1f, {0.5f, 0.5f, 0.5f}};
    SGrassCullSDL cull{};
    for (int i = 0; i < 4; ++i)
        cull.m_afModel[5 * i] = cull.m_afWorldToView[5 * i] = 1.0f;
    cull.m_fSlopeX = cull.m_fSlopeY = 1.0f;
    GrassPlaceField(passes, &batch, setup, eye, rec.m_fDrawDistance, &light, 1, (data[0] & 1) ? &cull : nullptr,
                    points);
    GrassFlush(passes, &batch);
    return 0;
}
