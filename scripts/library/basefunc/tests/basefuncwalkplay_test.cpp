// The whole program plays the kit scene "StreetWalkers" (streetwalkersscene.py): twenty game actors of
// the base-function class, sent along their one-way waypoint lists at 0.5 s by the test class
// Kvlib_WalkStarter through the class's FollowExternalWaypoints, walk on the navigation grid
// until their path follower ends the path and they return to the idle state. A deterministic
// run's trace (the natives the scripts call, the sends and priorities, the script messages, the
// end-of-run object dump) equals the committed tests/fixtures/scenekit/streetwalkersplay.trace,
// which pins every run to the same road. A second run saves the scene in mid-walk, restores it
// and saves it again at once; the restored walkers go on to the end of their paths, and the second
// save differs from the first only where a restore changes the scene.
//
// To write the trace anew after a deliberate change of behaviour, run this test with
// KELVANE_UPDATE_TRACE=1; it then writes the file in the source tree instead of comparing.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWalkers = 20;
// The rows' start and the way each walks (streetwalkersscene.py): ten at z 50 along +z, ten at z 550
// along -z, in lanes 80 apart.
constexpr double kNear = 50.0;
constexpr double kFar = 550.0;

// The run's trace: native calls, sends and priorities, script messages, the end dump. What the
// scheduler's budget decides (how often a waiting thread runs, its time-out checks and blocks)
// is left out.
std::string Trace(const std::string& log)
{
    std::string out;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const bool send = line.rfind("script sf ", 0) == 0 &&
                          (line.find(" Send") != std::string::npos || line.find(" SetPriority ") != std::string::npos);
        if (line.rfind("script call ", 0) == 0 || send || line.rfind("script message: ", 0) == 0)
            out += line + "\n";
    }
    for (const std::string& line : kvntest::EndDump(log))
        out += line + "\n";
    return out;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The names of the walkers that got `message` in the part of `log` from `from` on.
