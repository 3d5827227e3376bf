// The whole program plays the kit level on a machine whose sound device cannot be opened (SDL's
// disk driver writing into a folder that does not exist): sound tries the device once and says
// so in one line, and the mixer goes on by its own clock, so the sound dump still holds the
// level's sound for as long as the run played.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

TEST(SoundDevicePlay, AMissingDeviceIsTriedOnceAndTheMixerGoesOn)
{
    kvntest::TempDir home;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"level", home / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string dump = home / "dump.raw";
    const kvntest::SKitPlay play{{{"SDL_VIDEO_DRIVER", "dummy"},
                                  {"SDL_AUDIO_DRIVER", "disk"},
                                  {"SDL_AUDIO_DISK_OUTPUT_FILE", home / "no such folder/disk.raw"},
                                  {"KELVANE_SOUND_DUMP", dump}},
                                 {"KELVANE_DETERMINISTIC", "KELVANE_SOUND_DUMP_SECONDS", "SDL_AUDIO_DISK_TIMESCALE",
                                  "KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY"},
                                 240};
    const kvntest::SProcessResult r =
        kvntest::PlayKitScene(home, home / "pc", "KitLevel/KitLevel", {"--frames", "400"}, play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(kvntest::LogLines(r.err, "sound: Couldn't open [^\n]*").size(), 1u) << r.err;

    // 400 frames at 60 a second take at least 6.6 s; the dump holds them at 48 kHz stereo.
    std::string dumped;
    ASSERT_TRUE(kvntest::ReadFile(dump, &dumped)) << "no sound was mixed without a device\n" << r.err;
    EXPECT_GT(dumped.size(), size_t(48000 * 4 * 5)) << r.err;
    const kvntest::SProcessResult stat = kvntest::RunProcess(
        {"sox", "-t", "raw", "-r", "48000", "-e", "signed", "-b", "16", "-c", "2", dump, "-n", "stat"});
    std::smatch m;
    ASSERT_TRUE(std::regex_search(stat.err, m, std::regex(R"(RMS\s+amplitude:\s+([0-9.]+))"))) << stat.err;
    EXPECT_GT(std::stod(m[1].str()), 0.05) << "the level's sound is not in the dump";
}

}  // namespace
