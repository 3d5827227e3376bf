// CExplosionController ("ExplosionController"): the routine on a group of explosive parts (gas
// bottles, barrels). Bullets that hit one of its parts send their "ProjectileHit" to the group.
// Stand-in: it counts the hits it is told of; it keeps no health, does not explode and sends
// no splash yet.
#pragma once

#include "engine/scene/baseconrout.h"

#include <cstdint>

class CExplosionController : public ZBaseConRout {
public:
    int Command(unsigned short id, void* data) override;

    int32_t m_nProjectileHits = 0;
};
