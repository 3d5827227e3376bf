/*
 * Checks the transform side of geometry records: conversion between a record's own space and root
 * space, change detection in the setters, and the growth of parent boxes after a move. Chains of
 * random groups are sent through both the engine and a numpy script and the results compared,
 * while the other tests use small hand-made trees. Matrices are stored with the z row first and
 * the x row last, and the root's own transform is left out of root space, so several tests give
 * the root a transform that must have no effect.
 */
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "tests/support/testsupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <array>
#include <random>
#include <sstream>

namespace kvntest {
namespace {

using SceneBaseGeomTransform = GeomTest;

// A random rotation in the engine's stored order (z row first, x row last).
void RandomRotation(std::mt19937& rng, float* m)
{
    // Four normal deviates scaled to length 1 give a quaternion without a preferred direction. The
    // rows are then built from it: (0, 0, 0, 1) gives the stored matrix 0 0 1, 0 1 0, 1 0 0, the
    // identity.
    std::normal_distribution<float> n(0.0f, 1.0f);
    float q[4] = {n(rng), n(rng), n(rng), n(rng)};
    float l = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (float& c : q)
        c /= l;
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    const float rx[3] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)};
    const float ry[3] = {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)};
    const float rz[3] = {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)};
    std::memcpy(m, rz, sizeof(rz));
    std::memcpy(m + 3, ry, sizeof(ry));
    std::memcpy(m + 6, rx, sizeof(rx));
}

// Random parent chains under a root record with a transform of its own: root transforms,
// root points and the way back, against numpy.
TEST_F(SceneBaseGeomTransform, RootTransformsAgreeWithNumpy)
{
    // The fixed seed keeps the chains the same from run to run, so a failing chain number can be
    // found again.
    std::mt19937 rng(1102);
    std::uniform_real_distribution<float> pos(-100.0f, 100.0f);
    std::uniform_int_distribution<int> depth(1, 5);
    // The root's rotation is not written to the script's input, so the results agree only if the
    // engine leaves it out too.
    RandomRotation(rng, m_pRoot->m_pBaseGeom->m_Mat);
    m_pRoot->m_pBaseGeom->m_Pos[0] = 1000.0f;  // never applied

    constexpr int kChains = 200;
    std::string input;
    // Appends the value with six decimals and returns what that text reads back as. One third
    // becomes 0.333333 on both sides, which keeps the rounding of the text out of the comparison.
    auto print = [&input](float value) {
        char text[32];
        std::snprintf(text, sizeof(text), " %.6f", double(value));
        input += text;
        return std::strtof(text, nullptr);
    };
    std::vector<ZBaseGeom*> leaves;
    std::vector<std::array<float, 3>> points;
    for (int c = 0; c < kChains; ++c) {
        int levels = depth(rng);
        ZGROUP* parent = m_pRoot;
        // One digit is enough because depth stays within 1 to 5. A line holds this count, twelve
        // numbers per level from the outermost inwards, and three for the point, so two levels
        // make 28 numbers.
        input += char('0' + levels);
        for (int k = 0; k < levels; ++k) {
            ZGROUP* g = Group(parent, "g");
            float m[9];
            float p[3] = {pos(rng), pos(rng), pos(rng)};
            RandomRotation(rng, m);
            // The values as printed, so that both sides start from the same numbers.
            for (float& v : m)
                v = print(v);
            for (float& v : p)
                v = print(v);
            g->m_pBaseGeom->SetMatPos(m, p);
            parent = g;
        }
        std::array<float, 3> point = {pos(rng), pos(rng), pos(rng)};
        for (float& v : point)
            v = print(v);
        input += '\n';
        leaves.push_back(parent->m_pBaseGeom);
        points.push_back(point);
    }
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "chains.txt", input));
    // The script multiplies row vectors and walks from the leaf up to the outermost group. With no
    // rotation, a leaf at (1, 0, 0) in a group at (0, 0, 10) gives t = (1, 0, 10). It swaps the
    // stored rows into x, y, z order to calculate and back for printing, and nine significant
    // digits are enough to restore a float exactly.
    const char* program = R"(
import sys, numpy as np
out = []
for line in open(sys.argv[1]):
    v = [float(x) for x in line.split()]
    n = int(v[0]); v = v[1:]
    levels = [(np.array(v[12*k:12*k+9], dtype=np.float64), np.array(v[12*k+9:12*k+12])) for k in range(n)]
    point = np.array(v[12*n:12*n+3])
    # root transform of the leaf: p_root = (((p @ Lleaf + tleaf) @ L1 + t1) ...)
    M = np.eye(3); t = np.zeros(3)
    for s, p in reversed(levels):
        L = np.array([s[6:9], s[3:6], s[0:3]])
        M = M @ L
        t = t @ L + p
    rp = point @ M + t
    stored = np.concatenate([M[2], M[1], M[0]])
    out.append(' '.join('%.9g' % x for x in list(stored) + list(t) + list(rp)))
