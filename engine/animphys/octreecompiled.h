// A compiled octree used in place over loaded scene data: the tree's bytes, its scale and its
// origin. The data starts with the byte offset of its object table (u32), the origin (three
// floats) and the scale (float), then the node array; the object table holds 16-byte entries
// (u32 id, three u16 minima, three u16 maxima, quantised) up to the end of the data.
//
// Queries here test every object of the table instead of walking the nodes: the results are
// those of the walk, without its speed. An object table that does not fit the data holds no
// objects.
#pragma once

#include <cstddef>
#include <cstdint>

struct SRecurseInfoCompiled;

class ZOctreeCompiled {
public:
    static constexpr uint32_t kNodesAt = 20;
    static constexpr uint32_t kObjectBytes = 16;

    ZOctreeCompiled(const uint8_t* data, uint32_t size);
    void SetScale(float scale) { m_fScale = scale; }
    void SetOrigin(const float* origin)
    {
        for (int k = 0; k < 3; ++k)
            m_vOrigin[k] = origin[k];
    }
    // Object numbers map to themselves: nothing to rewrite.
    void RemapIdentity() {}

    uint32_t ObjectCount() const { return m_nObjects; }
    uint32_t ObjectId(uint32_t index) const;
    // Calls the callback with every object whose box overlaps the world box min..max: on each
    // axis the object's minimum is not above the query's maximum and the query's minimum is
    // below the object's maximum. Nothing when the box lies wholly outside the tree.
    void CheckCube(SRecurseInfoCompiled* info, const float* min, const float* max) const;
    // Compiled trees are never changed at run time.
    void Delete(void* /*entry*/, int /*flag*/) {}
    void Move(void* /*entry*/, const float* /*min*/, const float* /*max*/) {}

    const uint8_t* m_pData;
    uint32_t m_lSize;
    float m_fScale = 1.0f;
    float m_vOrigin[3] = {};

private:
    const uint8_t* m_pObjects = nullptr;
    uint32_t m_nObjects = 0;
};
