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

namespace {

using launchertest::Drawn;
using launchertest::DrawnTexts;
using launchertest::Joined;
using launchertest::KeyFrame;

TEST(LauncherSettingChoices, StoredValuesReadBackAsTheNearestChoice)
{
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
    for (const auto& [stored, shown] : {std::pair{0, "NATIVE"}, {1, "NATIVE"}, {3, "3X"}, {4, "4X"}, {9, "4X"}})
        EXPECT_STREQ(s_apszRenderScales[LauncherRenderScaleChoice(stored)], shown) << stored;
    for (const auto& [stored, shown] :
         {std::pair{16, "16X"}, {8, "8X"}, {4, "4X"}, {2, "2X"}, {1, "OFF"}, {3, "OFF"}, {32, "OFF"}, {0, "OFF"}})
        EXPECT_STREQ(s_apszAnisotropy[LauncherAnisotropyChoice(stored)], shown) << stored;
    for (const auto& [stored, shown] : {std::pair{-1, "WINDOWED"}, {1, "BORDERLESS"}, {7, "FULLSCREEN"}})
        EXPECT_STREQ(s_apszWindowModes[LauncherWindowModeChoice(stored)], shown) << stored;
    EXPECT_STREQ(s_apszScaleFilters[LauncherScaleFilterChoice(3)], "SHARP");
    EXPECT_STREQ(s_apszAntiAliasing[LauncherAntiAliasingChoice(-1)], "OFF");

    EXPECT_EQ(LauncherWindowSizeChoice(640, 480), 0);
    EXPECT_EQ(LauncherWindowSizeChoice(3840, 2160), 11);
    EXPECT_EQ(LauncherWindowSizeChoice(1280, 800), kWindowPresetCount);
    EXPECT_STREQ(LauncherWindowSizeLabel(1024, 768), "1024 x 768  (4:3)");
    EXPECT_STREQ(LauncherWindowSizeLabel(1280, 720), "1280 x 720");
    EXPECT_STREQ(LauncherWindowSizeLabel(1280, 800), "1280 x 800");
}

TEST(LauncherSettingChoices, TheResolutionRowMatchesSizeAndRefreshWithinHalfAHertz)
{
    SLauncherDisplayModes* modes = LauncherDisplayModes();
    const SLauncherDisplayModes saved = *modes;
    modes->m_iCount = 3;
    modes->m_aModes[0] = SDL_DisplayMode{};
    modes->m_aModes[0].w = 1920, modes->m_aModes[0].h = 1080, modes->m_aModes[0].refresh_rate = 60.0f;
    modes->m_aModes[1] = modes->m_aModes[0];
    modes->m_aModes[1].refresh_rate = 59.94f;
    modes->m_aModes[2] = modes->m_aModes[0];
    modes->m_aModes[2].w = 1280, modes->m_aModes[2].h = 720;
    EXPECT_EQ(LauncherResolutionChoice(1920, 1080, 60.0f), 2) << "the last matching mode";
    EXPECT_EQ(LauncherResolutionChoice(1920, 1080, 50.0f), 0);
    EXPECT_EQ(LauncherResolutionChoice(1280, 720, 60.4f), 3);
    EXPECT_EQ(LauncherResolutionChoice(0, 0, 0.0f), 0) << "a width of 0 matches nothing";
    // Without a window nothing is read: DESKTOP alone.
    LauncherReadDisplayModes(nullptr);
    EXPECT_EQ(modes->m_iCount, 0);
    EXPECT_STREQ(modes->m_aszLabels[0], "DESKTOP");
    *modes = saved;
}

class LauncherSettingTabs : public launchertest::LauncherHarness {
protected:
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
        s_lTab = 0;
        LauncherHarness::TearDown();
    }
    // The drawn line that is exactly `text` (without spaces).
    static bool Shows(const std::string& text)
    {
        for (const launchertest::SDrawnText& t : DrawnTexts())
            if (t.m_sText == text)
                return true;
        return false;
    }
};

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
    KeyFrame(ImGuiKey_RightArrow);
    EXPECT_EQ(s->m_lFrameRate, 120);

    // A stored 1280 x 800 is the thirteenth choice; Right goes to the first preset, and from there
    // Left wraps over the twelve presets only.
    s->m_lWindowWidth = 1280, s->m_lWindowHeight = 800;
    Open(0, 1);
    KeyFrame(ImGuiKey_None);
    ASSERT_STREQ(s_Page.m_szFocusedLabel, "Window size");
    EXPECT_TRUE(Drawn(DrawnTexts(), "1280x800")) << Joined(DrawnTexts());
    KeyFrame(ImGuiKey_RightArrow);
    EXPECT_EQ(s->m_lWindowWidth, 640);
    EXPECT_EQ(s->m_lWindowHeight, 480);
    KeyFrame(ImGuiKey_LeftArrow);
    EXPECT_EQ(s->m_lWindowWidth, 3840);
    KeyFrame(ImGuiKey_None);
    EXPECT_FALSE(Drawn(DrawnTexts(), "(4:3)")) << "3840 x 2160 has no 4:3 mark";
    s->m_lWindowWidth = 1024, s->m_lWindowHeight = 768;
    KeyFrame(ImGuiKey_None);
    EXPECT_TRUE(Drawn(DrawnTexts(), "1024x768(4:3)")) << Joined(DrawnTexts());

    // Draw distance (row 6) sets character detail to the new value, at most 4.
    for (const auto& [from, key, to, detail] : {std::tuple{5, ImGuiKey_RightArrow, 6, 4}, {2, ImGuiKey_LeftArrow, 1, 1}}) {
        s->m_lDrawDistance = from;
        s->m_lCharacterDetail = 3;
        Open(0, 6);
        KeyFrame(key);
        ASSERT_STREQ(s_Page.m_szFocusedLabel, "Draw distance");
        EXPECT_EQ(s->m_lDrawDistance, to);
        EXPECT_EQ(s->m_lCharacterDetail, detail) << to;
    }

    // Brightness outside its slider's range stays as stored until the row is stepped.
    s->m_lBrightness = 200;
    s->m_lAmbientOcclusion = 0;
    Open(1, 0);
    KeyFrame(ImGuiKey_None);
    EXPECT_EQ(s->m_lBrightness, 200);
    EXPECT_TRUE(Shows("200%")) << Joined(DrawnTexts());
    EXPECT_TRUE(Shows("OFF")) << "ambient occlusion at 0";
    KeyFrame(ImGuiKey_LeftArrow);
    EXPECT_EQ(s->m_lBrightness, 150);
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
    const auto change = [s] {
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
    LauncherState()->m_bSettingsInOptions = true;
    KeyFrame(ImGuiKey_R);
    EXPECT_EQ(s->m_lWindowWidth, defaults.m_lWindowWidth);
    EXPECT_EQ(s->m_lWindowHeight, defaults.m_lWindowHeight);
    EXPECT_EQ(s->m_lFullscreenWidth, defaults.m_lFullscreenWidth);
    EXPECT_EQ(s->m_fFullscreenRefresh, defaults.m_fFullscreenRefresh);
    EXPECT_EQ(s->m_bVsync, defaults.m_bVsync);
    EXPECT_EQ(s->m_eAspect, defaults.m_eAspect);
    EXPECT_EQ(s->m_eScaleFilter, defaults.m_eScaleFilter);
    EXPECT_EQ(s->m_lResolutionScale, defaults.m_lResolutionScale);
    EXPECT_EQ(s->m_lDrawDistance, defaults.m_lDrawDistance);
    EXPECT_EQ(s->m_lAnisotropy, defaults.m_lAnisotropy);
    EXPECT_EQ(s->m_lFrameRate, defaults.m_lFrameRate);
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
        "bindings": [{"id": "dash", "label": "Dash", "key": "F", "pad": "y"}]})"}}));
    mods.Start();
    ASSERT_FALSE(TouchControlsSupported()) << "this platform has no touch controls";
    const int rows = InputHasMouse() ? 5 : 3;

    // The tab ends after Button icons: a focus beyond it is pulled back to that row.
    Open(3, 40);
    KeyFrame(ImGuiKey_None);
    EXPECT_STREQ(s_Page.m_szFocusedLabel, "Button icons");
    EXPECT_EQ(s_Page.m_iRowCount, rows) << "the Controller row takes no row index";
    EXPECT_TRUE(Drawn(DrawnTexts(), "NOTCONNECTED")) << Joined(DrawnTexts());

    const SDL_JoystickID pad = Attach(0x9999);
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
    int mod = -1;
    for (int i = 0; i < ModManagerCount(); ++i)
        if (SDL_strcmp(ModManagerGet(i)->m_szId, "m.dash") == 0)
            mod = i;
    ASSERT_GE(mod, 0);
    ModManagerBindingSetKey(mod, 0, 0, SDL_SCANCODE_G);
    ModManagerBindingSetPad(mod, 0, 3);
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
    EXPECT_EQ(b->m_iKey, SDL_SCANCODE_F);
    EXPECT_EQ(b->m_iPad, b->m_iDefaultPad);
}

}  // namespace
