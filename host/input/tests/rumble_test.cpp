// Rumble envelopes and effects against the frame clock of a test system object, with a pad
// that records what its motors are told.
#include "engine/foundation/configuration.h"
#include "engine/foundation/globalcom.h"
#include "host/input/haptics.h"
#include "host/input/tests/inputtestdevices.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace inputtest;

namespace {

// The six numbers of an envelope are attack, decay, sustain and release in seconds, then peak and
// level, in the order in which ExpectEnvelope reads them.
const struct {
    // Effect numbers start at 1 because 0 means stop, so the table entry is found at effect - 1.
    unsigned effect;
    float low[6];
    float high[6];
} kEffects[] = {
    {1, {0, 0, 0, 0.05f, 0, 0}, {0, 0.037f, 0, 0, 1, 1}},
    {2, {0, 0, 0, 0.05f, 0, 0}, {0, 0.04f, 0, 0, 1, 1}},
    {3, {0, 0.015f, 0.025f, 0.35f, 1, 0.5f}, {0, 0.04f, 0.015f, 0, 1, 1}},
    {4, {0, 0.017f, 0.02f, 0.3f, 1, 1}, {0, 0.04f, 0.025f, 0, 1, 1}},
    {5, {0, 0.02f, 0.025f, 0.3f, 1, 1}, {0, 0.04f, 0.035f, 0.1f, 1, 1}},
    {6, {0.09f, 0.1f, 0.5f, 0.23f, 1, 0.25f}, {0, 0.1f, 0.02f, 0, 1, 0}},
    {7, {0.09f, 0.5f, 0.5f, 0.23f, 1, 0.5f}, {0, 0.1f, 0.02f, 0, 1, 0}},
    {8, {0.03f, 0.09f, 0.12f, 0.12f, 0.6f, 0.2f}, {0, 0.07f, 0, 0, 0.6f, 0}},
    {9, {0.03f, 0.05f, 0.05f, 0.02f, 0.6f, 0.2f}, {0, 0.03f, 0, 0, 0.6f, 0}},
    {10, {0.03f, 0.09f, 0.12f, 0.02f, 0.8f, 0.2f}, {0, 0.03f, 0, 0, 0.6f, 0}},
    {11, {0.03f, 0.15f, 0.07f, 0.05f, 0.6f, 0.3f}, {0, 0.1f, 0.03f, 0, 0.8f, 0.8f}},
    {12, {0.03f, 0.15f, 0.13f, 0.05f, 0.8f, 0.4f}, {0, 0.1f, 0.05f, 0, 1, 1}},
};

// The parameter is a reference to an array of exactly six floats, so a shorter or longer row does
// not compile. Values are compared exactly, as they are stored constants and not results of
// arithmetic.
void ExpectEnvelope(const ADSREnvelope& e, const float (&v)[6], unsigned effect)
{
    EXPECT_EQ(e.m_fAttack, v[0]) << effect;
    EXPECT_EQ(e.m_fDecay, v[1]) << effect;
    EXPECT_EQ(e.m_fSustain, v[2]) << effect;
    EXPECT_EQ(e.m_fRelease, v[3]) << effect;
    EXPECT_EQ(e.m_fPeak, v[4]) << effect;
    EXPECT_EQ(e.m_fLevel, v[5]) << effect;
    EXPECT_EQ(e.m_fOffset, 0.0f) << effect;
    EXPECT_EQ(e.m_iEnabled, 1) << effect;
}

TEST(InputRumble, EffectTable)
{
    TestPad pad;
    ASSERT_NE(pad.m_pHaptics, nullptr);
    // Stops the test before the loop if the counts differ, so that a row cannot index past the
    // player's table and an added effect cannot go unchecked.
    ASSERT_EQ(std::size(kEffects), size_t(ZHapticsBase::kEffectCount));
    for (const auto& e : kEffects) {
        ExpectEnvelope(pad.m_pHaptics->m_aTable[e.effect - 1].m_Low, e.low, e.effect);
        ExpectEnvelope(pad.m_pHaptics->m_aTable[e.effect - 1].m_High, e.high, e.effect);
    }
}

// With these values the attack ends at 0.1, decay at 0.3, sustain at 0.6 and release at 1.0. So
// 0.2 is halfway through the decay from 1 to 0.5 and gives 0.75, and 0.8 is halfway through the
// release and gives 0.25. Times before the start and after the end give 0.
TEST(InputRumble, EnvelopeLevels)
{
    const ADSREnvelope e(0.1f, 0.2f, 0.3f, 0.4f, 1.0f, 0.5f, 0.0f);
    const struct {
        float t, level;
    } cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.05f, 0.5f}, {0.1f, 1.0f}, {0.2f, 0.75f}, {0.45f, 0.5f},
                 {0.8f, 0.25f}, {1.0f, 0.0f}, {2.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(e.GetAmplitude(c.t), c.level, 1e-5) << c.t;
    EXPECT_NEAR(e.GetDuration(), 1.0f, 1e-6);
    const ADSREnvelope off;
    EXPECT_EQ(off.GetAmplitude(0.05f), 0.0f);
    // The last value lowers the amplitude and does not delay the envelope: 0.45 is still in the
    // sustain part, where 0.5 less 0.25 leaves 0.25. A delay would have put it at 0.2 with 0.75.
    // Past the end the result is 0, not a negative number.
    const ADSREnvelope shifted(0.1f, 0.2f, 0.3f, 0.4f, 1.0f, 0.5f, 0.25f);
    EXPECT_NEAR(shifted.GetAmplitude(0.45f), 0.25f, 1e-5);
    EXPECT_EQ(shifted.GetAmplitude(2.0f), 0.0f);
}

class InputRumblePlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_GlobalCom.Clear();
        // The fixture owns this object: TearDown deletes it and clears the pointer, so the system
        // object is not left pointing at freed memory.
        m_System.m_pConfiguration = new CConfiguration;
        Vibration(true);
        m_System.SetTime(10000);
        // Gives both frame deltas a normal value without updating the pad. The tick count is then
        // put back, so effects in the tests start at exactly 10000.
        Frame(16, false);
        m_System.m_ActualTime.secs = 10000;
    }
    void TearDown() override
    {
        delete m_System.m_pConfiguration;
        m_System.m_pConfiguration = nullptr;
        g_GlobalCom.Clear();
    }
    void Vibration(bool on) { m_System.m_pConfiguration->SetGenericOption("VibrationMode", on ? "1" : "0"); }
    // Advances the frame clock by `ticks` (the unpaused delta 0 while paused) and updates.
    void Frame(int32_t ticks, bool update = true)
    {
        // The field counts ticks here, 1024 to the second, so a frame of 16 ticks is 0.015625 s.
        // It goes on counting while the game is paused; just the game's own delta becomes 0.
        m_System.m_ActualTime.secs += ticks;
        m_System.m_fActualTimeDelta = float(ticks) / 1024.0f;
        m_System.m_fDeltaFrameTime = m_bPaused ? 0.0f : float(ticks) / 1024.0f;
        if (update)
            m_Pad.UpdateHaptics();
    }
    // Hands over what the motors were told since the last call and leaves the record empty, so an
    // empty result means that nothing was sent in between.
    std::vector<std::pair<int, float>> Take()
    {
        std::vector<std::pair<int, float>> out;
        out.swap(m_Pad.m_Rumble);
        return out;
    }
    ZHapticsBase* Player() { return m_Pad.m_pHaptics; }

    // Declared before the pad, so it is constructed first and destroyed last.
    kvntest::TestSysInterface m_System;
    TestPad m_Pad;
    bool m_bPaused = false;
};

