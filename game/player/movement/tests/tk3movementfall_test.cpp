// The fall: the landing by drop (no damage up to 400, soft from 150, none below), the falling
// damage of the difficulty and the player's health, a fatal landing whose damage comes only
// after the death animation's fourth frame, the fall animation's progress in frames over 25, and
// the landing kind read back from a save only within its four values.
#include "engine/animphys/animmanager.h"
#include "engine/animphys/collisionbase.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/tests/kitscenetest.h"
#include "game/player/movement/tk3movementfall.h"
#include "game/player/tests/teskertestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using kvntest::TeskerTest;
using Fall = ZTK3MovementFall;

class TK3MovementFallTest : public TeskerTest {
protected:
    // The player's fall state, already falling from a height of 1000.
    Fall* Falling(const char* name = "hero")
    {
        m_pHero = Hero(name);
        if (!m_pHero)
            return nullptr;
        auto* fall = dynamic_cast<Fall*>(m_pHero->GetMovement(ZTesker3::kMoveFall));
        if (!fall)
            return nullptr;
        m_pHero->SetGroundContact(false);
        const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {0, 1000, 0}, speed[3] = {3, -1, 2};
        EXPECT_TRUE(fall->WantControl(mat, pos, speed));
        EXPECT_NE(m_pHero->m_iStatus & ZTesker3::kStatusFalling, 0u);
        EXPECT_EQ(fall->m_vStartSpeed[0], 3.0f);
        EXPECT_EQ(fall->m_vStartSpeed[1], 0.0f);
        fall->GotControl();
        return fall;
    }
    float Anim(Fall* fall, float height)
    {
        const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {0, height, 0};
        Animation::Header* header = nullptr;
        int variant = 0;
        return fall->GetActiveAnim(&header, mat, pos, mat, pos, variant);
    }

    ZTesker3* m_pHero = nullptr;
};

TEST_F(TK3MovementFallTest, TheDropDecidesTheLandingAndTheDamage)
{
    const struct {
        float drop;
        float healthPart;  // of the maximum, before landing
        int landing;
        bool active;       // the landing animation still runs
        bool fatal;
        float damage;      // in 230ths of the maximum health
    } cases[] = {
        {400.0f, 1.0f, Fall::kLandSoft, true, false, 0.0f},
        {150.0f, 1.0f, Fall::kLandSoft, true, false, 0.0f},
        {149.9f, 1.0f, Fall::kLandNone, false, false, 0.0f},
        {450.0f, 1.0f, Fall::kLandHard, true, false, 50.0f},
        {515.0f, 0.5f, Fall::kLandHard, true, true, 0.0f},  // damage equal to the health
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "hero" + std::to_string(n++);
        Fall* fall = Falling(name.c_str());
        ASSERT_NE(fall, nullptr);
        const float max = m_pHero->m_fMaxHealth;
        m_pHero->m_fHealth = max * c.healthPart;
        const float before = m_pHero->m_fHealth;
        Step(34);
        Anim(fall, 1000.0f);  // still in the air
        m_pHero->SetGroundContact(true);
        Anim(fall, 1000.0f - c.drop);
        EXPECT_EQ(fall->m_eLanding, c.landing) << c.drop;
        EXPECT_EQ(fall->m_bActive, c.active) << c.drop;
        EXPECT_EQ(fall->m_bFatal, c.fatal) << c.drop;
        EXPECT_NEAR(m_pHero->m_fHealth, before - c.damage * max / 230.0f, 1e-3f) << c.drop;
        if (c.fatal)
            EXPECT_NEAR(fall->m_fFatalDamage, before, 1e-3f);
    }
}

