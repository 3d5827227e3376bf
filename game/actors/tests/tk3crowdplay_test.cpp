// Whole-program runs of the kit's CrowdScene with game actors (crowdscene.py game): twenty game
// actors and the three small game objects load, and two deterministic runs of 300 frames end
// with the same object dump and the same trace of script messages.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& err, const char* pattern)
{
    std::vector<std::string> lines;
    const std::regex line(pattern);
    for (auto it = std::sregex_iterator(err.begin(), err.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back(it->str());
    return lines;
}

TEST(TK3CrowdPlay, TwentyGameActorsRunAlike)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"gamecrowd", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"},
                {"SDL_LOGGING", "app=debug"},
                {"KELVANE_DUMP_OBJECTS", "1"},
                {"KELVANE_TRACE_SCRIPT_MESSAGES", "1"}};
    play.timeoutSeconds = 240;
    std::vector<std::string> dumps[2], messages[2];
    std::string last;
    for (int run = 0; run < 2; ++run) {
        kvntest::SProcessResult r = kvntest::PlayKitScene(dir, dir / "pc", "CrowdScene/CrowdScene",
                                                          {"--deterministic", "--frames", "300"}, play);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("engine run ended after 301 frames"), std::string::npos) << r.err;
        dumps[run] = Lines(r.err, "objects at end: [^\n]*");
        messages[run] = Lines(r.err, "script message: [^\n]*");
        ASSERT_FALSE(dumps[run].empty()) << r.err;
        last = r.err;
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_EQ(messages[0], messages[1]);

    // Twenty game actors and the three small objects stayed in the scene.
    EXPECT_EQ(Lines(last, R"(objects at end: +Crowd\d\d ZTK3Actor)").size(), 20u) << last;
    for (const char* object : {"Props ZTK3ActorProperties", "Hat ZTK3AccessoryGeom", "SuitAnim ZTeskerAnim"})
        EXPECT_EQ(Lines(last, (std::string("objects at end: +") + object).c_str()).size(), 1u) << object;

    // Off screen, every actor asks its script for a new priority every 101 console ticks (30 a
    // second), the first time when its drawn counter gets there: at the run's frame rate about
    // 101 x rate / 30 frames apart (the console tick of a frame may slip by one).
    std::set<std::string> askers;
    std::map<std::string, std::vector<int>> frames;
    const std::regex message(R"(script message: frame (\d+) (Crowd\d\d) updatescriptpriority 0 bytes$)");
    for (const std::string& line : messages[0]) {
        std::smatch m;
        if (line.find(" updatescriptpriority ") == std::string::npos)
            continue;
        ASSERT_TRUE(std::regex_match(line, m, message)) << line;
        askers.insert(m[2]);
        frames[m[2]].push_back(std::stoi(m[1]));
    }
    std::smatch rate;
    ASSERT_TRUE(std::regex_search(last, rate, std::regex(R"(frame rate: (\d+) fps)"))) << last;
    const int apart = 101 * std::stoi(rate[1]) / 30;
    EXPECT_GE(askers.size(), 5u);
    for (const auto& [actor, at] : frames) {
        for (size_t k = 1; k < at.size(); ++k) {
            EXPECT_GE(at[k] - at[k - 1], apart - 2) << actor;
            EXPECT_LE(at[k] - at[k - 1], apart + 2) << actor;
        }
    }
}

}  // namespace