using Sent = std::vector<std::pair<int, float>>;

TEST_F(InputRumblePlayer, Effect4)
{
    ASSERT_TRUE(m_Pad.StartHaptic(4, 0.0f, 1.0f, false));
    Frame(16);
    EXPECT_EQ(Take(), (Sent{{0, 1.0f}, {1, 1.0f}}));  // both motors at once
    int32_t highOff = 0;
    int32_t removed = 0;
    float lastLow = 1.0f;
    // Runs well past the expected end, so that the loop also catches an effect that is removed too
    // late. The zero start values of highOff and removed mean not seen yet, which works because
    // the clock starts at 10000.
    while (m_System.m_ActualTime.secs < 10600) {
        Frame(16);
        for (const auto& s : Take()) {
            if (s.first == 1 && s.second == 0.0f && !highOff)
                highOff = m_System.m_ActualTime.secs;
            if (s.first == 0 && s.second > 0.0f) {
                EXPECT_LE(s.second, lastLow);  // the low motor only fades
                // Levels above zero are not sent to the low motor below 0.15; the fade ends by a
                // step from there to 0.
                EXPECT_GE(s.second, 0.15f);
                lastLow = s.second;
            }
        }
        if (!removed && Player()->m_iCount == 0)
            removed = m_System.m_ActualTime.secs;
    }
    // The high motor runs for 0.065 s (66.56 ticks) of effect time, evaluated one frame late.
    EXPECT_EQ(highOff, 10000 + 16 + 80);
    // Removed on the first update after start + 345 ticks (0.337 s).
    EXPECT_EQ(removed, 10352);
    EXPECT_EQ(Player()->m_fSentLow, 0.0f);
    EXPECT_EQ(Player()->m_fSentHigh, 0.0f);
}

