// Whole-program runs of the kit's SwingScene under Xvfb: a boned lamp whose chain a dynamics
// extension swings. Its chain starts level along +x and falls; the draw database's bone pass
// steps the extension once a frame and writes its particles into the drawn bones. Two runs of
// the same length end on the same bones; a run twice as long ends elsewhere, still swinging.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace swingplaytest {

std::vector<std::vector<double>> Play(const char* frames, std::string* log)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult r = kvntest::PlayKitDumpingObjects(dir, {"swing"}, "SwingScene/SwingScene", frames);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    *log = r.err;
    return kvntest::DumpedBones(r.err, "Lamp");
}

double Distance(const std::vector<double>& a, const std::vector<double>& b)
{
    return std::sqrt((a[9] - b[9]) * (a[9] - b[9]) + (a[10] - b[10]) * (a[10] - b[10]) + (a[11] - b[11]) * (a[11] - b[11]));
}

TEST(SwingPlay, TheDynamicsExtensionSwingsTheLampsBonesTheSameWayEachRun)
{
    std::string firstLog, againLog, longerLog;
    const std::vector<std::vector<double>> first = Play("20", &firstLog);
    const std::vector<std::vector<double>> again = Play("20", &againLog);
    const std::vector<std::vector<double>> longer = Play("40", &longerLog);
    ASSERT_EQ(first.size(), 4u) << firstLog;
    ASSERT_EQ(again.size(), 4u) << againLog;
    ASSERT_EQ(longer.size(), 4u) << longerLog;
    EXPECT_EQ(first, again) << "two deterministic runs";
    // Bone 0 is the lamp's own frame; bones 1 to 3 are the chain's particles, about a link
    // (10) apart, fallen from level (bone 3 started at (30, 0, 0)) and off the bind pose that
    // hangs straight down (bone 3 at (0, -30, 0)).
    EXPECT_EQ(first[0], (std::vector<double>{0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0}));
    for (size_t b = 1; b < first.size(); ++b) {
        ASSERT_EQ(first[b].size(), 12u) << b;
        const double link = Distance(first[b], first[b - 1]);
        EXPECT_GT(link, 9.0) << "bone " << b;
        EXPECT_LT(link, 11.5) << "bone " << b;
    }
    EXPECT_LT(first[3][10], -15.0) << "the chain fell";
    EXPECT_GT(Distance(first[3], std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, -30, 0}), 1.0) << "off the bind pose";
    EXPECT_GT(Distance(first[3], longer[3]), 1.0) << "still swinging between frames 20 and 40";
}

}  // namespace swingplaytest
