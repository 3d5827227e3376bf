// The script heap and the message area of a delivery: zeroed blocks, exhaustion, blocks that
// stay inside the area or come from the heap when they do not fit, and red zones.
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptredzone.h"
#include "engine/script/tests/scriptlogcapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <vector>

namespace {

using kvntest::ScriptLogCapture;

class ScriptHeap : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ScriptEngine::AttachSceneScripts("kvtest.ps2")); }
    void TearDown() override
    {
        unsetenv("KELVANE_SCRIPT_REDZONE");
        ScriptRedZoneResetForTests();
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
    }
};

bool InsideArea(const void* block, uint32_t size)
{
    const uint8_t* area = ScriptMessageArea();
    const auto* p = static_cast<const uint8_t*>(block);
    return area && p >= area + kScriptMessageAreaFirst + 4 && p + size <= area + kScriptMessageAreaSize;
}

TEST_F(ScriptHeap, BlocksComeZeroedAndExhaustionIsLoggedByAllocOnly)
{
    auto* a = static_cast<uint8_t*>(ScriptAlloc(64));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ScriptEngine::AllocSize(a), 64u);
    std::memset(a, 0xAB, 64);
    ScriptFree(a);
    auto* b = static_cast<uint8_t*>(ScriptAllocNM(64));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 64), std::vector<uint8_t>(64, 0));
    ScriptFreeNM(b);
    ScriptFree(nullptr);

    ScriptLogCapture log;
    // The test module's heap is twice its 64 KiB budget.
    EXPECT_EQ(ScriptAllocNM(140000), nullptr);
    EXPECT_TRUE(log.m_Lines.empty());
    EXPECT_EQ(ScriptAlloc(140000), nullptr);
    ASSERT_EQ(log.m_Lines.size(), 1u);
    EXPECT_EQ(log.m_Lines[0].first, SDL_LOG_PRIORITY_ERROR);
    EXPECT_EQ(log.m_Lines[0].second, "Scripts: out of script memory allocating 140000 bytes (script -)");
    // A whole budget still fits.
    void* big = ScriptAllocNM(32000);
    EXPECT_NE(big, nullptr);
    ScriptFreeNM(big);
}

// A small block given back serves the next request of its length, zeroed; the blocks kept so go
// back to the heap when it cannot serve a request, so a block as large as the whole free space
// still fits after the heap was filled with small ones and they were all given back.
TEST_F(ScriptHeap, SmallBlocksGivenBackServeTheirLengthAgainAndNeverCrowdOutALargeOne)
{
    const uint64_t free = ScriptHeapFreeBytes();
    auto* a = static_cast<uint8_t*>(ScriptAllocNM(60));
    ASSERT_NE(a, nullptr);
    std::memset(a, 0xAB, 60);
    ScriptFreeNM(a);
    EXPECT_EQ(ScriptHeapFreeBytes(), free);
    auto* b = static_cast<uint8_t*>(ScriptAllocNM(64));
    EXPECT_EQ(b, a) << "the same length, the same block";
    EXPECT_EQ(ScriptEngine::AllocSize(b), 64u);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 64), std::vector<uint8_t>(64, 0));
    ScriptFreeNM(b);

    std::vector<void*> blocks;
    for (uint32_t size = 8; void* p = ScriptAllocNM(size); size = size % 1000 + 24)
        blocks.push_back(p);
    ASSERT_GT(blocks.size(), 200u);
    for (void* p : blocks)
        ScriptFreeNM(p);
    EXPECT_EQ(ScriptHeapFreeBytes(), free) << "every block is free again";
    void* big = ScriptAllocNM(static_cast<uint32_t>(free) - 16);
    EXPECT_NE(big, nullptr);
    ScriptFreeNM(big);
    EXPECT_EQ(ScriptHeapFreeBytes(), free);
}

