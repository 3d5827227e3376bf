/*
 * Checks two allocators of equal-sized slots: one keeps a generation per slot and reuses the slot
 * freed longest ago, the other reuses the slot given back last. The pools are tiny, so a few calls
 * empty them and the reuse order shows in the returned addresses.
 */
#include "engine/foundation/fixedsizemem.h"
#include "engine/foundation/mempool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FoundationFixedSlots, GenerationsAndOldestFreedFirst)
{
    ZFixedSizeMemoryManagerBase m(16, 4);
    void* s0 = m.Alloc();
    EXPECT_EQ(m.IndexOf(s0), 0u);
    EXPECT_EQ(m.State(0), 0);
    m.Free(s0);
    // A free slot stores minus its next generation, less one: generation 0 was freed, the next is
    // 1, so the state is -2. The Alloc that reuses the slot turns this into 1.
    EXPECT_EQ(m.State(0), -2);
    EXPECT_EQ(m.Alloc(), m.Slot(1));  // slot 0 went to the tail of the list
    void* s2 = m.Alloc();
    void* s3 = m.Alloc();
    EXPECT_EQ(m.Alloc(), s0);
    EXPECT_EQ(m.State(0), 1);
    EXPECT_EQ(m.Alloc(), nullptr);
    m.Free(s3);
    m.Free(s2);
    EXPECT_EQ(m.Alloc(), s3);  // freed first, reused first
    EXPECT_EQ(m.Count(), 3u);
    ZFixedSizeMemoryManagerBase::Iterator it(&m);
    std::vector<uint32_t> inUse;
    for (; it.MoveToNext(); it.Advance())
        inUse.push_back(it.Index());
    EXPECT_EQ(inUse, (std::vector<uint32_t>{0, 1, 3}));
}

TEST(FoundationFixedSlots, AllocDirectRestoresAGenerationAndRebuildsTheList)
{
    ZFixedSizeMemoryManagerBase m(8, 8);
    // The argument is generation * slot count + slot: 43 / 8 gives generation 5 and 43 % 8 gives
    // slot 3.
    EXPECT_EQ(m.AllocDirect(5 * 8 + 3), m.Slot(3));
    EXPECT_EQ(m.State(3), 5);
    EXPECT_EQ(m.AllocDirect(40000u * 8), nullptr);  // no such generation
    // The list is rebuilt in slot order without slot 3.
    std::vector<uint32_t> got;
    while (void* s = m.Alloc())
        got.push_back(m.IndexOf(s));
    EXPECT_EQ(got, (std::vector<uint32_t>{0, 1, 2, 4, 5, 6, 7}));
}

TEST(FoundationFixedSlots, GenerationWrapsToZeroInsteadOfLookingInUse)
{
    ZFixedSizeMemoryManagerBase m(8, 1);
    // With one slot the argument is the generation itself. After 32767 the next one is 0, so the
    // freed state is -0 - 1 = -1, still negative.
    ASSERT_EQ(m.AllocDirect(32767), m.Slot(0));
    m.Free(m.Slot(0));
    EXPECT_EQ(m.State(0), -1);
    EXPECT_EQ(m.Count(), 0u);
    EXPECT_EQ(m.Alloc(), m.Slot(0));
    EXPECT_EQ(m.State(0), 0);
}

TEST(FoundationFixedSlotsDeathTest, DoubleFreeTraps)
{
    ZFixedSizeMemoryManagerBase m(8, 2);
    void* s = m.Alloc();
    m.Free(s);
    EXPECT_DEATH(m.Free(s), "freed twice");
}

TEST(FoundationMemPool, LastGivenBackIsNextHandedOut)
{
    for (bool own : {true, false}) {
        CMemPool pool;
        alignas(16) static uint8_t storage[3 * 16];
        if (own)
            pool.Init(10, 3, 16);
        else
            pool.Init(10, 3, storage, 16);
        // 10 bytes are rounded up to the alignment of 16, so three slots fill the 48-byte storage
        // exactly.
        EXPECT_EQ(pool.Stride(), 16u);
        int ia, ib;
        void* a = pool.Alloc(ia);
        void* b = pool.Alloc(ib);
        EXPECT_EQ(ia, 0);
        EXPECT_EQ(ib, 1);
        EXPECT_EQ(static_cast<uint8_t*>(b) - static_cast<uint8_t*>(a), 16);
        pool.DeAlloc(a);
        EXPECT_EQ(pool.Alloc(), a);
        void* c = pool.Alloc();
        int full;
        EXPECT_EQ(pool.Alloc(full), nullptr);
        EXPECT_EQ(full, -1);
        pool.DeAlloc(c);
        pool.DeAlloc(b);
        EXPECT_EQ(pool.Alloc(), b);
        // Rebuilding the table forgets a and b, both still handed out, so the first slot is given
        // again.
        pool.InitAllocTable();
        EXPECT_EQ(pool.InUse(), 0u);
        EXPECT_EQ(pool.Alloc(), a);
    }
}

}  // namespace
