// The PC tuning test on a small scene: the window guides set up with pc_tuning off and on and
// the switch left as found, the player put before a chosen guide, a skip count beyond the guides,
// the first-person view measured from the player, and the binoculars schedule without binoculars.
#include "host/launcher/selftests/tests/selftesttestsupport.h"

#include "engine/foundation/sharedcom.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/enginedatabase.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/laseraim.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kvntest {
namespace {

// Each test picks a scenario through Scenario(), runs frames and compares the logged lines. The
// switch, the capture burst and the climb variables are shared by the whole process, so TearDown
// puts them back.
class PcTuningSelfTest : public SelfTestScene<STestTesker> {
protected:
    PcTuningSelfTest() : SelfTestScene("KELVANE_PCTUNING_TEST", "window", "pctuning test: ") {}
    void SetUp() override
    {
        SelfTestScene::SetUp();
        m_bPcTuningBefore = Settings()->m_bPcTuning;
    }
    void TearDown() override
    {
        Settings()->m_bPcTuning = m_bPcTuningBefore;
        g_lCaptureBurst = 0;
        // Left set, these would move the player in a later climb. The pelvis variable is cleared
        // by the first-person test itself.
        for (const char* name : {"KELVANE_PCTUNING_CLIMB_GUIDE", "KELVANE_PCTUNING_CLIMB_Y"})
            hosttest::SetEnv(name, nullptr);
        SelfTestScene::TearDown();
    }
    // The variable and the switch are in place before SelfTestsReset starts the scenario over, so
    // the frames run after this call count from 1 again, and one test can run several scenarios.
    void Scenario(const char* name, bool pcTuning)
    {
        hosttest::SetEnv("KELVANE_PCTUNING_TEST", name);
        Settings()->m_bPcTuning = pcTuning;
        SelfTestsReset();
    }
    // A guide of the kind, set up, with the box of centre (0, 100, 0) and half size (60, 100, 15), at `x`.
    ZTK3TeskerMovementGuide* Guide(const char* name, float x, ZTK3TeskerMovementGuide::ETK3GuideType kind)
    {
        // Null on a failed or wrongly typed creation, for the caller's ASSERT_NE to report; the
        // type is checked before the cast.
        ZGEOM* geom = m_pRoot->CreateGeom(name, ZTK3TeskerMovementGuide::kClass, false);
        if (!geom || !geom->IsA<ZTK3TeskerMovementGuide>())
            return nullptr;
        auto* guide = static_cast<ZTK3TeskerMovementGuide*>(geom);
        // The box reaches from -60 to 60 along x, 0 to 200 in height and -15 to 15 along z,
        // relative to the guide.
        const float centre[3] = {0.0f, 100.0f, 0.0f}, half[3] = {60.0f, 100.0f, 15.0f}, at[3] = {x, 0.0f, 0.0f};
        guide->SetCen(centre);
        guide->SetSize(half);
        guide->m_pBaseGeom->SetRootPos(at);
        guide->m_eGuideType = kind;
        // Comes last, because the points A and B are worked out from the box, the position and the
        // kind set above.
        guide->Initialize();   // as the scene's load does
        return guide;
    }
    bool m_bPcTuningBefore = false;
};

TEST_F(PcTuningSelfTest, TheWindowGuidesAreSetUpWithTheSwitchOffAndOnAndItIsLeftAsFound)
{
    ZTK3TeskerMovementGuide* first = Guide("Window_30", 0, ZTK3TeskerMovementGuide::eWindow);
    ASSERT_NE(first, nullptr);
    // A guide of another kind between the two windows: it must be neither listed nor counted.
    ASSERT_NE(Guide("Ledge", 300, ZTK3TeskerMovementGuide::eLedge), nullptr);
    ASSERT_NE(Guide("Window_B", 500, ZTK3TeskerMovementGuide::eWindow), nullptr);
    // The same lines are expected whichever way the switch starts, since both settings are
    // measured for each window. Off, A and B lie 30 to either side of the centre and 35 before and
    // behind it, so the window at 500 gives 470 and 530. On, they lie at the centre's x on the box
    // faces, at z -15 and 15.
    const std::vector<std::string> expected = {
        "window Window_30 at (0.0 0.0 0.0), size (60.0 100.0 15.0)",
        "window Window_30 pc_tuning=0: A (-30.0 0.0 -35.0) B (30.0 0.0 35.0)",
        "window Window_30 pc_tuning=1: A (0.0 0.0 -15.0) B (0.0 0.0 15.0)",
        "window Window_B at (500.0 0.0 0.0), size (60.0 100.0 15.0)",
        "window Window_B pc_tuning=0: A (470.0 0.0 -35.0) B (530.0 0.0 35.0)",
        "window Window_B pc_tuning=1: A (500.0 0.0 -15.0) B (500.0 0.0 15.0)",
        "2 climb-through-window guides",
    };
    for (const bool pcTuning : {false, true}) {
        Scenario("window", pcTuning);
        EXPECT_TRUE(RunFrames(99).empty());
        EXPECT_EQ(RunFrames(1), expected);
        EXPECT_EQ(Settings()->m_bPcTuning, pcTuning) << "the switch as it was";
        // The guide is set up once more with the switch as found.
        EXPECT_FLOAT_EQ(first->m_vCenterPos[0], pcTuning ? 0.0f : -30.0f);
        EXPECT_TRUE(RunFrames(200).empty());
    }
}

TEST_F(PcTuningSelfTest, TheClimbPutsThePlayerBeforeTheChosenGuideAndASkipBeyondThemSaysSo)
{
    ASSERT_NE(Guide("Window_B", 0, ZTK3TeskerMovementGuide::eWindow), nullptr);
    ASSERT_NE(Guide("Window_30", 500, ZTK3TeskerMovementGuide::eWindow), nullptr);
    // The number of guides to skip: 2 passes over both windows and leaves none, while 1 below
    // leaves the second one made, Window_30.
    hosttest::SetEnv("KELVANE_PCTUNING_CLIMB_GUIDE", "2");
    Scenario("climb", true);
    EXPECT_EQ(RunFrames(400), std::vector<std::string>{"no climb-through-window guide"});
    // The second guide: 90 in front of its top (its direction is -z), below it by twice its
    // height and the drop of 30 its name gives.
    hosttest::SetEnv("KELVANE_PCTUNING_CLIMB_GUIDE", "1");
    Scenario("climb", true);
    std::vector<std::string> lines = RunFrames(100);
    // The box top is at 200; less twice the half height of 100 and less 30 that gives a y of -30.
    // The x is the guide's 500, and z is 0 + 90.
    EXPECT_EQ(lines, std::vector<std::string>{"Vestro at (500.0 -30.0 90.0) before Window_30, pc_tuning=1"});
    float m[9], p[3];
    m_pHero->GetRootTM(m, p);
    EXPECT_FLOAT_EQ(p[0], 500.0f);
    EXPECT_FLOAT_EQ(p[2], 90.0f);
    lines = RunFrames(400);
    // Searching backwards from position 0 can match only at the start of the line, so this counts
    // the lines that begin with the capture text.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("capture at frame", 0) == 0; }),
              7);
    EXPECT_EQ(lines.back().rfind("frame 400 movement", 0), 0u) << lines.back();
    // Still 1 after seven captures: the burst is no running total of them.
    EXPECT_EQ(g_lCaptureBurst, 1);
    // KELVANE_PCTUNING_CLIMB_Y replaces the height.
    hosttest::SetEnv("KELVANE_PCTUNING_CLIMB_Y", "12.5");
    Scenario("climb", false);
    lines = RunFrames(100);
    // Only the height differs from the run before, 12.5 for -30; x and z still come from the
    // guide, with the switch off as well.
    EXPECT_EQ(lines, std::vector<std::string>{"Vestro at (500.0 12.5 90.0) before Window_30, pc_tuning=0"});
}

