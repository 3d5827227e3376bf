// The quick play and contracts screens in whole launcher frames: the Mission row's wrap with and
// without custom levels (at most 35 listed), a slot switch and back restoring the loadout, the
// card's loadout lines, the fixed loadout of the last mission, the start key from any row only
// with a PC installation, and the contracts' rows, help, refresh and empty list.
#include "host/launcher/launcherquickplay.h"
#include "host/launcher/tests/launcherharness.h"

#include "host/launcher/loadout.h"
#include "host/launcher/quickstart.h"
#include "host/mods/modcontracts.h"
#include "host/mods/tests/modtestsupport.h"
#include "host/session.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/testsupport.h"

#include <cstdio>

namespace {

using launchertest::Drawn;
using launchertest::DrawnTexts;
using launchertest::Joined;
using launchertest::KeyFrame;

// Plays whole launcher frames without a window and checks them twice: in the shared state (quick
// start, settings, launcher state) and in the text read back from the drawn glyphs. Open puts a
// running launcher on a screen with one row focused, then KeyFrame or PadStart plays a press frame
// and a release frame. DrawnTexts sees the last rendered frame alone, and its text has no spaces,
// so the expected strings have none either. The quick start, loadout and contracts are global, so
// the fixture puts them back after a test. A test calls mods.Start() before it reads the mod
// lists.
class LauncherQuickPlay : public launchertest::LauncherHarness {
protected:
    void SetUp() override
    {
        // The base set-up creates the ImGui context, so it has to run before the next line writes
        // to its IO. Its 800 x 1000 display is replaced, because the tick positions clicked
        // further down are worked out for 1280 x 720.
        LauncherHarness::SetUp();
        ImGui::GetIO().DisplaySize = ImVec2(1280, 720);
        // Taken before a test can write to the quick start, and put back whole in TearDown.
        m_Saved = *QuickStart();
        LoadoutFromText("");
    }
    // The base tear-down resets the launcher state and the button icons but not the quick start,
    // the loadout or the contracts, so those are put back here, and the base, which destroys the
    // ImGui context, goes last.
    void TearDown() override
    {
        *QuickStart() = m_Saved;
        LoadoutFromText("");
        ModContractsResetForTests();
        LauncherHarness::TearDown();
    }
    // Sets the screen directly instead of navigating to it. `row` counts from 0 and is only the
    // wanted focus: the next drawn frame takes it up, and moves it if that row cannot have it.
    // m_bRunning is set so that a test can see a start clear it.
    void Open(int screen, int row)
    {
        SLauncherState* st = LauncherState();
        st->m_bRunning = true;
        st->m_iScreen = screen;
        LauncherScreens()->m_alFocus[screen] = row;
    }
    // The kit installation as the game source.
    void InstallKit(const kvntest::TempDir& dir)
    {
        // The script builds the installation in the "pc" folder of `dir`. The settings then hold
        // just the path, so the caller has to keep `dir` alive while frames look for the game.
        const kvntest::SProcessResult made =
            kvntest::RunPython({kvntest::FixturePath("scenekit/kitinstall.py"), "install", dir / "pc"});
        // A failed ASSERT leaves this helper and not the calling test, which goes on without a
        // game source.
        ASSERT_EQ(made.exitCode, 0) << made.err;
        SDL_strlcpy(Settings()->m_szPcInstall, (dir / "pc").c_str(), sizeof Settings()->m_szPcInstall);
        ASSERT_TRUE(PcGameAvailable());
    }
    // The pad's Start held for one whole frame and let go in the next, fed as the run loop does.
    void PadStart(SDL_JoystickID pad)
    {
        // KeyFrame does not feed the gamepad, so the pad needs its own loop. The order matters:
        // the virtual button reaches SDL's state in Pump, LauncherFeedGamepad passes that on, and
        // only then may the frame begin; in another order the press would arrive a frame late.
        for (bool down : {true, false}) {
            SDL_SetJoystickVirtualButton(SDL_GetJoystickFromID(pad), SDL_GAMEPAD_BUTTON_START, down);
            Pump();
            LauncherFeedGamepad();
            ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
            ImGui::NewFrame();
            DrawFrame();
            ImGui::Render();
        }
    }
    SQuickStart m_Saved;
};

// A mod with `count` custom levels on the first mission's scene.
std::string LevelsMod(const std::string& id, int count)
{
    // Builds the JSON by joining strings, with a comma before each level but the first.
    // LevelsMod("m.a", 2) gives the levels l0 and l1, titled "Level m.a-0" and "Level m.a-1". The
    // id goes in unescaped, so it must not hold quotes or backslashes. Level ids repeat from mod
    // to mod; the titles tell them apart.
    std::string json = R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "levels": [)";
    for (int i = 0; i < count; ++i)
        json += std::string(i ? ", " : "") + R"({"id": "l)" + std::to_string(i) + R"(", "title": "Level )" + id + "-" +
                std::to_string(i) + R"(", "base_scene": "M01/M01_Main"})";
    return json + "]}";
}

