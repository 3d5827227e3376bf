#include "host/launcher/launcher.h"

#include "game/campaign/levellinking.h"
#include "host/launcher/loadout.h"
#include "host/launcher/quickstart.h"
#include "host/mods/modcontracts.h"
#include "host/mods/modmanager.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

// Without a launcher the game source is the configured installation: for a ZIP the root found
// inside it, or, when the ZIP cannot be used, the path as configured, which then fails to open.
// An empty text when none is configured.
const char* LauncherGameSource()
{
    const char* source = SettingsPcInstall();
    if (source && *source)
        return source;
    return Settings()->m_szPcInstall;
}

// Out-of-range values are clamped; a loadout of one digit 1-3 names a settings slot.
void LauncherSetCliQuickStart(int mission, int difficulty, const char* loadout, const char* contract)
{
    const SSettingsSDL* settings = Settings();
    SQuickStart* q = QuickStart();
    const int maxMission = 12 + ModManagerLevelCount();
    const int m = mission < 0 ? settings->m_lMission : mission;
    q->m_iMission = m < 1 ? 1 : m > maxMission ? maxMission : m;
    const int d = difficulty < 0 ? settings->m_lDifficulty : difficulty;
    q->m_iDifficulty = d < 0 ? 0 : d > 3 ? 3 : d;

    const char* text = loadout;
    if (!loadout || !*loadout) {
        const int slot = settings->m_lLoadoutSlot;
        text = settings->m_aszLoadouts[slot < 0 ? 0 : slot > kLoadoutCount - 1 ? kLoadoutCount - 1 : slot];
    } else if (loadout[0] >= '1' && loadout[0] <= '3' && loadout[1] == '\0') {
        text = settings->m_aszLoadouts[loadout[0] - '1'];
    }
    LoadoutFromText(text);

    if (contract && *contract) {
        ModContractsRefresh();
        ModContractsSetActive(contract);
    } else {
        ModContractsSetActive("");
    }
    q->m_bArmed = true;
}

// A contract's scene first; a custom level's base scene or premission; a campaign mission's main
// scene, past its premission and briefing.
const char* LauncherQuickStartScene()
{
    SQuickStart* q = QuickStart();
    if (!q->m_bArmed)
        return nullptr;
    if (const SModContract* contract = ModContractsActive()) {
        ModManagerSetActiveCustomLevel("");
        SetCustomLevelRow(nullptr);
        SDL_strlcpy(q->m_szScene, contract->m_szScene, sizeof q->m_szScene);
        return q->m_szScene;
    }
    if (const SModLevelDef* level = QuickStartCustomLevel()) {
        ModManagerSetActiveCustomLevel(level->m_szId);
        SetCustomLevelRow(level);
        const char* skip = SDL_getenv("KELVANE_EDITOR_SKIP_BRIEFING");
        if (!level->m_szSceneCode[0] || (skip && SDL_strcmp(skip, "1") == 0))
            SDL_strlcpy(q->m_szScene, level->m_szBaseScene, sizeof q->m_szScene);
        else
            SDL_strlcpy(q->m_szScene, ZLevelLinking::s_asLevelname[QuickStartLevelRow()][ZLevelLinking::kColFirstScene],
                        sizeof q->m_szScene);
        return q->m_szScene;
    }
    ModManagerSetActiveCustomLevel("");
    SetCustomLevelRow(nullptr);
    const char* code = ZLevelLinking::s_asLevelname[QuickStartLevelRow()][ZLevelLinking::kColLevel];
    SDL_snprintf(q->m_szScene, sizeof q->m_szScene, "%s/%s_Main", code, code);
    return q->m_szScene;
}
