// The settings screen's DISPLAY, GRAPHICS and CONTROLS tabs in whole launcher frames: stored
// values shown as the nearest choice and changed only by a step, the window size presets and a
// thirteenth for any other size, draw distance setting character detail, R restoring the display
// fields or the controls only while the rows have focus, and the Controller row following an SDL
// virtual gamepad.
#include "host/launcher/launchersettingstabs.h"
#include "host/launcher/tests/launcherharness.h"

#include "host/input/sysinputsdl.h"
#include "host/input/touchcontrols.h"
#include "host/mods/modsettings.h"
#include "host/mods/tests/modtestsupport.h"
#include "host/tests/hosttestsupport.h"

#include <array>
#include <initializer_list>

namespace {

using launchertest::Drawn;
using launchertest::DrawnTexts;
using launchertest::Joined;
using launchertest::KeyFrame;

// Checks how stored settings are shown and changed, first through the choice and label functions
// alone, then through the whole screen. The screen tests put the launcher on a tab and row with
// Open, run frames with KeyFrame, and read three things afterwards: the focused row in s_Page, the
// text drawn, and the values in Settings(). Open only writes state, so nothing it sets can be seen
// until a frame has run. The launcher state, the tab index and the display mode list outlive a
// single frame, so tests set what they need and put back what they replaced.
TEST(LauncherSettingChoices, StoredValuesReadBackAsTheNearestChoice)
{
    // Comparing label text instead of indexes ties each choice function to its label array. A
    // frame rate between two choices falls to the lower one, however close the upper is: 119 shows
    // 60 and 143 shows 120. Anything below 30 shows 30, except 0, which means MATCH DISPLAY.
    struct SCase {
        int (*read)(int);
        int stored;
        const char* shown;
    } const cases[] = {
        {LauncherFrameRateChoice, 30, "30"},   {LauncherFrameRateChoice, 60, "60"},
        {LauncherFrameRateChoice, 0, "MATCH DISPLAY"},
        {LauncherFrameRateChoice, 75, "60"},   {LauncherFrameRateChoice, 45, "30"},
        {LauncherFrameRateChoice, -5, "30"},   {LauncherFrameRateChoice, 61, "60"},
        {LauncherFrameRateChoice, 119, "60"},  {LauncherFrameRateChoice, 120, "120"},
        {LauncherFrameRateChoice, 143, "120"}, {LauncherFrameRateChoice, 144, "144"},
        {LauncherFrameRateChoice, 239, "144"}, {LauncherFrameRateChoice, 240, "240"},
        {LauncherFrameRateChoice, 1000, "240"},
    };
    for (const SCase& c : cases)
        EXPECT_STREQ(s_apszFrameRates[c.read(c.stored)], c.shown) << c.stored;
    // Only the first element names std::pair; that fixes the list's element type and the other
    // braces convert to it. Scales 0 and 1 both read as NATIVE, and 9 is held at the top choice,
    // 4X.
    for (const auto& [stored, shown] : {std::pair{0, "NATIVE"}, {1, "NATIVE"}, {3, "3X"}, {4, "4X"}, {9, "4X"}})
        EXPECT_STREQ(s_apszRenderScales[LauncherRenderScaleChoice(stored)], shown) << stored;
    // Anisotropy is matched exactly, unlike the frame rate: 3 does not fall to 2X and 32 is not
    // held at 16X, both read as OFF.
    for (const auto& [stored, shown] :
         {std::pair{16, "16X"}, {8, "8X"}, {4, "4X"}, {2, "2X"}, {1, "OFF"}, {3, "OFF"}, {32, "OFF"}, {0, "OFF"}})
        EXPECT_STREQ(s_apszAnisotropy[LauncherAnisotropyChoice(stored)], shown) << stored;
    // Window modes are clamped at both ends, so -1 gives the first mode and 7 the last.
    for (const auto& [stored, shown] : {std::pair{-1, "WINDOWED"}, {1, "BORDERLESS"}, {7, "FULLSCREEN"}})
        EXPECT_STREQ(s_apszWindowModes[LauncherWindowModeChoice(stored)], shown) << stored;
    EXPECT_STREQ(s_apszScaleFilters[LauncherScaleFilterChoice(3)], "SHARP");
    EXPECT_STREQ(s_apszAntiAliasing[LauncherAntiAliasingChoice(-1)], "OFF");

    EXPECT_EQ(LauncherWindowSizeChoice(640, 480), 0);
    EXPECT_EQ(LauncherWindowSizeChoice(3840, 2160), 11);
    // A size that is no preset gives the preset count, one past the last preset's index 11, so
    // this result must not be used to index the presets.
    EXPECT_EQ(LauncherWindowSizeChoice(1280, 800), kWindowPresetCount);
    // 1024 x 768 is 4 x 256 by 3 x 256 and gets the mark. A size outside the presets still gets a
    // label, made of its own numbers.
    EXPECT_STREQ(LauncherWindowSizeLabel(1024, 768), "1024 x 768  (4:3)");
    EXPECT_STREQ(LauncherWindowSizeLabel(1280, 720), "1280 x 720");
    EXPECT_STREQ(LauncherWindowSizeLabel(1280, 800), "1280 x 800");
}

TEST(LauncherSettingChoices, TheResolutionRowMatchesSizeAndRefreshWithinHalfAHertz)
{
    SLauncherDisplayModes* modes = LauncherDisplayModes();
    // The list is shared with the launcher and written in place below, so a copy is kept and put
    // back at the end for the tests that follow.
    const SLauncherDisplayModes saved = *modes;
    modes->m_iCount = 3;
    modes->m_aModes[0] = SDL_DisplayMode{};
    modes->m_aModes[0].w = 1920, modes->m_aModes[0].h = 1080, modes->m_aModes[0].refresh_rate = 60.0f;
    modes->m_aModes[1] = modes->m_aModes[0];
    modes->m_aModes[1].refresh_rate = 59.94f;
    modes->m_aModes[2] = modes->m_aModes[0];
    modes->m_aModes[2].w = 1280, modes->m_aModes[2].h = 720;
    // The result is the mode's index plus one, as 0 stands for DESKTOP. Entries 0 and 1 are 0.06
    // Hz apart and both lie within half a hertz of 60, so the later one wins: 1 + 1 = 2.
    EXPECT_EQ(LauncherResolutionChoice(1920, 1080, 60.0f), 2) << "the last matching mode";
    EXPECT_EQ(LauncherResolutionChoice(1920, 1080, 50.0f), 0);
    // 60.4 is 0.4 Hz from the stored 60, inside the tolerance, so entry 2 gives 3. The 50 Hz
    // request above is 10 Hz off and falls back to 0.
    EXPECT_EQ(LauncherResolutionChoice(1280, 720, 60.4f), 3);
    EXPECT_EQ(LauncherResolutionChoice(0, 0, 0.0f), 0) << "a width of 0 matches nothing";
    // Without a window nothing is read: DESKTOP alone.
    LauncherReadDisplayModes(nullptr);
    EXPECT_EQ(modes->m_iCount, 0);
    EXPECT_STREQ(modes->m_aszLabels[0], "DESKTOP");
    *modes = saved;
}

// Fixture for tests that drive the settings screen by frames. Tabs are given by index: 0 DISPLAY,
// 1 GRAPHICS, 2 GAMEPLAY, 3 CONTROLS.
class LauncherSettingTabs : public launchertest::LauncherHarness {
protected:
    // Jumps straight to a tab and row without going through the menus. With `rows` false the tab
    // bar has the focus instead of the rows, which decides whether R has any effect.
    void Open(int tab, int row, bool rows = true)
    {
        SLauncherState* st = LauncherState();
        st->m_bRunning = true;
        st->m_iScreen = LSCREEN_SETTINGS;
        st->m_bSettingsInOptions = rows;
        s_lTab = tab;
        LauncherScreens()->m_alTabFocus[tab] = row;
    }
    void TearDown() override
    {
        // The tab index is not part of the fixture object, so the last tab opened would carry over
        // into the next test without this.
        s_lTab = 0;
        LauncherHarness::TearDown();
    }
    // The drawn lines that are exactly `text` (without spaces).
    static int Count(const std::string& text)
    {
        int n = 0;
        for (const launchertest::SDrawnText& t : DrawnTexts())
            n += t.m_sText == text ? 1 : 0;
        return n;
    }
    // An exact match, where Drawn accepts a line that merely contains the text: a drawn "200%"
    // does not satisfy Shows("0%").
    static bool Shows(const std::string& text) { return Count(text) > 0; }
    // The labels of rows `first` to `first` + `count` - 1 of `tab`, each focused in a frame.
    std::vector<std::string> Labels(int tab, int first, int count)
    {
        // Each label is copied into a string before the next frame replaces s_Page's. The focus
        // stays on the last row asked for, so a caller that needs another row must call Open
        // again.
        std::vector<std::string> labels;
        for (int row = first; row < first + count; ++row) {
            Open(tab, row);
            KeyFrame(ImGuiKey_None);
            labels.push_back(s_Page.m_szFocusedLabel);
        }
        return labels;
    }
    // A left click on the line drawn holding `text`, over two whole frames.
    static void Click(const std::string& text)
    {
        // The text's position is known only once it has been drawn, so a frame runs before the
        // search.
        KeyFrame(ImGuiKey_None);
        // Kept in a local because the entry found in it is still read during the two frames below.
        const auto texts = DrawnTexts();
        const launchertest::SDrawnText* at = Drawn(texts, text);
        // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own
        // checks.
        ASSERT_NE(at, nullptr) << Joined(texts);
        // Press and release go into separate frames so the screen sees the button go down and then
        // up. The offset of 2 puts the pointer just inside the text's top left corner.
        for (bool down : {true, false}) {
            ImGui::GetIO().AddMousePosEvent(at->m_vMin.x + 2.0f, at->m_vMin.y + 2.0f);
            ImGui::GetIO().AddMouseButtonEvent(0, down);
            KeyFrame(ImGuiKey_None);
        }
    }
};

// A mod's settings as its manifest's JSON: each {tab, group, key, label} a bool setting.
std::string SettingsMod(const std::string& id, std::initializer_list<std::array<const char*, 4>> settings)
{
    // The arguments are pasted into the JSON without escaping, so they must hold no quotes or
    // backslashes.
    std::string json = R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "settings": [)";
    bool first = true;
    for (const auto& [tab, group, key, label] : settings) {
        // An empty group leaves the "group" key out altogether, which is how a test asks for an
        // ungrouped setting. The separator goes before each entry but the first, so no comma
        // trails.
        json += std::string(first ? "" : ", ") + R"({"key": ")" + key + R"(", "label": ")" + label +
                R"(", "type": "bool", "default": false, "tab": ")" + tab + '"' +
                (*group ? std::string(R"(, "group": ")") + group + '"' : std::string()) + "}";
        first = false;
    }
    return json + "]}";
}

// Gives the manager's index for the mod, which the binding calls take and which also shows the
// order mods are met in. The result is -1 when no mod has the id, so check it before using it as
// an index.
int ModIndex(const char* id)
{
    for (int i = 0; i < ModManagerCount(); ++i)
        if (SDL_strcmp(ModManagerGet(i)->m_szId, id) == 0)
            return i;
    return -1;
}

TEST_F(LauncherSettingTabs, StoredValuesShowAsTheNearestChoiceAndChangeOnlyWhenStepped)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    mods.Start();
    SSettingsSDL* s = Settings();
    s->m_eWindowMode = WINDOW_WINDOWED;

