// ZGeomBuffer: the memory of the loaded scene's objects. It keeps the table of ZBaseGeom records
// with generational geom refs, a block for the ZGEOM objects themselves, the pool of 510 room
// lists, a block for lists of record ranges, and the scene's event buffer, which it owns. It
// creates scene objects by class id through the class factory and writes and reads the table
// of all objects for the engine save image. One buffer exists while a scene is loaded, reached
// through ZGeomBuffer::m_Instance. Main thread only.
//
// Geom refs: 0 is no object. The generational form (bit 30 clear) is slot + generation x slots
// + 1 and turns null when the slot is freed or reused. The direct form (bit 30 set) comes from
// scene data and names slot (ref & 0x3FFFFFFF) / 112; scene data counts 112 bytes per record
// whatever size a record has in memory.
#pragma once

#include "engine/foundation/serializer.h"
#include "engine/scene/basegeom.h"

#include <cstdint>

class ZEventBuffer;
class ZFixedSizeMemoryManagerBase;
class ZOffsetAlloc;
class ZGEOM;

// A memory block with an offset allocator over it (room for 1,024 free ranges).
class ZQStaticMemBlock {
public:
    // A non-null second argument is not supported.
    ZQStaticMemBlock(unsigned size, void* reserved = nullptr);
    virtual ~ZQStaticMemBlock();
    ZQStaticMemBlock(const ZQStaticMemBlock&) = delete;
    ZQStaticMemBlock& operator=(const ZQStaticMemBlock&) = delete;

    uint8_t* GetPtr(unsigned offset) const { return m_pMemory + offset; }
    bool Contains(const void* p) const
    {
        return p >= m_pMemory && p < m_pMemory + m_lSize;
    }
    unsigned Size() const { return m_lSize; }
    unsigned LargestFree() const;

    uint8_t* m_pMemory;
    unsigned m_lSize;
    ZOffsetAlloc* m_pAlloc;
};

// Memory for the scene objects: pieces rounded up to 16 bytes, zero-filled.
class ZQElemsBuffer : public ZQStaticMemBlock {
public:
    using ZQStaticMemBlock::ZQStaticMemBlock;
    // An offset for len bytes; running out is a fatal error.
    unsigned Add(unsigned len);
    void Remove(unsigned offset, unsigned len);
    void Remove(const void* pointer, unsigned len);
};

// Memory for the blocks of record range lists.
class ZBaseGeomLists : public ZQStaticMemBlock {
public:
    using ZQStaticMemBlock::ZQStaticMemBlock;
};

// One block of a record range list: eight per-type pair counters, the words in use (bit 0:
// the first payload word links to the next block), the payload capacity in words, then the
// payload. A list's handle is the address of its head block (0: empty list).
struct SGeomListBlock {
    uint8_t m_aTypeCount[8];
    uint8_t m_nUsed;
    uint8_t m_nCapacity;
    uint8_t m_aPad[6];
    uint64_t m_aWords[1];  // m_nCapacity words

    bool HasLink() const { return (m_nUsed & 1) != 0; }
    SGeomListBlock* Link() const { return HasLink() ? reinterpret_cast<SGeomListBlock*>(m_aWords[0]) : nullptr; }
    unsigned FirstPair() const { return HasLink() ? 1u : 0u; }
    unsigned PairCount() const { return (m_nUsed - FirstPair()) / 2; }
    static unsigned Bytes(unsigned capacity) { return 16 + 8 * capacity; }
};

// Walks a record range list as pairs of first and last record, each word tagged in its low
// 3 bits with the list type. The current pair is null once the walk has ended.
struct SGeomPairRecursion {
    void InitPair(unsigned long list);
    void NextPair();
    const uint64_t* m_pPair = nullptr;
    SGeomListBlock* m_pBlock = nullptr;
    unsigned m_nIndex = 0;

private:
    void SettleOnBlock();
};

class ZGeomBuffer : public ZSerializable {
public:
    static constexpr unsigned kDirectSlotBytes = 112;
    static constexpr unsigned long kDirectRefBit = 0x40000000;
    static constexpr unsigned kRoomLists = 510;
    static constexpr unsigned kListBlockGrowth = 8;

    ZGeomBuffer(unsigned recordBytes, unsigned elemsBytes, unsigned listBytes, unsigned eventBytes);
    ~ZGeomBuffer() override;
    ZGeomBuffer(const ZGeomBuffer&) = delete;
    ZGeomBuffer& operator=(const ZGeomBuffer&) = delete;

    void Initialize(unsigned elemsBytes, unsigned listBytes, unsigned eventBytes);

    // Record slots (raw memory; the record's operator new constructs in it).
    void* AllocBaseGeom();
    // The slot and generation of a saved index (ref - 1); null when the index fits no slot.
    void* AllocBaseGeomDirect(unsigned index);
    void FreeBaseGeom(ZBaseGeom* record);
    bool IsRecord(const void* p) const;
    ZBaseGeom* Record(unsigned slot) const;
    unsigned SlotOf(const ZBaseGeom* record) const;
    bool SlotUsed(unsigned slot) const;
    unsigned UsedRecords() const;

