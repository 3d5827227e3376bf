// The pad heartbeat against its model in numpy's 32-bit floats, and the pad it beats.
#include "game/campaign/tk3gamedata.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// HeartbeatStep and the script advance side by side, one output line of four numbers for each
// frame. The script is given only the rate and the frame count, so the tension ramp, the jumps and
// the request window set here must match the ones it uses itself; change them in both places.
TEST(Heartbeat, FollowsTheModelAtThirtyAndSixtyFramesASecond)
{
    constexpr int kFrames = 600;
    for (int fps : {30, 60}) {
        SCOPED_TRACE(fps);
        const kvntest::SProcessResult r = kvntest::RunPython(
            {kvntest::FixturePath("campaign/heartbeat.py"), std::to_string(fps), std::to_string(kFrames)});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::istringstream lines(r.out);
        SHeartbeat beat;
        const float dt = 1.0f / float(fps);
        int beats = 0, strongFrames = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            const float tension = 100.0f * float(frame) / float(kFrames);
            const float jump = (frame == 100 || frame == 400) ? 15.0f : 0.0f;
            beat.m_fRequest = (frame >= 250 && frame < 300) ? 1.0f : 0.0f;
            // Starting at -1 exposes an output that the step leaves unwritten.
            float weak = -1.0f, strong = -1.0f;
            HeartbeatStep(beat, tension, jump, dt, &weak, &strong);
            double mWeak, mStrong, mPhase, mLevel;
            ASSERT_TRUE(lines >> mWeak >> mStrong >> mPhase >> mLevel) << "frame " << frame;
            ASSERT_NEAR(weak, mWeak, 1e-6) << "frame " << frame;
            ASSERT_NEAR(strong, mStrong, 1e-6) << "frame " << frame;
            ASSERT_NEAR(beat.m_fPhase, mPhase, 1e-6) << "frame " << frame;
            ASSERT_NEAR(beat.m_fLevel, mLevel, 1e-6) << "frame " << frame;
            // The step uses up the request, which is why the loop sets it anew before each call.
            EXPECT_EQ(beat.m_fRequest, 0.0f);
            beats += weak > 0.0f;
            strongFrames += strong > 0.0f;
        }
        EXPECT_GT(beats, 0) << "a run that never beats proves nothing";
        // Two jumps, at frames 100 and 400, and two frames of strong output, whichever the frame
        // rate.
        EXPECT_EQ(strongFrames, 2);
    }
}

// At tension 0 the period is 2 s: the phase restarts once it passes 2.
TEST(Heartbeat, TheCalmPeriodIsTwoSeconds)
{
    SHeartbeat beat;
    float weak, strong;
    int restarts = 0;
    for (int frame = 0; frame < 300; ++frame) {
        const float before = beat.m_fPhase;
        // 0.125 is exact in binary, so the phase adds up without rounding and reaches exactly 2 on
        // the 16th frame.
        HeartbeatStep(beat, 0.0f, 0.0f, 0.125f, &weak, &strong);
        EXPECT_EQ(weak, 0.0f) << "no level, no request: no beat";
        restarts += beat.m_fPhase < before;
    }
    // Integer division gives 17. A restart that kept the 0.125 left over would come every 16
    // frames after the first and give 18.
    EXPECT_EQ(restarts, 300 / 17) << "2 s is 16 frames of 1/8 s; the 17th passes it";
}

}  // namespace
