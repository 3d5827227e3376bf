// The GAMEPLAY tab: the launcher's three switches, then the gameplay settings mods declare (the
// built-in mods' ungrouped ones first, then every group).
#include "host/launcher/launcherframe.h"
#include "host/launcher/launchersettingstabs.h"
#include "host/settings.h"

void DrawGameplayTab()
{
    SSettingsSDL* s = Settings();
    LauncherSwitchRow("Fast loads", "Skip the loading animation once the mission is ready.", &s->m_bFastLoads);
    LauncherSwitchRow("High-resolution cutscenes",
              "Play replacement .bik or MPEG-2 .mpg files from Movies/4K in the user directory. Use the original movie names.",
              &s->m_bHighResolutionMovies);
    LauncherSwitchRow("Skip intro movies", "Skip the logos and trailer at startup.", &s->m_bSkipIntros);

    static const char* const s_apszOwn[1] = {""};
    DrawModSettings("gameplay", s_apszOwn[0]);
    DrawOtherModSettings("gameplay", s_apszOwn, 1);
}
