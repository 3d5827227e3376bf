// The mod manager's state, shared by its files (scan, activation, the `mods` section).
#pragma once

#include "host/mods/modmanager.h"

struct SDL_Mutex;

// One folder test of the file layer and its answer.
struct SModFolderTest {
    char m_szFolder[64];
    uint8_t m_bResult;
};

constexpr int kModFolderTestMax = 8;

struct SModManagerState {
    uint8_t m_bInitialised;
    uint8_t m_bSafeMode;
    SModInfo m_aRecords[kModMaxRecords];
    int32_t m_iCount;
    int32_t m_iBuiltInCount;
    uint8_t m_bScanningBuiltIn;
    char m_szBuiltInFolder[1024];
    int32_t m_aiActiveOrder[kModMaxRecords];
    int32_t m_iActiveCount;
    char m_szActiveGamemode[64];
    char m_szActiveCustomLevel[64];
    char m_szSaveFolder[96];
    // The file layer's caches, used and dropped under the mutex: one whole file for ranged
    // reads and the first folder tests.
    SDL_Mutex* m_pMutex;
    char m_szRangePath[1024];
    uint8_t* m_pRangeData;
    size_t m_uRangeSize;
    SModFolderTest m_aFolderTests[kModFolderTestMax];
    int32_t m_iFolderTestCount;
};

struct SModCliOverrides {
    static constexpr int kMaxIds = 64;

    char m_szModsDir[1024];
    uint8_t m_bOnlyMods;
    char m_aszEnable[kMaxIds][64];
    int32_t m_iEnableCount;
    char m_aszDisable[kMaxIds][64];
    int32_t m_iDisableCount;
    char m_szGamemode[64];
    char m_szCustomLevel[64];
};

SModManagerState* ModManagerState();
const SModCliOverrides* ModManagerCliOverrides();

// The first record that is not an error entry with this id (ASCII case ignored), or -1.
int ModManagerFindId(const char* id);
// Whether the key (any case) names one of the mod's toggle settings.
bool ModSettingIsToggle(const SModInfo* mod, const char* key);
// Whether a built-in mod is switched on by its toggle settings.
bool ModBuiltInSwitchedOn(const SModInfo* mod);
bool ModGamemodeEligible(const SModInfo* mod);
void ModManagerValidateActiveGamemode();
void ModManagerRecomputeActivation();
// Empties the file layer's caches under the manager's mutex.
void ModVfsDropCaches();
// Closes every package and empties the table (the game mode and custom level are kept).
void ModManagerClearPackages();

// The stored `mods` section: saved setting values of one record, and the saved order and
// enabled list applied to the table.
void ModRestoreConfigs(SModInfo* mod);
void ModApplyStoredSection();
