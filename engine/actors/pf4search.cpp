// Navigation path search: A* over gates (graph distance tables across graphs, links whose key
// masks the request shares), the waypoint elements of the chain found, and the funnel that
// straightens them into a path. A search reads no clock and no generator: one request on one
// state gives one path.
#include "engine/actors/pf4data.h"

#include "engine/foundation/fasttrig.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace PF4RunTime {

namespace {

// Turns a request into a stored path in stages. The request version of FindPath handles cutting
// and reservations around the location version, which maps both ends inside the navigation data
// and starts the A* search. The chain of gates found there becomes a list of packed elements, and
// StraightenGates pulls a funnel through them to write path vertices and waypoints. The open list,
// the estimates and the start connections are members shared by successive searches, so searches
// cannot overlap and the open list must be reset after each one.
constexpr float kCostLimit = 100000.0f;
constexpr int kMaxPairs = 200;

enum EElement { ELEMENT_GATE = 0, ELEMENT_LINK = 1, ELEMENT_PORTAL = 2 };

int MakeElement(int type, int value)
{
    // The type sits above bit 27 and the value fills the low 28 bits, so values must stay below
    // 2^28.
    return (type << 28) | value;
}
int ElementType(int e)
{
    return e >> 28;
}
int ElementValue(int e)
{
    return e & 0x0FFFFFFF;
}
int Portal(int component, int edge)
{
    // The edge takes the low 8 bits and must be below 256. Component 3 with edge 2 gives 3 * 256 +
    // 2 = 770, which StraightenGates splits again with a shift and a mask.
    return MakeElement(ELEMENT_PORTAL, (component << 8) | edge);
}

float Flat(float ax, float az, float bx, float bz)
{
    // Height is left out: search costs and estimates are horizontal, while a path's m_fCost is
    // measured in three dimensions.
    const float dx = ax - bx, dz = az - bz;
    return std::sqrt(dx * dx + dz * dz);
}

// Cross product of two horizontal vectors as the funnel uses it.
float Cross(const float* u, const float* v)
{
    // Positive when v turns from u toward +x while u faces +z: u = (0, 0, 1) and v = (1, 0, 0)
    // give 1. In the funnel the left side has a positive product against the right one.
    return u[2] * v[0] - u[0] * v[2];
}

}  // namespace

// ZOpenNodeList

void ZOpenNodeList::Place(int position, const SKey& key)
{
    // Updates the heap entry and the node's recorded position together. SetNodeData relies on that
    // position to find an open node again when its cost drops.
    m_aHeap[position] = key;
    m_aPosition[key.m_iNode] = static_cast<int16_t>(position);
}

void ZOpenNodeList::DecreaseKey(int position)
{
    // The key is copied out first because parents are moved down over its place; it is written
    // once, where the climb stops.
    const SKey key = m_aHeap[position];
    while (position > 0) {
        const int parent = (position - 1) / 2;
        if (!Before(key, m_aHeap[parent]))
            break;
        Place(position, m_aHeap[parent]);
        position = parent;
    }
    Place(position, key);
}

void ZOpenNodeList::SiftDown(int position)
{
    const SKey key = m_aHeap[position];
    for (;;) {
        int child = 2 * position + 1;
        if (child >= m_iOpen)
            break;
        // Picks the child that comes first, so that moving it up keeps the heap order. The bound
        // matters when the last parent has a single child.
        if (child + 1 < m_iOpen && Before(m_aHeap[child + 1], m_aHeap[child]))
            ++child;
        if (!Before(m_aHeap[child], key))
            break;
        Place(position, m_aHeap[child]);
        position = child;
    }
    Place(position, key);
}

const ZOpenNode* ZOpenNodeList::NodeOfGate(int gate) const
{
    // Closed nodes are returned as well, until the next reset; null means the gate was not reached
    // in this search.
    const int slot = m_pGateToNode[gate];
    return slot < 0 ? nullptr : &m_aNodes[slot];
}

