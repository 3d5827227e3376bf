// The human figure: its slots and the shoulder–foot pair drawn at random, the hip cone, the
// knee wedge, the knee separation and the elbow handedness.
#include "engine/animphys/particlesystem.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

class AnimphysRagdollFigure : public ::testing::Test {
protected:
    kvntest::TestSysInterface m_System;
};

void Put(ConstrainedParticleSystem& s, int i, float x, float y, float z)
{
    const float p[3] = {x, y, z};
    s.SetParticlePos(i, p);
    s.SetParticleOldPos(i, p);
    s.SetParticleOKPos(i, p);
}

int Pair(const ConstrainedParticleSystem& s, int slot)
{
    const ParticleConstraint& c = s.specialConstraints[slot];
    return int(c.m_pA - s.particles) * 100 + int(c.m_pB - s.particles);
}

// The triple product EnforceCrossDotConstraint drives towards zero.
float Triple(const ConstrainedParticleSystem& s, int a, int c, int d, int e)
{
    float A[3], B[3], C[3], n[3];
    for (int k = 0; k < 3; ++k) {
        A[k] = s.particles[c].x[k] - s.particles[a].x[k];
        B[k] = s.particles[d].x[k] - s.particles[a].x[k];
        C[k] = s.particles[e].x[k] - s.particles[a].x[k];
    }
    vcross(n, A, B);
    return C[0] * n[0] + C[1] * n[1] + C[2] * n[2];
}

}  // namespace

TEST_F(AnimphysRagdollFigure, SlotsAreEmptyUntilMeasuredAndTheShoulderFootPairIsAFairDraw)
{
    ConstrainedParticleSystem s;
    EXPECT_EQ(s.m_bHuman, 1);
    EXPECT_EQ(s.m_iNumParticles, 16);
    EXPECT_EQ(s.m_iNumConstraints, 24);
    ASSERT_EQ(s.m_iNumSpecialConstraints, 18);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(s.specialConstraints[i].m_pA, nullptr) << i;
    // Rest lengths from the starting table: neck to head 30, the shoulders 100 apart.
    EXPECT_FLOAT_EQ(s.constraints[0].m_fDist, 30.0f);
    EXPECT_FLOAT_EQ(s.constraints[23].m_fDist, 100.0f);
    EXPECT_FLOAT_EQ(s.particles[2].mass, 2.0f);

    s.ComputeDistances();
    EXPECT_EQ(s.m_iNumSpecialConstraints, 15);
    // Shoulder to hip: 0.95 of the mean of |2–8| and |3–9| (both √(20² + 90²)).
    EXPECT_NEAR(s.specialConstraints[0].m_fDist, 0.95f * std::sqrt(400.0f + 8100.0f), 1e-3f);
    EXPECT_EQ(Pair(s, 12), 210);
    EXPECT_NEAR(s.specialConstraints[12].m_fDist, -120.0f, 1e-3f);  // hand reach is a maximum

    m_System.SRand(1234, __FILE__, __LINE__);
    int rightSide = 0;
    for (int draw = 0; draw < 1000; ++draw) {
        s.ComputeDistances();
        const int pair = Pair(s, 14);
        ASSERT_TRUE(pair == 315 || pair == 214) << pair;
        rightSide += pair == 315;
        // 0.8 of the pair's distance: √(20² + 210²) for either side.
        ASSERT_NEAR(s.specialConstraints[14].m_fDist, 0.8f * std::sqrt(400.0f + 44100.0f), 1e-2f);
    }
    EXPECT_GE(rightSide, 450);
    EXPECT_LE(rightSide, 550);

    // One seed repeats the draws.
    auto run = [&](unsigned seed) {
        m_System.SRand(seed, __FILE__, __LINE__);
        int pairs = 0;
        for (int i = 0; i < 32; ++i) {
            s.ComputeDistances();
            pairs = pairs * 2 + (Pair(s, 14) == 315);
        }
        return pairs;
    };
    EXPECT_EQ(run(77), run(77));
}

