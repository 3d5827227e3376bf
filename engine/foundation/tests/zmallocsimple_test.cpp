#include "engine/foundation/zmallocsimple.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

alignas(16) uint8_t g_Mem[4096];

TEST(FoundationMallocSimple, BlockCarriesItsLength)
{
    ZMallocSimpleWithTable<16> heap(4);
    heap.AddBlock(g_Mem, 1024);
    uint8_t* bs = nullptr;
    uint8_t* be = nullptr;
    void* p = heap.Alloc(10, bs, be);
    EXPECT_EQ(p, g_Mem + 4);
    EXPECT_EQ(bs, g_Mem);
    EXPECT_EQ(be, g_Mem + 16);
    uint32_t stored;
    std::memcpy(&stored, g_Mem, 4);
    EXPECT_EQ(stored, 16u);
    EXPECT_EQ(heap.AllocSize(p), 12u);
    EXPECT_EQ(heap.Links()[0].m_pStart, g_Mem + 16);
    EXPECT_EQ(heap.Links()[0].m_lLength, 1008u);
    heap.Free(p);
    EXPECT_EQ(heap.Count(), 1u);
    EXPECT_EQ(heap.Links()[0].m_pStart, g_Mem);
    EXPECT_EQ(heap.Links()[0].m_lLength, 1024u);
    EXPECT_EQ(heap.Alloc(0, bs, be), nullptr);
}

TEST(FoundationMallocSimple, SmallWasteIsTakenAtOnceAndAddedToTheBlock)
{
    ZMallocSimpleWithTable<16> heap(4);
    heap.AddBlock(g_Mem, 100);          // waste 36 for a 64-byte block
    heap.AddBlock(g_Mem + 200, 68);     // waste 4: taken at once
    heap.AddBlock(g_Mem + 400, 64);     // exact, but later
    uint8_t* bs;
    uint8_t* be;
    void* p = heap.Alloc(60, bs, be);
    EXPECT_EQ(bs, g_Mem + 200);
    EXPECT_EQ(be, g_Mem + 268);         // the 4 bytes of waste belong to the block
    EXPECT_EQ(heap.AllocSize(p), 64u);
    EXPECT_EQ(heap.Count(), 2u);        // the emptied range is gone
    void* q = heap.Alloc(50, bs, be);   // 56 bytes: 100 wastes 44, 64 wastes 8: the 64
    EXPECT_EQ(bs, g_Mem + 400);
    heap.Free(q);
    heap.Free(p);
    EXPECT_EQ(heap.Count(), 3u);
}

TEST(FoundationMallocSimple, FreeMergesWithBothNeighbours)
{
    ZMallocSimpleWithTable<16> heap(4);
    heap.AddBlock(g_Mem, 300);
    uint8_t* bs;
    uint8_t* be;
    void* a = heap.Alloc(96, bs, be);
    void* b = heap.Alloc(96, bs, be);
    void* c = heap.Alloc(96, bs, be);
    ASSERT_TRUE(a && b && c);
    heap.Free(a);
    heap.Free(c);  // merges with the rest behind it
    EXPECT_EQ(heap.Count(), 2u);
    heap.Free(b);  // touches both: one range again
    ASSERT_EQ(heap.Count(), 1u);
    EXPECT_EQ(heap.Links()[0].m_pStart, g_Mem);
    EXPECT_EQ(heap.Links()[0].m_lLength, 300u);
}

TEST(FoundationMallocSimple, ScriptAllocatorShape)
{
    EXPECT_EQ(g_ScriptAllocator.m_lCapacity, 2048u);
    // 8-byte headers keep every script block aligned for the 64-bit records kept in it.
    EXPECT_EQ(g_ScriptAllocator.m_lHeaderSize, 8u);
}

}  // namespace