// Adds a gate or improves an open one. An ignored offer still returns true; false means that the
// node array is full, which makes the search stop.
bool ZOpenNodeList::SetNodeData(int gate, int parent, int via, int kind, int aux, float g, float f)
{
    int slot = m_pGateToNode[gate];
    int position;
    if (slot >= 0) {
        const ZOpenNode& n = m_aNodes[slot];
        // An equal estimate does not replace the old entry, so the first parent found is kept.
        if (n.m_bClosed || !(f < n.m_fF))
            return true;
        position = m_aPosition[slot];
    } else {
        if (m_iUsed >= kNodes)
            return false;
        slot = m_iUsed++;
        m_pGateToNode[gate] = static_cast<int16_t>(slot);
        position = m_iOpen++;
    }
    m_aNodes[slot] = {0, f, static_cast<int16_t>(gate), static_cast<int16_t>(parent), static_cast<int16_t>(via),
                      static_cast<int16_t>(kind), static_cast<int16_t>(aux), g};
    // The stamp grows with each accepted offer and restarts at reset, so it carries nothing over
    // from an earlier search. DecreaseKey then settles the entry, whether it is a new leaf or an
    // improved one.
    m_aHeap[position] = {f, ++m_lStamp, slot};
    DecreaseKey(position);
    return true;
}

int ZOpenNodeList::ExtractMin()
{
    if (m_iOpen == 0)
        return -1;
    const int slot = m_aHeap[0].m_iNode;
    // The last leaf fills the root and sinks. When the root was the only entry there is nothing
    // left to move.
    if (--m_iOpen > 0) {
        m_aHeap[0] = m_aHeap[m_iOpen];
        SiftDown(0);
    }
    // The closed node keeps its slot, because the parent chain is read from it once the search
    // ends.
    m_aNodes[slot].m_bClosed = 1;
    ++m_iClosed;
    return slot;
}

void ZOpenNodeList::ResetUsedNodeData()
{
    // Clears just the gates touched, so the cost follows the size of the search and not the size
    // of the map. It must run before m_iUsed is zeroed.
    for (int i = 0; i < m_iUsed; ++i)
        m_pGateToNode[m_aNodes[i].m_iGate] = -1;
    m_iOpen = m_iClosed = m_iUsed = 0;
    m_lStamp = 0;
}

// Search

int ZData::TraceExit(int graph, int toGate, int fromGate, int* out, int* end)
{
    // Follows the table's next hops from fromGate, a global index, to toGate, an index within the
    // graph, and writes an element per hop. The target itself is not written. Returns the number
    // written, or -1 when the output is full; a missing hop ends the walk with what was written so
    // far.
    const ZGraph& g = m_pGraphs[graph];
    const int target = g.m_iFirstGate + toGate;
    int written = 0;
    int cur = fromGate;
    while (cur != target) {
        const int from = cur - g.m_iFirstGate;
        if (from < 0 || from >= g.m_iGates)
            break;
        const int hop = Table(graph, from, toGate, 1);
        if (hop == -1)
            break;
        if (out == end)
            return -1;
        // Hops below -1 name links: -2 is link 0 and -7 is link 5. -1 means no way, and other
        // values are connection indices.
        if (hop < -1) {
            const int link = -hop - 2;
            *out++ = MakeElement(ELEMENT_LINK, link);
            ++written;
            cur = g.m_iFirstGate + m_pLinks[link].m_iTargetGate;
            if (m_pLinks[link].m_iTargetGate >= g.m_iGates)
                break;
            continue;
        }
        const ZConnection& c = m_pConnections[hop];
        if (c.m_iGate == target)
            break;
        *out++ = c.m_iOther != -1 && c.m_iEdge != -1 ? Portal(c.m_iComponent, c.m_iEdge)
                                                      : MakeElement(ELEMENT_GATE, c.m_iGate);
        ++written;
        cur = c.m_iGate;
    }
    return written;
}