TEST_F(AnimphysRagdollFigure, AKneeBentForwardPastTheHipConeIsBroughtInFrontOfTheHip)
{
    ConstrainedParticleSystem s;
    s.ComputeDistances();
    // Forward of the standing figure is −z (right × down). Knee 12 raised in front of hip 8.
    Put(s, 12, -30, 160, -30);
    auto coneValues = [&](float* lz, float* excess) {
        const float* p8 = s.particles[8].x;
        float down[3], right[3], fwd[3], frame[9], cone[9];
        for (int k = 0; k < 3; ++k) {
            down[k] = (s.particles[8].x[k] + s.particles[9].x[k]) - (s.particles[5].x[k] + s.particles[6].x[k]);
            right[k] = s.particles[9].x[k] - p8[k];
        }
        vnorm(down);
        vnorm(right);
        vcross(fwd, right, down);
        vnorm(fwd);
        std::memcpy(frame, down, 12);
        std::memcpy(frame + 3, right, 12);
        std::memcpy(frame + 6, fwd, 12);
        mmmul(cone, ConstrainedParticleSystem::t[0], frame);
        float rel[3], l[3];
        for (int k = 0; k < 3; ++k)
            rel[k] = s.particles[12].x[k] - p8[k];
        vmtmul(l, rel, cone);
        *lz = l[2];
        const float e = l[0] * ConstrainedParticleSystem::alphax[0];
        const float g = l[1] * ConstrainedParticleSystem::alphay[0];
        // Outside the cone by how much the ellipse exceeds the axial part (negative axial counts).
        *excess = std::sqrt(e * e + g * g) - l[2];
    };
    float lz0, ex0;
    coneValues(&lz0, &ex0);
    ASSERT_LE(lz0, 0.0f);
    ASSERT_GT(ex0, 0.0f);
    s.EnforceJointLimits();
    float lz1, ex1;
    coneValues(&lz1, &ex1);
    EXPECT_GT(lz1, 0.0f);
    EXPECT_LT(ex1, ex0);
}

TEST_F(AnimphysRagdollFigure, AWedgeActsOnlyOnAChildInFrontOfTheJointAndOutsideIt)
{
    // Joint 0, references 1 and 2, child 3; the frame is the identity (z row = world z).
    struct Case {
        float child[3];
        int mode;  // 5: the x–z wedge, 6: the y–z wedge
        bool moves;
    } cases[] = {
        {{30, 0, -5}, 5, false},   // behind the joint
        {{0, 30, -5}, 6, false},
        {{2, 0, 30}, 5, false},    // inside
        {{30, 0, 5}, 5, true},     // in front, outside
        {{-30, 0, 5}, 5, true},
        {{0, -30, 5}, 6, true},
        {{0, 30, 5}, 5, false},    // the x–z wedge does not look at y
    };
    float frame[9];
    mreset(frame);
    const float cot = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);  // a 30° half-width
    for (const Case& c : cases) {
        Particle p[4];
        const float zero[3] = {0, 0, 0};
        const float a[3] = {-10, 0, 0};
        const float b[3] = {0, -10, 0.5f};
        p[0].Init(zero, zero, 1.0f);
        p[1].Init(a, zero, 1.0f);
        p[2].Init(b, zero, 1.0f);
        p[3].Init(c.child, zero, 1.0f);
        if (c.mode == 5)
            AdjustCone5(0, 1, 2, 3, frame, cot, cot, p);
        else
            AdjustCone6(0, 1, 2, 3, frame, cot, cot, p);
        const bool moved = vdist(p[3].x, c.child) > 1e-4f;
        EXPECT_EQ(moved, c.moves) << c.child[0] << " " << c.child[1] << " " << c.child[2] << " " << c.mode;
        if (!c.moves)
            continue;
        // The child moves back across towards the wedge's axis and forward along it.
        const int k = c.mode == 5 ? 0 : 1;
        EXPECT_LT((p[3].x[k] - c.child[k]) * c.child[k], 0.0f);
        EXPECT_GT(p[3].x[2], c.child[2]);
    }
}

