// The script bridge: how mods reach the compiled scripts and their natives (kvn.scripts, kvn.api).
// It keeps the level's script instances, the instances a mod's Lua code runs in place of their
// compiled class (scriptreplace.cpp), and the strings mods hand to natives.
#pragma once

#include <cstdint>

struct lua_State;
struct ScriptCall;
struct ScriptInterface;
class ZEventBase;

constexpr int kModSceneScripts = 1024;
constexpr int kModReplacedScripts = 128;
constexpr int kModApiStrings = 256;
constexpr int kModApiStringBytes = 4096;
// The value a native hook returns to block the call.
constexpr const char* kModScriptBlock = "__KVN_BLOCK__";

struct SModSceneScript {
    ZEventBase* m_pScript;
    int64_t m_lRef;           // the geom's, 0 without one
    char m_szClass[96];
};

struct SModReplacedScript {
    ZEventBase* m_pScript;
    int64_t m_lRef;
    char m_szClass[96];
    char m_szMod[64];
    int32_t m_iThread;        // registry references
    int32_t m_iSelf;
    int32_t m_iReplacement;
    float m_fWake;            // seconds of game time
    uint8_t m_bFinished;
    uint8_t m_bLevelMission;
    uint8_t m_bStarted;       // the first resume passed the self table to run
};

// The level's script instances, in load order.
extern SModSceneScript g_ModLuaSceneScripts[kModSceneScripts];
extern int g_iModLuaSceneScripts;

// kvn.api's __index: the function that calls the native of that name, or nil.
int LuaApiIndex(lua_State* L);
// The dispatcher's hook: true when a mod answered the call (the native does not run).
bool OnScriptApiCall(const ScriptInterface* row, ScriptCall* call);
// A message id by name: the script messages' table (lower case), then the engine's names;
// 0 when none.
unsigned short FindMessageId(const char* name);
// Whether kvn.api may call a row: no three-float result, no pointer or variable argument, at
// most 8 float and 16 other arguments.
bool ModScriptCallable(const ScriptInterface* row);
// The row of a native name without regard to case, in the interface table the bridge uses.
const ScriptInterface* ModScriptFindInterface(const char* name);
// For tests: the bridge looks names up in these rows instead of the engine's table (null
// restores it).
void ModScriptUseInterfacesForTests(const ScriptInterface* rows, uint32_t count);

// The instance's entry of the level's scripts, null when it has none (newest first).
const SModSceneScript* ModSceneScriptOf(const ZEventBase* script);
// Whether a disable record matches the instance.
bool ModScriptDisabled(const char* className, int64_t ref);

// Replaced instances (scriptreplace.cpp).
void ModScriptReplaceLoaded(ZEventBase* script, int64_t ref, const char* className, const uint16_t* layout,
                            const uint8_t* values);
SModReplacedScript* ModReplacedScriptOf(const ZEventBase* script);
// One scheduler turn of a replaced instance: always true (the compiled script does not run).
bool ModReplacedScriptUpdate(SModReplacedScript* replaced);
// A message to a replaced instance: its table's handler runs; never delivered.
void ModReplacedScriptMessage(SModReplacedScript* replaced, unsigned short id, const char* name);
int ModReplacedScriptCount();
// Releases and drops the replaced instances that carry the level-mission flag, keeping the
// order of the rest; gives how many went.
int ModLuaRemoveLevelMissionReplaced(lua_State* L);
// Empties the level's script list and replaced instances, and frees the kvn.api strings.
void ModScriptBridgeLevelEnd();
