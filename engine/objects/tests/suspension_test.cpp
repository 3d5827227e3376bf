// Suspension particles, springs and dampers of cars, and the value easing helpers: masses at
// their limits, a damper settling on the ground, and eased windows on the game clock.
#include "engine/objects/cdamper.h"
#include "engine/objects/valueeasing.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Suspension, ParticleMassesAtTheirLimits)
{
    CParticle1D p;
    p.SetMass(0.0f);
    EXPECT_EQ(p.m_fInvMass, 1e38f);
    EXPECT_EQ(p.GetMass(), 1.0f / 1e38f);
    p.InitPos(10.0f);
    p.m_fForce = 1.0f;
    p.VerletG(0.005f);
    EXPECT_FLOAT_EQ(p.m_fPos, 11.5f);   // the most one step moves
    p.SetMass(1e38f);
    EXPECT_EQ(p.m_fInvMass, 0.0f);
    EXPECT_EQ(p.GetMass(), 1e38f);
    p.InitPos(10.0f);
    p.m_fForce = 1e30f;
    p.VerletG(0.005f);
    EXPECT_EQ(p.m_fPos, 10.0f);
    // A floor above the new position bounces the particle back, damped.
    p.SetMass(1.0f);
    p.InitPos(0.0f);
    p.InitGroundPos(0.5f);
    p.VerletG(0.005f);
    EXPECT_EQ(p.m_fPos, 0.5f);
    EXPECT_EQ(p.m_fPrePos, 0.25f);
    EXPECT_TRUE(p.AtMinPos());
    p.SetGroundAndHorSpeed(-1e38f, 3.0f);
    EXPECT_EQ(p.GetGroundPos(), 0.5f);
}

TEST(Suspension, SpringsPushApartAndTakeNoStepOfZero)
{
    CParticle1D a, b;
    a.InitPos(0.0f);
    b.InitPos(1.0f);
    CSpring1D spring;
    spring.SetParams(100.0f, 0.0f, 0.0f);
    EXPECT_EQ(spring.m_fRestLen, 0.1f);
    spring.SetParams(100.0f, 0.0f, 3.0f);
    spring.SetParticles(&a, &b);
    EXPECT_EQ(spring.GetLen(), 1.0f);
    spring.ApplyForce(0.0f);
    EXPECT_FLOAT_EQ(a.m_fForce, -200.0f);   // the lower particle is pushed down
    EXPECT_FLOAT_EQ(b.m_fForce, 200.0f);
    EXPECT_EQ(spring.m_fCurSpd, 0.0f);
    b.m_fPos = 1.5f;
    spring.ApplyForce(0.01f);
    EXPECT_FLOAT_EQ(spring.m_fCurSpd, 50.0f);
}

class Damper : public kvntest::GeomTest {};

TEST_F(Damper, RestsOnTheGroundAndKeepsTheBodyAboveTheWheel)
{
    CDamper damper(3, 0, 1, 2.0f);
    EXPECT_EQ(damper.m_fMinLen, 1.0f);
    EXPECT_EQ(damper.m_fMaxLen, 3.0f);
    EXPECT_EQ(damper.m_Spring.m_fRestLen, 2.0f);
    EXPECT_EQ(CDamper(0, 0, 0, 0.0f).m_Spring.m_fRestLen, 80.0f);
    // Nothing below: the floor stays 0. The static compression 200 x 1000 / 25000 = 8 is cut
    // to the rest length, so the body sits on the ground.
    const float p[3] = {5.0f, 40.0f, 7.0f};
    damper.InitAtGround(p);
    EXPECT_EQ(damper.m_Wheel.m_fPos, 0.0f);
    EXPECT_EQ(damper.GetUpperYPos(), 0.0f);
    EXPECT_EQ(damper.m_vPos[1], 0.0f);
    damper.DynamicsTimeStep(0.005f);
    EXPECT_GE(damper.GetUpperYPos(), damper.m_Wheel.m_fPos + 1.0f);
    EXPECT_TRUE(damper.m_bDamperAtMinLen);
    // Settles within its travel after a while of steps.
    for (int i = 0; i < 2000; ++i)
        damper.DynamicsTimeStep(0.005f);
    EXPECT_TRUE(std::isfinite(damper.GetUpperYPos()));
    EXPECT_GE(damper.m_Wheel.m_fPos, 0.0f);
    // A copy steers its own particles.
    CDamper copy = damper;
    EXPECT_EQ(copy.m_Spring.m_pFirst, &copy.m_Wheel);
    EXPECT_EQ(copy.m_Spring.m_pSecond, &copy.m_Body);
    copy.DoBump(1.0f);
    EXPECT_EQ(copy.m_Wheel.m_fPos, damper.m_Wheel.m_fPos + 10.0f);
}

