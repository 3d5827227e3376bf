// Events, stored callbacks and the protected call every entry into Lua goes through: the mod
// being run, the message handler, the cost frame, the instruction budget and error reports.
#pragma once

#include <cstdint>

struct lua_State;
struct lua_Debug;

// A Lua function kept by the runtime for the mod that stored it.
struct SLuaCallback {
    char m_szMod[64];
    int32_t m_iRef;           // -2 when empty (-1 also counts as empty)
    int32_t m_iErrors;
    uint8_t m_bLevelMission;
};

// kvn.on(name, fn)
int LuaKvnOn(lua_State* L);
// Calls every live listener of the event with the `argumentCount` values on the stack top, then
// pops them.
void FireEvent(const char* name, int argumentCount);
// Calls the function below the arguments as code of `mod` (null keeps the current one); on
// failure reports the error and leaves nothing.
bool ProtectedCall(lua_State* L, int argumentCount, int resultCount, const char* mod, const char* what);
void ReportLuaError(const char* mod, const char* what, const char* message);

void StoreCallback(lua_State* L, int index, SLuaCallback* callback);
bool PushCallback(lua_State* L, const SLuaCallback* callback);
void ReleaseCallback(lua_State* L, SLuaCallback* callback);
bool CallCallback(lua_State* L, SLuaCallback* callback, int argumentCount, int resultCount, const char* what);

// The budget bracket of entries into Lua that are not protected calls.
void LuaCallBegin();
void LuaCallEnd();

// The count hook: stops code that runs past its instruction budget.
void InstructionWatchdog(lua_State* L, lua_Debug* ar);
// Work done in C for the running call (matching, moving table elements, copying memory, a
// collection), charged to its budget as instructions; past the budget the call stops with the
// instruction limit. Outside calls nothing is charged.
void ModLuaCharge(lua_State* L, uint64_t steps);
// The same without raising the error (for the allocator): past the budget only the limit is set,
// and the next hook call stops the call.
void ModLuaChargeQuiet(uint64_t steps);
// Stops the running call at once: the limit is reached.
[[noreturn]] void ModLuaRaiseLimit(lua_State* L);
int LuaErrorHandler(lua_State* L);
