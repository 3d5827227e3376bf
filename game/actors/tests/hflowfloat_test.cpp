// Parade floats: the drive against tests/fixtures/floatroute.py's numpy model at 30 and 60
// frames a second, half speed and the early turn before a corner, parked floats, the capped and
// degenerate routes, the navigation obstacle riding along and a saved drive going on.
#include "engine/actors/pf4data.h"
#include "engine/actors/tests/navtestsupport.h"
#include "engine/events/tests/eventstestsupport.h"
#include "engine/foundation/reftab.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "game/actors/mardigrassfloat.h"
#include "game/actors/tests/hflowtestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SRouteStep {
    float x, z, fx, fz;
};

class HFlowFloat : public kvntest::HFlowTest {
protected:
    void TearDown() override
    {
        ZMardiGrassFloat::m_bMoveEnabled = false;
        if (m_pDb)
            m_pDb->m_pPathFinder = nullptr;
        HFlowTest::TearDown();
    }

    ZGEOM* Corner(const char* name, float x, float z)
    {
        const float pos[3] = {x, 0.0f, z};
        return Box(name, 1.0f, 1.0f, pos);
    }

    // A float over `corners` (x, z pairs), with a "Center" child `centre` ahead of its origin,
    // set up (frame time 0, so its first drive stays on corner 0).
    ZMardiGrassFloat* Float(const char* name, const std::vector<float>& corners, float centre = 0.0f,
                            ZGEOM* obstacle = nullptr)
    {
        auto* f = static_cast<ZMardiGrassFloat*>(m_pRoot->CreateGeom(name, ZMardiGrassFloat::m_OldClassInfo.m_lKey, false));
        EXPECT_TRUE(f && f->IsA<ZMardiGrassFloat>());
        f->m_fHalfLengthX = 200.0f;
        f->m_fHalfLengthZ = 100.0f;
        if (centre != 0.0f) {
            ZGEOM* c = f->CreateGeom("Center", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
            const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {0.0f, 0.0f, centre};
            c->SetMatPos(m, p);
        }
        REFTAB32 list;
        for (size_t i = 0; i + 1 < corners.size(); i += 2) {
            const std::string n = std::string(name) + "Corner" + std::to_string(i / 2);
            list.Add(Corner(n.c_str(), corners[i], corners[i + 1])->GetRef());
        }
        f->SetCornersList(list);
        if (obstacle)
            f->m_rObstacleGeom = obstacle->GetRef();
        m_pSys->m_fDeltaFrameTime = 0.0f;
        f->DoInit();
        return f;
    }

    void Drive(ZMardiGrassFloat& f, float dt, int frames = 1)
    {
        m_pSys->m_fDeltaFrameTime = dt;
        for (int i = 0; i < frames; ++i)
            f.ClassFrameUpdate();
    }

    static std::vector<SRouteStep> Model(float dt, int frames, const std::vector<float>& corners)
    {
        std::vector<std::string> args = {kvntest::FixturePath("floatroute.py"), std::to_string(dt), std::to_string(frames)};
        for (float c : corners)
            args.push_back(std::to_string(c));
        kvntest::SProcessResult r = kvntest::RunPython(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::vector<SRouteStep> steps;
        std::istringstream in(r.out);
        SRouteStep s;
        while (in >> s.x >> s.z >> s.fx >> s.fz)
            steps.push_back(s);
        EXPECT_EQ(int(steps.size()), frames);
        return steps;
    }

    // Where the float's "Center" child is in the world.
    static void CentreOf(ZMardiGrassFloat& f, float* out)
    {
        float m[9];
        if (f.m_pCenter)
            f.m_pCenter->GetRootTM(m, out);
        else
            f.GetRootTM(m, out);
    }
};

// Fractional sides, so that no arrival ties a frame's step exactly.
const std::vector<float> kLoop = {100, 100, 700.3f, 100, 700.3f, 500.45f, 100, 500.45f};

// Each frame the centre child sits on the model's route point and the float faces the model's
// way; the same drive at 60 frames a second is at the same place at the same time within 1.
TEST_F(HFlowFloat, DrivesTheRouteAsTheModelAtAnyRate)
{
    ZMardiGrassFloat::m_bMoveEnabled = true;
    std::vector<std::vector<float>> at[2];
    for (int rate = 0; rate < 2; ++rate) {
        const float dt = rate == 0 ? 1.0f / 30.0f : 1.0f / 60.0f;
        const int frames = rate == 0 ? 1000 : 2000;
        ZMardiGrassFloat* f = Float(rate == 0 ? "Slow" : "Fast", kLoop, 150.0f);
        const auto model = Model(dt, frames, kLoop);
        ASSERT_EQ(int(model.size()), frames);
        int worst = -1;
        float worstError = 0.0f;
        for (int i = 0; i < frames; ++i) {
            Drive(*f, dt);
            float c[3], m[9], p[3];
            CentreOf(*f, c);
            f->GetRootTM(m, p);
            const float error = std::fmax(std::fmax(std::fabs(c[0] - model[i].x), std::fabs(c[2] - model[i].z)),
                                          100.0f * std::fmax(std::fabs(m[0] - model[i].fx), std::fabs(m[2] - model[i].fz)));
            if (error > worstError) {
                worstError = error;
                worst = i;
            }
            EXPECT_NEAR(c[1], 0.0f, 1e-3f);
            at[rate].push_back({c[0], c[2]});
        }
        EXPECT_LT(worstError, 0.1f) << "frame " << worst;
    }
    float worst = 0.0f;
    for (int i = 0; i < 1000; ++i) {
        const auto& a = at[0][size_t(i)];
        const auto& b = at[1][size_t(2 * i)];
        worst = std::fmax(worst, std::hypot(a[0] - b[0], a[1] - b[1]));
    }
    EXPECT_LE(worst, 1.0f);
    // 1,000 frames at 30 went round corners 1 and 2 at least.
    EXPECT_GT(at[0].back()[1], 250.0f);
}

// 150 before corner 1 the float covers 15 units a second and already looks 50 into the leg
// after it.
TEST_F(HFlowFloat, SlowsAndTurnsBeforeACorner)
{
    ZMardiGrassFloat::m_bMoveEnabled = true;
    ZMardiGrassFloat* f = Float("Near", {0, 0, 1000, 0, 1000, 1000});
    f->m_vRoutePos[0] = 850.0f;
    Drive(*f, 1.0f / 30.0f);
    EXPECT_NEAR(f->m_vRoutePos[0], 850.5f, 1e-3f);
    float m[9], p[3];
    f->GetRootTM(m, p);
    EXPECT_NEAR(p[0], 850.0f, 1e-3f);
    const float l = std::hypot(150.0f, 50.0f);
    EXPECT_NEAR(m[0], 150.0f / l, 1e-4f);   // the z row: facing
    EXPECT_NEAR(m[2], 50.0f / l, 1e-4f);
    // 300 before it, full speed and straight on.
    f->m_vRoutePos[0] = 700.0f;
    Drive(*f, 1.0f / 30.0f);
    EXPECT_NEAR(f->m_vRoutePos[0], 701.0f, 1e-3f);
    f->GetRootTM(m, p);
    EXPECT_NEAR(m[0], 1.0f, 1e-5f);
    EXPECT_NEAR(m[2], 0.0f, 1e-5f);
}

// One corner: the float stays on it. None: it stays where the scene put it. Two corners on one
// point are passed without a zero vector normalised; a route of 12 keeps 9, with one line.
TEST_F(HFlowFloat, ParkedDegenerateAndCappedRoutes)
{
    ZMardiGrassFloat::m_bMoveEnabled = true;
    ZMardiGrassFloat* one = Float("One", {300, 200});
    Drive(*one, 1.0f / 30.0f, 100);
    float m[9], p[3];
    one->GetRootTM(m, p);
    EXPECT_FLOAT_EQ(p[0], 300.0f);
    EXPECT_FLOAT_EQ(p[2], 200.0f);
    EXPECT_EQ(one->m_lNextCorner, 0u);

    ZMardiGrassFloat* none = Float("None", {});
    const float m0[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p0[3] = {5, 6, 7};
    none->SetRootTM(m0, p0);
    Drive(*none, 1.0f / 30.0f, 10);
    none->GetRootTM(m, p);
    EXPECT_FLOAT_EQ(p[0], 5.0f);
    EXPECT_FLOAT_EQ(p[2], 7.0f);

    ZMardiGrassFloat* twice = Float("Twice", {0, 0, 100, 0, 100, 0, 100, 100});
    for (int i = 0; i < 600; ++i) {
        Drive(*twice, 1.0f / 30.0f);
        twice->GetRootTM(m, p);
        for (float v : m)
            ASSERT_TRUE(std::isfinite(v)) << i;
        ASSERT_TRUE(std::isfinite(p[0]) && std::isfinite(p[2])) << i;
    }
    EXPECT_GT(p[2], 0.0f);   // it went on past the doubled corner onto the last leg or beyond

    ZMardiGrassFloat* flat = Float("Flat", {0, 0, 0, 0});
    Drive(*flat, 1.0f / 30.0f, 30);
    flat->GetRootTM(m, p);
    for (float v : m)
        EXPECT_TRUE(std::isfinite(v));

    kvntest::ScriptLogCapture log;
    std::vector<float> many;
    for (int i = 0; i < 12; ++i) {
        many.push_back(float(100 * i));
        many.push_back(0.0f);
    }
    ZMardiGrassFloat* capped = Float("Capped", many);
    EXPECT_EQ(capped->m_nCornerRefs, 12);
    EXPECT_EQ(capped->CornerCount(), 9);
    EXPECT_EQ(log.m_Lines.size(), 1u);
    REFTAB32 back;
    capped->GetCornersList(back);
    EXPECT_EQ(back.Count(), 12);
}

// Parked while the switch is off; the obstacle follows the float's root and heading.
TEST_F(HFlowFloat, ObstacleFollowsTheFloat)
{
    auto nav = kvntest::NavRuntimeOf("grid");
    m_pDb->m_pPathFinder = nav.get();
    const float boxPos[3] = {100, 0, 100};
    ZGEOM* box = Box("FloatBox", 50.0f, 20.0f, boxPos);
    ZMardiGrassFloat* f = Float("Carrier", kLoop, 0.0f, box);
    ASSERT_TRUE(f->ObstacleRegistered());
    Drive(*f, 1.0f / 30.0f, 30);
    float m[9], p[3];
    f->GetRootTM(m, p);
    EXPECT_FLOAT_EQ(p[0], 100.0f);   // not enabled: parked
    ZMardiGrassFloat::m_bMoveEnabled = true;
    Drive(*f, 1.0f / 30.0f, 300);
    f->GetRootTM(m, p);
    EXPECT_NEAR(p[0], 399.0f, 0.01f);   // set before the frame's step
    PF4::ZDynamicObstacle* found[4];
    EXPECT_EQ(nav->FindObstacles(kvntest::NavAt(*nav, p[0] + 5, 0, p[2] + 5), found, 4), 1);
    EXPECT_EQ(found[0], &f->Obstacle());
    EXPECT_EQ(nav->FindObstacles(kvntest::NavAt(*nav, 110, 0, 110), found, 4), 0);
    EXPECT_FLOAT_EQ(f->Obstacle().m_fCos, m[0]);
    EXPECT_FLOAT_EQ(f->Obstacle().m_fSin, m[2]);
    // Round the corner at (700, 100) the obstacle turns with the float.
    Drive(*f, 1.0f / 30.0f, 700);
    f->GetRootTM(m, p);
    EXPECT_GT(p[2], 150.0f);
    EXPECT_NEAR(f->Obstacle().m_fSin, 1.0f, 1e-3f);
    EXPECT_EQ(nav->FindObstacles(kvntest::NavAt(*nav, p[0], 0, p[2]), found, 4), 1);
    m_pRoot->Delete();   // the float takes its obstacle off the navigation
    m_pRoot = nullptr;
    EXPECT_FALSE(nav->HasObstacles());
}

// A float saved mid-leg and loaded over a fresh one drives on exactly as the saved one; a saved
// corner index the route does not have starts again at corner 0, with one line.
TEST_F(HFlowFloat, SavedDriveGoesOn)
{
    ZMardiGrassFloat::m_bMoveEnabled = true;
    ZMardiGrassFloat* a = Float("Saved", kLoop, 150.0f);
    Drive(*a, 1.0f / 30.0f, 900);
    ASSERT_EQ(a->m_lNextCorner, 2u);
    const std::string bytes = kvntest::SaveRecord("Float", *a);
    ZMardiGrassFloat* b = Float("Loaded", kLoop, 150.0f);
    kvntest::LoadRecord("Float", bytes, *b);
    EXPECT_EQ(b->m_lNextCorner, 2u);
    float ma[9], pa[3], mb[9], pb[3];
    b->GetRootTM(mb, pb);
    a->GetRootTM(ma, pa);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(pa[k], pb[k]);
    for (int i = 0; i < 200; ++i) {
        Drive(*a, 1.0f / 30.0f);
        Drive(*b, 1.0f / 30.0f);
    }
    a->GetRootTM(ma, pa);
    b->GetRootTM(mb, pb);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(pa[k], pb[k]);
    for (int k = 0; k < 9; ++k)
        EXPECT_FLOAT_EQ(ma[k], mb[k]);

    a->m_lNextCorner = 40;
    const std::string damaged = kvntest::SaveRecord("Float", *a);
    ZMardiGrassFloat* c = Float("Damaged", kLoop, 150.0f);
    kvntest::ScriptLogCapture log;
    kvntest::LoadRecord("Float", damaged, *c);
    EXPECT_EQ(c->m_lNextCorner, 0u);
    EXPECT_EQ(log.m_Lines.size(), 1u);
    Drive(*c, 1.0f / 30.0f, 30);
    c->GetRootTM(mb, pb);
    EXPECT_TRUE(std::isfinite(pb[0]) && std::isfinite(pb[2]));
}

}  // namespace
