/*
 * Hands out equal slots from one block, guided by a state per slot. A state of 0 or more means in
 * use and is the slot's generation; a negative one means free and is the bitwise complement of the
 * generation to come. Free slots form a linked list through their own bytes, taken at the head and
 * returned at the tail. The states are the authority: AllocDirect changes only them and marks the
 * list stale, and the next Alloc rebuilds it.
 */
#include "engine/foundation/fixedsizemem.h"

#include "engine/foundation/fataltrap.h"

ZFixedSizeMemoryManagerBase::ZFixedSizeMemoryManagerBase(uint32_t slotSize, uint32_t count)
    : m_lSlotSize(slotSize < 4 ? 4 : slotSize), m_lCount(count ? count : 1)
{
    // A free slot holds the free-list link in its first bytes.
    if (m_lSlotSize < sizeof(void*))
        m_lSlotSize = sizeof(void*);
    m_pStorage = new uint8_t[static_cast<size_t>(m_lSlotSize) * m_lCount];
    m_pStates = new int16_t[m_lCount];
    for (uint32_t i = 0; i < m_lCount; ++i)
        m_pStates[i] = -1;
    BuildFreeList();
}

ZFixedSizeMemoryManagerBase::~ZFixedSizeMemoryManagerBase()
{
    delete[] m_pStorage;
    delete[] m_pStates;
}

uint32_t ZFixedSizeMemoryManagerBase::IndexOf(const void* slot) const
{
    return static_cast<uint32_t>((static_cast<const uint8_t*>(slot) - m_pStorage) / m_lSlotSize);
}

void ZFixedSizeMemoryManagerBase::BuildFreeList()
{
    m_pFreeHead = nullptr;
    m_pFreeTail = nullptr;
    for (uint32_t i = 0; i < m_lCount; ++i) {
        if (m_pStates[i] >= 0)
            continue;
        uint8_t* slot = static_cast<uint8_t*>(Slot(i));
        NextFree(slot) = nullptr;
        if (m_pFreeTail)
            NextFree(m_pFreeTail) = slot;
        else
            m_pFreeHead = slot;
        m_pFreeTail = slot;
    }
    m_bFreeListValid = 1;
}

void ZFixedSizeMemoryManagerBase::ValidateFreeList()
{
    if (!m_bFreeListValid)
        BuildFreeList();
}

void* ZFixedSizeMemoryManagerBase::Alloc()
{
    ValidateFreeList();
    uint8_t* slot = m_pFreeHead;
    if (!slot)
        return nullptr;
    m_pFreeHead = NextFree(slot);
    if (!m_pFreeHead)
        m_pFreeTail = nullptr;
    int16_t& state = m_pStates[IndexOf(slot)];
    // Complementing turns a free state into its generation: -1 becomes 0, -5 becomes 4.
    state = static_cast<int16_t>(~state);
    return slot;
}

void ZFixedSizeMemoryManagerBase::Free(void* p)
{
    if (!p)
        return;
    uint8_t* slot = static_cast<uint8_t*>(p);
    if (slot < m_pStorage || slot >= m_pStorage + static_cast<size_t>(m_lSlotSize) * m_lCount)
        ZFatalTrap("fixed slots: %p is not a slot", p);
    int16_t& state = m_pStates[IndexOf(slot)];
    if (state < 0)
        ZFatalTrap("fixed slots: slot %u is freed twice", IndexOf(slot));
    // Generation g becomes free with next generation g + 1; after the last generation the
    // count starts again at 0.
    state = state == kMaxGeneration ? int16_t(-1) : static_cast<int16_t>(-state - 2);
    // A stale list is left alone; its rebuild finds this slot through the state.
    if (m_bFreeListValid) {
        NextFree(slot) = nullptr;
        if (m_pFreeTail)
            NextFree(m_pFreeTail) = slot;
        else
            m_pFreeHead = slot;
        m_pFreeTail = slot;
    }
}

void* ZFixedSizeMemoryManagerBase::AllocDirect(uint32_t ref)
{
    // A ref is generation * count + index: with 100 slots, 305 means generation 3 of slot 5.
    uint32_t generation = ref / m_lCount;
    if (generation > static_cast<uint32_t>(kMaxGeneration))
        return nullptr;
    uint32_t index = ref % m_lCount;
    m_pStates[index] = static_cast<int16_t>(generation);
    // The claimed slot may sit anywhere in the singly linked list, so the list is rebuilt later
    // rather than searched now.
    m_bFreeListValid = 0;
    return Slot(index);
}

uint32_t ZFixedSizeMemoryManagerBase::Count() const
{
    uint32_t n = 0;
    for (uint32_t i = 0; i < m_lCount; ++i)
        if (m_pStates[i] >= 0)
            ++n;
    return n;
}

bool ZFixedSizeMemoryManagerBase::Iterator::MoveToNext()
{
    // A used slot at the current index is accepted as it is, so the index must be raised before
    // the call to get past it.
    while (m_lIndex < m_pManager->m_lCount && m_pManager->m_pStates[m_lIndex] < 0)
        ++m_lIndex;
    return m_lIndex < m_pManager->m_lCount;
}
