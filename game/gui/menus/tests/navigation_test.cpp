// The scene and mission navigation elements pressed in the game's menus over the game's own
// campaign record: what each one loads, opens, changes in the record, the save device and the
// input system, the sound of a scene change, and the graphics that follow the campaign.
#include "game/gui/menus/tests/menuflowtest.h"

#include "engine/render/primcontrol.h"
#include "engine/sound/sdowner.h"
#include "game/campaign/moneysystem.h"
#include "game/campaign/tk3savebase.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/xmlmenu/menuaudio.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"
#include "host/input/sysinput.h"
#include "host/input/tests/inputtestdevices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The menu sounds played, and as negative milliseconds the input blocks asked for.
std::vector<int>& NavigationSounds()
{
    // The list is a function-local static because the observers set in SetUp are lambdas without
    // captures: they have no fixture to write to and reach the list through this function. It
    // outlives a test, so SetUp has to clear it.
    static std::vector<int> s_Sounds;
    return s_Sounds;
}

// Takes the place of the input system for a test and only notes which controller it was told to
// make active, in call order. An empty list therefore means that no element touched the selection.
class SNavigationInput : public inputtest::TestSysInput {
public:
    void SetActiveController(int controller) override { m_Selected.push_back(controller); }
    std::vector<int> m_Selected;
};

// The next scene's weapon primitives (handle, hash A, hash B): handle 40 with the given hashes,
// handle 41 with others.
class SNextSceneWeapons : public ZGameData {
public:
    // Three words for each primitive. The second entry's hashes are the first's plus one, so they
    // differ from the given pair in both words, whatever pair the test passes in.
    SNextSceneWeapons(unsigned a, unsigned b) : m_aTotal{40, a, b, 41, a + 1, b + 1} {}
    int GetAmmoEnumId(const char*) override { return 0; }
    // Counts primitives, not words: 2 here for the six words of the array.
    int GetTotalWeaponPrimsCount() override { return 2; }
    unsigned* GetTotalWeaponPrims() override { return m_aTotal; }
    unsigned m_aTotal[6];
};

// Notes the handles it is asked to free instead of freeing anything, so a test can compare exactly
// which primitives a purge let go.
class SFreedWeaponPrims : public ZPrimControlBase {
public:
    void FreePrimData(uint32_t handle) override { m_Freed.push_back(handle); }
    std::vector<unsigned> m_Freed;
};

// The menu flow fixture with sound, input and the keep-save flag put under the test's control.
// These are reached through globals, statics and the game object, so whatever SetUp replaces,
// TearDown has to put back, or the next test would run with pointers into a destroyed fixture.
class MenuNavigation : public MenuFlow {
protected:
    void SetUp() override
    {
        // The base comes first, as the lines after it already use m_pGame.
        MenuFlow::SetUp();
        m_pGame->m_pAudioOSD = &m_Sounds;
        NavigationSounds().clear();
        // Both observers write to the one list. A sound is stored as its index and an input block
        // as negative milliseconds, so 0.5 seconds becomes -500 and cannot be mistaken for a sound
        // index.
        MenuSetAudioObserver([](int index) { NavigationSounds().push_back(index); },
                             [](float seconds) { NavigationSounds().push_back(-int(seconds * 1000.0f)); });
        m_pOldInput = SysInput::instance;
        SysInput::instance = &m_Input;
        // A static flag that elements set when clicked. It is cleared before and after each test,
        // so that finding it true proves the click of this test.
        ZTK3SaveBase::s_bKeepSave = false;
    }
    void TearDown() override
    {
        SysInput::instance = m_pOldInput;
        MenuSetAudioObserver(nullptr, nullptr);
        m_pGame->m_pAudioOSD = nullptr;
        ZTK3SaveBase::s_bKeepSave = false;
        // Last, since the line that takes the audio pointer back still needs m_pGame.
        MenuFlow::TearDown();
    }
    // Forgets the scene request, so the next one shows.
    void ForgetRequest() { m_pDb->m_pScene->Load(""); }
    // The scene the campaign's sequence names next from the record as it is, the record left
    // as it was.
    std::string NextSceneOfTheRecord()
    {
        // Asking for the next scene may move the record on, so the whole active record is copied
        // first and written back afterwards. Tests can then work out an expected scene without
        // changing what the element under test will see.
        const sDifficultyRecord kept = Linking().Active();
        const char* next = Linking().GetNextSceneName();
        // A null name becomes an empty string. The text is copied before the record is written
        // back, so the result does not depend on what the returned pointer points into.
        const std::string out = next ? next : "";
        Linking().Active() = kept;
        return out;
    }
    static int CountOf(const std::vector<int>& v, int value) { return int(std::count(v.begin(), v.end(), value)); }
    // Marks levels 0 to count - 1 as completed, so CompleteLevels(4) covers levels 0, 1, 2 and 3.
    // CompleteCurrentLevel takes no level, which is why each one is made current first.
    void CompleteLevels(int count)
    {
        for (int level = 0; level < count; ++level) {
            Linking().SetCurrentLevel(level);
            Linking().CompleteCurrentLevel();
        }
    }

