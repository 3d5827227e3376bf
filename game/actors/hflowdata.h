// The crowd's data blocks in the scene's static buffer: the flow block (flow map, occlusion,
// light and parade planes, light table, obstacles) and a template's setup block (coarser
// primitives and accessories). Both are read in place; the readers check every size and count
// against the block's stated length and the buffer's end, and log one line when a block is bad.
#pragma once

#include <cstdint>

struct SHFlowData {
    static constexpr uint32_t kLightRecords = 256;
    static constexpr uint32_t kLightRecordSize = 112;
    static constexpr uint32_t kMaxObstacles = 4096;
    static constexpr uint32_t kObstacleSize = 52;

    uint32_t m_lWidth = 0, m_lHeight = 0;          // flow plane, in cells
    const uint8_t* m_pCells = nullptr;             // W x H little-endian u32, row by row
    uint32_t m_lBitWidth = 0, m_lBitHeight = 0;    // occlusion plane, in bits
    const uint8_t* m_pBits = nullptr;
    uint32_t m_lLightWidth = 0, m_lLightHeight = 0;
    const uint8_t* m_pLightPlane = nullptr;
    uint32_t m_lParadeWidth = 0, m_lParadeHeight = 0;
    const int8_t* m_pParade = nullptr;
    const uint8_t* m_pLights = nullptr;            // 256 records of 112 bytes
    uint32_t m_lObstacles = 0;
    const uint8_t* m_pObstacles = nullptr;         // records of 52 bytes

    // Cell (x, y) of the flow plane; the caller keeps x and y inside it.
    uint32_t Cell(uint32_t x, uint32_t y) const
    {
        const uint8_t* p = m_pCells + 4 * (size_t(y) * m_lWidth + x);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    // The parade plane's value at map position (x, y) of the flow plane.
    int ParadeAt(float x, float y) const;
};

// The flow block at `offset` of the static buffer `buffer` of `size` bytes: version 1, its stated
// length inside the buffer, every plane's sizes in range and every part inside the stated length.
// False (one log line, `out` cleared) when it is not such a block.
bool HFlowReadFlowBlock(const uint8_t* buffer, uint32_t size, int64_t offset, SHFlowData& out);

struct SHFlowAccessory {
    static constexpr uint32_t kNameSize = 24;
    const char* m_pName = nullptr;   // NUL-ended inside its 24 bytes
    uint32_t m_alPrims[3] = {};      // by level of detail
    uint8_t m_abBones[3] = {};       // bone ids by level of detail
};

struct SHFlowSetup {
    static constexpr uint32_t kMaxAccessories = 18;
    static constexpr uint32_t kRecordSize = 40;
    uint32_t m_lPrim1 = 0, m_lPrim2 = 0;
    uint32_t m_lAccessories = 0;
    SHFlowAccessory m_aAccessories[kMaxAccessories];
};

// The setup block at `offset`: at most 18 accessory records inside the buffer, each name ended
// inside its 24 bytes. False (one log line naming `owner`, `out` cleared) otherwise.
bool HFlowReadSetupBlock(const uint8_t* buffer, uint32_t size, int64_t offset, const char* owner, SHFlowSetup& out);
