// The kit's LadderScene loaded by the scene loader: the player body made from scene data has
// its default modes and finds the scene's guide list; walking into the ladder's foot it climbs
// to the landing at the top, walking backwards it climbs down again; standing still at the top
// it does not take the ladder.
#include "engine/actors/lnkwhands.h"
#include "engine/actors/movementguide.h"
#include "engine/actors/player.h"
#include "engine/objects/zshape.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/tests/kitscenetest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace playerladdertest {

using P = ZPlayer;

class PlayerLadder : public kvntest::KitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("ladderscene.py'", "LadderScene", "ladder.txt"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        std::istringstream lines(m_Files.extra);
        float x, y, z;
        while (lines >> x >> y >> z)
            m_Knots.push_back({x, y, z});
        ASSERT_EQ(m_Knots.size(), 4u);
        m_pPlayer = Find<ZPlayer>("PlayerGroup\\Player");
        ASSERT_NE(m_pPlayer, nullptr);
        m_pLadder = Find<ZSHAPE>("Ladder");
        ASSERT_NE(m_pLadder, nullptr);
        ASSERT_EQ(m_pLadder->m_Shape.NumCurves(), 3u);
        // The kit's spline prims carry no box; the ladder gets the box around its knots.
        const float centre[3] = {0.0f, 255.0f, -60.0f}, half[3] = {1.0f, 150.0f, 60.0f};
        m_pLadder->m_pBaseGeom->SetCenSimple(centre);
        m_pLadder->m_pBaseGeom->SetSizeSimple(half);
        m_pGuide = static_cast<ZMovementGuide*>(m_pPlayer->GetMovement(ZMovementBase::kGuide));
        ASSERT_NE(m_pGuide, nullptr);
        m_System.SetTime(m_lTicks);
        m_System.m_fDeltaFrameTime = 1.0f / 30.0f;
    }
    void TearDown() override
    {
        KitSceneTest::TearDown();
        ZLNKWHANDS::StaticReset();
    }
    void Frame()
    {
        m_lTicks += 34;
        m_System.SetTime(m_lTicks);
        m_System.m_fDeltaFrameTime = 1.0f / 30.0f;
        m_pPlayer->ClassFrameUpdate();
    }
    void Root(float* pos)
    {
        float mat[9];
        m_pPlayer->GetRootMatPos(mat, pos);
    }
    // Frames until the guide is left again (at most `limit`); whether it was taken at all and
    // whether a vertical part was climbed.
    int ClimbUntilLeft(int limit, bool& taken, bool& vertical, float& lowest, float& highest)
    {
        taken = vertical = false;
        lowest = 1e9f;
        highest = -1e9f;
        for (int frame = 0; frame < limit; ++frame) {
            Frame();
            float pos[3];
            Root(pos);
            lowest = std::fmin(lowest, pos[1]);
            highest = std::fmax(highest, pos[1]);
            vertical |= m_pGuide->m_bOnVerticalPart && m_pGuide->m_pCurrentGuide;
            if (m_pGuide->m_pCurrentGuide)
                taken = true;
            else if (taken)
                return frame + 1;
        }
        return -1;
    }

    std::vector<std::vector<float>> m_Knots;
    ZPlayer* m_pPlayer = nullptr;
    ZSHAPE* m_pLadder = nullptr;
    ZMovementGuide* m_pGuide = nullptr;
    int32_t m_lTicks = 1024;
};

