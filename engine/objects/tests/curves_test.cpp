// Parametric curves, chains of them and shapes: lengths against a double-precision numpy
// oracle, walking by arc length, nearest points, subdivision of a Bezier polygon, and shapes
// built from a spline prim (positions, equal parameter shares, closest samples, shared curves).
#include "engine/objects/basicshape.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/parametriccurve.h"
#include "engine/objects/pathfinders.h"
#include "engine/objects/zshape.h"
#include "engine/objects/tests/shapetestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using kvntest::ShapeTest;

// Control points evenly spaced on the x axis: the curve is the straight chord from 0 to 3, so its
// length is exactly 3.
const float kLine[4][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};

TEST(ParametricCurveMath, CollinearPointsGiveTheChordAndTwoEnds)
{
    ParametricCurve curve;
    curve.DefineBezier(kLine[0], kLine[1], kLine[2], kLine[3], 0.1f);
    EXPECT_NEAR(curve.m_fLen, 3.0f, 1e-4f);
    float out[16 * 3];
    // RecSub returns the number of points written, three floats each. A flat polygon needs no
    // split, so only the ends come out: out[0] is the x of the first and out[3] the x of the
    // second.
    ASSERT_EQ(curve.RecSub(out, kLine[0], kLine[1], kLine[2], kLine[3], 0.01f, 16), 2);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[3], 3.0f);
    // A bent polygon is split, never into more points than asked for.
    const float bent[4][3] = {{0, 0, 0}, {0, 100, 0}, {100, 100, 0}, {100, 0, 0}};
    const int n = curve.RecSub(out, bent[0], bent[1], bent[2], bent[3], 0.01f, 16);
    EXPECT_GT(n, 4);
    EXPECT_LE(n, 16);
    // Even when the limit of 16 points constrains the splitting, the last point written is the
    // curve's end, here x = 100.
    EXPECT_EQ(out[3 * (n - 1)], 100.0f);
    EXPECT_EQ(curve.RecSub(out, bent[0], bent[1], bent[2], bent[3], 0.01f, 0), 0);
    // Steps that are not above 0 are refused instead of looping.
    EXPECT_EQ(curve.CalcLen(0.0f), 0.0f);
    EXPECT_EQ(curve.CalcLen(-0.5f), 0.0f);
    float length = 0.0f;
    EXPECT_EQ(curve.ToSplineTimeFrom(0.5f, 0.0f, 0.0f, length, 0.0f), 0.0f);
}

