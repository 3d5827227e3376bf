// The mesh operations of the live collision module.
#include "engine/animphys/collisionps2.h"

#include <cmath>
#include <cstring>

#include "engine/animphys/impactinfo.h"
#include "engine/animphys/octreecompiled.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/primcontrolps2.h"
#include "engine/render/primhandles.h"
#include "engine/scene/basegeom.h"

namespace {

// Tests segments, boxes and ellipsoids against the triangles of mesh strips. A geom query walks
// the prim's mesh tree, whose callback turns an offset into a sub-strip id; the id is then
// unpacked into a small stack buffer and its triangles are tried in strip order. The collision
// bits of the prim decide against the caller's mask whether its triangles count at all. Other
// operations walk a chain of linked prims and unpack each one whole on the heap. Throughout,
// unpacked vertices are four floats wide with the position in the first three, and facing
// alternates from one strip triangle to the next.
constexpr unsigned kMaxSub = STempStripsUniqueId::kMaxVertices;

bool IsMeshKind(uint32_t prim)
{
    const uint16_t kind = PrimField<uint16_t>(prim, 2, 0xFFFF);
    return kind == 0 || kind == 6 || kind == 7;
}

// The strip-level record of a mesh tree walk.
struct SStripLine : SRecurseInfoCompiled {
    ZCollisionBase* m_pModule;
    SExtendedImpactInfo* m_pHit;
    const float* m_pStart;
    const float* m_pDir;
    bool m_bTwoSided;
    unsigned m_lMask;
};

int CalcStripLineCallBack(uint32_t offset, SRecurseInfoCompiled* info)
{
    auto* q = static_cast<SStripLine*>(info);
    const STempStripsUniqueId* id = q->m_pModule->SubStripAt(offset);
    if (!id || !q->m_pModule->CalcLineCollision(*q->m_pHit, *id, q->m_pStart, q->m_pDir, q->m_bTwoSided, q->m_lMask))
        return 0;
    // The shortened fraction is handed back to the walk, so its limit stays equal to that of the
    // shared hit.
    q->m_fBestFraction = q->m_pHit->m_fFraction;
    return 1;
}

// Triangle j of a strip with the winding of the id: the last two swapped when it is set.
void StripTriangle(const float* v, unsigned j, bool winding, const float** a, const float** b, const float** c)
{
    *a = v + 4 * j;
    *b = v + 4 * (j + 1);
    *c = v + 4 * (j + 2);
    // For j = 1 the corners are vertices 1, 2, 3, or 1, 3, 2 when winding is set. The first corner
    // stays in place; swapping the other two is enough to reverse the face.
    if (winding) {
        const float* t = *b;
        *b = *c;
        *c = t;
    }
}

}  // namespace

// Bits of 0 fail any mask, so prims of other kinds, kind 7 included, never collide by their own
// bits.
unsigned ZCollisionPS2::PrimColiBits(uint32_t prim)
{
    const uint16_t kind = PrimField<uint16_t>(prim, 2, 0xFFFF);
    return (kind == 0 || kind == 6) ? PrimField<uint8_t>(prim, 52) : 0;
}

// out must hold 4 * kMaxSub floats. The count is checked before anything is written, since callers
// pass fixed stack arrays of that size, and a partial unpack is reported as 0 so that no caller
// reads unset vertices.
unsigned ZCollisionPS2::UnpackSubStrip(float* out, const STempStripsUniqueId& id)
{
    const unsigned n = id.Vertices();
    if (n < 3 || n > kMaxSub)
        return 0;
    return ZPrimControlPS2::UnpackSubStrip(out, id.Prim(), id.Group(), id.First(), n) == static_cast<int>(n) ? n : 0;
}

// Unlike the base test, the mask is applied to the prim of each sub-strip reached, not to the
// geom. start and dir are in the geom's space, and hit.m_fFraction on entry limits the search.
int ZCollisionPS2::CalcLineCollision(SExtendedImpactInfo& hit, ZBaseGeom* geom, const float* start, const float* dir,
                                     bool twoSided, unsigned mask)
{
    if (!geom || !geom->m_lPrim || !IsMeshKind(geom->m_lPrim))
        return 0;
    const ZOctreeCompiled* tree = GetPrimMeshTree(geom->m_lPrim);
    if (!tree)
        return 0;
    SStripLine q{};
    q.m_fBestFraction = hit.m_fFraction;
    q.m_pCallback = CalcStripLineCallBack;
    q.m_pModule = this;
    q.m_pHit = &hit;
    q.m_pStart = start;
    q.m_pDir = dir;
    q.m_bTwoSided = twoSided;
    q.m_lMask = mask;
    const float end[3] = {start[0] + dir[0], start[1] + dir[1], start[2] + dir[2]};
    if (!tree->CheckLinesegment(&q, start, end))
        return 0;
    hit.m_pRecord = geom;
    return 1;
}

