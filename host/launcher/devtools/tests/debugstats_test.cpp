/*
 * Runs the frame statistics on a hand-driven clock, so that frame times, averages and log lines
 * come out exact. Frame() moves the clock, adds to the global script call counter and makes the
 * begin and flip calls that close one record; the tests then read records back by age or count
 * logged lines. Statistics and environment are shared by the whole process, so the fixture resets
 * the statistics and clears KELVANE_PERF_LOG around each test. The last test reads crash report
 * files instead.
 */
#include "host/launcher/devtools/debugstats.h"

#include "engine/script/scriptcall.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A clock of 1,000 ticks a second: one tick is one millisecond.
uint64_t s_uStatsTestNow = 0;
uint64_t StatsTestCounter()
{
    return s_uStatsTestNow;
}

class DebugStats : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Values inherited from the shell would change which lines get logged, and so the counts
        // below.
        hosttest::SetEnv("KELVANE_PERF_LOG", nullptr);
        hosttest::SetEnv("KELVANE_DEBUG_UI_TRACE", nullptr);
        s_uStatsTestNow = 1000;
        DebugStatsSetCounterForTest(StatsTestCounter, 1000);
        DebugStatsResetForTest();
    }
    void TearDown() override
    {
        hosttest::SetEnv("KELVANE_PERF_LOG", nullptr);
        DebugStatsSetCounterForTest(nullptr, 0);
        DebugStatsResetForTest();
    }
    // One presented frame `ms` after the last, with `calls` script calls and one draw call.
    static void Frame(uint64_t ms, uint32_t calls = 0)
    {
        // The clock moves before the begin call, so the whole `ms` falls into the record being
        // closed.
        s_uStatsTestNow += ms;
        g_ScriptCallCount += calls;
        DebugStatsBeginGameFrame(1, 3, 3, 1, 1, false);
        DebugStatsEndFlip();
    }
};

