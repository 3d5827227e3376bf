#include "engine/foundation/poolallocreftab.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr uint32_t kSize = 2048;
alignas(16) uint8_t g_Buffer[kSize];

// Takes all that is left of the pool's lowest free block.
void* TakeRest(ZPoolAllocator& pool)
{
    return pool.Alloc((pool.FindBestBlock(0)->m_lSize - 8) & ~7u);
}

// One pool for these tests (the registry keeps at most 32 pools for good).
ZPoolAllocator& Pool()
{
    static ZPoolAllocator s_Pool(g_Buffer, kSize, "reftab test pool");
    s_Pool.Reset(g_Buffer, kSize);
    return s_Pool;
}

TEST(FoundationPoolRefTab, BlocksComeFromThePoolThenTheHeap)
{
    ZPoolAllocator& pool = Pool();
    {
        ZPoolAllocRefTab t(&pool, 4, 0);  // blocks of 24 + 32 bytes
        for (REF r = 1; r <= 4; ++r)
            t.Add(r);
        EXPECT_TRUE(pool.Contains(t.FirstBlock()));
        EXPECT_EQ(pool.m_lUsed, 64u);
        // The unused words of a block carry the fill byte.
        t.Remove(4);
        REF word;
        std::memcpy(&word, t.FirstBlock()->Words() + 3, sizeof word);
        EXPECT_EQ(word, 0x5555555555555555ul);  // the table's own mark for a removed last entry
        void* spare = TakeRest(pool);
        ASSERT_NE(spare, nullptr);
        testing::internal::CaptureStderr();
        t.Add(4);
        t.Add(5);  // needs a second block: the heap gives it
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(err.find("pool allocation failed: reftab test pool") != std::string::npos) << err;
        EXPECT_TRUE(err.find("reftab: pool is full, a block comes from the heap\n") != std::string::npos) << err;
        EXPECT_FALSE(pool.Contains(t.LastBlock()));
        REF fresh;
        std::memcpy(&fresh, t.LastBlock()->Words() + 1, sizeof fresh);
        EXPECT_EQ(fresh, 0x2222222222222222ul);
        pool.Free(spare);
    }
    EXPECT_EQ(pool.m_lUsed, 0u);  // the destructor gave the pool block back
}

TEST(FoundationPoolRefTab, LinkSortFreeStackLivesInThePool)
{
    ZPoolAllocator& pool = Pool();
    int32_t liveBefore = g_DebugLiveFreeStacks;
    {
        ZPoolAllocLinkSortRefTab t(&pool, 8, 0);
        REF* a = t.AddSort(1, 1.0f, 0) - 1;
        t.AddSort(2, 2.0f, 0);
        t.DelRefPtr(a);
        ASSERT_NE(t.FreeStack(), nullptr);
        EXPECT_TRUE(pool.Contains(t.FreeStack()));
        EXPECT_EQ(g_DebugLiveFreeStacks, liveBefore + 1);
        EXPECT_EQ(t.Count(), 1);
        t.AddSort(3, 0.5f, 0);  // reuses the removed entry: the free stack goes away
        EXPECT_EQ(t.FreeStack(), nullptr);
        EXPECT_EQ(g_DebugLiveFreeStacks, liveBefore);
        t.DelRefPtr(t.FirstEntry());
        EXPECT_EQ(g_DebugLiveFreeStacks, liveBefore + 1);
    }
    // The destructor returns the free stack to the pool but leaves the counter as it was.
    EXPECT_EQ(g_DebugLiveFreeStacks, liveBefore + 1);
    EXPECT_EQ(pool.m_lUsed, 0u);
    g_DebugLiveFreeStacks = liveBefore;
}

TEST(FoundationPoolRefTab, NoRoomForAFreeStackDropsRemovedEntries)
{
    ZPoolAllocator& pool = Pool();
    ZPoolAllocLinkSortRefTab t(&pool, 2, 0);
    REF* a = t.AddSort(1, 1.0f, 0) - 1;
    t.AddSort(2, 2.0f, 0);
    void* spare = TakeRest(pool);
    ASSERT_NE(spare, nullptr);
    testing::internal::CaptureStderr();
    t.DelRefPtr(a);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(t.FreeStack(), nullptr);
    EXPECT_NE(err.find("reftab: no room for a free stack, removed entries are dropped\n"), std::string::npos) << err;
    EXPECT_EQ(t.LastEntry()[0], 2u);
    EXPECT_EQ(t.FirstEntry(), t.LastEntry());
    pool.Free(spare);
}

TEST(FoundationPoolRefTab, ItemStateTablesComeFromTheItemPool)
{
    // KVN_OWN_PROCESS: the item pool's warning is printed once per table kind and process.
    ZPoolAllocator::ResetAll();
    ZPoolAllocRefTab* a = NewItemStateTable<ZPoolAllocRefTab>();
    ZPoolAllocLinkSortRefTab* b = NewItemStateTable<ZPoolAllocLinkSortRefTab>();
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(g_ItemMemoryPool.Contains(a));
    EXPECT_EQ(a->m_pPool, &g_ItemMemoryPool);
    EXPECT_EQ(a->PoolSize(), 8);
    a->Add(7);
    EXPECT_TRUE(g_ItemMemoryPool.Contains(a->FirstBlock()));
    a->~ZPoolAllocRefTab();
    b->~ZPoolAllocLinkSortRefTab();
    g_ItemMemoryPool.Free(a);
    g_ItemMemoryPool.Free(b);
    EXPECT_EQ(g_ItemMemoryPool.m_lUsed, 0u);

    void* all = TakeRest(g_ItemMemoryPool);
    ASSERT_NE(all, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(NewItemStateTable<ZPoolAllocRefTab>(), nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("item pool: no room for state tables, this item has none\n"), std::string::npos) << err;
    g_ItemMemoryPool.Free(all);
}

}  // namespace