int ZCollisionPS2::CalcLineCollision(SExtendedImpactInfo& hit, const STempStripsUniqueId& id, const float* start,
                                     const float* dir, bool twoSided, unsigned mask)
{
    if (!(PrimColiBits(id.Prim()) & mask))
        return 0;
    float v[4 * kMaxSub];
    const unsigned n = UnpackSubStrip(v, id);
    if (n == 0)
        return 0;
    bool winding = id.Flipped();
    int found = -1;
    // Starting from the fraction already in hit means only a nearer triangle is accepted, and on a
    // tie the earlier one stays. hit is therefore untouched when 0 is returned.
    float best = hit.m_fFraction;
    for (unsigned j = 0; j + 2 < n; ++j, winding = !winding) {
        const float *a, *b, *c;
        StripTriangle(v, j, winding, &a, &b, &c);
        float t;
        // The range check confines the hit to the segment, from start at 0 to start + dir at 1.
        if (!IntersectTriangleAndLine(start, dir, a, b, c, t, twoSided) || !(t >= 0.0f && t <= 1.0f) || !(t < best))
            continue;
        best = t;
        found = static_cast<int>(j);
        std::memcpy(hit.m_Triangle, a, 12);
        std::memcpy(hit.m_Triangle + 3, b, 12);
        std::memcpy(hit.m_Triangle + 6, c, 12);
    }
    if (found < 0)
        return 0;
    hit.m_fFraction = best;
    hit.m_lTriangle = static_cast<uint32_t>(found);
    for (int k = 0; k < 3; ++k)
        hit.m_vHit[k] = start[k] + dir[k] * best;
    hit.m_lStripId[0] = (static_cast<uint32_t>(found) << 16) | 3;
    hit.m_lStripId[1] = id.Prim();
    return 1;
}

int ZCollisionPS2::CalcLineCollision(SExtendedImpactInfo& hit, uint32_t prim, const float* start, const float* dir,
                                     bool twoSided, unsigned mask)
{
    const int vertices = ZPrimControlPS2::StripVertexCount(prim);
    // Only the vertex count is set in the first word, leaving its group, first-vertex and winding
    // bits clear: the id names the start of group 0. The size limits of UnpackSubStrip apply to it
    // as well.
    const STempStripsUniqueId id{{static_cast<uint32_t>(vertices) & 0xFFFFu, prim}};
    return CalcLineCollision(hit, id, start, dir, twoSided, mask);
}

bool ZCollisionPS2::CheckSubStripLineCollision(const float* vertices, unsigned count, bool flipped,
                                               const float* start, const float* dir, bool twoSided)
{
    bool winding = flipped;
    // Stops at the first triangle that is hit, so it cannot tell which is nearest. Writing j + 2 <
    // count rather than subtracting from the unsigned count keeps counts of 0 and 1 from wrapping.
    for (unsigned j = 0; j + 2 < count; ++j, winding = !winding) {
        const float *a, *b, *c;
        StripTriangle(vertices, j, winding, &a, &b, &c);
        float t;
        if (IntersectTriangleAndLine(start, dir, a, b, c, t, twoSided))
            return true;
    }
    return false;
}

bool ZCollisionPS2::CheckLineCollision(const STempStripsUniqueId& id, const float* start, const float* dir,
                                       bool twoSided, unsigned mask)
{
    if (!(PrimColiBits(id.Prim()) & mask))
        return false;
    float v[4 * kMaxSub];
    const unsigned n = UnpackSubStrip(v, id);
    return n && CheckSubStripLineCollision(v, n, id.Flipped(), start, dir, twoSided);
}

unsigned ZCollisionPS2::GetColiBits(const STempStripsUniqueId& id)
{
    return PrimColiBits(id.Prim());
}