    // Frame rate (row 3 in windowed mode): 75 shows as 60; Right stores 120.
    s->m_lFrameRate = 75;
    Open(0, 3);
    KeyFrame(ImGuiKey_None);
    ASSERT_STREQ(s_Page.m_szFocusedLabel, "Frame rate");
    EXPECT_TRUE(Shows("60")) << Joined(DrawnTexts());
    EXPECT_EQ(s->m_lFrameRate, 75) << "not replaced by being shown";
    // The step starts from the choice shown, 60, and not from the stored 75, so the next choice up
    // is 120.
    KeyFrame(ImGuiKey_RightArrow);
    EXPECT_EQ(s->m_lFrameRate, 120);

    // A stored 1280 x 800 is the thirteenth choice; Right goes to the first preset, and from there
    // Left wraps over the twelve presets only.
    s->m_lWindowWidth = 1280, s->m_lWindowHeight = 800;
    Open(0, 1);
    KeyFrame(ImGuiKey_None);
    ASSERT_STREQ(s_Page.m_szFocusedLabel, "Window size");
    // Drawn text is held without spaces, so the label "1280 x 800" is looked up as "1280x800".
    EXPECT_TRUE(Drawn(DrawnTexts(), "1280x800")) << Joined(DrawnTexts());
    KeyFrame(ImGuiKey_RightArrow);
    EXPECT_EQ(s->m_lWindowWidth, 640);
    EXPECT_EQ(s->m_lWindowHeight, 480);
    KeyFrame(ImGuiKey_LeftArrow);
    EXPECT_EQ(s->m_lWindowWidth, 3840);
    // A frame without a key follows the step, so the text read next shows the new size.
    KeyFrame(ImGuiKey_None);
    EXPECT_FALSE(Drawn(DrawnTexts(), "(4:3)")) << "3840 x 2160 has no 4:3 mark";
    s->m_lWindowWidth = 1024, s->m_lWindowHeight = 768;
    KeyFrame(ImGuiKey_None);
    EXPECT_TRUE(Drawn(DrawnTexts(), "1024x768(4:3)")) << Joined(DrawnTexts());

