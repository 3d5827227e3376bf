// The mods' Lua state: the one runtime record, the allocator that charges every block to an
// environment and refuses growth past the heap limit inside calls, the panic and warning
// functions, and the console log ring that print and error reports fill.
#pragma once

#include "host/mods/lua/levelmission.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/scriptbridgestate.h"
#include "host/mods/modaistate.h"
#include "host/mods/moddifficulty.h"
#include "host/mods/modpresentstate.h"
#include "host/mods/modsimstate.h"
#include "host/mods/ui/moduistate.h"

#include <cstddef>
#include <cstdint>

struct lua_State;

constexpr int kModLuaMaxEnvs = 65;           // the console and up to 64 mods
constexpr int kModLuaHistory = 120;
constexpr int kModLuaCostEntries = 12;
constexpr int kModLuaMaxListeners = 256;
constexpr int kModLuaProfileDepth = 32;
constexpr int kModLuaHookInterval = 1000;
constexpr int kModLuaBudget = 500000;
constexpr uint64_t kModLuaHeapLimit = 268435456ull;
// Memory work done in C (allocating, collecting) costs a call one instruction per 4 KiB.
constexpr uint64_t kModLuaBytesPerStep = 4096;
constexpr int kModLuaErrorsToSwitchOff = 5;
constexpr int kModLuaConsoleLines = 32;
constexpr int kModLuaConsoleLineSize = 256;
// Texts from mods reach SDL's log cut to this many bytes.
constexpr int kModLuaLogText = 4096;
constexpr int kModLuaKeys = 512;
constexpr int kModLuaActions = 32;

struct SModLuaProfileEntry {
    char m_szName[32];
    uint64_t m_uTicks;        // this frame
    float m_fMs;              // smoothed
};

struct SModLuaEnv {
    char m_szId[64];
    int32_t m_iEnvironment;   // registry reference of the environment table
    int32_t m_iModules;       // registry reference of the module cache
    uint64_t m_uTicks;
    int32_t m_iCalls;
    float m_afMsHistory[kModLuaHistory];
    int32_t m_aiCallsHistory[kModLuaHistory];
    SModLuaProfileEntry m_aEntries[kModLuaCostEntries];
    int32_t m_iEntryCount;
    int32_t m_iErrors;
    float m_fTimeScale;
    uint8_t m_bTimeScaleFlag;
    float m_fLookScale;
};

struct SModLuaListener {
    char m_szEvent[32];
    char m_szMod[64];
    int32_t m_iRef;           // -2 when switched off
    int32_t m_iErrors;
    uint8_t m_bLevelMission;
};

struct SModLuaProfileFrame {
    int32_t m_iEnv;           // -1 for none
    int32_t m_iEntry;         // -1 for none
};

// One interaction point of kvn.actions.
struct SModLuaAction {
    uint8_t m_bUsed;
    char m_szId[48];
    char m_szLabel[96];
    int64_t m_lRef;           // the object it follows, 0 for none
    float m_fX, m_fY, m_fZ;
    float m_fRadius;
    int32_t m_iKey;           // SDL scancode
    SLuaCallback m_Callback;
};

struct SModLuaRuntime {
    lua_State* m_pState;
    uint8_t m_bInitialised;
    uint8_t m_bSceneKnown;
    char m_szScene[128];
    char m_szCurrentMod[64];
    SModLuaEnv m_aEnvs[kModLuaMaxEnvs];
    int32_t m_iEnvCount;
    int32_t m_iCurrentEnv;
    uint64_t m_auHeap[kModLuaMaxEnvs + 1];    // the last one: no environment current
    SModLuaProfileFrame m_aProfile[kModLuaProfileDepth];
    int32_t m_iProfileDepth;
    uint64_t m_uLastCounter;
    int32_t m_iHistoryIndex;
    uint64_t m_uLuaTicks;
    uint64_t m_uRuntimeTicks;
    float m_afRuntimeMs[kModLuaHistory];
    int32_t m_iCallDepth;
    int32_t m_iBudget;
    uint8_t m_bLimitReached;
    uint8_t m_bLevelMission;
    uint64_t m_uHeapTotal;
    char m_szWarning[256];
    uint8_t m_bWarningContinues;   // the last piece asked for more
    uint8_t m_bWarningDropped;     // the message being read is a control message
    SModLuaListener m_aListeners[kModLuaMaxListeners];
    int32_t m_iListenerCount;
    // The frame (see luaframe.h).
    float m_fSceneTime;       // seconds since scene_loaded
    uint8_t m_bReloadRequested;
    uint8_t m_bConsoleVisible;
    uint8_t m_bAudioFollowsTimeScale;
    uint8_t m_bModelsChangeDeferred;
    uint8_t m_abKeyDown[kModLuaKeys];
    uint8_t m_abKeyPressed[kModLuaKeys];
    // kvn.actions and the action the player is nearest to (-1 for none).
    SModLuaAction m_aActions[kModLuaActions];
    int32_t m_iActionFocus;
    // The presentation state and the game namespaces' frame state (modpresentstate.h).
    SModPresentState m_Present;
    SModGameState m_Game;
    // kvn.ai's tags and patrols and kvn.dialogue's line (modaistate.h).
    SModAiState m_Ai;
    // The script bridge's hooks, replacements and disabled scripts (scriptbridgestate.h).
    SModScriptHooks m_Scripts;
    // kvn.difficulty's overrides (moddifficulty.h).
    SDifficultyOverride m_Difficulty;
    // kvn.mission's custom rules: the stock mission outcome is the mod's (apihooks.cpp).
    uint8_t m_bCustomRules;
    // The custom level's mission script (levelmission.h).
    SModLevelMission m_LevelMission;
    // kvn.projectiles and kvn.ghost (modsimstate.h).
    SModSimState m_Sim;
    // The console log: a ring of the last lines.
    char m_aszConsole[kModLuaConsoleLines][kModLuaConsoleLineSize];
    int32_t m_iConsoleNext;
    int32_t m_iConsoleCount;
    // kvn.ui and kvn.debug, the HUD pass and kvn.hud's drawing, the console window (moduistate.h).
    SModUiState m_Ui;
    SModHudState m_Hud;
    SModConsoleState m_Console;
};

extern SModLuaRuntime g_ModLua;
// The heap limit for growth inside calls; the fuzz build lowers it.
extern uint64_t g_uModLuaHeapLimit;

// Zeroes the record, the state pointer included (the caller closes the state first); no action
// has the focus and every stored function is empty.
void ModLuaResetRuntime();
// A new state with the allocator, panic and warning functions and the watchdog, or null.
lua_State* ModLuaNewState();

void* LuaAllocate(void* ud, void* block, size_t oldSize, size_t newSize);
int LuaPanic(lua_State* L);
void LuaWarning(void* ud, const char* piece, int toContinue);

// The console log: a formatted line (cut to the line size), and the lines oldest first.
void ModLuaConsoleAdd(const char* format, ...);
int ModLuaConsoleCount();
const char* ModLuaConsoleLine(int index);
