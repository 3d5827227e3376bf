// The cloth record check and the cloth step: steps per game second at every frame rate, the
// per-frame cap, the snap back after a jump (not for ties), anchors, collision planes, welded
// pairs, and records with indices or sizes outside them.
#include "engine/animphys/clothrecord.h"
#include "engine/animphys/clothsim.h"
#include "engine/animphys/tests/clothfixture.h"
#include "host/settings.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using kvntest::SClothFixture;

const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
const float kOrigin[3] = {0, 0, 0};

class AnimphysCloth : public ::testing::Test {
protected:
    void SetUp() override { m_bPcPhysics = Settings()->m_bPcPhysics; }
    void TearDown() override { Settings()->m_bPcPhysics = m_bPcPhysics; }

    kvntest::TestSysInterface m_System;
    bool m_bPcPhysics = false;
};

bool TopRow(const float* rest, void*)
{
    return rest[1] > -1.0f;
}

}  // namespace

TEST_F(AnimphysCloth, StepsFiftyOrFortyTimesAGameSecondAtEveryRateAndAtMostFourAFrame)
{
    for (bool pc : {true, false}) {
        Settings()->m_bPcPhysics = pc;
        for (int fps : {30, 60, 144, 240}) {
            SClothFixture record(3, 3, 1);
            ZClothSimulation cloth;
            ASSERT_TRUE(cloth.SetRecord(record.data(), record.bytes, 1));
            cloth.Initialize(nullptr, nullptr);
            cloth.Prepare(0);
            int steps = 0;
            int idle = 0;
            for (int f = 0; f < fps * 10; ++f) {
                const int s = cloth.Frame(1.0f / static_cast<float>(fps), kIdentity, kOrigin, kOrigin);
                EXPECT_LE(s, 4);
                idle += s == 0 ? 1 : 0;
                steps += s;
            }
            const int want = pc ? 500 : 400;
            EXPECT_NEAR(steps, want, 1) << pc << " " << fps;
            if (fps == 30)
                EXPECT_EQ(idle, 0) << pc;
            if (fps == 60 && pc)
                EXPECT_GT(idle, 0);
        }
        // A frame of half a second runs four steps, not more.
        SClothFixture record(3, 3, 1);
        ZClothSimulation cloth;
        ASSERT_TRUE(cloth.SetRecord(record.data(), record.bytes, 1));
        cloth.Prepare(0);
        EXPECT_EQ(cloth.Frame(0.5f, kIdentity, kOrigin, kOrigin), 4) << pc;
    }
}

TEST_F(AnimphysCloth, AJumpSnapsAClothToItsRestShapeButNotATie)
{
    Settings()->m_bPcPhysics = true;
    for (bool tie : {false, true}) {
        SClothFixture record(4, 4, 1);
        ZClothSimulation cloth;
        ASSERT_TRUE(cloth.SetRecord(record.data(), record.bytes, 1));
        cloth.m_bTie = tie;
        cloth.m_fGravityScale = 2000.0f;
        cloth.Initialize(nullptr, nullptr);
        cloth.Prepare(0);
        for (int f = 0; f < 10; ++f)
            cloth.Frame(1.0f / 30, kIdentity, kOrigin, kOrigin);
        const float* rest = cloth.View().m_pRest;
        const float sagged = cloth.Current()[3 * 15 + 1];
        ASSERT_LT(sagged, rest[3 * 15 + 1] - 1.0f);
        const float far[3] = {150, 0, 0};
        ASSERT_EQ(cloth.Frame(0.02f, kIdentity, far, kOrigin), 1);
        // Reset to rest, then one step of gravity from rest (no movement offset).
        const float after = cloth.Current()[3 * 15 + 1];
        if (!tie)
            EXPECT_NEAR(after, rest[3 * 15 + 1] - 2000.0f * 0.02f * 0.02f, 0.5f);
        else
            EXPECT_LT(after, rest[3 * 15 + 1] - 1.0f);
    }
}

