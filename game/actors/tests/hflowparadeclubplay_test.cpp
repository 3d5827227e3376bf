// Whole-program runs of the two special crowds' kit scenes (paradeclubscene.py), without a
// window: two deterministic runs of 300 frames each end with the same object dump. The
// carnival's two floats stay parked on their first corner (no level control lets them move);
// the carnival crowd lies on the ground and holds both floats with their footprints; the dancing
// crowd's three spot lights are carried about by their keyed animations and paint
// part of its light plane (the dump's "light plane lit N of M").
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The end dump of two runs of the scene (asserted alike) and the last run's log.
std::string PlayTwice(const char* kit, const std::string& scene, std::vector<std::string>& dump)
{
    kvntest::TempDir homes[2];
    std::vector<std::string> dumps[2];
    std::string last;
    for (int run = 0; run < 2; ++run) {
        kvntest::SProcessResult r = kvntest::PlayKitDumpingObjects(homes[run], {kit}, scene, "300", false);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        dumps[run] = kvntest::LogLines(r.err, "objects at end: [^\n]*");
        last = r.err;
    }
    EXPECT_FALSE(dumps[0].empty()) << last;
    EXPECT_EQ(dumps[0], dumps[1]);
    dump = dumps[1];
    return last;
}

TEST(HFlowParadeClubPlay, TheCarnivalsFloatsStayParkedAndRunsRepeat)
{
    std::vector<std::string> dump;
    const std::string log = PlayTwice("carnivalparade", "CarnivalParade/CarnivalParade", dump);
    EXPECT_EQ(kvntest::LogLines(log, "objects at end:     FloatA ZMardiGrassFloat \\(0, 0, 0\\)").size(), 1u) << log;
    EXPECT_EQ(kvntest::LogLines(log, "objects at end:     FloatB ZMardiGrassFloat \\(-2000, 0, -1000\\)").size(), 1u)
        << log;
    const auto crowd = kvntest::LogLines(log, "objects at end: crowd Carnival instances [^\n]*");
    ASSERT_EQ(crowd.size(), 1u) << log;
    EXPECT_NE(crowd[0].find("crowd Carnival instances 400 records "), std::string::npos) << crowd[0];
    // The crowd lies on the ground and holds both floats; each footprint is its float's half
    // lengths and 40 on every side, lengthwise along its first leg (A: 150 by 300, B: 100 by 200).
    const auto floats = kvntest::LogLines(log, "objects at end: crowd Carnival float [^\n]*");
    const std::vector<std::string> expected = {"objects at end: crowd Carnival float FloatA footprint 680 by 380",
                                               "objects at end: crowd Carnival float FloatB footprint 480 by 280"};
    EXPECT_EQ(floats, expected) << log;
    EXPECT_TRUE(kvntest::LogLines(log, "crowd: [^\n]*").empty()) << log;
}

TEST(HFlowParadeClubPlay, TheClubsSpotLightsMoveAndRunsRepeat)
{
    std::vector<std::string> dump;
    const std::string log = PlayTwice("clubdance", "ClubDance/ClubDance", dump);
    const auto start = kvntest::LogLines(log, "objects:     Spot[0-9] ZSPOTLIGHT [^\n]*");
    const auto end = kvntest::LogLines(log, "objects at end:     Spot[0-9] ZSPOTLIGHT [^\n]*");
    ASSERT_EQ(start.size(), 3u) << log;
    ASSERT_EQ(end.size(), 3u) << log;
    std::set<std::string> places;
    for (int k = 0; k < 3; ++k) {
        const std::string before = start[k].substr(start[k].find('(')), after = end[k].substr(end[k].find('('));
        EXPECT_NE(after.substr(0, before.size()), before) << "the keys carry " << end[k];
        places.insert(after);
    }
    EXPECT_EQ(places.size(), 3u) << "each light about its own place";
    EXPECT_EQ(kvntest::LogLines(log, "object events at end: Spot[0-9] MatPosAnim").size(), 3u) << log;
    const auto crowd = kvntest::LogLines(log, "objects at end: crowd [^\n]*");
    ASSERT_EQ(crowd.size(), 1u) << log;
    EXPECT_NE(crowd[0].find("crowd Dancers instances 200 records "), std::string::npos) << crowd[0];
    // Its light plane is painted from the three beams: a part of the floor lit, not all of it.
    const auto plane = kvntest::LogLines(log, "light plane lit [0-9]+ of 400");
    ASSERT_EQ(plane.size(), 1u) << crowd[0];
    const int lit = std::stoi(plane[0].substr(std::string("light plane lit ").size()));
    EXPECT_GT(lit, 0) << crowd[0];
    EXPECT_LT(lit, 400) << crowd[0];
}

}  // namespace
