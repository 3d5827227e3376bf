// ZTK3ClipParticleControl: the pool a weapon template takes its thrown-out magazines, revolver
// bullets and shells from. Spawning them as physical objects is not done yet. Main thread only.
#pragma once

#include "engine/scene/dupepool.h"

#include <cstdint>

class ZTK3ClipParticleControl : public ZAllocMany {
public:
    using ZAllocMany::ZAllocMany;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    uint32_t m_lValue = 0;  // kept in saved games; nothing reads it

    static constexpr unsigned kClass = 1049678;
    static const RTP::ZPropertyInfo Info;
};
