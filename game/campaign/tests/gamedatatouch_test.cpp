// The game state the touch controls read: nothing without game data; the GUI's menu bits and
// the display's action and pickup menus once they exist.
#include "game/campaign/gamedatatouch.h"

#include "game/campaign/tk3gamedata.h"
#include "game/gui/gui.h"
#include "game/gui/hud/osd.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tests/teskertestsupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GameDataTouch, TheGuiAndTheDisplaysMenusAnswer)
{
    STouchGameStateSDL state;
    ZGameData* before = g_pGameData;
    g_pGameData = nullptr;
    EXPECT_FALSE(GameDataTouchState(&state));
    EXPECT_FALSE(state.m_bGui);
    {
        ZTK3GameData game;
        g_pGameData = &game;
        ZGui gui;
        auto* osd = new ZOSD();
        gui.m_sUIState = ZGui::kActionMenu;
        osd->m_ActionMenu.m_iCount = 2;
        osd->m_ActionMenu.m_iSelected = 1;
        osd->m_ActionMenu.m_aEntries[1].m_iIcon = 1;
        std::strcpy(osd->m_ActionMenu.m_aEntries[1].m_szText, "CANCEL");
        ASSERT_TRUE(GameDataTouchState(&state));
        EXPECT_TRUE(state.m_bGui);
        EXPECT_EQ(state.m_wMenuState, ZGui::kActionMenu);
        EXPECT_TRUE(state.m_ActionMenu.m_bPresent);
        EXPECT_EQ(state.m_ActionMenu.m_iEntries, 2);
        EXPECT_EQ(state.m_ActionMenu.m_iCurrentKind, 1);
        EXPECT_STREQ(state.m_ActionMenu.m_pszCurrentText, "CANCEL");
        EXPECT_EQ(state.m_PickupMenu.m_iEntries, 0);
        EXPECT_FALSE(state.m_bPlayer);
        delete osd;
        g_pGameData = nullptr;
    }
    g_pGameData = before;
}

// The player's keyhole and closet reach the touch controls (they show the way out instead of
// the stick); the player's other parts stay unreported.
class GameDataTouchPlayer : public kvntest::TeskerTest {};

TEST_F(GameDataTouchPlayer, TheKeyholeAndTheClosetAreReported)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ZTK3Camera camera;
    hero->m_pCameraController = &camera;
    camera.PushCameraMode(ZTesker3::kCameraModeConsole);
    STouchGameStateSDL state;
    ASSERT_TRUE(GameDataTouchState(&state));
    EXPECT_FALSE(state.m_bKeyhole);
    EXPECT_FALSE(state.m_bCloset);
    camera.PushCameraMode(ZTesker3::kCameraModeKeyhole);
    ASSERT_TRUE(GameDataTouchState(&state));
    EXPECT_TRUE(state.m_bKeyhole);
    EXPECT_FALSE(state.m_bCloset);
    camera.PopCameraMode(0);
    hero->m_iStatus |= ZTesker3::kStatusInCloset;
    ASSERT_TRUE(GameDataTouchState(&state));
    EXPECT_FALSE(state.m_bKeyhole);
    EXPECT_TRUE(state.m_bCloset);
    EXPECT_FALSE(state.m_bPlayer);
    hero->m_iStatus &= ~ZTesker3::kStatusInCloset;
    hero->m_pCameraController = nullptr;
}

}  // namespace
