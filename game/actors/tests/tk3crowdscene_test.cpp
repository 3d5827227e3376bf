// The kit's CrowdScene with game actors loaded in process: the game actors, their properties
// object and the two other small objects come from scene data with their scene values; a save
// image taken after some frames restores, and saves again to the same bytes.
#include "engine/actors/tests/crowdkitscenetest.h"
#include "engine/scene/geomcontrol.h"
#include "game/actors/teskeranim.h"
#include "game/actors/tk3accessory.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actorproperties.h"
#include "host/frametiming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class TK3CrowdScene : public kvntest::CrowdKitSceneTest {
protected:
    void SetUp() override
    {
        m_pBefore = g_pGameData;
        g_pGameData = &m_GameData;
        ASSERT_TRUE(OpenKitScene("crowdscene.py' game", "CrowdScene", "crowd.txt"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        ZTK3Actor::StaticReset();
        FrameTimingResetForTests();
        FrameRateSet(30);
        for (const std::string& path : ActorPaths()) {
            auto* a = Find<ZTK3Actor>(path.c_str());
            ASSERT_NE(a, nullptr) << path;
            m_Actors.push_back(a);
        }
        ASSERT_EQ(m_Actors.size(), 20u);
    }
    void TearDown() override
    {
        CrowdKitSceneTest::TearDown();
        FrameTimingResetForTests();
        ZTK3Actor::StaticReset();
    }
    void Frames(int n)
    {
        for (int f = 0; f < n; ++f) {
            m_iTicks += 34;
            m_System.SetTime(m_iTicks);
            m_System.m_fDeltaFrameTime = 34.0f / 1024.0f;
            m_System.m_lFrameCount += 1;
            FrameRecord(kCyclesPerSecond / 30);
            m_GameData.PreFrameUpdate();
            for (ZTK3Actor* a : m_Actors)
                a->ClassFrameUpdate();
        }
    }

    std::vector<ZTK3Actor*> m_Actors;
    int32_t m_iTicks = 1024;
};

TEST_F(TK3CrowdScene, GameObjectsComeFromSceneData)
{
    auto* props = Find<ZTK3ActorProperties>("Street\\Props");
    auto* hat = Find<ZTK3AccessoryGeom>("Street\\Hat");
    auto* anim = Find<ZTeskerAnim>("Street\\SuitAnim");
    ASSERT_TRUE(props && hat && anim);
    EXPECT_EQ(props->m_fKnownDisguiseRate, 0.5f);
    // Scaled at set-up by the default difficulty settings (0.5 for the band, 2 for the forget
    // time) and a notoriety that changes nothing.
    EXPECT_EQ(props->m_iForgetTime, 20);
    EXPECT_EQ(props->m_fInspectionMinDist, 1.0f);
    EXPECT_EQ(props->m_fInspectionMaxDist, 3.0f);
    EXPECT_TRUE(hat->m_bHideInFirstPerson);
    EXPECT_EQ(anim->m_AnimCollection.GetText(), nullptr) << "handed over and released at load";
    for (size_t i = 0; i < m_Actors.size(); ++i) {
        const bool even = i % 2 == 0;
        EXPECT_EQ(m_Actors[i]->GetActorProperties(), even ? props->GetRef() : 0ul) << i;
        EXPECT_EQ(m_Actors[i]->m_fHitpoints, even ? 50.0f : 0.0f) << i;
    }
}

TEST_F(TK3CrowdScene, ASaveImageRestoresAndSavesAgainAlike)
{
    Frames(120);
    // The moved objects' update runs first, as at the start of an engine frame: a restore does
    // not bring back their queued marks.
    EngineGeomControl.UpdateMovedGeoms();
    const kvntest::SImage first = Save();
    ASSERT_FALSE(first.data.empty());
    ASSERT_TRUE(kvntest::RestoreImage(*m_pDb, first));
    const kvntest::SImage again = Save();
    EXPECT_TRUE(again.data == first.data) << again.data.size() << " bytes against " << first.data.size();
    EXPECT_TRUE(again.control == first.control);
}

}  // namespace

namespace {

// Flanking places on the scene's navigation grid (x 0..800, z 0..600): 20 degrees off the line
// from the target, shortened at the grid's edge, refused within 200 of the target.
// The turn from direction (ax, az) to (bx, bz), in (-pi, pi].
float Turn(float ax, float az, float bx, float bz)
{
    float t = std::atan2(bz, bx) - std::atan2(az, ax);
    while (t > 3.14159265f)
        t -= 6.2831853f;
    while (t <= -3.14159265f)
        t += 6.2831853f;
    return t;
}

TEST_F(TK3CrowdScene, FlankingPlacesOnTheGrid)
{
    ZTK3Actor* walker = m_Actors[11];   // (100, 0, 100)
    ZTK3Actor* target = m_Actors[16];   // (750, 0, 300)
    ZTK3Actor* close = m_Actors[15];    // (650, 0, 300)
    float out[3];
    ASSERT_TRUE(walker->GetFlankingPos(target->GetRef(), 0, out));
    const float v[2] = {-650.0f, -200.0f};
    const float length = std::hypot(v[0], v[1]);
    EXPECT_NEAR(std::hypot(out[0] - 750.0f, out[2] - 300.0f), length, 0.5f);
    const float turned = Turn(v[0], v[1], out[0] - 750.0f, out[2] - 300.0f);
    EXPECT_NEAR(std::fabs(turned), 0.3490658f, 1e-3f);
    EXPECT_TRUE(out[0] >= 0.0f && out[0] <= 800.0f && out[2] >= 0.0f && out[2] <= 600.0f);
    // The other side leaves the grid: the place is held at its edge.
    float other[3];
    ASSERT_TRUE(walker->GetFlankingPos(target->GetRef(), 1, other));
    EXPECT_LT(std::hypot(other[0] - 750.0f, other[2] - 300.0f), length - 50.0f);
    EXPECT_GE(other[2], -1.0f);
    EXPECT_NEAR(Turn(v[0], v[1], other[0] - 750.0f, other[2] - 300.0f), -turned, 1e-3f) << "the other side";
    // Within 200 of the target: refused, the walker's own place.
    float own[3], refused[3];
    target->GetActorWorldPosition(own);
    EXPECT_FALSE(target->GetFlankingPos(close->GetRef(), 0, refused));
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(refused[k], own[k]);
    EXPECT_FALSE(walker->GetFlankingPos(0, 0, refused));
}

}  // namespace
