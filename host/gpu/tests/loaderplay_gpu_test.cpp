// The loading screen of a kit scene whose name holds "main": the loading-screen ZIP of console
// data that the kit packs with the zip tool (scenekit/loaderzip.py) is opened as the player's
// start opens it, its keys and tiles are listed once each, the first step shows the tiles where the first key puts them (read back
// from the presented picture), an opacity of 0 hides a picture, the time holds at the full
// progress time, fast loads end the sequence at once, and a damaged picture table leaves the
// plain progress bar and one line. On console data with PC loading screens wanted, the start
// plays the PC edition's scene ZIP instead, converting its members.
#include "engine/foundation/envswitch.h"
#include "engine/foundation/fszip.h"
#include "engine/foundation/tests/archivetestsupport.h"
#include "engine/scene/enginedatabase.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/loadersequence.h"
#include "host/gpu/rendersdl.h"
#include "host/gpu/tests/gputestsupport.h"
#include "host/settings.h"
#include "tests/support/testsupport.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace loaderplay_gpu_test {

std::vector<std::string> s_Lines;
uint64_t s_lClock = 0;
uint32_t s_lClockReads = 0;

void Collect(void*, int, SDL_LogPriority, const char* message)
{
    s_Lines.emplace_back(message);
}

uint64_t TestClock()
{
    ++s_lClockReads;
    return s_lClock;
}

size_t Count(const std::string& needle)
{
    size_t n = 0;
    for (const std::string& line : s_Lines)
        n += line.find(needle) != std::string::npos ? 1 : 0;
    return n;
}

class LoaderPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvntest::SProcessResult r =
            kvntest::RunPython({kvntest::FixturePath("scenekit/loaderzip.py"), "build", m_Dir.path()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        setenv("KELVANE_LOADER_LOG", "1", 1);
        EnvSwitchForget();
        m_Saved = *Settings();
        Settings()->m_lWindowWidth = 512;
        Settings()->m_lWindowHeight = 448;
        Settings()->m_lResolutionScale = 1;
        Settings()->m_eWindowMode = 0;
        Settings()->m_bFastLoads = false;
        m_pRender = new ZRenderSDL();
        m_pRender->Init();
        ASSERT_TRUE(m_pRender->m_bGpuAvailable);
        LoaderSequenceSetClock(TestClock);
        SDL_GetLogOutputFunction(&m_pOldLog, &m_pOldLogData);
        SDL_SetLogOutputFunction(Collect, nullptr);
        s_Lines.clear();
    }
    void TearDown() override
    {
        SDL_SetLogOutputFunction(m_pOldLog, m_pOldLogData);
        LoaderSequenceSDL()->Release();
        LoaderSequenceSDL()->m_bActive = false;
        LoaderSequenceSetClock(nullptr);
        delete m_pDatabase;
        delete m_pRender;
        RenderShutdownSDL();
        *Settings() = m_Saved;
        unsetenv("KELVANE_LOADER_LOG");
        EnvSwitchForget();
    }
    // Plays the loading screen of a scene from its loading-screen ZIP of console data, as the
    // player's start does once it has found the ZIP beside a "main" scene.
    ZLoader_Sequence_SDL* StartScene(const char* scene)
    {
        m_System.m_DefaultScene = scene;
        delete m_pDatabase;
        m_pDatabase = new ZEngineDataBase(scene);
        ZLoader_Sequence_SDL* player = LoaderSequenceSDL();
        EXPECT_TRUE(LoaderSceneWanted(scene));
        m_ZipPath = m_Dir / "Scenes";
        m_ZipPath += std::string("/") + (SDL_strcasestr(scene, "M02") ? "M02" : "M01") + "/LOADER_S.ZIP";
        kvntest::FileAccessLayer layer;
        FsZip_t fs;
        fs.SetAccessLayer(&layer);
        EXPECT_TRUE(fs.initFS(m_ZipPath.c_str(), IOFS_PHYSICAL));
        const SLoaderArchive archive{&fs, nullptr};
        player->m_fScaleX = player->m_fScaleY = 1.0f;
        if (player->Open(archive, m_ZipPath.c_str()))
            player->Draw();
        else
            player->Release();
        fs.unloadFS();
        return player;
    }
    kvntest::SPicture Picture()
    {
        kvntest::SPicture p;
        EXPECT_TRUE(kvntest::GpuReadTexture(s_Gpu.m_pPicture, 512, 448, &p));
        return p;
    }
    // The picture pixel of a logical point.
    static uint32_t Px(float x) { return uint32_t((x - GpuView().m_fLeft) * GpuView().m_fScaleX); }
    static uint32_t Py(float y) { return uint32_t(y * GpuView().m_fScaleY); }

    kvntest::TempDir m_Dir;
    std::string m_ZipPath;
    kvntest::TestSysInterface m_System;
    SSettingsSDL m_Saved{};
    ZRenderSDL* m_pRender = nullptr;
    ZEngineDataBase* m_pDatabase = nullptr;
    SDL_LogOutputFunction m_pOldLog = nullptr;
    void* m_pOldLogData = nullptr;
};

