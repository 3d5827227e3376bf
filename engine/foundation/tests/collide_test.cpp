/*
 * Checks the geometry routines in two ways: with hand-made cases whose results can be worked out
 * on paper, and with long runs of generated records that carry their expected answers. A record
 * holds the inputs, then the answers, then a flag for cases too close to a boundary to compare.
 * Flagged records are skipped, so behaviour exactly at contact is pinned only by the hand-made
 * cases.
 */
#include "engine/foundation/collide.h"
#include "engine/foundation/zmathmatrix.h"

#include "engine/foundation/tests/zmath_oracle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zmathtest::NearN;

// t is the fraction of the segment at which it reaches the box, and it is written even for some
// misses: from x = -2 with a step of 1 the face x = 0 is reached at 2 / 1 = 2, past the end, so
// the call returns false but leaves 2. The result has to be tested before t is used.
TEST(FoundationCollide, SegmentAgainstBox)
{
    struct Case {
        float start[3], seg[3];
        bool hit;
        float t;  // expected t; NAN when t must stay unwritten
    } cases[] = {
        {{0.5f, 0.5f, 0.5f}, {5, 5, 5}, true, 0.0f},       // start inside
        {{-2, 0.5f, 0.5f}, {1, 0, 0}, false, 2.0f},         // reaches the box at t = 2
        {{0.5f, 0.5f, 2}, {0, 0, 1}, false, -1.0f},         // points away
        {{-1, 0.5f, 0.5f}, {1, 0, 0}, true, 1.0f},          // ends exactly on the face
        {{-1, 2, 0.5f}, {2, 0, 0}, false, NAN},             // entry point beside the box
        {{0.5f, 3, 0.5f}, {0, -4, 0}, true, 0.5f},          // from above
        {{2, 2, 0.5f}, {-2, -2, 0}, true, 0.5f},            // through the edge, x and y tie
    };
    for (const auto& c : cases) {
        float t = 123.0f;
        bool hit = LineVS_AABB(&t, 0, 0, 0, 1, 1, 1, c.start[0], c.start[1], c.start[2], c.seg[0], c.seg[1], c.seg[2]);
        EXPECT_EQ(hit, c.hit) << c.start[0] << "," << c.start[1] << "," << c.start[2];
        if (std::isnan(c.t))
            EXPECT_EQ(t, 123.0f);
        else
            EXPECT_EQ(t, c.t);
    }
}

TEST(FoundationCollide, SegmentAgainstTriangle)
{
    const float p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, p2[3] = {0, 0, 1};  // normal (0, 1, 0)
    const float down[3] = {0, -10, 0}, up[3] = {0, 10, 0};
    const float above[3] = {0.2f, 5, 0.2f}, below[3] = {0.2f, -5, 0.2f};
    float t = 0;
    // The segment meets the front side, so accepting back faces makes no difference: 5 - 10t = 0
    // gives t = 0.5.
    for (bool back : {false, true}) {
        t = 0;
        EXPECT_TRUE(IntersectTriangleAndLine(above, down, p0, p1, p2, t, back));
        EXPECT_EQ(t, 0.5f);
    }
    EXPECT_FALSE(IntersectTriangleAndLine(below, up, p0, p1, p2, t, false));
    EXPECT_TRUE(IntersectTriangleAndLine(below, up, p0, p1, p2, t, true));
    EXPECT_EQ(t, 0.5f);
    const float outside[3] = {0.6f, 5, 0.6f};
    EXPECT_FALSE(IntersectTriangleAndLine(outside, down, p0, p1, p2, t, true));
    // t is not range-checked: a segment that stops short still reports its fraction.
    const float shortSeg[3] = {0, -1, 0};
    EXPECT_TRUE(IntersectTriangleAndLine(above, shortSeg, p0, p1, p2, t, false));
    EXPECT_EQ(t, 5.0f);

    constexpr int kCount = 5000;
    constexpr size_t kWidth = 19;
    auto recs = zmathtest::Oracle("tri", 21, kCount, kWidth);
    ASSERT_FALSE(recs.empty());
    int hits = 0;
    for (int n = 0; n < kCount; ++n) {
        // Layout: start at 0, segment at 3, corners at 6, 9 and 12, then hit, front side, t and
        // the skip flag.
        const float* r = recs.data() + n * kWidth;
        if (r[18] != 0.0f)
            continue;  // near an edge or parallel
        bool want = r[15] != 0.0f, front = r[16] != 0.0f;
        float tt = -99.0f;
        ASSERT_EQ(IntersectTriangleAndLine(r, r + 3, r + 6, r + 9, r + 12, tt, true), want) << n;
        if (want) {
            ++hits;
            // The tolerance is absolute up to |t| = 1 and grows with |t| beyond it, since t has no
            // upper limit here.
            ASSERT_NEAR(tt, r[17], 1e-4f * std::fmax(1.0f, std::fabs(r[17]))) << n;
        }
        ASSERT_EQ(IntersectTriangleAndLine(r, r + 3, r + 6, r + 9, r + 12, tt, false), want && front) << n;
    }
    // Without a floor on the hits, a sample full of misses would pass and leave t unchecked.
    EXPECT_GT(hits, 500);
}

