// What the script bridge keeps for as long as the Lua state lives: the mods' message hooks, native
// hooks, script replacements and disabled scripts. It is part of the runtime record.
#pragma once

#include "host/mods/lua/luaevents.h"

#include <cstdint>

struct ScriptInterface;

constexpr int kModMessageHooks = 64;
constexpr int kModApiHooks = 64;
constexpr int kModScriptReplacements = 64;
constexpr int kModScriptDisables = 64;

struct SModMessageHook {
    char m_szName[64];        // or "*" for every message
    uint16_t m_nId;           // 0 until resolved
    SLuaCallback m_Callback;
};

struct SModApiHook {
    const ScriptInterface* m_pRow;
    char m_szFilter[64];      // script class, empty for all
    SLuaCallback m_Callback;
};

struct SModScriptReplacement {
    char m_szClass[96];
    SLuaCallback m_Callback;  // holds the replacement table
};

struct SModScriptDisable {
    char m_szClass[96];       // empty when by ref
    int64_t m_lRef;           // 0 when by name
    uint8_t m_bLevelMission;
};

struct SModScriptHooks {
    SModMessageHook m_aMessageHooks[kModMessageHooks];
    int32_t m_iMessageHooks;
    SModApiHook m_aApiHooks[kModApiHooks];
    int32_t m_iApiHooks;
    SModScriptReplacement m_aReplacements[kModScriptReplacements];
    int32_t m_iReplacements;
    SModScriptDisable m_aDisables[kModScriptDisables];
    int32_t m_iDisables;
};
