// The heap against the reference heap it replaced (engine/foundation/tests/zmallocreference.h):
// the same calls must hand out the same chunks and leave the same chunk headers and free lists.
#include "engine/foundation/tests/zmallocreference.h"
#include "engine/foundation/zmalloc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kMain = 12u << 20;
constexpr uint32_t kSecond = (1u << 20) + 40;  // not a multiple of 16: its last 8 bytes stay unused
constexpr uint32_t kBuffer = kMain + kSecond + 56;  // a multiple of 16

// One heap of each kind over its own buffer of `buffer` bytes; by default with the same two
// blocks.
struct SPair {
    explicit SPair(uint32_t buffer = kBuffer, bool twoBlocks = true)
        : a(static_cast<uint8_t*>(std::aligned_alloc(16, buffer))),
          b(static_cast<uint8_t*>(std::aligned_alloc(16, buffer))),
          heap(std::make_unique<ZMalloc>()),
          reference(std::make_unique<ZMallocReference>())
    {
        if (twoBlocks) {
            Add(0, kMain);
            Add(kMain + 16, kSecond);
        }
    }
    // A block at the same offset in both buffers.
    void Add(uint32_t offset, uint32_t length)
    {
        heap->AddBlock(a + offset, length);
        reference->AddBlock(b + offset, length);
        blocks.emplace_back(offset, length);
    }
    void Remove(uint32_t offset)
    {
        heap->RemoveBlock(a + offset);
        reference->RemoveBlock(b + offset);
        for (size_t i = 0; i < blocks.size(); ++i)
            if (blocks[i].first == offset)
                blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(i));
    }
    ~SPair()
    {
        std::free(a);
        std::free(b);
    }
    // The offset of a pointer into heap a's buffer, or of one into b's buffer, -1 for null.
    int64_t OffA(const void* p) const { return p ? static_cast<const uint8_t*>(p) - a : -1; }
    int64_t OffB(const void* p) const { return p ? static_cast<const uint8_t*>(p) - b : -1; }

    // Walks every chunk of one block in both heaps: equal headers, and free chunks linked to
    // the same neighbours. Returns an empty text or what differs.
    std::string CompareBlock(uint32_t start, uint32_t length) const
    {
        for (uint32_t at = start + 32;;) {
            auto* ha = reinterpret_cast<SMallocFreeHeader*>(a + at);
            auto* hb = reinterpret_cast<SMallocFreeHeader*>(b + at);
            if (ha->m_lSize != hb->m_lSize || ha->m_lPrevSize != hb->m_lPrevSize ||
                (ha->m_lSize < 0 && ha->m_lRequested != hb->m_lRequested))
                return "chunk header differs at " + std::to_string(at);
            if (ha->m_lSize == 0)
                return at == start + (length & ~15u) - 16 ? "" : "early end marker at " + std::to_string(at);
            if (ha->m_lSize > 0) {
                auto* la = reinterpret_cast<SMallocFreeLinks*>(ha + 1);
                auto* lb = reinterpret_cast<SMallocFreeLinks*>(hb + 1);
                if (OffA(la->m_pPrev) != OffB(lb->m_pPrev) || OffA(la->m_pNext) != OffB(lb->m_pNext))
                    return "free links differ at " + std::to_string(at);
            }
            at += 16 + static_cast<uint32_t>(ha->m_lSize < 0 ? -ha->m_lSize : ha->m_lSize);
            if (at > start + (length & ~15u) - 16)
                return "chunk runs past the block at " + std::to_string(at);
        }
    }
    std::string Compare() const
    {
        for (const auto& [offset, length] : blocks)
            if (std::string d = CompareBlock(offset, length); !d.empty())
                return d;
        return "";
    }
    // The heaps' answers: bytes in use, block bytes, largest free chunk, bins in use and the bin
    // found for `probe`. Returns an empty text or what differs.
    std::string CompareAnswers(uint32_t probe) const
    {
        if (heap->GetBytesInUse() != reference->GetBytesInUse())
            return "bytes in use differ";
        if (heap->GetBlockSize() != reference->GetBlockSize())
            return "block bytes differ";
        if (heap->GetLargestFreeBlockSize() != reference->GetLargestFreeBlockSize())
            return "largest free chunk differs";
        if (heap->BinsInUse() != reference->BinsInUse())
            return "bins in use differ";
        SMallocBin* fa = heap->GetFreeBin(probe);
        SMallocBin* fb = reference->GetFreeBin(probe);
        if ((fa == nullptr) != (fb == nullptr))
            return "free bin for " + std::to_string(probe) + " found by one heap only";
        if (fa && (fa->m_Node.m_iKey != fb->m_Node.m_iKey || OffA(fa->m_pHead) != OffB(fb->m_pHead)))
            return "free bin for " + std::to_string(probe) + " differs";
        return "";
    }
    // Shrinks a live allocation of both heaps to a third of what was asked for it.
    void ShrinkToThird(void* pa, void* pb)
    {
        size_t newSize = (static_cast<SMallocFreeHeader*>(pa) - 1)->m_lRequested / 3;
        heap->Shrink(pa, newSize);
        reference->Shrink(pb, newSize);
    }

    uint8_t* a;
    uint8_t* b;
    std::unique_ptr<ZMalloc> heap;
    std::unique_ptr<ZMallocReference> reference;
    std::vector<std::pair<uint32_t, uint32_t>> blocks;  // offset and length
};

