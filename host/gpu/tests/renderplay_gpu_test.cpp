// The whole program draws: `kelvane --play` on the kit installation opens a window under Xvfb,
// runs its frames and writes a capture of each; a scene with more objects (more frames of the
// loading screen's steps through them) captures the same frames under the same numbers; without a
// display it says once that the GPU is unavailable and runs on.
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RenderPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvntest::SProcessResult r =
            kvntest::RunPython({kvntest::FixturePath("scenekit/kitinstall.py"), "install", m_Dir / "pc"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    kvntest::SProcessResult Play(const std::vector<std::string>& extra, kvntest::SProcessOptions options,
                                 const std::string& install = "pc")
    {
        std::vector<std::string> args{"--user-dir", m_Dir / "user", "--play", "--pc-install", m_Dir / install,
                                      "--scene", "KitScene/KitScene", "--deterministic", "--frames", "10"};
        args.insert(args.end(), extra.begin(), extra.end());
        options.env.push_back({"HOME", m_Dir.path()});
        for (const char* name : {"KELVANE_USER_DIR", "KELVANE_CONFIG", "KELVANE_SETTINGS", "KELVANE_FRAMES",
                                 "KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER"})
            options.unsetEnv.push_back(name);
        options.timeoutSeconds = 120;
        return kvntest::RunKelvane(args, options);
    }
    static int Count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    kvntest::TempDir m_Dir;
};

TEST_F(RenderPlay, AWindowOpensAndEveryFrameIsCaptured)
{
    const std::string captures = m_Dir / "captures";
    kvntest::SProcessResult r =
        Play({"--width", "640", "--height", "480", "--capture-dir", captures, "--capture-every", "1"}, {});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("GPU driver vulkan, depth format"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("picture 640 x 480"), std::string::npos) << r.err;
    EXPECT_EQ(Count(r.err, "GPU unavailable"), 0) << r.err;
    const std::vector<std::string> files = kvntest::ListDir(captures);
    ASSERT_GE(files.size(), 5u);
    EXPECT_EQ(files.front(), "frame00000.png");
    for (const std::string& f : files) {
        kvntest::SProcessResult check = kvntest::RunProcess({"pngcheck", "-q", captures + "/" + f});
        EXPECT_EQ(check.exitCode, 0) << f << ": " << check.out << check.err;
    }
}

TEST_F(RenderPlay, MoreObjectsInTheSceneLeaveTheCapturesAsTheyWere)
{
    // The same scene with 640 more objects (no prims: nothing more is drawn): its load steps the
    // progress bar some forty times more, one frame a step of 32 objects or property records.
    kvntest::SProcessResult made =
        kvntest::RunPython({kvntest::FixturePath("scenekit/kitinstall.py"), "install", m_Dir / "big", "640"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::vector<std::string> size{"--width", "320", "--height", "240", "--capture-every", "1"};
    std::vector<std::string> small = size, big = size;
    small.insert(small.end(), {"--capture-dir", m_Dir / "small"});
    big.insert(big.end(), {"--capture-dir", m_Dir / "large"});
    kvntest::SProcessResult r = Play(small, {});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = Play(big, {}, "big");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The same numbers, from the load's first frame on, and frame for frame the same picture.
    const std::vector<std::string> files = kvntest::ListDir(m_Dir / "small");
    ASSERT_GE(files.size(), 5u);
    EXPECT_EQ(files.front(), "frame00000.png");
    EXPECT_EQ(kvntest::ListDir(m_Dir / "large"), files);
    for (const std::string& f : files) {
        std::string a, b;
        ASSERT_TRUE(kvntest::ReadFile(m_Dir / ("small/" + f), &a)) << f;
        ASSERT_TRUE(kvntest::ReadFile(m_Dir / ("large/" + f), &b)) << f;
        EXPECT_TRUE(a == b) << f << " differs";
    }
}

TEST_F(RenderPlay, WithoutADisplayTheRunGoesOnUndrawn)
{
    kvntest::SProcessOptions options;
    options.env = {{"SDL_VIDEO_DRIVER", "x11"}};
    options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
    kvntest::SProcessResult r = Play({}, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Count(r.err, "GPU unavailable, frames are not drawn"), 1) << r.err;
}

}  // namespace