    ZSDOwner m_Sounds;
    SNavigationInput m_Input;
    ZSysInput* m_pOldInput = nullptr;
};

// With next_scene_hideout set, the next scene is the hideout whatever level the record stands at.
// Sound 2 is the one a scene change plays, and it has to be heard exactly once.
TEST_F(MenuNavigation, ASceneChangePlaysItsSoundAndARequestWithoutASceneNone)
{
    Linking().m_Profile.next_scene_hideout = 1;
    LoadNextScene("NextScene");
    EXPECT_EQ(Requested(), "HideOut/HideOut_Main");
    EXPECT_EQ(CountOf(NavigationSounds(), 2), 1);

    NavigationSounds().clear();
    ForgetRequest();
    // With -1 as the last completed level there is no previous scene to name. The request then has
    // to stay empty and silent, which shows because both the sounds and the earlier request were
    // cleared just before.
    Linking().Active().last_completed_level = -1;
    LoadNextScene("PreviousScene");
    EXPECT_EQ(Requested(), "");
    EXPECT_TRUE(NavigationSounds().empty());
}

// Follows the hashes over a scene change: a packed pistol with one part gives two hash words, and
// a purge for the next scene has to spare the primitive that carries the same two words.
TEST_F(MenuNavigation, TheMissionStartsWeaponHashesKeepThePackedWeaponsPrimitivesInTheNextScene)
{
    auto* weapons = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Weapons", ZGROUP::m_OldClassInfo.m_lKey, false));
    auto* pistol = static_cast<ZGROUP*>(weapons->CreateGeom("Custom_Pistol", ZTK3ItemWeaponCustomTemplate::kClass, false));
    ASSERT_TRUE(pistol && pistol->IsA<ZItemTemplateWeapon>());
    pistol->m_pBaseGeom->MakeInactive();
    pistol->CreateGeom("Slide", kvntest::STestGeom::kClass, false)->m_pBaseGeom->m_lPrim = 7;
    // The weapons group is published to the scene as a reference value under this name. It is set
    // before PrepareSuitcase runs, so the packed item can be traced to its template in the group.
    m_pDb->GetSceneCom()->SetVal("WeaponsGroup", int(weapons->GetRef()), eCOMTypeRef);
    Linking().Init(1, "Tesker", true);
    sSuitcaseItem item{};
    item.item_type = Custom_Pistol;
    item.num_ammo = 12;
    item.in_suitcase = 1;
    ASSERT_TRUE(Linking().AddAvailableItem(item, true));
    // Has to come after the item is packed, since the words are made from what the suitcase holds
    // at this moment.
    ZStartMission::PrepareSuitcase();
    unsigned words[ZTK3GameData::kMaxSuitcasePrimWords] = {};
    int count = 0;
    m_pGame->GetSuitcaseWeaponPrims(count, words);
    ASSERT_EQ(count, 2) << "the slide's two hash words";
    int stored = 0;
    // The count is also kept in the global store, not just in the game object, and both have to
    // agree.
    ASSERT_TRUE(g_GlobalCom.GetVal("WeaponHashesCount", &stored));
    EXPECT_EQ(stored, 2);

    // The next scene's load reads the words as it does and keeps the pistol's primitive.
    SNextSceneWeapons next(words[0], words[1]);
    SFreedWeaponPrims freed;
    // The primitive control and the game data are swapped for local objects during the purge
    // alone. Both are put back straight after it, as the locals are gone when the test returns.
    ZPrimControlBase* store = m_pModule->m_pPrimControl;
    m_pModule->m_pPrimControl = &freed;
    g_pGameData = &next;
    m_pSys->m_DefaultScene = "cdrom0:\\SCENES\\M03\\M03_MAIN.GMS;1";
    m_pDb->PurgePrimBuffer();
    g_pGameData = m_pGame.get();
    m_pModule->m_pPrimControl = store;
    EXPECT_EQ(freed.m_Freed, (std::vector<unsigned>{0, 41})) << "40 kept, 41 freed";
}

