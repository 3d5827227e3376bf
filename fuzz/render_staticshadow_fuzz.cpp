// A room's static shadow block on arbitrary bytes: the sampler reads records, bit grids and the
// cell grid only inside the block and answers a shadow between 0 and 1. The input's first 12
// bytes are the sample point; the rest is the block.
#include "engine/render/staticshadow.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 12)
        return 0;
    float point[3];
    std::memcpy(point, data, 12);
    // A copy of exactly the block's bytes, so that reads past them are caught.
    std::vector<uint8_t> block(data + 12, data + size);
    const float value = StaticShadowSampleBlock(block.empty() ? nullptr : block.data(), uint32_t(block.size()), point);
    if (!(value >= 0.0f && value <= 1.0f))
        __builtin_trap();
    // Each record alone, as the bit-grid path takes them.
    float result = 0.0f;
    void* extra = &result;
    for (uint32_t r = 0; r < 4; ++r)
        SampleStaticShadowData(block.empty() ? nullptr : block.data(), uint32_t(block.size()), point, r, &result,
                               &extra);
    if (extra != nullptr || !(result >= 0.0f && result <= 1.0f))
        __builtin_trap();
    return 0;
}