int ZData::FindComponentPathAStar(const PF4::ZLocation& start, const PF4::ZLocation& goal, PF4::ZPath& path,
                                  ZPathLink* links, int linkRoom, unsigned keyMask)
{
    const float* s = start.m_vPos;
    const float* t = goal.m_vPos;
    const int sc = start.m_iComponent, gc = goal.m_iComponent;
    // Within one component the way is a straight line, so no search runs.
    if (sc == gc) {
        if (linkRoom < 2)
            return 0;
        path.AddVertex(s);
        path.AddVertex(t);
        links[0] = {{s[0], s[1], s[2]}, 0};
        links[1] = {{t[0], t[1], t[2]}, 0};
        return 2;
    }
    auto toGoal = [&](int gate) { return Flat(m_pGates[gate].m_fX, m_pGates[gate].m_fZ, t[0], t[2]); };
    auto fromStart = [&](int gate) { return Flat(m_pGates[gate].m_fX, m_pGates[gate].m_fZ, s[0], s[2]); };
    // Offers a gate: ignored when closed or not strictly better; the estimate of a gate is
    // computed once per search.
    auto offer = [&](int gate, int parent, int via, int kind, int aux, float g) {
        const int slot = m_Open.m_pGateToNode[gate];
        if (slot >= 0) {
            const ZOpenNode& n = m_Open.m_aNodes[slot];
            if (n.m_bClosed || !(g + m_pEstimate[gate] < n.m_fF))
                return true;
        } else {
            // An estimate is read only while its gate has a slot in m_Open, so values left by
            // earlier searches do no harm.
            m_pEstimate[gate] = toGoal(gate);
        }
        return m_Open.SetNodeData(gate, parent, via, kind, aux, g, g + m_pEstimate[gate]);
    };
    const ZComponent& startComp = m_pComponents[sc];
    const int goalGraph = goal.m_iGraph;
    const int startGraph = start.m_iGraph;
    bool room = true;

    // Seeds.
    if (startGraph == goalGraph) {
        // In a shared graph the seeds are the start component's own gates. The via field holds the
        // component beyond the gate. A gate with none gets kind -4 and its gate index as
        // auxiliary, the others the component crossed and the connection index.
        for (int i = 0; i < startComp.m_bConnections && room; ++i) {
            const int ci = startComp.m_iFirstConnection + i;
            const ZConnection& c = m_pConnections[ci];
            const float g = fromStart(c.m_iGate);
            const bool out = c.m_iOther == -1;
            room = offer(c.m_iGate, -1, c.m_iOther, out ? -4 : sc, out ? c.m_iGate : ci, g);
        }
    } else {
        const ZGraph& sg = m_pGraphs[startGraph];
        // Across graphs, each reachable gate of the start graph is seeded at once with its
        // cheapest exit. Exits at 30 and 80 with table distances of 200 and 120 cost 230 and 200,
        // so the second wins.
        for (int j = 0; j < sg.m_iGates && room; ++j) {
            float best = 0;
            int bestConnection = -1;
            for (int i = 0; i < startComp.m_bConnections; ++i) {
                const ZConnection& c = m_pConnections[startComp.m_iFirstConnection + i];
                const int from = c.m_iGate - sg.m_iFirstGate;
                if (from < 0 || from >= sg.m_iGates)
                    continue;
                const int d = Table(startGraph, from, j, 0);
                if (d == -1)
                    continue;
                const float cost = fromStart(c.m_iGate) + d;
                if (bestConnection < 0 || cost < best) {
                    best = cost;
                    bestConnection = startComp.m_iFirstConnection + i;
                }
            }
            if (bestConnection < 0)
                continue;
            // Remembered per gate because the seed node holds just the gate number; the element
            // stage needs the exit that gave the cost.
            m_pStartConnection[j] = static_cast<int16_t>(bestConnection);
            const int gate = sg.m_iFirstGate + j;
            room = offer(gate, -1, -1, -5, j, best);
        }
    }

    // Search.
    int final = -1;
    while (room) {
        const int slot = m_Open.ExtractMin();
        if (slot < 0)
            break;
        const ZOpenNode node = m_Open.m_aNodes[slot];
        if (node.m_fF >= kCostLimit)
            break;
        const int gate = node.m_iGate;
        // The goal counts as reached when a gate opening into its component is taken from the
        // heap, not when it is first offered. A cheaper gate still open can therefore win.
        if (node.m_iVia == gc) {
            if (node.m_fG + toGoal(gate) < kCostLimit)
                final = slot;
            break;
        }
        const int graph = m_pGates[gate].m_iGraph;
        // In a graph whose table keeps the triangle inequality, a gate reached through the table
        // (or seeded from it) offers nothing its parent's row did not offer already.
        const bool rowDone = m_pMetric[graph] && (node.m_iKind == -2 || node.m_iKind == -5);
        if (graph != goalGraph && !rowDone) {
            const ZGraph& gr = m_pGraphs[graph];
            const int from = gate - gr.m_iFirstGate;
            // The table holds two values per target gate, and this row starts at from * gates * 2.
            // With 10 gates, from = 3 starts at 60 and the distance to gate 4 is at 68.
            const int16_t* row = gr.m_iTable >= 0 ? m_pTables + gr.m_iTable + from * gr.m_iGates * 2 : nullptr;
            for (int j = 0; row && j < gr.m_iGates && room; ++j) {
                const int d = row[2 * j];
                if (d != -1)
                    room = offer(gr.m_iFirstGate + j, gate, -1, -2, gr.m_iFirstGate + j, node.m_fG + d);
            }
        } else if (graph == goalGraph && node.m_iVia != -1) {
            // Inside the goal's graph the search moves component by component, entering the one
            // beyond this gate. The cost is the straight line between the gates.
            const ZComponent& via = m_pComponents[node.m_iVia];
            for (int i = 0; i < via.m_bConnections && room; ++i) {
                const int ci = via.m_iFirstConnection + i;
                const ZConnection& c = m_pConnections[ci];
                const ZOpenNode* n = m_Open.NodeOfGate(c.m_iGate);
                if (c.m_iGate == gate || (n && n->m_bClosed))
                    continue;
                const float g = node.m_fG + Flat(m_pGates[gate].m_fX, m_pGates[gate].m_fZ, m_pGates[c.m_iGate].m_fX,
                                                 m_pGates[c.m_iGate].m_fZ);
                const bool out = c.m_iOther == -1;
                room = offer(c.m_iGate, gate, c.m_iOther, out ? -4 : node.m_iVia, out ? c.m_iGate : ci, g);
            }
        }
        // Links are taken by nodes that have no component to enter.
        if (node.m_iVia == -1) {
            const ZGate& gt = m_pGates[gate];
            bool badState = false;
            for (int l = gt.m_iFirstLink; l < gt.m_iEndLink && room; ++l) {
                const ZLink& link = m_pLinks[l];
                // One shared bit in the low 16 is enough: a link mask of 6 passes for a request
                // mask of 4 but not for 1.
                if ((link.m_lKeyMask & 0xFFFF & keyMask) == 0)
                    continue;
                // A link in another state ends the whole search without a path, not just the
                // expansion of this gate. Links whose masks do not match are passed over before
                // this test.
                if (link.m_bState != 1 && link.m_bState != 2) {
                    badState = true;
                    break;
                }
                const int target = m_pGraphs[link.m_iTargetGraph].m_iFirstGate + link.m_iTargetGate;
                // State 2 records the link itself under kind -3, as it carries an action for the
                // path. State 1 records the gate it leaves from under kind -1.
                const bool special = link.m_bState == 2;
                room = offer(target, gate, m_pGates[target].m_iComponent, special ? -3 : -1, special ? l : gate,
                             node.m_fG + link.m_iCost);
            }
            if (badState)
                break;
        }
    }

    // The (kind, auxiliary) pairs from the start.
    int16_t kinds[kMaxPairs], aux[kMaxPairs];
    int pairs = 0;
    if (final >= 0) {
        const ZOpenNode* n = &m_Open.m_aNodes[final];
        // Walks from the goal back to the start. Parents are gate indices, so the lookup needs the
        // open list's gate map intact.
        while (n && pairs < kMaxPairs) {
            kinds[pairs] = n->m_iKind;
            aux[pairs++] = n->m_iAux;
            n = n->m_iParent >= 0 ? m_Open.NodeOfGate(n->m_iParent) : nullptr;
        }
    }
    // After the walk, which still reads the map, and before the early return, so that a failed
    // search also leaves the list empty for the next one.
    m_Open.ResetUsedNodeData();
    if (final < 0)
        return 0;
    for (int i = 0; i < pairs / 2; ++i) {
        std::swap(kinds[i], kinds[pairs - 1 - i]);
        std::swap(aux[i], aux[pairs - 1 - i]);
    }

    // Waypoint elements.
    int elements[kElements];
    int* out = elements;
    int* const end = elements + kElements;
    int previous = -1;
    auto put = [&](int e) {
        if (out == end)
            return false;
        *out++ = e;
        return true;
    };
    // Takes the target as an index within the graph and the origin as a global one. An origin
    // outside the graph adds nothing and is not an error; false means that the elements ran out of
    // room.
    auto trace = [&](int graph, int to, int from) {
        const ZGraph& g = m_pGraphs[graph];
        if (from - g.m_iFirstGate < 0 || from - g.m_iFirstGate >= g.m_iGates)
            return true;
        const int n = TraceExit(graph, to, from, out, end);
        if (n < 0)
            return false;
        out += n;
        return true;
    };
    for (int i = 0; i < pairs; ++i) {
        const int kind = kinds[i], a = aux[i];
        // Negative kinds are table, link or dead-end steps. A plain gate is worth keeping as a
        // point when one of them follows.
        const bool nextNegative = i + 1 < pairs && kinds[i + 1] < 0;
        bool ok = true;
        if (kind >= 0) {
            const ZConnection& c = m_pConnections[a];
            if (c.m_iOther != -1 && c.m_iEdge != -1)
                ok = put(Portal(c.m_iComponent, c.m_iEdge));
            else if (nextNegative)
                ok = put(MakeElement(ELEMENT_GATE, c.m_iGate));
        } else if (kind == -4) {
            if (nextNegative)
                ok = put(MakeElement(ELEMENT_GATE, a));
            previous = a;
        } else if (kind == -3) {
            ok = put(MakeElement(ELEMENT_LINK, a));
            previous = m_pGraphs[m_pLinks[a].m_iTargetGraph].m_iFirstGate + m_pLinks[a].m_iTargetGate;
        } else if (kind == -2) {
            const int graph = m_pGates[a].m_iGraph;
            // The table step jumped over the gates in between, so they are filled in from the gate
            // where the last step landed, followed by the target gate.
            ok = (previous < 0 || trace(graph, a - m_pGraphs[graph].m_iFirstGate, previous)) &&
                 put(MakeElement(ELEMENT_GATE, a));
            previous = a;
        } else if (kind == -1) {
            const ZGate& gt = m_pGates[a];
            // The first link in state 1 supplies the step. Its action is read as an edge number of
            // the gate's component, and it adds a portal when it is below the edge count.
            for (int l = gt.m_iFirstLink; l < gt.m_iEndLink; ++l) {
                const ZLink& link = m_pLinks[l];
                if (link.m_bState != 1)
                    continue;
                if (link.m_bAction < m_pComponents[gt.m_iComponent].m_bEdges)
                    ok = put(Portal(gt.m_iComponent, link.m_bAction));
                previous = m_pGraphs[link.m_iTargetGraph].m_iFirstGate + link.m_iTargetGate;
                break;
            }
        } else if (kind == -5) {
            const ZGraph& sg = m_pGraphs[startGraph];
            const ZConnection& c = m_pConnections[m_pStartConnection[a]];
            const int hop = Table(startGraph, c.m_iGate - sg.m_iFirstGate, a, 1);
            const ZComponent& comp = m_pComponents[c.m_iComponent];
            // The exit's own edge is added unless the first hop is again one of the start
            // component's connections. A hop of -1 or a link hop also falls outside that range.
            if (hop < comp.m_iFirstConnection || hop >= comp.m_iFirstConnection + comp.m_bConnections)
                ok = put(c.m_iEdge != -1 ? Portal(c.m_iComponent, c.m_iEdge) : MakeElement(ELEMENT_GATE, c.m_iGate));
            ok = ok && trace(startGraph, a, c.m_iGate);
            // A link with an action has to be taken from its gate, so the gate becomes an explicit
            // element.
            if (ok && i + 1 < pairs && kinds[i + 1] == -3)
                ok = put(MakeElement(ELEMENT_GATE, sg.m_iFirstGate + a));
            previous = c.m_iGate;
        }
        if (!ok)
            return 0;
    }
    return StraightenGates(s, t, elements, static_cast<int>(out - elements), links, linkRoom, path);
}