TEST_F(AnimphysCloth, AnchorsStayOnRestAndPlanesPushOutOnlyNearbyParticles)
{
    Settings()->m_bPcPhysics = false;
    SClothFixture record(3, 3, 1, true);
    ZClothSimulation cloth;
    ASSERT_TRUE(cloth.SetRecord(record.data(), record.bytes, 1));
    cloth.m_fGravityScale = 2000.0f;
    cloth.m_lIterations = 3;
    cloth.Initialize(&TopRow, nullptr);
    EXPECT_EQ(*cloth.View().m_pState, 2);
    EXPECT_EQ(cloth.View().m_pFree[0], 0.0f);
    EXPECT_EQ(cloth.View().m_pMasses[1], 1e31f);
    EXPECT_EQ(cloth.View().m_pFree[3], 1.0f);
    cloth.Prepare(0);
    for (int f = 0; f < 20; ++f)
        cloth.Frame(1.0f / 30, kIdentity, kOrigin, kOrigin);
    const float* rest = cloth.View().m_pRest;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(cloth.Current()[3 * i + k], rest[3 * i + k]) << i;
    // The welded pair: the last particle sits on the first.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(cloth.Current()[3 * 8 + k], cloth.Current()[k]);

    // Planes facing up at heights 0 and −30 under a particle: the one penetrated least wins; a
    // particle 600 units behind a plane stays.
    ZClothSimulation single;
    SClothFixture one(1, 1, 1);
    ASSERT_TRUE(single.SetRecord(one.data(), one.bytes, 1));
    single.Initialize(nullptr, nullptr);
    single.m_iPlanes = 2;
    single.m_aPlanes[0] = {{0, 0, 1, 0, 1, 0, 1, 0, 0}, {0, 0, 0}, {100, 0, 100}};
    single.m_aPlanes[1] = {{0, 0, 1, 0, 1, 0, 1, 0, 0}, {0, -30, 0}, {100, 0, 100}};
    struct Case {
        float y, want;
    } cases[] = {{-40, -30}, {-10, 0}, {-600, -600}, {5, 5}};
    const float none[3] = {0, 0, 0};
    for (const Case& c : cases) {
        float* x = single.Current();
        x[0] = 0, x[1] = c.y, x[2] = 0;
        float* old = single.Previous();
        std::memcpy(old, x, 12);
        single.Step(0.02f, none, none);
        EXPECT_NEAR(single.Current()[1], c.want, 1e-4f) << c.y;
    }
}

TEST_F(AnimphysCloth, RecordsWithIndicesOrArraysOutsideThemAreRefused)
{
    SClothFixture good(3, 3, 2);
    SClothRecordView view;
    ASSERT_TRUE(ClothRecordCheck(good.data(), good.bytes, 2, &view));
    EXPECT_EQ(view.m_lParticles, 9u);
    EXPECT_FALSE(ClothRecordCheck(good.data(), good.bytes, 3, &view));  // a third instance's buffer is missing
    EXPECT_FALSE(ClothRecordCheck(good.data(), good.bytes - 4, 2, &view));
    struct Patch {
        size_t at;
        uint32_t value;
        int width;
    } patches[] = {
        {12, 0, 4},                     // no particles
        {12, 100000, 4},                // too many
        {16, 0x10000000, 4},            // a constraint count far past the record
        {28, 4, 4},                     // a strip range starting inside a particle
        {32, 10, 4},                    // a strip range of 10 vertices over 9 particles
        {28 + 8 + 9 * 20, 9, 2},        // a constraint naming particle 9 of 9
    };
    for (const Patch& p : patches) {
        SClothFixture bad(3, 3, 2);
        std::memcpy(bad.data() + p.at, &p.value, static_cast<size_t>(p.width));
        EXPECT_FALSE(ClothRecordCheck(bad.data(), bad.bytes, 2, &view)) << p.at;
        ZClothSimulation cloth;
        EXPECT_FALSE(cloth.SetRecord(bad.data(), bad.bytes, 2));
        EXPECT_FALSE(cloth.HasData());
        EXPECT_EQ(cloth.Frame(0.1f, kIdentity, kOrigin, kOrigin), 0);
    }
}

TEST_F(AnimphysCloth, AnInstanceIsSettledUnderTheGravityOfTheClothsFrame)
{
    // A cloth turned on its side: world down is +x in its own space. A frame without an
    // instance leaves that direction for the settling of the instance it then takes.
    const float side[9] = {0, 0, 1, 1, 0, 0, 0, -1, 0};  // z row, y row (world −x), x row (world y)
    SClothFixture record(3, 3, 1);
    ZClothSimulation cloth;
    ASSERT_TRUE(cloth.SetRecord(record.data(), record.bytes, 1));
    cloth.SetInstanceBuffer(nullptr);
    EXPECT_EQ(cloth.Frame(0.1f, side, kOrigin, kOrigin), ZClothSimulation::kNoInstance);
    EXPECT_FLOAT_EQ(cloth.m_vGravity[0], 1.0f);
    EXPECT_FLOAT_EQ(cloth.m_vGravity[1], 0.0f);
    cloth.Prepare(0, cloth.m_vGravity);
    const SClothRecordView& view = cloth.View();
    float moved[3] = {0, 0, 0};
    for (uint32_t i = 0; i < view.m_lParticles; ++i)
        for (int k = 0; k < 3; ++k)
            moved[k] += cloth.Current()[3 * i + k] - view.m_pRest[3 * i + k];
    EXPECT_GT(moved[0], 0.1f);
    EXPECT_NEAR(moved[1], 0.0f, 1e-3f);
}
