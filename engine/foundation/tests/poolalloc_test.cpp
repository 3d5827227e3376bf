#include "engine/foundation/poolalloc.h"
#include "engine/foundation/poolallocpools.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/tests/childtest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Blocks = std::vector<std::pair<uint32_t, uint32_t>>;  // (offset, size), lowest address first

constexpr uint32_t kPoolSize = 4096;
alignas(16) uint8_t g_Buffer[kPoolSize + 64];

// One pool for all tests: every construction takes one of the 32 registry places for good.
ZPoolAllocator& TestPool()
{
    static ZPoolAllocator s_Pool(g_Buffer, kPoolSize, "test pool");
    s_Pool.Reset(g_Buffer, kPoolSize);
    return s_Pool;
}

Blocks FreeBlocks(const ZPoolAllocator& pool)
{
    Blocks blocks;
    for (ZPoolAllocator::ZBlockHeader* e = pool.TableEnd(); e-- > pool.m_pTableBottom;)
        blocks.emplace_back(static_cast<uint32_t>(e->m_pAddress - pool.m_pStart), uint32_t{e->m_lSize});
    return blocks;
}

uint32_t Off(const ZPoolAllocator& pool, void* p)
{
    return static_cast<uint32_t>(static_cast<uint8_t*>(p) - pool.m_pStart);
}

TEST(FoundationPool, FreshPoolAllocAndFree)
{
    ZPoolAllocator& pool = TestPool();
    EXPECT_EQ(FreeBlocks(pool), (Blocks{{0, kPoolSize - 12}}));
    void* p = pool.Alloc(1);
    EXPECT_EQ(Off(pool, p), 8u);
    EXPECT_EQ(pool.m_lUsed, 16u);
    EXPECT_EQ(FreeBlocks(pool), (Blocks{{16, kPoolSize - 12 - 16}}));
    pool.Free(p);
    EXPECT_EQ(pool.m_lUsed, 0u);
    EXPECT_EQ(pool.m_lPeak, 16u);
    EXPECT_EQ(FreeBlocks(pool), (Blocks{{0, kPoolSize - 12}}));
}

TEST(FoundationPool, FreeingMergesOrAddsAnEntry)
{
    ZPoolAllocator& pool = TestPool();
    void* a = pool.Alloc(8);   // [0, 16)
    void* b = pool.Alloc(24);  // [16, 48)
    void* c = pool.Alloc(8);   // [48, 64)
    void* d = pool.Alloc(8);   // [64, 80)
    uint32_t top = kPoolSize - 12 - 80;
    EXPECT_EQ(FreeBlocks(pool), (Blocks{{80, top}}));

    // No free neighbour: a new entry, whose 12 bytes come from the block at the table bottom.
    pool.Free(b);
    EXPECT_EQ(FreeBlocks(pool), (Blocks{{16, 32}, {80, top - 12}}));
    // Right below a free block: that block grows down.
    pool.Free(d);
    EXPECT_EQ(FreeBlocks(pool), (Blocks{{16, 32}, {64, top - 12 + 16}}));
    // Between two free blocks: one entry again, and the table gives its 12 bytes back.
    pool.Free(c);
    EXPECT_EQ(FreeBlocks(pool), (Blocks{{16, kPoolSize - 12 - 16}}));
    pool.Free(a);
    EXPECT_EQ(FreeBlocks(pool), (Blocks{{0, kPoolSize - 12}}));
    EXPECT_EQ(pool.m_lUsed, 0u);
    EXPECT_EQ(pool.m_lPeak, 80u);
}

