// The game's menus at work in a test scene with the game's own game data: the first menu of a
// menu scene, the scene requests of the navigation elements, the save limit, the mission start's
// suitcase, the text blocks over localized formats, and the main menu's stage by progress.
#include "engine/foundation/globalcom.h"
#include "engine/foundation/sharedcom.h"
#include "engine/objects/zcamera.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/scene.h"
#include "engine/scene/textres.h"
#include "engine/scene/zgroup.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/saves/savedevice.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/menus/mainmenu.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/menus/tk3openmenu.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/tests/guitestsupport.h"
#include "game/gui/toolkit/window.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/standardwindow.h"
#include "game/gui/xmlmenu/tests/menuwindowdefs.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/items/tk3itemtype.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

class MenuFlow : public kvntest::GuiTest {
protected:
    void SetUp() override
    {
        kvntest::GuiTest::SetUp();
        m_pOldGlobal = g_pGlobalCom;
        g_pGlobalCom = &g_GlobalCom;
        g_GlobalCom.Clear();
        m_pGame = std::make_unique<ZTK3GameData>();
        g_pGameData = m_pGame.get();
        m_pGame->m_LevelLinking.Init(1, "", true);
        m_pGame->m_pSaveDevice = new ZTK3SavePS2(m_pGame.get());
        ZTK3SaveBase::s_iNumOfSaves = 0;
        for (const char* name : {"MainMenu", "KitFirst", "LoadGameFailedMenu", "PressStartMenu", "OptionsMenu",
                                 "DifficultySelectMenu", "SelectMissionMenu", "Warning", "Limit", "Saves"})
            AddWindow(name, false);
        AddWindow("Trc", true);
        m_pWindows = Make<ZWINDOWS>(m_pRoot, "Windows");
        m_pMenus = std::make_unique<kvntest::SMenuSystem>(m_pGame->m_pMenuElements);
        m_pSystem = m_pMenus->Get();
        m_pSystem->SetWindow(Make<ZWINDOW>(m_pWindows, "Menu"));
    }
    void TearDown() override
    {
        m_pMenus.reset();
        if (g_pEngineData && m_pOldTexts)
            g_pEngineData->m_pResources = m_pOldTexts;
        m_pGame.reset();
        g_pGameData = nullptr;
        g_GlobalCom.Clear();
        g_pGlobalCom = m_pOldGlobal;
        kvntest::GuiTest::TearDown();
    }
    void AddWindow(const char* name, bool trc)
    {
        auto* window = new ZStandardWindow();
        window->SetName(name);
        window->m_bTRC = trc;
        window->m_pDefinitions = m_pGame->m_pMenuElements;
        m_pGame->m_pMenuElements->AddGUIBase(window, ZMenuElements::GUIBASE_Window);
    }
    ZTK3OpenMenu* OpenMenu(const char* menu)
    {
        const int status = ZEventBase::m_DefaultStatus;
        ZEventBase::m_DefaultStatus = 0;
        auto* group = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Opener", ZGROUP::m_OldClassInfo.m_lKey, false));
        auto* event = dynamic_cast<ZTK3OpenMenu*>(group->AddEvent("ZTK3OpenMenu"));
        ZEventBase::m_DefaultStatus = status;
        if (!event)
            return nullptr;
        event->SetMenuName(menu);
        return static_cast<ZTK3OpenMenu*>(ZEventBase::DoInit(event));
    }
    std::vector<std::string> Stack() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < m_pSystem->OpenWindowCount(); ++i)
            out.push_back(m_pSystem->WindowAt(i)->GetName());
        return out;
    }
    // Texts of the given tree as the scene's text resources.
    void UseTexts(const std::string& tree)
    {
        const std::string script = "import sys; sys.path.insert(0, sys.argv[1]); import scenekit; "
                                   "open(sys.argv[2], 'wb').write(scenekit.loc_node(" + tree + "))";
        const kvntest::SProcessResult r = kvntest::RunPython({"-c", script, kvntest::FixturePath("scenekit"), m_Dir / "t.loc"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string data;
        ASSERT_TRUE(kvntest::ReadFile(m_Dir / "t.loc", &data));
        ASSERT_TRUE(m_Texts.SetTable(data.data(), uint32_t(data.size())));
        m_pOldTexts = g_pEngineData->m_pResources;
        g_pEngineData->m_pResources = &m_Texts;
    }
    static bool Updating(const ZEventBase* e) { return (e->m_lEventFlags & ZEventBase::kFrameUpdate) != 0; }
    std::string Requested() const
    {
        if (m_pDb->m_pScene->GetToDo() == ZScene::eNothing)
            return std::string();
        // The scene keeps its name with backslashes.
        std::string name = m_pDb->m_pScene->Name();
        for (char& c : name)
            c = c == '\\' ? '/' : c;
        return name;
    }
    ZLevelLinking& Linking() { return m_pGame->m_LevelLinking; }

    CGlobalCom* m_pOldGlobal = nullptr;
    std::unique_ptr<ZTK3GameData> m_pGame;
    std::unique_ptr<kvntest::SMenuSystem> m_pMenus;
    ZXMLGUISystem* m_pSystem = nullptr;
    ZWINDOWS* m_pWindows = nullptr;
    kvntest::TempDir m_Dir;
    ResourceCollection m_Texts;
    ResourceCollection* m_pOldTexts = nullptr;
};

TEST_F(MenuFlow, TheFirstMenuIsTheNamedOneUnlessAProfileOrAFailedLoadSaysOtherwise)
{
    // No profile: the named menu, on the first free frame; a TRC window defers it to the frame
    // after it closed.
    ASSERT_TRUE(m_pSystem->OpenWindow("Trc", true, false));
    ZTK3OpenMenu* open = OpenMenu("KitFirst");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(Updating(open)) << "active from the start";
    open->FrameUpdate();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Trc"}));
    EXPECT_TRUE(open->m_bPending);
    m_pSystem->CloseWindow(false);
    open->FrameUpdate();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"KitFirst"}));
    EXPECT_FALSE(Updating(open));

    // A failed load overrides everything, once.
    m_pSystem->CloseWindow(true);
    g_GlobalCom.SetVal("bLoadGameFailed", true, eCOMTypeBool);
    Linking().Init(1, "Tesker", true);
    ZTK3OpenMenu* failed = OpenMenu("KitFirst");
    failed->FrameUpdate();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"LoadGameFailedMenu"}));
    bool flag = true;
    ASSERT_TRUE(g_GlobalCom.GetVal("bLoadGameFailed", &flag));
    EXPECT_FALSE(flag);

    // With a profile the main menu opens whatever the event names, and the hideout flag clears.
    m_pSystem->CloseWindow(true);
    Linking().m_Profile.next_scene_hideout = 1;
    ZTK3OpenMenu* main = OpenMenu("KitFirst");
    main->FrameUpdate();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"MainMenu"}));
    EXPECT_FALSE(Updating(main));
    EXPECT_FALSE(Linking().GetNextSceneHideout(false));

    // A level chosen from the hideout's list returns to the mission choice.
    m_pSystem->CloseWindow(true);
    g_GlobalCom.SetVal("bOpenLevelList", true, eCOMTypeBool);
    OpenMenu("KitFirst")->FrameUpdate();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"MainMenu", "DifficultySelectMenu", "SelectMissionMenu"}));
}

