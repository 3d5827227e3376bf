#include "engine/foundation/zmalloc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// A heap over a buffer of its own (the heap object itself is large: its bookkeeping is inside).
struct TestHeap {
    explicit TestHeap(uint32_t length) : memory(static_cast<uint8_t*>(std::aligned_alloc(16, length))), size(length)
    {
        heap = std::make_unique<ZMalloc>();
        heap->AddBlock(memory, length);
    }
    ~TestHeap() { std::free(memory); }
    void* Alloc(size_t n)
    {
        uint8_t* bs;
        uint8_t* be;
        return heap->Alloc(n, bs, be);
    }
    int32_t Data(void* p) const { return -(static_cast<SMallocFreeHeader*>(p) - 1)->m_lSize; }

    uint8_t* memory;
    uint32_t size;
    std::unique_ptr<ZMalloc> heap;
};

TEST(FoundationMalloc, NewBlockIsOneFreeChunk)
{
    TestHeap t(1024);
    EXPECT_EQ(t.heap->GetBlockSize(), 1024u);
    EXPECT_EQ(t.heap->GetLargestFreeBlockSize(), 976u);  // 960 data bytes + header
    auto* first = reinterpret_cast<SMallocFreeHeader*>(t.memory + 32);
    EXPECT_EQ(first->m_lSize, 960);
    EXPECT_EQ(first->m_lPrevSize, 0);
    uint32_t stored;
    std::memcpy(&stored, t.memory + 16, 4);
    EXPECT_EQ(stored, 1024u);
    auto* end = reinterpret_cast<SMallocFreeHeader*>(t.memory + 1024 - 16);
    EXPECT_EQ(end->m_lSize, 0);
    EXPECT_EQ(end->m_lPrevSize, 960);
}

TEST(FoundationMalloc, RequestsAreRoundedAndSmallRestsUsedWhole)
{
    TestHeap t(1024);
    uint8_t* bs;
    uint8_t* be;
    void* one = t.heap->Alloc(1, bs, be);
    EXPECT_EQ(one, t.memory + 48);
    EXPECT_EQ(be - bs, 48);  // 32 data bytes + header
    EXPECT_EQ(t.heap->GetBytesInUse(), 48);
    EXPECT_EQ((static_cast<SMallocFreeHeader*>(one) - 1)->m_lRequested, 1u);
    // 960 - 48 = 912 left; asking 896 leaves exactly 16: the whole chunk is used.
    void* rest = t.heap->Alloc(896, bs, be);
    EXPECT_EQ(t.Data(rest), 912);
    EXPECT_EQ(t.heap->GetLargestFreeBlockSize(), 0u);
    EXPECT_EQ(t.heap->Alloc(1, bs, be), nullptr);
    EXPECT_EQ(t.heap->Alloc(0, bs, be), nullptr);
    t.heap->Free(one);
    t.heap->Free(rest);
    EXPECT_EQ(t.heap->GetLargestFreeBlockSize(), 976u);
    EXPECT_EQ(t.heap->GetBytesInUse(), 0);
}

TEST(FoundationMalloc, HighDirectionTakesTheEndOfTheChunk)
{
    TestHeap t(1024);
    EXPECT_EQ(t.heap->SetAllocDirection(1), 0);
    uint8_t* bs;
    uint8_t* be;
    void* p = t.heap->Alloc(100, bs, be);
    EXPECT_EQ(be, t.memory + 1024 - 16);
    EXPECT_EQ(p, t.memory + 1024 - 16 - 112);
    EXPECT_EQ(t.heap->SetAllocDirection(0), 1);
    void* q = t.heap->Alloc(100, bs, be);
    EXPECT_EQ(q, t.memory + 48);
    t.heap->Free(p);
    t.heap->Free(q);
    EXPECT_EQ(t.heap->GetLargestFreeBlockSize(), 976u);
}

TEST(FoundationMalloc, BestFitAndShrink)
{
    TestHeap t(4096);
    void* a = t.Alloc(200);
    void* sep1 = t.Alloc(16);
    void* b = t.Alloc(64);
    void* sep2 = t.Alloc(16);
    t.heap->Free(a);
    t.heap->Free(b);
    // 64 bytes fit both holes; the smaller one is taken.
    EXPECT_EQ(t.Alloc(60), b);
    EXPECT_EQ(t.heap->GetFreeBin(100)->m_Node.m_iKey, 208 + 16);
    // Shrink gives the tail back and it merges with the free chunk behind.
    void* big = t.Alloc(208);
    EXPECT_EQ(big, a);
    int32_t before = t.heap->GetBytesInUse();
    t.heap->Shrink(big, 40);
    EXPECT_EQ(t.Data(big), 48);
    EXPECT_EQ(t.heap->GetBytesInUse(), before - 160);
    t.heap->Shrink(big, 20);  // would keep less than a small chunk behind it: no change
    EXPECT_EQ(t.Data(big), 48);
    for (void* p : {big, sep1, b, sep2})
        t.heap->Free(p);
    EXPECT_EQ(t.heap->GetLargestFreeBlockSize(), 4096u - 48);
    EXPECT_EQ(t.heap->BinsInUse(), 1);
}