TEST_F(TK3MovementFallTest, ThePlayerSteersFallingAndSlowerAfterASoftOrHardLanding)
{
    const struct {
        float drop;    // 0: still in the air
        float length;  // of the move forward
    } cases[] = {{0.0f, 4.0f}, {450.0f, 1.5f}, {200.0f, 1.5f}};
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "steer" + std::to_string(n++);
        Fall* fall = Falling(name.c_str());
        ASSERT_NE(fall, nullptr);
        if (c.drop > 0.0f) {
            m_pHero->SetGroundContact(true);
            Anim(fall, 1000.0f - c.drop);
            ASSERT_TRUE(fall->m_bActive) << c.drop;
        }
        m_pHero->m_lStatus |= 0x01u;  // forward
        const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {};
        float move[3] = {9, 9, 9}, turn[3] = {9, 9, 9};
        fall->CalcNewSpeed(mat, pos, move, turn);
        EXPECT_NEAR(move[0], 0.0f, 1e-6f) << c.drop;
        EXPECT_NEAR(move[1], 0.0f, 1e-6f) << c.drop;
        EXPECT_NEAR(move[2], -c.length, 1e-6f) << c.drop;
        EXPECT_EQ(turn[1], 0.0f);
    }
}

// The speed decays to 0.8 of itself every 1/60 s while gravity pulls: over the same game time the
// fall covers the same height and reaches the same speed at 30 and at 60 frames a second (damping
// once a frame and then adding the whole frame's gravity fell 341 in 0.4 s at 30 and 300 at 60, so a
// player steering through a fall from a ledge came down 12 units away from where he did at 60).
TEST_F(TK3MovementFallTest, AFallCoversTheSameHeightInTheSameTimeAtThirtyAndSixtyFramesASecond)
{
    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float heights[2] = {}, speeds[2] = {};
    const int rates[2] = {30, 60};
    for (int r = 0; r < 2; ++r) {
        Fall* fall = Falling(r ? "fall60" : "fall30");
        ASSERT_NE(fall, nullptr);
        fall->OverrideFrameTime(0.0f, 1.0f / float(rates[r]));
        float pos[3] = {0, 1000, 0}, speed[3] = {}, newMat[9], newPos[3];
        for (int frame = 0; frame < rates[r] * 2 / 5; ++frame) {  // 0.4 s
            ASSERT_TRUE(fall->Move(mat, pos, newMat, newPos, speed));
            std::copy(newPos, newPos + 3, pos);
        }
        heights[r] = pos[1];
        speeds[r] = speed[1];
    }
    // Gravity 3 a tick against the decay: after 24 ticks 3 / -ln 0.8 × (1 − 0.8^24) a tick downwards.
    EXPECT_LT(heights[0], 1000.0f - 200.0f);
    EXPECT_NEAR(heights[0], heights[1], 0.01f) << "30: " << heights[0] << ", 60: " << heights[1];
    EXPECT_NEAR(speeds[0], speeds[1], 1e-3f);
    EXPECT_NEAR(speeds[0], -3.0f / 0.22314355f * (1.0f - std::pow(0.8f, 24.0f)), 1e-3f);
}

TEST_F(TK3MovementFallTest, AFatalLandingDealsItsDamageAfterTheFourthFrameOfDying)
{
    Fall* fall = Falling();
    ASSERT_NE(fall, nullptr);
    m_pHero->m_fHealth = m_pHero->m_fMaxHealth * 0.5f;
    const float health = m_pHero->m_fHealth;
    m_pHero->SetGroundContact(true);
    Anim(fall, 1000.0f - 515.0f);
    ASSERT_TRUE(fall->m_bFatal);
    // The hard landing runs out (no animation here: one frame), then the dying begins.
    Step(41);
    Anim(fall, 485.0f);
    EXPECT_EQ(fall->m_eLanding, Fall::kLandDeath);
    EXPECT_EQ(m_pHero->m_fHealth, health);
    Step(163);  // just under four frames of 1/25 s (163 / 1024 s = 3.98 frames)
    Anim(fall, 485.0f);
    EXPECT_EQ(m_pHero->m_fHealth, health);
    EXPECT_TRUE(fall->m_bActive);
    Step(41);
    Anim(fall, 485.0f);
    EXPECT_LT(m_pHero->m_fHealth, health);
    EXPECT_FALSE(fall->m_bActive);
}

