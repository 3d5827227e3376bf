// Path finders of vehicles: a shape followed by its curve parameter in either direction, an
// editor spline followed by distance, and straight lines, with their look-ahead queries and
// their saved records.
#include "engine/objects/pathfinders.h"
#include "engine/objects/tests/shapetestsupport.h"
#include "engine/sound/tests/audioeventtestsupport.h"
#include "engine/scene/tests/propstreamsupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kvntest::ShapeTest;

TEST_F(ShapeTest, SplineFinderFollowsTheShapeBothWays)
{
    // The expected 400 units is the length of this line, which runs along x. The step size checked
    // below is 25 units turned into a curve parameter: 25 / 400 = 0.0625.
    ZSHAPE* shape = Make(m_lLine);
    SplinePathFinder finder;
    float none[3] = {1, 2, 3};
    finder.GetPathDir(none, 50.0f);   // no shape: zeros
    EXPECT_EQ(none[0], 0.0f);
    finder.SetSpline(shape);
    EXPECT_TRUE(finder.IsSpline());
    EXPECT_NEAR(finder.TotalPathLength(), 400.0f, 0.1f);
    EXPECT_NEAR(finder.m_fFindClosestStepSize, 25.0f / 400.0f, 1e-4f);
    float end[3];
    finder.SplineEnd(end);
    EXPECT_NEAR(end[0], 400.0f, 1e-3f);
    EXPECT_NEAR(finder.m_vDir[0], 1.0f, 1e-5f);

    // From near the end back to the start: direction factor -1.
    const float from[3] = {390, 0, 0}, to[3] = {10, 0, 0};
    // The path runs from x = 390 to x = 10, against the rising parameter, so the factor is -1 and
    // the travel direction is -x.
    finder.StartNewPath(from, to);
    EXPECT_EQ(finder.m_fDirFactor, -1.0f);
    EXPECT_NEAR(finder.m_vDir[0], -1.0f, 1e-5f);
    EXPECT_GT(finder.DistToDest(), 300.0f);
    const float before = finder.DistToDest();
    finder.NextPos(40.0f);
    EXPECT_NEAR(finder.DistToDest(), before - 40.0f, 1e-2f);
    EXPECT_LT(finder.m_vPos[0], 400.0f);
    EXPECT_FALSE(finder.Turning());
    EXPECT_EQ(finder.PosToPct(from), -1.0f);
    // The distance falls by 40 a step, so about ten steps arrive. The limit of 100 makes a finder
    // that never arrives fail the check below instead of looping forever, and the last step may
    // overshoot, hence "at most 0".
    for (int i = 0; i < 100 && finder.DistToDest() > 0.0f; ++i)
        finder.NextPos(40.0f);
    EXPECT_LE(finder.DistToDest(), 0.0f);
}

TEST(PathFinders, StraightLinesAndTheirShortestForm)
{
    StraitLinePathFinder finder;
    EXPECT_EQ(finder.m_vDir[0], 1.0f);
    finder.NextPos(10.0f);   // no path yet: nothing moves
    EXPECT_EQ(finder.m_vPos[0], 0.0f);
    const float from[3] = {0, 0, 0}, to[3] = {0, 0, 100};
    finder.StartNewPath(from, to);
    EXPECT_EQ(finder.TotalPathLength(), 100.0f);
    EXPECT_EQ(finder.m_vDir[2], 1.0f);
    finder.NextPos(30.0f);
    EXPECT_FLOAT_EQ(finder.m_vPos[2], 30.0f);
    EXPECT_FLOAT_EQ(finder.DistToDest(), 70.0f);
    float ahead[3];
    // The query looks ahead from z = 30, so 500 more would be 530; the answer is held at the end,
    // 100.
    finder.GetPathPos(ahead, 500.0f);   // no farther than the destination
    EXPECT_FLOAT_EQ(ahead[2], 100.0f);
    finder.NextPos(500.0f);
    EXPECT_EQ(finder.m_fPctPos, 1.0f);
    // A path from a point to itself has no direction and no length. The finder falls back to the x
    // axis and a length of 0.1, which can still be divided by.
    finder.StartNewPath(to, to);
    EXPECT_EQ(finder.m_vPathDir[0], 1.0f);
    EXPECT_FLOAT_EQ(finder.m_fPathLength, 0.1f);
}

class EditorSplineFinder : public kvntest::GeomTest {};

TEST_F(EditorSplineFinder, FollowsThePointsByDistanceAndSavesItsCursor)
{
    auto* spline = static_cast<ZEditorSpline*>(m_pRoot->CreateGeom("S", ZEditorSpline::m_OldClassInfo.m_lKey, false));
    // Two legs of 100 units make the expected length of 200.
    ASSERT_TRUE(kvntest::SetSplineData(
        *spline, kvntest::SplineData({{0, 0, 0}, {100, 0, 0}, {100, 0, 100}}, ZEditorSpline::eOpen)));
    ZEditorSplinePathFinder finder;
    EXPECT_EQ(finder.TotalPathLength(), 0.0f);
    finder.SetSpline(spline);
    EXPECT_FLOAT_EQ(finder.TotalPathLength(), 200.0f);
    float end[3];
    finder.SplineEnd(end);
    EXPECT_EQ(end[2], 100.0f);
    const float from[3] = {0, 0, 0};
    finder.StartNewPath(from, end);
    EXPECT_FLOAT_EQ(finder.DistToDest(), 200.0f);
    finder.NextPos(-5.0f);   // only forward
    EXPECT_EQ(finder.m_fPctPos, 0.0f);
    finder.NextPos(50.0f);
    // 50 of 200 units is a quarter of the way. The wide range leaves room for a parameter that
    // does not grow evenly with distance.
    EXPECT_GT(finder.m_fPctPos, 0.1f);
    EXPECT_LT(finder.m_fPctPos, 0.5f);
    EXPECT_TRUE(finder.Turning());   // the bend at the middle point is within 50
    float ahead[3];
    finder.GetPathPos(ahead, 0.0f);
    EXPECT_NEAR(ahead[0], finder.m_vPos[0], 1e-4f);

    const std::string saved = kvntest::WritePropertyStream(ISerializerStream::CONTENT_SAVEGAME,
                                                           [&](ISerializerStream& out) { finder.LoadSave(out); });
    ZEditorSplinePathFinder loaded;
    // The spline is handed over before loading, as it was for the saved finder; the record then
    // restores the position on it.
    loaded.SetSpline(spline);
    ASSERT_TRUE(kvntest::ReadPropertyStream(saved, [&](ZPackedInput& in) { loaded.LoadSave(in); }));
    EXPECT_EQ(loaded.m_Mover.iCurve, finder.m_Mover.iCurve);
    EXPECT_EQ(loaded.m_fPctPos, finder.m_fPctPos);
    // Equal fields alone would not prove a usable cursor, so both finders take one more step and
    // must land on the same point.
    loaded.NextPos(10.0f);
    finder.NextPos(10.0f);
    EXPECT_NEAR(loaded.m_vPos[0], finder.m_vPos[0], 1e-3f);
    EXPECT_NEAR(loaded.m_vPos[2], finder.m_vPos[2], 1e-3f);
}

}  // namespace