TEST(FoundationMallocDeathTest, DoubleFreeTraps)
{
    TestHeap t(1024);
    void* a = t.Alloc(64);
    void* b = t.Alloc(64);
    t.Alloc(64);
    t.heap->Free(a);
    t.heap->Free(b);  // merged into a's chunk
    EXPECT_DEATH(t.heap->Free(a), "freed twice");
    EXPECT_DEATH(t.heap->Free(b), "freed twice");
    EXPECT_DEATH(t.heap->Shrink(a, 8), "not in use");
}

// More distinct free sizes than there are bin records: the extra sizes wait on a slower list and
// are still found, merged and handed out.
TEST(FoundationMalloc, MoreThan768FreeSizes)
{
    constexpr int kSizes = 900;
    TestHeap t(16u << 20);
    std::vector<void*> holes, separators;
    for (int i = 0; i < kSizes; ++i) {
        holes.push_back(t.Alloc(32 + 16 * i));
        separators.push_back(t.Alloc(16));
    }
    testing::internal::CaptureStderr();
    for (void* p : holes)
        t.heap->Free(p);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.empty() || err == "heap: more than 768 free chunk sizes, the rest are kept on a slower list\n") << err;
    EXPECT_EQ(t.heap->BinsInUse(), 768);
    // Every hole is found again by its exact size (the last ones through the slower list).
    for (int i = kSizes - 1; i >= 0; --i)
        EXPECT_EQ(t.Alloc(32 + 16 * i), holes[i]) << i;
    for (void* p : holes)
        t.heap->Free(p);
    for (void* p : separators)
        t.heap->Free(p);
    EXPECT_EQ(t.heap->GetBytesInUse(), 0);
    EXPECT_EQ(t.heap->GetLargestFreeBlockSize(), t.size - 48);
}

// Blocks whose length is not a multiple of 16: the chunks still cover the block from its first
// chunk to an intact end marker, every pointer is 16-byte aligned in both directions, and a free
// chunk is never too short for the two list links it keeps (two blocks give a bin two chunks, so
// a link holds a real address).
TEST(FoundationMalloc, BlockLengthNotAMultipleOf16)
{
    constexpr uint32_t kLength = 1036;  // 12 bytes past a multiple of 16
    uint8_t* blocks[2];
    auto owned = std::make_unique<ZMalloc>();
    ZMalloc& heap = *owned;
    for (uint8_t*& b : blocks) {
        b = static_cast<uint8_t*>(std::aligned_alloc(16, 1040));
        heap.AddBlock(b, kLength);
    }
    EXPECT_EQ(heap.GetBlockSize(), 2 * kLength);
    // Walks a block's chunks: each must end inside the block and name its predecessor.
    auto walk = [&](uint8_t* b) {
        auto* h = reinterpret_cast<SMallocFreeHeader*>(b + 32);
        int32_t prev = 0;
        for (int guard = 0; guard < 100; ++guard) {
            EXPECT_EQ(h->m_lPrevSize, prev);
            if (h->m_lSize == 0)
                return reinterpret_cast<uint8_t*>(h) + 16 <= b + kLength;
            int32_t data = h->m_lSize < 0 ? -h->m_lSize : h->m_lSize;
            if (data < 16 || data % 16 != 0)
                return false;
            prev = h->m_lSize;
            h = reinterpret_cast<SMallocFreeHeader*>(reinterpret_cast<uint8_t*>(h) + 16 + data);
            if (reinterpret_cast<uint8_t*>(h) + 16 > b + kLength)
                return false;
        }
        return false;
    };
    uint8_t* bs;
    uint8_t* be;
    // Leaves 12 to 28 bytes at the end of each block's chunk.
    void* low[2] = {heap.Alloc(944, bs, be), heap.Alloc(944, bs, be)};
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(low[i], nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(low[i]) % 16, 0u);
        EXPECT_TRUE(walk(blocks[i])) << "block " << i;
    }
    for (void* p : low)
        heap.Free(p);
    EXPECT_EQ(heap.GetBytesInUse(), 0);
    heap.SetAllocDirection(1);
    void* high[2] = {heap.Alloc(100, bs, be), heap.Alloc(100, bs, be)};
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(high[i], nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(high[i]) % 16, 0u);
    }
    for (uint8_t* b : blocks)
        EXPECT_TRUE(walk(b));
    for (void* p : high)
        heap.Free(p);
    EXPECT_EQ(heap.GetBytesInUse(), 0);
    EXPECT_EQ(heap.BinsInUse(), 1);
    for (uint8_t* b : blocks) {
        EXPECT_TRUE(walk(b));
        heap.RemoveBlock(b);
        std::free(b);
    }
    EXPECT_EQ(heap.GetBlockSize(), 0u);
}

