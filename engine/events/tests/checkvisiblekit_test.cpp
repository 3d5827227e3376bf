// The visibility update in the kit's collision scene: the line of sight goes through the loaded
// rooms' trees and strip prims, and the walls decide what a seer sees.
#include <gtest/gtest.h>

#include <string>

#include "engine/animphys/collisionps2.h"
#include "engine/events/tests/checkvisiblesupport.h"
#include "engine/scene/tests/kitscenetest.h"

using namespace kvntest;

namespace {

class CheckVisibleKit : public kvntest::KitSceneTest {
protected:
    void SetUp() override
    {
        STestSeer::Log().clear();
        ASSERT_TRUE(OpenKitScene("colitrees.py' scene", "ColiScene", "meshes.txt"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        SetKitMeshPrims({"West\\", "East\\"});
        ZCheckVisible::s_PassStart.secs = 1000;
        ZCheckVisible::s_LastPassLength.secs = 0;
        m_System.m_FrameTime.secs = 1000;
        m_System.m_lFrameCount = 1;
        ZGEOM* list = m_pDb->m_pRoot->CreateGeom("Visibility", ZLIST::m_OldClassInfo.m_lKey, false);
        m_pService = static_cast<ZCheckVisible*>(list->AddEvent("ZLIST_CheckVisible"));
        ASSERT_NE(m_pService, nullptr);
        m_pService->Init();
    }
    void TearDown() override
    {
        KitSceneTest::TearDown();
        ZCollisionBase::DeleteCollision();
    }
    uint8_t Thing(const char* name, float x, float y)
    {
        ZGEOM* geom = m_pDb->m_pRoot->CreateGeom(name, STestGeom::kClass, false);
        const float pos[3] = {x, y, 0.0f};
        return m_pService->AddSeeable(geom, pos, ZCheckVisible::kActor);
    }

    ZCheckVisible* m_pService = nullptr;
};

}  // namespace

// Walls of one quad at x = -100 and x = 100, 100 units high and wide around the origin.
TEST_F(CheckVisibleKit, TheWallsOfTheLoadedSceneDecideWhatIsSeen)
{
    // The space comes from the rooms West and East (the backdrop is skipped); set it explicitly
    // when the rooms' own bounds give no room to move in.
    const float lo[3] = {-400.0f, -200.0f, -400.0f}, hi[3] = {400.0f, 200.0f, 400.0f};
    m_pService->m_Space.SetBox(lo, hi);
    auto* seer = static_cast<STestSeer*>(m_pDb->m_pRoot->CreateGeom("Guard", STestSeer::kClass, false));
    seer->m_vEye[0] = -190.0f;
    m_pService->AddSeer(seer, 0xffff);
    const uint8_t open = Thing("Open", -150.0f, 0.0f);
    const uint8_t behind = Thing("Behind", -50.0f, 0.0f);
    const uint8_t low = Thing("Low", -50.0f, 70.0f);
    const uint8_t over = Thing("Over", -50.0f, 90.0f);
    const uint8_t east = Thing("East", 150.0f, 10.0f);
    m_System.m_FrameTime.secs += 256;
    m_pService->FrameUpdate();
    std::vector<std::string> seen;
    for (const SSeenMessage& m : STestSeer::Log())
        seen.push_back(std::to_string(m.id) + " " + ZGEOM::RefToPtr(m.first)->GetName());
    EXPECT_EQ(seen, (std::vector<std::string>{"2056 Open", "2056 Over"}));
    const unsigned char countdown[] = {0x80 | 60, 4, 4, 0x80 | 60, 10};  // trunc(distance × 0.03)
    const uint8_t ids[] = {open, behind, low, over, east};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m_pService->m_aSeers[0].m_aState[ids[i]], countdown[i]) << i;
}

// Behind the wall at x = -100: a pair 999 units apart is retested after 29 ticks, one exactly 1000
// after 60 and the player at 999 after 7; an object moved out in front of the wall is seen when
// its pair is next due, and lost at the retest a second after it went back behind the wall.
TEST_F(CheckVisibleKit, PairsBehindAWallOfTheSceneWaitByDistance)
{
    const float lo[3] = {-1500.0f, -200.0f, -1500.0f}, hi[3] = {1500.0f, 200.0f, 1500.0f};
    m_pService->m_Space.SetBox(lo, hi);
    auto* seer = static_cast<STestSeer*>(m_pDb->m_pRoot->CreateGeom("Guard", STestSeer::kClass, false));
    seer->m_vEye[0] = -1090.0f;
    seer->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlInView;  // never thinned
    m_pService->AddSeer(seer, 0xffff);
    const uint8_t near = Thing("Near", -91.0f, 0.0f);
    const uint8_t far = Thing("Far", -90.0f, 0.0f);  // exactly 1000 away
    ZGEOM* hero = m_pDb->m_pRoot->CreateGeom("Hero", STestGeom::kClass, false);
    const float heroAt[3] = {-91.0f, -10.0f, 0.0f};
    const uint8_t player = m_pService->AddSeeable(hero, heroAt, ZCheckVisible::kPlayer);
    const auto state = [&](uint8_t id) { return m_pService->m_aSeers[0].m_aState[id]; };
    const auto frame = [&](int32_t ticks) {
        m_System.m_FrameTime.secs += ticks;
        m_pService->FrameUpdate();
    };
    frame(256);
    EXPECT_EQ(state(near), 29);
    EXPECT_EQ(state(far), 60);
    EXPECT_EQ(state(player), 7);
    EXPECT_TRUE(STestSeer::Log().empty());
    frame(256);  // 15 ticks: only the player was due
    EXPECT_EQ(state(near), 14);
    EXPECT_EQ(state(far), 45);
    EXPECT_EQ(state(player), 7);

    // In front of the wall: seen when the pair is due again (15 ticks on), not before.
    const float front[3] = {-150.0f, 0.0f, 0.0f};
    m_pService->UpdateSeeable(near, front);
    frame(128);
    EXPECT_TRUE(STestSeer::Log().empty());
    frame(128);
    ASSERT_EQ(STestSeer::Log().size(), 1u);
    EXPECT_EQ(STestSeer::Log()[0].id, 2056);
    EXPECT_EQ(STestSeer::Log()[0].first, static_cast<uint32_t>(m_pDb->m_pRoot->FindGeom("Near")->GetRef()));
    EXPECT_EQ(state(near), 0x80 | 60);
    // Back behind the wall: still seen until the retest a second later, then lost once.
    const float behind[3] = {-91.0f, 0.0f, 0.0f};
    m_pService->UpdateSeeable(near, behind);
    frame(512);
    EXPECT_EQ(STestSeer::Log().size(), 1u);
    frame(512);
    ASSERT_EQ(STestSeer::Log().size(), 2u);
    EXPECT_EQ(STestSeer::Log()[1].id, 2057);
    EXPECT_EQ(state(near) & 0x80, 0);
    frame(1024);
    EXPECT_EQ(STestSeer::Log().size(), 2u) << "no second loss";
}