TEST_F(TK3MovementFallTest, TheFallAnimationCountsFramesOverTwentyFive)
{
    Fall* fall = Falling();
    ASSERT_NE(fall, nullptr);
    // No fall animation in this set: one frame; after 0.02 s, 0.5 frames: 0.5 / 25.
    Step(20);
    EXPECT_NEAR(Anim(fall, 900.0f), (20.0f / 1024.0f * 25.0f) / 25.0f, 1e-6f);
    Step(2000);
    EXPECT_NEAR(Anim(fall, 800.0f), 1.0f / 25.0f, 1e-6f);  // capped at the frame count
    EXPECT_EQ(fall->m_fHighestPoint, 1000.0f);
    // Ground again before it took control ends the fall.
    m_pHero->SetGroundContact(true);
    fall->m_bActive = false;
    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {0, 0, 0}, speed[3] = {};
    EXPECT_FALSE(fall->WantControl(mat, pos, speed));
    EXPECT_EQ(m_pHero->m_iStatus & ZTesker3::kStatusFalling, 0u);
}

}  // namespace

// The fall on the kit's collision: the player let go above the Yard floor of ColiScene (y = 0,
// collision class 32) falls through the movement arbitration until the floor is met, and lands by
// the drop: hard with the difficulty's damage past 400, softly from 150, without a landing below.
namespace {

class TK3FallKit : public kvntest::KitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("colitrees.py' scene", "ColiScene", "meshes.txt"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        ASSERT_NE(ZCollisionBase::s_pCollisionBase, nullptr);
        SetKitMeshPrims({"Yard\\"});
        m_pGroup = static_cast<ZGROUP*>(m_pDb->m_pRoot->CreateGeom("HeroGroup", ZGROUP::m_OldClassInfo.m_lKey, false));
        ASSERT_NE(m_pGroup, nullptr);
        ZGEOM* geom = m_pGroup->CreateGeom("Hero", ZTesker3::m_OldClassInfo.m_lKey, false);
        ASSERT_TRUE(geom && geom->IsA<ZTesker3>());
        m_pHero = static_cast<ZTesker3*>(geom);
        m_pHero->CreateMovements();
        m_pHero->m_vHalfExtents[0] = m_pHero->m_vHalfExtents[2] = 40.0f;
        m_pHero->m_vHalfExtents[1] = 100.0f;
        m_pHero->m_fCenterHeight = 100.0f;
        m_System.m_fDeltaFrameTime = 1.0f / 30.0f;
    }
    void TearDown() override
    {
        KitSceneTest::TearDown();
        ZCollisionBase::DeleteCollision();
    }

    ZGROUP* m_pGroup = nullptr;
    ZTesker3* m_pHero = nullptr;
};