int ZData::StraightenGates(const float* start, const float* goal, const int* elements, int count, ZPathLink* links,
                           int linkRoom, PF4::ZPath& path)
{
    // One side of the funnel: where it is, which reference to store if the path turns there, and
    // the element to resume from after that turn.
    struct SSide {
        float p[3];
        PF4::ZDataRef ref;
        int restart;
    };
    int written = 0;
    auto waypoint = [&](const float* p, int action) {
        // Waypoints beyond the room are dropped while the path itself keeps growing up to its own
        // limit.
        if (written < linkRoom)
            links[written++] = {{p[0], p[1], p[2]}, action};
    };
    auto same = [](const SSide& a, const SSide& b) { return a.p[0] == b.p[0] && a.p[2] == b.p[2]; };
    auto addSide = [&](const SSide& side) {
        path.AddRef(side.ref);
        waypoint(side.p, 0);
    };
    auto gateSide = [&](int gate, PF4::ZDataRef ref, int restart) {
        const ZGate& g = m_pGates[gate];
        return SSide{{g.m_fX, g.m_fY, g.m_fZ}, ref, restart};
    };

    // The funnel opens at the start with both sides on the apex, which the code below treats as a
    // side not yet set.
    SSide apex{{start[0], start[1], start[2]}, path.AddVertex(start), 0};
    waypoint(start, 0);
    SSide left = apex, right = apex;
    // Turns send the index backward, so the element count alone does not bound the loop. For 10
    // elements the limit is 16 * 12 + 64 = 256 steps; past it the goal is appended to what is
    // there.
    const int guard = 16 * (count + 2) + 64;
    int steps = 0;
    for (int i = 0; i <= count && steps < guard; ++steps) {
        SSide newLeft, newRight;
        if (i == count) {
            // The goal is handled as an opening of zero width, so a last turn before it is found
            // by the same tests.
            newLeft = newRight = SSide{{goal[0], goal[1], goal[2]}, PF4::ZDataRef(), i + 1};
        } else {
            const int e = elements[i];
            const int value = ElementValue(e);
            // A link is a point the path must pass. Its vertex sits at the gate it leads to and
            // carries the action, and a new funnel starts there.
            if (ElementType(e) == ELEMENT_LINK) {
                if (!same(right, apex))
                    addSide(right);
                const ZLink& l = m_pLinks[value];
                const int gate = m_pGraphs[l.m_iTargetGraph].m_iFirstGate + l.m_iTargetGate;
                const ZGate& g = m_pGates[gate];
                const PF4::ZDataRef ref = PF4::ZDataRef::Make(PF4::ZDataRef::LINK, value, g.m_fX, g.m_fZ);
                path.AddRef(ref);
                const float p[3] = {g.m_fX, g.m_fY, g.m_fZ};
                waypoint(p, l.m_bAction);
                apex = left = right = gateSide(gate, ref, i + 1);
                ++i;
                continue;
            }
            if (ElementType(e) == ELEMENT_GATE) {
                // A gate counts as a fixed point only when a gate or link comes next. Before a
                // portal or the goal it is skipped, so the path can run straight across.
                const bool nextPoint = i + 1 < count && ElementType(elements[i + 1]) != ELEMENT_PORTAL;
                if (!nextPoint) {
                    ++i;
                    continue;
                }
                const ZGate& g = m_pGates[value];
                newLeft = newRight = gateSide(value, PF4::ZDataRef::Make(PF4::ZDataRef::GATE, value, g.m_fX, g.m_fZ), i + 1);
            } else {
                const int component = value >> 8, edge = value & 0xFF;
                const int n = m_pComponents[component].m_bEdges;
                const int ia = Edge(component, edge).m_iCorner;
                // The edge's second corner is the first corner of the next edge, wrapping around:
                // edge 3 of 4 ends at the corner of edge 0.
                const int ib = Edge(component, (edge + 1) % n).m_iCorner;
                const ZCorner& A = m_pCorners[ia];
                const ZCorner& B = m_pCorners[ib];
                float ax = A.m_fX, az = A.m_fZ, bx = B.m_fX, bz = B.m_fZ;
                const float L = Flat(ax, az, bx, bz);
                // The opening is narrowed from both ends, more at the second. For L = 205, k is
                // 100, so the ends move in by 40 and 90 and leave 75. Edges of length 5 or less
                // keep their corners.
                if (L > 5) {
                    // Kept as computed even where the two narrowed ends pass each other.
                    const float k = std::fmin(L - 5, 100.0f);
                    const float ux = (bx - ax) / L, uz = (bz - az) / L;
                    ax += ux * 0.4f * k, az += uz * 0.4f * k;
                    bx -= ux * 0.9f * k, bz -= uz * 0.9f * k;
                }
                // The reference stores the narrowed x and z together with the corner index, so
                // GetPosition gives the moved point with the corner's height.
                newLeft = SSide{{bx, B.m_fY, bz}, PF4::ZDataRef::Make(PF4::ZDataRef::CORNER, ib, bx, bz), i + 1};
                newRight = SSide{{ax, A.m_fY, az}, PF4::ZDataRef::Make(PF4::ZDataRef::CORNER, ia, ax, az), i + 1};
            }
        }
        const float r[3] = {right.p[0] - apex.p[0], 0, right.p[2] - apex.p[2]};
        const float l[3] = {left.p[0] - apex.p[0], 0, left.p[2] - apex.p[2]};
        const float nl[3] = {newLeft.p[0] - apex.p[0], 0, newLeft.p[2] - apex.p[2]};
        const float nr[3] = {newRight.p[0] - apex.p[0], 0, newRight.p[2] - apex.p[2]};
        // The new left end lies beyond the right side, so the path must turn at the right. From an
        // apex at 0 with right (2, 10) and new left (1, 10) in x and z, the product is 10 * 1 - 2
        // * 10 = -10.
        if (!same(right, apex) && Cross(r, nl) < -1e-5f) {
            addSide(right);
            apex = left = right;
            // Resumes after the element that set this corner, because the elements since then were
            // judged from the old apex.
            i = right.restart;
            continue;
        }
        // Narrows the funnel as long as the new right end has not passed the left side.
        if (same(left, apex) || Cross(l, nr) <= 1e-5f) {
            auto near = [](const SSide& a, const SSide& b) {
                const float dx = a.p[0] - b.p[0], dz = a.p[2] - b.p[2];
                return dx * dx + dz * dz < 0.01f;
            };
            // A side moves only inward, or when it still sits on the apex; a wider opening leaves
            // it alone.
            if (same(right, apex) || Cross(r, nr) > 1e-5f)
                right = newRight;
            else if (near(right, newRight))
                right.restart = i + 1;
            if (same(left, apex) || Cross(l, nl) < -1e-5f)
                left = newLeft;
            else if (near(left, newLeft))
                left.restart = i + 1;
            ++i;
            continue;
        }
        // The new right end has passed the left side, so the left becomes the turning point and
        // the funnel restarts from it.
        addSide(left);
        apex = right = left;
        i = left.restart;
    }
    path.AddVertex(goal);
    waypoint(goal, 0);
    return written;
}

