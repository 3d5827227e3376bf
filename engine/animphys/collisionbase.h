// The collision module's base, ZCollisionBase, reached through s_pCollisionBase. So far the
// strip query of the box face collector, the line and box queries of tree groups and standard
// objects, and the scene load's hand-over calls (which keep nothing yet). The queries test every
// candidate instead of walking the trees of rooms and meshes, and a record's geometry is its
// bound box (centre ± size) until meshes are read.
#pragma once

#include <cstdint>

#include "engine/foundation/octreekernel.h"

class ZBaseGeom;
class ZOctreeCompiled;
class ZTreeGroup;
struct SExtendedImpactInfo;
struct ZGEOMCLASSINFO;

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
    // The trees of collision rooms (rmc) and inside rooms (rmi), used in place; size -1 = no
    // file. A tree that fails its check is kept but answers nothing.
    virtual void InstallCollisionBuffer(char* data, int size);
    virtual void InstallInsideBuffer(char* data, int size);
    // Takes one mesh tree record at `data` (at most `size` bytes: u32 record size, 28 reserved
    // bytes, the tree data) and returns the position after it; null when the record's size
    // does not fit. The tree object lives in a side table keyed by the record's address, not
    // inside the scene data.
    virtual char* LoadInternColiTree(char* data, unsigned size);
    // The unique sub-strip table (8-byte entries), used in place. Mesh trees whose object ids
    // do not name entries of it are dropped (one log line each).
    virtual void LoadUniqueSubStripInfo(char* data, unsigned size);
    // Deletes the room trees and the mesh trees (not their data).
    virtual void FreeSceneMemory();

    const ZOctreeCompiled* GetColiRoomTree() const { return m_pColiRooms; }
    const ZOctreeCompiled* GetInsideRoomTree() const { return m_pInsideRooms; }
    // The mesh tree whose record starts at `record`, or null.
    const ZOctreeCompiled* FindInternColiTree(const void* record) const;
    unsigned InternColiTreeCount() const { return m_nMeshTrees; }
    const uint32_t* GetUniqueSubStrips(unsigned* count) const
    {
        *count = m_nSubStrips;
        return m_pSubStrips;
    }

    // Writes the raw strips that meet the oriented box (vertices in the box's frame) into the
    // buffer, one after the other, and sets count to their number. Without collision trees
    // there is nothing to write.
    virtual void GetStripsInsideBox(unsigned* count, char* buffer, unsigned bufferSize, const float* matrix,
                                    const float* centre, const float* halfSize, unsigned mask, bool all,
                                    bool dynamic, eGlobalTreeType tree);

    // Any bound tree type (no test of the type).
    enum { kAnyTreeType = -2 };
    // Geoms listed during a dynamic box query carry this control bit; at most this many are.
    static constexpr uint32_t kListedBit = 0x10000000u;
    static constexpr unsigned kMaxListed = 1024;
    static constexpr unsigned kMaxBoxRooms = 256;

    // Segment start..start+dir in the record's own space against its geometry. Needs a prim and
    // a collision bit in mask; a hit nearer than hit's fraction is stored (point in the
    // record's space) and answers 1.
    virtual int CalcLineCollision(SExtendedImpactInfo& hit, ZBaseGeom* record, const float* start, const float* dir,
                                  bool twoSided, unsigned mask);
    // A record and, for a group, its visible active children with collision bits, by a
    // root-space segment: the bound box first, then records meeting mask, the tree type and the
    // class filter (null: none) go to CalcLineCollision. 1 on a nearer hit.
    virtual int CalcColiLort(SExtendedImpactInfo& hit, ZBaseGeom* record, int treeType, const float* start,
                             const float* dir, unsigned mask, bool twoSided, const ZGEOMCLASSINFO* classFilter);
    // The dynamic objects of a tree group by a root-space segment.
    virtual int CalcDynamicLineCollision(SExtendedImpactInfo& hit, ZTreeGroup* group, int treeType,
                                         const float* start, const float* dir, bool twoSided, unsigned mask);
    // Nearest hit of a root-space segment over the rooms' bound trees (staticRooms) and the
    // scene root's dynamic tree (dynamic); the hit point is answered in root space.
    virtual int CalcLineColi(SExtendedImpactInfo& hit, int treeType, const float* start, const float* dir,
                             bool twoSided, unsigned mask, bool staticRooms, bool dynamic);
    // Records of a tree type in a root-space oriented box, written from first up to last: the
    // static ones of the rooms the box touches and the dynamic ones of the scene root's tree.
    virtual unsigned GetGeomsInBox(ZBaseGeom** first, ZBaseGeom** last, int treeType, const float* matrix,
                                   const float* centre, const float* halfSize, unsigned mask, bool staticRooms,
                                   bool dynamic, bool exact);
    virtual unsigned GetDynamicGeomsInBox(ZBaseGeom** first, ZBaseGeom** last, int treeType, const float* matrix,
                                          const float* centre, const float* halfSize, unsigned mask, bool exact);

    static ZCollisionBase* s_pCollisionBase;

private:
    struct SMeshTree {
        const char* m_pRecord;
        ZOctreeCompiled* m_pTree;
    };

    ZOctreeCompiled* m_pColiRooms = nullptr;
    ZOctreeCompiled* m_pInsideRooms = nullptr;
    SMeshTree* m_pMeshTrees = nullptr;
    unsigned m_nMeshTrees = 0;
    unsigned m_nMeshTreeRoom = 0;
    const uint32_t* m_pSubStrips = nullptr;
    unsigned m_nSubStrips = 0;
    bool m_bSubStripsLoaded = false;
};

// The record's bound box in root space: its root rotation and its centre carried to root space.
void GetRootBoundFrame(const ZBaseGeom* record, float* matrix, float* centre);
// Keeps the records whose oriented bound boxes overlap the root-space box (a miss is replaced
// by the last record); answers the new count.
unsigned KeepOverlapping(ZBaseGeom** list, unsigned count, const float* matrix, const float* centre,
                         const float* halfSize);
// The axis-aligned box around an oriented box (matrix, centre, half-sizes).
void AxisAlignedBounds(const float* matrix, const float* centre, const float* halfSize, float* min, float* max);

// The record of a box query whose callback writes the records it accepts from m_ppOut up to
// m_ppEnd.
struct SRecordListQuery : SRecurseInfoCompiled {
    SRecordListQuery(OctreeItemCallback callback, ZBaseGeom** first, ZBaseGeom** last, unsigned mask)
        : SRecurseInfoCompiled{1.0f, callback, nullptr, nullptr, 0, 0}, m_ppOut(first), m_ppEnd(last), m_lMask(mask)
    {
    }
    unsigned Count(ZBaseGeom** first) const { return static_cast<unsigned>(m_ppOut - first); }

    ZBaseGeom** m_ppOut;
    ZBaseGeom** m_ppEnd;
    unsigned m_lMask;
};
