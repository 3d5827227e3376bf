// The kit's M09 variant (tests/fixtures/scenekit/missionlevel_m09.py: the game's M09 level control
// and the module's on the box "Control", the wedding bell with its list of four guests, the groom,
// the bride and the priest answering each speech two seconds later) played by the whole program,
// undrawn, with the player walking on the kit's input script into the ceremony zone, whose entry
// also brings the three arrivals and rings the bell, past the two estate guards and into the dog's
// zone; behind the wall the garbage waiter carries his bag round and the drunk guest is sick and
// passes out in the Store: the module attaches as native code; two runs' script traces are the
// same, and their condensed form equals the golden
// tests/fixtures/scenekit/missionm09.trace (written anew with KELVANE_UPDATE_TRACE=1).
#include "tests/support/kitmission.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::CountOf;
using kvntest::MessageFrames;

// The variant's runs last the input script's 2,400 frames: the walk takes the player into the
// zone between 2 s (frame 120) and 3 s (frame 180); the bell rings 10 s after it, the
// ceremony's seven speeches, two seconds each, end by frame 1,100, and the bell ends the
// fireworks 10 s after the kiss. A frame is 17 ticks, so a wait of s seconds takes
// ceil(s * 1024 / 17) frames, one more when a state change starts it.
constexpr int kFrames = 2400, kWalkFrom = 120, kWalkTo = 180;
// Inside the fourth speech (the bride's): the ceremony's step is 4, the drunk is in his second
// sick cycle (five of his six bursts given) and the waiter carries his third bag to the container.
constexpr int kStepFourSave = 650;
// The drunk's bursts: three a sick cycle, two cycles.
constexpr size_t kBursts = 6;

struct SSpeech {
    int frame;
    std::string speaker, step;
};

// The level control's speeches in order: frame, speaker and the step's byte.
std::vector<SSpeech> Speeches(const std::string& log)
{
    static const std::string head = "script message: frame ", what = " m09_ceremonyspeech 4 bytes ";
    std::vector<SSpeech> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(what);
        if (line.rfind(head, 0) != 0 || at == std::string::npos)
            continue;
        const size_t space = line.find(' ', head.size());
        out.push_back({std::stoi(line.substr(head.size(), space - head.size())),
                       line.substr(space + 1, at - space - 1), line.substr(at + what.size(), 2)});
    }
    return out;
}

std::string Speakers(const std::vector<SSpeech>& speeches)
{
    std::string out;
    for (const SSpeech& s : speeches)
        out += s.speaker.substr(0, 1) + s.step;
    return out;
}

// The end dump's world position of an actor: "(x, y, z)" after "world".
std::string EndPlace(const std::string& log, const std::string& actor)
{
    const std::string key = actor + " ZTK3Actor ";
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("objects at end:", 0) == 0 && line.find(" " + key) != std::string::npos)
            return line.substr(line.find("world ") + 6);
    return "";
}

// The ref a class's script runs on, as its first call's context in the trace ("" without one).
std::string ScriptRef(const std::string& log, const std::string& cls)
{
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("script call ", 0) == 0 && line.size() > cls.size() &&
            line.compare(line.size() - cls.size() - 1, std::string::npos, " " + cls) == 0)
            return line.substr(12, line.find(' ', 12) - 12);
    return "";
}

// The frames of the calls of `native` by the script on `ref` ("script call REF NATIVE ...").
std::vector<int> CallFrames(const std::string& log, const std::string& ref, const std::string& native)
{
    static const std::string head = "script message: frame ";
    const std::string call = "script call " + ref + " " + native + " ";
    std::vector<int> out;
    int frame = 0;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(head, 0) == 0)
            frame = std::stoi(line.substr(head.size()));
        else if (line.rfind(call, 0) == 0)
            out.push_back(frame);
    }
    return out;
}

size_t Between(const std::vector<int>& frames, int from, int to)
{
    size_t n = 0;
    for (int f : frames)
        n += f > from && f < to ? 1 : 0;
    return n;
}

