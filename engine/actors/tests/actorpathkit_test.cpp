// An actor of the kit's CrowdScene sent across the navigation grid: the path found by the
// runtime is cut into its queue, the boid leads the way run by run, and the actor arrives at the
// goal with one "PATHFINISHED" and nothing else. The locomotion's part (the tracker following
// the boid at walking speed) is played by the test.
#include "engine/actors/actor.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/lnkwhands.h"
#include "engine/actors/locomotionstate.h"
#include "engine/actors/tests/crowdkitscenetest.h"
#include "engine/animphys/collisionbase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/tests/kitscenetest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace actorpathkittest {

class ActorPathKit : public kvntest::CrowdKitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CrowdKitSceneTest::SetUp());
        kvntest::STestGeom::Log().clear();
    }
    void TearDown() override
    {
        CrowdKitSceneTest::TearDown();
        Locomotion::ZStates::StaticReset();
    }
    // Messages the actor got, as the recording routine noted them.
    static int Got(const ZMessageResolver& message)
    {
        const std::string line = "routine0:Command(" + std::to_string(message.Id()) + ")";
        int n = 0;
        for (const std::string& l : kvntest::STestGeom::Log())
            n += l == line;
        return n;
    }
    // One frame: the boids' step, the actor's frame update, then the tracker after the boid.
    void Frame(ZActor* actor)
    {
        const float dt = 34.0f / 1024.0f;
        m_lTicks += 34;
        m_System.SetTime(m_lTicks);
        m_System.m_fDeltaFrameTime = dt;
        ++m_System.m_lFrameCount;
        m_GameData.PreFrameUpdate();
        actor->ClassFrameUpdate();
        actor->m_pBoid->MoveTracker(170.0f, 0.0f, 0.0f, dt);
    }

    int32_t m_lTicks = 1024;
};

TEST_F(ActorPathKit, AnActorWalksToItsGoalAndHearsOfItOnce)
{
    auto* actor = Find<ZActor>("Street\\Crowd11Group\\Crowd11");
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(actor->AddEvent("ZGEOM_GeomTestRoutine"), nullptr);
    actor->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlInView;
    PF4::ZInterface* navigation = actor->GetPathFinder4();
    ASSERT_NE(navigation, nullptr);
    ASSERT_NE(ZActor::m_msgPathFinished.Id(), 0);

    // A goal clear of the others' reservations (they stand reserved where they stand).
    const float goal[3] = {400.0f, 0.0f, 560.0f};
    ASSERT_EQ(actor->MoveToPosition(goal, nullptr), 2);
    ASSERT_TRUE(actor->HasPath());
    EXPECT_EQ(actor->m_Action0, Locomotion::ZStates::kFollowPath);
    EXPECT_EQ(actor->m_ProgramQue[actor->m_iProgramQueSize - 1].m_Program, Locomotion::ZStates::kIdle);
    // The goal is reserved for the walker.
    EXPECT_NEAR(actor->m_ReservationNode.m_Location.m_vPos[0], 400.0f, 1.0f);
    EXPECT_NEAR(actor->m_ReservationNode.m_Location.m_vPos[2], 560.0f, 1.0f);
    const float length = actor->m_Path.Length();
    EXPECT_GE(length, std::hypot(300.0f, 460.0f) - 1.0f);

    int frames = 0;
    float walked = 0.0f;
    float last[3];
    actor->GetActorWorldPosition(last);
    while (frames < 900 && Got(ZActor::m_msgPathFinished) == 0) {
        Frame(actor);
        ++frames;
        float at[3];
        actor->GetActorWorldPosition(at);
        walked += std::hypot(at[0] - last[0], at[2] - last[2]);
        last[0] = at[0], last[1] = at[1], last[2] = at[2];
        ASSERT_TRUE(navigation->PositionInside(at)) << "frame " << frames << " at " << at[0] << " " << at[2];
    }
    EXPECT_EQ(Got(ZActor::m_msgPathFinished), 1) << frames << " frames";
    EXPECT_FALSE(actor->HasPath());
    float at[3];
    actor->GetActorWorldPosition(at);
    EXPECT_NEAR(at[0], 400.0f, 1.0f);
    EXPECT_NEAR(at[2], 560.0f, 1.0f);
    // No detour beyond the path (the tracker may cut its corners), at 170 a second.
    EXPECT_LE(walked, length + 1.0f);
    EXPECT_GE(walked, std::hypot(300.0f, 460.0f) - 1.0f);
    EXPECT_LT(frames, int(length / 170.0f * 30.0f * 1.5f));

    for (int i = 0; i < 30; ++i)
        Frame(actor);
    EXPECT_EQ(Got(ZActor::m_msgPathFinished), 1);
    EXPECT_EQ(Got(ZActor::m_msgPathCanceled), 0);
    EXPECT_EQ(Got(ZActor::m_msgPathError), 0);
    EXPECT_EQ(Got(ZActor::m_msgPathRequest), 1);
    EXPECT_EQ(actor->m_Action0, Locomotion::ZStates::kIdle);
    actor->GetActorWorldPosition(at);
    EXPECT_NEAR(at[0], 400.0f, 1.0f);
    EXPECT_NEAR(at[2], 560.0f, 1.0f);
}

}  // namespace actorpathkittest
