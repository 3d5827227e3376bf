// The kit's M05 variant (tests/fixtures/scenekit/missionlevel_m05.py) played by the whole program,
// undrawn: the module attaches as native code beside the game's "LevelControlM05" on one box. The
// player's walk into a box kills the witness and one of three house guards standing round him
// (the other two, watching the clown until then, find both bodies and report each once between
// them, and are counted as suspicious while they see him take the items through the doorway),
// asks the game's level control for backup at once (which calls for support through the level
// control, on to the backup controller), rings the phone and sets the barbecue on fire; he takes
// the panties' fluid, both barbecue fluids and the objective item, rigs the panties and the
// barbecue and walks into the exit zone. The sniffing agent sniffs the rigged panties on his next
// errand and is dizzy 15 s later; the clown lets his balloons fly in turn; the player's step back
// out of the dog's chase zone sends it to its nearer chase point, where it chases and calls its
// handler, who calms it. The backup arrives 10, 13 and 23 s after the call: the two cars drive
// their paths, and the agent riding in each gets out where it stops and runs to his post. Two
// runs' script traces (runs, messages, calls) are the same, and their condensed form equals the
// golden tests/fixtures/scenekit/missionm05.trace (written anew with KELVANE_UPDATE_TRACE=1).
// Saved mid-chase, the run restores, saves again alike at the load, and goes on as the unsaved
// run does.
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::CountOf;
using kvntest::MessageFrames;

constexpr int kFrames = 2400;

// The level control's runs between the first line holding `from` and the first after it holding
// `to` (with `later`, the second such line).
int Between(const std::string& log, const std::string& from, const std::string& to, bool later = false)
{
    std::istringstream in(log);
    int runs = 0, seen = 0;
    bool counting = false;
    for (std::string line; std::getline(in, line);) {
        if (!counting && line.find(from) != std::string::npos) {
            counting = true;
            continue;
        }
        if (counting && line.find(to) != std::string::npos && (!later || ++seen == 1))
            return runs;
        if (counting && line.rfind("script run ", 0) == 0 && line.find("M05_M05_Levelcontrol") != std::string::npos)
            ++runs;
    }
    return -1;
}

// The first frame of a traced message, -1 when it never came.
int FirstFrame(const std::string& log, const std::string& what)
{
    const std::vector<int> frames = MessageFrames(log, what);
    return frames.empty() ? -1 : frames[0];
}

// The first hex word of each traced message `what`'s payload, in order.
std::vector<std::string> FirstWords(const std::string& log, const std::string& what)
{
    std::vector<std::string> words;
    const std::regex line("script message: frame [0-9]+ " + what + " [0-9]+ bytes ([0-9a-f]{8})");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        words.push_back((*it)[1].str());
    return words;
}

// The log without the lines no check reads (the script runs but the level control's, the clock,
// random and elevator queries): the checks' expressions over the whole log are slow.
std::string Lean(const std::string& log)
{
    std::istringstream in(log);
    std::string out;
    out.reserve(log.size() / 3);
    for (std::string line; std::getline(in, line);) {
        const bool run = line.rfind("script run ", 0) == 0 || line.rfind("script ran ", 0) == 0;
        if ((run && line.find("M05_M05_Levelcontrol") == std::string::npos) ||
            (line.rfind("script call ", 0) == 0 &&
             (line.find(" Engine__Gettime ") != std::string::npos || line.find(" Engine__Random ") != std::string::npos ||
              line.find(" Ztk3Actor__Isenteringorleavingelevator ") != std::string::npos)))
            continue;
        out += line;
        out += '\n';
    }
    return out;
}

// The frames (of the last traced message before each) of the log lines holding `key` and
// matching `pattern` (the key tested first: an expression over every line is slow).
std::vector<int> CallFrames(const std::string& log, const std::string& key, const std::string& pattern)
{
    static const std::string head = "script message: frame ";
    const std::regex line(pattern);
    std::istringstream in(log);
    std::vector<int> frames;
    int frame = 0;
    for (std::string text; std::getline(in, text);) {
        if (text.rfind(head, 0) == 0)
            frame = std::stoi(text.substr(head.size()));
        else if (text.find(key) != std::string::npos && std::regex_search(text, line))
            frames.push_back(frame);
    }
    return frames;
}