    // Scene objects.
    void* AllocExtraGeom(unsigned size);
    void FreeGeom(ZGEOM* object);
    ZBaseGeom* AllocGeom(const char* name, int classId, ZBaseGeom* record);
    ZBaseGeom* AllocResourceGeom(const char* name, unsigned resourceId, int classId);

    // Refs.
    unsigned long GeomPtrToRef(const ZBaseGeom* record) const;
    unsigned long GeomPtrToRef(const ZGEOM* object) const;
    ZBaseGeom* GeomRefToBasePtr(unsigned long ref) const;
    ZGEOM* GeomRefToPtr(unsigned long ref) const;

    // Record range lists.
    bool Exists(unsigned long list, const ZBaseGeom* record) const;
    unsigned long AddGeoms(unsigned long list, ZBaseGeom* first, ZBaseGeom* last);
    unsigned long RemoveGeoms(unsigned long list, ZBaseGeom* first, ZBaseGeom* last);
    unsigned long AddBaseGeoms(unsigned long list, ZBaseGeom* first, ZBaseGeom* last, unsigned type, unsigned grow);
    unsigned long RemoveBaseGeoms(unsigned long list, ZBaseGeom* first, ZBaseGeom* last, unsigned type);

    // Room lists.
    ZBaseGeomRoomList* AllocRoomList();
    unsigned GetRoomListNr(const ZBaseGeomRoomList* list) const;
    ZBaseGeomRoomList* GetRoomList(unsigned number) const;
    void FreeRoomList(ZBaseGeomRoomList* list);
    void InitRoomListBuffer();
    unsigned RoomListsInUse() const { return m_nRoomLists; }

    // Copies the two resource tables of the packed geom data (`size` bytes from its header):
    // the words at bytes 0x20 and 0x24 give their offsets from the header (0: no table), each a
    // 32-bit count followed by 12-byte or 8-byte entries. A table that does not lie inside the
    // data is left out with a log line.
    void InitResourceGeoms(const void* header, unsigned size);

    // Serialisation: the table of all objects.
    void PreSave(ISerializerStream&) override {}
    void PostSave(ISerializerStream&) override {}
    void PreLoad(ISerializerStream&) override {}
    bool PostLoad(ISerializerStream&) override { return true; }
    bool PostProcess(unsigned, unsigned) override { return true; }
    void SaveObject(IOutputSerializerStream& stream) override;
    void LoadObject(IInputSerializerStream& stream) override;

    static ZGeomBuffer* m_Instance;
    // The geom type of the object whose record is being destroyed.
    static uint32_t m_lDeletingGeomType;

    ZEventBuffer* m_pEventBuffer = nullptr;
    unsigned m_nSlots;
    ZFixedSizeMemoryManagerBase* m_pRecords = nullptr;
    ZQElemsBuffer* m_pElems = nullptr;
    ZBaseGeomLists* m_pGeomLists = nullptr;
    uint8_t* m_pResourceTable = nullptr;
    unsigned m_nResourceEntries = 0;
    uint8_t* m_pResourceMap = nullptr;
    unsigned m_nResourceMapEntries = 0;
    unsigned m_nRoomLists = 0;
    ZBaseGeomRoomList* m_pRoomLists = nullptr;
    uint16_t* m_pFreeRoomLists = nullptr;

private:
    SGeomListBlock* NewListBlock(unsigned capacity);
    void FreeListBlock(SGeomListBlock* block);
    // The record after / before one in the table.
    ZBaseGeom* After(const ZBaseGeom* record) const;
    ZBaseGeom* Before(const ZBaseGeom* record) const;
    // A record at a given slot with the given saved index, made as in AllocGeom.
    ZBaseGeom* RecreateAt(uint32_t index, const char* name, unsigned geomType);
};

// The geom buffer's create lock: object creation does not nest.
extern bool bAllocGeomLock;
// The name and record of the object under construction, for its class's create function.
extern const char* g_pGeomName;
extern ZBaseGeom* g_pBaseGeom;

// Refs of plain records go through the loaded scene's geom buffer: without one a record has
// ref 0 and every ref binds null.
template <>
class ISerializerStream::ZREFConverter<ZBaseGeom> : public ISerializerStream::IREFConverter {
public:
    explicit ZREFConverter(ZBaseGeom*& pointer) : m_rPointer(pointer) {}
    unsigned GetRef() const override
    {
        ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
        return buffer ? static_cast<unsigned>(buffer->GeomPtrToRef(m_rPointer)) : 0;
    }
    void SetRef(unsigned ref) const override
    {
        ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
        m_rPointer = buffer ? buffer->GeomRefToBasePtr(ref) : nullptr;
    }

private:
    ZBaseGeom*& m_rPointer;
};
