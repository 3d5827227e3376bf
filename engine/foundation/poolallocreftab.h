// Ref tables whose blocks come from a pool (and from the heap when the pool is full), and the
// item state tables made in the item pool.
#pragma once

#include "engine/foundation/linkreftab.h"
#include "engine/foundation/poolalloc.h"
#include "engine/foundation/poolallocpools.h"

#include <cstdint>
#include <cstdio>
#include <new>

// Free stacks made for pooled link-sort tables and not taken down by RemoveFreeStack (shown by
// the debug overlay; a table destroyed with its free stack leaves it counted).
extern int32_t g_DebugLiveFreeStacks;

class ZPoolAllocRefTab : public REFTAB {
public:
    ZPoolAllocRefTab(ZPoolAllocator* pool, int entriesPerBlock, int extraWords);
    explicit ZPoolAllocRefTab(ZPoolAllocator* pool) : ZPoolAllocRefTab(pool, 32, 0) {}
    ~ZPoolAllocRefTab() override;

    // Blocks are filled with 0x22.
    TabBlk* NewBlock() override;
    void DeleteBlock(TabBlk* block) override;

    ZPoolAllocator* m_pPool;
};

class ZPoolAllocLinkSortRefTab : public LINKSORTREFTAB {
public:
    ZPoolAllocLinkSortRefTab(ZPoolAllocator* pool, int entriesPerBlock, int extraWords);
    ~ZPoolAllocLinkSortRefTab() override;

    TabBlk* NewBlock() override;
    void DeleteBlock(TabBlk* block) override;
    // The free stack is a ZPoolAllocRefTab in a chunk of the pool; without room there is none
    // and removed entries are dropped.
    void CreateFreeStack() override;
    void RemoveFreeStack() override;

    ZPoolAllocator* m_pPool;
};

// Block storage shared by both tables: the pool, else the heap (reported once per class).
TabBlk* PoolAllocRefTabNewBlock(ZPoolAllocator* pool, int blockWords, bool& warned);
void PoolAllocRefTabDeleteBlock(ZPoolAllocator* pool, TabBlk* block);

// One state table of an item, made in the item pool; null (reported once per table class) when
// the pool has no room, and the item then goes without it.
template <class T>
T* NewItemStateTable()
{
    static bool s_bWarned = false;
    void* chunk = g_ItemMemoryPool.Alloc(sizeof(T));
    if (!chunk) {
        if (!s_bWarned) {
            s_bWarned = true;
            std::fputs("item pool: no room for state tables, this item has none\n", stderr);
        }
        return nullptr;
    }
    return ::new (chunk) T(&g_ItemMemoryPool, 8, 0);
}