TEST_F(MenuNavigation, ALevelCodeLoadsTheCampaignsNextSceneOrTheHideout)
{
    // MenuNextScenePath makes the level it is given the current one, as the next check shows. The
    // record is therefore put back before the expected path is worked out on its own, by setting
    // M02 and asking the campaign's sequence.
    const sDifficultyRecord fresh = Linking().Active();
    const std::string path = MenuNextScenePath("M02").c_str();
    EXPECT_EQ(Linking().GetCurrentLevelNum(), ZLevelLinking::LevelNameToNum("M02"));
    Linking().Active() = fresh;
    ASSERT_NE(Linking().SetCurrentLevel("M02"), -1);
    EXPECT_EQ(path, NextSceneOfTheRecord());
    // These two checks keep the comparison above from passing for nothing, as it would if both
    // sides were empty or if the code itself were handed back as the path.
    EXPECT_NE(path, "M02");
    EXPECT_FALSE(path.empty());

    // The hideout flag wins over the level code: the same "M02" now leads to the hideout.
    Linking().Active() = fresh;
    Linking().m_Profile.next_scene_hideout = 1;
    EXPECT_EQ(std::string(MenuNextScenePath("M02").c_str()), "HideOut/HideOut_Main");
}

TEST_F(MenuNavigation, UncompletingTakesTheLastLevelsOwnMoneyBackAndKeepsTheSave)
{
    // Level 3 earned 300 of the 1000 in the account. Completed for the first time, it is taken
    // back and leaves 1000 - 300 = 700. Completed on an earlier visit too, it stays completed and
    // the money stays at 1000.
    const struct {
        bool m_bCompletedBefore;
        bool m_bStillCompleted;
        int m_iMoney;
    } cases[] = {{false, false, 700}, {true, true, 1000}};
    // Each pass starts from a fresh profile, an empty request and a cleared flag, because the pass
    // before it changed all three.
    for (const auto& c : cases) {
        ForgetRequest();
        ZTK3SaveBase::s_bKeepSave = false;
        Linking().Init(1, "Tesker", true);
        CompleteLevels(4);
        sStatStruct earned{};
        earned.money = 300;
        Linking().SetLastCompletedLevelStats(earned);
        Linking().Active().last_completed_level = 3;
        Linking().Active().money = 1000;
        Linking().Active().current_level_completed_before = c.m_bCompletedBefore ? 1 : 0;
        ZLoadSceneUncomplete uncomplete;
        uncomplete.m_Scene = "M04/M04_main";
        uncomplete.Click(ZW_SELECT, 0, m_pSystem);
        EXPECT_EQ(Linking().IsCompleted(3), c.m_bStillCompleted) << c.m_bCompletedBefore;
        // Only the last completed level is undone; the one before it stays completed in both
        // cases.
        EXPECT_TRUE(Linking().IsCompleted(2));
        EXPECT_EQ(Linking().GetMoney(), c.m_iMoney);
        EXPECT_TRUE(ZTK3SaveBase::s_bKeepSave);
        EXPECT_EQ(Requested(), "M04/M04_main");
    }
    // Any other event neither un-completes nor keeps the save.
    ForgetRequest();
    ZTK3SaveBase::s_bKeepSave = false;
    ZLoadSceneUncomplete other;
    other.m_Scene = "M04/M04_main";
    // Level 3 is still completed after the second case, and with this flag at 0 an activate would
    // undo it. The cancel event is thus the only reason that nothing happens.
    Linking().Active().current_level_completed_before = 0;
    other.Click(ZW_CANCEL, 0, m_pSystem);
    EXPECT_TRUE(Linking().IsCompleted(3));
    EXPECT_FALSE(ZTK3SaveBase::s_bKeepSave);
    EXPECT_EQ(Requested(), "");
}

