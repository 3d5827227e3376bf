// The launcher's screens in process: where it opens from the command line and the environment,
// the automatic play, the scale, the gamepads it keeps (SDL virtual pads: the stick's threshold,
// the active pad after a disconnection, the button names), and the composite rows in a headless
// ImGui context (Delete on a binding row, ALL ON on the Brassling, mod choice, requirement, safe
// mode and the tab's groups).
#include "host/configfile.h"
#include "host/launcher/launcherframe.h"
#include "host/launcher/tests/launcherharness.h"
#include "host/launcher/launcherrun.h"
#include "host/launcher/launcherwidgets.h"
#include "host/launcher/loadout.h"
#include "host/launcher/quickstart.h"
#include "host/mods/modmanagerstate.h"
#include "host/mods/modsettings.h"
#include "host/mods/tests/modtestsupport.h"
#include "host/settings.h"
#include "host/tests/hosttestsupport.h"
#include "host/tests/hostzip.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using launchertest::Drawn;
using launchertest::DrawnTexts;
using launchertest::Joined;
using launchertest::KeyFrame;
using launchertest::SDrawnText;

// Each test that reads these variables starts from here, so a value left in the shell or by an
// earlier test cannot pick the screen, tab, row, mission or automatic play. SetEnv with a null
// value stands for "not set" throughout these tests.
void ClearLauncherEnv()
{
    for (const char* name : {"KELVANE_LAUNCHER_SCREEN", "KELVANE_LAUNCHER_TAB", "KELVANE_LAUNCHER_ROW",
                             "KELVANE_LAUNCHER_MISSION", "KELVANE_LAUNCHER_PLAY"})
        hosttest::SetEnv(name, nullptr);
}

TEST(LauncherStart, ScreenTabRowAndMissionFromTheCommandLineAndEnvironment)
{
    ClearLauncherEnv();
    // Screens and tabs are checked as plain indexes: here 0 is the main menu, 1 the missions, 2
    // the contracts, 3 the mods and 4 the settings. Renumbering either list breaks this table. The
    // "setup" case also shows that screen and tab are settled separately: its screen beats the
    // environment's "mods", yet the tab still comes from the environment's "files", giving 1 and
    // 5.
    struct SCase {
        const char* screen;
        const char* tab;
        const char* envScreen;
        const char* envTab;
        bool touch;
        int wantScreen, wantTab;
        bool wantTouch;
    } const cases[] = {
        {"settings:FILES", "", nullptr, nullptr, false, 4, 5, false},
        {"Settings", "enhancements", nullptr, nullptr, false, 4, 1, false},
        {"mods", "DISPLAY", nullptr, nullptr, false, 3, 0, false},        // the screen's name wins
        {"missions:buttons", "", nullptr, nullptr, false, 1, 4, false},
        {"main", "controls", nullptr, nullptr, false, 4, 3, false},       // a tab alone opens settings
        {"main", "enhancements", nullptr, nullptr, false, 4, -1, false},  // only "settings" knows that name
        {"touch_layout", "", nullptr, nullptr, false, 0, -1, false},      // no touch controls here
        {"touch_layout", "", nullptr, nullptr, true, 4, 3, true},
        {"bindings", "", nullptr, nullptr, false, 4, 4, false},
        {"", "", "contracts", nullptr, false, 2, -1, false},              // -1: no tab named
        {"", "", nullptr, "Buttons", false, 4, 4, false},
        {"setup", "", "mods", "files", false, 1, 5, false},                // the command line first
        {"settings:files", "GRAPHICS", nullptr, nullptr, false, 4, 1, false},
    };
    for (const SCase& c : cases) {
        // Both variables are written on every pass, null included, so one case's environment
        // cannot reach the next.
        hosttest::SetEnv("KELVANE_LAUNCHER_SCREEN", c.envScreen);
        hosttest::SetEnv("KELVANE_LAUNCHER_TAB", c.envTab);
        const SLauncherStart s = LauncherChooseStart(c.screen, c.tab, false, 0, c.touch);
        const std::string what = std::string(c.screen) + "|" + c.tab;
        EXPECT_EQ(s.m_iScreen, c.wantScreen) << what;
        EXPECT_EQ(s.m_iTab, c.wantTab) << what;
        EXPECT_EQ(s.m_bEditTouchLayout, c.wantTouch) << what;
        EXPECT_FALSE(s.m_bRowSet) << what;
    }
    ClearLauncherEnv();

    // The third argument says that a row was given on the command line and the fourth is the row.
    // A negative one is raised to 0, while 7 passes through, since the rows of a screen are not
    // known at this point.
    EXPECT_EQ(LauncherChooseStart("settings", "", true, -3, false).m_iRow, 0);
    EXPECT_EQ(LauncherChooseStart("settings", "", true, 7, false).m_iRow, 7);
    // Only the first element spells out std::pair: the loop deduces the list's type from it, and
    // the bare braces after it convert to that type. Text that is no number still counts as a row
    // given, with the value 0.
    for (const auto& [text, row] : {std::pair{"7", 7}, {"-2", 0}, {"abc", 0}}) {
        hosttest::SetEnv("KELVANE_LAUNCHER_ROW", text);
        const SLauncherStart s = LauncherChooseStart("", "", false, 0, false);
        EXPECT_TRUE(s.m_bRowSet) << text;
        EXPECT_EQ(s.m_iRow, row) << text;
    }
    // Both sources name a row here, 2 on the command line and 9 in the environment, and 2 has to
    // win.
    hosttest::SetEnv("KELVANE_LAUNCHER_ROW", "9");
    EXPECT_EQ(LauncherChooseStart("", "", true, 2, false).m_iRow, 2) << "--launcher-row before the environment";
    hosttest::SetEnv("KELVANE_LAUNCHER_ROW", nullptr);

    EXPECT_EQ(LauncherChooseStart("", "", false, 0, false).m_iMission, 0) << "not given";
    // Mission 0 is kept for "not given", so a text that matches no mission must give 1 and not 0.
    // A plain number is taken as the mission's number ("12" gives 12), whereas a code is looked
    // up: "M02" is the sixth entry.
    for (const auto& [text, mission] : {std::pair{"M00", 1}, {"rehearsal", 1}, {"nothing like it", 1}, {"M02", 6}, {"12", 12}}) {
        hosttest::SetEnv("KELVANE_LAUNCHER_MISSION", text);
        EXPECT_EQ(LauncherChooseStart("", "", false, 0, false).m_iMission, mission) << text;
    }
    ClearLauncherEnv();
}