TEST_F(LauncherQuickPlay, MissionWrapsOverTheCampaignAndAtMost35CustomLevels)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    mods.Start();
    // Without custom levels the row has just the 12 campaign missions, so the first wrap is from
    // 12 to 1.
    ASSERT_EQ(ModManagerLevelCount(), 0);
    SQuickStart* q = QuickStart();
    q->m_iMission = 12;
    Open(LSCREEN_QUICKPLAY, 0);
    KeyFrame(ImGuiKey_RightArrow);
    ASSERT_STREQ(s_Page.m_szFocusedLabel, "Mission");
    EXPECT_EQ(q->m_iMission, 1) << "12 wraps to 1";
    // A step writes the mission to the settings as well as to the quick start.
    EXPECT_EQ(Settings()->m_lMission, 1);
    KeyFrame(ImGuiKey_LeftArrow);
    EXPECT_EQ(q->m_iMission, 12);
    // The card draws its heading in capitals, and the spaces are lost in reading it back.
    EXPECT_NE(Drawn(DrawnTexts(), "MISSION12OF12"), nullptr) << Joined(DrawnTexts());

    // Five mods of eight levels make 40, five more than the row lists.
    for (int m = 0; m < 5; ++m)
        ASSERT_TRUE(mods.Add("levels" + std::to_string(m), "m.levels" + std::to_string(m),
                             {{"mod.json", LevelsMod("m.levels" + std::to_string(m), 8)}}));
    mods.Start();
    ASSERT_EQ(ModManagerLevelCount(), 40);
    // The mod manager still counts all 40 levels; the limit belongs to the row, whose last index
    // is 12 + 35 = 47.
    EXPECT_EQ(QuickPlayMissionCount(), 12 + 35);
    // The mission is still 12 from the step left, so one step right now enters the custom levels
    // instead of wrapping.
    KeyFrame(ImGuiKey_RightArrow);
    EXPECT_EQ(q->m_iMission, 13) << "past the campaign: the first custom level";
    EXPECT_NE(Drawn(DrawnTexts(), "MODLEVELM.LEVELS0-0"), nullptr) << Joined(DrawnTexts());
    EXPECT_NE(Drawn(DrawnTexts(), "MODMISSION"), nullptr);
    q->m_iMission = 47;
    KeyFrame(ImGuiKey_RightArrow);
    EXPECT_EQ(q->m_iMission, 1) << "the 35th custom level wraps to the first mission";
    KeyFrame(ImGuiKey_LeftArrow);
    EXPECT_EQ(q->m_iMission, 47);
    // 48 is one past the end, as can happen when mods go away. A frame without a key is enough to
    // correct it, and it falls back to the last campaign mission, not to 47 or to 1.
    q->m_iMission = 48;
    KeyFrame(ImGuiKey_None);
    EXPECT_EQ(q->m_iMission, 12) << "an index beyond the list";
}

