// ZBaseGeom: the plain, fixed-size record of a scene object. It holds what the engine touches
// every frame without a virtual call: the local transform and bounds, the control flags, the
// tree links, room and light membership, the draw id, the prim and the name. Records live in
// the geom buffer's record table; siblings and dynamic parents are linked by 1-based table
// indices, the parent by pointer. A record and its scene object (ZGEOM) point at each other.
//
// Only SetControl applies the side effects of a flag change; the transform setters only mark
// the record changed and queue it for the moved-object pass. Main thread only.
#pragma once

#include "engine/foundation/mystr.h"

#include <cstddef>
#include <cstdint>

class ISerializerStream;
class ZGEOM;
class ZGROUP;
class ZROOM;
class ZTreeGroup;
class CQuadtreeObj;

// The rooms a dynamic record is in: at most six, the first is the main room.
struct ZBaseGeomRoomList {
    enum { kMaxRooms = 6 };
    bool Exists(const ZROOM* room) const;
    // Takes the room out, the last entry moving into its place; false when absent.
    bool Remove(const ZROOM* room);

    ZROOM* m_apRooms[kMaxRooms];
    uint8_t m_nCount;
};

class ZBaseGeom {
public:
    // Control word bits.
    enum : uint32_t {
        kControlColiBits = 0xFF,
        kControlStairs = 0x100,  // the geom is stairs (characters on it walk them)
        kControlNoRoomDraw = 0x200,
        kControlInactive = 0x400,
        kControlHidden = 0x800,
        kControlInView = 0x1000,
        kControlDisabled = 0x2000,
        kControlAutoRoom = 0x4000,
        kControlLightMember = 0x8000,
        kControlCastShadow = 0x10000,
        kControlReceiveShadow = 0x20000,
        kControlDynamic = 0x40000,
        kControlChanged = 0x100000,
        kControlOwnerDraw = 0x200000,
        kControlBoneDecals = 0x400000,
        kControlLightChanged = 0x1000000,
        kControlLightPending = 0x2000000,
        kControlMadeLoading = 0x8000000,
        kControlCollected = 0x10000000,
        kControlQueued = 0x20000000,
        kControlDynamicParent = 0x40000000,
        kControlDeleting = 0x80000000,
    };
    // Any of these keeps a record out of dynamic mode and out of room lists.
    static constexpr uint32_t kOffScreenRoomBits = kControlInactive | kControlHidden | kControlOwnerDraw;
    // The light word: list id, potential-change counter, frozen bit.
    enum : uint32_t { kLightListId = 0xFFFFFF, kLightCounter = 0x7F000000, kLightFrozen = 0x80000000 };
    // The geom type a bare record publishes when it is destroyed.
    static constexpr uint32_t kBareRecordType = 0x200002;
    // The smallest bound half-size component the size setters store.
    static constexpr float kMinSize = 1.0f / 8192.0f;

    // A free slot of the geom buffer, or the slot of a saved index. Deleting does nothing: the
    // destructor gives the slot back.
    static void* operator new(size_t size) noexcept;
    static void* operator new(size_t size, unsigned slot) noexcept;
    static void operator delete(void*) {}
    static void operator delete(void*, unsigned) {}

    ZBaseGeom();
    ~ZBaseGeom();
    ZBaseGeom(const ZBaseGeom&) = delete;
    ZBaseGeom& operator=(const ZBaseGeom&) = delete;

    // Names: a name inside the scene's static buffer is kept by pointer, any other is copied.
    void SetName(const char* name);
    const char* GetName() const { return m_pName; }
    const char* DisplayName() const { return m_pName ? m_pName : "<NONAME>"; }
    MYSTR CalcTotalName(bool full) const;

    // Links.
    ZGEOM* ParentGroup() const;
    void SetParent(ZBaseGeom* parent) { m_pParent = parent; }
    void SetNext(const ZBaseGeom* next) { m_nNext = IndexOf(next); }
    void SetPrev(const ZBaseGeom* prev) { m_nPrev = IndexOf(prev); }
    ZBaseGeom* Next() const { return FromIndex(m_nNext); }
    ZBaseGeom* GetPrev() const { return FromIndex(m_nPrev); }
    ZBaseGeomRoomList* GetRoomListPtr() const;
    void SetRoomList(const ZBaseGeomRoomList* list);
    // 1-based record-table index and back (0 and null for none).
    static uint16_t GetBaseGeomOffsetFromPtr(const ZBaseGeom* record) { return IndexOf(record); }
    static ZBaseGeom* GetBaseGeomPtrFromOffset(uint16_t index) { return FromIndex(index); }