bool ZData::FindPath(const PF4::ZLocation& start, const PF4::ZLocation& goal, PF4::ZPath& path, ZPathLink* links,
                     int& linkCount, bool addGoal, unsigned keyMask)
{
    linkCount = 0;
    // A location without a graph is refused before the path is touched; later failures leave the
    // path cleared.
    if (start.m_iGraph == -1 || goal.m_iGraph == -1)
        return false;
    path.Clear();
    path.m_pInterface = this;
    PF4::ZLocation s, g;
    // The search runs on mapped copies, so the caller's locations stay as given and can still be
    // added as outer end points.
    if (!MapInside(start, s, true) || !MapInside(goal, g, true))
        return false;
    AssignGraph(s);
    AssignGraph(g);
    if (s.m_iGraph < 0 || g.m_iGraph < 0)
        return false;
    // The given start goes in ahead of its mapped point. Together with the mapped start, the
    // mapped goal and the given goal this makes up to four free vertices.
    if (!start.m_bInside) {
        path.AddVertex(start.m_vPos);
        links[linkCount++] = {{start.m_vPos[0], start.m_vPos[1], start.m_vPos[2]}, 0};
    }
    // One waypoint is held back so that the outer goal below has room.
    const int n = FindComponentPathAStar(s, g, path, links + linkCount, kWaypoints - 1 - linkCount, keyMask);
    // A found path has at least its start and goal, so a count of 0 means failure.
    if (n > 1) {
        linkCount += n;
        if (addGoal && !goal.m_bInside) {
            path.AddVertex(goal.m_vPos);
            links[linkCount++] = {{goal.m_vPos[0], goal.m_vPos[1], goal.m_vPos[2]}, 0};
        }
        return true;
    }
    // Also removes the outer start that was added before the search failed.
    linkCount = 0;
    path.Clear();
    return false;
}

