// The auto aim's pick: the screen window (|x| <= 40, -80 <= y <= 80), in front of the view and
// within 4000, the last of equals, a ray only for a candidate that would improve the pick, a wall
// that rejects unless the hit is the candidate or the aim line already rests on it, the
// candidates it never looks at, and its frame memo that forgets at every start.
#include "engine/objects/zcamera.h"
#include "engine/scene/listgroup.h"
#include "game/player/items/tests/tk3itemwall.h"
#include "game/player/items/tk3segmentedlinecoli.h"
#include "game/player/tesker3autoaim.h"
#include "game/player/tests/teskertestsupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

class TeskerAutoAim : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        m_pHero = Hero();
        ASSERT_NE(m_pHero, nullptr);
        m_pAim = m_pHero->m_pAutoAim;
        ASSERT_NE(m_pAim, nullptr);
        auto* list = static_cast<ZLIST*>(m_pRoot->CreateGeom("Tracked", ZLIST::m_OldClassInfo.m_lKey, false));
        ASSERT_NE(list, nullptr);
        m_pAim->m_pTracked = list;
        // The current camera stands at the player's root and looks along +z.
        m_pAim->m_pCamera = m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false);
        ASSERT_NE(m_pAim->m_pCamera, nullptr);
        ZTesker3AutoAim::s_lRays = 0;
    }
    ZTK3Actor* Target(const char* name, float x, float z, bool flagged = true)
    {
        auto* actor = Make<ZTK3Actor>(3, name);
        if (!actor)
            return nullptr;
        Place(actor, x, 0.0f, z);
        actor->m_lMFlagsLoadSaveMask = flagged ? (actor->m_lMFlagsLoadSaveMask | ZTK3Actor::kFlagAutoAimTarget)
                                               : (actor->m_lMFlagsLoadSaveMask & ~ZTK3Actor::kFlagAutoAimTarget);
        return actor;
    }
    // Offers a candidate at a screen place of the test's choosing.
    void Offer(ZTK3Actor* actor, float x, float y)
    {
        float screen[3] = {x, y, 100.0f};
        m_pAim->CheckSetAsTarget(actor->m_pBaseGeom, screen);
    }
    void Restart()
    {
        m_pAim->m_pAimTarget = nullptr;
        m_pAim->m_fBestDistance = 1e38f;
    }

    ZTesker3* m_pHero = nullptr;
    ZTesker3AutoAim* m_pAim = nullptr;
};

TEST_F(TeskerAutoAim, TheWindowAroundTheScreenCentre)
{
    const struct {
        float x, y;
        bool in;
    } rows[] = {{0, 0, true},   {40, 0, true},  {-40, 80, true}, {41, 0, false}, {-41, 0, false},
                {0, -80, true}, {0, -81, false}, {0, 81, false},  {40.5f, -80, false}};
    for (const auto& row : rows) {
        const float xy[2] = {row.x, row.y};
        EXPECT_EQ(ZTesker3AutoAim::IsCoordInBounds(xy), row.in) << row.x << " " << row.y;
    }
}

// Through the whole pick: the camera projects each drawn actor's bound centre (1000 ahead with
// a projection distance of 1000, so the screen shows the camera-frame x and -y); the window
// keeps x 40 and y -80 and drops x 41 and y -81, and an actor behind the camera is dropped
// before any window test.
TEST_F(TeskerAutoAim, TheDrawnActorsProjectionDecidesTheWindow)
{
    auto* eye = static_cast<ZCAMERA*>(m_pAim->m_pCamera);
    eye->m_fProjDist = 1000.0f;
    float camera[3] = {0.0f, 0.0f, 0.0f};
    eye->GetRootPoint(camera);
    const struct {
        float x, up, z;
        bool picked;
    } rows[] = {{0, 0, 1000, true},   {40, 0, 1000, true},  {-40, 0, 1000, true},  {41, 0, 1000, false},
                {-41, 0, 1000, false}, {0, 80, 1000, true}, {0, 81, 1000, false}, {0, -80, 1000, true},
                {0, 0, -1000, false}};
    int n = 0;
    for (const auto& row : rows) {
        ZTK3Actor* actor = Target(("w" + std::to_string(n++)).c_str(), 0.0f, row.z);
        ASSERT_NE(actor, nullptr);
        // Where his bound centre sits against his placement, so that it lands where the row says.
        float centre[3] = {0.0f, 0.0f, 0.0f};
        actor->m_pBaseGeom->GetCen(centre);
        actor->m_pBaseGeom->GetRootPoint(centre);
        Place(actor, camera[0] + row.x - centre[0], camera[1] + row.up - centre[1],
              camera[2] + row.z - (centre[2] - row.z));
        float screen[3];
        ASSERT_EQ(m_pAim->GetScreenCoord(actor, screen), row.z > 0) << row.x << " " << row.up << " " << row.z;
        if (row.z > 0) {
            EXPECT_NEAR(screen[0], row.x, 0.01f);
            EXPECT_NEAR(screen[1], -row.up, 0.01f);
        }
        ZBaseGeom* drawn[] = {actor->m_pBaseGeom};
        m_pAim->UpdateFrom(drawn, 1);
        EXPECT_EQ(m_pAim->GetAimTarget() == actor->m_pBaseGeom, row.picked) << row.x << " " << row.up << " " << row.z;
        actor->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagAutoAimTarget;
    }
}

