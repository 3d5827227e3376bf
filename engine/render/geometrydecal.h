// The draw database's decal store. Geometry decals (marks) are projected once onto the
// triangles of the objects near a point: each hit object gets one prim, taken from a pool of
// prepared prims (ZArrayPrimAlloc), filled with the clipped triangles and attached to the
// object's draw entry. Bone decals stick to one bone of a boned object and are drawn by the
// desktop renderer from the records kept here (ZDecalMarkControllerBase).
#pragma once

#include <cstdint>

class ZBaseGeom;
class ZLNKOBJ;
class ZOldDrawBase;
struct ZDecalMark;

using ZDecalCallBack = void (*)(ZDecalMark* mark, void* user, uint32_t value);

// A pool of prepared prims. A prim is usable only while its draw id is 0; handles given back
// while their prim still has a draw entry wait in the pending list.
class ZArrayPrimAlloc {
public:
    ZArrayPrimAlloc() = default;
    ~ZArrayPrimAlloc() { Destroy(); }
    ZArrayPrimAlloc(const ZArrayPrimAlloc&) = delete;
    ZArrayPrimAlloc& operator=(const ZArrayPrimAlloc&) = delete;

    // Every prim must have draw id 0 (fatal otherwise).
    void Create(const uint32_t* handles, uint32_t count);
    // A free handle (pending ones whose prim lost its draw id first become free), 0 when none.
    uint32_t New();
    void Free(uint32_t handle);
    // Every prim must have draw id 0 (fatal otherwise); all handles free again.
    void Flush();
    void Destroy();

    uint32_t* m_pFree = nullptr;
    uint32_t m_lFree = 0;
    uint32_t* m_pPending = nullptr;
    uint32_t m_lPending = 0;
    uint32_t* m_pAll = nullptr;
    uint32_t m_lTotal = 0;
};

struct ZDecalTarget {
    unsigned long m_rGeom;
    uint32_t m_lPrim;   // 0 when the object had no draw data
};

enum : uint32_t {
    kMarkModified = 0x01,
    kMarkNew = 0x02,
    kMarkReproject = 0x04,
    kMarkRemoved = 0x08,
    kMarkCallBack = 0x10,
    kMarkKeepUV = 0x20,
};

struct ZDecalMark {
    static constexpr uint32_t kTargetsMax = 8;

    void* m_pKept;
    uint32_t m_lTargets;
    ZDecalTarget m_aTargets[kTargetsMax];
    float m_vPos[3];
    float m_vDir[3];
    float m_fAngle;          // degrees: the requested rotation + 90
    uint32_t m_lAllocator;
    uint32_t m_lTemplate;
    uint32_t m_lFlags;
    float m_fHalf1;
    float m_fHalf2;
    float m_afRect[4];
    float m_fOpacity;
    uint32_t m_lKeptBytes;
    ZDecalCallBack m_pCallBack;
    void* m_pUser;
    uint32_t m_lValue;
};

struct ZBonesDecal {
    ZLNKOBJ* m_pOwner;       // while free: its first 16 bits link the free list
    float m_vPos[3];
    float m_vDir[3];
    float m_fSize;
    float m_fAngle;          // radians
    uint32_t m_lBone;
    uint32_t m_lValue;
    ZBonesDecal* m_pNextOfObject;
    ZBonesDecal* m_pOlder;
    ZBonesDecal* m_pNewer;
    unsigned long m_rOwner;
    uint8_t m_bSlot;
};

class ZDecalMarkControllerBase {
public:
    static constexpr uint32_t kDecals = 32;
    static constexpr uint32_t kSlots = 256;

    ZDecalMarkControllerBase() { ClearBoneDecals(); }