TEST(MissionKitPlayM09, TheWeddingRunsTheSameTwiceAndEqualsItsGolden)
{
    const kvntest::SMissionRun run = kvntest::PlayMissionTwiceAgainstGolden(
        "M09", "missionm09.trace", kFrames,
        {"Control", "WeddingBell", "HeroGroup", "Groom", "Bride", "Priest", "Guest", "Guard", "Dog", "Waiter",
         "Drunk", "Garbage", "SmokeSpot"});
    const std::string& log = run.log;
    // The two targets registered, the bride's objective fulfilled, both exit actions hidden.
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Settargetnum"), 2u);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Completeobjectivenotickoffmark"), 1u);
    // The walk into the ceremony zone: one entry, within the walk, and with it the three arrivals.
    const std::vector<int> entered = MessageFrames(log, "Control checkinsideenter");
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_GT(entered[0], kWalkFrom);
    EXPECT_LE(entered[0], kWalkTo);
    for (const char* arrival : {"m09_crapganggroomarrived", "m09_blackwiddowarrived", "m09_priestarrived"})
        EXPECT_EQ(MessageFrames(log, std::string("Control ") + arrival), entered) << arrival;
    // One ceremony: begun once to each participant, spoken P, B, P, B, P, G, P by step, each speech
    // answered before the next, the kiss after the last answer.
    size_t lastBegin = 0;
    std::vector<int> begun;
    for (const char* who : {"Priest", "Groom", "Bride"}) {
        const std::string what = std::string(who) + " m09_weddingbegin";
        begun = MessageFrames(log, what);
        ASSERT_EQ(begun.size(), 1u) << who;
        EXPECT_GE(begun[0], entered[0]);
        const size_t at = log.find(what);
        EXPECT_GT(at, lastBegin) << who << " is told out of the order priest, groom, bride";
        lastBegin = at;
    }
    const std::vector<SSpeech> speeches = Speeches(log);
    EXPECT_EQ(Speakers(speeches), "P01B02P03B04P05G06P07");
    // Step 0 becomes 1 after 1.0 s (61 frames); each answer brings the next speech a frame later.
    ASSERT_FALSE(speeches.empty());
    EXPECT_EQ(speeches[0].frame - begun[0], 61);
    const std::vector<int> done = MessageFrames(log, "Control m09_speechdone");
    ASSERT_EQ(done.size(), speeches.size());
    for (size_t i = 0; i < speeches.size(); ++i) {
        EXPECT_GT(done[i], speeches[i].frame);
        if (i + 1 < speeches.size())
            EXPECT_EQ(speeches[i + 1].frame, done[i] + 1) << i;
    }
    const std::vector<int> kiss = MessageFrames(log, "KissEnd activate");
    ASSERT_EQ(kiss.size(), 1u);
    ASSERT_FALSE(done.empty());
    EXPECT_GE(kiss[0], done.back());
    EXPECT_EQ(CountOf(log, "Tk3Gui__Displaypipinfo"), 1u);
    // The bell: rung by the entry, it tells its four guests 10 s later; the three with a spot walk
    // to it, the one with the groom as cheer target stays; the wedding's end reaches all four.
    // The bell's wait starts a frame after the activate (the handler's state change) and lasts
    // 603 frames; the wedding's end changes its state at once, and 10 s later it tells the
    // guests the fireworks are over; the
    // wedding's end, sent to the guests only, starts no fireworks.
    EXPECT_EQ(MessageFrames(log, "WeddingBell activate"), entered);
    for (const char* guest : {"Guest0", "Guest1", "Guest2", "Guest3"}) {
        const std::vector<int> rung = MessageFrames(log, std::string(guest) + " m09_weddingbell");
        ASSERT_EQ(rung.size(), 1u) << guest;
        EXPECT_EQ(rung[0], entered[0] + 1 + 603) << guest;
        EXPECT_EQ(MessageFrames(log, std::string(guest) + " m09_weddingover"), kiss) << guest;
        const std::vector<int> over = MessageFrames(log, std::string(guest) + " m09_fireworksend");
        ASSERT_EQ(over.size(), 1u) << guest;
        EXPECT_EQ(over[0], kiss[0] + 603) << guest;
        EXPECT_TRUE(MessageFrames(log, std::string(guest) + " m09_fireworksbegin").empty()) << guest;
    }
    // The cheering guest turns to the groom once, at the ring.
    const std::string groom = ScriptRef(log, "M09_M09_Crapganggroom");
    ASSERT_FALSE(groom.empty());
    size_t cheers = 0;
    {
        std::istringstream in(log);
        for (std::string line; std::getline(in, line);)
            if (line.find(" Zactor__Lookat ") != std::string::npos &&
                line.find(" " + groom + " M09_M09_Civilian") != std::string::npos)
                ++cheers;
    }
    EXPECT_EQ(cheers, 1u);
    EXPECT_EQ(EndPlace(log, "Guest3"), "(120, 0, 1060)");
    for (const char* spotted : {"Guest0", "Guest1", "Guest2"}) {
        const std::string place = EndPlace(log, spotted);
        const size_t z = place.rfind(", ");
        ASSERT_NE(z, std::string::npos) << spotted;
        EXPECT_NEAR(std::stod(place.substr(z + 2)), 1300.0, 5.0) << spotted << " " << place;
    }
    // The dog: the player's entry into its zone (the same box's walk) is a threat to it; each
    // bark tells its one listener, the first guard, once (the list's events arrive the frame
    // after).
    EXPECT_EQ(MessageFrames(log, "Dog checkinsideenter"), entered);
    const std::string dog = ScriptRef(log, "M09_M09_Dog");
    ASSERT_FALSE(dog.empty());
    const std::vector<int> barks = MessageFrames(log, "GuardA m09_dogbarking");
    EXPECT_GE(barks.size(), 2u);
    const std::vector<int> told = CallFrames(log, dog, "Zlist__Sendeventtolist");
    ASSERT_EQ(told.size(), barks.size());
    for (size_t i = 0; i < told.size(); ++i)
        EXPECT_EQ(barks[i], told[i] + 1) << "the list's message reaches the guard the next frame";
    EXPECT_TRUE(MessageFrames(log, "GuardB m09_dogbarking").empty());
    // The garbage waiter: each round's bag into the container, opened and closed at the throw;
    // the bell during his walk to the bag: that bag is still thrown, then he smokes at the spot
    // (its plays a frame each, the clips missing) until the wedding is over, and goes back to his
    // bag.
    const std::string waiter = ScriptRef(log, "M09_M09_Garbagewaiter");
    ASSERT_FALSE(waiter.empty());
    const std::vector<int> opened = MessageFrames(log, "GarbageContainer containeropen");
    EXPECT_EQ(MessageFrames(log, "GarbageContainer containerclose"), opened);
    const std::vector<int> picked = CallFrames(log, waiter, "Item__Attachlhand");
    EXPECT_EQ(CallFrames(log, waiter, "Item__Detachlhand"), opened);
    ASSERT_GE(opened.size(), 6u);
    ASSERT_EQ(picked.size(), opened.size());
    for (size_t i = 0; i < opened.size(); ++i)
        EXPECT_LT(picked[i], opened[i]) << i;
    const std::vector<int> rung = MessageFrames(log, "Waiter m09_weddingbell");
    const std::vector<int> over = MessageFrames(log, "Waiter m09_weddingover");
    ASSERT_EQ(rung.size(), 1u);
    ASSERT_EQ(over, kiss);
    EXPECT_EQ(Between(picked, rung[0], over[0]), 0u) << "the bell came during the walk to the bag";
    EXPECT_EQ(Between(opened, rung[0], over[0]), 1u);
    const std::vector<int> plays = CallFrames(log, waiter, "Zlink__Playanimsegment");
    EXPECT_GE(Between(plays, rung[0], over[0]), 20u);
    EXPECT_GE(Between(opened, over[0], kFrames), 2u);
    // The drunk: two sick cycles at his spot (three bursts of his mouth emitter each), then he
    // walks to his lie-down spot and passes out once.
    const std::string drunk = ScriptRef(log, "M09_M09_Passedout");
    ASSERT_FALSE(drunk.empty());
    const std::vector<int> bursts = MessageFrames(log, "DrunkMouth activate");
    ASSERT_EQ(bursts.size(), kBursts);
    EXPECT_EQ(CallFrames(log, drunk, "Ztk3Actor__Addmouthemitter").size(), 1u);
    const std::vector<int> removed = CallFrames(log, drunk, "Ztk3Actor__Removemouthemitter");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_GE(removed[0], bursts.back());
    const std::vector<int> out = CallFrames(log, drunk, "Zactor__Setunconscious");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_GT(out[0], removed[0]);
    EXPECT_EQ(CallFrames(log, drunk, "Ztk3Actor__Disableragdollanddieanim"), out);
}

