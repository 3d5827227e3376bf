// The whole program bringing the player of the kit level's close-combat variant (tests/fixtures/
// scenekit/kitcombatlevel.py) to his last stand and his death, drawn under Xvfb: he walks to the
// Hall's middle, the level's "Blow" (the KVTEST class that sends a damage record) takes all his
// health at 15 s of game time, the last stand slows the game to a fifth for its 2 s, no head shot
// wins it back, so he dies in the game: the group of death cameras placed on him, the view on the
// first box, the pad's start (the installation's binding of the death's end input) failing the
// mission the frame it is pressed, the cut to the second box 3.24 s of game time after the start,
// and the normal speed back once the death is over. The player's trace lines (KELVANE_TRACE_PLAYER)
// and three captures are read: the first view with him in the middle, held, then the view after
// the cut.
//
// A folder mod runs the clock four times as fast, so that the 15 s come within the run's frames
// (the blow, the last stand and the cut are reckoned in game time either way).
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace teskerlaststandplaytest {

// kitcombatlevel.LAST_STAND_FPS, LAST_STAND_FRAMES and LAST_STAND_PRESS; BLOW_AT in ticks.
const char* const kFps = "30";
const char* const kFrames = "350";
constexpr int kPressFrame = 250;
constexpr int kBlowTicks = 15 * 1024;
// The last stand's 2 s, and the death's cut: (now - start) × 25 reaches 82944.
constexpr int kLastStandTicks = 2 * 1024;
constexpr int kCutTicks = 3318;
// The clock's scale times the slowed game's multiplier, in ticks a frame at 30 a second.
constexpr double kSlowTicksPerFrame = 4.0 * 0.2 * 1024.0 / 30.0;

struct SLine {
    std::string text;
    int frame;  // the player trace lines before it
};

std::vector<SLine> Lines(const std::vector<std::string>& lines, const std::string& head)
{
    std::vector<SLine> out;
    int frames = 0;
    for (const std::string& line : lines) {
        if (line.rfind("player trace", 0) == 0)
            ++frames;
        else if (line.rfind(head, 0) == 0)
            out.push_back({line, frames});
    }
    return out;
}

int At(const std::string& line)
{
    const size_t at = line.find(" at ");
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + 4);
}

// The player's root in trace line `frame`.
bool Root(const std::vector<std::string>& lines, int frame, double* x, double* z)
{
    static const std::regex trace(R"(player trace ([0-9]+): .* root ([-0-9.]+) [-0-9.]+ ([-0-9.]+) facing .*)");
    for (const std::string& line : lines) {
        std::smatch m;
        if (std::regex_match(line, m, trace) && std::stoi(m[1]) == frame) {
            *x = std::stod(m[2]);
            *z = std::stod(m[3]);
            return true;
        }
    }
    return false;
}