    void ClearBoneDecals();
    // Sticks a decal to the object's bone (position and direction in the object's space).
    // Only for a link object with a bone modifier and bones; a 33rd decal recycles the oldest.
    ZBonesDecal* AddBoneDecal(ZLNKOBJ* object, const float* position, const float* direction, float size,
                              uint32_t boneId, uint32_t value);
    // Takes the oldest decal out of its object's chain and the age list; its owner loses
    // control flag 0x400000 when no other decal of it remains.
    ZBonesDecal* GetAvailBoneDecal();
    uint32_t Count() const { return m_nCount; }

    ZBonesDecal* m_pNewest = nullptr;
    ZBonesDecal* m_pOldest = nullptr;
    ZBonesDecal* m_apChains[kSlots] = {};
    ZBonesDecal m_aDecals[kDecals] = {};
    uint16_t m_nCount = 0;
    uint16_t m_nFreeHead = 0;
};

class ZGeometryDecal {
public:
    static constexpr int kPrimArraysMax = 16;
    static constexpr uint32_t kMarks = 128;
    static constexpr uint32_t kTrianglesMax = 32;
    static constexpr uint32_t kStripBufferBytes = 8192;

    ZGeometryDecal() { Init(); }
    ~ZGeometryDecal();
    ZGeometryDecal(const ZGeometryDecal&) = delete;
    ZGeometryDecal& operator=(const ZGeometryDecal&) = delete;

    void SetDraw(ZOldDrawBase* draw) { m_pDraw = draw; }
    void Init();
    void End();
    void Flush();
    void Update();
    // A new mark waiting for projection; null when all 128 are in use.
    ZDecalMark* Add(const float* position, const float* direction, uint32_t allocator, uint32_t templatePrim,
                    float half1, float half2, const float* rect, bool keep, float angle);
    void Modify(ZDecalMark* mark, float opacity);
    void Remove(ZDecalMark* mark);
    void SetCallBack(ZDecalMark* mark, ZDecalCallBack function, void* user, uint32_t value);
    void SetOpacity(ZDecalMark*) {}
    // The next of 16 prim-array allocators: 0 to 15, then 0xFFFFFFFF.
    uint32_t AddPrimArray(const uint32_t* handles, uint32_t count);
    ZArrayPrimAlloc* GetPrimArray(uint32_t i) { return i < m_lAllocators ? &m_aAllocators[i] : nullptr; }
    // Projects the mark onto the objects near it.
    void Create(ZDecalMark* mark);
    // Takes the mark's prims off their objects and back to its allocator.
    void Destroy(ZDecalMark* mark);
    // The triangle step: the triangle (three corners in `in`, in the mark's local frame with
    // its local position, direction and up) clipped to the decal's quad, appended to `out` as
    // a fan (positions, texture coordinates and normals); the number of triangles added, at
    // most `room`.
    struct STriangleOut {
        float* m_pPos;     // 9 floats a triangle
        float* m_pUV;      // 6 floats a triangle
        float* m_pNormal;  // 9 floats a triangle
    };
    static uint32_t AddSingleDecal(const ZDecalMark& mark, const float* localPos, const float* localDir,
                                   const float* localUp, const float* in, STriangleOut out, uint32_t room);

    uint32_t ActiveCount() const { return m_lActive; }
    uint32_t Budget() const { return m_lBudget; }
    uint32_t MarksInUse() const { return m_nMarksInUse; }

    ZDecalMarkControllerBase m_Bones;
    ZArrayPrimAlloc m_aAllocators[kPrimArraysMax];
    uint32_t m_lAllocators = 0;
    uint32_t m_lBudget = kMarks;
    uint32_t m_lActive = 0;
    ZDecalMark* m_apActive[kMarks] = {};
    ZDecalMark m_aMarks[kMarks] = {};
    uint16_t m_nMarksInUse = 0;
    uint16_t m_nFreeHead = 0;
    uint32_t m_lMemoryInUse = 0;

private:
    void ReleaseMark(ZDecalMark* mark);
    ZOldDrawBase* m_pDraw = nullptr;
};