TEST_F(MenuNavigation, AReplayOrAQuitEmptiesTheSuitcaseAndLeavesTheScenePaused)
{
    // Puts a pistol in the suitcase. The assertion inside returns from the lambda only, so the
    // test itself would go on after a failure here.
    const auto pack = [this] {
        sSuitcaseItem item{};
        item.item_type = Custom_Pistol;
        item.in_suitcase = 1;
        ASSERT_TRUE(Linking().AddAvailableItem(item, true));
    };
    // The item is just a place for the result to go; what counts is whether the lookup finds a
    // packed pistol.
    const auto packed = [this] {
        sSuitcaseItem item{};
        return Linking().GetSuitcaseItem(Custom_Pistol, item);
    };
    // A level played before is replayed by its replay scene, from then on.
    for (bool before : {false, true}) {
        ForgetRequest();
        Linking().Init(1, "Tesker", true);
        pack();
        Linking().Active().current_level_completed_before = before ? 1 : 0;
        ZLoadSceneReplay replay;
        replay.m_Scene = "M03/M03_main";
        replay.m_ReplayScene = "M03/M03_Replay";
        replay.Click(ZW_SELECT, 0, m_pSystem);
        EXPECT_EQ(Requested(), before ? "M03/M03_Replay" : "M03/M03_main");
        // A first visit keeps the packed pistol; a level completed before is replayed with an
        // empty suitcase.
        EXPECT_EQ(packed(), !before);
        // The element overwrites its own m_Scene with the replay scene, so a later click on the
        // same element would load the replay as well.
        EXPECT_EQ(std::string(replay.m_Scene.c_str()), before ? "M03/M03_Replay" : "M03/M03_main");
    }
    // The replay in the last pass emptied the suitcase, so it is packed again, and m_bResume is
    // raised so that its fall can be seen.
    ForgetRequest();
    pack();
    m_pSystem->m_bResume = true;
    ZQuitLevel quit;
    quit.m_Scene = "HideOut/HideOut_Main";
    quit.Click(ZW_CANCEL, 0, m_pSystem);
    EXPECT_EQ(Requested(), "");
    EXPECT_TRUE(packed()) << "only the activate quits";
    quit.Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(Requested(), "HideOut/HideOut_Main");
    EXPECT_FALSE(packed());
    EXPECT_FALSE(m_pSystem->m_bResume);
}

