// The heap against the reference heap it replaced (engine/foundation/tests/zmallocreference.h):
// the same calls must hand out the same chunks and leave the same chunk headers and free lists.
#include "engine/foundation/tests/zmallocreference.h"
#include "engine/foundation/zmalloc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kMain = 12u << 20;
constexpr uint32_t kSecond = (1u << 20) + 40;  // not a multiple of 16: its last 8 bytes stay unused
constexpr uint32_t kBuffer = kMain + kSecond + 56;  // a multiple of 16

// One heap of each kind over its own buffer with the same two blocks.
struct SPair {
    SPair()
        : a(static_cast<uint8_t*>(std::aligned_alloc(16, kBuffer))),
          b(static_cast<uint8_t*>(std::aligned_alloc(16, kBuffer))),
          heap(std::make_unique<ZMalloc>()),
          reference(std::make_unique<ZMallocReference>())
    {
        heap->AddBlock(a, kMain);
        heap->AddBlock(a + kMain + 16, kSecond);
        reference->AddBlock(b, kMain);
        reference->AddBlock(b + kMain + 16, kSecond);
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
        std::string d = CompareBlock(0, kMain);
        return d.empty() ? CompareBlock(kMain + 16, kSecond) : d;
    }

    uint8_t* a;
    uint8_t* b;
    std::unique_ptr<ZMalloc> heap;
    std::unique_ptr<ZMallocReference> reference;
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
                auto* h = static_cast<SMallocFreeHeader*>(live[i].pa) - 1;
                size_t newSize = h->m_lRequested / 3;
                pair.heap->Shrink(live[i].pa, newSize);
                pair.reference->Shrink(live[i].pb, newSize);
                ++ops;
                continue;
            }
            release(i);
        }
        if (r % 1024 == 0) {
            ASSERT_EQ(pair.heap->GetBytesInUse(), pair.reference->GetBytesInUse()) << ops;
            ASSERT_EQ(pair.heap->GetLargestFreeBlockSize(), pair.reference->GetLargestFreeBlockSize()) << ops;
            ASSERT_EQ(pair.heap->BinsInUse(), pair.reference->BinsInUse()) << ops;
            uint32_t probe = (r >> 3) % 20000;
            SMallocBin* fa = pair.heap->GetFreeBin(probe);
            SMallocBin* fb = pair.reference->GetFreeBin(probe);
            ASSERT_EQ(fa == nullptr, fb == nullptr) << ops;
            if (fa) {
                ASSERT_EQ(fa->m_Node.m_iKey, fb->m_Node.m_iKey) << ops;
                ASSERT_EQ(pair.OffA(fa->m_pHead), pair.OffB(fb->m_pHead)) << ops;
            }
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

}  // namespace
