// ZShotPenetrate ("ShotPenetrate"): lets every bullet that asks "CanPenetrate" pass through its
// geom.
#pragma once

#include "engine/scene/baseconrout.h"

class ZShotPenetrate : public ZBaseConRout {
public:
    ZShotPenetrate();

    // "CanPenetrate": the query's answer becomes 1. Always 0.
    int Command(unsigned short id, void* query) override;

    unsigned short s_msgCanPenetrate = 0;
};