TEST_F(PlayerLadder, ClimbsUpTheLadderAndBackDown)
{
    EXPECT_EQ(m_pPlayer->GetActiveMovementType(), 2u);
    EXPECT_EQ(m_pGuide->m_pGuideList, Find<ZLIST>("T1GuideList"));
    float pos[3];
    Root(pos);
    EXPECT_NEAR(pos[2], 30.0f, 1e-3f);

    // Walking towards the ladder's foot (the body faces -z).
    m_pPlayer->m_lStatus |= P::kStatusWalking;
    const float towards[3] = {0.0f, 0.0f, -1.0f};
    m_pPlayer->SetMoveSpeeds(towards);
    bool taken = false, vertical = false;
    float lowest = 0.0f, highest = 0.0f;
    const int up = ClimbUntilLeft(600, taken, vertical, lowest, highest);
    ASSERT_GT(up, 0);
    EXPECT_TRUE(taken);
    EXPECT_TRUE(vertical);
    EXPECT_EQ(m_pPlayer->GetStatus() & P::kStatusGuided, P::kStatusGuided);
    // 420 units of spline at 2.5 units a frame, and the 30-unit entry offset worked off.
    EXPECT_GT(up, 150);
    Root(pos);
    EXPECT_NEAR(pos[1], m_Knots[3][1] - 105.0f, 0.5f);
    EXPECT_NEAR(pos[2], m_Knots[3][2], 1.0f);
    EXPECT_NEAR(highest, 300.0f, 0.5f);

    // Walking backwards (moving +z) from the top takes the ladder down to its foot.
    m_pPlayer->m_lStatus |= P::kStatusBackwards;
    const float back[3] = {0.0f, 0.0f, 1.0f};
    m_pPlayer->SetMoveSpeeds(back);
    const int down = ClimbUntilLeft(600, taken, vertical, lowest, highest);
    ASSERT_GT(down, 0);
    EXPECT_TRUE(vertical);
    Root(pos);
    EXPECT_NEAR(pos[1], 0.0f, 0.5f);
    EXPECT_NEAR(pos[2], m_Knots[0][2], 1.0f);
    EXPECT_NEAR(lowest, 0.0f, 0.5f);
}

// At the top, standing still (no speed) does not take the ladder; with speed and no walking it
// is taken from the upper end, turned down the ladder.
TEST_F(PlayerLadder, StandingAtTheTopIsRefused)
{
    const float top[3] = {m_Knots[3][0], m_Knots[3][1] - 105.0f + 100.0f, m_Knots[3][2]};
    float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float still[3] = {0, 0, 0};
    EXPECT_FALSE(m_pGuide->WantControl(mat, top, still));
    EXPECT_EQ(m_pGuide->m_pCurrentGuide, nullptr);
    const float drifting[3] = {0.0f, 0.0f, 0.5f};
    m_pPlayer->m_lStatus = P::kStatusInitial;
    EXPECT_TRUE(m_pGuide->WantControl(mat, top, drifting));
    EXPECT_EQ(m_pGuide->m_pCurrentGuide, m_pLadder);
    EXPECT_NEAR(m_pGuide->m_vGuideDirection[2], 1.0f, 1e-4f);
    EXPECT_NEAR(m_pGuide->m_fGuideTime, 1.0f, 1e-3f);
    EXPECT_TRUE(m_pGuide->TerminateControl(false));
    EXPECT_EQ(m_pGuide->m_pCurrentGuide, nullptr);
    // Far from both ends nothing is taken.
    const float away[3] = {300.0f, 100.0f, 300.0f};
    EXPECT_FALSE(m_pGuide->WantControl(mat, away, drifting));
}

// A ladder deleted while the body holds it is let go: the mode neither bids with it nor moves
// along it, and a deleted guide list offers nothing more.
TEST_F(PlayerLadder, ADeletedLadderIsLetGo)
{
    const float top[3] = {m_Knots[3][0], m_Knots[3][1] - 105.0f + 100.0f, m_Knots[3][2]};
    float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float drifting[3] = {0.0f, 0.0f, 0.5f};
    m_pPlayer->m_lStatus = P::kStatusInitial;
    ASSERT_TRUE(m_pGuide->WantControl(mat, top, drifting));
    ASSERT_EQ(m_pGuide->m_pCurrentGuide, m_pLadder);
    const float time = m_pGuide->m_fGuideTime;
    m_pLadder->Delete();
    m_pLadder = nullptr;
    EXPECT_FALSE(m_pGuide->WantControl(mat, top, drifting));
    EXPECT_EQ(m_pGuide->m_pCurrentGuide, nullptr);
    float newMat[9], newPos[3];
    const float step[3] = {0.0f, 0.0f, 5.0f};
    m_pGuide->RunGuide(top, newMat, newPos, step);
    EXPECT_EQ(m_pGuide->m_fGuideTime, time) << "no guide to move along";

    Find<ZLIST>("T1GuideList")->Delete();
    EXPECT_FALSE(m_pGuide->WantControl(mat, top, drifting));
    EXPECT_EQ(m_pGuide->m_pGuideList, nullptr);
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_NE(m_pPlayer->GetActiveMovementType(), unsigned(ZMovementBase::kGuide));
}

}  // namespace playerladdertest