TEST_F(PcTuningSelfTest, TheFirstPersonViewIsMeasuredFromThePlayersRootWithThePelvisPlacementHeld)
{
    // The view at height 170 over a player standing at `rootY`; without a placement record the
    // pelvis line reads 0 and 0, and an empty pelvis variable keeps the offset as found.
    const struct {
        const char* pelvis;
        bool pcTuning;
        float rootY;
        bool placement;
        // The lines expected on frame 200 and, after the frame number, on frames 300, 350 and 400.
        // The last row's -31.54 shows as -31.5 with one decimal, and its camera at 170 over a root
        // at 30 gives 140.
        const char* on;
        const char* measured;
    } cases[] = {
        {nullptr, false, 0.0f, false, "first person on, pc_tuning=0, g_1PPelvis -23.0",
         "first person 1 camera 170.00 above Vestro, pelvis placement y 0.00 weight 0.00"},
        {"", true, 0.0f, false, "first person on, pc_tuning=1, g_1PPelvis -23.0",
         "first person 1 camera 170.00 above Vestro, pelvis placement y 0.00 weight 0.00"},
        {"-31.54", true, 30.0f, true, "first person on, pc_tuning=1, g_1PPelvis -31.5",
         "first person 1 camera 140.00 above Vestro, pelvis placement y -12.50 weight 0.75"},
    };
    ZGEOM* eye = m_pRoot->CreateGeom("eye", ZCAMERA::kClass, false);
    ASSERT_NE(eye, nullptr);
    // With the rows in the order z, y, x this is the unturned orientation, although it does not
    // look like an identity matrix.
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, at[3] = {10, 170, 20};   // rows z, y, x
    // The player is given the address of this local, so the pointer has to be cleared before the
    // test returns.
    SPelvisPlacement placement{-12.5f, 0.75f};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.measured);
        eye->SetRootTM(m, at);
        const float root[3] = {0.0f, c.rootY, 0.0f};
        m_pHero->SetRootTMParent(m, root);
        m_pHero->m_pPelvisPlacement = c.placement ? &placement : nullptr;
        // Made anew for each case, so that the first-person mode of the case before is not carried
        // over; the player's pointer to it is cleared before it goes out of scope.
        ZTK3Camera camera;
        camera.m_pGeom = eye;
        m_pHero->m_pCameraController = &camera;
        hosttest::SetEnv("KELVANE_PCTUNING_PELVIS", c.pelvis);
        // A global that the scenario may overwrite: without this, the -31.54 of one case would
        // stand as the offset found by the next.
        g_1PPelvis = -23.0f;
        g_lCaptureBurst = 0;
        Scenario("firstperson", c.pcTuning);
        EXPECT_TRUE(RunFrames(99).empty());
        EXPECT_EQ(RunFrames(1), std::vector<std::string>{"pistol missing"}) << "no pistol, no pistol template";
        EXPECT_EQ(RunFrames(100), std::vector<std::string>{c.on});
        EXPECT_EQ(camera.GetCameraMode(), ZTK3Camera::eFirstPerson);
        const std::string measured = c.measured;
        // The run goes on to frame 500, so this also checks that nothing is logged after the
        // capture on frame 400.
        EXPECT_EQ(RunFrames(300), (std::vector<std::string>{"frame 300 " + measured, "frame 350 " + measured,
                                                             "frame 400 " + measured, "capture at frame 400"}));
        EXPECT_EQ(g_lCaptureBurst, 1);
        EXPECT_EQ(Settings()->m_bPcTuning, c.pcTuning);
        m_pHero->m_pCameraController = nullptr;
    }
    m_pHero->m_pPelvisPlacement = nullptr;
    hosttest::SetEnv("KELVANE_PCTUNING_PELVIS", nullptr);
    g_1PPelvis = -23.0f;
}

