// A whole-program run of the kit's WardenBed scene (wardenbedscene.py): a script starts the
// warden's removal of the agent on the bed, and it plays through both stages at the mission's
// places, read from the script-message trace and the end dump. The doors hear what the in-process
// sequence's golden file (tk3wardenremoves.trace) lists, in its order.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

int WardenBedFrameOf(const std::string& line)
{
    return std::atoi(line.c_str() + std::string("script message: frame ").size());
}

// The golden's message lines ("CellDoor dooropen"), without its comments and frame marks.
std::vector<std::string> WardenBedGoldenDoors()
{
    std::ifstream in(kvntest::SourceDir() + "/game/actors/tests/tk3wardenremoves.trace");
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#' && line[0] != '[')
            out.push_back(line);
    return out;
}

// The world place of an object in the end dump, or an empty vector.
std::vector<double> WardenBedPlaceAtEnd(const std::string& log, const std::string& name)
{
    const std::vector<std::string> lines =
        kvntest::LogLines(log, "objects at end: +" + name + " ZGROUP [^\n]* world \\([^)]*\\)");
    std::smatch m;
    if (lines.size() != 1 || !std::regex_search(lines[0], m, std::regex("world \\(([-0-9.e]+), ([-0-9.e]+), ([-0-9.e]+)\\)")))
        return {};
    return {std::stod(m[1].str()), std::stod(m[2].str()), std::stod(m[3].str())};
}

// The removal starts at 0.5 s (frame 15 at 30 frames a second, the script waking a frame or two
// early). The scene's bodies are out of the scene camera's view at the mission's places, where the
// engine animates unseen bodies at a lower rate, so each step falls a few frames after its place
// at 25 frames a second: the second stage after frame 110 of the first animations (132 frames),
// the doors at frame 72 of the agent's second (86 frames), its end at 199 (152 frames).
TEST(WardenBedPlay, TheDoorsHearTheGoldensOrderAndBothEndAtTheSecondStagesPlaces)
{
    kvntest::TempDir home;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"wardenbed", home / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"},
                {"SDL_LOGGING", "app=debug"},
                {"KELVANE_DUMP_OBJECTS", "1"},
                {"KELVANE_TRACE_SCRIPT_MESSAGES", "1"}};
    play.unsetEnv = {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY"};
    play.timeoutSeconds = 120;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        home, home / "pc", "WardenBed/WardenBed",
        {"--deterministic", "--frames", "420", "--width", "320", "--height", "240", "--aa", "off", "--set",
         "display.frame_rate=30"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("engine run ended after 421 frames"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("animations rejected"), std::string::npos) << r.err;

    const std::vector<std::string> doors =
        kvntest::LogLines(r.err, "script message: frame \\d+ (CellDoor|ElevatorDoor) [^\n]*");
    std::vector<std::string> told;
    for (const std::string& line : doors)
        told.push_back(std::regex_replace(line, std::regex("^script message: frame \\d+ | 0 bytes$"), ""));
    const std::vector<std::string> golden = WardenBedGoldenDoors();
    ASSERT_EQ(golden.size(), 4u);
    ASSERT_EQ(told, golden) << r.err;
    const int start = WardenBedFrameOf(doors[0]);
    EXPECT_GE(start, 12) << r.err;
    EXPECT_LE(start, 16) << r.err;
    EXPECT_NEAR(WardenBedFrameOf(doors[1]) - start, 132, 6) << r.err;
    EXPECT_EQ(WardenBedFrameOf(doors[2]), WardenBedFrameOf(doors[3])) << "the cell closes as the car opens";
    EXPECT_NEAR(WardenBedFrameOf(doors[2]) - WardenBedFrameOf(doors[1]), 86, 6) << r.err;
    // The agent's fourth animation (the second of the sequence) ends the removal.
    const std::vector<std::string> ended = kvntest::LogLines(r.err, "script message: frame \\d+ Agent lnkanimend 4 bytes 05000000");
    ASSERT_EQ(ended.size(), 1u) << r.err;
    EXPECT_NEAR(WardenBedFrameOf(ended[0]) - WardenBedFrameOf(doors[2]), 152, 16) << r.err;

    // The second stage's places (the mission's, at -500) and the bed under the agent.
    const double warden[3] = {-6700.0, -500.0, -2433.0}, agent[3] = {-6645.0, -500.0, -2382.0};
    const std::vector<double> w = WardenBedPlaceAtEnd(r.err, "WardenGroup"), a = WardenBedPlaceAtEnd(r.err, "AgentGroup"),
                              bed = WardenBedPlaceAtEnd(r.err, "Bed");
    ASSERT_EQ(w.size(), 3u) << r.err;
    ASSERT_EQ(a.size(), 3u) << r.err;
    ASSERT_EQ(bed.size(), 3u) << r.err;
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(w[k], warden[k], 0.01) << k;
        EXPECT_NEAR(a[k], agent[k], 0.01) << k;
        EXPECT_NEAR(bed[k], agent[k], 0.01) << k;
    }
}

}  // namespace
