// The navigation runtime's location queries: which component and graph a point lies in, ground
// heights, mapping onto components, component floods and the graph outline corners.
#include "engine/actors/pf4data.h"

#include <cmath>
#include <limits>

namespace PF4RunTime {

namespace {

// Start value for the nearest searches, so the first finite distance found replaces it.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

float Dist3(const float* a, const float* b)
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// Descends until the index turns negative and returns that leaf code undecoded, because component
// trees and height trees encode their leaves differently. A root that is already negative comes
// back unchanged.
int ZData::WalkTree(const ZTreeNode* nodes, int root, float x, float z) const
{
    int i = root;
    while (i >= 0) {
        const ZTreeNode& n = nodes[i];
        // A point exactly on the dividing line takes child 1: with normal (1, 0) and distance 10,
        // x = 10 goes to child 1 and x = 9 to child 0.
        i = n.m_fD <= n.m_fNx * x + n.m_fNz * z ? n.m_aChild[1] : n.m_aChild[0];
    }
    return i;
}

int ZGraph::GetComponent(const ZData& data, float x, float z) const
{
    if (m_iTreeRoot == -1)
        return -1;
    const int v = data.WalkTree(data.ComponentTree(), m_iTreeRoot, x, z);
    // Leaf -1 means no component here. Other leaves hold component c as -c - 2, so leaf -2 gives
    // component 0 and leaf -7 gives component 5.
    return v == -1 ? -1 : -v - 2;
}

float ZData::ComponentHeight(int component, float x, float z)
{
    return Height(component, x, z);
}

// Returns 0 both for an index out of range and for a component without a height tree, so callers
// cannot tell these from a real height of 0.
float ZData::Height(int component, float x, float z) const
{
    if (component < 0 || component >= m_aCount[3])
        return 0;
    const int root = m_pComponents[component].m_iHeightRoot;
    if (root < 0)
        return 0;
    // Height leaves hold the bitwise complement of a plane index: -1 is plane 0 and -4 is plane 3.
    const ZPlane& p = m_pPlanes[~WalkTree(m_pHeightTree, root, x, z)];
    return p.m_fC + p.m_fA * x + p.m_fB * z;
}

// The lowest-numbered graph wins when several match. Height counts only in the box test, whose
// faces belong to the box, so a point well above the surface still matches while the box holds it.
bool ZData::GetGraphAndComponent(const float* pos, int& graph, int& component) const
{
    for (int g = 0; g < m_aCount[4]; ++g) {
        const ZGraph& r = m_pGraphs[g];
        if (pos[0] < r.m_vMin[0] || pos[0] > r.m_vMax[0] || pos[1] < r.m_vMin[1] || pos[1] > r.m_vMax[1] ||
            pos[2] < r.m_vMin[2] || pos[2] > r.m_vMax[2])
            continue;
        const int c = r.GetComponent(*this, pos[0], pos[2]);
        if (c >= 0) {
            graph = g;
            component = c;
            return true;
        }
    }
    graph = component = -1;
    return false;
}

// A point over or under a component yields the spot at its own x and z, so dist is then purely
// vertical. Otherwise the nearest outline point is sought; if there is none the result is -1, dist
// is infinite and out is not written.
int ZGraph::GetClosestComponent(const ZData& data, const float* pos, float& dist, float* out) const
{
    const int tree = GetComponent(data, pos[0], pos[2]);
    if (tree >= 0) {
        out[0] = pos[0];
        out[1] = data.Height(tree, pos[0], pos[2]);
        out[2] = pos[2];
        dist = Dist3(pos, out);
        return tree;
    }
    int best = -1;
    dist = kInfinity;
    for (int c = m_iFirstComponent; c < m_iFirstComponent + m_iComponents; ++c) {
        const int n = data.Component(c).m_bEdges;
        for (int k = 0; k < n; ++k) {
            // An edge with a neighbour is interior to the mesh, so it cannot be the nearest way in
            // from outside.
            if (data.Edge(c, k).m_iNeighbour >= 0)
                continue;
            const ZCorner& a = data.EdgeCorner(c, k);
            const ZCorner& b = data.EdgeCorner(c, (k + 1) % n);
            const float ex = b.m_fX - a.m_fX, ez = b.m_fZ - a.m_fZ;
            const float len2 = ex * ex + ez * ez;
            // A zero-length edge keeps t at 0 to avoid dividing by zero. Clamping stops at the
            // corners: for an edge from x = 0 to x = 10, a point at x = 15 gives t = 1.5, which
            // becomes 1.
            float t = len2 > 0 ? ((pos[0] - a.m_fX) * ex + (pos[2] - a.m_fZ) * ez) / len2 : 0;
            t = t < 0 ? 0 : t > 1 ? 1 : t;
            const float p[3] = {a.m_fX + ex * t, a.m_fY + (b.m_fY - a.m_fY) * t, a.m_fZ + ez * t};
            const float d = Dist3(pos, p);
            if (d < dist) {
                dist = d;
                best = c;
                out[0] = p[0], out[1] = p[1], out[2] = p[2];
            }
        }
    }
    return best;
}

// Returns true only for a point over a component and within 200 of its height. A non-strict call
// may still fill graph and component while returning false, meaning near but not inside. out is
// written only in that second case.
bool ZData::GetClosestGraphAndComponent(const float* pos, float* out, int& graph, int& component, bool strict) const
{
    graph = component = -1;
    float bestDiff = kInfinity;
    for (int g = 0; g < m_aCount[4]; ++g) {
        const ZGraph& r = m_pGraphs[g];
        // Height is left out of this box test because the comparison below settles it. With
        // surfaces at 0 and 300 and a point at 120, the differences are 120 and 180, so the lower
        // one wins.
        if (!(pos[0] > r.m_vMin[0] && pos[0] < r.m_vMax[0] && pos[2] > r.m_vMin[2] && pos[2] < r.m_vMax[2]))
            continue;
        const int c = r.GetComponent(*this, pos[0], pos[2]);
        if (c < 0)
            continue;
        const float diff = std::fabs(Height(c, pos[0], pos[2]) - pos[1]);
        if (diff < bestDiff) {
            bestDiff = diff;
            graph = g;
            component = c;
        }
    }
    if (graph >= 0 && bestDiff < 200)
        return true;
    graph = component = -1;
    if (strict)
        return false;
    float best = 500;
    for (int g = 0; g < m_aCount[4]; ++g) {
        const ZGraph& r = m_pGraphs[g];
        bool near = true;
        // The margin only saves work; the limit that decides is the distance below 500. A point
        // 300 above a surface fails the first pass but can be accepted here with distance 300.
        for (int a = 0; a < 3; ++a)
            near = near && pos[a] >= r.m_vMin[a] - 400 && pos[a] <= r.m_vMax[a] + 400;
        if (!near)
            continue;
        float dist, point[3];
        const int c = r.GetClosestComponent(*this, pos, dist, point);
        if (c >= 0 && dist < best) {
            best = dist;
            graph = g;
            component = c;
            if (out)
                out[0] = point[0], out[1] = point[1], out[2] = point[2];
        }
    }
    return false;
}

// Stores the position as given, not the closest point found. When nothing is near, both indices
// are -1; a valid component with m_bInside 0 still has to be pulled in by MapInside.
bool ZData::MapLocation(const float* pos, PF4::ZLocation& location)
{
    float out[3];
    int graph, component;
    const bool inside = GetClosestGraphAndComponent(pos, out, graph, component, false);
    location.m_vPos[0] = pos[0], location.m_vPos[1] = pos[1], location.m_vPos[2] = pos[2];
    location.m_iGraph = static_cast<int16_t>(graph);
    location.m_iComponent = static_cast<int16_t>(component);
    location.m_bInside = inside ? 1 : 0;
    return inside;
}

// Accepts only points that are really inside, and leaves location untouched on failure.
bool ZData::MapValidLocation(const float* pos, PF4::ZLocation& location)
{
    float out[3];
    int graph, component;
    if (!GetClosestGraphAndComponent(pos, out, graph, component, true))
        return false;
    location.m_vPos[0] = pos[0], location.m_vPos[1] = pos[1], location.m_vPos[2] = pos[2];
    location.m_iGraph = static_cast<int16_t>(graph);
    location.m_iComponent = static_cast<int16_t>(component);
    location.m_bInside = 1;
    return true;
}

// Relies on graphs being ordered by first component. With first components 0, 10 and 25, component
// 12 passes for graphs 0 and 1, and the last match, 1, is kept.
void ZData::AssignGraph(PF4::ZLocation& location) const
{
    int graph = -1;
    for (int g = 0; g < m_aCount[4]; ++g)
        if (m_pGraphs[g].m_iFirstComponent <= location.m_iComponent)
            graph = g;
    location.m_iGraph = static_cast<int16_t>(graph);
}

bool ZData::PositionInside(const float* pos)
{
    int graph, component;
    return GetGraphAndComponent(pos, graph, component);
}

bool ZData::PointInsideComponent(int component, float x, float z) const
{
    const int n = m_pComponents[component].m_bEdges;
    for (int k = 0; k < n; ++k) {
        const ZCorner& a = EdgeCorner(component, k);
        const ZCorner& b = EdgeCorner(component, (k + 1) % n);
        // The interior lies on the non-negative side: for an edge running from (0, 0) towards +z,
        // that is x >= 0. Points on an edge count as inside. The test needs a convex component
        // with this winding and a valid index.
        if ((b.m_fZ - a.m_fZ) * (x - a.m_fX) - (b.m_fX - a.m_fX) * (z - a.m_fZ) < 0)
            return false;
    }
    return true;
}

bool ZData::MapInside(const PF4::ZLocation& location, PF4::ZLocation& out, bool /*flag*/)
{
    const int c = location.m_iComponent;
    if (location.m_iGraph == -1 || c < 0 || c >= m_aCount[3])
        return false;
    // The flag is taken at its word: the position is copied without being tested again.
    if (location.m_bInside) {
        out = location;
        out.m_bInside = 1;
        return true;
    }
    const float* p = location.m_vPos;
    float x = p[0], z = p[2];
    if (!PointInsideComponent(c, x, z)) {
        const int n = m_pComponents[c].m_bEdges;
        float best = kInfinity;
        for (int k = 0; k < n; ++k) {
            // If the component has no open edge, nothing is chosen and x and z stay as given.
            if (Edge(c, k).m_iNeighbour != -1)
                continue;
            const ZCorner& a = EdgeCorner(c, k);
            const ZCorner& b = EdgeCorner(c, (k + 1) % n);
            const float ex = b.m_fX - a.m_fX, ez = b.m_fZ - a.m_fZ;
            const float len2 = ex * ex + ez * ez;
            const float t = len2 > 0 ? ((p[0] - a.m_fX) * ex + (p[2] - a.m_fZ) * ez) / len2 : 0;
            float q[3];
            if (t < 0)
                q[0] = a.m_fX, q[1] = a.m_fY, q[2] = a.m_fZ;
            else if (t > 1)
                q[0] = b.m_fX, q[1] = b.m_fY, q[2] = b.m_fZ;
            else
                q[0] = a.m_fX + ex * t, q[1] = ComponentHeight(c, p[0], p[2]), q[2] = a.m_fZ + ez * t;
            // The height in q affects only this ranking; the stored height is computed later from
            // the chosen x and z.
            const float d = Dist3(p, q);
            if (d < best) {
                best = d;
                x = q[0];
                z = q[2];
            }
        }
    }
    out.m_iComponent = location.m_iComponent;
    out.m_iGraph = location.m_iGraph;
    out.m_bUser = location.m_bUser;
    out.m_iUser = location.m_iUser;
    out.m_vPos[0] = x;
    out.m_vPos[1] = ComponentHeight(c, x, z);
    out.m_vPos[2] = z;
    out.m_bInside = 1;
    return true;
}

bool ZData::MapOntoComponent(const PF4::ZLocation& location, PF4::ZLocation& out)
{
    if (m_aCount[3] == 0)
        return false;
    const float x = location.m_vPos[0], z = location.m_vPos[2];
    const int c = location.m_iComponent;
    if (!MapInside(location, out, true))
        return false;
    // A location flagged inside comes back from MapInside with its old height, so the height has
    // to be set here to put it on the surface.
    out.m_vPos[1] = ComponentHeight(c, x, z);
    return true;
}

// Tells whether the edge comes within radius, the limit included. Without height3d all heights are
// taken as 0, which makes the test purely horizontal.
bool ZData::EdgeWithin(int component, int k, const float* pos, float radius, bool height3d) const
{
    const int n = m_pComponents[component].m_bEdges;
    const ZCorner& a = EdgeCorner(component, k);
    const ZCorner& b = EdgeCorner(component, (k + 1) % n);
    const float ay = height3d ? a.m_fY : 0, by = height3d ? b.m_fY : 0, py = height3d ? pos[1] : 0;
    const float r2 = radius * radius;
    auto d2 = [&](float x, float y, float z) {
        return (x - pos[0]) * (x - pos[0]) + (y - py) * (y - py) + (z - pos[2]) * (z - pos[2]);
    };
    if (d2(a.m_fX, ay, a.m_fZ) <= r2 || d2(b.m_fX, by, b.m_fZ) <= r2)
        return true;
    const float e[3] = {b.m_fX - a.m_fX, by - ay, b.m_fZ - a.m_fZ};
    const float len2 = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
    if (len2 <= 0)
        return false;
    const float t = ((pos[0] - a.m_fX) * e[0] + (py - ay) * e[1] + (pos[2] - a.m_fZ) * e[2]) / len2;
    // The corners were tested above, so only the inner part of the edge is left. For an edge from
    // x = -10 to 10, a point 4 to the side and radius 5, both corners are too far, but t = 0.5
    // gives a distance of 4.
    return t > 0 && t < 1 && d2(a.m_fX + e[0] * t, ay + e[1] * t, a.m_fZ + e[2] * t) <= r2;
}

// A max below 1 is raised to 1, so out needs room for at least one entry.
int ZData::FindComponents(const PF4::ZLocation& location, int* out, int max, float radius)
{
    if (max < 1)
        max = 1;
    int written = 0;
    Flood(location, radius, kFloodStack, false, [&](int c) {
        out[written++] = c;
        return written < max;
    });
    return written;
}

// On entry count is the room in out, in corners of nine floats; on return it is the number
// written. An invalid graph gives 0.
void ZData::FindCornersInGraph(int graph, int& count, float* out)
{
    const int room = count;
    count = 0;
    if (graph < 0 || graph >= m_aCount[4])
        return;
    const ZGraph& g = m_pGraphs[graph];
    const int n = g.m_iPoints - g.m_iGates;
    for (int i = 0; i < n && count < room; ++i) {
        const ZCorner& prev = m_pCorners[g.m_iFirstCorner + (i + n - 1) % n];
        const ZCorner& cur = m_pCorners[g.m_iFirstCorner + i];
        const ZCorner& next = m_pCorners[g.m_iFirstCorner + (i + 1) % n];
        const float e1[2] = {cur.m_fX - prev.m_fX, cur.m_fZ - prev.m_fZ};
        const float e2[2] = {next.m_fX - cur.m_fX, next.m_fZ - cur.m_fZ};
        const float l1 = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1]);
        const float l2 = std::sqrt(e2[0] * e2[0] + e2[1] * e2[1]);
        if (l1 <= 0 || l2 <= 0)
            continue;
        const float dot = (e1[0] * e2[0] + e1[1] * e2[1]) / (l1 * l2);
        const float crossY = e1[1] * e2[0] - e1[0] * e2[1];
        // Keeps turns within about 8.6 degrees of a right angle, with at least one side longer
        // than 60 and turning one way only: +x followed by +z gives a negative crossY and stays,
        // +z followed by +x is dropped.
        if (std::fabs(dot) >= 0.15f || (l1 <= 60 && l2 <= 60) || crossY >= 0)
            continue;
        float* o = out + 9 * count++;
        o[0] = cur.m_fX, o[1] = cur.m_fY, o[2] = cur.m_fZ;
        // The position is followed by the unit perpendiculars of both sides. For +x followed by +z
        // they are (0, 0, 1) and (-1, 0, 0).
        o[3] = -e1[1] / l1, o[4] = 0, o[5] = e1[0] / l1;
        o[6] = -e2[1] / l2, o[7] = 0, o[8] = e2[0] / l2;
    }
}

}  // namespace PF4RunTime
