// The views' level-of-detail memo: open addressing by entry address, slots taken only for a
// non-zero mask, and emptied when three quarters full.
#include "engine/render/lodmemo.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

const void* Address(uintptr_t a)
{
    return reinterpret_cast<const void*>(a);
}

TEST(SceneryLODMemo, EntriesOfOneStartSlotProbeOnAndKeepTheirOwnMasks)
{
    SceneryLODClear();
    // Addresses 0x80000 apart fall on one start slot (the hash is a bijection of bits 4-18).
    const void* a = Address(0x7F0000100);
    const void* b = Address(0x7F0080100);
    const void* c = Address(0x7F0100100);
    ASSERT_EQ(SceneryLODStart(a), SceneryLODStart(b));
    ASSERT_EQ(SceneryLODStart(a), SceneryLODStart(c));
    EXPECT_EQ(SceneryLODStart(Address(0x10)), 31153u % kSceneryLODSlots);

    SceneryLODSetApplied(a, 0x01);
    SceneryLODSetOverride(b, 0x04);
    SceneryLODSetApplied(c, 0x80);
    EXPECT_EQ(SceneryLODUsed(), 3u);
    EXPECT_EQ(SceneryLODApplied(a), 0x01);
    EXPECT_EQ(SceneryLODOverride(a), 0);
    EXPECT_EQ(SceneryLODOverride(b), 0x04);
    EXPECT_EQ(SceneryLODApplied(b), 0);
    EXPECT_EQ(SceneryLODApplied(c), 0x80);

    // A freed entry keeps its slot (the probe still reaches c) with both masks 0.
    SceneryLODForget(b);
    EXPECT_EQ(SceneryLODOverride(b), 0);
    EXPECT_EQ(SceneryLODApplied(c), 0x80);
    EXPECT_EQ(SceneryLODUsed(), 3u);

    // A zero mask takes no slot; on an entry that has one it is stored.
    const void* d = Address(0x7F0000200);
    SceneryLODSetOverride(d, 0);
    SceneryLODSetApplied(d, 0);
    EXPECT_EQ(SceneryLODFind(d), nullptr);
    EXPECT_EQ(SceneryLODUsed(), 3u);
    SceneryLODSetApplied(a, 0);
    EXPECT_NE(SceneryLODFind(a), nullptr);
    EXPECT_EQ(SceneryLODApplied(a), 0);
    SceneryLODClear();
}

TEST(SceneryLODMemo, FillingItBeyondThreeQuartersEmptiesItAndGoesOnWithTheNewEntry)
{
    SceneryLODClear();
    for (uintptr_t i = 0; i < kSceneryLODFull; ++i)
        SceneryLODSetApplied(Address(0x100000000 + i * 16), 0x02);
    EXPECT_EQ(SceneryLODUsed(), kSceneryLODFull);
    EXPECT_EQ(SceneryLODApplied(Address(0x100000000)), 0x02);
    // Storing again for a present entry takes no slot.
    SceneryLODSetOverride(Address(0x100000000), 0x08);
    EXPECT_EQ(SceneryLODUsed(), kSceneryLODFull);

    const void* next = Address(0x200000000);
    SceneryLODSetOverride(next, 0x10);
    EXPECT_EQ(SceneryLODUsed(), 1u);
    EXPECT_EQ(SceneryLODOverride(next), 0x10);
    EXPECT_EQ(SceneryLODFind(Address(0x100000000)), nullptr);
    SceneryLODClear();
}

}  // namespace