TEST_F(PcTuningSelfTest, TheBinocularsScheduleWithoutBinoculars)
{
    Scenario("binoculars", true);
    // The schedule runs through to its end without the item: the mode stays 0 and the GUI is never
    // disabled, yet the capture on frame 350 is still made.
    const std::vector<std::string> expected = {
        "binoculars missing, pc_tuning=1, GUI disabled 0",
        "in binocular mode 0, GUI disabled 0, menus closed 0",
        "capture at frame 350",
        "binoculars off",
        "in binocular mode 0, GUI disabled 0",
    };
    EXPECT_EQ(RunFrames(700), expected);
    EXPECT_EQ(g_lCaptureBurst, 1);
}

TEST_F(PcTuningSelfTest, TheMapKeepsCountingWhileTheMapDisablesTheControlsOnlyAfterFrame200)
{
    Scenario("map", false);
    EXPECT_TRUE(RunFrames(150).empty());
    // Had the count gone on from 150, the map line would come 50 frames later, inside the 199
    // frames that must stay silent below.
    m_pHero->DisableControls(0);   // before 200: the count starts again
    EXPECT_TRUE(RunFrames(10).empty());
    m_pHero->EnableControls();
    EXPECT_TRUE(RunFrames(199).empty());
    EXPECT_EQ(RunFrames(1), std::vector<std::string>{"map missing, pc_tuning=0"}) << "200 frames after controls came back";
    m_pHero->DisableControls(0);   // the map window's doing: the count goes on
    EXPECT_TRUE(RunFrames(400).empty()) << "without a map nothing else";
    // Unlike the disabled controls, a missing level control starts the count again even after
    // frame 200.
    m_Game.m_pLevelControl = nullptr;   // no level control: the count starts again
    EXPECT_TRUE(RunFrames(5).empty());
    // The base scene's level control is put back and the controls given back, both needed for the
    // count to run; the map line coming a second time shows that it began from nothing.
    m_Game.m_pLevelControl = &*m_Level;
    m_pHero->EnableControls();
    EXPECT_EQ(RunFrames(200), std::vector<std::string>{"map missing, pc_tuning=0"});
}

