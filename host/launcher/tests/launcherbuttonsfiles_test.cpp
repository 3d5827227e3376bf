// The settings screen's BUTTONS and FILES tabs in whole launcher frames: the binding rows of the
// actions and of the mods that show them, the capture that binds the next fitting input and
// takes it from every other binding (keys, pad buttons, a trigger pulled past 0.6), cancels on a
// click or at its deadline; the game source's info row, the texture pack cleared, the save and
// settings directories, and a dialog's result handed in from another thread.
#include "host/launcher/launcherbuttons.h"
#include "host/launcher/launcherfiles.h"
#include "host/launcher/tests/launcherharness.h"

#include "host/configfile.h"
#include "host/mods/modsettings.h"
#include "host/mods/tests/modtestsupport.h"
#include "host/tests/hosttestsupport.h"
#include "host/userdir.h"

#include <SDL3/SDL_thread.h>

namespace {

using launchertest::Drawn;
using launchertest::DrawnTexts;
using launchertest::Joined;
using launchertest::KeyFrame;

constexpr int kPickUp = 5, kAction = 6, kMoveLeft = 16;

class LauncherButtonsFiles : public launchertest::LauncherHarness {
protected:
    void Open(int tab, int row)
    {
        SLauncherState* st = LauncherState();
        st->m_bRunning = true;
        st->m_iScreen = LSCREEN_SETTINGS;
        st->m_bSettingsInOptions = true;
        s_lTab = tab;
        LauncherScreens()->m_alTabFocus[tab] = row;
    }
    void TearDown() override
    {
        s_lTab = 0;
        LauncherHarness::TearDown();
    }
    static SDL_Event Key(SDL_Scancode code, bool repeat = false)
    {
        SDL_Event e{};
        e.type = SDL_EVENT_KEY_DOWN;
        e.key.scancode = code;
        e.key.repeat = repeat;
        return e;
    }
    static SDL_Event Axis(SDL_GamepadAxis axis, Sint16 value)
    {
        SDL_Event e{};
        e.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
        e.gaxis.axis = Uint8(axis);
        e.gaxis.value = value;
        return e;
    }
    static SDL_Event Event(Uint32 type)
    {
        SDL_Event e{};
        e.type = type;
        return e;
    }
    static bool Capturing() { return LauncherState()->m_iCaptureRow >= 0; }
};

const char* const kKeysMod = R"({"id": "m.keys", "name": "Keys",
    "bindings": [{"id": "jump", "label": "Jump high", "key": "Space", "pad": "righttrigger"},
                 {"id": "wave", "label": "Wave", "key": "H", "pad": "x"}]})";
const char* const kQuietMod = R"({"id": "m.quiet", "name": "Quiet",
    "bindings": [{"id": "hush", "label": "Hush now", "key": "J"}]})";

int ModIndex(const char* id)
{
    for (int i = 0; i < ModManagerCount(); ++i)
        if (SDL_strcmp(ModManagerGet(i)->m_szId, id) == 0)
            return i;
    return -1;
}

TEST_F(LauncherButtonsFiles, TheTabListsTheActionsThenTheActiveModsBindings)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    ASSERT_TRUE(mods.Add("keys", "m.keys", {{"mod.json", kKeysMod}}));
    // Installed but never enabled: no rows.
    ASSERT_TRUE(modtest::MakePackage(mods.user() / "quiet", "m.quiet", {{"mod.json", kQuietMod}}));
    mods.Start();
    ASSERT_GE(ModIndex("m.quiet"), 0);
    EXPECT_FALSE(LauncherModShowsBindings(ModManagerGet(ModIndex("m.quiet"))));
    const int keys = ModIndex("m.keys");
    EXPECT_EQ(LauncherModBindingRow(keys, 1), 30 + 8 * keys + 1);

    Open(4, 99);
    KeyFrame(ImGuiKey_None);
    EXPECT_EQ(s_Page.m_iRowCount, 32) << "30 actions and the active mod's two bindings";
    EXPECT_STREQ(s_Page.m_szFocusedLabel, "Wave") << "a focus beyond the end is pulled back to the last row";
    auto texts = DrawnTexts();
    for (const char* head : {"ACTION", "KEY", "ALTERNATE", "CONTROLLER"})
        EXPECT_TRUE(Drawn(texts, head)) << head << ": " << Joined(texts);
    EXPECT_FALSE(Drawn(texts, "Hushnow")) << Joined(texts);
    for (const auto& [row, label] : {std::pair{0, "Map"}, {kAction, "Action"}, {7, "Holster / inventory"},
                                     {29, "Toggle fullscreen"}, {30, "Jump high"}}) {
        Open(4, row);
        KeyFrame(ImGuiKey_None);
        EXPECT_STREQ(s_Page.m_szFocusedLabel, SentenceCase(label)) << row;
    }
    // A stick-driven move has no controller cell: Right stops at the alternate key.
    Open(4, kMoveLeft);
    *LauncherBindingCell() = 0;
    KeyFrame(ImGuiKey_RightArrow);
    KeyFrame(ImGuiKey_RightArrow);
    EXPECT_EQ(*LauncherBindingCell(), 1);
    Open(4, kAction);
    KeyFrame(ImGuiKey_RightArrow);
    KeyFrame(ImGuiKey_RightArrow);
    EXPECT_EQ(*LauncherBindingCell(), 2);
    // Delete clears the focused cell: the controller binding of Action.
    KeyFrame(ImGuiKey_Delete);
    EXPECT_EQ(Settings()->m_alPad[kAction], kPadNone);
    Open(4, 30);
    *LauncherBindingCell() = 0;
    KeyFrame(ImGuiKey_Delete);
    EXPECT_EQ(ModManagerBindingGet(keys, 0)->m_iKey, 0);
}

