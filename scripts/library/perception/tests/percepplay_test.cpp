// The whole program plays the kit scene "PercepPlay" for 300 deterministic frames: its feeder
// sends the guard's perception converter forty messages (percepscene.py), and the trace of the
// natives the scripts call and the messages they send (KELVANE_TRACE_SCRIPT_CALLS) is the same in
// two runs and equals the committed tests/fixtures/scenekit/percepplay.trace.
//
// To write the trace anew after a deliberate change of behaviour, run this test with
// KELVANE_UPDATE_TRACE=1; it then writes the file in the source tree instead of comparing.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The native calls, the sends and the alarm line of a run's log, in order.
std::string Trace(const std::string& log)
{
    std::string out;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const bool send = line.rfind("script sf ", 0) == 0 && line.find(" Send") != std::string::npos;
        if (line.rfind("script call ", 0) == 0 || send || line.rfind("ERROR: Scripts: an alarm", 0) == 0)
            out += line + "\n";
    }
    return out;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(PercepPlay, FortyMessagesTakeTheSameRoadInTwoRunsAndMatchTheTrace)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"perception", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"KELVANE_TRACE_SCRIPT_CALLS", "1"}};
    std::string traces[2];
    for (std::string& trace : traces) {
        kvntest::SProcessResult r = kvntest::PlayKitScene(dir, dir / "pc", "PercepPlay/PercepPlay",
                                                          {"--deterministic", "--frames", "300"}, play);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        trace = Trace(r.err);
    }
    EXPECT_EQ(traces[0], traces[1]);
    // The feeder's forty sends to the guard (ref 3) and the fourteen perceptions the guard sent
    // itself: sightings classified, two lost sources, the decal seen while not blind.
    EXPECT_EQ(Count(traces[0], "SendScriptCommand 3"), 54u) << traces[0];
    EXPECT_EQ(Count(traces[0], "Ztk3Actor__Setvisionrangesandfovs"), 1u);
    EXPECT_EQ(Count(traces[0], "Pathfinder__Getposaroundpos"), 3u);  // help, impact, shot stored
    // The alarm from a character without a human script, ignored with one line; the guard runs on.
    EXPECT_EQ(Count(traces[0], "Scripts: an alarm heard from geom"), 1u);
    const size_t alarm = traces[0].find("an alarm heard");
    ASSERT_NE(alarm, std::string::npos);
    EXPECT_NE(traces[0].find("Fightcontroller__Updatetargetinfo", alarm), std::string::npos);
    const std::string path = kvntest::FixturePath("scenekit/percepplay.trace");
    if (const char* update = std::getenv("KELVANE_UPDATE_TRACE"); update && *update == '1') {
        ASSERT_TRUE(kvntest::WriteFile(path, traces[0]));
        return;
    }
    std::string golden;
    ASSERT_TRUE(kvntest::ReadFile(path, &golden)) << path;
    EXPECT_EQ(traces[0], golden);
}

}  // namespace
