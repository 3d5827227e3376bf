// The desktop physics trace: switched by KELVANE_TRACE_FRAMERATE, one summary line a second
// while physics runs, and a line per rigid body set up.
#include "engine/animphys/physicstrace.h"
#include "host/tests/hosttestsupport.h"

#include <SDL3/SDL_timer.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Times steps of every kind for a little over a second or, with `untilLine`, until the first
// summary line (at most ten seconds, for a loaded machine); the log lines it caused.
int SummaryLines(hosttest::LogCapture& log, bool untilLine)
{
    // One timed step per call, so that nothing is traced after the first line (a loaded machine
    // may stall between two calls for longer than a window).
    const uint64_t end = SDL_GetTicks() + (untilLine ? 10000 : 1150);
    int kind = 0;
    while (SDL_GetTicks() < end) {
        PhysicsTraceEnd(kind, PhysicsTraceBegin());
        if (untilLine && log.Count("| cloth ") > 0)
            break;
        kind = (kind + 1) % 3;
        if (kind == 0) {
            PhysicsTraceCount(ePhysicsTraceRigidRested);
            SDL_Delay(5);
        }
    }
    return log.Count("physics: ");
}

}  // namespace

TEST(AnimphysPhysicsTrace, TheSwitchOffOrZeroTracesNothingAndOnLogsOneLineASecond)
{
    struct Case {
        const char* value;
        bool on;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}};
    for (const Case& c : cases) {
        if (c.value)
            setenv("KELVANE_TRACE_FRAMERATE", c.value, 1);
        else
            unsetenv("KELVANE_TRACE_FRAMERATE");
        PhysicsTraceResetForTests();
        hosttest::LogCapture log;
        EXPECT_EQ(PhysicsTraceBegin() != 0, c.on) << (c.value ? c.value : "unset");
        PhysicsTraceVertices("Crate", 42, 8);
        const int lines = SummaryLines(log, c.on);
        if (!c.on) {
            EXPECT_EQ(lines, 0) << log.All();
            continue;
        }
        EXPECT_TRUE(log.Has("physics: rigid body Crate ref 42, 8 vertices, pc_physics 0") ||
                    log.Has("physics: rigid body Crate ref 42, 8 vertices, pc_physics 1"))
            << log.All();
        EXPECT_EQ(log.Count("physics: rigid body"), 1);
        EXPECT_EQ(log.Count("| cloth "), 1) << log.All();
        EXPECT_EQ(log.Count("(1 set up, 8 vertices, max 8)"), 1) << log.All();
    }
    unsetenv("KELVANE_TRACE_FRAMERATE");
    PhysicsTraceResetForTests();
}

// The map's pan trace: a line a second with the pan per measured second, where a frame gap of
// 0.2 s or more does not count; frames without a pan neither count nor make a line.
TEST(AnimphysPhysicsTrace, TheMapPanLineCountsPannedFramesAndSkipsLongGaps)
{
    setenv("KELVANE_TRACE_FRAMERATE", "1", 1);
    PhysicsTraceResetForTests();
    {
        hosttest::LogCapture log;
        const uint64_t end = SDL_GetTicks() + 1300;
        while (SDL_GetTicks() < end) {
            FrameRateTraceMapPan(0.0f);
            SDL_Delay(10);
        }
        EXPECT_EQ(log.Count("framerate: "), 0) << log.All();
    }
    PhysicsTraceResetForTests();
    hosttest::LogCapture log;
    const uint64_t start = SDL_GetTicks();
    bool paused = false;
    while (SDL_GetTicks() < start + 10000 && log.Count("framerate: map pan") == 0) {
        FrameRateTraceMapPan(-0.5f);
        if (!paused && SDL_GetTicks() > start + 100) {
            SDL_Delay(300);   // one long gap
            paused = true;
        } else {
            SDL_Delay(10);
        }
    }
    const double elapsed = static_cast<double>(SDL_GetTicks() - start) / 1000.0;
    ASSERT_EQ(log.Count("framerate: map pan"), 1) << log.All();
    float perSecond = 0.0f, seconds = 0.0f, rate = 0.0f;
    unsigned frames = 0;
    std::string line;
    for (const std::string& l : log.lines())
        if (l.find("framerate: map pan") != std::string::npos)
            line = l;
    const size_t at = line.find("framerate: ");
    ASSERT_EQ(std::sscanf(line.c_str() + at, "framerate: map pan %f scale/s over %f s, %u frames (%f a second)",
                          &perSecond, &seconds, &frames, &rate),
              4)
        << line;
    EXPECT_GT(frames, 1u);
    EXPECT_GT(seconds, 0.0f);
    // |pan| summed over the frames, per measured second; the frames per measured second.
    EXPECT_NEAR(perSecond * seconds, 0.5f * static_cast<float>(frames), 0.01f * static_cast<float>(frames));
    EXPECT_NEAR(rate * seconds, static_cast<float>(frames), 0.1f * static_cast<float>(frames));
    // The 0.3 s gap is not measured.
    EXPECT_LE(seconds, elapsed - 0.25);
    unsetenv("KELVANE_TRACE_FRAMERATE");
    PhysicsTraceResetForTests();
}