TEST_F(AnimphysRagdollFigure, KneesAndFeetCloserThanTenAlongThePelvisArePushedApart)
{
    // A collapsed figure whose frames are all degenerate, so that only the separation acts:
    // chest and shoulders at the hips' middle, each knee on its hip, elbows on the shoulders.
    struct Case {
        float apart;
        float move;
    } cases[] = {{8, 0.1f}, {10, 0.0f}, {14, 0.0f}, {4, 0.3f}, {-2, 0.4f}};
    for (const Case& c : cases) {
        ConstrainedParticleSystem s;
        for (int i = 0; i < 16; ++i)
            Put(s, i, 0, 0, 0);
        const float h = c.apart / 2;
        Put(s, 8, -h, 0, 0);
        Put(s, 9, h, 0, 0);
        Put(s, 12, -h, 0, 0);
        Put(s, 13, h, 0, 0);
        Put(s, 14, -h, -50, 0);
        Put(s, 15, h, -50, 0);
        const float right = c.apart < 0 ? -1.0f : 1.0f;  // R follows 9 − 8
        s.EnforceJointLimits();
        EXPECT_NEAR(s.particles[12].x[0], -h - right * c.move, 1e-5f) << c.apart;
        EXPECT_NEAR(s.particles[13].x[0], h + right * c.move, 1e-5f) << c.apart;
        EXPECT_NEAR(s.particles[14].x[0], -h - right * c.move, 1e-5f) << c.apart;
        EXPECT_NEAR(s.particles[15].x[0], h + right * c.move, 1e-5f) << c.apart;
        EXPECT_FLOAT_EQ(s.particles[8].x[0], -h);
    }
}

TEST_F(AnimphysRagdollFigure, AWrongWayElbowLosesAboutThirtyFivePercentPerCall)
{
    ConstrainedParticleSystem s;
    // Shoulder 3, elbow 7, chest 6, hand 11; the hand slightly on the wrong side.
    Put(s, 3, 50, 210, 0);
    Put(s, 7, 50, 150, 0);
    Put(s, 6, 20, 150, 0);
    Put(s, 11, 50, 90, -0.5f);
    float v = Triple(s, 3, 7, 6, 11);
    ASSERT_GT(v, 0.0f);
    // The step is 35 % of the violation over the summed squares of the three normals; the
    // shoulder's opposite move adds its own share, so the first-order drop is
    // 0.35 · (1 + |N1 + N2 + N3|² / D): 42 % in this pose.
    auto predicted = [&]() {
        float A[3], B[3], C[3], n1[3], n2[3], n3[3], sum[3];
        for (int k = 0; k < 3; ++k) {
            A[k] = s.particles[7].x[k] - s.particles[3].x[k];
            B[k] = s.particles[6].x[k] - s.particles[3].x[k];
            C[k] = s.particles[11].x[k] - s.particles[3].x[k];
        }
        vcross(n1, A, B);
        vcross(n2, B, C);
        vcross(n3, C, A);
        for (int k = 0; k < 3; ++k)
            sum[k] = n1[k] + n2[k] + n3[k];
        const float d = vlen2(n1) + vlen2(n2) + vlen2(n3);
        return 1.0f - 0.35f * (1.0f + vlen2(sum) / d);
    };
    for (int call = 0; call < 4; ++call) {
        const float want = predicted();
        s.EnforceCrossDotConstraint(3, 7, 6, 11);
        const float next = Triple(s, 3, 7, 6, 11);
        EXPECT_NEAR(next / v, want, 0.005f) << call;
        EXPECT_LT(next, v);
        v = next;
    }
    // The right side is left alone.
    Put(s, 11, 50, 90, 0.5f);
    const float right[3] = {50, 90, 0.5f};
    s.EnforceCrossDotConstraint(3, 7, 6, 11);
    EXPECT_EQ(vdist(s.particles[11].x, right), 0.0f);
}
