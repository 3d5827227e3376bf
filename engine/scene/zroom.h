// ZROOM: a room of the scene's space partition, a tree group with exits into neighbour rooms,
// three draw lists and a table of the dynamic objects inside it. Exits and neighbour records
// arrive as file records in the scene's static buffer and are widened into heap records.
// Backdrops and the room bounds are not here yet.
#pragma once

#include <cstddef>

#include "engine/foundation/reftypes.h"
#include "engine/scene/ztreegroup.h"

class REFTAB;
class ZPoolAllocator;

class ZROOM : public ZTreeGroup {
public:
    enum : uint32_t { kNotInRoomTree = 0x4, kAudioEventsOff = 0x8 };

    enum : uint8_t { kExitClosed = 0x01, kExitToNeighbor = 0x02, kExitsResolved = 0x04 };
    static constexpr size_t kExitFileSize = 56;
    static constexpr size_t kNeighborFileSize = 12;

    // An exit: a flat four-cornered portal in room space leading into a neighbour room.
    struct ZExit {
        float m_Corners[4][3];
        // The neighbour room once resolved; before, its 1-based object number.
        union {
            ZROOM* m_pNeighbor;
            uintptr_t m_lNeighborNumber;
        };
        uint16_t m_nTwin;
        uint8_t m_nFlags;
        uint8_t m_nGate;
    };
    // The geoms of a neighbour drawn together with this room.
    struct ZNeighbor {
        union {
            ZGEOM* m_pNeighbor;
            uintptr_t m_lNeighborNumber;
        };
        uint32_t m_nCount;
        REF* m_pGeoms;  // max(count, 1) entries
    };

    // Light neither shines into nor out of a room.
    ZROOM(const char* name, ZBaseGeom* record) : ZTreeGroup(name, record) { ClearLightBits(); }
    ~ZROOM() override;
    void ClearLightBits() { m_lGroupControl &= ~uint32_t(0x3000000); }
    bool PostLoad(ISerializerStream& stream) override
    {
        ZTreeGroup::PostLoad(stream);
        ClearLightBits();
        return true;
    }

    // Scene properties: where the file records lie in the static buffer.
    void SetExitsOffset(int32_t offset) { m_iExitsOffset = offset; }
    void SetNeighborsOffset(int32_t offset) { m_iNeighborsOffset = offset; }
    // Converts the file records found in the scene's static buffer into heap records. Every
    // record and list must lie wholly inside the buffer; a room whose records do not is logged
    // and keeps no exits (or no neighbours).
    void WidenFileRecords();
    void WidenFileRecords(const uint8_t* buffer, size_t size);
    // Resolves object numbers: entry n - 1 of refTable is the ref of object number n.
    void RemapRefs(const REF* refTable, uint32_t count);
    void RemapRefs(const REF* refTable, uint32_t count, const uint8_t* buffer, size_t size);
    void FreeExitsAndNeighbors();

    static void CalcExitNormal(const ZExit& exit, float* normal);
    static void CalcBoundFromExit(const ZExit& exit, float* matrix, float* centre, float* halfSize);
    void CalcBoundFromExit(unsigned index, float* matrix, float* centre, float* halfSize) const;
    unsigned GetExitsIndicesInsideBox(uint16_t* indices, unsigned maximum, const float* matrix, const float* centre,
                                      const float* halfSize) const;

    // Dynamic objects in the room (roomdynamic.cpp).
    void FreeDynamicGeomList();
    REFTAB* GetDynamicGeoms() const { return m_pDynamicGeoms; }
    void SetRoomControl(uint32_t set, uint32_t clear) { m_lRoomControl = (m_lRoomControl & ~clear) | set; }
    uint32_t RoomControl() const { return m_lRoomControl; }
    bool NotInRoomTree() const { return (m_lRoomControl & kNotInRoomTree) != 0; }
    static ZPoolAllocator& DynamicGeomsAllocator();

    uint32_t m_nExits = 0;
    ZExit* m_pExits = nullptr;
    uint8_t m_nNeighbors = 0;
    ZNeighbor* m_pNeighbors = nullptr;
    int32_t m_iExitsOffset = -1;
    int32_t m_iNeighborsOffset = -1;
    REFTAB* m_pDynamicGeoms = nullptr;

    unsigned GetObjectId() const override { return m_Id; }
    void GetObjectIdAndMask(unsigned& id, unsigned& mask) const override
    {
        id = m_Id;
        mask = m_Mask;
    }
    ZGEOMCLASSINFO* GetOldClassInfo() const override { return &m_OldClassInfo; }

    virtual int AddDynamicGeomToRoom(ZBaseGeom* record);
    virtual void RemoveDynamicGeomFromRoom(ZBaseGeom* record);
    using ZGROUP::CalcRoomCenSizeRecur;
    // Recomputes the rooms' centres and sizes below the room.
    virtual void CalcRoomCenSizeRecur() {}

    uint32_t m_lRoomControl = 0;
    unsigned long m_lCustomDrawList = 0;
    unsigned long m_lPrimDrawList = 0;
    unsigned long m_lDynamicDrawList = 0;

    static unsigned m_Id;
    static unsigned m_Mask;
    static ZGEOMCLASSINFO m_OldClassInfo;
};
