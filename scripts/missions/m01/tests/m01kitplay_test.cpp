// The kit's M01 variant (missionlevelscene.py with missionlevel_m01.py: the kit level naming the
// module, the game's M01 level control and the module's on one box, the exit's two actions and
// the outro as objects, and the estate's people behind the Store's back wall) played by the whole
// program, undrawn. The level control hides the exit's actions and registers both targets at the
// start, and the player's scripted walk into the box sends it "m01_exitplane", which completes
// objective 3, drops the event camera and starts the outro. Meanwhile the cellist walks his path
// to its notice point, goes to his table, sits and starts his 104-s performance; the agent's wait
// ends as he reaches his spot, he advises the star and tells her he is leaving (she then tells the
// crew's boss on each of her returns) and waits at the meeting spot, where the son's round brings
// the son: the son calls, both greet and talk, the son leads him to the lab and shows him the
// operation, and the agent goes to his drugs. Two runs' script traces are the same, and their
// condensed form equals the golden tests/fixtures/scenekit/missionm01.trace (written anew with
// KELVANE_UPDATE_TRACE=1). A run saved mid-performance and mid-lead restores, saves again alike
// and runs on: the lead reaches the lab, the performance goes on.
#include "tests/support/kitmission.h"
#include "tests/support/kitsave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kvntest::CountOf;
using kvntest::MessageFrames;

// The player's walk (the input script's key held from 2 s, frame 120, to 3 s) takes him into the box.
constexpr int kM01WalkFrom = 120, kM01WalkTo = 180;
// The runs: the meeting ends at the lab about frame 1200 and the son's next round follows; the
// performance (from about frame 170)
// lasts 104 s, 6,240 frames, past the runs' end (its end is the bench's, M01Donchilean.*).
constexpr int kM01Frames = 2100;
// The save: the son leads the agent from about frame 910 to the lab, and the cellist plays. The
// load plays the level's opening cut sequence again (a saved game keeps no cut-sequence flags),
// which holds the walks for about 100 frames: the saved run lasts longer.
constexpr int kM01SaveFrame = 1033, kM01SavedFrames = 2400;

// The offsets in `log` of the script sends of message `hexId` (four hex digits, as the service
// trace writes it after the receiver's ref) made with `how` (SendCommand, SendScriptCommand).
std::vector<size_t> M01Sends(const std::string& log, const std::string& how, const std::string& hexId)
{
    const std::string head = "script sf ";
    std::vector<size_t> at;
    for (size_t line = 0; line < log.size();) {
        size_t end = log.find('\n', line);
        if (end == std::string::npos)
            end = log.size();
        if (log.compare(line, head.size(), head) == 0) {
            const size_t obj = line + head.size(), verb = log.find(' ', obj) + 1, word = log.find(' ', verb) + 1,
                         after = log.find(' ', word);
            if (verb > 0 && word > 0 && after != std::string::npos && after < end && after >= word + 4 &&
                log.compare(verb, word - 1 - verb, how) == 0 && log.compare(after - 4, 4, hexId) == 0)
                at.push_back(line);
        }
        line = end + 1;
    }
    return at;
}
size_t M01FirstAt(const std::vector<size_t>& at)
{
    return at.empty() ? std::string::npos : at.front();
}

const std::string kM1Leaving = "0974", kM1Ready = "0975", kM1Answer = "0972", kM1NotReady = "0976", kM1Filming = "097f",
                  kM1AtLab = "0978";

