// Random prim blocks in the handle table, read the way a water prim's patch reads them: the
// chain from handle 1 searched for every block, each block's data handle resolved to its water
// record (or the block itself taken as one), filled into a patch and surface under a root
// transform taken from the input, its PC extension read, and the grid built from it with a
// ripple and an eye from the input. The first byte gives the number of blocks (1-8), the next
// bytes their lengths (one byte each, times 4), then 48 bytes of root transform, 16 of ripple
// (x, z, radius, amplitude) and 12 of eye; the rest is their contents.
#include "engine/render/primhandles.h"
#include "engine/render/watermanager.h"
#include "host/gpu/watergrid.h"
#include "host/gpu/waterpatches.h"
#include "fuzz/primblockfuzzsupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kWaterFuzzBlocks = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint32_t count = 1 + data[0] % kWaterFuzzBlocks;
    if (size < 1 + count + 76)
        return 0;
    float transform[12], ripple[4], eye[3];
    std::memcpy(transform, data + 1 + count, sizeof transform);
    std::memcpy(ripple, data + 1 + count + 48, sizeof ripple);
    std::memcpy(eye, data + 1 + count + 64, sizeof eye);
    size_t at = 1 + count + 76;
    kvnfuzz::FuzzPrimBlocks blocks = kvnfuzz::FuzzPrimBlocksRead(data, size, count, at);
    kvnfuzz::FuzzPrimBlocksInstall(blocks, kWaterFuzzBlocks);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t found = 0, dataSize = 0;
        const auto* prim = reinterpret_cast<const SPrims*>(blocks[i].data());
        const unsigned char* block = WaterChainRecord(1, prim, &found);
        const unsigned char* record = block ? WaterDataRecord(prim, found, &dataSize) : nullptr;
        if (!record) {
            record = blocks[i].data();
            dataSize = uint32_t(blocks[i].size());
        }
        SWaterPatchInst patch{};
        SWaterSurfaceSDL surface;
        WaterPatchFill(&patch, &surface, record, dataSize, transform, transform + 9);
        SWaterRipple wave{};
        wave.m_fX = ripple[0];
        wave.m_fZ = ripple[1];
        wave.m_fRadius = ripple[2];
        wave.m_fInvRadius = ripple[2] != 0.0f ? 1.0f / ripple[2] : 0.0f;
        wave.m_fAmplitude = ripple[3];
        wave.m_fWaveNumber = 0.1f;
        patch.m_lRippleCount = 1;
        patch.m_apRipples[0] = &wave;
        WaterBuildGrid(&surface, eye);
        const SWaterGridPointSDL* grid = WaterGrid();
        const uint32_t last = uint32_t(patch.m_iCellsX + 1) * uint32_t(patch.m_iCellsZ + 1) - 1;
        volatile float y = grid[last].y;
        (void)y;
        static uint32_t s_alIndices[255 * 255 * 6];
        WaterGridIndices(patch.m_iCellsX, patch.m_iCellsZ, s_alIndices);
    }
    kvnfuzz::FuzzPrimBlocksClear(kWaterFuzzBlocks);
    return 0;
}
