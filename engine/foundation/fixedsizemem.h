// ZFixedSizeMemoryManagerBase: an array of equal slots with a 16-bit state per slot that doubles
// as a generation counter, the basis of generational refs. A state of 0 or more means the slot
// is in use with that generation; a negative state means free, and its complement is the
// generation the slot gets on its next use. Free slots are reused oldest-freed first.
#pragma once

#include <cstddef>
#include <cstdint>

class ZFixedSizeMemoryManagerBase {
public:
    static constexpr int16_t kMaxGeneration = 32767;

    ZFixedSizeMemoryManagerBase(uint32_t slotSize, uint32_t count);
    ~ZFixedSizeMemoryManagerBase();
    ZFixedSizeMemoryManagerBase(const ZFixedSizeMemoryManagerBase&) = delete;
    ZFixedSizeMemoryManagerBase& operator=(const ZFixedSizeMemoryManagerBase&) = delete;

    // A free slot (the lowest free one on a fresh list), or null when none is free.
    void* Alloc();
    void Free(void* slot);
    // Takes slot ref % count with generation ref / count (used when refs come back from a
    // saved game); null when the generation does not fit a slot state.
    void* AllocDirect(uint32_t ref);
    uint32_t Count() const;
    // Rebuilds the free list when it is not valid.
    void ValidateFreeList();

    uint32_t SlotCount() const { return m_lCount; }
    uint32_t SlotSize() const { return m_lSlotSize; }
    uint32_t IndexOf(const void* slot) const;
    void* Slot(uint32_t index) const { return m_pStorage + static_cast<uintptr_t>(index) * m_lSlotSize; }
    int16_t State(uint32_t index) const { return m_pStates[index]; }

    class Iterator {
    public:
        explicit Iterator(const ZFixedSizeMemoryManagerBase* manager, uint32_t index = 0)
            : m_pManager(manager), m_lIndex(index) {}
        // Moves to the first slot in use at or after the current index; false when none is left.
        bool MoveToNext();
        uint32_t Index() const { return m_lIndex; }
        void* Slot() const { return m_pManager->Slot(m_lIndex); }
        void Advance() { ++m_lIndex; }

    private:
        const ZFixedSizeMemoryManagerBase* m_pManager;
        uint32_t m_lIndex;
    };

    uint8_t m_bFreeListValid = 0;
    uint32_t m_lSlotSize;
    uint32_t m_lCount;
    uint8_t* m_pStorage;
    int16_t* m_pStates;
    uint8_t* m_pFreeHead = nullptr;
    uint8_t* m_pFreeTail = nullptr;

private:
    void BuildFreeList();
    static uint8_t*& NextFree(uint8_t* slot) { return *reinterpret_cast<uint8_t**>(slot); }
};
