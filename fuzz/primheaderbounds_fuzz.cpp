// The prim-header bound readers on arbitrary headers: the centre and half size are read only
// when the header holds all six floats, at the scatter and shadow-mesh offsets and at an offset
// from the input. Input: a 32-bit offset, then the header.
#include "engine/objects/primheaderbounds.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    uint32_t offset;
    std::memcpy(&offset, data, 4);
    // A copy of exactly the header's bytes, so that reads past them are caught.
    std::vector<uint8_t> header(data + 4, data + size);
    const uint8_t* block = header.empty() ? nullptr : header.data();
    const uint32_t bytes = uint32_t(header.size());
    for (uint32_t at : {kScatterBoundsAt, kShadowMeshBoundsAt, offset}) {
        float centre[3] = {0, 0, 0};
        float half[3] = {50, 50, 50};
        const bool read = ReadPrimHeaderBounds(block, bytes, at, centre, half);
        if (read != (uint64_t(at) + 24 <= bytes))
            __builtin_trap();
        volatile float radius = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]) + 1.0f;
        (void)radius;
        (void)centre;
    }
    return 0;
}
