// The particle physics' geometry functions: agreement with a double-precision numpy oracle on
// random inputs away from the decision thresholds, and the threshold and degenerate cases.
#include "engine/animphys/physgeom.h"
#include "engine/foundation/boxfaces.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/zmathvector.h"
#include "engine/foundation/tests/zmath_oracle.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kOracleCount = 10000;

// A cached triangle record made as the triangle cache makes it.
SFastBoxColiTri MakeTri(const float* p0, const float* p1, const float* p2)
{
    SFastBoxColiTri tri;
    std::memset(&tri, 0, sizeof(tri));
    float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    float n[3];
    vcross(n, e2, e1);
    vnorm(n);
    float rows[9] = {e1[0], e1[1], e1[2], e2[0], e2[1], e2[2], n[0], n[1], n[2]};
    EXPECT_TRUE(Invert3x3System(tri.m_mInverse, rows));
    std::memcpy(tri.m_vNormal, n, 12);
    std::memcpy(tri.m_vP0, p0, 12);
    std::memcpy(tri.m_vP1, p1, 12);
    std::memcpy(tri.m_vP2, p2, 12);
    float a[3];
    float b[3];
    vcross(a, n, e1);
    vcross(b, e2, n);
    vnorm(a);
    vnorm(b);
    float c[3] = {-(a[0] + b[0]), -(a[1] + b[1]), -(a[2] + b[2])};
    vnorm(c);
    std::memcpy(tri.m_vCorner, c, 12);
    std::memcpy(tri.m_vEdgeA, a, 12);
    std::memcpy(tri.m_vEdgeB, b, 12);
    return tri;
}

class AnimphysPhysGeom : public ::testing::Test {
protected:
    kvntest::TestSysInterface m_System;
};