TEST_F(LoaderPlay, MainSceneShowsItsTilesAtTheFirstKeyHoldsAndEndsAtOnceWithFastLoads)
{
    const uint32_t frames = s_Gpu.m_lFrameCounter;
    ZLoader_Sequence_SDL* player = StartScene("SCENES\\M01\\M01_Main.gms");
    ASSERT_TRUE(player->m_bActive) << ::testing::PrintToString(s_Lines);
    EXPECT_EQ(s_Gpu.m_lFrameCounter, frames + 1) << "the first step is presented";
    EXPECT_EQ(Count("loader: " + m_ZipPath + ", 3 pictures, 4 tiles, 2.0 s"), 1u);

    // Every key and every tile once; the tile of prim offset 0 is not taken.
    for (uint32_t p = 0; p < 3; ++p)
        for (uint32_t k = 0; k < 2; ++k)
            EXPECT_EQ(Count("loader: picture " + std::to_string(p) + " key " + std::to_string(k) + ":"), 1u);
    EXPECT_EQ(Count("loader: picture 0 key 0: time 0.00 pos 0.0,0.0 (time) multiply 1.00 opacity 2.00"), 1u);
    EXPECT_EQ(Count("loader: picture 1 key 0: time 0.00 pos 100.0,40.0 (time)"), 1u);
    EXPECT_EQ(Count("loader: picture 0 Back tile 0: 64.0,64.0 64.0x64.0 texture 1"), 1u);
    EXPECT_EQ(Count("loader: picture 1 Slide tile 0: 16.0,234.0 48.0x32.0 texture 2"), 1u);
    EXPECT_EQ(Count("loader: picture 1 Slide tile 2: 104.0,234.0 32.0x32.0 texture 2"), 1u);
    EXPECT_EQ(Count("loader: picture 2 Hidden tile 0: 368.0,268.0 64.0x64.0 texture 3"), 1u);
    EXPECT_EQ(Count(" tile "), 4u);

    // The presented step: Back at its tile, Slide moved by the first key's (100, 40), Hidden
    // (opacity 0) nowhere; between the tiles the cleared picture.
    const kvntest::SPicture p = Picture();
    const char* keep = std::getenv("KELVANE_LOADER_PNG");
    if (keep && *keep)
        GpuWritePNG(keep, p.pixels.data(), p.width, p.height, false);
    auto colour = [&p](float x, float y) {
        const uint8_t* px = p.At(Px(x), Py(y));
        return std::vector<int>{px[0], px[1], px[2]};
    };
    const std::vector<int> red = colour(96, 96), green = colour(116 + 24, 274 + 16), hidden = colour(400, 300);
    EXPECT_GT(red[0], 100);
    EXPECT_LT(red[1] + red[2], 20);
    EXPECT_GT(green[1], 100);
    EXPECT_LT(green[0] + green[2], 20);
    EXPECT_EQ(colour(220, 290), green) << "the second Slide tile, 104 + 100 across";
    EXPECT_LT(hidden[2], 20) << "opacity 0 draws nothing";
    EXPECT_EQ(hidden, colour(300, 100));
    EXPECT_EQ(colour(40, 274 + 16), hidden) << "Slide is drawn at the key's offset, not at its tile alone";

    // Progress below 1: the time stops at Full_Progress_Time (1.5 s) however long the load takes.
    for (int i = 0; i < 40; ++i) {
        s_lClock += 50000000;
        player->Progress(0.5f);
    }
    EXPECT_FLOAT_EQ(player->m_fTime, 1.5f);

    // Fast loads: the rest of the sequence is not played.
    Settings()->m_bFastLoads = true;
    const uint32_t presents = s_Gpu.m_lFrameCounter;
    player->Finish();
    EXPECT_FALSE(player->m_bActive);
    EXPECT_EQ(s_Gpu.m_lFrameCounter, presents);
    EXPECT_EQ(player->m_lTileCount, 0u);
}

