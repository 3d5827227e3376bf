// The script heap against the scanning heap it replaced
// (engine/foundation/tests/zmallocsimplereference.h): the same calls must hand out the same
// blocks and leave the same table of free ranges, record for record.
#include "engine/foundation/tests/zmallocsimplereference.h"
#include "engine/foundation/zmallocsimple.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kArena = 1u << 20;

struct SLive {
    uint8_t* a;
    uint8_t* b;
};

template <uint32_t Capacity>
struct SSimplePair {
    explicit SSimplePair(uint32_t headerSize)
        : a(kArena), b(kArena), heap(std::make_unique<ZMallocSimpleWithTable<Capacity>>(headerSize)),
          reference(Capacity, headerSize)
    {
    }
    int64_t OffA(const void* p) const { return p ? static_cast<const uint8_t*>(p) - a.data() : -1; }
    int64_t OffB(const void* p) const { return p ? static_cast<const uint8_t*>(p) - b.data() : -1; }
    // Empty when both tables hold the same records in the same order, else what differs.
    std::string CompareTables() const
    {
        if (heap->Count() != reference.Count())
            return "count " + std::to_string(heap->Count()) + " vs " + std::to_string(reference.Count());
        if (heap->TotalAdded() != reference.TotalAdded())
            return "total added differs";
        for (uint32_t i = 0; i < heap->Count(); ++i) {
            const auto& la = heap->Links()[i];
            const auto& lb = reference.Links()[i];
            if (OffA(la.m_pStart) != OffB(lb.m_pStart) || la.m_lLength != lb.m_lLength)
                return "record " + std::to_string(i) + " differs";
        }
        return {};
    }

    std::vector<uint8_t> a;
    std::vector<uint8_t> b;
    std::unique_ptr<ZMallocSimpleWithTable<Capacity>> heap;
    ZMallocSimpleReference reference;
};

// Random calls on both heaps: small and large allocations (many with a few bytes of waste),
// frees of random live blocks, now and then a new block right behind the last one, after a gap,
// or of length 0, and bursts that leave combs of holes. Every result is compared, the whole
// table every few calls.
// Returns the most ranges the table held at once.
template <uint32_t Capacity>
uint32_t Replay(uint32_t headerSize, uint32_t operations, uint32_t seed)
{
    uint32_t most = 0;
    SSimplePair<Capacity> pair(headerSize);
    std::mt19937 rng(seed);
    uint32_t added = 0;
    auto addBlock = [&](uint32_t gap, uint32_t length) {
        if (added + gap + length > kArena)
            return;
        added += gap;
        pair.heap->AddBlock(pair.a.data() + added, length);
        pair.reference.AddBlock(pair.b.data() + added, length);
        added += length;
    };
    addBlock(0, 512u << 10);
    std::vector<SLive> live;
    for (uint32_t op = 0; op < operations; ++op) {
        uint32_t pick = rng() % 1000;
        if (pick < 3) {
            uint32_t kind = rng() % 3;
            addBlock(kind == 1 ? 4 * (1 + rng() % 8) : 0, kind == 2 ? 0 : 4 * (1 + rng() % 4096));
        } else if (pick < ((op / 5000) % 2 == 0 ? 750u : 300u) || live.empty()) {
            // Phases of growth and of shrinking leave thousands of live blocks and holes.
            uint32_t size;
            uint32_t band = rng() % 100;
            if (band < 68)
                size = 1 + rng() % 64;
            else if (band < 98)
                size = 1 + rng() % 1024;
            else
                size = 1 + rng() % 8192;
            uint8_t* sa = nullptr;
            uint8_t* ea = nullptr;
            uint8_t* sb = nullptr;
            uint8_t* eb = nullptr;
            void* pa = pair.heap->Alloc(size, sa, ea);
            void* pb = pair.reference.Alloc(size, sb, eb);
            if (pair.OffA(pa) != pair.OffB(pb) || (pa && (pair.OffA(sa) != pair.OffB(sb) || pair.OffA(ea) != pair.OffB(eb) ||
                                                           pair.heap->AllocSize(pa) != pair.reference.AllocSize(pb)))) {
                ADD_FAILURE() << "alloc " << size << " differs at call " << op;
                return most;
            }
            if (pa) {
                live.push_back({static_cast<uint8_t*>(pa), static_cast<uint8_t*>(pb)});
            }
        } else {
            size_t at = rng() % live.size();
            pair.heap->Free(live[at].a);
            pair.reference.Free(live[at].b);
            live[at] = live.back();
            live.pop_back();
        }
        EXPECT_EQ(pair.heap->Count(), pair.reference.Count()) << "call " << op;
        if (pair.heap->Count() != pair.reference.Count())
            return most;
        most = std::max(most, pair.heap->Count());
        if (op % 61 == 0 || op + 1 == operations) {
            std::string d = pair.CompareTables();
            if (!d.empty()) {
                ADD_FAILURE() << d << " after call " << op;
                return most;
            }
        }
        // Now and then free every other live block, or everything, to make combs of holes.
        if (op % 20000 == 19999) {
            bool all = rng() % 2 == 0;
            for (size_t i = 0; i < live.size(); ++i) {
                if (all || i % 2 == 0) {
                    pair.heap->Free(live[i].a);
                    pair.reference.Free(live[i].b);
                }
            }
            std::vector<SLive> kept;
            for (size_t i = 0; i < live.size() && !all; ++i)
                if (i % 2 != 0)
                    kept.push_back(live[i]);
            live.swap(kept);
            std::string d = pair.CompareTables();
            if (!d.empty()) {
                ADD_FAILURE() << d << " after the sweep at call " << op;
                return most;
            }
        }
    }
    return most;
}

TEST(FoundationMallocSimpleReplay, RandomCallsGiveTheSameBlocksAndTableAsTheScan)
{
    struct SCase {
        uint32_t headerSize;
        uint32_t seed;
    };
    for (SCase c : {SCase{8, 1}, SCase{4, 2}, SCase{16, 3}}) {
        SCOPED_TRACE(c.headerSize);
        EXPECT_GT(Replay<2048>(c.headerSize, 60000, c.seed), 500u);  // tables of hundreds of holes
    }
}

// A small table fills up: freed blocks that cannot be recorded are lost alike in both heaps.
TEST(FoundationMallocSimpleReplay, AFullTableLosesTheSameBlocks)
{
    EXPECT_EQ(Replay<40>(4, 40000, 7), 40u);
}

// Reset forgets the ranges and their index: the heap then behaves as a new one.
TEST(FoundationMallocSimpleReplay, ResetStartsOver)
{
    alignas(16) static uint8_t mem[4096];
    ZMallocSimpleWithTable<8> heap(4);
    heap.AddBlock(mem, 1024);
    uint8_t* bs;
    uint8_t* be;
    void* p = heap.Alloc(100, bs, be);
    ASSERT_NE(p, nullptr);
    heap.Reset();
    EXPECT_EQ(heap.Count(), 0u);
    EXPECT_EQ(heap.TotalAdded(), 0u);
    EXPECT_EQ(heap.Alloc(4, bs, be), nullptr);
    heap.AddBlock(mem + 2048, 512);
    EXPECT_EQ(heap.Alloc(4, bs, be), mem + 2048 + 4);
    ASSERT_EQ(heap.Count(), 1u);
    EXPECT_EQ(heap.Links()[0].m_pStart, mem + 2056);
}

}  // namespace
