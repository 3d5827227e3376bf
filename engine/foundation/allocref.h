// ALLOCREF: generational refs over a table of slots. A ref holds the slot in its low bits (below
// the slot mask's width) and the slot's generation word above, so a ref kept after its object
// was freed is recognised as stale. Freed slots wait on a free stack (slot + 1 each) and are
// reused before fresh ones; a slot whose generation wraps to zero is retired for good.
#pragma once

#include <cstdint>

class REFTAB;

class ALLOCREF {
public:
    // slotCount must be a power of two and shift at least log2(slotCount).
    ALLOCREF(uint32_t shift, uint32_t slotCount);
    virtual ~ALLOCREF();
    ALLOCREF(const ALLOCREF&) = delete;
    ALLOCREF& operator=(const ALLOCREF&) = delete;

    virtual uint32_t NewRef();
    // The count of slots in use; with a table, their refs are added to it in slot order.
    virtual int GetActiveRefs(REFTAB* table);
    virtual int GetNrActiveRefs() { return GetActiveRefs(nullptr); }
    // True when the ref was live and its slot is now free.
    virtual bool FreeRef(uint32_t ref);
    virtual bool CheckRefActive(uint32_t ref) const;
    virtual void PrintRef(uint32_t /*ref*/) {}
    virtual REFTAB* GetRefStack() { return m_pFreeStack; }
    virtual uint32_t* GetUsedRefs() { return m_pGenerations; }
    // Empties the free stack, then adds every value of the table (none when null).
    virtual void SetRefStack(const REFTAB* table);
    // Copies generation words (at most one per slot).
    virtual void SetUsedRefs(const uint32_t* words, uint32_t count);

    uint32_t SlotCount() const { return m_lMask + 1; }

    uint32_t* m_pGenerations;
    REFTAB* m_pFreeStack;
    uint32_t m_lNextFresh = 0;
    uint32_t m_lMask;
    uint32_t m_lShift;
    uint8_t m_bLockCheck = 1;

private:
    void CheckLock() const;
};
