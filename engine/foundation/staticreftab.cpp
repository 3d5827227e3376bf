/*
 * Hands out table entries at fixed addresses from linked blocks. A second table lists the free
 * entries; adding takes from it and grows by a whole block when it is empty, while freeing returns
 * the entry to it. Each block counts its live entries, and each entry's last word leads back to
 * its block, so freeing by address needs no search for the owner. When a block goes, its entries
 * must leave the free table too.
 */
#include "engine/foundation/staticreftab.h"

#include "engine/foundation/fataltrap.h"

// The additional extra word holds the owning block's address. The free table needs none, as its
// ref words are the entry addresses themselves.
STATICREFTAB::STATICREFTAB(int entriesPerBlock, int extraWords)
    : REFTAB(entriesPerBlock, extraWords + 1)
    , m_FreeTab(entriesPerBlock, 0)
{
}

STATICREFTAB::~STATICREFTAB()
{
    ReleaseAll();
}

void STATICREFTAB::ReleaseAll()
{
    m_FreeTab.Clear();
    ReleaseBlocks();
}

// Does not return, which is why the overrides below that have a result type need no return
// statement.
void STATICREFTAB::Unsupported(const char* operation) const
{
    ZFatalTrap("STATICREFTAB %p: %s is not supported", static_cast<const void*>(this), operation);
}

REF* STATICREFTAB::Add(REF ref)
{
    // A failed block allocation returns null before the list, the count or the free table has
    // changed.
    if (m_FreeTab.Count() == 0) {
        TabBlk* block = NewBlock();
        if (!block)
            return nullptr;
        // The newest block comes first; each of its entries goes onto the free table in slot
        // order, its last word naming the block.
        block->m_pPrev = nullptr;
        block->m_pNext = m_pFirst;
        block->m_iUsed = 0;
        if (m_pFirst)
            m_pFirst->m_pPrev = block;
        else
            m_pLast = block;
        m_pFirst = block;
        for (int slot = 0; slot < m_iPoolSize; ++slot) {
            REF* entry = block->Words() + slot * m_iEleSize;
            entry[m_iEleSize - 1] = reinterpret_cast<REF>(block);
            m_FreeTab.Add(reinterpret_cast<REF>(entry));
        }
    }
    RefRun run;
    m_FreeTab.RunInitNxtRef(run);
    REF* entry = reinterpret_cast<REF*>(m_FreeTab.RunNxtRef(run));
    m_FreeTab.RunDelRef(run);
    ++m_iCount;
    reinterpret_cast<TabBlk*>(entry[m_iEleSize - 1])->m_iUsed++;
    // Only the ref word is written here; a reused entry's extra words keep their old contents. The
    // result points just past the ref word, whereas DelRefPtr expects the address of the ref word
    // itself.
    entry[0] = ref;
    return entry + 1;
}

void STATICREFTAB::DelRefPtr(REF* entry)
{
    TabBlk* block = reinterpret_cast<TabBlk*>(entry[m_iEleSize - 1]);
    --m_iCount;
    // With other live entries left in the block, the entry just becomes reusable. The last one is
    // not put on the free table, since its block is about to go.
    if (--block->m_iUsed > 0) {
        m_FreeTab.Add(reinterpret_cast<REF>(entry));
        return;
    }
    if (block->m_pPrev)
        block->m_pPrev->m_pNext = block->m_pNext;
    else
        m_pFirst = block->m_pNext;
    if (block->m_pNext)
        block->m_pNext->m_pPrev = block->m_pPrev;
    else
        m_pLast = block->m_pPrev;

    // Free entries of this block must be dropped before its memory is released, or a later Add
    // would hand out a dead address. In a block of four whose last live entry goes, the walk drops
    // the other three. It covers the whole free table, so its cost grows with the free entries of
    // all blocks.
    const REF* begin = block->Words();
    const REF* end = begin + m_iBlockWords;
    RefRun run;
    m_FreeTab.RunInitNxtRef(run);
    while (REF* free = m_FreeTab.RunNxtRefPtr(run)) {
        const REF* address = reinterpret_cast<const REF*>(*free);
        if (address >= begin && address < end)
            m_FreeTab.RunDelRef(run);
    }
    DeleteBlock(block);
}

int STATICREFTAB::Count() const
{
    return m_iCount;
}

void STATICREFTAB::Clear()
{
    ReleaseAll();
}

void STATICREFTAB::ClearThis()
{
    // Blocks and the live count stay, so the next Add has to start a new block.
    m_FreeTab.Clear();
}

REF* STATICREFTAB::AddUnique(REF) { Unsupported("AddUnique"); }
REF* STATICREFTAB::Find(REF) { Unsupported("Find"); }
bool STATICREFTAB::Remove(REF) { Unsupported("Remove"); }
bool STATICREFTAB::RemoveIfExists(REF) { Unsupported("RemoveIfExists"); }
void STATICREFTAB::RunDelRef(RefRun&) { Unsupported("RunDelRef"); }
void STATICREFTAB::RunInitNxtRef(RefRun&) { Unsupported("RunInitNxtRef"); }
void STATICREFTAB::RunInitNxtRef(RefRun&) const { Unsupported("RunInitNxtRef"); }
void STATICREFTAB::RunInitPrevRef(RefRun&) { Unsupported("RunInitPrevRef"); }
void STATICREFTAB::RunInitPrevRef(RefRun&) const { Unsupported("RunInitPrevRef"); }
REF STATICREFTAB::RunNxtRef(RefRun&) { Unsupported("RunNxtRef"); }
REF STATICREFTAB::RunNxtRef(RefRun&) const { Unsupported("RunNxtRef"); }
REF* STATICREFTAB::RunNxtRefPtr(RefRun&) { Unsupported("RunNxtRefPtr"); }
const REF* STATICREFTAB::RunNxtRefPtr(RefRun&) const { Unsupported("RunNxtRefPtr"); }
REF STATICREFTAB::RunPrevRef(RefRun&) { Unsupported("RunPrevRef"); }
REF STATICREFTAB::RunPrevRef(RefRun&) const { Unsupported("RunPrevRef"); }
REF* STATICREFTAB::RunPrevRefPtr(RefRun&) { Unsupported("RunPrevRefPtr"); }
const REF* STATICREFTAB::RunPrevRefPtr(RefRun&) const { Unsupported("RunPrevRefPtr"); }
bool STATICREFTAB::Exists(REF) { Unsupported("Exists"); }
REF STATICREFTAB::GetRefNr(int) { Unsupported("GetRefNr"); }
REF* STATICREFTAB::GetRefPtrNr(int) { Unsupported("GetRefPtrNr"); }