bool ZData::ReserveGoal(const PF4::ZPathRequest& request, PF4::ZLocation& goal)
{
    // The caller must have checked that the request has a reservation. The goal is changed just
    // when a free place near it is found.
    PF4::ZMetaNode* own = request.m_pReservation;
    const int type = static_cast<int>(own->m_lType);
    ZResult near[10];
    const int n = FindNodes(goal, near, 10, 70, type);
    int others = 0;
    // The request's own node may already stand at the goal and must not count as an obstacle to
    // itself.
    for (int i = 0; i < n; ++i)
        others += near[i].m_pNode != own;
    if (others == 0)
        return true;
    for (int k = 0; k < 6; ++k) {
        // Steps of 1.0472 radians, about 60 degrees, so six of them make a full circle.
        const float a = k * 1.0472f;
        const float dir[2] = {fast_cos(a), fast_sin(a)};
        const float to[2] = {goal.m_vPos[0] + dir[0] * 400, goal.m_vPos[2] + dir[1] * 400};
        float wall[2][3], detour[3];
        bool hitWall = false;
        const float hit = FindWallIntersection(goal, to, 400, wall, detour, hitWall, nullptr, false, false);
        for (float d : {50.0f, 100.0f, 150.0f, 200.0f}) {
            // Walls end the direction, since larger distances lie behind them too. With a hit at
            // 120, the candidates at 50 and 100 are tried and the one at 150 stops the loop.
            if (hit >= 0 && hit < d)
                break;
            const float px = goal.m_vPos[0] + dir[0] * d, pz = goal.m_vPos[2] + dir[1] * d;
            // The nodes near the candidate itself: gathered around the goal (within 250, at most
            // 20) they would miss the ones up to 270 away that a candidate 200 out can touch.
            const float p[3] = {px, goal.m_vPos[1], pz};
            PF4::ZLocation at;
            MapLocation(p, at);
            at.m_vPos[0] = px;
            at.m_vPos[2] = pz;
            // Two results are enough: one may be the request's own node, and a second would then
            // be another one.
            ZResult close[2];
            const int c = FindNodes(at, close, 2, 70, type);
            bool free = true;
            for (int i = 0; i < c; ++i)
                free = free && close[i].m_pNode == own;
            if (free) {
                MapLocation(p, goal);
                return true;
            }
        }
    }
    return false;
}