// The command line's check takes every screen and tab the launcher opens on, and refuses what
// names none.
TEST(LauncherStart, TheCommandLinesCheckTakesWhatTheLauncherOpensOn)
{
    // The check is stricter than the choice of a start: "main" with "enhancements" is refused
    // here, though LauncherChooseStart still opens the settings for it without naming a tab. It
    // also knows nothing of touch support, so "touch_layout" passes even where the launcher would
    // open on the main menu.
    struct {
        const char* screen;
        const char* tab;
        bool known;
    } const cases[] = {
        {"", "", true},
        {"settings:FILES", "", true},
        {"Settings", "enhancements", true},
        {"settings:nosuch", "enhancements", true},   // the tab option replaces the one after the colon
        {"mods", "DISPLAY", true},
        {"missions:buttons", "", true},
        {"main", "controls", true},
        {"touch_layout", "", true},
        {"bindings", "", true},
        {"setup", "", true},
        {"settings:", "", true},
        {"main", "enhancements", false},
        {"settings:nosuch", "", false},
        {"nosuchscreen", "", false},
        {"main:nosuch", "", false},
        {"settings", "nosuch", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LauncherStartNamesKnown(c.screen, c.tab), c.known) << c.screen << "|" << c.tab;
}

// The settings tab outlives a launcher run (a return from the game finds SETTINGS where it was
// left); only a named tab changes it, and a row without a tab is the current tab's.
TEST(LauncherStart, TheSettingsTabIsKeptAcrossRunsUnlessATabIsNamed)
{
    ClearLauncherEnv();
    LauncherResetForRun();
    // The tab is set between two resets: the first gives a known state, the second plays the part
    // of a new launcher run, which must leave the 5 alone.
    s_lTab = 5;
    LauncherResetForRun();
    LauncherApplyStart(LauncherChooseStart("", "", false, 0, false));
    EXPECT_EQ(s_lTab, 5) << "a new run without a tab";
    // Row 3 comes without a tab, so it must land in the focus slot of tab 5, the current one, and
    // leave slot 0 as it was.
    LauncherApplyStart(LauncherChooseStart("settings", "", true, 3, false));
    EXPECT_EQ(s_lTab, 5) << "\"settings\" alone";
    EXPECT_EQ(LauncherScreens()->m_alTabFocus[5], 3) << "the row is the current tab's";
    EXPECT_EQ(LauncherScreens()->m_alTabFocus[0], 0);
    LauncherApplyStart(LauncherChooseStart("main", "nothing", false, 0, false));
    EXPECT_EQ(s_lTab, 5) << "an unknown tab name selects none";
    LauncherApplyStart(LauncherChooseStart("settings:GRAPHICS", "", false, 0, false));
    EXPECT_EQ(s_lTab, 1);
    LauncherApplyStart(LauncherChooseStart("bindings", "", false, 0, false));
    EXPECT_EQ(s_lTab, 4);
    // No start is applied after this reset, so the 4 can only have survived the reset itself.
    LauncherResetForRun();
    EXPECT_EQ(s_lTab, 4);
    *LauncherState() = SLauncherState{};
    // The tab is not part of SLauncherState and survives LauncherResetForRun, so it has to be put
    // back by hand or the next test would start on tab 4.
    s_lTab = 0;
}

TEST(LauncherStart, QuickPlayFromTheEnvironmentNeedsAValidSource)
{
    hosttest::SettingsSandbox sandbox;
    ClearLauncherEnv();
    kvntest::TempDir kit;
    const kvntest::SProcessResult made =
        kvntest::RunPython({kvntest::FixturePath("scenekit/kitinstall.py"), "install", kit / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string config = sandbox.ConfigPath();

    hosttest::SetEnv("KELVANE_LAUNCHER_PLAY", "quick");
    EXPECT_FALSE(LauncherAutoPlay()) << "no source: the launcher runs";
    SDL_strlcpy(Settings()->m_szPcInstall, (kit / "nowhere").c_str(), sizeof Settings()->m_szPcInstall);
    EXPECT_FALSE(LauncherAutoPlay()) << "a source that is not an installation";
    // Both refused attempts must leave the disk alone: the settings are saved only once the source
    // has been accepted.
    EXPECT_FALSE(kvntest::FileExists(config));

    SDL_strlcpy(Settings()->m_szPcInstall, (kit / "pc").c_str(), sizeof Settings()->m_szPcInstall);
    // Cleared first, so that finding it set afterwards proves this call armed the quick start.
    QuickStart()->m_bArmed = false;
    ASSERT_TRUE(LauncherAutoPlay());
    EXPECT_TRUE(QuickStart()->m_bArmed);
    EXPECT_TRUE(LauncherState()->m_bPlay);
    EXPECT_FALSE(LauncherState()->m_bRunning);
    EXPECT_TRUE(kvntest::FileExists(config)) << "\"quick\" saves the settings";

    // A marker takes the place of the saved settings: any save would overwrite it, so reading it
    // back unchanged proves that none happened.
    ASSERT_TRUE(kvntest::WriteFile(config, "unchanged"));
    hosttest::SetEnv("KELVANE_LAUNCHER_PLAY", "Quick");
    ASSERT_TRUE(LauncherAutoPlay());
    // The flag was still set from the call before, so this also shows that a start with another
    // value clears it. The launcher is skipped either way; only the jump to the mission depends on
    // the exact spelling.
    EXPECT_FALSE(QuickStart()->m_bArmed) << "only \"quick\" exactly starts at the mission";
    std::string text;
    ASSERT_TRUE(kvntest::ReadFile(config, &text));
    EXPECT_EQ(text, "unchanged") << "any other value saves nothing";
    ClearLauncherEnv();
    *LauncherState() = SLauncherState{};
    *QuickStart() = SQuickStart{};
}

// The scale is the height over 900, held between 0.4 and 1.5: 2000 would give 2.22 and is cut to
// 1.5, 100 would give 0.11 and is raised to 0.4.
TEST(LauncherStart, ScaleFollowsTheHeight)
{
    EXPECT_FLOAT_EQ(LauncherScale(450.0f), 0.5f);
    EXPECT_FLOAT_EQ(LauncherScale(900.0f), 1.0f);
    EXPECT_FLOAT_EQ(LauncherScale(2000.0f), 1.5f);
    EXPECT_FLOAT_EQ(LauncherScale(100.0f), 0.4f);
    // At 800 x 450 the scale S is 0.5. The content's left edge is the larger of 0.355 x 800 = 284
    // and 48 x 0.5 + 38.4 + 204 = 266.4, so the width decides. What remains up to the right margin
    // is 477.6.
    const SLauncherLayout L = LauncherComputeLayout(ImVec2(0, 0), ImVec2(800, 450));
    EXPECT_FLOAT_EQ(L.m_fMargin, 38.4f);
    EXPECT_FLOAT_EQ(L.m_fLeftWidth, 204.0f);
    EXPECT_FLOAT_EQ(L.m_fContentLeft, 284.0f) << "0.355 of the width beats 48 S + margin + column";
    EXPECT_FLOAT_EQ(L.m_fContentWidth, 800.0f - 38.4f - 284.0f);
}

// The headless frame around the launcher's rows (launcherharness.h).
class LauncherScreenRows : public launchertest::LauncherHarness {};

TEST_F(LauncherScreenRows, TheStickPastItsThresholdMovesTheFocusAndTheFirstRemainingPadTakesOver)
{
    // The order of attaching matters: the pad attached first is expected to be the active one, and
    // it is the one that takes over again when the second goes.
    const SDL_JoystickID a = Attach(0x5678);
    const SDL_JoystickID b = Attach(0x9999);
    RefreshGamepads();
    ASSERT_EQ(LauncherGamepadCount(), 2);
    ASSERT_EQ(LauncherState()->m_iActiveGamepad, a) << "the first pad is active";

    // A stick push on the second pad past 16,000 makes it active; it feeds the d-pad's down.
    SDL_Joystick* second = SDL_GetJoystickFromID(b);
    ASSERT_NE(second, nullptr);
    // The threshold itself does not count as a push: 16000 is still at rest and 16001 is down. The
    // cases run in this order on purpose, since 16001 makes the second pad active and the upward
    // push after it runs with that pad already in charge.
    struct SCase {
        Sint16 y;
        bool down;
    } const cases[] = {{16000, false}, {16001, true}, {-16001, false}};
    for (const SCase& c : cases) {
        // SDL passes a virtual axis value on only at its next joystick update, so the Pump has to
        // come between setting the stick and drawing the frame.
        SDL_SetJoystickVirtualAxis(second, SDL_GAMEPAD_AXIS_LEFTY, c.y);
        Pump();
        if (c.y > 16000)
            EXPECT_EQ(LauncherState()->m_iActiveGamepad, b);
        int focus = 0;
        // The focus can only be moved after the rows have been begun, because wrapping needs their
        // number: up from row 0 of three goes to row 2.
        const auto rows = [&] {
            s_Page.m_iFocusedRow = 0;
            for (const char* label : {"One", "Two", "Three"})
                BeginRow(label, nullptr, 52.0f, 19.0f, true);
            LauncherMoveRowFocus(&focus);
        };
        Frame(rows, {}, true);  // the key goes down
        EXPECT_EQ(s_Input.m_bDown, c.down) << c.y;
        EXPECT_EQ(focus, c.down ? 1 : c.y < -16000 ? 2 : 0) << c.y << ": up from the first row wraps to the last";
        // The stick returns to the centre for one empty frame, so the next case is a fresh press
        // and not a key still held from this one.
        SDL_SetJoystickVirtualAxis(second, SDL_GAMEPAD_AXIS_LEFTY, 0);
        Pump();
        Frame([] {}, {}, true);
    }
    ASSERT_EQ(LauncherState()->m_iActiveGamepad, b);

    // The pads are removed one at a time, the active one first. The active id must move to a pad
    // that is still there, and become 0, which SDL never uses for a joystick, when none is left.
    Detach(b);
    Pump();
    EXPECT_EQ(LauncherGamepadCount(), 1);
    EXPECT_EQ(LauncherState()->m_iActiveGamepad, a) << "the first remaining pad";
    Detach(a);
    Pump();
    EXPECT_EQ(LauncherGamepadCount(), 0);
    EXPECT_EQ(LauncherState()->m_iActiveGamepad, 0u);
    // One more frame is needed before the key can be checked, because ImGui takes in queued key
    // changes in NewFrame.
    Frame([] {}, {}, true);
    EXPECT_FALSE(ImGui::IsKeyDown(ImGuiKey_GamepadDpadDown)) << "no pad: its keys read released";
}

TEST_F(LauncherScreenRows, ButtonNamesFollowTheIconSettingAndThePadsSouthLabel)
{
    // The numbers follow SDL's gamepad buttons, 0 (south) to 25, and the two triggers come after
    // them as 26 and 27. From 28 on, and below 0, there is no name and the result is null, so a
    // caller must check before using the text.
    Settings()->m_eButtonIcons = ICONS_XBOX;
    EXPECT_STREQ(GamepadText(0), "A");
    EXPECT_STREQ(GamepadText(4), "VIEW");
    EXPECT_STREQ(GamepadText(10), "RB");
    EXPECT_STREQ(GamepadText(26), "LT");
    EXPECT_STREQ(GamepadText(21), "MISC 2");
    EXPECT_EQ(GamepadText(28), nullptr);
    EXPECT_EQ(GamepadText(-1), nullptr);
    Settings()->m_eButtonIcons = ICONS_PLAYSTATION;
    EXPECT_STREQ(GamepadText(0), "CROSS");
    EXPECT_STREQ(GamepadText(5), "PS");
    EXPECT_STREQ(GamepadText(9), "L1");
    EXPECT_STREQ(GamepadText(13), "D-PAD LEFT");
    EXPECT_STREQ(GamepadText(27), "R2");

    // With automatic icons the names depend on the active pad, and the key prompts on whether
    // there is a pad at all: with none the prompts name keyboard keys, although GamepadText still
    // answers with Xbox names.
    Settings()->m_eButtonIcons = ICONS_AUTO;
    EXPECT_STREQ(GamepadText(3), "Y") << "no pad: the Xbox names";
    EXPECT_STREQ(LauncherAcceptKey(), "Enter");
    EXPECT_STREQ(LauncherBackKey(), "Esc");
    EXPECT_STREQ(LauncherClearKey(), "Del");
    const SDL_JoystickID ps = Attach(0x5678);  // SDL labels this pad's south button Cross
    RefreshGamepads();
    EXPECT_STREQ(GamepadText(3), "TRIANGLE");
    EXPECT_STREQ(LauncherAcceptKey(), "Cross");
    EXPECT_STREQ(LauncherBackKey(), "Circle");
    EXPECT_STREQ(LauncherClearKey(), "Triangle");
    // The second pad is attached before the first goes, so a pad is always present and the names
    // must change from one style to the other without passing through the keyboard prompts.
    Attach(0x9999);
    Detach(ps);
    Pump();
    EXPECT_STREQ(GamepadText(3), "Y") << "an Xbox-style pad";
    EXPECT_STREQ(LauncherAcceptKey(), "A");
}

TEST_F(LauncherScreenRows, DeleteOnABindingRowReturnsItsColumnOnce)
{
    // Starts at -2, a value the row is not expected to return, so that the -1 checked below is
    // known to come from the row. The row returns -1 for nothing to clear, or else the column to
    // clear: 0 for the key, 1 for the alternate, 2 for the controller.
    int result = -2;
    const auto row = [&] { result = BindingRowCells(3, "CROUCH", nullptr, SDL_SCANCODE_C, 0, 2, false, nullptr); };
    SLauncherInput right{};
    right.m_bRight = true;
    // The selected column is one value shared by all binding rows. This frame moves it from 0 to
    // 1, and it is still 1 when Delete is pressed further down, after two other rows have been
    // drawn.
    Frame(row, right);
    EXPECT_EQ(*LauncherBindingCell(), 1);
    EXPECT_EQ(result, -1);
    EXPECT_STREQ(s_Page.m_pszFocusedHelp, "Key C, controller X. Left and Right choose the column, Enter rebinds it, "
                                          "Delete or Triangle / Y clears it.");
    // A keyboard-only row has two columns, so its help speaks of the key and the alternate and
    // leaves out the controller's button. The mouse text stands where the missing first key would
    // be.
    Frame([] { BindingRowCells(5, "Fire", "Shoots.", 0, SDL_SCANCODE_F, -1, true, "Mouse 1"); });
    EXPECT_STREQ(s_Page.m_pszFocusedHelp, "Shoots. PC: Mouse 1 or F. Left and Right choose the key or the alternate, "
                                          "Enter rebinds it, Delete clears it.");
    // Button 30 lies past the last name GamepadText knows, so the help says "none" for the
    // controller.
    Frame([] { BindingRowCells(6, "Use", nullptr, SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, 30, false, nullptr); });
    EXPECT_STREQ(s_Page.m_pszFocusedHelp, "Key ENTER or ESC, controller none. Left and Right choose the column, Enter "
                                          "rebinds it, Delete or Triangle / Y clears it.");
    SLauncherInput clear{};
    clear.m_bClear = true;
    // The row only reports the column and clears nothing itself. It also marks the press as
    // claimed, which tells the rest of the page that Delete has been used in this frame.
    Frame(row, clear);
    EXPECT_EQ(result, 1) << "the alternate key's column";
    EXPECT_TRUE(s_Page.m_bClearClaimed);
    Frame(row);
    EXPECT_EQ(result, -1) << "once";
    // Right past the controller column stays there; a keyboard-only row stops at the alternate.
    Frame(row, right);
    Frame(row, right);
    EXPECT_EQ(*LauncherBindingCell(), 2);
    // The shared column is still 2 from the row before, which this row does not have, so it has to
    // be brought back to 1 even though Right is pressed.
    Frame([] { BindingRowCells(4, "Menu", nullptr, SDL_SCANCODE_M, 0, -1, true, nullptr); }, right);
    EXPECT_EQ(*LauncherBindingCell(), 1);
    // Accept starts a capture on the selected column with a five-second deadline.
    SLauncherInput accept{};
    accept.m_bAccept = true;
    // Taken before the frame, so the deadline is at least this plus 5000 however long the frame
    // takes. A time read afterwards could make the comparison fail.
    const Uint64 before = SDL_GetTicks();
    Frame(row, accept);
    EXPECT_EQ(LauncherState()->m_iCaptureRow, 3);
    EXPECT_EQ(LauncherState()->m_iCaptureColumn, 1);
    EXPECT_GE(LauncherState()->m_lCaptureDeadline, before + 5000);
}

// The width the heading buttons give their tracked labels.
float Tracked(const char* text, float size, float tracking)
{
    float w = 0.0f;
    // Each byte is measured as a glyph of its own, so this suits ASCII labels only. The tracking
    // is added after the last letter too: "CLEAR" gets 5 x 1.8 = 9 on top of its glyphs.
    for (const char* p = text; *p; ++p)
        w += ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, p, p + 1).x + tracking;
    return w;
}

TEST_F(LauncherScreenRows, AllOnOnTheBrasslingsHeadingFitsAllButTheReplacedOnes)
{
    // The loadout is shared by the whole process, so it is emptied before the test and again at
    // its end.
    LoadoutFromText("");
    ASSERT_STREQ(LoadoutWeaponName(0), "Brassling");
    bool changed = false;
    // UpgradeRows stands on the left of the "or" so that it runs in every frame; the other way
    // round, the rows would no longer be drawn once something had changed. The change is reported
    // in one frame only, hence the flag that remembers it.
    const auto rows = [&] { changed = UpgradeRows(0) || changed; };
    Frame(rows);
    const float clearWidth = Tracked("CLEAR", 12.5f, 1.8f) + 24.0f;
    const float allWidth = Tracked("ALL ON", 12.5f, 1.8f) + 24.0f;
    // The middle of ALL ON, worked out from the right edge: 10 of margin, the CLEAR button, a gap
    // of 8, then half of its own width. Downwards it comes to 8 - 4.25 - 1 + 13 = 15.75. These
    // figures repeat the heading's layout, so moving its buttons means changing them here as well.
    const ImVec2 at(800.0f - 10.0f - clearWidth - 8.0f - allWidth / 2.0f, 8.0f + (17.5f - 26.0f) / 2.0f - 1.0f + 13.0f);
    // Three frames make one click: hover, press, release. An ImGui button normally answers on the
    // release, and only if the press began on it.
    for (bool down : {false, true, false}) {
        ImGui::GetIO().AddMousePosEvent(at.x, at.y);
        ImGui::GetIO().AddMouseButtonEvent(0, down);
        Frame(rows);
    }
    EXPECT_TRUE(changed);
    int off = 0;
    // This index is a position in the weapon's own list, whereas the bits of the mask below are
    // upgrade numbers. Nine of the thirteen positions end up on and four off.
    for (int i = 0; i < LoadoutUpgradeCount(0); ++i)
        off += LoadoutUpgradeOn(0, i) ? 0 : 1;
    EXPECT_EQ(off, 4);
    // Of each conflicting pair the later in the table stays: Magnum ammo (4) over Low-velocity
    // ammo (7), Silencer type 2 (10) over Silencer type 1 (9) and Long slide (43), Scope type 1
    // (19) over Red dot sight (38); with Laser sight, Rail mount, Extra ammo, Dual, Large clip
    // and Full auto fire (11, 28, 45, 12, 14, 15).
    const auto bit = [](int n) { return uint64_t(1) << n; };
    EXPECT_EQ(LoadoutUpgradeMask(0),
              bit(4) | bit(10) | bit(11) | bit(12) | bit(14) | bit(15) | bit(19) | bit(28) | bit(45));
    LoadoutFromText("");
}

// The tests address these settings by position: 0 is the choice, 1 the flag, 2 the one that
// requires the flag. The choice's default is its last value, so a single step to the right has to
// wrap.
const char* const kLooks = R"({"id": "m.looks", "name": "Looks", "settings": [
  {"key": "mode", "label": "MODE", "type": "choice", "choices": ["a", "b", "c"], "default": "c", "tab": "display", "group": "Look"},
  {"key": "flag", "label": "Flag", "type": "bool", "default": false, "tab": "display"},
  {"key": "extra", "label": "Extra", "type": "bool", "default": true, "requires": "flag", "tab": "display"}]})";
