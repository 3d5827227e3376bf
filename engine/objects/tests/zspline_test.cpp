// Editor splines: point data (texts, explicit tangents, damaged and empty blocks), the tangents
// of open and closed splines, and movers walking the curves by distance past either end.
#include "engine/objects/zspline.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/sound/tests/audioeventtestsupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kvntest::SetSplineData;
using kvntest::SplineData;

class EditorSpline : public kvntest::GeomTest {
protected:
    ZEditorSpline* Make(const std::vector<std::array<float, 3>>& points, uint32_t type,
                        const std::vector<std::array<float, 3>>& tangents = {})
    {
        auto* spline = static_cast<ZEditorSpline*>(m_pRoot->CreateGeom("S", ZEditorSpline::m_OldClassInfo.m_lKey, false));
        EXPECT_TRUE(SetSplineData(*spline, SplineData(points, type, tangents)));
        return spline;
    }
};

TEST_F(EditorSpline, PointDataWithTextsAndExplicitTangents)
{
    ZEditorSpline* spline = Make({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}}, ZEditorSpline::eExplicit,
                                 {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    ASSERT_EQ(spline->m_lPointCount, 3u);
    EXPECT_STREQ(spline->GetPointPtr(2)->m_pText, "P2");
    EXPECT_EQ(spline->GetPointPtr(1)->m_lValue0, 1u);
    EXPECT_EQ(spline->GetPointPtr(1)->m_lValue1, 0x55u);
    EXPECT_EQ(spline->GetPointIndex(spline->GetPointPtr(2)), 2);
    float t[3] = {9, 9, 9};
    spline->GetTangent(t, 1, false);   // entering tangent of point 1: index 1
    EXPECT_FLOAT_EQ(t[0], 2.0f);
    spline->GetTangent(t, 2, true);    // index 4 is past the table: a leaving tangent becomes 0
    EXPECT_FLOAT_EQ(t[0], 0.0f);

    // Damaged blocks change nothing; so does an empty one.
    std::vector<unsigned char> bytes = SplineData({{0, 0, 0}, {1, 1, 1}}, ZEditorSpline::eExplicit, {{1, 1, 1}});
    bytes.pop_back();
    EXPECT_FALSE(SetSplineData(*spline, bytes));
    std::vector<unsigned char> noEnd = SplineData({{0, 0, 0}}, 1);
    noEnd.pop_back();   // the last text runs past the block
    EXPECT_FALSE(SetSplineData(*spline, noEnd));
    EXPECT_TRUE(SetSplineData(*spline, {}));
    EXPECT_EQ(spline->m_lPointCount, 3u);
    EXPECT_EQ(spline->m_lType, uint32_t(ZEditorSpline::eExplicit));

    // A copy keeps its own points and texts.
    auto* copy = static_cast<ZEditorSpline*>(m_pRoot->CreateGeom("C", ZEditorSpline::m_OldClassInfo.m_lKey, false));
    copy->CopyData(spline);
    spline->Delete();
    EXPECT_STREQ(copy->GetPointPtr(1)->m_pText, "P1");
    float u[3];
    copy->GetTangent(u, 1, true);
    EXPECT_FLOAT_EQ(u[0], 3.0f);
}

TEST_F(EditorSpline, AnOpenSplineEndsWithHalfTheNeighbourDistance)
{
    const std::array<float, 3> p0 = {0, 0, 0}, p1 = {100, 50, 0}, p2 = {300, 0, 0};
    ZEditorSpline* spline = Make({p0, p1, p2}, ZEditorSpline::eOpen);
    EXPECT_EQ(spline->GetNumPoints(), 3u);
    EXPECT_EQ(spline->NumCurves(), 2);
    ParametricCurve first, last;
    spline->GetCurve(first, 0);
    spline->GetCurve(last, 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(first.m_vC[k], (p1[k] - p0[k]) / 2, 1e-4f);
        float v[3];
        last.GetSplineVelocity(v, 1.0f);
        EXPECT_NEAR(v[k], (p2[k] - p1[k]) / 2, 1e-4f);
    }
    // The curves meet at the inner point.
    float a[3], b[3];
    first.GetSplinePos(a, 1.0f);
    last.GetSplinePos(b, 0.0f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(a[k], p1[k], 1e-3f);
        EXPECT_NEAR(b[k], p1[k], 1e-3f);
    }
}

TEST_F(EditorSpline, AClosedLoopJoinsTheLastPointToTheFirst)
{
    ZEditorSpline* spline = Make({{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}}, ZEditorSpline::eClosed);
    EXPECT_EQ(spline->GetNumPoints(), 5u);
    EXPECT_EQ(spline->NumCurves(), 4);
    EXPECT_EQ(spline->GetPointPtr(4), spline->GetPointPtr(0));
    SSplineMover mover;
    spline->MoveToPoint(mover, 3);
    EXPECT_GT(spline->MoveForward(mover, mover.curve.m_fLen - 1.0f), 0.0f);
    float p[3];
    spline->GetPos(mover, p);
    EXPECT_NEAR(p[0], 0.0f, 2.0f);
    EXPECT_NEAR(p[2], 0.0f, 2.0f);
    EXPECT_EQ(mover.iCurve, 3);
}

TEST_F(EditorSpline, MoversWalkByDistanceAndStopPastTheEnds)
{
    ZEditorSpline* spline = Make({{0, 0, 0}, {100, 0, 0}, {300, 0, 0}}, ZEditorSpline::eStraight);
    SSplineMover mover;
    spline->ResetMover(mover);
    EXPECT_NEAR(spline->MoveForward(mover, 150.0f), 150.0f, 0.5f);
    float p[3];
    spline->GetPos(mover, p);
    EXPECT_NEAR(p[0], 150.0f, 2.0f);   // arc lengths are trapezoid sums
    EXPECT_EQ(mover.iCurve, 1);
    // Backwards onto the first curve.
    EXPECT_NEAR(spline->MoveForward(mover, -100.0f), 100.0f, 0.5f);
    spline->GetPos(mover, p);
    EXPECT_NEAR(p[0], 50.0f, 2.0f);
    EXPECT_EQ(mover.iCurve, 0);
    // Past the end: the move answers the 250 it covered up to the end and leaves the mover off
    // the spline; every later move does nothing.
    EXPECT_NEAR(spline->MoveForward(mover, 1000.0f), 250.0f, 3.0f);
    EXPECT_EQ(mover.iCurve, 2);
    EXPECT_FLOAT_EQ(mover.t, 1.0f);
    EXPECT_EQ(spline->MoveForward(mover, 10.0f), 0.0f);
    EXPECT_EQ(spline->MoveForward(mover, -10.0f), 0.0f);
    EXPECT_EQ(spline->MoveForward(mover, 0.0f), 0.0f);
    // Past the start.
    spline->ResetMover(mover);
    EXPECT_EQ(spline->MoveForward(mover, -5.0f), 0.0f);
    EXPECT_EQ(mover.iCurve, -1);
}

TEST_F(EditorSpline, MoversPassCurvesOfNoLength)
{
    // The first two points coincide: the first curve has no length.
    ZEditorSpline* spline = Make({{0, 0, 0}, {0, 0, 0}, {100, 0, 0}}, ZEditorSpline::eOpen);
    SSplineMover mover;
    spline->ResetMover(mover);
    ASSERT_EQ(mover.curve.m_fLen, 0.0f);
    EXPECT_NEAR(spline->MoveForward(mover, 50.0f), 50.0f, 0.5f);
    EXPECT_EQ(mover.iCurve, 1);
    float p[3];
    spline->GetPos(mover, p);
    EXPECT_NEAR(p[0], 50.0f, 2.0f);
    // Back over it and off the start: the 50 covered up to the start.
    EXPECT_NEAR(spline->MoveForward(mover, -200.0f), 50.0f, 0.5f);
    EXPECT_EQ(mover.iCurve, -1);
}

}  // namespace
