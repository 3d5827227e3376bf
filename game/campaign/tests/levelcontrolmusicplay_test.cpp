// The whole program plays the kit scenes of M00 to M03 with their music (levelcontrolmusicscene.py:
// the level control's sound set, the room a music location, the player in it) on SDL's disk
// audio driver: the piece the mission's location callback picks for that location is heard, a
// tone of its own pitch, and no other piece of the set is. M03 leaves that location to its opera
// cue: the same scene with M03's level control stays silent.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

struct SHeard {
    double rms = -1.0;
    double hz = -1.0;
};

// The RMS amplitude (0..1) and the rough frequency of the disk driver's output from `skip`
// seconds on, by sox.
SHeard Heard(const std::string& disk, double skip)
{
    const kvntest::SProcessResult stat =
        kvntest::RunProcess({"sox", "-t", "raw", "-r", "48000", "-e", "signed", "-b", "16", "-c", "2", disk, "-n", "trim",
                             std::to_string(skip), "remix", "1,2", "stat"});
    SHeard heard;
    std::smatch m;
    if (stat.exitCode != 0)
        return heard;
    if (std::regex_search(stat.err, m, std::regex(R"(RMS\s+amplitude:\s+([0-9.]+))")))
        heard.rms = std::stod(m[1].str());
    if (std::regex_search(stat.err, m, std::regex(R"(Rough\s+frequency:\s+([0-9.]+))")))
        heard.hz = std::stod(m[1].str());
    return heard;
}

std::string Json(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

double JsonNumber(const std::string& json, const std::string& key)
{
    std::smatch m;
    if (!std::regex_search(json, m, std::regex("\"" + key + "\": *([0-9.]+)")))
        return -1.0;
    return std::stod(m[1].str());
}

class LevelControlMusicPlay : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelControlMusicPlay, TheLocationsPieceIsHeard)
{
    const std::string code = GetParam();
    kvntest::TempDir home;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"levelcontrolmusic", home / "pc", code});
    const std::string pc = home / "pc";
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string info = Json(pc + "/music.json");
    const bool silent = info.find("\"wanted\": -1") != std::string::npos;
    const double wanted = JsonNumber(info, "wanted_hz"), other = JsonNumber(info, "other_hz");
    ASSERT_GT(wanted, 0.0) << info;
    ASSERT_GT(other, 0.0) << info;

    const std::string disk = home / "music.raw";
    const std::string scene = "LevelControl" + code;
    const kvntest::SProcessResult r =
        kvntest::PlayKitScene(home, pc, scene + "/" + scene, {"--frames", "240"}, kvntest::KitDiskAudioPlay(disk));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // From the second second on: the music has faded in by then.
    const SHeard heard = Heard(disk, 1.0);
    if (silent) {
        EXPECT_LT(heard.rms, 0.001) << r.err;
        return;
    }
    EXPECT_GT(heard.rms, 0.05) << r.err;
    EXPECT_NEAR(heard.hz, wanted, wanted * 0.05) << "the other pieces are " << other << " Hz\n" << r.err;
}

INSTANTIATE_TEST_SUITE_P(Missions, LevelControlMusicPlay, ::testing::Values("M00", "M01", "M02", "M03"));

}  // namespace