// "LOOK" differs from the other mod's "Look" only in case and must join it. "Other" belongs to the
// files tab and must not turn up when the display tab's groups are asked for.
const char* const kMore = R"({"id": "m.more", "name": "More", "settings": [
  {"key": "size", "label": "Size", "type": "int", "default": 2, "min": 0, "max": 5, "tab": "display", "group": "LOOK"},
  {"key": "gone", "label": "Gone", "type": "int", "default": 2, "min": 0, "max": 5, "tab": "files", "group": "Other"}]})";

TEST_F(LauncherScreenRows, ModSettingRowsChoiceWrapRequirementSafeModeAndTheTabsGroups)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    ASSERT_TRUE(mods.Add("looks", "m.looks", {{"mod.json", kLooks}}));
    ASSERT_TRUE(mods.Add("more", "m.more", {{"mod.json", kMore}}));
    mods.Start();
    int looks = -1, more = -1;
    // The mods are looked up by id, so the test does not depend on the order in which they were
    // found. The checks after the loop stop it before a -1 could be used as an index.
    for (int i = 0; i < ModManagerCount(); ++i) {
        if (SDL_strcmp(ModManagerGet(i)->m_szId, "m.looks") == 0)
            looks = i;
        if (SDL_strcmp(ModManagerGet(i)->m_szId, "m.more") == 0)
            more = i;
    }
    ASSERT_GE(looks, 0);
    ASSERT_GE(more, 0);

    // One group per name whatever its case, in order of first appearance; a tab's own group is left out.
    const char* groups[8];
    ASSERT_EQ(LauncherOtherModGroups("display", nullptr, 0, groups, 8), 2);
    EXPECT_STREQ(groups[0], "Look");
    EXPECT_STREQ(groups[1], "Looks") << "a user mod's settings without a group go under its name";
    const char* own[] = {"look"};
    ASSERT_EQ(LauncherOtherModGroups("display", own, 1, groups, 8), 1);
    EXPECT_STREQ(groups[0], "Looks");
    int drawn = 0;
    // The group's name is given in yet another case, and the count is read inside the frame, right
    // after the rows were drawn. "mode" and "size" make the two.
    Frame([&] {
        DrawModSettings("display", "lOOk");
        drawn = s_Page.m_iRowCount;
    });
    EXPECT_EQ(drawn, 2) << "both mods' settings of the group, together";

    // The choice row at its last choice: Right selects the first.
    SLauncherInput right{};
    right.m_bRight = true;
    Frame([&] { ModSettingRow(looks, 0, nullptr); }, right);
    EXPECT_EQ(ModManagerSettingGet(looks, 0)->m_iValueChoice, 0);

    // "extra" needs "flag": not focusable and shown as a dash until it is met.
    Frame([&] { ModSettingRow(looks, 2, nullptr); }, right);
    EXPECT_FALSE(s_Page.m_abInteractive[0]);
    EXPECT_TRUE(ModManagerSettingGet(looks, 2)->m_bValueBool) << "unchanged";
    ASSERT_TRUE(ModManagerSettingSetBool(looks, 1, true));
    // With the flag on, the same press now reaches the row and turns its value from true to false.
    Frame([&] { ModSettingRow(looks, 2, nullptr); }, right);
    EXPECT_TRUE(s_Page.m_abInteractive[0]);
    EXPECT_FALSE(ModManagerSettingGet(looks, 2)->m_bValueBool);

    // Safe mode: a user mod's settings are shown but cannot change.
    ModManagerState()->m_bSafeMode = 1;
    // The choice stands at 0, so a press that got through would make it 1. The row after it is
    // barred too, although its requirement is still met: safe mode comes on top of the
    // requirement.
    Frame([&] { ModSettingRow(looks, 0, nullptr); }, right);
    EXPECT_EQ(ModManagerSettingGet(looks, 0)->m_iValueChoice, 0);
    Frame([&] { ModSettingRow(looks, 2, nullptr); }, right);
    EXPECT_FALSE(s_Page.m_abInteractive[0]);
    ModManagerState()->m_bSafeMode = 0;
}

