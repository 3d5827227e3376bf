// Navigation meta nodes: characters' presence in the component lists, their moves and the
// query for the nodes near a location.
#include "engine/actors/pf4data.h"

#include <cmath>
#include <limits>

using PF4::ZMetaNode;

namespace PF4RunTime {

// Pushes the node at the head of the component's list. It does not touch m_Location, so the caller
// must make m_iComponent agree with the list.
void ZData::LinkNode(ZMetaNode* node, int component)
{
    node->m_pPrev = nullptr;
    node->m_pNext = m_pComponents[component].m_pNodes;
    if (node->m_pNext)
        node->m_pNext->m_pPrev = node;
    m_pComponents[component].m_pNodes = node;
}

// A node without a predecessor is taken to be the head of the list named by its m_iComponent. The
// node must therefore be linked, and its component must not be changed before this call.
void ZData::UnlinkNode(ZMetaNode* node)
{
    if (node->m_pPrev)
        node->m_pPrev->m_pNext = node->m_pNext;
    else
        m_pComponents[node->m_Location.m_iComponent].m_pNodes = node->m_pNext;
    if (node->m_pNext)
        node->m_pNext->m_pPrev = node->m_pPrev;
    node->m_pNext = node->m_pPrev = nullptr;
}

void ZData::AddNode(ZMetaNode* node, const PF4::ZLocation& location)
{
    // A node that already has a component is ignored, which keeps it from being linked twice.
    if (node->m_Location.m_iComponent != -1 || location.m_iGraph == -1)
        return;
    PF4::ZLocation mapped;
    if (!MapOntoComponent(location, mapped))
        return;
    node->m_Location = mapped;
    LinkNode(node, mapped.m_iComponent);
}

void ZData::RemoveNode(ZMetaNode* node)
{
    if (node->m_Location.m_iComponent < 0 || node->m_Location.m_iComponent >= m_aCount[3])
        return;
    // Unlinking comes first because it reads m_iComponent, which the next line clears. The -1 also
    // lets AddNode accept the node again.
    UnlinkNode(node);
    node->m_Location.m_iComponent = node->m_Location.m_iGraph = -1;
    node->m_Location.m_bInside = 0;
}

// An unplaced node may be pulled in from nearby, a short move slides along the mesh, and a long
// move needs a target that is really inside.
bool ZData::TeleportNode(ZMetaNode* node, const float* pos)
{
    PF4::ZLocation location, mapped;
    if (node->m_Location.m_iComponent == -1) {
        MapLocation(pos, location);
        if (location.m_iGraph == -1 || !MapOntoComponent(location, mapped))
            return false;
        AddNode(node, mapped);
        return mapped.m_bInside != 0;
    }
    const float* at = node->m_Location.m_vPos;
    const float dx = pos[0] - at[0], dz = pos[2] - at[2];
    // Offsets of 60 and 70 give about 92 and count as a short move; 80 and 80 give about 113 and
    // do not. The short case returns true even if the node was held back from pos.
    if (std::sqrt(dx * dx + dz * dz) < 100 && std::fabs(pos[1] - at[1]) < 100) {
        MoveNodeConstrained(node, pos);
        return true;
    }
    // Checked before the node is removed, so a refused target leaves it where it was.
    if (!MapValidLocation(pos, location))
        return false;
    RemoveNode(node);
    if (!MapOntoComponent(location, mapped))
        return false;
    AddNode(node, mapped);
    return mapped.m_bInside != 0;
}

// Moves to pos if a reachable candidate contains it, otherwise to the nearest point on the
// candidates' edges. The requested height is ignored, and the node ends on the winner's surface.
void ZData::MoveNodeConstrained(ZMetaNode* node, const float* pos)
{
    const int own = node->m_Location.m_iComponent;
    if (node->m_Location.m_iGraph == -1 || m_aCount[3] == 0 || own < 0 || own >= m_aCount[3])
        return;
    const float dx = pos[0] - node->m_Location.m_vPos[0], dz = pos[2] - node->m_Location.m_vPos[2];
    int candidates[kFloodStack];
    // The search radius is the horizontal length of the move.
    const int n = FindComponents(node->m_Location, candidates, kFloodStack, std::sqrt(dx * dx + dz * dz));
    if (n == 0)
        return;
    int winner = -1;
    float best = std::numeric_limits<float>::infinity(), point[2] = {pos[0], pos[2]};
    for (int i = 0; i < n; ++i) {
        const int c = candidates[i];
        const int edges = m_pComponents[c].m_bEdges;
        for (int k = 0; k < edges; ++k) {
            const ZCorner& a = EdgeCorner(c, k);
            const ZCorner& b = EdgeCorner(c, (k + 1) % edges);
            const float ex = b.m_fX - a.m_fX, ez = b.m_fZ - a.m_fZ;
            const float len2 = ex * ex + ez * ez;
            const float t = len2 > 0 ? ((pos[0] - a.m_fX) * ex + (pos[2] - a.m_fZ) * ez) / len2 : 0;
            float q[2];
            if (t < 0)
                q[0] = a.m_fX, q[1] = a.m_fZ;
            else if (t > 1)
                q[0] = b.m_fX, q[1] = b.m_fZ;
            else
                q[0] = a.m_fX + ex * t, q[1] = a.m_fZ + ez * t;
            const float d = std::sqrt((q[0] - pos[0]) * (q[0] - pos[0]) + (q[1] - pos[2]) * (q[1] - pos[2]));
            if (d < best) {
                best = d;
                winner = c;
                point[0] = q[0], point[1] = q[1];
            }
        }
        // Containment beats any edge distance found so far, so shared inner edges do not stop a
        // move that ends inside a candidate.
        if (PointInsideComponent(c, pos[0], pos[2])) {
            winner = c;
            point[0] = pos[0], point[1] = pos[2];
            break;
        }
    }
    if (winner < 0)
        return;
    if (best == 0)
        point[0] = pos[0], point[1] = pos[2];
    // The relinking has to happen while m_iComponent still names the old list; it is overwritten
    // further down.
    if (winner != own) {
        UnlinkNode(node);
        LinkNode(node, winner);
    }
    PF4::ZLocation& l = node->m_Location;
    l.m_vPos[0] = point[0];
    l.m_vPos[1] = ComponentHeight(winner, point[0], point[1]);
    l.m_vPos[2] = point[1];
    l.m_iComponent = static_cast<int16_t>(winner);
    l.m_iGraph = m_pComponents[winner].m_iGraph;
    l.m_bInside = 1;
}

// Results come in the order components and their lists are visited, not sorted by distance. A type
// of -1 accepts all nodes, and distance is horizontal.
int ZData::FindNodes(const PF4::ZLocation& location, ZResult* results, int max, float radius, int type)
{
    if (location.m_iGraph == -1 || max <= 0)
        return 0;
    int count = 0;
    Flood(location, radius, kNodeFloodStack, true, [&](int c) {
        for (ZMetaNode* node = m_pComponents[c].m_pNodes; node && count < max; node = node->m_pNext) {
            if (type != -1 && node->m_lType != static_cast<uint32_t>(type))
                continue;
            const float dx = node->m_Location.m_vPos[0] - location.m_vPos[0];
            const float dz = node->m_Location.m_vPos[2] - location.m_vPos[2];
            const float d = std::sqrt(dx * dx + dz * dz);
            // Written before the test, but count advances only on acceptance. With two results
            // held and radius 10, a node at 12 leaves its distance in slot 2, which the next
            // tested node overwrites, so entries past the returned count mean nothing.
            results[count].m_fDistance = d;
            if (d < radius)
                results[count++].m_pNode = node;
        }
        return count < max;
    });
    return count;
}

}  // namespace PF4RunTime