TEST_F(LauncherQuickPlay, SwitchingSlotsAndBackRestoresTheFirstLoadoutExactly)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    mods.Start();
    // Fixes the row numbers: Mission is 0, Difficulty 1 and Loadout 2. A second gamemode would put
    // its own row at 2.
    ASSERT_LT(ModManagerGamemodeChoiceCount(), 2) << "no Gamemode row";
    SSettingsSDL* s = Settings();
    QuickStart()->m_iMission = 3;
    s->m_lLoadoutSlot = 0;
    // Fills the second slot by its saved text, so that the switch has something different to load.
    // The checks below read it back as no Brassling and long gun 3.
    SDL_strlcpy(s->m_aszLoadouts[1], "0,3", sizeof s->m_aszLoadouts[1]);
    LoadoutFromText("");
    *LoadoutCarryBrassling() = true;
    *LoadoutLongGun() = 4;
    *LoadoutExtraWeapon() = 8;
    // An upgrade and a piece of equipment are set too, so the comparison covers more than the
    // weapon choices.
    LoadoutSetUpgrade(0, 2, true);
    LoadoutSetEquipment(3, true);
    char before[kLoadoutTextMax];
    // The loadout is compared in its text form, which is also what a slot stores. It has to be
    // taken before the switch replaces the loadout.
    LoadoutToText(before, sizeof before);
    Open(LSCREEN_QUICKPLAY, 2);
    KeyFrame(ImGuiKey_RightArrow);
    ASSERT_STREQ(s_Page.m_szFocusedLabel, "Loadout") << "the third row: no Gamemode row with one choice";
    EXPECT_EQ(Drawn(DrawnTexts(), "Gamemode"), nullptr);
    EXPECT_EQ(s->m_lLoadoutSlot, 1);
    // The test did not fill the first slot's text itself, so a match shows that leaving the slot
    // wrote the loadout there.
    EXPECT_STREQ(s->m_aszLoadouts[0], before) << "the slot left keeps the loadout";
    EXPECT_EQ(*LoadoutLongGun(), 3) << "the second slot's loadout";
    EXPECT_FALSE(*LoadoutCarryBrassling());
    // Slots are stored from 0 and shown from 1, so slot 1 reads SLOT 2. The two escaped bytes are
    // the UTF-8 middle dot.
    EXPECT_NE(Drawn(DrawnTexts(), "LOADOUT\xC2\xB7SLOT2"), nullptr) << Joined(DrawnTexts());
    KeyFrame(ImGuiKey_LeftArrow);
    EXPECT_EQ(s->m_lLoadoutSlot, 0);
    char after[kLoadoutTextMax];
    LoadoutToText(after, sizeof after);
    EXPECT_STREQ(after, before);
    EXPECT_TRUE(kvntest::FileExists(settings.ConfigPath())) << "a change on the screen saves the settings";
}

