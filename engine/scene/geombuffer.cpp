/*
 * Owns the memory of a scene: record slots, the pool that holds the objects, room lists, the event
 * buffer and copies of the resource tables. AllocGeom takes a record, looks the class up in the
 * factory and lets its creator build the object for that record. Ordinary refs combine a record's
 * slot with its generation, so one to a freed or refilled slot resolves to null; direct refs name
 * a slot alone. The buffer built last is the one found through m_Instance.
 */
#include "engine/scene/geombuffer.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/fixedsizemem.h"
#include "engine/foundation/offsetalloc.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/eventidlist.h"
#include "engine/scene/geom.h"

#include <SDL3/SDL_log.h>

#include <cstring>

ZGeomBuffer* ZGeomBuffer::m_Instance = nullptr;
uint32_t ZGeomBuffer::m_lDeletingGeomType = 0;
bool bAllocGeomLock = false;
// Hand the name and the record to the class's creator, whose only argument is the class info; set
// just for the length of that call.
const char* g_pGeomName = nullptr;
ZBaseGeom* g_pBaseGeom = nullptr;

namespace {

constexpr unsigned kFreeRanges = 1024;

unsigned RoundUp16(unsigned n)
{
    // 1 to 16 give 16, 17 gives 32, and 0 stays 0.
    return (n + 15u) & ~15u;
}

}  // namespace

// Memory blocks.

ZQStaticMemBlock::ZQStaticMemBlock(unsigned size, void* reserved)
{
    if (reserved)
        ZFatalTrap("geom buffer: a memory block over given memory is not supported");
    m_lSize = RoundUp16(size ? size : 16);
    m_pMemory = new uint8_t[m_lSize];
    m_pAlloc = new ZOffsetAlloc(0, m_lSize, kFreeRanges);
}

ZQStaticMemBlock::~ZQStaticMemBlock()
{
    delete m_pAlloc;
    delete[] m_pMemory;
}

unsigned ZQStaticMemBlock::LargestFree() const
{
    return m_pAlloc->GetLargestFreeBlock();
}

unsigned ZQElemsBuffer::Add(unsigned len)
{
    unsigned offset = m_pAlloc->Alloc(RoundUp16(len));
    if (offset == ZOffsetAlloc::kNoRoom)
        ZFatalTrap("geom buffer: no room for %u bytes of objects (largest free block %u)", len, LargestFree());
    return offset;
}

void ZQElemsBuffer::Remove(unsigned offset, unsigned len)
{
    // The length must be the one given to Add; both round alike, so 20 bytes are taken and
    // returned as 32.
    m_pAlloc->Free(offset, RoundUp16(len));
}

void ZQElemsBuffer::Remove(const void* pointer, unsigned len)
{
    Remove(static_cast<unsigned>(static_cast<const uint8_t*>(pointer) - m_pMemory), len);
}

// The buffer.

ZGeomBuffer::ZGeomBuffer(unsigned recordBytes, unsigned elemsBytes, unsigned listBytes, unsigned eventBytes)
    : m_nSlots(recordBytes / kDirectSlotBytes)
{
    if (m_nSlots == 0)
        m_nSlots = 1;
    if (m_nSlots > 0xFFFF)
        m_nSlots = 0xFFFF;  // records link to each other by 16-bit 1-based indices
    Initialize(elemsBytes, listBytes, eventBytes);
}

void ZGeomBuffer::Initialize(unsigned elemsBytes, unsigned listBytes, unsigned eventBytes)
{
    ZGeomEventList::Create_Geom_Event_Buffer_Lists();
    m_pRecords = new ZFixedSizeMemoryManagerBase(sizeof(ZBaseGeom), m_nSlots);
    // IsRecord steps by sizeof(ZBaseGeom), so a pool that padded its slots would break it.
    if (m_pRecords->SlotSize() != sizeof(ZBaseGeom))
        ZFatalTrap("geom buffer: record slots of %u bytes", m_pRecords->SlotSize());
    m_pRoomLists = new ZBaseGeomRoomList[kRoomLists];
    m_pFreeRoomLists = new uint16_t[kRoomLists];
    InitRoomListBuffer();
    m_pElems = new ZQElemsBuffer(elemsBytes);
    m_pGeomLists = new ZBaseGeomLists(listBytes);
    m_pEventBuffer = new ZEventBuffer(eventBytes);
    m_Instance = this;
}

ZGeomBuffer::~ZGeomBuffer()
{
    // A newer buffer may have taken over the pointer, so it is cleared only if it is still this
    // one.
    if (m_Instance == this)
        m_Instance = nullptr;
    delete m_pRecords;
    delete m_pGeomLists;
    // Releases the pool's memory without running the destructors of objects still in it.
    delete m_pElems;
    delete[] m_pResourceTable;
    delete[] m_pResourceMap;
    delete[] m_pRoomLists;
    delete[] m_pFreeRoomLists;
    delete m_pEventBuffer;
    ZGeomEventList::Destroy_Geom_Event_Buffer_Lists();
}

