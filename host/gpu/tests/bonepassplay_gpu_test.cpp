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
#include <string>
#include <vector>

namespace bonepassplaytest {

std::vector<std::vector<double>> Play(const char* speed, const char* frames, std::string* log)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult r =
        kvntest::PlayKitDumpingObjects(dir, {"bonepass", speed}, "BonePassScene/BonePassScene", frames);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    *log = r.err;
    return kvntest::DumpedBones(r.err, "Dancer");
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
