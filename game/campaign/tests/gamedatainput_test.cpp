// The game state input's pad layout reads, answered from the player: nothing without game data,
// no player without the game GUI, and the player's states as the modern layout's flags see them.
#include "game/campaign/gamedatainput.h"

#include "engine/objects/itemweapon.h"
#include "game/gui/xmlmenu/tests/menuwindowdefs.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tests/teskertestsupport.h"
#include "host/input/moderninput.h"
#include "host/input/modernpad.h"

#include <string>
#include <vector>

namespace {

using kvntest::TeskerTest;
using C = SModernPadContextSDL;

// GameDataInputState fills one SGameInputStateSDL and ModernPadContext turns it into flags, so the
// test checks both steps on the same state object. Its stages build on each other in one scene: no
// game data, then no GUI, then closed menus, then an armed player with the inventory open, and
// last a dead one.
class GameDataInput : public TeskerTest {};

TEST_F(GameDataInput, ThePlayerAnswersOnceTheGameGuiExists)
{
    SGameInputStateSDL state;
    // The pointer is only set aside: the later reads expect success, so it has to be back before
    // them.
    ZGameData* game = g_pGameData;
    g_pGameData = nullptr;
    EXPECT_FALSE(GameDataInputState(&state)) << "no game data";
    g_pGameData = game;
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(GameDataInputState(&state));
    EXPECT_FALSE(state.m_bPlayer) << "no game GUI";
    EXPECT_TRUE(state.m_bHud);

    kvntest::SRecordingGui gui;
    kvntest::SMenuWindowDefs menus;
    // The menu system keeps to the definitions given by pointer, so they are declared first and
    // destroyed after it.
    kvntest::SMenuSystem windows(&menus);
    ASSERT_TRUE(GameDataInputState(&state));
    EXPECT_TRUE(state.m_bPlayer && state.m_bXmlGui && state.m_bMenusClosed);
    // The whole list is compared, so an extra recorded call fails here just as a missing one does.
    EXPECT_EQ(gui.Take(), (std::vector<std::string>{"MenusClosed"}));
    EXPECT_TRUE(ModernPadContext(state, true).m_abFlag[C::eInPlay]);

    // A sniper rifle that fires, a dragged body, a link action, a menu open.
    auto* rifleTemplate = static_cast<ZItemTemplateWeapon*>(
        m_pRoot->CreateGeom("rifle", ZItemTemplateWeapon::m_OldClassInfo.m_lKey, false));
    auto* rifle = static_cast<ZTK3ItemWeapon*>(m_pRoot->CreateGeom("rifle", ZTK3ItemWeapon::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(rifleTemplate && rifle);
    // Both settings go on the template; the rifle is tied to them only by the reference set below.
    rifleTemplate->m_bSniperMode = true;
    rifleTemplate->SetCanFireProjectiles(true);
    rifle->SetItemTemplate(rifleTemplate->GetRef());
    hero->AttachRHandItem(rifle->GetRef());
    ZTK3Actor* body = Make<ZTK3Actor>(3, "body");
    hero->DragBody(body);
    hero->m_bForcedActionFlag = true;
    hero->m_bAimPending = true;
    gui.m_sUIState = ZGui::kInventoryMenu;
    ASSERT_TRUE(GameDataInputState(&state));
    EXPECT_TRUE(state.m_bSniperMode && state.m_bFiresProjectiles && state.m_bDragsBody);
    EXPECT_TRUE(state.m_bLinkActions && state.m_bAwaitsAim);
    EXPECT_FALSE(state.m_bMenusClosed);
    EXPECT_EQ(state.m_wMenuState, ZGui::kInventoryMenu);
    const C context = ModernPadContext(state, true);
    EXPECT_FALSE(context.m_abFlag[C::eInPlay]);
    for (int flag : {C::eInventory, C::eSniperWeapon, C::eFiresProjectiles, C::eDragOrShield})
        EXPECT_TRUE(context.m_abFlag[flag]) << flag;

    // Dead, nothing of it counts.
    hero->Die(true, false);
    // A dead player is still a successful read; only the flags drop out.
    ASSERT_TRUE(GameDataInputState(&state));
    EXPECT_TRUE(state.m_bDead);
    // The UI state is still the inventory menu, so the flag is false because of the death alone.
    EXPECT_FALSE(ModernPadContext(state, true).m_abFlag[C::eInventory]);
    hero->DragBody(nullptr);
    hero->AttachRHandItem(0);
}

}  // namespace
