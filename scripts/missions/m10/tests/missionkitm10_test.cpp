// The kit's M10 variant (tests/fixtures/scenekit/missionlevel_m10.py: the game's M10 level control
// and the module's on the box "Control", three cars of the library's car class on the arrival and
// departure roads, the passengers as plain objects, the sound control with its boxes) played by
// the whole program, undrawn: the module attaches as native code; the car sequence sends its
// cars along the roads and goes on as each reports its road's end; two runs' script traces are
// the same, and their condensed form equals the golden tests/fixtures/scenekit/missionm10.trace
// (written anew with KELVANE_UPDATE_TRACE=1).
#include "tests/support/kitmission.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::CountOf;
using kvntest::MessageFrames;

// The runs last 4900 frames (about 82 s): the sequence's first five drives, to the first tourist's
// car leaving the hotel. (The whole sequence ends at frame 9550 with the sheik told to get out.)
constexpr int kFrames = 4900;
// The save: in step 5, the first tourist's car on its way to the hotel; 600 frames after it.
constexpr int kSaveFrame = 4420, kSavedFrames = kSaveFrame + 600;

TEST(MissionKitPlayM10, TheArrivalsRunTheSameTwiceAndEqualTheirGolden)
{
    const kvntest::SMissionRun run = kvntest::PlayMissionTwiceAgainstGolden(
        "M10", "missionm10.trace", kFrames, {"Control", "Car1", "Car2", "Car3", "SoundControl", "HeroGroup"});
    const std::string& log = run.log;
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Settargetnum"), 3u);
    // Each drive's end reported to the controller, and the next step sent as it came.
    const std::vector<int> finished = MessageFrames(log, "Control car_path_finished");
    ASSERT_EQ(finished.size(), 5u);
    std::vector<int> follows;
    for (const char* car : {"Car1 car_follow_path", "Car2 car_follow_path", "Car3 car_follow_path"})
        for (int frame : MessageFrames(log, car))
            follows.push_back(frame);
    std::sort(follows.begin(), follows.end());
    ASSERT_EQ(follows.size(), 5u);
    for (size_t i = 0; i < finished.size(); ++i) {
        EXPECT_GT(finished[i], follows[i]);
        if (i + 1 < follows.size())
            EXPECT_LT(finished[i], follows[i + 1]);
    }
    // The scientist's car was there before his event camera: he is told to get out at once.
    EXPECT_EQ(MessageFrames(log, "Scientist evm10_showeventcam"), MessageFrames(log, "Scientist m10_getoutofcar"));
    // The first tourist is told after his car's arrival, within a frame.
    const std::vector<int> out = MessageFrames(log, "Tourist1 m10_getoutofcar");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_LE(out[0] - finished[3], 1);
    // The walk: one entry into the exit zone; the sound control's four reports at its entry.
    EXPECT_EQ(MessageFrames(log, "Control checkinsideenter").size(), 1u);
    const std::vector<int> sound = MessageFrames(log, "SoundControl checkinsideenter");
    ASSERT_EQ(sound.size(), 1u);
    for (const char* report : {"Control m10_afrikaanerinroom 1 bytes 01", "Control m10_scientistinroom 1 bytes 00",
                               "Control m10_suitcasedna 4 bytes 01000000", "Control m10_suitcasediamonds 4 bytes 00000000"})
        EXPECT_EQ(MessageFrames(log, report), sound) << report;
}

// Saved in step 5 with the first tourist's car on its way, restored at once and saved again at
// the load: the same bytes; the restored run does not start the mission again, and has the car
// arrive, the tourist told and the car sent off again on the unsaved run's frames. The load puts
// every thread back where the saving run had it in the scheduler, so the controller still takes
// its turn before the cars: it sees each car's report the frame after it came, as unsaved.
TEST(MissionKitPlayM10, TheArrivalsSavedOnTheWayRestoreSaveAgainAndRunAsUnsaved)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M10");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M10", kSavedFrames, kSaveFrame, &s));
    EXPECT_EQ(MessageFrames(s.before, "Control m10_start").size(), 1u);
    EXPECT_TRUE(MessageFrames(s.after, "Control m10_start").empty());
    EXPECT_EQ(CountOf(s.after, "Silevelcontrol__Settargetnum"), 0u);
    EXPECT_EQ(CountOf(s.after, "CutCam cutsequence_startscene"), 0u);
    // The unsaved run's frames (the golden's): the arrival at 4471, the tourist at 4472, the
    // departure at 4774 and its end at 4838.
    EXPECT_EQ(MessageFrames(s.after, "Control car_path_finished"), (std::vector<int>{4471, 4838}));
    EXPECT_EQ(MessageFrames(s.after, "Tourist1 m10_getoutofcar"), std::vector<int>{4472});
    EXPECT_EQ(MessageFrames(s.after, "Car1 car_follow_path"), std::vector<int>{4774});
    // Every message of the golden from the save to its end comes on its frame, in its order (the
    // restart adds the camera's own messages by rule). The opening cut sequence, long ended at
    // the save, is not played again.
    auto messagesAfterTheSave = [](const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            int frame = 0;
            if (std::sscanf(line.c_str(), "script message: frame %d", &frame) == 1 && frame > kSaveFrame &&
                frame <= kFrames)
                lines.push_back(line);
        }
        return lines;
    };
    std::string golden;
    ASSERT_TRUE(kvntest::ReadFile(kvntest::FixturePath("scenekit/missionm10.trace"), &golden));
    const std::vector<std::string> restored = messagesAfterTheSave(s.after), unsaved = messagesAfterTheSave(golden);
    ASSERT_EQ(unsaved.size(), 7u);
    auto at = restored.begin();
    for (const std::string& line : unsaved) {
        at = std::find(at, restored.end(), line);
        EXPECT_NE(at, restored.end()) << line;
        if (at == restored.end())
            break;
        ++at;
    }
}

}  // namespace
