#include "host/campaigndump.h"

#include "engine/foundation/envswitch.h"
#include "game/campaign/tk3gamedata.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

void CampaignDumpAtEnd()
{
    auto* gameData = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (!EnvSwitchOn("KELVANE_DUMP_OBJECTS") || !gameData)
        return;
    ZLevelLinking& campaign = gameData->m_LevelLinking;
    char packed[1024] = {};
    size_t used = 0;
    sSuitcaseItem item{};
    for (bool ok = campaign.GetFirstSuitcaseItem(item, true, false); ok && used < sizeof packed;
         ok = campaign.GetNextSuitcaseItem(item, false)) {
        const int n = SDL_snprintf(packed + used, sizeof packed - used, " %d:%llx", int(item.item_type),
                                   (unsigned long long)item.upgrade_mask);
        if (n < 0)
            break;
        used += size_t(n);
    }
    SDL_Log("campaign at end: difficulty %d, current level %d, suitcase%s", campaign.GetDifficulty(),
            campaign.GetCurrentLevelNum(), packed);
}
