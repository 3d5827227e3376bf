/*
 * Looks the player up in the game data afresh at each call, so a script gets the current REF.
 */
#include "engine/script/natives/silevelcontrolplayer.h"

#include "engine/scene/gamedata.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/tesker3.h"

REF Silevelcontrol__Gettesker()
{
    const auto* data = dynamic_cast<const ZTK3GameData*>(g_pGameData);
    ZTesker3* player = data ? data->m_pTesker : nullptr;
    return player ? static_cast<REF>(player->GetRef()) : 0;
}
