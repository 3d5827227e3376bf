// ZTK3ClipParticleControl: the pool a weapon template takes its thrown-out magazines, revolver
// bullets and shells from; each is thrown as a rigid body from where the weapon's bone is.
// Main thread only.
#pragma once

#include "engine/scene/dupepool.h"

#include <cstdint>

class ZTK3ClipParticleControl : public ZAllocMany {
public:
    using ZAllocMany::ZAllocMany;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    // One object of the pool thrown from a bone's root matrix and position along a direction
    // (slower for revolver bullets). Only for a held game weapon; a character other than the
    // player throws nothing unless it is in view and within 2000 units of the player. With every
    // member out, nothing is thrown.
    virtual void SpawnClipAtMatPosSpeed(const float* matrix, const float* position, const float* direction,
                                        ZGEOM* weapon, bool revolver);

    uint32_t m_lValue = 0;  // kept in saved games; nothing reads it

    static constexpr unsigned kClass = 1049678;
    static const RTP::ZPropertyInfo Info;
};
