// The player's body control: crouch and sneak from the crouch input, the stick's speed and the
// nearest enemy; the first-person pelvis converging at a bounded rate to its drop by the desktop
// tuning; the one-shot position override of a movement step applied once; the group position
// kept upright.
#include "game/player/tests/teskertestsupport.h"

#include "engine/actors/movementbase.h"
#include "engine/animphys/animmanager.h"
#include "game/player/cameras/tk3camera.h"

#include "host/frametiming.h"
#include "host/input/actionmanager.h"
#include "host/input/tests/inputtestdevices.h"
#include "host/settings.h"

#include <cmath>
#include <cstring>

namespace {

using kvntest::TeskerTest;
using T = ZTesker3;

// A movement that plays one header at the fractions the test sets.
class SFractionMode : public ZMovementBase {
public:
    SFractionMode(ZPlayer* owner, Animation::Header* header) : ZMovementBase(owner, 6), m_pHeader(header) {}
    float GetActiveAnim(Animation::Header** out, const float*, const float*, const float*, const float*,
                        int&) override
    {
        out[0] = m_pHeader;
        if (m_pSecond)
            out[1] = m_pSecond;
        return m_fPrc;
    }
    Animation::Header* m_pHeader;
    Animation::Header* m_pSecond = nullptr;
    float m_fPrc = 0.0f;
};

class TeskerBody : public TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        Action::Free();
        Action::Initialize();
        m_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
    }
    void TearDown() override
    {
        m_pSys->m_bGamepadActive = 0;
        TeskerTest::TearDown();
        Action::Free();
    }
    inputtest::StandardInput m_Input;
};

TEST_F(TeskerBody, CrouchOrSneakByTheStickTheInputAndTheNearestEnemy)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    m_pSys->m_bGamepadActive = 1;
    hero->SetMovementControlType(ZTK3MovementControl::kMovementNormal);
    const struct {
        const char* what;
        float stick;        // pushed forward
        float enemyValue;   // 0: no enemy near
        bool crouchHeld;
        uint32_t crouching; // m_iStatus & 0x20
        uint32_t sneaking;  // movement status & 0x400
        bool sneakBefore = false;
    } cases[] = {
        {"no crouch input", 1.0f, 0.0f, false, 0, 0},
        {"crouched standing still", 0.0f, 0.0f, true, T::kStatusCrouching, 0},
        {"crouched walking slowly: speed 0.25", 0.7f, 0.0f, true, T::kStatusCrouching, 0},
        {"crouched at speed 0.75", 0.9f, 0.0f, true, T::kStatusCrouching, 0},
        {"crouched running: sneak", 1.0f, 0.0f, true, 0, ZPlayer::kStatusSneaking},
        {"an enemy of value 135 does not make a sneak", 0.0f, 135.0f, true, T::kStatusCrouching, 0},
        {"one above 135 does", 0.0f, 136.0f, true, 0, ZPlayer::kStatusSneaking},
        // Sneaking with an enemy near, the speed the movements are given is full, the real one is
        // not: the real one decides (the sneak flag stays from the player's own sneak).
        {"sneaking, an enemy of value 100, real speed 0.3", 0.72f, 100.0f, true, T::kStatusCrouching,
         ZPlayer::kStatusSneaking, true},
    };
    int32_t now = 2048;
    for (const auto& c : cases) {
        m_pSys->SetTime(now += 34);
        m_Input.m_pPad->AnalogSample(0, 0.0f, TIMETYPE(now));
        m_Input.m_pPad->AnalogSample(1, -c.stick, TIMETYPE(now));
        hero->m_lMovementFlags = c.crouchHeld ? ZTK3InputControl::kCrouchSneak : 0;
        hero->m_rNearestEnemy = c.enemyValue > 0.0f ? hero->GetRef() : 0;
        hero->m_fNearestEnemyValue = c.enemyValue;
        hero->m_iStatus = 0;
        hero->m_bSneaking = c.sneakBefore;
        hero->ControlBody();
        EXPECT_EQ(hero->m_iStatus & T::kStatusCrouchSneak, c.crouchHeld ? T::kStatusCrouchSneak : 0u) << c.what;
        EXPECT_EQ(hero->m_iStatus & T::kStatusCrouching, c.crouching) << c.what;
        EXPECT_EQ(hero->m_lStatus & ZPlayer::kStatusSneaking, c.sneaking) << c.what;
        EXPECT_EQ((hero->m_lStatus & ZPlayer::kStatusWalking) != 0, c.stick > 0.0f) << c.what;
    }
}

