// The collision module: ZCollisionBase, reached through s_pCollisionBase, and its live form
// ZCollisionPS2 (collisionps2.h), which reads mesh strips. It owns the scene's two trees of
// rooms (rmc: collision rooms, rmi: inside rooms), the mesh trees of the oct file with the
// unique sub-strip table, and the one collision box it lends out. Queries walk the trees of
// rooms, the bound trees of tree groups, the mesh trees and the dynamic quadtrees.
//
// A scene without a tree of collision rooms (no rmc file) has its rooms walked one by one by
// their bound boxes instead. The base's own forms of the mesh operations answer "no hit" but
// for the geom line test, which takes a geom's bound box as its shape; the live module gives
// the mesh forms.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/animphys/collisionbox.h"
#include "engine/foundation/octreekernel.h"

class ZBaseGeom;
class ZOctreeCompiled;
class ZTreeGroup;
class ZROOM;
struct SExtendedImpactInfo;
struct ZGEOMCLASSINFO;

enum eGlobalTreeType { GLOBALTREE_DEFAULT = 0 };

// A strip identifier: word 0 bits 0-15 vertex count of the sub-strip, 16-23 its first vertex
// in its strip group, 24-30 the group, 31 winding flipped; word 1 the prim. Also an entry of
// the unique sub-strip table.
struct STempStripsUniqueId {
    static constexpr unsigned kMaxVertices = 17;
    uint32_t m_lWord[2];

    unsigned Vertices() const { return m_lWord[0] & 0xFFFFu; }
    unsigned First() const { return (m_lWord[0] >> 16) & 0xFFu; }
    unsigned Group() const { return (m_lWord[0] >> 24) & 0x7Fu; }
    bool Flipped() const { return (m_lWord[0] >> 31) != 0; }
    uint32_t Prim() const { return m_lWord[1]; }
};
static_assert(sizeof(STempStripsUniqueId) == 8);

// The list record of one prim of a chain (GetStripsFromPrim): positions, strip lengths, one
// strip id per vertex (the sub-strip starting there, without a count) and the prim's bits.
struct SPrimStripList {
    SPrimStripList* m_pPrevious;  // the record of the prim before in the chain, or null
    uint32_t m_lVertices;
    uint32_t m_lStrips;
    float* m_pPositions;          // three floats per vertex
    uint32_t* m_pLengths;
    STempStripsUniqueId* m_pIds;
    uint32_t m_lColiBits;
};

class ZCollisionBase {
public:
    // Strips stop once this many bytes or fewer remain in the caller's buffer.
    static constexpr unsigned kStripReserve = 635;
    // GetStripsInsideBox answers true while more than this many bytes remain.
    static constexpr unsigned kStripFreeEnough = 227;
    // Any bound tree type (no test of the type).
    enum { kAnyTreeType = -2 };
    // Geoms listed during a dynamic box query carry this control bit; at most this many are.
    static constexpr uint32_t kListedBit = 0x10000000u;
    static constexpr unsigned kMaxListed = 1024;
    static constexpr unsigned kMaxBoxRooms = 256;
    static constexpr unsigned kMaxBoxGeoms = 512;
    static constexpr unsigned kMaxLineGeoms = 2048;
    static constexpr unsigned kRoomRing = 16;
    // Room control bit of a room listed by the current query.
    static constexpr uint32_t kRoomMarked = 1;

    ZCollisionBase() = default;
    virtual ~ZCollisionBase();
    ZCollisionBase(const ZCollisionBase&) = delete;
    ZCollisionBase& operator=(const ZCollisionBase&) = delete;

    // Makes the live module for a new scene, deleting the one it made before.
    static void InitCollision(bool flag);
    // Deletes the module InitCollision made (at the engine's end); any other is left alone.
    static void DeleteCollision();

    virtual void* GetCollisionPack() { return nullptr; }
    // The trees of collision rooms (rmc) and inside rooms (rmi), used in place; size -1 = no
    // file. A tree that fails its check is kept but answers nothing.
    virtual void InstallCollisionBuffer(char* data, int size);
    virtual void InstallInsideBuffer(char* data, int size);
    // Deletes the room trees and the mesh trees (not their data).
    virtual void FreeSceneMemory();

    // Rooms of a room tree holding a point / touched by an oriented box, written from first up
    // to last; the count. No room is listed twice and none stays marked.
    virtual unsigned GetRoomsLst(ZROOM** first, ZROOM** last, const ZOctreeCompiled* tree, const float* point);
    virtual unsigned GetRoomsLst(ZROOM** first, ZROOM** last, const ZOctreeCompiled* tree, const float* matrix,
                                 const float* position, const float* size);
    virtual unsigned GetInsideRoomsLst(ZROOM** first, ZROOM** last, const float* matrix, const float* position,
                                       const float* size);
    virtual unsigned GetColiRoomsLst(ZROOM** first, ZROOM** last, const float* matrix, const float* position,
                                     const float* size);
    // The innermost inside rooms of the box's position, else of the box; backdrops only with
    // the flag.
    virtual unsigned GetInnerRoomsLst(ZROOM** first, ZROOM** last, const float* matrix, const float* position,
                                      const float* size, bool includeBackdrops);

