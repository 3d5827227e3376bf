// The pool allocator against the reference pool it replaced
// (engine/foundation/tests/poolallocreference.h): the same calls must hand out the same chunks,
// keep the same statistics and leave the same free-block table.
#include "engine/foundation/poolalloc.h"
#include "engine/foundation/tests/poolallocreference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kLargest = 262144;
alignas(16) uint8_t g_Ours[kLargest];
alignas(16) uint8_t g_Reference[kLargest];

// One pool of each kind for the whole run: every construction takes a registry place for good.
ZPoolAllocator& Ours()
{
    static ZPoolAllocator s_Pool(g_Ours, kLargest, "replay pool");
    return s_Pool;
}

ZPoolAllocatorReference& Reference()
{
    static ZPoolAllocatorReference s_Pool(g_Reference, kLargest, "replay pool");
    return s_Pool;
}

// The two tables, entry by entry, as offsets into their buffers; empty when they agree.
std::string CompareTables(const ZPoolAllocator& a, const ZPoolAllocatorReference& b)
{
    if (a.BlockCount() != b.BlockCount())
        return "entry counts " + std::to_string(a.BlockCount()) + " and " + std::to_string(b.BlockCount());
    for (uint32_t i = 0; i < a.BlockCount(); ++i) {
        const ZPoolAllocator::ZBlockHeader* ea = a.m_pTableBottom + i;
        const ZPoolAllocatorReference::ZBlockHeader* eb = b.m_pTableBottom + i;
        if (ea->m_lSize != eb->m_lSize || ea->m_pAddress - a.m_pStart != eb->m_pAddress - b.m_pStart)
            return "entry " + std::to_string(i) + " differs";
    }
    return "";
}

// A million random calls on pools of several sizes: mostly small chunks, some large ones that
// run the pool out, frees in random order, and now and then a reset.
TEST(FoundationPoolReplay, MillionOperationsGiveTheSameChunksAsTheReference)
{
    ZPoolAllocator& ours = Ours();
    ZPoolAllocatorReference& reference = Reference();
    const uint32_t sizes[] = {kLargest, 65536 + 4, 4096, 131072 - 12};
    std::mt19937 rng(720);
    std::vector<std::pair<void*, void*>> live;
    int ops = 0, failures = 0, resets = 0, nextCheck = 0;
    testing::internal::CaptureStderr();  // the failure lines
    for (int round = 0; ops < 1000000 && !testing::Test::HasFailure(); ++round) {
        uint32_t size = sizes[round % 4];
        ours.Reset(g_Ours, size);
        reference.Reset(g_Reference, size);
        live.clear();
        ++resets;
        uint32_t maxLive = 50 + rng() % 1500;
        int roundOps = 20000 + static_cast<int>(rng() % 80000);
        for (int i = 0; i < roundOps && ops < 1000000; ++i, ++ops) {
            uint32_t r = rng();
            if (live.empty() || (live.size() < maxLive && (r & 1))) {
                uint32_t n = (r >> 1) % 32 == 0 ? (r >> 8) % 8192 : (r >> 8) % 300;
                void* a = ours.Alloc(n);
                void* b = reference.Alloc(n);
                ASSERT_EQ(a ? static_cast<uint8_t*>(a) - g_Ours : -1, b ? static_cast<uint8_t*>(b) - g_Reference : -1)
                    << "op " << ops << " alloc " << n;
                if (a)
                    live.emplace_back(a, b);
                else
                    ++failures;
            } else {
                size_t k = (r >> 1) % live.size();
                ours.Free(live[k].first);
                reference.Free(live[k].second);
                live[k] = live.back();
                live.pop_back();
            }
            ASSERT_EQ(ours.m_lUsed, reference.m_lUsed) << ops;
            ASSERT_EQ(ours.m_lPeak, reference.m_lPeak) << ops;
            if (ops >= nextCheck) {
                nextCheck += 997;
                ASSERT_EQ(CompareTables(ours, reference), "") << "op " << ops;
                uint32_t want = rng() % 4000;
                auto* fa = ours.FindBestBlock(want);
                auto* fb = reference.FindBestBlock(want);
                ASSERT_EQ(fa ? fa - ours.m_pTableBottom : -1, fb ? fb - reference.m_pTableBottom : -1) << ops;
            }
        }
        ASSERT_EQ(CompareTables(ours, reference), "") << "end of round " << round;
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_GT(failures, 0);
    EXPECT_NE(err.find("pool allocation failed: replay pool"), std::string::npos);
    EXPECT_GE(resets, 10);
}

// A table written by hand through the public members, out of order and with sizes of every kind
// (0, equal, the largest), then sorted: both pools leave the same table, and first fit answers
// from it, for tables of fewer, exactly and more entries than the lowest ones kept apart.
TEST(FoundationPoolReplay, HandWrittenTableSortedAnswersLikeTheReference)
{
    ZPoolAllocator& ours = Ours();
    ZPoolAllocatorReference& reference = Reference();
    std::mt19937 rng(108);
    const uint32_t wants[] = {0, 1, 8, 16, 100, 1000, 4000, 65535, 0xFFFFFFFFu};
    for (uint32_t count : {1u, 2u, 7u, 63u, 64u, 65u, 130u}) {
        ours.Reset(g_Ours, 4096);
        reference.Reset(g_Reference, 4096);
        // Keep one allocation so that the sizes first fit used before the hand edit differ.
        ASSERT_NE(ours.Alloc(64), nullptr);
        ASSERT_NE(reference.Alloc(64), nullptr);
        ours.m_pTableBottom = ours.TableEnd() - count;
        reference.m_pTableBottom = reference.TableEnd() - count;
        std::vector<uint32_t> offsets(count);
        for (uint32_t i = 0; i < count; ++i)
            offsets[i] = i * 16;
        std::shuffle(offsets.begin(), offsets.end(), rng);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t r = rng();
            uint32_t size = r % 5 == 0 ? 0 : r % 7 == 0 ? 0xFFFFFFFFu : (r >> 3) % 5000;
            ours.m_pTableBottom[i].m_lSize = size;
            ours.m_pTableBottom[i].m_pAddress = g_Ours + offsets[i];
            reference.m_pTableBottom[i].m_lSize = size;
            reference.m_pTableBottom[i].m_pAddress = g_Reference + offsets[i];
        }
        ours.SortBlockHeaders();
        reference.SortBlockHeaders();
        ASSERT_EQ(CompareTables(ours, reference), "") << count << " entries";
        for (uint32_t want : wants) {
            auto* fa = ours.FindBestBlock(want);
            auto* fb = reference.FindBestBlock(want);
            EXPECT_EQ(fa ? fa - ours.m_pTableBottom : -1, fb ? fb - reference.m_pTableBottom : -1)
                << count << " entries, " << want << " bytes";
        }
    }
    ours.Reset(g_Ours, kLargest);
    reference.Reset(g_Reference, kLargest);
}

}  // namespace
