// The whole program plays the kit door level (tests/fixtures/scenekit/kitdoorlevel.py, written by
// `kitinstall.py doorlevel`): the kit level's walker, a guard, is sent by its script
// (Kvtest_DoorWalker, which calls Zactor__Movetoposq) through the closed door in the doorway, on
// a navigation block whose door link crosses it. A deterministic run of 541 frames under Xvfb:
// the guard ends in Store beyond the door; the run's door log (the messages to and from the door,
// the door's states, KELVANE_TRACE_DOORS, and the guard's room change) equals the golden
// tests/fixtures/scenekit/kitdoorlevel.doors frame by frame: he registers with the door within
// three times his move speed, asks it open within his opening distance, passes, forgets it, and
// the door closes by itself five seconds after it stood open with its sweep clear. Each ping and
// "dooropen" he sends is logged with his remaining distance and speeds, and the first of each is
// checked against those limits. The capture of frame 180 shows him in the doorway beside the
// swinging leaf, that of frame 540 the door closed again (tests/fixtures/kitdoorcapture.py).
//
// To write the golden anew after a deliberate change, run this test with KELVANE_UPDATE_TRACE=1.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The door shuts at frame 525; the run ends on the capture of frame 540.
const char* const kFrames = "541";
const char* const kEvery = "180";

// The door's lines of a run: messages sent to or by "DoorLeaf", the door's states and the room
// changes, in order; a message repeated with nothing else between is one line with its first and
// last frame ("frames A..B").
std::string DoorLog(const std::string& log)
{
    static const std::regex message(R"(^message: frame ([0-9]+) (.*DoorLeaf.*)$)");
    std::istringstream in(log);
    std::vector<std::string> out;
    std::string last, first, lastFrame;
    const auto flush = [&] {
        if (last.empty())
            return;
        out.push_back(first == lastFrame ? "message: frame " + first + " " + last
                                         : "message: frames " + first + ".." + lastFrame + " " + last);
        last.clear();
    };
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, message)) {
            if (m[2] == last) {
                lastFrame = m[1];
                continue;
            }
            flush();
            last = m[2];
            first = lastFrame = m[1];
        } else if (line.rfind("door: ", 0) == 0 || line.rfind("room: ", 0) == 0) {
            flush();
            out.push_back(line);
        }
    }
    flush();
    std::string text;
    for (const std::string& l : out)
        text += l + "\n";
    return text;
}

// The frame of the first door-log line containing `text`, or -1.
int FrameOf(const std::string& doorLog, const std::string& text)
{
    std::istringstream in(doorLog);
    static const std::regex frame(R"(frames? ([0-9]+))");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (line.find(text) != std::string::npos && std::regex_search(line, m, frame))
            return std::stoi(m[1]);
    }
    return -1;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class TK3ActorDoorPlay : public ::testing::Test {
protected:
    kvntest::SProcessResult Play(const std::string& captures)
    {
        const kvntest::SKitPlay play{{{"SDL_LOGGING", "app=debug"},
                                      {"KELVANE_DUMP_OBJECTS", "1"},
                                      {"KELVANE_TRACE_MESSAGES", "1"},
                                      {"KELVANE_TRACE_DOORS", "1"},
                                      {"KELVANE_TRACE_ROOMS", "1"}},
                                     {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER",
                                      "KELVANE_CAMERA", "KELVANE_HIDE_ENTRY", "KELVANE_MODS_DIR",
                                      "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD",
                                      "KELVANE_ONLY_MODS"},
                                     300};
        return kvntest::PlayKitScene(m_Dir, m_Dir / "pc", "KitDoorLevel/KitDoorLevel",
                                     {"--deterministic", "--frames", kFrames, "--width", "400", "--height", "240",
                                      "--aa", "off", "--capture-dir", captures, "--capture-every", kEvery},
                                     play);
    }
    kvntest::TempDir m_Dir;
};

