// The quick play screen and its mission card: the mission, difficulty, gamemode and loadout slot
// chosen in the launcher, the loadout's weapons and equipment, START MISSION, and the card that
// sums the choice up in the left column. Main thread only, inside the launcher's frame.
#pragma once

constexpr int kQuickPlayCampaignMissions = 12;
constexpr int kQuickPlayMaxCustomLevels = 35;

extern const char* const s_Difficulties[4];

// The custom levels the Mission row lists (at most 35), and its choice count (12 + those).
int QuickPlayListedLevels();
int QuickPlayMissionCount();
// The campaign level row the current mission plays in, and whether that row gives a loadout.
int QuickPlayLevelRow();
bool QuickPlayOffersLoadout();
// The mission's title as the row and card show it (capitals; "CUSTOM" for a lost custom level).
const char* QuickPlayMissionTitle(int mission);
// The card's loadout lines (at most eight, 96 characters each); their count.
int QuickPlayLoadoutLines(char (*lines)[96], int capacity);

void DrawQuickPlayScreen();
// The left column's card; true when a tick was clicked (the mission changed and was saved).
bool DrawMissionCard();
void DrawContractsScreen();
// The contracts screen's focused contract, -1 for none.
int* LauncherSelectedContract();