TEST(TeskerLastStandPlay, AFatalBlowSlowsTheGameThenHeDiesUnderTheDeathCamerasAndTheSpeedComesBack)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"combatlevel", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_TRUE(kvntest::WriteKitFolderMod(dir, "clock", "kit.clock", "Kit clock",
                                           "kvn.on('scene_loaded', function() kvn.time.set_scale(4) end)\n"));
    const std::string captures = dir / "captures";
    kvntest::SKitPlay play;
    play.env = {{"KELVANE_TRACE_PLAYER", "1"}};
    play.unsetEnv = {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA",
                     "KELVANE_HIDE_ENTRY", "KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS",
                     "KELVANE_ENABLE_MOD", "KELVANE_ONLY_MODS"};
    play.timeoutSeconds = 240;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "KITCOMBATLEVEL/KitCombatLevel",
        {"--deterministic", "--fps", kFps, "--frames", kFrames, "--width", "320", "--height", "240", "--aa", "off",
         "--mods-dir", dir / "mods", "--enable-mod", "kit.clock", "--capture-dir", captures, "--capture-every", "70",
         "--input-script", dir / "pc/laststand.txt", "AlwaysUseDieAnims=1"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = kvntest::LogLines(r.err, "player (trace|last stand|death) [^\n]*");

    // The blow at 15 s: the last stand starts with no health left, the game slowed to 0.2 and
    // the multiplier locked; 2 s of game time later it ends in death, its lock given back.
    const std::vector<SLine> stand = Lines(lines, "player last stand start at");
    ASSERT_EQ(stand.size(), 1u) << r.err;
    EXPECT_GE(At(stand[0].text), kBlowTicks);
    EXPECT_NE(stand[0].text.find("health 0.000 kills 0 multiplier 0.200 locked 1"), std::string::npos) << stand[0].text;
    const std::vector<SLine> died = Lines(lines, "player last stand died at");
    ASSERT_EQ(died.size(), 1u) << r.err;
    EXPECT_TRUE(Lines(lines, "player last stand survived").empty());
    const int diedAt = At(died[0].text);
    EXPECT_GT(diedAt - At(stand[0].text), kLastStandTicks);
    EXPECT_LE(diedAt - At(stand[0].text), kLastStandTicks + int(kSlowTicksPerFrame) + 1) << "within a frame";
    EXPECT_NE(died[0].text.find("locked 0"), std::string::npos) << died[0].text;

    // He stood in the Hall's middle, on level ground: the whole death, on the first view.
    double x = 0.0, z = 0.0;
    ASSERT_TRUE(Root(lines, died[0].frame, &x, &z));
    EXPECT_NEAR(x, 0.0, 40.0);
    EXPECT_GT(z, -120.0) << "away from the floor's edge";
    const std::vector<SLine> start = Lines(lines, "player death start at");
    ASSERT_EQ(start.size(), 1u) << r.err;
    EXPECT_EQ(At(start[0].text), diedAt);
    EXPECT_NE(start[0].text.find("full form, frames 100"), std::string::npos) << start[0].text;
    ASSERT_EQ(Lines(lines, "player death view at").size(), 1u);

    // The end input fails the mission the frame it is pressed; the death goes on.
    const std::vector<SLine> end = Lines(lines, "player death end input at");
    ASSERT_EQ(end.size(), 1u) << r.err;
    EXPECT_NEAR(end[0].frame, kPressFrame, 2);

    // One cut, 3.24 s of game time after the start (within a slowed frame).
    const std::vector<SLine> cut = Lines(lines, "player death cut at");
    ASSERT_EQ(cut.size(), 1u) << r.err;
    EXPECT_GE(At(cut[0].text) - diedAt, kCutTicks);
    EXPECT_LE(At(cut[0].text) - diedAt, kCutTicks + int(kSlowTicksPerFrame) + 1);

    // The death is over within the run, the normal speed back.
    const std::vector<SLine> over = Lines(lines, "player death end at");
    ASSERT_EQ(over.size(), 1u) << r.err;
    EXPECT_NE(over[0].text.find("frame 99.000"), std::string::npos) << over[0].text;
    EXPECT_NE(over[0].text.find("multiplier 1.000"), std::string::npos) << over[0].text;

    // The pictures: the first view (frames 210 and 280, between the start and the cut) shows him
    // (the kit suit's purple) in the picture's middle and holds; after the cut (frame 350) he is
    // in the middle again and the rest of the picture has changed.
    ASSERT_LT(start[0].frame, 210);
    ASSERT_LT(280, cut[0].frame);
    ASSERT_GT(350, cut[0].frame);
    for (const char* frame : {"210", "280", "350"}) {
        SCOPED_TRACE(std::string("frame ") + frame);
        const kvntest::SProcessResult shows = kvntest::RunPython(
            {kvntest::FixturePath("kitshows.py"), captures + "/frame00" + frame + ".png", "=280f5c", "0.4", "0.25", "0.6",
             "0.75", "3000"});
        EXPECT_EQ(shows.exitCode, 0) << shows.out << shows.err;
    }
    const auto moved = [&](const char* a, const char* b) {
        return kvntest::RunPython({kvntest::FixturePath("kitshows.py"), "moved", captures + "/frame00" + a + ".png",
                                   captures + "/frame00" + b + ".png", "0", "0", "1", "1", "5000"});
    };
    EXPECT_NE(moved("210", "280").exitCode, 0) << "the first view holds";
    const kvntest::SProcessResult cutShows = moved("280", "350");
    EXPECT_EQ(cutShows.exitCode, 0) << "the view after the cut differs\n" << cutShows.out << cutShows.err;
}

}  // namespace teskerlaststandplaytest