    // Draw distance (row 6) sets character detail to the new value, at most 4.
    for (const auto& [from, key, to, detail] : {std::tuple{5, ImGuiKey_RightArrow, 6, 4}, {2, ImGuiKey_LeftArrow, 1, 1}}) {
        s->m_lDrawDistance = from;
        // Detail starts at 3, which neither case expects, so each result proves a write: 5 steps
        // to 6 and detail stops at 4, while 2 steps to 1 and detail follows to 1.
        s->m_lCharacterDetail = 3;
        Open(0, 6);
        KeyFrame(key);
        ASSERT_STREQ(s_Page.m_szFocusedLabel, "Draw distance");
        EXPECT_EQ(s->m_lDrawDistance, to);
        EXPECT_EQ(s->m_lCharacterDetail, detail) << to;
    }

    // Brightness outside its slider's range stays as stored until the row is stepped.
    s->m_lBrightness = 200;
    // Everything else on the tab that could read OFF is switched on here, so the single OFF
    // counted below can only come from ambient occlusion, which shows OFF at 0 and not "0%".
    s->m_lAmbientOcclusion = 0;
    s->m_eAntiAliasing = AA_FXAA;
    s->m_bMipmaps = s->m_bHdrBloom = s->m_bPixelLighting = true;
    Open(1, 0);
    KeyFrame(ImGuiKey_None);
    EXPECT_EQ(s->m_lBrightness, 200);
    EXPECT_TRUE(Shows("200%")) << Joined(DrawnTexts());
    EXPECT_EQ(Count("OFF"), 1) << "ambient occlusion at 0, every switch on: " << Joined(DrawnTexts());
    EXPECT_FALSE(Shows("0%"));
    KeyFrame(ImGuiKey_LeftArrow);
    EXPECT_EQ(s->m_lBrightness, 150);
    // Several values have been stepped by now, yet no configuration file exists: a step changes
    // only the settings in memory.
    EXPECT_FALSE(kvntest::FileExists(settings.ConfigPath())) << "the tabs' rows save nothing by themselves";
}

