// The PC layout test on a small scene without a HUD: its schedule and missing-object lines, and
// the windows of the list opened one every 250 frames from 700, names cut to 63 characters.
#include "host/launcher/selftests/tests/selftesttestsupport.h"

#include "engine/objects/itemcontainer.h"
#include "engine/scene/zstdobj.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/hud/containermenu.h"
#include "game/gui/hud/infodisplay.h"
#include "game/gui/hud/osd.h"
#include "game/gui/menus/briefingelements.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/xmlmenu/xmlguisystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvntest {
namespace {

// A window system that notes the menus it is asked to bring up.
class SPcLayoutWindows : public ZXMLGUISystem {
public:
    // Notes the request and reports success without opening anything. The suffix records that the
    // mouse was asked for.
    bool ActivateMenu(const char* name, bool showMouse) override
    {
        m_Activated.push_back(std::string(name) + (showMouse ? " shown" : ""));
        return true;
    }
    std::vector<std::string> m_Activated;
};

class PcLayoutSelfTest : public SelfTestScene<STestTesker> {
protected:
    PcLayoutSelfTest() : SelfTestScene("KELVANE_PCLAYOUT_TEST", "hud", "pclayout test: ") {}
    // The window system is a local of each test and is already gone when this runs, so the pointer
    // to it is cleared before the base tears the scene down. The cast gives null for a null or
    // different menu object, and the step is then skipped. The list variable belongs to the
    // process and would otherwise reach later tests.
    void TearDown() override
    {
        if (auto* menus = dynamic_cast<ZTK3MenuElements*>(m_Game.m_pMenuElements))
            menus->m_pGUISystem = nullptr;
        hosttest::SetEnv("KELVANE_PCLAYOUT_WINDOW", nullptr);
        SelfTestScene::TearDown();
    }
};

TEST_F(PcLayoutSelfTest, TheScheduleReportsWhatIsMissingAndOpensTheListedWindowsInTurn)
{
    // Seven characters longer than the limit, so the cut shows both in the log and in the name
    // handed to the window system.
    const std::string longName(70, 'W');
    hosttest::SetEnv("KELVANE_PCLAYOUT_WINDOW", ("TrainingBriefing,Options," + longName).c_str());
    auto* menus = dynamic_cast<ZTK3MenuElements*>(m_Game.m_pMenuElements);
    ASSERT_NE(menus, nullptr);
    SPcLayoutWindows windows;
    menus->m_pGUISystem = &windows;
    const std::vector<std::string> upTo950 = {
        "three info entries",   "no gun; added nothing", "gun missing",           "health 70, disguise 60",
        "0 item containers",    "container missing",     "container menu closed", "opening TrainingBriefing",
        "opening Options",
    };
    // Covers the openings on frames 700 and 950.
    EXPECT_EQ(RunFrames(950), upTo950);
    EXPECT_EQ(RunFrames(249).size(), 0u);
    // 950 + 249 + 1 = 1200, the third opening. The 249 silent frames before it pin the interval to
    // exactly 250.
    EXPECT_EQ(RunFrames(1), std::vector<std::string>{"opening " + longName.substr(0, 63)});
    // Runs to frame 1700, past 1450, where a fourth entry would have come.
    EXPECT_TRUE(RunFrames(500).empty()) << "no fourth entry";
    const std::vector<std::string> opened = {"TrainingBriefing shown", "Options shown", longName.substr(0, 63) + " shown"};
    EXPECT_EQ(windows.m_Activated, opened);
}

TEST_F(PcLayoutSelfTest, WithoutAWindowSystemOrListNothingOpens)
{
    hosttest::SetEnv("KELVANE_PCLAYOUT_WINDOW", "Options");
    // Frame 700 is when the first window would open, so the last line must still be the one before
    // it.
    std::vector<std::string> lines = RunFrames(700);
    EXPECT_EQ(lines.back(), "container menu closed") << "no window system";
    hosttest::SetEnv("KELVANE_PCLAYOUT_WINDOW", nullptr);
    auto* menus = dynamic_cast<ZTK3MenuElements*>(m_Game.m_pMenuElements);
    ASSERT_NE(menus, nullptr);
    SPcLayoutWindows windows;
    menus->m_pGUISystem = &windows;
    // Starts the count from frame 1 again and forgets what the first half remembered, so only the
    // missing list can keep the windows shut.
    SelfTestsReset();
    // Goes past both 700 and 950.
    lines = RunFrames(1000);
    EXPECT_EQ(lines.back(), "container menu closed") << "no list";
    EXPECT_TRUE(windows.m_Activated.empty());
}

TEST_F(PcLayoutSelfTest, AHudWithACrateShowsItsMenuAndTheTrainingHintFindsItsEntry)
{
    // A HUD with an info display and a container menu, and a crate in the scene. The hint is
    // shown at once, not queued: the display holds three entries, the training text the third.
    auto* osd = static_cast<ZOSD*>(m_pRoot->CreateGeom("OSD", ZOSD::kClass, false));
    ZGEOM* infoGeom = m_pRoot->CreateGeom("Info", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    ZGEOM* menuGeom = m_pRoot->CreateGeom("Menu", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    ASSERT_TRUE(osd && infoGeom && menuGeom);
    auto* info = static_cast<ZInfoDisplay*>(infoGeom->AddEvent("InfoDisplay"));
    auto* menu = static_cast<ZContainerMenu*>(menuGeom->AddEvent("ContainerMenu"));
    ASSERT_TRUE(info && menu);
    // The HUD reaches its display and menu through references to the objects that carry them, not
    // through the event pointers.
    osd->m_rInfoDisplay = ZGEOMREF(infoGeom->GetRef());
    osd->m_rContainerMenu = ZGEOMREF(menuGeom->GetRef());
    // Values unlike each other and unlike zero, so the position in the log can only match if both
    // are read from the menu in the right order.
    menu->m_fBaseX = 120.0f;
    menu->m_fBaseY = 80.0f;
    auto* crate = m_pRoot->CreateGeom("Crate", ZItemContainer::m_OldClassInfo.m_lKey, false);
    ASSERT_NE(crate, nullptr);
    m_Game.m_pOSD = osd;
    // Both page counters start at 0, so the 2 found after the run was set by the hint. Pages count
    // from 0: index 2 is the third of three entries.
    m_Game.m_cTrainingPage = 0;
    ZTK3NextPrev::m_iCurrentIdx = 0;
    hosttest::SetEnv("KELVANE_PCLAYOUT_WINDOW", "TrainingBriefing");
    auto* menus = dynamic_cast<ZTK3MenuElements*>(m_Game.m_pMenuElements);
    ASSERT_NE(menus, nullptr);
    SPcLayoutWindows windows;
    menus->m_pGUISystem = &windows;
    // Stops on the frame of the first opening, so the log ends with the hint and the window it
    // goes with.
    const std::vector<std::string> lines = RunFrames(700);
    // The HUD is unhooked from the game data as soon as the run is over, ahead of the comparisons
    // and the scene's teardown.
    m_Game.m_pOSD = nullptr;
    const std::vector<std::string> expected = {
        "three info entries",
        "no gun; added nothing",
        "gun missing",
        "health 70, disguise 60",
        "1 item containers",
        "container Crate",
        "container menu open 1, 0 entries, at (120, 80)",
        "container menu open 1, 0 entries, at (120, 80)",
        "container menu closed",
        "training hint 2 of 3",
        "opening TrainingBriefing",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(info->Count(), 3);
    EXPECT_FALSE(menu->m_bOpen);
    EXPECT_EQ(m_Game.m_cTrainingPage, 2);
    EXPECT_EQ(ZTK3NextPrev::m_iCurrentIdx, 2);
    // This index is static and outlives the scene, so it is set back for later tests.
    ZTK3NextPrev::m_iCurrentIdx = 0;
    EXPECT_EQ(windows.m_Activated, std::vector<std::string>{"TrainingBriefing shown"});
}

}  // namespace
}  // namespace kvntest