TEST_F(LauncherQuickPlay, TheCardCountsUpgradesAndTheLastMissionHasAFixedLoadout)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    mods.Start();
    char lines[8][96];
    QuickStart()->m_iMission = 5;
    ASSERT_TRUE(QuickPlayOffersLoadout());
    // An empty loadout still gives one line, so the card is not blank. The result is the number of
    // lines filled, at most the 8 passed in.
    ASSERT_EQ(QuickPlayLoadoutLines(lines, 8), 1);
    EXPECT_STREQ(lines[0], "Fibre wire and coin only");
    *LoadoutCarryBrassling() = true;
    // Upgrades of gun 0 count on the Brassling's line; one gives the singular, and the second one
    // below gives "2 upgrades".
    LoadoutSetUpgrade(0, 2, true);
    ASSERT_EQ(QuickPlayLoadoutLines(lines, 8), 1);
    EXPECT_STREQ(lines[0], "Brassling  \xC2\xB7  1 upgrade");
    LoadoutSetUpgrade(0, 3, true);
    *LoadoutLongGun() = 1;
    *LoadoutExtraWeapon() = 1;
    LoadoutSetEquipment(1, true);
    // The lines come in a fixed order: the Brassling, the long gun, the extra weapon, then the
    // equipment. The long gun names its upgrades even at 0, while the extra weapon has no count.
    ASSERT_EQ(QuickPlayLoadoutLines(lines, 8), 4);
    EXPECT_STREQ(lines[0], "Brassling  \xC2\xB7  2 upgrades");
    EXPECT_STREQ(lines[1], "SP12 Shotgun  \xC2\xB7  0 upgrades");
    EXPECT_STREQ(lines[2], "Desert Eagle");
    EXPECT_STREQ(lines[3], "7x50 zoom binoculars");

    // The weapons chosen above stay set, so the single line shows that the last mission ignores
    // them.
    QuickStart()->m_iMission = 12;
    EXPECT_FALSE(QuickPlayOffersLoadout());
    ASSERT_EQ(QuickPlayLoadoutLines(lines, 8), 1);
    EXPECT_STREQ(lines[0], "Fixed loadout");
    Open(LSCREEN_QUICKPLAY, 0);
    KeyFrame(ImGuiKey_None);
    const auto texts = DrawnTexts();
    EXPECT_NE(Drawn(texts, "Thismissionhasafixedloadout."), nullptr) << Joined(texts);
    EXPECT_NE(Drawn(texts, "Fixedloadout"), nullptr) << Joined(texts);
    // Drawn looks for a part of a line, so null means that SLOT stands nowhere on the page.
    EXPECT_EQ(Drawn(texts, "SLOT"), nullptr) << "no Loadout row and no slot on the card: " << Joined(texts);
    EXPECT_EQ(Drawn(texts, "WEAPONS"), nullptr);
}