// The stored value of "allow_mod_networking" in the configuration file, "" when missing.
std::string StoredNetworking(const std::string& path)
{
    std::string text;
    if (!kvntest::ReadFile(path, &text))
        return "";
    const size_t key = text.find("\"allow_mod_networking\"");
    if (key == std::string::npos)
        return "";
    // The value is cut out by hand: past the colon and any spaces, four characters for "true" and
    // otherwise five, the length of "false". Any other value comes back as its first five
    // characters and so matches neither word.
    size_t at = text.find(':', key) + 1;
    while (at < text.size() && text[at] == ' ')
        ++at;
    return text.substr(at, text.compare(at, 4, "true") == 0 ? 4 : 5);
}

TEST_F(LauncherScreenRows, TheModsScreensNetworkRowSwitchesModNetworkingAndSavesIt)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    mods.Start();
    ASSERT_EQ(ModManagerUserCount(), 0);
    LauncherState()->m_iScreen = LSCREEN_MODS;
    LauncherScreens()->m_alFocus[LSCREEN_MODS] = 0;
    // This draws the launcher's complete frame through DrawFrame, with the key sent as a real
    // ImGui event, so the path from key to switch to file is tested as a whole.
    const auto frame = [&](bool right) {
        ImGui::GetIO().AddKeyEvent(ImGuiKey_RightArrow, right);
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        DrawFrame();
        ImGui::Render();
    };
    frame(false);
    EXPECT_STREQ(s_Page.m_szFocusedLabel, "Allow Mod Networking") << "after the installed mods, the only row";
    EXPECT_FALSE(Settings()->m_bAllowModNetworking);
    frame(true);
    EXPECT_TRUE(Settings()->m_bAllowModNetworking);
    EXPECT_EQ(StoredNetworking(settings.ConfigPath()), "true") << "written at once";
    // The key has to be released for a frame before it is pressed again, otherwise the second
    // press would be no new one and the switch would stay on.
    frame(false);
    frame(true);
    EXPECT_FALSE(Settings()->m_bAllowModNetworking);
    EXPECT_EQ(StoredNetworking(settings.ConfigPath()), "false");
    EXPECT_EQ(LauncherState()->m_iScreen, LSCREEN_MODS);
}


