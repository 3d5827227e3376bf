/*
 * Creates and deletes the object behind g_pGameData, and on creation applies the command line's
 * profile and the launcher's quick start to its m_LevelLinking.
 */
#include "host/gamedatafactory.h"

#include "game/campaign/tk3gamedata.h"
#include "game/campaign/saveprofile.h"
#include "host/cli.h"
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
    // The command line's profile is activated here, once per process.
    static bool s_bProfileActivated = false;
    const SCliOptions* cli = CliOptions();
    // The flag is set before the activation, so the object made for a later scene does not
    // activate the profile again, whatever came of the first try.
    if (!s_bProfileActivated && cli && cli->m_szProfile[0]) {
        s_bProfileActivated = true;
        // Without a difficulty on the command line the value is 1, and one that resolves to a
        // negative number also ends up as 1.
        const int difficulty = cli->m_szDifficulty[0] ? CliResolveDifficulty(cli->m_szDifficulty) : 1;
        SaveProfileActivate(&gameData->m_LevelLinking, cli->m_szProfile, cli->m_bCreateProfile,
                            difficulty < 0 ? 1 : difficulty);
    }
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
