// The whole program on the kit's WalkScene under Xvfb: an input script walks the player (turning
// round first), runs, sneaks, crouches still and turns to walk sideways (ending in the stop), for
// 20 deterministic seconds at 30 frames a second. The per-frame player trace (KELVANE_TRACE_PLAYER:
// scheme, status words, speed percentage, root, facing, animation) must equal the committed trace
// tests/fixtures/scenekit/walkplay.trace (the root within 1e-3); the same script timed for 60
// frames a second ends within 1 % of the walked distance from the same point; a script on the
// pad takes the controller scheme and walks.
//
// To write the trace anew after a deliberate change of behaviour, run this test with
// KELVANE_UPDATE_TRACE=1 in the environment; it then writes the file in the source tree.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace teskerwalktest {

struct SKey {
    double from, to;
    const char* name;
};

// The walk in seconds: turn round and walk, run, sneak, crouch still, turn and walk sideways.
const SKey kWalk[] = {{1.0, 5.0, "s"},     {5.0, 7.0, "s"},     {5.0, 7.0, "lshift"},
                      {7.0, 9.0, "s"},     {7.0, 10.0, "lctrl"}, {10.0, 13.0, "a"}};
constexpr int kSeconds = 20;
// The input script advances three ticks a frame.
constexpr int kTicksPerFrame = 3;

std::string Script(const kvntest::TempDir& dir, int fps, bool pad)
{
    const std::string path = dir / (pad ? "pad.txt" : "walk" + std::to_string(fps) + ".txt");
    std::ofstream out(path);
    auto tick = [&](double s) { return long(std::lround(s * fps * kTicksPerFrame)); };
    out << "0 " << tick(kSeconds + 1) << (pad ? " pad\n" : " keyboard\n");
    if (pad) {
        out << tick(1.0) << ' ' << tick(4.0) << " lefty 1.0\n";
        out << tick(4.0) << ' ' << tick(6.0) << " leftx -0.7\n";
    } else {
        for (const SKey& k : kWalk)
            out << tick(k.from) << ' ' << tick(k.to) << ' ' << k.name << '\n';
    }
    return path;
}

struct STrace {
    std::vector<std::string> lines;
    int exitCode = -1;
    std::string err;
};

STrace Play(int fps, bool pad)
{
    kvntest::TempDir dir;
    const std::string install = dir / "pc";
    const kvntest::SProcessResult kit = kvntest::RunKitInstall({"walk", install});
    EXPECT_EQ(kit.exitCode, 0) << kit.err;
    kvntest::SKitPlay play;
    // Only the trace is read: no window, nothing drawn.
    play.env = {{"KELVANE_TRACE_PLAYER", "1"}, {"SDL_VIDEO_DRIVER", "dummy"}};
    play.timeoutSeconds = 180;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, install, "WalkScene/WalkScene",
        {"--deterministic", "--frames", std::to_string(kSeconds * fps), "--fps", std::to_string(fps), "--width",
         "320", "--height", "240", "--aa", "off", "--input-script", Script(dir, fps, pad)},
        play);
    STrace trace;
    trace.exitCode = r.exitCode;
    trace.err = r.err;
    for (const std::string& line : kvntest::LogLines(r.err, "player trace [^\n]*"))
        trace.lines.push_back(line);
    return trace;
}

// The numbers of a trace line's root (x, y, z).
std::vector<double> Root(const std::string& line)
{
    std::smatch m;
    static const std::regex root(R"(root ([-0-9.]+) ([-0-9.]+) ([-0-9.]+))");
    if (!std::regex_search(line, m, root))
        return {};
    return {std::stod(m[1]), std::stod(m[2]), std::stod(m[3])};
}

// A line without its root.
std::string WithoutRoot(const std::string& line)
{
    static const std::regex root(R"(root [-0-9.]+ [-0-9.]+ [-0-9.]+ )");
    return std::regex_replace(line, root, "");
}

