// Post-filter collection records as a damaged scene would supply them: the count is bounded by
// the record and every handle it admits is read.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/render/zpostfilters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 17))
        return 0;
    const uint32_t count = PostFilterCollectionCount(data, uint32_t(size));
    if (count && 4 + uint64_t(count) * 4 > size)
        __builtin_trap();
    uint32_t sum = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t handle;
        std::memcpy(&handle, data + 4 + 4 * i, 4);
        sum += handle;
    }
    volatile bool sink = sum == 0x12345678u;
    (void)sink;
    return 0;
}