// A car driven along its path, and its agent: he gets out once it stops, runs to his post and
// stands alert there (the alert stand started as the run ends), where the run leaves him.
void ExpectRideAndRunToPost(const std::string& log, const std::string& car, const std::string& agent,
                            const std::string& post)
{
    const int starts = FirstFrame(log, car + " car_follow_path"), stops = FirstFrame(log, car + " pathfinished");
    const int sets = FirstFrame(log, agent + " pathrequest"), arrives = FirstFrame(log, agent + " pathfinished");
    ASSERT_GT(starts, 0) << car;
    EXPECT_GT(stops, starts) << car;
    EXPECT_GE(sets, stops) << agent << " left his car before it stopped";
    EXPECT_GT(arrives, sets) << agent;
    EXPECT_EQ(MessageFrames(log, agent + " pathrequest").size(), 1u) << agent;
    EXPECT_NE(log.find("objects at end:     " + agent + " ZTK3Actor (0, 0, 0) world " + post), std::string::npos)
        << agent << " is not at his post at the end";
}

// The geom ids of the dead bodies the house guards and the handler registered, in order.
std::vector<std::string> RegisteredBodies(const std::string& log)
{
    std::vector<std::string> bodies;
    const std::regex line("script call ([0-9a-f]+) Ztk3Actor__Registerdeadbody [0-9a-f]+ ([0-9a-f]+) M05_M05_(Dog)?[Gg]uard");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        bodies.push_back((*it)[2].str());
    return bodies;
}

// The witness and the killed house guard seen dead by both other house guards; the library's
// report runs for every finder each time he finds a body (the handler finds them too), but the
// level control hears of each body once (0x8c7).
void ExpectEachBodyReportedOnce(const std::string& log)
{
    const int killed = FirstFrame(log, "HouseGuard3 actordead");
    ASSERT_GT(killed, 0);
    const std::vector<std::string> registered = RegisteredBodies(log);
    const std::set<std::string> bodies(registered.begin(), registered.end());
    ASSERT_EQ(bodies.size(), 2u) << "two bodies";
    EXPECT_GT(registered.size(), bodies.size()) << "a body found again is reported by the library again";
    for (const std::string& finder : {"HouseGuard1", "HouseGuard2"})
        for (const std::string& body : bodies)
            EXPECT_GE(CountOf(log, finder + " objectvisible 12 bytes " + body + "000000"), 1u) << finder << " " << body;
    const std::vector<int> found = MessageFrames(log, "Control m05_adddeadbodyfound");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_GT(found[0], killed);
    EXPECT_EQ(MessageFrames(log, "Control m05_immediatebackup").size(), 1u) << "no body is a key person's";
    EXPECT_EQ(kvntest::LogLines(log, "script sf [0-9a-f]+ SendCommand [0-9a-f]+08c7 ").size(), 2u);
}

// The guards' alarm counts as the level control gets them (suspicious, threatening): never
// given back more often than added, never more than the three living guards (the two house
// guards and the handler) counted at once, at least two at a time, and all given back by the
// run's end, where nobody is alarmed.
void ExpectAlarmCountsInPairs(const std::string& log)
{
    const std::regex line("script message: frame [0-9]+ Control m05_(add|dec)(suspicious|threatening)guard ");
    std::map<std::string, int> held, most;
    size_t adds = 0;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
        const bool add = (*it)[1] == "add";
        int& count = held[(*it)[2].str()];
        count += add ? 1 : -1;
        adds += add ? 1 : 0;
        EXPECT_GE(count, 0) << (*it)[0];
        EXPECT_LE(count, 3) << (*it)[0];
        most[(*it)[2].str()] = std::max(most[(*it)[2].str()], count);
    }
    EXPECT_GE(adds, 2u);
    EXPECT_GE(most["suspicious"], 2);
    for (const auto& [kind, count] : held)
        EXPECT_EQ(count, 0) << kind << " still counted at the end";
}