TEST_F(InputRumblePlayer, Refusals)
{
    // Five ordinary effects fill the player, and the sixth is refused without pushing out a
    // running one. Number 13 is refused for another reason, as the table ends at 12.
    for (unsigned e = 1; e <= 5; ++e)
        EXPECT_TRUE(m_Pad.StartHaptic(e, 0.0f, 1.0f, false));
    EXPECT_FALSE(m_Pad.StartHaptic(6, 0.0f, 1.0f, false));
    EXPECT_EQ(Player()->m_iCount, 5);
    m_Pad.StopHaptics();
    EXPECT_EQ(Player()->m_iCount, 0);
    EXPECT_FALSE(m_Pad.StartHaptic(13, 0.0f, 1.0f, false));
    EXPECT_TRUE(m_Pad.StartHaptic(12, 0.0f, 1.0f, true));
    EXPECT_TRUE(m_Pad.StartHaptic(0, 0.0f, 1.0f, false));  // effect 0 stops them all
    EXPECT_EQ(Player()->m_iCount, 0);
    EXPECT_EQ(Player()->m_iBackgroundCount, 0);

    Vibration(false);
    EXPECT_FALSE(m_Pad.StartHaptic(4, 0.0f, 1.0f, false));
    m_Pad.SetRumbleBGPitch(1.0f, 1.0f);
    Frame(16);
    EXPECT_TRUE(Take().empty());
}

TEST_F(InputRumblePlayer, BackgroundLevelAndLowestLow)
{
    // A low level of 0.05 is raised to the floor of 0.15, while 0 further down stays 0 and turns
    // the motor off. The high motor has no such floor in these steps and gets its 0.5 unchanged.
    m_Pad.SetRumbleBGPitch(0.05f, 0.0f);
    Frame(16);
    EXPECT_EQ(Take(), (Sent{{0, 0.15f}}));
    Frame(16);
    EXPECT_TRUE(Take().empty());  // unchanged levels are not sent again
    m_Pad.SetRumbleBGPitch(0.0f, 0.5f);
    Frame(16);
    EXPECT_EQ(Take(), (Sent{{0, 0.0f}, {1, 0.5f}}));
    // Stopping reaches the motor at once, without waiting for a frame, and sends just the high
    // motor because the low one is already at 0. It also drops the background level, or the next
    // frame would send it again.
    m_Pad.StopHaptics();
    EXPECT_EQ(Take(), (Sent{{1, 0.0f}}));
    Frame(16);
    EXPECT_TRUE(Take().empty());
}

