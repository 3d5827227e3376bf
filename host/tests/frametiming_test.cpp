// Frame timing: the frame-rate resolution and clamp, the deterministic clock and time stamps,
// the 1/30-s tick, the 0.1-s cap, the console-rate helpers and the frame countdown.
#include "host/frametiming.h"

#include "host/settings.h"
#include "host/tests/hosttestsupport.h"

#include <SDL3/SDL_timer.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class HostFrameTiming : public ::testing::Test {
protected:
    void SetUp() override
    {
        hosttest::SetEnv("KELVANE_DETERMINISTIC", nullptr);
        hosttest::SetEnv("KELVANE_FRAMES", nullptr);
        FrameTimingResetForTests();
    }
    void TearDown() override
    {
        hosttest::SetEnv("KELVANE_DETERMINISTIC", nullptr);
        hosttest::SetEnv("KELVANE_FRAMES", nullptr);
        FrameTimingResetForTests();
    }

    // One frame as the system object steps it; returns the delta in cycles.
    static uint64_t Step(uint64_t* last)
    {
        uint64_t stamp = FrameTimeStamp();
        uint64_t previous = *last;
        uint64_t delta = FrameDeltaCycles(&stamp, previous);
        *last = stamp;
        FrameRecord(delta);
        return delta;
    }

    hosttest::SettingsSandbox m_Sandbox;
};

TEST_F(HostFrameTiming, RateFromValueClampsAndRounds)
{
    struct {
        int32_t value;
        uint32_t rate;
    } const cases[] = {{-1, 240}, {0x7FFFFFFF, 240}, {240, 240}, {360, 240}, {239, 239}, {144, 144},
                       {60, 60},  {31, 31},          {30, 30},   {24, 30},   {1, 30}};
    for (const auto& c : cases)
        EXPECT_EQ(FrameRateFromValue(c.value), c.rate) << c.value;
}

TEST_F(HostFrameTiming, DisplayRateComesFromTheFullscreenSettings)
{
    SSettingsSDL* s = Settings();
    s->m_eWindowMode = WINDOW_FULLSCREEN;
    s->m_lFullscreenWidth = 1920;
    struct {
        float refresh;
        uint32_t rate;
    } const cases[] = {{59.94f, 60}, {144.0f, 144}, {360.0f, 240}, {24.0f, 30}, {119.5f, 120}};
    for (const auto& c : cases) {
        s->m_fFullscreenRefresh = c.refresh;
        EXPECT_EQ(FrameRateFromValue(0), c.rate) << c.refresh;
    }
    // The helpers resolve the rate from display.frame_rate once and keep it.
    s->m_fFullscreenRefresh = 144.0f;
    s->m_lFrameRate = 0;
    EXPECT_EQ(FrameRateSDL(), 144u);
    s->m_fFullscreenRefresh = 60.0f;
    EXPECT_EQ(FrameRateSDL(), 144u);
    FrameRateForget();
    EXPECT_EQ(FrameRateSDL(), 60u);
}

TEST_F(HostFrameTiming, DeterministicClockIsOneFramePerFrame)
{
    hosttest::SetEnv("KELVANE_DETERMINISTIC", "1");
    FrameTimingResetForTests();
    ASSERT_TRUE(DeterministicSDL());
    FrameRateSet(30);
    uint64_t last = 0;
    for (int frame = 1; frame <= 4; ++frame) {
        EXPECT_EQ(Step(&last), kConsoleFrameCycles);
        EXPECT_EQ(last, kConsoleFrameCycles * uint64_t(frame));
        EXPECT_TRUE(PS2FrameTick());
        EXPECT_EQ(PS2FrameFraction(), 1.0f);
    }
    // 4/30 s in nanoseconds, independent of real time.
    EXPECT_EQ(ClockTicksNS(), 133333333u);

    // At 60 fps the tick falls on every second frame: two frame times add up to 1/30 exactly.
    FrameTimingResetForTests();
    FrameRateSet(60);
    last = 0;
    std::vector<bool> ticks;
    for (int frame = 0; frame < 8; ++frame) {
        EXPECT_EQ(Step(&last), kCyclesPerSecond / 60);
        ticks.push_back(PS2FrameTick());
    }
    EXPECT_EQ(ticks, (std::vector<bool>{false, true, false, true, false, true, false, true}));
}