TEST_F(LauncherButtonsFiles, AKeyPressTakesItsScancodeFromEveryBindingAndClicksOrTheDeadlineCancel)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    ASSERT_TRUE(mods.Add("keys", "m.keys", {{"mod.json", kKeysMod}}));
    mods.Start();
    const int keys = ModIndex("m.keys");
    SSettingsSDL* s = Settings();
    ASSERT_EQ(s->m_alKeys[kPickUp][0], SDL_SCANCODE_SPACE);
    ASSERT_EQ(ModManagerBindingGet(keys, 0)->m_iKey, SDL_SCANCODE_SPACE);

    // Action's alternate: Right, Enter starts the capture with the prompt.
    Open(4, kAction);
    KeyFrame(ImGuiKey_RightArrow);
    KeyFrame(ImGuiKey_Enter);
    ASSERT_EQ(LauncherState()->m_iCaptureRow, kAction);
    ASSERT_EQ(LauncherState()->m_iCaptureColumn, 1);
    EXPECT_GE(LauncherState()->m_lCaptureDeadline, SDL_GetTicks() + 4000);
    KeyFrame(ImGuiKey_None);
    EXPECT_TRUE(Drawn(DrawnTexts(), "PRESSTHENEWINPUT")) << Joined(DrawnTexts());
    // Pad input and repeats wait; the key press binds, through the launcher's own event loop.
    EXPECT_TRUE(LauncherCaptureBind(Key(SDL_SCANCODE_SPACE, true)));
    EXPECT_TRUE(LauncherCaptureBind(Event(SDL_EVENT_GAMEPAD_BUTTON_DOWN)));
    EXPECT_TRUE(LauncherCaptureBind(Axis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 32767)));
    EXPECT_TRUE(Capturing());
    SDL_Event space = Key(SDL_SCANCODE_SPACE);
    ASSERT_TRUE(SDL_PushEvent(&space));
    LauncherPumpEvents();
    EXPECT_FALSE(Capturing());
    EXPECT_EQ(s->m_alKeys[kAction][1], SDL_SCANCODE_SPACE);
    EXPECT_EQ(s->m_alKeys[kAction][0], SDL_SCANCODE_E) << "the other cell is kept";
    EXPECT_EQ(s->m_alKeys[kPickUp][0], 0);
    EXPECT_EQ(ModManagerBindingGet(keys, 0)->m_iKey, 0);
    EXPECT_EQ(ModManagerBindingGet(keys, 0)->m_iPad, kPadRightTrigger) << "only the key is taken";

    // A mod binding row's second key; Escape can be bound too.
    LauncherState()->m_iCaptureRow = LauncherModBindingRow(keys, 1);
    LauncherState()->m_iCaptureColumn = 1;
    s->m_alKeys[0][0] = SDL_SCANCODE_ESCAPE;
    EXPECT_TRUE(LauncherCaptureBind(Key(SDL_SCANCODE_ESCAPE)));
    EXPECT_EQ(ModManagerBindingGet(keys, 1)->m_iKey2, SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(ModManagerBindingGet(keys, 1)->m_iKey, SDL_SCANCODE_H);
    EXPECT_EQ(s->m_alKeys[0][0], 0);

    // A click cancels and changes nothing.
    const SSettingsSDL before = *s;
    LauncherState()->m_iCaptureRow = kAction;
    LauncherState()->m_iCaptureColumn = 0;
    EXPECT_TRUE(LauncherCaptureBind(Event(SDL_EVENT_MOUSE_BUTTON_DOWN)));
    EXPECT_FALSE(Capturing());
    EXPECT_EQ(SDL_memcmp(before.m_alKeys, s->m_alKeys, sizeof s->m_alKeys), 0);
    // The deadline ends it.
    LauncherState()->m_iCaptureRow = kAction;
    LauncherState()->m_iCaptureColumn = 0;
    LauncherState()->m_lCaptureDeadline = SDL_GetTicks() + 5000;
    LauncherUpdateInputBlock();
    EXPECT_TRUE(Capturing());
    EXPECT_TRUE(LauncherState()->m_bInputBlocked);
    LauncherState()->m_lCaptureDeadline = SDL_GetTicks();
    LauncherUpdateInputBlock();
    EXPECT_FALSE(Capturing());
    EXPECT_FALSE(LauncherCaptureBind(Key(SDL_SCANCODE_K))) << "no capture: the event is the launcher's";
    EXPECT_EQ(SDL_memcmp(before.m_alKeys, s->m_alKeys, sizeof s->m_alKeys), 0);
    // Quitting ends the launcher and drops the capture.
    LauncherState()->m_iCaptureRow = kAction;
    LauncherState()->m_iCaptureColumn = 0;
    SDL_Event quit = Event(SDL_EVENT_QUIT);
    ASSERT_TRUE(SDL_PushEvent(&quit));
    LauncherPumpEvents();
    EXPECT_FALSE(LauncherState()->m_bRunning);
    EXPECT_FALSE(Capturing());
    EXPECT_EQ(LauncherState()->m_iCaptureColumn, -1);
}

