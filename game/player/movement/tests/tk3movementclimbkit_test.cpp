// Climbing on the kit's collision (the Yard of ColiScene: a floor at y = 0, a bare wall 200 high
// at x = 0 over z 510..590, a block 60 high behind the plane x = 0 over z 710..790): leaving over
// the top only where there is room above and something to stand on behind, the lean-back fall
// only over a drop of more than 70, and the unmount past the bottom with no wall below.
#include "engine/animphys/animmanager.h"
#include "engine/animphys/collisionbase.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/tests/kitscenetest.h"
#include "game/player/movement/tk3guideframes.h"
#include "game/player/movement/tk3movementclimbwall.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "game/player/tesker3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using KitGuide = ZTK3TeskerMovementGuide;
using KitClimb = ZTK3MovementClimbWall;

class TK3ClimbKit : public kvntest::KitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("colitrees.py' scene", "ColiScene", "meshes.txt"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        ASSERT_NE(ZCollisionBase::s_pCollisionBase, nullptr);
        SetKitMeshPrims({"Yard\\"});
        KitClimb::StaticReset();
        m_pGroup = static_cast<ZGROUP*>(m_pDb->m_pRoot->CreateGeom("HeroGroup", ZGROUP::m_OldClassInfo.m_lKey, false));
        ASSERT_NE(m_pGroup, nullptr);
        ZGEOM* geom = m_pGroup->CreateGeom("Hero", ZTesker3::m_OldClassInfo.m_lKey, false);
        ASSERT_TRUE(geom && geom->IsA<ZTesker3>());
        m_pHero = static_cast<ZTesker3*>(geom);
        m_pHero->CreateMovements();
        m_pHero->m_fCenterHeight = 100.0f;
        m_pClimb = dynamic_cast<KitClimb*>(m_pHero->GetMovement(ZTesker3::kMoveClimbWall));
        ASSERT_NE(m_pClimb, nullptr);
        for (auto& defs : m_pClimb->m_aAnims)
            defs.m_fSpeed = 5.0f;  // 12 a step at 25 steps a second
        m_System.m_fDeltaFrameTime = 0.04f;
    }
    void TearDown() override
    {
        KitClimb::StaticReset();
        KitSceneTest::TearDown();
        ZCollisionBase::DeleteCollision();
    }
    // An animation of `frames` frames without ground motion, for the state's slot.
    void SetFrames(int slot, int16_t frames)
    {
        Animation::Header& h = m_aHeaders[slot];
        std::memset(&h, 0, sizeof h);
        h.m_sFrames = frames;
        h.m_lGroundOffset = -1;
        m_pClimb->m_aAnims[slot].m_pHeader = &h;
    }
    // A climbing wall in the plane x = 0 facing -x (towards the player), over z0..z1 and y0..y1.
    KitGuide* Wall(const char* name, float z0, float z1, float y0, float y1)
    {
        ZGEOM* geom = m_pDb->m_pRoot->CreateGeom(name, KitGuide::kClass, false);
        if (!geom || !geom->IsA<KitGuide>())
            return nullptr;
        auto* guide = static_cast<KitGuide*>(geom);
        guide->m_eGuideType = KitGuide::eClimbWall;
        const float c[12] = {0, y0, z0, 0, y1, z0, 0, y0, z1, 0, y1, z1};
        std::memcpy(guide->m_vCorners, c, sizeof c);
        guide->ClassInit();
        guide->ClassInit2();
        return guide;
    }
    // Climbing on `guide` with the root at a point of its frame, facing it.
    void Hang(KitGuide* guide, float x, float y)
    {
        float at[3] = {x, y, guide->GetAttachDist()};
        guide->GuideToWorldPos(at);
        const float facing[3] = {1.0f, 0.0f, 0.0f};
        ASSERT_TRUE(GuideFrames::FacingMatrix(m_mBody, facing));
        std::memcpy(m_vRoot, at, sizeof at);
        m_pClimb->SetActiveGuide(guide);
        m_pClimb->m_eClimbStatus = KitClimb::kClimbing;
        m_pClimb->m_fAnimPrc = 0.0f;
        m_pHero->SetGroundContact(false);
    }
    void Refresh()
    {
        m_pHero->m_GuideList.Init2();
        m_pHero->m_GuideList.Update(m_mBody, m_vRoot, ZTesker3::kMoveClimbWall);
    }
    // One Move of the climbing state; the root follows where it ends.
    void Step()
    {
        Refresh();
        float centre[3], newMat[9], newPos[3], speed[3] = {};
        GuideFrames::AlongUp(centre, m_mBody, m_vRoot, m_pHero->GetCenterHeight());
        m_pClimb->Move(m_mBody, centre, newMat, newPos, speed);
        std::memcpy(m_mBody, newMat, sizeof m_mBody);
        GuideFrames::AlongUp(m_vRoot, newMat, newPos, -m_pHero->GetCenterHeight());
    }
    float LocalY(KitGuide* guide)
    {
        float p[3] = {m_vRoot[0], m_vRoot[1], m_vRoot[2]};
        guide->WorldToGuidePos(p);
        return p[1];
    }

    ZGROUP* m_pGroup = nullptr;
    ZTesker3* m_pHero = nullptr;
    KitClimb* m_pClimb = nullptr;
    Animation::Header m_aHeaders[KitClimb::kAnims] = {};
    float m_mBody[9] = {};
    float m_vRoot[3] = {};
};