// The records of tests/fixtures/physgeom_oracle.py for a mode (empty, with a failure, when the
// oracle fails).
std::vector<float> Oracle(const std::string& mode, size_t width)
{
    kvntest::TempDir dir;
    const std::string path = dir / (mode + ".bin");
    auto r = kvntest::RunPython(
        {kvntest::FixturePath("physgeom_oracle.py"), mode, "36", std::to_string(kOracleCount), path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string bytes;
    if (r.exitCode != 0 || !kvntest::ReadFile(path, &bytes) || bytes.size() != size_t(kOracleCount) * width * 4)
        return {};
    std::vector<float> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
}

// Calls check(record) on every usable record of a mode; most records must be usable.
template <class F>
void ForUsable(const char* mode, size_t width, F check)
{
    const std::vector<float> recs = Oracle(mode, width);
    ASSERT_EQ(recs.size(), size_t(kOracleCount) * width);
    int usable = 0;
    for (int i = 0; i < kOracleCount; ++i) {
        const float* r = &recs[size_t(i) * width];
        if (r[width - 1] == 0.0f)
            continue;
        ++usable;
        check(r, i);
        if (::testing::Test::HasFailure())
            return;
    }
    EXPECT_GT(usable, kOracleCount * 9 / 10);
}

}  // namespace

TEST_F(AnimphysPhysGeom, FunctionsAgreeWithTheDoublePrecisionOracle)
{
    using zmathtest::NearN;
    ForUsable("solve", 17, [](const float* r, int i) {
        float x[3];
        ASSERT_EQ(Solve3x3System(r, r + 9, x), r[12] != 0.0f) << i;
        EXPECT_TRUE(NearN(x, r + 13, 3, 2e-3f)) << i;
    });
    ForUsable("line3", 25, [](const float* r, int i) {
        float out[3];
        float t = -1.0f;
        const bool hit = IntersectTriangleAndLine3(out, r, r + 3, r + 6, r + 9, &t, r[18] != 0.0f);
        ASSERT_EQ(hit, r[19] != 0.0f) << i;
        if (hit) {
            EXPECT_NEAR(t, r[20], 1e-4f) << i;
            EXPECT_TRUE(NearN(out, r + 21, 3, 1e-3f)) << i;
        }
    });
    ForUsable("sphere", 19, [](const float* r, int i) {
        float normal[3];
        float depth;
        const bool hit = IntersectTriangleAndSphere(r, r + 9, r[12], normal, &depth);
        ASSERT_EQ(hit, r[13] != 0.0f) << i;
        if (hit) {
            EXPECT_TRUE(NearN(normal, r + 14, 3, 1e-3f)) << i;
            EXPECT_NEAR(depth, r[17], 2e-3f) << i;
        }
    });
    ForUsable("capsule", 35, [](const float* r, int i) {
        SFastBoxColiTri tri;
        std::memset(&tri, 0, sizeof(tri));
        std::memcpy(tri.m_vNormal, r + 7, 12);
        std::memcpy(tri.m_vP0, r + 10, 12);
        std::memcpy(tri.m_vP1, r + 13, 12);
        std::memcpy(tri.m_vP2, r + 16, 12);
        std::memcpy(tri.m_vCorner, r + 19, 12);
        std::memcpy(tri.m_vEdgeA, r + 22, 12);
        std::memcpy(tri.m_vEdgeB, r + 25, 12);
        SCapsuleColiInfo info;
        const bool hit = CollideCapsuleAndTriangle(r, r + 3, r[6], &tri, &info);
        ASSERT_EQ(hit, r[28] != 0.0f) << i;
        if (hit) {
            EXPECT_TRUE(NearN(info.m_vNormal, r + 29, 3, 1e-3f)) << i;
            EXPECT_NEAR(info.m_fParam, r[32], 1e-3f) << i;
            EXPECT_NEAR(info.m_fDepth, r[33], 2e-3f) << i;
        }
    });
    ForUsable("lineline", 21, [](const float* r, int i) {
        float t;
        float s;
        float dist;
        float dir[3];
        const bool hit = DistLineLineVar(r, r + 3, r + 6, r + 9, &t, &s, r[12], &dist, dir);
        ASSERT_EQ(hit, r[13] != 0.0f) << i;
        if (hit) {
            EXPECT_NEAR(t, r[14], 1e-3f) << i;
            EXPECT_NEAR(s, r[15], 1e-3f) << i;
            EXPECT_NEAR(dist, r[16], 2e-3f) << i;
            EXPECT_TRUE(NearN(dir, r + 17, 3, 1e-3f)) << i;
        }
    });
    ForUsable("capsphere", 16, [](const float* r, int i) {
        float out[3];
        ASSERT_EQ(CapsuleSphereCollision(out, r, r + 3, r[6], r + 7, r[10]), r[11] != 0.0f) << i;
        EXPECT_TRUE(NearN(out, r + 12, 3, 1e-3f)) << i;
    });
}

// A floor triangle at height 0: p1 on +x, p2 on +z; its normal (p2 − p0) × (p1 − p0) is +y.
TEST_F(AnimphysPhysGeom, SegmentsCrossOnlyStrictlyInsideAndOneSidedTestsIgnoreBackFaces)
{
    const float p0[3] = {0, 0, 0};
    const float p1[3] = {100, 0, 0};
    const float p2[3] = {0, 0, 100};
    SFastBoxColiTri tri = MakeTri(p0, p1, p2);
    ASSERT_NEAR(tri.m_vNormal[1], 1.0f, 1e-6f);
    struct Case {
        float start[3], dir[3];
        bool twoSided, hit;
        float t;
    } cases[] = {
        {{10, 10, 10}, {0, -20, 0}, false, true, 0.5f},   // against the normal: a front face
        {{10, -10, 10}, {0, 20, 0}, false, false, 0.0f},  // along the normal: one-sided ignores it
        {{10, -10, 10}, {0, 20, 0}, true, true, 0.5f},
        {{10, 10, 10}, {0, -10, 0}, true, false, 0.0f},   // ends exactly on the triangle (t = 1)
        {{10, 0, 10}, {0, -10, 0}, true, false, 0.0f},    // starts on it (t = 0)
        {{90, 10, 90}, {0, -20, 0}, true, false, 0.0f},   // beside the hypotenuse
        {{10, 10, 10}, {50, 0, 0}, true, false, 0.0f},    // parallel
    };
    for (const Case& c : cases) {
        float out[3];
        float t = -1.0f;
        const bool hit = IntersectTriangleAndLine3(out, c.start, c.dir, tri.m_vP0, tri.m_mInverse, &t, c.twoSided);
        EXPECT_EQ(hit, c.hit) << c.start[0] << " " << c.start[1] << " " << c.dir[1];
        if (hit && c.hit) {
            EXPECT_NEAR(t, c.t, 1e-6f);
            EXPECT_NEAR(out[1], 0.0f, 1e-5f);
        }
    }
}

TEST_F(AnimphysPhysGeom, CapsuleEndCapsPreferTheNearerEndAndOnTiesTheSecond)
{
    const float p0[3] = {0, 0, 0};
    const float p1[3] = {100, 0, 0};
    const float p2[3] = {0, 0, 100};
    SFastBoxColiTri tri = MakeTri(p0, p1, p2);
    struct Case {
        float a[3], b[3];
        float param, depth;
    } cases[] = {
        {{10, 4, 10}, {30, 6, 10}, 0.0f, 6.0f},   // first end nearer the plane
        {{10, 6, 10}, {30, 4, 10}, 1.0f, 6.0f},   // second end nearer
        {{10, 5, 10}, {30, 5, 10}, 1.0f, 5.0f},   // the same distance: the second end
        {{10, -4, 10}, {30, -7, 10}, 0.0f, 6.0f}, // both below, the first nearer
    };
    for (const Case& c : cases) {
        SCapsuleColiInfo info;
        ASSERT_TRUE(CollideCapsuleAndTriangle(c.a, c.b, 10.0f, &tri, &info)) << c.a[1];
        EXPECT_EQ(info.m_fParam, c.param) << c.a[1];
        EXPECT_NEAR(info.m_fDepth, c.depth, 1e-5f) << c.a[1];
    }
    // Far away: rejected early; a segment through the face: parameter 1.
    SCapsuleColiInfo info;
    const float farA[3] = {300, 0, 300};
    const float farB[3] = {320, 0, 300};
    EXPECT_FALSE(CollideCapsuleAndTriangle(farA, farB, 10.0f, &tri, &info));
    const float downA[3] = {20, 10, 20};
    const float downB[3] = {20, -5, 20};
    ASSERT_TRUE(CollideCapsuleAndTriangle(downA, downB, 10.0f, &tri, &info));
    EXPECT_EQ(info.m_fParam, 1.0f);
    EXPECT_NEAR(info.m_fDepth, 15.0f, 1e-5f);
    EXPECT_NEAR(info.m_vNormal[1], -1.0f, 1e-6f);  // from the capsule (above) towards the triangle
}

TEST_F(AnimphysPhysGeom, PullingACapsuleMovesTheContactByTheDepthAndTakesOutTheInwardSpeed)
{
    struct Case {
        float s;
        float moveA, moveB;  // how far each end moves against the normal
    } cases[] = {{0.5f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        SCapsuleColiInfo info = {{0, -1, 0}, c.s, 3.0f};
        float a[3] = {0, 0, 0};
        float b[3] = {10, 0, 0};
        float va[3] = {0, 0, 0};
        float vb[3] = {0, 0, 0};
        PullTriangleCyl2(a, b, va, vb, info);
        EXPECT_NEAR(a[1], 3.0f * c.moveA, 1e-6f) << c.s;
        EXPECT_NEAR(b[1], 3.0f * c.moveB, 1e-6f) << c.s;
    }
    // Moving into the contact at parameter 0.5: the normal speed goes, the tangential speed of
    // 4 (> 1 and > 2h = 2) drops by 2.
    {
        SCapsuleColiInfo info = {{0, -1, 0}, 0.5f, 0.0f};
        float a[3] = {0, 0, 0};
        float b[3] = {10, 0, 0};
        float va[3] = {4, -1, 0};
        float vb[3] = {4, -1, 0};
        PullTriangleCyl2(a, b, va, vb, info);
        const float w[3] = {(va[0] + vb[0]) / 2, (va[1] + vb[1]) / 2, (va[2] + vb[2]) / 2};
        EXPECT_NEAR(w[1], 0.0f, 1e-6f);
        EXPECT_NEAR(w[0], 2.0f, 1e-6f);
    }
    // Moving away (h ≤ 0): positions change, velocities do not.
    {
        SCapsuleColiInfo info = {{0, -1, 0}, 0.5f, 2.0f};
        float a[3] = {0, 0, 0};
        float b[3] = {10, 0, 0};
        float va[3] = {3, 1, 0};
        float vb[3] = {3, 1, 0};
        PullTriangleCyl2(a, b, va, vb, info);
        EXPECT_NEAR(a[1], 2.0f, 1e-6f);
        EXPECT_EQ(va[0], 3.0f);
        EXPECT_EQ(vb[1], 1.0f);
    }
}

TEST_F(AnimphysPhysGeom, DistancesAndSpheresAtTheirThresholds)
{
    // Touching exactly is no overlap.
    const float a[3] = {0, 0, 0};
    const float b[3] = {10, 0, 0};
    const float touching[3] = {5, 30, 0};
    float out[3];
    EXPECT_FALSE(CapsuleSphereCollision(out, a, b, 10.0f, touching, 20.0f));
    EXPECT_EQ(out[1], 30.0f);
    const float inside[3] = {5, 25, 0};
    ASSERT_TRUE(CapsuleSphereCollision(out, a, b, 10.0f, inside, 20.0f));
    EXPECT_NEAR(out[1], 5.0f, 1e-6f);

    // Coincident points get a random unit direction, not a zero one.
    float t;
    float dist;
    float dir[3];
    const float onLine[3] = {5, 0, 0};
    ASSERT_TRUE(DistPointLineVar(onLine, a, b, &t, 1.0f, &dist, dir));
    EXPECT_NEAR(vlen(dir), 1.0f, 1e-5f);
    EXPECT_EQ(dist, 0.0f);
    // The unclamped form fails beyond the ends, the clamped one takes the end.
    const float beyond[3] = {12, 1, 0};
    EXPECT_FALSE(DistPointLineVar(beyond, a, b, &t, 10.0f, &dist, dir));
    ASSERT_TRUE(DistPointLineVar2(beyond, a, b, &t, 10.0f, &dist, dir));
    EXPECT_EQ(t, 1.0f);
    EXPECT_NEAR(dist, std::sqrt(5.0f), 1e-5f);
    // Parallel segments report nothing.
    const float q0[3] = {0, 1, 0};
    const float q1[3] = {10, 1, 0};
    float s;
    EXPECT_FALSE(DistLineLineVar(a, b, q0, q1, &t, &s, 10.0f, &dist, dir));

    // The rotation matrix turns x towards y for a quarter turn about z (engine storage order).
    const float z[3] = {0, 0, 1};
    float m[9];
    mrotaxis2(0.0f, 1.0f, z, m);
    const float x[3] = {1, 0, 0};
    float r[3];
    vmmul(r, x, m);
    float expected[3] = {m[6], m[7], m[8]};
    EXPECT_TRUE(zmathtest::NearN(r, expected, 3, 1e-6f));
    EXPECT_NEAR(m[6] * m[6] + m[7] * m[7] + m[8] * m[8], 1.0f, 1e-6f);
    EXPECT_NEAR(m[7], -1.0f, 1e-6f);

    // A singular system is refused; a projected sphere keeps only outward speed.
    const float singular[9] = {1, 0, 0, 2, 0, 0, 0, 0, 1};
    const float rhs[3] = {1, 1, 1};
    float sol[3];
    EXPECT_FALSE(Solve3x3System(singular, rhs, sol));
    const float n[3] = {0, 1, 0};
    const float pos[3] = {1, 2, 3};
    const float into[3] = {1, -1, 0};
    float p[3];
    float v[3];
    ProjectSphereOutFromPlane(p, pos, v, into, n, 15.0f);
    EXPECT_EQ(p[1], 17.0f);
    EXPECT_EQ(v[0], 0.0f);
    const float away[3] = {1, 1, 0};
    ProjectSphereOutFromPlane(p, pos, v, away, n, 15.0f);
    EXPECT_EQ(v[0], 1.0f);
}