TEST_F(LauncherScreenRows, MenuFocusSkipsDisabledEntriesAndSettingsTabsAndBackSave)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    mods.Start();
    LauncherState()->m_bRunning = true;
    // A reference into the launcher's own state, so each check below reads the focus as the last
    // frame left it.
    int& menu = LauncherScreens()->m_alFocus[LSCREEN_MENU];
    menu = 0;
    KeyFrame(ImGuiKey_None);
    KeyFrame(ImGuiKey_DownArrow);
    EXPECT_EQ(menu, 2) << "without a game source QUICK PLAY is skipped";
    // The first Up goes from 2 to 0, skipping the disabled entry 1 again, and the second wraps
    // from 0 to 4.
    KeyFrame(ImGuiKey_UpArrow);
    KeyFrame(ImGuiKey_UpArrow);
    EXPECT_EQ(menu, 4) << "up from the first entry wraps to QUIT";
    KeyFrame(ImGuiKey_UpArrow);
    KeyFrame(ImGuiKey_Enter);
    ASSERT_EQ(LauncherState()->m_iScreen, LSCREEN_SETTINGS);
    EXPECT_FALSE(LauncherState()->m_bSettingsInOptions) << "the tab bar has the focus";

    int& tab = s_lTab;
    tab = 0;
    KeyFrame(ImGuiKey_UpArrow);
    EXPECT_EQ(tab, 5) << "up on the tab bar wraps";
    KeyFrame(ImGuiKey_Enter);
    EXPECT_TRUE(LauncherState()->m_bSettingsInOptions);
    // The tab is 5, the last one, so E wraps to 0; the two presses of Q after it go back through 5
    // to 4.
    KeyFrame(ImGuiKey_E);
    EXPECT_EQ(tab, 0) << "E switches tabs while the rows have focus";
    KeyFrame(ImGuiKey_Q);
    KeyFrame(ImGuiKey_Q);
    EXPECT_EQ(tab, 4);
    // Escape works in two steps: the first only gives the focus back to the tab bar and writes
    // nothing, the second leaves the screen and saves.
    KeyFrame(ImGuiKey_Escape);
    EXPECT_FALSE(LauncherState()->m_bSettingsInOptions);
    EXPECT_EQ(LauncherState()->m_iScreen, LSCREEN_SETTINGS);
    EXPECT_FALSE(kvntest::FileExists(settings.ConfigPath()));
    KeyFrame(ImGuiKey_Escape);
    EXPECT_EQ(LauncherState()->m_iScreen, LSCREEN_MENU);
    EXPECT_TRUE(kvntest::FileExists(settings.ConfigPath())) << "leaving the settings saves them";
    EXPECT_EQ(menu, 3) << "the menu's focus stayed on SETTINGS";
}

