/*
 * Stores linked lists of unsigned values in pooled buffers and names each entity by an id instead
 * of a pointer. The low byte of an id is the buffer number and the bits above it are the entry, so
 * entry 3 of buffer 5 is 0x0305. The list methods follow next ids until one resolves to no entity.
 * A buffer is created when an allocation finds no room and deleted once its last entity is freed,
 * so an entity pointer must not be kept past the free of its entity.
 */
#include "engine/foundation/fataltrap.h"
#include "engine/scene/eventidlist.h"

ZGeomEventListBuffer::ZGeomEventListBuffer(uint8_t number) : m_nNumber(number), m_nFirstFree(0), m_nFreeCount(kEntries)
{
    // Chains the entries in index order into a doubly linked free chain: entry 1 points back to 0
    // and on to 2, and both ends are marked by kNone.
    for (unsigned i = 0; i < kEntries; ++i) {
        SGeomEventListBufferEntity& e = m_aEntries[i];
        e.FreePrev() = i == 0 ? uint8_t(kNone) : static_cast<uint8_t>(i - 1);
        e.FreeNext() = i + 1 == kEntries ? uint8_t(kNone) : static_cast<uint8_t>(i + 1);
        e.m_Value.m_aBytes[2] = 0;
        e.SetNextId(kGeomEventNullId);
    }
}

// Pops the head of the free chain, or returns kNone when the buffer is full. The entity comes out
// with a null next id, so it already forms a list of one, but its value is left for the caller to
// set.
uint8_t ZGeomEventListBuffer::Alloc_Entity()
{
    uint8_t entry = m_nFirstFree;
    if (entry == kNone)
        return kNone;
    SGeomEventListBufferEntity& e = m_aEntries[entry];
    m_nFirstFree = e.FreeNext();
    if (m_nFirstFree != kNone)
        m_aEntries[m_nFirstFree].FreePrev() = kNone;
    e.SetNextId(kGeomEventNullId);
    --m_nFreeCount;
    return entry;
}

// Pushes the entry on the head of the free chain, so it is the next one handed out. True means the
// whole buffer is free again, which tells the owner to delete it.
bool ZGeomEventListBuffer::Free_Entity(uint8_t entry)
{
    SGeomEventListBufferEntity& e = m_aEntries[entry];
    e.FreePrev() = kNone;
    e.FreeNext() = m_nFirstFree;
    if (m_nFirstFree != kNone)
        m_aEntries[m_nFirstFree].FreePrev() = entry;
    m_nFirstFree = entry;
    ++m_nFreeCount;
    return m_nFreeCount == kEntries;
}

ZGeomEventListBuffers::ZGeomEventListBuffers() : m_nFreeNumbers(kBuffers), m_nCurrent(0), m_apBuffers{}
{
    // New_Buffer_Id pops from the end of this stack, so the first buffer gets number kBuffers - 1
    // and the number freed last is reused first.
    for (unsigned i = 0; i < kBuffers; ++i)
        m_aFreeNumbers[i] = static_cast<uint8_t>(i);
}

ZGeomEventListBuffers::~ZGeomEventListBuffers()
{
    for (ZGeomEventListBuffer*& buffer : m_apBuffers) {
        delete buffer;
        buffer = nullptr;
    }
}

unsigned ZGeomEventListBuffers::New_Buffer_Id()
{
    if (m_nFreeNumbers == 0)
        ZFatalTrap("geom event lists: all %d buffers are in use", kBuffers);
    return m_aFreeNumbers[--m_nFreeNumbers];
}

void ZGeomEventListBuffers::Free_Buffer_Id(unsigned number)
{
    m_aFreeNumbers[m_nFreeNumbers++] = static_cast<uint8_t>(number);
}

unsigned ZGeomEventListBuffers::Alloc_Buffer()
{
    unsigned number = New_Buffer_Id();
    m_apBuffers[number] = new ZGeomEventListBuffer(static_cast<uint8_t>(number));
    return number;
}

void ZGeomEventListBuffers::Free_Buffer(unsigned number)
{
    ZGeomEventListBuffer* buffer = m_apBuffers[number & 0xFF];
    if (!buffer)
        return;
    // m_nCurrent may still hold this number afterwards, which is why Get_Buffer_With_Space tests
    // its slot for null.
    m_apBuffers[number & 0xFF] = nullptr;
    Free_Buffer_Id(number & 0xFF);
    delete buffer;
}

// Tries the buffer used last, then the lowest-numbered one with a free entry, and creates a buffer
// only when neither exists. Alloc_Entity therefore needs no test for kNone.
unsigned ZGeomEventListBuffers::Get_Buffer_With_Space()
{
    ZGeomEventListBuffer* current = m_apBuffers[m_nCurrent];
    if (current && current->m_nFreeCount)
        return m_nCurrent;
    for (unsigned i = 0; i < kBuffers; ++i) {
        if (m_apBuffers[i] && m_apBuffers[i]->m_nFreeCount) {
            m_nCurrent = static_cast<uint16_t>(i);
            return i;
        }
    }
    m_nCurrent = static_cast<uint16_t>(Alloc_Buffer());
    return m_nCurrent;
}

