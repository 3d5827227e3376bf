/*
 * Hands out event memory from one block and event refs from a separate table of slots. NewEvent
 * takes memory through AllocEventRam, and the event's constructor then takes a ref; destruction
 * gives back the ref first and the memory after it. The block can be replaced while the ref table
 * stays, so the two are managed apart.
 */
#include "engine/scene/eventbuffer.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/fixedsizemem.h"
#include "engine/foundation/offsetalloc.h"
#include "engine/scene/eventbase.h"

#include <SDL3/SDL_log.h>

ZEventBuffer* ZEventBuffer::m_Instance = nullptr;

namespace {

// 17 becomes 32, and 32 stays 32.
uint32_t RoundUp16(uint32_t n)
{
    return (n + 15u) & ~15u;
}

}  // namespace

ZEventBuffer::ZEventBuffer(unsigned size)
{
    MakeMemory(RoundUp16(size));
    m_pRefTable = new ZFixedSizeMemoryManagerBase(sizeof(ZEventBase*), kSlots);
    m_Instance = this;
}

// Live events get no destructor call here. They must be destroyed earlier, because their
// destructor needs both m_Instance and the ref table.
ZEventBuffer::~ZEventBuffer()
{
    ReleaseMemory();
    delete m_pRefTable;
    m_pRefTable = nullptr;
    if (m_Instance == this)
        m_Instance = nullptr;
}

void ZEventBuffer::MakeMemory(unsigned size)
{
    m_nMemorySize = size;
    m_pMemory = size ? new uint8_t[size] : nullptr;
    m_pAllocator = new ZOffsetAlloc(0, size, kFreeBlocks);
    m_nUsed = 0;
}

void ZEventBuffer::ReleaseMemory()
{
    delete[] m_pMemory;
    m_pMemory = nullptr;
    delete m_pAllocator;
    m_pAllocator = nullptr;
    m_nMemorySize = 0;
    m_nUsed = 0;
}

// The old block goes without destroying the events in it or freeing their refs, so none should be
// live.
void ZEventBuffer::InitEventBuffer(unsigned size)
{
    ReleaseMemory();
    MakeMemory(size);
}

void ZEventBuffer::FreeEventBuffer()
{
    ReleaseMemory();
}

void* ZEventBuffer::AllocEventRam(unsigned size)
{
    if (size > kMaxEventSize)
        ZFatalTrap("event buffer: an event of %u bytes is too large", size);
    // For 50 bytes this gives 13 words and a block of 64 bytes, while m_nUsed grows by 52. The
    // largest size, 262140, gives 65535 words, which just fits the 16-bit count.
    uint32_t words = (size + 3u) / 4u;
    uint32_t offset = m_pAllocator ? m_pAllocator->Alloc(RoundUp16(words * 4u)) : ZOffsetAlloc::kNoRoom;
    if (offset == ZOffsetAlloc::kNoRoom) {
        SDL_Log("scene: no room in the event memory for an event of %u bytes (%d of %u bytes used)", size, m_nUsed,
                m_nMemorySize);
        return nullptr;
    }
    m_nUsed += static_cast<int>(words * 4u);
    uint8_t* memory = m_pMemory + offset;
    ZEventBase::StoreRamWords(memory, static_cast<uint16_t>(words));
    return memory;
}

// The block size is worked out again from the word count, so it must be the count stored at
// allocation: 13 words free 64 bytes.
void ZEventBuffer::FreeEventRam(void* memory, unsigned ramWords)
{
    uint8_t* p = static_cast<uint8_t*>(memory);
    if (!p || !m_pMemory || p < m_pMemory || p >= m_pMemory + m_nMemorySize)
        ZFatalTrap("event buffer: %p is not event memory", memory);
    m_pAllocator->Free(static_cast<uint32_t>(p - m_pMemory), RoundUp16(ramWords * 4u));
    m_nUsed -= static_cast<int>(ramWords * 4u);
}

void ZEventBuffer::FreeEventRam(ZEventBase* event)
{
    FreeEventRam(event, event->m_nRamWords);
}

uint32_t ZEventBuffer::AllocRef(ZEventBase* event)
{
    void* slot = m_pRefTable->Alloc();
    if (!slot)
        ZFatalTrap("event buffer: all %u event refs are in use", kSlots);
    *static_cast<ZEventBase**>(slot) = event;
    uint32_t index = m_pRefTable->IndexOf(slot);
    // Slot 5 in generation 2 gives 5 + 16384 + 1 = 16390. The added one keeps 0 free as the null
    // ref.
    return index + static_cast<uint32_t>(m_pRefTable->State(index)) * kSlots + 1u;
}

uint32_t ZEventBuffer::AllocRefDirect(ZEventBase* event, uint32_t index)
{
    if (!IsValidIndex(index))
        ZFatalTrap("event buffer: saved event index %u is out of range", index);
    // The slot must be free beforehand, so LoadObject deletes the occupant before it creates the
    // saved event.
    if (m_pRefTable->State(index % kSlots) >= 0)
        ZFatalTrap("event buffer: slot %u of saved event index %u is in use", index % kSlots, index);
    void* slot = m_pRefTable->AllocDirect(index);
    *static_cast<ZEventBase**>(slot) = event;
    return index + 1u;
}

// A zero or stale ref is ignored, so freeing an old ref cannot release a slot that a newer event
// holds.
void ZEventBuffer::FreeRef(unsigned long ref)
{
    if (ConvEventRefToPtr(ref))
        m_pRefTable->Free(m_pRefTable->Slot(static_cast<uint32_t>((ref & 0xFFFFFFFFu) - 1u) % kSlots));
}

ZEventBase* ZEventBuffer::ConvEventRefToPtr(unsigned long ref) const
{
    uint32_t r = static_cast<uint32_t>(ref & 0xFFFFFFFFu);
    if (r == 0)
        return nullptr;
    // Ref 16390 becomes 16389, which splits into slot 5 and generation 2.
    uint32_t slot = (r - 1u) % kSlots;
    uint32_t generation = (r - 1u) / kSlots;
    int16_t state = m_pRefTable->State(slot);
    // A used slot holds its generation (0 or more); any ref of another generation is stale.
    if (state < 0 || static_cast<uint32_t>(state) != generation)
        return nullptr;
    return *static_cast<ZEventBase**>(m_pRefTable->Slot(slot));
}

unsigned ZEventBuffer::LiveCount() const
{
    return m_pRefTable->Count();
}

ZEventBase* ZEventBuffer::SlotEvent(uint32_t slot) const
{
    if (slot >= kSlots || m_pRefTable->State(slot) < 0)
        return nullptr;
    return *static_cast<ZEventBase**>(m_pRefTable->Slot(slot));
}

// Valid for a used slot only, as a free slot has a negative state that is no generation.
uint32_t ZEventBuffer::SlotIndex(uint32_t slot) const
{
    return slot + static_cast<uint32_t>(m_pRefTable->State(slot)) * kSlots;
}
