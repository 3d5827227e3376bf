// The kit's M04 variant (`kitinstall.py missionlevel OUTDIR M04`, missionlevel_m04.py: the game's
// M04 level control with its suit lists and the module's level control on one box, the coffee
// corner in the Hall just ahead of the end of the player's walk, with three civilians whose paths
// lead through its point) played by the whole program, undrawn: the module attaches as native
// code; the civilians come to the point in turn, each reserving and locking it, fetching the cup
// (the first refills the empty cup at the machine), drinking with one of his lines, putting the
// cup back in its place and releasing the point. The player takes the cup from its place with the
// pick-up key at frame 1000: the next user finds it in his hands and ends his use at once, the
// point left reserved and locked for good. At frame 1150 the player takes the clothes of the
// bundle before him, one of the patients' disguises, and the level control hears of the change.
// Two runs' script traces (runs, messages, calls) are the same, their condensed form
// (tests/fixtures/kitactorstrace.py) equal to the golden tests/fixtures/scenekit/missionm04.trace
// (written anew with KELVANE_UPDATE_TRACE=1). Saved while the first civilian refills the cup and
// the others wait for the point, the game restores, saves again byte for byte at the load and
// runs on: the uses go on, the player takes the cup and changes his clothes.
#include "tests/support/kitmission.h"
#include "tests/support/kitsave.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace m04kitplay {

using kvntest::CountOf;
using kvntest::MessageFrames;

// The runs' frames, the pick-up key's two presses (the cup, the clothes).
constexpr int kRunFrames = 1300, kCupFrame = 1000, kClothesFrame = 1150;
// The suit rows' answers at a run's end, in his own suit and after the change.
const char kSuitsAsHimself[] = "level control at end: M04 suits tesker 1 bodyguard 0 patient 0 guard 0 warden 0 therapist 0";
const char kSuitsAsPatient[] = "level control at end: M04 suits tesker 0 bodyguard 0 patient 1 guard 0 warden 0 therapist 0";

// The geoms that called `native` (the "script call GEOM NATIVE ..." lines), in order.
std::vector<std::string> Callers(const std::string& log, const std::string& native)
{
    std::vector<std::string> out;
    std::istringstream in(log);
    const std::string head = "script call ";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(head, 0) != 0)
            continue;
        std::istringstream words(line.substr(head.size()));
        std::string geom, name;
        words >> geom >> name;
        if (name == native)
            out.push_back(geom);
    }
    return out;
}

// The frame of each call of `native` (the frame of the last traced message before it).
std::vector<int> CallFrames(const std::string& log, const std::string& native)
{
    std::vector<int> out;
    std::istringstream in(log);
    int frame = 0;
    const std::string message = "script message: frame ", call = "script call ";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(message, 0) == 0) {
            frame = std::stoi(line.substr(message.size()));
        } else if (line.rfind(call, 0) == 0) {
            std::istringstream words(line.substr(call.size()));
            std::string geom, name;
            words >> geom >> name;
            if (name == native)
                out.push_back(frame);
        }
    }
    return out;
}

