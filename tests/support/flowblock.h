// A crowd flow block for fuzz targets and benchmarks, which run without Python: the layout
// tests/fixtures/pcbuffers.py writes (flow_block), with every cell given by a function of its
// place, the smallest other planes and no obstacles.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace kvntest {

template <class CellOf>
std::string FlowBlock(uint32_t w, uint32_t h, CellOf cellOf)
{
    std::string b;
    auto u32 = [&b](uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    u32(1);
    u32(0);  // the length, set below
    u32(0);
    u32(0);
    u32(w);
    u32(h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            u32(cellOf(x, y));
    u32(8);
    u32(8);
    b.append(8, '\0');
    u32(4);
    u32(4);
    b.append(16 + 1024, '\0');
    u32(4);
    u32(4);
    b.append(16, char(-1));
    b.append(1024, '\0');
    b.append(256 * 112, '\0');
    u32(0);
    const uint32_t length = uint32_t(b.size());
    std::memcpy(&b[4], &length, 4);
    return b;
}

}  // namespace kvntest