TEST(FoundationPool, LowestBlockTakenExactlyKeepsAnEmptyEntry)
{
    ZPoolAllocator& pool = TestPool();
    void* a = pool.Alloc(8);   // [0, 16)
    void* b = pool.Alloc(8);   // [16, 32)
    void* c = pool.Alloc(8);   // [32, 48)
    pool.Free(a);              // free [0, 16) below the used ones
    EXPECT_EQ(FreeBlocks(pool), (Blocks{{0, 16}, {48, kPoolSize - 12 - 48 - 12}}));
    void* again = pool.Alloc(8);  // takes the lowest block exactly
    EXPECT_EQ(again, a);
    EXPECT_EQ(FreeBlocks(pool), (Blocks{{16, 0}, {48, kPoolSize - 12 - 48 - 12}}));
    // A chunk freed right above the empty entry revives it.
    pool.Free(b);
    EXPECT_EQ(FreeBlocks(pool), (Blocks{{16, 16}, {48, kPoolSize - 12 - 48 - 12}}));
    pool.Free(c);
    EXPECT_EQ(FreeBlocks(pool), (Blocks{{16, kPoolSize - 12 - 16}}));
    // And one freed right below it.
    pool.Free(again);
    EXPECT_EQ(FreeBlocks(pool), (Blocks{{0, kPoolSize - 12}}));
}

// SortBlockHeaders on its own: an entry written at the table bottom by hand goes to its place,
// and first fit sees the table as it now is (the pool keeps a copy of the lowest sizes).
TEST(FoundationPool, HandWrittenEntrySortedIntoPlaceIsFound)
{
    ZPoolAllocator& pool = TestPool();
    void* a = pool.Alloc(8);   // [0, 16)
    pool.Alloc(24);            // [16, 48)
    pool.Alloc(8);             // [48, 64)
    pool.Free(a);
    uint32_t top = kPoolSize - 12 - 64 - 12;
    ASSERT_EQ(FreeBlocks(pool), (Blocks{{0, 16}, {64, top}}));
    // [16, 48) described as free: the table grows by one entry into the block below it.
    pool.m_pTableBottom->m_lSize -= 12;
    --pool.m_pTableBottom;
    pool.m_pTableBottom->m_lSize = 32;
    pool.m_pTableBottom->m_pAddress = pool.m_pStart + 16;
    pool.SortBlockHeaders();
    EXPECT_EQ(FreeBlocks(pool), (Blocks{{0, 16}, {16, 32}, {64, top - 12}}));
    EXPECT_EQ(pool.FindBestBlock(24), pool.TableEnd() - 2);
    EXPECT_EQ(pool.FindBestBlock(40), pool.TableEnd() - 3);
    EXPECT_EQ(pool.FindBestBlock(top - 11), nullptr);
}

// A freed chunk that needs an entry while no block at the table bottom can give 12 bytes stays
// unusable until the pool is reset, and says so once.
TEST(FoundationPool, ChunkWithoutRoomForAnEntryWaitsForTheReset)
{
    // KVN_OWN_PROCESS: the lost-chunk line is printed once per process, whichever pool loses one.
    ZPoolAllocator& pool = TestPool();
    pool.Reset(g_Buffer, kPoolSize + 4);  // one free block of 4088 bytes
    void* a = pool.Alloc(8);               // [0, 16)
    void* c = pool.Alloc(4064);            // [16, 4088): the rest, exactly
    EXPECT_EQ(FreeBlocks(pool), (Blocks{{4088, 0}}));
    testing::internal::CaptureStderr();
    pool.Free(a);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "pool test pool: no room for a free-block entry, 16 bytes are unusable until reset\n");
    EXPECT_EQ(FreeBlocks(pool), (Blocks{{4088, 0}}));
    EXPECT_EQ(pool.m_lUsed, 4072u);
    pool.Free(c);
    EXPECT_EQ(FreeBlocks(pool), (Blocks{{16, 4072}}));
    EXPECT_NE(pool.Alloc(8), a);
    pool.Reset(nullptr, 0);
    EXPECT_EQ(FreeBlocks(pool), (Blocks{{0, 4088}}));
}

