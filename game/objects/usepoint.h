// ZUsePoint: a place where a character does something (sits, smokes, drinks). Characters that
// pick their next place at random weigh it by its probability and pass it by while it is locked.
// For now it keeps only those two values; it does not move itself inside an area (Relocate) yet.
#pragma once

#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZUsePoint : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    // The probability of another use point, then the geom's own data.
    void CopyData(const ZGEOM* source) override;

    float m_fProbability = 1.0f;
    uint8_t m_bLocked = 0;

    static constexpr unsigned kClass = 0x200445;
};
