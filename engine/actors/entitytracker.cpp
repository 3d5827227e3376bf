// The entity tracker: meta ids from the navigation runtime and nearest-node queries.
#include "engine/actors/entitytracker.h"

ZEntityTracker::ZEntityTracker(PF4::ZInterface* pathFinder) : m_pInterface(pathFinder)
{
    // The runtime is used at once, so it must not be null. It is only borrowed: the tracker keeps
    // the pointer for its later queries.
    for (unsigned& id : m_alMetaIds)
        id = pathFinder->GetMetaId();
}

int ZEntityTracker::GetClosest(const PF4::ZLocation& location, PF4::ZInterface::ZResult* results, int max,
                               float radius, int type)
{
    return m_pInterface->FindNodes(location, results, max, radius, type);
}

int ZEntityTracker::GetClosest(PF4::ZMetaNode* node, PF4::ZInterface::ZResult* results, int max, float radius)
{
    // Searches around the node's own location and passes -1 as the type, where the other overload
    // passes the caller's.
    return m_pInterface->FindNodes(node->m_Location, results, max, radius, -1);
}
