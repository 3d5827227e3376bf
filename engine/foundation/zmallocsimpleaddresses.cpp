/*
 * Records and looks up (address, slot) pairs by probing from an address's home cell to the first
 * empty one. Probing relies on an empty cell to stop, so the table must never fill, and Erase
 * closes gaps so that no run is cut short. Attach has to come before the other calls.
 */
#include "engine/foundation/zmallocsimpleaddresses.h"

#include "engine/foundation/fataltrap.h"

void ZMallocSimpleAddresses::Attach(SCell* cells, uint32_t cellCount)
{
    m_pCells = cells;
    m_lMask = cellCount - 1;
    m_lShift = 64;
    // 4096 cells give 12 halvings and a shift of 52, which leaves a 12-bit cell number.
    for (uint32_t c = cellCount; c > 1; c >>= 1)
        --m_lShift;
    Clear();
}

void ZMallocSimpleAddresses::Clear()
{
    for (uint32_t i = 0; i <= m_lMask; ++i)
        m_pCells[i] = {0, kNone, 0};
}

void ZMallocSimpleAddresses::Insert(uint64_t address, uint32_t slot)
{
    uint32_t i = Home(address);
    while (m_pCells[i].m_lSlot != kNone)
        i = (i + 1) & m_lMask;
    m_pCells[i] = {address, slot, 0};
}

void ZMallocSimpleAddresses::Erase(uint64_t address, uint32_t slot)
{
    uint32_t i = Home(address);
    for (;; i = (i + 1) & m_lMask) {
        const SCell& c = m_pCells[i];
        if (c.m_lSlot == kNone)
            ZFatalTrap("script heap: free range %u missing from its address index", slot);
        if (c.m_lSlot == slot && c.m_Address == address)
            break;
    }
    // Close the gap: later cells of the run whose home does not lie in (gap, cell] move into it.
    for (uint32_t j = (i + 1) & m_lMask; m_pCells[j].m_lSlot != kNone; j = (j + 1) & m_lMask) {
        uint32_t home = Home(m_pCells[j].m_Address);
        // The second form is for runs that wrap: with 8 cells, gap 7 and cell 1, home 0 stays and
        // home 7 moves.
        bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (stays)
            continue;
        m_pCells[i] = m_pCells[j];
        i = j;
    }
    m_pCells[i] = {0, kNone, 0};
}

uint32_t ZMallocSimpleAddresses::FindAbove(uint64_t address, uint32_t after) const
{
    uint32_t found = kNone;
    for (uint32_t i = Home(address); m_pCells[i].m_lSlot != kNone; i = (i + 1) & m_lMask) {
        const SCell& c = m_pCells[i];
        if (c.m_Address == address && c.m_lSlot < found && (after == kNone || c.m_lSlot > after))
            found = c.m_lSlot;
    }
    return found;
}