std::set<std::string> Receivers(const std::string& log, const std::string& message, size_t from = 0)
{
    std::set<std::string> names;
    const std::string part = log.substr(from);
    const std::regex line("script message: frame \\d+ (W\\d\\d) " + message + " ");
    for (auto it = std::sregex_iterator(part.begin(), part.end(), line); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

// The first line where two traces part ("" when they are the same).
std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::istringstream x(a), y(b);
    std::string p, q;
    for (int n = 1;; ++n) {
        const bool more = static_cast<bool>(std::getline(x, p));
        const bool other = static_cast<bool>(std::getline(y, q));
        if (!more && !other)
            return "";
        if (more != other || p != q)
            return "line " + std::to_string(n) + ": \"" + p + "\" against \"" + q + "\"";
    }
}

std::string ReadText(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

uint32_t Word(const std::string& image, size_t at)
{
    uint32_t w = 0;
    for (size_t k = 0; k < 4; ++k)
        w |= uint32_t(uint8_t(image[at + k])) << (8 * k);
    return w;
}

// The clock block opens the image: system time, real delta, previous actual time, actual time,
// actual delta, further time, frame count, frame time, previous frame time (32-bit words).
constexpr size_t kSystemTime = 0;
constexpr size_t kPrevActualTime = 8;
constexpr size_t kActualTime = 12;
constexpr size_t kFrameTime = 28;
constexpr size_t kPrevFrameTime = 32;

bool IsSteppedClock(size_t at)
{
    for (size_t word : {kSystemTime, kPrevActualTime, kActualTime, kFrameTime, kPrevFrameTime})
        if (at >= word && at < word + 4)
            return true;
    return false;
}

// A byte of the second save that differs from the first, by what a restore may change in it:
// 'Q' the top byte of a group's control word without its moved-geom queue mark (0x20000000),
// 'L' the top byte of an actor's control word with the light-list marks (0x03000000) added,
// 'P' the actor's previous preferred move-set entry back to 0; '?' anything else.
char RestoreChange(uint8_t before, uint8_t after)
{
    if ((before & 0x20) && after == (before & ~0x20))
        return 'Q';
    if (!(before & 0x03) && after == (before | 0x03))
        return 'L';
    if (before == 1 && after == 0)
        return 'P';
    return '?';
}

class BasefuncWalkPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvntest::SProcessResult made = kvntest::RunKitInstall({"streetwalkers", m_Home / "pc"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }
    kvntest::SProcessResult Play(std::vector<std::pair<std::string, std::string>> env = {})
    {
        kvntest::SKitPlay play;
        play.env = {{"SDL_VIDEO_DRIVER", "dummy"},
                    {"SDL_LOGGING", "app=debug"},
                    {"KELVANE_DUMP_OBJECTS", "1"},
                    {"KELVANE_TRACE_SCRIPT_MESSAGES", "1"}};
        play.env.insert(play.env.end(), env.begin(), env.end());
        play.unsetEnv = {"KELVANE_INPUT_SCRIPT", "KELVANE_SAVE_TEST_FRAME", "KELVANE_SAVE_TEST_RESAVE"};
        play.timeoutSeconds = 240;
        return kvntest::PlayKitScene(m_Home, m_Home / "pc", "StreetWalkers/StreetWalkers",
                                     {"--deterministic", "--frames", "300", "--width", "320", "--height", "240",
                                      "--aa", "off"},
                                     play);
    }
    kvntest::TempDir m_Home;
};

TEST_F(BasefuncWalkPlay, TwentyWalkersTakeTheSameRoadTwiceAndMatchTheTrace)
{
    kvntest::SProcessResult r = Play({{"KELVANE_TRACE_SCRIPT_CALLS", "1"}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_NE(r.err.find("engine run ended after 301 frames"), std::string::npos) << r.err;
    const std::string& log = r.err;
    const std::string t = Trace(r.err);
    // The class values reach the class: no short property block, and the scene's character
    // types (guards and civilians by turns) go to the actors, and each starts with hit points.
    EXPECT_EQ(Count(log, "bytes of properties"), 0u) << log;
    EXPECT_EQ(Count(t, "Ztk3Actor__Setcharactertype "), size_t(kWalkers));
    EXPECT_EQ(kvntest::LogLines(t, "Ztk3Actor__Setcharactertype [0-9a-f]+ 1 ").size(), size_t(kWalkers / 2));
    EXPECT_EQ(kvntest::LogLines(t, "Ztk3Actor__Initializehitpoints [^\n]*").size(), size_t(kWalkers));
    // Every walker follows its list once: the two waypoints and the path's end, two walks (the
    // second asked when the first notified, 200 short of its waypoint), the one-way end that
    // puts the follower's own path type (ping-pong) back and returns to the idle state, leaving
    // the path state, whose exit stops the walk.
    for (const char* message : {"pathnotify", "pathonewaypathended", "pathcanceled"})
        EXPECT_EQ(Receivers(t, message).size(), size_t(kWalkers)) << message;
    EXPECT_EQ(Count(t, "Pathfollower__Setexternalwaypointlist "), size_t(kWalkers));
    EXPECT_EQ(Count(t, "Pathfollower__Getnextwaypoint "), size_t(3 * kWalkers));
    EXPECT_EQ(Count(t, "Zactor__Movetolocationq "), size_t(2 * kWalkers));
    EXPECT_EQ(kvntest::LogLines(t, "Pathfollower__Setpathtype [0-9a-f]+ 3 ").size(), size_t(kWalkers));
    EXPECT_EQ(kvntest::LogLines(t, "Pathfollower__Setpathtype [0-9a-f]+ 1 ").size(), size_t(kWalkers));
    EXPECT_EQ(Count(t, "Zactor__Stoppath "), size_t(kWalkers));
    // They walked: each is in its lane, past its first waypoint's notice and short of its last
    // waypoint by about the notify distance.
    const std::regex at(R"(objects at end: +(W(\d\d)) ZTK3Actor \(0, 0, 0\) world \(([-0-9.e]+), 0, ([-0-9.e]+)\))");
    int seen = 0;
    for (auto it = std::sregex_iterator(t.begin(), t.end(), at); it != std::sregex_iterator(); ++it, ++seen) {
        const int i = std::stoi((*it)[2]);
        const double x = std::stod((*it)[3]);
        const double z = std::stod((*it)[4]);
        const bool near = i < kWalkers / 2;
        const double lane = near ? 30.0 + 80.0 * i : 70.0 + 80.0 * (i - kWalkers / 2);
        const double walked = near ? z - kNear : kFar - z;
        EXPECT_NEAR(x, lane, 60.0) << (*it)[1];  // the crowd pushes them aside a little
        EXPECT_GT(walked, 200.0) << (*it)[1];
        EXPECT_LT(walked, 400.0) << (*it)[1];
    }
    EXPECT_EQ(seen, kWalkers) << t;
    const std::string path = kvntest::FixturePath("scenekit/streetwalkersplay.trace");
    if (const char* update = std::getenv("KELVANE_UPDATE_TRACE"); update && *update == '1') {
        ASSERT_TRUE(kvntest::WriteFile(path, t));
        return;
    }
    std::string golden;
    ASSERT_TRUE(kvntest::ReadFile(path, &golden)) << path;
    EXPECT_EQ(FirstDifference(t, golden), "");
}

TEST_F(BasefuncWalkPlay, ASaveInMidWalkRestoresAndTheWalkersGoOnToTheirPathsEnd)
{
    kvntest::SProcessResult r = Play({{"KELVANE_SAVE_TEST_FRAME", "120"}, {"KELVANE_SAVE_TEST_RESAVE", "1"}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Count(r.err, "is refused"), 0u) << r.err;
    const std::vector<std::string> saves = kvntest::LogLines(r.err, "save test: [^\n]*");
    ASSERT_EQ(saves.size(), 2u) << r.err;
    const size_t restart = r.err.find("(restart)");
    ASSERT_NE(restart, std::string::npos) << r.err;
    // Saved before any walker reached its path's end; every one of them ends it after the restore.
    EXPECT_TRUE(Receivers(r.err.substr(0, restart), "pathonewaypathended").empty());
    EXPECT_EQ(Receivers(r.err, "pathonewaypathended", restart).size(), size_t(kWalkers)) << r.err;
    // The save at the restore: its frames are whole (Python's zlib), and it holds as much as the
    // save it was restored from.
    const std::string card = m_Home / "user/pc/mc0/";
    const std::string crc = kvntest::FixturePath("crcframes.py");
    std::string inflated[2];
    int n = 0;
    for (const char* stem : {"savetest", "savetest2"}) {
        SCOPED_TRACE(stem);
        unsigned control = 0;
        unsigned data = 0;
        const std::string expected = std::string("save test: ") + stem + ".control %u bytes, " + stem + ".data %u bytes";
        ASSERT_EQ(std::sscanf(saves[size_t(n)].c_str(), expected.c_str(), &control, &data), 2) << saves[size_t(n)];
        const std::string dataFile = ReadText(card + stem + ".data");
        ASSERT_LE(data, dataFile.size());
        const std::string framed = m_Home / (std::string(stem) + ".framed");
        std::ofstream(framed, std::ios::binary) << dataFile.substr(0, data);
        EXPECT_EQ(kvntest::RunPython({crc, "check", framed, framed + ".content"}).exitCode, 0);
        EXPECT_EQ(kvntest::RunPython({crc, "inflate", framed + ".content", framed + ".raw"}).exitCode, 0);
        inflated[n++] = ReadText(framed + ".raw");
    }
    ASSERT_GT(inflated[0].size(), 36u);
    ASSERT_EQ(inflated[0].size(), inflated[1].size());

    // The second save is taken on the frame after the restore, before that frame's update runs.
    // Its frame step moved the clocks on once: the previous times are the first save's times.
    const std::string& a = inflated[0];
    const std::string& b = inflated[1];
    EXPECT_GT(Word(b, kSystemTime), Word(a, kSystemTime));
    EXPECT_EQ(Word(b, kActualTime), Word(b, kSystemTime));
    EXPECT_EQ(Word(b, kFrameTime), Word(b, kSystemTime));
    EXPECT_EQ(Word(b, kPrevActualTime), Word(a, kActualTime));
    EXPECT_EQ(Word(b, kPrevFrameTime), Word(a, kFrameTime));
    // Everything else is the same except three bytes per walker, in this order: the group's
    // control word loses the moved-geom queue mark (a load takes it out and then brings every
    // record's moved state up to date), the actor's control word has the light-list marks (the
    // actor's save sets them after writing the word, its load after reading it), and the actor's
    // previous preferred entry is 0 (the load selects the move set anew, which restarts the
    // locomotion; its next step sets the entry again).
    std::string changes;
    for (size_t at = 0; at < a.size(); ++at)
        if (a[at] != b[at] && !IsSteppedClock(at))
            changes += RestoreChange(uint8_t(a[at]), uint8_t(b[at]));
    std::string expected;
    for (int w = 0; w < kWalkers; ++w)
        expected += "QLP";
    EXPECT_EQ(changes, expected);
}

}  // namespace