TEST_F(LoaderPlay, DamagedPictureTableLeavesThePlainProgressBarAndOneLine)
{
    ZLoader_Sequence_SDL* player = StartScene("SCENES\\M02\\M02_Main.gms");
    EXPECT_FALSE(player->m_bActive);
    EXPECT_EQ(Count("loader: "), 1u) << ::testing::PrintToString(s_Lines);
    EXPECT_EQ(Count(" tile "), 0u);

    // The progress bar in 0x7F0000 instead.
    player->Progress(0.5f);
    const kvntest::SPicture p = Picture();
    const uint8_t* bar = p.At(Px(100), Py(224));
    EXPECT_NEAR(bar[0], 0x7F, 2);
    EXPECT_LT(bar[1] + bar[2], 4);

    // A scene without "main" or "hideout" in its name starts no loading screen.
    s_Lines.clear();
    m_System.m_DefaultScene = "SCENES\\M01\\M01_Side.gms";
    player->Start();
    EXPECT_FALSE(player->m_bActive);
    EXPECT_TRUE(s_Lines.empty());
}

// On console data with PC loading screens wanted, the player's start finds the PC edition's
// scene ZIP beside the scene and plays its sequence, its prims and textures converted on the way.
TEST_F(LoaderPlay, ConsoleDataWithPcLoadingScreensPlaysThePcSceneZip)
{
    const std::string install = m_Dir / "pc";
    kvntest::SProcessResult r =
        kvntest::RunPython({kvntest::FixturePath("scenekit/loaderzip.py"), "pc", install});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Settings()->m_bPcLoadingScreens = true;
    SDL_strlcpy(Settings()->m_szPcInstall, install.c_str(), sizeof Settings()->m_szPcInstall);
    const char* scene = "SCENES\\M01\\M01_Main.gms";
    m_System.m_DefaultScene = scene;
    m_pDatabase = new ZEngineDataBase(scene);
    ZLoader_Sequence_SDL* player = LoaderSequenceSDL();
    player->Start();
    ASSERT_TRUE(player->m_bActive) << ::testing::PrintToString(s_Lines);
    EXPECT_FLOAT_EQ(player->m_fScaleX, 0.5f);
    EXPECT_FLOAT_EQ(player->m_fScaleY, 0.5833333f);
    size_t named = 0;
    for (const std::string& line : s_Lines)
        named += line.find("Loader_Sequence.ZIP, 3 pictures, 4 tiles, 2.0 s") != std::string::npos &&
                 line.rfind("loader: " + install, 0) == 0;
    EXPECT_EQ(named, 1u) << ::testing::PrintToString(s_Lines);
    EXPECT_EQ(Count("loader: picture 1 Slide tile 2: 104.0,234.0 32.0x32.0 texture 2"), 1u);
    EXPECT_EQ(Count(" tile "), 4u);
    EXPECT_EQ(Count("rejected"), 0u);

    // The PC pictures (1024 x 768) are halved across and scaled by 0.5833333 down: Back's tile
    // (64, 64, 64 x 64) covers 32..64 x 37..75, Slide's first (116, 274, 48 x 32) 58..82 x 160..178.
    const kvntest::SPicture p = Picture();
    const uint8_t* back = p.At(Px(48), Py(56));
    const uint8_t* slide = p.At(Px(70), Py(169));
    const uint8_t* between = p.At(Px(70), Py(120));
    EXPECT_GT(back[0], 100);
    EXPECT_LT(back[1] + back[2], 20);
    EXPECT_GT(slide[1], 100);
    EXPECT_LT(slide[0] + slide[2], 20);
    EXPECT_LT(between[0] + between[1] + between[2], 20);
    Settings()->m_bFastLoads = true;
    player->Finish();
    EXPECT_FALSE(player->m_bActive);

    // Without the prims' material member the PC prims are rejected with one line: no sequence.
    r = kvntest::RunPython({"-c", "import sys, zipfile\n"
                                  "src = sys.argv[1]\n"
                                  "data = {n: zipfile.ZipFile(src).read(n) for n in zipfile.ZipFile(src).namelist()}\n"
                                  "with zipfile.ZipFile(src, 'w') as z:\n"
                                  "    [z.writestr(n, d) for n, d in data.items() if not n.endswith('.MAT')]\n",
                            install + "/Scenes/M01/Loader_Sequence.ZIP"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    s_Lines.clear();
    player->Start();
    EXPECT_FALSE(player->m_bActive);
    EXPECT_EQ(Count("loader: "), 1u) << ::testing::PrintToString(s_Lines);
    size_t rejected = 0;
    for (const std::string& line : s_Lines)
        rejected += line.rfind("loader: PC prims of " + install, 0) == 0 &&
                    line.find("Loader_Sequence.ZIP rejected: no .MAT or .OCT") != std::string::npos;
    EXPECT_EQ(rejected, 1u) << ::testing::PrintToString(s_Lines);
}

}  // namespace loaderplay_gpu_test