TEST_F(MenuFlow, TheOpenMessageWakesTheEventAndLongNamesAreIgnored)
{
    const unsigned short go = m_pDb->RegisterZMsg("KitOpenNow", 0, nullptr, 0);
    ZTK3OpenMenu* open = OpenMenu("KitFirst");
    ASSERT_NE(open, nullptr);
    open->m_msgOpen = go;
    open->SetMenuName(std::string(128, 'M').c_str());
    EXPECT_STREQ(open->GetMenuName(), "KitFirst") << "128 characters are ignored";
    open->SetMenuName(std::string(127, 'M').c_str());
    EXPECT_EQ(std::string(open->GetMenuName()), std::string(127, 'M'));
    open->SetMenuName("KitFirst");
    open->FrameUpdate();
    EXPECT_FALSE(Updating(open)) << "waits for its message";
    EXPECT_EQ(m_pSystem->OpenWindowCount(), 0);
    open->Command(go, nullptr);
    bool received = false;
    ASSERT_TRUE(g_GlobalCom.GetVal("bTK3OpenMenuOpenMessageReceived", &received));
    EXPECT_TRUE(received);
    EXPECT_TRUE(Updating(open));
    open->FrameUpdate();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"KitFirst"}));
    // An event without a name stops at once.
    ZTK3OpenMenu* none = OpenMenu("");
    none->FrameUpdate();
    EXPECT_FALSE(Updating(none));
}