// Record slots.

void* ZGeomBuffer::AllocBaseGeom()
{
    void* slot = m_pRecords->Alloc();
    if (slot)
        std::memset(slot, 0, sizeof(ZBaseGeom));
    return slot;
}

void* ZGeomBuffer::AllocBaseGeomDirect(unsigned index)
{
    // The saved index may carry a generation above the slot: with 1000 slots, index 3005 names
    // slot 5.
    unsigned slot = index % m_nSlots;
    if (SlotUsed(slot))
        ZFatalTrap("geom buffer: slot %u of saved index %u is in use", slot, index);
    void* p = m_pRecords->AllocDirect(index);
    if (p)
        std::memset(p, 0, sizeof(ZBaseGeom));
    return p;
}

void ZGeomBuffer::FreeBaseGeom(ZBaseGeom* record)
{
    m_pRecords->Free(record);
}

bool ZGeomBuffer::IsRecord(const void* p) const
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    const uint8_t* start = static_cast<const uint8_t*>(m_pRecords->Slot(0));
    return b >= start && b < start + size_t(m_nSlots) * sizeof(ZBaseGeom) &&
           (b - start) % sizeof(ZBaseGeom) == 0;
}

ZBaseGeom* ZGeomBuffer::Record(unsigned slot) const
{
    return static_cast<ZBaseGeom*>(m_pRecords->Slot(slot));
}

unsigned ZGeomBuffer::SlotOf(const ZBaseGeom* record) const
{
    return m_pRecords->IndexOf(record);
}

bool ZGeomBuffer::SlotUsed(unsigned slot) const
{
    // The range test comes first so that State is asked only about existing slots; a negative
    // state marks a free one.
    return slot < m_nSlots && m_pRecords->State(slot) >= 0;
}

unsigned ZGeomBuffer::UsedRecords() const
{
    return m_pRecords->Count();
}

// Objects.

void* ZGeomBuffer::AllocExtraGeom(unsigned size)
{
    unsigned offset = m_pElems->Add(size);
    uint8_t* p = m_pElems->GetPtr(offset);
    // Freed pool memory is reused, so it is cleared over the full rounded size that Add reserved.
    std::memset(p, 0, RoundUp16(size));
    return p;
}

void ZGeomBuffer::FreeGeom(ZGEOM* object)
{
    if (!object)
        return;
    // Frees memory only and runs no destructor. The object must still be intact, since its size
    // comes through a virtual call.
    m_pElems->Remove(object, object->GetOldClassInfo()->m_lInstanceSize);
}

ZBaseGeom* ZGeomBuffer::AllocGeom(const char* name, int classId, ZBaseGeom* record)
{
    // One set of globals carries the arguments, so a creator that made another object would
    // overwrite them.
    if (bAllocGeomLock)
        ZFatalTrap("geom buffer: object creation within object creation (class %x)", classId);
    bAllocGeomLock = true;
    if (!record)
        record = new ZBaseGeom;
    if (record) {
        g_pGeomName = name;
        g_pBaseGeom = record;
        // For an unknown class, or one without a creator, the record is still returned, just
        // without an object built here.
        ZGEOMCLASSINFO* info = ZGEOM::GetFactory().FindById(static_cast<unsigned>(classId));
        if (info && info->m_pfnCreate)
            info->m_pfnCreate(*info);
        g_pGeomName = nullptr;
        g_pBaseGeom = nullptr;
    }
    bAllocGeomLock = false;
    return record;
}

ZBaseGeom* ZGeomBuffer::AllocResourceGeom(const char* name, unsigned, int classId)
{
    return AllocGeom(name, classId, nullptr);
}

// Refs.

unsigned long ZGeomBuffer::GeomPtrToRef(const ZBaseGeom* record) const
{
    if (!record || !IsRecord(record))
        return 0;
    unsigned slot = SlotOf(record);
    int16_t generation = m_pRecords->State(slot);
    if (generation < 0)
        return 0;
    // With 1000 slots, slot 5 in generation 3 gives 5 + 3000 + 1 = 3006. The added 1 keeps 0 free
    // to mean no object.
    return slot + static_cast<unsigned long>(generation) * m_nSlots + 1;
}

unsigned long ZGeomBuffer::GeomPtrToRef(const ZGEOM* object) const
{
    return object ? GeomPtrToRef(object->m_pBaseGeom) : 0;
}

