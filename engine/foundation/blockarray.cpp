/*
 * Grows and shrinks an array by adding or dropping whole blocks, while existing elements keep
 * their addresses. Elements are built in ascending order and destroyed in descending order through
 * the virtual Construct and Destruct. Cleanup must therefore run while the derived class is still
 * alive, as in the template's destructor.
 */
#include "engine/foundation/blockarray.h"

ZBlockArrayBase::ZBlockArrayBase(unsigned elementSize, unsigned shift)
    : m_uElementSize(elementSize)
    , m_uShift(shift)
    , m_uMask((1u << shift) - 1)
{
}

void ZBlockArrayBase::AllocateBlocks(unsigned count)
{
    unsigned blocks = BlocksFor(count);
    // Half the table is spare: with shift 4, 20 elements need 2 blocks and get a table of 4.
    m_uTableCapacity = 2 * blocks;
    m_ppBlocks = new char*[m_uTableCapacity];
    for (unsigned b = 0; b < m_uTableCapacity; ++b)
        m_ppBlocks[b] = b < blocks ? new char[m_uElementSize << m_uShift] : nullptr;
    m_uCount = count;
}

// The caller must construct the elements, because Resize and Cleanup later destroy them like any
// others.
void ZBlockArrayBase::SetupWithoutInit(unsigned count)
{
    AllocateBlocks(count);
}

void ZBlockArrayBase::Setup(unsigned count)
{
    AllocateBlocks(count);
    ConstructItems(0, count);
}

void ZBlockArrayBase::ConstructItems(unsigned first, unsigned last)
{
    for (unsigned i = first; i < last; ++i)
        Construct(Item(i));
}

void ZBlockArrayBase::DestructItems(unsigned last, unsigned first)
{
    for (unsigned i = last; i > first; --i)
        Destruct(Item(i - 1));
}

void ZBlockArrayBase::Resize(unsigned count)
{
    if (count == m_uCount)
        return;
    unsigned oldBlocks = BlocksFor(m_uCount);
    unsigned newBlocks = BlocksFor(count);
    if (count > m_uCount) {
        if (newBlocks > m_uTableCapacity) {
            unsigned capacity = 2 * newBlocks;
            char** table = new char*[capacity];
            // Only block pointers move to the new table.
            for (unsigned b = 0; b < capacity; ++b)
                table[b] = b < m_uTableCapacity ? m_ppBlocks[b] : nullptr;
            delete[] m_ppBlocks;
            m_ppBlocks = table;
            m_uTableCapacity = capacity;
        }
        for (unsigned b = oldBlocks; b < newBlocks; ++b)
            m_ppBlocks[b] = new char[m_uElementSize << m_uShift];
        unsigned first = m_uCount;
        m_uCount = count;
        ConstructItems(first, count);
    } else {
        // Elements are destroyed before their blocks are freed. The table keeps its capacity.
        DestructItems(m_uCount, count);
        for (unsigned b = oldBlocks; b > newBlocks; --b) {
            delete[] m_ppBlocks[b - 1];
            m_ppBlocks[b - 1] = nullptr;
        }
        m_uCount = count;
    }
}

void ZBlockArrayBase::Cleanup()
{
    DestructItems(m_uCount, 0);
    for (unsigned b = BlocksFor(m_uCount); b > 0; --b) {
        delete[] m_ppBlocks[b - 1];
        m_ppBlocks[b - 1] = nullptr;
    }
    // With table and counts reset, a second Cleanup does nothing and Resize can start afresh.
    delete[] m_ppBlocks;
    m_ppBlocks = nullptr;
    m_uTableCapacity = 0;
    m_uCount = 0;
}
