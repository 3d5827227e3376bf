// The whole program on the kit's PlayerScene under Xvfb: the player stands on the floor beside
// its suit for 300 deterministic frames, finding his hit reactions in the scene's animation set,
// and two runs end on the same object dump.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace teskerplaytest {

// The dump's lines: the objects, their events and the drawn bones at the end.
std::vector<std::string> Dump(const std::string& log)
{
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("objects", 0) == 0 || line.rfind("object events", 0) == 0 || line.find("bones at end") != std::string::npos)
            out.push_back(line);
    return out;
}

std::vector<std::string> Play()
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult r = kvntest::PlayKitDumpingObjects(dir, {"player"}, "PlayerScene/PlayerScene", "300");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("hit reactions are not in the animation set"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("refused"), std::string::npos) << "the animation set loads whole\n" << r.err;
    return Dump(r.err);
}

TEST(TeskerPlay, ThePlayerStandsThroughThreeHundredFramesTheSameWayEachRun)
{
    const std::vector<std::string> first = Play();
    const std::vector<std::string> again = Play();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, again) << "two deterministic runs";
    bool player = false;
    for (const std::string& line : first)
        player |= line.rfind("objects at end:", 0) == 0 && line.find("Hero ZTesker3") != std::string::npos;
    EXPECT_TRUE(player) << "the player is still there at the end";
}

}  // namespace teskerplaytest