TEST_F(TeskerAutoAim, InFrontWithinRangeTheNearestToTheCentreAndTheLastOfEquals)
{
    const struct {
        float z;
        bool picked;
    } ranges[] = {{3999.0f, true}, {4001.0f, false}, {-500.0f, false}, {500.0f, true}};
    int n = 0;
    for (const auto& row : ranges) {
        Restart();
        ZTK3Actor* actor = Target(("r" + std::to_string(n++)).c_str(), 0.0f, row.z);
        ASSERT_NE(actor, nullptr);
        Offer(actor, 3.0f, 4.0f);
        EXPECT_EQ(m_pAim->GetAimTarget() == actor->m_pBaseGeom, row.picked) << row.z;
        if (row.picked)
            EXPECT_FLOAT_EQ(m_pAim->m_fBestDistance, 5.0f);
    }
    // Equals: the later one; a worse one costs no ray and changes nothing; a better one wins.
    Restart();
    ZTK3Actor* a = Target("a", -50.0f, 1000.0f);
    ZTK3Actor* b = Target("b", 50.0f, 1000.0f);
    ZTK3Actor* c = Target("c", 0.0f, 1200.0f);
    ASSERT_TRUE(a && b && c);
    Offer(a, 3.0f, 4.0f);
    Offer(b, -4.0f, 3.0f);
    EXPECT_EQ(m_pAim->GetAimTarget(), b->m_pBaseGeom);
    const uint32_t rays = ZTesker3AutoAim::s_lRays;
    Offer(c, 6.0f, 8.0f);
    EXPECT_EQ(m_pAim->GetAimTarget(), b->m_pBaseGeom);
    EXPECT_EQ(ZTesker3AutoAim::s_lRays, rays) << "no ray for a candidate that cannot improve";
    Offer(c, 1.0f, 0.0f);
    EXPECT_EQ(m_pAim->GetAimTarget(), c->m_pBaseGeom);
    EXPECT_EQ(ZTesker3AutoAim::s_lRays, rays + 1);
}

TEST_F(TeskerAutoAim, AWallRejectsUnlessItsHitIsTheCandidateOrTheAimLineRestsOnIt)
{
    ZTK3Actor* actor = Target("behind_wall", 0.0f, 1000.0f);
    ASSERT_NE(actor, nullptr);
    kvntest::SItemWallScope wall;
    wall.m_Wall.m_bWall = true;
    wall.m_Wall.m_iAxis = 2;
    wall.m_Wall.m_fWall = 500.0f;
    Offer(actor, 1.0f, 1.0f);
    EXPECT_EQ(m_pAim->GetAimTarget(), nullptr) << "the wall stands between";
    Restart();
    wall.m_Wall.m_pRecord = actor->m_pBaseGeom;
    Offer(actor, 1.0f, 1.0f);
    EXPECT_EQ(m_pAim->GetAimTarget(), actor->m_pBaseGeom) << "what the ray meets is the candidate";
    Restart();
    wall.m_Wall.m_pRecord = nullptr;
    m_pHero->AimLine()->m_rHit = actor->GetRef();
    const uint32_t rays = ZTesker3AutoAim::s_lRays;
    Offer(actor, 1.0f, 1.0f);
    EXPECT_EQ(m_pAim->GetAimTarget(), actor->m_pBaseGeom) << "the aim line rests on him";
    EXPECT_EQ(ZTesker3AutoAim::s_lRays, rays);
    m_pHero->AimLine()->m_rHit = 0;
}

TEST_F(TeskerAutoAim, OnlyFlaggedLivingHumanActorsAreLookedAtAndEachUpdateStartsAfresh)
{
    ZTK3Actor* flagged = Target("flagged", 0.0f, 1000.0f);
    ZTK3Actor* plain = Target("plain", 0.0f, 900.0f, false);
    ZTK3Actor* animal = Target("animal", 0.0f, 800.0f);
    ZTK3Actor* hostage = Target("hostage", 0.0f, 700.0f);
    ZTK3Actor* hidden = Target("hidden", 0.0f, 600.0f);
    ASSERT_TRUE(flagged && plain && animal && hostage && hidden);
    animal->m_eActorSpecies = 1;
    m_pHero->m_pHumanShieldVictim = hostage;
    hidden->m_pBaseGeom->SetControl(0x200000, 0);
    ZBaseGeom* drawn[] = {nullptr,          m_pHero->m_pBaseGeom,    plain->m_pBaseGeom, animal->m_pBaseGeom,
                          hostage->m_pBaseGeom, hidden->m_pBaseGeom, flagged->m_pBaseGeom};
    m_pAim->UpdateFrom(drawn, std::size(drawn));
    EXPECT_EQ(m_pAim->GetAimTarget(), flagged->m_pBaseGeom);
    // Only the first five are drawn now: nobody.
    m_pAim->UpdateFrom(drawn, 6);
    EXPECT_EQ(m_pAim->GetAimTarget(), nullptr);
    m_pHero->m_pHumanShieldVictim = nullptr;
    EXPECT_FALSE(ZTesker3AutoAim::IsCandidate(nullptr, m_pHero));
    EXPECT_TRUE(ZTesker3AutoAim::IsCandidate(hostage->m_pBaseGeom, m_pHero)) << "let go, he counts again";
    // Without the tracked list the update does nothing, not even clear the pick.
    m_pAim->m_pTracked = nullptr;
    m_pAim->m_pAimTarget = flagged->m_pBaseGeom;
    m_pAim->Update();
    EXPECT_EQ(m_pAim->GetAimTarget(), flagged->m_pBaseGeom);
}

TEST_F(TeskerAutoAim, TheFrameMemoForgetsAtEveryStart)
{
    EXPECT_FALSE(m_pAim->UpdatedInFrame(5));
    EXPECT_TRUE(m_pAim->UpdatedInFrame(5));
    EXPECT_FALSE(m_pAim->UpdatedInFrame(6));
    // A restarted scene counts its frames from the start: the same frame number is new again.
    m_pAim->Init();
    EXPECT_FALSE(m_pAim->UpdatedInFrame(6));
}

}  // namespace
