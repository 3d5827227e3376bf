// The movie's screen on a test scene: the subtitle camera shows the "SubtitleWindow" while a
// movie plays and the cameras switched off come back after; the movie event switches the
// render list's cameras off and on; subtitles start and end on the "FMVSubtitles" line, which is
// placed at the bottom centre; the date caption fades on "FMVTextOverlay"'s texts, the second one
// at 30 percent.
#include "engine/foundation/configuration.h"
#include "engine/objects/zcamera.h"
#include "engine/render/renderview.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/textres.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/sound/basevideo.h"
#include "engine/sound/dvdsync.h"
#include "engine/sound/videoplayer.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/lineobj.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/testrender.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MovieScreen : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        kvntest::GeomTest::SetUp();
        m_Render.Attach();
        m_Render.AllocateDrawBuffers();
    }
    void TearDown() override
    {
        CConfiguration::m_bSubtitles = false;
        kvntest::GeomTest::TearDown();
    }
    ZCAMERA* Camera(ZGROUP* parent, const char* name)
    {
        // Cameras start active; these start off so each test chooses which are on.
        auto* camera = static_cast<ZCAMERA*>(parent->CreateGeom(name, ZCAMERA::kClass, false));
        camera->m_lFlags &= ~uint32_t(ZCAMERA::kActive);
        return camera;
    }
    template <class T>
    T* Make(ZGROUP* parent, const char* name)
    {
        return static_cast<T*>(parent->CreateGeom(name, T::kClass, false));
    }
    void Name(const char* value, ZGEOM* geom)
    {
        m_pDb->GetSceneCom()->SetVal(value, int(geom->GetRef()), eCOMTypeRef);
    }
    void Texts(const std::string& tree)
    {
        kvntest::TempDir dir;
        const std::string script = "import sys, json; sys.path.insert(0, sys.argv[1]); import scenekit; "
                                   "open(sys.argv[2], 'wb').write(scenekit.loc_node(json.loads(sys.argv[3])))";
        const kvntest::SProcessResult r =
            kvntest::RunPython({"-c", script, kvntest::FixturePath("scenekit"), dir / "t.loc", tree});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string data;
        ASSERT_TRUE(kvntest::ReadFile(dir / "t.loc", &data));
        ASSERT_NE(m_pDb->m_pResources, nullptr);
        ASSERT_TRUE(m_pDb->m_pResources->SetTable(data.data(), uint32_t(data.size())));
    }

    kvntest::TestRender m_Render;
};

TEST_F(MovieScreen, TheSubtitleCameraShowsTheWindowWhileTheMoviePlays)
{
    ZCAMERA* main = Camera(m_pRoot, "Main");
    ZCAMERA* second = Camera(m_pRoot, "Second");
    ZCAMERA* idle = Camera(m_pRoot, "Idle");
    m_Render.AddCamera(main, 0, 1.0f);
    m_Render.AddCamera(second, 0, 2.0f);
    m_Render.AddCamera(idle, 0, 3.0f);
    main->ActivateCam();
    second->ActivateCam();
    ZGROUP* window = Group(m_pRoot, "SubtitleWindow");
    Object(window, "Backdrop");
    ZCAMERA* subtitles = Camera(window, "SubtitleCamera");
    Name("SubtitleWindow", window);
    ZRenderViewBase* view0 = m_Render.GetViewByIndex(0);
    ASSERT_NE(view0, nullptr);

    ZBaseVideo video;
    EXPECT_EQ(video.FindSubtitleCamera(), subtitles);
    // The draw database's views keep their cameras apart from the view's camera slots, so the
    // view walk switches none off here (the movie event switches the render list's cameras off).
    ASSERT_EQ(view0->GetCamera(0), nullptr);
    video.OnBeginPlay();
    EXPECT_EQ(m_Render.m_lMoviesPlaying, 1u);
    EXPECT_TRUE(main->IsActive());
    EXPECT_FALSE(idle->IsActive());
    EXPECT_EQ(video.m_SwitchedOff.Count(), 0);
    EXPECT_TRUE(subtitles->IsActive());
    EXPECT_EQ(subtitles->m_lFlags & 0x298000u, 0x298000u);
    EXPECT_EQ(subtitles->m_rCameraRoot, window->GetRef());
    EXPECT_TRUE(view0->IsCameraInView(subtitles));

    // Cameras it did switch off come back at the end, and only those.
    second->DeactivateCam();
    video.m_SwitchedOff.Add(second->GetRef());
    video.OnEndPlay();
    EXPECT_EQ(m_Render.m_lMoviesPlaying, 0u);
    EXPECT_TRUE(main->IsActive());
    EXPECT_TRUE(second->IsActive());
    EXPECT_FALSE(idle->IsActive());
    EXPECT_EQ(video.m_SwitchedOff.Count(), 0);
    EXPECT_FALSE(view0->IsCameraInView(subtitles));

    // Without a "SubtitleWindow" the cameras are left alone; the movie is still counted.
    m_pDb->GetSceneCom()->SetVal("SubtitleWindow", 0, eCOMTypeRef);
    ZBaseVideo plain;
    plain.OnBeginPlay();
    EXPECT_EQ(m_Render.m_lMoviesPlaying, 1u);
    EXPECT_TRUE(main->IsActive());
    plain.OnEndPlay();
    EXPECT_EQ(m_Render.m_lMoviesPlaying, 0u);
}

