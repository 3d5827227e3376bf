// Constraint bodies: the quick and normal solvers, compression slack, locked particles, linked
// bodies, fractures into the extra slots, strain and the saved state.
#include "engine/animphys/constraintbody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace Fysix;

constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

PP_::SBody BodyAt(float x, float y, float z)
{
    PP_::SBody b = {};
    b.m_vPos[0] = x;
    b.m_vPos[1] = y;
    b.m_vPos[2] = z;
    std::memcpy(b.m_mAxes, kIdentity, sizeof(kIdentity));
    return b;
}

// Two particles 10 apart on x, one group of the given stiffness and slack, no gravity.
PP_ Pair(float stiffness, float slack, bool lockA = false, bool lockB = false)
{
    PP_ pp;
    pp.m_nManifold = 1;
    pp.m_nIterations = 1;
    pp.m_fVelocityRetention = 1.0f;
    pp.m_Particles = {{{0, 0, 0}, 1.0f, 1.0f, lockA ? 1u : 0u}, {{10, 0, 0}, 1.0f, 1.0f, lockB ? 1u : 0u}};
    pp.m_Groups = {{1, 1, stiffness, slack, 0.0f}};
    pp.m_Constraints = {{0, 0, 1}};
    pp.m_Bodies = {BodyAt(0, 0, 0)};
    return pp;
}

float Distance(const ZConstraintBody& body, int a, int b)
{
    float pa[3];
    float pb[3];
    body.GetParticlePos(pa, a);
    body.GetParticlePos(pb, b);
    return std::sqrt((pb[0] - pa[0]) * (pb[0] - pa[0]) + (pb[1] - pa[1]) * (pb[1] - pa[1]) +
                     (pb[2] - pa[2]) * (pb[2] - pa[2]));
}

void Place(ZConstraintBody& body, int i, float x)
{
    float p[3];
    body.GetParticlePos(p, i);
    const float delta[3] = {x - p[0], 0.0f, 0.0f};
    body.MoveParticle(i, delta, true, true);
}

TEST(ConstraintSolvers, QuickAndNormalSolverByStiffnessAndSlack)
{
    struct Case {
        float stiffness, slack, from, expected;
        bool quick;
    };
    // Quick: c = 1 − 2L²/(d² + L²); stretched 20 → c = 0.6, each end moves 0.3·20 = 6 → 8.
    // Normal at stiffness 0.5 (A = L²): c = 0.5·0.6 = 0.3 → 20 − 0.3·20 = 14.
    // Slack 0.2 (A = 64): a stretched pair is left alone; one squeezed to 4 is pushed apart
    // towards 8 (c = 1 − 128/80 = −0.6 → 4 + 2.4 = 6.4) and never beyond 80 %.
    const Case cases[] = {
        {1.0f, 0.0f, 20.0f, 8.0f, true},
        {0.5f, 0.0f, 20.0f, 14.0f, false},
        {1.0f, 0.2f, 20.0f, 20.0f, false},
        {1.0f, 0.2f, 4.0f, 6.4f, false},
    };
    for (const Case& c : cases) {
        ZConstraintSystem system;
        ASSERT_TRUE(system.Init(Pair(c.stiffness, c.slack)));
        EXPECT_EQ(system.m_pGroups[0].IsQuick(), c.quick) << c.stiffness << " " << c.slack;
        ZConstraintBody& body = *system.Body(0);
        Place(body, 1, c.from);
        body.Stabilize(false, 1);
        EXPECT_NEAR(Distance(body, 0, 1), c.expected, 1e-4f) << c.stiffness << " " << c.slack << " " << c.from;
    }
    // Many passes with slack 0.2 settle a squeezed pair at 80 % of the rest length.
    ZConstraintSystem system;
    ASSERT_TRUE(system.Init(Pair(1.0f, 0.2f)));
    Place(*system.Body(0), 1, 2.0f);
    system.Body(0)->Stabilize(false, 200);
    EXPECT_NEAR(Distance(*system.Body(0), 0, 1), 8.0f, 1e-3f);
}