TEST_F(MenuFlow, ThePreviousSceneIsTheLastCompletedLevelsIntroOrMainScene)
{
    const struct {
        int m_iLast;
        const char* m_pSuffix;
    } cases[] = {{0, "_Intro"}, {12, "_Intro"}, {3, "_main"}, {11, "_main"}};
    for (const auto& c : cases) {
        Linking().Active().last_completed_level = c.m_iLast;
        Linking().Active().current_level = 5;
        Linking().Active().next_scene_name_type = 4;
        const std::string level = ZLevelLinking::LevelNumToName(c.m_iLast);
        EXPECT_EQ(std::string(MenuNextScenePath("PreviousScene").c_str()), level + "/" + level + c.m_pSuffix);
        EXPECT_EQ(Linking().GetCurrentLevelNum(), c.m_iLast);
        EXPECT_EQ(Linking().Active().next_scene_name_type, 0);
    }
    // No level completed: nothing is loaded, the record and the menus stay.
    ASSERT_TRUE(m_pSystem->OpenWindow("KitFirst", true, false));
    Linking().Active().last_completed_level = -1;
    Linking().Active().current_level = 5;
    LoadNextScene("PreviousScene");
    EXPECT_EQ(Requested(), "");
    EXPECT_EQ(Linking().GetCurrentLevelNum(), 5);
    EXPECT_EQ(m_pSystem->OpenWindowCount(), 1);
}

TEST_F(MenuFlow, SceneRequestsBecomePathsAndTheMenusClose)
{
    ASSERT_TRUE(m_pSystem->OpenWindow("KitFirst", true, false));
    Linking().m_Profile.next_scene_hideout = 1;
    LoadNextScene("NextScene");
    EXPECT_EQ(Requested(), "HideOut/HideOut_Main");
    EXPECT_EQ(m_pSystem->OpenWindowCount(), 0);
    Linking().m_Profile.next_scene_hideout = 0;
    EXPECT_EQ(std::string(MenuNextScenePath("Somewhere/Else").c_str()), "Somewhere/Else");
    m_pDb->m_SceneName = "host0:Scenes\\KitFront.gms";
    EXPECT_EQ(std::string(MenuNextScenePath("CurrentScene").c_str()), "host0:Scenes\\KitFront.gms");
    // A level code becomes the current level and the campaign's next scene is loaded.
    EXPECT_FALSE(std::string(MenuNextScenePath("M02").c_str()).empty());
    EXPECT_EQ(Linking().GetCurrentLevelNum(), ZLevelLinking::LevelNameToNum("M02"));
    // The scene change leaves the scene it quits paused.
    MenuSceneChange("Somewhere/Else");
    EXPECT_FALSE(m_pSystem->m_bResume);
    EXPECT_EQ(Requested(), "Somewhere/Else");
}

TEST_F(MenuFlow, TheSaveLimitFollowsTheDifficultyAndTheSaveCount)
{
    const struct {
        int m_iDifficulty;
        int m_iSaves;
        bool m_bLoadDisable;
        bool m_bLimited;
    } cases[] = {
        {0, 100, false, false}, {1, 6, false, false}, {1, 7, false, true}, {2, 2, false, false},
        {2, 3, false, true},    {3, 0, false, true},  {3, 0, true, true},  {2, 50, true, false},
        {0, 50, true, false},
    };
    for (const auto& c : cases) {
        Linking().SetDifficulty(c.m_iDifficulty);
        ZTK3SaveBase::s_iNumOfSaves = c.m_iSaves;
        ZLimitSaves limit;
        limit.m_bLoadDisable = c.m_bLoadDisable;
        EXPECT_EQ(limit.IsLimited(), c.m_bLimited) << c.m_iDifficulty << " " << c.m_iSaves << " " << c.m_bLoadDisable;
    }
    // The activate opens the dialog on top, else the element's own window.
    Linking().SetDifficulty(3);
    ZLimitSaves limit;
    limit.m_LimitSaveDialog = "Limit";
    limit.m_Window = "Saves";
    limit.Click(ZW_SELECT, 0, m_pSystem);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Limit"}));
}

