// Program entry: the start-up order, then the launcher-and-game session loop (session.cpp).
#include "host/cli.h"
#include "host/configfile.h"
#include "host/crashreport.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "host/launcher/launcher.h"
#include "host/mods/modmanager.h"
#include "host/pcinstall.h"
#include "host/session.h"
#include "host/settings.h"
#include "host/sysinterfacesdl.h"
#include "host/userdir.h"

#include <SDL3/SDL.h>

#include <cstdlib>

namespace {

// Brings the program up in dependent steps: SDL, command line, settings, command-line overrides,
// mods, then an optional quick start, before handing over to the session loop. Requests that only
// print something leave as soon as the state they need exists. Exits after SDL is up and before
// the session loop go through QuitWith, which has to be told whether the mod manager is running.
bool CrashHandlerWanted()
{
    // Setting the variable at all, even to an empty text, leaves crashes to AddressSanitizer.
    return std::getenv("ASAN_OPTIONS") == nullptr;
}

int QuitWith(int code, bool modsUp)
{
    // Pass true only once ModManagerInit has run.
    if (modsUp)
        ModManagerShutdown();
    SDL_Quit();
    return code;
}

}  // namespace

int main(int argc, char** argv)
{
    if (CrashHandlerWanted())
        InstallCrashHandler();
    if (!SDL_Init(SDL_INIT_GAMEPAD | SDL_INIT_EVENTS)) {
        SDL_Log("SDL_Init failed: %s", SDL_GetError());
        return 1;
    }
    if (!CliParse(argc, argv))
        return QuitWith(1, false);
    const SCliOptions* cli = CliOptions();
    int exitCode = 0;
    // Answered before settings or mods are loaded, and the program ends here whatever the call
    // returns.
    if (cli->m_bHelp || cli->m_bPrintUserDir) {
        CliHandleImmediateActions(&exitCode);
        return QuitWith(exitCode, false);
    }
    if (cli->m_bListConfig || cli->m_bListMissions || cli->m_bListMods || cli->m_bListProfiles || cli->m_bNoRun)
        SDL_SetLogPriorities(SDL_LOG_PRIORITY_ERROR);

    UserLogRootOnce();
    ProfilerStart();
    if (CrashHandlerWanted())
        CrashHandlerSetReportPath();

    if (cli->m_bResetConfig)
        SettingsResetAll();
    else
        SettingsLoad(!cli->m_bSaveConfig && (cli->m_bListConfig || cli->m_bListMissions || cli->m_bListMods ||
                                             cli->m_bListProfiles || cli->m_bNoRun));
    // Applied after loading so that the command line wins over stored settings. Detection follows,
    // and runs only if the install path is still empty.
    if (!CliApplyConfigOverrides())
        return QuitWith(1, false);
    if (!Settings()->m_szPcInstall[0])
        SettingsDetectPcInstall();

    ModManagerInit(cli->m_bNoMods);
    if (CliHandleImmediateActions(&exitCode))
        return QuitWith(exitCode, true);
    if (!CliQuickStartValuesKnown())
        return QuitWith(2, true);

    if (cli->m_szMission[0] || cli->m_szContract[0]) {
        // A contract without a mission passes -1, which leaves the mission to the settings, so the
        // checks below apply only when a mission was named.
        int mission = cli->m_szMission[0] ? CliResolveMissionIndex(cli->m_szMission) : -1;
        if (cli->m_szMission[0] && mission == 0) {
            SDL_Log("cli: Final Rehearsal is the campaign tutorial. Choose Play to start it.");
            return QuitWith(1, true);
        }
        if (cli->m_szMission[0] && mission < 0) {
            SDL_Log("cli: unknown mission \"%s\" (use --list-missions)", cli->m_szMission);
            return QuitWith(1, true);
        }
        LauncherSetCliQuickStart(mission, CliResolveDifficulty(cli->m_szDifficulty), cli->m_szLoadout,
                                 cli->m_szContract);
    }

    SetHostOptions(cli->m_iEngineOptionCount, cli->m_apEngineOptions);
    // The launcher option overrides the play option when both are given.
    return SessionLoop(cli->m_bPlay && !cli->m_bLauncher);
}
