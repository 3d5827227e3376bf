// The render object without a GPU: the frame limiter's schedule, the fade's steps and the flip
// callbacks.
#include "host/enginerestart.h"
#include "host/gpu/rendersdl.h"

#include <gtest/gtest.h>

namespace {

TEST(RenderSDL, TheFrameLimiterSleepsToTheDeadlineAndALateFrameRestartsIt)
{
    struct SCase {
        uint64_t now, deadline;
        uint64_t sleepNs, next;
    };
    // Counter at 1,000 ticks a second, 100 frames a second: a period of 10 ticks.
    const SCase cases[] = {
        {1000, 0, 0, 1010},          // the first frame starts the schedule
        {1000, 1005, 5000000, 1015}, // early: sleep to the deadline, then one period on
        {1000, 1000, 0, 1010},
        {1000, 995, 0, 1005},        // a little late: the schedule holds
        {1000, 990, 0, 1000},
        {1000, 980, 0, 1010},        // more than a period late: restart from now, no catching up
    };
    for (const SCase& c : cases) {
        uint64_t sleepNs = 7;
        EXPECT_EQ(FrameLimiterStep(c.now, c.deadline, 1000, 100, &sleepNs), c.next) << c.deadline;
        EXPECT_EQ(sleepNs, c.sleepNs) << c.deadline;
    }
}

TEST(RenderSDL, FadeStepsRiseFromOneToNearlyOpaque)
{
    // FadeScreen(0.5) at 30 frames a second: 15 steps before the opaque one.
    uint8_t previous = 0;
    for (uint32_t j = 0; j < 15; ++j) {
        const uint8_t a = FadeScreenAlpha(j, 15);
        EXPECT_GE(a, previous);
        previous = a;
    }
    EXPECT_EQ(FadeScreenAlpha(0, 15), 1);
    EXPECT_EQ(FadeScreenAlpha(8, 15), 64);    // (8 / 16)^2 x 254 + 1
    EXPECT_EQ(FadeScreenAlpha(14, 15), 195);
}

int s_iCalls = 0;
void Count(void* data)
{
    s_iCalls += *static_cast<int*>(data);
}

TEST(RenderSDL, EightFlipCallbacksRunOnceAndANinthIsRefused)
{
    ZRenderSDL render;
    EXPECT_FALSE(render.m_bGpuAvailable);
    int one = 1;
    s_iCalls = 0;
    for (uint32_t i = 0; i < kFlipCallBackMax; ++i)
        EXPECT_TRUE(render.AddFlipCallBack(Count, &one));
    EXPECT_FALSE(render.AddFlipCallBack(Count, &one));
    render.UpdateFlipCallBacks();
    EXPECT_EQ(s_iCalls, 8);
    render.UpdateFlipCallBacks();
    EXPECT_EQ(s_iCalls, 8) << "the list is emptied";
    // During an engine restart the callbacks are dropped, not run.
    render.AddFlipCallBack(Count, &one);
    g_bInNukeAndRestart = true;
    render.UpdateFlipCallBacks();
    g_bInNukeAndRestart = false;
    render.UpdateFlipCallBacks();
    EXPECT_EQ(s_iCalls, 8);
    // Without a GPU, drawing returns at once.
    EXPECT_TRUE(render.BeginScene());
    EXPECT_FALSE(render.BeginScene());
    render.PresentOverlay(0xFF0000, 0, 0, 0, 512, 448);
    render.FadeScreen(1.0f, 0);
    float x = 0.0f, y = 0.0f;
    render.SetSize(512, 448);
    render.PixelAspectXY(&x, &y);
    EXPECT_NEAR(x, 512.0f / 448.0f * 0.75f, 1e-6);
    EXPECT_EQ(y, 0.75f);
}

// A callback that queues further callbacks while the list runs: every callback queued before
// the run runs exactly once, and the list is empty afterwards.
ZRenderSDL* s_pRender = nullptr;
int s_aRuns[3] = {};
void Mark(void* data)
{
    ++s_aRuns[*static_cast<int*>(data)];
}
void QueueTwo(void* data)
{
    Mark(data);
    static int s_iTwo = 2;
    s_pRender->AddFlipCallBack(Mark, &s_iTwo);
    s_pRender->AddFlipCallBack(Mark, &s_iTwo);
}

TEST(RenderSDL, CallbacksQueuedWhileTheListRunsDoNotDisplaceQueuedOnes)
{
    ZRenderSDL render;
    s_pRender = &render;
    int zero = 0, one = 1;
    render.AddFlipCallBack(QueueTwo, &zero);
    render.AddFlipCallBack(Mark, &one);
    render.UpdateFlipCallBacks();
    EXPECT_EQ(s_aRuns[0], 1);
    EXPECT_EQ(s_aRuns[1], 1) << "the second queued callback was overwritten";
    EXPECT_EQ(s_aRuns[2], 0) << "callbacks queued during the run do not run in it";
    render.UpdateFlipCallBacks();
    EXPECT_EQ(s_aRuns[1], 1);
    EXPECT_EQ(s_aRuns[2], 0) << "the list is emptied after the run";
    s_pRender = nullptr;
}

}  // namespace
