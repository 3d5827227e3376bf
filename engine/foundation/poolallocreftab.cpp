/*
 * Gives two kinds of ref table their block storage from a pool, falling back to the heap when the
 * pool has no chunk. Both tables allocate and release through the same two helpers, so blocks of
 * either origin can live in one table. The link-sort table can also hold a free stack, itself a
 * pooled table placed in a chunk of the same pool.
 */
#include "engine/foundation/poolallocreftab.h"

#include <cstring>

int32_t g_DebugLiveFreeStacks = 0;

namespace {

bool s_bRefTabWarned = false;
bool s_bLinkSortWarned = false;
bool s_bFreeStackWarned = false;

}  // namespace

TabBlk* PoolAllocRefTabNewBlock(ZPoolAllocator* pool, int blockWords, bool& warned)
{
    uint32_t bytes = static_cast<uint32_t>(sizeof(TabBlk) + sizeof(REF) * static_cast<uint32_t>(blockWords));
    void* memory = pool->Alloc(bytes);
    if (!memory) {
        if (!warned) {
            warned = true;
            std::fputs("reftab: pool is full, a block comes from the heap\n", stderr);
        }
        memory = new char[bytes];
    }
    return static_cast<TabBlk*>(memory);
}

void PoolAllocRefTabDeleteBlock(ZPoolAllocator* pool, TabBlk* block)
{
    // The address decides, since a block carries no mark of its origin: pool and heap blocks can
    // be mixed once the pool has run full.
    if (pool->Contains(block))
        pool->Free(block);
    else
        delete[] reinterpret_cast<char*>(block);
}

ZPoolAllocRefTab::ZPoolAllocRefTab(ZPoolAllocator* pool, int entriesPerBlock, int extraWords)
    : REFTAB(entriesPerBlock, extraWords), m_pPool(pool)
{
}

ZPoolAllocRefTab::~ZPoolAllocRefTab()
{
    // Virtual calls made from the base destructor would no longer reach this class, so the blocks
    // have to go back before it runs.
    ReleaseBlocks();  // through this class's DeleteBlock
}

TabBlk* ZPoolAllocRefTab::NewBlock()
{
    TabBlk* block = PoolAllocRefTabNewBlock(m_pPool, m_iBlockWords, s_bRefTabWarned);
    // The fill comes first because it covers the header too; the header is then constructed over
    // it and only the entry words keep the pattern.
    std::memset(block, 0x22, sizeof(TabBlk) + sizeof(REF) * static_cast<size_t>(m_iBlockWords));
    return ::new (block) TabBlk{nullptr, nullptr, 0};
}

void ZPoolAllocRefTab::DeleteBlock(TabBlk* block)
{
    PoolAllocRefTabDeleteBlock(m_pPool, block);
}

ZPoolAllocLinkSortRefTab::ZPoolAllocLinkSortRefTab(ZPoolAllocator* pool, int entriesPerBlock, int extraWords)
    : LINKSORTREFTAB(entriesPerBlock, extraWords), m_pPool(pool)
{
}

ZPoolAllocLinkSortRefTab::~ZPoolAllocLinkSortRefTab()
{
    // The free stack goes back to the pool without lowering the live counter: the overlay's
    // figure counts only the stacks that RemoveFreeStack took down.
    if (m_pFreeStack) {
        m_pFreeStack->~REFTAB();
        m_pPool->Free(m_pFreeStack);
        m_pFreeStack = nullptr;
    }
    ReleaseBlocks();
}

TabBlk* ZPoolAllocLinkSortRefTab::NewBlock()
{
    return ::new (PoolAllocRefTabNewBlock(m_pPool, m_iBlockWords, s_bLinkSortWarned)) TabBlk{nullptr, nullptr, 0};
}

void ZPoolAllocLinkSortRefTab::DeleteBlock(TabBlk* block)
{
    PoolAllocRefTabDeleteBlock(m_pPool, block);
}

void ZPoolAllocLinkSortRefTab::CreateFreeStack()
{
    if (m_pFreeStack)
        return;
    void* chunk = m_pPool->Alloc(sizeof(ZPoolAllocRefTab));
    if (!chunk) {
        if (!s_bFreeStackWarned) {
            s_bFreeStackWarned = true;
            std::fputs("reftab: no room for a free stack, removed entries are dropped\n", stderr);
        }
        return;
    }
    m_pFreeStack = ::new (chunk) ZPoolAllocRefTab(m_pPool, 8, 0);
    ++g_DebugLiveFreeStacks;
}

void ZPoolAllocLinkSortRefTab::RemoveFreeStack()
{
    if (!m_pFreeStack)
        return;
    --g_DebugLiveFreeStacks;
    // The virtual destructor runs ZPoolAllocRefTab's, which returns the stack's own blocks; the
    // chunk holding the object goes back only afterwards.
    m_pFreeStack->~REFTAB();
    m_pPool->Free(m_pFreeStack);
    m_pFreeStack = nullptr;
}