ZBaseGeom* ZGeomBuffer::GeomRefToBasePtr(unsigned long ref) const
{
    uint32_t value = static_cast<uint32_t>(ref);
    if (!value)
        return nullptr;
    if (value & kDirectRefBit) {
        // A direct ref holds a byte offset in its low 30 bits and no generation, so a free slot is
        // not noticed here; ZGEOM::RefToPtr tests that beforehand.
        unsigned slot = (value & 0x3FFFFFFF) / kDirectSlotBytes;
        if (slot >= m_nSlots) {
            static bool s_bReported = false;
            if (!s_bReported) {
                s_bReported = true;
                SDL_Log("scene: direct geom ref %08x names slot %u of %u; such refs name nothing", value, slot,
                        m_nSlots);
            }
            return nullptr;
        }
        return Record(slot);
    }
    // Undoes GeomPtrToRef: with 1000 slots, 3006 becomes index 3005, slot 5, generation 3. If the
    // slot is free or already in generation 4, the ref is stale.
    uint32_t index = value - 1;
    unsigned slot = index % m_nSlots;
    uint16_t generation = static_cast<uint16_t>(index / m_nSlots);
    int16_t state = m_pRecords->State(slot);
    if (state < 0 || static_cast<uint16_t>(state) != generation)
        return nullptr;
    return Record(slot);
}

ZGEOM* ZGeomBuffer::GeomRefToPtr(unsigned long ref) const
{
    ZBaseGeom* record = GeomRefToBasePtr(ref);
    return record ? record->m_pGeom : nullptr;
}

// Room lists.

void ZGeomBuffer::InitRoomListBuffer()
{
    std::memset(static_cast<void*>(m_pRoomLists), 0, sizeof(ZBaseGeomRoomList) * kRoomLists);
    for (unsigned i = 0; i < kRoomLists; ++i)
        m_pFreeRoomLists[i] = static_cast<uint16_t>(i);
    m_nRoomLists = 0;
}

ZBaseGeomRoomList* ZGeomBuffer::AllocRoomList()
{
    if (m_nRoomLists >= kRoomLists)
        return nullptr;
    // The array works as a stack: entries from m_nRoomLists upward are the free numbers. Only the
    // count of the list is reset, so its old entries remain.
    ZBaseGeomRoomList* list = &m_pRoomLists[m_pFreeRoomLists[m_nRoomLists++]];
    list->m_nCount = 0;
    return list;
}

unsigned ZGeomBuffer::GetRoomListNr(const ZBaseGeomRoomList* list) const
{
    if (!list || list < m_pRoomLists || list >= m_pRoomLists + kRoomLists)
        return 0;
    // Numbered from 1 so that 0 can mean no list.
    return static_cast<unsigned>(list - m_pRoomLists) + 1;
}

ZBaseGeomRoomList* ZGeomBuffer::GetRoomList(unsigned number) const
{
    if (!number || number > kRoomLists)
        return nullptr;
    return &m_pRoomLists[number - 1];
}

void ZGeomBuffer::FreeRoomList(ZBaseGeomRoomList* list)
{
    unsigned number = GetRoomListNr(list);
    if (!number || !m_nRoomLists)
        return;
    // The freed number goes on top and is the next one handed out. A list must be freed once per
    // allocation, or its number would be handed out twice.
    m_pFreeRoomLists[--m_nRoomLists] = static_cast<uint16_t>(number - 1);
}

// Resource tables.

void ZGeomBuffer::InitResourceGeoms(const void* header, unsigned size)
{
    delete[] m_pResourceTable;
    delete[] m_pResourceMap;
    // Cleared before the copies, as a missing or malformed table leaves its pointer and count
    // untouched.
    m_pResourceTable = m_pResourceMap = nullptr;
    m_nResourceEntries = m_nResourceMapEntries = 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(header);
    auto copyTable = [&](unsigned field, unsigned entryBytes, uint8_t*& table, unsigned& entries) {
        uint32_t offset = 0;
        uint32_t count = 0;
        if (!bytes || size < field + 4)
            return;
        std::memcpy(&offset, bytes + field, 4);
        if (!offset)
            return;
        if (offset > size - 4) {
            SDL_Log("scene: resource table at %u lies outside the %u bytes of object data", offset, size);
            return;
        }
        std::memcpy(&count, bytes + offset, 4);
        // Dividing the room left, instead of multiplying the count, avoids overflow: size 100,
        // offset 40 and 12-byte entries allow 56 / 12 = 4 entries.
        if (count > (size - 4 - offset) / entryBytes) {
            SDL_Log("scene: resource table of %u entries runs past the object data", count);
            return;
        }
        table = new uint8_t[size_t(count) * entryBytes + 1];
        std::memcpy(table, bytes + offset + 4, size_t(count) * entryBytes);
        entries = count;
    };
    copyTable(0x20, 12, m_pResourceTable, m_nResourceEntries);
    copyTable(0x24, 8, m_pResourceMap, m_nResourceMapEntries);
}
