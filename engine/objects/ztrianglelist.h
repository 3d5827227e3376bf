// ZTriangleList: a room's rain-splash triangle list, a hidden geom whose packed triangle data
// the draw database unpacks for the room's rain splashes. At class init it registers with its
// room and passes the scene's rain level to the draw database. Stand-in: only the data the draw
// database reads and the class init; nothing fills the splash data yet.
#pragma once

#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZTriangleList : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()

    static constexpr uint32_t kStripStates = 16;

    // Hides the geom; a list with splash triangles becomes its owner room's splash list and
    // resets the state of each of its strips; then the scene value "RainLevel" (0 when absent)
    // goes to the first render target's draw database.
    void ClassInit() override;

    const uint8_t* m_pSplashData = nullptr;   // packed strips: count at byte 4, strips from 0x210
    uint32_t m_lSplashDataBytes = 0;          // bytes of the data that may be read
    uint32_t m_lSplashCount = 0;              // non-zero when the list holds splash triangles
    const int32_t* m_pMaterialTextures = nullptr;   // texture id per material number, -1 none
    uint32_t m_lMaterials = 0;
    int32_t m_aiStripState[kStripStates] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
