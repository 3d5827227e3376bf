// The demo's gameplay time-out around the pause menu: opening the menu takes the idle call-back
// away, closing it arms it again only in a scene that allows gameplay time-outs, and the
// call-back itself opens the pause menu when nothing else is on screen (else it counts again).
#include "engine/foundation/globalcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "game/gui/gui.h"
#include "game/gui/xmlmenu/tests/menuwindowdefs.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "host/cli.h"
#include "host/frametiming.h"
#include "host/hostalloc.h"
#include "host/input/inputseam.h"
#include "host/input/tests/sdlinputsupport.h"
#include "host/settings.h"
#include "host/sysinterfacesdl.h"
#include "host/tests/hosttestsupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class HostDemoTimeout : public ::testing::Test {
protected:
    void SetUp() override
    {
        hosttest::SetEnv("KELVANE_DETERMINISTIC", "1");
        FrameTimingResetForTests();
        g_GlobalCom.Clear();
        ASSERT_TRUE(hosttest::ParseCli({}));
        SettingsDefaults(Settings());
        inputtest::InstallFakeSeam();
        m_pSystem.emplace(0);
        m_pInput = HostNew<ZSysInputSDL>();
        // The menus with the engine database the scene name lives in; they bring a stand-in
        // system object, which the desktop one replaces for the test.
        m_Menus.Add("IngameMenu");
        m_Gui.emplace(&m_Menus);
        m_pMenusSystem = g_pSysInterface;
        g_pSysInterface = &*m_pSystem;
        m_SavedScene = g_pEngineData->m_SceneName;
        m_lSavedTimeout = g_lDemoGameplayTimeOutMS;
    }
    void TearDown() override
    {
        g_lDemoGameplayTimeOutMS = m_lSavedTimeout;
        g_pEngineData->m_SceneName = m_SavedScene;
        g_pEngineData->m_bPaused = false;
        HostDelete(m_pInput);
        m_pSystem.reset();
        g_pSysInterface = m_pMenusSystem;
        m_Gui.reset();
        InputSeamReset();
        g_GlobalCom.Clear();
        hosttest::SetEnv("KELVANE_DETERMINISTIC", nullptr);
        FrameTimingResetForTests();
    }

    hosttest::SettingsSandbox m_Sandbox;
    std::optional<ZSysInterfaceSDL> m_pSystem;
    kvntest::SMenuWindowDefs m_Menus;
    std::optional<kvntest::SMenuSystem> m_Gui;
    ZSysInterface* m_pMenusSystem = nullptr;
    ZSysInputSDL* m_pInput = nullptr;
    MYSTR m_SavedScene;
    int32_t m_lSavedTimeout = 0;
};

TEST_F(HostDemoTimeout, ThePauseMenuTakesTheCallbackAwayAndItsCloseArmsItInGameplayScenes)
{
    const auto callback = &ZSysInterfaceSDL::DemoGameplayCallback;
    // Without the option nothing is touched.
    g_lDemoGameplayTimeOutMS = -1;
    m_pInput->SetTimeoutCallback(callback, 77);
    DemoGameplayTimeoutArm(false);
    EXPECT_EQ(m_pInput->m_fnTimeout, callback);

    g_lDemoGameplayTimeOutMS = 3000;
    DemoGameplayTimeoutArm(false);
    EXPECT_EQ(m_pInput->m_fnTimeout, nullptr);
    const struct {
        const char* m_pszScene;
        bool m_bArmed;
    } kScenes[] = {{"M03/M03_Main.gms", true}, {"Hideout/HideOut_A.gms", true}, {"bootmenu.gms", false}};
    for (const auto& c : kScenes) {
        SCOPED_TRACE(c.m_pszScene);
        m_pInput->UnSetTimeoutCallback();
        g_pEngineData->m_SceneName = MYSTR(c.m_pszScene);
        DemoGameplayTimeoutArm(true);
        EXPECT_EQ(m_pInput->m_fnTimeout, c.m_bArmed ? callback : nullptr);
        EXPECT_EQ(m_pInput->m_iTimeout, c.m_bArmed ? 3000 : 0);
    }
}

TEST_F(HostDemoTimeout, TheCallbackOpensThePauseMenuOnlyOverTheBareGame)
{
    g_lDemoGameplayTimeOutMS = 3000;
    kvntest::SMenuSystem& gui = *m_Gui;
    std::optional<ZGui> ingame(std::in_place);

    // The map is open: not now, the idle count starts again.
    ingame->m_sUIState = ZGui::kMap;
    ZSysInterfaceSDL::DemoGameplayCallback();
    EXPECT_EQ(gui->OpenWindowCount(), 0);
    EXPECT_EQ(m_pInput->m_fnTimeout, &ZSysInterfaceSDL::DemoGameplayCallback);
    EXPECT_EQ(m_pInput->m_iTimeout, 3000);

    ingame->m_sUIState = 0;
    ZSysInterfaceSDL::DemoGameplayCallback();
    ASSERT_EQ(gui->OpenWindowCount(), 1);
    EXPECT_STREQ(gui->GetTopWindow()->GetName(), "IngameMenu");
    EXPECT_EQ(ingame->m_sUIState, ZGui::kIngameMenu);
    EXPECT_TRUE(g_pEngineData->m_bPaused);
    EXPECT_EQ(m_pInput->m_fnTimeout, nullptr) << "not armed again while the menu is open";
    ingame.reset();
}

}  // namespace
