// CQuadtree: the dynamic tree of a tree group, holding the moving objects below it, each with a
// box in the tree's quantised space (q = (w - origin) * scale + 32768, 0 to 65535 per axis).
// Queries call the recursion record's callback with the id of every object found.
//
// This version keeps its objects in one list and answers every query by testing each object:
// the results are those of the node walk, without its speed.
#pragma once

#include <cstdint>

#include "engine/foundation/octreekernel.h"

class CQuadtree;

// One object of a quadtree, allocated alone.
class CQuadtreeObj {
public:
    CQuadtreeObj* m_pNext = nullptr;
    CQuadtreeObj* m_pPrev = nullptr;
    uint32_t m_lId = 0;
    uint16_t m_nMin[3] = {};
    uint16_t m_nMax[3] = {};
    CQuadtree* m_pTree = nullptr;  // the tree holding it
};

class CQuadtree {
public:
    // capacity: the number of objects the tree is meant for (the node walk sizes its pool by it).
    explicit CQuadtree(unsigned capacity);
    // Frees the objects still held.
    ~CQuadtree();
    CQuadtree(const CQuadtree&) = delete;
    CQuadtree& operator=(const CQuadtree&) = delete;

    void SetOrigin(const float* origin);
    void SetScale(float scale) { m_fScale = scale; }
    const float* GetOrigin() const { return m_vOrigin; }
    float GetScale() const { return m_fScale; }
    int Count() const { return m_nObjects; }
    unsigned Capacity() const { return m_nCapacity; }

    // World boxes: the minimum quantised by truncation, the maximum by truncation + 1.
    CQuadtreeObj* AddMinMax(const float* min, const float* max, uint32_t id);
    void Move(CQuadtreeObj* object, const float* min, const float* max);
    // Unlinks and frees the object. An object of another tree is left alone.
    void Delete(CQuadtreeObj* object);

    // Every object whose box overlaps the world box (widened by one quantised unit below and
    // two above, as the node walk does).
    void CheckCube(SRecurseInfoCompiled* info, const float* min, const float* max);
    // Every object whose box the segment a to b crosses; 1 when a callback answered non-zero.
    int CheckLinesegment(SRecurseInfoCompiled* info, const float* a, const float* b);
    void GetEverything(SRecurseInfoCompiled* info);

    // Quantised position of a world coordinate on one axis (truncated, not clamped).
    int Quantise(float w, int axis) const;

private:
    void Store(CQuadtreeObj* object, const float* min, const float* max);

    CQuadtreeObj* m_pFirst = nullptr;
    int m_nObjects = 0;
    unsigned m_nCapacity;
    float m_fScale = 0.125f;
    float m_vOrigin[3] = {};
};
