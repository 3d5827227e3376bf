// The car call that runs the player over reaches the player character from here.
#include "engine/objects/carcalls.h"
#include "engine/scene/gamedata.h"
#include "game/player/tesker3.h"

namespace {

void RunPlayerOver()
{
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    if (player && player->IsA<ZTesker3>())
        static_cast<ZTesker3*>(player)->Die(true, false);
}

const bool s_bCarHitRegistered = (CarCalls::SetPlayerDeath(&RunPlayerOver), true);

}  // namespace
