#include "host/gamedatafactory.h"

#include "game/campaign/tk3gamedata.h"
#include "host/launcher/quickstart.h"

#include <SDL3/SDL_log.h>

namespace {

ZGameDataFactory s_GameDataFactory;

}  // namespace

ZGameDataFactory* g_pGameDataFactory = &s_GameDataFactory;

void ZGameDataFactory::CreateGameData()
{
    auto* gameData = new ZTK3GameData();
    g_pGameData = gameData;
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "game data: ZTK3GameData made");
    // The command line's profile is activated here, once per process, when the campaign keeps profiles.
    // The launcher's quick start goes into the campaign record once.
    LauncherApplyQuickStart(gameData->m_LevelLinking);
}

void ZGameDataFactory::DestroyGameData()
{
    if (!g_pGameData)
        return;
    delete g_pGameData;
    g_pGameData = nullptr;
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "game data: deleted");
}