// The element has two outcomes: while training_completed is not set it goes to the first level's
// scene, and afterwards it opens its window. In both it sets the difficulty.
TEST_F(MenuNavigation, ANewCampaignStartsWithTheTutorialUntilItsLevelIsDone)
{
    ZSetDifficultyLevel difficulty;
    difficulty.m_iDifficultyLevel = 2;
    difficulty.m_Window = "SelectMissionMenu";
    difficulty.m_DifficultyInfoWindow = "Warning";
    EXPECT_STREQ(difficulty.GetWindow(), "Warning") << "shown while the entry has the focus";
    // One window is opened so that the count of 0 after the click shows a real closing.
    ASSERT_TRUE(m_pSystem->OpenWindow("DifficultySelectMenu", true, false));
    Linking().Init(1, "Tesker", true);
    Linking().SetCurrentLevel(5);
    Linking().SetDifficulty(2);
    // The expected scene is worked out with the difficulty and level the click should set.
    // Afterwards the record is moved to level 5 and difficulty 1, so the click has to change both
    // to pass.
    Linking().SetCurrentLevel("M00");
    const std::string tutorial = NextSceneOfTheRecord();
    Linking().SetCurrentLevel(5);
    Linking().SetDifficulty(1);
    difficulty.Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(Linking().GetDifficulty(), 2);
    EXPECT_EQ(Linking().GetCurrentLevelNum(), 0);
    EXPECT_FALSE(tutorial.empty());
    EXPECT_EQ(Requested(), tutorial);
    EXPECT_EQ(m_pSystem->OpenWindowCount(), 0) << "the menus close for the scene change";

    // With the tutorial done, the element opens its window instead.
    ForgetRequest();
    // This flag alone turns the element to its second outcome: difficulty 3 is still set, but no
    // scene is requested and SelectMissionMenu opens.
    Linking().m_Profile.training_completed = 1;
    Linking().SetCurrentLevel(5);
    difficulty.m_iDifficultyLevel = 3;
    difficulty.Click(ZW_SELECT, 0, m_pSystem);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(Linking().GetDifficulty(), 3);
    EXPECT_EQ(Requested(), "");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"SelectMissionMenu"}));
}

// Runs the same steps for both elements through a reference to the sign-out class, from which the
// resetting one derives. They differ only in the controller selection checked at the end.
TEST_F(MenuNavigation, SigningOutForgetsTheProfileAndResettingAlsoTheController)
{
    for (bool reset : {false, true}) {
        m_pSystem->CloseWindow(true);
        m_Input.m_Selected.clear();
        // What the store held before: another valid profile.
        ZLevelLinking before;
        // Another valid profile is written to the global store first. Reading an invalid one back
        // later then proves that the click wrote the signed-out record, and did not merely clear
        // the one in memory.
        before.Init(3, "Other", true);
        ASSERT_TRUE(before.WriteGlobals());
        Linking().Init(2, "Tesker", true);
        ZResetActiveController resetting;
        ZSignOutProfile signing;
        ZSignOutProfile& out = reset ? resetting : signing;
        out.m_Window = "PressStartMenu";
        out.Click(ZW_CANCEL, 0, m_pSystem);
        EXPECT_TRUE(Linking().IsProfileValid()) << "only the activate signs out";
        out.Click(ZW_SELECT, 0, m_pSystem);
        m_pSystem->FrameUpdate();
        EXPECT_FALSE(Linking().IsProfileValid());
        EXPECT_STREQ(Linking().m_Profile.profile_name, "");
        EXPECT_EQ(Linking().GetDifficulty(), 0);
        // The signed-out record is what the next scene reads.
        ZLevelLinking next;
        ASSERT_TRUE(next.ReadGlobals());
        EXPECT_FALSE(next.IsProfileValid());
        EXPECT_EQ(Stack(), (std::vector<std::string>{"PressStartMenu"}));
        // Resetting selects controller -1, which is no controller; plain signing out makes no
        // selection at all.
        EXPECT_EQ(m_Input.m_Selected, reset ? std::vector<int>{-1} : std::vector<int>{});
    }
}

