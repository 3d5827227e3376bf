// Movie subtitles on a real window under the test display: the movie base puts a subtitle on the
// scene's "FMVSubtitles" line, the text overlay draws it onto a movie picture, and the renderer
// shows that picture in the window; the capture read back (also written as "subtitles.png" in
// the test's folder) holds the text at the bottom centre and nothing else but the picture.
#include "engine/foundation/configuration.h"
#include "engine/scene/textres.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/sound/basevideo.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/textoverlay.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/tests/gputestsupport.h"
#include "host/settings.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL.h>
#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

class SubtitlesGpu : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        kvntest::GeomTest::SetUp();
        m_Saved = *Settings();
        SSettingsSDL* s = Settings();
        s->m_eWindowMode = 0;
        s->m_lWindowWidth = 512;
        s->m_lWindowHeight = 448;
        s->m_lResolutionScale = 1;
        m_bOpen = GpuOpen(&s_Gpu);
    }
    void TearDown() override
    {
        GpuMovieStop();
        GpuClose(&s_Gpu);
        *Settings() = m_Saved;
        CConfiguration::m_bSubtitles = false;
        kvntest::GeomTest::TearDown();
    }
    SSettingsSDL m_Saved;
    bool m_bOpen = false;
};

TEST_F(SubtitlesGpu, ASubtitleDrawnOnTheMoviePictureShowsInTheWindow)
{
    ASSERT_TRUE(m_bOpen) << SDL_GetError();
    kvntest::TempDir dir;
    const std::string script =
        "import sys; sys.path.insert(0, sys.argv[1]); import scenekit; "
        "open(sys.argv[2], 'wb').write(scenekit.loc_node({'Subs': {'0001-0300': {'text': 'THE SAFE HOUSE'}}}))";
    const kvntest::SProcessResult r = kvntest::RunPython({"-c", script, kvntest::FixturePath("scenekit"), dir / "t.loc"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string data;
    ASSERT_TRUE(kvntest::ReadFile(dir / "t.loc", &data));
    ASSERT_TRUE(m_pDb->m_pResources->SetTable(data.data(), uint32_t(data.size())));
    auto* line = static_cast<ZLINEOBJ*>(m_pRoot->CreateGeom("Subtitles", ZLINEOBJ::kClass, false));
    ASSERT_NE(line, nullptr);
    m_pDb->GetSceneCom()->SetVal("FMVSubtitles", int(line->GetRef()), eCOMTypeRef);
    CConfiguration::m_bSubtitles = true;
    ZBaseVideo video;
    video.SetSubtitleFolder("Subs");
    video.UpdateSubtitles(TIMETYPE(100));
    ASSERT_STREQ(line->GetText(), "THE SAFE HOUSE");

    // A dark blue 640 x 480 movie picture with the texts drawn on it, shown the next frame.
    std::vector<uint8_t> movie(640 * 480 * 4);
    for (size_t i = 0; i < movie.size(); i += 4) {
        movie[i + 2] = 96;
        movie[i + 3] = 255;
    }
    GuiTextDrawOnto(movie.data(), 640, 480);
    ASSERT_NE(GpuMovieFrame(movie.data(), 640, 480), nullptr);
    ASSERT_NE(GpuBeginFrame(&s_Gpu), nullptr);
    GpuEndFrame(&s_Gpu);

    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    info.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    info.usage = SDL_GPU_TEXTUREUSAGE_COLOR_TARGET | SDL_GPU_TEXTUREUSAGE_SAMPLER;
    info.width = 1280;
    info.height = 720;
    info.layer_count_or_depth = 1;
    info.num_levels = 1;
    SDL_GPUTexture* window = SDL_CreateGPUTexture(s_Gpu.m_pDevice, &info);
    ASSERT_NE(window, nullptr);
    s_Gpu.m_pFrame = SDL_AcquireGPUCommandBuffer(s_Gpu.m_pDevice);
    BlitPicture(&s_Gpu, window, 1280, 720);
    SDL_SubmitGPUCommandBuffer(s_Gpu.m_pFrame);
    s_Gpu.m_pFrame = nullptr;
    kvntest::SPicture p;
    ASSERT_TRUE(kvntest::GpuReadTexture(window, 1280, 720, &p));
    SDL_ReleaseGPUTexture(s_Gpu.m_pDevice, window);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = p.width;
    image.height = p.height;
    image.format = PNG_FORMAT_RGBA;
    const std::string png = dir / "subtitles.png";
    EXPECT_TRUE(png_image_write_to_file(&image, png.c_str(), 0, p.pixels.data(), 0, nullptr)) << image.message;
    if (const char* keep = SDL_getenv("KVN_KEEP_CAPTURE"))
        png_image_write_to_file(&image, keep, 0, p.pixels.data(), 0, nullptr);

    // The picture fills x 160..1120; the line sits at the bottom centre (its foot at 408 of the
    // screen's 448 rows, 655 of the window's 720): light pixels there and only there.
    int bright = 0, left = 1280, right = 0, top = 720, bottom = 0, stray = 0;
    for (uint32_t y = 0; y < 720; ++y) {
        for (uint32_t x = 0; x < 1280; ++x) {
            const uint8_t* px = p.At(x, y);
            if (px[0] < 200 || px[1] < 200)
                continue;
            if (y < 560) {
                ++stray;
                continue;
            }
            ++bright;
            left = std::min(left, int(x));
            right = std::max(right, int(x));
            top = std::min(top, int(y));
            bottom = std::max(bottom, int(y));
        }
    }
    EXPECT_EQ(stray, 0);
    EXPECT_GT(bright, 500);
    EXPECT_NEAR((left + right) / 2.0, 640.0, 12.0);
    EXPECT_GT(right - left, 250) << "14 characters of about 21 pixels";
    EXPECT_LE(bottom, 660);
    EXPECT_GE(top, 590);
    EXPECT_TRUE(kvntest::PixelNear(p.At(640, 100), std::array<uint8_t, 4>{0, 0, 96, 255}.data()));
}

}  // namespace
