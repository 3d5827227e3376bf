// A whole-program run of the kit's UtilRepair scene (utilrepairscene.py): a script sends the guard to
// repair the utility box, and the repair plays to its end on the kit's 227-frame repair
// animation, its steps read from the script-message trace and the end dump.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

// The frame of the one traced message matching `pattern` (after "script message: frame N "),
// or -1 when there is not exactly one.
int UtilRepairFrameOf(const std::string& log, const std::string& pattern)
{
    const std::vector<std::string> lines = kvntest::LogLines(log, "script message: frame \\d+ " + pattern);
    if (lines.size() != 1)
        return -1;
    return std::atoi(lines[0].c_str() + std::string("script message: frame ").size());
}

// At 30 frames a second the repair, started at 0.2 s (frame 6), opens the lid from its frame 13
// and reports it open 0.24 s later (the lid's closed-to-open key times, 1.28 s to 1.52 s), and
// ends at its frame 226: the animation's 25 frames a second make that frame 6 + 226 * 30 / 25 =
// 277. The box shows its action and the guard hears the box's ref in that frame; the lid's keys
// leave it closed (10 up in the box) at the end.
TEST(UtilRepairPlay, TheRepairOpensTheLidAndReportsTheBoxAtItsLastFrame)
{
    kvntest::TempDir home;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"utilrepair", home / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"},
                {"SDL_LOGGING", "app=debug"},
                {"KELVANE_DUMP_OBJECTS", "1"},
                {"KELVANE_TRACE_SCRIPT_MESSAGES", "1"}};
    play.unsetEnv = {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY"};
    play.timeoutSeconds = 120;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        home, home / "pc", "UtilRepair/UtilRepair",
        {"--deterministic", "--frames", "285", "--width", "320", "--height", "240", "--aa", "off", "--set",
         "display.frame_rate=30"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("engine run ended after 286 frames"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("animations rejected"), std::string::npos) << r.err;

    const int opened = UtilRepairFrameOf(r.err, "Guard utilboxlidopened 0 bytes\n");
    EXPECT_GE(opened, 20) << r.err;
    EXPECT_LE(opened, 32) << r.err;
    const int shown = UtilRepairFrameOf(r.err, "UtilBox actionshow 0 bytes\n");
    EXPECT_GE(shown, 274) << r.err;
    EXPECT_LE(shown, 280) << r.err;
    const std::vector<std::string> repaired =
        kvntest::LogLines(r.err, "script message: frame \\d+ Guard utilboxrepaired [^\n]*");
    ASSERT_EQ(repaired.size(), 1u) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(repaired[0], m, std::regex("^script message: frame (\\d+) Guard utilboxrepaired 4 "
                                                             "bytes ([0-9a-f]{8})$")))
        << repaired[0];
    EXPECT_EQ(std::stoi(m[1].str()), shown) << "the box is shown and reported in one frame";
    EXPECT_NE(m[2].str(), "00000000") << "the box's ref";
    // The repair's animation (the body's second after the stand, id 2) ends with its report, and
    // the lid opened once.
    const int ended = UtilRepairFrameOf(r.err, "Guard lnkanimend 4 bytes 02000000\n");
    EXPECT_GE(ended, shown) << r.err;
    EXPECT_EQ(kvntest::LogLines(r.err, "utilboxlidopened").size(), 1u) << r.err;

    EXPECT_EQ(kvntest::LogLines(r.err, "objects at end: +Lid ZGROUP \\(0, 10, 0\\) world \\(0, 10, 150\\)\n").size(), 1u)
        << r.err;
    // The sign switched at frame 190: the antenna's on sign (inactive in the scene) shows, its off
    // sign no longer.
    const std::vector<std::string> inactive = kvntest::LogLines(r.err, "objects inactive at end:[^\n]*");
    ASSERT_EQ(inactive.size(), 1u) << r.err;
    EXPECT_NE((inactive[0] + " ").find(" Antenna_OFF "), std::string::npos) << inactive[0];
    EXPECT_EQ((inactive[0] + " ").find(" Antenna_ON "), std::string::npos) << inactive[0];
}

}  // namespace
