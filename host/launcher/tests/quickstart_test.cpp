// The quick start from the command line: the scene it names for a campaign mission, a contract
// and a custom level in a campaign slot, and what it writes once into the campaign record.
#include "engine/foundation/globalcom.h"
#include "game/campaign/levellinking.h"
#include "host/launcher/launcher.h"
#include "host/launcher/loadout.h"
#include "host/launcher/quickstart.h"
#include "host/mods/modcontracts.h"
#include "host/mods/modmanager.h"
#include "host/settings.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hosttest::SetEnv;

// Takes a quick start through the launcher's calls and checks both results: the scene it names and
// the campaign record it writes. The usual path arms it with LauncherSetCliQuickStart, reads
// LauncherQuickStartScene, then has LauncherApplyQuickStart fill a ZLevelLinking record. Applying
// also disarms the start, so the scene has to be read before that. Settings, mods, the active
// contract, the loadout and the level table outlive a single test, so the fixture sets them up and
// clears them around each one.
class QuickStartTest : public ::testing::Test {
protected:
    QuickStartTest()
    {
        // Values inherited from the calling shell could change the mod list or the scene, so they
        // are unset before anything reads them.
        for (const char* name : {"KELVANE_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ONLY_MODS", "KELVANE_ENABLE_MOD",
                                 "KELVANE_GAMEMODE", "KELVANE_CUSTOM_LEVEL", "KELVANE_EDITOR_SKIP_BRIEFING"})
            SetEnv(name, nullptr);
        SetEnv("KELVANE_BUILTIN_MODS_DIR", m_BuiltIn.path().c_str());
        ModManagerClearCliOverrides();
        ModManagerSetCliModsDir(m_User.path().c_str());
        ModContractsResetForTests();
        // The old pointers are saved before both globals are replaced, because the destructor has
        // to hand them back.
        m_pOldSys = g_pSysInterface;
        g_pSysInterface = &m_Sys;
        m_pOldStore = g_pGlobalCom;
        g_pGlobalCom = &g_GlobalCom;
        g_GlobalCom.Clear();
        g_bAddDefaultWeapons = true;
        // The first two slots differ in their second value, the long gun (0 against 3), so reading
        // the wrong slot fails the loadout checks.
        SDL_strlcpy(Settings()->m_aszLoadouts[0], "0,0,0,0,0,0,0,0", kLoadoutTextMax);
        SDL_strlcpy(Settings()->m_aszLoadouts[1], "1,3,1200,0,0,0,0,0,8", kLoadoutTextMax);
    }
    ~QuickStartTest() override
    {
        // A custom level overwrites a row of the static level table, so the row is released here
        // before another test in the process reads it.
        SetCustomLevelRow(nullptr);
        QuickStart()->m_bArmed = false;
        LoadoutFromText("");
        ModContractsResetForTests();
        ModManagerShutdown();
        ModManagerClearCliOverrides();
        SetEnv("KELVANE_BUILTIN_MODS_DIR", nullptr);
        SetEnv("KELVANE_EDITOR_SKIP_BRIEFING", nullptr);
        g_GlobalCom.Clear();
        g_pGlobalCom = m_pOldStore;
        // Members are destroyed after this body, so the global must stop pointing at m_Sys here or
        // it would be left dangling.
        g_pSysInterface = m_pOldSys;
    }
    // One enabled mod with two custom levels: "xlevel" (code X01, slot 20) and "plain" (no code,
    // slot -3); the slots are set on the records, which manifests cannot reach.
    void CustomLevels()
    {
        // The ASSERT macros need a function returning void, and a failure leaves only this
        // function, not the test that called it.
        ASSERT_TRUE(kvntest::MakeDirs(m_User / "lv"));
        ASSERT_TRUE(kvntest::WriteFile(
            m_User / "lv/mod.json",
            "{\"id\": \"lv\", \"name\": \"LV\", \"levels\": [{\"id\": \"xlevel\", \"title\": \"X\", \"base_scene\": "
            "\"X01/X01_Main\", \"scene_code\": \"X01\"}, {\"id\": \"plain\", \"title\": \"P\", \"base_scene\": \"P/P_Main\"}]}"));
        ModManagerInit(false);
        // Toggling flips the state, so a mod that is already active must be skipped or it would be
        // switched off.
        for (int i = 0; i < ModManagerCount(); ++i)
            if (SDL_strcmp(ModManagerGet(i)->m_szId, "lv") == 0 && !ModManagerGet(i)->m_bActive)
                ASSERT_TRUE(ModManagerToggle(i));
        ASSERT_EQ(ModManagerLevelCount(), 2);
        // Both values lie outside the rows a custom level can take: 20 ends up in row 11 and -3 in
        // row 0.
        const_cast<SModLevelDef*>(ModManagerLevelGet(0))->m_iMissionIndex = 20;
        const_cast<SModLevelDef*>(ModManagerLevelGet(1))->m_iMissionIndex = -3;
    }
    static std::vector<int> Packed(ZLevelLinking& linking)
    {
        // Walks the suitcase until a call returns false and keeps the item types in that order, so
        // comparing the result checks the order too. An empty suitcase gives an empty vector.
        std::vector<int> packed;
        sSuitcaseItem got{};
        for (bool ok = linking.GetFirstSuitcaseItem(got, true, false); ok; ok = linking.GetNextSuitcaseItem(got, false))
            packed.push_back(got.item_type);
        return packed;
    }

