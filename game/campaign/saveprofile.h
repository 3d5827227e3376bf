// Save profiles as start-up and the command line see them: listing the profiles of the save
// root, activating one, and the per-frame save hooks.
#pragma once

#include <cstdint>

struct SKvnProfileSummary {
    char m_szName[64];
    char m_szFile[1024];
    int32_t m_iDifficulty;
    int32_t m_iLevelIndex;
    uint32_t m_uMoney;
    int32_t m_iUsedSlots;
    bool m_bQuickSave;
    bool m_bDamaged;
    bool m_bFromBackup;   // damaged, and the other fields come from its backup
};

// Fills at most `max` summaries; returns how many profiles were found.
int SaveProfileList(SKvnProfileSummary* summaries, int max);

// Per-frame hooks of the main loop; true from the first two ends the frame. SaveTestFrame runs
// before the frame's clock step (a save and load there costs no step), SaveTestFrameStepped
// after it (the second save of the save test, taken before the frame's update; the save test's
// "load" second save is taken in SaveTestFrame).
bool SaveTestFrame();
void SaveTestFrameStepped();
bool QuickSaveFrame();
void SaveProfileFrame();
// Whether a quick save may be taken now, and a request for one (or a quick load) at the next
// frame; a request made while none is allowed is dropped.
bool QuickSaveAllowed();
void QuickSaveRequest(bool load);

class ZLevelLinking;
// The command line's profile read into the campaign record (or made, with `create`, at the
// difficulty clamped to 0..3); once per run, from the game-data factory.
bool SaveProfileActivate(ZLevelLinking* linking, const char* name, bool create, int difficulty);

// Resets the game's statics between sessions and before a restart.
void GameStaticNukes();

// Makes the next level add the default weapons.
extern bool g_bAddDefaultWeapons;