    // Control.
    void SetControl(uint32_t set, uint32_t clear);
    uint32_t GetControl() const { return m_lControl; }
    void MakeInactive() { SetControl(kControlInactive, 0); }
    void MakeActive() { SetControl(0, kControlInactive); }
    void Hide(bool hide);
    void HideRecursive(bool hide);
    void MakeDynamic(bool dynamic);
    void SetAutoRoomAssign(bool on);
    void SetOwnerDraw(bool on);
    uint8_t GetColiBits() const { return static_cast<uint8_t>(m_lControl); }
    void SetColiId(int) {}
    bool CheckPointInside(const float* /*point*/, float /*margin*/) const { return false; }
    void Freeze(bool freeze);
    bool IsDynamic() const { return (m_lControl & kControlDynamic) != 0; }
    // Dynamic itself or below a dynamic record.
    bool IsUnderDynamic() const { return (m_lControl & (kControlDynamic | kControlDynamicParent)) != 0; }
    // Whether the scene object is a light.
    bool IsLightRecord() const;
    uint32_t ListId() const { return m_lLightWord & kLightListId; }

    // Forwards to the scene object; neutral answers for a bare record.
    bool DoInit();
    void SendCommand(unsigned short id, void* data, ZGEOM* sender);
    void SendCommandRecursive(unsigned short id, void* data, ZGEOM* sender);
    bool RequestCustomDraw();
    int GetBoundTreeType();
    bool ChkEvents() const;
    bool WantCameraMsg() const;
    bool IsMovingObject() const;
    bool IsDerivedFromStdObj(unsigned classId) const;

    // Prim.
    void SetPrim(uint32_t prim);
    uint32_t GetPrim() const { return m_lPrim; }
    void CreateUniquePrim();

    // Owners.
    ZTreeGroup* GetTreeGroup() const;
    ZTreeGroup* GetDynamicTreeGroup() const;
    ZGEOM* GetOwner(bool stopAtOwnerGroup) const;
    ZGEOM* GetOwnerRoom() const;

    // Duplication and saved games.
    void CopyData(const ZBaseGeom* source);
    void LoadSave(ISerializerStream& stream, bool save);

    // Transforms (basegeomtransform.cpp).
    void SetMat(const float* matrix);
    void SetPos(const float* position);
    void SetMatPos(const float* matrix, const float* position);
    void CopyMatPos(const ZBaseGeom* record);
    void SetMatSimple(const float* matrix);
    void SetPosSimple(const float* position);
    void SetCenSimple(const float* centre);
    void SetSizeSimple(const float* size);
    void SetRadiusSimple(float radius) { m_fRadius = radius; }
    void SetCen(const float* centre);
    void SetCen(float x, float y, float z);
    void SetRadius(float radius);
    void SetSize(const float* size);
    void CopyCenSizeRadius(const ZBaseGeom* record);
    void SetRootPos(const float* position);
    void SetRootTM(const float* matrix, const float* position);
    void GetMat(float* matrix) const;
    void GetPos(float* position) const;
    void GetMatPos(float* matrix, float* position) const;
    void GetCen(float* centre) const;
    void GetSize(float* size) const;
    float GetRadius() const { return m_fRadius; }
    void GetRootTM(float* matrix, float* position) const;
    void GetRootMatPos(float* matrix, float* position) const;
    void GetRootMat(float* matrix) const;
    void GetRootPoint(float* point) const;
    void GetRootVect(float* direction) const;
    void GetRootPointVect(float* point, float* direction) const;
    void GetLocalPoint(float* point) const;
    void GetLocalVect(float* direction) const;
    void GetLocalPointVect(float* point, float* direction) const;
    void GetLocalMat(float* matrix) const;
    void GetLocalMatPos(float* matrix, float* position) const;
    void Zvmmul(float* vector) const;
    void GetRootBox(float* centre, float* size) const;

