// ZSTDOBJPRIO: a standard scene object with a draw sort priority of its own, used for the
// objects of the front end's scenery. The priority (7 unless the scene says otherwise) is
// exchanged by both the scene and the save stream and is what the draw lists sort it by.
#pragma once

#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZSTDOBJPRIO : public ZSTDOBJ {
public:
    // The class number level data names it by.
    static constexpr unsigned kClassNumber = 0x200463;

    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int GetSortPriority() override { return m_nSortPriority; }
    // The standard object copy, then the priority when the source has one.
    void CopyData(const ZGEOM* source) override;

    uint8_t m_nSortPriority = 7;

    static const RTP::ZPropertyInfo Info;
};