TEST_F(MenuNavigation, TheControllerThatPressesBecomesTheActiveOne)
{
    // Two windows are opened so that closing the top one leaves PressStartMenu to be seen beneath
    // it.
    ASSERT_TRUE(m_pSystem->OpenWindow("PressStartMenu", true, false));
    ASSERT_TRUE(m_pSystem->OpenWindow("MainMenu", true, false));
    ZSelectController select;
    select.Click(ZW_CANCEL, 0, m_pSystem);
    EXPECT_TRUE(m_Input.m_Selected.empty());
    // The window manager names the controller an event came from (none here: -1).
    const int sender = m_pWindows->GetActivateBy(ZW_SELECT);
    select.Click(ZW_SELECT, 0, m_pSystem);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(m_Input.m_Selected, std::vector<int>{sender});
    EXPECT_EQ(Stack(), (std::vector<std::string>{"PressStartMenu"})) << "the top window closes";
    EXPECT_EQ(CountOf(NavigationSounds(), -500), 1) << "input is ignored for half a second";

    // The training demo starts a fresh campaign of its own and its first scene.
    m_Input.m_Selected.clear();
    Linking().Init(3, "Someone", true);
    CompleteLevels(3);
    // The expected first scene is taken from a fresh record. The record is then given to another
    // profile with three levels done, so the demo has to replace name, difficulty and progress for
    // the checks to hold.
    Linking().Init(1, "Tesker", true);
    const std::string first = NextSceneOfTheRecord();
    Linking().Init(3, "Someone", true);
    CompleteLevels(3);
    ZDemoStartTraining demo;
    demo.Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(m_Input.m_Selected, std::vector<int>{sender});
    EXPECT_EQ(Linking().GetDifficulty(), 1);
    EXPECT_STREQ(Linking().m_Profile.profile_name, "Tesker");
    // Level 0 was completed just before the click, so finding it open shows that the progress was
    // wiped and not only the name changed.
    EXPECT_FALSE(Linking().IsCompleted(0));
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(Requested(), first);
}

TEST_F(MenuNavigation, EnteringTheGameNeedsAProfile)
{
    for (bool profile : {false, true}) {
        m_pSystem->CloseWindow(true);
        // Index 0 with an empty name gives an invalid profile and index 1 with a name a valid one;
        // the assertion below makes sure of it before the element is tried.
        Linking().Init(profile ? 1 : 0, profile ? "Tesker" : "", true);
        ASSERT_EQ(Linking().IsProfileValid(), profile);
        ZEnterGame enter;
        enter.m_Window = "MainMenu";
        enter.m_RequiresProfileMenu = "Warning";
        enter.Click(ZW_CANCEL, 0, m_pSystem);
        m_pSystem->FrameUpdate();
        EXPECT_EQ(m_pSystem->OpenWindowCount(), 0);
        enter.Click(ZW_SELECT, 0, m_pSystem);
        m_pSystem->FrameUpdate();
        EXPECT_EQ(Stack(), (std::vector<std::string>{profile ? "MainMenu" : "Warning"}));
    }
}

TEST_F(MenuNavigation, ALevelPlayedBeforeOrTheEasiestDifficultyGoesOnBeforeTheWindowOpens)
{
    // Either condition is enough to load the next scene: difficulty 0 in the first row, a level
    // played before in the third. Rows two and four have neither and request nothing.
    const struct {
        int m_iDifficulty;
        bool m_bBefore;
        bool m_bLoads;
    } cases[] = {{0, false, true}, {1, false, false}, {2, true, true}, {3, false, false}};
    for (const auto& c : cases) {
        m_pSystem->CloseWindow(true);
        ForgetRequest();
        Linking().SetDifficulty(c.m_iDifficulty);
        Linking().m_Profile.next_scene_hideout = 1;
        Linking().Active().current_level_completed_before = c.m_bBefore ? 1 : 0;
        ZLevelCompletedBeforeLoadNextScene next;
        next.m_Window = "Saves";
        next.Click(ZW_SELECT, 0, m_pSystem);
        m_pSystem->FrameUpdate();
        EXPECT_EQ(Requested(), c.m_bLoads ? "HideOut/HideOut_Main" : "") << c.m_iDifficulty;
        // The window opens in both cases: after the scene change's close, it is the only one.
        EXPECT_EQ(Stack(), (std::vector<std::string>{"Saves"})) << c.m_iDifficulty;
    }
}