TEST_F(MenuFlow, SavingIsOffInTheHideoutInAnyCaseAndOnTheLastLevel)
{
    const struct {
        const char* m_pScene;
        const char* m_pLevel;
        bool m_bOff;
    } cases[] = {
        {"host0:Scenes\\hideout\\hideout_main.gms", "M01", true},
        {"HIDEOUT/HIDEOUT_MAIN", "M01", true},
        {"M01/M01_main", "M01", false},
        {"M13/M13_main", "M13", true},
    };
    for (const auto& c : cases) {
        m_pDb->m_SceneName = c.m_pScene;
        Linking().SetCurrentLevel(c.m_pLevel);
        EXPECT_EQ(ZSaveLoadDisable::IsDisabledHere(), c.m_bOff) << c.m_pScene;
    }
}

TEST_F(MenuFlow, TheMissionStartCarriesTheSilencedCustomPistolAsItsPickUp)
{
    for (bool silenced : {true, false}) {
        Linking().Init(1, "Tesker", true);
        sSuitcaseItem pistol{};
        pistol.item_type = Custom_Pistol;
        pistol.num_ammo = 12;
        pistol.upgrade_mask = silenced ? 0x1003u : 0x3u;
        pistol.upgrades_available = 0xF00Fu;
        pistol.in_suitcase = 1;
        ASSERT_TRUE(Linking().AddAvailableItem(pistol, true));
        ZStartMission::PrepareSuitcase();
        sSuitcaseItem item{};
        EXPECT_EQ(Linking().GetSuitcaseItem(Custom_Pistol, item), !silenced);
        EXPECT_EQ(Linking().GetSuitcaseItem(Custom_Pistol_PICKUP, item), silenced);
        if (silenced) {
            EXPECT_EQ(item.num_ammo, 36);
            EXPECT_EQ(item.upgrade_mask, 0x1003u);
            EXPECT_EQ(item.upgrades_available, 0xF00Fu);
        } else {
            ASSERT_TRUE(Linking().GetSuitcaseItem(Custom_Pistol, item));
            EXPECT_EQ(item.num_ammo, 12);
        }
        int count = -1;
        EXPECT_TRUE(g_GlobalCom.GetVal("WeaponHashesCount", &count));
        EXPECT_GE(count, 0);
    }
}

TEST_F(MenuFlow, OnlyLargeWeaponsOtherThanTheSniperRifleStopTheMissionStart)
{
    for (int large : {4, 6}) {
        m_pSystem->CloseWindow(true);
        m_pDb->m_pScene->Load("");
        Linking().Init(1, "Tesker", true);
        sSuitcaseItem item{};
        item.item_type = large;
        item.in_suitcase = 1;
        ASSERT_TRUE(Linking().AddAvailableItem(item, true));
        ZCheckForNonConcealableWeapons check;
        check.m_Window = "Warning";
        check.m_Scene = "M01/M01_main";
        check.Click(ZW_SELECT, 0, m_pSystem);
        m_pSystem->FrameUpdate();
        if (large == 4) {
            EXPECT_EQ(Requested(), "M01/M01_main") << "the sniper rifle travels in its own case";
        } else {
            EXPECT_EQ(Stack(), (std::vector<std::string>{"Warning"}));
        }
    }
}