TEST_F(TK3FallKit, LetGoAboveTheFloorThePlayerFallsAndLandsByTheDrop)
{
    const struct {
        float drop;  // of the feet above the floor
        int landing;
        bool hurt;
    } cases[] = {
        {600.0f, ZTK3MovementFall::kLandHard, true},
        {390.0f, ZTK3MovementFall::kLandSoft, false},
        {200.0f, ZTK3MovementFall::kLandSoft, false},
        {120.0f, ZTK3MovementFall::kLandNone, false},
        // The edges: up to 400 harmless, soft from 150 on.
        {400.0f, ZTK3MovementFall::kLandSoft, false},
        {150.0f, ZTK3MovementFall::kLandSoft, false},
        {149.9f, ZTK3MovementFall::kLandNone, false},
    };
    auto* fall = dynamic_cast<ZTK3MovementFall*>(m_pHero->GetMovement(ZTesker3::kMoveFall));
    ASSERT_NE(fall, nullptr);
    int32_t now = 10240;
    // The centre's height standing on the floor: the collision rests him a little above 100.
    // A drop is from standing to standing, so the edge rows start that much higher.
    float rest = 100.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drop);
        fall->m_bActive = fall->m_bFalling = fall->m_bLanded = false;
        m_pHero->m_fHealth = m_pHero->m_fMaxHealth;
        m_pHero->SetGroundContact(false);
        const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        float from[3] = {-250.0f, c.drop + rest, 450.0f}, newMat[9], to[3];
        bool fell = false;
        for (int frame = 0; frame < 120 && !fall->m_bLanded; ++frame) {
            m_System.SetTime(now += 34);
            m_pHero->MovementControl(mat, from, newMat, to);
            if (m_pHero->GetActiveMovement() == fall) {
                fell = true;
                Animation::Header* header = nullptr;
                int variant = 0;
                fall->GetActiveAnim(&header, mat, from, newMat, to, variant);
            }
            std::copy(to, to + 3, from);
        }
        EXPECT_TRUE(fell);
        ASSERT_TRUE(fall->m_bLanded) << "still at " << from[1];
        EXPECT_NEAR(from[1], 100.0f, 1.0f) << "on the floor";
        EXPECT_EQ(fall->m_eLanding, c.landing) << "highest " << fall->m_fHighestPoint << " landed at " << from[1];
        EXPECT_NEAR(fall->m_fHighestPoint - from[1], c.drop, 1.0f);
        EXPECT_EQ(m_pHero->m_fHealth < m_pHero->m_fMaxHealth, c.hurt);
        rest = from[1];
    }
}

TEST_F(TK3FallKit, AFatalDropEndsInTheDeathAnimationWhoseFifthFrameDealsTheDamage)
{
    auto* fall = dynamic_cast<ZTK3MovementFall*>(m_pHero->GetMovement(ZTesker3::kMoveFall));
    ASSERT_NE(fall, nullptr);
    Animation::Header die;
    std::memset(&die, 0, sizeof die);
    die.m_sFrames = 6;
    die.m_lGroundOffset = -1;
    const int slot = ZTesker3::AnimSlot("/Die/Die");
    ASSERT_GE(slot, 0);
    m_pHero->m_apAnims[slot] = &die;
    // 600 deals 200 / 230 of the maximum: more than the half left.
    m_pHero->m_fHealth = m_pHero->m_fMaxHealth * 0.5f;
    const float health = m_pHero->m_fHealth;
    m_pHero->SetGroundContact(false);
    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float from[3] = {-250.0f, 700.0f, 450.0f}, newMat[9], to[3];
    int32_t now = 10240, dyingSince = -1, hurtAt = -1;
    for (int frame = 0; frame < 160 && hurtAt < 0; ++frame) {
        m_System.SetTime(now += 34);
        m_pHero->MovementControl(mat, from, newMat, to);
        Animation::Header* header = nullptr;
        int variant = 0;
        fall->GetActiveAnim(&header, mat, from, newMat, to, variant);
        std::copy(to, to + 3, from);
        if (fall->m_eLanding == ZTK3MovementFall::kLandDeath) {
            // From the frame after the hard landing ran out.
            if (dyingSince < 0)
                dyingSince = now;
            else
                EXPECT_EQ(header, &die) << "\"/Die/Die\" answered while dying";
        }
        if (m_pHero->m_fHealth < health)
            hurtAt = now;
    }
    ASSERT_TRUE(fall->m_bLanded);
    EXPECT_TRUE(fall->m_bFatal);
    ASSERT_GE(dyingSince, 0) << "the death animation never began";
    ASSERT_GE(hurtAt, 0) << "no damage";
    // Not within the first four frames of 1/25 s, then at the first step past them.
    const float frames = float(hurtAt - dyingSince) / 1024.0f * 25.0f;
    EXPECT_GT(frames, 4.0f);
    EXPECT_LE(frames, 4.0f + 34.0f / 1024.0f * 25.0f);
    EXPECT_FALSE(fall->m_bActive);
    m_pHero->m_apAnims[slot] = nullptr;
}

}  // namespace
