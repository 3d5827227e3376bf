// Query kernels of the compiled collision octree: a flat array of 6-byte nodes and a flat array
// of 16-byte items with 16-bit bounds, in a quantised space of 0 to 65535 per axis whose root
// node is centred at 32768 with size 65536. The collision module converts world coordinates,
// fills the records and supplies the per-item callback; these kernels only walk the tree.
//
// The node and item arrays come from scene data: every index is checked against the counts in
// the recursion record, a node lists at most eight children, the walk descends at most
// kOctreeMaxDepth levels and visits at most as many nodes as the tree has, so a damaged tree
// ends the walk early instead of reading outside the arrays or looping.
#pragma once

#include <cstdint>

struct ZNodeCompiled {
    uint16_t m_uFlags;       // bits 0-2 octant in the parent (x, y, z positive), 3-14 item count, 15 last child
    uint16_t m_uFirstChild;  // 0 = no children
    uint16_t m_uFirstItem;
};
static_assert(sizeof(ZNodeCompiled) == 6);

struct ZItemCompiled {
    uint32_t m_uId;  // handed to the callback
    uint16_t m_uMin[3];
    uint16_t m_uMax[3];
};
static_assert(sizeof(ZItemCompiled) == 16);

struct SRecurseInfoCompiled;
// Returns non-zero when the item was hit (segment query; the box query ignores the result).
using OctreeItemCallback = int (*)(uint32_t id, SRecurseInfoCompiled* info);

// The fields of the collision module's recursion record that the kernels read.
struct SRecurseInfoCompiled {
    float m_fBestFraction;  // segment query limit; the callback lowers it on a closer hit
    OctreeItemCallback m_pCallback;
    const ZNodeCompiled* m_pNodes;
    const ZItemCompiled* m_pItems;
    uint32_t m_nNodes;  // entries of the node array
    uint32_t m_nItems;  // entries of the item array
};

// The box query as the collision module fills it.
struct CheckCubeAsm {
    int16_t m_iMinBiased[3];         // minimum - 32768
    int16_t m_iReserved0[2];
    int16_t m_iMaxBiased[3];         // byte 10: maximum + 1 - 32768
    int16_t m_iReserved1;
    uint16_t m_uMin[3];              // byte 18
    uint16_t m_uMaxPlusOne[3];       // byte 24
};
static_assert(sizeof(CheckCubeAsm) == 30);

// The segment query's own record, built by CheckLineOct.
struct SLineOct {
    SRecurseInfoCompiled* m_pInfo;
    float m_vStart[3];
    float m_vDelta[3];     // end - start
    int32_t m_iBounds[6];  // integer bounding box: minimum x, y, z, maximum x, y, z
    float m_fBestFraction;
    uint8_t m_bHit;
    uint32_t m_nVisited;   // nodes entered so far (bounded by the node count)
};

constexpr int kOctreeMaxDepth = 24;

// Reports every item whose bounds overlap the box.
void OctreeCompiled_CheckCube(SRecurseInfoCompiled* info, const CheckCubeAsm* query);
// Walks items front to back along the segment (start and end in quantised space; bounds are
// the segment's integer box biased by -32768). Returns 1 when the callback reported a hit.
int CheckLineOct(SRecurseInfoCompiled* info, const float* start, const float* end, const int* bounds);

void CheckCubeNode(SRecurseInfoCompiled* info, const CheckCubeAsm* query, uint32_t node, int cx, int cy, int cz,
                   int depth, uint32_t* visited);
void CheckNode(SLineOct* oct, uint32_t node, const float* centre, float size, int depth);
bool LineHitsBox(const SLineOct* oct, const float* min, const float* max, float* t);