TEST_F(MenuNavigation, TheUpgradeScreenAndTheNextMissionAndTheMissionsEnd)
{
    // The element passes the weapon to the detail view through this shared store. Both fields
    // start with values the click has to change, so that a click without effect would be noticed.
    ZTK3MenuElements* store = ZTK3MenuElements::Instance();
    ASSERT_NE(store, nullptr);
    store->m_iDetailWeaponType = 0;
    store->m_bResetDetailView = 1;
    ZOpenUpgradeScreen upgrade;
    upgrade.m_iUpgradeType = Custom_Pistol;
    upgrade.m_Window = "Saves";
    upgrade.Click(ZW_SELECT, 0, m_pSystem);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(store->m_iDetailWeaponType, int(Custom_Pistol));
    EXPECT_EQ(int(store->m_bResetDetailView), 0);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Saves"}));

    // The next mission loads at once: the menus stay and no change sound plays.
    NavigationSounds().clear();
    // The expected scene is worked out before the click, and must not be empty for the comparison
    // to mean anything.
    const std::string next = NextSceneOfTheRecord();
    ASSERT_FALSE(next.empty());
    ZContinueToNextMission go;
    go.Click(ZW_CANCEL, 0, m_pSystem);
    EXPECT_EQ(Requested(), "");
    go.Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(Requested(), next);
    // The window still open is "Saves" from the step above.
    EXPECT_EQ(m_pSystem->OpenWindowCount(), 1);
    EXPECT_EQ(CountOf(NavigationSounds(), 2), 0);

    // Without a level control the mission's end does nothing.
    ForgetRequest();
    // The precondition for the last step: the click below has to cope with a game that has no
    // level control.
    ASSERT_EQ(m_pGame->GetLevelControl(), nullptr);
    ZMissionCompleted done;
    done.Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(Requested(), "");
}

// Only the exact name "TVSettings" is acted on; another name and null return false. Those are
// tried first, while m_bResume is still true, to show that a refused call changes nothing.
TEST_F(MenuNavigation, TheTVSettingsAreSkippedForTheFrontEnd)
{
    m_pSystem->m_bResume = true;
    EXPECT_FALSE(SkipTVSettings("x"));
    EXPECT_FALSE(SkipTVSettings(nullptr));
    EXPECT_EQ(Requested(), "");
    EXPECT_TRUE(m_pSystem->m_bResume);
    EXPECT_TRUE(SkipTVSettings("TVSettings"));
    EXPECT_EQ(Requested(), "TeskerAshentally");
    EXPECT_FALSE(m_pSystem->m_bResume);
}

TEST_F(MenuNavigation, TheBackgroundCameraClearIsSetAndPutBackOnRelease)
{
    m_pSystem->SetCamera(ZXMLGUISystem::CAM_Background, Make<ZCAMERA>(m_pRoot, "BackgroundCam"));
    for (bool restore : {false, true}) {
        m_pSystem->Set2DBackgroundCamClear(true);
        ASSERT_TRUE(m_pSystem->Get2DBackgroundCamClear());
        ZBackgroundCameraClear keep;
        keep.m_bClear = false;
        keep.m_bRestore = restore;
        keep.Setup(nullptr, nullptr, nullptr);
        EXPECT_FALSE(m_pSystem->Get2DBackgroundCamClear());
        EXPECT_FALSE(keep.m_bSavedClear);
        // Raised again after Setup so that the release has something to act on: with m_bRestore
        // the flag goes down, without it the flag stays up.
        m_pSystem->Set2DBackgroundCamClear(true);
        keep.ReleaseResources(nullptr);
        EXPECT_EQ(m_pSystem->Get2DBackgroundCamClear(), !restore) << restore;
    }
    // Used in the front end or when asked always.
    ZBackgroundCameraClear element;
    EXPECT_EQ(element.Use(), m_pGame->IsFrontEnd());
    element.m_bUseAlways = true;
    EXPECT_TRUE(element.Use());
}