TEST_F(ScriptHeap, DeliveriesAllocateInsideTheirAreaAndNeverPastIt)
{
    EXPECT_EQ(ScriptMessageArea(), nullptr);
    {
        ScriptMessageAreaScope outer;
        ASSERT_NE(ScriptMessageArea(), nullptr);
        const uint8_t* area = ScriptMessageArea();
        {
            ScriptMessageAreaScope inner;  // a nested delivery uses the outer area
            EXPECT_EQ(ScriptMessageArea(), area);
        }
        EXPECT_EQ(ScriptMessageArea(), area);

        // 3,800 bytes of blocks and headers: 100-byte blocks take 104 each, 36 of them fit.
        std::vector<uint8_t*> blocks;
        for (int i = 0; i < 40; ++i) {
            auto* p = static_cast<uint8_t*>(ScriptAlloc(100));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p[0] | p[99], 0);
            std::memset(p, 0x5A, 100);  // the sanitizer sees any write past the area
            blocks.push_back(p);
        }
        int inside = 0;
        for (uint8_t* p : blocks)
            inside += InsideArea(p, 100) ? 1 : 0;
        EXPECT_EQ(inside, 36);
        for (int i = 36; i < 40; ++i)
            EXPECT_EQ(ScriptEngine::AllocSize(blocks[i]), 104u) << "from the heap, in 8-byte steps";
        // AllocNM never uses the area; a block bigger than the area comes from the heap.
        void* kept = ScriptAllocNM(16);
        EXPECT_FALSE(InsideArea(kept, 16));
        void* large = ScriptAlloc(5000);
        ASSERT_NE(large, nullptr);
        std::memset(large, 1, 5000);
        ScriptFree(large);
        ScriptFreeNM(kept);

        // Freed area blocks go back to the area.
        for (uint8_t* p : blocks)
            ScriptFree(p);
        // The header holds the block's own length plus 4, whatever the area rounds it to.
        auto* odd = static_cast<uint8_t*>(ScriptAlloc(10));
        ASSERT_TRUE(InsideArea(odd, 10));
        uint32_t header;
        std::memcpy(&header, odd - 4, sizeof header);
        EXPECT_EQ(header, 14u);
        EXPECT_EQ(ScriptEngine::AllocSize(odd), 10u);
        ScriptFree(odd);
        // The largest area block: 3,796 bytes and its header.
        auto* whole = static_cast<uint8_t*>(ScriptAlloc(kScriptMessageAreaSize - kScriptMessageAreaFirst - 12));
        EXPECT_TRUE(InsideArea(whole, kScriptMessageAreaSize - kScriptMessageAreaFirst - 12));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(whole) % 8, 0u);
        ScriptFree(whole);
    }
    EXPECT_EQ(ScriptMessageArea(), nullptr);
    void* after = ScriptAlloc(8);
    EXPECT_EQ(ScriptEngine::AllocSize(after), 8u);
    ScriptFree(after);
}

TEST_F(ScriptHeap, RedZonesReportAWrittenGuardAtMost64Times)
{
    setenv("KELVANE_SCRIPT_REDZONE", "1", 1);
    ScriptRedZoneResetForTests();
    ASSERT_TRUE(ScriptRedZonesOn());
    ScriptLogCapture log;
    auto* p = static_cast<uint8_t*>(ScriptAlloc(10));
    ASSERT_NE(p, nullptr);
    // An untouched zone frees silently.
    auto* clean = static_cast<uint8_t*>(ScriptAlloc(24));
    clean[23] = 1;
    ScriptFree(clean);
    EXPECT_TRUE(log.m_Lines.empty());
    p[10] = 0x41;
    ScriptFree(p);
    ASSERT_EQ(log.m_Lines.size(), 1u);
    EXPECT_EQ(log.m_Lines[0].first, SDL_LOG_PRIORITY_ERROR);
    const std::string& line = log.m_Lines[0].second;
    std::regex shape("Scripts: red zone of a 10-byte block written at \\+0 to \\+0 \\(allocated by - at call [0-9]+, "
                     "freed by - at call [0-9]+\\): fdfdfd41( fdfdfdfd){7}");
    EXPECT_TRUE(std::regex_match(line, shape)) << line;

    // Inside a delivery too; many blocks live at once (probing with entries taken out between).
    std::vector<uint8_t*> blocks;
    {
        ScriptMessageAreaScope area;
        for (int i = 0; i < 70; ++i) {
            auto* q = static_cast<uint8_t*>(ScriptAllocNM(12 + i % 5));
            ASSERT_NE(q, nullptr);
            q[12 + i % 5 + 31] = 0;  // the last guard byte
            blocks.push_back(q);
        }
        for (uint8_t* q : blocks)
            ScriptFree(q);
    }
    // 1 + 63 further reports.
    EXPECT_EQ(log.m_Lines.size(), 64u);
    EXPECT_NE(log.m_Lines[1].second.find("block written at +31 to +31"), std::string::npos) << log.m_Lines[1].second;
}

// A block kept past its delivery leaves its entry behind; a later block at the same address is
// checked by its own size, not the gone block's.
TEST_F(ScriptHeap, ARedZoneIsCheckedByTheBlockNowAtItsAddress)
{
    setenv("KELVANE_SCRIPT_REDZONE", "1", 1);
    ScriptRedZoneResetForTests();
    ScriptLogCapture log;
    uint8_t* kept = nullptr;
    uint8_t* later = nullptr;
    for (int delivery = 0; delivery < 2; ++delivery) {
        ScriptMessageAreaScope area;
        auto* p = static_cast<uint8_t*>(ScriptAlloc(delivery == 0 ? 10 : 50));
        ASSERT_NE(p, nullptr);
        if (delivery == 0) {
            kept = p;  // never freed: the area is dropped with it
            continue;
        }
        later = p;
        std::memset(p, 0x11, 50);
        ScriptFree(p);
    }
    ASSERT_EQ(kept, later) << "both deliveries' areas lie at one stack address";
    EXPECT_TRUE(log.m_Lines.empty()) << log.m_Lines[0].second;
}

}  // namespace