// A million random calls: allocations from 1 byte to 256 KiB, frees, shrinks, direction changes,
// and now and then an emptied heap and a comb of holes of a thousand distinct sizes, more than
// there are bins.
TEST(FoundationMallocReplay, MillionOperationsGiveTheSameChunksAsTheReference)
{
    SPair pair;
    struct SLive {
        void* pa;
        void* pb;
    };
    std::vector<SLive> live;
    std::mt19937 rng(72);
    testing::internal::CaptureStderr();  // the once-only line about sizes without a bin
    int ops = 0, nulls = 0, combs = 0, nextComb = 150000, nextCompare = 100000;
    auto alloc = [&](size_t size) {
        uint8_t *bsA = nullptr, *beA = nullptr, *bsB = nullptr, *beB = nullptr;
        void* pa = pair.heap->Alloc(size, bsA, beA);
        void* pb = pair.reference->Alloc(size, bsB, beB);
        ++ops;
        EXPECT_EQ(pair.OffA(pa), pair.OffB(pb)) << "alloc " << size << " at op " << ops;
        if (pa && pb) {
            EXPECT_EQ(pair.OffA(bsA), pair.OffB(bsB)) << ops;
            EXPECT_EQ(pair.OffA(beA), pair.OffB(beB)) << ops;
            live.push_back({pa, pb});
        } else {
            ++nulls;
        }
        return pa && pb;
    };
    auto release = [&](size_t i) {
        pair.heap->Free(live[i].pa);
        pair.reference->Free(live[i].pb);
        live[i] = live.back();
        live.pop_back();
        ++ops;
    };
    while (ops < 1000000 && !testing::Test::HasFailure()) {
        uint32_t r = rng();
        if (r % 5000 == 0) {
            int direction = static_cast<int>(r >> 30) % 3;  // 2 counts as low
            EXPECT_EQ(pair.heap->SetAllocDirection(direction), pair.reference->SetAllocDirection(direction));
        }
        if (ops >= nextComb) {
            nextComb += 150000;
            // A comb over the emptied heap: a thousand holes of distinct sizes between kept
            // separators.
            ++combs;
            while (!live.empty())
                release(live.size() - 1);
            std::vector<SLive> holes;
            for (int i = 0; i < 1000; ++i) {
                if (alloc(16 + 16 * static_cast<size_t>(i) + (r & 15))) {
                    holes.push_back(live.back());
                    live.pop_back();
                }
                alloc(1);
            }
            for (const SLive& h : holes) {
                pair.heap->Free(h.pa);
                pair.reference->Free(h.pb);
                ++ops;
            }
            EXPECT_EQ(pair.heap->BinsInUse(), 768);
            continue;
        }
        bool doAlloc = live.empty() || (live.size() < 3000 && (r & 1));
        if (doAlloc) {
            uint32_t kind = (r >> 1) % 64;
            size_t size = kind == 0 ? 1 + (r >> 8) % (128u << 10)
                          : kind < 8 ? 1 + (r >> 8) % 16384
                                     : 1 + (r >> 8) % 600;
            alloc(size);
        } else {
            size_t i = (r >> 1) % live.size();
            if ((r >> 24) % 16 == 0) {
                pair.ShrinkToThird(live[i].pa, live[i].pb);
                ++ops;
                continue;
            }
            release(i);
        }
        if (r % 1024 == 0) {
            ASSERT_EQ(pair.CompareAnswers((r >> 3) % 20000), "") << ops;
        }
        if (ops >= nextCompare) {
            nextCompare += 100000;
            ASSERT_EQ(pair.Compare(), "") << ops;
        }
    }
    testing::internal::GetCapturedStderr();
    EXPECT_GE(ops, 1000000);
    EXPECT_GE(combs, 6);
    RecordProperty("failed_allocations", nulls);
    ASSERT_EQ(pair.Compare(), "");
    while (!live.empty())
        release(live.size() - 1);
    EXPECT_EQ(pair.heap->GetBytesInUse(), 0);
    EXPECT_EQ(pair.heap->GetLargestFreeBlockSize(), pair.reference->GetLargestFreeBlockSize());
    EXPECT_EQ(pair.Compare(), "");
}