TEST_F(LauncherQuickPlay, TheGamemodeRowSelectsAModeWhoseSettingsAndPresetShow)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    // The mod has one setting without a tab and one placed on the gameplay tab. The first belongs
    // on the quick play screen and the second must stay off it.
    ASSERT_TRUE(mods.Add("arena", "m.arena", {{"mod.json", R"({"id": "m.arena", "name": "Arena", "description": "Arena rules.",
        "gamemode": {"title": "Arena"},
        "settings": [{"key": "preset", "label": "Preset", "type": "choice", "choices": ["Easy", "Hard"], "default": "Easy"},
                     {"key": "loud", "label": "Loud steps", "type": "bool", "default": true, "tab": "gameplay"}]})"}}));
    mods.Start();
    ASSERT_EQ(ModManagerGamemodeChoiceCount(), 2) << "the campaign and the mod";
    // The active gamemode is set by hand, so the steps below start from the campaign, choice 0.
    ModManagerSetActiveGamemodeChoice(0);
    QuickStart()->m_iMission = 3;
    // Counts whole lines that are equal. Drawn would also find ARENA inside the card's line with
    // the preset, so it cannot tell how often the name stands alone.
    const auto exactly = [](const std::vector<launchertest::SDrawnText>& texts, const char* text) {
        int n = 0;
        for (const launchertest::SDrawnText& t : texts)
            n += t.m_sText == text ? 1 : 0;
        return n;
    };
    // With two choices the Gamemode row takes index 2, where Loadout stands without it.
    Open(LSCREEN_QUICKPLAY, 2);
    KeyFrame(ImGuiKey_None);
    ASSERT_STREQ(s_Page.m_szFocusedLabel, "Gamemode");
    auto texts = DrawnTexts();
    EXPECT_EQ(exactly(texts, "CAMPAIGN"), 1) << Joined(texts);
    EXPECT_EQ(Drawn(texts, "GAMEMODE"), nullptr) << "the campaign: no GAMEMODE on the card";

    KeyFrame(ImGuiKey_RightArrow);
    // Has to be an ASSERT, because the next line reads through the pointer.
    ASSERT_NE(ModManagerActiveGamemodeMod(), nullptr);
    EXPECT_STREQ(ModManagerActiveGamemodeMod()->m_szId, "m.arena");
    // Draws again without a key, so the text is that of frames begun with the new mode already
    // active.
    KeyFrame(ImGuiKey_None);
    texts = DrawnTexts();
    EXPECT_EQ(exactly(texts, "ARENA"), 2) << "the row's value and the region's heading: " << Joined(texts);
    EXPECT_EQ(exactly(texts, "GAMEMODE"), 1) << Joined(texts);
    // The literal is split because a hex escape takes in every hex digit that follows: the E and A
    // of EASY would become part of the escape.
    EXPECT_EQ(exactly(texts, "ARENA\xC2\xB7" "EASY"), 1) << "the card's line with the preset: " << Joined(texts);
    EXPECT_EQ(Drawn(texts, "Loudsteps"), nullptr) << "a setting of a settings tab";
    // The untabbed setting is the region's first row, before WEAPONS, with the mod's description.
    Open(LSCREEN_QUICKPLAY, 4);
    // Steps the choice from Easy, its default, to Hard. The card's line is then checked to follow.
    KeyFrame(ImGuiKey_RightArrow);
    EXPECT_STREQ(s_Page.m_szFocusedLabel, "Preset");
    EXPECT_STREQ(s_Page.m_pszFocusedHelp, "Arena rules.");
    KeyFrame(ImGuiKey_None);
    EXPECT_EQ(exactly(DrawnTexts(), "ARENA\xC2\xB7" "HARD"), 1) << Joined(DrawnTexts());

    // Right again wraps to the campaign.
    Open(LSCREEN_QUICKPLAY, 2);
    // There are two choices, so the step from 1 goes round to 0, where no gamemode mod is active.
    KeyFrame(ImGuiKey_RightArrow);
    EXPECT_EQ(ModManagerActiveGamemodeMod(), nullptr);
    KeyFrame(ImGuiKey_None);
    EXPECT_EQ(Drawn(DrawnTexts(), "GAMEMODE"), nullptr);
}

// A start whose scene did not load comes back to QUICK PLAY with the reason on the screen, not
// only in the log.
TEST_F(LauncherQuickPlay, AStartWhoseSceneDidNotLoadShowsWhy)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    mods.Start();
    Open(LSCREEN_QUICKPLAY, 0);
    KeyFrame(ImGuiKey_None);
    EXPECT_EQ(Drawn(DrawnTexts(), "Cannotload"), nullptr);
    // The failure is reported directly and nothing is loaded; the screen only has to show what the
    // session recorded.
    SessionSceneLoadFailed("M01/M01_Main", "the prims file is missing");
    KeyFrame(ImGuiKey_None);
    auto texts = DrawnTexts();
    EXPECT_NE(Drawn(texts, "CannotloadM01/M01_Main:theprimsfileismissing."), nullptr) << Joined(texts);
    // An empty reason gets a general text that points to the log, so the message never ends after
    // the colon.
    SessionSceneLoadFailed("M01/M01_Main", "");
    KeyFrame(ImGuiKey_None);
    texts = DrawnTexts();
    EXPECT_NE(Drawn(texts, "CannotloadM01/M01_Main:itsdataisfaulty(thelogsayswhere)."), nullptr) << Joined(texts);
    // Drawing the message does not use it up: it was still there in the second frame of each pair,
    // and goes once the session forgets the failure.
    SessionForgetFailure();
    KeyFrame(ImGuiKey_None);
    EXPECT_EQ(Drawn(DrawnTexts(), "Cannotload"), nullptr);
}

