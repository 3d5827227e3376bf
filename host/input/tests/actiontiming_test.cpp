// The timing rules of the digital bindings, against a test clock and the test pad.
#include "host/input/portaction.h"
#include "host/input/tests/actiontestsupport.h"

#include <utility>
#include <vector>

using namespace inputtest;

namespace {

// These must equal the numbers the binding parser gives the names left2, right2, left1, right1 and
// cross, since Pad() reports a control by number while the texts bind it by name.
enum : int { kLeft2 = 0, kRight2 = 1, kLeft1 = 2, kRight1 = 3, kCross = 6 };

// Times are game ticks, 1024 to the second, so the usual step of 34 is about a thirtieth of a
// second.
class InputActionTiming : public ActionTest {};

TEST_F(InputActionTiming, AndNeedsEveryChild)
{
    // The leading & joins the two holds after it, so either button alone leaves Turbo false.
    ASSERT_TRUE(Manager()->AddBindings("Turbo=&hold(gc,right1) hold(gc,right2);"));
    EXPECT_FALSE(Digital("Turbo", 10000));
    Pad(kRight1, true, 10010);
    EXPECT_FALSE(Digital("Turbo", 10020));
    Pad(kRight2, true, 10030);
    EXPECT_TRUE(Digital("Turbo", 10040));
    Pad(kRight1, false, 10050);
    EXPECT_FALSE(Digital("Turbo", 10060));
}

TEST_F(InputActionTiming, TapFiresOncePerPress)
{
    // Four bindings read one button and each keeps its own account of it: asking Tap does not use
    // up the press for Edge.
    ASSERT_TRUE(Manager()->AddBindings("T={Tap=tap(gc,cross);Fast=fasttap(gc,cross);Rel=release(gc,cross);"
                                       "Edge=downedge(gc,cross);};"));
    Pad(kCross, true, 10010);
    EXPECT_TRUE(Digital("Tap", 10020));
    EXPECT_TRUE(Digital("Edge", 10020));
    // The button is still down 34 ticks later, but this press has already been reported.
    EXPECT_FALSE(Digital("Tap", 10054));
    EXPECT_FALSE(Digital("Edge", 10054));
    EXPECT_FALSE(Digital("Tap", 10500));
    Pad(kCross, false, 10600);
    EXPECT_FALSE(Digital("Tap", 10610));
    EXPECT_FALSE(Digital("Fast", 10610));  // held far longer than 204 ticks
    EXPECT_TRUE(Digital("Rel", 10610));
    EXPECT_FALSE(Digital("Rel", 10644));
    Pad(kCross, true, 10700);
    EXPECT_TRUE(Digital("Tap", 10710));

    // A press and its release between two evaluations: one tap and one fast tap.
    Pad(kCross, false, 10720);
    Pad(kCross, true, 11000);
    Pad(kCross, false, 11050);
    EXPECT_TRUE(Digital("Tap", 11080));
    EXPECT_TRUE(Digital("Fast", 11080));
    EXPECT_FALSE(Digital("Tap", 11114));
    EXPECT_FALSE(Digital("Fast", 11114));
}

TEST_F(InputActionTiming, HoldDown)
{
    ASSERT_TRUE(Manager()->AddBindings("HD=holddown(gc,cross);"));
    Pad(kCross, true, 20000);
    // The loop ends exactly on 20204, 204 ticks after the press, which is still too short; one
    // tick more is enough. From then on the action is true at every evaluation, not just at the
    // first.
    for (int32_t t = 20000; t <= 20204; t += 34)
        EXPECT_FALSE(Digital("HD", t)) << t;
    EXPECT_FALSE(Digital("HD", 20204));
    for (int32_t t = 20205; t < 21024; t += 34)
        EXPECT_TRUE(Digital("HD", t)) << t;
    Pad(kCross, false, 21024);
    EXPECT_FALSE(Digital("HD", 21030));  // reported while held: not again on release

    // Released after 0.1 s: never.
    Pad(kCross, true, 30000);
    // 102 ticks are under the limit, so neither the press nor its later release may fire.
    for (int32_t t = 30000; t < 30102; t += 17)
        EXPECT_FALSE(Digital("HD", t));
    Pad(kCross, false, 30102);
    for (int32_t t = 30102; t < 30600; t += 17)
        EXPECT_FALSE(Digital("HD", t));

    // A long hold that no evaluation saw while it lasted fires once when released.
    Pad(kCross, true, 40000);
    // 300 ticks are over the limit, so here the length of the finished press has to decide.
    Pad(kCross, false, 40300);
    EXPECT_TRUE(Digital("HD", 40310));
    EXPECT_FALSE(Digital("HD", 40344));
}

TEST_F(InputActionTiming, DoubleClick)
{
    ASSERT_TRUE(Manager()->AddBindings("DC=doubleclick(gc,cross);"));
    // The four changes span 150 ticks, and the action fires on the second release, not on the
    // second press.
    Pad(kCross, true, 10000);
    Pad(kCross, false, 10050);
    EXPECT_FALSE(Digital("DC", 10060));
    Pad(kCross, true, 10100);
    EXPECT_FALSE(Digital("DC", 10110));
    Pad(kCross, false, 10150);
    EXPECT_TRUE(Digital("DC", 10160));
    // A third click in the same window does not fire again.
    Pad(kCross, true, 10200);
    // The last four changes, 10100 to 10250, would fit the window again; the firing at 10160 has
    // to keep this click silent.
    Pad(kCross, false, 10250);
    EXPECT_FALSE(Digital("DC", 10260));
    // Four changes spread over more than 307 ticks: no double click.
    Pad(kCross, true, 20000);
    Pad(kCross, false, 20050);
    Pad(kCross, true, 20300);
    // From the first press to the last release is 350 ticks.
    Pad(kCross, false, 20350);
    EXPECT_FALSE(Digital("DC", 20360));
}

TEST_F(InputActionTiming, ClickHold)
{
    ASSERT_TRUE(Manager()->AddBindings("CH=clickhold(gc,cross);"));
    Pad(kCross, true, 10000);
    Pad(kCross, false, 10050);
    // A click and a second press 150 ticks after the first start the action. It is still true 1850
    // ticks into that press and ends with the release.
    Pad(kCross, true, 10150);
    EXPECT_TRUE(Digital("CH", 10160));
    EXPECT_TRUE(Digital("CH", 12000));  // for as long as the press is held
    Pad(kCross, false, 12010);
    EXPECT_FALSE(Digital("CH", 12020));
    Pad(kCross, true, 13000);  // a single press is no click-and-hold
    EXPECT_FALSE(Digital("CH", 13010));
}

// Evaluates the action every 34 ticks from `from` to `to`; whether it fired at any of them.
bool FiresBetween(ActionTest* test, const char* action, int32_t from, int32_t to,
                  const std::vector<std::pair<int, int32_t>>& taps, TestPad* pad)
{
    bool fired = false;
    Action::ZHandle handle(action);
    // Each step plays the taps from t - 34 up to but not including t, so no tap is played twice
    // and each comes before the evaluation that should see it. With from = 10000, a tap at 10100
    // is played in the step for t = 10102, pressed at 10100 and released at 10101.
    for (int32_t t = from; t <= to; t += 34) {
        for (const auto& tap : taps) {
            if (tap.second >= t - 34 && tap.second < t) {
                Press(pad, tap.first, true, tap.second);
                Press(pad, tap.first, false, tap.second + 1);
            }
        }
        (void)test;
        // The clock is set through the global because the fixture's At() is protected.
        g_pSysInterface->m_SystemTime.secs = t;
        // Digital() stands on the left so that it runs at every step; the other way round, the
        // first firing would end the evaluations.
        fired = handle.Digital() || fired;
    }
    return fired;
}

TEST_F(InputActionTiming, SequenceInOrderWithinTheWindow)
{
    ASSERT_TRUE(Manager()->AddBindings("S=seq(tap(gc,left1),tap(gc,right1),tap(gc,right2));"));
    // In order and 500 ticks from first to last, this fires. The next case has the wrong order,
    // and the third is in order but spans 700 ticks.
    EXPECT_TRUE(FiresBetween(this, "S", 10000, 11000, {{kLeft1, 10100}, {kRight1, 10300}, {kRight2, 10600}},
                             m_Input.m_pPad));
    EXPECT_FALSE(FiresBetween(this, "S", 20000, 21000, {{kRight1, 20100}, {kLeft1, 20300}, {kRight2, 20500}},
                              m_Input.m_pPad));
    EXPECT_FALSE(FiresBetween(this, "S", 30000, 31500, {{kLeft1, 30100}, {kRight1, 30400}, {kRight2, 30800}},
                              m_Input.m_pPad));
    // Two children: 409 ticks.
    ASSERT_TRUE(Manager()->AddBindings("S2=seq(tap(gc,left1),tap(gc,right1));"));
    // 350 ticks between the two taps are within the limit, the 460 of the next case are not.
    EXPECT_TRUE(FiresBetween(this, "S2", 40000, 41000, {{kLeft1, 40100}, {kRight1, 40450}}, m_Input.m_pPad));
    EXPECT_FALSE(FiresBetween(this, "S2", 50000, 51000, {{kLeft1, 50100}, {kRight1, 50560}}, m_Input.m_pPad));
    // One child fires as its child does; none never fires.
    ASSERT_TRUE(Manager()->AddBindings("S1=seq(tap(gc,left2));S0=seq();"));
    EXPECT_TRUE(FiresBetween(this, "S1", 60000, 60300, {{kLeft2, 60100}}, m_Input.m_pPad));
    EXPECT_FALSE(FiresBetween(this, "S0", 60000, 60300, {{kLeft2, 60100}}, m_Input.m_pPad));
}

TEST_F(InputActionTiming, DebugBlocks)
{
    // Q lies one block deeper than P, which shows that the rule for DebugKeys also reaches nested
    // blocks.
    ASSERT_TRUE(Manager()->AddBindings(
        "DebugKeys={P=hold(gc,cross);In={Q=hold(gc,cross);};};DebugAlways={A=hold(gc,cross);};N=hold(gc,cross);"));
    Pad(kCross, true, 10000);
    EXPECT_FALSE(Digital("P", 10010));
    EXPECT_FALSE(Digital("Q", 10010));
    EXPECT_TRUE(Digital("A", 10010));
    EXPECT_TRUE(Digital("N", 10010));
    EXPECT_EQ(Analog("P", 10010), 0.0f);
    // With debug keys on, DebugKeys answers, DebugAlways goes on answering and the ordinary
    // binding N falls silent.
    Manager()->SetDebugKeys(true);
    EXPECT_TRUE(Digital("P", 10020));
    EXPECT_TRUE(Digital("Q", 10020));
    EXPECT_TRUE(Digital("A", 10020));
    EXPECT_FALSE(Digital("N", 10020));
    Manager()->SetDebugKeys(false);
    // Disable() silences DebugAlways as well. After Enable() the button still held counts again
    // without a new press.
    Manager()->Disable();
    EXPECT_FALSE(Digital("A", 10030));
    EXPECT_FALSE(Digital("N", 10030));
    Manager()->Enable();
    EXPECT_TRUE(Digital("N", 10030));
}

TEST_F(InputActionTiming, DisableInputTimer)
{
    ASSERT_TRUE(Manager()->AddBindings("T={Tap=tap(gc,cross);Fast=fasttap(gc,cross);Rel=release(gc,cross);};"));
    // The end of the block is reckoned from the current time, so the clock is set first: 10000 +
    // 0.5 * 1024 = 10512.
    At(10000);
    Manager()->DisableInputTimer(0.5f);
    EXPECT_EQ(Manager()->GetDisableInputTimers(), 10512);
    Pad(kCross, true, 10100);
    EXPECT_FALSE(Digital("Tap", 10110));
    Pad(kCross, false, 10200);
    // Press and release both lie before 10512, so none of the three actions may report them.
    EXPECT_FALSE(Digital("Tap", 10300));
    EXPECT_FALSE(Digital("Fast", 10300));
    EXPECT_FALSE(Digital("Rel", 10300));
    Pad(kCross, true, 10600);
    EXPECT_TRUE(Digital("Tap", 10610));
    // A negative time lifts the block and leaves 0, not a time in the past.
    Manager()->DisableInputTimer(-1.0f);
    EXPECT_EQ(Manager()->GetDisableInputTimers(), 0);
    // This block would last far beyond the test, so the 0 below can only come from the reset.
    Manager()->DisableInputTimer(100.0f);
    PortActionResetTimers();
    EXPECT_EQ(Manager()->GetDisableInputTimers(), 0);
}

TEST_F(InputActionTiming, ClockGoingBack)
{
    ASSERT_TRUE(Manager()->AddBindings("Tap=tap(gc,cross);"));
    Pad(kCross, true, 50000);
    EXPECT_TRUE(Digital("Tap", 50010));
    Pad(kCross, false, 50100);
    // The game clock restarts near 0 without the timers being reset.
    Pad(kCross, true, 150);
    // By number this press is older than the firing at 50010, yet it has to count as a new one.
    EXPECT_TRUE(Digital("Tap", 160));
    EXPECT_FALSE(Digital("Tap", 194));
}

TEST_F(InputActionTiming, ResetTimersForgetsFirings)
{
    ASSERT_TRUE(Manager()->AddBindings("Tap=tap(gc,cross);"));
    Pad(kCross, true, 10000);
    EXPECT_TRUE(Digital("Tap", 10010));
    EXPECT_FALSE(Digital("Tap", 10020));
    PortActionResetTimers();
    // The button has been down since 10000. With the firing forgotten, the same press is reported
    // a second time.
    EXPECT_TRUE(Digital("Tap", 10030));
}

}  // namespace
