// Boxes, obstacles, scaled walls and windows on the kit's collision (the Yard of ColiScene: a
// floor at y = 0, a bare wall 200 high at x = 0 over z 510..590): which heights are climbed and
// with which animation, where each climb is carried to, the window's large-opening rules, the turn
// from a ledge, the blended matrix, and hugging a ledge beside the window at the end.
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/collisionbase.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/tests/kitscenetest.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/hud/osd.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/movement/tk3guideframes.h"
#include "game/player/movement/tk3movementclimbbox.h"
#include "game/player/movement/tk3movementclimbdrainpipe.h"
#include "game/player/movement/tk3movementclimbladder.h"
#include "game/player/movement/tk3movementclimbwindow.h"
#include "game/player/movement/tk3movementheld.h"
#include "game/player/movement/tk3movementjumpbalcony.h"
#include "game/player/movement/tk3movementhugwall.h"
#include "game/player/movement/tk3movementpassobstacle.h"
#include "game/player/movement/tk3movementscalewall.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "game/player/tesker3.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using LevelGuide = ZTK3TeskerMovementGuide;
using LevelBox = ZTK3MovementClimbBox;
using LevelObstacle = ZTK3MovementPassObstacle;
using LevelWall = ZTK3MovementScaleWall;
using LevelWindow = ZTK3MovementClimbThroughWindow;

class TK3ClimbLevelKit : public kvntest::KitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene(m_sScene, "ColiScene", "meshes.txt"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        ASSERT_NE(ZCollisionBase::s_pCollisionBase, nullptr);
        SetKitMeshPrims({"Yard\\"});
        ZTK3MovementGuideTools::StaticReset();
        // The states' guide tools take the game's player from the game data.
        m_pBeforeGame = g_pGameData;
        g_pGameData = &m_Game;
        m_pGroup = static_cast<ZGROUP*>(m_pDb->m_pRoot->CreateGeom("HeroGroup", ZGROUP::m_OldClassInfo.m_lKey, false));
        ASSERT_NE(m_pGroup, nullptr);
        ZGEOM* geom = m_pGroup->CreateGeom("Hero", ZTesker3::m_OldClassInfo.m_lKey, false);
        ASSERT_TRUE(geom && geom->IsA<ZTesker3>());
        m_pHero = static_cast<ZTesker3*>(geom);
        m_pHero->CreateMovements();
        m_pHero->m_fCenterHeight = 100.0f;
        m_pHero->SetGroundContact(true);
        m_pBox = dynamic_cast<LevelBox*>(m_pHero->GetMovement(ZTesker3::kMoveClimbBox));
        m_pObstacle = dynamic_cast<LevelObstacle*>(m_pHero->GetMovement(ZTesker3::kMovePassObstacle));
        m_pWall = dynamic_cast<LevelWall*>(m_pHero->GetMovement(ZTesker3::kMoveScaleWall));
        m_pWindow = dynamic_cast<LevelWindow*>(m_pHero->GetMovement(ZTesker3::kMoveClimbWindow));
        ASSERT_TRUE(m_pBox && m_pObstacle && m_pWall && m_pWindow);
        m_System.m_fDeltaFrameTime = 0.04f;
        m_pBox->m_TableOn.m_pHeader = Header(0, 30);
        for (int i = 0; i < LevelObstacle::kAnims; ++i)
            m_pObstacle->m_aAnims[i].m_pHeader = Header(1 + i, 20);
        for (int i = 0; i < LevelWall::kAnims; ++i)
            m_pWall->m_aAnims[i].m_pHeader = Header(6 + i, 40);
        for (int i = 0; i < LevelWindow::kAnims; ++i)
            if (i != LevelWindow::kWindowLow)
                m_pWindow->m_aAnims[i].m_pHeader = Header(9 + i, 26);
    }
    void TearDown() override
    {
        ZTK3MovementGuideTools::StaticReset();
        KitSceneTest::TearDown();
        g_pGameData = m_pBeforeGame;
        ZCollisionBase::DeleteCollision();
    }
    // An animation of `frames` frames without ground motion.
    Animation::Header* Header(int slot, int16_t frames)
    {
        Animation::Header& h = m_aHeaders[slot];
        std::memset(&h, 0, sizeof h);
        h.m_sFrames = frames;
        h.m_lGroundOffset = -1;
        return &h;
    }
    // A guide whose geom is the box centre ± half (world axes), its corners on the top face.
    LevelGuide* Box(const std::string& name, LevelGuide::ETK3GuideType type, const float* centre, const float* half)
    {
        ZGEOM* geom = m_pDb->m_pRoot->CreateGeom(name.c_str(), LevelGuide::kClass, false);
        if (!geom || !geom->IsA<LevelGuide>())
            return nullptr;
        auto* guide = static_cast<LevelGuide*>(geom);
        guide->m_eGuideType = type;
        const float t = centre[1] + half[1];
        const float x0 = centre[0] - half[0], x1 = centre[0] + half[0];
        const float z0 = centre[2] - half[2], z1 = centre[2] + half[2];
        const float c[12] = {x0, t, z0, x0, t, z1, x1, t, z0, x1, t, z1};
        std::memcpy(guide->m_vCorners, c, sizeof c);
        if (half[1] > 0.0f) {
            geom->m_pBaseGeom->SetCen(centre);
            geom->m_pBaseGeom->SetSize(half);
            geom->m_pBaseGeom->SetRadius(std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]) + 1.0f);
        }
        guide->ClassInit();
        guide->ClassInit2();
        return guide;
    }
    // A ledge in the plane z = `z` facing +z, x0..x1 at height y.
    LevelGuide* Ledge(const char* name, float x0, float x1, float y, float z)
    {
        ZGEOM* geom = m_pDb->m_pRoot->CreateGeom(name, LevelGuide::kClass, false);
        if (!geom || !geom->IsA<LevelGuide>())
            return nullptr;
        auto* guide = static_cast<LevelGuide*>(geom);
        guide->m_eGuideType = LevelGuide::eLedge;
        const float c[12] = {x0, y - 10, z, x0, y, z, x1, y - 10, z, x1, y, z};
        std::memcpy(guide->m_vCorners, c, sizeof c);
        guide->ClassInit();
        guide->ClassInit2();
        return guide;
    }
    // A vertical guide of the type in the plane z = `z`, x0..x1 and y0..y1, its front towards +z.
    LevelGuide* Upright(const char* name, LevelGuide::ETK3GuideType type, float x0, float x1, float y0, float y1, float z)
    {
        ZGEOM* geom = m_pDb->m_pRoot->CreateGeom(name, LevelGuide::kClass, false);
        if (!geom || !geom->IsA<LevelGuide>())
            return nullptr;
        auto* guide = static_cast<LevelGuide*>(geom);
        guide->m_eGuideType = type;
        const float c[12] = {x0, y0, z, x0, y1, z, x1, y0, z, x1, y1, z};
        std::memcpy(guide->m_vCorners, c, sizeof c);
        guide->ClassInit();
        guide->ClassInit2();
        return guide;
    }
    // The player's root at a world point, walking with the speed (per tick) he faces along.
    void Walk(float x, float y, float z, float vx, float vz, unsigned movement = ZTesker3::kMovePrimary)
    {
        const bool still = vx == 0.0f && vz == 0.0f;
        const float dir[3] = {vx, 0.0f, still ? -1.0f : vz};
        ASSERT_TRUE(GuideFrames::FacingMatrix(m_mBody, dir));
        const float at[3] = {x, y, z};
        m_pGroup->SetRootTM(m_mBody, at);
        EngineGeomControl.UpdateMovedGeoms();
        m_pHero->m_vMoveSpeed[0] = vx;
        m_pHero->m_vMoveSpeed[1] = 0.0f;
        m_pHero->m_vMoveSpeed[2] = vz;
        m_pHero->m_GuideList.Init2();
        m_pHero->m_GuideList.Update(m_mBody, at, movement);
    }
    void Centre(float* out)
    {
        float m[9], p[3];
        m_pHero->GetRootMatPos(m, p);
        GuideFrames::AlongUp(out, m, p, m_pHero->GetCenterHeight());
    }
    void SetRunning(bool run)
    {
        m_pHero->m_fMovementSpeedPrc = run ? 1.0f : 0.3f;
        m_pHero->m_lStatus = run ? 0x01u : 0u;  // a forward key held
    }
    static float Local(LevelGuide* guide, const float* world, int axis)
    {
        float p[3] = {world[0], world[1], world[2]};
        guide->WorldToGuidePos(p);
        return p[axis];
    }

    ZTK3GameData m_Game;
    ZGameData* m_pBeforeGame = nullptr;
    ZGROUP* m_pGroup = nullptr;
    const char* m_sScene = "colitrees.py' scene";
    ZTesker3* m_pHero = nullptr;
    LevelBox* m_pBox = nullptr;
    LevelObstacle* m_pObstacle = nullptr;
    LevelWall* m_pWall = nullptr;
    LevelWindow* m_pWindow = nullptr;
    Animation::Header m_aHeaders[16] = {};
    float m_mBody[9] = {};
};

