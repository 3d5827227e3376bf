// The launcher as start-up and the session loop see it: showing it, the game source it chose,
// and the quick start named on the command line.
#pragma once

// Shows the launcher window until the user starts the game (true), or quits, closes the window,
// or a capture run ends (false).
bool LauncherRun();
// The PC installation chosen in the launcher or configured; an empty text when none is.
const char* LauncherGameSource();
// False, after one line naming the value, when --difficulty, --loadout, --contract, --launcher or
// --launcher-tab names nothing (after the mods are scanned, for the contracts).
bool CliQuickStartValuesKnown();
// Arms a quick start from the command line (mission index or -1, difficulty or -1, a loadout text
// or slot digit, a contract id); applied once by LauncherApplyQuickStart (quickstart.h).
void LauncherSetCliQuickStart(int mission, int difficulty, const char* loadout, const char* contract);
// The scene the quick start names, or null.
const char* LauncherQuickStartScene();
