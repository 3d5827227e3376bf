// A window guide's position, orientation and two points from its box, with "pc_tuning" on and
// off; a turned and moved guide against numpy.
#include "game/player/movement/tk3teskermovementguide.h"

#include "engine/scene/tests/geomtestsupport.h"
#include "host/settings.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// Builds a box-shaped window guide under the test scene's root, runs Initialize and compares the
// position, two points and direction it leaves in the guide's fields. The first test uses an
// unturned box with plain numbers; the second feeds a matrix and position from a Python script to
// the guide and checks against the script's own results. Both switch the shared m_bPcTuning
// setting before Initialize, so the fixture saves it in SetUp and puts it back in TearDown.
class ClimbWindowGuide : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_bTuning = Settings()->m_bPcTuning;
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT, so the changed setting never leaks into later
        // tests.
        Settings()->m_bPcTuning = m_bTuning;
        DeleteScene();
        GeomTest::TearDown();
    }
    // A window guide with the box of centre (0, 100, 0) and half size (60, 100, 15).
    ZTK3TeskerMovementGuide* Guide()
    {
        ZGEOM* geom = m_pRoot->CreateGeom("Window", ZTK3TeskerMovementGuide::kClass, false);
        EXPECT_TRUE(geom && geom->IsA<ZTK3TeskerMovementGuide>());
        // EXPECT_TRUE only records a failure and ASSERT cannot be used in a function that returns
        // a value, so this check stops the cast and callers test for null.
        if (!geom || !geom->IsA<ZTK3TeskerMovementGuide>())
            return nullptr;
        auto* guide = static_cast<ZTK3TeskerMovementGuide*>(geom);
        const float centre[3] = {0.0f, 100.0f, 0.0f}, half[3] = {60.0f, 100.0f, 15.0f};
        guide->SetCen(centre);
        guide->SetSize(half);
        guide->m_eGuideType = ZTK3TeskerMovementGuide::eWindow;
        return guide;
    }
    static std::vector<float> V(const float* v) { return {v[0], v[1], v[2]}; }

    bool m_bTuning = true;
};

using Vec = std::vector<float>;

TEST_F(ClimbWindowGuide, TheUnturnedGuideStandsOnTheBoxAndItsPointsFollowTheSetting)
{
    ZTK3TeskerMovementGuide* guide = Guide();
    ASSERT_NE(guide, nullptr);
    Settings()->m_bPcTuning = true;
    guide->Initialize();
    // Centre y 100 plus half height 100 gives 200, the top of the box.
    EXPECT_EQ(V(guide->m_vGuidePos), (Vec{0.0f, 200.0f, 0.0f}));
    EXPECT_EQ(V(guide->m_vCenterPos), (Vec{0.0f, 0.0f, -15.0f}));
    EXPECT_EQ(V(guide->m_vSecondPos), (Vec{0.0f, 0.0f, 15.0f}));
    EXPECT_EQ(V(guide->m_mGuide), (Vec{0.0f, 0.0f, -1.0f}));  // the z row: the guide's local -z
    Settings()->m_bPcTuning = false;
    // The same guide is initialized again, so both points must be worked out afresh from the
    // setting.
    guide->Initialize();
    EXPECT_EQ(V(guide->m_vCenterPos), (Vec{-30.0f, 0.0f, -35.0f}));
    EXPECT_EQ(V(guide->m_vSecondPos), (Vec{30.0f, 0.0f, 35.0f}));
}

// numpy turns the guide (rows x, y, z of a rotation about three axes, stored z, y, x) and moves
// it, and gives the world points the guide must find.
TEST_F(ClimbWindowGuide, ATurnedGuideTurnsItsPositionPointsAndDirection)
{
    const char* script = R"(
import numpy as np, sys
a, b, c = 0.4, -1.1, 0.7
rx = np.array([[1, 0, 0], [0, np.cos(a), -np.sin(a)], [0, np.sin(a), np.cos(a)]])
ry = np.array([[np.cos(b), 0, np.sin(b)], [0, 1, 0], [-np.sin(b), 0, np.cos(b)]])
rz = np.array([[np.cos(c), -np.sin(c), 0], [np.sin(c), np.cos(c), 0], [0, 0, 1]])
axes = (rz @ ry @ rx).T          # rows: the guide's x, y and z axes in the world
p = np.array([250.0, -40.0, 1200.0])
world = lambda v: np.array(v) @ axes + p
on = sys.argv[1] == '1'
first = [0, 0, -15] if on else [-30, 0, -35]
second = [0, 0, 15] if on else [30, 0, 35]
rows = [axes[2], axes[1], axes[0], p, world([0, 200, 0]), world(first), world(second), -axes[2]]
print(' '.join('%.9g' % x for row in rows for x in row))
)";
    for (bool tuning : {true, false}) {
        const kvntest::SProcessResult r = kvntest::RunPython({"-c", script, tuning ? "1" : "0"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::istringstream in(r.out);
        std::vector<float> v;
        for (float x; in >> x;)
            v.push_back(x);
        // Eight rows of three: matrix at 0, position at 9, then the four expected vectors from 12;
        // the offsets below rely on this count.
        ASSERT_EQ(v.size(), 24u);
        ZTK3TeskerMovementGuide* guide = Guide();
        ASSERT_NE(guide, nullptr);
        guide->SetMatPos(v.data(), v.data() + 9);
        Settings()->m_bPcTuning = tuning;
        guide->Initialize();
        const float* expected[] = {v.data() + 12, v.data() + 15, v.data() + 18, v.data() + 21};
        const float* got[] = {guide->m_vGuidePos, guide->m_vCenterPos, guide->m_vSecondPos, guide->m_mGuide};
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[i][k], expected[i][k], 1e-5 * (1.0 + std::fabs(expected[i][k])))
                    << "tuning " << tuning << " value " << i << " axis " << k;
        // Each pass creates its own guide, so this one goes before the next is made.
        ZGEOM::Delete(guide);
    }
}

}  // namespace
