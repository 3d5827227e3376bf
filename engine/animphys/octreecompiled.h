// A compiled octree used in place over loaded scene data: the tree's bytes, its scale and its
// origin. Queries over it belong to the collision module; the tree group only loads, keeps and
// writes it back.
#pragma once

#include <cstddef>
#include <cstdint>

class ZOctreeCompiled {
public:
    ZOctreeCompiled(const uint8_t* data, uint32_t size) : m_pData(data), m_lSize(size) {}
    void SetScale(float scale) { m_fScale = scale; }
    void SetOrigin(const float* origin)
    {
        for (int k = 0; k < 3; ++k)
            m_vOrigin[k] = origin[k];
    }
    // Object numbers map to themselves: nothing to rewrite.
    void RemapIdentity() {}

    const uint8_t* m_pData;
    uint32_t m_lSize;
    float m_fScale = 1.0f;
    float m_vOrigin[3] = {};
};
