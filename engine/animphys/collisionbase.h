// The collision module's base, ZCollisionBase, reached through s_pCollisionBase. So far only
// the strip query of the box face collector and the scene load's hand-over calls, which keep
// nothing; the collision trees and the rest of the module are not here yet.
#pragma once

#include <cstdint>

class ZBaseGeom;

enum eGlobalTreeType { GLOBALTREE_DEFAULT = 0 };

// A raw collision strip as the query writes it: a signed 32-bit count (bit 31 set: a triangle
// list counting triangles; clear: a strip counting vertices), two header words at bytes 8 and
// 12, the owning record at byte 16 and the vertices (three floats each) from byte 24.
struct ZRawStrip {
    static constexpr uint32_t kListBit = 0x80000000u;
    static constexpr unsigned kVerticesAt = 24;

    int32_t m_iCount;
    uint32_t m_lPad;
    uint32_t m_lHeader[2];
    ZBaseGeom* m_pRecord;

    bool IsList() const { return (static_cast<uint32_t>(m_iCount) & kListBit) != 0; }
    uint32_t Number() const { return static_cast<uint32_t>(m_iCount) & ~kListBit; }
    // Vertices in the record: three per triangle of a list, the count of a strip.
    uint32_t Vertices() const { return IsList() ? 3 * Number() : Number(); }
};
static_assert(sizeof(ZRawStrip) == ZRawStrip::kVerticesAt, "vertices follow the 24-byte header");

class ZCollisionBase {
public:
    // Strips stop once this many bytes or fewer remain in the caller's buffer.
    static constexpr unsigned kStripReserve = 635;

    virtual ~ZCollisionBase();

    virtual void InitCollision(bool /*flag*/) {}
    virtual void InstallCollisionBuffer(char* /*data*/, int /*size*/) {}
    virtual void InstallInsideBuffer(char* /*data*/, int /*size*/) {}
    // Takes one collision tree at `data` (at most `size` bytes) and returns the position after
    // it; null when the tree cannot be read (none can yet).
    virtual char* LoadInternColiTree(char* /*data*/, unsigned /*size*/) { return nullptr; }
    virtual void LoadUniqueSubStripInfo(char* /*data*/, unsigned /*size*/) {}
    virtual void FreeSceneMemory() {}

    // Writes the raw strips that meet the oriented box (vertices in the box's frame) into the
    // buffer, one after the other, and sets count to their number. Without collision trees
    // there is nothing to write.
    virtual void GetStripsInsideBox(unsigned* count, char* buffer, unsigned bufferSize, const float* matrix,
                                    const float* centre, const float* halfSize, unsigned mask, bool all,
                                    bool dynamic, eGlobalTreeType tree);

    static ZCollisionBase* s_pCollisionBase;
};