TEST_F(MenuFlow, TextBlocksFormatTheInstallationsTextsSafely)
{
    UseTexts("{'AllLevels': {'Interface': {'Headers': {'OptionsMenu': {'text': 'Options'}}, "
             "'Plain': {'text': 'One block'}, 'Twice': {'text': '%d of %d'}, 'Hostile': {'text': '%s%s%n'}, "
             "'Count': {'text': '%d/%d saves'}, 'StandardEquipment': {'text': 'Standard'}, "
             "'Dialog': {'SaveLimit_Pro': {'text': 'No saves %d'}, 'SaveLimit_Expert': {'text': '%d saves'}, "
             "'SaveLimit_Normal': {'text': '%d normal'}}}}}");
    ASSERT_TRUE(m_pSystem->OpenWindow("OptionsMenu", true, false));
    m_pSystem->FrameUpdate();
    ZHeader header;
    header.SetText();
    EXPECT_STREQ(header.m_Shown.c_str(), "Options");

    ZSaveGameSizeTextBlock size;
    for (const auto& c : {std::pair<const char*, const char*>{"Plain", "One block"}, {"Twice", "1 of 1"}, {"Missing", ""}}) {
        size.m_Text = c.first;
        size.SetText();
        EXPECT_STREQ(size.m_Shown.c_str(), c.second) << c.first;
    }
    // A format that asks more than the call gives prints its conversions as written.
    Linking().Init(2, "Tesker", true);
    ZProfileTextBlock profile;
    profile.m_Text = "Hostile";
    profile.SetText();
    EXPECT_STREQ(profile.m_Shown.c_str(), "Tesker%s%n");
    ZMaxProfileTextBlock most;
    most.m_Text = "Hostile";
    most.SetText();
    EXPECT_STREQ(most.m_Shown.c_str(), "%s%s%n");

    const struct {
        int m_iDifficulty;
        const char* m_pLimit;
        bool m_bCountShown;
    } limits[] = {{0, "", false}, {1, "7 normal", true}, {2, "3 saves", true}, {3, "No saves %d", false}};
    ZTK3SaveBase::s_iNumOfSaves = 2;
    for (const auto& c : limits) {
        Linking().SetDifficulty(c.m_iDifficulty);
        ZLimitSaveGameTextBlock limit;
        limit.SetText();
        EXPECT_STREQ(limit.m_Shown.c_str(), c.m_pLimit) << c.m_iDifficulty;
        ZSaveGameCountTextBlock count;
        count.m_Text = "Count";
        count.SetText();
        EXPECT_EQ(count.m_bShown, c.m_bCountShown) << c.m_iDifficulty;
    }
    Linking().SetDifficulty(2);
    ZSaveGameCountTextBlock count;
    count.m_Text = "Count";
    count.SetText();
    EXPECT_STREQ(count.m_Shown.c_str(), "2/3 saves");
    ZTK3SaveBase::s_iNumOfSaves = 3;
    count.Update(false);
    EXPECT_STREQ(count.m_Shown.c_str(), "3/3 saves") << "follows the save count";

    // Only standard equipment packed: the standard text alone.
    Linking().ClearSuitcase();
    for (int kind : {1, 61, 300}) {
        sSuitcaseItem item{};
        item.item_type = kind;
        item.in_suitcase = 1;
        Linking().AddAvailableItem(item, true);
    }
    ZSelectedWeapons weapons;
    weapons.SetText();
    EXPECT_STREQ(weapons.m_Shown.c_str(), "Standard");

    ZProfileName name;
    name.SetText();
    EXPECT_STREQ(name.m_Shown.c_str(), "( Tesker )");
    Linking().Init(0, "", true);
    ZProfileName none;
    none.SetText();
    EXPECT_FALSE(none.m_bShown) << "no profile keeps the text";
}

TEST_F(MenuFlow, TheMainMenuShowsTheStageOfTheCampaignsProgress)
{
    CMainMenu menu;
    ZCAMERA* cameras[7] = {};
    ZGROUP* stages[7] = {};
    for (int i = 0; i < 7; ++i) {
        cameras[i] = Make<ZCAMERA>(m_pRoot, ("Stage" + std::to_string(i)).c_str());
        stages[i] = static_cast<ZGROUP*>(m_pRoot->CreateGeom(("Set" + std::to_string(i)).c_str(), ZGROUP::m_OldClassInfo.m_lKey, false));
        menu.m_StageCameras.Add(cameras[i]->GetRef());
        menu.m_StageObjects.Add(stages[i]->GetRef());
    }
    ZGROUP* progress[3] = {};
    const char* const names[3] = {"Crate!M03", "M08", "Rock"};
    for (int i = 0; i < 3; ++i) {
        progress[i] = static_cast<ZGROUP*>(m_pRoot->CreateGeom(names[i], ZGROUP::m_OldClassInfo.m_lKey, false));
        menu.m_ProgressObjects.Add(progress[i]->GetRef());
    }
    const struct {
        int m_iCompleted;
        int m_iLevel;
        int m_iStage;
    } cases[] = {{0, 0, 0}, {4, 4, 2}, {13, 13, 6}};
    for (const auto& c : cases) {
        Linking().Init(1, "Tesker", true);
        for (int level = 0; level < c.m_iCompleted; ++level) {
            Linking().SetCurrentLevel(level);
            Linking().CompleteCurrentLevel();
            if (level == 0)
                Linking().m_Profile.training_completed = 1;
        }
        ASSERT_EQ(CMainMenu::GetCurrentLevelNum(), c.m_iLevel);
        menu.SetCurrentLevel(c.m_iLevel, false);
        EXPECT_EQ(menu.m_iStage, c.m_iStage);
        EXPECT_EQ(menu.m_pCurrentCamera, cameras[c.m_iStage]);
        EXPECT_NE(cameras[c.m_iStage]->m_lFlags & 0x400000u, 0u);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ((stages[i]->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden) != 0, i != c.m_iStage) << c.m_iLevel << " " << i;
        // Shown only before its level; a name that is no level code is always hidden.
        EXPECT_EQ((progress[0]->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden) != 0, c.m_iLevel >= ZLevelLinking::LevelNameToNum("M03"));
        EXPECT_EQ((progress[1]->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden) != 0, c.m_iLevel >= ZLevelLinking::LevelNameToNum("M08"));
        EXPECT_TRUE((progress[2]->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden) != 0);
    }
    EXPECT_EQ(CMainMenu::ProgressObjectLevel("Rock"), -1);
    EXPECT_EQ(CMainMenu::ProgressObjectLevel("A!M00!x"), -1);
    EXPECT_EQ(CMainMenu::ProgressObjectLevel("A!M00"), 0);
    // A stage past the camera table keeps the camera shown.
    menu.m_StageCameras.Clear();
    menu.m_StageCameras.Add(cameras[0]->GetRef());
    menu.SetCurrentLevel(5, false);
    EXPECT_EQ(menu.m_pCurrentCamera, cameras[6]);
    EXPECT_EQ(g_iCameraActivationList[14], 6);
}

