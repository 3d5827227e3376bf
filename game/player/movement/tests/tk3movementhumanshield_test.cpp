// The human-shield movement on a player: a second reload during one is ignored and the reload's
// camera push is given back with the hold's when the state ends mid-reload, turning on the spot
// advances the turn animation by the angle turned (not by time), and walking backwards pairs
// the player's backwards walk with the victim's.
#include "game/player/cameras/tests/tk3cameratestsupport.h"

#include "engine/actors/tests/ikbodytestsupport.h"
#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/zmathvector.h"
#include "game/actors/tk3actor.h"
#include "game/player/movement/tk3movementhumanshield.h"

#include <gtest/gtest.h>

namespace shieldmovetest {

using Shield = ZTK3MovementHumanShield;

// Runs the human-shield state directly against a player and the camera fixture's controller,
// without a game loop. Each test takes control with GotControl and then calls the state's methods
// in the order under test. Results are read from the state's own fields and from the camera
// console's stack of desired distances, where a push shows as a greater depth and a new top value.
class ShieldMove : public kvntest::TK3CameraTest {
protected:
    void SetUp() override
    {
        TK3CameraTest::SetUp();
        m_pShield = m_pHero->GetMovementHumanShield();
        ASSERT_NE(m_pShield, nullptr);
        m_Game.SetPlayer(m_pHero, 0);
        ASSERT_EQ(m_pHero->m_pCameraController, m_pCam);
    }
    int DistDepth() const { return m_pCam->m_pCameraConsole->m_DesiredCameraDist.m_iCount; }
    float DistTop() const
    {
        // Needs at least one entry: with a count of 0 the index would be -1. The tests read it
        // only after checking that the depth has grown.
        const auto& stack = m_pCam->m_pCameraConsole->m_DesiredCameraDist;
        return stack[stack.m_iCount - 1];
    }