// The dog told the player is in its chase zone and then that he left it: it stops, measures his
// distance to each of its chase points (the list's count read, both entries' distances) and runs
// to one of them (its path asked for the frame after), then starts its chase from there once that
// path ends; the handler walks between his two patrol points all along.
void ExpectDogRunsToAChasePointAndTheHandlerPatrols(const std::string& log)
{
    const int entered = FirstFrame(log, "Dog checkinsideenter"), left = FirstFrame(log, "Dog checkinsideleave");
    ASSERT_GT(entered, 0);
    ASSERT_GT(left, entered);
    const size_t at = log.find("script message: frame " + std::to_string(left) + " Dog checkinsideleave");
    const size_t asked = log.find("Dog pathrequest", at);
    ASSERT_NE(asked, std::string::npos);
    const std::string choice = log.substr(at, asked - at);
    EXPECT_EQ(kvntest::LogLines(choice, "Zlist__Getcount [0-9a-f]+ M05_M05_Dog").size(), 1u) << choice;
    EXPECT_EQ(kvntest::LogLines(choice, "Scene__Getdistancebetweenobjects [0-9a-f]+ [0-9a-f]+ M05_M05_Dog").size(), 2u);
    EXPECT_EQ(kvntest::LogLines(choice, "Zactor__Movetolocationq [0-9a-f]+ [0-9a-f]+ .* M05_M05_Dog").size(), 1u);
    const std::vector<int> requests = MessageFrames(log, "Dog pathrequest"), ends = MessageFrames(log, "Dog pathfinished");
    const auto next = std::upper_bound(requests.begin(), requests.end(), left);
    ASSERT_NE(next, requests.end());
    EXPECT_EQ(*next, left + 1);
    const auto reached = std::upper_bound(ends.begin(), ends.end(), *next);
    ASSERT_NE(reached, ends.end());
    // From there, the player within 300, it barks in place and calls its handler at once, once
    // (0x8ce): he sets off to look for it (his stop -100),
    // sees the player on the way, not trespassing, so runs to the dog (his stop -150) and calms
    // it (0xa39 to the dog, once).
    const std::vector<int> called = CallFrames(log, "08ce ", "SendScriptCommand [0-9a-f]+08ce ");
    ASSERT_EQ(called.size(), 1u);
    EXPECT_GE(called[0], *reached);
    EXPECT_LE(called[0] - *reached, 2);
    const std::vector<int> looking = CallFrames(log, " -100 M05_M05_Dogguard", "Zactor__Setstopdistance [0-9a-f]+ -100 M05_M05_Dogguard");
    const std::vector<int> running = CallFrames(log, " -150 M05_M05_Dogguard", "Zactor__Setstopdistance [0-9a-f]+ -150 M05_M05_Dogguard");
    const std::vector<int> calmed = CallFrames(log, "0a39 ", "SendScriptCommand [0-9a-f]+0a39 ");
    ASSERT_EQ(looking.size(), 1u);
    EXPECT_LE(looking[0] - called[0], 2);
    ASSERT_FALSE(running.empty());
    const auto ran = std::upper_bound(running.begin(), running.end(), looking[0]);
    ASSERT_NE(ran, running.end());
    ASSERT_EQ(calmed.size(), 1u);
    EXPECT_GT(calmed[0], *ran);
    EXPECT_TRUE(CallFrames(log, "0a38 ", "SendScriptCommand [0-9a-f]+0a38 ").empty()) << "no attack order";
    EXPECT_GE(MessageFrames(log, "Handler pathfinished").size(), 10u);
}

