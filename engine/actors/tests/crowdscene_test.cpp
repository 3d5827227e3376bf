// The kit's CrowdScene loaded by the scene loader: twenty actors with the kit's human prim stay
// in the scene, their boids join the game data's boid system on the navigation grid; idle boids
// of actors on screen push the overlapping ones; a save image taken mid-run restores the places.
#include "engine/actors/actor.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/lnkwhands.h"
#include "engine/actors/tests/crowdkitscenetest.h"
#include "engine/animphys/collisionbase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/tests/saveimagesupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SPlace {
    float group[3];
    float tracker[3];
    int state;
};

class CrowdScene : public kvntest::CrowdKitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CrowdKitSceneTest::SetUp());
        m_Paths = ActorPaths();
        ASSERT_EQ(m_Paths.size(), 20u);
    }
    std::vector<ZActor*> Actors()
    {
        std::vector<ZActor*> actors;
        for (const std::string& path : m_Paths)
            actors.push_back(Find<ZActor>(path.c_str()));
        return actors;
    }
    // The boids stand idle and their actors on screen, as the locomotion leaves a standing actor.
    void Wake()
    {
        for (ZActor* a : Actors()) {
            ASSERT_NE(a, nullptr);
            ASSERT_NE(a->m_pBoid, nullptr);
            a->m_pBoid->m_eState = ZBoid::BOID_IDLE;
            a->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlInView;
        }
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            m_lTicks += 34;
            m_System.SetTime(m_lTicks);
            m_System.m_fDeltaFrameTime = 34.0f / 1024.0f;
            m_GameData.PreFrameUpdate();
            for (ZActor* a : Actors())
                a->ClassFrameUpdate();
        }
    }
    std::vector<SPlace> Places()
    {
        std::vector<SPlace> places;
        for (ZActor* a : Actors()) {
            SPlace p{};
            a->ParentGroup()->m_pBaseGeom->GetPos(p.group);
            for (int k = 0; k < 3; ++k)
                p.tracker[k] = a->m_pBoid->m_Tracker[k];
            p.state = a->m_pBoid->m_eState;
            places.push_back(p);
        }
        return places;
    }

    std::vector<std::string> m_Paths;
    int32_t m_lTicks = 1024;
};

TEST_F(CrowdScene, TheActorsStayWithTheirBoidsOnTheGrid)
{
    EXPECT_EQ(ZActor::s_nActors, 20);
    ASSERT_NE(m_GameData.m_pBoidSystem, nullptr);
    EXPECT_EQ(m_GameData.m_pBoidSystem->Count(), 20);
    const std::vector<ZActor*> actors = Actors();
    for (ZActor* a : actors) {
        ASSERT_NE(a, nullptr);
        // Class init moved the kit's place into the group and put the boid there, inactive.
        float at[3];
        a->ParentGroup()->m_pBaseGeom->GetPos(at);
        EXPECT_EQ(a->m_pBoid->m_eState, ZBoid::BOID_INACTIVE);
        EXPECT_EQ(a->m_pBoid->m_kPosition[0], at[0]);
        EXPECT_EQ(a->m_pBoid->m_kPosition[2], at[2]);
        EXPECT_TRUE(a->m_pBoid->NodePlaced()) << a->m_pBaseGeom->m_pName;
    }
}

// The kit floor is solid ground at y = 0 under the crowd: a forced probe from above and from
// below the floor puts the actor on it, with the floor as contact and an upward normal; off the
// floor nothing is hit.
TEST_F(CrowdScene, ProbesFindTheFloor)
{
    ZActor* actor = Actors()[11];
    ASSERT_NE(actor, nullptr);
    ZGEOM* floor = m_pDb->m_pRoot->FindGeom("Street\\Floor");
    ASSERT_NE(floor, nullptr);
    actor->SetShootIntoGround(true);
    for (float y : {40.0f, -20.0f}) {
        float at[3] = {100.0f, y, 100.0f};
        actor->ShootIntoGround(at, true, false);
        EXPECT_NEAR(at[1], 0.0f, 1e-3f) << y;
        EXPECT_EQ(actor->GetContactGeom(), floor->GetRef()) << y;
        EXPECT_NEAR(actor->m_ContactNormal[1], 1.0f, 1e-5f) << y;
    }
    float off[3] = {2000.0f, 40.0f, 2000.0f};
    actor->ShootIntoGround(off, true, false);
    EXPECT_EQ(off[1], 40.0f);
    EXPECT_EQ(actor->GetContactGeom(), 0u);
}

TEST_F(CrowdScene, IdleBoidsPushTheOverlappingActorsOnly)
{
    Wake();
    Frames(3);
    const std::vector<ZActor*> actors = Actors();
    // Actors 0-7 stand in coinciding pairs: both of a pair are pushed the same way, by the full
    // strength of the push range. In the line of three 10 apart (8, 9, 10) the outer two are
    // pushed away from the middle one, whose pushes cancel; 11-19 stand alone.
    for (size_t i = 0; i < actors.size(); ++i) {
        const float* push = actors[i]->m_pBoid->m_vPush;
        const float len = std::hypot(push[0], push[1]);
        if (i < 8 || i == 8 || i == 10)
            EXPECT_GT(len, 0.0f) << i;
        else
            EXPECT_EQ(len, 0.0f) << i;
    }
    // Coinciding trackers count as 1 apart along +x: (50 - 1) x 0.5; the outer ones of the line
    // take 20 + 15, limited to 25.
    const struct {
        size_t actor;
        float x;
    } pushes[] = {{0, 24.5f}, {1, 24.5f}, {2, 24.5f}, {3, 24.5f}, {4, 24.5f},
                  {5, 24.5f}, {6, 24.5f}, {7, 24.5f}, {8, -25}, {10, 25}};
    for (const auto& p : pushes) {
        EXPECT_FLOAT_EQ(actors[p.actor]->m_pBoid->m_vPush[0], p.x) << p.actor;
        EXPECT_EQ(actors[p.actor]->m_pBoid->m_vPush[1], 0.0f) << p.actor;
    }
}

TEST_F(CrowdScene, ASaveImageTakenMidRunRestoresThePlaces)
{
    Wake();
    Frames(20);
    const std::vector<SPlace> saved = Places();
    kvntest::SImage image = Save();
    ASSERT_FALSE(image.data.empty());
    // Move every actor and its boid away, then restore.
    for (ZActor* a : Actors()) {
        float at[3];
        a->ParentGroup()->m_pBaseGeom->GetPos(at);
        at[0] += 37.0f;
        at[2] -= 11.0f;
        a->ParentGroup()->SetPos(at);
        a->m_pBoid->TeleportPosition(at);
        a->m_pBoid->m_eState = ZBoid::BOID_INACTIVE;
    }
    Frames(20);
    ASSERT_TRUE(kvntest::RestoreImage(*m_pDb, image));
    const std::vector<SPlace> restored = Places();
    ASSERT_EQ(restored.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(restored[i].state, ZBoid::BOID_IDLE) << m_Paths[i];
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(restored[i].group[k], saved[i].group[k]) << m_Paths[i] << " " << k;
            EXPECT_EQ(restored[i].tracker[k], saved[i].tracker[k]) << m_Paths[i] << " " << k;
        }
    }
}

}  // namespace