TEST_F(LauncherSettingTabs, RRestoresTheDisplayFieldsOnlyWhileTheRowsHaveFocus)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    mods.Start();
    SSettingsSDL defaults;
    SettingsDefaults(&defaults);
    SSettingsSDL* s = Settings();
    // If the default were already borderless, the check that R restores the window mode would pass
    // without R doing anything.
    ASSERT_NE(defaults.m_eWindowMode, WINDOW_BORDERLESS);
    // Called twice, the second time after a restore. Vsync is flipped instead of set, so it moves
    // away from its current value whatever the default is.
    const auto change = [s] {
        s->m_eWindowMode = WINDOW_BORDERLESS;
        s->m_lWindowWidth = 1280, s->m_lWindowHeight = 800;
        s->m_lFullscreenWidth = 1920, s->m_lFullscreenHeight = 1080, s->m_fFullscreenRefresh = 60.0f;
        s->m_bVsync = !s->m_bVsync;
        s->m_eAspect = ASPECT_STRETCH;
        s->m_eScaleFilter = SCALE_SHARP;
        s->m_lResolutionScale = 3;
        s->m_lDrawDistance = 7;
        s->m_lAnisotropy = 16;
        s->m_lFrameRate = 144;
        s->m_lCharacterDetail = 2;
        s->m_lBrightness = 120;
    };
    change();
    Open(0, 2, false);
    KeyFrame(ImGuiKey_R);
    EXPECT_EQ(s->m_lFrameRate, 144) << "the tab bar has the focus: R does nothing";
    EXPECT_EQ(s->m_lWindowWidth, 1280);
    // Only the focus flag changes between the two presses of R; tab, row and values stay the same,
    // so the focus alone explains the different result.
    LauncherState()->m_bSettingsInOptions = true;
    KeyFrame(ImGuiKey_R);
    EXPECT_EQ(s->m_eWindowMode, defaults.m_eWindowMode);
    EXPECT_EQ(s->m_lWindowWidth, defaults.m_lWindowWidth);
    EXPECT_EQ(s->m_lWindowHeight, defaults.m_lWindowHeight);
    EXPECT_EQ(s->m_lFullscreenWidth, defaults.m_lFullscreenWidth);
    EXPECT_EQ(s->m_lFullscreenHeight, defaults.m_lFullscreenHeight);
    EXPECT_EQ(s->m_fFullscreenRefresh, defaults.m_fFullscreenRefresh);
    EXPECT_EQ(s->m_bVsync, defaults.m_bVsync);
    EXPECT_EQ(s->m_eAspect, defaults.m_eAspect);
    EXPECT_EQ(s->m_eScaleFilter, defaults.m_eScaleFilter);
    EXPECT_EQ(s->m_lResolutionScale, defaults.m_lResolutionScale);
    EXPECT_EQ(s->m_lDrawDistance, defaults.m_lDrawDistance);
    EXPECT_EQ(s->m_lAnisotropy, defaults.m_lAnisotropy);
    EXPECT_EQ(s->m_lFrameRate, defaults.m_lFrameRate);
    // A step on the draw distance row carries character detail along, but restoring draw distance
    // does not.
    EXPECT_EQ(s->m_lCharacterDetail, 2) << "character detail keeps its value";
    EXPECT_EQ(s->m_lBrightness, 120) << "a graphics field";
    // The GRAPHICS tab has no defaults.
    change();
    Open(1, 0);
    KeyFrame(ImGuiKey_R);
    EXPECT_EQ(s->m_lFrameRate, 144);
}