TEST_F(MenuNavigation, TheTierGraphicFollowsTheMoneyEarned)
{
    ZMoneySystem& money = *m_pGame->m_pMoneySystem;
    // The tier is the last one whose threshold has been reached, the threshold itself included:
    // 999 is still below 1000, 1000 reaches the second tier, and 4999 has passed 2000 but not
    // 5000, which gives the third.
    const int thresholds[5] = {0, 1000, 2000, 5000, 9000};
    std::copy(thresholds, thresholds + 5, money.m_Prices.TierThresholds);
    const struct {
        int m_iEarned;
        const char* m_pGraphic;
    } cases[] = {{0, "Poor"}, {999, "Poor"}, {1000, "Modest"}, {4999, "Fair"}, {5000, "Rich"}, {20000, "Tycoon"}};
    for (const auto& c : cases) {
        Linking().Init(1, "Tesker", true);
        // The amount is placed in one level's statistics and not in the account, because the tier
        // goes by what was earned. The Init before it clears the amount of the previous case.
        Linking().Active().stats[2].money = uint32_t(c.m_iEarned);
        ZGraphicTier tier;
        const char* names[] = {"Poor", "Modest", "Fair", "Rich", "Tycoon"};
        for (int i = 0; i < ZGraphicTier::kTiers; ++i)
            tier.m_aTier[i] = names[i];
        tier.Setup(nullptr, nullptr, nullptr);
        EXPECT_STREQ(tier.m_szGraphic, c.m_pGraphic) << c.m_iEarned;
    }
}

TEST_F(MenuNavigation, TheCompleteMissionButtonFadesInOverItsFadeUpTime)
{
    // Each update is a quarter of a second. The first shows 0, as no time has counted yet; then
    // come 63 and 127, and the fade stops at 190 rather than going on to 255. With a fade time of
    // zero the label stays at 0 in every update.
    const struct {
        float m_fFadeUp;
        std::vector<int> m_Alphas;
    } cases[] = {{1.0f, {0, 63, 127, 190, 190, 190}}, {0.0f, {0, 0, 0}}};
    m_pSys->m_fActualTimeDelta = 0.25f;
    for (const auto& c : cases) {
        auto* group = Make<ZBUTTON>(m_pRoot, "Done");
        auto* label = Make<ZLINEOBJ>(group, "Label");
        ASSERT_TRUE(group && label);
        ZCompleteMission button;
        button.m_fFadeUpTime = c.m_fFadeUp;
        button.Setup(nullptr, nullptr, nullptr);
        EXPECT_EQ(button.m_fTimer, 0.0f);
        // The group the resources would have given it, as Setup leaves it: faded out.
        button.m_pButton = group;
        IGUIElement::Fade(group, 0);
        std::vector<int> alphas;
        for (size_t i = 0; i < c.m_Alphas.size(); ++i) {
            button.Update(false);
            // The alpha is read from the label, a child of the button's group, so this also shows
            // that the fade reaches the line objects inside.
            alphas.push_back(label->m_nAlpha);
        }
        EXPECT_EQ(alphas, c.m_Alphas) << c.m_fFadeUp;
        // The group belongs to the scene, so the element lets go of it before it is destroyed at
        // the end of the pass.
        button.m_pButton = nullptr;
    }
}

TEST_F(MenuNavigation, TheGeneralTextBlockShowsTheTextItWasGiven)
{
    ZGeneralTextBlock block;
    block.SetText("Saved in slot 2");
    block.Update(false);
    EXPECT_STREQ(block.m_Shown.c_str(), "Saved in slot 2");
    // Null is accepted and empties the block. It is tried after a real text, so that the old one
    // would be seen if it stayed.
    block.SetText(nullptr);
    block.Update(false);
    EXPECT_STREQ(block.m_Shown.c_str(), "");
}

}  // namespace