SGeomEventListBufferEntity_Id ZGeomEventListBuffers::Alloc_Entity()
{
    unsigned number = Get_Buffer_With_Space();
    uint8_t entry = m_apBuffers[number]->Alloc_Entity();
    return static_cast<SGeomEventListBufferEntity_Id>((entry << 8) | number);
}

void ZGeomEventListBuffers::Free_Entity(SGeomEventListBufferEntity_Id id)
{
    if (GeomEventIsNull(id))
        return;
    ZGeomEventListBuffer* buffer = m_apBuffers[id & 0xFF];
    if (!buffer)
        ZFatalTrap("geom event lists: entity %04x of a missing buffer freed", id);
    if (buffer->Free_Entity(static_cast<uint8_t>(id >> 8)))
        Free_Buffer(id & 0xFF);
}

SGeomEventListBufferEntity* ZGeomEventListBuffers::Get_Buffer_Entity(SGeomEventListBufferEntity_Id id)
{
    if (GeomEventIsNull(id))
        return nullptr;
    ZGeomEventListBuffer* buffer = m_apBuffers[id & 0xFF];
    return buffer ? buffer->Get_Buffer_Entity(id) : nullptr;
}

SGeomEventListBufferEntity_Id ZGeomEventListBuffers::Alloc_Value(unsigned value)
{
    SGeomEventListBufferEntity_Id id = Alloc_Entity();
    Set_Value(id, value);
    return id;
}

// Returns the new entity, not the head of the list. With a null first nothing is linked, and the
// returned id can serve as the head of a new list.
SGeomEventListBufferEntity_Id ZGeomEventListBuffers::Alloc_Link_Value(SGeomEventListBufferEntity_Id first,
                                                                      unsigned value)
{
    SGeomEventListBufferEntity_Id id = Alloc_Value(value);
    Link_Entity_At_End(first, id);
    return id;
}

void ZGeomEventListBuffers::Link_Entity_At_End(SGeomEventListBufferEntity_Id first, SGeomEventListBufferEntity_Id id)
{
    SGeomEventListBufferEntity* entry = Get_Buffer_Entity(first);
    if (!entry)
        return;
    for (SGeomEventListBufferEntity* next; (next = Get_Buffer_Entity(entry->NextId())) != nullptr;)
        entry = next;
    entry->SetNextId(id);
}

void ZGeomEventListBuffers::Set_Value(SGeomEventListBufferEntity_Id id, unsigned value)
{
    if (SGeomEventListBufferEntity* entry = Get_Buffer_Entity(id))
        entry->m_Value.SetVal(value);
}

unsigned ZGeomEventListBuffers::Get_Value(SGeomEventListBufferEntity_Id id)
{
    SGeomEventListBufferEntity* entry = Get_Buffer_Entity(id);
    return entry ? entry->Value() : 0;
}

unsigned ZGeomEventListBuffers::Get_List_Size(SGeomEventListBufferEntity_Id first)
{
    unsigned count = 0;
    for (SGeomEventListBufferEntity* e = Get_Buffer_Entity(first); e; e = Get_Buffer_Entity(e->NextId()))
        ++count;
    return count;
}

bool ZGeomEventListBuffers::Exists(SGeomEventListBufferEntity_Id first, unsigned value)
{
    for (SGeomEventListBufferEntity* e = Get_Buffer_Entity(first); e; e = Get_Buffer_Entity(e->NextId())) {
        if (e->Value() == value)
            return true;
    }
    return false;
}

// Counts n from 0. Past the end the result is 0, which looks the same as a stored 0.
unsigned ZGeomEventListBuffers::Get_Value_Nr(SGeomEventListBufferEntity_Id first, unsigned n)
{
    unsigned i = 0;
    for (SGeomEventListBufferEntity* e = Get_Buffer_Entity(first); e; e = Get_Buffer_Entity(e->NextId()), ++i) {
        if (i == n)
            return e->Value();
    }
    return 0;
}

// Frees only the first entity with the value and returns the head, which the caller must store:
// removing 7 from the list 7, 9 returns the id of 9.
SGeomEventListBufferEntity_Id ZGeomEventListBuffers::Free_Value(SGeomEventListBufferEntity_Id first, unsigned value)
{
    SGeomEventListBufferEntity* previous = nullptr;
    SGeomEventListBufferEntity_Id id = first;
    for (SGeomEventListBufferEntity* e = Get_Buffer_Entity(id); e; e = Get_Buffer_Entity(id)) {
        SGeomEventListBufferEntity_Id next = e->NextId();
        if (e->Value() == value) {
            if (previous)
                previous->SetNextId(next);
            else
                first = next;
            Free_Entity(id);
            return first;
        }
        previous = e;
        id = next;
    }
    return first;
}

void ZGeomEventListBuffers::Free_All(SGeomEventListBufferEntity_Id first)
{
    SGeomEventListBufferEntity_Id id = first;
    while (SGeomEventListBufferEntity* e = Get_Buffer_Entity(id)) {
        // Read before the free, since Free_Entity may delete the buffer that holds e.
        SGeomEventListBufferEntity_Id next = e->NextId();
        Free_Entity(id);
        id = next;
    }
}
