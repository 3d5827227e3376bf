// Whole program runs of the kit's CrowdScene: twenty actors with a boned model on a floor over a
// navigation grid stay in the scene and two deterministic runs of 300 frames end with the same
// dump.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

struct SPlace {
    float x = 0, y = 0, z = 0;
};

std::vector<std::string> Lines(const std::string& err, const char* pattern)
{
    std::vector<std::string> lines;
    const std::regex line(pattern);
    for (auto it = std::sregex_iterator(err.begin(), err.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back(it->str());
    return lines;
}

// Actor name -> world position from the end dump's lines "CrowdNN ZActor (...) world (x, y, z)".
std::map<std::string, SPlace> EndPlaces(const std::vector<std::string>& dump)
{
    std::map<std::string, SPlace> places;
    const std::regex actor(R"((Crowd\d\d) ZActor \([^)]*\) world \(([-0-9.e+]+), ([-0-9.e+]+), ([-0-9.e+]+)\))");
    std::smatch m;
    for (const std::string& line : dump)
        if (std::regex_search(line, m, actor))
            places[m[1]] = {std::stof(m[2]), std::stof(m[3]), std::stof(m[4])};
    return places;
}

TEST(CrowdPlay, TwentyActorsStayAndRunAlike)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"crowd", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}, {"KELVANE_DUMP_OBJECTS", "1"}};
    play.timeoutSeconds = 240;
    std::vector<std::string> dumps[2];
    std::string last;
    for (auto& dump : dumps) {
        kvntest::SProcessResult r = kvntest::PlayKitScene(dir, dir / "pc", "CrowdScene/CrowdScene",
                                                          {"--deterministic", "--frames", "300"}, play);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("engine run ended after 301 frames"), std::string::npos) << r.err;
        dump = Lines(r.err, "objects at end: [^\n]*");
        ASSERT_FALSE(dump.empty()) << r.err;
        last = r.err;
    }
    EXPECT_EQ(dumps[0], dumps[1]);

    // Every actor kept its model and stayed in the scene.
    const std::map<std::string, SPlace> end = EndPlaces(dumps[0]);
    ASSERT_EQ(end.size(), 20u) << last;

    // Each actor began where the kit put it (its group took the place at class init) and ends on
    // the floor, inside the navigation grid.
    for (const auto& [name, at] : end) {
        const std::regex group("objects: +" + name + R"(Group ZGROUP \(([-0-9.e+]+), ([-0-9.e+]+), ([-0-9.e+]+)\))");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(last, m, group)) << name;
        EXPECT_EQ(std::stof(m[2]), 0.0f) << name;
        EXPECT_NEAR(at.y, 0.0f, 1e-3f) << name;
        EXPECT_TRUE(at.x >= 0.0f && at.x <= 800.0f && at.z >= 0.0f && at.z <= 600.0f) << name;
    }
}

}  // namespace
