// Random prim blocks in the handle table, read the way a water prim's patch reads them: the
// chain from handle 1 searched for every block, each block filled into a patch as a water record
// under a root transform taken from the input, and its PC extension looked for. The first byte
// gives the number of blocks (1-8), the next bytes their lengths (one byte each, times 4), then
// 48 bytes of root transform; the rest is their contents.
#include "engine/render/primhandles.h"
#include "engine/render/watermanager.h"
#include "host/gpu/waterpatches.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kWaterFuzzBlocks = 8;

void ClearWaterFuzzHandles()
{
    for (uint32_t h = 1; h <= kWaterFuzzBlocks; ++h) {
        g_apPrimHandleToPointerTable[h] = nullptr;
        g_alPrimHandleToSizeTable[h] = 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint32_t count = 1 + data[0] % kWaterFuzzBlocks;
    if (size < 1 + count + 48)
        return 0;
    float transform[12];
    std::memcpy(transform, data + 1 + count, sizeof transform);
    size_t at = 1 + count + 48;
    std::vector<std::vector<unsigned char>> blocks(count);
    for (uint32_t i = 0; i < count; ++i) {
        size_t length = size_t(data[1 + i]) * 4;
        if (length > size - at)
            length = size - at;
        blocks[i].assign(data + at, data + at + length);
        at += length;
    }
    ClearWaterFuzzHandles();
    for (uint32_t i = 0; i < count; ++i) {
        g_apPrimHandleToPointerTable[i + 1] = blocks[i].empty() ? nullptr : blocks[i].data();
        g_alPrimHandleToSizeTable[i + 1] = uint32_t(blocks[i].size());
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t found = 0;
        const auto* prim = reinterpret_cast<const SPrims*>(blocks[i].data());
        const unsigned char* record = WaterChainRecord(1, prim, &found);
        if (!record) {
            record = blocks[i].data();
            found = uint32_t(blocks[i].size());
        }
        SWaterPatchInst patch{};
        WaterPatchFill(&patch, record, found, transform, transform + 9);
        if (const unsigned char* extension = WaterRecordPcExtension(record, found)) {
            volatile unsigned char last = extension[kWaterPcExtensionBytes - 1];
            (void)last;
        }
    }
    ClearWaterFuzzHandles();
    return 0;
}
