// ZKnifeThrower ("ZGEOM_KnifeThrower", "KnifeThrower"): the routine whoever throws an item (a
// knife, a hammer) attaches to it, with the point it is thrown at and the actor who threw it.
// So far it keeps what it is given; the flight along its arc and what it hits are not done yet.
#pragma once

#include "engine/scene/baseconrout.h"

#include <cstdint>

class ZKnifeThrower : public ZBaseConRout {
public:
    void Init() override {}
    void End() override {}

    // The point the item is thrown at.
    void SetTarget(const float* point)
    {
        for (int k = 0; k < 3; ++k)
            m_vTarget[k] = point[k];
        m_bTargetSet = true;
    }

    float m_vTarget[3] = {};
    bool m_bTargetSet = false;
    unsigned long m_rOwner = 0;  // the actor (or player) who threw it
    int32_t m_iMode = 0;
};