// One million operations checked against a model: every chunk handed out lies inside the block,
// is 16-byte aligned and overlaps no live chunk; the heap's bytes in use always equal the
// model's; contents survive; in the end one free chunk of the block's length minus 64 remains.
TEST(FoundationMalloc, MillionRandomOperationsAgainstAModel)
{
    constexpr uint32_t kLength = 8u << 20;
    TestHeap t(kLength);
    std::vector<uint8_t> owner(kLength / 16, 0);  // 1 where a live chunk (header included) lies
    struct Live {
        uint8_t* p;
        uint8_t* start;
        uint8_t* end;
        uint8_t fill;
    };
    std::vector<Live> live;
    live.reserve(4096);
    std::mt19937 rng(20240611);
    int64_t modelInUse = 0;
    int failures = 0;
    auto mark = [&](uint8_t* start, uint8_t* end, uint8_t value) {
        for (size_t g = (start - t.memory) / 16; g < static_cast<size_t>(end - t.memory) / 16; ++g) {
            if (owner[g] == value)
                return false;
            owner[g] = value;
        }
        return true;
    };
    for (int op = 0; op < 1000000; ++op) {
        uint32_t r = rng();
        if (op % 4096 == 0)
            t.heap->SetAllocDirection(static_cast<int>(r >> 31));
        bool alloc = live.empty() || (live.size() < 3000 && (r & 1));
        if (alloc) {
            size_t size = (r >> 8) % 8 == 0 ? 1 + (r >> 12) % 16384 : 1 + (r >> 12) % 512;
            uint8_t* bs = nullptr;
            uint8_t* be = nullptr;
            auto* p = static_cast<uint8_t*>(t.heap->Alloc(size, bs, be));
            if (!p) {
                ++failures;
                continue;
            }
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
            ASSERT_EQ(p, bs + 16);
            ASSERT_GE(bs, t.memory + 32);
            ASSERT_LE(be, t.memory + kLength - 16);
            ASSERT_GE(static_cast<size_t>(be - p), size);
            ASSERT_TRUE(mark(bs, be, 1)) << "overlap at op " << op;
            uint8_t fill = static_cast<uint8_t>(r >> 24);
            p[0] = fill;
            p[size - 1] = fill;
            live.push_back({p, bs, be, fill});
            modelInUse += be - bs;
        } else {
            size_t i = (r >> 1) % live.size();
            Live l = live[i];
            live[i] = live.back();
            live.pop_back();
            ASSERT_EQ(l.p[0], l.fill) << "op " << op;
            size_t requested = (reinterpret_cast<SMallocFreeHeader*>(l.start))->m_lRequested;
            ASSERT_EQ(l.p[requested - 1], l.fill) << "op " << op;
            if ((r >> 2) % 16 == 0 && requested > 64) {
                // Shrink first, then free what is left.
                t.heap->Shrink(l.p, requested / 2);
                int32_t kept = -(reinterpret_cast<SMallocFreeHeader*>(l.start))->m_lSize;
                mark(l.start + 16 + kept, l.end, 0);
                modelInUse -= (l.end - l.start) - (16 + kept);
                l.end = l.start + 16 + kept;
                ASSERT_EQ(t.heap->GetBytesInUse(), modelInUse);
            }
            t.heap->Free(l.p);
            mark(l.start, l.end, 0);
            modelInUse -= l.end - l.start;
        }
        ASSERT_EQ(t.heap->GetBytesInUse(), modelInUse) << "op " << op;
    }
    EXPECT_EQ(failures, 0);
    for (const Live& l : live)
        t.heap->Free(l.p);
    EXPECT_EQ(t.heap->GetBytesInUse(), 0);
    EXPECT_EQ(t.heap->BinsInUse(), 1);
    auto* first = reinterpret_cast<SMallocFreeHeader*>(t.memory + 32);
    EXPECT_EQ(first->m_lSize, static_cast<int32_t>(kLength - 64));
    EXPECT_EQ(t.heap->GetLargestFreeBlockSize(), kLength - 64 + 16);
}

}  // namespace
