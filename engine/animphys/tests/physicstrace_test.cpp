// The desktop physics trace: switched by KELVANE_TRACE_FRAMERATE, one summary line a second
// while physics runs, and a line per rigid body set up.
#include "engine/animphys/physicstrace.h"
#include "host/tests/hosttestsupport.h"

#include <SDL3/SDL_timer.h>
#include <gtest/gtest.h>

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
