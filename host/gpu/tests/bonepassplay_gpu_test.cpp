// Whole-program runs of the kit's BonePassScene under Xvfb: a human body looping on a state and
// quaternion entry has its bones built by the draw database's bone pass every frame (from the
// frame its geom is first drawn, the fourth). A run of 30 frames at speed 0.8 and one of 5
// frames at speed 4.8 end on the same animation frame; their drawn bones at the end agree, so a
// frame's bones are a fresh evaluation of that frame and do not stack on the frames before. A
// run of 5 frames at speed 0.8 ends elsewhere and shows other bones.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace bonepassplaytest {

// The dumped bones of the Dancer: twelve floats a bone.
std::vector<std::vector<double>> DancerBones(const std::string& err)
{
    std::vector<std::vector<double>> bones;
    const std::regex line(R"(bones at end: Dancer (\d+) ([^\n]*) at ([^\n]*))");
    for (auto it = std::sregex_iterator(err.begin(), err.end(), line); it != std::sregex_iterator(); ++it) {
        if (std::stoul((*it)[1].str()) != bones.size())
            return {};
        std::vector<double> values;
        const std::string numbers = (*it)[2].str() + " " + (*it)[3].str();
        const std::regex number(R"([-0-9.e+]+)");
        for (auto n = std::sregex_iterator(numbers.begin(), numbers.end(), number); n != std::sregex_iterator(); ++n)
            values.push_back(std::stod(n->str()));
        bones.push_back(values);
    }
    return bones;
}

std::vector<std::vector<double>> Play(const char* speed, const char* frames, std::string* log)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"bonepass", dir / "pc", speed});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    const kvntest::SKitPlay play{
        {{"KELVANE_DUMP_OBJECTS", "1"}}, {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER"}, 120};
    kvntest::SProcessResult r =
        kvntest::PlayKitScene(dir, dir / "pc", "BonePassScene/BonePassScene",
                              {"--deterministic", "--frames", frames, "--width", "320", "--height", "240"}, play);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    *log = r.err;
    return DancerBones(r.err);
}

TEST(BonePassPlay, TheDrawnBonesOfAFrameDoNotDependOnTheFramesBefore)
{
    std::string longLog, shortLog, slowLog;
    const std::vector<std::vector<double>> longRun = Play("0.8", "29", &longLog);
    const std::vector<std::vector<double>> shortRun = Play("4.8", "4", &shortLog);
    const std::vector<std::vector<double>> slowRun = Play("0.8", "4", &slowLog);
    ASSERT_EQ(longRun.size(), 21u) << longLog;
    ASSERT_EQ(shortRun.size(), 21u) << shortLog;
    ASSERT_EQ(slowRun.size(), 21u) << slowLog;
    double moved = 0.0;
    for (size_t b = 0; b < longRun.size(); ++b) {
        ASSERT_EQ(longRun[b].size(), 12u) << b;
        ASSERT_EQ(shortRun[b].size(), 12u) << b;
        for (size_t k = 0; k < 12; ++k) {
            EXPECT_NEAR(longRun[b][k], shortRun[b][k], k < 9 ? 1e-4 : 1e-3) << "bone " << b << " float " << k;
            moved = std::max(moved, std::abs(longRun[b][k] - slowRun[b][k]));
        }
    }
    EXPECT_GT(moved, 0.05) << "the animation moves the bones";
    // Bone 0 is the body's own frame; the root stands where the state puts the pelvis, not at
    // its bind place.
    EXPECT_EQ(longRun[0], (std::vector<double>{0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_GT(std::abs(longRun[1][10] - 95.0), 1.0) << longLog;
}

}  // namespace bonepassplaytest
