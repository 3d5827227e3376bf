// The whole program on the kit's CamPlay scene under Xvfb: the player stands on the room's floor,
// the scene camera carries the player's camera routine and follows him, a pad script turns the
// camera with the right stick for 30 ticks, and every 30th frame is captured. Each capture shows
// the textured quad where the follow camera's model puts it (tests/fixtures/camplaycapture.py:
// the camera rebuilt from the traced angles, distance and focal point, the quad projected
// through it, tests/fixtures/quadcapture.py); the camera and player traces and the end dump
// equal the committed tests/fixtures/scenekit/camplay.trace (numbers within 1e-3) and a second
// run gives the same traces, dump and captures.
//
// To write the trace anew after a deliberate change of behaviour, run this test with
// KELVANE_UPDATE_TRACE=1 in the environment; it then writes the file in the source tree.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace camplaytest {

constexpr int kFrames = 90;
constexpr int kEvery = 30;
// Script ticks (three a frame): the right stick held to the right from tick 100 to 130.
const char kScript[] = "0 400 pad\n100 130 rightx 1\n";

struct SRun {
    kvntest::SProcessResult result;
    std::vector<std::string> camera, player, dump;
    std::vector<std::string> captures;  // file contents, by name order
    std::vector<std::string> names;
};

SRun Play(const kvntest::TempDir& dir, const std::string& install, const std::string& tag)
{
    const std::string script = dir / (tag + "-script.txt");
    std::ofstream(script) << kScript;
    const std::string captures = dir / (tag + "-captures");
    kvntest::SKitPlay play;
    play.env = {{"KELVANE_TRACE_CAMERA", "1"}, {"KELVANE_TRACE_PLAYER", "1"}, {"KELVANE_DUMP_OBJECTS", "1"}};
    play.unsetEnv = {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA"};
    play.timeoutSeconds = 180;
    SRun run;
    run.result = kvntest::PlayKitScene(
        dir, install, "CamPlay/CamPlay",
        {"--deterministic", "--frames", std::to_string(kFrames), "--width", "320", "--height", "240", "--aa", "off",
         "--input-script", script, "--capture-dir", captures, "--capture-every", std::to_string(kEvery)},
        play);
    run.camera = kvntest::LogLines(run.result.err, "camera trace [^\n]*");
    run.player = kvntest::LogLines(run.result.err, "player trace [^\n]*");
    run.dump = kvntest::EndDump(run.result.err);
    run.names = kvntest::ListDir(captures);
    for (const std::string& name : run.names) {
        std::string body;
        kvntest::ReadFile(captures + "/" + name, &body);
        run.captures.push_back(body);
    }
    for (std::string& name : run.names)
        name = captures + "/" + name;
    return run;
}

// The line of `lines` that starts with "<what> trace N:".
const std::string* TraceLine(const std::vector<std::string>& lines, const char* what, int frame)
{
    const std::string head = std::string(what) + " trace " + std::to_string(frame) + ":";
    for (const std::string& line : lines)
        if (line.compare(0, head.size(), head) == 0)
            return &line;
    return nullptr;
}

double Number(const std::string& line, const char* key, int index = 0)
{
    std::istringstream in(line.substr(line.find(std::string(" ") + key + " ") + std::strlen(key) + 2));
    double v = NAN;
    for (int i = 0; i <= index; ++i)
        in >> v;
    return v;
}

// The words of two lines agree: numbers within 1e-3, everything else exactly.
bool SameLine(const std::string& a, const std::string& b)
{
    std::istringstream x(a), y(b);
    std::string u, v;
    while (true) {
        const bool more = bool(x >> u), other = bool(y >> v);
        if (more != other)
            return false;
        if (!more)
            return true;
        char* endU = nullptr;
        char* endV = nullptr;
        const double p = std::strtod(u.c_str(), &endU), q = std::strtod(v.c_str(), &endV);
        const bool numbers = *endU == '\0' && *endV == '\0' && endU != u.c_str() && endV != v.c_str();
        if (numbers ? std::fabs(p - q) > 1e-3 : u != v)
            return false;
    }
}

const std::string& TracePath()
{
    static const std::string path = kvntest::FixturePath("scenekit/camplay.trace");
    return path;
}

TEST(CamPlay, TheFollowCameraShowsTheQuadWhereItsModelPutsItAndTheRightStickTurnsIt)
{
    kvntest::TempDir dir;
    const std::string install = dir / "pc";
    const kvntest::SProcessResult made =
        kvntest::RunPython({kvntest::FixturePath("scenekit/camplayscene.py"), "build", install});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    const SRun first = Play(dir, install, "first");
    ASSERT_EQ(first.result.exitCode, 0) << first.result.err;
    // One line a frame, and one more for the frame the run ends on.
    ASSERT_EQ(first.camera.size(), size_t(kFrames + 1)) << first.result.err;
    ASSERT_EQ(first.player.size(), first.camera.size()) << first.result.err;
    ASSERT_FALSE(first.dump.empty()) << first.result.err;

    // The player stands on the floor all the while (the floor's top is y = 0).
    for (const std::string& line : first.player) {
        EXPECT_NEAR(Number(line, "root", 1), 0.0, 0.05) << line;
        EXPECT_NEAR(Number(line, "root", 0), 0.0, 1e-3) << line;
        EXPECT_NEAR(Number(line, "root", 2), -300.0, 1e-3) << line;
    }

    // Frame 0 from the rules, not from the run: the follow camera starts 22.5 degrees down at
    // 250 units, its focal point at the body's head height (160, the default: CamPlay's body has
    // no head bone) lowered by 15 and by the vertical focal distance 17, above the root.
    {
        const std::string* camera = TraceLine(first.camera, "camera", 0);
        const std::string* player = TraceLine(first.player, "player", 0);
        ASSERT_TRUE(camera && player);
        EXPECT_NEAR(Number(*camera, "mode"), 1.0, 0.0) << *camera;
        EXPECT_NEAR(Number(*camera, "pitch"), 22.5 * M_PI / 180.0, 1e-4) << *camera;
        EXPECT_NEAR(Number(*camera, "dist"), 250.0, 1e-3) << *camera;
        EXPECT_NEAR(Number(*camera, "focal", 1), Number(*player, "root", 1) + 160.0 - 15.0 - 17.0, 1e-3) << *camera;
    }

    // Captures 30, 60 and 90 against the model of the camera traced for their frame; the pose
    // is the same a frame before and after, so the capture's own frame is not in doubt.
    std::vector<std::string> shots;
    for (int frame = kEvery; frame <= kFrames; frame += kEvery) {
        char name[32];
        std::snprintf(name, sizeof name, "first-captures/frame%05d.png", frame);
        shots.push_back(dir / name);
    }
    for (size_t k = 0; k < shots.size(); ++k) {
        const int frame = kEvery * int(k + 1);
        const std::string* camera = TraceLine(first.camera, "camera", frame);
        const std::string* player = TraceLine(first.player, "player", frame);
        ASSERT_TRUE(camera && player) << frame;
        for (int near : {frame - 1, frame + 1}) {
            const std::string* other = TraceLine(first.camera, "camera", near);
            if (other)
                EXPECT_EQ(other->substr(other->find(": ")), camera->substr(camera->find(": "))) << near;
        }
        const kvntest::SProcessResult check = kvntest::RunPython(
            {kvntest::FixturePath("camplaycapture.py"), install + "/camplay.json", *camera, *player, shots[k]});
        EXPECT_EQ(check.exitCode, 0) << shots[k] << ": " << check.out << check.err;
    }

    // The stick turned the view to the right between captures 30 and 60 (the yaw falls below a
    // whole turn), and nothing moved after it.
    const double before = Number(*TraceLine(first.camera, "camera", 30), "yaw");
    const double after = Number(*TraceLine(first.camera, "camera", 60), "yaw");
    EXPECT_EQ(before, 0.0);
    EXPECT_GT(after, 6.0);
    EXPECT_LT(after, 6.28);
    std::string shot30, shot60, shot90;
    ASSERT_TRUE(kvntest::ReadFile(shots[0], &shot30) && kvntest::ReadFile(shots[1], &shot60) &&
                kvntest::ReadFile(shots[2], &shot90));
    EXPECT_NE(shot30, shot60);
    EXPECT_EQ(shot60, shot90);

    // The traces and the end dump against the committed ones.
    std::vector<std::string> lines = first.camera;
    lines.insert(lines.end(), first.player.begin(), first.player.end());
    lines.insert(lines.end(), first.dump.begin(), first.dump.end());
    const char* update = std::getenv("KELVANE_UPDATE_TRACE");
    if (update && update[0] && update[0] != '0') {
        std::ofstream out(TracePath());
        out << "# The camera and player traces and the end dump of the right-stick run on the kit's CamPlay\n"
               "# scene (game/player/cameras/tests/camplay_gpu_test.cpp). Written by the test with\n"
               "# KELVANE_UPDATE_TRACE=1.\n";
        for (const std::string& line : lines)
            out << line << '\n';
    } else {
        std::ifstream in(TracePath());
        ASSERT_TRUE(in) << TracePath();
        std::vector<std::string> golden;
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#')
                golden.push_back(line);
        ASSERT_EQ(lines.size(), golden.size());
        for (size_t i = 0; i < golden.size(); ++i)
            EXPECT_TRUE(SameLine(lines[i], golden[i])) << lines[i] << "\n" << golden[i];
    }

    // A second run is the same run.
    const SRun second = Play(dir, install, "second");
    ASSERT_EQ(second.result.exitCode, 0) << second.result.err;
    EXPECT_EQ(second.camera, first.camera);
    EXPECT_EQ(second.player, first.player);
    EXPECT_EQ(second.dump, first.dump);
    ASSERT_EQ(second.captures.size(), first.captures.size());
    for (size_t i = 0; i < first.captures.size(); ++i)
        EXPECT_TRUE(second.captures[i] == first.captures[i]) << first.names[i];
}

}  // namespace camplaytest
