// The quick-start and launcher values of the command line, checked before anything starts: a value
// that names no difficulty, loadout, contract, launcher screen or tab is refused with its reason.
#include "host/launcher/launcher.h"

#include "host/cli.h"
#include "host/launcher/launcherrun.h"
#include "host/launcher/loadout.h"
#include "host/mods/modcontracts.h"

#include <SDL3/SDL_log.h>

// Checks four groups of values in turn, difficulty, loadout, contract and launcher screen with
// tab, and stops at the first one refused, so one run logs at most one reason. An empty
// difficulty, loadout or contract counts as not given and passes.
bool CliQuickStartValuesKnown()
{
    const SCliOptions* c = CliOptions();
    if (c->m_szDifficulty[0] && CliResolveDifficulty(c->m_szDifficulty) < 0) {
        SDL_Log("cli: unknown difficulty \"%s\" (use rookie, normal, expert, professional or 0..3)", c->m_szDifficulty);
        return false;
    }
    const char* loadout = c->m_szLoadout;
    // A slot is exactly one character: "2" is a slot, while "12" is not and has to pass
    // LoadoutTextValid as a loadout text.
    const bool slot = loadout[0] >= '1' && loadout[0] <= '3' && loadout[1] == '\0';
    if (loadout[0] && !slot && !LoadoutTextValid(loadout)) {
        SDL_Log("cli: unknown loadout \"%s\" (use a slot 1..3 or a loadout text the launcher saved)", loadout);
        return false;
    }
    if (c->m_szContract[0]) {
        // The contracts are refreshed before the lookup, and only when a contract was named.
        ModContractsRefresh();
        if (!ModContractsFind(c->m_szContract)) {
            SDL_Log("cli: unknown contract \"%s\" (the launcher's CONTRACTS screen lists them)", c->m_szContract);
            return false;
        }
    }
    if (!LauncherStartNamesKnown(c->m_szLauncherScreen, c->m_szLauncherTab)) {
        // The middle %s joins the two names only when a tab was given; without one it and the last
        // %s are empty.
        SDL_Log("cli: unknown launcher screen \"%s%s%s\" (use main, missions, contracts, mods, settings, "
                "settings:<tab> or bindings; tabs: display, graphics, gameplay, controls, buttons, files)",
                c->m_szLauncherScreen, c->m_szLauncherTab[0] ? "\" or tab \"" : "", c->m_szLauncherTab);
        return false;
    }
    return true;
}