// Blocks that come and go beside a kept one, many free chunks too large for the size table (so
// that their bins stand next to each other in the tree, some of equal size, and a cut or a merge
// often meets a neighbouring size), and combs of more free sizes than there are bins while such
// chunks are freed, so that they wait on the slower list.
TEST(FoundationMallocReplay, BlocksComeAndGoBesideLargeChunks)
{
    constexpr uint32_t kKept = 8u << 20;
    constexpr uint32_t kSlot = 512u << 10;
    constexpr int kSlots = 6;
    constexpr uint32_t kLengths[] = {256u << 10, 256u << 10, (384u << 10) + 8, kSlot};
    SPair pair(kKept + kSlots * kSlot, false);
    pair.Add(0, kKept);
    bool present[kSlots] = {};
    struct SLive {
        void* pa;
        void* pb;
        bool large;
    };
    std::vector<SLive> live;
    std::mt19937 rng(7272);
    testing::internal::CaptureStderr();  // the once-only line about sizes without a bin
    int ops = 0, large = 0, removed = 0, combs = 0, fullBins = 0;
    int nextBlock = 5000, nextComb = 40000, nextCompare = 20000;
    auto alloc = [&](size_t size) {
        uint8_t *bsA = nullptr, *beA = nullptr, *bsB = nullptr, *beB = nullptr;
        void* pa = pair.heap->Alloc(size, bsA, beA);
        void* pb = pair.reference->Alloc(size, bsB, beB);
        ++ops;
        EXPECT_EQ(pair.OffA(pa), pair.OffB(pb)) << "alloc " << size << " at op " << ops;
        EXPECT_EQ(pair.OffA(beA), pair.OffB(beB)) << ops;
        if (pa && pb) {
            live.push_back({pa, pb, size >= (64u << 10)});
            large += live.back().large;
        }
        return pa && pb;
    };
    auto release = [&](size_t i) {
        pair.heap->Free(live[i].pa);
        pair.reference->Free(live[i].pb);
        large -= live[i].large;
        live[i] = live.back();
        live.pop_back();
        ++ops;
    };
    while (ops < 400000 && !testing::Test::HasFailure()) {
        uint32_t r = rng();
        if (r % 2000 == 0)
            EXPECT_EQ(pair.heap->SetAllocDirection(static_cast<int>(r >> 31)),
                      pair.reference->SetAllocDirection(static_cast<int>(r >> 31)));
        if (ops >= nextBlock) {
            // A block slot is emptied and its block removed, or a block of one of a few lengths
            // (two of them equal) is added in it.
            nextBlock += 5000;
            int slot = static_cast<int>((r >> 8) % kSlots);
            uint32_t offset = kKept + static_cast<uint32_t>(slot) * kSlot;
            if (present[slot]) {
                for (size_t i = live.size(); i-- > 0;)
                    if (static_cast<uint32_t>(pair.OffA(live[i].pa) - offset) < kSlot)
                        release(i);
                ASSERT_EQ(pair.Compare(), "") << ops;
                pair.Remove(offset);
                present[slot] = false;
                ++removed;
            } else {
                pair.Add(offset, kLengths[(r >> 12) % 4]);
                present[slot] = true;
            }
            ++ops;
            continue;
        }
        if (ops >= nextComb) {
            // Over the emptied kept block alone, cut from its low end: a comb of holes of 800
            // distinct sizes between kept separators, then a row of large chunks, to be freed
            // later while no bin is left for their sizes. Blocks added meanwhile find no bin
            // either.
            nextComb += 80000;
            ++combs;
            while (!live.empty())
                release(live.size() - 1);
            for (int slot = 0; slot < kSlots; ++slot)
                if (present[slot]) {
                    pair.Remove(kKept + static_cast<uint32_t>(slot) * kSlot);
                    present[slot] = false;
                }
            int direction = pair.heap->SetAllocDirection(0);
            pair.reference->SetAllocDirection(0);
            std::vector<SLive> holes;
            for (int i = 0; i < 800; ++i) {
                if (alloc(32 + 16 * static_cast<size_t>(i))) {
                    holes.push_back(live.back());
                    live.pop_back();
                }
                alloc(1);
            }
            for (const SLive& h : holes) {
                pair.heap->Free(h.pa);
                pair.reference->Free(h.pb);
                ++ops;
            }
            fullBins += pair.heap->BinsInUse() == 768;
            std::vector<SLive> row;
            for (int i = 0; i < 20; ++i)
                if (alloc((64u << 10) + 4096 * static_cast<size_t>(i)))
                    row.push_back(live.back());
            for (size_t i = 0; i < row.size(); i += 2)
                for (size_t j = live.size(); j-- > 0;)
                    if (live[j].pa == row[i].pa)
                        release(j);
            pair.heap->SetAllocDirection(direction);
            pair.reference->SetAllocDirection(direction);
            continue;
        }
        if (live.empty() || (live.size() < 2000 && (r & 1))) {
            uint32_t kind = (r >> 1) % 16;
            size_t size = kind < 4 && large < 24 ? (64u << 10) + (r >> 8) % (96u << 10)
                          : kind < 8              ? 1 + (r >> 8) % 16384
                                                  : 1 + (r >> 8) % 600;
            if (kind == 15) {
                // A cut from the largest chunk that leaves the size of another free chunk.
                SMallocBin* other = pair.reference->GetFreeBin((64u << 10) + (r >> 8) % (256u << 10));
                uint32_t largest = pair.reference->GetLargestFreeBlockSize();
                if (other && largest > 2u * static_cast<uint32_t>(other->m_Node.m_iKey))
                    size = largest - static_cast<uint32_t>(other->m_Node.m_iKey) - 16;
            }
            alloc(size);
        } else {
            size_t i = (r >> 1) % live.size();
            if ((r >> 24) % 16 == 0) {
                pair.ShrinkToThird(live[i].pa, live[i].pb);
                ++ops;
                continue;
            }
            release(i);
        }
        if (r % 512 == 0) {
            ASSERT_EQ(pair.CompareAnswers((r >> 3) % 200000), "") << ops;
        }
        if (ops >= nextCompare) {
            nextCompare += 20000;
            ASSERT_EQ(pair.Compare(), "") << ops;
        }
    }
    testing::internal::GetCapturedStderr();
    EXPECT_GE(ops, 400000);
    EXPECT_GE(removed, 20);
    EXPECT_GE(combs, 4);
    EXPECT_GE(fullBins, 4);
    ASSERT_EQ(pair.Compare(), "");
    while (!live.empty())
        release(live.size() - 1);
    EXPECT_EQ(pair.heap->GetBytesInUse(), 0);
    EXPECT_EQ(pair.heap->GetLargestFreeBlockSize(), pair.reference->GetLargestFreeBlockSize());
    EXPECT_EQ(pair.Compare(), "");
}

