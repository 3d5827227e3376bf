#include "game/campaign/gamedatatouch.h"

#include "game/campaign/tk3gamedata.h"
#include "game/gui/gui.h"
#include "game/gui/hud/osd.h"
#include "game/player/tesker3.h"

#include <cstring>

namespace {

void Menu(STouchOsdMenuSDL& out, const SOsdMenu& menu)
{
    out.m_bPresent = true;
    out.m_bHidden = menu.m_bHidden;
    out.m_iEntries = menu.m_iCount;
    const int current = menu.m_iSelected >= 0 && menu.m_iSelected < menu.m_iCount ? menu.m_iSelected : 0;
    out.m_iCurrentKind = menu.m_iCount > 0 ? menu.m_aEntries[current].m_iIcon : 0;
    out.m_pszCurrentText = menu.m_iCount > 0 ? menu.m_aEntries[current].m_szText : nullptr;
}

}  // namespace

// The in-game GUI's menu state, the on-screen display's action and pickup menus, and where the
// player's menus lead out of (keyhole, closet); the player's other parts are not reported yet
// (m_bPlayer stays false).
bool GameDataTouchState(STouchGameStateSDL* state)
{
    if (!state)
        return false;
    std::memset(state, 0, sizeof *state);
    if (!dynamic_cast<ZTK3GameData*>(g_pGameData))
        return false;
    if (const ZGui* gui = ZGui::Instance()) {
        state->m_bGui = true;
        state->m_wMenuState = gui->m_sUIState;
    }
    if (const ZOSD* osd = ZOSD::Instance()) {
        Menu(state->m_ActionMenu, osd->m_ActionMenu);
        Menu(state->m_PickupMenu, osd->m_PickupMenu);
    }
    if (ZTesker3* player = static_cast<ZTK3GameData*>(g_pGameData)->m_pTesker) {
        state->m_bKeyhole = player->IsKeyholeCamera();
        state->m_bCloset = (player->m_iStatus & ZTesker3::kStatusInCloset) != 0;
    }
    return true;
}
