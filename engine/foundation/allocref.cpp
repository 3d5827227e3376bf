/*
 * Issues refs that go stale when freed, by pairing each slot with a generation word that FreeRef
 * moves on. NewRef first pops recycled slots from the free stack and only then takes the next
 * fresh one. Slots below m_lNextFresh have been handed out at least once, and both CheckRefActive
 * and GetActiveRefs rely on that bound.
 */
#include "engine/foundation/allocref.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/sysinterface.h"

#include <cstring>

ALLOCREF::ALLOCREF(uint32_t shift, uint32_t slotCount) : m_lMask(slotCount - 1), m_lShift(shift)
{
    // The generation must start above the slot bits, or the two would overlap in a ref.
    if (slotCount == 0 || (slotCount & (slotCount - 1)) != 0 || shift > 31 || (1ull << shift) < slotCount)
        ZFatalTrap("refs: %u slots with the generation at bit %u", slotCount, shift);
    m_pGenerations = new uint32_t[slotCount];
    for (uint32_t i = 0; i < slotCount; ++i)
        m_pGenerations[i] = 1u << shift;
    m_pFreeStack = new REFTAB(128, 0);
}

ALLOCREF::~ALLOCREF()
{
    delete[] m_pGenerations;
    delete m_pFreeStack;
}

void ALLOCREF::CheckLock() const
{
    if (m_bLockCheck && g_pSysInterface && g_pSysInterface->RefsLocked())
        ZFatalTrap("refs: a ref is made or freed while refs are locked");
}

uint32_t ALLOCREF::NewRef()
{
    CheckLock();
    while (m_pFreeStack->Count() > 0) {
        RefRun run;
        m_pFreeStack->RunInitNxtRef(run);
        uint32_t slot = static_cast<uint32_t>(m_pFreeStack->RunNxtRef(run)) - 1;
        m_pFreeStack->RunDelRef(run);
        if (slot >= m_lNextFresh)
            continue;  // not a slot of this table (a damaged restored stack)
        uint32_t ref = slot | (m_pGenerations[slot] & ~m_lMask);
        // A popped slot with generation zero is not pushed back, so this is where it leaves
        // circulation.
        if (ref & ~m_lMask)
            return ref;
        // The slot's generation wrapped to zero: it is retired.
    }
    if (m_lNextFresh > m_lMask)
        ZFatalTrap("refs: all %u slots in use", m_lMask + 1);
    return m_lNextFresh++ | (1u << m_lShift);
}

bool ALLOCREF::CheckRefActive(uint32_t ref) const
{
    uint32_t slot = ref & m_lMask;
    // Slots never handed out have no live ref.
    return slot < m_lNextFresh && ((m_pGenerations[slot] ^ ref) & ~m_lMask) == 0;
}

bool ALLOCREF::FreeRef(uint32_t ref)
{
    // The lock check comes first, so even a ref that would be refused traps while refs are locked.
    CheckLock();
    if (!(ref & ~m_lMask))
        return false;
    if (!CheckRefActive(ref)) {
        PrintRef(ref);
        return false;
    }
    uint32_t slot = ref & m_lMask;
    // With shift 8 and 256 slots, the first ref of slot 5 is 0x105. Freeing it sets the word to
    // 0x200, so 0x105 no longer matches, and the slot's next ref is 0x205.
    m_pGenerations[slot] = ((m_pGenerations[slot] >> m_lShift) + 1) << m_lShift;
    m_pFreeStack->Add(slot + 1);
    return true;
}

int ALLOCREF::GetActiveRefs(REFTAB* table)
{
    if (m_lNextFresh == 0)
        return 0;
    uint8_t* free = new uint8_t[m_lNextFresh];
    std::memset(free, 0, m_lNextFresh);
    RefRun run;
    m_pFreeStack->RunInitNxtRef(run);
    while (REF* entry = m_pFreeStack->RunNxtRefPtr(run)) {
        // Entries hold slot + 1, so a stray 0 wraps to a huge number and fails the bound below.
        uint64_t slot = *entry - 1;
        if (slot < m_lNextFresh)
            free[slot] = 1;
    }
    int count = 0;
    for (uint32_t slot = 0; slot < m_lNextFresh; ++slot) {
        // Retired slots (generation 0) are not in use either.
        if (free[slot] || (m_pGenerations[slot] & ~m_lMask) == 0)
            continue;
        ++count;
        if (table)
            table->Add(slot | (m_pGenerations[slot] & ~m_lMask));
    }
    delete[] free;
    return count;
}

void ALLOCREF::SetRefStack(const REFTAB* table)
{
    // The stack is emptied before the table is read, so the table must not be this stack itself.
    m_pFreeStack->Clear();
    if (!table)
        return;
    RefRun run;
    table->RunInitNxtRef(run);
    while (const REF* entry = table->RunNxtRefPtr(run))
        m_pFreeStack->Add(*entry);
}

void ALLOCREF::SetUsedRefs(const uint32_t* words, uint32_t count)
{
    if (count > m_lMask + 1)
        count = m_lMask + 1;
    std::memcpy(m_pGenerations, words, sizeof(uint32_t) * count);
}