TEST_F(LauncherSettingTabs, TheControllerRowFollowsThePadAndRRestoresKeysPadsAndModBindings)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    ASSERT_TRUE(mods.Add("dash", "m.dash", {{"mod.json", R"({"id": "m.dash", "name": "Dash",
        "bindings": [{"id": "dash", "label": "Dash", "key": "F", "pad": "y"}],
        "settings": [{"key": "hold", "label": "Hold to dash", "type": "bool", "default": false, "tab": "controls"}]})"}}));
    mods.Start();
    ASSERT_FALSE(TouchControlsSupported()) << "this platform has no touch controls";
    // This is the number of the tab's own rows, and so also the index of the mod's setting after
    // them. With a mouse, rows 0 to 4 are the tab's own, Button icons is row 4, the mod's setting
    // row 5, and the count 6.
    const int rows = InputHasMouse() ? 5 : 3;

    // The tab ends after Button icons and the mod's setting: a focus beyond is pulled back to it.
    Open(3, 40);
    KeyFrame(ImGuiKey_None);
    EXPECT_STREQ(s_Page.m_szFocusedLabel, "Hold to dash");
    EXPECT_EQ(s_Page.m_iRowCount, rows + 1) << "the Controller row takes no row index";
    EXPECT_EQ(Labels(3, rows - 1, 1), std::vector<std::string>{"Button icons"});
    // No frame runs between this and the next check, so the text read there is from the last frame
    // Labels ran.
    Open(3, rows);
    EXPECT_TRUE(Drawn(DrawnTexts(), "NOTCONNECTED")) << Joined(DrawnTexts());

    const SDL_JoystickID pad = Attach(0x9999);
    // The input code learns of the pad's arrival or removal through Pump, so it must run before
    // the frame that draws the row.
    Pump();
    KeyFrame(ImGuiKey_None);
    EXPECT_TRUE(Drawn(DrawnTexts(), "KELVANELAUNCHERPAD")) << Joined(DrawnTexts());
    Detach(pad);
    Pump();
    KeyFrame(ImGuiKey_None);
    EXPECT_TRUE(Drawn(DrawnTexts(), "NOTCONNECTED")) << Joined(DrawnTexts());

    // R: the default keys and pads, and every mod binding back to its default.
    SSettingsSDL defaults;
    SettingsDefaults(&defaults);
    SSettingsSDL* s = Settings();
    s->m_alKeys[0][0] = SDL_SCANCODE_Z;
    s->m_alPad[0] = 7;
    const int mod = ModIndex("m.dash");
    ASSERT_GE(mod, 0);
    ModManagerBindingSetKey(mod, 0, 0, SDL_SCANCODE_G);
    ModManagerBindingSetPad(mod, 0, 3);
    // Makes sure the binding really left its default F, or finding F after R would prove nothing.
    ASSERT_EQ(ModManagerBindingGet(mod, 0)->m_iKey, SDL_SCANCODE_G);
    Open(3, 0, false);
    KeyFrame(ImGuiKey_R);
    EXPECT_EQ(s->m_alKeys[0][0], SDL_SCANCODE_Z) << "the tab bar has the focus";
    LauncherState()->m_bSettingsInOptions = true;
    KeyFrame(ImGuiKey_R);
    EXPECT_EQ(s->m_alKeys[0][0], defaults.m_alKeys[0][0]);
    EXPECT_EQ(s->m_alPad[0], defaults.m_alPad[0]);
    const SModBindingDef* b = ModManagerBindingGet(mod, 0);
    EXPECT_EQ(b->m_iKey, b->m_iDefaultKey);
    // The literal key from the manifest is checked as well, since the comparison above would also
    // pass if the default itself had been overwritten.
    EXPECT_EQ(b->m_iKey, SDL_SCANCODE_F);
    EXPECT_EQ(b->m_iPad, b->m_iDefaultPad);
}

TEST_F(LauncherSettingTabs, TheFullscreenResolutionRowStoresAModeOrDesktop)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    mods.Start();
    SSettingsSDL* s = Settings();
    s->m_eWindowMode = WINDOW_FULLSCREEN;
    s->m_lFullscreenWidth = s->m_lFullscreenHeight = 0, s->m_fFullscreenRefresh = 0.0f;
    Open(0, 1);
    KeyFrame(ImGuiKey_None);  // entering the screen reads the modes: none without a window
    SLauncherDisplayModes* modes = LauncherDisplayModes();
    ASSERT_EQ(modes->m_iCount, 0);
    const SLauncherDisplayModes saved = *modes;
    // The modes are filled in only after the first frame, because entering the screen reads them
    // anew and would have wiped them. Later frames on the same screen keep them.
    modes->m_iCount = 2;
    for (int i = 0; i < 2; ++i) {
        modes->m_aModes[i] = SDL_DisplayMode{};
        modes->m_aModes[i].w = i ? 1280 : 1920, modes->m_aModes[i].h = i ? 720 : 1080;
        modes->m_aModes[i].refresh_rate = 60.0f;
        // Label 0 belongs to DESKTOP, so mode i has label i + 1.
        SDL_snprintf(modes->m_aszLabels[i + 1], sizeof modes->m_aszLabels[0], "%d x %d  60 HZ", modes->m_aModes[i].w,
                     modes->m_aModes[i].h);
    }
    KeyFrame(ImGuiKey_None);
    ASSERT_STREQ(s_Page.m_szFocusedLabel, "Resolution");
    EXPECT_TRUE(Shows("DESKTOP")) << Joined(DrawnTexts());
    struct SStep {
        ImGuiKey key;
        int width, height;
        float refresh;
        const char* shown;
    } const steps[] = {
        {ImGuiKey_RightArrow, 1920, 1080, 60.0f, "1920x108060HZ"},
        {ImGuiKey_LeftArrow, 0, 0, 0.0f, "DESKTOP"},
        {ImGuiKey_LeftArrow, 1280, 720, 60.0f, "1280x72060HZ"},
        {ImGuiKey_RightArrow, 0, 0, 0.0f, "DESKTOP"},
    };
    // The steps depend on their order, each starting where the last one ended. With DESKTOP and
    // two modes the choices run 0, 1, 0, then Left wraps to 2 and Right wraps back to 0.
    for (const SStep& step : steps) {
        KeyFrame(step.key);
        EXPECT_EQ(s->m_lFullscreenWidth, step.width) << step.shown;
        EXPECT_EQ(s->m_lFullscreenHeight, step.height) << step.shown;
        EXPECT_EQ(s->m_fFullscreenRefresh, step.refresh) << step.shown;
        KeyFrame(ImGuiKey_None);
        EXPECT_TRUE(Drawn(DrawnTexts(), step.shown)) << Joined(DrawnTexts());
    }

    // No modes reported: DESKTOP alone; a stored mode shows as DESKTOP and is kept until stepped.
    modes->m_iCount = 0;
    s->m_lFullscreenWidth = 1920, s->m_lFullscreenHeight = 1080, s->m_fFullscreenRefresh = 60.0f;
    KeyFrame(ImGuiKey_None);
    EXPECT_TRUE(Shows("DESKTOP")) << Joined(DrawnTexts());
    EXPECT_EQ(s->m_lFullscreenWidth, 1920);
    // The first step replaces the stored mode with zeros, which mean DESKTOP. With a single
    // choice, later steps either way stay there.
    for (ImGuiKey key : {ImGuiKey_RightArrow, ImGuiKey_RightArrow, ImGuiKey_LeftArrow}) {
        KeyFrame(key);
        EXPECT_EQ(s->m_lFullscreenWidth, 0);
        EXPECT_EQ(s->m_lFullscreenHeight, 0);
        EXPECT_EQ(s->m_fFullscreenRefresh, 0.0f);
    }
    *modes = saved;
}