TEST_F(PcTuningSelfTest, ThePipShotsAreAskedForEightBombsAtMost)
{
    // One bomb more than the limit, so that the cut shows.
    for (int i = 0; i < 9; ++i)
        ASSERT_NE(m_pRoot->CreateGeom(("Bomb" + std::to_string(i)).c_str(), ZTK3ItemBomb::kClass, false), nullptr);
    Scenario("pip", true);
    EXPECT_TRUE(RunFrames(199).empty());
    const std::vector<std::string> lines = RunFrames(1);
    ASSERT_EQ(lines.size(), 1u + 8u);
    EXPECT_EQ(lines[0], "level -1 pc_tuning=1 exclamation mark after PIPTriedToStartUp: 0.0") << "no level";
    // The walk meets the newest first: the first bomb made is the ninth and left out.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(lines[size_t(i) + 1].rfind("bomb Bomb" + std::to_string(8 - i) + " in the root room 1: PushEvent ", 0),
                  0u)
            << lines[size_t(i) + 1];
    EXPECT_EQ(RunFrames(30), std::vector<std::string>{"capture at frame 230"});
    EXPECT_EQ(g_lCaptureBurst, 1);
}

TEST_F(PcTuningSelfTest, WithoutALaserAimTheLaserSaysSoOnceAndCapturesNothing)
{
    Scenario("laser", false);
    // 700 frames reach past the last report of a scene with a laser, on frame 600, so a repeated
    // message would show.
    EXPECT_EQ(RunFrames(700), std::vector<std::string>{"the scene has no laser aim"});
    EXPECT_EQ(g_lCaptureBurst, 0);
}

TEST_F(PcTuningSelfTest, TheLaserAimsFromTheCameraAndReportsWhatTheLinesHit)
{
    auto* laser = static_cast<ZLaserAim*>(m_pRoot->CreateGeom("LaserAim", ZLaserAim::kClass, false));
    ASSERT_NE(laser, nullptr);
    ASSERT_TRUE(laser->IsA<ZLaserAim>());
    // The scenario finds the laser through this scene variable, which holds a reference and not a
    // pointer. It is set to 0 at the end, so that it does not name this laser any longer.
    g_pEngineData->GetSceneCom()->SetVal("rLaserAim", int(laser->GetRef()), eCOMTypeRef);
    // The camera at (10, 170, 20), turned a quarter round the vertical: its z runs along world x,
    // its x along world -z.
    ZGEOM* eye = m_pRoot->CreateGeom("eye", ZCAMERA::kClass, false);
    ASSERT_NE(eye, nullptr);
    const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1}, at[3] = {10, 170, 20};   // rows z, y, x
    eye->SetRootTM(m, at);
    ZTK3Camera camera;
    camera.m_pGeom = eye;
    m_pHero->m_pCameraController = &camera;
    Scenario("laser", true);
    EXPECT_TRUE(RunFrames(199).empty());
    EXPECT_EQ(RunFrames(1), (std::vector<std::string>{"frame 200 aim 0 hit nothing", "frame 200 aim 1 hit nothing"}));
    // This frame's two lines start at the camera and end at its local points turned to the world.
    ASSERT_GE(laser->m_lAims, 2);
    // GetRootPoint turns the point to the world in place: 4000 ahead gives x 10 + 4000 = 4010,
    // -700 up gives y 170 - 700 = -530, and -900 to the side gives z 20 + 900 = 920.
    float local[3] = {-900, -700, 4000};
    eye->GetRootPoint(local);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(laser->m_avAimStart[0][k], at[k]);
        EXPECT_FLOAT_EQ(laser->m_avAimEnd[0][k], local[k]);
    }
    // (700, 100, 4000) in the view: 4000 along world x, 700 along world -z.
    EXPECT_NEAR(laser->m_avAimEnd[1][0], 4010.0f, 1e-2f);
    EXPECT_NEAR(laser->m_avAimEnd[1][1], 270.0f, 1e-2f);
    EXPECT_NEAR(laser->m_avAimEnd[1][2], -680.0f, 1e-2f);
    const std::vector<std::string> lines = RunFrames(500);
    // Four more reports of two aims each and two captures make ten lines; the last report is on
    // frame 600, though the run goes on to 700.
    EXPECT_EQ(lines.size(), 4u * 2u + 2u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "capture at frame 300"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "capture at frame 500"), 1);
    EXPECT_EQ(lines.back(), "frame 600 aim 1 hit nothing");
    // The camera is a local, so the player must let go of it before the test returns.
    m_pHero->m_pCameraController = nullptr;
    g_pEngineData->GetSceneCom()->SetVal("rLaserAim", 0, eCOMTypeRef);
}

