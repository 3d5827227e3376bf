// The in-game GUI manager's frames on a recording world with its own clocks: which menus open
// and close, the guards on the game clock and the frame clock, death, movement types that block
// menus, the disabled GUI at a keyhole, the empty-weapon inventory, the hideout's map and the
// post-filter fade; the HUD's forced briefing.
#include "game/campaign/tk3gamedata.h"
#include "game/gui/gui.h"
#include "game/gui/hud/guiworld.h"
#include "game/gui/hud/osd.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/xmlmenu/tests/menuwindowdefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace HudActionKind;

class SFakeWorld : public ZGuiWorld {
public:
    std::vector<std::string> m_Calls;
    std::set<std::string> m_Held;
    int32_t m_iGame = 1024;
    int32_t m_iFrame = 1024;
    float m_fDt = 1.0f / 30.0f;
    bool m_bPaused = false;
    bool m_bEsc = false;
    bool m_bPad = false;
    bool m_bDead = false;
    bool m_bDeathSequence = false;
    int m_iMovement = 0;
    bool m_bCloset = false;
    bool m_bKeyhole = false;
    bool m_bOtherThanAmmo = true;
    int m_iWindows = 0;
    void* m_pEmpty = nullptr;
    bool m_bWeaponsEmpty = false;
    SActionEntry m_Fast;
    bool m_bPostFilters = false;
    int m_iIndex = 0;
    std::vector<float> m_Blends;

    void Note(const std::string& s) { m_Calls.push_back(s); }
    bool Called(const std::string& s) const { return std::find(m_Calls.begin(), m_Calls.end(), s) != m_Calls.end(); }
    // One frame: the game clock always runs, the frame clock only while not paused.
    void Step(ZGui& gui, int ticks = 34)
    {
        gui.ClassFrameUpdate();
        m_iGame += ticks;
        if (!m_bPaused)
            m_iFrame += ticks;
    }

    int32_t GameTicks() override { return m_iGame; }
    int32_t FrameTicks() override { return m_iFrame; }
    float GameFrameSeconds() override { return m_fDt; }
    bool Paused() override { return m_bPaused; }
    void SetPaused(bool p) override
    {
        m_bPaused = p;
        Note(p ? "Pause" : "Resume");
    }
    void ResetTimeMultiplier() override { Note("TimeMultiplier(1)"); }
    bool Digital(const char* a) override { return m_Held.count(a) != 0; }
    bool EscapeKey() override { return m_bEsc; }
    bool GamepadInput() override { return m_bPad; }
    void* TakeEmptyWeaponRequest() override
    {
        void* r = m_pEmpty;
        m_pEmpty = nullptr;
        return r;
    }
    bool SelectedWeaponsEmpty(void*) override { return m_bWeaponsEmpty; }
    bool HasOsd() override { return true; }
    bool HasPlayer() override { return true; }
    bool DeathSequence() override { return m_bDeathSequence; }
    bool Dead() override { return m_bDead; }
    int MovementType() override { return m_iMovement; }
    bool InCloset() override { return m_bCloset; }
    bool KeyholeCamera() override { return m_bKeyhole; }
    bool HasOtherThanAmmo() override { return m_bOtherThanAmmo; }
    bool ActOnAction(int32_t kind, ZGEOM*, ZAction*) override
    {
        Note("Act(" + std::to_string(kind) + ")");
        return true;
    }
    void ActOnContainer(int32_t kind, ZGEOM*, ZGEOM*) override { Note("ActContainer(" + std::to_string(kind) + ")"); }
    bool ShowActionMenu(bool s) override
    {
        Note(std::string("ShowActionMenu(") + (s ? "1" : "0") + ")");
        return true;
    }
    bool ShowContainerMenu(bool open, bool place, ZGEOM*) override
    {
        Note(std::string("ShowContainerMenu(") + (open ? "1," : "0,") + (place ? "1" : "0") + ")");
        return true;
    }
    bool m_bMapThere = true;
    bool ShowMap(bool s) override
    {
        Note(std::string("ShowMap(") + (s ? "1" : "0") + ")");
        return m_bMapThere;
    }
    void DrawOsd(bool draw, bool, bool) override { Note(std::string("DrawOsd(") + (draw ? "1" : "0") + ")"); }
    SActionEntry ActionFast() override { return m_Fast; }
    SActionEntry m_Focused;
    SActionEntry ActionFocused() override { return m_Focused; }
    SActionEntry PickupFocused() override { return m_Focused; }
    bool ShowPickupMenu(bool s) override
    {
        Note(std::string("ShowPickupMenu(") + (s ? "1" : "0") + ")");
        return true;
    }
    void OperateObject(ZAction*) override { Note("Operate"); }
    void PlayMenuSound(int i) override { Note("Sound(" + std::to_string(i) + ")"); }
    bool m_bTrc = false;
    bool TrcLayer() override { return m_bTrc; }
    uint32_t m_lRequests = 0;
    uint32_t TakeModernRequests() override
    {
        const uint32_t r = m_lRequests;
        m_lRequests = 0;
        return r;
    }
    int WindowCount() override { return m_iWindows; }
    void ActivateMenu(const char* name) override
    {
        Note(std::string("Activate(") + name + ")");
        ++m_iWindows;
    }
    void CloseWindow(bool) override
    {
        Note("CloseWindow");
        m_iWindows = std::max(0, m_iWindows - 1);
    }
    int BriefingMenu() override { return 1; }
    const char* m_pLevelName = "M02";
    const char* LevelName() override { return m_pLevelName; }
    int m_iTableResets = 0;
    void ResetTables(bool states) override { m_iTableResets += states; }
    void MissionFailed(const char* why) override { Note(std::string("MissionFailed(") + why + ")"); }
    bool HasPostFilterSet() override { return m_bPostFilters; }
    bool HasCameraPostFilter() override { return m_bPostFilters; }
    int PostFilterIndex() override { return m_iIndex; }
    void SetPostFilterIndex(int i) override { m_iIndex = i; }
    int CollectionIndex(int filter) override { return 10 + filter; }
    void SetPriorityBlend(float b) override { m_Blends.push_back(b); }
};

class GuiFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Gui.SetWorld(&m_World);
        ZGui::s_bPrevEsc = false;
    }
    SFakeWorld m_World;
    ZGui m_Gui;
};

TEST_F(GuiFrames, TheMenuKeyWaitsFourTenthsOfTheGameClockAfterAMenuClosed)
{
    struct SCase {
        int32_t m_iAfter;   // ticks after the close
        bool m_bOpens;
    };
    for (const SCase c : {SCase{int32_t(0.4f * 1024), false}, SCase{int32_t(0.41f * 1024), true}}) {
        SFakeWorld world;
        ZGui gui;
        gui.SetWorld(&world);
        gui.MenuOpened(true, ZGui::kMenuIngame);
        gui.MenuOpened(false, ZGui::kMenuIngame);
        world.m_bPaused = true;  // the guard runs on the game clock, which runs on while paused
        world.m_iGame += c.m_iAfter;
        world.m_Held = {"IngameMenu"};
        world.m_Calls.clear();
        gui.ClassFrameUpdate();
        EXPECT_EQ(world.Called("Activate(IngameMenu)"), c.m_bOpens) << c.m_iAfter;
        EXPECT_EQ((gui.m_sUIState & ZGui::kIngameMenu) != 0, c.m_bOpens);
    }
}

TEST_F(GuiFrames, OnlyTheBriefingOpenCountsAsClosed)
{
    m_Gui.m_sUIState = ZGui::kBriefing;
    EXPECT_TRUE(m_Gui.MenusClosed());
    m_World.m_iWindows = 1;
    EXPECT_FALSE(m_Gui.MenusClosed());
    m_World.m_iWindows = 0;
    for (uint16_t bit : {0x1, 0x2, 0x4, 0x8, 0x10, 0x40, 0x80, 0x100}) {
        m_Gui.m_sUIState = bit;
        EXPECT_FALSE(m_Gui.MenusClosed()) << bit;
    }
}

