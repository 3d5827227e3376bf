/*
 * Logs how the campaign stands, read from the level linking record of the global game data. The
 * suitcase is walked with a first-and-next pair of calls into one fixed text buffer, and a second
 * line follows only when the clinic's level control is the current one.
 */
#include "host/campaigndump.h"

#include "engine/foundation/envswitch.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolm04.h"
#include "game/natives/levelcontrolaccess.h"
#include "game/natives/m04levelcontrol.h"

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
        // SDL_snprintf returns the length it wanted, so an entry that is cut off pushes used to
        // 1024 or more. The loop condition then ends the walk before the remaining size could wrap
        // below zero.
        used += size_t(n);
    }
    SDL_Log("campaign at end: difficulty %d, current level %d, suitcase%s", campaign.GetDifficulty(),
            campaign.GetCurrentLevelNum(), packed);
    // The clinic's level control: the scripts' suit rows as they answer now.
    if (LevelNativesMission<ZTK3LevelControlM04>())
        SDL_Log("level control at end: M04 suits tesker %d bodyguard %d patient %d guard %d warden %d therapist %d",
                M04Levelcontrol__Istkastesker(), M04Levelcontrol__Istkasbodyguard(), M04Levelcontrol__Istkaspatient(),
                M04Levelcontrol__Istkasguard(), M04Levelcontrol__Istkaswarden(), M04Levelcontrol__Istkastherapist());
}