// The panties rigged: the box on the sidestep tells the level control with the panties' fluid
// held, which pours it (its first m05_pourfluid) and tells the sniffing agent (0xa27). At his
// lane's notice point he fetches the panties (stop -40) and sniffs them: the first sniff after the
// rigging starts the infection countdown, and he is dizzy (0x853 to himself) 15 s later, when
// he drops the panties he holds; until then each lap sends him on the errand again.
void ExpectPantiesRiggedAndSniffed(const std::string& log, int fluidTaken)
{
    const int rigged = FirstFrame(log, "Control m05_pantiesrigged");
    ASSERT_GT(rigged, fluidTaken);
    EXPECT_EQ(FirstFrame(log, "Control m05_pourfluid"), rigged);
    EXPECT_EQ(MessageFrames(log, "PantiesAction actionhide"), (std::vector<int>{1, rigged}));
    EXPECT_EQ(CallFrames(log, "0a27 ", "script sf 0 SendScriptCommand [0-9a-f]+0a27 ").size(), 1u);
    const std::vector<int> errands = CallFrames(log, " -40 M05_M05_Sniffingfbi", "Zactor__Setstopdistance [0-9a-f]+ -40 M05_M05_Sniffingfbi");
    const std::vector<int> dizzy = CallFrames(log, "0853 ", "script sf [0-9a-f]+ SendScriptCommand [0-9a-f]+0853 ");
    ASSERT_EQ(dizzy.size(), 1u);
    const auto first = std::upper_bound(errands.begin(), errands.end(), rigged);
    ASSERT_NE(first, errands.end());
    EXPECT_NEAR(dizzy[0] - *first, 915, 20) << "the countdown's 15 s after the walk to the panties and the sniff";
    const std::vector<int> dropped = CallFrames(log, "Sliplefthanditem", "Item__Sliplefthanditem [0-9a-f]+ M05_M05_Sniffingfbi");
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_NEAR(dropped[0], dizzy[0], 1);
}

// The clown's circuit: a balloon let fly at his first stop, the list's second first, then its
// third a circuit later; his word to the two house guards (0xa34 to each) on his way round; the
// guards watch him; after he sees a body, nothing more.
void ExpectTheClownsCircuit(const std::string& log)
{
    const std::vector<int> second = MessageFrames(log, "Balloon2 objectmoveractivate");
    const std::vector<int> third = MessageFrames(log, "Balloon3 objectmoveractivate");
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(third.size(), 1u);
    EXPECT_GT(third[0] - second[0], 300);
    const std::vector<std::string> told = kvntest::LogLines(log, "SendScriptCommand [0-9a-f]+0a34 ");
    const std::vector<int> toldAt = CallFrames(log, "0a34 ", "SendScriptCommand [0-9a-f]+0a34 ");
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(told.size() % 2, 0u);
    // Once he sees a body (the killed guard's), he mourns for good: no word to the guards and no
    // balloon after.
    int mourning = -1;
    for (const std::string& body : FirstWords(log, "Control characterkilled")) {
        const std::vector<int> seen = MessageFrames(log, "Clown objectvisible 12 bytes " + body + "0000000000000000");
        if (!seen.empty() && (mourning < 0 || seen[0] < mourning))
            mourning = seen[0];
    }
    ASSERT_GT(mourning, third[0]);
    EXPECT_LT(toldAt.back(), mourning);
    EXPECT_TRUE(MessageFrames(log, "Balloon1 objectmoveractivate").empty());
    // The first word comes before the kill: each guard, calm, watches him (stands relaxed at
    // once) until the bodies fall, when his watch ends (its upper-body animation stopped).
    const int killed = FirstFrame(log, "HouseGuard3 actordead");
    ASSERT_LT(toldAt[1], killed);
    for (size_t i = 0; i < 2; ++i) {
        const std::string guard = told[i].substr(std::string("SendScriptCommand ").size(),
                                                 told[i].size() - std::string("SendScriptCommand ").size() - 5);
        const std::vector<int> stands = CallFrames(log, "Zlink__Playanimsegment " + guard + " ",
                                                   "Zlink__Playanimsegment " + guard + " [0-9a-f]+ 5 0 -1 1 M05_M05_Guard");
        const std::vector<int> stops = CallFrames(log, "Ztk3Actor__Stopscriptubanimplay " + guard + " ",
                                                  "Ztk3Actor__Stopscriptubanimplay " + guard + " M05_M05_Guard");
        const auto stood = std::upper_bound(stands.begin(), stands.end(), toldAt[i] - 1);
        ASSERT_NE(stood, stands.end()) << guard;
        EXPECT_LE(*stood - toldAt[i], 3) << guard;
        const auto ended = std::upper_bound(stops.begin(), stops.end(), *stood);
        ASSERT_NE(ended, stops.end()) << guard;
        EXPECT_GE(*ended, killed) << guard;
        EXPECT_LE(*ended, killed + 3) << guard << ": his watch ends when he sees the bodies fall";
    }
}

