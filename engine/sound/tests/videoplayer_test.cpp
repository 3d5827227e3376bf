// The movie event on a test scene: with KELVANE_NO_MOVIES its movie ends on the frame it starts,
// the cut sequence gets "CutSequence_End" and the next scene is asked for on the next frame; a
// second event cannot start while the first holds the gate. Skipping: only a new press of the
// skip key skips, and a movie that cannot be skipped still blocks the game's input for a while.
#include "engine/foundation/configuration.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/scene.h"
#include "engine/scene/textres.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/sound/basevideo.h"
#include "engine/sound/dvdsync.h"
#include "engine/sound/videoplayer.h"
#include "host/hostalloc.h"
#include "host/input/actionmanager.h"
#include "host/input/inputseam.h"
#include "host/input/tests/inputtestdevices.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_scancode.h>
#include <SDL3/SDL_stdinc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using kvntest::GeomTest;
using kvntest::STestGeom;
using kvntest::STestRoutine;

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

TEST_F(VideoPlayerEvent, SubtitlesAreReadFromTheSceneTexts)
{
    kvntest::TempDir dir;
    const std::string script =
        "import sys; sys.path.insert(0, sys.argv[1]); import scenekit; "
        "open(sys.argv[2], 'wb').write(scenekit.loc_node({'Subs': {'Outro': {"
        "'0120-0245': {'text': 'first'}, '0300-0150': {'text': 'backwards'}, 'Title': {'text': 'no dash'}, "
        "'0000000000000000000000000000001-2': {'text': 'dash past 32'}, '0246-0246': {'text': 'one frame'}}, "
        "'Empty': 'x'}}))";
    const kvntest::SProcessResult r =
        kvntest::RunPython({"-c", script, kvntest::FixturePath("scenekit"), dir / "t.loc"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string data;
    ASSERT_TRUE(kvntest::ReadFile(dir / "t.loc", &data));
    ASSERT_NE(m_pDb->m_pResources, nullptr);
    ASSERT_TRUE(m_pDb->m_pResources->SetTable(data.data(), uint32_t(data.size())));

    ZBaseVideo video;
    video.SetSubtitleFolder("Subs/Outro");
    ASSERT_EQ(video.m_iSubtitleCount, 2);
    EXPECT_EQ(video.m_iSubtitle, -1);
    EXPECT_STREQ(video.m_SubtitleFolder.GetText(), "Subs/Outro");
    EXPECT_STREQ(video.m_pSubtitles[0].m_szKey, "0120-0245");
    EXPECT_EQ(video.m_pSubtitles[0].m_iStart, 4096);
    EXPECT_EQ(video.m_pSubtitles[0].m_iEnd, 8362);
    EXPECT_STREQ(video.m_pSubtitles[1].m_szKey, "0246-0246");
    EXPECT_EQ(video.m_pSubtitles[1].m_iStart, 8396);
    video.SetSubtitleFolder("Subs/Empty");  // not a folder: no table, no folder kept
    EXPECT_EQ(video.m_iSubtitleCount, 0);
    EXPECT_STREQ(video.m_SubtitleFolder.GetText(), "");
    video.SetSubtitleFolder("Subs/Missing");
    EXPECT_EQ(video.m_iSubtitleCount, 0);
}

TEST_F(VideoPlayerEvent, OutroTextCheckStartsTheOutroAtItsFrame)
{
    hosttest::SetEnv("KELVANE_PCTEXT_TEST", "outro");
    hosttest::SetEnv("KELVANE_PCTEXT_OUTRO_FRAME", "3");
    VideoPlayerPcTextReset();
    CConfiguration::m_bSubtitles = false;
    auto* other = static_cast<ZVideoPlayer*>(Object(m_pRoot, "Intro")->AddEvent("VideoPlayer"));
    auto* outro = static_cast<ZVideoPlayer*>(Object(m_pRoot, "Outro")->AddEvent("VideoPlayer"));
    ASSERT_NE(other, nullptr);
    ASSERT_NE(outro, nullptr);
    other->m_SubtitleFolder = "Subs/Intro";
    outro->m_SubtitleFolder = "Subs/Outro";
    outro->m_MovieName = "Movies/Outro";
    hosttest::LogCapture log;
    for (int i = 0; i < 2; ++i) {
        other->FrameUpdate();
        outro->FrameUpdate();
    }
    EXPECT_EQ(ZDVDSync::Player(), nullptr);
    outro->FrameUpdate();  // the third outro frame: registers, starts, and (no movies) ends
    EXPECT_EQ(log.Count("pctext test: starting Movies/Outro with subtitles Subs/Outro"), 1) << log.All();
    EXPECT_TRUE(CConfiguration::m_bSubtitles);
    EXPECT_EQ(outro->m_pVideo, nullptr);
    EXPECT_TRUE(outro->m_bStopped);
    outro->FrameUpdate();
    EXPECT_EQ(log.Count("pctext test: "), 1);
    hosttest::SetEnv("KELVANE_PCTEXT_TEST", nullptr);
    hosttest::SetEnv("KELVANE_PCTEXT_OUTRO_FRAME", nullptr);
    VideoPlayerPcTextReset();
    CConfiguration::m_bSubtitles = false;
}

// A movie that never ends by itself; it counts the frames it was shown.
struct SEndlessVideo : ZBaseVideo {
    void ShowNextFrame() override { ++m_iFrames; }
    int m_iFrames = 0;
};

bool s_abKeys[SDL_SCANCODE_COUNT];

const bool* FakeKeys(int* count)
{
    *count = SDL_SCANCODE_COUNT;
    return s_abKeys;
}

SDL_Window* FakeFocus()
{
    return reinterpret_cast<SDL_Window*>(uintptr_t(1));
}

class VideoPlayerSkip : public VideoPlayerEvent {
protected:
    void SetUp() override
    {
        VideoPlayerEvent::SetUp();
        SDL_memset(s_abKeys, 0, sizeof s_abKeys);
        InputSeam().m_pfnKeyboardState = FakeKeys;
        InputSeam().m_pfnKeyboardFocus = FakeFocus;
        Action::Initialize();
    }
    void TearDown() override
    {
        Action::Free();
        InputSeamReset();
        VideoPlayerEvent::TearDown();
    }
    // Starts the player's movie as its first frame would, with a movie that keeps playing.
    ZVideoPlayer* Playing(bool notSkippable)
    {
        auto* player = static_cast<ZVideoPlayer*>(Object(m_pRoot, "MovieBox")->AddEvent("VideoPlayer"));
        if (!player)
            return nullptr;
        player->m_bNotSkippable = notSkippable;
        player->Command(ZVideoPlayer::kCommandPlay, nullptr);
        EXPECT_TRUE(ZDVDSync::Ready(player));
        player->BeginPlaying();
        if (player->m_pVideo)
            MovieDestroyPlayer(player->m_pVideo);
        player->m_pVideo = HostNew<SEndlessVideo>();
        return player;
    }
    static void Escape(bool down) { s_abKeys[SDL_SCANCODE_ESCAPE] = down; }
};

TEST_F(VideoPlayerSkip, ANewPressSkipsAndAKeyHeldFromBeforeDoesNot)
{
    Escape(true);  // held before the movie starts
    ZVideoPlayer* player = Playing(false);
    ASSERT_NE(player, nullptr);
    player->FrameUpdate();
    player->FrameUpdate();
    ASSERT_NE(player->m_pVideo, nullptr);
    EXPECT_EQ(static_cast<SEndlessVideo*>(player->m_pVideo)->m_iFrames, 2);
    Escape(false);
    player->FrameUpdate();
    ASSERT_NE(player->m_pVideo, nullptr);
    Escape(true);  // a new press
    player->FrameUpdate();
    EXPECT_EQ(player->m_pVideo, nullptr);
    EXPECT_EQ(ZDVDSync::Player(), nullptr);
    EXPECT_GT(Action::instance->GetDisableInputTimers(), 0);
}

TEST_F(VideoPlayerSkip, ANotSkippableMovieGoesOnButTheKeyStillBlocksInput)
{
    ZVideoPlayer* player = Playing(true);
    ASSERT_NE(player, nullptr);
    player->FrameUpdate();
    ASSERT_NE(Action::instance, nullptr);
    EXPECT_EQ(Action::instance->GetDisableInputTimers(), 0);
    Escape(true);
    player->FrameUpdate();  // the press: input blocked, no frame shown, the movie goes on
    ASSERT_NE(player->m_pVideo, nullptr);
    EXPECT_GT(Action::instance->GetDisableInputTimers(), 0);
    EXPECT_EQ(static_cast<SEndlessVideo*>(player->m_pVideo)->m_iFrames, 1);
    player->FrameUpdate();  // still held: not a new skip
    EXPECT_EQ(static_cast<SEndlessVideo*>(player->m_pVideo)->m_iFrames, 2);
    player->StopPlaying();
}

TEST_F(VideoPlayerSkip, TheGateStartsAPlayingMovieOnlyOnce)
{
    ZVideoPlayer* player = Playing(false);
    ASSERT_NE(player, nullptr);
    ZBaseVideo* video = player->m_pVideo;
    EXPECT_EQ(m_pDb->m_bMovie, 1);  // the scene's sounds get no update while it plays
    player->FrameUpdate();
    player->FrameUpdate();
    EXPECT_EQ(player->m_pVideo, video);  // not stopped and started again
    player->StopPlaying();
    EXPECT_EQ(m_pDb->m_bMovie, 0);
}

TEST_F(VideoPlayerSkip, TheGamepadsDropVideoActionSkipsOnANewPressOfCrossOrStart)
{
    enum : int { kCross = 6, kStart = 11 };
    inputtest::StandardInput input;
    const int32_t now = m_pSys->m_SystemTime.secs;
    for (int button : {kCross, kStart}) {
        SCOPED_TRACE(button);
        inputtest::Press(input.m_pPad, button, true, now);  // held before the movie starts
        ZVideoPlayer* player = Playing(false);
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(Action::ZHandle("DropVideo").Digital()) << "the start binds the Video map";
        player->FrameUpdate();
        ASSERT_NE(player->m_pVideo, nullptr);
        EXPECT_EQ(static_cast<SEndlessVideo*>(player->m_pVideo)->m_iFrames, 1);
        inputtest::Press(input.m_pPad, button, false, now);
        player->FrameUpdate();
        ASSERT_NE(player->m_pVideo, nullptr);
        inputtest::Press(input.m_pPad, button, true, now);  // a new press
        player->FrameUpdate();
        EXPECT_EQ(player->m_pVideo, nullptr);
        EXPECT_EQ(ZDVDSync::Player(), nullptr);
        inputtest::Press(input.m_pPad, button, false, now);
        player->FrameUpdate();  // the stopped event's next frame
    }
}

}  // namespace