TEST_F(TK3ActorDoorPlay, TheGuardOpensTheClosedDoorPassesAndItClosesBehindHim)
{
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"doorlevel", m_Dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string captures = m_Dir / "captures";
    const kvntest::SProcessResult r = Play(captures);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_NE(r.err.find("main loop: engine run ended after 542 frames"), std::string::npos) << r.err;
    std::string dump;
    for (const std::string& line : kvntest::EndDump(r.err))
        dump += line + "\n";
    ASSERT_FALSE(dump.empty()) << r.err;

    // He ends in Store, beyond the door (the wall at z = 500), at his goal.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(dump, m,
                                  std::regex(R"(objects at end: +Walker ZTK3Actor \([^)]*\) world \(([-0-9.e]+), ([-0-9.e]+), ([-0-9.e]+)\))")))
        << dump;
    EXPECT_NEAR(std::stod(m[3]), 800.0, 5.0) << dump;
    EXPECT_NEAR(std::stod(m[1]), 30.0, 5.0) << dump;

    // The order of things: registered, asked open, the door swings open, he passes into Store,
    // forgets the door; it waits open and closes five seconds after it stood open (the sweep was
    // clear by then), then is shut.
    // The golden door log, frame by frame, is what keeps the run deterministic.
    const std::string log = DoorLog(r.err);
    const int registered = FrameOf(log, "Walker -> DoorLeaf registernearbyuser");
    const int asked = FrameOf(log, "Walker -> DoorLeaf dooropen");
    const int opening = FrameOf(log, "DoorLeaf opening");
    const int passed = FrameOf(log, "room: frame");
    const int forgot = FrameOf(log, "Walker -> DoorLeaf unregisternearbyuser");
    const int open = FrameOf(log, "DoorLeaf waitclose");
    const int closing = FrameOf(log, "DoorLeaf closing");
    const int closed = FrameOf(log, "DoorLeaf closed");
    EXPECT_GT(registered, 0) << log;
    EXPECT_LT(registered, asked) << log;
    EXPECT_EQ(asked, opening) << log;
    EXPECT_LT(opening, passed) << log;
    EXPECT_LT(passed, forgot) << log;
    EXPECT_LT(opening, open) << log;
    // 5 s are 300 frames of 1/60 s; the door looks once a frame.
    EXPECT_GE(closing - open, 300) << log;
    EXPECT_LE(closing - open, 303) << log;
    EXPECT_LT(closing, closed) << log;
    EXPECT_NE(log.find("room: frame " + std::to_string(passed) + " Walker Hall -> Store"), std::string::npos) << log;

    // The distances: the first ping within three times his move speed of the door, the first
    // "dooropen" within his opening distance (half his speed at a single door).
    static const std::regex user(
        R"(door: frame ([0-9]+) Walker (registernearbyuser|dooropen) remaining ([-0-9.]+) movespeed ([-0-9.]+) speed ([-0-9.]+))");
    bool sawPing = false, sawOpen = false;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::smatch u;
        if (!std::regex_match(line, u, user))
            continue;
        const int frame = std::stoi(u[1]);
        const double remaining = std::stod(u[3]), moveSpeed = std::stod(u[4]), speed = std::stod(u[5]);
        if (u[2] == "registernearbyuser" && !sawPing) {
            sawPing = true;
            EXPECT_EQ(frame, registered) << line;
            EXPECT_GT(moveSpeed, 0.0) << line;
            EXPECT_LE(remaining, 3.0 * moveSpeed) << line;
        } else if (u[2] == "dooropen" && !sawOpen) {
            sawOpen = true;
            EXPECT_EQ(frame, asked) << line;
            EXPECT_GT(speed, 0.0) << line;
            EXPECT_LE(remaining, 0.5 * speed) << line;
        }
    }
    EXPECT_TRUE(sawPing && sawOpen) << log;

    const std::string golden = kvntest::FixturePath("scenekit/kitdoorlevel.doors");
    if (std::getenv("KELVANE_UPDATE_TRACE"))
        std::ofstream(golden, std::ios::binary) << log;
    else
        EXPECT_EQ(log, Read(golden));

    // Frame 180 shows him in the doorway, frame 540 the door shut.
    ASSERT_EQ(kvntest::ListDir(captures).size(), 4u);
    const kvntest::SProcessResult passing =
        kvntest::RunPython({kvntest::FixturePath("kitdoorcapture.py"), "passing", captures + "/frame00180.png"});
    EXPECT_EQ(passing.exitCode, 0) << passing.out << passing.err;
    const kvntest::SProcessResult shut =
        kvntest::RunPython({kvntest::FixturePath("kitdoorcapture.py"), "closed", captures + "/frame00540.png"});
    EXPECT_EQ(shut.exitCode, 0) << shut.out << shut.err;
}

}  // namespace