TEST_F(GuiFrames, DeathNeedsAFreshEscapeAndADeadPlayerFailsTheMission)
{
    m_World.m_bDeathSequence = true;
    m_World.m_bEsc = true;
    ZGui::s_bPrevEsc = true;  // held from the frame before
    m_World.Step(m_Gui);
    EXPECT_FALSE(m_World.Called("Activate(IngameMenu)"));
    m_World.m_bEsc = false;
    m_World.Step(m_Gui);
    m_World.m_bEsc = true;
    m_World.Step(m_Gui);
    EXPECT_TRUE(m_World.Called("Activate(IngameMenu)"));
    EXPECT_TRUE(m_World.m_bPaused);
    EXPECT_TRUE(m_Gui.m_Input.m_bSuppress);

    SFakeWorld world;
    ZGui gui;
    gui.SetWorld(&world);
    ZGui::s_bPrevEsc = false;
    world.m_bDead = true;
    world.m_bEsc = true;
    world.Step(gui);
    EXPECT_EQ(world.m_Calls, (std::vector<std::string>{"TimeMultiplier(1)",
                                                       "MissionFailed(AllLevels/Interface/MissionFailed/TeskerDied)"}));
    // On a pad the menu action is the trigger, not the Escape edge.
    SFakeWorld pad;
    ZGui padGui;
    padGui.SetWorld(&pad);
    pad.m_bDeathSequence = pad.m_bPad = true;
    pad.m_bEsc = true;
    ZGui::s_bPrevEsc = false;
    pad.Step(padGui);
    EXPECT_FALSE(pad.Called("Activate(IngameMenu)"));
    pad.m_Held = {"IngameMenu"};
    pad.Step(padGui);
    EXPECT_TRUE(pad.Called("Activate(IngameMenu)"));
}

TEST_F(GuiFrames, ClimbingAndJumpingKeepEveryMenuShut)
{
    for (int movement : {12, 13, 14, 15, 19, 23, 24, 0}) {
        SFakeWorld world;
        ZGui gui;
        gui.SetWorld(&world);
        world.m_iMovement = movement;
        world.m_Held = {"IngameMenu"};
        world.Step(gui);
        const bool blocked = movement != 24 && movement != 0;
        EXPECT_EQ(world.Called("Activate(IngameMenu)"), !blocked) << movement;
        EXPECT_EQ(gui.IsPauseGameAllowed(), !blocked) << movement;
    }
}

TEST_F(GuiFrames, TheFastActionWaitsHalfASecondOfTheFrameClockWhichStopsWhilePaused)
{
    m_World.m_Fast.m_iKind = kOpenDoor;
    m_Gui.m_sUIState = ZGui::kContainerMenu;
    m_Gui.ForceCloseContainerMenu();
    EXPECT_EQ(m_Gui.m_fLastActionTime, 1.0f);
    m_World.m_Held = {"ActionMenuFast"};
    m_World.m_bPaused = true;
    for (int i = 0; i < 30; ++i)   // a second of the game clock, none of the frame clock
        m_World.Step(m_Gui);
    EXPECT_FALSE(m_World.Called("Act(2)"));
    m_World.m_bPaused = false;
    for (int i = 0; i < 30 && !m_World.Called("Act(2)"); ++i)
        m_World.Step(m_Gui);
    EXPECT_TRUE(m_World.Called("Act(2)"));
    EXPECT_GT(m_World.m_iFrame - 1024, int(0.5f * 1024));
    EXPECT_EQ(m_Gui.m_fLastActionTime, 0.0f);
}

TEST_F(GuiFrames, ADisabledGuiLetsThePlayerLeaveTheKeyholeButNotOpenTheMap)
{
    m_Gui.m_bDisabled = true;
    m_World.m_bKeyhole = true;
    m_World.m_Held = {"Map"};
    m_World.Step(m_Gui);
    EXPECT_FALSE(m_World.Called("ShowMap(1)"));
    m_World.m_Fast.m_iKind = kExitKeyhole;
    m_World.m_Held = {"ActionMenuFast"};
    m_World.Step(m_Gui);
    EXPECT_TRUE(m_World.Called("Act(51)"));
    // Away from a keyhole or closet a disabled GUI opens nothing.
    SFakeWorld world;
    ZGui gui;
    gui.SetWorld(&world);
    gui.m_bDisabled = true;
    world.m_Held = {"IngameMenu"};
    world.Step(gui);
    EXPECT_TRUE(world.m_Calls.empty());
}