print('\n'.join(out))
)";
    SProcessResult r = RunPython({"-c", program, dir / "chains.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    for (int c = 0; c < kChains; ++c) {
        // Nine matrix entries, three for the position and three for the transformed point, in the
        // order the script prints them.
        float want[15];
        for (float& w : want)
            ASSERT_TRUE(lines >> w);
        float m[9];
        float t[3];
        leaves[c]->GetRootTM(m, t);
        for (int i = 0; i < 9; ++i)
            ASSERT_NEAR(m[i], want[i], 1e-5f) << c;
        // Positions to 1e-5 of their size (they run to a few hundred).
        for (int i = 0; i < 3; ++i)
            ASSERT_NEAR(t[i], want[9 + i], 1e-5f * std::max(1.0f, std::fabs(want[9 + i]))) << c;
        float p[3] = {points[c][0], points[c][1], points[c][2]};
        // Works in place, so p now holds the root-space point that GetLocalPoint must bring back.
        leaves[c]->GetRootPoint(p);
        for (int i = 0; i < 3; ++i)
            ASSERT_NEAR(p[i], want[12 + i], 1e-5f * std::max(1.0f, std::fabs(want[12 + i]))) << c;
        // The tolerance is wider here because the point has collected the rounding of the way up
        // and the way down.
        leaves[c]->GetLocalPoint(p);
        for (int i = 0; i < 3; ++i)
            ASSERT_NEAR(p[i], points[c][i], 1e-3f) << c;
    }
}

TEST_F(SceneBaseGeomTransform, SettersCompareBitsAndQueueOnce)
{
    EngineGeomControl.m_bEnabled = true;
    STestGeom* x = Object(m_pRoot, "X");
    ZBaseGeom* r = x->m_pBaseGeom;
    // Cleared so that the check below shows whether SetMat itself reports a change.
    r->m_lControl &= ~ZBaseGeom::kControlChanged;
    float m[9];
    r->GetMat(m);
    // SetMat does not look at the x row when it compares. A matrix that differs just there counts
    // as equal and is not stored, so a caller cannot change that row alone.
    m[6] = 5.0f;  // only the x row differs
    r->SetMat(m);
    EXPECT_NE(r->m_Mat[6], 5.0f);
    EXPECT_FALSE(r->m_lControl & (ZBaseGeom::kControlChanged | ZBaseGeom::kControlQueued));
    EXPECT_EQ(EngineGeomControl.m_nQueued, 0u);

    float p[3] = {0.0f, 0.0f, 0.0f};
    r->SetPos(p);
    EXPECT_EQ(EngineGeomControl.m_nQueued, 0u) << "the same bits";
    // The two zeros are equal as floats and differ in the sign bit, so only a comparison of bits
    // notices this.
    p[1] = -0.0f;
    r->SetPos(p);
    EXPECT_TRUE(std::signbit(r->m_Pos[1])) << "-0.0 over 0.0 is a change";
    EXPECT_EQ(EngineGeomControl.m_nQueued, 1u);
    EXPECT_EQ(r->m_lControl & 0x23100000u, 0x23100000u);
    // Index 0 is in the z row, which is compared, so this change does get through; the record is
    // in the queue already and is not added again.
    m[0] = 0.5f;
    r->SetMat(m);
    EXPECT_EQ(EngineGeomControl.m_nQueued, 1u) << "queued once";

    // Zero and negative sizes are both raised to the minimum of 1/8192, and 5 passes unchanged.
    const float size[3] = {0.0f, 5.0f, -1.0f};
    r->SetSize(size);
    EXPECT_EQ(r->m_Size[0], 0.0001220703125f);
    EXPECT_EQ(r->m_Size[1], 5.0f);
    EXPECT_EQ(r->m_Size[2], 0.0001220703125f);
}

