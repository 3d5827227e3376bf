// ZEntityTracker: the scene's registry of character presence on the navigation runtime. Bodies
// put their meta nodes in under one of its three meta ids and ask it for the nearest ones.
#pragma once

#include "engine/actors/pathfinder.h"

class ZEntityTracker {
public:
    explicit ZEntityTracker(PF4::ZInterface* pathFinder);

    int GetClosest(const PF4::ZLocation& location, PF4::ZInterface::ZResult* results, int max, float radius,
                   int type);
    // The node itself is among the results (distance 0); results come in visiting order.
    int GetClosest(PF4::ZMetaNode* node, PF4::ZInterface::ZResult* results, int max, float radius);

    PF4::ZInterface* m_pInterface;
    unsigned m_alMetaIds[3];
};