TEST_F(TeskerBody, ThePelvisConvergesAtSixtyAFrameToItsDropByTheTuning)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    hero->m_vPelvisOffset[0] = hero->m_vPelvisOffset[1] = hero->m_vPelvisOffset[2] = 0.0f;
    const float target[3] = {-200.0f, 30.0f, 0.0f};
    const float step = 60.0f * PS2FrameFraction();
    ASSERT_GT(step, 0.0f);
    hero->UpdatePelvisOffset(target, true);
    EXPECT_FLOAT_EQ(hero->m_vPelvisOffset[0], -step);
    EXPECT_FLOAT_EQ(hero->m_vPelvisOffset[1], std::min(30.0f, step));
    EXPECT_FLOAT_EQ(hero->m_fPelvisDrop, -18.0f);
    for (int i = 0; i < 100; ++i)
        hero->UpdatePelvisOffset(target, false);
    EXPECT_FLOAT_EQ(hero->m_vPelvisOffset[0], -200.0f) << "it arrives and stays";
    EXPECT_FLOAT_EQ(hero->m_fPelvisDrop, -23.0f);
}

// In first person the body is placed under the camera: the camera's orientation in the body's
// model space and its position moved down and back by the pelvis offset and dropped by the
// tuning's height, at full weight; out of first person the placement is off.
TEST_F(TeskerBody, InFirstPersonTheBodyHangsUnderTheCameraByThePelvisOffsetAndDrop)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ZTK3Camera camera;
    ZGEOM* eye = m_pRoot->CreateGeom("eye", ZGROUP::m_OldClassInfo.m_lKey, false);
    ASSERT_NE(eye, nullptr);
    camera.m_pGeom = eye;
    const float facing[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, at[3] = {0.0f, 170.0f, 0.0f};
    eye->SetMatPos(facing, at);
    hero->m_pCameraController = &camera;
    camera.PushCameraMode(T::kCameraModeConsole);
    // The drop below is the console tuning's, whatever an earlier test left in the live settings.
    const bool tuning = Settings()->m_bPcTuning;
    Settings()->m_bPcTuning = false;
    Animation::Model& model = hero->m_AnimModel;
    model.m_fOverrideWeight = 0.5f;
    hero->LocalStateIK();
    EXPECT_FLOAT_EQ(model.m_RootQuatOverride[0], -2.0f) << "third person: no camera orientation";
    EXPECT_FLOAT_EQ(model.m_fOverrideWeight, 0.0f);
    camera.PushCameraMode(T::kCameraModeFirstPerson);
    float m[9], eyeAt[3];
    hero->GetCameraOrientation(m, eyeAt);
    EXPECT_FLOAT_EQ(eyeAt[1], 170.0f);
    for (int i = 0; i < 30; ++i)
        hero->LocalStateIK();
    EXPECT_FLOAT_EQ(model.m_fOverrideWeight, 1.0f);
    EXPECT_NEAR(std::fabs(model.m_RootQuatOverride[3]), 1.0f, 1e-5f) << "the camera faces as the body";
    // Up/down -35 along the camera's y, front/back -10 along its z row (the body's back, so
    // model forward +10), the drop -23.
    EXPECT_NEAR(model.m_RootPosOverride[0], 0.0f, 1e-4f);
    EXPECT_NEAR(model.m_RootPosOverride[1], 170.0f - 35.0f - 23.0f, 1e-3f);
    EXPECT_NEAR(model.m_RootPosOverride[2], 10.0f, 1e-3f);
    // The camera turned a quarter about y: the orientation follows, the offset turns with it.
    const float turned[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
    eye->SetMatPos(turned, at);
    hero->LocalStateIK();
    EXPECT_NEAR(std::fabs(model.m_RootQuatOverride[1]), std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(std::fabs(model.m_RootPosOverride[0]), 10.0f, 1e-3f);
    EXPECT_NEAR(model.m_RootPosOverride[2], 0.0f, 1e-3f);
    hero->m_pCameraController = nullptr;
    Settings()->m_bPcTuning = tuning;
}

TEST_F(TeskerBody, TheOneShotPositionOverrideIsAppliedToOneStepOnly)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {0.0f, 100.0f, 0.0f};
    const float om[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1}, op[3] = {500.0f, 100.0f, 20.0f};
    hero->OverrideNextPosition(om, op);
    float nm[9], np[3];
    hero->MovementControl(m, p, nm, np);
    EXPECT_FLOAT_EQ(np[0], 500.0f);
    EXPECT_FLOAT_EQ(nm[0], 1.0f);
    hero->MovementControl(m, p, nm, np);
    EXPECT_LT(std::fabs(np[0]), 1.0f) << "the next step is the movement's own";
}

TEST_F(TeskerBody, TheGroupPositionStandsUpright)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    const float tilted[9] = {0.0f, 0.6f, 0.8f, 0.0f, 0.8f, -0.6f, 1.0f, 0.0f, 0.0f};
    const float pos[3] = {10.0f, 100.0f, 20.0f};
    hero->SetGroupPos(tilted, pos);
    float m[9], root[3];
    hero->GetRootMatPos(m, root);
    EXPECT_FLOAT_EQ(m[3], 0.0f);
    EXPECT_FLOAT_EQ(m[4], 1.0f);
    EXPECT_FLOAT_EQ(m[5], 0.0f);
    EXPECT_FLOAT_EQ(root[0], 10.0f);
}

