// Whole-program runs of the kit's WardenBed scene (wardenbedscene.py): a script starts the
// warden's removal of the agent on the bed, and it plays through both stages at the mission's
// places on the scene's navigation grid, read from the script-message and message traces, the
// script's "warden test:" line at each stage and the end dump. The doors hear what the in-process
// sequence's golden file (tk3wardenremoves.trace) lists, in its order. One run has the bodies out
// of the scene camera's view; in the other the camera looks at them.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

int WardenBedFrameOf(const std::string& line)
{
    return std::atoi(line.c_str() + line.find("frame ") + 6);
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

// One "warden test:" line of the scene's script.
struct SWardenBedStage {
    int stage = -1;
    double warden[2] = {}, agent[2] = {};  // the z row's x and z
    int wardenNav = 0, agentNav = 0;
    double bed[3] = {}, trace = 0, up = 0;
    int bone = 0;
    double bone1[3] = {};
    char camera[64] = {};
    int events = 0;
    double obstacle[2] = {}, axis[2] = {};
    int filed = 0, infos = 0;
    char info[64] = {};
};

std::vector<SWardenBedStage> WardenBedStages(const std::string& log)
{
    std::vector<SWardenBedStage> out;
    for (const std::string& line : kvntest::LogLines(log, "warden test: [^\n]*")) {
        SWardenBedStage s;
        const int n = std::sscanf(
            line.c_str(),
            "warden test: stage %d warden facing (%lf, %lf) on navigation %d agent facing (%lf, %lf) on navigation %d "
            "bed (%lf, %lf, %lf) trace %lf up %lf bone1 %d (%lf, %lf, %lf) camera %63s events %d obstacle (%lf, %lf) "
            "axis (%lf, %lf) filed %d info %d %63s",
            &s.stage, &s.warden[0], &s.warden[1], &s.wardenNav, &s.agent[0], &s.agent[1], &s.agentNav, &s.bed[0],
            &s.bed[1], &s.bed[2], &s.trace, &s.up, &s.bone, &s.bone1[0], &s.bone1[1], &s.bone1[2], s.camera, &s.events,
            &s.obstacle[0], &s.obstacle[1], &s.axis[0], &s.axis[1], &s.filed, &s.infos, s.info);
        EXPECT_EQ(n, 25) << line;
        out.push_back(s);
    }
    return out;
}

// One run of the scene, with or without the camera on the bodies, kept for the suite.
const kvntest::SProcessResult& WardenBedRun(bool camera)
{
    static std::map<bool, kvntest::SProcessResult> runs;
    static std::map<bool, kvntest::TempDir> homes;
    if (auto it = runs.find(camera); it != runs.end())
        return it->second;
    kvntest::TempDir& home = homes[camera];
    std::vector<std::string> install{"wardenbed", home / "pc"};
    if (camera)
        install.push_back("camera");
    const kvntest::SProcessResult made = kvntest::RunKitInstall(install);
    EXPECT_EQ(made.exitCode, 0) << made.err;
    kvntest::SKitPlay play;
    play.env = {{"SDL_LOGGING", "app=debug"},
                {"KELVANE_DUMP_OBJECTS", "1"},
                {"KELVANE_TRACE_MESSAGES", "1"},
                {"KELVANE_TRACE_SCRIPT_MESSAGES", "1"}};
    if (!camera)
        play.env.push_back({"SDL_VIDEO_DRIVER", "dummy"});
    play.unsetEnv = {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY"};
    if (camera)
        play.unsetEnv.push_back("SDL_VIDEO_DRIVER");
    play.timeoutSeconds = 120;
    return runs[camera] = kvntest::PlayKitScene(
               home, home / "pc", "WardenBed/WardenBed",
               {"--deterministic", "--frames", "420", "--width", "320", "--height", "240", "--aa", "off", "--set",
                "display.frame_rate=30"},
               play);
}

// The frames of the doors' messages (in the golden's order) and of the level control's
// "StartSplineMoving", the removal's last step; empty when the run does not show them.
struct SWardenBedSteps {
    std::vector<int> doors;
    int spline = -1;
};

SWardenBedSteps WardenBedSteps(const std::string& log)
{
    SWardenBedSteps out;
    const std::vector<std::string> doors =
        kvntest::LogLines(log, "script message: frame \\d+ (CellDoor|ElevatorDoor) [^\n]*");
    std::vector<std::string> told;
    for (const std::string& line : doors)
        told.push_back(std::regex_replace(line, std::regex("^script message: frame \\d+ | 0 bytes$"), ""));
    const std::vector<std::string> golden = WardenBedGoldenDoors();
    EXPECT_EQ(golden.size(), 4u);
    EXPECT_EQ(told, golden) << log;
    if (told != golden)
        return out;
    for (const std::string& line : doors)
        out.doors.push_back(WardenBedFrameOf(line));
    const std::vector<std::string> spline = kvntest::LogLines(log, "message: frame \\d+ Agent -> Control startsplinemoving\n");
    EXPECT_EQ(spline.size(), 1u) << log;
    if (spline.size() == 1)
        out.spline = WardenBedFrameOf(spline[0]);
    return out;
}

constexpr double kWardenBedDegree = 3.14159265358979 / 180.0;

// Each stage's line: the stages in order (0 once the removal has ended); the facings of both
// bodies at 135 and 140 degrees, then 43 and 49 ((0, 0, -1) turned and negated: the z row's x is
// the sine, its z the cosine), both boids on the navigation; the bed at the agent's bone 1 at
// height -500, turned 105 degrees about the vertical (its trace 1 + 2 cos 105), the obstacle on
// it along its z row and filed on the navigation there; the event camera at its first point,
// from frame 12 of the second stage at its second, gone at the end; the info shown once.
void WardenBedCheckStages(const std::string& log)
{
    const std::vector<SWardenBedStage> stages = WardenBedStages(log);
    ASSERT_EQ(stages.size(), 5u) << log;
    const int order[5] = {1, 2, 3, 4, 0};
    const auto facing = [](const double* row, double degrees, const std::string& what) {
        EXPECT_NEAR(row[0], std::sin(degrees * kWardenBedDegree), 1e-3) << what;
        EXPECT_NEAR(row[1], std::cos(degrees * kWardenBedDegree), 1e-3) << what;
    };
    for (int i = 0; i < 5; ++i) {
        const SWardenBedStage& s = stages[size_t(i)];
        const std::string what = "stage " + std::to_string(s.stage);
        EXPECT_EQ(s.stage, order[i]) << what;
        facing(s.warden, s.stage == 1 ? 135.0 : 43.0, what + " warden");
        facing(s.agent, s.stage == 1 ? 140.0 : 49.0, what + " agent");
        EXPECT_EQ(s.wardenNav, 1) << what;
        EXPECT_EQ(s.agentNav, 1) << what;
        const double place[2] = {s.stage == 1 ? -6341.0 : -6645.0, s.stage == 1 ? -2136.0 : -2382.0};
        ASSERT_EQ(s.bone, 1) << what;
        EXPECT_NEAR(s.bone1[0], place[0], 0.01) << what << ": the agent's bone 1 stands over his place";
        EXPECT_NEAR(s.bone1[2], place[1], 0.01) << what;
        EXPECT_NEAR(s.bed[0], s.bone1[0], 0.01) << what << ": the bed at bone 1";
        EXPECT_NEAR(s.bed[2], s.bone1[2], 0.01) << what;
        EXPECT_NEAR(s.bed[1], -500.0, 0.01) << what;
        EXPECT_GT(s.bone1[1], s.bed[1] + 50.0) << what << ": bone 1 is the pelvis, the bed is below it";
        EXPECT_NEAR(s.trace, 1.0 + 2.0 * std::cos(105.0 * kWardenBedDegree), 1e-3) << what;
        EXPECT_NEAR(s.up, 1.0, 1e-4) << what;
        EXPECT_NEAR(s.obstacle[0], s.bed[0], 0.01) << what;
        EXPECT_NEAR(s.obstacle[1], s.bed[2], 0.01) << what;
        EXPECT_NEAR(s.axis[0], std::sin(105.0 * kWardenBedDegree), 1e-3) << what;
        EXPECT_NEAR(s.axis[1], std::cos(105.0 * kWardenBedDegree), 1e-3) << what;
        EXPECT_EQ(s.filed, 1) << what;
        EXPECT_STREQ(s.camera, s.stage == 0 ? "none" : s.stage <= 2 ? "CamPoint1" : "CamPoint2") << what;
        EXPECT_EQ(s.events, s.stage == 0 ? 0 : 1) << what;
        EXPECT_EQ(s.infos, 1) << what;
        EXPECT_STREQ(s.info, "M04/Info/AgentOutOfCell") << what;
    }
}

// The removal starts at 0.5 s (frame 15 at 30 frames a second, the script waking a frame or two
// early). The bodies are out of the scene camera's view at the mission's places, where the engine
// animates unseen bodies at a lower rate, so each step falls a few frames after its place at 25
// frames a second: the second stage after frame 110 of the first animations (132 frames), the
// doors at frame 72 of the agent's second (86 frames), its end at 199 (152 frames).
TEST(WardenBedPlay, TheDoorsHearTheGoldensOrderAndBothEndAtTheSecondStagesPlaces)
{
    const kvntest::SProcessResult& r = WardenBedRun(false);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("engine run ended after 421 frames"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("animations rejected"), std::string::npos) << r.err;
    const SWardenBedSteps steps = WardenBedSteps(r.err);
    ASSERT_EQ(steps.doors.size(), 4u);
    EXPECT_GE(steps.doors[0], 12) << r.err;
    EXPECT_LE(steps.doors[0], 16) << r.err;
    EXPECT_NEAR(steps.doors[1] - steps.doors[0], 132, 6) << r.err;
    EXPECT_EQ(steps.doors[2], steps.doors[3]) << "the cell closes as the car opens";
    EXPECT_NEAR(steps.doors[2] - steps.doors[1], 86, 6) << r.err;
    EXPECT_NEAR(steps.spline - steps.doors[2], 152, 6) << r.err;

    // The second stage's places (the mission's, at -500), the bed under the agent's bone 1.
    const double warden[3] = {-6700.0, -500.0, -2433.0}, agent[3] = {-6645.0, -500.0, -2382.0};
    const std::vector<double> w = WardenBedPlaceAtEnd(r.err, "WardenGroup"), a = WardenBedPlaceAtEnd(r.err, "AgentGroup"),
                              bed = WardenBedPlaceAtEnd(r.err, "Bed");
    ASSERT_EQ(w.size(), 3u) << r.err;
    ASSERT_EQ(a.size(), 3u) << r.err;
    ASSERT_EQ(bed.size(), 3u) << r.err;
    const std::vector<SWardenBedStage> stages = WardenBedStages(r.err);
    ASSERT_FALSE(stages.empty()) << r.err;
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(w[k], warden[k], 0.01) << k;
        EXPECT_NEAR(a[k], agent[k], 0.01) << k;
    }
    EXPECT_NEAR(bed[0], stages.back().bone1[0], 0.01);
    EXPECT_NEAR(bed[1], -500.0, 0.01);
    EXPECT_NEAR(bed[2], stages.back().bone1[2], 0.01);
}

TEST(WardenBedPlay, EachStageFacesTurnsTheBedCarriesTheObstacleAndMovesTheEventCamera)
{
    const kvntest::SProcessResult& r = WardenBedRun(false);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    WardenBedCheckStages(r.err);
}

// Seen by the scene camera from the start, the bodies animate every frame: the steps fall at
// their frames (132, 86 and 152 frames apart, within 2) and each of the agent's two animations of
// the sequence ends once (at its first sight a restart of the agent's locomotion once ended the
// first stage at once and lost the second stage's animation).
TEST(WardenBedPlay, SeenByTheCameraBothStagesKeepTheirPace)
{
    const kvntest::SProcessResult& r = WardenBedRun(true);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("engine run ended after 421 frames"), std::string::npos) << r.err;
    EXPECT_EQ(kvntest::LogLines(r.err, "script message: frame \\d+ Agent cam_entercamera [^\n]*").size(), 1u) << r.err;
    const SWardenBedSteps steps = WardenBedSteps(r.err);
    ASSERT_EQ(steps.doors.size(), 4u);
    EXPECT_NEAR(steps.doors[1] - steps.doors[0], 132, 2) << r.err;
    EXPECT_NEAR(steps.doors[2] - steps.doors[1], 86, 2) << r.err;
    EXPECT_NEAR(steps.spline - steps.doors[2], 152, 2) << r.err;
    for (const char* id : {"04000000", "05000000"})
        EXPECT_EQ(kvntest::LogLines(r.err, std::string("script message: frame \\d+ Agent lnkanimend 4 bytes ") + id).size(),
                  1u)
            << id << r.err;
    WardenBedCheckStages(r.err);
}

}  // namespace