TEST_F(LauncherSettingTabs, ClickingTheDefaultsPromptRestoresDisplayAndControls)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    mods.Start();
    SSettingsSDL defaults;
    SettingsDefaults(&defaults);
    SSettingsSDL* s = Settings();
    s->m_lFrameRate = 144;
    s->m_lCharacterDetail = 2;
    Open(0, 0);
    Click("DEFAULTS");
    EXPECT_EQ(s->m_lFrameRate, defaults.m_lFrameRate);
    EXPECT_EQ(s->m_lCharacterDetail, 2) << "not a display field";
    EXPECT_EQ(LauncherState()->m_iScreen, LSCREEN_SETTINGS);

    s->m_alKeys[0][0] = SDL_SCANCODE_Z;
    // Moved off its default again, so the second click can show that it leaves display fields
    // alone.
    s->m_lFrameRate = 144;
    Open(3, 0);
    Click("DEFAULTS");
    EXPECT_EQ(s->m_alKeys[0][0], defaults.m_alKeys[0][0]);
    EXPECT_EQ(s->m_lFrameRate, 144) << "CONTROLS restores the controls only";

    // GRAPHICS and GAMEPLAY have no defaults to restore and no prompt.
    for (int tab : {1, 2}) {
        Open(tab, 0);
        KeyFrame(ImGuiKey_None);
        EXPECT_EQ(Drawn(DrawnTexts(), "DEFAULTS"), nullptr) << tab;
    }
}

