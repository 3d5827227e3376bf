// The constrained particle system: constraint primitives, the rigid and ragdoll moves, the
// orientation repair, explosions, the swept collision, the triangle cache box and saving.
#include "engine/animphys/particlesystem.h"
#include "engine/foundation/boxfaces.h"
#include "engine/foundation/bytestream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "host/settings.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

class AnimphysParticleSystem : public ::testing::Test {
protected:
    void SetUp() override { m_bPcPhysics = Settings()->m_bPcPhysics; }
    void TearDown() override { Settings()->m_bPcPhysics = m_bPcPhysics; }

    kvntest::TestSysInterface m_System;
    bool m_bPcPhysics = false;
};

void Place(Particle& p, float x, float y, float z, float mass = 1.0f)
{
    const float pos[3] = {x, y, z};
    const float vel[3] = {0, 0, 0};
    p.Init(pos, vel, mass);
    std::memcpy(p.ok_x, pos, sizeof(pos));
}

float Dist(const Particle& a, const Particle& b)
{
    const float d[3] = {b.x[0] - a.x[0], b.x[1] - a.x[1], b.x[2] - a.x[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// A system of `count` free particles with no constraints.
void Unconstrained(ConstrainedParticleSystem& s)
{
    s.SetNumConstraints(0);
    s.SetNumSpecConstraints(0);
}

std::string Save(ConstrainedParticleSystem& s)
{
    kvntest::StringOutput control;
    {
        ZPackedOutput out(control, nullptr, ISerializerStream::EType(3), ISerializerStream::EContent(1), false);
        s.LoadSave(out, true);
        out.End();
    }
    return control.data;
}

void Load(ConstrainedParticleSystem& s, const std::string& bytes)
{
    kvntest::StringInput source(bytes);
    ZInputStream in(source);
    ZPackedInput reader(in, nullptr);
    s.LoadSave(reader, false);
}

}  // namespace

TEST_F(AnimphysParticleSystem, SpecialConstraintsActOnlyBeyondTheirLimitAndPinnedParticlesHold)
{
    struct Case {
        float dist, apart;
        bool moves;
        bool closer;
    } cases[] = {
        {40, 50, false, false}, {40, 30, true, false},  // a minimum of 40
        {-40, 30, false, false}, {-40, 50, true, true}, // a maximum of 40
        {0, 30, true, true},                            // zero always pulls
    };
    for (const Case& c : cases) {
        Particle a;
        Particle b;
        Place(a, 0, 0, 0);
        Place(b, c.apart, 0, 0);
        AdjustSpecialConstraint(&a, &b, 1.0f, 1.0f, c.dist);
        const float d = Dist(a, b);
        if (!c.moves) {
            EXPECT_EQ(d, c.apart) << c.dist << " " << c.apart;
            continue;
        }
        // Stiffness 0.51 of the way to the limit.
        const float want = c.apart - 0.51f * (c.apart - std::fabs(c.dist));
        EXPECT_NEAR(d, want, 1e-3f) << c.dist << " " << c.apart;
        EXPECT_EQ(d < c.apart, c.closer);
    }

    // An ordinary constraint with a pinned end pulls the free particle nearly all of 0.6 of the way.
    Particle pinned;
    Particle free;
    Place(pinned, 0, 0, 0, kPinnedMass);
    Place(free, 20, 0, 0);
    AdjustPart2(&pinned, &free, pinned.mass, free.mass, 10.0f);
    EXPECT_LT(std::fabs(pinned.x[0]), 0.001f);
    EXPECT_NEAR(free.x[0], 14.0f, 0.01f);

    // The rigid projection holds the rest length exactly.
    Place(pinned, 0, 0, 0);
    Place(free, 3, 4, 0);
    AdjustPart2rigid(&pinned, &free, 1.0f, 1.0f, 10.0f);
    EXPECT_NEAR(Dist(pinned, free), 10.0f, 1e-5f);

    // Coincident particles separate in some direction without producing NaN.
    Place(pinned, 5, 5, 5);
    Place(free, 5, 5, 5);
    AdjustPart2(&pinned, &free, 1.0f, 1.0f, 10.0f);
    EXPECT_TRUE(std::isfinite(pinned.x[0]) && std::isfinite(free.x[1]));
    // The random vector's length L (at most √3) stands in: the pair ends 0.6·(10 − L) apart.
    EXPECT_GT(Dist(pinned, free), 6.0f - 0.6f * 1.7321f);
    EXPECT_LT(Dist(pinned, free), 6.0f);
}

TEST_F(AnimphysParticleSystem, ConstructionSizesTheArraysAndSetUpIgnoresIndicesOutOfRange)
{
    ConstrainedParticleSystem s(3, 5);
    EXPECT_EQ(s.m_iNumParticles, 5);
    EXPECT_EQ(s.m_iNumConstraints, 20);
    EXPECT_EQ(s.m_iNumSpecialConstraints, 150);
    EXPECT_EQ(s.m_fLastTimeStep, -1.0f);
    EXPECT_EQ(s.m_fDamping, 0.01f);
    for (int i = 0; i < 5; ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(s.particles[i].x[k], -1.0f);
            EXPECT_LT(s.particles[i].x[k], 1.0f);
            EXPECT_EQ(s.particles[i].ok_x[k], s.particles[i].x[k]);
        }
        EXPECT_EQ(s.particles[i].mass, 1.0f);
    }
    const float pos[3] = {7, 8, 9};
    const float vel[3] = {1, 2, 3};
    s.InitParticle(5, pos, vel, 2.0f);   // past the count
    s.InitParticle(4, pos, vel, 2.0f);
    EXPECT_EQ(s.particles[4].x[2], 9.0f);
    EXPECT_EQ(s.particles[4].v[1], 2.0f);
    s.InitConstraint(20, 0, 1);          // past the count
    s.InitConstraint(0, 0, 9);           // no such particle
    EXPECT_EQ(s.constraints[0].m_pA, nullptr);
    s.InitConstraint(0, 0, 4);
    EXPECT_EQ(s.constraints[0].m_pB, &s.particles[4]);
    EXPECT_NEAR(s.constraints[0].m_fDist, s.GetDistance(0, 4), 1e-6f);

    // Empty constraint slots are passed over by the relaxation.
    s.ZeroOut(2);
    EXPECT_NEAR(s.GetDistance(0, 4), s.constraints[0].m_fDist, 1e-3f);

    ConstrainedParticleSystem empty(3, 0);
    EXPECT_EQ(empty.m_iNumParticles, 0);
    empty.FindFaces();  // the inverted box: no collider, no water
    EXPECT_EQ(empty.m_pBoxColi, nullptr);
    EXPECT_EQ(empty.m_bNearWater, 0);
}

TEST_F(AnimphysParticleSystem, RigidStepsCarryVelocityScaledByTheStepRatio)
{
    struct Case {
        float first, second, ratio;
    } cases[] = {
        {1.0f / 30, 1.0f / 60, 0.5f},
        {1.0f / 60, 1.0f / 30, 2.0f},
        {1.0f / 240, 1.0f / 30, 5.0f},  // 8 clamped to 5
        {1.0f / 30, 1.0f / 240, 0.2f},  // 0.125 clamped to 0.2
        {-1.0f, 1.0f / 60, 1.0f},       // a first step
    };
    for (const Case& c : cases) {
        ConstrainedParticleSystem s(3, 1);
        Unconstrained(s);
        Place(s.particles[0], 0, 0, 0);
        s.particles[0].oldx[0] = -10.0f;  // moving +10 on x per step
        if (c.first > 0)
            s.m_fLastTimeStep = c.first;
        s.MoveRigidBody(c.second);
        const float e = std::pow(0.96f, c.second * 19.999998f) * c.ratio;
        EXPECT_NEAR(s.particles[0].x[0], 10.0f * e, 1e-4f) << c.first << " " << c.second;
        EXPECT_NEAR(s.particles[0].x[1], -c.second * c.second * 1500.0f * 1.333333f, 1e-4f);
        EXPECT_EQ(s.m_fLastTimeStep, c.second);
    }
    // A pinned particle stays and keeps oldx on x.
    ConstrainedParticleSystem s(3, 1);
    Unconstrained(s);
    Place(s.particles[0], 1, 2, 3, kPinnedMass);
    s.particles[0].oldx[0] = -10.0f;
    s.MoveRigidBody(1.0f / 30);
    EXPECT_EQ(s.particles[0].x[0], 1.0f);
    EXPECT_EQ(s.particles[0].oldx[0], 1.0f);
    EXPECT_EQ(s.particles[0].x[1], 2.0f);
}

TEST_F(AnimphysParticleSystem, AnInsideOutTetrahedronExchangesTheMostMovedParticleWithTheNext)
{
    ConstrainedParticleSystem s(3, 5);
    s.SetNumConstraints(0);
    s.SetNumSpecConstraints(0);
    Place(s.particles[0], 0, 0, 0);
    // Particles 1..4 with C·(B × A) < 0 (A = x1 − x4 ...): turned inside out.
    Place(s.particles[1], 0, 0, 1);
    Place(s.particles[2], 1, 0, 0);
    Place(s.particles[3], 0, 1, 0);
    Place(s.particles[4], 0, 0, 0);
    {
        const float* a = s.particles[1].x;
        const float* b = s.particles[2].x;
        const float* c = s.particles[3].x;
        const float bxa[3] = {b[1] * a[2] - b[2] * a[1], b[2] * a[0] - b[0] * a[2], b[0] * a[1] - b[1] * a[0]};
        ASSERT_LT(c[0] * bxa[0] + c[1] * bxa[1] + c[2] * bxa[2], 0.0f);
    }
    s.particles[3].oldx[1] = -5.0f;  // particle 3 moved most: 3 ↔ 4
    s.ProjectConstraints2(0);
    EXPECT_EQ(s.particles[3].x[1], 0.0f);
    EXPECT_EQ(s.particles[4].x[1], 1.0f);
    EXPECT_EQ(s.particles[4].oldx[1], -5.0f);

    // None moved: 0 ↔ 1.
    ConstrainedParticleSystem t(3, 5);
    t.SetNumConstraints(0);
    Place(t.particles[0], 9, 9, 9);
    Place(t.particles[1], 0, 0, 1);
    Place(t.particles[2], 1, 0, 0);
    Place(t.particles[3], 0, 1, 0);
    Place(t.particles[4], 0, 0, 0);
    t.ProjectConstraints2(0);
    EXPECT_EQ(t.particles[0].x[2], 1.0f);
    EXPECT_EQ(t.particles[1].x[0], 9.0f);

    // A proper orientation is left alone.
    ConstrainedParticleSystem u(3, 5);
    u.SetNumConstraints(0);
    Place(u.particles[1], 1, 0, 0);
    Place(u.particles[2], 0, 0, 1);
    Place(u.particles[3], 0, 1, 0);
    Place(u.particles[4], 0, 0, 0);
    u.particles[3].oldx[1] = -5.0f;
    u.ProjectConstraints2(0);
    EXPECT_EQ(u.particles[3].x[1], 1.0f);
}

TEST_F(AnimphysParticleSystem, BombsPushWithDistanceFalloffAndWeakOnesDoNothing)
{
    ConstrainedParticleSystem s(3, 3);
    Unconstrained(s);
    Place(s.particles[0], 0, 0, 0);     // at the centre
    Place(s.particles[1], 5, 0, 0);     // inside 10 units
    Place(s.particles[2], 100, 0, 0);
    const float centre[3] = {0, 0, 0};
    s.BlowBomb(centre, 0.0009f);
    EXPECT_EQ(s.particles[2].v[0], 0.0f);
    s.BlowBomb(centre, 1.0f);
    EXPECT_EQ(s.particles[0].v[0], 0.0f);
    EXPECT_NEAR(s.particles[1].v[0], 5.0f * 500.0f / 100.0f, 1e-4f);
    EXPECT_NEAR(s.particles[2].v[0], 100.0f * 500.0f / 10000.0f, 1e-4f);
    EXPECT_NEAR(s.particles[2].oldx[0], 100.0f - 5.0f, 1e-4f);

    // A zero direction acts as the plain bomb.
    ConstrainedParticleSystem t(3, 3);
    Unconstrained(t);
    for (int i = 0; i < 3; ++i)
        Place(t.particles[i], s.particles[i].x[0], 0, 0);
    const float none[3] = {0, 0, 0};
    t.BlowDirBomb(centre, 1.0f, none);
    EXPECT_NEAR(t.particles[2].v[0], 5.0f, 1e-4f);
    // A directed bomb adds velocity only, shared by 1/(distance + 1).
    ConstrainedParticleSystem u(3, 2);
    Unconstrained(u);
    Place(u.particles[0], 0, 0, 0);
    Place(u.particles[1], 9, 0, 0);
    const float up[3] = {0, 2, 0};
    u.BlowDirBomb(centre, 1.0f, up);
    const float sum = 1.0f + 0.1f;
    EXPECT_NEAR(u.particles[0].v[1], 500.0f / sum, 1e-3f);
    EXPECT_NEAR(u.particles[1].v[1], 500.0f / (sum * 10.0f), 1e-3f);
    EXPECT_EQ(u.particles[1].oldx[1], 0.0f);
}

TEST_F(AnimphysParticleSystem, RagdollMovesTakeTwoOrWithPcPhysicsThreeOrFourSubSteps)
{
    // A free particle at rest falls g·n(n + 1)/2·e-ish over n sub-steps, g = (2dt²/n²)·1000.
    struct Case {
        bool pc, flag;
        int n;
    } cases[] = {{false, true, 2}, {false, false, 2}, {true, true, 3}, {true, false, 4}};
    const float dt = 1.0f / 30;
    for (const Case& c : cases) {
        Settings()->m_bPcPhysics = c.pc;
        ConstrainedParticleSystem s(3, 1);
        Unconstrained(s);
        s.m_fDamping = 0.0f;
        Place(s.particles[0], 0, 1000, 0);
        SRagdollCollisionInfo info = {};
        s.MoveRagdoll(&info, dt, c.flag);
        const float g = (2.0f * dt * dt / (c.n * c.n)) * 1500.0f * 0.666667f;
        EXPECT_NEAR(s.particles[0].x[1], 1000.0f - g * c.n * (c.n + 1) / 2.0f, 1e-3f) << c.n;
        EXPECT_EQ(s.m_fLastTimeStep, dt);
        // The velocity is per 1/50 s: the last sub-step's displacement × n/(50·dt).
        EXPECT_NEAR(s.particles[0].v[1], -g * c.n * c.n / (50.0f * dt), 1e-3f) << c.n;
    }
}

TEST_F(AnimphysParticleSystem, TheSixthParticleStopsOnAFloorItCrossesAndKeepsFifteenUnitsAway)
{
    ConstrainedParticleSystem s(0, 6);  // kind 0: the human flag stays clear for a counted system
    Unconstrained(s);
    for (int i = 0; i < 6; ++i)
        Place(s.particles[i], 10.0f * i, 100.0f, 0.0f);
    // A floor at height 0 under everything, cached up front.
    s.m_pBoxColi = new ZFastBoxColi(10.0f, 32);
    s.m_pBoxColi->m_bEdgeData = 1;
    const float big[3] = {5000, 5000, 5000};
    std::memcpy(s.m_pBoxColi->m_vHalfSize, big, sizeof(big));
    const float p0[3] = {-1000, 0, -1000};
    const float p1[3] = {1000, 0, -1000};
    const float p2[3] = {-1000, 0, 1000};
    const float p3[3] = {1000, 0, 1000};
    s.m_pBoxColi->AddFace(nullptr, p0, p1, p2);
    s.m_pBoxColi->AddFace(nullptr, p1, p3, p2);
    ASSERT_EQ(s.m_pBoxColi->m_iFaceCount, 2);
    ASSERT_GT(s.m_pBoxColi->GetFace(0)->m_vNormal[1], 0.0f);
    // Particle 5 falls fast through the floor; the others (not swept) pass through.
    for (int i = 0; i < 6; ++i)
        s.particles[i].v[1] = -300.0f;  // per 1/50 s: 500 units in 1/30 s
    SRagdollCollisionInfo info = {};
    s.MoveRagdoll(&info, 1.0f / 30, true);
    // Put 15 units above the floor, then only gravity's last sub-steps (under a unit) act.
    EXPECT_NEAR(s.particles[5].x[1], 15.0f, 1.0f);
    EXPECT_LE(s.particles[5].v[1], 0.0f);
    EXPECT_GT(s.particles[5].v[1], -1.0f);
    EXPECT_LT(s.particles[4].x[1], -50.0f);
}

TEST_F(AnimphysParticleSystem, SavingAndLoadingKeepsTheStateAndRefusesCountsBeyondTheAllocation)
{
    ConstrainedParticleSystem s(3, 5);
    for (int i = 1; i <= 4; ++i)
        Place(s.particles[i], float(i), float(i * i), 1.0f);
    s.particles[2].v[0] = 7.0f;
    s.particles[3].oldx[2] = -3.0f;
    s.SetNumConstraints(6);
    s.InitConstraint(0, 4, 1);
    s.InitConstraint(5, 2, 3);
    s.SetNumSpecConstraints(2);
    s.InitSpecialConstraint(1, 1, 3, -40.0f);
    s.m_fDamping = 0.25f;
    s.particles[1].mass = 3.0f;
    const std::string bytes = Save(s);

    ConstrainedParticleSystem t(3, 5);
    Load(t, bytes);
    for (int i = 0; i < 5; ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(t.particles[i].x[k], s.particles[i].x[k]);
            EXPECT_EQ(t.particles[i].ok_x[k], s.particles[i].ok_x[k]);
            EXPECT_EQ(t.particles[i].oldx[k], s.particles[i].oldx[k]);
            EXPECT_EQ(t.particles[i].v[k], s.particles[i].v[k]);
        }
    }
    EXPECT_EQ(t.particles[1].mass, 1.0f);  // masses are not saved
    EXPECT_EQ(t.m_iNumConstraints, 6);
    EXPECT_EQ(t.constraints[0].m_pA, &t.particles[4]);
    EXPECT_EQ(t.constraints[5].m_pB, &t.particles[3]);
    EXPECT_EQ(t.constraints[3].m_pA, nullptr);
    EXPECT_EQ(t.m_iNumSpecialConstraints, 2);
    EXPECT_EQ(t.specialConstraints[1].m_fDist, -40.0f);
    EXPECT_EQ(t.m_fDamping, 0.25f);

    // Into a smaller system: the particle count is refused and nothing else is read.
    ConstrainedParticleSystem small(3, 2);
    const float before = small.particles[0].x[0];
    Load(small, bytes);
    EXPECT_EQ(small.m_iNumParticles, 2);
    EXPECT_EQ(small.particles[0].x[0], before);
    EXPECT_EQ(small.m_fDamping, 0.01f);
}