TEST(FoundationPool, FailurePrintsOneLineAndReturnsNull)
{
    ZPoolAllocator& pool = TestPool();
    void* a = pool.Alloc(1000);
    ASSERT_NE(a, nullptr);
    testing::internal::CaptureStderr();
    void* big = pool.Alloc(kPoolSize);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(big, nullptr);
    EXPECT_EQ(err, "pool allocation failed: test pool, 1008 bytes of 4096 allocated (high 1008), requested 4096\n");
    pool.Free(a);
}

// Random traffic checked against a model: live chunks never overlap and keep their contents,
// the table stays sorted with no two free blocks touching, free + used + table bytes add up to
// the pool's size, and freeing everything leaves one block again.
TEST(FoundationPool, RandomTrafficKeepsTheTableConsistent)
{
    ZPoolAllocator& pool = TestPool();
    std::mt19937 rng(1234);
    std::map<uint32_t, std::pair<uint32_t, uint8_t>> live;  // payload offset -> (chunk length, fill)
    std::vector<uint32_t> order;
    for (int step = 0; step < 20000; ++step) {
        bool alloc = live.empty() || (live.size() < 40 && rng() % 2 == 0);
        if (alloc) {
            uint32_t size = 1 + rng() % 96;
            void* p = pool.Alloc(size);
            if (!p)
                continue;
            uint32_t off = Off(pool, p);
            uint32_t len = ((size + 7) & ~7u) + 8;
            auto next = live.lower_bound(off);
            if (next != live.end()) {
                ASSERT_LE(off - 8 + len, next->first - 8);
            }
            if (next != live.begin()) {
                auto prev = std::prev(next);
                ASSERT_LE(prev->first - 8 + prev->second.first, off - 8);
            }
            uint8_t fill = static_cast<uint8_t>(rng());
            std::memset(p, fill, len - 8);
            live[off] = {len, fill};
            order.push_back(off);
        } else {
            size_t i = rng() % order.size();
            uint32_t off = order[i];
            order[i] = order.back();
            order.pop_back();
            auto it = live.find(off);
            const uint8_t* p = pool.m_pStart + off;
            for (uint32_t k = 0; k < it->second.first - 8; ++k)
                ASSERT_EQ(p[k], it->second.second) << "chunk at " << off;
            pool.Free(pool.m_pStart + off);
            live.erase(it);
        }
        Blocks blocks = FreeBlocks(pool);
        uint64_t freeBytes = 0;
        for (size_t k = 0; k < blocks.size(); ++k) {
            freeBytes += blocks[k].second;
            if (k > 0) {
                ASSERT_LT(blocks[k - 1].first + blocks[k - 1].second, blocks[k].first) << "step " << step;
            }
        }
        ASSERT_EQ(freeBytes + pool.m_lUsed + 12 * blocks.size(), kPoolSize) << "step " << step;
    }
    for (auto& kv : live)
        pool.Free(pool.m_pStart + kv.first);
    EXPECT_EQ(pool.m_lUsed, 0u);
    EXPECT_EQ(FreeBlocks(pool), (Blocks{{0, kPoolSize - 12}}));
}

TEST(FoundationPool, ResetAllEmptiesEveryPool)
{
    ZPoolAllocator& pool = TestPool();
    void* p = pool.Alloc(100);
    void* q = g_LinkActionPool.Alloc(100);
    ASSERT_TRUE(p && q);
    ZPoolAllocator::ResetAll();
    EXPECT_EQ(pool.m_lUsed, 0u);
    EXPECT_EQ(pool.m_lPeak, 0u);
    EXPECT_EQ(FreeBlocks(pool), (Blocks{{0, kPoolSize - 12}}));
    EXPECT_EQ(g_LinkActionPool.m_lUsed, 0u);
    EXPECT_EQ(FreeBlocks(g_LinkActionPool), (Blocks{{0, 262144 - 12}}));
}