TEST_F(MenuFlow, TheCompleteMissionButtonFadesInAndNeedsALevelControl)
{
    // Without a fade-up time it never fades in; without a level control its activate does
    // nothing but say so.
    ZCompleteMission button;
    button.Setup(nullptr, nullptr, nullptr);
    button.Update(false);
    EXPECT_EQ(button.m_fTimer, 0.0f);
    button.Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(Requested(), "");
    button.m_fFadeUpTime = 1.0f;
    m_pSys->m_fActualTimeDelta = 0.25f;
    for (int i = 0; i < 6; ++i)
        button.Update(false);
    EXPECT_EQ(button.m_fTimer, 1.0f) << "the timer stops at the fade-up time";
}

TEST_F(MenuFlow, TheDemoCannotBeLaunchedAndTheProgramEnds)
{
    EXPECT_EXIT(
        {
            ZLaunchDemo demo;
            demo.Click(ZW_SELECT, 0, m_pSystem);
            std::_Exit(7);
        },
        ::testing::ExitedWithCode(0), "");
    // Other events do nothing.
    ZLaunchDemo demo;
    demo.Click(ZW_CANCEL, 0, m_pSystem);
    EXPECT_EQ(Requested(), "");
}

TEST_F(MenuFlow, ANewCampaignMakesMariasMusicTheTitleMusic)
{
    auto* title = static_cast<ZSNDOBJ*>(m_pRoot->CreateGeom("TitleMusic", ZSNDOBJ::m_OldClassInfo.m_lKey, false));
    auto* maria = static_cast<ZSNDOBJ*>(m_pRoot->CreateGeom("MariaMusic", ZSNDOBJ::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(title && maria);
    m_pDb->GetSceneCom()->SetVal("TitleMusic", int(title->GetRef()), eCOMTypeLong);
    m_pDb->GetSceneCom()->SetVal("MariaMusic", int(maria->GetRef()), eCOMTypeLong);
    CMainMenu menu;
    // A later level keeps the title music; level 0 with the music switch makes Maria's the title.
    menu.SetCurrentLevel(3, true);
    int ref = 0;
    ASSERT_TRUE(m_pDb->GetSceneCom()->GetVal("TitleMusic", &ref));
    EXPECT_EQ(unsigned(ref), unsigned(title->GetRef()));
    menu.SetCurrentLevel(0, false);
    ASSERT_TRUE(m_pDb->GetSceneCom()->GetVal("TitleMusic", &ref));
    EXPECT_EQ(unsigned(ref), unsigned(title->GetRef())) << "without the music switch";
    menu.SetCurrentLevel(0, true);
    ASSERT_TRUE(m_pDb->GetSceneCom()->GetVal("TitleMusic", &ref));
    EXPECT_EQ(unsigned(ref), unsigned(maria->GetRef()));
}

}  // namespace
