// Where the launcher opens: the screen and settings tab from the command line or the
// environment, the focused row, and the mission.
#include "host/cli.h"
#include "host/launcher/launcherframe.h"
#include "host/launcher/launcherrun.h"
#include "host/launcher/quickstart.h"
#include "host/mods/modcontracts.h"

#include <SDL3/SDL_stdinc.h>

#include <initializer_list>

namespace {

// The settings tab a name selects, or -1.
int TabByName(const char* name, bool allowEnhancements)
{
    // The comparison ignores case but needs the whole name; the index found is the tab number.
    for (int i = 0; i < kLauncherTabCount; ++i)
        if (SDL_strcasecmp(name, s_apszTabs[i]) == 0)
            return i;
    if (allowEnhancements && SDL_strcasecmp(name, "enhancements") == 0)
        return 1;
    return -1;
}

// A row number as the launcher takes it: values below 1, and text that is not a number, give 0.
int RowValue(const char* text)
{
    char* end = nullptr;
    // Digits followed by other text still count, so "12abc" gives 12. The value is read as 64 bits
    // and then limited, so "5000000000" gives 2147483647 instead of wrapping.
    const long long value = SDL_strtoll(text, &end, 10);
    if (end == text || value < 1)
        return 0;
    return value > SDL_MAX_SINT32 ? SDL_MAX_SINT32 : int(value);
}

}  // namespace

// Only checks names and changes nothing. The name list here has to keep step with the names
// LauncherChooseStart acts on, or a screen it can open would be reported as unknown.
bool LauncherStartNamesKnown(const char* screenArg, const char* tabArg)
{
    char screen[64] = {};
    char tab[32] = {};
    if (screenArg)
        SDL_strlcpy(screen, screenArg, sizeof screen);
    // "settings:controls" is cut in place into the screen "settings" and the tab "controls", which
    // is why a copy is used.
    if (char* at = SDL_strchr(screen, ':')) {
        *at = '\0';
        SDL_strlcpy(tab, at + 1, sizeof tab);
    }
    // A tab given on its own replaces the one after the colon; "enhancements" names a tab only
    // with the settings screen, as where the launcher opens.
    if (tabArg && *tabArg)
        SDL_strlcpy(tab, tabArg, sizeof tab);
    // An empty tab is not looked up, so "settings:" passes like "settings".
    if (tab[0] && TabByName(tab, SDL_strcasecmp(screen, "settings") == 0) < 0)
        return false;
    if (!screen[0])
        return true;
    for (const char* name : {"main", "settings", "quick_start", "missions", "setup", "contracts", "mods", "bindings",
                             "touch_layout"})
        if (SDL_strcasecmp(screen, name) == 0)
            return true;
    return false;
}

// Later steps override earlier ones: the tab picks the settings screen, a named screen may replace
// it, and "bindings" or "touch_layout" has the last word on both. With no names at all the screen
// stays 0 and the tab -1.
SLauncherStart LauncherChooseStart(const char* screenArg, const char* tabArg, bool rowSet, int row, bool touchSupported)
{
    SLauncherStart start{};
    start.m_iTab = -1;
    char screen[64] = {};
    char tab[32] = {};
    if (screenArg && *screenArg) {
        SDL_strlcpy(screen, screenArg, sizeof screen);
        if (char* colon = SDL_strchr(screen, ':')) {
            *colon = '\0';
            SDL_strlcpy(tab, colon + 1, sizeof tab);
        }
    }
    if (tabArg && *tabArg)
        SDL_strlcpy(tab, tabArg, sizeof tab);
    // The environment is asked separately for the screen and the tab, so a screen from the command
    // line can be joined with a tab from the environment.
    if (!screen[0])
        if (const char* env = SDL_getenv("KELVANE_LAUNCHER_SCREEN"))
            SDL_strlcpy(screen, env, sizeof screen);
    if (!tab[0])
        if (const char* env = SDL_getenv("KELVANE_LAUNCHER_TAB"))
            SDL_strlcpy(tab, env, sizeof tab);

    if (SDL_strcasecmp(screen, "settings") == 0) {
        start.m_iScreen = LSCREEN_SETTINGS;
        const int t = TabByName(tab, true);
        if (t >= 0)
            start.m_iTab = t;
    } else if (tab[0]) {
        // A tab without the settings screen still opens settings, unless a screen matched below
        // replaces it. With screen "mods" and tab "controls" the mods screen opens and the tab
        // number is kept for later.
        start.m_iScreen = LSCREEN_SETTINGS;
        const int t = TabByName(tab, false);
        if (t >= 0)
            start.m_iTab = t;
    }
    if (SDL_strcasecmp(screen, "quick_start") == 0 || SDL_strcasecmp(screen, "missions") == 0 ||
        SDL_strcasecmp(screen, "setup") == 0)
        start.m_iScreen = LSCREEN_QUICKPLAY;
    else if (SDL_strcasecmp(screen, "contracts") == 0)
        start.m_iScreen = LSCREEN_CONTRACTS;
    else if (SDL_strcasecmp(screen, "mods") == 0)
        start.m_iScreen = LSCREEN_MODS;

    if (const char* mission = SDL_getenv("KELVANE_LAUNCHER_MISSION")) {
        const int m = CliResolveMissionIndex(mission);
        // Held at 1 or more, because 0 in this field means that no mission was given.
        start.m_iMission = m < 1 ? 1 : m;
    }

    // Comes after the tab lookup so that its fixed tab replaces any named one. Without touch
    // support "touch_layout" has no effect here.
    if (SDL_strcasecmp(screen, "bindings") == 0) {
        start.m_iScreen = LSCREEN_SETTINGS;
        start.m_iTab = 4;
    } else if (SDL_strcasecmp(screen, "touch_layout") == 0 && touchSupported) {
        start.m_iScreen = LSCREEN_SETTINGS;
        start.m_iTab = 3;
        start.m_bEditTouchLayout = true;
    }

    // A row from the command line hides the environment's. Either way a row below 1 becomes 0, and
    // m_bRowSet tells that apart from no row.
    if (rowSet) {
        start.m_bRowSet = true;
        start.m_iRow = row < 1 ? 0 : row;
    } else if (const char* env = SDL_getenv("KELVANE_LAUNCHER_ROW")) {
        start.m_bRowSet = true;
        start.m_iRow = RowValue(env);
    }
    return start;
}

// Runs after RestoreChoices in LauncherRun. A tab of -1 and a mission of 0 leave the current
// values as they are.
void LauncherApplyStart(const SLauncherStart& start)
{
    SLauncherState* st = LauncherState();
    SLauncherScreens* screens = LauncherScreens();
    st->m_iScreen = start.m_iScreen;
    if (start.m_iTab >= 0)
        s_lTab = start.m_iTab;
    screens->m_bEditingTouchLayout = start.m_bEditTouchLayout;
    if (start.m_iScreen == LSCREEN_CONTRACTS)
        ModContractsRefresh();
    if (start.m_iMission > 0)
        QuickStart()->m_iMission = start.m_iMission;
    if (start.m_bRowSet) {
        // Focus is kept per tab, so s_lTab has to be set before this. The clamp keeps the index
        // inside the array whatever the tab holds.
        screens->m_alTabFocus[SDL_clamp(s_lTab, 0, kLauncherTabCount - 1)] = start.m_iRow;
        st->m_bSettingsInOptions = true;
    }
}