TEST_F(LauncherQuickPlay, ClickingACardTickSelectsThatMissionAndSavesIt)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    mods.Start();
    QuickStart()->m_iMission = 2;
    Open(LSCREEN_QUICKPLAY, 0);
    // A frame is drawn first, so that the layout read next is the one for 1280 x 720.
    KeyFrame(ImGuiKey_None);
    // At 1280 x 720 (scale 0.8) the ticks are 17.6 wide and 4 apart from the margin, 139.2 down.
    const SLauncherLayout& L = LauncherLayout();
    const float S = L.m_fScale;
    // The 55 is the 11 gaps of 5 between 12 ticks. Ticks are 22 wide before scaling, or narrower
    // where the left column cannot hold twelve of them.
    const float tick = SDL_min(22.0f * S, (L.m_fLeftWidth - 55.0f * S) / 12.0f);
    const float y = L.m_vMin.y + 148.0f * S + 26.0f * S;
    // One click falls in the middle of a tick and two fall just outside one: 1.05 is 0.88 pixels
    // past the right edge of tick 12, and -0.08 is 1.4 pixels left of tick 1. Both must still
    // count for that tick. Tick 5 starts 4 x 21.6 = 86.4 pixels from the margin, so its click is
    // at 95.2.
    for (const auto& [mission, dx] : {std::pair{5, 0.5f}, {12, 1.05f}, {1, -0.08f}}) {
        const float x = L.m_vMin.x + L.m_fMargin + float(mission - 1) * (tick + 5.0f * S) + dx * tick;
        // KeyFrame without a key draws two frames, so the press and the release each last for two.
        for (bool down : {true, false}) {
            ImGui::GetIO().AddMousePosEvent(x, y + 2.0f);
            ImGui::GetIO().AddMouseButtonEvent(0, down);
            KeyFrame(ImGuiKey_None);
        }
        EXPECT_EQ(QuickStart()->m_iMission, mission) << "a click " << dx << " of a tick's width into tick " << mission;
        EXPECT_EQ(Settings()->m_lMission, mission);
    }
    EXPECT_TRUE(kvntest::FileExists(settings.ConfigPath())) << "a tick's click saves the settings";
}

TEST_F(LauncherQuickPlay, TheStartKeyStartsFromAnyRowOnlyWithAPcInstallation)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    mods.Start();
    QuickStart()->m_iMission = 4;
    Open(LSCREEN_QUICKPLAY, 1);
    // Row 1 is Difficulty, so the key does not depend on START MISSION having the focus.
    KeyFrame(ImGuiKey_P);
    EXPECT_FALSE(LauncherState()->m_bPlay) << "no game source";
    EXPECT_TRUE(LauncherState()->m_bRunning);
    const SDL_JoystickID pad = Attach(0x9999);
    Pump();
    // PadStart is fed through the active gamepad, so without this the missing start below would
    // prove nothing.
    ASSERT_EQ(LauncherState()->m_iActiveGamepad, pad);
    PadStart(pad);
    EXPECT_FALSE(LauncherState()->m_bPlay) << "no game source";

    // A focus past the last row lands on the last row that can take it: while START MISSION is
    // disabled that is the last equipment row, and with a source START MISSION itself.
    const char* const start = "Play this mission now with this loadout.";
    // Asks for a row far past the end and returns where the focus came to rest. Two pairs of
    // frames are drawn so that the answer is the settled one.
    const auto focusPastTheEnd = [&] {
        LauncherScreens()->m_alFocus[LSCREEN_QUICKPLAY] = 40;
        KeyFrame(ImGuiKey_None);
        KeyFrame(ImGuiKey_None);
        return LauncherScreens()->m_alFocus[LSCREEN_QUICKPLAY];
    };
    const int last = focusPastTheEnd();
    // Guards the index into the page's flags on the next line, which has kFlagRows entries.
    ASSERT_LT(last + 1, SLauncherPage::kFlagRows);
    EXPECT_TRUE(s_Page.m_abInteractive[last]) << "focus " << last << " of " << s_Page.m_iRowCount;
    // Rows count from 0, so START MISSION is m_iRowCount - 1 and the row before it is m_iRowCount
    // - 2.
    EXPECT_EQ(last + 2, s_Page.m_iRowCount) << "the row before START MISSION";
    EXPECT_STRNE(s_Page.m_szFocusedLabel, "");
    EXPECT_STRNE(s_Page.m_pszFocusedHelp, start);
    // Accept on the equipment row must not start the game either.
    KeyFrame(ImGuiKey_Enter);
    EXPECT_FALSE(LauncherState()->m_bPlay);

    kvntest::TempDir kit;
    InstallKit(kit);
    EXPECT_EQ(focusPastTheEnd(), s_Page.m_iRowCount - 1);
    EXPECT_STREQ(s_Page.m_pszFocusedHelp, start) << "START MISSION takes the focus once enabled";
    // P or the pad's Start from another row.
    for (bool p : {true, false}) {
        // Clears what the round before left behind, the saved file included, so the pad's Start
        // has to do everything again by itself. Open sets m_bRunning back to true.
        QuickStart()->m_bArmed = false;
        LauncherState()->m_bPlay = false;
        std::remove(settings.ConfigPath().c_str());
        Open(LSCREEN_QUICKPLAY, 1);
        if (p)
            KeyFrame(ImGuiKey_P);
        else
            PadStart(pad);
        // The focus is still on Difficulty, so the start did not come by way of the START MISSION
        // row.
        ASSERT_STREQ(s_Page.m_szFocusedLabel, "Difficulty");
        EXPECT_TRUE(LauncherState()->m_bPlay) << (p ? "P" : "the pad's Start");
        EXPECT_FALSE(LauncherState()->m_bRunning);
        EXPECT_TRUE(QuickStart()->m_bArmed);
        EXPECT_EQ(QuickStart()->m_iMission, 4);
        EXPECT_TRUE(kvntest::FileExists(settings.ConfigPath())) << "the settings are saved before the start";
    }
    // The path leads into `kit`, which ends with this test, so the setting is emptied first.
    Settings()->m_szPcInstall[0] = '\0';
}