TEST(FoundationPool, ProgramPoolsAreRegisteredInOrder)
{
    const char* names[] = {"Animation::ActiveAnimation::s_AnimationCallbackAllocator", "ZScheduledEvent::s_PoolAllocator",
                           "ZROOM::s_DynamicGeomsAllocator", "ZLnkAction::s_LinkActionPool",
                           "ZItem::s_ItemMemoryAllocator"};
    uint32_t sizes[] = {278528, 131072, 262144, 262144, 393216};
    ASSERT_GE(ZPoolAllocator::s_iNumPoolAllocators, 5);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(ZPoolAllocator::s_PoolAllocators[i], nullptr);
        EXPECT_STREQ(ZPoolAllocator::s_PoolAllocators[i]->m_pName, names[i]);
        EXPECT_EQ(ZPoolAllocator::s_PoolAllocators[i]->m_lSize, sizes[i]);
    }
}

TEST(FoundationPoolChild, DISABLED_StatsEvery300Checks)
{
    if (!kvntest::InChildTest())
        GTEST_SKIP();
    ASSERT_NE(g_ScheduledEventPool.Alloc(40000), nullptr);
    for (int i = 0; i < 299; ++i)
        ZPoolAllocator::CheckAllPools();
    std::fputs("-- 299 --\n", stderr);
    ZPoolAllocator::CheckAllPools();
}

TEST(FoundationPool, StatsSwitchPrintsEvery300Checks)
{
    kvntest::SProcessResult r =
        kvntest::RunChildTest("FoundationPoolChild.DISABLED_StatsEvery300Checks", {{"KELVANE_POOL_STATS", "1"}});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::string expected =
        "-- 299 --\n"
        "pool stats at frame 300:\n"
        "pool Animation::ActiveAnimation::s_AnimationCallbackAllocator       0 of  278528 bytes (  0%), 0 peak\n"
        "pool ZScheduledEvent::s_PoolAllocator                   40008 of  131072 bytes ( 30%), 40008 peak\n"
        "pool ZROOM::s_DynamicGeomsAllocator                         0 of  262144 bytes (  0%), 0 peak\n"
        "pool ZLnkAction::s_LinkActionPool                           0 of  262144 bytes (  0%), 0 peak\n"
        "pool ZItem::s_ItemMemoryAllocator                           0 of  393216 bytes (  0%), 0 peak\n";
    EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("pool stats"), r.err.find(expected) + 10);  // nothing before the 300th check

    kvntest::SProcessResult off = kvntest::RunChildTest("FoundationPoolChild.DISABLED_StatsEvery300Checks", {});
    ASSERT_EQ(off.exitCode, 0) << off.out << off.err;
    EXPECT_EQ(off.err.find("pool stats"), std::string::npos) << off.err;
}

TEST(FoundationPoolChild, DISABLED_ThirtyThirdPool)
{
    if (!kvntest::InChildTest())
        GTEST_SKIP();
    static uint8_t buffers[40][64];
    static ZPoolAllocator* pools[40];
    int registered = ZPoolAllocator::s_iNumPoolAllocators;
    for (int i = 0; registered + i < 33; ++i)
        pools[i] = new ZPoolAllocator(buffers[i], sizeof buffers[i], "extra");
    EXPECT_EQ(ZPoolAllocator::s_iNumPoolAllocators, 32);
    // The unregistered pool still works on its own.
    ZPoolAllocator* last = pools[32 - registered];
    void* p = last->Alloc(8);
    EXPECT_NE(p, nullptr);
    last->Free(p);
}

TEST(FoundationPool, ThirtyThirdPoolIsReportedAndNotRegistered)
{
    kvntest::SProcessResult r = kvntest::RunChildTest("FoundationPoolChild.DISABLED_ThirtyThirdPool");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.err.find("pool extra: more than 32 pools, this one is not reset or reported\n"), std::string::npos)
        << r.err;
}

}  // namespace