// Set somewhere, the player takes a camera that follows him along at once (not one following
// another, not the free camera), and the hands' step gives up a fire lock with the right hand
// empty.
TEST_F(TeskerBody, TheGroupPositionTakesTheFollowingCameraAlongAndControlsTheHands)
{
    struct SCountingCamera : ZTK3Camera {
        void ResetCamToBestPos() override { ++m_iResets; }
        int m_iResets = 0;
    };
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(hero->m_bClassInitDone);
    SCountingCamera camera;
    hero->m_pCameraController = &camera;
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {10.0f, 100.0f, 20.0f};
    camera.SetFollowGeom(hero->GetRef());
    hero->m_lFlags |= ZTK3WeaponsControl::kFireLock;
    hero->SetGroupPos(m, p);
    EXPECT_EQ(camera.m_iResets, 1);
    EXPECT_EQ(hero->m_lFlags & ZTK3WeaponsControl::kFireLock, 0) << "an empty right hand lets the lock go";
    camera.SetFollowGeom(hero->GetRef() + 1);
    hero->SetGroupPos(m, p);
    EXPECT_EQ(camera.m_iResets, 1) << "following another";
    camera.SetFollowGeom(hero->GetRef());
    camera.m_bFreeCam = true;
    hero->SetGroupPos(m, p);
    EXPECT_EQ(camera.m_iResets, 1) << "the free camera flies on its own";
    hero->m_pCameraController = nullptr;
}

TEST_F(TeskerBody, MovementSoundsStartAgainOnAWrapAndStopWhenTheCycleStands)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    Animation::Header header;
    std::memset(&header, 0, sizeof header);
    header.m_sFrames = 25;
    auto* mode = new SFractionMode(hero, &header);
    ASSERT_TRUE(hero->RegisterMovement(mode));
    hero->SetActiveMovement(6);
    const struct {
        float prc;
        bool started;
        bool backwards;
    } steps[] = {
        {0.1f, true, false},   // a new header: started
        {0.5f, true, false},
        {0.9f, true, false},
        {0.05f, true, false},  // the cycle wrapped: started again, still forwards
        {0.05f, false, false}, // standing still: stopped
        {0.02f, true, true},   // running backwards: started with the direction
        {0.01f, true, true},
    };
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {};
    for (const auto& step : steps) {
        mode->m_fPrc = step.prc;
        hero->CalcBonesFromMotion(m, p, m, p);
        EXPECT_EQ(hero->m_bMoveSoundsStarted, step.started) << step.prc;
        EXPECT_EQ(hero->m_bLastMoveBackwards, step.backwards) << step.prc;
        EXPECT_FLOAT_EQ(hero->GetLastAnimPrc(), step.prc);
    }
}

// A movement naming two headers has them played together at its fraction, the second weighted
// by the speed percentage and the pair blended over the first's length; with one header the
// frame blend as before.
TEST_F(TeskerBody, TwoHeadersOfTheMovementPlayAsADualFrame)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    Animation::Header first, second;
    for (Animation::Header* h : {&first, &second}) {
        std::memset(h, 0, sizeof *h);
        h->m_sFrames = 26;
    }
    auto* mode = new SFractionMode(hero, &first);
    ASSERT_TRUE(hero->RegisterMovement(mode));
    hero->SetActiveMovement(6);
    mode->m_pSecond = &second;
    mode->m_fPrc = 0.4f;
    hero->m_fMovementSpeedPrc = 0.25f;
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {};
    hero->CalcBonesFromMotion(m, p, m, p);
    const Animation::ActiveAnimation* a = nullptr;
    const Animation::ActiveAnimation* b = nullptr;
    for (const Animation::ActiveAnimation& layer : hero->m_AnimModel.m_aLayers) {
        if (layer.header == &first && (layer.Mode & 7))
            a = &layer;
        if (layer.header == &second && (layer.Mode & 7))
            b = &layer;
    }
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr) << "the second header plays";
    EXPECT_FLOAT_EQ(a->Frame, 25.0f * 0.4f);
    EXPECT_FLOAT_EQ(b->Frame, 25.0f * 0.4f);
    EXPECT_FLOAT_EQ(b->Blend, 0.25f) << "weighted by the speed";
    EXPECT_FLOAT_EQ(a->Blend, 26.0f / 25.0f);
    EXPECT_EQ(hero->m_pLastMoveSecond, &second);
    EXPECT_TRUE(hero->m_bMoveSoundsStarted);
    // The second header gone: the pair counts as changed, the first alone plays.
    mode->m_pSecond = nullptr;
    mode->m_fPrc = 0.45f;
    hero->CalcBonesFromMotion(m, p, m, p);
    EXPECT_EQ(hero->m_pLastMoveSecond, nullptr);
}

}  // namespace