    // Members are built before the constructor body and destroyed after the destructor body, so
    // the sandbox and both directories exist for all the set-up and clean-up calls.
    hosttest::SettingsSandbox m_Sandbox;
    kvntest::TempDir m_BuiltIn;
    kvntest::TempDir m_User;
    kvntest::TestSysInterface m_Sys;
    ZSysInterface* m_pOldSys = nullptr;
    CGlobalCom* m_pOldStore = nullptr;
};

TEST_F(QuickStartTest, CampaignMissionOnceIntoTheRecord)
{
    EXPECT_EQ(LauncherQuickStartScene(), nullptr) << "not armed";
    // Mission 6 is a row of the level table, not a scene number: row 6 names M02. The text "2"
    // counts settings slots from one, so it reads m_aszLoadouts[1].
    LauncherSetCliQuickStart(6, 2, "2", nullptr);
    EXPECT_STREQ(LauncherQuickStartScene(), "M02/M02_Main");
    EXPECT_EQ(*LoadoutLongGun(), 3) << "the second settings slot";
    ZLevelLinking linking;
    linking.Init(1, "Agent", true);
    LauncherApplyQuickStart(linking);
    EXPECT_EQ(linking.GetDifficulty(), 2);
    EXPECT_EQ(linking.GetCurrentLevelNum(), 6);
    // These are suitcase item types, not the numbers of the loadout text: "1,3,1200,0,0,0,0,0,8"
    // packs as 6, 3 and 33.
    EXPECT_EQ(Packed(linking), (std::vector<int>{6, 3, 33}));
    // Applied once: a second call changes nothing.
    linking.SetDifficulty(0);
    // Level 1 and difficulty 0 differ from the quick start's 6 and 2, so a repeated write would
    // show.
    linking.SetCurrentLevel(1);
    LauncherApplyQuickStart(linking);
    EXPECT_EQ(linking.GetDifficulty(), 0);
    EXPECT_EQ(linking.GetCurrentLevelNum(), 1);
    EXPECT_EQ(LauncherQuickStartScene(), nullptr);
}

TEST_F(QuickStartTest, ClampsAndSettingsDefaults)
{
    Settings()->m_lMission = 40;
    Settings()->m_lDifficulty = -5;
    Settings()->m_lLoadoutSlot = 7;
    SDL_strlcpy(Settings()->m_aszLoadouts[2], "0,2", kLoadoutTextMax);
    // A value of -1 or an empty text leaves the choice to the settings, which are clamped as well:
    // mission 40 becomes 12 and difficulty -5 becomes 0.
    LauncherSetCliQuickStart(-1, -1, "", nullptr);
    EXPECT_EQ(QuickStart()->m_iMission, 12);
    EXPECT_EQ(QuickStart()->m_iDifficulty, 0);
    EXPECT_EQ(*LoadoutLongGun(), 2) << "slot 7 is the third";
    EXPECT_STREQ(LauncherQuickStartScene(), "M13/M13_Main") << "row 12 is the last mission";
    LauncherSetCliQuickStart(0, 9, "0,4", nullptr);
    EXPECT_EQ(QuickStart()->m_iMission, 1);
    EXPECT_EQ(QuickStart()->m_iDifficulty, 3);
    EXPECT_EQ(*LoadoutLongGun(), 4) << "a text that is not a slot digit is a loadout";
    EXPECT_STREQ(LauncherQuickStartScene(), "M01/M01_Main");
}

TEST_F(QuickStartTest, ContractSceneFirst)
{
    // The contract replaces only the scene: M05 is named instead of row 6's M02, while the record
    // still gets level 6 and difficulty 1.
    LauncherSetCliQuickStart(6, 1, "2", "suburban_phantom");
    ASSERT_NE(ModContractsActive(), nullptr);
    EXPECT_STREQ(LauncherQuickStartScene(), "M05/M05_Main");
    ZLevelLinking linking;
    linking.Init(0, "Agent", true);
    LauncherApplyQuickStart(linking);
    EXPECT_EQ(linking.GetDifficulty(), 1);
    EXPECT_EQ(linking.GetCurrentLevelNum(), 6);
    EXPECT_FALSE(Packed(linking).empty()) << "row 6 carries the loadout flag";
    // A later start without a contract clears it; an invalid id leaves none.
    LauncherSetCliQuickStart(6, 1, "", "Not Valid");
    EXPECT_EQ(ModContractsActive(), nullptr);
    EXPECT_STREQ(LauncherQuickStartScene(), "M02/M02_Main");
}