TEST_F(MovieScreen, TheMovieEventSwitchesTheListsCamerasOffAndOnAndSetsTheMovieFlag)
{
    ZMessageResolver::GetResolvers()->ResolveAll();
    hosttest::SetEnv("KELVANE_NO_MOVIES", "1");
    ZDVDSync::Release();
    ZCAMERA* main = Camera(m_pRoot, "Main");
    ZCAMERA* off = Camera(m_pRoot, "Off");
    m_Render.AddCamera(main, 0, 1.0f);
    m_Render.AddCamera(off, 0, 2.0f);
    main->ActivateCam();
    auto* player = static_cast<ZVideoPlayer*>(Object(m_pRoot, "MovieBox")->AddEvent("VideoPlayer"));
    ASSERT_NE(player, nullptr);
    player->Command(ZVideoPlayer::kCommandPlay, nullptr);
    ASSERT_TRUE(ZDVDSync::Ready(player));
    player->BeginPlaying();
    ASSERT_NE(player->m_pVideo, nullptr);
    EXPECT_FALSE(main->IsActive());
    EXPECT_FALSE(off->IsActive());
    EXPECT_EQ(m_Render.m_bVideo, 1);
    EXPECT_EQ(m_Render.m_lMoviesPlaying, 1u);
    EXPECT_EQ(m_Render.m_lMaxFrameInterval, 2u);
    player->StopPlaying();
    EXPECT_TRUE(main->IsActive());
    EXPECT_FALSE(off->IsActive());
    EXPECT_EQ(m_Render.m_bVideo, 0);
    EXPECT_EQ(m_Render.m_lMoviesPlaying, 0u);
    EXPECT_EQ(m_Render.m_lMaxFrameInterval, 1u);
    hosttest::SetEnv("KELVANE_NO_MOVIES", nullptr);
    ZDVDSync::Release();
    ZMessageResolver::GetResolvers()->ClearAll();
}

TEST_F(MovieScreen, SubtitlesAndTheDateCaptionFollowTheMovieTime)
{
    Texts(R"({"Subs": {"Intro": {"0120-0245": {"text": "first line"}, "0250-0300": {"text": "second line"}}},
              "FMVSubtitles": {"DateOnAvi": {"Intro": {"text": "June 1999"}}}})");
    auto* line = Make<ZLINEOBJ>(m_pRoot, "Subtitles");
    ZGROUP* overlay = Group(m_pRoot, "Overlay");
    auto* date = Make<ZCHAROBJ>(overlay, "Date");
    Object(overlay, "NotText");
    auto* shadow = Make<ZCHAROBJ>(overlay, "Shadow");
    Name("FMVSubtitles", line);
    Name("FMVTextOverlay", overlay);
    CConfiguration::m_bSubtitles = true;

    ZBaseVideo video;
    video.SetFileNameRaw("Movies\\Intro.bik");
    video.SetSubtitleFolder("Subs/Intro");
    ASSERT_EQ(video.m_iSubtitleCount, 2);
    EXPECT_EQ(line->GetAlignment(), 36);
    float at[3];
    line->GetPos(at);
    EXPECT_EQ(at[0], 256.0f);
    EXPECT_EQ(at[1], 408.0f);
    EXPECT_EQ(line->m_iWidth, 416);

    // Subtitle 0 runs from 4,096 to 8,362 ticks, subtitle 1 from 8,533.
    const struct {
        int32_t ticks;
        const char* text;
    } subtitles[] = {{4096, ""}, {4097, "first line"}, {8362, "first line"}, {8363, ""},
                     {8534, "second line"}};
    for (const auto& s : subtitles) {
        video.UpdateSubtitles(TIMETYPE(s.ticks));
        EXPECT_STREQ(line->GetText(), s.text) << s.ticks;
    }
    CConfiguration::m_bSubtitles = false;  // switched off: cleared on the next frame
    video.UpdateSubtitles(TIMETYPE(8600));
    EXPECT_STREQ(line->GetText(), "");

    // The caption: hidden below 1,024 ticks, half way at 1,536, the second text at 30 percent.
    video.UpdateSubtitles(TIMETYPE(1000));
    EXPECT_STREQ(date->GetText(), "");
    video.UpdateSubtitles(TIMETYPE(1536));
    EXPECT_STREQ(date->GetText(), "June 1999");
    EXPECT_STREQ(shadow->GetText(), "June 1999");
    EXPECT_EQ(date->m_nAlpha, 127);
    EXPECT_EQ(shadow->m_nAlpha, 38);
    EXPECT_EQ(date->GetAlignment(), 4);
    overlay->GetPos(at);
    EXPECT_EQ(at[0], 256.0f);
    EXPECT_FLOAT_EQ(at[1], 448.0f * 0.6f);
    video.UpdateSubtitles(TIMETYPE(8193));
    EXPECT_STREQ(date->GetText(), "");
    EXPECT_STREQ(shadow->GetText(), "");
    video.UpdateSubtitles(TIMETYPE(3000));
    video.OnEndPlay();  // the end clears both
    EXPECT_STREQ(date->GetText(), "");

    // A movie without a caption resource leaves the overlay untouched.
    date->SetText("kept");
    ZBaseVideo other;
    other.SetFileNameRaw("Movies/Outro.bik");
    other.UpdateSubtitles(TIMETYPE(3000));
    EXPECT_STREQ(date->GetText(), "kept");
}

}  // namespace
