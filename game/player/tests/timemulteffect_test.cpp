// Slow motion with the switch on, against the curve written out with numpy
// (tests/fixtures/slowmotion.py): ramps in and out, ramps of no length, the gap rule, and Stop.
#include "game/player/tests/teskertestsupport.h"

#include "game/player/timemulteffect.h"
#include "tests/support/testsupport.h"

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::TeskerTest;

class TeskerSlowMotion : public TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        g_iEnableTimeEffects = 1;
    }
    void TearDown() override
    {
        g_iEnableTimeEffects = 0;
        m_pSys->Set_TimeMultiplier(1.0f);
        TeskerTest::TearDown();
    }
    std::vector<double> Oracle(float saved, float target, const ZTimeMultEffectControl& c,
                               const std::vector<int32_t>& times)
    {
        std::vector<std::string> args = {kvntest::FixturePath("slowmotion.py"), std::to_string(saved),
                                         std::to_string(target), std::to_string(c.m_tStart.secs),
                                         std::to_string(c.m_tRampInEnd.secs), std::to_string(c.m_tEnd.secs)};
        for (int32_t t : times)
            args.push_back(std::to_string(t));
        const kvntest::SProcessResult r = kvntest::RunPython(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::vector<double> out;
        std::istringstream in(r.out);
        for (double v; in >> v;)
            out.push_back(v);
        return out;
    }
};

TEST_F(TeskerSlowMotion, TheMultiplierFollowsTheRampsInAndOut)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    struct SCase {
        float saved, target, rampIn, rampOut;
    } cases[] = {
        {0.8f, 0.01f, 0.05f, 0.5f},  // the disarm action's
        {1.0f, 0.005f, 0.1f, 0.8f},  // the bullet camera's
        {1.0f, 0.25f, 0.0f, 0.5f},   // no ramp in: a jump to the target
        {0.9f, 0.3f, 0.2f, 0.0f},    // no ramp out: a jump back
    };
    int32_t now = 10000;
    for (const SCase& c : cases) {
        m_pSys->SetTime(now);
        m_pSys->Set_TimeMultiplier(c.saved);
        hero->ActivateTimeMultEffect(c.target, c.rampIn, c.rampOut);
        const ZTimeMultEffectControl control = *hero->m_pTimeMultEffect;
        ASSERT_TRUE(control.m_bActive);
        EXPECT_EQ(control.m_tRampInEnd.secs, now + int32_t(c.rampIn * 1024.0f));
        EXPECT_EQ(control.m_tEnd.secs, control.m_tRampInEnd.secs + int32_t(c.rampOut * 1024.0f));
        std::vector<int32_t> times;
        std::vector<float> got;
        for (int32_t t = now; t <= control.m_tEnd.secs + 40; t += 7) {
            m_pSys->SetTime(t);
            hero->m_pTimeMultEffect->Update();
            times.push_back(t);
            got.push_back(m_pSys->Get_TimeMultiplier());
            ASSERT_TRUE(std::isfinite(got.back())) << t;
        }
        const std::vector<double> expected = Oracle(c.saved, c.target, control, times);
        ASSERT_EQ(expected.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], expected[i], 1e-6) << "at " << times[i] - now << " of case " << c.rampIn << "/"
                                                  << c.rampOut;
        EXPECT_FALSE(hero->m_pTimeMultEffect->m_bActive) << "over at its end";
        EXPECT_EQ(m_pSys->Get_TimeMultiplier(), c.saved);
        now += 5000;
    }
}

TEST_F(TeskerSlowMotion, AGapIsKeptAndStopPutsTheSavedMultiplierBack)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    m_pSys->SetTime(20000);
    m_pSys->Set_TimeMultiplier(1.0f);
    hero->ActivateTimeMultEffectWithTimeCheck(0.01f, 0.05f, 0.5f, 10.0f);
    ASSERT_TRUE(hero->m_pTimeMultEffect->m_bActive) << "the first one is far from any end";
    const int32_t end = hero->m_pTimeMultEffect->m_tEnd.secs;
    m_pSys->SetTime(20010);
    hero->m_pTimeMultEffect->Update();
    EXPECT_LT(m_pSys->Get_TimeMultiplier(), 1.0f);
    hero->StopTimeMultEffect();
    EXPECT_FALSE(hero->m_pTimeMultEffect->m_bActive);
    EXPECT_EQ(m_pSys->Get_TimeMultiplier(), 1.0f);
    // Within ten seconds of the last end: refused; at ten seconds: taken.
    m_pSys->SetTime(end + 10 * 1024 - 1);
    hero->ActivateTimeMultEffectWithTimeCheck(0.01f, 0.05f, 0.5f, 10.0f);
    EXPECT_FALSE(hero->m_pTimeMultEffect->m_bActive);
    m_pSys->SetTime(end + 10 * 1024);
    hero->ActivateTimeMultEffectWithTimeCheck(0.01f, 0.05f, 0.5f, 10.0f);
    EXPECT_TRUE(hero->m_pTimeMultEffect->m_bActive);
}

// Times a saved game may hold lie as far apart as the ticks go: the ramps and the gap rule
// still give the multipliers at their ends, without a span that overflows.
TEST_F(TeskerSlowMotion, TimesAtTheEndsOfTheTicksStillRamp)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    const int32_t lowest = INT32_MIN, highest = INT32_MAX;
    ZTimeMultEffectControl& control = *hero->m_pTimeMultEffect;
    control.m_bActive = true;
    control.m_fSavedMultiplier = 1.0f;
    control.m_fTargetMultiplier = 0.5f;
    control.m_tStart = TIMETYPE(lowest);
    control.m_tRampInEnd = TIMETYPE(63);
    control.m_tEnd = TIMETYPE(highest);
    const struct { int32_t now; float expected; } cases[] = {{lowest, 1.0f}, {63, 0.5f}, {highest, 1.0f}};
    for (const auto& c : cases) {
        m_pSys->SetTime(c.now);
        control.Update();
        EXPECT_NEAR(m_pSys->Get_TimeMultiplier(), c.expected, 1e-6) << c.now;
    }
    EXPECT_FALSE(control.m_bActive) << "over at its end";
    control.m_tEnd = TIMETYPE(lowest);
    m_pSys->SetTime(highest - 4096);
    hero->ActivateTimeMultEffectWithTimeCheck(0.01f, 0.05f, 0.5f, 10.0f);
    EXPECT_TRUE(control.m_bActive) << "the last end is long past";
}

// A saved game keeps whether the control was ever activated: Stop after loading one that never
// was leaves the multiplier as it is; after one that was, it puts the saved value back.
TEST_F(TeskerSlowMotion, StopAfterALoadRestoresOnlyWhatAnActivationSaved)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(LoadScene(SaveScene()));
    m_pSys->Set_TimeMultiplier(0.5f);
    hero->StopTimeMultEffect();
    EXPECT_EQ(m_pSys->Get_TimeMultiplier(), 0.5f) << "never activated: nothing to put back";

    m_pSys->SetTime(30000);
    hero->ActivateTimeMultEffect(0.01f, 0.1f, 0.8f);
    m_pSys->SetTime(30000 + 2048);
    hero->m_pTimeMultEffect->Update();
    ASSERT_FALSE(hero->m_pTimeMultEffect->m_bActive);
    ASSERT_TRUE(LoadScene(SaveScene()));
    m_pSys->Set_TimeMultiplier(0.25f);
    hero->StopTimeMultEffect();
    EXPECT_EQ(m_pSys->Get_TimeMultiplier(), 0.5f) << "the multiplier of the activation";
}

}  // namespace
