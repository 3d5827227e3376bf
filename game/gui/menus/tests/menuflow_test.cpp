// The game's menus at work in a test scene with the game's own game data: the first menu of a
// menu scene, the scene requests of the navigation elements, the save limit, the mission start's
// suitcase, the text blocks over localized formats, and the main menu's stage by progress.
#include "game/gui/menus/tests/menuflowtest.h"

#include "engine/objects/zcamera.h"
#include "engine/objects/zsndobj.h"
#include "engine/render/renderview.h"
#include "host/gpu/tests/gpuloglines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The test calls FrameUpdate on the event itself, so one call stands for one frame. Linking state
// and global variables carry over from step to step: the profile set up for the failed load is
// still there for the two main menu steps, which is why those expect MainMenu although the event
// names KitFirst.
TEST_F(MenuFlow, TheFirstMenuIsTheNamedOneUnlessAProfileOrAFailedLoadSaysOtherwise)
{
    // No profile: the named menu, on the first free frame; a TRC window defers it to the frame
    // after it closed.
    ASSERT_TRUE(m_pSystem->OpenWindow("Trc", true, false));
    ZTK3OpenMenu* open = OpenMenu("KitFirst");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(Updating(open)) << "active from the start";
    // The open TRC window turns this call into a note in m_bPending. The event must not stop here,
    // since the menu is opened by a later update of the same event, and only that one ends its
    // updating.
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
    // The profile is there on purpose: by itself it would lead to MainMenu, so the
    // LoadGameFailedMenu below shows that the failed load wins over both the profile and the named
    // menu.
    Linking().Init(1, "Tesker", true);
    ZTK3OpenMenu* failed = OpenMenu("KitFirst");
    failed->FrameUpdate();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"LoadGameFailedMenu"}));
    // Starting from true, the local shows that the stored value was really read as false. The
    // variable stays in the global table and is only reset, so the next menu event no longer sees
    // a failed load.
    bool flag = true;
    ASSERT_TRUE(g_GlobalCom.GetVal("bLoadGameFailed", &flag));
    EXPECT_FALSE(flag);

    // With a profile the main menu opens whatever the event names, and the hideout flag clears.
    m_pSystem->CloseWindow(true);
    Linking().m_Profile.next_scene_hideout = 1;
    // A fresh event is made for each step, because an event that has opened its menu stops
    // updating.
    ZTK3OpenMenu* main = OpenMenu("KitFirst");
    main->FrameUpdate();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"MainMenu"}));
    EXPECT_FALSE(Updating(main));
    EXPECT_FALSE(Linking().GetNextSceneHideout(false));

    // A level chosen from the hideout's list returns to the mission choice.
    m_pSystem->CloseWindow(true);
    g_GlobalCom.SetVal("bOpenLevelList", true, eCOMTypeBool);
    OpenMenu("KitFirst")->FrameUpdate();
    // The menus on the way to the mission choice are stacked too, not just the last one, so that
    // closing the mission choice leaves the difficulty choice and the main menu beneath it.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"MainMenu", "DifficultySelectMenu", "SelectMissionMenu"}));
}

