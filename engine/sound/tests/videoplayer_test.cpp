// The movie event on a test scene: with KELVANE_NO_MOVIES its movie ends on the frame it starts,
// the cut sequence gets "CutSequence_End" and the next scene is asked for on the next frame; a
// second event cannot start while the first holds the gate.
#include "engine/scene/messageresolver.h"
#include "engine/scene/scene.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/sound/dvdsync.h"
#include "engine/sound/videoplayer.h"
#include "host/tests/hosttestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class VideoPlayerEvent : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        hosttest::SetEnv("KELVANE_NO_MOVIES", "1");
        ZDVDSync::Release();
    }
    void TearDown() override
    {
        hosttest::SetEnv("KELVANE_NO_MOVIES", nullptr);
        ZDVDSync::Release();
        ZMessageResolver::GetResolvers()->ClearAll();
        GeomTest::TearDown();
    }
    bool Logged(const std::string& line)
    {
        const auto& log = STestGeom::Log();
        return std::find(log.begin(), log.end(), line) != log.end();
    }
};

TEST_F(VideoPlayerEvent, NoMoviesEndsOnTheStartFrameAndLoadsTheNextSceneAfter)
{
    ASSERT_NE(m_pDb->m_pScene, nullptr);
    ZScene& scene = *m_pDb->m_pScene;
    STestGeom* box = Object(m_pRoot, "MovieBox");
    STestGeom* cut = Object(m_pRoot, "CutSequence");
    auto* routine = static_cast<STestRoutine*>(cut->AddEvent("GeomTestRoutine"));
    auto* player = static_cast<ZVideoPlayer*>(box->AddEvent("VideoPlayer"));
    ASSERT_NE(routine, nullptr);
    ASSERT_NE(player, nullptr);
    player->m_MovieName = "Movies\\Outro";
    player->m_NextScene = "SCENES\\M02\\M02_Main.gms";
    const unsigned short start = m_pDb->RegisterZMsg("CutSequence_Start", 0, nullptr, 0);
    const unsigned short end = m_pDb->RegisterZMsg("CutSequence_End", 0, nullptr, 0);
    ASSERT_NE(end, 0);

    player->Command(start, reinterpret_cast<void*>(uintptr_t(cut->GetRef())));
    EXPECT_TRUE(m_pSys->m_bMoviePlaying);
    EXPECT_EQ(ZDVDSync::Player(), player);
    player->FrameUpdate();  // starts, finds the movie ended, stops
    EXPECT_EQ(player->m_pVideo, nullptr);
    EXPECT_TRUE(Logged("routine0:Command(" + std::to_string(end) + ")"));
    EXPECT_FALSE(m_pSys->m_bMoviePlaying);
    EXPECT_EQ(ZDVDSync::Player(), nullptr);
    EXPECT_EQ(scene.GetToDo(), ZScene::eNothing);
    player->FrameUpdate();  // the next frame: the next scene
    EXPECT_NE(scene.GetToDo(), ZScene::eNothing);
    EXPECT_STREQ(scene.Name(), "SCENES\\M02\\M02_Main.gms");
}

TEST_F(VideoPlayerEvent, ASecondStartWaitsForTheFirstMovie)
{
    STestGeom* a = Object(m_pRoot, "A");
    STestGeom* b = Object(m_pRoot, "B");
    auto* first = static_cast<ZVideoPlayer*>(a->AddEvent("VideoPlayer"));
    auto* second = static_cast<ZVideoPlayer*>(b->AddEvent("VideoPlayer"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->Command(ZVideoPlayer::kCommandPlay, nullptr);
    second->Command(ZVideoPlayer::kCommandPlay, nullptr);
    EXPECT_EQ(ZDVDSync::Player(), first);
    second->FrameUpdate();
    EXPECT_EQ(second->m_pVideo, nullptr);
    first->FrameUpdate();
    EXPECT_EQ(ZDVDSync::Player(), nullptr);  // ended at once and released the gate
    second->Command(ZVideoPlayer::kCommandPlay, nullptr);
    EXPECT_EQ(ZDVDSync::Player(), second);
}

}  // namespace