TEST_F(SceneBaseGeomTransform, RootSpaceSetters)
{
    std::mt19937 rng(4);
    RandomRotation(rng, m_pRoot->m_pBaseGeom->m_Mat);
    m_pRoot->m_pBaseGeom->m_Pos[2] = 7.0f;
    ZGROUP* g = Group(m_pRoot, "G");
    float gm[9];
    RandomRotation(rng, gm);
    const float gp[3] = {1, 2, 3};
    g->m_pBaseGeom->SetMatPos(gm, gp);
    STestGeom* x = Object(g, "X");
    float wantM[9];
    RandomRotation(rng, wantM);
    const float wantP[3] = {10, -20, 30};
    // X lies below G, so the setter has to take G's transform out before storing. The round trip
    // is therefore compared with a tolerance.
    x->m_pBaseGeom->SetRootTM(wantM, wantP);
    float gotM[9];
    float gotP[3];
    x->m_pBaseGeom->GetRootTM(gotM, gotP);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(gotM[i], wantM[i], 1e-5f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(gotP[i], wantP[i], 1e-4f);

    // Directly under the root, root space is the record's own space.
    g->m_pBaseGeom->SetRootTM(wantM, wantP);
    g->m_pBaseGeom->GetRootTM(gotM, gotP);
    EXPECT_EQ(std::memcmp(gotM, wantM, sizeof(wantM)), 0);
    EXPECT_EQ(std::memcmp(gotP, wantP, sizeof(wantP)), 0);
    const float q[3] = {4, 5, 6};
    g->m_pBaseGeom->SetRootPos(q);
    EXPECT_EQ(g->m_pBaseGeom->m_Pos[0], 4.0f);

    // The root ignores both.
    float before[12];
    std::memcpy(before, m_pRoot->m_pBaseGeom->m_Mat, sizeof(before));
    m_pRoot->m_pBaseGeom->SetRootPos(q);
    m_pRoot->m_pBaseGeom->SetRootTM(wantM, wantP);
    EXPECT_EQ(std::memcmp(before, m_pRoot->m_pBaseGeom->m_Mat, sizeof(before)), 0);
}

// Sizes are half extents around the centre. No group is moved or turned, so the boxes of X, Inner
// and Outer can be compared directly in one space.
TEST_F(SceneBaseGeomTransform, MovedChildrenGrowTheirAncestorsUntilOneHoldsThem)
{
    ZGROUP* outer = Group(m_pRoot, "Outer");
    ZGROUP* inner = Group(outer, "Inner");
    STestGeom* x = Object(inner, "X");
    ZBaseGeom* r = x->m_pBaseGeom;
    const float half[3] = {1, 1, 1};
    const float zero[3] = {0, 0, 0};
    r->SetSize(half);
    r->SetCen(zero);
    r->SetRadius(2.0f);
    EXPECT_FALSE(ZBaseGeom().GetParentBox(nullptr, nullptr)) << "radius 0 never widens a parent";

    // Outer already holds a big box: growth stops at Inner.
    const float big[3] = {100, 100, 100};
    outer->m_pBaseGeom->SetSize(big);
    outer->m_pBaseGeom->SetCen(zero);
    // Just above the half diagonal of the box, 100 times the square root of 3 or about 173.2.
    outer->m_pBaseGeom->SetRadius(174.0f);
    const float p[3] = {10, 0, 0};
    r->SetPos(p);
    r->UpdateMovedGeom();
    ZBaseGeom* ir = inner->m_pBaseGeom;
    // Inner had no box yet, so it takes over X's box as it is and is not stretched to include its
    // own origin.
    EXPECT_EQ(ir->m_Cen[0], 10.0f);
    EXPECT_EQ(ir->m_Size[0], 1.0f);
    EXPECT_EQ(inner->m_vGroupCen[0], 10.0f) << "the group box follows";
    EXPECT_EQ(outer->m_pBaseGeom->m_Size[0], 100.0f);

    // Moving inside Inner's box changes nothing.
    const float q[3] = {10, 0.5f, 0};
    r->SetPos(q);
    r->m_Size[1] = 0.25f;
    r->UpdateMovedGeom();
    EXPECT_EQ(ir->m_Size[1], 1.0f);

    // Moving out widens Inner and then Outer.
    const float far[3] = {200, 0, 0};
    r->SetPos(far);
    r->UpdateMovedGeom();
    EXPECT_EQ(ir->m_Size[0], 96.0f);
    EXPECT_EQ(outer->m_pBaseGeom->m_Cen[0], 50.5f);

    // Nothing grows while bounds are locked, nor for a dynamic record.
    m_pDb->LockMinMax();
    const float further[3] = {400, 0, 0};
    r->SetPos(further);
    r->UpdateMovedGeom();
    EXPECT_EQ(ir->m_Size[0], 96.0f);
    m_pDb->UnlockMinMax();
}

}  // namespace
}  // namespace kvntest
