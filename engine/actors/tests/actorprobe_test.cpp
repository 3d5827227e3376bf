// Ground probes on a collision double that counts its casts: prediction on the last ground
// plane, the smoothing of a step, slopes that need a real probe every step, a last height of 0
// taken for none, the retry rays, and probing switched off.
#include "engine/actors/tests/actortestsupport.h"
#include "engine/animphys/bonemodifier.h"

#include <cmath>
#include <cstring>

namespace {

class ActorProbes : public kvntest::ActorTest {
protected:
    void SetUp() override
    {
        ActorTest::SetUp();
        m_pPrevious = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Collision;
        m_pActor = Actor();
        ASSERT_NE(m_pActor, nullptr);
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = m_pPrevious;
        ActorTest::TearDown();
    }
    void Flat(float height)
    {
        m_Collision.m_Ground = [height](float, float, float& y, float* n) {
            y = height;
            n[0] = n[2] = 0.0f;
            n[1] = 1.0f;
            return true;
        };
    }
    // Walks along x from x0 by `step`, one probe a step of dt; answers the heights.
    std::vector<float> Walk(float x0, float step, int steps, float y, float dt = 0.025f)
    {
        std::vector<float> heights;
        for (int i = 0; i < steps; ++i) {
            float pos[3] = {x0 + step * float(i), y, 0.0f};
            m_pActor->ShootIntoGroundRegularly(pos, true, false, dt);
            heights.push_back(pos[1]);
            y = pos[1];
        }
        return heights;
    }

