#include "host/launcher/launcher.h"

#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

struct SLauncherQuickStart {
    int m_iMission;
    int m_iDifficulty;
    char m_szLoadout[160];
    char m_szContract[64];
    bool m_bSet;
};

SLauncherQuickStart s_QuickStart;

}  // namespace

// There is no launcher window yet: it returns at once as if the user had quit.
bool LauncherRun()
{
    SDL_Log("launcher: no launcher window yet; start the game with --play");
    return false;
}

// Without a launcher the game source is the configured installation: for a ZIP the root found
// inside it, or, when the ZIP cannot be used, the path as configured, which then fails to open.
const char* LauncherGameSource()
{
    const char* source = SettingsPcInstall();
    if (source && *source)
        return source;
    const char* configured = Settings()->m_szPcInstall;
    return *configured ? configured : nullptr;
}

// The quick start is recorded; it does not name a scene yet (missions have no scenes yet).
void LauncherSetCliQuickStart(int mission, int difficulty, const char* loadout, const char* contract)
{
    s_QuickStart.m_iMission = mission;
    s_QuickStart.m_iDifficulty = difficulty;
    SDL_strlcpy(s_QuickStart.m_szLoadout, loadout ? loadout : "", sizeof s_QuickStart.m_szLoadout);
    SDL_strlcpy(s_QuickStart.m_szContract, contract ? contract : "", sizeof s_QuickStart.m_szContract);
    s_QuickStart.m_bSet = true;
}

const char* LauncherQuickStartScene()
{
    return nullptr;
}