TEST(ParametricCurveMath, RandomBezierLengthsAgreeWithFineQuadrature)
{
    constexpr int kCount = 200;
    kvntest::TempDir dir;
    const std::string path = dir / "curves.bin";
    auto r = kvntest::RunPython({kvntest::FixturePath("curve_oracle.py"), std::to_string(kCount), path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string bytes;
    ASSERT_TRUE(kvntest::ReadFile(path, &bytes));
    // Each record is 13 floats, 52 bytes: four control points of three floats, then the reference
    // length at index 12.
    ASSERT_EQ(bytes.size(), size_t(kCount) * 13 * 4);
    for (int i = 0; i < kCount; ++i) {
        float rec[13];
        std::memcpy(rec, bytes.data() + size_t(i) * 52, 52);
        ParametricCurve curve;
        curve.DefineBezier(rec, rec + 3, rec + 6, rec + 9, 0.1f);
        // The tolerance is 3 percent of the reference length, so short and long random curves are
        // held to the same relative accuracy.
        EXPECT_NEAR(curve.m_fLen, rec[12], rec[12] * 0.03f) << i;
        float p[3];
        curve.GetSplinePos(p, 1.0f);
        EXPECT_NEAR(p[0], rec[9], 1e-2f) << i;
    }
}

TEST(ParametricCurveMath, WalkingByLengthAndNearestPoints)
{
    ParametricCurve curve;
    const float p0[3] = {0, 0, 0}, p1[3] = {100, 0, 0}, t0[3] = {100, 0, 0};
    // Both tangents equal p1 - p0, which makes the Hermite curve a straight line at constant
    // speed. Parameter and share of the length then agree, so a quarter of the way is t = 0.25 and
    // 25 units.
    curve.DefineHermite(p0, p1, t0, t0, 0.1f);
    ASSERT_NEAR(curve.m_fLen, 100.0f, 1e-2f);
    float length = 0.0f;
    // The first argument is the wanted share of the length; the next two say where the walk
    // starts, as a share and its curve parameter. Later calls pass the previous share and t along
    // with the same length variable, so the walk resumes from there, forwards or backwards.
    float t = curve.ToSplineTimeFrom(0.25f, 0.0f, 0.0f, length, 0.01f);
    EXPECT_NEAR(t, 0.25f, 1e-3f);
    EXPECT_FLOAT_EQ(length, 25.0f);
    // Past the end: 1 with the whole length.
    t = curve.ToSplineTimeFrom(3.0f, 0.25f, t, length, 0.01f);
    EXPECT_EQ(t, 1.0f);
    EXPECT_EQ(length, curve.m_fLen);
    // And back.
    t = curve.ToSplineTimeFrom(0.5f, 1.0f, t, length, 0.01f);
    EXPECT_NEAR(t, 0.5f, 1e-3f);

    const float pos[3] = {30, 40, 0};
    float out[3];
    // The point (30, 40, 0) is nearest to (30, 0, 0), at distance 40. The last argument is the
    // number of halvings of the search range.
    EXPECT_NEAR(curve.GetClosestPoint(pos, 0.0f, out, 20), 40.0f, 1e-2f);
    EXPECT_NEAR(out[0], 30.0f, 1e-2f);
    curve.GetClosestPoint(pos, 0.0f, out, 0);   // no halving: the middle
    EXPECT_NEAR(out[0], 50.0f, 1e-3f);
}

TEST(ParametricCurveMath, ChainsShareTheParameterEquallyAndSaveNothing)
{
    // Two straight curves of 10 and 300 units.
    const float points[7][3] = {{0, 0, 0}, {3, 0, 0}, {7, 0, 0}, {10, 0, 0}, {110, 0, 0}, {210, 0, 0}, {310, 0, 0}};
    ParametricCurve curves[2];
    BasicShape shape;
    // Neighbouring curves share a control point, so two curves need 3 * 2 + 1 = 7 points; the
    // joint is points[3] at x = 10.
    shape.DefineBezierSpline(curves, &points[0][0], 2, 0.1f);
    EXPECT_NEAR(shape.GetLen(), 310.0f, 0.05f);
    EXPECT_NEAR(shape.m_fShortestLen, 10.0f, 0.02f);
    EXPECT_FALSE(shape.IsNormalized());
    float p[3];
    // Each curve owns half of the parameter range whatever its length. So 0.5 is the joint at x =
    // 10, not the middle of the 310 units, and 0.25 is the middle of the short curve, x = 5.
    shape.GetSplinePos(p, 0.5f);
    EXPECT_NEAR(p[0], 10.0f, 1e-3f);
    shape.GetSplinePos(p, 0.25f);
    EXPECT_NEAR(p[0], 5.0f, 0.1f);
    shape.GetSplinePos(p, 1.0f);
    EXPECT_NEAR(p[0], 310.0f, 1e-3f);
    // Both succeed with a null stream, since a chain writes and reads nothing of its own.
    EXPECT_TRUE(shape.Save(nullptr));
    EXPECT_TRUE(shape.Load(nullptr));
    // No curves: nothing but the pointers is kept, and the length is 0.
    BasicShape none;
    none.DefineBezierSpline(nullptr, &points[0][0], 2, 0.1f);
    EXPECT_EQ(none.GetLen(), 0.0f);
    EXPECT_TRUE(none.IsNormalized());
}

TEST_F(ShapeTest, KnotsBecomeCurvesThatCopiesShare)
{
    ZSHAPE* shape = Make(m_lLine);
    ASSERT_EQ(shape->m_Shape.NumCurves(), 2u);
    EXPECT_NEAR(shape->m_Shape.GetLen(), 400.0f, 0.1f);
    float p[3];
    shape->GetSplinePosRoot(p, 0.5f);
    EXPECT_NEAR(p[0], 100.0f, 1e-3f);
    float local = -1.0f;
    // The second curve covers parameters 0.5 to 1, so 0.75 falls in it with a local value of (0.75
    // - 0.5) / 0.5 = 0.5. A segment is named by the vertex it starts from.
    EXPECT_EQ(shape->GetSegment(0.75f, &local), shape->GetVertices() + 1);
    EXPECT_NEAR(local, 0.5f, 1e-6f);
    EXPECT_EQ(shape->GetSegmentStartTime(shape->GetVertices() + 1), 0.5f);
    const float nearHandle[3] = {290, 0, 0};
    // x = 290 is closer to the end at 400 than to the knot at 100, yet the answer is 0.5, the
    // parameter of the knot at 100. Plain distance to the knots does not decide it.
    EXPECT_EQ(shape->GetTimeFromPos(nearHandle, nullptr), 0.5f);
    float out[3];
    const float above[3] = {50, 30, 0};
    EXPECT_NEAR(shape->GetDistToSegment(out, shape->GetVertices(), above), 30.0f, 0.5f);

    ZSHAPE* copy = Make(m_lEmpty, "Copy");
    copy->CopyData(shape);
    EXPECT_EQ(copy->m_pCurveBlock, shape->m_pCurveBlock);
    EXPECT_EQ(copy->m_pCurveBlock->m_lRefCount, 2u);
    // The curve block is reference counted: deleting the first owner must leave the curves alive
    // for the copy, which is evaluated right after.
    shape->Delete();
    copy->GetSplinePosRoot(p, 1.0f);
    EXPECT_NEAR(p[0], 400.0f, 1e-3f);

    // No knots, or knots that do not fit: no curves and length 0.
    EXPECT_EQ(Make(m_lEmpty, "E")->m_Shape.GetLen(), 0.0f);
    EXPECT_EQ(Make(m_lShort, "S")->m_Shape.NumCurves(), 0u);
}

TEST_F(ShapeTest, ClosestSamplesAndOffsetsAlongTheShape)
{
    ZSHAPE* shape = Make(m_lLine);
    // Samples 0, 0.25, 0.5, 0.75, 1 only: world x 0, 50, 100, 250, 400.
    const float cases[][2] = {{60, 0.25f}, {130, 0.5f}, {200, 0.75f}, {390, 1.0f}, {-5, 0.0f}};
    for (const auto& c : cases) {
        // For example x = 130 is 30 from the sample at 100 and 120 from the one at 250, giving
        // 0.5; x = 200 is 100 from the first and 50 from the second, giving 0.75.
        const float pos[3] = {c[0], 0, 0};
        EXPECT_EQ(shape->GetClosestPoint(pos, 0.25f), c[1]) << c[0];
    }
    const float pos[3] = {400, 0, 0};
    // The position is the far end of the shape, where a usable step would answer 1. A step of zero
    // or less answers 0 instead.
    EXPECT_EQ(shape->GetClosestPoint(pos, 0.0f), 0.0f);
    EXPECT_EQ(shape->GetClosestPoint(pos, -2.0f), 0.0f);

    float p[3], v[3];
    const float ahead[3] = {30, 0, 0};
    // Parameter 0.5 is the knot at x = 100. An offset of 30 ahead ends in the second curve at 130,
    // and 30 behind crosses into the first at 70.
    const float t = shape->GetSplinePosVelocity(p, v, 0.5f, ahead);
    EXPECT_GT(t, 0.5f);
    EXPECT_NEAR(p[0], 130.0f, 0.2f);
    const float behind[3] = {-30, 0, 0};
    shape->GetSplinePosVelocity(p, v, 0.5f, behind);
    EXPECT_NEAR(p[0], 70.0f, 0.2f);
    const float far[3] = {5000, 0, 0};
    // An offset beyond the end stops at parameter 1.
    EXPECT_EQ(shape->GetSplinePosVelocity(p, v, 0.5f, far), 1.0f);
}

TEST_F(ShapeTest, AShapeWithoutKnotsAnswersItsOriginAndAFinderOnItStaysThere)
{
    ZSHAPE* shape = Make(m_lEmpty, "E");
    float turn[9];
    const float along[3] = {1, 0, 0}, at[3] = {100, 0, 50};
    createmat(turn, along, nullptr);
    // The shape is turned and moved away from the origin, so an answer left in local space, or
    // transformed twice, would differ from the expected place.
    shape->m_pBaseGeom->SetRootTM(turn, at);
    // Filled with 7 so that outputs left unwritten would fail the checks.
    float p[3] = {7, 7, 7}, v[3] = {7, 7, 7};
    shape->GetSplinePosVelocityRoot(p, v, 0.5f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(p[k], at[k], 1e-4f) << k;
        EXPECT_EQ(v[k], 0.0f) << k;
    }
    // Every step of a finder on it answers the same place instead of carrying the last answer
    // through the shape's transform again.
    SplinePathFinder finder;
    finder.SetSpline(shape);
    for (int i = 0; i < 3; ++i) {
        finder.NextPos(40.0f);
        EXPECT_FALSE(finder.Turning());
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(finder.m_vPos[k], at[k], 1e-4f) << i << " " << k;
    }
    EXPECT_EQ(finder.DistToDest(), 0.0f);
}

}  // namespace