TEST(M05KitPlay, TheWitnessDiesTheItemsAreTakenTheBackupRidesInAndTheTwoRunsEqualTheGolden)
{
    const kvntest::SMissionRun run = kvntest::PlayMissionTwiceAgainstGolden(
        "M05", "missionm05.trace", kFrames,
        {"Control", "BackupController", "Phone", "Bbq", "HeroGroup", "Agent", "BackupCar", "Witness", "HouseGuard", "Dog", "Handler",
         "Clown", "Balloon", "SniffingAgent", "Panties"},
        150);
    const std::string log = Lean(run.log);
    // The box on the walk kills the witness and a house guard: their deaths reach the level
    // control, the witness's completing objective 1.
    const int killed = FirstFrame(log, "Witness actordead");
    ASSERT_GT(killed, 0) << log.substr(0, 4000);
    const std::vector<int> reported = MessageFrames(log, "Control characterkilled");
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported, (std::vector<int>{killed + 1, killed + 1}));
    EXPECT_EQ(FirstWords(log, "Control characterkilled").size(), 2u);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Completeobjective 1 "), 1u);
    // ... and asks for backup at once: the game's level control, its agents awake, calls for
    // support on its own geom in the same frame; the level control passes it on (id 0x8ca).
    EXPECT_EQ(MessageFrames(log, "Control m05_immediatebackup"), MessageFrames(log, "Control m05_callforsupport"));
    ASSERT_EQ(MessageFrames(log, "Control m05_callforsupport").size(), 1u) << log.substr(0, 4000);
    // ... and kills a house guard: the other two see both bodies, and each body is reported to
    // the level control once between them (0x8c7 each time), with the library's report.
    ExpectEachBodyReportedOnce(log);
    // The two guards see the player through the doorway as he takes the items: each is counted
    // once as suspicious while he looks, and given back once he is idle again.
    ExpectAlarmCountsInPairs(log);
    // His step back takes him out of the dog's chase zone.
    ExpectDogRunsToAChasePointAndTheHandlerPatrols(log);
    // The four pick-ups, watched: the panties' fluid shows the panties' prompt, both barbecue
    // fluids the barbecue's, the objective item completes objective 2 and, the witness dead,
    // shows the exit at once.
    const std::vector<int> watched = MessageFrames(log, "Control itemwatch");
    ASSERT_EQ(watched.size(), 4u);
    EXPECT_EQ(MessageFrames(log, "PantiesAction actionshow"), std::vector<int>{watched[0]});
    EXPECT_EQ(MessageFrames(log, "BbqAction actionshow"), (std::vector<int>{watched[1], watched[2]}));
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Completeobjective 2 "), 1u);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Uncompleteobjective"), 0u);
    const std::vector<int> exitShown = MessageFrames(log, "ExitAction actionshow");
    ASSERT_EQ(exitShown.size(), 2u);
    EXPECT_EQ(exitShown[0], watched[3]);
    ExpectPantiesRiggedAndSniffed(log, watched[0]);
    ExpectTheClownsCircuit(log);
    // The barbecue rigged with both fluids held: fluid A poured over the prompt's device, the
    // prompt hidden, the wife told (0xa26); then the exit zone shows the exit again.
    const int rigged = FirstFrame(log, "Control m05_bbqrigged");
    ASSERT_GT(rigged, watched[3]);
    EXPECT_EQ(MessageFrames(log, "Control m05_pourfluid"), (std::vector<int>{FirstFrame(log, "Control m05_pantiesrigged"), rigged}));
    const std::vector<std::string> items = FirstWords(log, "Control itemwatch"), poured = FirstWords(log, "Control m05_pourfluid");
    ASSERT_EQ(items.size(), 4u);
    ASSERT_EQ(poured.size(), 2u);
    EXPECT_EQ(poured[0], items[0]) << "the panties' fluid";
    EXPECT_TRUE(poured[1] == items[1] || poured[1] == items[2]) << poured[1];
    const std::vector<int> bbqHidden = MessageFrames(log, "BbqAction actionhide");
    ASSERT_EQ(bbqHidden.size(), 2u);  // at the start and at the rigging
    EXPECT_EQ(bbqHidden[1], rigged);
    EXPECT_EQ(kvntest::LogLines(log, "script sf [0-9a-f]+ SendScriptCommand [0-9a-f]+0a26 ").size(), 1u);
    const int exitEntered = FirstFrame(log, "Control checkinsideenter");
    ASSERT_GT(exitEntered, rigged);
    EXPECT_EQ(exitShown[1], exitEntered);
    // The arrival: the cars hidden on the map until the call; the gates open (0x82f) and car A
    // starts (0x934) 10 s later with the info line and the camera, car B 3 s after, the gates
    // close (0x82b) 10 s after that and the camera ends.
    const std::string backup = "script sf [0-9a-f]+ Send[A-Za-z]*Command [0-9a-f]+";
    EXPECT_EQ(kvntest::LogLines(log, "script sf [0-9a-f]+ SendScriptCommand [0-9a-f]+08ca ").size(), 1u);
    EXPECT_EQ(kvntest::LogLines(log, backup + "082f ").size(), 2u);
    EXPECT_EQ(kvntest::LogLines(log, backup + "0934 ").size(), 2u);
    EXPECT_EQ(kvntest::LogLines(log, backup + "082b ").size(), 2u);
    EXPECT_EQ(kvntest::LogLines(log, "Silevelcontrol__Showonmap [0-9a-f]+ 0 M05_M05_Backupcontroller").size(), 2u);
    EXPECT_EQ(kvntest::LogLines(log, "Silevelcontrol__Showonmap [0-9a-f]+ 1 M05_M05_Backupcontroller").size(), 2u);
    EXPECT_EQ(CountOf(log, "Tk3Gui__Displaypipinfo p M05_M05_Backupcontroller"), 1u);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Starteventcameralookatgeom"), 1u);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Endeventcamera"), 1u);
    // The level control runs once a frame: its runs between the steps count the frames.
    EXPECT_NEAR(Between(log, "08ca ", "082f "), 600, 6);
    EXPECT_NEAR(Between(log, "082f ", "0934 "), 0, 1);
    EXPECT_NEAR(Between(log, "Tk3Gui__Displaypipinfo p M05_M05_Backupcontroller", "0934 ", true), 180, 3);
    EXPECT_NEAR(Between(log, "082f ", "082b "), 780, 6);
    EXPECT_GE(CountOf(log, "M05_M05_Levelcontrol 538"), static_cast<size_t>(kFrames - 10));
    EXPECT_LE(CountOf(log, "M05_M05_Levelcontrol 538"), static_cast<size_t>(kFrames));
    // Each agent takes his car's seat at the start (the car's script attaches him), rides, gets
    // out at its stop and runs to his post.
    EXPECT_EQ(kvntest::LogLines(log, "Zcar__Attachactortoseat [0-9a-f]+ [0-9a-f]+ 0 M05_M05_Backupguard").size(), 2u);
    EXPECT_EQ(kvntest::LogLines(log, "Zcar__Detachactorfromseat [0-9a-f]+ [0-9a-f]+ 0 M05_M05_Backupguard").size(), 2u);
    ExpectRideAndRunToPost(log, "BackupCarA", "AgentA", "(-215, 0, 955)");
    ExpectRideAndRunToPost(log, "BackupCarB", "AgentB", "(220, 0, 955)");
    // The start's prompts hidden and the fire out at the first frame.
    EXPECT_EQ(MessageFrames(log, "ExitAction actionhide"),
              (std::vector<int>{1, FirstFrame(log, "Control checkinsideleave")}));
    ASSERT_GE(MessageFrames(log, "BurnEffect deactivate").size(), 1u);
    EXPECT_EQ(MessageFrames(log, "BurnEffect deactivate")[0], 1);
    // The walk rings the phone: the witness told once, the first phone's ring started every 3 s
    // (no ring sound starts in the kit, so none ends), and the witness told of the time-out once
    // the rings are out.
    const int ringing = FirstFrame(log, "Phone m05_phonestartringing");
    ASSERT_GT(ringing, 0);
    EXPECT_EQ(kvntest::LogLines(log, "script sf [0-9a-f]+ SendScriptCommand [0-9a-f]+0a1f ").size(), 1u);
    const std::vector<int> timedOut = CallFrames(log, "0a20 ", "script sf [0-9a-f]+ SendScriptCommand [0-9a-f]+0a20 ");
    ASSERT_EQ(timedOut.size(), 1u);
    EXPECT_GT(timedOut[0] - ringing, 1800);
    const size_t rings = kvntest::LogLines(log, "script call [0-9a-f]+ Audio__Playsound3D .*M05_M05_Phonecontroller").size();
    const size_t started = static_cast<size_t>((kFrames - ringing) / 180 + 1);
    EXPECT_GE(rings, 2u * (started - 1));
    EXPECT_LE(rings, 2u * started);
    // ... and sets the barbecue on fire: the game's level control told, the flames 16 s later.
    const std::vector<int> fire = MessageFrames(log, "Control evm05_bbqfire");
    const std::vector<int> flames = MessageFrames(log, "BurnEffect activate");
    ASSERT_EQ(fire.size(), 1u);
    ASSERT_EQ(flames.size(), 1u);
    EXPECT_NEAR(flames[0] - fire[0], 960, 6);
}

