// The PC-fixes test's scope, mouse-turn and water scenarios on a small scene: their schedules
// and missing-object lines, the heading brought into [-180, 180], and the water run that ends
// the game 150 frames after the player is in the water, with pc_fixes left as it was.
#include "host/launcher/selftests/tests/selftesttestsupport.h"

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/watermanager.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/cameras/tk3camera.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kvntest {
namespace {

// A window system that notes the windows it is asked to open.
class SPcFixesWindows : public ZXMLGUISystem {
public:
    bool OpenWindow(const char* name, bool push, bool reset) override
    {
        m_Opened.push_back(std::string(name) + (push ? " push" : "") + (reset ? " reset" : ""));
        return true;
    }
    using ZXMLGUISystem::OpenWindow;
    std::vector<std::string> m_Opened;
};

// An open floor at the player's feet: lines going down hit it, level lines hit nothing, so the
// rifle case has room wherever he stands.
class SPcFixesOpenFloor : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float*, const float* dir, bool, unsigned, bool,
                     bool) override
    {
        hit.m_fFraction = 0.5f;
        return dir[1] < 0.0f ? 1 : 0;
    }
};

class PcFixesSelfTest : public SelfTestScene<STestTesker> {
protected:
    PcFixesSelfTest() : SelfTestScene("KELVANE_PCFIXES_TEST", "scope", "pcfixes test: ") {}
    void TearDown() override
    {
        if (m_pHero)
            m_pHero->m_pCameraController = nullptr;
        WaterManagerReplace(nullptr);
        if (g_pSysInterface)
            g_pSysInterface->m_bQuit = false;
        hosttest::SetEnv("KELVANE_PCFIXES_WATER_AT", nullptr);
        SelfTestScene::TearDown();
    }
    void Scenario(const char* name)
    {
        hosttest::SetEnv("KELVANE_PCFIXES_TEST", name);
        SelfTestsReset();
    }
    // The camera's view looking `degrees` from +z towards +x.
    void Look(float degrees)
    {
        const float h = degrees / 57.29578f, s = std::sin(h), c = std::cos(h);
        const float m[9] = {s, 0, c, 0, 1, 0, c, 0, -s}, at[3] = {0, 170, 0};
        m_pEye->SetRootTM(m, at);
    }
    ZGEOM* m_pEye = nullptr;
};

TEST_F(PcFixesSelfTest, TheCreditsOpenOnceOnThe300thFrameWithAWindowSystemPlayerOrNot)
{
    Scenario("credits");
    m_pHero->DisableControls(0);   // a front-end scene: nobody in play
    auto* menus = dynamic_cast<ZTK3MenuElements*>(m_Game.m_pMenuElements);
    ASSERT_NE(menus, nullptr);
    ASSERT_EQ(menus->m_pGUISystem, nullptr);
    EXPECT_TRUE(RunFrames(400).empty()) << "no window system, no count";
    SPcFixesWindows windows;
    menus->m_pGUISystem = &windows;
    EXPECT_TRUE(RunFrames(299).empty());
    EXPECT_EQ(RunFrames(1), std::vector<std::string>{"opening CreditsMenu"});
    EXPECT_TRUE(RunFrames(600).empty()) << "once";
    EXPECT_EQ(windows.m_Opened, std::vector<std::string>{"CreditsMenu push"});
    menus->m_pGUISystem = nullptr;
}

TEST_F(PcFixesSelfTest, TheScopeScheduleReportsWhatIsMissing)
{
    const std::vector<std::string> expected = {
        "scoped weapon missing", "right hand empty", "right hand empty", "right hand empty", "right hand empty",
        "right hand empty",      "right hand empty", "right hand empty", "scope off",        "binoculars missing",
        "binoculars off",
    };
    EXPECT_EQ(RunFrames(900), expected);
}