bool ZData::FindPath(PF4::ZPathRequest* request)
{
    PF4::ZPath* result = request->m_pResult;
    // The old block is released first, so it is available for the new path. FreePath does nothing
    // for a buffer outside the pools, hence the separate Clear. A failed search leaves the result
    // empty.
    FreePath(result);
    result->Clear();
    // A copy, because cutting and reserving move the goal while the request must keep its own.
    PF4::ZLocation goal = *request->m_pGoal;
    PF4::ZDataRef buffer[kSearchBuffer];
    PF4::ZPath local(buffer, kSearchBuffer);
    ZPathLink links[kWaypoints];
    int count = 0;
    bool found = false;
    if (request->m_fCutDistance != 0) {
        if (!FindPath(*request->m_pStart, goal, local, links, count, request->m_bAddGoal, request->m_lKeyMask))
            return false;
        const float cut = request->m_fCutDistance;
        // A negative distance counts from the end: a path of 500 with -50 is cut at 450. If the
        // path is shorter than the cut it stays whole, and its end becomes the goal.
        local.CutAtDistance(cut < 0 ? local.m_fCost + cut : cut);
        float end[3];
        local.GetEndPosition(end);
        MapLocation(end, goal);
        found = true;
    }
    // Bit 0 of the flags skips looking for a free place, yet the reservation is still moved to the
    // goal below.
    if (request->m_pReservation && !(request->m_bFlags & 1) && !ReserveGoal(*request, goal)) {
        result->Clear();
        return false;
    }
    if (found) {
        float end[3];
        local.GetEndPosition(end);
        // The reservation may have shifted the goal. The cut path then ends in the wrong place, so
        // a second search runs to the new goal.
        if (end[0] != goal.m_vPos[0] || end[1] != goal.m_vPos[1] || end[2] != goal.m_vPos[2]) {
            local.Clear();
            found = false;
        }
    }
    if (!found &&
        !FindPath(*request->m_pStart, goal, local, links, count, request->m_bAddGoal, request->m_lKeyMask))
        return false;
    // The reservation moves only once the path is stored. With no block free the call still
    // returns true, but the result is empty and the node stays where it was.
    if (AllocateBufferPath(local, result) && request->m_pReservation) {
        RemoveNode(request->m_pReservation);
        AddNode(request->m_pReservation, goal);
    }
    return true;
}

}  // namespace PF4RunTime