    // Nearest hit of a root-space segment start..start+dir over the rooms' bound trees and
    // their geoms' meshes (staticRooms) and the scene root's dynamic tree (dynamic); the hit
    // point is answered in root space with the hit's material descriptor.
    virtual int CalcLineColi(SExtendedImpactInfo& hit, int treeType, const float* start, const float* dir,
                             bool twoSided, unsigned mask, bool staticRooms, bool dynamic);
    virtual int CheckLineColi(SExtendedImpactInfo& hit, int treeType, const float* start, const float* dir,
                              bool twoSided, unsigned mask, bool staticRooms, bool dynamic)
    {
        return CalcLineColi(hit, treeType, start, dir, twoSided, mask, staticRooms, dynamic);
    }
    // Geoms of a tree type in a root-space oriented box: the static ones of the collision rooms
    // the box touches and the dynamic ones of the scene root's tree.
    virtual unsigned GetGeomsInBox(ZBaseGeom** first, ZBaseGeom** last, int treeType, const float* matrix,
                                   const float* centre, const float* halfSize, unsigned mask, bool staticRooms,
                                   bool dynamic, bool exact);
    // The same within one tree group, the box in the group's space.
    virtual unsigned GetGeomsInBoxLocal(ZBaseGeom** first, ZBaseGeom** last, ZTreeGroup* group, int treeType,
                                        const float* matrix, const float* centre, const float* halfSize,
                                        unsigned mask, bool staticGeoms, bool dynamic, bool exact);
    // Nearest hit within one room (root-space segment and answer).
    virtual int CalcLineColi(SExtendedImpactInfo& hit, ZROOM* room, int treeType, const float* start,
                             const float* dir, bool twoSided, unsigned mask);
    // Writes the unique sub-strip table (count x 8 bytes) the scene's collision tail carries;
    // answers the bytes written, 0 when it does not fit in `capacity` (nothing written).
    virtual size_t SaveUniqueSubStripInfo(uint8_t* out, size_t capacity) const;
    // Takes the table (8-byte entries) in place. Mesh trees whose object ids do not name
    // entries of it are dropped (one log line each).
    virtual void LoadUniqueSubStripInfo(char* data, unsigned size);
    bool IsCollisionBoxLocked() const { return m_Box.IsLocked(); }
    // Lends the collision box with the caller's strip buffer; null while it is lent.
    virtual ZCollisionBox* LockCollisionBox(char* buffer, unsigned size);
    virtual void UnlockCollisionBox(ZCollisionBox* box);
    // Takes one mesh tree record at `data` (at most `size` bytes: u32 record size, 28 reserved
    // bytes, the tree data) and returns the position after it; null when the record's size
    // does not fit. The tree object lives in a side table keyed by the record's address, not
    // inside the scene data.
    virtual char* LoadInternColiTree(char* data, unsigned size);
    // A geom and, for a group, its visible active children with collision bits, by a root-space
    // segment: the bound box first, then geoms meeting mask, the tree type and the class filter
    // (null: none): link objects test their bones, others go to CalcLineCollision.
    virtual int CalcColiLort(SExtendedImpactInfo& hit, ZBaseGeom* geom, int treeType, const float* start,
                             const float* dir, unsigned mask, bool twoSided,
                             const ZGEOMCLASSINFO* classFilter = nullptr);
    // The dynamic geoms of a tree group by a root-space segment.
    virtual int CalcDynamicLineCollision(SExtendedImpactInfo& hit, ZTreeGroup* group, int treeType,
                                         const float* start, const float* dir, bool twoSided, unsigned mask);
    // Segment in the geom's own space against its shape; a hit nearer than hit's fraction is
    // stored (point in the geom's space) and answers 1.
    virtual int CalcLineCollision(SExtendedImpactInfo& hit, ZBaseGeom* geom, const float* start, const float* dir,
                                  bool twoSided, unsigned mask);
    // Whether an ellipsoid (centre, axes matrix, radii) touches a prim chain.
    virtual bool CheckSphereCollision(uint32_t /*prim*/, unsigned /*mask*/, const float* /*centre*/,
                                      const float* /*matrix*/, const float* /*radii*/)
    {
        return false;
    }
    // Nearest triangle hit of a segment in one sub-strip (prim space).
    virtual int CalcLineCollision(SExtendedImpactInfo& /*hit*/, const STempStripsUniqueId& /*id*/,
                                  const float* /*start*/, const float* /*dir*/, bool /*twoSided*/, unsigned /*mask*/)
    {
        return 0;
    }
    virtual int CalcLineCollision(SExtendedImpactInfo& /*hit*/, uint32_t /*prim*/, const float* /*start*/,
                                  const float* /*dir*/, bool /*twoSided*/, unsigned /*mask*/)
    {
        return 0;
    }
    static void CreateSubStripId(STempStripsUniqueId& out, const STempStripsUniqueId& id, unsigned count)
    {
        out.m_lWord[0] = id.m_lWord[0] | count;
        out.m_lWord[1] = id.m_lWord[1];
    }
    // The strip lists of a prim chain (the last prim's record, linked back to the first; free
    // with FreeStripsFromPrim), null unless the first prim is of kind 0 or 6.
    virtual SPrimStripList* GetStripsFromPrim(uint32_t /*prim*/) { return nullptr; }
    static void FreeStripsFromPrim(SPrimStripList* list);
    static uint32_t GetPrimFromStripUniqueId(const STempStripsUniqueId& id) { return id.m_lWord[1]; }
    virtual unsigned GetColiBits(const STempStripsUniqueId& /*id*/) { return 0; }
    // The material descriptor of a prim: 1 for prim 0 and whatever has none.
    virtual uint32_t FindMaterialDescriptor(uint32_t prim);
    virtual unsigned GetDynamicGeomsInBox(ZBaseGeom** first, ZBaseGeom** last, int treeType, const float* matrix,
                                          const float* centre, const float* halfSize, unsigned mask, bool exact);
    virtual unsigned GetDynamicGeomsInBoxInRooms(ZBaseGeom** first, ZBaseGeom** last, int treeType,
                                                 ZROOM* const* rooms, unsigned roomCount, const float* matrix,
                                                 const float* centre, const float* halfSize, unsigned mask,
                                                 bool exact);
    // Writes the raw strips that meet the oriented box (vertices in the box's frame) into the
    // buffer, one after the other, and sets count to their number; true while more than 227
    // bytes of the buffer remain free (false: strips may have been left out).
    virtual bool GetStripsInsideBox(unsigned* count, char* buffer, unsigned bufferSize, const float* matrix,
                                    const float* centre, const float* halfSize, unsigned mask, bool staticGeoms,
                                    bool dynamic, eGlobalTreeType tree);
    // One raw triangle-list record of the sub-strip's triangles that may meet the box (box
    // frame); the address after it, or strip unchanged when nothing was written.
    virtual char* GetStripVerticesFromId(char* strip, const STempStripsUniqueId& /*id*/, unsigned /*mask*/,
                                         const float* /*matrix*/, const float* /*position*/,
                                         const float* /*halfSize*/)
    {
        return strip;
    }
    // Whether the segment hits any triangle of the sub-strip.
    virtual bool CheckLineCollision(const STempStripsUniqueId& /*id*/, const float* /*start*/,
                                    const float* /*dir*/, bool /*twoSided*/, unsigned /*mask*/)
    {
        return false;
    }