// Appends the sub-strip's triangles that may touch a box, in the box's space, as a raw strip, and
// returns the place for the next one. When nothing is kept, strip comes back unchanged and nothing
// has been written. The buffer must have room for the worst case: 17 vertices give 15 triangles,
// or 540 bytes of corners after the header. The components of halfSize are divisors and must not
// be 0.
char* ZCollisionPS2::GetStripVerticesFromId(char* strip, const STempStripsUniqueId& id, unsigned mask,
                                            const float* matrix, const float* position, const float* halfSize)
{
    if (!(PrimColiBits(id.Prim()) & mask))
        return strip;
    float v[4 * kMaxSub];
    const unsigned n = UnpackSubStrip(v, id);
    if (n == 0)
        return strip;
    float local[kMaxSub][3];
    unsigned code[kMaxSub];
    for (unsigned i = 0; i < n; ++i) {
        const float d[3] = {v[4 * i] - position[0], v[4 * i + 1] - position[1], v[4 * i + 2] - position[2]};
        vmtmul(local[i], d, matrix);
        code[i] = 0;
        for (int k = 0; k < 3; ++k) {
            const float r = local[i][k] / halfSize[k];
            if (r > 1.0f)
                code[i] |= 1u << (2 * k);
            else if (r < -1.0f)
                code[i] |= 2u << (2 * k);
        }
    }
    float* out = reinterpret_cast<float*>(strip + ZRawStrip::kVerticesAt);
    uint32_t triangles = 0;
    // A sub-strip that begins at an odd vertex of its strip has its first triangle reversed (the
    // id's winding bit), as the line test reads it: the list keeps every triangle's face the same.
    for (unsigned j = 0; j + 2 < n; ++j) {
        // A shared bit means all three corners lie beyond the same face, so the triangle cannot
        // touch the box. One that passes may still miss it.
        if (code[j] & code[j + 1] & code[j + 2])
            continue;
        // In a flipped strip, triangle 0 is written as 0, 2, 1 and triangle 1 as 1, 2, 3.
        const bool reversed = (j % 2 != 0) != id.Flipped();
        const unsigned order[3] = {j, reversed ? j + 2 : j + 1, reversed ? j + 1 : j + 2};
        for (unsigned corner : order) {
            std::memcpy(out, local[corner], 12);
            out += 3;
        }
        ++triangles;
    }
    if (triangles == 0)
        return strip;
    ZRawStrip head;
    // The header is read back first so that fields not set below keep what the buffer already
    // held.
    std::memcpy(&head, strip, sizeof(head));
    head.m_iCount = static_cast<int32_t>(triangles | ZRawStrip::kListBit);
    head.m_lPad = 0;
    head.m_lHeader[0] = id.m_lWord[0];
    head.m_lHeader[1] = id.m_lWord[1];
    std::memcpy(strip, &head, sizeof(head));
    return reinterpret_cast<char*>(out);
}

// Returns one node per unpacked prim of the chain, the last prim first, linked through
// m_pPrevious; null when there is none. The nodes and their four arrays are allocated with new and
// pass to the caller. A prim that has no groups or does not unpack fully is left out.
SPrimStripList* ZCollisionPS2::GetStripsFromPrim(uint32_t prim)
{
    const uint16_t kind = PrimField<uint16_t>(prim, 2, 0xFFFF);
    if (!PrimBlock(prim) || (kind != 0 && kind != 6))
        return nullptr;
    SPrimStripList* last = nullptr;
    uint32_t steps = 0;
    // The next prim is read from byte 8, and the step limit ends the walk even if the chain loops
    // back on itself.
    for (uint32_t p = prim; p && PrimBlock(p) && steps < kPrimChainLimit; p = PrimField<uint32_t>(p, 8), ++steps) {
        const unsigned groups = ZPrimControlPS2::StripGroupCount(p);
        const int vertices = ZPrimControlPS2::StripVertexCount(p);
        if (groups == 0 || vertices <= 0)
            continue;
        float* unpacked = new float[4 * static_cast<size_t>(vertices)];
        if (ZPrimControlPS2().UnpackVertices(unpacked, p, vertices) != vertices) {
            delete[] unpacked;
            continue;
        }
        auto* list = new SPrimStripList{};
        list->m_pPrevious = last;
        list->m_lVertices = static_cast<uint32_t>(vertices);
        list->m_lColiBits = PrimColiBits(p);
        list->m_pPositions = new float[3 * static_cast<size_t>(vertices)];
        list->m_pIds = new STempStripsUniqueId[static_cast<size_t>(vertices)];
        for (int i = 0; i < vertices; ++i) {
            std::memcpy(list->m_pPositions + 3 * i, unpacked + 4 * i, 12);
            list->m_pIds[i] = {{0, p}};
        }
        delete[] unpacked;
        uint32_t strips = 0;
        // The strips are counted first because the length array is sized before it is filled.
        for (unsigned g = 0; g < groups; ++g) {
            ZPrimControlPS2::SStripGroup group;
            if (ZPrimControlPS2::GetStripGroup(p, g, group))
                strips += group.m_lStrips;
        }
        list->m_pLengths = new uint32_t[strips ? strips : 1];
        uint32_t s = 0, vertex = 0;
        for (unsigned g = 0; g < groups; ++g) {
            ZPrimControlPS2::SStripGroup group;
            if (!ZPrimControlPS2::GetStripGroup(p, g, group))
                continue;
            // first restarts with each group because ids number vertices within their group, while
            // vertex runs on through the whole prim.
            uint32_t first = 0;
            for (uint32_t k = 0; k < group.m_lStrips && s < strips; ++k, ++s) {
                const uint32_t length = group.m_pLengths ? group.m_pLengths[k] : group.m_lVertices;
                list->m_pLengths[s] = length;
                for (uint32_t t = 0; t < length && vertex < list->m_lVertices; ++t, ++vertex) {
                    // Group 1, first 4 and t = 3 give 0x81070000: group in bits 24 and up, vertex
                    // 7 from bit 16, top bit set for an odd place in the strip. The mask keeps the
                    // vertex number out of the group bits.
                    list->m_pIds[vertex].m_lWord[0] =
                        (g << 24) | (((first + t) & 0xFFu) << 16) | (t % 2 ? 0x80000000u : 0u);
                }
                first += length;
            }
        }
        list->m_lStrips = s;
        last = list;
    }
    return last;
}

