// The whole program plays the kit scenes of M00 to M03 with their music (levelcontrolmusicscene.py:
// the level control's sound set, the room a music location, the player in it) on SDL's disk
// audio driver: the piece the mission's location callback picks for that location is heard, a
// tone of its own pitch, and no other piece of the set is; event music comes after its start
// delay. M03 leaves location 1 to its opera cue: the same scene with M03's level control stays
// silent.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SHeard {
    double rms = -1.0;
    double hz = -1.0;
};

// The RMS amplitude (0..1) and the rough frequency of the disk driver's output from `from`
// seconds on, for `length` seconds (0: to the end), by sox.
SHeard Heard(const std::string& disk, double from, double length = 0.0)
{
    std::vector<std::string> args{"sox", "-t", "raw", "-r", "48000", "-e", "signed", "-b", "16", "-c", "2",
                                  disk, "-n", "trim", std::to_string(from)};
    if (length > 0.0)
        args.push_back(std::to_string(length));
    for (const char* rest : {"remix", "1,2", "stat"})
        args.push_back(rest);
    const kvntest::SProcessResult stat = kvntest::RunProcess(args);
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

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

double JsonNumber(const std::string& json, const std::string& key)
{
    std::smatch m;
    if (!std::regex_search(json, m, std::regex("\"" + key + "\": *([0-9.]+)")))
        return -1.0;
    return std::stod(m[1].str());
}

// A scene and what must be heard: the mission, the room's music location (0: the scene's own),
// the frames played, silence up to `quietUntil` seconds, the piece's tone from `heardFrom` on
// (a negative `heardFrom`: silence all along).
struct SMusicRow {
    const char* code;
    int location;
    int frames;
    double quietUntil;
    double heardFrom;
};

class LevelControlMusicPlay : public ::testing::TestWithParam<SMusicRow> {};

TEST_P(LevelControlMusicPlay, TheLocationsPieceIsHeard)
{
    const SMusicRow row = GetParam();
    const std::string code = row.code;
    kvntest::TempDir home;
    std::vector<std::string> kit{"levelcontrolmusic", home / "pc", code};
    if (row.location)
        kit.push_back(std::to_string(row.location));
    const kvntest::SProcessResult made = kvntest::RunKitInstall(kit);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string pc = home / "pc";
    const std::string info = Json(pc + "/music.json");
    const double wanted = JsonNumber(info, "wanted_hz"), other = JsonNumber(info, "other_hz");
    ASSERT_GT(wanted, 0.0) << info;
    ASSERT_GT(other, 0.0) << info;

    const std::string disk = home / "music.raw";
    const std::string scene = "LevelControl" + code;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        home, pc, scene + "/" + scene, {"--frames", std::to_string(row.frames)}, kvntest::KitDiskAudioPlay(disk));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    if (row.heardFrom < 0.0) {
        EXPECT_LT(Heard(disk, 0.0).rms, 0.001) << r.err;
        return;
    }
    if (row.quietUntil > 0.0)
        EXPECT_LT(Heard(disk, 0.0, row.quietUntil).rms, 0.001) << "before the start delay\n" << r.err;
    const SHeard heard = Heard(disk, row.heardFrom);
    EXPECT_GT(heard.rms, 0.05) << r.err;
    EXPECT_NEAR(heard.hz, wanted, wanted * 0.05) << "the other pieces are " << other << " Hz\n" << r.err;
}

// Location 1's piece from the second second on (the music has faded in by then); M00's event
// music 7 at location 2; M01's event music 60 at location 5 after its event callback's 7 s start
// delay; M03's location 1 silent.
INSTANTIATE_TEST_SUITE_P(Missions, LevelControlMusicPlay,
                         ::testing::Values(SMusicRow{"M00", 0, 240, 0.0, 1.0}, SMusicRow{"M00", 2, 240, 0.0, 1.0},
                                           SMusicRow{"M01", 0, 240, 0.0, 1.0}, SMusicRow{"M01", 5, 720, 6.0, 8.0},
                                           SMusicRow{"M02", 0, 240, 0.0, 1.0}, SMusicRow{"M03", 0, 240, 0.0, -1.0}),
                         [](const ::testing::TestParamInfo<SMusicRow>& info) {
                             return std::string(info.param.code) + "Location" +
                                    std::to_string(info.param.location ? info.param.location : 1);
                         });

// A deterministic run has its sound module too, mixing by the frame clock: M01's event music 60
// at location 5 starts after its 7 s start delay, at the same frame in two runs, and the mixer's
// output (its dump, which begins with the first wave decoded, the music's) is the same byte for
// byte: the piece's tone for the run's last 5 seconds of 12.
TEST(LevelControlMusicDeterministic, EventMusicStartsAtItsFrameInEveryRun)
{
    kvntest::TempDir home;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"levelcontrolmusic", home / "pc", "M01", "5"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string pc = home / "pc";
    const double wanted = JsonNumber(Json(pc + "/music.json"), "wanted_hz");
    ASSERT_GT(wanted, 0.0);
    std::string dumps[2];
    for (int run = 0; run < 2; ++run) {
        const std::string dump = home / ("music" + std::to_string(run) + ".raw");
        kvntest::SKitPlay play{{{"SDL_VIDEO_DRIVER", "dummy"},
                                {"KELVANE_SOUND_DUMP", dump},
                                {"KELVANE_SOUND_DUMP_SECONDS", "60"}},
                               {"KELVANE_SOUND_DUMP_DELAY", "KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY"},
                               240};
        const kvntest::SProcessResult r = kvntest::PlayKitScene(
            home, pc, "LevelControlM01/LevelControlM01", {"--deterministic", "--fps", "30", "--frames", "360"}, play);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        dumps[run] = Bytes(dump);
        ASSERT_FALSE(dumps[run].empty()) << "no music was mixed\n" << r.err;
        if (run == 0) {
            // 48,000 stereo 16-bit frames a second.
            const double seconds = double(dumps[run].size()) / (48000.0 * 4.0);
            EXPECT_NEAR(seconds, 5.0, 0.2) << r.err;
            const SHeard heard = Heard(dump, 1.0);
            EXPECT_GT(heard.rms, 0.05) << r.err;
            EXPECT_NEAR(heard.hz, wanted, wanted * 0.05) << r.err;
        }
    }
    EXPECT_TRUE(dumps[0] == dumps[1]) << "the two deterministic runs mixed differently";
}

}  // namespace