TEST_F(HostFrameTiming, DeterministicTimeStampAdvancesOnTheMainThreadOnly)
{
    hosttest::SetEnv("KELVANE_DETERMINISTIC", "1");
    FrameTimingResetForTests();
    EXPECT_EQ(FrameTimeStamp(), 100u);
    EXPECT_EQ(FrameTimeStamp(), 200u);
    uint64_t seen = 0;
    std::thread other([&] {
        seen = FrameTimeStamp();
        seen += FrameTimeStamp() - seen;   // a second read does not advance it either
    });
    other.join();
    EXPECT_EQ(seen, 200u);
    EXPECT_EQ(FrameTimeStamp(), 300u);
    // A frame step puts the counter on the frame clock.
    FrameRateSet(30);
    uint64_t stamp = FrameTimeStamp();
    FrameDeltaCycles(&stamp, 0);
    EXPECT_EQ(stamp, kConsoleFrameCycles);
    EXPECT_EQ(FrameTimeStamp(), kConsoleFrameCycles + 100);
}

TEST_F(HostFrameTiming, RealTimeStampFollowsThePerformanceCounter)
{
    uint64_t a = FrameTimeStamp();
    SDL_Delay(20);
    uint64_t b = FrameTimeStamp();
    ASSERT_GT(b, a);
    double seconds = double(b - a) / double(kCyclesPerSecond);
    EXPECT_GE(seconds, 0.019);
    EXPECT_LT(seconds, 1.0);
}

TEST_F(HostFrameTiming, LongFrameIsCappedAndLeavesNoTickBacklog)
{
    FrameRateSet(60);
    float capped = FrameRecord(kCyclesPerSecond / 2);
    EXPECT_EQ(capped, float(kMaxFrameCycles));
    EXPECT_TRUE(PS2FrameTick());
    EXPECT_FLOAT_EQ(PS2FrameFraction(), 3.0f);
    EXPECT_FLOAT_EQ(PS2FieldFraction(), 6.0f);
    // The rest of the long frame is dropped: the next short frame brings no tick.
    FrameRecord(kCyclesPerSecond / 60);
    EXPECT_FALSE(PS2FrameTick());
}

TEST_F(HostFrameTiming, HelpersScaleConsoleConstants)
{
    FrameRateSet(60);
    FrameRecord(kCyclesPerSecond / 60);
    EXPECT_FALSE(PS2FrameRate());
    EXPECT_NEAR(PS2FrameDecay(0.9f), 0.9487f, 1e-4);
    EXPECT_NEAR(PS2FrameLerp(0.1f), 0.0513f, 1e-4);
    EXPECT_NEAR(PS2FrameFraction(), 0.5f, 1e-6);
    // At 30 fps every helper gives its constant unchanged, whatever the frame took.
    FrameRateSet(30);
    FrameRecord(kCyclesPerSecond / 10);
    EXPECT_TRUE(PS2FrameRate());
    EXPECT_EQ(PS2FrameDecay(0.9f), 0.9f);
    EXPECT_EQ(PS2FrameLerp(0.1f), 0.1f);
    EXPECT_EQ(PS2FrameFraction(), 1.0f);
    EXPECT_EQ(PS2FieldFraction(), 2.0f);
}

TEST_F(HostFrameTiming, CountdownQuitsOnTheStepAfterTheLastFrame)
{
    struct {
        const char* value;
        int quitStep;   // 0: never within ten steps
    } const cases[] = {{"3", 4}, {"0", 1}, {"-1", 0}, {nullptr, 0}};
    for (const auto& c : cases) {
        hosttest::SetEnv("KELVANE_FRAMES", c.value);
        FrameTimingResetForTests();
        int quit = 0;
        for (int step = 1; step <= 10 && !quit; ++step) {
            if (FrameCountdownStep())
                quit = step;
        }
        EXPECT_EQ(quit, c.quitStep) << (c.value ? c.value : "(unset)");
    }
}

}  // namespace