TEST_F(GuiFrames, AnEmptyWeaponOpensTheInventoryOnlyWhenItHoldsMoreThanAmmunition)
{
    for (bool other : {false, true}) {
        SFakeWorld world;
        ZGui gui;
        gui.SetWorld(&world);
        world.m_bOtherThanAmmo = other;
        world.m_pEmpty = &world;
        world.m_bWeaponsEmpty = true;
        world.Step(gui);
        EXPECT_EQ(world.Called("Activate(InventoryMenu)"), other);
        EXPECT_EQ((gui.m_sUIState & ZGui::kInventoryMenu) != 0, other);
    }
    // A request for a weapon that still has rounds opens nothing.
    m_World.m_pEmpty = &m_World;
    m_World.Step(m_Gui);
    EXPECT_FALSE(m_World.Called("Activate(InventoryMenu)"));
}

TEST_F(GuiFrames, TheHideoutHasNoMap)
{
    for (bool hideout : {true, false}) {
        SFakeWorld world;
        ZGui gui;
        gui.SetWorld(&world);
        gui.m_bNoMap = hideout;
        world.m_Held = {"Map"};
        world.Step(gui);
        EXPECT_EQ(world.Called("ShowMap(1)"), !hideout);
    }
}

TEST_F(GuiFrames, TheInventoryFilterBlendsInAtFiveTimesTheFrameTime)
{
    m_World.m_bPostFilters = true;
    m_Gui.MenuOpened(true, ZGui::kMenuInventory);
    EXPECT_EQ(m_World.m_iIndex, 11);
    EXPECT_EQ(m_Gui.m_fBlendDirection, 1.0f);
    for (int i = 0; i < 8; ++i)
        m_World.Step(m_Gui);
    ASSERT_EQ(m_World.m_Blends.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(m_World.m_Blends[i], (i + 1) * 5.0f / 30.0f, 1e-5f);
    EXPECT_EQ(m_World.m_Blends[5], 1.0f);
    m_Gui.MenuOpened(false, ZGui::kMenuInventory);
    EXPECT_EQ(m_World.m_iIndex, 0);
    EXPECT_EQ(m_Gui.m_fBlendDirection, -1.0f);
    m_World.m_Blends.clear();
    for (int i = 0; i < 8; ++i)
        m_World.Step(m_Gui);
    ASSERT_EQ(m_World.m_Blends.size(), 6u);
    EXPECT_EQ(m_World.m_Blends.back(), 0.0f);
}

TEST_F(GuiFrames, AContainerActionOpensTheContainerMenuAndItsCloseActsOnTheEntry)
{
    m_World.m_Fast.m_iKind = kRetrieveItem;
    m_World.m_Held = {"ActionMenuFast"};
    m_World.Step(m_Gui);
    EXPECT_TRUE(m_World.Called("ShowContainerMenu(1,0)"));
    EXPECT_TRUE(m_Gui.m_sUIState & ZGui::kContainerMenu);
    // The close inside half a second of its opening is ignored.
    m_World.m_Held = {"ContainerMenuClose"};
    m_World.Step(m_Gui);
    EXPECT_TRUE(m_Gui.m_sUIState & ZGui::kContainerMenu);
    for (int i = 0; i < 20 && (m_Gui.m_sUIState & ZGui::kContainerMenu); ++i)
        m_World.Step(m_Gui);
    EXPECT_FALSE(m_Gui.m_sUIState & ZGui::kContainerMenu);
    EXPECT_TRUE(m_World.Called("ShowContainerMenu(0,1)"));
    EXPECT_TRUE(m_World.Called("ActContainer(0)"));
}

TEST_F(GuiFrames, TheMapKeyHidesTheHudOnlyWhenAMapShows)
{
    for (bool there : {false, true}) {
        for (bool disabled : {false, true}) {
            SFakeWorld world;
            ZGui gui;
            gui.SetWorld(&world);
            gui.m_bDisabled = disabled;
            world.m_bCloset = true;   // where a disabled GUI still takes the map key
            world.m_bMapThere = there;
            world.m_Held = {"Map"};
            world.Step(gui);
            EXPECT_TRUE(world.Called("ShowMap(1)"));
            EXPECT_EQ(world.Called("DrawOsd(0)"), there) << there << disabled;
        }
    }
}

// The game's menu definitions report each closed window to the GUI manager, through the GUI
// system's own close: the pause menu's state goes and the HUD comes back.
TEST_F(GuiFrames, ClosedMenuWindowsReportTheirMenuClosed)
{
    ZTK3MenuElements defs;
    auto* window = new ZStandardWindow();
    window->SetName("IngameMenu");
    window->m_pDefinitions = &defs;
    defs.AddGUIBase(window, ZMenuElements::GUIBASE_Window);
    kvntest::SMenuSystem system(&defs);
    ASSERT_EQ(ZGui::Instance(), &m_Gui);
    m_Gui.MenuOpened(true, ZGui::kMenuIngame);
    ASSERT_TRUE(system->OpenWindow("IngameMenu", true, false));
    m_World.m_Calls.clear();
    system->CloseWindow(false);
    EXPECT_EQ(m_Gui.m_sUIState, 0);
    EXPECT_TRUE(m_World.Called("DrawOsd(1)"));
    // A second pause menu opens once the guard is over.
    m_World.m_iGame += 512;
    m_World.m_Held = {"IngameMenu"};
    m_World.m_Calls.clear();
    m_World.Step(m_Gui);
    EXPECT_TRUE(m_World.Called("Activate(IngameMenu)"));

    // Every window name and the state bit it clears; other names and null change nothing.
    const struct {
        const char* m_pName;
        int32_t m_iKind;
        uint16_t m_nBit;
    } kCases[] = {
        {"MissionBriefing", ZGui::kMenuBriefing, ZGui::kBriefing},
        {"TrainingBriefing", ZGui::kMenuBriefing, ZGui::kBriefing},
        {"IngameMenu", ZGui::kMenuIngame, ZGui::kIngameMenu},
        {"TutorialMenu", ZGui::kMenuTutorial, ZGui::kTutorialMenu},
        {"InventoryMenu", ZGui::kMenuInventory, ZGui::kInventoryMenu},
    };
    for (const auto& c : kCases) {
        m_Gui.m_sUIState = 0;
        m_Gui.MenuOpened(true, c.m_iKind);
        ASSERT_EQ(m_Gui.m_sUIState, c.m_nBit) << c.m_pName;
        defs.WindowClosed("OptionsMenu");
        defs.WindowClosed(nullptr);
        EXPECT_EQ(m_Gui.m_sUIState, c.m_nBit) << c.m_pName;
        defs.WindowClosed(c.m_pName);
        EXPECT_EQ(m_Gui.m_sUIState, 0) << c.m_pName;
    }
    for (const char* name : {"LoadSuccessMenu", "LoadErrorMenu"}) {
        m_World.m_Calls.clear();
        defs.WindowClosed(name);
        EXPECT_TRUE(m_World.Called("DrawOsd(1)")) << name;
    }
}

// The guards compare whole ticks strictly: 0.5 s of the frame clock after a closed container
// menu the fast action still waits, one tick later it acts.
TEST_F(GuiFrames, TheFastActionGuardEndsOnTheTick)
{
    for (int32_t after : {512, 513}) {
        SFakeWorld world;
        ZGui gui;
        gui.SetWorld(&world);
        world.m_Fast.m_iKind = kOpenDoor;
        gui.m_sUIState = ZGui::kContainerMenu;
        gui.ForceCloseContainerMenu();
        world.m_iFrame += after;
        world.m_Held = {"ActionMenuFast"};
        gui.ClassFrameUpdate();
        EXPECT_EQ(world.Called("Act(2)"), after == 513) << after;
    }
}

// In the open action menu the close key takes the focused entry: Cancel plays sound 12 and
// closes, an action goes to the player and closes. The open pickup menu's close operates its
// focused entry.
TEST_F(GuiFrames, TheOpenMenusCloseOnTheirKeys)
{
    ZAction* marker = reinterpret_cast<ZAction*>(&m_World);
    const struct {
        int32_t m_iKind;
        std::vector<std::string> m_Want;
    } kCases[] = {
        {kCancel, {"Sound(12)", "ShowActionMenu(0)"}},
        {20, {"Act(20)", "ShowActionMenu(0)"}},
    };
    for (const auto& c : kCases) {
        SFakeWorld world;
        ZGui gui;
        gui.SetWorld(&world);
        world.m_Held = {"ActionMenuOpen"};
        world.Step(gui);
        ASSERT_TRUE(gui.m_sUIState & ZGui::kActionMenu);
        world.m_Focused.m_iKind = c.m_iKind;
        world.m_Held = {"ActionMenuClose"};
        world.m_Calls.clear();
        world.Step(gui);
        EXPECT_EQ(world.m_Calls, c.m_Want) << c.m_iKind;
        EXPECT_FALSE(gui.m_sUIState & ZGui::kActionMenu);
    }
    m_World.m_Held = {"PickupMenuOpen"};
    m_World.Step(m_Gui);
    ASSERT_TRUE(m_Gui.m_sUIState & ZGui::kPickupMenu);
    m_World.m_Focused.m_pAction = marker;
    m_World.m_Held = {"PickupMenuClose"};
    m_World.m_Calls.clear();
    m_World.Step(m_Gui);
    EXPECT_EQ(m_World.m_Calls, (std::vector<std::string>{"Operate", "ShowPickupMenu(0)"}));
    EXPECT_FALSE(m_Gui.m_sUIState & ZGui::kPickupMenu);
}

// Under a TRC window the modern-control requests are left for later; without one an open
// action menu takes them and closes with sound 12.
TEST_F(GuiFrames, ATrcWindowLeavesTheModernRequests)
{
    m_World.m_Held = {"ActionMenuOpen"};
    m_World.Step(m_Gui);
    ASSERT_TRUE(m_Gui.m_sUIState & ZGui::kActionMenu);
    m_World.m_Held.clear();
    m_World.m_iWindows = 1;
    m_World.m_bTrc = true;
    m_World.m_lRequests = 0x4;
    m_World.m_Calls.clear();
    m_World.Step(m_Gui);
    EXPECT_EQ(m_World.m_lRequests, 0x4u);
    EXPECT_EQ(m_World.m_Calls, (std::vector<std::string>{"ShowActionMenu(0)"}));   // the TRC close
    m_Gui.m_sUIState |= ZGui::kActionMenu;
    m_World.m_bTrc = false;
    m_World.m_Calls.clear();
    m_World.Step(m_Gui);
    EXPECT_EQ(m_World.m_lRequests, 0u);
    EXPECT_EQ(m_World.m_Calls, (std::vector<std::string>{"Sound(12)", "ShowActionMenu(0)"}));
}

// The HUD's forced briefing opens the tutorial's training briefing on its page 6 and every other
// level's mission briefing, with the input tables reset and the briefing known open; once.
TEST_F(GuiFrames, TheForcedBriefingOpensTheLevelsBriefingOnce)
{
    ZTK3GameData data;
    ZGameData* before = g_pGameData;
    g_pGameData = &data;
    struct SCase {
        const char* level;
        const char* menu;
        int page;
    } const cases[] = {{"M00", "Activate(TrainingBriefing)", 6}, {"M02", "Activate(MissionBriefing)", 0},
                       {nullptr, "Activate(MissionBriefing)", 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.level ? c.level : "no level");
        ZOSD osd;
        data.m_cTrainingPage = 0;
        m_World.m_pLevelName = c.level;
        m_World.m_Calls.clear();
        m_World.m_iTableResets = 0;
        m_Gui.m_sUIState = 0;
        osd.ForceBriefing();
        ASSERT_FALSE(m_World.m_Calls.empty());
        EXPECT_EQ(m_World.m_Calls[0], c.menu) << "then the GUI's briefing opening";
        EXPECT_TRUE(m_World.Called("DrawOsd(0)"));
        const size_t calls = m_World.m_Calls.size();
        EXPECT_EQ(m_World.m_iTableResets, 1);
        EXPECT_EQ(data.m_cTrainingPage, c.page);
        EXPECT_EQ(m_Gui.m_sUIState & ZGui::kBriefing, ZGui::kBriefing);
        EXPECT_TRUE(osd.m_bForcedBriefingIsOver);
        osd.ForceBriefing();
        EXPECT_EQ(m_World.m_Calls.size(), calls) << "over";
        EXPECT_EQ(m_World.m_iTableResets, 1);
    }
    g_pGameData = before;
}

}  // namespace