TEST_F(MenuFlow, TheOpenMessageWakesTheEventAndLongNamesAreIgnored)
{
    const unsigned short go = m_pDb->RegisterZMsg("KitOpenNow", 0, nullptr, 0);
    ZTK3OpenMenu* open = OpenMenu("KitFirst");
    ASSERT_NE(open, nullptr);
    // An event with an open message holds back its menu until Command receives that message.
    // Without one, as in the test before, the first update already opens it.
    open->m_msgOpen = go;
    open->SetMenuName(std::string(128, 'M').c_str());
    EXPECT_STREQ(open->GetMenuName(), "KitFirst") << "128 characters are ignored";
    // The limit lies between 127 and 128 characters: 127 are taken whole, 128 are refused whole,
    // not cut, and the earlier name stays.
    open->SetMenuName(std::string(127, 'M').c_str());
    EXPECT_EQ(std::string(open->GetMenuName()), std::string(127, 'M'));
    // The short name is put back because the end of the test looks for KitFirst on the stack.
    open->SetMenuName("KitFirst");
    open->FrameUpdate();
    EXPECT_FALSE(Updating(open)) << "waits for its message";
    EXPECT_EQ(m_pSystem->OpenWindowCount(), 0);
    // The message does two things: it switches the event's updating back on, and it sets the
    // global variable that CMainMenu waits for before it activates its cameras. The menu itself
    // opens only in the next FrameUpdate.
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
    // The suffix depends on the level number: 0 and 12 lead to the intro scene, 3 and 11 to the
    // main scene. For 3 the path is the level's name, a slash, the name again and _main.
    const struct {
        int m_iLast;
        const char* m_pSuffix;
    } cases[] = {{0, "_Intro"}, {12, "_Intro"}, {3, "_main"}, {11, "_main"}};
    for (const auto& c : cases) {
        Linking().Active().last_completed_level = c.m_iLast;
        // Level 5 and name type 4 match no expected result, so the checks below can tell that
        // building the path also wrote the record: the current level becomes the last completed
        // one and the name type becomes 0.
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
    // The loop left the last case's level in the record, so 5 is set again. It must survive,
    // because a request without a path may neither change the current level nor close the open
    // menu.
    Linking().Active().current_level = 5;
    LoadNextScene("PreviousScene");
    EXPECT_EQ(Requested(), "");
    EXPECT_EQ(Linking().GetCurrentLevelNum(), 5);
    EXPECT_EQ(m_pSystem->OpenWindowCount(), 1);
}

TEST_F(MenuFlow, SceneRequestsBecomePathsAndTheMenusClose)
{
    ASSERT_TRUE(m_pSystem->OpenWindow("KitFirst", true, false));
    // The hideout flag decides NextScene before the campaign does: with it set the request gives
    // the hideout's path, whatever level is current.
    Linking().m_Profile.next_scene_hideout = 1;
    LoadNextScene("NextScene");
    EXPECT_EQ(Requested(), "HideOut/HideOut_Main");
    EXPECT_EQ(m_pSystem->OpenWindowCount(), 0);
    Linking().m_Profile.next_scene_hideout = 0;
    // A name that is neither a keyword nor a level code is taken as a path and comes back as it
    // is.
    EXPECT_EQ(std::string(MenuNextScenePath("Somewhere/Else").c_str()), "Somewhere/Else");
    // CurrentScene hands back the database's scene name untouched, with its device prefix,
    // backslash and extension.
    m_pDb->m_SceneName = "host0:Scenes\\KitFront.gms";
    EXPECT_EQ(std::string(MenuNextScenePath("CurrentScene").c_str()), "host0:Scenes\\KitFront.gms");
    // A level code becomes the current level and the campaign's next scene is loaded.
    EXPECT_FALSE(std::string(MenuNextScenePath("M02").c_str()).empty());
    // MenuNextScenePath is more than a lookup: asked for a level code it moves the campaign to
    // that level, so calling it merely to see the path changes the record.
    EXPECT_EQ(Linking().GetCurrentLevelNum(), ZLevelLinking::LevelNameToNum("M02"));
    // The scene change leaves the scene it quits paused.
    MenuSceneChange("Somewhere/Else");
    EXPECT_FALSE(m_pSystem->m_bResume);
    EXPECT_EQ(Requested(), "Somewhere/Else");
}

TEST_F(MenuFlow, TheSaveLimitFollowsTheDifficultyAndTheSaveCount)
{
    // Difficulty 0 has no limit, 1 allows 7 saves, 2 allows 3 and 3 allows none; the element is
    // limited once the count reaches the number, so at difficulty 1 six saves pass and seven do
    // not. With m_bLoadDisable set the count no longer matters and only difficulty 3 is limited:
    // 50 saves at difficulty 2 pass.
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
        // The save count is static, shared by every save element, so it has to be set again for
        // each case and keeps its last value after the loop.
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
    // The first two rows have a level on which saving is allowed, as the third row shows, so the
    // scene name alone switches it off there. They differ in case, separator, prefix and
    // extension, which the check has to see past. The last row turns it round: an ordinary scene
    // name, but the last level.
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
    // Both kinds run through the same steps from a fresh profile, so the pistol of the first pass
    // cannot show up in the second.
    for (bool silenced : {true, false}) {
        Linking().Init(1, "Tesker", true);
        sSuitcaseItem pistol{};
        pistol.item_type = Custom_Pistol;
        pistol.num_ammo = 12;
        // The two masks differ only in bit 0x1000, and that bit alone decides whether the pistol
        // is exchanged for its pick-up.
        pistol.upgrade_mask = silenced ? 0x1003u : 0x3u;
        pistol.upgrades_available = 0xF00Fu;
        pistol.in_suitcase = 1;
        ASSERT_TRUE(Linking().AddAvailableItem(pistol, true));
        ZStartMission::PrepareSuitcase();
        sSuitcaseItem item{};
        // The exchange replaces the item and does not add one: after PrepareSuitcase exactly one
        // of the two types is in the suitcase.
        EXPECT_EQ(Linking().GetSuitcaseItem(Custom_Pistol, item), !silenced);
        EXPECT_EQ(Linking().GetSuitcaseItem(Custom_Pistol_PICKUP, item), silenced);
        if (silenced) {
            // The pick-up does not keep the pistol's 12 rounds but comes with 36, while both
            // upgrade masks are carried over bit for bit. The unsilenced pistol keeps its 12.
            EXPECT_EQ(item.num_ammo, 36);
            EXPECT_EQ(item.upgrade_mask, 0x1003u);
            EXPECT_EQ(item.upgrades_available, 0xF00Fu);
        } else {
            ASSERT_TRUE(Linking().GetSuitcaseItem(Custom_Pistol, item));
            EXPECT_EQ(item.num_ammo, 12);
        }
        // The start value of -1 fails the last check unless the mission start has stored a count
        // of its own, which may be 0.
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
        // One click has two ways out: item type 4 goes on to m_Scene, type 6 brings up m_Window.
        if (large == 4) {
            EXPECT_EQ(Requested(), "M01/M01_main") << "the sniper rifle travels in its own case";
        } else {
            EXPECT_EQ(Stack(), (std::vector<std::string>{"Warning"}));
        }
    }
}

TEST_F(MenuFlow, TextBlocksFormatTheInstallationsTextsSafely)
{
    // Each text stands under the key that a block names in m_Text. The key of 235 characters fills
    // the path to the brim: AllLevels/Interface has 19 characters, the slash makes 20, and 20 +
    // 235 = 255.
    UseTexts("{'AllLevels': {'Interface': {'Headers': {'OptionsMenu': {'text': 'Options'}}, "
             "'Plain': {'text': 'One block'}, 'Twice': {'text': '%d of %d'}, 'Hostile': {'text': '%s%s%n'}, "
             "'Count': {'text': '%d/%d saves'}, 'StandardEquipment': {'text': 'Standard'}, 'Once': {'text': '%d KB'}, "
             "'Space': {'text': 'Free %d more'}, 'Slot': {'text': 'Overwrite %s?'}, '" + std::string(235, 'K') + "': {'text': 'Cut'}, "
             "'Dialog': {'SaveLimit_Pro': {'text': 'No saves %d'}, 'SaveLimit_Expert': {'text': '%d saves'}, "
             "'SaveLimit_Normal': {'text': '%d normal'}}}}}");
    // The header has no key of its own and uses the name of the open window to find its entry
    // under Headers, so the window must be open before SetText.
    ASSERT_TRUE(m_pSystem->OpenWindow("OptionsMenu", true, false));
    m_pSystem->FrameUpdate();
    ZHeader header;
    header.SetText();
    EXPECT_STREQ(header.m_Shown.c_str(), "Options");

    // A header with a text of its own shows that text, unformatted.
    ZHeader named;
    named.m_Text = "Twice";
    named.SetText();
    EXPECT_STREQ(named.m_Shown.c_str(), "%d of %d");

    ZSaveGameSizeTextBlock size;
    // The size is 1 KB here and is given for both conversions of Twice, hence 1 of 1. A text
    // without conversions is shown as it is, and a missing one leaves the block empty.
    for (const auto& c : {std::pair<const char*, const char*>{"Plain", "One block"}, {"Twice", "1 of 1"}, {"Once", "1 KB"},
                          {"Missing", ""}}) {
        size.m_Text = c.first;
        size.SetText();
        EXPECT_STREQ(size.m_Shown.c_str(), c.second) << c.first;
    }
    // A key longer than a text path holds names no text, not the text of the key it was cut to.
    EXPECT_STREQ(MenuLocalText("AllLevels/Interface", std::string(235, 'K').c_str()), "Cut");
    // Six more characters make the path 261 long. Cut to 255 it would be exactly the key that
    // holds Cut, so the empty result shows that a path too long is dropped and not shortened.
    size.m_Text = (std::string(235, 'K') + "Longer").c_str();
    size.SetText();
    EXPECT_STREQ(size.m_Shown.c_str(), "");
    ZMissingSpaceGameSizeTextBlock space;
    space.m_Text = "Space";
    space.SetText();
    EXPECT_STREQ(space.m_Shown.c_str(), "Free 0 more") << "the kit's device misses no space";
    ZSaveGameTextBlock slot;
    slot.m_Text = "Slot";
    slot.SetText();
    EXPECT_STREQ(slot.m_Shown.c_str(), "Overwrite ?") << "no save list yet: an empty row";

    // A format that asks more than the call gives prints its conversions as written.
    Linking().Init(2, "Tesker", true);
    // This block supplies one string, the profile's name. The first %s takes it; the second %s and
    // the %n have nothing to stand for and are printed, so a text from the installation can
    // neither read nor write through a missing argument.
    ZProfileTextBlock profile;
    profile.m_Text = "Hostile";
    profile.SetText();
    EXPECT_STREQ(profile.m_Shown.c_str(), "Tesker%s%n");
    // Nothing this block supplies fits a %s, so even the first conversion stays as written.
    ZMaxProfileTextBlock most;
    most.m_Text = "Hostile";
    most.SetText();
    EXPECT_STREQ(most.m_Shown.c_str(), "%s%s%n");

    const struct {
        int m_iDifficulty;
        const char* m_pLimit;
        bool m_bCountShown;
    } limits[] = {{0, "", false}, {1, "7 normal", true}, {2, "3 saves", true}, {3, "No saves %d", false}};
    // With two saves made the limit texts still say 7 and 3: they give the whole allowance, not
    // what is left of it. The count block is shown only at difficulties 1 and 2, which are the
    // ones with a number to count towards.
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
    // Update notices the changed static count by itself and formats the text anew, without another
    // call of SetText.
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
    // Three items are packed, but the text appears once: it stands for the whole set and is not
    // repeated for each weapon.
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
    // The camera and object tables run in parallel: index i in both belongs to stage i, so they
    // must be filled in the same order.
    ZCAMERA* cameras[7] = {};
    ZGROUP* stages[7] = {};
    for (int i = 0; i < 7; ++i) {
        cameras[i] = Make<ZCAMERA>(m_pRoot, ("Stage" + std::to_string(i)).c_str());
        stages[i] = static_cast<ZGROUP*>(m_pRoot->CreateGeom(("Set" + std::to_string(i)).c_str(), ZGROUP::m_OldClassInfo.m_lKey, false));
        menu.m_StageCameras.Add(cameras[i]->GetRef());
        menu.m_StageObjects.Add(stages[i]->GetRef());
    }
    ZGROUP* progress[3] = {};
    // The names cover the three forms: a level code after an exclamation mark, a code as the whole
    // name, and no code at all.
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
        // Progress is built by completing the levels in order from 0, as a campaign would:
        // completing 0 to 3 makes 4 the current level, which the table expects at stage 2.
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
        // The comparison includes the level itself, so an object is already hidden when its own
        // level is the current one.
        EXPECT_EQ((progress[1]->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden) != 0, c.m_iLevel >= ZLevelLinking::LevelNameToNum("M08"));
        EXPECT_TRUE((progress[2]->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden) != 0);
    }
    EXPECT_EQ(CMainMenu::ProgressObjectLevel("Rock"), -1);
    // The code has to end the name; anything after it makes the name no level code. The answer is
    // then -1, since 0 is a real level, as the next check shows.
    EXPECT_EQ(CMainMenu::ProgressObjectLevel("A!M00!x"), -1);
    EXPECT_EQ(CMainMenu::ProgressObjectLevel("A!M00"), 0);
    // A stage past the camera table keeps the camera shown.
    menu.m_StageCameras.Clear();
    // One camera is left in the table, so the stage of level 5 has none. The menu then keeps the
    // camera of the last case, stage 6, and does not end up with a null or unrelated one.
    menu.m_StageCameras.Add(cameras[0]->GetRef());
    menu.SetCurrentLevel(5, false);
    EXPECT_EQ(menu.m_pCurrentCamera, cameras[6]);
    EXPECT_EQ(g_iCameraActivationList[14], 6);
}