// Saved inside the fourth speech (step 4: the player in the zone, the bell waiting out its 10 s),
// mid-sickness and mid-throw, restored at once and saved again at the load: the same bytes, the
// game's random seed among them, and the restored run goes on as the unsaved one: the ceremony is
// not begun again, the bell rings its guests once on time, the speeches 5, 6 and 7 follow on the
// same beat, the kiss ends it and the bell ends the fireworks; the drunk gives his last burst and
// passes out, the waiter throws the bag he carries before he fetches the next.
TEST(MissionKitPlayM09, TheWeddingSavedAtStepFourRestoresSavesAgainAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M09");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M09", kFrames, kStepFourSave, &s));
    const std::string &before = s.before, &after = s.after;
    EXPECT_EQ(MessageFrames(before, "Control checkinsideenter").size(), 1u);
    EXPECT_EQ(Speakers(Speeches(before)), "P01B02P03B04");
    EXPECT_TRUE(MessageFrames(after, "Control checkinsideenter").empty());
    EXPECT_TRUE(MessageFrames(after, "Priest m09_weddingbegin").empty());
    EXPECT_EQ(CountOf(after, "Silevelcontrol__Settargetnum"), 0u);
    EXPECT_EQ(CountOf(after, "Silevelcontrol__Completeobjectivenotickoffmark"), 0u);
    const std::vector<SSpeech> told = Speeches(before), rest = Speeches(after);
    EXPECT_EQ(Speakers(rest), "P05G06P07");
    // On the unsaved run's beat: each speech as long after the one before as before the save.
    ASSERT_EQ(told.size(), 4u);
    ASSERT_EQ(rest.size(), 3u);
    const int beat = told[3].frame - told[2].frame;
    EXPECT_EQ(told[2].frame - told[1].frame, beat);
    EXPECT_EQ(rest[0].frame - told[3].frame, beat);
    EXPECT_EQ(rest[1].frame - rest[0].frame, beat);
    EXPECT_EQ(rest[2].frame - rest[1].frame, beat);
    const std::vector<int> entered = MessageFrames(before, "Control checkinsideenter");
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(MessageFrames(after, "Control m09_speechdone").size(), 4u);
    const std::vector<int> kiss = MessageFrames(after, "KissEnd activate");
    ASSERT_EQ(kiss.size(), 1u);
    for (const char* guest : {"Guest0", "Guest1", "Guest2", "Guest3"}) {
        EXPECT_TRUE(MessageFrames(before, std::string(guest) + " m09_weddingbell").empty()) << guest;
        const std::vector<int> rung = MessageFrames(after, std::string(guest) + " m09_weddingbell");
        ASSERT_EQ(rung.size(), 1u) << guest;
        EXPECT_EQ(rung[0], entered[0] + 1 + 603) << guest;
        const std::vector<int> over = MessageFrames(after, std::string(guest) + " m09_fireworksend");
        ASSERT_EQ(over.size(), 1u) << guest;
        EXPECT_EQ(over[0], kiss[0] + 603) << guest;
    }
    // Mid-sickness: five bursts before the save, the sixth after it, then he passes out once.
    const std::string drunk = ScriptRef(before, "M09_M09_Passedout");
    ASSERT_FALSE(drunk.empty());
    EXPECT_EQ(MessageFrames(before, "DrunkMouth activate").size(), kBursts - 1);
    const std::vector<int> burst = MessageFrames(after, "DrunkMouth activate");
    ASSERT_EQ(burst.size(), 1u);
    EXPECT_TRUE(CallFrames(before, drunk, "Zactor__Setunconscious").empty());
    const std::vector<int> out = CallFrames(after, drunk, "Zactor__Setunconscious");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_GT(out[0], burst[0]);
    // Mid-throw: his last pick-up before the save came after his last throw; after it the bag
    // goes into the container before he picks one up again.
    const std::string waiter = ScriptRef(before, "M09_M09_Garbagewaiter");
    ASSERT_FALSE(waiter.empty());
    const std::vector<int> picked = CallFrames(before, waiter, "Item__Attachlhand"),
                           thrown = MessageFrames(before, "GarbageContainer containeropen");
    ASSERT_FALSE(picked.empty());
    ASSERT_FALSE(thrown.empty());
    EXPECT_GT(picked.back(), thrown.back());
    const std::vector<int> next = CallFrames(after, waiter, "Item__Attachlhand"),
                           thrownAfter = MessageFrames(after, "GarbageContainer containeropen");
    ASSERT_FALSE(thrownAfter.empty());
    ASSERT_FALSE(next.empty());
    EXPECT_LT(thrownAfter[0], next[0]);
    EXPECT_EQ(CallFrames(after, waiter, "Item__Detachlhand"), thrownAfter);
    // On the unsaved run's frames (its golden): the drunk's last burst, the waiter's bell and
    // wedding's end after the save. (The walks after a restore keep a pace of their own: the
    // drunk passes out some frames later, the waiter's throws and the dog's barks keep frames of
    // their own.)
    std::string golden;
    ASSERT_TRUE(kvntest::ReadFile(kvntest::FixturePath("scenekit/missionm09.trace"), &golden));
    for (const char* what : {"DrunkMouth activate", "Waiter m09_weddingbell", "Waiter m09_weddingover"}) {
        std::vector<int> unsaved;
        for (int f : MessageFrames(golden, what))
            if (f > kStepFourSave)
                unsaved.push_back(f);
        EXPECT_EQ(MessageFrames(after, what), unsaved) << what;
    }
}

}  // namespace
