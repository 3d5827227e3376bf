// ZUsePoint: a place where a character does something (sits, smokes, drinks). Characters that
// pick their next place at random weigh it by its probability and pass it by while it is locked;
// scripts lock, unlock, re-weigh it and move it to a random spot of its area.
#pragma once

#include "engine/scene/zgeomref.h"
#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZUsePoint : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // Resolves the area.
    bool PostLoad(ISerializerStream& stream) override;
    // The probability of another use point, then the geom's own data.
    void CopyData(const ZGEOM* source) override;
    // A random spot of the area at the area's height (two draws, x first); nothing without one.
    void Relocate();

    float m_fProbability = 1.0f;
    uint8_t m_bLocked = 0;
    ZGEOMREF m_rArea;
    ZGEOM* m_pArea = nullptr;

    static constexpr unsigned kClass = 0x200445;
    static const RTP::ZPropertyInfo Info;
};
