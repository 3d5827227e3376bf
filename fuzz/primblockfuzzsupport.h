// Shared by the renderer's fuzz targets: fuzzed blocks put under handles 1..n of the prim handle
// table, as the prim buffer would hold them.
#pragma once

#include "engine/render/primhandles.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvnfuzz {

using FuzzPrimBlocks = std::vector<std::vector<unsigned char>>;

// `count` blocks whose lengths (in words of 4 bytes) are bytes 1..count of the input; their
// contents follow one after the other from byte `at`, the last ones cut short by the input's end.
inline FuzzPrimBlocks FuzzPrimBlocksRead(const uint8_t* data, size_t size, uint32_t count, size_t at)
{
    FuzzPrimBlocks blocks(count);
    for (uint32_t i = 0; i < count; ++i) {
        size_t length = size_t(data[1 + i]) * 4;
        if (length > size - at)
            length = size - at;
        blocks[i].assign(data + at, data + at + length);
        at += length;
    }
    return blocks;
}

// Empties handles 1..limit.
inline void FuzzPrimBlocksClear(uint32_t limit)
{
    for (uint32_t h = 1; h <= limit; ++h) {
        g_apPrimHandleToPointerTable[h] = nullptr;
        g_alPrimHandleToSizeTable[h] = 0;
    }
}

// Empties handles 1..limit, then puts block i under handle i + 1 (an empty block as no block).
inline void FuzzPrimBlocksInstall(FuzzPrimBlocks& blocks, uint32_t limit)
{
    FuzzPrimBlocksClear(limit);
    for (size_t i = 0; i < blocks.size(); ++i) {
        g_apPrimHandleToPointerTable[i + 1] = blocks[i].empty() ? nullptr : blocks[i].data();
        g_alPrimHandleToSizeTable[i + 1] = uint32_t(blocks[i].size());
    }
}

}  // namespace kvnfuzz
