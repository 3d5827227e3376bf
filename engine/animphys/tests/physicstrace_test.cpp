// The desktop physics trace: switched by KELVANE_TRACE_FRAMERATE, one summary line a second
// while physics runs, and a line per rigid body set up.
#include "engine/animphys/physicstrace.h"
#include "host/tests/hosttestsupport.h"

#include <SDL3/SDL_timer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Times steps of every kind for a little over a second; the log lines it caused.
int SummaryLines(hosttest::LogCapture& log)
{
    const uint64_t end = SDL_GetTicks() + 1150;
    while (SDL_GetTicks() < end) {
        for (int kind = 0; kind < 3; ++kind)
            PhysicsTraceEnd(kind, PhysicsTraceBegin());
        PhysicsTraceCount(ePhysicsTraceRigidRested);
        SDL_Delay(5);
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
        const int lines = SummaryLines(log);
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
