// ZTriangleList: a room's rain-splash triangle list, a hidden geom whose packed triangle data
// the draw database unpacks for the room's rain splashes. Stand-in: only the data the draw
// database reads; the class init that registers it with its room and passes the rain level is
// not here yet (its room's triangle-list ref is set by whoever fills the data).
#pragma once

#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZTriangleList : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()

    const uint8_t* m_pSplashData = nullptr;   // packed strips: count at byte 4, strips from 0x210
    uint32_t m_lSplashDataBytes = 0;          // bytes of the data that may be read
    uint32_t m_lSplashCount = 0;              // non-zero when the list holds splash triangles
    const int32_t* m_pMaterialTextures = nullptr;   // texture id per material number, -1 none
    uint32_t m_lMaterials = 0;
};
