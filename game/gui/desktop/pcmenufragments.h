// The XML the desktop layout patch puts into the menu files: the replaced windows and legends,
// the quit-to-launcher entries and the two quit windows.
#pragma once

// Both profile-name windows (the keyboard edit and the gamepad keyboard).
extern const char kPcMenuProfileWindows[];
extern const char kPcMenuTrainingLegend[];
// The start timer that opens the profile menu at once.
extern const char kPcMenuStartTimer[];
extern const char kPcMenuFrontEndLegends[];
extern const char kPcMenuIngameLegends[];
extern const char kPcMenuBriefingLegends[];
extern const char kPcMenuWeaponSelectLegend[];
extern const char kPcMenuWeaponDetailsLegend[];
extern const char kPcMenuCustomWeaponLegend[];
extern const char kPcMenuUpgradeLegends[];
extern const char kPcMenuBreakdownFooter[];
extern const char kPcMenuSaveLoadLegends[];
// The exit entry of a profile menu without the PC menus.
extern const char kPcMenuExitEntry[];
// The quit-to-launcher entries, each with the line feed and tabs that precede it.
extern const char kPcMenuQuitToLauncherSaveLoad[];
extern const char kPcMenuQuitToLauncherLeft[];
extern const char kPcMenuQuitToLauncherIngame[];
extern const char kPcMenuQuitToLauncherLevel[];
// The in-game confirmation window and the front-end quit window.
extern const char kPcMenuQuitToLauncherDialog[];
extern const char kPcMenuQuitGameWindow[];