// Saved mid-chase (frame 1465: the dog running to its chase point after the player stepped out of
// its zone, before it calls its handler), restored at once and saved again at the load: the second
// image differs from the first only where a restore changes one, and the restored run goes on as
// the unsaved one: the dog calls its handler once, who looks for it and calms it; the gates close
// and the camera ends; the sniffing agent gets dizzy from the rigged panties.
TEST(M05KitPlay, ASaveMidChaseRestoresSavesAgainAlikeAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M05");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M05", kFrames, 1465, &s, "BGALQPS", 150));
    const std::string &before = s.before, &after = s.after;
    EXPECT_GT(FirstFrame(before, "Dog checkinsideleave"), 0);
    EXPECT_TRUE(CallFrames(before, "08ce ", "SendScriptCommand [0-9a-f]+08ce ").empty());
    EXPECT_EQ(CallFrames(after, "08ce ", "SendScriptCommand [0-9a-f]+08ce ").size(), 1u);
    EXPECT_EQ(CallFrames(after, " -100 M05_M05_Dogguard", "Zactor__Setstopdistance [0-9a-f]+ -100 M05_M05_Dogguard").size(), 1u);
    EXPECT_EQ(CallFrames(after, "0a39 ", "SendScriptCommand [0-9a-f]+0a39 ").size(), 1u);
    EXPECT_EQ(CallFrames(after, "0853 ", "script sf [0-9a-f]+ SendScriptCommand [0-9a-f]+0853 ").size(), 1u);
    const std::string send = "script sf [0-9a-f]+ SendCommand [0-9a-f]+";
    EXPECT_EQ(kvntest::LogLines(before, send + "0934 ").size(), 2u);
    EXPECT_EQ(kvntest::LogLines(before, send + "082b ").size(), 0u);
    EXPECT_EQ(kvntest::LogLines(after, send + "082b ").size(), 2u);
    EXPECT_EQ(CountOf(after, "Silevelcontrol__Endeventcamera"), 1u);
}

}  // namespace
