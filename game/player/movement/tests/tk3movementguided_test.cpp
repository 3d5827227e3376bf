// The guided states and the guide tools: the guide state answers the engine and never runs; the
// guide-to-position state refuses a move whose animation does not start and keeps its animation in
// a saved game by layer (none when it is on no layer, or the index is outside the four); the tools'
// class-wide guides are cleared by the restart and by a deleted guide, and survive a saved game by
// ref; the first moving frame after standing; walking towards a point; the next guide in reach.
#include "engine/animphys/animmanager.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstream.h"
#include "game/player/movement/tk3movementguided.h"
#include "game/player/movement/tk3movementguidetools.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "game/player/tests/teskertestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace {

using kvntest::TeskerTest;
using Guide = ZTK3TeskerMovementGuide;
using Tools = ZTK3MovementGuideTools;
using ToMatPos = ZTK3MovementGuideToMatPos;

std::string SaveWith(const std::function<void(IOutputSerializerStream&)>& write)
{
    kvntest::StringOutput control;
    {
        ZPackedOutput out(control, nullptr, ISerializerStream::EType(3), ISerializerStream::EContent(1), false);
        write(out);
        out.End();
    }
    return control.data;
}

void LoadWith(const std::string& bytes, const std::function<void(IInputSerializerStream&)>& read)
{
    kvntest::StringInput source(bytes);
    ZInputStream in(source);
    ZPackedInput reader(in, nullptr);
    read(reader);
}

class TK3MovementGuided : public TeskerTest {
protected:
    // An animation of 26 frames that moves the body (it plays on the ground layer).
    static Animation::Header& GroundAnim()
    {
        static Animation::Header anim;
        std::memset(&anim, 0, sizeof anim);
        anim.m_sFrames = 26;
        anim.m_bActorFlags = ZLNKOBJ::kHeaderGroundTrack;
        return anim;
    }
    // A wall guide facing -z, x from x0 to x0 + 100, y 0..300, at depth z, in the scene's list.
    Guide* Wall(const char* name, float x0, float z)
    {
        ZGEOM* geom = m_pRoot->CreateGeom(name, Guide::kClass, false);
        if (!geom || !geom->IsA<Guide>())
            return nullptr;
        auto* guide = static_cast<Guide*>(geom);
        guide->m_eGuideType = Guide::eClimbWall;
        const float c[12] = {x0, 0, z, x0, 300, z, x0 + 100, 0, z, x0 + 100, 300, z};
        for (int i = 0; i < 12; ++i)
            guide->m_vCorners[i] = c[i];
        guide->ClassInit();
        guide->ClassInit2();
        return guide;
    }
};

TEST_F(TK3MovementGuided, TheGuideStateAnswersTheEngineAndNeverRuns)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* guide = dynamic_cast<ZTK3MovementGuide*>(hero->GetMovement(ZTesker3::kMoveGuide));
    ASSERT_NE(guide, nullptr);
    ASSERT_NE(dynamic_cast<ToMatPos*>(hero->GetMovement(ZTesker3::kMoveGuideToMatPos)), nullptr);
    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {}, speed[3] = {1, 0, 0};
    guide->m_bWantControl = true;
    EXPECT_FALSE(guide->WantControl(mat, pos, speed));  // no shape guides in the scene
    EXPECT_FALSE(guide->m_bWantControl);
    hero->m_lStatus |= ZPlayer::kStatusWalking | ZPlayer::kStatusRunning;
    float newMat[9], newPos[3], out[3] = {};
    guide->Move(mat, pos, newMat, newPos, out);
    EXPECT_EQ(hero->m_lStatus & ZPlayer::kStatusRunning, 0u);
    EXPECT_NE(hero->m_lStatus & ZPlayer::kStatusWalking, 0u);
}

TEST_F(TK3MovementGuided, AGuideToPositionWhoseAnimationDoesNotStartIsReachedAtOnce)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* move = static_cast<ToMatPos*>(hero->GetMovement(ZTesker3::kMoveGuideToMatPos));
    const float mat[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1}, pos[3] = {10, 0, 20};
    EXPECT_FALSE(move->WantControl(nullptr, nullptr, nullptr));
    EXPECT_FALSE(move->GuideToMatPos(mat, pos, nullptr, 0));
    EXPECT_TRUE(move->m_bPosReached);
    EXPECT_FALSE(move->m_bGuideActive);
    EXPECT_FALSE(move->WantControl(nullptr, nullptr, nullptr));
    EXPECT_EQ(move->m_vTo[2], 20.0f);
    // Taken away before its end, the move counts as done.
    move->m_bGuideActive = true;
    move->m_bPosReached = false;
    move->RemoveControl();
    EXPECT_FALSE(move->m_bGuideActive);
    EXPECT_TRUE(move->m_bPosReached);
}

