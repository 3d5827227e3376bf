// A whole-program run of the kit's LiftStrangle scene (liftstranglescene.py): a script starts the
// strangling of the guard in the elevator car, and it plays through the head and feet animations
// to the ragdoll and, two seconds later, the guard's death, read from the script-message trace
// and the end dump.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

int LiftStrangleFrameOf(const std::string& log, const std::string& pattern)
{
    const std::vector<std::string> lines = kvntest::LogLines(log, "script message: frame \\d+ " + pattern);
    if (lines.size() != 1)
        return -1;
    return std::atoi(lines[0].c_str() + std::string("script message: frame ").size());
}

// At 30 frames a second the strangling starts at 0.5 s (frame 15, the script waking a frame or two
// early); its head animation plays frames 15 to 30 at 25 frames a second (0.6 s, 18 frames), the
// feet animation its 39 frames (1.56 s, 47 frames), then the body goes limp and the guard hears
// "actordamage" with 1000 at byte 24 once two seconds (60 frames) have passed. The pistol went
// into his inventory at the start and stays his; the rifle lies free in the car (no owner) with a
// rigid body.
// (The run is undrawn, so no bone pass carries a held item to the hand: the rifle's place in the
// car is where it lay before he took it.)
TEST(LiftStranglePlay, APistolIsKeptARifleFallsInTheCarAndTheGuardDiesTwoSecondsAfterGoingLimp)
{
    kvntest::TempDir home;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"liftstrangle", home / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"},
                {"SDL_LOGGING", "app=debug"},
                {"KELVANE_DUMP_OBJECTS", "1"},
                {"KELVANE_TRACE_SCRIPT_MESSAGES", "1"}};
    play.unsetEnv = {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY"};
    play.timeoutSeconds = 120;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        home, home / "pc", "LiftStrangle/LiftStrangle",
        {"--deterministic", "--frames", "160", "--width", "320", "--height", "240", "--aa", "off", "--set",
         "display.frame_rate=30"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("engine run ended after 161 frames"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("animations rejected"), std::string::npos) << r.err;

    const int entered = LiftStrangleFrameOf(r.err, "Guard enterstranglestate 0 bytes\n");
    EXPECT_GE(entered, 12) << r.err;
    EXPECT_LE(entered, 16) << r.err;
    // The stand is the body's first animation (id 1), the head the second, the feet the third.
    const int headEnd = LiftStrangleFrameOf(r.err, "Guard lnkanimend 4 bytes 02000000\n");
    EXPECT_NEAR(headEnd - entered, 18, 1) << r.err;
    const int feetEnd = LiftStrangleFrameOf(r.err, "Guard lnkanimend 4 bytes 03000000\n");
    EXPECT_NEAR(feetEnd - headEnd, 47, 1) << r.err;
    const std::vector<std::string> damage = kvntest::LogLines(r.err, "script message: frame \\d+ Guard actordamage [^\n]*");
    ASSERT_EQ(damage.size(), 1u) << r.err;
    EXPECT_NEAR(std::atoi(damage[0].c_str() + std::string("script message: frame ").size()) - feetEnd, 61, 1)
        << damage[0];
    const std::string record = damage[0].substr(damage[0].find("56 bytes ") + 9);
    EXPECT_EQ(record.substr(48, 8), "e8030000") << "1000 at byte 24: " << damage[0];

    // The pistol holstered (his, hidden, no rigid body), the rifle set down in the car, no one's.
    EXPECT_EQ(kvntest::LogLines(r.err, "items at end: Sidearm owner Guard state 2 [^\n]*").size(), 1u) << r.err;
    EXPECT_EQ(kvntest::LogLines(r.err, "object events at end: Sidearm Action\n").size(), 1u) << r.err;
    EXPECT_EQ(kvntest::LogLines(r.err, "items at end: Longarm owner - state 1 [^\n]*").size(), 1u) << r.err;
    EXPECT_EQ(kvntest::LogLines(r.err, "object events at end: Longarm Action QRigidBody\n").size(), 1u) << r.err;
    EXPECT_EQ(kvntest::LogLines(r.err, "object events at end: Guard - Inventory\n").size(), 1u) << r.err;
    const std::vector<std::string> dump = kvntest::EndDump(r.err);
    std::vector<std::string> inCar;
    bool car = false;
    for (const std::string& line : dump) {
        if (line.rfind("objects at end:     Car ZGROUP", 0) == 0) {
            car = true;
            continue;
        }
        if (car && line.rfind("objects at end:       ", 0) != 0)
            break;
        if (car)
            inCar.push_back(line.substr(std::string("objects at end: ").size()));
    }
    ASSERT_EQ(inCar.size(), 3u) << r.err;
    EXPECT_EQ(inCar[0].rfind("      Longarm ZItemWeapon", 0), 0u) << inCar[0];
    EXPECT_EQ(inCar[1].rfind("      GuardGroup ZGROUP", 0), 0u) << inCar[1];
    EXPECT_EQ(inCar[2].rfind("        Guard ZTK3Actor", 0), 0u) << inCar[2];
}

}  // namespace