TEST_F(LauncherQuickPlay, ContractRowsHelpRefreshAndTheEmptyList)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    mods.Start();
    // Brings back the seeded contracts, whatever an earlier test saved or deleted.
    ModContractsResetForTests();
    ASSERT_EQ(ModContractsCount(), 3) << "the three seeded contracts";
    // Starts zeroed, so the fields not set below are empty. The same contract is saved again at
    // the end of the test.
    SModContract quiet{};
    SDL_strlcpy(quiet.m_szId, "quiet", sizeof quiet.m_szId);
    SDL_strlcpy(quiet.m_szTitle, "Quiet", sizeof quiet.m_szTitle);
    SDL_strlcpy(quiet.m_szAuthor, "me", sizeof quiet.m_szAuthor);
    SDL_strlcpy(quiet.m_szScene, "M02/M02_Main", sizeof quiet.m_szScene);
    SDL_strlcpy(quiet.m_szKillMethod, "Any Method", sizeof quiet.m_szKillMethod);
    SDL_strlcpy(quiet.m_szDisguise, "Any Disguise", sizeof quiet.m_szDisguise);
    ASSERT_TRUE(ModContractsSave(&quiet));
    ASSERT_EQ(ModContractsCount(), 4);
    // Finds both contracts by id, because the place of a saved contract in the list is not taken
    // for granted. Row i of the screen is contract i.
    int row = -1, phantom = -1;
    for (int i = 0; i < 4; ++i) {
        if (SDL_strcmp(ModContractsGet(i)->m_szId, "quiet") == 0)
            row = i;
        if (SDL_strcmp(ModContractsGet(i)->m_szId, "suburban_phantom") == 0)
            phantom = i;
    }
    ASSERT_GE(row, 0);
    ASSERT_GE(phantom, 0);

    Open(LSCREEN_CONTRACTS, row);
    KeyFrame(ImGuiKey_None);
    EXPECT_STREQ(s_Page.m_szFocusedLabel, "Quiet  [M02/M02_Main]");
    EXPECT_STREQ(s_Page.m_pszFocusedHelp, "Click to launch this custom contract.");
    // The selected contract follows the focus; no accept is needed.
    EXPECT_EQ(*LauncherSelectedContract(), row);

    LauncherScreens()->m_alFocus[LSCREEN_CONTRACTS] = phantom;
    KeyFrame(ImGuiKey_None);
    auto texts = DrawnTexts();
    EXPECT_STREQ(s_Page.m_szFocusedLabel, "The Suburban Phantom  [M05/M05_Main]");
    EXPECT_NE(Drawn(texts, "CONTRACT\xC2\xB7M05/M05_MAIN\xC2\xB7" "BY"), nullptr) << Joined(texts);
    EXPECT_NE(Drawn(texts, "THESUBURBANPHANTOM"), nullptr) << Joined(texts);
    EXPECT_NE(Drawn(texts, "Jogger"), nullptr) << Joined(texts);
    EXPECT_NE(Drawn(texts, "Kill:AnyMethod\xC2\xB7"), nullptr) << Joined(texts);
    int suitOnly = 0, anyDisguise = 0;
    // Whole lines are compared, so the two counts add up to 2 + 2 = 4, one for each contract
    // listed.
    for (const launchertest::SDrawnText& t : texts) {
        suitOnly += t.m_sText == "SUITONLY" ? 1 : 0;
        anyDisguise += t.m_sText == "ANYDISGUISE" ? 1 : 0;
    }
    EXPECT_EQ(suitOnly, 2) << "the phantom and the understudy: " << Joined(texts);
    EXPECT_EQ(anyDisguise, 2);
    KeyFrame(ImGuiKey_RightArrow);
    EXPECT_FALSE(LauncherState()->m_bPlay) << "the value cannot be stepped";
    KeyFrame(ImGuiKey_Enter);
    EXPECT_FALSE(LauncherState()->m_bPlay) << "no game source";

    // Refresh on the last row after two contract files went: the focus is clamped to the last row.
    for (const char* id : {"quiet", "suburban_phantom"})
        ASSERT_EQ(std::remove((settings.root() + "contracts/" + id + ".json").c_str()), 0) << id;
    // With contracts in rows 0 to 3, Refresh is row 4. The list still holds the deleted two until
    // it is accepted; afterwards Refresh is row 2, and the focus has to come down with it.
    LauncherScreens()->m_alFocus[LSCREEN_CONTRACTS] = 4;
    KeyFrame(ImGuiKey_Enter);
    ASSERT_EQ(ModContractsCount(), 2);
    KeyFrame(ImGuiKey_None);
    EXPECT_EQ(LauncherScreens()->m_alFocus[LSCREEN_CONTRACTS], 2);
    EXPECT_STREQ(s_Page.m_szFocusedLabel, "Refresh contracts");

    // No contracts: the row that says so does nothing, and the help card shows.
    while (ModContractsCount() > 0)
        ASSERT_TRUE(ModContractsDelete(ModContractsGet(0)->m_szId));
    LauncherScreens()->m_alFocus[LSCREEN_CONTRACTS] = 0;
    KeyFrame(ImGuiKey_Enter);
    KeyFrame(ImGuiKey_None);
    texts = DrawnTexts();
    EXPECT_STREQ(s_Page.m_szFocusedLabel, "No contracts found");
    EXPECT_EQ(LauncherState()->m_iScreen, LSCREEN_CONTRACTS);
    EXPECT_FALSE(LauncherState()->m_bPlay);
    EXPECT_EQ(*LauncherSelectedContract(), -1);
    EXPECT_NE(Drawn(texts, "Browseandlaunchcustom"), nullptr) << Joined(texts);

    // With a PC installation, accept on a contract makes it active and starts the game.
    kvntest::TempDir kit;
    InstallKit(kit);
    ASSERT_TRUE(ModContractsSave(&quiet));
    // The list was empty, so the contract just saved is row 0.
    LauncherScreens()->m_alFocus[LSCREEN_CONTRACTS] = 0;
    KeyFrame(ImGuiKey_Enter);
    EXPECT_TRUE(LauncherState()->m_bPlay);
    ASSERT_NE(ModContractsActive(), nullptr);
    EXPECT_STREQ(ModContractsActive()->m_szId, "quiet");
    EXPECT_TRUE(QuickStart()->m_bArmed);
    // Emptied for the same reason as in the start key's test: the path leads into `kit`.
    Settings()->m_szPcInstall[0] = '\0';
}

}  // namespace