TEST_F(QuickStartTest, CustomLevelInACampaignSlot)
{
    CustomLevels();
    // The pointers themselves are kept, because EXPECT_EQ on them later checks that the row's
    // original entries are back, not just equal text.
    const char* campaignCode = ZLevelLinking::s_asLevelname[11][ZLevelLinking::kColLevel];
    const char* campaignFirst = ZLevelLinking::s_asLevelname[11][ZLevelLinking::kColFirstScene];
    {
        hosttest::LogCapture log;
        // Custom levels are numbered after the last campaign row, 12, so 13 is "xlevel" and 14 is
        // "plain".
        LauncherSetCliQuickStart(13, 2, "2", nullptr);
        EXPECT_STREQ(LauncherQuickStartScene(), "X01/X01_Premission");
        EXPECT_TRUE(log.Has("launcher: level xlevel plays in slot 11 as X01 (briefing X01/X01_Premission)")) << log.All();
    }
    ASSERT_NE(ModManagerActiveCustomLevel(), nullptr);
    EXPECT_STREQ(ModManagerActiveCustomLevel()->m_szId, "xlevel");
    EXPECT_STREQ(ZLevelLinking::s_asLevelname[11][ZLevelLinking::kColLevel], "X01");
    ZLevelLinking linking;
    linking.Init(1, "Agent", true);
    LauncherApplyQuickStart(linking);
    EXPECT_EQ(linking.GetCurrentLevelNum(), 11);
    EXPECT_EQ(linking.Active().next_scene_name_type, ZLevelLinking::kSceneBriefing);

    // With the briefing skipped: the base scene and the scene sequence as the level start left it.
    for (const char* value : {"1", "yes"}) {
        SetEnv("KELVANE_EDITOR_SKIP_BRIEFING", value);
        // The previous pass disarmed the quick start by applying it, so each pass arms it again.
        // Of the two values, only "1" skips the briefing.
        LauncherSetCliQuickStart(13, 2, "2", nullptr);
        const bool skip = std::string(value) == "1";
        EXPECT_STREQ(LauncherQuickStartScene(), skip ? "X01/X01_Main" : "X01/X01_Premission") << value;
        LauncherApplyQuickStart(linking);
        EXPECT_EQ(linking.Active().next_scene_name_type, skip ? ZLevelLinking::kSceneLevelStart : ZLevelLinking::kSceneBriefing)
            << value;
    }
    SetEnv("KELVANE_EDITOR_SKIP_BRIEFING", nullptr);

    // No code and slot -3: row 0, whose loadout flag is empty.
    ZLevelLinking fresh;
    // The earlier record has already been through several starts, so a new one is needed to show
    // that row 0 packs nothing.
    fresh.Init(1, "Agent", true);
    LauncherSetCliQuickStart(14, 1, "2", nullptr);
    EXPECT_STREQ(LauncherQuickStartScene(), "P/P_Main");
    EXPECT_EQ(ZLevelLinking::s_asLevelname[11][ZLevelLinking::kColLevel], campaignCode) << "the slot is restored";
    LauncherApplyQuickStart(fresh);
    EXPECT_EQ(fresh.GetCurrentLevelNum(), 0);
    EXPECT_TRUE(Packed(fresh).empty());

    // A campaign mission after a custom level: the slot's own code and first scene come back first.
    LauncherSetCliQuickStart(13, 1, "2", nullptr);
    EXPECT_STREQ(LauncherQuickStartScene(), "X01/X01_Premission");
    // Mission 11 is the very row "xlevel" has just taken over, so a leftover X01 entry would show
    // up in this scene.
    LauncherSetCliQuickStart(11, 1, "2", nullptr);
    EXPECT_STREQ(LauncherQuickStartScene(), "M12/M12_Main");
    EXPECT_EQ(ZLevelLinking::s_asLevelname[11][ZLevelLinking::kColLevel], campaignCode);
    EXPECT_EQ(ZLevelLinking::s_asLevelname[11][ZLevelLinking::kColFirstScene], campaignFirst);
    EXPECT_EQ(ModManagerActiveCustomLevel(), nullptr);

    // A custom level whose mod went away plays in row 12.
    ModManagerShutdown();
    // The built-in directory is empty, so the next init finds no "lv" mod and no custom levels.
    ModManagerSetCliModsDir(m_BuiltIn.path().c_str());
    ModManagerInit(false);
    // Set directly, since LauncherSetCliQuickStart would clamp 13 to 12 with no custom levels
    // present and the fallback in QuickStartLevelRow would go untested.
    QuickStart()->m_iMission = 13;
    QuickStart()->m_bArmed = true;
    EXPECT_EQ(QuickStartLevelRow(), 12);
    EXPECT_STREQ(LauncherQuickStartScene(), "M13/M13_Main");
}

TEST_F(QuickStartTest, GameSourceIsNeverNull)
{
    // An empty install path must come back as an empty string, so callers can read the result
    // without a null check.
    Settings()->m_szPcInstall[0] = '\0';
    ASSERT_NE(LauncherGameSource(), nullptr);
    EXPECT_STREQ(LauncherGameSource(), "");
}

}  // namespace