TEST_F(LauncherScreenRows, TheContractsEntryComesWithAModThatEnablesContracts)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    // The mod only needs "contracts": true to bring the entry in. It offers no contracts, so the
    // entry is there but greyed, and everything below it moves down by one: MODS to 3 and QUIT to
    // 5.
    ASSERT_TRUE(mods.Add("board", "m.board", {{"mod.json", R"({"id": "m.board", "name": "Board", "contracts": true})"}}));
    mods.Start();
    ASSERT_TRUE(ModManagerContractsEnabled());
    LauncherState()->m_bRunning = true;
    int& menu = LauncherScreens()->m_alFocus[LSCREEN_MENU];
    menu = 0;
    KeyFrame(ImGuiKey_None);
    KeyFrame(ImGuiKey_DownArrow);
    EXPECT_EQ(menu, 3) << "the greyed QUICK PLAY and CONTRACTS skipped: MODS";
    // From MODS the first Up passes over both greyed entries to 0, and the second wraps to 5.
    KeyFrame(ImGuiKey_UpArrow);
    KeyFrame(ImGuiKey_UpArrow);
    EXPECT_EQ(menu, 5) << "six entries: QUIT last";
    KeyFrame(ImGuiKey_Enter);
    EXPECT_FALSE(LauncherState()->m_bRunning) << "QUIT";
}

