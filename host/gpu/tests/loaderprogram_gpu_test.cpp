// The loading screen through the whole program: `kelvane --play` from a kit PC installation into
// its "main" scene, whose folder holds the sequence ZIP in the PC edition's members (PC prims
// and textures converted on the way). The first capture shows the tiles where the first key
// frame puts them; a damaged picture table leaves the plain progress bar and one line.
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace loaderprogram_gpu_test {

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class LoaderProgram : public ::testing::Test {
protected:
    void Install(bool broken)
    {
        kvntest::SProcessResult r =
            kvntest::RunPython({kvntest::FixturePath("scenekit/kitinstall.py"), "install", m_Dir / "pc"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::string> args{kvntest::FixturePath("scenekit/loaderzip.py"), "pc", m_Dir / "pc"};
        if (broken)
            args.push_back("broken");
        r = kvntest::RunPython(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    kvntest::SProcessResult Play()
    {
        kvntest::SProcessOptions options;
        options.env = {{"HOME", m_Dir.path()}, {"KELVANE_LOADER_LOG", "1"}};
        for (const char* name : {"KELVANE_USER_DIR", "KELVANE_CONFIG", "KELVANE_SETTINGS", "KELVANE_FRAMES",
                                 "KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER"})
            options.unsetEnv.push_back(name);
        options.timeoutSeconds = 180;
        return kvntest::RunKelvane({"--user-dir", m_Dir / "user", "--play", "--pc-install", m_Dir / "pc", "--scene",
                                    "M01/M01_Main", "--deterministic", "--frames", "3", "--width", "640", "--height",
                                    "480", "--capture-dir", m_Dir / "captures", "--capture-every", "1"},
                                   options);
    }
    std::string FirstCapture()
    {
        const std::vector<std::string> files = kvntest::ListDir(m_Dir / "captures");
        return files.empty() ? std::string() : m_Dir / ("captures/" + files.front());
    }
    kvntest::TempDir m_Dir;
};

TEST_F(LoaderProgram, MainSceneShowsThePcSequenceAtItsFirstKey)
{
    Install(false);
    const kvntest::SProcessResult r = Play();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Count(r.err, "LOADER_SEQUENCE.ZIP;1, 3 pictures, 4 tiles, 2.0 s"), 1) << r.err;
    // Every key (three pictures, two keys) and every tile once.
    EXPECT_EQ(Count(r.err, "loader: picture "), 10) << r.err;
    EXPECT_EQ(Count(r.err, " tile "), 4) << r.err;
    EXPECT_EQ(Count(r.err, "loader: picture 1 Slide tile 2: 104.0,234.0 32.0x32.0 texture 2"), 1) << r.err;
    // The PC prims and textures went through the PC data conversion.
    EXPECT_EQ(Count(r.err, "pc data: converted *Loader_Sequence.PRM"), 1) << r.err;
    EXPECT_EQ(Count(r.err, "pc data: converted *Loader_Sequence.TEX"), 1) << r.err;
    const std::string first = FirstCapture();
    ASSERT_FALSE(first.empty());
    const kvntest::SProcessResult check =
        kvntest::RunPython({kvntest::FixturePath("scenekit/loadercapture.py"), "tiles", m_Dir / "pc/loader.json", first});
    EXPECT_EQ(check.exitCode, 0) << first << ": " << check.out << check.err;
}

TEST_F(LoaderProgram, DamagedPictureTableGivesTheProgressBarAndOneLine)
{
    Install(true);
    const kvntest::SProcessResult r = Play();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Count(r.err, "loader: "), 1) << r.err;
    EXPECT_EQ(Count(r.err, "LOADER_SEQUENCE.ZIP;1: "), 1) << r.err;
    const std::string first = FirstCapture();
    ASSERT_FALSE(first.empty());
    const kvntest::SProcessResult check =
        kvntest::RunPython({kvntest::FixturePath("scenekit/loadercapture.py"), "bar", first});
    EXPECT_EQ(check.exitCode, 0) << first << ": " << check.out << check.err;
}

}  // namespace loaderprogram_gpu_test