    // Bounds (basegeombounds.cpp).
    bool GetParentBox(float* centre, float* size) const;
    bool CalcPrimCenSizeAlongMat(float* centre, float* size, const float* matrix) const;
    void CalcCenSize(bool primOnly);
    void ForceCalcMaxMin();
    void CalcMaxMin() {}
    void AdjustMinMax(const ZBaseGeom* child);
    bool DisableParentBoundAdjust() const;
    bool ChkUpdateMinMax() const;
    void UpdateMovedGeom();
    void DynamicPosChanged();

    // Dynamic parents, dynamic containers, rooms and draw lists (basegeomrooms.cpp).
    void SetDynamicParent(ZBaseGeom* parent);
    void RemoveDynamicParent();
    ZBaseGeom* GetDynamicParent() const;
    ZBaseGeom* GetDynamicParentPtr() const { return FromIndex(m_nRoomList); }
    void SetDynamicParentPtr(const ZBaseGeom* record) { m_nRoomList = IndexOf(record); }
    void AttachToDynamicContainer();
    void DetachFromDynamicContainer(ZGROUP* group);
    void AddToRoomList(ZROOM* room);
    void RemoveFromRoomList(ZROOM* room);
    void FreeRoomList();
    void AssignToRooms();
    void AutoAssignToRooms();
    // Keeps the first six of rooms as the record's rooms, in the given order (roomassign.cpp).
    void AdjustRoomList(ZROOM* const* rooms, unsigned count);
    // Makes room the only room of an active, visible, automatically assigned dynamic record.
    void SetMainRoom(ZROOM* room);
    void AttachToRoomsDrawLists(ZROOM* room);
    void DetachFromRoomsDrawLists(ZROOM* room);

    // Light lists (basegeomlights.cpp).
    void LightNotifyPotentialDetachment(bool potential);
    // Recomputes the record's list of the lights that reach it (at most 12 entries).
    void UpdateLightListForGeom();
    // Recomputes a light's list of the objects it reaches.
    void UpdateLightListForLight();
    // Recomputes the lights of the record's list whose update is pending.
    void FixLightList();
    // Writes the lights below record (itself included) that reach object from out[index] on,
    // at most up to out[capacity]; returns the index after the last one written.
    static unsigned GetLightsRecur(unsigned index, ZBaseGeom** out, unsigned capacity, const ZBaseGeom* object,
                                   ZBaseGeom* record);

    // Fields, in the record's order.
    float m_Mat[9];            // local rotation, rows stored z, y, x
    float m_Pos[3];            // local position in the parent's space
    float m_Cen[3];            // bound centre in the record's own space
    uint32_t m_lControl;       // control flags (above)
    float m_Size[3];           // bound half-size along the record's own axes
    float m_fRadius;           // bound radius; 0 while the record has no bounds
    ZBaseGeom* m_pParent;      // null for a root
    uint32_t m_lLightWord;     // light-list id, change counter, frozen bit
    uint16_t m_nDrawId;        // the record's draw entry, 0 none
    uint16_t m_nRoomList;      // room-list number, or the dynamic parent's index with 0x40000000
    uint16_t m_nPrev;          // previous sibling's index, 0 none
    uint16_t m_nNext;          // next sibling's index, 0 none
    bool m_bForceDefaultBones = false;  // a boned body is drawn in its default bones
    ZGEOM* m_pGeom;            // the scene object, null for a bare record
    CQuadtreeObj* m_pDynamicEntry;  // entry in the dynamic container's quadtree
    uint32_t m_lPrim;          // prim handle, 0 none
    const char* m_pName;       // null: no name ("<NONAME>")

private:
    static uint16_t IndexOf(const ZBaseGeom* record);
    static ZBaseGeom* FromIndex(uint16_t index);
    // Whether the scene object is of the class (is-a by id and mask); false for a bare record.
    bool ObjectIs(unsigned id, unsigned mask) const;
    bool IsGroupRecord() const;
    bool MayHaveRuntimeLightList() const;
    void RegisterRuntimeLightList();
    void ReleaseName();
};

// The list type of a record: 0 group, 1 drawable, 2 light, 3 other.
unsigned GetBaseGeomListType(const ZBaseGeom* record);
