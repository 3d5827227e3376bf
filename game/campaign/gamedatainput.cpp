/*
 * Copies this frame's game, display, menu and player state into one flat struct for the input
 * code, and stamps the player's aim start time. The source objects may be absent: their fields
 * then stay at the zeros written first, so a caller checks the presence flags before using the
 * rest.
 */
#include "game/campaign/gamedatainput.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemweapon.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/gui.h"
#include "game/gui/hud/osd.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/tesker3.h"

#include <cstring>

// The player keeps no aim start time yet, so there is none to stamp.

bool GameDataInputState(SGameInputStateSDL* state)
{
    if (!state)
        return false;
    std::memset(state, 0, sizeof *state);
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (!game)
        return false;
    ZTesker3* player = game->m_pTesker;
    ZGui* gui = ZGui::Instance();
    state->m_bPlayer = player && gui;
    const ZOSD* osd = ZOSD::Instance();
    state->m_bHud = osd != nullptr;
    if (osd) {
        state->m_iActionCount = osd->m_ActionMenu.m_iCount;
        // The count is reported in full but only the first 16 kinds are stored: with 20 entries
        // m_iActionCount is 20, and a reader must stop at 16.
        for (int i = 0; i < osd->m_ActionMenu.m_iCount && i < SGameInputStateSDL::kMaxMenuEntries; ++i)
            state->m_aiActionKinds[i] = osd->m_ActionMenu.m_aEntries[i].m_iIcon;
        state->m_iPickupCount = osd->m_PickupMenu.m_iCount;
        state->m_iPickupFirstKind = osd->m_PickupMenu.m_iCount > 0 ? osd->m_PickupMenu.m_aEntries[0].m_iIcon : 0;
    }
    state->m_bXmlGui = ZXMLGUISystem::Instance() != nullptr;
    if (gui) {
        state->m_bMenusClosed = gui->MenusClosed();
        state->m_wMenuState = gui->m_sUIState;
    }
    // Without a player the display and menu fields above are still valid, so this counts as
    // success; false is kept for a null state or missing game data.
    if (!player)
        return true;
    state->m_bDead = player->IsDead();
    state->m_bDeathSequence = player->m_bDeathSequence;
    state->m_bCutSequence = player->IsInCutsequence();
    state->m_bKeyhole = player->IsKeyholeCamera();
    state->m_iCameraMode = player->CameraMode();
    ZItemWeapon* right = player->GetRHandWeapon();
    if (ZItemTemplateWeapon* weapon = right ? right->GetWeaponTemplate() : nullptr) {
        state->m_bSniperMode = weapon->HasSniperMode();
        state->m_bFiresProjectiles = weapon->CanFireProjectiles();
    }
    state->m_bDragsBody = (player->m_lStatus & ZPlayer::kStatusDragging) != 0;
    state->m_bHumanShield = player->m_pHumanShieldVictim != nullptr;
    state->m_bAiming = player->IsAiming();
    state->m_bLinkActions = player->IsDoingLinkActions();
    state->m_bAwaitsAim = player->m_bAimPending;
    return true;
}

void GameDataStampAimStart()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    // Without a player nothing is stamped; without the system interface the time is 0.
    if (ZTesker3* player = game ? game->m_pTesker : nullptr)
        player->m_ttLastAimTime = g_pSysInterface ? g_pSysInterface->m_FrameTime : TIMETYPE(0);
}