const char* TracePath()
{
    static const std::string path = kvntest::FixturePath("scenekit/walkplay.trace");
    return path.c_str();
}

TEST(TeskerWalk, TheScriptedWalkEqualsTheCommittedTraceAndKeepsItsEndAtSixtyFrames)
{
    const STrace at30 = Play(30, false);
    ASSERT_EQ(at30.exitCode, 0) << at30.err;
    ASSERT_EQ(at30.lines.size(), size_t(kSeconds * 30 + 1)) << at30.err;
    const char* update = std::getenv("KELVANE_UPDATE_TRACE");
    if (update && update[0] && update[0] != '0') {
        std::ofstream out(TracePath());
        out << "# The player's frame trace of the scripted walk on the kit's WalkScene at 30 frames a\n"
               "# second (game/player/tests/teskerwalk_test.cpp). Written by the test with\n"
               "# KELVANE_UPDATE_TRACE=1.\n";
        for (const std::string& line : at30.lines)
            out << line << '\n';
    } else {
        std::ifstream in(TracePath());
        ASSERT_TRUE(in) << TracePath();
        std::vector<std::string> golden;
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#')
                golden.push_back(line);
        ASSERT_EQ(at30.lines.size(), golden.size());
        for (size_t i = 0; i < golden.size(); ++i) {
            EXPECT_EQ(WithoutRoot(at30.lines[i]), WithoutRoot(golden[i])) << "frame " << i;
            const std::vector<double> a = Root(at30.lines[i]), b = Root(golden[i]);
            ASSERT_EQ(a.size(), 3u) << at30.lines[i];
            ASSERT_EQ(b.size(), 3u) << golden[i];
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(a[k], b[k], 1e-3) << "frame " << i;
        }
    }
    // What the walk shows: it went somewhere, it sneaked and crouched, and the animations changed.
    const std::string all = [&] {
        std::string s;
        for (const std::string& l : at30.lines)
            s += l + '\n';
        return s;
    }();
    EXPECT_NE(all.find("anim /Sneak/Forward"), std::string::npos);
    EXPECT_NE(all.find("anim /Movement/Walk/Forward"), std::string::npos);
    EXPECT_NE(all.find("00000820 speed"), std::string::npos) << "crouched still";

    const STrace at60 = Play(60, false);
    ASSERT_EQ(at60.exitCode, 0) << at60.err;
    ASSERT_EQ(at60.lines.size(), size_t(kSeconds * 60 + 1));
    const std::vector<double> start = Root(at30.lines.front());
    const std::vector<double> end30 = Root(at30.lines.back()), end60 = Root(at60.lines.back());
    ASSERT_EQ(start.size(), 3u);
    const double walked = std::hypot(end30[0] - start[0], end30[2] - start[2]);
    ASSERT_GT(walked, 300.0);
    EXPECT_LT(std::hypot(end60[0] - end30[0], end60[2] - end30[2]), 0.01 * walked)
        << at30.lines.back() << "\n" << at60.lines.back();
}

TEST(TeskerWalk, ThePadTakesTheControllerSchemeAndWalks)
{
    const STrace pad = Play(30, true);
    ASSERT_EQ(pad.exitCode, 0) << pad.err;
    ASSERT_FALSE(pad.lines.empty());
    bool console = false, walked = false;
    for (const std::string& line : pad.lines) {
        console |= line.find("scheme 3 ") != std::string::npos;
        walked |= line.find("scheme 3 status 00000001") != std::string::npos;
    }
    EXPECT_TRUE(console) << "the controller scheme";
    EXPECT_TRUE(walked) << "walking on the stick";
    const std::vector<double> start = Root(pad.lines.front()), end = Root(pad.lines.back());
    ASSERT_EQ(start.size(), 3u);
    EXPECT_GT(std::hypot(end[0] - start[0], end[2] - start[2]), 50.0);
}

}  // namespace teskerwalktest
