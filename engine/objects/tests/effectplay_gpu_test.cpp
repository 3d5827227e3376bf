// The whole program plays the kit's EffectScene (an emitter of red particles 200 units ahead of
// the default camera and a weather box around it, both on sprite prims) under Xvfb for 60
// deterministic frames: two runs capture the same frames byte for byte, the particles and the
// weather show in them, and the same scene without the emitter and the weather box captures
// only the camera's background.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace effectplaytest {

struct SCounts {
    long particles = -1;
    long weather = -1;
};

SCounts Count(const std::string& png)
{
    const kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("effectcapture.py"), png});
    SCounts c;
    std::smatch m;
    if (r.exitCode == 0 && std::regex_search(r.out, m, std::regex("particles (\\d+) weather (\\d+)"))) {
        c.particles = std::stol(m[1].str());
        c.weather = std::stol(m[2].str());
    }
    return c;
}

class EffectPlay : public ::testing::Test {
protected:
    // Builds the installation (with or without the effects) and plays it into `captures`.
    void Play(const std::string& install, bool effects, const std::string& captures)
    {
        std::vector<std::string> args{kvntest::FixturePath("scenekit/effectscene.py"), "build", install};
        if (!effects)
            args.push_back("plain");
        const kvntest::SProcessResult made = kvntest::RunPython(args);
        ASSERT_EQ(made.exitCode, 0) << made.err;
        const kvntest::SKitPlay play{
            {}, {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA", "KELVANE_HIDE_ENTRY"}, 240};
        const kvntest::SProcessResult r = kvntest::PlayKitScene(
            m_Dir, install, "EffectScene/EffectScene",
            {"--deterministic", "--frames", "60", "--width", "320", "--height", "240", "--capture-dir", captures,
             "--capture-every", "10"},
            play);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    std::string Read(const std::string& path)
    {
        std::string bytes;
        EXPECT_TRUE(kvntest::ReadFile(path, &bytes)) << path;
        return bytes;
    }
    kvntest::TempDir m_Dir;
};

TEST_F(EffectPlay, RunsRepeatExactlyAndShowWhatTheScenesWithoutEffectsDoNot)
{
    const std::string first = m_Dir / "first", second = m_Dir / "second", plain = m_Dir / "plain";
    ASSERT_NO_FATAL_FAILURE(Play(m_Dir / "pc", true, first));
    ASSERT_NO_FATAL_FAILURE(Play(m_Dir / "pc", true, second));
    ASSERT_NO_FATAL_FAILURE(Play(m_Dir / "pcplain", false, plain));

    const std::vector<std::string> files = kvntest::ListDir(first);
    ASSERT_GE(files.size(), 5u);
    ASSERT_EQ(kvntest::ListDir(second), files);
    ASSERT_EQ(kvntest::ListDir(plain), files);
    // The first capture shows the load; the scene's frames follow.
    int differing = 0, withParticles = 0, withWeather = 0;
    for (const std::string& f : files) {
        const std::string one = Read(first + "/" + f);
        EXPECT_TRUE(one == Read(second + "/" + f)) << f << ": the deterministic runs differ";
        if (f == files.front())
            continue;
        if (one != Read(plain + "/" + f))
            ++differing;
        const SCounts shown = Count(first + "/" + f), bare = Count(plain + "/" + f);
        EXPECT_EQ(bare.particles, 0) << f;
        EXPECT_EQ(bare.weather, 0) << f;
        withParticles += shown.particles > 200;
        withWeather += shown.weather > 50;
    }
    const int frames = int(files.size()) - 1;
    EXPECT_EQ(differing, frames);
    EXPECT_EQ(withParticles, frames);
    EXPECT_EQ(withWeather, frames);
}

}  // namespace effectplaytest