TEST(FoundationCollide, OrientedBoxesAgreeWithSeparatingAxisReference)
{
    constexpr int kCount = 100000;
    constexpr size_t kWidth = 33;
    auto recs = zmathtest::Oracle("obb", 42, kCount, kWidth);
    ASSERT_FALSE(recs.empty());
    int compared = 0, overlaps = 0, edgeOnly = 0;
    for (int n = 0; n < kCount; ++n) {
        // Each box takes 15 floats: nine for its axes, then three each for centre and half sizes.
        // Index 30 holds the full answer, 31 the answer from the face axes alone.
        const float* r = recs.data() + n * kWidth;
        if (r[32] != 0.0f)
            continue;  // a tie on some axis
        ++compared;
        bool want = r[30] != 0.0f;
        overlaps += want;
        edgeOnly += !want && r[31] != 0.0f;  // apart only along an edge-to-edge axis
        ASSERT_EQ(rectBoxColi(r, r + 9, r + 12, r + 15, r + 24, r + 27), want) << n;
        ASSERT_EQ(rectBoxColi2(r, r + 9, r + 12, r + 15, r + 24, r + 27), r[31] != 0.0f) << n;
    }
    EXPECT_GT(compared, 99000);
    EXPECT_GT(overlaps, 30000);
    EXPECT_LT(overlaps, 70000);
    EXPECT_GT(edgeOnly, 1000);  // the face-only test reports these as overlapping
}

TEST(FoundationCollide, TouchingBoxes)
{
    float m[9];
    mreset(m);
    const float h[3] = {1, 1, 1}, ca[3] = {0, 0, 0};
    const float touching[3] = {2, 0, 0}, apart[3] = {2.1f, 0, 0};
    // The centres are exactly 1 + 1 = 2 apart: the full test counts contact as overlap, the
    // face-only test does not. The generated records leave out ties, so this difference is held
    // only here.
    EXPECT_TRUE(rectBoxColi(m, ca, h, m, touching, h));
    EXPECT_FALSE(rectBoxColi2(m, ca, h, m, touching, h));
    EXPECT_FALSE(rectBoxColi(m, ca, h, m, apart, h));
    EXPECT_FALSE(rectBoxColi2(m, ca, h, m, apart, h));
}

TEST(FoundationCollide, TriangleAgainstOrientedBoxAgreesWithReference)
{
    constexpr int kCount = 3000;
    constexpr size_t kWidth = 26;
    auto recs = zmathtest::Oracle("tribox", 9, kCount, kWidth);
    ASSERT_FALSE(recs.empty());
    int compared = 0;
    for (int n = 0; n < kCount; ++n) {
        const float* r = recs.data() + n * kWidth;
        if (r[25] != 0.0f)
            continue;
        ++compared;
        ASSERT_EQ(TriangleAABBOverlap(r, r + 3, r + 6, r + 15, r + 18, r + 21), r[24] != 0.0f) << n;
    }
    EXPECT_GT(compared, 2900);
}