TEST_F(LauncherButtonsFiles, AControllerCellTakesButtonsAndTriggersPulledPastSixTenths)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    ASSERT_TRUE(mods.Add("keys", "m.keys", {{"mod.json", kKeysMod}}));
    mods.Start();
    const int keys = ModIndex("m.keys");
    SSettingsSDL* s = Settings();
    ASSERT_EQ(s->m_alPad[1], kPadRightTrigger);
    LauncherState()->m_iCaptureRow = kAction;
    LauncherState()->m_iCaptureColumn = 2;
    const int key = s->m_alKeys[kAction][0];
    struct SCase {
        SDL_GamepadAxis axis;
        Sint16 value;
        bool binds;
    } const cases[] = {{SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 16384, false},   // 0.5
                       {SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 19660, false},   // just below 0.6
                       {SDL_GAMEPAD_AXIS_LEFTX, 32767, false},
                       {SDL_GAMEPAD_AXIS_RIGHTY, 32767, false}};
    for (const SCase& c : cases) {
        EXPECT_TRUE(LauncherCaptureBind(Axis(c.axis, c.value)));
        EXPECT_TRUE(Capturing()) << c.value;
    }
    EXPECT_TRUE(LauncherCaptureBind(Key(SDL_SCANCODE_Q)));
    EXPECT_TRUE(Capturing()) << "a key waits in the controller cell";
    EXPECT_EQ(s->m_alKeys[kAction][0], key);
    EXPECT_TRUE(LauncherCaptureBind(Axis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 32767)));
    EXPECT_FALSE(Capturing());
    EXPECT_EQ(*LauncherActionPadSlot(s, kAction), kPadRightTrigger);
    EXPECT_EQ(s->m_alPad[1], kPadNone) << "Reload lost the right trigger";
    EXPECT_EQ(ModManagerBindingGet(keys, 0)->m_iPad, kPadNone) << "so did the mod's binding";
    EXPECT_EQ(ModManagerBindingGet(keys, 0)->m_iKey, SDL_SCANCODE_SPACE);

    // The left trigger and a button, into a mod row.
    LauncherState()->m_iCaptureRow = LauncherModBindingRow(keys, 0);
    LauncherState()->m_iCaptureColumn = 2;
    EXPECT_TRUE(LauncherCaptureBind(Axis(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 20000)));
    EXPECT_EQ(ModManagerBindingGet(keys, 0)->m_iPad, kPadLeftTrigger);
    EXPECT_EQ(s->m_alPad[0], kPadNone) << "Map lost the left trigger";
    LauncherState()->m_iCaptureRow = 3;
    LauncherState()->m_iCaptureColumn = 2;
    SDL_Event press = Event(SDL_EVENT_GAMEPAD_BUTTON_DOWN);
    press.gbutton.button = SDL_GAMEPAD_BUTTON_WEST;
    EXPECT_TRUE(LauncherCaptureBind(Event(SDL_EVENT_GAMEPAD_BUTTON_UP)));
    EXPECT_TRUE(Capturing()) << "a release waits";
    EXPECT_TRUE(LauncherCaptureBind(press));
    EXPECT_EQ(*LauncherActionPadSlot(s, 3), SDL_GAMEPAD_BUTTON_WEST);
    EXPECT_EQ(ModManagerBindingGet(keys, 1)->m_iPad, kPadNone) << "the mod's x lost it";
}