TEST(M04KitPlay, TheCoffeeCornerRunsTheSameTwiceAndEqualsItsGolden)
{
    const kvntest::SMissionRun run = kvntest::PlayMissionTwiceAgainstGolden(
        "M04", "missionm04.trace", kRunFrames, {"Control", "UseCoffee", "UseCup", "UseCoffeeA", "UseCoffeeB",
                                                "UseCoffeeC"});
    const std::string& log = run.log;
    EXPECT_EQ(CountOf(log, "patherror"), CountOf(run.secondLog, "patherror"));
    // Each of the three civilians uses the point; every use but the last (cut short by the
    // player's cup) locks and unlocks it, fetches the cup, drinks with a line drawn from three
    // and puts the cup back.
    const std::vector<std::string> users = Callers(log, "Zusepoint__Lock");
    EXPECT_EQ(std::set<std::string>(users.begin(), users.end()).size(), 3u);
    ASSERT_GE(users.size(), 4u);
    const std::vector<int> locks = CallFrames(log, "Zusepoint__Lock"), unlocks = CallFrames(log, "Zusepoint__Unlock");
    ASSERT_EQ(unlocks.size() + 1, locks.size()) << "the last use leaves the point locked";
    for (size_t i = 0; i < unlocks.size(); ++i)
        EXPECT_LE(locks[i], unlocks[i]);
    EXPECT_EQ(Callers(log, "Item__Attachlhand").size(), unlocks.size());
    EXPECT_EQ(Callers(log, "Item__Detachlhand").size(), unlocks.size());
    EXPECT_EQ(kvntest::LogLines(log, "script call [0-9a-f]+ Engine__Randomrange 0 3 ").size(), unlocks.size());
    // The cup starts empty: the first user refills it at the machine.
    const std::vector<int> refills = CallFrames(log, "Ztk3Actor__Restoreitembites");
    ASSERT_GE(refills.size(), 1u);
    EXPECT_LT(refills[0], unlocks[0]);
    // The player takes the cup from its place at the set frame and still holds it at the end; the
    // use under way when he took it ends at its cup check, and the point stays locked from then on.
    EXPECT_LT(unlocks.back(), kCupFrame);
    EXPECT_GT(locks.back(), unlocks.back() - 1);
    EXPECT_EQ(kvntest::LogLines(log, "player at end: [^\n]*inventory 1: UseCup").size(), 1u);
    // The change of clothes: the level control hears of it in the frames of the change's start.
    const std::vector<int> changed = MessageFrames(log, "Control teskerchangeclothes");
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_GE(changed[0], kClothesFrame);
    EXPECT_LE(changed[0], kClothesFrame + 10);
    // The level control's suit rows answer the change: at the end the player counts as a patient.
    EXPECT_EQ(kvntest::LogLines(log, "level control at end: M04 suits [^\n]*"),
              std::vector<std::string>{kSuitsAsPatient});
}

// Saved at frame 250, while the first civilian, the cup in his hand, refills it at the machine and
// the others wait for the point: the restored run goes on with the refill and the uses that
// follow, the player takes the cup and changes his clothes, as in the unsaved run. The image
// saved again at the load differs from the first only by rule (the cup in his hand, held under
// his dynamic group, keeps the room flags its pick-up left it).
TEST(M04KitPlay, ASaveMidUseRestoresSavesAgainAlikeAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M04");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M04", kRunFrames, 250, &s));
    EXPECT_EQ(CountOf(s.before, "Zusepoint__Lock "), 1u);
    EXPECT_EQ(CountOf(s.before, "Item__Attachlhand "), 1u);
    EXPECT_EQ(CountOf(s.before, "Zusepoint__Unlock "), 0u);
    // The opening cut sequence played before the save (frames 1 to 95); the restored scene does
    // not play it again.
    EXPECT_EQ(MessageFrames(s.before, "CutCam cutsequence_startscene"), std::vector<int>{1});
    EXPECT_EQ(CountOf(s.after, "CutCam cutsequence_startscene"), 0u);
    // The first use ends in the restored run without fetching the cup again (it was restored in
    // his hand); each later use but the cut one fetches it.
    EXPECT_GE(CountOf(s.after, "Zusepoint__Unlock "), 2u);
    EXPECT_GE(CountOf(s.after, "Item__Attachlhand "), 1u);
    EXPECT_LT(CountOf(s.after, "Item__Attachlhand "), CountOf(s.after, "Zusepoint__Unlock "));
    EXPECT_EQ(CountOf(s.after, "Zusepoint__Lock "), CountOf(s.after, "Zusepoint__Unlock "));
    EXPECT_EQ(MessageFrames(s.after, "Control teskerchangeclothes").size(), 1u);
    EXPECT_EQ(kvntest::LogLines(s.after, "player at end: [^\n]*inventory 1: UseCup").size(), 1u);
    // The suit rows: his own suit when the first run ends at the save, a patient's after the
    // change in the restored run.
    EXPECT_EQ(kvntest::LogLines(s.before, "level control at end: M04 suits [^\n]*"),
              std::vector<std::string>{kSuitsAsHimself});
    EXPECT_EQ(kvntest::LogLines(s.after, "level control at end: M04 suits [^\n]*"),
              std::vector<std::string>{kSuitsAsPatient});
}

}  // namespace m04kitplay