TEST_F(TK3ClimbKit, OverTheTopOnlyWithRoomAboveAndGroundBehind)
{
    const struct {
        const char* name;
        float z0, z1, y1;  // the wall's lane and its top
        bool over;
    } cases[] = {
        {"AtTheBlock", 710, 790, 60, true},     // the block's top 50 behind the hands
        {"AtTheBareWall", 510, 590, 200, false},  // a wall with nothing to stand on behind it
        {"InTheOpen", 410, 490, 60, false},      // nothing at all
    };
    SetFrames(KitClimb::kFenceToRoof, 70);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KitGuide* wall = Wall(c.name, c.z0, c.z1, c.y1 - 260.0f, c.y1);
        ASSERT_NE(wall, nullptr);
        ASSERT_NEAR(wall->m_mGuide[0], -1.0f, 1e-5f);
        const float top = wall->m_vMoveLimits[3];
        Hang(wall, 0.0f, top - 6.0f);
        m_pHero->m_lStatus = 0x01;  // up
        Step();
        EXPECT_EQ(m_pClimb->m_eClimbStatus, c.over ? KitClimb::kClimbOverTop : KitClimb::kClimbing);
        EXPECT_NEAR(LocalY(wall), top, 1e-3f) << "held at the top limit";
        for (int frame = 0; frame < 75; ++frame)  // 70 frames of leaving over the top
            Step();
        EXPECT_EQ(m_pClimb->m_eClimbStatus, c.over ? KitClimb::kClimbNone : KitClimb::kClimbing);
        EXPECT_EQ(KitClimb::ActiveGuide(), c.over ? nullptr : wall);
        if (!c.over)
            EXPECT_NEAR(LocalY(wall), top, 1e-3f);
        KitClimb::StaticReset();
        wall->Delete();
    }
}

TEST_F(TK3ClimbKit, TheLeanFallsBackOnlyOverADropOfMoreThanSeventy)
{
    SetFrames(KitClimb::kFenceLean, 11);    // a tenth a step
    SetFrames(KitClimb::kFenceToFall, 11);
    const struct {
        float height;  // of the feet over the floor
        bool falls;
    } cases[] = {{200.0f, true}, {71.0f, true}, {50.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const std::string name = "Lean" + std::to_string(int(c.height));
        KitGuide* wall = Wall(name.c_str(), 410, 490, -20, 400);
        ASSERT_NE(wall, nullptr);
        Hang(wall, 0.0f, 0.0f);
        m_vRoot[1] = c.height;
        m_pHero->m_lStatus = 0;
        m_pHero->m_iStatus |= ZTesker3::kStatusCrouchSneak;  // the lean held
        Step();
        EXPECT_EQ(m_pClimb->m_eClimbStatus, KitClimb::kClimbLean);
        bool fell = false;
        for (int frame = 0; frame < 30 && m_pClimb->m_eClimbStatus != KitClimb::kClimbNone; ++frame) {
            Step();
            fell = fell || m_pClimb->m_eClimbStatus == KitClimb::kClimbLeanFall;
        }
        EXPECT_EQ(m_pClimb->m_eClimbStatus, KitClimb::kClimbNone);
        EXPECT_EQ(fell, c.falls);
        EXPECT_EQ(KitClimb::ActiveGuide(), nullptr);
        m_pHero->m_iStatus &= ~ZTesker3::kStatusCrouchSneak;
        KitClimb::StaticReset();
        wall->Delete();
    }
}

TEST_F(TK3ClimbKit, DownPastTheBottomWithNoWallBelowUnmounts)
{
    SetFrames(KitClimb::kUnMount, 20);
    KitGuide* wall = Wall("Bottom", 410, 490, 0, 400);
    ASSERT_NE(wall, nullptr);
    const float bottom = wall->m_vMoveLimits[1];
    Hang(wall, 0.0f, bottom + 6.0f);
    m_pHero->m_lStatus = 0x05;  // down
    Step();
    EXPECT_EQ(m_pClimb->m_eClimbStatus, KitClimb::kClimbNone);
    EXPECT_EQ(KitClimb::ActiveGuide(), nullptr);
    EXPECT_EQ(KitClimb::PreviousGuide(), wall);
    EXPECT_NE(m_pHero->GetActiveAnimation(m_pClimb->m_aAnims[KitClimb::kUnMount].m_pHeader), nullptr)
        << "\"/Climb/UnMount\" started";
}

}  // namespace