    const ZOctreeCompiled* GetColiRoomTree() const { return m_pColiRooms; }
    const ZOctreeCompiled* GetInsideRoomTree() const { return m_pInsideRooms; }
    // The mesh tree whose record starts at `record`, or null.
    const ZOctreeCompiled* FindInternColiTree(const void* record) const;
    // The mesh tree of a prim (kinds 0, 6 and 7 through their mesh-tree field), or null.
    const ZOctreeCompiled* GetPrimMeshTree(uint32_t prim) const;
    unsigned InternColiTreeCount() const { return m_nMeshTrees; }
    const uint32_t* GetUniqueSubStrips(unsigned* count) const
    {
        *count = m_nSubStrips;
        return m_pSubStrips;
    }
    // The table entry at a byte offset (a mesh tree's object id), or null.
    const STempStripsUniqueId* SubStripAt(uint32_t offset) const;

    static ZCollisionBase* s_pCollisionBase;

protected:
    ZCollisionBox m_Box;
    ZBaseGeom* m_apLineGeoms[kMaxLineGeoms];  // work list of the dynamic line query

private:
    struct SMeshTree {
        const char* m_pRecord;
        ZOctreeCompiled* m_pTree;
    };

    const uint32_t* m_pSubStrips = nullptr;
    unsigned m_nSubStrips = 0;
    bool m_bSubStripsLoaded = false;
    ZOctreeCompiled* m_pColiRooms = nullptr;
    ZOctreeCompiled* m_pInsideRooms = nullptr;
    SMeshTree* m_pMeshTrees = nullptr;
    unsigned m_nMeshTrees = 0;
    unsigned m_nMeshTreeRoom = 0;

    static ZCollisionBase* s_pMadeByInit;
};

// The geom's bound box in root space: its root rotation and its centre carried to root space.
void GetRootBoundFrame(const ZBaseGeom* geom, float* matrix, float* centre);
// Keeps the geoms whose oriented bound boxes overlap the root-space box (a miss is replaced by
// the last geom); answers the new count.
unsigned KeepOverlapping(ZBaseGeom** list, unsigned count, const float* matrix, const float* centre,
                         const float* halfSize);
// The axis-aligned box around an oriented box (matrix, centre, half-sizes).
void AxisAlignedBounds(const float* matrix, const float* centre, const float* halfSize, float* min, float* max);

// The record of a box query whose callback writes the geoms it accepts from m_ppOut up to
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