TEST_F(MenuFlow, TheMainMenuKeepsEveryCameraOffUntilTheMenuIsOpen)
{
    const int status = ZEventBase::m_DefaultStatus;
    // The default status is static and applies to any event made while it is 0, so it is put back
    // right after the menu's event exists. The init is run by hand further down, once the camera
    // references it reads are set.
    ZEventBase::m_DefaultStatus = 0;
    auto* front = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Front", ZGROUP::m_OldClassInfo.m_lKey, false));
    auto* menu = dynamic_cast<CMainMenu*>(front->AddEvent("MainMenu"));
    ZEventBase::m_DefaultStatus = status;
    ASSERT_NE(menu, nullptr);
    ZCAMERA* stages[7] = {};
    for (int i = 0; i < 7; ++i) {
        stages[i] = Make<ZCAMERA>(front, ("Stage" + std::to_string(i)).c_str());
        menu->m_StageCameras.Add(stages[i]->GetRef());
    }
    ZCAMERA* second = Make<ZCAMERA>(front, "Second");
    ZCAMERA* third = Make<ZCAMERA>(front, "Third");
    auto* secondRoot = static_cast<ZGROUP*>(front->CreateGeom("SecondRoot", ZGROUP::m_OldClassInfo.m_lKey, false));
    auto* thirdRoot = static_cast<ZGROUP*>(front->CreateGeom("ThirdRoot", ZGROUP::m_OldClassInfo.m_lKey, false));
    menu->m_rSecondCamera = second->GetRef();
    menu->m_rSecondCameraRoot = secondRoot->GetRef();
    menu->m_rThirdCamera = third->GetRef();
    menu->m_rThirdCameraRoot = thirdRoot->GetRef();
    Linking().Init(1, "Tesker", true);
    sSuitcaseItem item{};
    item.item_type = Custom_Pistol;
    item.in_suitcase = 1;
    ASSERT_TRUE(Linking().AddAvailableItem(item, true));

    m_pSys->m_pRenderList = m_pRender;
    ASSERT_EQ(ZEventBase::DoInit(menu), menu);
    // Each camera in its own view: the stage camera in view 0, the second in 1, the third in 2.
    for (int view = 0; view < 3; ++view) {
        // Each camera is looked for in all three views, nine checks in all, so a camera that is in
        // its own view and in another one as well is also caught.
        ZCAMERA* camera = view == 0 ? stages[0] : view == 1 ? second : third;
        ASSERT_NE(menu->m_apViews[view], nullptr) << view;
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(menu->m_apViews[other]->IsCameraInView(camera), other == view) << view << " " << other;
    }
    int monitor = 0;
    ASSERT_TRUE(m_pDb->GetSceneCom()->GetVal("rLoadProfileMonitor", &monitor));
    EXPECT_EQ(unsigned(monitor), unsigned(front->GetRef()));
    bool backdrop = false;
    ASSERT_TRUE(m_pDb->GetSceneCom()->GetVal("3dBackgroundCamExists", &backdrop));
    EXPECT_TRUE(backdrop);
    EXPECT_EQ(menu->m_pCurrentCamera, stages[0]);
    for (ZCAMERA* camera : stages)
        EXPECT_FALSE(camera->IsActive()) << camera->GetName();
    // The flags are compared under a mask, so further bits may be set. The second camera needs one
    // bit more than the third, 0x8000.
    const struct {
        ZCAMERA* m_pCamera;
        ZGROUP* m_pRootGroup;
        uint32_t m_lFlags;
    } extra[] = {{second, secondRoot, 0x298000u}, {third, thirdRoot, 0x290000u}};
    for (const auto& e : extra) {
        EXPECT_FALSE(e.m_pCamera->IsActive()) << e.m_pCamera->GetName();
        EXPECT_EQ(e.m_pCamera->m_lCameraListPrio, 1000);
        EXPECT_EQ(e.m_pCamera->m_lFlags & e.m_lFlags, e.m_lFlags);
        EXPECT_EQ(e.m_pCamera->GetCameraRoot(), e.m_pRootGroup);
    }
    EXPECT_EQ(menu->m_pSecondCamera, second);
    EXPECT_EQ(menu->m_pThirdCamera, third);
    sSuitcaseItem left{};
    EXPECT_FALSE(Linking().GetSuitcaseItem(Custom_Pistol, left)) << "the suitcase is emptied";

    // Nothing until the menu opener reports; then the stage, second and third cameras at once.
    menu->FrameUpdate();
    EXPECT_FALSE(stages[0]->IsActive());
    // This is the variable ZTK3OpenMenu sets when its open message arrives; the menu polls it in
    // FrameUpdate. After it has seen it the menu takes itself off the frame updates, so the
    // activation happens once.
    g_GlobalCom.SetVal("bTK3OpenMenuOpenMessageReceived", true, eCOMTypeBool);
    menu->FrameUpdate();
    for (ZCAMERA* camera : {stages[0], second, third})
        EXPECT_TRUE(camera->IsActive()) << camera->GetName();
    EXPECT_FALSE(stages[1]->IsActive());
    EXPECT_EQ(menu->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);

    // A profile loaded later re-chooses the stage and empties the suitcase; the music stays.
    m_pDb->GetSceneCom()->SetVal("TitleMusic", 77, eCOMTypeLong);
    for (int level = 0; level < 4; ++level) {
        Linking().SetCurrentLevel(level);
        Linking().CompleteCurrentLevel();
    }
    // The init already emptied the suitcase, so the pistol is packed again to give the message
    // something to remove.
    ASSERT_TRUE(Linking().AddAvailableItem(item, true));
    const unsigned short loaded = m_pDb->RegisterZMsg("ProfileLoaded", 0, nullptr, 0);
    EXPECT_EQ(menu->Command(loaded, nullptr), 0);
    EXPECT_EQ(menu->m_iStage, 2);
    EXPECT_EQ(menu->m_pCurrentCamera, stages[2]);
    EXPECT_TRUE(stages[2]->IsActive()) << "activated at once once the menu is open";
    EXPECT_TRUE(menu->m_apViews[0]->IsCameraInView(stages[2]));
    EXPECT_FALSE(menu->m_apViews[0]->IsCameraInView(stages[0])) << "the stage camera before is taken out";
    EXPECT_FALSE(Linking().GetSuitcaseItem(Custom_Pistol, left));
    // 77 is a marker, not an object's reference: it would be overwritten if loading a profile
    // chose the stage with the music switch on.
    int music = 0;
    ASSERT_TRUE(m_pDb->GetSceneCom()->GetVal("TitleMusic", &music));
    EXPECT_EQ(music, 77);
    // Other messages do nothing.
    const unsigned short other = m_pDb->RegisterZMsg("KitOtherMessage", 0, nullptr, 0);
    // Stage 0 contradicts the saved progress, which calls for stage 2. If the unrelated message
    // chose the stage anew, the check below would find 2 and not 0.
    menu->SetCurrentLevel(0, false);
    EXPECT_EQ(menu->Command(other, nullptr), 0);
    EXPECT_EQ(menu->m_iStage, 0);
}

