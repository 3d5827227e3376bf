// The quick start: a mission, custom level or contract started directly, with a difficulty and a
// loadout. It names the first scene when the engine options are parsed and is applied once to the
// campaign record when the game data is made. Main thread only.
#pragma once

class ZLevelLinking;
struct SModLevelDef;

struct SQuickStart {
    bool m_bArmed = false;
    int m_iMission = 1;     // 1-12 campaign rows; 13 and above custom level m_iMission - 13
    int m_iDifficulty = 0;  // 0-3
    char m_szScene[96] = {};
};

SQuickStart* QuickStart();
// The custom level the quick start names, or null (a campaign mission, or a level that is gone).
const SModLevelDef* QuickStartCustomLevel();
// The row of the campaign's level table the quick start plays in.
int QuickStartLevelRow();
// Puts a custom level with a scene code into its slot of the level table, after putting back
// what an earlier call replaced; a null level or one without a code only restores the table.
void SetCustomLevelRow(const SModLevelDef* level);
// Applies an armed quick start to the campaign record and disarms it; nothing when not armed.
void LauncherApplyQuickStart(ZLevelLinking& campaign);