    kvntest::SCastCounter m_Collision;
    ZCollisionBase* m_pPrevious = nullptr;
    ZActor* m_pActor = nullptr;
};

TEST_F(ActorProbes, FlatGroundNeedsNoCastWithinFourteenUnits)
{
    Flat(5.0f);
    Walk(0.0f, 0.0f, 1, 50.0f);
    ASSERT_EQ(m_Collision.Casts(), 1);
    EXPECT_EQ(m_Collision.m_Masks[0], 32u);
    EXPECT_NEAR(m_pActor->m_ContactNormal[1], 1.0f, 1e-6f);
    // Ten units on: predicted, no cast.
    const std::vector<float> h = Walk(10.0f, 0.0f, 1, 5.0f);
    EXPECT_EQ(m_Collision.Casts(), 1);
    EXPECT_FLOAT_EQ(h[0], 5.0f);
    // Beyond 14 units from the last real probe: a cast again.
    Walk(14.5f, 0.0f, 1, 5.0f);
    EXPECT_EQ(m_Collision.Casts(), 2);
    // Asked to, a probe also takes the ground's material for the feet.
    EXPECT_EQ(m_pActor->m_ContactMaterialDescID, 1);
    float pos[3] = {0.0f, 9.0f, 0.0f};
    m_pActor->ShootIntoGround(pos, true, true);
    EXPECT_EQ(m_pActor->m_ContactMaterialDescID, 7);
}

TEST_F(ActorProbes, AStepUpIsSmoothedAtFortyUnitsASecond)
{
    m_Collision.m_Ground = [](float x, float, float& y, float* n) {
        y = x < 20.0f ? 5.0f : 8.0f;
        n[0] = n[2] = 0.0f;
        n[1] = 1.0f;
        return true;
    };
    Walk(0.0f, 0.0f, 1, 5.0f);
    // At x = 20 the real probe finds 8 where 5 was predicted: 40 * 0.025 = 1 above the prediction,
    // then 1 a step until the ground is reached.
    const std::vector<float> h = Walk(20.0f, 1.0f, 4, 5.0f);
    const float expected[] = {6.0f, 7.0f, 8.0f, 8.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(h[size_t(i)], expected[i], 1e-4f) << i;
    EXPECT_EQ(m_Collision.Casts(), 2);
}

TEST_F(ActorProbes, SlopesAndHeightZeroProbeEveryStep)
{
    struct SCase {
        const char* what;
        float nx, ny, base;
    };
    const SCase cases[] = {
        {"slope n.y 0.5", std::sqrt(0.75f), 0.5f, 10.0f},
        {"flat at height 0", 0.0f, 1.0f, 0.0f},
        {"slope n.y 0.7", std::sqrt(0.51f), 0.7f, 10.0f},
    };
    for (const SCase& c : cases) {
        m_Collision.m_Starts.clear();
        m_pActor->SetShootIntoGround(true);
        std::memset(m_pActor->m_ContactNormal, 0, sizeof m_pActor->m_ContactNormal);
        m_Collision.m_Ground = [c](float x, float, float& y, float* n) {
            y = c.base - c.nx / c.ny * x;
            n[0] = c.nx;
            n[1] = c.ny;
            n[2] = 0.0f;
            return true;
        };
        const std::vector<float> h = Walk(0.0f, 1.0f, 5, c.base);
        const bool everyStep = c.ny < 0.6f || c.base == 0.0f;
        EXPECT_EQ(m_Collision.Casts(), everyStep ? 5 : 1) << c.what;
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(h[size_t(i)], c.base - c.nx / c.ny * float(i), 1e-3f) << c.what << " " << i;
        if (c.base == 0.0f)
            EXPECT_EQ(m_pActor->m_fGroundSmoothing, 0.0f);
    }
}

// A miss retries 10 units aside in a random horizontal direction, then casts 5000 down; no
// ground at all leaves the height, sets the no-ground flag and clears the normal.
TEST_F(ActorProbes, MissesRetryAsideThenDeep)
{
    m_Collision.m_Ground = [](float x, float z, float& y, float* n) {
        if (x == 0.0f && z == 0.0f)
            return false;
        y = 2.0f;
        n[0] = n[2] = 0.0f;
        n[1] = 1.0f;
        return true;
    };
    float pos[3] = {0.0f, 10.0f, 0.0f};
    m_pActor->ShootIntoGround(pos, true, false);
    ASSERT_EQ(m_Collision.Casts(), 2);
    const auto& aside = m_Collision.m_Starts[1];
    EXPECT_NEAR(std::sqrt(aside[0] * aside[0] + aside[2] * aside[2]), 10.0f, 1e-4f);
    EXPECT_EQ(aside[1], 110.0f);
    EXPECT_EQ(pos[1], 2.0f);
    EXPECT_FALSE(m_pActor->m_Mask1 & ZActor::kMaskNoGround);

    m_Collision.m_Starts.clear();
    m_Collision.m_Ground = [](float, float, float& y, float* n) {
        y = -3000.0f;
        n[0] = n[2] = 0.0f;
        n[1] = 1.0f;
        return true;
    };
    m_pActor->ShootIntoGround(pos, true, false);
    EXPECT_EQ(m_Collision.Casts(), 3);
    EXPECT_EQ(pos[1], -3000.0f);

    m_Collision.m_Starts.clear();
    m_Collision.m_Ground = nullptr;
    pos[1] = 40.0f;
    m_pActor->ShootIntoGround(pos, true, false);
    EXPECT_EQ(m_Collision.Casts(), 3);
    EXPECT_EQ(pos[1], 40.0f);
    EXPECT_TRUE(m_pActor->m_Mask1 & ZActor::kMaskNoGround);
    EXPECT_EQ(m_pActor->m_ContactNormal[1], 0.0f);
    EXPECT_EQ(m_pActor->GetContactGeom(), 0u);
}

TEST_F(ActorProbes, SwitchedOffOrUnforcedOffScreenNothingMoves)
{
    Flat(5.0f);
    m_pActor->SetShootIntoGround(false);
    float pos[3] = {0.0f, 50.0f, 0.0f};
    m_pActor->ShootIntoGround(pos, true, true);
    m_pActor->ShootIntoGroundRegularly(pos, true, true, 0.1f);
    EXPECT_EQ(pos[1], 50.0f);
    EXPECT_EQ(m_Collision.Casts(), 0);
    // On again, but the actor's room is not seen and the probe is not forced.
    m_pActor->SetShootIntoGround(true);
    m_pActor->ShootIntoGround(pos, false, false);
    EXPECT_EQ(pos[1], 50.0f);
    EXPECT_EQ(m_Collision.Casts(), 0);
    // The room above the group is drawn: the probe runs.
    m_pRoot->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlInView;
    m_pActor->ShootIntoGround(pos, false, false);
    EXPECT_EQ(pos[1], 5.0f);
    EXPECT_EQ(m_Collision.Casts(), 1);
}

}  // namespace

namespace {

// Coming into a camera's view the actor is put on the ground below it, 20 above it while its
// bone modifier rests passive (the bones stay where they lay), not at all when dead.
TEST_F(ActorProbes, EnteringTheCameraPutsTheActorOnTheGround)
{
    Flat(5.0f);
    ASSERT_NE(m_pActor->m_pBoneModify, nullptr);
    const struct {
        const char* name;
        bool passive;
        int state;
        float y;
    } cases[] = {{"awake", false, ZActor::ACTORSTATE_AWAKE, 5.0f},
                 {"passive bones", true, ZActor::ACTORSTATE_AWAKE, 25.0f},
                 {"dead", false, ZActor::ACTORSTATE_DEAD, 60.0f}};
    for (const auto& c : cases) {
        const float high[3] = {30.0f, 60.0f, 40.0f};
        m_pActor->SetActorWorldPosition(high);
        m_pActor->m_pBoneModify->m_bPassive = c.passive;
        m_pActor->m_ActorState = int8_t(c.state);
        m_pActor->OnCameraEnter();
        float at[3];
        m_pActor->GetActorWorldPosition(at);
        EXPECT_FLOAT_EQ(at[1], c.y) << c.name;
        EXPECT_FLOAT_EQ(at[0], 30.0f) << c.name;
        EXPECT_FLOAT_EQ(at[2], 40.0f) << c.name;
    }
    m_pActor->m_pBoneModify->m_bPassive = false;
    m_pActor->m_ActorState = ZActor::ACTORSTATE_AWAKE;
}

}  // namespace
