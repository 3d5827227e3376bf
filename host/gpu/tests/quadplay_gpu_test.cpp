// The whole program draws a loaded scene's static geometry: `kelvane --play` on the kit's
// QuadScene (one standard object whose prim is a textured PC quad, with its material, texture
// and collision members) shows the quad where a projection of its corners through the default
// camera puts it, over the camera's background; a second deterministic run writes the same
// captures, and nothing of the scene is dropped from the drawing.
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class QuadPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvntest::SProcessResult r =
            kvntest::RunPython({kvntest::FixturePath("scenekit/kitinstall.py"), "quad", m_Dir / "pc"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    kvntest::SProcessResult Play(const std::string& captures, const std::vector<std::pair<std::string, std::string>>& env)
    {
        kvntest::SProcessOptions options;
        options.env = env;
        options.env.push_back({"HOME", m_Dir.path()});
        for (const char* name : {"KELVANE_USER_DIR", "KELVANE_CONFIG", "KELVANE_SETTINGS", "KELVANE_FRAMES",
                                 "KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER",
                                 "KELVANE_CAMERA", "KELVANE_HIDE_ENTRY"})
            options.unsetEnv.push_back(name);
        options.timeoutSeconds = 180;
        return kvntest::RunKelvane({"--user-dir", m_Dir / "user", "--play", "--pc-install", m_Dir / "pc", "--scene",
                                    "QuadScene/QuadScene", "--deterministic", "--frames", "20", "--width", "640",
                                    "--height", "480", "--capture-dir", captures, "--capture-every", "10"},
                                   options);
    }
    kvntest::TempDir m_Dir;
};

TEST_F(QuadPlay, TheQuadFillsItsProjectedRectangleAndRunsRepeatExactly)
{
    const std::string first = m_Dir / "first", second = m_Dir / "second";
    kvntest::SProcessResult a = Play(first, {});
    ASSERT_EQ(a.exitCode, 0) << a.err;
    kvntest::SProcessResult b = Play(second, {{"KELVANE_TRACE_DROPS", "2"}});
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(b.err.find("drop:"), std::string::npos) << b.err;
    EXPECT_EQ(a.err.find("rejected"), std::string::npos) << a.err;

    // The load's progress bar is presented too, so the first capture shows the load and the
    // scene's frames follow it.
    const std::vector<std::string> files = kvntest::ListDir(first);
    ASSERT_GE(files.size(), 3u);
    ASSERT_EQ(files[0], "frame00000.png");
    ASSERT_EQ(kvntest::ListDir(second), files);
    for (const std::string& f : files) {
        std::string one, two;
        ASSERT_TRUE(kvntest::ReadFile(first + "/" + f, &one));
        ASSERT_TRUE(kvntest::ReadFile(second + "/" + f, &two));
        EXPECT_TRUE(one == two) << f << ": the deterministic runs differ";
        if (f == files[0])
            continue;
        kvntest::SProcessResult check = kvntest::RunPython(
            {kvntest::FixturePath("quadcapture.py"), m_Dir / "pc/quad.json", first + "/" + f});
        EXPECT_EQ(check.exitCode, 0) << f << ": " << check.out << check.err;
    }
}

}  // namespace
