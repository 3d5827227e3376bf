// Whole program runs of the kit's ActorScene: two deterministic runs of 60 frames end with the
// same objects at the same world positions.
#include "tests/support/kitplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ActorPlay, TwoDeterministicRunsEndAlike)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"actors", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const kvntest::SKitPlay play{
        {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}, {"KELVANE_DUMP_OBJECTS", "1"}}, {}, 60};
    std::vector<std::string> dumps[2];
    for (auto& dump : dumps) {
        kvntest::SProcessResult r = kvntest::PlayKitScene(dir, dir / "pc", "ActorScene/ActorScene",
                                                          {"--deterministic", "--frames", "60"}, play);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("engine run ended after 61 frames"), std::string::npos) << r.err;
        dump = kvntest::LogLines(r.err, "objects at end: [^\n]*");
        ASSERT_FALSE(dump.empty()) << r.err;
        EXPECT_NE(r.err.find("objects at end:     CookGroup ZGROUP (0, 0, 0) world (0, 0, 0)"), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("objects at end:     Marker ZDummy"), std::string::npos) << r.err;
    }
    EXPECT_EQ(dumps[0], dumps[1]);
}

}  // namespace
