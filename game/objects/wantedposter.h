// ZWantedPoster: a poster actors can go and look at. At start it maps a viewing spot in front
// of it (50 up, 100 back along its forward axis, or 150 back when that misses) onto the
// navigation mesh and, when one maps, registers itself in the game data's poster list.
#pragma once

#include "engine/actors/pathfinder.h"
#include "engine/scene/zstdobj.h"

class ZWantedPoster : public ZSTDOBJ {
public:
    static constexpr unsigned kClass = 0x20045D;

    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    void ClassInit2() override;

    // The viewing spot on the navigation mesh (not streamed).
    PF4::ZLocation m_Location;
};