// A large chunk waits alone on the slower list when a bin for its size has come back for
// another chunk; freeing a neighbour of the waiting one must merge it from that list and leave
// the bin and its chunk alone.
TEST(FoundationMallocReplay, ChunkWaitingBesideABinOfItsSize)
{
    SPair pair(kBuffer, false);
    pair.Add(0, 8u << 20);
    testing::internal::CaptureStderr();  // the once-only line about sizes without a bin
    auto alloc = [&](size_t size) -> std::pair<void*, void*> {
        uint8_t *bsA, *beA, *bsB, *beB;
        void* pa = pair.heap->Alloc(size, bsA, beA);
        void* pb = pair.reference->Alloc(size, bsB, beB);
        EXPECT_NE(pa, nullptr);
        EXPECT_EQ(pair.OffA(pa), pair.OffB(pb)) << "alloc " << size;
        return {pa, pb};
    };
    auto release = [&](std::pair<void*, void*> p) {
        pair.heap->Free(p.first);
        pair.reference->Free(p.second);
    };
    // 767 holes of distinct sizes up to 12 KiB between separators, and the rest of the block:
    // every bin is in use.
    std::vector<std::pair<void*, void*>> holes;
    for (size_t i = 0; i < 767; ++i) {
        holes.push_back(alloc(32 + 16 * i));
        alloc(1);
    }
    for (const auto& h : holes)
        release(h);
    ASSERT_EQ(pair.heap->BinsInUse(), 768);
    // Separators larger than any hole come from the rest of the block, behind the chunks.
    auto x = alloc(70000);
    auto separator = alloc(13000);
    alloc(13000);
    auto y = alloc(70000);
    alloc(13000);
    release(x);  // no bin for its size: it waits alone
    alloc(32);   // takes a hole whole: a bin is free again
    release(y);  // a bin for the size of x, with y in it
    EXPECT_EQ(pair.heap->BinsInUse(), 768);
    release(separator);  // merges with x
    SMallocBin* fa = pair.heap->GetFreeBin(70000);
    SMallocBin* fb = pair.reference->GetFreeBin(70000);
    ASSERT_NE(fa, nullptr);
    EXPECT_EQ(fa->m_Node.m_iKey, fb->m_Node.m_iKey);
    EXPECT_EQ(pair.OffA(fa->m_pHead), pair.OffB(fb->m_pHead));
    EXPECT_EQ(pair.OffA(alloc(70000).first), pair.OffA(y.first));
    EXPECT_EQ(pair.heap->GetLargestFreeBlockSize(), pair.reference->GetLargestFreeBlockSize());
    EXPECT_EQ(pair.Compare(), "");
    testing::internal::GetCapturedStderr();
}

}  // namespace