// The same through SDL: a virtual pad's right trigger half pulled, then fully, in the loop's pump.
TEST_F(LauncherButtonsFiles, AVirtualPadsTriggerBindsOnlyWhenPulledFully)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    mods.Start();
    const SDL_JoystickID id = Attach(0x5678);
    RefreshGamepads();
    SDL_Joystick* pad = SDL_GetJoystickFromID(id);
    ASSERT_NE(pad, nullptr);
    Pump();
    LauncherState()->m_iCaptureRow = kAction;
    LauncherState()->m_iCaptureColumn = 2;
    const int before = Settings()->m_alPad[kAction];
    // The virtual pad's trigger axis spans -32,768 to 32,767 for the gamepad's 0 to 32,767: the
    // middle is half a pull.
    SDL_SetJoystickVirtualAxis(pad, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0);
    Pump();
    const int half = SDL_GetGamepadAxis(LauncherActiveGamepad(), SDL_GAMEPAD_AXIS_RIGHT_TRIGGER);
    EXPECT_NEAR(half, 16384, 400);
    EXPECT_TRUE(Capturing()) << "half a pull waits: " << half;
    EXPECT_EQ(Settings()->m_alPad[kAction], before);
    SDL_SetJoystickVirtualAxis(pad, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 32767);
    Pump();
    EXPECT_FALSE(Capturing());
    EXPECT_EQ(*LauncherActionPadSlot(Settings(), kAction), kPadRightTrigger);
}

TEST_F(LauncherButtonsFiles, TheFilesTabShowsTheSourceClearsThePackAndCommitsDirectories)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    mods.Start();
    SSettingsSDL* s = Settings();
    Open(5, 0);
    KeyFrame(ImGuiKey_None);
    EXPECT_TRUE(Drawn(DrawnTexts(), "NOINSTALLATIONCHOSEN")) << Joined(DrawnTexts());

    // A folder that is not an installation, handed in from another thread: stored, saved, and named.
    const kvntest::TempDir folder;
    const std::string chosen = folder.path();
    LauncherState()->m_bDialogOpen = true;
    LauncherState()->m_iDialogTarget = DIALOG_SOURCE_FOLDER;
    SDL_ThreadFunction answer = [](void* path) -> int {
        const char* const files[2] = {static_cast<const char*>(path), nullptr};
        DialogDone(LauncherState(), files, -1);
        return 0;
    };
    SDL_Thread* thread = SDL_CreateThread(answer, "dialog", const_cast<char*>(chosen.c_str()));
    ASSERT_NE(thread, nullptr);
    SDL_WaitThread(thread, nullptr);
    LauncherApplyDialogResult();
    EXPECT_FALSE(LauncherState()->m_bDialogOpen);
    EXPECT_STREQ(s->m_szPcInstall, chosen.c_str());
    std::string saved;
    ASSERT_TRUE(kvntest::ReadFile(settings.ConfigPath(), &saved));
    EXPECT_NE(saved.find(chosen), std::string::npos) << saved;
    EXPECT_FALSE(PcGameAvailable());
    KeyFrame(ImGuiKey_None);
    EXPECT_TRUE(Drawn(DrawnTexts(), "NOTAASHENTALLYINSTALLATION")) << Joined(DrawnTexts());

    // Delete on the texture pack (row 2) empties it.
    SDL_strlcpy(s->m_szTexturePack, "/somewhere/Pack", sizeof s->m_szTexturePack);
    Open(5, 2);
    KeyFrame(ImGuiKey_None);
    EXPECT_STREQ(s_Page.m_szFocusedLabel, "Texture pack");
    EXPECT_TRUE(Drawn(DrawnTexts(), "PACK")) << Joined(DrawnTexts());
    KeyFrame(ImGuiKey_Delete);
    EXPECT_STREQ(s->m_szTexturePack, "");
    KeyFrame(ImGuiKey_None);
    EXPECT_TRUE(Drawn(DrawnTexts(), "NONE")) << Joined(DrawnTexts());

    // A relative save directory is made under the user directory and kept as typed.
    LauncherCommitSaveDirectory("saves/deep");
    EXPECT_EQ(LauncherFilesError(), nullptr);
    EXPECT_STREQ(s->m_szSaveDirectory, "saves/deep");
    SDL_PathInfo info;
    EXPECT_TRUE(SDL_GetPathInfo((settings.root() + "saves/deep").c_str(), &info) && info.type == SDL_PATHTYPE_DIRECTORY);
    ASSERT_TRUE(kvntest::ReadFile(settings.ConfigPath(), &saved));
    EXPECT_NE(saved.find("saves/deep"), std::string::npos);
    // Under a file it cannot be made: the error row, the old value kept.
    ASSERT_TRUE(kvntest::WriteFile(settings.root() + "plain", "x"));
    LauncherCommitSaveDirectory("plain/sub");
    EXPECT_STREQ(LauncherFilesError(), "Unable to open the save directory.");
    EXPECT_STREQ(s->m_szSaveDirectory, "saves/deep");
    Open(5, 0);
    KeyFrame(ImGuiKey_None);
    EXPECT_TRUE(Drawn(DrawnTexts(), "Unabletoopenthesavedirectory.")) << Joined(DrawnTexts());
    LauncherCommitSaveDirectory(std::string(2000, 'a').c_str());
    EXPECT_STREQ(s->m_szSaveDirectory, "saves/deep") << "a text longer than the field is refused";
    LauncherCommitSaveDirectory("");
    EXPECT_EQ(LauncherFilesError(), nullptr) << "blank: the default";
    EXPECT_STREQ(s->m_szSaveDirectory, "");
}