TEST(M01KitPlay, TheEstateRunsTheSameTwiceAndEqualsItsGolden)
{
    const kvntest::SMissionRun run =
        kvntest::PlayMissionTwiceAgainstGolden("M01", "missionm01.trace", kM01Frames,
                                               {"Control", "OutroCutSequence", "PlaneDoor", "HeroGroup", "DonChilean",
                                                "MovieStar", "DcCello", "DcBow"},
                                               150);
    const std::string& log = run.log;
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Settargetnum"), 2u);
    const std::vector<int> plane = MessageFrames(log, "Control m01_exitplane");
    ASSERT_EQ(plane.size(), 1u);
    EXPECT_GT(plane[0], kM01WalkFrom);
    EXPECT_LE(plane[0], kM01WalkTo);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Completeobjective"), 1u);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Remove_Existing_Eventcam"), 1u);
    EXPECT_EQ(MessageFrames(log, "OutroCutSequence cutsequence_startscene2").size(), 1u);
    EXPECT_EQ(MessageFrames(log, "PlaneDoor actionhide").size(), 1u);

    // The cellist: the notice point, his table's chair, the instruments in his hands, the music
    // and the level control's sound message once, and no end within the run.
    const std::vector<int> notice = MessageFrames(log, "DonChilean waypointnotify");
    const std::vector<int> sat = MessageFrames(log, "DonChilean sitdown");
    const std::vector<int> music = MessageFrames(log, "DcMusic activate");
    ASSERT_EQ(notice.size(), 1u);
    {
        const std::string line = "DonChilean waypointnotify 8 bytes ";
        const size_t at = log.find(line);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(log.substr(at + line.size() + 8, 8), "01000000") << "the notice's code 1";
    }
    ASSERT_EQ(sat.size(), 1u);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_LT(notice[0], sat[0]);
    EXPECT_LT(sat[0], music[0]);
    EXPECT_EQ(MessageFrames(log, "Control activatesound"), music);
    EXPECT_EQ(MessageFrames(log, "DcMusic deactivate").size(), 0u);
    EXPECT_EQ(CountOf(log, "Item__Attachlhand"), 1u);
    EXPECT_EQ(CountOf(log, "Item__Attachrhand"), 1u);

    // The agent's wait ended at his spot; he advised the star (their dialogue) and told her once
    // that he is leaving; she told the crew's boss after that, again on her later returns.
    EXPECT_EQ(MessageFrames(log, "MovieStarAgent checkinsideenter").size(), 1u);
    const std::vector<int> starTalks = MessageFrames(log, "MovieStar enterdialog");
    ASSERT_EQ(starTalks.size(), 1u);
    EXPECT_EQ(M01Sends(log, "SendScriptCommand", kM1Leaving).size(), 1u);
    EXPECT_GE(M01Sends(log, "SendScriptCommand", kM1Filming).size(), 2u);
    EXPECT_LT(M01FirstAt(M01Sends(log, "SendScriptCommand", kM1Leaving)), M01FirstAt(M01Sends(log, "SendScriptCommand", kM1Filming)));

    // The meeting: the son calls, the agent answers once; their dialogues (the greeting's, the
    // chat and the operation shown at the lab) in that order, the lab's message with the last;
    // nothing breaks it off. Before, his round: the drug message before and after the drugs.
    EXPECT_GE(M01Sends(log, "SendScriptCommand", kM1Ready).size(), 1u);
    EXPECT_EQ(M01Sends(log, "SendScriptCommand", kM1Answer).size(), 1u);
    EXPECT_EQ(M01Sends(log, "SendScriptCommand", kM1NotReady).size(), 0u);
    EXPECT_LT(M01FirstAt(M01Sends(log, "SendScriptCommand", kM1Ready)), M01FirstAt(M01Sends(log, "SendScriptCommand", kM1Answer)));
    const std::vector<int> sonTalks = MessageFrames(log, "DonChileanSon enterdialog");
    const std::vector<int> agentTalks = MessageFrames(log, "MovieStarAgent enterdialog");
    ASSERT_EQ(sonTalks.size(), 3u);
    EXPECT_EQ(agentTalks, (std::vector<int>{starTalks[0], sonTalks[0], sonTalks[1], sonTalks[2]}));
    const std::vector<int> lab = MessageFrames(log, "MovieStarAgent m01_arrivedatdruglab");
    ASSERT_EQ(lab.size(), 1u);
    EXPECT_EQ(lab[0], sonTalks[2]);
    EXPECT_GT(lab[0], sonTalks[1]);
    EXPECT_EQ(M01Sends(log, "SendCommand", kM1AtLab).size(), 1u);
    // After the lab his round goes on without the meeting, the drugs again.
    const std::vector<int> sniffs = MessageFrames(log, "Control m01_donsonsniffscoke");
    ASSERT_EQ(sniffs.size(), 4u);
    EXPECT_LT(sniffs[1], sonTalks[0]);
    EXPECT_GT(sniffs[2], lab[0]);
}

TEST(M01KitPlay, ASaveMidPerformanceAndMidLeadRestoresSavesAgainAlikeAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M01");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    // Every change is one a restore makes by rule (the drawn weapons, held under their owners'
    // dynamic groups, keep the room flags their pick-ups left them).
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M01", kM01SavedFrames, kM01SaveFrame, &s, "BGALQPS", 150));
    const std::string &before = s.before, &after = s.after;
    // Before the save: the performance began, the lead is under way (the chat's dialogue, not yet
    // the lab's).
    EXPECT_EQ(MessageFrames(before, "DcMusic activate").size(), 1u);
    EXPECT_EQ(MessageFrames(before, "DonChileanSon enterdialog").size(), 2u);
    EXPECT_EQ(M01Sends(before, "SendCommand", kM1AtLab).size(), 0u);
    // After the load: the performance goes on (not begun again, not ended), the lead reaches the
    // lab with the operation's dialogue; the meeting is not asked for again.
    EXPECT_EQ(MessageFrames(after, "DcMusic").size(), 0u);
    EXPECT_EQ(MessageFrames(after, "DonChilean sitdown").size(), 0u);
    const std::vector<int> lab = MessageFrames(after, "MovieStarAgent m01_arrivedatdruglab");
    ASSERT_EQ(lab.size(), 1u);
    EXPECT_GT(lab[0], kM01SaveFrame);
    EXPECT_EQ(MessageFrames(after, "DonChileanSon enterdialog"), lab);
    EXPECT_EQ(M01Sends(after, "SendScriptCommand", kM1Ready).size(), 0u);
    EXPECT_EQ(M01Sends(after, "SendScriptCommand", kM1Answer).size(), 0u);
    EXPECT_EQ(MessageFrames(after, "Control m01_exitplane").size(), 0u);
}

}  // namespace