TEST_F(DebugStats, ThePerformanceLogSummarisesEveryIntervalOfSampledFrames)
{
    struct {
        const char* value;
        int frames;
        // The first close is not sampled: 10 frames at interval 1 give 9 summaries, 601 at 300
        // give 600 / 300 = 2. The unreadable "x" acts like 1.
        int summaries;
    } const cases[] = {{"1", 10, 9}, {"x", 10, 9}, {"300", 601, 2}, {nullptr, 400, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        hosttest::SetEnv("KELVANE_PERF_LOG", c.value);
        DebugStatsResetForTest();
        hosttest::LogCapture log;
        for (int i = 0; i < c.frames; ++i)
            Frame(i == 0 ? 0 : (i % 50 == 0 ? 80 : 16));   // the first close has no frame time
        // Hitch lines also contain "perf: ", so they are taken off to leave the summaries.
        EXPECT_EQ(log.Count("perf: ") - log.Count("perf: hitch"), c.summaries);
        if (!c.value)
            EXPECT_EQ(log.Count("perf: hitch"), 0);
    }
}

TEST_F(DebugStats, AHitchIsAFrameAboveTwentyMillisecondsAndThreeTimesTheAverage)
{
    // An interval far beyond the 203 frames of a case keeps summaries out of the log.
    hosttest::SetEnv("KELVANE_PERF_LOG", "100000");
    struct {
        uint64_t steady;
        uint64_t last;
        // 50 is above both 20 and 3 * 16 = 48; 19 is above 3 * 5 but not 20; 40 is above 20 but
        // not 48.
        bool hitch;
    } const cases[] = {{16, 50, true}, {5, 19, false}, {16, 40, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        DebugStatsResetForTest();
        Frame(0);
        hosttest::LogCapture log;
        Frame(c.steady * 10);   // the first sampled frame: no average yet, never a hitch
        EXPECT_EQ(log.Count("perf: hitch"), 0);
        // Enough steady frames for the long first sample to stop weighing on the average.
        for (int i = 0; i < 200; ++i)
            Frame(c.steady);
        Frame(c.last);
        // Frames count from 0: two, then 200 steady ones, make the last one number 202.
        EXPECT_EQ(log.Count("perf: hitch at frame 202: "), c.hitch ? 1 : 0) << log.All();
    }
}

TEST_F(DebugStats, ARunawayFrameOfScriptCallsIsReportedOnceUntilAQuietFrame)
{
    hosttest::LogCapture log;
    const uint32_t calls[] = {150000, 150000, 30000, 120000, 19999, 100001, 100000};
    // Running totals. 30000 calls is not yet quiet, so the 120000 after it stays unreported; 19999
    // is quiet, and 100001 reports again.
    const int reported[] = {1, 1, 1, 1, 1, 2, 2};
    for (size_t i = 0; i < std::size(calls); ++i) {
        Frame(16, calls[i]);
        EXPECT_EQ(log.Count("script runaway: "), reported[i]) << i;
    }
    EXPECT_EQ(log.Count("script runaway: 150000 calls this frame, script "), 1);
}

TEST_F(DebugStats, TheRingAnswersByAgeAndAveragesTheFramesItHas)
{
    EXPECT_EQ(DebugStatsAt(0).m_fFrameMs, 0.0f) << "no closed frame: the zero record";
    EXPECT_EQ(DebugStatsAverageFrameMs(60), 0.0f);
    Frame(0, 100);
    for (uint64_t ms = 11; ms <= 19; ++ms)
        Frame(ms, uint32_t(ms));
    ASSERT_EQ(DebugStatsCount(), 10u);
    EXPECT_FLOAT_EQ(DebugStatsAt(0).m_fFrameMs, 19.0f);
    EXPECT_FLOAT_EQ(DebugStatsAt(8).m_fFrameMs, 11.0f);
    // An age past the oldest record answers with the oldest.
    EXPECT_EQ(DebugStatsAt(1000).m_lScriptCalls, 100u) << "the oldest: the first close";
    EXPECT_EQ(DebugStatsAt(9).m_lScriptCalls, 100u);
    EXPECT_EQ(DebugStatsAt(8).m_lScriptCalls, 11u);
    // The untimed first close counts as 0: (0 + 11 + ... + 19) / 10 = 13.5.
    EXPECT_FLOAT_EQ(DebugStatsAverageFrameMs(60), 13.5f);
    EXPECT_FLOAT_EQ(DebugStatsSlowestFrameMs(240), 19.0f);
    for (int i = 0; i < 300; ++i)
        Frame(i < 100 ? 40 : 20);
    EXPECT_EQ(DebugStatsCount(), 240u);
    // Of the 240 kept, the newest 200 took 20 ms and the 40 before them 40 ms.
    EXPECT_FLOAT_EQ(DebugStatsSlowestFrameMs(240), 40.0f);
    EXPECT_FLOAT_EQ(DebugStatsAverageFrameMs(60), 20.0f);
}

// A full ring holds 240 closed frames besides the open one: every age up to 239 is a closed
// frame, so a steady 16 ms reads as 16 ms over all of them.
TEST_F(DebugStats, AFullRingAnswersEveryAgeWithAClosedFrame)
{
    Frame(0);
    // Wraps the ring more than twice, so the untimed first close is long overwritten.
    for (int i = 0; i < 600; ++i)
        Frame(16);
    ASSERT_EQ(DebugStatsCount(), 240u);
    for (uint32_t age : {0u, 238u, 239u, 240u, 1000u})
        EXPECT_FLOAT_EQ(DebugStatsAt(age).m_fFrameMs, 16.0f) << age;
    EXPECT_FLOAT_EQ(DebugStatsAverageFrameMs(240), 16.0f);
    EXPECT_FLOAT_EQ(DebugStatsAverageFrameMs(1000), 16.0f);
    // The open record is not among them: what the main loop adds now shows at age 0 only after
    // the next close.
    DebugStatsAddMainLoop(5.0f);
    for (uint32_t age : {0u, 239u})
        EXPECT_EQ(DebugStatsAt(age).m_fMainLoopMs, 0.0f) << age;
}

TEST_F(DebugStats, TheMainLoopAndRenderTimesGoToTheOpenRecord)
{
    Frame(0);
    DebugStatsAddMainLoop(7.0f);
    DebugStatsAddMainLoop(2.0f);
    DebugStatsAddRender(3.0f);
    DebugStatsAddWait(1.0f);
    // 4 here and 12 in Frame() make the 16 ms expected below.
    s_uStatsTestNow += 4;   // the update time runs from the end of the last flip
    Frame(12, 42);
    const SDebugFrameStats& frame = DebugStatsAt(0);
    EXPECT_FLOAT_EQ(frame.m_fFrameMs, 16.0f);
    EXPECT_FLOAT_EQ(frame.m_fUpdateMs, 16.0f);
    EXPECT_FLOAT_EQ(frame.m_fMainLoopMs, 9.0f);
    EXPECT_FLOAT_EQ(frame.m_fRenderMs, 3.0f);
    EXPECT_EQ(frame.m_lScriptCalls, 42u);
    EXPECT_EQ(frame.m_lDrawCalls, 1u);
}

TEST_F(DebugStats, TheCrashReportKeepsItsLast16383Bytes)
{
    kvntest::TempDir dir;
    const std::string path = dir.path() + "/crash.txt";
    std::string report;
    // The repeating alphabet makes a tail cut at a wrong offset differ from the expected one.
    for (int i = 0; i < 20000; ++i)
        report += char('a' + i % 26);
    std::ofstream(path, std::ios::binary) << report;
    EXPECT_EQ(std::string(DebugPanelLoadCrashReport(path.c_str())), report.substr(20000 - 16383));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "short";
    EXPECT_STREQ(DebugPanelLoadCrashReport(path.c_str()), "short");
    // A file that does not exist reads as an empty string, not null.
    EXPECT_STREQ(DebugPanelLoadCrashReport((dir.path() + "/none.txt").c_str()), "");
}

}  // namespace