// Two whole frames (the second draws every glyph the first baked), the key down in the first.
void ModsFrames(ImGuiKey key = ImGuiKey_None)
{
    KeyFrame(key);
    KeyFrame(ImGuiKey_None);
}

// The ids in the manager's order, the built-in mod included, as a copy that can be compared after
// a key press has had its chance to reorder them.
std::vector<std::string> ModOrder()
{
    std::vector<std::string> ids;
    for (int i = 0; i < ModManagerCount(); ++i)
        ids.push_back(ModManagerGet(i)->m_szId);
    return ids;
}

// The mods screen's rows and card over a built-in mod and five installed ones: an active mod, the
// selected gamemode's mod, a ZIP that is no mod, a gamemode mod enabled but not selected, and a
// disabled ZIP mod. Each row's value, the card's order and status line, the ORDER prompt only
// while a mod is selected, and Q on the first and E on the last changing nothing.
TEST_F(LauncherScreenRows, TheModsScreensStatusWordsOrderNumbersAndReorderEdges)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    // The built-in mod takes index 0 in the manager, so the installed ones have the indexes 1 to
    // 5. These equal their rows, because row 0 is the gamemode, and also their order numbers.
    ASSERT_TRUE(modtest::MakePackage(mods.builtIn() / "core", "kelvane.core", {}));
    ASSERT_TRUE(mods.Add("alpha", "m.alpha", {{"mod.json", R"({"id": "m.alpha", "name": "Alpha", "category": "gameplay"})"}}));
    ASSERT_TRUE(mods.Add("arena", "m.arena",
                         {{"mod.json", R"({"id": "m.arena", "name": "Arena", "gamemode": {"id": "arena", "title": "Arena"}})"}}));
    ASSERT_TRUE(kvntest::WriteFile(mods.user() / "broken.zip", "not an archive"));
    ASSERT_TRUE(mods.Add("race", "m.race",
                         {{"mod.json", R"({"id": "m.race", "name": "Race", "gamemode": {"id": "race", "title": "Race"}})"}}));
    ASSERT_TRUE(modtest::MakePackage(mods.user() / "zed.zip", "m.zed", {{"mod.json", R"({"id": "m.zed", "name": "Zed"})"}}));
    mods.Start();
    ASSERT_EQ(ModManagerCount(), 6);
    // The choice is found by its id, since its place in the list is not fixed here. The check
    // after the loop catches the case where no choice matched.
    for (int i = 0; i < ModManagerGamemodeChoiceCount(); ++i)
        if (SDL_strcmp(ModManagerGamemodeChoiceId(i), "arena") == 0)
            ModManagerSetActiveGamemodeChoice(i);
    ASSERT_STREQ(ModManagerActiveGamemodeId(), "arena");
    ImGui::GetIO().DisplaySize = ImVec2(1280, 720);
    LauncherState()->m_bRunning = true;
    LauncherState()->m_iScreen = LSCREEN_MODS;
    int& focus = LauncherScreens()->m_alFocus[LSCREEN_MODS];

    constexpr ImU32 kGreen = IM_COL32(23, 130, 61, 255);
    // Texts are compared as the harness collects them, without spaces. The two escapes are the
    // UTF-8 bytes of a middle dot, and the literal is split before "FOLDER" because F is a
    // hexadecimal digit and would otherwise be read as part of the escape.
    struct SCase {
        int row;
        const char* label;   // the focused row's label
        const char* order;   // the card's first line, or null for no card
        const char* status;  // the card's status line
        bool active;         // in green
    } const cases[] = {
        {0, "Active gamemode", nullptr, nullptr, false},
        {1, "Alpha", "GAMEPLAY\xC2\xB7ORDER#1\xC2\xB7" "FOLDER", "ACTIVE\xC2\xB7m.alpha", true},
        {2, "Arena  [MODE]", "ORDER#2\xC2\xB7" "FOLDER", "ACTIVE\xC2\xB7m.arena", true},
        {3, "broken.zip", "ORDER#3", "NOTLOADED\xC2\xB7", false},
        {4, "Race  [MODE]", "ORDER#4\xC2\xB7" "FOLDER", "ENABLED(SELECTINGAMEMODE)\xC2\xB7m.race", false},
        {5, "Zed", "ORDER#5\xC2\xB7ZIP", "DISABLED\xC2\xB7m.zed", false},
        {6, "Allow Mod Networking", nullptr, nullptr, false},
    };
    for (const SCase& c : cases) {
        focus = c.row;
        ModsFrames();
        const std::vector<SDrawnText> texts = DrawnTexts();
        const std::string all = Joined(texts);
        ASSERT_STREQ(s_Page.m_szFocusedLabel, c.label) << c.row;
        // The values do not depend on the focused row, so one pass is enough. Only texts equal to
        // a whole word count, which keeps labels and the card out. Race shows ON although its
        // gamemode is not selected; the last OFF is the network switch.
        if (c.row == 0) {
            // The rows' values in order: the gamemode, the five mods, the network switch.
            std::vector<std::string> values;
            for (const SDrawnText& t : texts)
                for (const char* v : {"ARENA", "ON", "OFF", "ERROR"})
                    if (t.m_sText == v)
                        values.push_back(v);
            EXPECT_EQ(values, (std::vector<std::string>{"ARENA", "ON", "ON", "ERROR", "ON", "OFF", "OFF"})) << all;
        }
        // The prompt's label, apart from the card's "ORDER #n".
        bool orderPrompt = false;
        for (const SDrawnText& t : texts)
            orderPrompt = orderPrompt || (t.m_sText.find("ORDER") != std::string::npos && t.m_sText.find('#') == std::string::npos);
        ASSERT_NE(Drawn(texts, "EscBACK"), nullptr) << all;
        if (!c.order) {
            EXPECT_EQ(LauncherScreens()->m_lSelectedMod, -1) << c.label;
            EXPECT_FALSE(orderPrompt) << c.label << ": no mod, no ORDER prompt: " << all;
            EXPECT_NE(Drawn(texts, "Modsfolder:"), nullptr) << c.label << ": the help card: " << all;
            continue;
        }
        EXPECT_TRUE(orderPrompt) << c.label << ": " << all;
        EXPECT_NE(Drawn(texts, c.order), nullptr) << c.label << ": " << all;
        const SDrawnText* status = Drawn(texts, c.status);
        ASSERT_NE(status, nullptr) << c.label << ": " << all;
        // Comparing the two truth values checks both directions: an active mod must be green and
        // any other must not be.
        EXPECT_EQ(status->m_uColour == kGreen, c.active) << c.label << ": green only while active";
    }
    focus = 3;
    ModsFrames();
    EXPECT_NE(Drawn(DrawnTexts(), "Notloaded:"), nullptr) << "the error entry's message in its red box";

    // Q on the first installed mod and E on the last: nothing moves, the focus stays.
    const std::vector<std::string> order = ModOrder();
    // Without a stop at the edge, Q on row 1 would swap the mod with the built-in one at index 0,
    // and E on row 5 would step past the end.
    for (const auto& [row, key] : {std::pair{1, ImGuiKey_Q}, {5, ImGuiKey_E}}) {
        focus = row;
        ModsFrames(key);
        EXPECT_EQ(ModOrder(), order) << row;
        EXPECT_EQ(focus, row);
    }
    // Q on the last moves it one place earlier and the focus follows it.
    ModsFrames(ImGuiKey_Q);
    EXPECT_EQ(focus, 4);
    EXPECT_STREQ(s_Page.m_szFocusedLabel, "Zed");
    EXPECT_STREQ(ModManagerGet(4)->m_szId, "m.zed");
}