TEST_F(TK3MovementGuided, AGuideToPositionReachesItsTargetAtTheSegmentsEnd)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* move = static_cast<ToMatPos*>(hero->GetMovement(ZTesker3::kMoveGuideToMatPos));
    Animation::Header& anim = GroundAnim();
    const float mat[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, pos[3] = {10, 0, 20};
    // No frame count: the animation's last frame; a count given: that frame. The target is
    // reached where the segment ends, so no root motion past it carries the body on.
    for (float given : {0.0f, -3.0f, 10.0f}) {
        const float end = given > 0.0f ? given : 25.0f;
        ASSERT_TRUE(move->GuideToMatPos(mat, pos, &anim, given)) << given;
        EXPECT_TRUE(move->m_bGuideActive);
        Animation::ActiveAnimation* ground = hero->GetGroundAnimation();
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->header, &anim);
        EXPECT_FLOAT_EQ(ground->EndFrame, end) << given;
        EXPECT_FLOAT_EQ(hero->m_GroundAnimDestEndFrame, end) << given;
    }
}

TEST_F(TK3MovementGuided, AGuideToPositionInControlEndsWithItsAnimationAndCountsAsReached)
{
    // Played the way a frame plays it: the body's layer runs out and the body reports the end
    // with its control word, in which the IK link object has cleared bit 8.
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* move = static_cast<ToMatPos*>(hero->GetMovement(ZTesker3::kMoveGuideToMatPos));
    Animation::Header& anim = GroundAnim();
    const float mat[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, pos[3] = {10, 0, 20};
    ASSERT_TRUE(move->GuideToMatPos(mat, pos, &anim, 0.0f));
    hero->SetActiveMovement(ZTesker3::kMoveGuideToMatPos);
    ASSERT_EQ(hero->m_pBaseGeom->GetControl() & 8u, 0u);
    for (int frame = 0; frame < 40 && move->m_bGuideActive; ++frame)
        hero->UpdateAnimationsAndGroundLink(1.0f / 25.0f);
    EXPECT_FALSE(move->m_bGuideActive);
    EXPECT_FALSE(move->WantControl(mat, pos, pos));
}

TEST_F(TK3MovementGuided, AGuideToPositionSavesItsAnimationByLayer)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* move = static_cast<ToMatPos*>(hero->GetMovement(ZTesker3::kMoveGuideToMatPos));
    static Animation::Header onLayer{}, offLayer{};
    hero->m_AnimModel.m_aLayers[2].header = &onLayer;
    struct {
        Animation::Header* anim;
        int layer;  // written, or patched in
        bool patch;
        Animation::Header* loaded;
    } cases[] = {
        {&onLayer, 2, false, &onLayer},
        {&offLayer, -1, false, nullptr},  // on no layer: -1, none
        {nullptr, -1, false, nullptr},
        {&onLayer, 4, true, nullptr},     // past the four
        {&onLayer, -7, true, nullptr},
    };
    for (const auto& c : cases) {
        move->m_bGuideActive = true;
        move->m_bUseSphereColi = false;
        move->m_vTo[1] = 55.0f;
        move->m_mTo[4] = -1.0f;
        move->m_bPosReached = true;
        move->m_pGuideAnim = c.anim;
        EXPECT_EQ(move->GuideAnimLayer(), c.patch ? 2 : c.layer);
        std::string saved = SaveWith([&](IOutputSerializerStream& s) {
            if (c.patch) {
                int layer = c.layer, n = c.layer;
                move->ZMovementBase::LoadSave(s, true);
                bool a = true, b = false, r = true;
                s.Exchange("m_bGuideActive", a);
                s.Exchange("m_bUseSphereColi", b);
                s.ExchangeArray("m_mTo", move->m_mTo, 9);
                s.ExchangeArray("m_vTo", move->m_vTo, 3);
                s.Exchange("m_bPosReached", r);
                s.Exchange("GuideAnim", layer);
                s.Exchange("n", n);
            } else {
                move->LoadSave(s, true);
            }
        });
        move->m_bGuideActive = move->m_bPosReached = false;
        move->m_bUseSphereColi = true;
        move->m_vTo[1] = 0.0f;
        move->m_mTo[4] = 1.0f;
        move->m_pGuideAnim = &offLayer;
        LoadWith(saved, [&](IInputSerializerStream& s) { move->LoadSave(s, false); });
        EXPECT_TRUE(move->m_bGuideActive) << c.layer;
        EXPECT_FALSE(move->m_bUseSphereColi) << c.layer;
        EXPECT_TRUE(move->m_bPosReached) << c.layer;
        EXPECT_EQ(move->m_vTo[1], 55.0f) << c.layer;
        EXPECT_EQ(move->m_mTo[4], -1.0f) << c.layer;
        EXPECT_EQ(move->m_pGuideAnim, c.loaded) << c.layer;
    }
    hero->m_AnimModel.m_aLayers[2].header = nullptr;
}