TEST(FoundationCollide, DistancesAndSolve)
{
    const float zero[3] = {0, 0, 0}, one[3] = {1, 1, 1}, p[3] = {3, 4, 0}, q[3] = {-3, 0.5f, -4};
    EXPECT_EQ(DistanceBoxAndPoint(zero, one), -1.0f);
    // Per axis only the excess over the half size counts: 3 - 1 = 2 and 4 - 1 = 3, so the distance
    // is the root of 4 + 9.
    EXPECT_EQ(DistanceBoxAndPoint(p, one), std::sqrt(13.0f));
    EXPECT_EQ(DistanceBoxAndPoint(q, one), std::sqrt(13.0f));  // y inside: x and z only
    const float side[3] = {0.5f, 3, -0.25f};
    EXPECT_EQ(DistanceBoxAndPoint(side, one), 2.0f);

    const float dir[3] = {0, 0, 1}, pt[3] = {3, 4, 7}, lp[3] = {0, 0, -2};
    // The offset from the line's point is (3, 4, 9); its part along dir, 9, drops out and leaves
    // 5.
    EXPECT_EQ(PointLineDist(pt, dir, lp), 5.0f);

    const float a[3] = {2, 0, 0}, b[3] = {0, 3, 0}, c[3] = {1, 1, 4};
    EXPECT_EQ(CalcDeterminant(a, b, c), 24.0f);

    // The second row is twice the first, so the determinant is 0. The call must then fail without
    // touching the output, which the sevens prove.
    const float singular[9] = {1, 2, 3, 2, 4, 6, 0, 1, 1};
    float out[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(Invert3x3System(out, singular));
    for (float v : out)
        EXPECT_EQ(v, 7.0f);
    const float m[9] = {2, 1, 0, -1, 3, 1, 0.5f, 0, 4};
    ASSERT_TRUE(Invert3x3System(out, m));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float s = 0;
            for (int k = 0; k < 3; ++k)
                s += m[i * 3 + k] * out[k * 3 + j];
            EXPECT_NEAR(s, i == j ? 1.0f : 0.0f, 1e-6f);
        }
    float same[9];
    for (int i = 0; i < 9; ++i)
        same[i] = m[i];
    // Source and destination are one array, so no input may be read after it has been overwritten;
    // the result has to match the separate-array one exactly.
    ASSERT_TRUE(Invert3x3System(same, same));  // in place
    EXPECT_TRUE(NearN(same, out, 9, 0.0f));
}

TEST(FoundationCollide, SphereTests)
{
    const float in[3] = {0, 0.5f, 0}, far[3] = {0, 5, 0}, far2[3] = {5, 5, 0};
    EXPECT_TRUE(LnSphColl(in, far));
    EXPECT_FALSE(LnSphColl(far, far2));
    const float a[3] = {-5, 0.5f, 0}, b[3] = {5, 0.5f, 0};
    EXPECT_TRUE(LnSphColl(a, b));
    const float bShort[3] = {-2, 0.5f, 0};  // stops before the sphere
    EXPECT_FALSE(LnSphColl(a, bShort));
    EXPECT_FALSE(LnSphColl(b, far2));  // closest point behind the start

    float m[9];
    mreset(m);
    const float c[3] = {0, 0, 0};
    for (float y : {-0.9f, -1.1f}) {
        const float p0[3] = {-10, y, -10}, p1[3] = {0, y, 10}, p2[3] = {10, y, -10};
        EXPECT_EQ(PolySphColl(c, m, p0, p1, p2), y > -1.0f) << y;
    }
    // This triangle lies in a plane through the centre but more than 5 away from it, so the plane
    // distance alone must not decide a hit.
    const float q0[3] = {5, 0, 5}, q1[3] = {6, 0, 5}, q2[3] = {5, 0, 6};
    EXPECT_FALSE(PolySphColl(c, m, q0, q1, q2));
    // The matrix maps the sphere to the unit sphere: halving every row doubles its radius.
    float big[9];
    for (int i = 0; i < 9; ++i)
        big[i] = m[i] * 0.5f;
    const float r0[3] = {-10, -1.5f, -10}, r1[3] = {0, -1.5f, 10}, r2[3] = {10, -1.5f, -10};
    EXPECT_FALSE(PolySphColl(c, m, r0, r1, r2));
    EXPECT_TRUE(PolySphColl(c, big, r0, r1, r2));
    // An edge crossing the sphere is found before the plane test.
    const float e0[3] = {-3, 0, 0.5f}, e1[3] = {3, 0, 0.5f}, e2[3] = {0, 5, 5};
    EXPECT_TRUE(PolySphColl(c, m, e0, e1, e2));
}