// Boxes: a top between 45 and 150 above the feet is climbed with "/Climb/TableOn", onto the top
// 25 beyond the edge along the walk; the climb holds until its animation ends.
TEST_F(TK3ClimbLevelKit, ABoxIsClimbedFrom45To150AboveTheFeet)
{
    const struct {
        float top;
        bool climbs;
    } cases[] = {{44.9f, false}, {45.0f, true}, {150.0f, true}, {150.1f, false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        const float centre[3] = {0.0f, c.top, -100.0f}, half[3] = {50.0f, 0.0f, 50.0f};
        LevelGuide* box = Box("Box" + std::to_string(n++), LevelGuide::eClimbBox, centre, half);
        ASSERT_NE(box, nullptr);
        Walk(0.0f, 0.0f, 0.0f, 0.0f, -5.0f);
        float pos[3];
        Centre(pos);
        const bool wants = m_pBox->WantControl(m_mBody, pos, m_pHero->m_vMoveSpeed);
        EXPECT_EQ(wants, c.climbs);
        if (wants) {
            EXPECT_EQ(LevelBox::ActiveGuide(), box);
            EXPECT_EQ(m_pBox->m_pChosen, m_pBox->m_TableOn.m_pHeader);
            EXPECT_NEAR(m_pBox->m_vTarget[0], 0.0f, 1e-3f);
            EXPECT_NEAR(m_pBox->m_vTarget[1], c.top, 1e-3f) << "on the top";
            EXPECT_NEAR(m_pBox->m_vTarget[2], -75.0f, 1e-3f) << "25 beyond the edge";
            EXPECT_NEAR(m_pBox->m_mTarget[2], 1.0f, 1e-5f) << "facing along the walk (towards -z: the z row +z)";
            m_pBox->GotControl();
            Animation::ActiveAnimation* layer = m_pHero->GetActiveAnimation(m_pBox->m_TableOn.m_pHeader);
            ASSERT_NE(layer, nullptr) << "\"/Climb/TableOn\" started";
            EXPECT_TRUE(m_pBox->WantControl(m_mBody, pos, m_pHero->m_vMoveSpeed)) << "held while it runs";
            // The end reaches the state through the player, as the body reports it: the layer
            // started with 0x1001 leads the body without movement control.
            m_pHero->SetActiveMovement(ZTesker3::kMoveClimbBox);
            ASSERT_EQ(m_pHero->GetActiveMovement(), m_pBox);
            Animation::ActiveAnimation other = *layer;
            other.SequenceId = layer->SequenceId + 1;
            m_pHero->AnimEnd(&other, 0);
            EXPECT_TRUE(m_pBox->m_bActive) << "another layer's end is not the climb's";
            m_pHero->AnimEnd(layer, 0);
            EXPECT_FALSE(m_pBox->m_bActive);
            m_pHero->SetActiveMovement(ZMovementBase::kStand);
            m_pBox->RemoveControl();
        }
        ZTK3MovementGuideTools::StaticReset();
        box->Delete();
    }
}

// Obstacles: below 90 always the low vault; from 90 the side decides left or right and running
// the running variant; above 150 none.
TEST_F(TK3ClimbLevelKit, AnObstaclesVaultFollowsItsHeightTheSideAndThePace)
{
    const struct {
        float top, x;
        bool run;
        int anim;  // -1: refused
    } cases[] = {
        {60.0f, 20.0f, false, LevelObstacle::k50LeftRun},   {60.0f, -20.0f, true, LevelObstacle::k50LeftRun},
        {100.0f, 20.0f, false, LevelObstacle::k100RightWalk}, {100.0f, 20.0f, true, LevelObstacle::k100RightRun},
        {100.0f, -20.0f, false, LevelObstacle::k100LeftWalk}, {100.0f, -20.0f, true, LevelObstacle::k100LeftRun},
        {44.0f, 0.0f, true, -1},                              {150.1f, 0.0f, true, -1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        const float centre[3] = {0.0f, c.top, -100.0f}, half[3] = {50.0f, 0.0f, 50.0f};
        LevelGuide* obstacle = Box("Obstacle" + std::to_string(n++), LevelGuide::ePassObstacle, centre, half);
        ASSERT_NE(obstacle, nullptr);
        SetRunning(c.run);
        ASSERT_EQ(m_pHero->IsRunning(), c.run);
        Walk(c.x, 0.0f, 0.0f, 0.0f, -5.0f);
        float pos[3];
        Centre(pos);
        const bool wants = m_pObstacle->WantControl(m_mBody, pos, m_pHero->m_vMoveSpeed);
        EXPECT_EQ(wants, c.anim >= 0);
        if (wants) {
            EXPECT_EQ(m_pObstacle->m_iChosen, c.anim);
            EXPECT_NE(m_pHero->GetActiveAnimation(m_pObstacle->Anim(c.anim)), nullptr) << "started at once";
            m_pObstacle->RemoveControl();
        } else {
            EXPECT_EQ(LevelObstacle::ActiveGuide(), nullptr);
        }
        ZTK3MovementGuideTools::StaticReset();
        obstacle->Delete();
    }
}

// Scaled walls: the animation by height and the start point 100 or 170 below the top, 40 out from
// the side he comes from, facing the wall; a foot more than 10 off the ground is refused.
TEST_F(TK3ClimbLevelKit, AScaledWallsAnimationAndStartFollowItsHeight)
{
    const struct {
        float height, feet;
        int anim;  // -1: refused
        float startY;
    } cases[] = {
        {100.0f, 0.0f, LevelWall::kWall100Over, -100.0f},
        {185.0f, 0.0f, LevelWall::kWall180Up, -170.0f},
        {200.0f, 0.0f, LevelWall::kWall230Up, -170.0f},
        {230.0f, 9.0f, LevelWall::kWall230Up, -170.0f},
        {230.0f, 11.0f, -1, 0.0f},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const float centre[3] = {0.0f, c.height * 0.5f, -300.0f}, half[3] = {100.0f, c.height * 0.5f, 50.0f};
        LevelGuide* wall = Box("Scale" + std::to_string(n++), LevelGuide::eScaleWall, centre, half);
        ASSERT_NE(wall, nullptr);
        Walk(10.0f, c.feet, -200.0f, 0.0f, -5.0f);  // 50 before the face
        float pos[3];
        Centre(pos);
        const bool wants = m_pWall->WantControl(m_mBody, pos, m_pHero->m_vMoveSpeed);
        EXPECT_EQ(wants, c.anim >= 0);
        if (wants) {
            EXPECT_EQ(m_pWall->m_iChosen, c.anim);
            EXPECT_EQ(m_pWall->m_eStatus, LevelWall::kScaling);
            EXPECT_NEAR(Local(wall, m_pWall->m_vStartPos, 1), c.startY, 1e-3f);
            EXPECT_NEAR(m_pWall->m_vStartPos[0], 10.0f, 1e-3f);
            EXPECT_NEAR(m_pWall->m_vStartPos[2], -300.0f + 20.0f + 40.0f, 1e-3f) << "40 out from the clamped side";
            EXPECT_NEAR(m_pWall->m_mFacing[2], 1.0f, 1e-5f) << "facing the wall (towards -z: the z row +z)";
            m_pWall->GotControl();
            Animation::ActiveAnimation* layer = m_pHero->GetActiveAnimation(m_pWall->Anim(c.anim));
            ASSERT_NE(layer, nullptr);
            m_pWall->AnimEnd(layer);
            EXPECT_EQ(m_pWall->m_eStatus, LevelWall::kScaleNone);
            m_pWall->TerminateControl(false);
            m_pWall->RemoveControl();
        }
        ZTK3MovementGuideTools::StaticReset();
        wall->Delete();
    }
}

// Whether a matrix's three rows are unit length and at right angles, within 1e-5.
::testing::AssertionResult Orthonormal(const float* m)
{
    for (int a = 0; a < 3; ++a)
        for (int b = a; b < 3; ++b) {
            float dot = 0.0f;
            for (int i = 0; i < 3; ++i)
                dot += m[a * 3 + i] * m[b * 3 + i];
            const float want = a == b ? 1.0f : 0.0f;
            if (std::fabs(dot - want) > 1e-5f)
                return ::testing::AssertionFailure() << "rows " << a << "," << b << ": " << dot;
        }
    return ::testing::AssertionSuccess();
}

// The pc_tuning setting for one test.
class PcTuningAs {
public:
    explicit PcTuningAs(bool on)
    {
        if (SSettingsSDL* s = Settings()) {
            m_bOld = s->m_bPcTuning;
            s->m_bPcTuning = on;
        }
    }
    ~PcTuningAs()
    {
        if (SSettingsSDL* s = Settings())
            s->m_bPcTuning = m_bOld;
    }

private:
    bool m_bOld = false;
};

// Walking at a window: aligned onto its mount point on his side by a blend whose every matrix is
// a rotation, then the climb, which ends at the animation's end; beside a ledge he hugs it then.
TEST_F(TK3ClimbLevelKit, AWindowIsClimbedAfterABlendOfRotationsAndHandsOverToALedgeBeside)
{
    const float centre[3] = {0.0f, 80.0f, -800.0f}, half[3] = {40.0f, 40.0f, 20.0f};
    LevelGuide* window = Box("Window", LevelGuide::eWindow, centre, half);
    ASSERT_NE(window, nullptr);
    Walk(0.0f, 0.0f, -750.0f, 0.0f, -5.0f);
    // He stands turned 150 degrees from the way into the window.
    float turned[9];
    const float away[3] = {-0.5f, 0.0f, 0.8660254f};
    ASSERT_TRUE(GuideFrames::FacingMatrix(turned, away));
    float pos[3];
    Centre(pos);
    ASSERT_TRUE(m_pWindow->WantControl(turned, pos, m_pHero->m_vMoveSpeed));
    EXPECT_EQ(m_pWindow->m_eStatus, LevelWindow::kWindowAlign);
    EXPECT_EQ(m_pWindow->m_iChosen, LevelWindow::kWindowIn);
    EXPECT_EQ(LevelWindow::ActiveGuide(), window);
    EXPECT_GT(Local(window, m_pWindow->m_vTarget, 2) * Local(window, pos, 2), 0.0f) << "the mount point on his side";
    EXPECT_NEAR(m_pWindow->m_mTarget[2], 1.0f, 1e-5f) << "facing into the window (towards -z: the z row +z)";
    ZOSD* osd = ZOSD::Instance();
    if (osd)
        EXPECT_TRUE(osd->m_bCrosshairSuppressed);
    m_pWindow->GotControl();
    float mat[9], newMat[9], newPos[3], speed[3];
    std::memcpy(mat, turned, sizeof mat);
    int frames = 0;
    while (m_pWindow->m_eStatus == LevelWindow::kWindowAlign && frames < 20) {
        m_pWindow->Move(mat, pos, newMat, newPos, speed);
        SCOPED_TRACE(frames);
        EXPECT_TRUE(Orthonormal(newMat));
        std::memcpy(mat, newMat, sizeof mat);
        std::memcpy(pos, newPos, sizeof pos);
        ++frames;
    }
    EXPECT_EQ(frames, 5) << "the blend grows by 0.32 a frame (8 a second at 25 frames a second)";
    EXPECT_EQ(m_pWindow->m_eStatus, LevelWindow::kWindowClimb);
    EXPECT_NEAR(newPos[1] - m_pHero->GetCenterHeight(), m_pWindow->m_vTarget[1], 1e-3f);
    EXPECT_TRUE(m_pHero->CollisionDisabled());
    Animation::ActiveAnimation* layer = m_pHero->GetActiveAnimation(m_pWindow->Anim(LevelWindow::kWindowIn));
    ASSERT_NE(layer, nullptr) << "\"/Climb/WindowIn\" started";
    m_pWindow->AnimEnd(layer);
    EXPECT_EQ(m_pWindow->m_eStatus, LevelWindow::kWindowNone);
    EXPECT_FALSE(m_pWindow->WantControl(mat, pos, m_pHero->m_vMoveSpeed)) << "still walking: no new start";

    // Leaving beside a ledge: he goes on hugging it.
    LevelGuide* ledge = Ledge("BesideLedge", 50.0f, 250.0f, 0.0f, -760.0f);
    ASSERT_NE(ledge, nullptr);
    auto* hug = dynamic_cast<ZTK3MovementHugWall*>(m_pHero->GetMovement(ZTesker3::kMoveHugWall));
    ASSERT_NE(hug, nullptr);
    Walk(60.0f, 0.0f, -750.0f, 0.0f, 0.0f, ZTesker3::kMoveHugWall);
    m_pWindow->TerminateControl(false);
    m_pWindow->RemoveControl();
    EXPECT_FALSE(m_pHero->CollisionDisabled());
    EXPECT_EQ(LevelWindow::ActiveGuide(), ledge);
    EXPECT_EQ(hug->m_eStatus, ZTK3MovementHugWall::kHugging);
    EXPECT_TRUE(m_pHero->m_bLastStateBit);
    if (osd)
        EXPECT_FALSE(osd->m_bCrosshairSuppressed);
}

// From hugging a ledge beside the window he first turns round with "/Climb/WindowIn_180", then
// climbs.
TEST_F(TK3ClimbLevelKit, AWindowFromALedgeTurnsRoundFirst)
{
    const float centre[3] = {0.0f, 80.0f, -800.0f}, half[3] = {40.0f, 40.0f, 20.0f};
    LevelGuide* window = Box("LedgeWindow", LevelGuide::eWindow, centre, half);
    LevelGuide* ledge = Ledge("WindowLedge", -300.0f, -40.0f, 0.0f, -770.0f);
    ASSERT_TRUE(window && ledge);
    m_pHero->SetActiveMovement(ZTesker3::kMoveHugWall);
    m_pWindow->SetActiveGuide(ledge);
    Walk(-45.0f, 0.0f, -750.0f, 0.0f, -5.0f, ZTesker3::kMoveHugWall);
    float pos[3];
    Centre(pos);
    ASSERT_TRUE(m_pWindow->WantControl(m_mBody, pos, m_pHero->m_vMoveSpeed));
    EXPECT_EQ(m_pWindow->m_eStatus, LevelWindow::kWindowTurn);
    EXPECT_EQ(LevelWindow::ActiveGuide(), window);
    Animation::Header* turn = m_pWindow->Anim(LevelWindow::kWindowIn180);
    int variant = 0, frames = 0;
    float last = -1.0f, turned[9] = {};
    while (m_pWindow->m_eStatus == LevelWindow::kWindowTurn && frames < 40) {
        Animation::Header* out = nullptr;
        const float prc = m_pWindow->GetActiveAnim(&out, m_mBody, pos, m_mBody, pos, variant);
        EXPECT_EQ(out, turn);
        EXPECT_GT(prc, last);
        last = prc;
        float newMat[9], newPos[3], speed[3];
        m_pWindow->Move(m_mBody, pos, newMat, newPos, speed);
        EXPECT_TRUE(Orthonormal(newMat));
        if (m_pWindow->m_eStatus == LevelWindow::kWindowTurn)
            std::memcpy(turned, newMat, sizeof turned);
        ++frames;
    }
    // Hugging he had his back to the house front (facing +z, the z row -z); turned round, he
    // faces the window (towards -z).
    EXPECT_NEAR(m_pWindow->m_mStart[2], -1.0f, 1e-3f);
    EXPECT_GT(turned[2], 0.9f) << "turned round towards the window";
    EXPECT_GE(frames, 25) << "26 frames at 25 a second";
    EXPECT_LE(frames, 26);
    // The turn ended aligned (blend 1): the same frame's move starts the climb.
    EXPECT_EQ(m_pWindow->m_eStatus, LevelWindow::kWindowClimb);
    EXPECT_NE(m_pHero->GetActiveAnimation(m_pWindow->Anim(LevelWindow::kWindowIn)), nullptr);
}

// A window wider than 50.000122 (half width) is climbed where he stands in it: in its outer halves
// at the mount point's side, mirrored on the far half with the side flag; in the middle straight
// through. Without a frame beside him the large pass is used, with one the window climb.
TEST_F(TK3ClimbLevelKit, ALargeWindowsTargetFollowsWhereHeStandsInIt)
{
    PcTuningAs tuning(false);
    const struct {
        const char* name;
        float cx, cz;  // the window's centre (x at the bare wall's plane for a frame)
        float dx;      // his world x from the centre
        float localX, localZ;
        bool side;
        int anim;
    } cases[] = {
        // No frame: Q's x is -50 in the window's frame; his x there is -dx.
        {"FarHalf", 400.0f, -800.0f, -40.0f, 30.0f, -60.0f, true, LevelWindow::kPassLarge},
        {"NearHalf", 400.0f, -800.0f, 40.0f, -30.0f, -60.0f, false, LevelWindow::kPassLarge},
        {"Middle", 400.0f, -800.0f, 5.0f, 0.0f, -60.0f, false, LevelWindow::kPassLarge},
        // The bare wall at x = 0 is a frame on the far half.
        {"FarHalfFramed", 60.0f, 550.0f, -40.0f, 50.0f, -40.0f, true, LevelWindow::kWindowIn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float centre[3] = {c.cx, 80.0f, c.cz}, half[3] = {80.0f, 40.0f, 20.0f};
        LevelGuide* window = Box(c.name, LevelGuide::eWindow, centre, half);
        ASSERT_NE(window, nullptr);
        Walk(c.cx + c.dx, 0.0f, c.cz + 50.0f, 0.0f, -5.0f);
        float pos[3];
        Centre(pos);
        m_pWindow->m_vTeskerLastSpeed[0] = m_pWindow->m_vTeskerLastSpeed[2] = 0.0f;
        ASSERT_TRUE(m_pWindow->WantControl(m_mBody, pos, m_pHero->m_vMoveSpeed));
        EXPECT_EQ(m_pWindow->m_bLargeWindowSide, c.side);
        EXPECT_EQ(m_pWindow->m_iChosen, c.anim);
        EXPECT_NEAR(Local(window, m_pWindow->m_vTarget, 0), c.localX, 1e-3f);
        EXPECT_NEAR(Local(window, m_pWindow->m_vTarget, 2), c.localZ, 1e-3f);
        {
            PcTuningAs on(true);
            m_pWindow->GotControl();
            EXPECT_EQ(m_pHero->m_DontAnimateAttachers, c.side ? 2 : 1) << "the second hand attacher held";
            m_pWindow->TerminateControl(false);
            EXPECT_EQ(m_pHero->m_DontAnimateAttachers, 0);
        }
        m_pWindow->RemoveControl();
        ZTK3MovementGuideTools::StaticReset();
        window->Delete();
    }
}

// A ladder taken from below mounts onto a whole rung pair: the root 130 below the top (n = 5)
// mounts 4 rungs (100) below it, 120 below (n = 4) 2 rungs (50) below; then 30 higher for the
// mount animation.
TEST_F(TK3ClimbLevelKit, ALadderMountedFromBelowMountsOnAWholeRungPair)
{
    auto* ladder = dynamic_cast<ZTK3MovementClimbLadder*>(m_pHero->GetMovement(ZTesker3::kMoveLadder));
    ASSERT_NE(ladder, nullptr);
    ladder->m_aAnims[ZTK3MovementClimbLadder::kMount].m_pHeader = Header(13, 20);
    const struct {
        float top, root, mount;  // the mount's height in the ladder's frame before the 30 added
    } cases[] = {{250.0f, 120.0f, 150.0f}, {230.0f, 110.0f, 180.0f}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top - c.root);
        LevelGuide* guide = Upright(("Ladder" + std::to_string(n++)).c_str(), LevelGuide::eLadder, -20, 20, 0, c.top, -600);
        ASSERT_NE(guide, nullptr);
        ASSERT_NEAR(guide->m_vLimits[3], c.top, 1e-3f);
        Walk(0.0f, c.root, -560.0f, 0.0f, -5.0f);
        float pos[3];
        Centre(pos);
        ASSERT_TRUE(ladder->WantControl(m_mBody, pos, m_pHero->m_vMoveSpeed));
        EXPECT_EQ(ladder->m_eStatus, ZTK3MovementClimbVerticalLine::kLineMountBelow);
        EXPECT_NEAR(Local(guide, ladder->m_vMount, 1), c.mount + 30.0f, 1e-3f);
        EXPECT_NE(m_pHero->GetActiveAnimation(ladder->Anim(ZTK3MovementClimbLadder::kMount)), nullptr);
        ZTK3MovementGuideTools::StaticReset();
        ladder->m_eStatus = 0;
        guide->Delete();
    }
}

// Once a mount the ground at the ladder's foot is asked for the player's footstep surface, by
// rays that see collision bits 2 and 4 only: the Yard's ground (bits 0x31) has neither, so the
// surface stays as it was there as over nothing; the check is not repeated.
TEST_F(TK3ClimbLevelKit, TheLadderAsksForTheFootstepSurfaceOnceAMountWithBitsTwoAndFourOnly)
{
    auto* ladder = dynamic_cast<ZTK3MovementClimbLadder*>(m_pHero->GetMovement(ZTesker3::kMoveLadder));
    ASSERT_NE(ladder, nullptr);
    LevelGuide* guide = Upright("SurfaceLadder", LevelGuide::eLadder, -20, 20, 0, 250, -600);
    ASSERT_NE(guide, nullptr);
    for (const float z : {450.0f, 3000.0f}) {
        SCOPED_TRACE(z);
        const float upright[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, at[3] = {-200.0f, 0.0f, z};
        guide->SetRootTM(upright, at);
        ladder->SetActiveGuide(guide);
        m_pHero->m_ContactMaterialDescID = 777;
        ladder->m_bSurfaceCheck = true;
        ladder->CheckFootstepSurface();
        EXPECT_FALSE(ladder->m_bSurfaceCheck) << "once";
        EXPECT_EQ(m_pHero->m_ContactMaterialDescID, 777);
        ZTK3MovementGuideTools::StaticReset();
    }
    guide->Delete();
}

// The Yard with a grating whose collision bits add 4: a ladder standing on it takes the grating's
// material as the footstep surface (values below 2 become 1); beside it, over the floor alone, and
// beyond the yard the surface stays as it was.
class TK3ClimbLevelGratingKit : public TK3ClimbLevelKit {
protected:
    TK3ClimbLevelGratingKit() { m_sScene = "colitrees.py' gratingscene"; }
};

TEST_F(TK3ClimbLevelGratingKit, TheLadderTakesTheFootstepSurfaceOfAGroundWithTheBitsItsRaysSee)
{
    auto* ladder = dynamic_cast<ZTK3MovementClimbLadder*>(m_pHero->GetMovement(ZTesker3::kMoveLadder));
    ASSERT_NE(ladder, nullptr);
    ZGEOM* grating = m_pDb->m_pRoot->FindGeom("Yard\\YardGrating");
    ASSERT_TRUE(grating && grating->m_pBaseGeom->m_lPrim);
    const uint32_t material = ZCollisionBase::s_pCollisionBase->FindMaterialDescriptor(grating->m_pBaseGeom->m_lPrim);
    const int32_t surface = material < 2 ? 1 : int32_t(material);
    LevelGuide* guide = Upright("GratingLadder", LevelGuide::eLadder, -20, 20, 0, 250, -600);
    ASSERT_NE(guide, nullptr);
    const struct {
        float x, z;
        int32_t want;
    } cases[] = {
        {-200.0f, 610.0f, surface},  // the first ray (z − 10) on the grating
        {-148.0f, 610.0f, surface},  // the first ray beside it, the second (x − 3) on it
        {-200.0f, 450.0f, 777},      // the floor alone: bits 0x31
        {-200.0f, 3000.0f, 777},     // nothing below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        const float upright[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, at[3] = {c.x, 0.0f, c.z};
        guide->SetRootTM(upright, at);
        ladder->SetActiveGuide(guide);
        m_pHero->m_ContactMaterialDescID = 777;
        ladder->m_bSurfaceCheck = true;
        ladder->CheckFootstepSurface();
        EXPECT_FALSE(ladder->m_bSurfaceCheck);
        EXPECT_EQ(m_pHero->m_ContactMaterialDescID, c.want);
        ZTK3MovementGuideTools::StaticReset();
    }
    guide->Delete();
}

// With the in-game map open on a ladder nothing moves; closing it climbs to the next rung's stop.
TEST_F(TK3ClimbLevelKit, ClosingTheMapOnALadderClimbsOneRung)
{
    auto* ladder = dynamic_cast<ZTK3MovementClimbLadder*>(m_pHero->GetMovement(ZTesker3::kMoveLadder));
    ASSERT_NE(ladder, nullptr);
    ZAnimVariationDefs& climb = ladder->m_aAnims[ZTK3MovementClimbLadder::kClimb];
    climb.m_pHeader = Header(13, 20);
    climb.m_fSpeed = 5.0f;               // 12 a frame
    climb.m_vDisplacement[1] = 50.0f;    // two rungs a cycle
    LevelGuide* guide = Upright("MapLadder", LevelGuide::eLadder, -20, 20, 0, 600, -600);
    ASSERT_NE(guide, nullptr);
    ZOSD* osd = new ZOSD();
    ladder->SetActiveGuide(guide);
    ladder->m_eStatus = ZTK3MovementClimbVerticalLine::kLineStill;
    ladder->m_fClimbPrc = 0.0f;
    ladder->m_iRungStep = 0;
    m_pHero->m_lStatus = 0;
    float mat[9] = {0, 0, -1, 0, 1, 0, -1, 0, 0};
    float at[3] = {0.0f, 200.0f, 0.0f};
    guide->GuideToWorldPos(at);
    float pos[3] = {0.0f, 300.0f, -600.0f + guide->GetAttachDist()};
    pos[0] = at[0];
    const float start = pos[1];
    const auto frame = [&]() {
        float newMat[9], newPos[3], speed[3];
        ladder->Move(mat, pos, newMat, newPos, speed);
        Animation::Header* out = nullptr;
        int variant = 0;
        ladder->GetActiveAnim(&out, mat, pos, newMat, newPos, variant);
        std::memcpy(mat, newMat, sizeof mat);
        std::memcpy(pos, newPos, sizeof pos);
    };
    osd->m_bMapShown = true;
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(ladder->m_eStatus, ZTK3MovementClimbVerticalLine::kLineStill);
    EXPECT_NEAR(pos[1], start, 1e-3f);
    osd->m_bMapShown = false;
    frame();
    EXPECT_EQ(ladder->m_eStatus, ZTK3MovementClimbVerticalLine::kLineUp);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(ladder->m_eStatus, ZTK3MovementClimbVerticalLine::kLineStill);
    EXPECT_GT(pos[1] - start, 20.0f) << "one rung";
    EXPECT_LT(pos[1] - start, 30.0f);
    delete osd;
}

// A drain pipe without flag 0x10 cannot be taken from a roof 30 or more above its top.
TEST_F(TK3ClimbLevelKit, APipeWithoutTheTopFlagRefusesARoofThirtyAboveIt)
{
    auto* pipe = dynamic_cast<ZTK3MovementClimbDrainPipe*>(m_pHero->GetMovement(ZTesker3::kMoveDrainPipe));
    ASSERT_NE(pipe, nullptr);
    LevelGuide* guide = Upright("RoofPipe", LevelGuide::eDrainPipe, -10, 10, 0, 300, -600);
    ASSERT_NE(guide, nullptr);
    const float top = guide->m_vSecondPos[1];
    const struct {
        float above;
        uint32_t flags;
        bool may;
    } cases[] = {{29.9f, 0u, true}, {30.0f, 0u, false}, {60.0f, 0u, false}, {60.0f, 0x10u, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.above);
        guide->m_lFlags = c.flags;
        Walk(0.0f, top + c.above, -580.0f, 0.0f, -5.0f);
        EXPECT_EQ(pipe->CanMountFromTop(guide), c.may);
    }
}

// A sideways key on a pipe beside a ledge steps onto the ledge; beside a guide of another kind
// nothing happens.
TEST_F(TK3ClimbLevelKit, ASidewaysKeyOnAPipeStepsOntoALedgeBesideIt)
{
    auto* pipe = dynamic_cast<ZTK3MovementClimbDrainPipe*>(m_pHero->GetMovement(ZTesker3::kMoveDrainPipe));
    ASSERT_NE(pipe, nullptr);
    pipe->m_aAnims[ZTK3MovementClimbDrainPipe::kToLedgeRight].m_pHeader = Header(13, 20);
    LevelGuide* guide = Upright("SidePipe", LevelGuide::eDrainPipe, -10, 10, 0, 400, -600);
    ASSERT_NE(guide, nullptr);
    const struct {
        const char* name;
        LevelGuide::ETK3GuideType type;
        bool steps;
    } cases[] = {{"SideWall", LevelGuide::eClimbWall, false}, {"SideLedge", LevelGuide::eLedge, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // His x row is world -x while he faces the pipe: the right-hand key looks 70 to world -x.
        LevelGuide* beside = Upright(c.name, c.type, -200, -40, 150, 210, -600);
        ASSERT_NE(beside, nullptr);
        const float attach = guide->GetAttachDist();
        Walk(0.0f, 200.0f, -600.0f + attach, 0.0f, -1.0f, ZTesker3::kMoveDrainPipe);
        pipe->SetActiveGuide(guide);
        pipe->m_eStatus = ZTK3MovementClimbVerticalLine::kLineStill;
        m_pHero->m_lStatus = 0x08;
        float pos[3], newMat[9], newPos[3], speed[3];
        Centre(pos);
        pipe->Move(m_mBody, pos, newMat, newPos, speed);
        EXPECT_EQ(ZTK3MovementGuideTools::ActiveGuide() == beside, c.steps);
        EXPECT_EQ(m_pHero->GetActiveAnimation(pipe->Anim(ZTK3MovementClimbDrainPipe::kToLedgeRight)) != nullptr,
                  c.steps);
        EXPECT_EQ(pipe->m_eStatus == ZTK3MovementClimbVerticalLine::kLineStill, !c.steps);
        ZTK3MovementGuideTools::StaticReset();
        beside->Delete();
    }
}

// Mounting a pipe from below when he already stands on the mount point: no division by the zero
// offset; he has arrived.
TEST_F(TK3ClimbLevelKit, APipeMountWithNothingLeftToCoverArrives)
{
    auto* pipe = dynamic_cast<ZTK3MovementClimbDrainPipe*>(m_pHero->GetMovement(ZTesker3::kMoveDrainPipe));
    ASSERT_NE(pipe, nullptr);
    LevelGuide* guide = Upright("ZeroPipe", LevelGuide::eDrainPipe, -10, 10, 0, 400, -600);
    ASSERT_NE(guide, nullptr);
    pipe->SetActiveGuide(guide);
    pipe->m_eStatus = ZTK3MovementClimbVerticalLine::kLineMountBelow;
    pipe->m_fMountTime = 0.0f;
    float pos[3] = {0.0f, 100.0f, -580.0f};
    std::memcpy(pipe->m_vMount, pos, sizeof pos);
    pipe->m_vOffset[0] = pipe->m_vOffset[1] = pipe->m_vOffset[2] = 0.0f;
    pos[1] += m_pHero->GetCenterHeight();
    float newMat[9], newPos[3], speed[3];
    pipe->Move(m_mBody, pos, newMat, newPos, speed);
    EXPECT_TRUE(std::isfinite(pipe->m_fMountTime));
    for (float v : newPos)
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(pipe->m_eStatus, ZTK3MovementClimbVerticalLine::kLineStill);
    EXPECT_NEAR(newPos[1], pos[1], 1e-3f);
}

// The balcony jump: held across the gap it runs on; let go before the take-off it runs back and
// he stays on his balcony. Begun in first person it pops two camera modes at its end, else one.
TEST_F(TK3ClimbLevelKit, ABalconyJumpRunsBackWhenLetGoBeforeTakeOffAndPopsItsCameraModes)
{
    auto* balcony = dynamic_cast<ZTK3MovementJumpBalcony*>(m_pHero->GetMovement(ZTesker3::kMoveJumpBalcony));
    ASSERT_NE(balcony, nullptr);
    balcony->m_Jump.m_pHeader = Header(14, 26);  // 0.04 a frame
    const float centre[3] = {0.0f, 0.0f, -700.0f}, half[3] = {50.0f, 0.0f, 100.0f};
    LevelGuide* guide = Box("Balcony", LevelGuide::eJumpBalcony, centre, half);
    ASSERT_NE(guide, nullptr);
    const struct {
        bool firstPerson, letGo;
    } cases[] = {{false, true}, {false, false}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstPerson * 2 + c.letGo);
        ZTK3Camera camera;
        m_pHero->m_pCameraController = &camera;
        camera.PushCameraMode(c.firstPerson ? ZTesker3::kCameraModeFirstPerson : 1);
        const int before = camera.GetCameraMode();
        balcony->m_vTeskerLastSpeed[0] = balcony->m_vTeskerLastSpeed[2] = 0.0f;
        Walk(0.0f, 0.0f, -560.0f, 0.0f, -5.0f);
        float pos[3];
        Centre(pos);
        ASSERT_TRUE(balcony->WantControl(m_mBody, pos, m_pHero->m_vMoveSpeed));
        EXPECT_NEAR(balcony->m_mTarget[2], 1.0f, 1e-5f) << "facing across the gap (towards -z: the z row +z)";
        EXPECT_NEAR(balcony->m_vTakeOff[2], -600.0f, 1e-3f) << "the near edge";
        balcony->GotControl();
        EXPECT_EQ(balcony->m_bFirstPersonAtStart, c.firstPerson);
        balcony->m_fContactPrc = balcony->m_fCameraSwitchPrc = 0.3f;  // take-off at 30 %
        float mat[9];
        std::memcpy(mat, m_mBody, sizeof mat);
        int frames = 0;
        float highest = 0.0f;
        while (ZTK3MovementGuideTools::ActiveGuide() && frames < 60) {
            if (c.letGo && frames == 5)
                m_pHero->m_vMoveSpeed[2] = 0.0f;
            float newMat[9], newPos[3], speed[3];
            balcony->Move(mat, pos, newMat, newPos, speed);
            Animation::Header* out = nullptr;
            int variant = 0;
            const float prc = balcony->GetActiveAnim(&out, mat, pos, newMat, newPos, variant);
            EXPECT_EQ(out, balcony->m_Jump.m_pHeader);
            highest = std::max(highest, prc);
            ++frames;
        }
        EXPECT_EQ(ZTK3MovementGuideTools::ActiveGuide(), nullptr) << "the jump ended";
        if (c.letGo) {
            EXPECT_LT(highest, 0.3f) << "never took off";
            EXPECT_EQ(balcony->m_fAnimPrc, 0.0f) << "ran back to the start";
            EXPECT_EQ(balcony->m_ePhase, ZTK3MovementJumpBalcony::kPhaseNone);
        } else {
            EXPECT_EQ(balcony->m_fAnimPrc, 1.0f);
            EXPECT_EQ(balcony->m_ePhase, ZTK3MovementJumpBalcony::kPhaseNear);
        }
        balcony->TerminateControl(false);
        balcony->RemoveControl();
        EXPECT_EQ(camera.GetCameraMode(), before) << "every mode it pushed popped";
        m_pHero->m_pCameraController = nullptr;
        ZTK3MovementGuideTools::StaticReset();
    }
}

// The dead player's body follows the ragdoll's pelvis, averaged over up to three frames.
class SRagdollDead : public ZTK3MovementDead {
public:
    using ZTK3MovementDead::ZTK3MovementDead;
    bool RagdollMatPos(float* mat, float* pos) override
    {
        const float z[3] = {0.0f, 0.0f, 1.0f};
        GuideFrames::FacingMatrix(mat, z);
        pos[0] = 30.0f * float(m_iFrame++);
        pos[1] = 50.0f;
        pos[2] = 0.0f;
        return m_bRagdoll;
    }
    int m_iFrame = 0;
    bool m_bRagdoll = true;
};

TEST_F(TK3ClimbLevelKit, TheDeadBodyFollowsItsRagdollAveragedOverThreeFrames)
{
    SRagdollDead dead(m_pHero);
    m_pHero->m_bDead = false;
    EXPECT_FALSE(dead.WantControl(m_mBody, nullptr, nullptr));
    m_pHero->m_bDead = true;
    EXPECT_TRUE(dead.WantControl(m_mBody, nullptr, nullptr));
    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float pos[3] = {0.0f, 50.0f, 0.0f};
    const float want[] = {0.0f, 15.0f, 30.0f, 60.0f, 90.0f};  // ragdoll x: 0, 30, 60, 90, 120
    bool first = true;
    for (float x : want) {
        float newMat[9], newPos[3], speed[3];
        dead.Move(mat, pos, newMat, newPos, speed);
        EXPECT_NEAR(newPos[0], x, 1e-4f);
        if (first) {
            // The base's position step runs on the pelvis-led position: from where the body
            // already is, gravity pulls it below the pelvis.
            EXPECT_LT(newPos[1], 50.0f);
            EXPECT_LT(speed[1], 0.0f);
            first = false;
        }
        std::memcpy(pos, newPos, sizeof pos);
    }
    // Without gravity the step leaves the pelvis' height as it is.
    SRagdollDead level(m_pHero);
    const float gravity = m_pHero->m_vGravity[1];
    m_pHero->m_vGravity[1] = 0.0f;
    {
        float at[3] = {0.0f, 50.0f, 0.0f}, newMat[9], newPos[3], speed[3];
        level.Move(mat, at, newMat, newPos, speed);
        EXPECT_NEAR(newPos[1], 50.0f, 1e-4f);
    }
    m_pHero->m_vGravity[1] = gravity;
    dead.m_bRagdoll = false;
    float newMat[9], newPos[3], speed[3];
    dead.Move(mat, pos, newMat, newPos, speed);
    EXPECT_EQ(newPos[0], pos[0]) << "without a ragdoll he stays";
    m_pHero->m_bDead = false;
}

// The cut-sequence state holds the player while a cut sequence runs without a dialogue; the
// dialogue state holds him during a dialogue.
TEST_F(TK3ClimbLevelKit, ACutSequenceOrADialogueHoldsThePlayer)
{
    ZMovementBase* cut = m_pHero->GetMovement(ZTesker3::kMoveCutsequence);
    ZMovementBase* dialog = m_pHero->GetMovement(ZTesker3::kMoveDialog);
    ASSERT_TRUE(cut && dialog);
    const struct {
        bool cutSequence, dialog, cutWants, dialogWants;
    } cases[] = {{false, false, false, false}, {true, false, true, false}, {true, true, false, true}, {false, true, false, true}};
    for (const auto& c : cases) {
        m_pHero->m_bCutSequence = c.cutSequence;
        if (c.dialog)
            m_pHero->m_Mask1 |= ZLNKWHANDS::kMaskDialog;
        else
            m_pHero->m_Mask1 &= ~ZLNKWHANDS::kMaskDialog;
        EXPECT_EQ(cut->WantControl(m_mBody, nullptr, nullptr), c.cutWants);
        EXPECT_EQ(dialog->WantControl(m_mBody, nullptr, nullptr), c.dialogWants);
    }
    m_pHero->m_bCutSequence = false;
    m_pHero->m_Mask1 &= ~ZLNKWHANDS::kMaskDialog;
    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {10.0f, 100.0f, 20.0f};
    float newMat[9], newPos[3], speed[3] = {4.0f, 0.0f, 4.0f};
    dialog->Move(mat, pos, newMat, newPos, speed);
    EXPECT_EQ(newPos[0], 10.0f);
    EXPECT_EQ(speed[0], 0.0f);
}

// A window climbed from a ledge, handed over the way the player's arbitration does it (the window
// asks, the hug is ended and removed, the window gets control): the positional camera is on for
// the turn and the climb, and at the end the stack is the one from before the hug.
TEST_F(TK3ClimbLevelKit, AWindowFromALedgeKeepsItsCameraAndPopsOnlyWhatItPushed)
{
    const float centre[3] = {0.0f, 80.0f, -800.0f}, half[3] = {40.0f, 40.0f, 20.0f};
    LevelGuide* window = Box("LedgeWindow", LevelGuide::eWindow, centre, half);
    LevelGuide* ledge = Ledge("WindowLedge", -300.0f, -40.0f, 0.0f, -770.0f);
    ASSERT_TRUE(window && ledge);
    ZTK3Camera camera;
    m_pHero->m_pCameraController = &camera;
    camera.PushCameraMode(ZTK3Camera::eConsole);
    int32_t before[ZTK3Camera::kModes];
    std::memcpy(before, camera.m_eCameraModeStack, sizeof before);
    ZMovementBase* hug = m_pHero->GetMovement(ZTesker3::kMoveHugWall);
    ASSERT_NE(hug, nullptr);
    m_pHero->SetActiveMovement(ZTesker3::kMoveHugWall);
    hug->GotControl();
    m_pWindow->SetActiveGuide(ledge);
    Walk(-45.0f, 0.0f, -750.0f, 0.0f, -5.0f, ZTesker3::kMoveHugWall);
    float pos[3];
    Centre(pos);
    float newMat[9], newPos[3];
    m_pHero->MovementControl(m_mBody, pos, newMat, newPos);
    ASSERT_EQ(m_pHero->GetActiveMovement(), static_cast<ZMovementBase*>(m_pWindow));
    EXPECT_EQ(m_pWindow->m_eStatus, LevelWindow::kWindowTurn);
    EXPECT_EQ(camera.GetCameraMode(), int(ZTK3Camera::ePositional)) << "the window's camera for the turn";
    EXPECT_EQ(camera.m_eCameraModeStack[1], before[0]) << "the hug's own mode gone beneath it";
    // A second frame's arbitration keeps the window and touches no camera.
    m_pHero->MovementControl(m_mBody, pos, newMat, newPos);
    EXPECT_EQ(m_pHero->GetActiveMovement(), static_cast<ZMovementBase*>(m_pWindow));
    EXPECT_EQ(camera.m_eCameraModeStack[1], before[0]);
    m_pWindow->TerminateControl(false);
    m_pWindow->RemoveControl();
    for (int i = 0; i < ZTK3Camera::kModes; ++i)
        EXPECT_EQ(camera.m_eCameraModeStack[i], before[i]) << "slot " << i << ": the stack from before the hug";
    m_pHero->m_pCameraController = nullptr;
}

}  // namespace