TEST(Easing, PullToValueArrivesInSteps)
{
    float v = 0.0f;
    EXPECT_FALSE(PullToValue(v, 0.0f, 1.0f, 0.4f, 0.001f));
    EXPECT_FLOAT_EQ(v, 0.4f);
    EXPECT_FALSE(PullToValue(v, v, 1.0f, 0.4f, 0.001f));
    EXPECT_FLOAT_EQ(v, 0.8f);
    EXPECT_TRUE(PullToValue(v, v, 1.0f, 0.4f, 0.001f));
    EXPECT_EQ(v, 1.0f);
    EXPECT_TRUE(PullToValue(v, 1.0f, 1.0f, 0.4f, 0.001f));
    EXPECT_FALSE(PullToValue(v, 1.0f, -1.0f, 0.5f, 0.001f));
    EXPECT_EQ(v, 0.5f);
}

TEST(Easing, PolynomialPowers)
{
    const float cases[][3] = {{1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, {3, 0.5f, 0.5f}, {6, 0.25f, 32 * 0.000244140625f},
                              {7, 0.5f, 0.5f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(EaseInEaseOut(int(c[0])).PolyPow(c[1]), c[2]) << c[0];
    ZEaseIn ease;
    EXPECT_EQ(ease.MapFunction(0.3f), 0.3f);
    ease.m_iPower = 3;
    EXPECT_FLOAT_EQ(ease.MapFunction(0.5f), 0.125f);
}

class Mapping : public kvntest::GeomTest {
protected:
    void At(int32_t ticks) { g_pSysInterface->m_FrameTime = TIMETYPE(ticks); }
};

TEST_F(Mapping, TwoHalvesMeetInTheMiddleAndEndOnTime)
{
    ASSERT_NE(g_pSysInterface, nullptr);
    ZEaseIn ease;
    ease.m_iPower = 2;
    ease.m_bTwoHalves = 1;
    At(1024);
    ease.SetCurVal(10.0f);
    ease.m_fEndVal = 30.0f;
    ease.m_iDuration = 2048;
    At(1000);
    EXPECT_FALSE(ease.FrameUpdate());
    EXPECT_EQ(ease.m_fCurVal, 10.0f);
    At(1024 + 512);   // a quarter: 10 + 10 x 0.5^2
    EXPECT_FALSE(ease.FrameUpdate());
    EXPECT_FLOAT_EQ(ease.m_fCurVal, 12.5f);
    At(2048);
    EXPECT_FALSE(ease.FrameUpdate());
    EXPECT_FLOAT_EQ(ease.m_fCurVal, 20.0f);
    At(2048 + 512);   // three quarters: mirrored
    EXPECT_FALSE(ease.FrameUpdate());
    EXPECT_FLOAT_EQ(ease.m_fCurVal, 27.5f);
    At(3072);
    EXPECT_TRUE(ease.FrameUpdate());
    EXPECT_EQ(ease.m_fCurVal, 30.0f);
    // Inverted: 1 - (1 - u)^2 over one window.
    ZEaseIn out;
    out.m_iPower = 2;
    out.m_bInvert = 1;
    At(0);
    out.SetCurVal(0.0f);
    out.m_fEndVal = 1.0f;
    out.m_iDuration = 1024;
    At(512);
    out.FrameUpdate();
    EXPECT_FLOAT_EQ(out.m_fCurVal, 0.75f);
}

}  // namespace