TEST(ConstraintSolvers, LockedParticleFollowsTheBodyAndNothingElse)
{
    PP_ pp = Pair(1.0f, 0.0f, true, false);
    pp.m_vGravity[1] = -1500.0f;
    ZConstraintSystem system;
    ASSERT_TRUE(system.Init(pp));
    ZConstraintBody& body = *system.Body(0);
    float ref[3] = {0, 0, 0};
    body.SetReferencePosition(ref);
    for (int step = 0; step < 50; ++step) {
        ref[0] += 3.0f;
        ref[2] -= 1.5f;
        body.Simulate(ref, nullptr);
        float p[3];
        body.GetParticlePos(p, 0);
        EXPECT_FLOAT_EQ(p[0], 3.0f * (step + 1));
        EXPECT_FLOAT_EQ(p[1], 0.0f);
        EXPECT_FLOAT_EQ(p[2], -1.5f * (step + 1));
    }
    // Both ends locked: the solver moves neither.
    ZConstraintSystem both;
    ASSERT_TRUE(both.Init(Pair(1.0f, 0.0f, true, true)));
    Place(*both.Body(0), 1, 30.0f);
    both.Body(0)->Stabilize(false, 5);
    EXPECT_FLOAT_EQ(Distance(*both.Body(0), 0, 1), 30.0f);
}

TEST(ConstraintSolvers, LinkedParticlesMeet)
{
    // Two bodies of one system, 100 apart; particle 1 of body 0 linked to particle 0 of body 1.
    for (const bool lockOther : {false, true}) {
        PP_ pp = Pair(1.0f, 0.0f);
        pp.m_Bodies = {BodyAt(0, 0, 0), BodyAt(100, 0, 0)};
        pp.m_Groups[0].m_nEnabled = 0;  // only the link acts
        ZConstraintSystem system;
        ASSERT_TRUE(system.Init(pp));
        ZConstraintBody& a = *system.Body(0);
        ZConstraintBody& b = *system.Body(1);
        if (lockOther)
            b.LockParticle(0);
        a.Linkage(&b, 1, 0);
        ASSERT_NE(a.m_pLinkage, nullptr);
        EXPECT_FLOAT_EQ(a.m_pLinkage->m_fMassRatio, lockOther ? 1.0f / 1000002.0f : 0.5f);
        a.Simulate(a.m_vRefPos, nullptr);
        float pa[3];
        float pb[3];
        a.GetParticlePos(pa, 1);
        b.GetParticlePos(pb, 0);
        EXPECT_FLOAT_EQ(pa[0], pb[0]);
        EXPECT_FLOAT_EQ(pa[0], lockOther ? 100.0f : 55.0f);
        // Unlinking leaves the link inactive.
        a.Linkage(nullptr, 0, 0);
        EXPECT_EQ(a.m_pLinkage->m_fState, -1.0f);
    }
}

// A chain 0-1-2 of one type-1 group whose middle particle ends three constraints (0-1, 1-2 and
// 1-2 again), so with manifold 2 only particle 1 may split.
PP_ Breakable(uint16_t extra)
{
    PP_ pp;
    pp.m_nManifold = 2;
    pp.m_nIterations = 1;
    pp.m_Particles = {{{0, 0, 0}, 1, 1, 1}, {{10, 0, 0}, 1, 1, 0}, {{20, 0, 0}, 1, 1, 0}};
    pp.m_Groups = {{1, 1, 0.01f, 0.0f, 0.5f}};
    pp.m_Constraints = {{0, 0, 1}, {0, 1, 2}, {0, 1, 2}};
    pp.m_Bodies = {BodyAt(0, 0, 0), BodyAt(0, 50, 0)};
    pp.m_nExtraSlots = extra;
    return pp;
}

TEST(ConstraintFracture, BreaksAtAParticleOverTheManifoldIntoTheNextExtraSlot)
{
    ZConstraintSystem system;
    ASSERT_TRUE(system.Init(Breakable(2)));
    EXPECT_EQ(system.m_nConstraintSlots, 6);
    EXPECT_EQ(system.m_pGroups[0].m_nCount, 3);
    EXPECT_EQ(system.m_pParticles[1].counter, 3);
    ZConstraintBody& body = *system.Body(0);
    // Stretched by 40 % only: below (1 + 0.5)², nothing breaks.
    Place(body, 2, 24.0f);
    SSimulateResult r = body.Simulate(body.m_vRefPos, nullptr);
    EXPECT_FALSE(r.fractured);
    // Pulled far: constraint 0-1 is over strain first; particle 0 has one constraint, particle
    // 1 three, so 1 splits into slot 3 and both ends of 0-1 become locked.
    Place(body, 1, 40.0f);
    Place(body, 2, 80.0f);
    r = body.Simulate(body.m_vRefPos, nullptr);
    ASSERT_TRUE(r.fractured);
    EXPECT_EQ(body.m_nExtraInUse, 1);
    EXPECT_EQ(body.m_nLastFractured, 1);
    EXPECT_EQ(body.Indices()[0].a, 0);
    EXPECT_EQ(body.Indices()[0].b, 3);
    EXPECT_TRUE(body.IsLocked(3));
    EXPECT_TRUE(body.IsLocked(0));
    EXPECT_EQ(system.m_pParticles[body.m_nFirstSlot + 1].counter, 2);
    EXPECT_EQ(system.m_pParticles[body.m_nFirstSlot + 3].counter, 2);
    // The other body's slots and indices are untouched.
    EXPECT_EQ(system.Body(1)->m_nExtraInUse, 0);
    EXPECT_EQ(system.Body(1)->Indices()[0].b, 1);
}

