// A compiled octree used in place over loaded scene data: a loose octree over 16-bit quantised
// coordinates. The data starts with the byte offset of its object table (u32), the origin (three
// floats) and the scale (float), then the node array (6-byte ZNodeCompiled, node 0 the root);
// the object table holds 16-byte entries (u32 id, three u16 minima, three u16 maxima) up to the
// end of the data.
//
// The data comes from scene files: a tree is checked once when it is made (every node reached
// at most once from the root, depth at most 16, child and object ranges inside their arrays,
// object ids as the tree's kind requires). A tree that fails the check logs one line and
// answers nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/octreekernel.h"

// The interface every octree of the engine offers.
class ZOctreeFuskeBaseKlasse {
public:
    virtual ZOctreeFuskeBaseKlasse* lort() { return this; }
    virtual ~ZOctreeFuskeBaseKlasse() = default;
};

// An octree with its quantisation: q = (w - origin) * scale + 32768 on each axis.
class ZOctree : public ZOctreeFuskeBaseKlasse {
public:
    virtual void* AddMinMax(const float* /*min*/, const float* /*max*/, uint32_t /*id*/) { return nullptr; }
    virtual void Move(void* /*entry*/, const float* /*min*/, const float* /*max*/) {}
    virtual void Delete(void* /*entry*/, int /*flag*/) {}
    virtual void* Compile() { return nullptr; }

    void SetScale(float scale) { m_fScale = scale; }
    void SetOrigin(const float* origin)
    {
        for (int k = 0; k < 3; ++k)
            m_vOrigin[k] = origin[k];
    }
    void GetOrigin(float* out) const
    {
        for (int k = 0; k < 3; ++k)
            out[k] = m_vOrigin[k];
    }

    float m_vOrigin[3] = {};
    float m_fScale = 1.0f;
};

// What the object ids of a tree must name, checked when the tree is made.
enum class EOctreeIds : uint8_t {
    kAny,          // geom refs of bound trees, offsets into a table loaded later
    kRoomRecords,  // byte offsets of 84-byte room box records inside the tree data
};

class ZOctreeCompiled : public ZOctree {
public:
    static constexpr uint32_t kNodesAt = 20;
    static constexpr uint32_t kObjectBytes = 16;
    static constexpr uint32_t kNodeBytes = 6;
    static constexpr int kMaxDepth = 16;
    static constexpr uint32_t kRoomRecordBytes = 84;

    // Takes the data (size bytes) and its own origin and scale; checks it (see above).
    ZOctreeCompiled(const uint8_t* data, uint32_t size, EOctreeIds ids = EOctreeIds::kAny);
    ~ZOctreeCompiled() override;
    ZOctreeCompiled(const ZOctreeCompiled&) = delete;
    ZOctreeCompiled& operator=(const ZOctreeCompiled&) = delete;

    // Checks a tree's data; false with the reason in `why` (a static text) when it fails.
    static bool Validate(const uint8_t* data, uint32_t size, EOctreeIds ids, const char** why);

    bool IsValid() const { return m_bValid; }
    // From now on the tree answers nothing (its ids failed a later check).
    void Disable() { m_bValid = false; }
    const uint8_t* GetTreeDataPtr() const { return m_pData; }
    const ZNodeCompiled* GetBasePtrNodes() const;
    const ZItemCompiled* GetBasePtrObjects() const;
    uint32_t NodeCount() const { return m_bValid ? m_nNodes : 0; }
    uint32_t ObjectCount() const { return m_bValid ? m_nObjects : 0; }
    uint32_t ObjectId(uint32_t index) const;
    const ZItemCompiled* Object(uint32_t index) const;

    // Replaces every object id by f(id), in the tree data.
    virtual void RemapObjects(uint32_t (*f)(uint32_t id));
    // Objects whose box the segment start..end touches, near nodes first, stopping at the
    // record's best fraction (fractions along start..end); 1 when a callback answered non-zero.
    virtual int CheckLinesegment(SRecurseInfoCompiled* info, const float* start, const float* end) const;
    // Objects whose box overlaps the world box min..max (object min <= query max, query min <
    // object max, quantised). Nothing when the box lies wholly outside the tree.
    virtual void CheckCube(SRecurseInfoCompiled* info, const float* min, const float* max) const;
    virtual void GetEverything(SRecurseInfoCompiled* info) const;
    // Objects whose box holds the point, bounds inclusive.
    virtual void CheckPoint(SRecurseInfoCompiled* info, const float* point) const;
    virtual void PostSave() {}

    // Object ids are already in their run-time form: nothing to rewrite.
    void RemapIdentity() {}

    // Quantised coordinate of a world value on one axis, truncated, far values held at +-2^30.
    long Quantise(float w, int axis) const;
    float QuantiseFloat(float w, int axis) const { return (w - m_vOrigin[axis]) * m_fScale + 32768.0f; }

    const uint8_t* m_pData;
    uint32_t m_lSize;

private:
    void Bind(SRecurseInfoCompiled* info) const;
    void PointNode(SRecurseInfoCompiled* info, uint32_t node, const long* q, const long* centre, int depth) const;
    void EverythingNode(SRecurseInfoCompiled* info, uint32_t node, uint32_t (*remap)(uint32_t)) const;

    ZItemCompiled* m_pAlignedObjects = nullptr;
    uint32_t m_nNodes = 0;
    uint32_t m_nObjects = 0;
    bool m_bValid = false;
};
