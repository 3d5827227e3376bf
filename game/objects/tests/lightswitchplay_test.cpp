// Whole-program runs of the kit's SwitchScene (three rooms with switch groups, lamps and
// flickers) and ShotScene (a lamp with its switch among things that break when shot): two
// deterministic runs of 300 frames of each load without a complaint and end alike.
#include "tests/support/kitplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LightSwitchPlay, TwoDeterministicRunsOfEachSceneEndAlike)
{
    const struct {
        const char* kit;
        const char* scene;
        const char* routines;  // one object's events at the end
    } cases[] = {{"switches", "SwitchScene/SwitchScene", "object events at end: SwitchA LightSwitch Action"},
                 {"shots", "ShotScene/ShotScene", "object events at end: Switch LightSwitch Action"}};
    for (const auto& c : cases) {
        kvntest::TempDir dir;
        kvntest::SProcessResult made = kvntest::RunKitInstall({c.kit, dir / "pc"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        const kvntest::SKitPlay play{
            {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}, {"KELVANE_DUMP_OBJECTS", "1"}}, {}, 60};
        std::vector<std::string> dumps[2];
        for (auto& dump : dumps) {
            kvntest::SProcessResult r =
                kvntest::PlayKitScene(dir, dir / "pc", c.scene, {"--deterministic", "--frames", "300"}, play);
            ASSERT_EQ(r.exitCode, 0) << r.err;
            EXPECT_NE(r.err.find("engine run ended after 301 frames"), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("scene: "), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.routines), std::string::npos) << r.err;
            dump = kvntest::LogLines(r.err, "object(s| events) at end: [^\n]*");
            ASSERT_FALSE(dump.empty()) << r.err;
        }
        EXPECT_EQ(dumps[0], dumps[1]) << c.scene;
    }
}

}  // namespace