TEST(ConstraintFracture, NoFreeExtraSlotMeansNoBreakAndNoWrite)
{
    ZConstraintSystem system;
    ASSERT_TRUE(system.Init(Breakable(0)));
    ZConstraintBody& body = *system.Body(0);
    EXPECT_EQ(body.m_pOwnIndices, nullptr);
    const std::vector<SParticleState> before(system.m_pParticles + system.SlotsPerBody(),
                                             system.m_pParticles + 2 * system.SlotsPerBody());
    Place(body, 1, 40.0f);
    Place(body, 2, 80.0f);
    EXPECT_FALSE(body.Simulate(body.m_vRefPos, nullptr).fractured);
    EXPECT_EQ(body.m_nExtraInUse, 0);
    EXPECT_EQ(std::memcmp(before.data(), system.m_pParticles + system.SlotsPerBody(),
                          before.size() * sizeof(SParticleState)),
              0);
}

TEST(ConstraintBodies, StrainEnergyAndInitFailures)
{
    ZConstraintSystem system;
    PP_ pp = Pair(1.0f, 0.0f);
    pp.m_Groups[0].m_nType = 2;
    ASSERT_TRUE(system.Init(pp));
    uint16_t particle = 99;
    EXPECT_EQ(system.Body(0)->AverageStrain(&particle), 0.0f);
    EXPECT_EQ(particle, 0);
    // A second Init fails: the manifold is set once.
    EXPECT_FALSE(system.Init(Pair(1.0f, 0.0f)));

    ZConstraintSystem typed;
    ASSERT_TRUE(typed.Init(Pair(1.0f, 0.0f)));
    Place(*typed.Body(0), 1, 20.0f);
    // x = 400 / 100 − 1 = 3, halved, over one constraint.
    EXPECT_FLOAT_EQ(typed.Body(0)->AverageStrain(&particle), 1.5f);
    EXPECT_EQ(typed.Body(0)->KineticEnergy(), 0.0f);

    for (const uint16_t manifold : {0, 4}) {
        ZConstraintSystem bad;
        PP_ wrong = Pair(1.0f, 0.0f);
        wrong.m_nManifold = manifold;
        EXPECT_FALSE(bad.Init(wrong));
    }
    ZConstraintSystem empty;
    PP_ none = Pair(1.0f, 0.0f);
    none.m_Bodies.clear();
    EXPECT_FALSE(empty.Init(none));
}

TEST(ConstraintBodies, SaveAndLoadRestoreTheBody)
{
    ZConstraintSystem system;
    ASSERT_TRUE(system.Init(Breakable(2)));
    ZConstraintBody& body = *system.Body(0);
    Place(body, 1, 40.0f);
    Place(body, 2, 80.0f);
    ASSERT_TRUE(body.Simulate(body.m_vRefPos, nullptr).fractured);
    SLoadSave state;
    body.Save(state);
    EXPECT_EQ(state.m_nParticles, 4);
    EXPECT_EQ(state.m_nIndices, 6);

    ZConstraintSystem fresh;
    ASSERT_TRUE(fresh.Init(Breakable(2)));
    fresh.Body(0)->Load(state);
    EXPECT_EQ(fresh.Body(0)->m_nExtraInUse, 1);
    for (int i = 0; i < 4; ++i) {
        float a[3];
        float b[3];
        body.GetParticlePos(a, i);
        fresh.Body(0)->GetParticlePos(b, i);
        EXPECT_EQ(std::memcmp(a, b, sizeof(a)), 0) << i;
        EXPECT_EQ(body.IsLocked(i), fresh.Body(0)->IsLocked(i)) << i;
    }
    EXPECT_EQ(std::memcmp(body.Indices(), fresh.Body(0)->Indices(), 6 * sizeof(SConstraintIndex)), 0);

    // A state that does not fit the slots is not taken.
    state.m_nParticles = 9;
    fresh.Body(1)->Load(state);
    EXPECT_EQ(fresh.Body(1)->m_nExtraInUse, 0);
}

}  // namespace
