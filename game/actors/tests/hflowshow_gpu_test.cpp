// The whole program plays the kit's FlowCrowdShow scene (200 people of a crowd ahead of the
// default camera, drawn through bone arrays) under Xvfb for 60 deterministic frames: two runs
// capture the same frames byte for byte, and against the scene without the crowd the changed
// pixels lie inside the rectangle a projection of the crowd's map predicts and cover at least
// 2% of it (crowdshowcapture.py).
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HFlowShowPlay : public ::testing::Test {
protected:
    void Play(bool crowd, const std::string& captures)
    {
        const std::string install = m_Dir / (crowd ? "pc" : "pcplain");
        // Each installation is written once; the two runs with the crowd share theirs.
        if (!kvntest::FileExists(install)) {
            std::vector<std::string> args{"flowcrowdshow", install};
            if (!crowd)
                args.push_back("plain");
            const kvntest::SProcessResult made = kvntest::RunKitInstall(args);
            ASSERT_EQ(made.exitCode, 0) << made.err;
        }
        const kvntest::SKitPlay play{
            {}, {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA", "KELVANE_HIDE_ENTRY"}, 240};
        // Changed pixels are read against a rectangle and the runs against each other: the
        // anti-aliasing pass, a quarter of a software-rendered frame, is left out.
        const kvntest::SProcessResult r = kvntest::PlayKitScene(
            m_Dir, install, "FlowCrowdShow/FlowCrowdShow",
            {"--deterministic", "--frames", "60", "--width", "320", "--height", "240", "--aa", "off", "--capture-dir", captures,
             "--capture-every", "30"},
            play);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    kvntest::TempDir m_Dir;
};

TEST_F(HFlowShowPlay, TheCrowdIsDrawnInsideItsProjectedMapAndRunsRepeatExactly)
{
    const std::string first = m_Dir / "first", second = m_Dir / "second", plain = m_Dir / "plain";
    ASSERT_NO_FATAL_FAILURE(Play(true, first));
    ASSERT_NO_FATAL_FAILURE(Play(true, second));
    ASSERT_NO_FATAL_FAILURE(Play(false, plain));
    const std::vector<std::string> files = kvntest::ListDir(first);
    ASSERT_EQ(files.size(), 3u);
    ASSERT_EQ(kvntest::ListDir(second), files);
    ASSERT_EQ(kvntest::ListDir(plain), files);
    for (const std::string& f : files) {
        std::string one, two;
        ASSERT_TRUE(kvntest::ReadFile(first + "/" + f, &one));
        ASSERT_TRUE(kvntest::ReadFile(second + "/" + f, &two));
        EXPECT_TRUE(one == two) << f << ": the deterministic runs differ";
        // The first capture shows the load.
        if (f == files.front())
            continue;
        const kvntest::SProcessResult check = kvntest::RunPython(
            {kvntest::FixturePath("crowdshowcapture.py"), first + "/" + f, plain + "/" + f});
        EXPECT_EQ(check.exitCode, 0) << f << ": " << check.out << check.err;
    }
}

}  // namespace