TEST_F(PcTuningSelfTest, EveryScenarioLeavesPcFixesAndPcTuningAsItFoundThem)
{
    const struct {
        const char* variable;
        const char* value;
    } scenarios[] = {
        {"KELVANE_PCFIXES_TEST", "logic"},       {"KELVANE_PCFIXES_TEST", "scope"},
        {"KELVANE_PCFIXES_TEST", "mouse"},       {"KELVANE_PCFIXES_TEST", "water"},
        {"KELVANE_PCFIXES_TEST", "garage"},      {"KELVANE_PCLAYOUT_TEST", "hud"},
        {"KELVANE_PCTEXT_TEST", "news"},         {"KELVANE_PCANIM_TEST", "airrifle"},
        {"KELVANE_PCTUNING_TEST", "binoculars"}, {"KELVANE_PCTUNING_TEST", "window"},
        {"KELVANE_PCTUNING_TEST", "climb"},      {"KELVANE_PCTUNING_TEST", "laser"},
        {"KELVANE_PCTUNING_TEST", "map"},        {"KELVANE_PCTUNING_TEST", "pip"},
        {"KELVANE_PCTUNING_TEST", "firstperson"},
    };
    // The fixture keeps only pc_tuning, so this test has to put the other switch back itself.
    const bool fixesBefore = Settings()->m_bPcFixes;
    // Gives the window and climb scenarios a guide to work on; without one, the window scenario
    // would have nothing to measure under both settings, and its putting back of the switch would
    // go untested.
    ASSERT_NE(Guide("Window_30", 0, ZTK3TeskerMovementGuide::eWindow), nullptr);
    // The fixture starts with a scenario of its own in this variable. It is cleared so that each
    // pass below runs with one scenario's variable set.
    hosttest::SetEnv("KELVANE_PCTUNING_TEST", nullptr);
    for (const auto& scenario : scenarios) {
        // Bit 0 is pc_fixes and bit 1 pc_tuning, so 2 means fixes off and tuning on. The four
        // values cover each pairing, which makes 60 runs for the 15 scenarios.
        for (const int held : {0, 1, 2, 3}) {
            hosttest::SetEnv(scenario.variable, scenario.value);
            Settings()->m_bPcFixes = (held & 1) != 0;
            Settings()->m_bPcTuning = (held & 2) != 0;
            SelfTestsReset();
            // Long enough to pass the laser's last report on frame 600; the logged lines are
            // ignored, as only the switches matter here.
            RunFrames(650);
            EXPECT_EQ(Settings()->m_bPcFixes, (held & 1) != 0) << scenario.value;
            EXPECT_EQ(Settings()->m_bPcTuning, (held & 2) != 0) << scenario.value;
            hosttest::SetEnv(scenario.variable, nullptr);
        }
    }
    Settings()->m_bPcFixes = fixesBefore;
}

}  // namespace
}  // namespace kvntest