TEST_F(LauncherScreenRows, TheModsScreenWithOnlyBuiltInModsSaysNoModsFound)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    ASSERT_TRUE(modtest::MakePackage(mods.builtIn() / "core", "kelvane.core", {}));
    mods.Start();
    ASSERT_EQ(ModManagerCount(), 1);
    ImGui::GetIO().DisplaySize = ImVec2(1280, 720);
    LauncherState()->m_bRunning = true;
    LauncherState()->m_iScreen = LSCREEN_MODS;
    // With no gamemode mod there is no gamemode row, and the message takes no place among the
    // rows, so focus 0 already belongs to the network row.
    LauncherScreens()->m_alFocus[LSCREEN_MODS] = 0;
    ModsFrames();
    const std::vector<SDrawnText> texts = DrawnTexts();
    EXPECT_NE(Drawn(texts, "INSTALLEDMODS"), nullptr) << Joined(texts);
    EXPECT_NE(Drawn(texts, "Nomodsfound.Drop.ziparchivesormodfoldersintothemodsfolder."), nullptr) << Joined(texts);
    EXPECT_STREQ(s_Page.m_szFocusedLabel, "Allow Mod Networking") << "the line is no row";
}

// A ZIP that is not an installation, as the game source: the main menu asks about it several
// times a frame, but the archive is opened (counted by the kernel's inotify) once over ten frames.
TEST_F(LauncherScreenRows, AZipThatIsNotAnInstallationIsOpenedOnceNotEveryFrame)
{
#ifdef __linux__
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    mods.Start();
    kvntest::TempDir dir;
    const std::string zip = dir / "notagame.zip";
    // The archive is a proper ZIP with 2000 entries, none of them a game file, so it has to be
    // opened and read before it can be turned down. Reading it again in every frame would be
    // costly.
    std::vector<std::string> members;
    for (int i = 0; i < 2000; ++i)
        members.push_back("stuff/file" + std::to_string(i) + ".txt");
    ASSERT_TRUE(hosttest::MakeZip(zip, members));
    SDL_strlcpy(Settings()->m_szPcInstall, zip.c_str(), sizeof Settings()->m_szPcInstall);
    // Non-blocking, so that the reading loop below ends with an error result once the queue is
    // empty instead of waiting for further events.
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // The closes keep the queue from folding repeated opens into one event.
    ASSERT_GE(inotify_add_watch(watch, zip.c_str(), IN_OPEN | IN_CLOSE), 0);
    LauncherState()->m_bRunning = true;
    LauncherState()->m_iScreen = LSCREEN_MENU;
    // The watch was set up after the archive was written, so only opens made while these frames
    // are drawn are counted.
    for (int frame = 0; frame < 10; ++frame) {
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        DrawFrame();
        ImGui::Render();
    }
    int opens = 0;
    // The buffer is aligned for inotify_event because the events are read in place through a cast
    // pointer.
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
        for (char* p = events; p < events + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
            opens += (reinterpret_cast<inotify_event*>(p)->mask & IN_OPEN) ? 1 : 0;
    close(watch);
    EXPECT_FALSE(PcGameAvailable());
    // Two opens for the one attempt: its end record looked at, then the archive read.
    EXPECT_EQ(opens, 2) << "the answer is kept for the configured path";
    // The settings are shared with the tests that follow, so the path to the archive must not stay
    // in them.
    Settings()->m_szPcInstall[0] = '\0';
#else
    GTEST_SKIP() << "counts opens with inotify";
#endif
}

}  // namespace