// A folder source is named on the folder row, not on the ZIP row; blank directories show the
// default user directory they stand for.
TEST_F(LauncherButtonsFiles, TheFilesTabNamesAFolderSourceOnItsRowAndShowsTheDefaults)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    mods.Start();
    SSettingsSDL* s = Settings();
    SDL_strlcpy(s->m_szPcInstall, "/games/KitLevel/", sizeof s->m_szPcInstall);
    Open(5, 0);
    KeyFrame(ImGuiKey_None);
    std::vector<launchertest::SDrawnText> texts = DrawnTexts();
    // A row's label and value read as one line.
    EXPECT_TRUE(Drawn(texts, "BrowsePCZIPNONE")) << Joined(texts);
    EXPECT_TRUE(Drawn(texts, "BrowsePCfolderKITLEVEL")) << Joined(texts);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const launchertest::SDrawnText& t) { return t.m_sText.rfind("Default:", 0) == 0; }),
              2)
        << Joined(texts);

    SDL_strlcpy(s->m_szPcInstall, "/games/Kit.zip", sizeof s->m_szPcInstall);
    KeyFrame(ImGuiKey_None);
    texts = DrawnTexts();
    EXPECT_TRUE(Drawn(texts, "BrowsePCZIPKIT.ZIP")) << Joined(texts);
    EXPECT_FALSE(Drawn(texts, "BrowsePCfolderKIT")) << Joined(texts);
}

TEST_F(LauncherButtonsFiles, TheSettingsDirectoryRowIsDisabledUnderAnOverride)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    mods.Start();
    // Rows: ZIP, folder, (info), pack, save, settings directory: Down from Save directory.
    Open(5, 3);
    KeyFrame(ImGuiKey_DownArrow);
    KeyFrame(ImGuiKey_None);
    EXPECT_STREQ(s_Page.m_szFocusedLabel, "Settings directory");
    const std::string config = settings.root() + "elsewhere.json";
    hosttest::SetEnv("KELVANE_CONFIG", config.c_str());
    ASSERT_TRUE(UserConfigPathOverridden());
    Open(5, 3);
    KeyFrame(ImGuiKey_DownArrow);
    KeyFrame(ImGuiKey_None);
    EXPECT_STRNE(s_Page.m_szFocusedLabel, "Settings directory") << "the disabled row takes no focus";
    hosttest::SetEnv("KELVANE_CONFIG", nullptr);
    // Moving it without an override: the settings file is in the new directory.
    const kvntest::TempDir other;
    LauncherCommitConfigDirectory(other.path().c_str());
    EXPECT_EQ(LauncherFilesError(), nullptr);
    EXPECT_TRUE(kvntest::FileExists(other / "kvn.config.json"));
}

}  // namespace