bool ZCollisionPS2::CheckSphereCollision(uint32_t prim, unsigned mask, const float* centre, const float* matrix,
                                         const float* radii)
{
    if (radii[0] == 0.0f || radii[1] == 0.0f || radii[2] == 0.0f)
        return false;
    // Rows x (6-8), y (3-5), z (0-2) scaled by the reciprocal radii: the ellipsoid becomes the
    // unit sphere.
    float m[9];
    std::memcpy(m, matrix, sizeof(m));
    for (int k = 0; k < 3; ++k) {
        m[6 + k] /= radii[0];
        m[3 + k] /= radii[1];
        m[k] /= radii[2];
    }
    uint32_t steps = 0;
    for (uint32_t p = prim; p && PrimBlock(p) && steps < kPrimChainLimit; p = PrimField<uint32_t>(p, 8), ++steps) {
        if (!(PrimColiBits(p) & mask))
            continue;
        const int vertices = ZPrimControlPS2::StripVertexCount(p);
        if (vertices <= 0)
            continue;
        float* v = new float[4 * static_cast<size_t>(vertices)];
        const int n = ZPrimControlPS2().UnpackVertices(v, p, vertices);
        // A touch ends the loops through this flag instead of returning, so the vertex array is
        // freed on that path too.
        bool touched = false;
        uint32_t at = 0;
        const unsigned groups = ZPrimControlPS2::StripGroupCount(p);
        for (unsigned g = 0; g < groups && !touched; ++g) {
            ZPrimControlPS2::SStripGroup group;
            if (!ZPrimControlPS2::GetStripGroup(p, g, group)) {
                at += group.m_lVertices;
                continue;
            }
            for (uint32_t k = 0; k < group.m_lStrips && !touched; ++k) {
                const uint32_t length = group.m_pLengths ? group.m_pLengths[k] : group.m_lVertices;
                // Triangles never span two strips: lengths 5 and 4 give three triangles from
                // vertex 0 and two from vertex 5.
                for (uint32_t j = 0; j + 2 < length && at + j + 2 < static_cast<uint32_t>(n); ++j) {
                    if (PolySphColl(centre, m, v + 4 * (at + j), v + 4 * (at + j + 1), v + 4 * (at + j + 2))) {
                        touched = true;
                        break;
                    }
                }
                at += length;
            }
        }
        delete[] v;
        if (touched)
            return true;
    }
    return false;
}

// Drops the axis where the normal is largest and works in the other two, so the projected triangle
// does not collapse. Either winding works, because the sides are compared with each other and not
// with a fixed sign.
bool CheckCutInside1(const float* triangle, const float* normal, const float* point)
{
    int axis = 0;
    for (int k = 1; k < 3; ++k) {
        if (std::fabs(normal[k]) > std::fabs(normal[axis]))
            axis = k;
    }
    const int u = axis == 0 ? 1 : 0, w = axis == 2 ? 1 : 2;
    float sign = 0.0f;
    for (int e = 0; e < 3; ++e) {
        const float* a = triangle + 3 * e;
        const float* b = triangle + 3 * ((e + 1) % 3);
        // For corners (0,0), (4,0), (0,4) the point (1,1) gives 4, 8, 4 and is inside; (3,3) gives
        // 12, then -8, and is outside.
        const float side = (b[u] - a[u]) * (point[w] - a[w]) - (b[w] - a[w]) * (point[u] - a[u]);
        // A point on an edge's line has no side there and is left to the other edges, so the
        // border counts as inside.
        if (side == 0.0f)
            continue;
        if (sign == 0.0f)
            sign = side;
        else if ((side > 0.0f) != (sign > 0.0f))
            return false;
    }
    return true;
}
