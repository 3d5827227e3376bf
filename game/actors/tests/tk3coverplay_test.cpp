// The whole program on the kit's CoverScene as a level carries it (kitinstall.py covers): its
// "CoverList" routine turns the markers into the covers of the scene's model of the finder's
// rules and hides them, and two deterministic runs of 60 frames end on the same object dump.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(TK3CoverPlay, MarkersBecomeTheModelsCoversAndTwoRunsEndAlike)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"covers", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::string table;
    ASSERT_TRUE(kvntest::ReadFile(dir / "pc/cover.txt", &table));
    std::map<std::string, std::array<int, 4>> want;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind, name;
        std::array<int, 4> c{};
        if (words >> kind >> name >> c[0] >> c[1] >> c[2] >> c[3] && kind == "covers")
            want[name] = c;
    }
    ASSERT_EQ(want.count("total"), 1u);

    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"},
                {"SDL_LOGGING", "app=debug"},
                {"KELVANE_DUMP_OBJECTS", "1"},
                {"KELVANE_TRACE_COVERS", "1"}};
    play.timeoutSeconds = 120;
    std::vector<std::string> dumps[2], covers[2];
    for (int run = 0; run < 2; ++run) {
        const kvntest::SProcessResult r = kvntest::PlayKitScene(dir, dir / "pc", "CoverScene/CoverScene",
                                                                {"--deterministic", "--frames", "60"}, play);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("engine run ended after 61 frames"), std::string::npos) << r.err;
        dumps[run] = kvntest::LogLines(r.err, "object(s| events) at end: [^\n]*");
        covers[run] = kvntest::LogLines(r.err, "cover (finder|list): [^\n]*");
        ASSERT_FALSE(dumps[run].empty()) << r.err;
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_EQ(covers[0], covers[1]);

    // Every marker that made covers is hidden with its count, and so is every single-marker
    // corner; the crowded column is left out; the list holds the model's covers by kind.
    std::vector<std::string> expect;
    for (const auto& [name, c] : want) {
        const int n = c[0] + c[1] + c[2] + c[3];
        if (name != "total" && (n > 0 || name.find("Cover_Corner") == 0))
            expect.push_back("cover finder: " + name + " hidden, " + std::to_string(n) + " covers");
    }
    std::vector<std::string> hidden;
    for (const std::string& line : covers[0])
        if (line.find(" hidden, ") != std::string::npos)
            hidden.push_back(line);
    std::sort(hidden.begin(), hidden.end());
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(hidden, expect);
    const std::array<int, 4>& t = want["total"];
    const std::string list = "cover list: " + std::to_string(t[0] + t[1] + t[2] + t[3]) + " covers: " +
                             std::to_string(t[0]) + " corners, " + std::to_string(t[1]) + " columns, " +
                             std::to_string(t[2]) + " points, " + std::to_string(t[3]) + " low covers";
    EXPECT_EQ(std::count(covers[0].begin(), covers[0].end(), list), 1) << list;
    int crowded = 0;
    for (const std::string& line : covers[0])
        crowded += line.find("column CoverCylinder_Crowded") != std::string::npos;
    EXPECT_EQ(crowded, 1);
    EXPECT_EQ(std::count(dumps[0].begin(), dumps[0].end(), "object events at end: Covers CoverList"), 1)
        << "the list lives on";
}

}  // namespace