TEST_F(InputRumblePlayer, PausedGameKeepsOnlyBackgroundEffects)
{
    m_Pad.SetRumbleBGPitch(0.5f, 0.0f);
    ASSERT_TRUE(m_Pad.StartHaptic(4, 0.0f, 1.0f, false));
    Frame(16);
    EXPECT_EQ(Take(), (Sent{{0, 1.0f}, {1, 1.0f}}));
    m_bPaused = true;
    Frame(16);
    EXPECT_EQ(Take(), (Sent{{0, 0.0f}, {1, 0.0f}}));  // the ordinary effect and the level stop

    // A background effect runs while paused, on its own level only.
    ASSERT_TRUE(m_Pad.StartHaptic(6, 0.0f, 1.0f, true));
    // The first frame evaluates the effect at its start, where the attack is still 0, and the
    // second at 16 ticks. That gives 0.015625 / 0.09, about 0.174.
    Frame(16);
    Frame(16);
    float low = -1.0f;
    for (const auto& s : Take())
        low = s.first == 0 ? s.second : low;
    EXPECT_NEAR(low, 16.0f / 1024.0f / 0.09f, 1e-4);  // the rising attack of effect 6
    m_bPaused = false;
    Frame(16);
    // Effect 4 counts again: 64 ticks into it, its low motor is fading (above the level 0.5).
    const Sent sent = Take();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().first, 0);
    // Effect 4 was not held up by the pause: 64 ticks are 0.0625 s, which is 0.0255 s into its 0.3
    // s release and gives about 0.915.
    EXPECT_NEAR(sent.front().second, 1.0f - (64.0f / 1024.0f - 0.037f) / 0.3f, 1e-4);
}

TEST_F(InputRumblePlayer, TwoEffectsTakeTheLargerLevel)
{
    ASSERT_TRUE(m_Pad.StartHaptic(8, 0.0f, 1.0f, false));
    ASSERT_TRUE(m_Pad.StartHaptic(9, 0.0f, 1.0f, false));
    Frame(16);
    Take();
    // The levels are not added up. The low motor gets 0.3125, which both effects agree on, and the
    // high motor gets 0.466 from effect 8, as effect 9 has already fallen to about 0.29.
    Frame(16);  // t = 16 ticks: both attack towards 0.6; high of 8 and 9 decay from 0.6
    const float t = 16.0f / 1024.0f;
    const float low = 0.6f * t / 0.03f;
    const float high = 0.6f - 0.6f * t / 0.07f;  // effect 8 decays slower than effect 9
    const Sent sent = Take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NEAR(sent[0].second, low, 1e-5);
    EXPECT_NEAR(sent[1].second, high, 1e-5);
}

TEST_F(InputRumblePlayer, DelayedEffectWaitsForItsStart)
{
    ASSERT_TRUE(m_Pad.StartHaptic(3, 0.25f, 1.0f, false));
    for (int i = 0; i < 15; ++i)
        Frame(16);  // up to 240 of the 256 ticks
    EXPECT_TRUE(Take().empty());
    // The delay of 0.25 s ends at tick 256, which this frame reaches; the next one evaluates the
    // effect at its start, and both motors begin at their peak.
    Frame(16);
    Frame(16);
    EXPECT_EQ(Take(), (Sent{{0, 1.0f}, {1, 1.0f}}));
}

TEST_F(InputRumblePlayer, DisabledPlayerTurnsTheMotorsOff)
{
    m_Pad.SetRumbleBGPitch(0.5f, 1.0f);
    Frame(16);
    Take();
    // The call alone is not expected to silence the motors; the next update sends the zeros, and
    // the one after that has nothing left to send.
    Player()->DisableEffects();
    Frame(16);
    EXPECT_EQ(Take(), (Sent{{0, 0.0f}, {1, 0.0f}}));
    EXPECT_FALSE(m_Pad.StartHaptic(4, 0.0f, 1.0f, false) && Player()->m_iCount == 0);
    Frame(16);
    EXPECT_TRUE(Take().empty());
}

}  // namespace