TEST(FoundationCollide, InsideTest)
{
    const float tri[9] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float n[3] = {0, 1, 0};
    const float onEdge[3] = {0.5f, 0, 0}, inside[3] = {0.2f, 7, 0.2f}, out[3] = {0.6f, 0, 0.6f};
    EXPECT_TRUE(CheckCutInside(tri, n, onEdge));
    EXPECT_TRUE(CheckCutInside(tri, n, inside));  // seen along the normal, y does not count
    EXPECT_FALSE(CheckCutInside(tri, n, out));
    // x + z = 1.0001 passes the sloping edge by 0.0001, just under 2^-13, which is about 0.000122.
    const float slightly[3] = {0.50005f, 0, 0.50005f};  // within the 2^-13 tolerance
    EXPECT_TRUE(CheckCutInside(tri, n, slightly));
    // The same triangle in the x-y plane, seen along z, and in the y-z plane, seen along x.
    const float triZ[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float nz[3] = {0, 0, -1}, pz[3] = {0.3f, 0.3f, 9}, qz[3] = {0.8f, 0.3f, 0};
    EXPECT_TRUE(CheckCutInside(triZ, nz, pz));
    EXPECT_FALSE(CheckCutInside(triZ, nz, qz));
    const float triX[9] = {0, 0, 0, 0, 1, 0, 0, 0, 1};
    // This normal has length 2 and points against the winding rule that the other two triangles
    // follow; neither changes the answers.
    const float nx[3] = {2, 0, 0}, px[3] = {-4, 0.3f, 0.3f}, qx[3] = {0, 0.3f, 0.8f};
    EXPECT_TRUE(CheckCutInside(triX, nx, px));
    EXPECT_FALSE(CheckCutInside(triX, nx, qx));
}

// Shoelace sum in the x-z plane. The modulo joins the last corner to the first, the absolute value
// makes the winding irrelevant, and an empty polygon gives 0. The unit square sums to 2, hence
// area 1.
double AreaXZ(const float* v, int n)
{
    double s = 0;
    for (int i = 0; i < n; ++i) {
        const float* a = v + i * 3;
        const float* b = v + ((i + 1) % n) * 3;
        s += double(a[0]) * b[2] - double(b[0]) * a[2];
    }
    return std::fabs(s) / 2;
}

TEST(FoundationCollide, PlanesAndPolygons)
{
    const float tri[9] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The plane keeps x <= 0.5: the corner at x = 1 is cut off and replaced by two points on its
    // edges, so three corners become four.
    const float pp[3] = {0.5f, 0, 0}, pn[3] = {-1, 0, 0};
    float out[64 * 3];
    ASSERT_EQ(ClipFace(out, pp, pn, tri, 3), 4);
    const float want[12] = {0, 0, 0, 0.5f, 0, 0, 0.5f, 0, 0.5f, 0, 0, 1};
    EXPECT_TRUE(NearN(out, want, 12, 0.0f));
    EXPECT_EQ(ClipFace(out, pp, pn, tri, 0), 0);
    const float away[3] = {5, 0, 0};
    EXPECT_EQ(ClipFace(out, away, pn, tri, 3), 3);  // wholly on the positive side

    // The unit square in the x-z plane, wound so that its engine normal is (0, 1, 0).
    const float sq[12] = {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1};
    const float up[3] = {0, 1, 0}, down[3] = {0, -1, 0};
    const float bigTri[9] = {-1, 0, -1, 4, 0, -1, -1, 0, 4};
    int n = MakeInclusivePolygon(out, sq, 4, bigTri, 3, up);
    ASSERT_EQ(n, 4);
    EXPECT_NEAR(AreaXZ(out, n), 1.0, 1e-5);
    const float cornerTri[9] = {0.5f, 0, 0.5f, 2, 0, 0.5f, 0.5f, 0, 2};
    // The sloping edge x + z = 2.5 passes outside the square's far corner (1, 1), so the overlap
    // is the square from 0.5 to 1 with area 0.25.
    n = MakeInclusivePolygon(out, sq, 4, cornerTri, 3, up);
    ASSERT_EQ(n, 4);
    EXPECT_NEAR(AreaXZ(out, n), 0.25, 1e-5);
    // The normal has to match the winding; with it reversed, the same two polygons yield nothing.
    EXPECT_EQ(MakeInclusivePolygon(out, sq, 4, cornerTri, 3, down), 0);
    const float outsideTri[9] = {3, 0, 3, 4, 0, 3, 3, 0, 4};
    EXPECT_EQ(MakeInclusivePolygon(out, sq, 4, outsideTri, 3, up), 0);
    EXPECT_EQ(MakeInclusivePolygon(out, sq, 0, cornerTri, 3, up), 0);

    float o[3];
    const float lp[3] = {1, 5, 1}, ld[3] = {0, -2, 0}, p0[3] = {0, 1, 0};
    ClipLinePlane(o, p0, up, lp, ld);
    EXPECT_EQ(o[1], 1.0f);
    EXPECT_EQ(o[0], 1.0f);
    const float flat[3] = {1, 0, 0};
    ClipLinePlane(o, p0, up, lp, flat);
    // The line runs parallel to the plane, so there is no intersection; the components are set to
    // 1e38 as a marker that callers have to test for.
    EXPECT_EQ(o[0], 1e38f);
    EXPECT_EQ(o[2], 1e38f);
}

TEST(FoundationCollide, PlaneSetsAndBoxHelpers)
{
    const float pts[3] = {1, 0, 0}, nrm[3] = {1, 0, 0};
    const float beyond[6] = {1, 0, 0, 2, 5, 5}, across[6] = {0.5f, 0, 0, 2, 0, 0};
    // A point is inside a plane only when strictly behind it: x = 1 lies on the plane and already
    // counts as outside, x = 0.5 is inside. With no planes nothing is excluded, and with no points
    // nothing can be inside.
    EXPECT_FALSE(BoxColi(pts, nrm, 1, beyond, 2));
    EXPECT_TRUE(BoxColi(pts, nrm, 1, across, 2));
    EXPECT_TRUE(BoxColi(pts, nrm, 0, beyond, 2));
    EXPECT_FALSE(BoxColi(pts, nrm, 1, beyond, 0));

    // Scaled axes stored as usual: z row first, x row last.
    const float axes[9] = {0, 0, 3, 0, 2, 0, 1, 0, 0};
    const float c[3] = {10, 20, 30};
    float norms[18], verts[18], corners[24];
    GetNorms(norms, axes);
    // The six normals are the three axes in stored order followed by their negatives, so index 11
    // is the z of the fourth, -3, and index 15 the x of the sixth, -1.
    EXPECT_EQ(norms[2], 3.0f);
    EXPECT_EQ(norms[11], -3.0f);
    EXPECT_EQ(norms[15], -1.0f);
    GetNormVerts(verts, norms, c);
    // Each point is the centre plus one normal: 30 + 3 = 33 for the first, 10 - 1 = 9 for the
    // last.
    EXPECT_EQ(verts[2], 33.0f);
    EXPECT_EQ(verts[15], 9.0f);
    GetCorners(corners, axes, c);
    const float want[24] = {11, 22, 33, 11, 22, 27, 11, 18, 27, 11, 18, 33,
                            9,  22, 33, 9,  22, 27, 9,  18, 27, 9,  18, 33};
    EXPECT_TRUE(NearN(corners, want, 24, 0.0f));

    COLI coli;
    EXPECT_EQ(coli.m_fFraction, 1.0f);
    EXPECT_EQ(coli.m_rGeom, 0u);
    EXPECT_EQ(coli.m_bAcceptBackFaces, 1);
}

}  // namespace
