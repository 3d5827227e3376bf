#include "host/session.h"

#include "host/cli.h"
#include "host/launcher/launcher.h"

#include <SDL3/SDL.h>

int SessionLoop(bool skipLauncher)
{
    if (!skipLauncher && !LauncherRun()) {
        SDL_Quit();
        return 0;
    }
    const char* source = CliOptions()->m_szPcInstall[0] ? CliOptions()->m_szPcInstall : LauncherGameSource();
    if (!source || !*source) {
        SDL_Log("no PC installation configured; set game.pc_install in kvn.config.json or pass --pc-install");
        SDL_Quit();
        return 1;
    }
    SDL_Quit();
    return 0;
}
