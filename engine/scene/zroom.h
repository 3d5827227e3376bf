// ZROOM: a room of the scene's space partition, a tree group with exits into neighbour rooms,
// three draw lists and a table of the dynamic objects inside it, plus the per-room settings the
// rest of the engine reads (fog colour, audio, location, noise, light state, attached backdrops).
// Exits and neighbour records arrive as file records in the scene's static buffer and are
// widened into heap records. ZBackdrop: a room that attaches itself to the rooms of its groups.
#pragma once

#include <cstddef>

#include "engine/foundation/proptypes.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/reftypes.h"
#include "engine/scene/ztreegroup.h"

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

    enum ENoiseLevel : int32_t { eSuperQuiet = 0, eQuiet = 1, eNormal = 2, eNoisy = 3, eVeryNoisy = 4, eNoEvents = 5 };
    enum ELocation : int32_t { eUNDEFINED = 0, eOUTSIDE = 1, eINSIDE = 2, eBOTH = 3 };
    enum : uint32_t { kLightOn = 1, kLightBroken = 2 };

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
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // The group's part, then the attached backdrops and each exit's flags (doors' states).
    void LoadSave(ISerializerStream& stream, bool save) override;
    // Sets the location from the parent group's name while it is undefined.
    void ClassInit() override;
    void ClassInit2() override {}
    // Looks up the audio object of the audio environment.
    void PostClassInit2() override;
    void CopyData(const ZGEOM* source) override;
    // A room is always a static container.
    void SetStaticContainer(bool) override { MakeStaticContainer(true); }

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
    // Takes a copy of another room's exits in place of its own.
    void CopyExits(const ZROOM& from);

    static void CalcExitNormal(const ZExit& exit, float* normal);
    static void CalcBoundFromExit(const ZExit& exit, float* matrix, float* centre, float* halfSize);
    void CalcBoundFromExit(unsigned index, float* matrix, float* centre, float* halfSize) const;
    unsigned GetExitsIndicesInsideBox(uint16_t* indices, unsigned maximum, const float* matrix, const float* centre,
                                      const float* halfSize) const;

    // Dynamic objects in the room (roomdynamic.cpp).
    void FreeDynamicGeomList();
    REFTAB* GetDynamicGeoms() const { return m_pDynamicGeoms; }
    virtual void SetRoomControl(uint32_t set, uint32_t clear) { m_lRoomControl = (m_lRoomControl & ~clear) | set; }
    virtual uint32_t RoomControl() const { return m_lRoomControl; }
    virtual bool NotInRoomTree() const { return (m_lRoomControl & kNotInRoomTree) != 0; }
    static ZPoolAllocator& DynamicGeomsAllocator();

    // Draw-list and light queries (roomlists.cpp): each fills out up to end and returns the new
    // end. The static lists give ranges as (first, last) pairs; the others single records.
    ZBaseGeom** GetDynamicDrawGeomsLists(ZBaseGeom** out, ZBaseGeom** end) const;
    virtual ZBaseGeom** GetStaticPrimDrawGeomsListsRecur(ZBaseGeom** out, ZBaseGeom** end) const;
    virtual ZBaseGeom** GetStaticCustomDrawGeomsListsRecur(ZBaseGeom** out, ZBaseGeom** end) const;
    virtual ZBaseGeom** GetStaticLightsRecur(ZBaseGeom** out, ZBaseGeom** end);
    virtual ZBaseGeom** GetDynamicLightsInRoom(ZBaseGeom** out, ZBaseGeom** end) const;
    // Calls visit on each record of the dynamic table that is a light or a group holding
    // lights, in table order, while visit answers true.
    void ForEachDynamicLightSource(bool (*visit)(ZBaseGeom* record, void* context), void* context) const;
    // Empties the dynamic table and takes every record of the three draw lists off them.
    void FreeGeomsLists();

    // Room settings (roomsettings.cpp).
    virtual void CalcBestRoom(unsigned long, void*) {}
    // Attaches a geom in the first free of the two attached slots; with both taken, nothing.
    void SetAttachedDrawBaseGeom(ZBaseGeom* record);
    void AddActorAwareOfBrokenLight(unsigned long actor);
    bool GetIsActorAwareOfBrokenLight(unsigned long actor) const;
    // Takes the scene value "CameraBackgroundColor" with red and blue exchanged; the argument
    // is not used.
    void SetFogColor(uint32_t colour);
    void SetEnvironmentLight(unsigned long ref);
    ZBaseGeom* GetEnvironmentLight() const { return m_pEnvironmentLight; }
    void GetNotInRoomTree(bool& out) const { out = (m_lRoomControl & kNotInRoomTree) != 0; }
    void SetNotInRoomTree(bool on) { on ? m_lRoomControl |= kNotInRoomTree : m_lRoomControl &= ~kNotInRoomTree; }
    void GetDisableAudiEvt(bool& out) const { out = (m_lRoomControl & kAudioEventsOff) != 0; }
    void SetDisableAudiEvt(bool on) { on ? m_lRoomControl |= kAudioEventsOff : m_lRoomControl &= ~kAudioEventsOff; }

    uint32_t m_nExits = 0;
    ZExit* m_pExits = nullptr;
    uint8_t m_nNeighbors = 0;
    ZNeighbor* m_pNeighbors = nullptr;
    int32_t m_iExitsOffset = -1;
    int32_t m_iNeighborsOffset = -1;
    REFTAB* m_pDynamicGeoms = nullptr;

    KVN_GEOM_CLASS_IDENTITY()

    virtual int AddDynamicGeomToRoom(ZBaseGeom* record);
    virtual void RemoveDynamicGeomFromRoom(ZBaseGeom* record);
    using ZGROUP::CalcRoomCenSizeRecur;
    // The centre and half size of the room's contents, in room space; rooms below compute
    // their own.
    virtual void CalcRoomCenSizeRecur();

    unsigned long m_rAttached1 = 0;
    unsigned long m_rAttached2 = 0;
    unsigned long m_rTriangleList = 0;  // written by the room's triangle-list object
    uint32_t m_lFogColor = 0;           // 0xAABBGGRR
    uint8_t m_nWalkMark = 0;
    void* m_pWalkEntry = nullptr;
    int32_t m_iSoundGraphNode = -1;
    uint32_t m_lMusicLocation = 0;      // written by the level's music locations
    uint32_t m_lAudioEnvironment = 0;
    void* m_pAudioObject = nullptr;
    uint32_t m_lSavedValue1 = 0;
    uint32_t m_lLightState = kLightOn;
    REFTAB m_LightSwitches{2, 0};
    REFTAB m_Furniture{2, 0};  // furniture geoms in the room; not saved, their routines fill it at each start
    REFTAB m_SavedTable{1, 0};
    REFTAB* m_pActorsAwareOfBrokenLight = nullptr;
    uint32_t m_lRoomControl = 0;
    ZBaseGeom* m_pEnvironmentLight = nullptr;
    unsigned long m_lCustomDrawList = 0;
    unsigned long m_lPrimDrawList = 0;
    unsigned long m_lDynamicDrawList = 0;
    uint32_t m_lSavedValue2 = 0;
    float m_vRoomCen[3] = {};
    float m_vRoomHalfSize[3] = {};
    int32_t m_eNoiseLevel = eNormal;
    int32_t m_eLocation = eUNDEFINED;
    ZRawData m_StaticShadowSamples;
    float m_vSceneValue[3] = {};

    static const RTP::ZPropertyInfo Info;
};

// A room that names up to 64 groups; at class-init every room in them takes the backdrop as
// one of its attached draw geoms.
class ZBackdrop : public ZROOM {
public:
    enum { kMaxGroups = 64 };
    using ZROOM::ZROOM;
    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override;
    void SetStaticContainer(bool) override { MakeStaticContainer(true); }
    void SetDynamicContainer(bool) override { MakeDynamicContainer(false); }
    // Appends the groups the list names (others are skipped); a 65th group is fatal.
    void SetGeomList(const REFTAB* list);

    uint32_t m_nGroups = 0;
    ZGROUP* m_apGroups[kMaxGroups] = {};

    static const RTP::ZPropertyInfo Info;
};
