// The whole program plays the kit scene "PercepPlay" for 300 deterministic frames: its feeder
// sends the game actor's perception converter forty messages (percepscene.py), and the trace of
// the natives the scripts call, the messages they send and the priorities they set
// (KELVANE_TRACE_SCRIPT_CALLS) is the same in two runs and equals the committed
// tests/fixtures/scenekit/percepplay.trace. The guard's tension raised to 31 lifts a level-0
// sighting to 1; the player, killed by the "forcedie" the feeder sends him, is asked about and no
// later perception is dispatched.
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
        const bool send = line.rfind("script sf ", 0) == 0 &&
                          (line.find(" Send") != std::string::npos || line.find(" SetPriority ") != std::string::npos);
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

// The word after `what` on its first line ("" when there is none).
std::string WordAfter(const std::string& text, const std::string& what)
{
    const size_t at = text.find(what);
    if (at == std::string::npos)
        return "";
    const size_t from = at + what.size();
    return text.substr(from, text.find_first_of(" \n", from) - from);
}

// How many lines holding `first` the next line of which holds `second`.
size_t FollowedBy(const std::string& text, const std::string& first, const std::string& second)
{
    size_t n = 0;
    std::istringstream lines(text);
    bool after = false;
    for (std::string line; std::getline(lines, line);) {
        if (after && line.find(second) != std::string::npos)
            ++n;
        after = line.find(first) != std::string::npos;
    }
    return n;
}

// The text from the line holding `what` (the first at or after `start`) to the start of the
// `sends`-th send after it.
std::string After(const std::string& text, const std::string& what, int sends, size_t start = 0)
{
    size_t from = text.find(what, start);
    if (from == std::string::npos)
        return "";
    size_t to = text.find('\n', from);
    for (int i = 0; i < sends && to != std::string::npos; ++i)
        to = text.find(" SendScriptCommand ", to + 1);
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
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
    const std::string& t = traces[0];
    // The guard is the geom whose converter starts the trace (after the boids' class static
    // asks the level control for the player at attach).
    size_t first = t.find("script call ");
    while (first != std::string::npos && t.compare(t.find(' ', first + 12), 27, " Silevelcontrol__Gettesker ") == 0)
        first = t.find("script call ", first + 1);
    ASSERT_NE(first, std::string::npos) << t;
    const std::string guard = WordAfter(t.substr(first), "script call ");
    ASSERT_FALSE(guard.empty()) << t;
    ASSERT_EQ(WordAfter(t, "Ztk3Actor__Setignoredisguise "), guard);
    // The feeder's forty sends to the guard and the fourteen perceptions the guard sent itself:
    // sightings classified, two lost sources, the decal seen while not blind.
    EXPECT_EQ(Count(t, "SendScriptCommand " + guard), 54u) << t;
    EXPECT_EQ(Count(traces[0], "Ztk3Actor__Setvisionrangesandfovs"), 1u);
    EXPECT_EQ(Count(traces[0], "Pathfinder__Getposaroundpos"), 3u);  // help, impact, shot stored
    // The alarm from a character without a human script, ignored with one line; the guard runs on.
    EXPECT_EQ(Count(traces[0], "Scripts: an alarm heard from geom"), 1u);
    const size_t alarm = traces[0].find("an alarm heard");
    ASSERT_NE(alarm, std::string::npos);
    EXPECT_NE(traces[0].find("Fightcontroller__Updatetargetinfo", alarm), std::string::npos);
    // Tension 31 at level 0: the sighting, lifted to level 1, is stored and dispatched at the
    // priority of level 1 in view; the same sighting at tension 0 stops at the tension.
    const std::string raise = "Ztk3Actor__Increasetension " + guard + " 1 31 ";
    const std::string lifted = After(t, raise, 2);
    EXPECT_NE(lifted.find("Ztk3Actor__Gettension " + guard), std::string::npos) << lifted;
    EXPECT_NE(lifted.find("Zgeom__Isinview " + guard), std::string::npos) << lifted;
    EXPECT_NE(lifted.find("SetPriority 5 "), std::string::npos) << lifted;
    const std::string calm = After(t, "Ztk3Actor__Settension " + guard + " 0 ", 2, t.find(raise));
    const size_t calmSight = calm.find("Ztk3Actor__Gettension " + guard);
    ASSERT_NE(calmSight, std::string::npos) << calm;
    EXPECT_EQ(calm.find("Zactor__Isdead", calmSight), std::string::npos) << calm;
    // The dead player: every road asks about the level control's player, the one the feeder
    // kills with "forcedie" (2148) before the last two messages; until then a road that reaches
    // the question dispatches (the priority asks whether the guard is in view), after it none.
    const std::string hero = WordAfter(t, "Zactor__Isdead ");
    ASSERT_FALSE(hero.empty());
    EXPECT_NE(hero, "0") << "the level control names the player";
    EXPECT_EQ(Count(t, "Zactor__Isdead "), Count(t, "Zactor__Isdead " + hero + " "));
    const size_t death = t.find("SendCommand " + hero + "0864 ");
    ASSERT_NE(death, std::string::npos) << t;
    const std::string alive = t.substr(0, death), dead = t.substr(death);
    EXPECT_GT(FollowedBy(alive, "Zactor__Isdead " + hero + " ", "Zgeom__Isinview " + guard), 10u);
    EXPECT_EQ(Count(dead, "Zactor__Isdead " + hero + " "), 2u) << dead;
    EXPECT_EQ(Count(dead, "Zgeom__Isinview"), 0u) << dead;
    EXPECT_EQ(Count(dead, "SetPriority"), 0u) << dead;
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