TEST_F(TK3MovementGuided, TheToolsGuidesAreClassWideAndGoWithTheirGuide)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    Guide* a = Wall("A", -50, -100);
    Guide* b = Wall("B", 200, -100);
    ASSERT_TRUE(a && b);
    Tools one, two;
    EXPECT_EQ(one.Player(), hero);
    one.SetActiveGuide(a);
    two.SetActiveGuide(b);
    EXPECT_EQ(Tools::ActiveGuide(), b);
    EXPECT_EQ(Tools::PreviousGuide(), a);
    Tools::ReleaseGuide();
    EXPECT_EQ(Tools::ActiveGuide(), nullptr);
    EXPECT_EQ(Tools::PreviousGuide(), b);
    // Through a saved game by ref, with the last speed.
    one.SetActiveGuide(b);
    one.SetActiveGuide(a);
    one.m_vTeskerLastSpeed[0] = 3.0f;
    const std::string saved = SaveWith([&](IOutputSerializerStream& s) { one.SaveObject(s); });
    Tools::StaticReset();
    EXPECT_EQ(Tools::ActiveGuide(), nullptr);
    EXPECT_EQ(Tools::PreviousGuide(), nullptr);
    Tools three;
    LoadWith(saved, [&](IInputSerializerStream& s) { three.LoadObject(s); });
    EXPECT_EQ(Tools::ActiveGuide(), a);
    EXPECT_EQ(Tools::PreviousGuide(), b);
    EXPECT_EQ(three.m_vTeskerLastSpeed[0], 3.0f);
    // A guide deleted reads as none; a new state clears both; the restart clears both.
    a->Delete();
    EXPECT_EQ(Tools::ActiveGuide(), nullptr);
    EXPECT_EQ(Tools::PreviousGuide(), b);
    Tools four;
    EXPECT_EQ(Tools::PreviousGuide(), nullptr);
    four.SetActiveGuide(b);
    ZTesker3::StaticReset();
    EXPECT_EQ(Tools::ActiveGuide(), nullptr);
    EXPECT_EQ(Tools::m_pActiveGuide, nullptr);
}

TEST_F(TK3MovementGuided, StandingStillIsFlaggedOnTheFirstMovingFrameOnly)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    Tools tools;
    const float still[3] = {}, up[3] = {0, 1, 0}, walk[3] = {0.5f, 0, 0}, tiny[3] = {0.005f, 0, 0.005f};
    const struct {
        const float* speed;
        bool first;
    } frames[] = {{still, false}, {walk, true}, {walk, false}, {walk, false}, {still, false},
                  {up, false},    {still, false}, {tiny, false}, {still, false}, {walk, true}};
    int n = 0;
    for (const auto& f : frames)
        EXPECT_EQ(tools.IsPlayerMovingStoodStill(hero, f.speed), f.first) << n++;
}

TEST_F(TK3MovementGuided, WalkingTowardsAPointAndTheNextGuideInReach)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    Tools tools;
    const float ahead[3] = {0, 0, -100}, aside[3] = {100, 0, -100};
    hero->SetGroundContact(true);
    hero->m_vMoveSpeed[0] = hero->m_vMoveSpeed[1] = 0.0f;
    hero->m_vMoveSpeed[2] = -2.0f;
    EXPECT_TRUE(tools.IsPlayerMovingTowardsGuide(ahead, 1.9f, true));   // the speed is not normalised
    EXPECT_FALSE(tools.IsPlayerMovingTowardsGuide(ahead, 2.1f, true));
    EXPECT_TRUE(tools.IsPlayerMovingTowardsGuide(aside, 1.4f, true));   // 2 cos 45
    EXPECT_FALSE(tools.IsPlayerMovingTowardsGuide(aside, 1.5f, true));
    hero->SetGroundContact(false);
    EXPECT_FALSE(tools.IsPlayerMovingTowardsGuide(ahead, 0.0f, true));
    hero->SetGroundContact(true);
    hero->m_vMoveSpeed[2] = 0.0f;
    EXPECT_FALSE(tools.IsPlayerMovingTowardsGuide(ahead, -2.0f, true));

    // The next guide: the point 100 up and 60 ahead of the player, on a wall's area.
    float m[9], p[3];
    hero->GetRootMatPos(m, p);
    ASSERT_NEAR(std::fabs(m[2]), 1.0f, 1e-4f);  // the body faces along a world z
    const float wallZ = p[2] - 60.0f * m[2];
    Guide* wall = Wall("Near", p[0] - 50.0f, wallZ);
    Guide* far = Wall("Far", p[0] + 400.0f, wallZ);
    ASSERT_TRUE(wall && far);
    hero->m_GuideList.Init2();
    hero->m_GuideList.Update(m, p, ZTesker3::kMovePrimary);
    const float front[3] = {0, 100, -60}, high[3] = {0, 200, -60}, short_[3] = {0, 100, -20};
    EXPECT_EQ(tools.CheckMoveToNewGuide(front, 30.0f), wall);
    EXPECT_EQ(tools.CheckMoveToNewGuide(high, 30.0f), nullptr);    // above the wall's move limit
    EXPECT_EQ(tools.CheckMoveToNewGuide(short_, 30.0f), nullptr);  // 40 short of it
    tools.SetActiveGuide(wall);
    EXPECT_EQ(tools.CheckMoveToNewGuide(front, 30.0f), nullptr);   // the active guide is not the next
}

}  // namespace