TEST_F(MenuFlow, TheCompleteMissionButtonFadesInAndNeedsALevelControl)
{
    // Without a fade-up time it never fades in; without a level control its activate does
    // nothing but say so.
    ZCompleteMission button;
    button.Setup(nullptr, nullptr, nullptr);
    button.Update(false);
    EXPECT_EQ(button.m_fTimer, 0.0f);
    {
        // The log is collected only inside this block. The count and the total are both 1, so the
        // click writes its one line and nothing else.
        kvntest::GpuLogLines log;
        button.Click(ZW_SELECT, 0, m_pSystem);
        EXPECT_EQ(log.Count("menu: CompleteMission"), 1);
        EXPECT_EQ(log.m_Lines.size(), 1u);
    }
    EXPECT_EQ(Requested(), "");
    button.m_fFadeUpTime = 1.0f;
    m_pSys->m_fActualTimeDelta = 0.25f;
    // Six updates of 0.25 add up to 1.5, but the timer reaches 1.0 with the fourth and stays
    // there.
    for (int i = 0; i < 6; ++i)
        button.Update(false);
    EXPECT_EQ(button.m_fTimer, 1.0f) << "the timer stops at the fade-up time";
}

TEST_F(MenuFlow, TheDemoCannotBeLaunchedAndTheProgramEnds)
{
    // The statement runs in a child process, as the click ends the program. Code 7 is reached only
    // if the click returns, and would fail the expected code 0. The dots around DEMO in the
    // pattern match any character and so also the path's separators.
    EXPECT_EXIT(
        {
            ZLaunchDemo demo;
            demo.Click(ZW_SELECT, 0, m_pSystem);
            std::_Exit(7);
        },
        ::testing::ExitedWithCode(0), "LoadExecPS2\\(cdrom0:.DEMO.DEMO\\.ELF;1\\) is not supported natively");
    // Other events do nothing.
    ZLaunchDemo demo;
    // This click runs in the test's own process and has to return, or the whole test run would end
    // with it.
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
    // Level and switch are tried apart first, level 3 with the switch and level 0 without it. The
    // step that needs both comes last because it overwrites the TitleMusic reference the earlier
    // checks rely on.
    menu.SetCurrentLevel(0, false);
    ASSERT_TRUE(m_pDb->GetSceneCom()->GetVal("TitleMusic", &ref));
    EXPECT_EQ(unsigned(ref), unsigned(title->GetRef())) << "without the music switch";
    menu.SetCurrentLevel(0, true);
    ASSERT_TRUE(m_pDb->GetSceneCom()->GetVal("TitleMusic", &ref));
    EXPECT_EQ(unsigned(ref), unsigned(maria->GetRef()));
}

}  // namespace