TEST_F(LauncherSettingTabs, ModSettingsFollowEachTabsOwnRowsInTheirGroupOrder)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    // A built-in mod with a grouped gameplay setting before an ungrouped one; user mods whose
    // settings without a group go under the mod's name.
    ASSERT_TRUE(modtest::MakePackage(mods.builtIn() / "hud", "kelvane.hud",
                                     {{"mod.json", SettingsMod("kelvane.hud", {{"gameplay", "Camera", "photo", "Photo mode"},
                                                                               {"gameplay", "", "hud", "Hud style"}})}}));
    ASSERT_TRUE(mods.Add("a_extras", "a.extras",
                         {{"mod.json", SettingsMod("a.extras", {{"graphics", "Extras", "glow", "Extra glow"},
                                                                {"gameplay", "", "hints", "Extra hints"}})}}));
    // The group is written in lower case here, yet its setting is expected under CHARACTERS, ahead
    // of the Extras group.
    ASSERT_TRUE(mods.Add("b_chars", "b.chars",
                         {{"mod.json", SettingsMod("b.chars", {{"graphics", "characters", "skin", "Skin detail"}})}}));
    mods.Start();
    ASSERT_LT(ModIndex("a.extras"), ModIndex("b.chars")) << "the Extras group is met first";
    ASSERT_GE(ModIndex("kelvane.hud"), 0);

    // Row 6 is the tab's last own row, so starting there also checks that the mods' settings
    // follow it directly. Skin detail comes before Extra glow although its mod is met later.
    EXPECT_EQ(Labels(1, 6, 3), (std::vector<std::string>{"Per-pixel lighting", "Skin detail", "Extra glow"}))
        << "GRAPHICS: CHARACTERS first";
    // Rows 0 to 2 are the tab's own. Hud style precedes Photo mode although the manifest lists
    // them the other way round, and the user mod's setting comes last, under the mod's name.
    EXPECT_EQ(Labels(2, 0, 6), (std::vector<std::string>{"Fast loads", "High-resolution cutscenes", "Skip intro movies",
                                                         "Hud style", "Photo mode", "Extra hints"}))
        << "GAMEPLAY: the built-in mods' ungrouped settings first";
}

}  // namespace