    Shield* m_pShield = nullptr;
};

TEST_F(ShieldMove, ASecondReloadIsIgnoredAndEndingMidReloadPopsBothDistances)
{
    // Taken before GotControl, so distances already on the stack don't matter: the hold must make
    // it base + 1, the reload base + 2, and the end must return it to base.
    const int base = DistDepth();
    m_pShield->GotControl();
    EXPECT_EQ(DistDepth(), base + 1);
    EXPECT_FLOAT_EQ(DistTop(), Shield::kHoldDist);
    m_pShield->ActivateReload();
    EXPECT_EQ(m_pShield->m_eStatus, Shield::kReloadDown);
    EXPECT_EQ(DistDepth(), base + 2);
    EXPECT_FLOAT_EQ(DistTop(), Shield::kReloadDist);
    m_pShield->ActivateReload();
    EXPECT_EQ(DistDepth(), base + 2) << "a second reload pushes nothing";
    EXPECT_EQ(m_pShield->m_eStatus, Shield::kReloadDown);
    // Ends the state while it is still in kReloadDown, so RemoveControl has two entries to take
    // back, the reload's and the hold's. Popping only one would leave base + 1.
    EXPECT_TRUE(m_pShield->TerminateControl(false));
    m_pShield->RemoveControl();
    EXPECT_EQ(DistDepth(), base);
    EXPECT_FALSE(m_pShield->m_bReloadCameraPushed);
}

TEST_F(ShieldMove, TurningOnTheSpotFollowsTheTurnSpeedNotTime)
{
    m_pShield->GotControl();
    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {};
    m_pHero->m_lStatus = ZPlayer::kStatusTurnPositive;
    m_pHero->m_fTurnSpeed = 2.0f;
    m_pHero->m_vTurnScale[0] = 1.0f;
    auto turnFor = [&](float dt, int frames) {
        // Zeroed for each run, so the returned value is the advance of that run alone and runs can
        // be compared.
        m_pShield->m_fAnimPrc = 0.0f;
        m_pShield->OverrideFrameTime(0.0f, dt);
        for (int i = 0; i < frames; ++i) {
            float move[3], rotation[3];
            m_pShield->CalcNewSpeed(mat, pos, move, rotation);
            EXPECT_EQ(m_pShield->m_pActiveDefs, &m_pShield->m_TurnRight);
            Animation::Header* out = nullptr;
            int variant = 0;
            m_pShield->GetActiveAnim(&out, mat, pos, mat, pos, variant);
        }
        return m_pShield->m_fAnimPrc;
    };
    const float once = turnFor(0.04f, 1);
    EXPECT_GT(once, 0.0f);
    EXPECT_NEAR(turnFor(0.02f, 2), once, 1e-5f) << "two short frames turn as far as one long one";
    // The time stays 0.04 while the speed goes from 2 to 4, so speed times time goes from 0.08 to
    // 0.16 and the advance must double. An advance by time alone would equal the first run.
    m_pHero->m_fTurnSpeed = 4.0f;
    EXPECT_NEAR(turnFor(0.04f, 1), 2.0f * once, 1e-5f);
    m_pShield->OverrideFrameTime(0.0f, 0.0f);
}

TEST_F(ShieldMove, WalkingBackwardsPairsThePlayersWalkWithTheVictims)
{
    kvntest::SBonedPrim& body = m_pPrims->m_Prims[7];
    const float o[3] = {}, pelvis[3] = {0, 90, 0};
    body.Add(0, 0, "root", o);
    body.Add(0, 2, "pelvis", pelvis);
    kvntest::SAnimEntry anim;
    anim.m_iFrames = 26;
    kvntest::SAnimDatabase db;
    // Three entries with equal contents, told apart only by index: the player's backwards walk is
    // 1, the victim's is 2, and 0 is the ambient of both. A mix-up of the two walks therefore
    // shows in the pointer comparisons below.
    db.Build({anim, anim, anim});
    ZTK3Actor* victim = Make<ZTK3Actor>(7, "victim");
    ASSERT_NE(victim, nullptr);
    victim->SetActorState(1);
    kvntest::SAnimNames heroNames, victimNames;
    heroNames.Install(m_pHero, {{"/Human_Shield/Walk_Backwards", 1}, {"/Human_Shield/Ambient", 0}});
    victimNames.Install(victim, {{"/Human_Shield/Walk_Backwards", 2}, {"/Human_Shield/Ambient", 0}});
    // The flag is static and so outlives a single test. It is cleared once the victim's names are
    // installed and before the remap that follows.
    ZTK3Actor::bInitializedStaticAnimsZTK3Actor = false;
    victim->CalcAnimRemapNames();
    // Comes after the player's names are installed, since m_WalkBackwards is expected to hold
    // entry 1 from them.
    m_pShield->GetAnims();
    m_pHero->SetHumanShieldTarget(victim);
    m_pShield->GotControl();
    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {};
    m_pHero->m_lStatus = ZPlayer::kStatusWalking | ZPlayer::kStatusBackwards;
    // In third person the pair walks along the control's move vector.
    m_pHero->m_vMoveVector[0] = 0.0f;
    m_pHero->m_vMoveVector[2] = 3.0f;
    float move[3], rotation[3];
    m_pShield->CalcNewSpeed(mat, pos, move, rotation);
    ASSERT_EQ(m_pShield->m_pActiveDefs, &m_pShield->m_WalkBackwards);
    EXPECT_EQ(m_pShield->m_WalkBackwards.m_pHeader, Animation::FromIndex(1));
    Animation::Header* out = nullptr;
    int variant = 0;
    const float moved[3] = {0, 0, 5};
    m_pShield->GetActiveAnim(&out, mat, pos, mat, moved, variant);
    EXPECT_EQ(out, Animation::FromIndex(1));
    EXPECT_EQ(m_pShield->m_pVictimAnim, Animation::FromIndex(2)) << "the victim's own backwards walk";
    // Detaches the victim while the local animation database and name tables still exist; they are
    // destroyed when this body ends, before the fixture is torn down.
    m_pHero->SetHumanShieldTarget(nullptr);
}

}  // namespace shieldmovetest