TEST_F(PcFixesSelfTest, TheMouseTurnLogsTheHeadingEvery10FramesAndTheScopeComesAt600)
{
    Scenario("mouse");
    m_pEye = m_pRoot->CreateGeom("eye", ZCAMERA::kClass, false);
    ASSERT_NE(m_pEye, nullptr);
    ZTK3Camera camera;   // the engine's own pool: not on the heap
    camera.m_pGeom = m_pEye;
    m_pHero->m_pCameraController = &camera;
    Look(170);
    std::vector<std::string> lines = RunFrames(310);
    // (heading for the next 10 frames, the line on the 10th): the change wraps into [-180, 180].
    const struct {
        float heading;
        const char* line;
    } turns[] = {
        {-170, "frame 320 heading -170.00, 20.00 degrees in 10 frames"},
        {100, "frame 330 heading 100.00, -90.00 degrees in 10 frames"},
        {-80, "frame 340 heading -80.00, -180.00 degrees in 10 frames"},   // the edge stays
    };
    EXPECT_EQ(lines.back(), "frame 310 heading 170.00, 170.00 degrees in 10 frames");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "scope on"), 0) << "not at 300 in this scenario";
    for (const auto& turn : turns) {
        Look(turn.heading);
        EXPECT_EQ(RunFrames(10), std::vector<std::string>{turn.line});
    }
    lines = RunFrames(900 - 340);
    const auto on = std::find(lines.begin(), lines.end(), "scope on");
    ASSERT_NE(on, lines.end());
    ASSERT_NE(on + 1, lines.end());
    EXPECT_EQ(*(on + 1), "frame 600 heading -80.00, 0.00 degrees in 10 frames") << "on frame 600, before its heading";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "scope on"), 1);
    EXPECT_EQ(lines.back(), "frame 900 heading -80.00, 0.00 degrees in 10 frames");
    EXPECT_TRUE(RunFrames(20).empty()) << "no heading lines after 900";
    m_pHero->m_pCameraController = nullptr;
}

TEST_F(PcFixesSelfTest, TheWaterRunEndsOnly150FramesAfterThePlayerIsInTheWater)
{
    ASSERT_NE(g_pSysInterface, nullptr);
    Scenario("water");
    // Never in the water: the position every 50 frames up to 1800, and the run goes on.
    std::vector<std::string> lines = RunFrames(1900);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "water manager missing, 0 of 0 patches allocated");
    EXPECT_EQ(lines.size(), 1u + 30u);
    EXPECT_EQ(lines.back(), "Vestro at (0 0 0), m_bIsInWater 0, 0 water patches, 0 ripples, patch below at height 0 "
                            "with 0 ripples");
    EXPECT_FALSE(g_pSysInterface->m_bQuit);

    // A pond under (100, 200); the player moved there and in the water from frame 420.
    auto* water = new ZWaterManager(2);
    SWaterPatchInst* pond = water->AllocWaterPatch(this);
    pond->m_iCellsX = 4;
    pond->m_iCellsZ = 2;
    pond->m_fCellSizeX = 50.0f;
    pond->m_fCellSizeZ = 100.0f;
    pond->m_fOriginX = 0.0f;
    pond->m_fHeight = -30.0f;
    pond->m_fOriginZ = 100.0f;
    WaterManagerReplace(water);
    for (const bool pcFixes : {false, true}) {
        Scenario("water");
        hosttest::SetEnv("KELVANE_PCFIXES_WATER_AT", "100,0,200");
        Settings()->m_bPcFixes = pcFixes;
        m_pHero->m_bInWater = false;
        g_pSysInterface->m_bQuit = false;
        lines = RunFrames(419);
        const std::vector<std::string> start = {
            "water manager present, 1 of 2 patches allocated",
            "water patch 0 at (0 -30 100), 4 x 2 segments of 50 x 100",
            "moving Vestro to (100 0 200)",
            "Vestro at (100 0 200), m_bIsInWater 0, 1 water patches, 0 ripples, patch below at height -30 with 0 "
            "ripples",
            "Vestro at (100 0 200), m_bIsInWater 0, 1 water patches, 0 ripples, patch below at height -30 with 0 "
            "ripples",
        };
        EXPECT_EQ(lines, start);
        m_pHero->m_bInWater = true;
        lines = RunFrames(150);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front(), "m_bIsInWater set by the game at frame 420");
        EXPECT_FALSE(g_pSysInterface->m_bQuit) << "not before 570";
        // On open floor only the water refuses, and only with the desktop fixes on.
        SPcFixesOpenFloor floor;
        ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &floor;
        lines = RunFrames(1);
        ZCollisionBase::s_pCollisionBase = collision;
        EXPECT_EQ(lines, std::vector<std::string>{"CanUnpackSniper with m_bIsInWater 1: pc_fixes=1 0, pc_fixes=0 1"});
        EXPECT_TRUE(g_pSysInterface->m_bQuit);
        EXPECT_EQ(Settings()->m_bPcFixes, pcFixes) << "the switch as it was";
    }
    // A position that is not three numbers moves nobody.
    Scenario("water");
    hosttest::SetEnv("KELVANE_PCFIXES_WATER_AT", "100,0");
    lines = RunFrames(300);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "moving Vestro to (100 0 0)"), 0);
    EXPECT_EQ(lines.size(), 2u);
}

}  // namespace
}  // namespace kvntest
