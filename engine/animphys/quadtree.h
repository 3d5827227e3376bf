// CQuadtree: the dynamic tree of a tree group, holding the moving objects below it, each with a
// box in the tree's quantised space (q = (w - origin) * scale + 32768, 0 to 65535 per axis).
// A loose quadtree over x and z: nodes come from a fixed pool and are addressed by 16-bit
// indices (0 = none; the root is element 0); an object lives in the node whose cell suits its
// largest extent, in a doubly linked list. Queries call the recursion record's callback with
// the id of every object found; a callback may delete the object it is given.
#pragma once

#include <cstdint>

#include "engine/foundation/mempool.h"
#include "engine/foundation/octreekernel.h"

class CQuadtree;
class CNodeQuad;

// One object of a quadtree, allocated alone.
class CQuadtreeObj {
public:
    CQuadtreeObj* m_pNext = nullptr;
    CQuadtreeObj* m_pPrev = nullptr;
    uint32_t m_lId = 0;
    uint16_t m_nMin[3] = {};
    uint16_t m_nMax[3] = {};
    CNodeQuad* m_pNode = nullptr;  // the node holding it, null while detached
    CQuadtree* m_pTree = nullptr;  // the tree it belongs to
};

// One node: children 0 (-x, -z), 1 (+x, -z), 2 (-x, +z), 3 (+x, +z) as pool indices.
class CNodeQuad {
public:
    void Init(CMemPool* pool, int parent);
    void Attach(CQuadtreeObj* object);
    void Detach(CQuadtreeObj* object);
    bool IsEmpty() const;

    uint16_t m_nChild[4];
    uint16_t m_nParent;
    int16_t m_nDepth;
    CQuadtreeObj* m_pFirst;
};

class CQuadtree {
public:
    // capacity: nodes in the pool (1 to 65,536), the root being the first.
    explicit CQuadtree(unsigned capacity);
    // Frees the pool and the objects still held.
    ~CQuadtree();
    CQuadtree(const CQuadtree&) = delete;
    CQuadtree& operator=(const CQuadtree&) = delete;

    void SetOrigin(const float* origin);
    void SetScale(float scale) { m_fScale = scale; }
    const float* GetOrigin() const { return m_vOrigin; }
    float GetScale() const { return m_fScale; }
    int Count() const { return m_nObjects; }
    unsigned Capacity() const { return m_Pool.m_lCount; }
    unsigned NodesInUse() const { return m_Pool.InUse(); }

    // World boxes: the minimum quantised by truncation, the maximum by truncation + 1. A box
    // not wholly inside the range is shifted (extents kept) so that its maximum is 65535.
    CQuadtreeObj* AddMinMax(const float* min, const float* max, uint32_t id);
    CQuadtreeObj* AddMinMax(int minX, int minY, int minZ, int maxX, int maxY, int maxZ, uint32_t id);
    // A move clamps the new box into the range.
    void Move(CQuadtreeObj* object, const float* min, const float* max);
    void Move(CQuadtreeObj* object, const int* min, const int* max);
    // Unlinks and frees the object, and the nodes left empty. An object of another tree is
    // left alone.
    void Delete(CQuadtreeObj* object);
    void Detach(CQuadtreeObj* object);
    CQuadtreeObj* CreateObject(uint32_t id);

    static int GetDepth(int extent);
    CNodeQuad* Node(unsigned index) const { return reinterpret_cast<CNodeQuad*>(m_Pool.m_pItems + index * m_Pool.Stride()); }
    unsigned IndexOf(const CNodeQuad* node) const
    {
        return static_cast<unsigned>((reinterpret_cast<const uint8_t*>(node) - m_Pool.m_pItems) / m_Pool.Stride());
    }

    // Objects whose box overlaps the world box widened by one quantised unit below and two
    // above; a child whose loose square the query covers on x and z is reported whole.
    void CheckCube(SRecurseInfoCompiled* info, const float* min, const float* max);
    void CheckCube(SRecurseInfoCompiled* info, int minX, int minY, int minZ, int maxX, int maxY, int maxZ);
    // Objects whose box the segment a to b crosses; 1 when a callback answered non-zero.
    int CheckLinesegment(SRecurseInfoCompiled* info, const float* a, const float* b);
    void GetEverything(SRecurseInfoCompiled* info);

    // Quantised position of a world coordinate on one axis (truncated, not clamped).
    int Quantise(float w, int axis) const;

private:
    void Place(CQuadtreeObj* object);
    CNodeQuad* ChildFor(CNodeQuad* node, int quadrant, bool allocate);
    void DeleteEmpty(CNodeQuad* node);
    bool DeleteEmptySingle(CNodeQuad* node);
    void CheckCubeNode(SRecurseInfoCompiled* info, CNodeQuad* node, const int* lo, const int* hi, int cx, int cz);
    void GetObjects(SRecurseInfoCompiled* info, CNodeQuad* node);
    int CheckLineNode(SRecurseInfoCompiled* info, CNodeQuad* node, const float* s, const float* d, float cx, float cz);
    void FreeObjects(CNodeQuad* node);

    CMemPool m_Pool;
    int m_nObjects = 0;
    float m_fScale = 0.125f;
    float m_vOrigin[3] = {};
};

// The record's segment against a square on x and z (slab test); true with the entry fraction
// when the segment enters it within its length.
bool Line2D_VS_AABB(float minX, float minZ, float maxX, float maxZ, const float* start, const float* delta,
                    float* fraction);
