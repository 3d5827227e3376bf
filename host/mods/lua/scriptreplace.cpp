// Replaced script instances: a mod's replacement table runs as a Lua coroutine in the place of a
// compiled class, resumed at the instance's scheduler turns and woken by game time.
#include "engine/foundation/sysinterface.h"
#include "host/mods/lua/luacost.h"
#include "host/mods/lua/luaenv.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/lua/scriptbridge.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

namespace {

// The imports table is bounded: a layout code's count has 13 bits, a list may repeat codes.
constexpr int kMaxImportValues = 8192;
// A nameless message looks its handler up among this many keys of the table at most: the scan
// runs outside any Lua call, so no budget stops it.
constexpr int kMaxHandlerScan = 256;

// Entries 0 to s_iReplaced - 1 are in use, in load order; anything past them is stale. A record
// owns its m_iThread and m_iSelf references, while m_iReplacement is borrowed from the replacement
// hook.
SModReplacedScript s_aReplaced[kModReplacedScripts];
int s_iReplaced = 0;

// t[key] without metamethods; leaves the value and gives its type.
int RawGetField(lua_State* L, int table, const char* key)
{
    // The index is made absolute before the push: with -1 the key itself would be taken for the
    // table.
    table = lua_absindex(L, table);
    lua_pushstring(L, key);
    return lua_rawget(L, table);
}

float GameSeconds()
{
    // The clock counts 1024 to the second, so 2560 gives 2.5.
    return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

// Runs code as the mod's: its id and environment, the level-mission flag and a cost entry.
struct SModScope {
    // The outer values are saved before they are overwritten and the destructor puts them back, so
    // scopes can nest. The cost entry is charged to the index just looked up for the mod.
    SModScope(const char* mod, uint8_t levelMission, const char* entry)
    {
        SDL_memcpy(m_szMod, g_ModLua.m_szCurrentMod, sizeof(m_szMod));
        m_iEnv = g_ModLua.m_iCurrentEnv;
        m_bLevelMission = g_ModLua.m_bLevelMission;
        SDL_strlcpy(g_ModLua.m_szCurrentMod, mod, sizeof(g_ModLua.m_szCurrentMod));
        g_ModLua.m_iCurrentEnv = ModLuaFindModIndex(mod);
        g_ModLua.m_bLevelMission = levelMission;
        ModLuaProfileEnter(g_ModLua.m_iCurrentEnv, entry);
    }
    ~SModScope()
    {
        ModLuaProfileLeave();
        SDL_memcpy(g_ModLua.m_szCurrentMod, m_szMod, sizeof(m_szMod));
        g_ModLua.m_iCurrentEnv = m_iEnv;
        g_ModLua.m_bLevelMission = m_bLevelMission;
    }
    char m_szMod[sizeof(g_ModLua.m_szCurrentMod)];
    int32_t m_iEnv;
    uint8_t m_bLevelMission;
};

int LuaScriptSelfWait(lua_State* L)
{
    // Scripts call self:wait(2), which puts the self table at 1 and the seconds at 2. A missing or
    // nil time counts as 0; a value that is no number raises an error in the script.
    const lua_Number seconds = luaL_optnumber(L, 2, 0.0);
    lua_settop(L, 0);
    lua_pushnumber(L, seconds);
    return lua_yield(L, 1);
}

// The instance's property values in layout order (see PortModScriptLoaded's caller).
void PushImports(lua_State* L, const uint16_t* layout, const uint8_t* values)
{
    lua_newtable(L);
    // Without a layout or values the script still gets an empty imports table, not nil.
    if (!layout || !values)
        return;
    const uint8_t* at = values;
    int index = 1;
    // A code holds the kind in its low 3 bits and a repeat count above them: 27 is 3 * 8 + 3,
    // three floats in 12 bytes. A code of kind 6 ends the list, so the layout must have one.
    for (const uint16_t* code = layout; (*code & 7u) != 6u; ++code) {
        const unsigned kind = *code & 7u;
        for (unsigned n = *code >> 3; n > 0; --n) {
            // Entries 1 to 8192 are filled at most; the early return still leaves the table on the
            // stack for the caller.
            if (index > kMaxImportValues)
                return;
            switch (kind) {
            case 0: {
                int8_t v;
                // The values are packed without padding, so a float after one byte starts at
                // offset 1. Copying the bytes avoids an unaligned read.
                SDL_memcpy(&v, at, 1);
                lua_pushinteger(L, v);
                at += 1;
                break;
            }
            case 1: {
                int16_t v;
                SDL_memcpy(&v, at, 2);
                lua_pushinteger(L, v);
                at += 2;
                break;
            }
            case 3: {
                float v;
                SDL_memcpy(&v, at, 4);
                lua_pushnumber(L, v);
                at += 4;
                break;
            }
            case 4: {
                const char* text;
                // The block holds the text's address, not its characters; Lua makes its own copy.
                SDL_memcpy(&text, at, 8);
                lua_pushstring(L, text ? text : "");
                at += 8;
                break;
            }
            case 7:
                // Kind 7 takes no bytes but uses up an index, so later values keep their position.
                // An integer, a kind 7 and a float fill 1 and 3, and the length operator is
                // unreliable on such a table.
                lua_pushnil(L);
                break;
            default: {   // 2 and 5
                // These kinds are read unsigned: four bytes of 0xFF give 4294967295, not -1.
                uint32_t v;
                SDL_memcpy(&v, at, 4);
                lua_pushinteger(L, v);
                at += 4;
                break;
            }
            }
            lua_rawseti(L, -2, index++);
        }
    }
}

void Release(lua_State* L, SModReplacedScript& replaced)
{
    // Without a state the references are only forgotten. m_iReplacement is left alone because the
    // hook, and other instances of the class, still use it.
    if (L) {
        luaL_unref(L, LUA_REGISTRYINDEX, replaced.m_iThread);
        luaL_unref(L, LUA_REGISTRYINDEX, replaced.m_iSelf);
    }
    replaced.m_iThread = replaced.m_iSelf = LUA_NOREF;
}

}  // namespace

void ModScriptReplaceLoaded(ZEventBase* script, int64_t ref, const char* className, const uint16_t* layout,
                            const uint8_t* values)
{
    lua_State* L = g_ModLua.m_pState;
    const SModScriptHooks& hooks = g_ModLua.m_Scripts;
    if (!L || !className)
        return;
    const SModScriptReplacement* replacement = nullptr;
    // The search runs from the newest, so the last replacement registered for a class wins.
    // Entries whose reference is gone are passed over.
    for (int i = hooks.m_iReplacements - 1; i >= 0 && !replacement; --i) {
        const SModScriptReplacement& r = hooks.m_aReplacements[i];
        if (r.m_Callback.m_iRef != LUA_NOREF && r.m_Callback.m_iRef != LUA_REFNIL &&
            SDL_strcasecmp(r.m_szClass, className) == 0)
            replacement = &r;
    }
    if (!replacement)
        return;
    // A full list is found out before anything is pushed or recorded, so the instance stays
    // unknown to ModReplacedScriptOf.
    if (s_iReplaced >= kModReplacedScripts) {
        ReportLuaError(replacement->m_Callback.m_szMod, className,
                       "too many replaced scripts in this scene; the original runs");
        return;
    }
    luaL_checkstack(L, 8, "a replaced script");
    // The slot past the end is filled first and counted only at the end, so no lookup finds a
    // half-built record. Zeroing it leaves m_fWake at 0, which makes the script due at its first
    // turn.
    SModReplacedScript& replaced = s_aReplaced[s_iReplaced];
    SDL_zero(replaced);
    replaced.m_pScript = script;
    replaced.m_lRef = ref;
    SDL_strlcpy(replaced.m_szClass, className, sizeof(replaced.m_szClass));
    SDL_strlcpy(replaced.m_szMod, replacement->m_Callback.m_szMod, sizeof(replaced.m_szMod));
    replaced.m_iReplacement = replacement->m_Callback.m_iRef;
    replaced.m_bLevelMission = replacement->m_Callback.m_bLevelMission;

    lua_createtable(L, 0, 4);
    lua_pushinteger(L, ref);
    lua_setfield(L, -2, "ref");
    lua_pushstring(L, className);
    lua_setfield(L, -2, "script");
    lua_pushcfunction(L, LuaScriptSelfWait);
    lua_setfield(L, -2, "wait");
    PushImports(L, layout, values);
    lua_setfield(L, -2, "imports");
    const int self = lua_gettop(L);
    // The coroutine's own stack receives run with the self table above it, the layout the first
    // lua_resume expects.
    lua_State* thread = lua_newthread(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, replaced.m_iReplacement);
    if (lua_type(L, -1) == LUA_TTABLE && RawGetField(L, -1, "run") == LUA_TFUNCTION) {
        lua_pushvalue(L, self);
        lua_xmove(L, thread, 2);   // run and the self table
    } else {
        // A table without run counts as finished from the start but is still recorded, so its
        // on_message handlers keep working.
        replaced.m_bFinished = 1;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);   // the replacement table
    // luaL_ref pops the top value, so the thread goes first and the self table below it second.
    replaced.m_iThread = luaL_ref(L, LUA_REGISTRYINDEX);
    replaced.m_iSelf = luaL_ref(L, LUA_REGISTRYINDEX);
    ++s_iReplaced;
}

SModReplacedScript* ModReplacedScriptOf(const ZEventBase* script)
{
    for (int i = s_iReplaced - 1; i >= 0; --i) {
        if (s_aReplaced[i].m_pScript == script)
            return &s_aReplaced[i];
    }
    return nullptr;
}

int ModReplacedScriptCount()
{
    return s_iReplaced;
}

bool ModReplacedScriptUpdate(SModReplacedScript* replaced)
{
    lua_State* L = g_ModLua.m_pState;
    if (!L || replaced->m_bFinished)
        return true;
    const float now = GameSeconds();
    if (now < replaced->m_fWake)
        return true;
    // The thread can leave the main stack at once because the registry reference keeps it from
    // being collected.
    lua_rawgeti(L, LUA_REGISTRYINDEX, replaced->m_iThread);
    lua_State* thread = lua_tothread(L, -1);
    lua_pop(L, 1);
    if (!thread) {
        replaced->m_bFinished = 1;
        return true;
    }
    int arguments = 0;
    // Only the first resume passes an argument. Later ones continue inside the yield with none, so
    // wait returns nothing to the script.
    if (!replaced->m_bStarted) {
        replaced->m_bStarted = 1;
        arguments = 1;   // the self table placed after run
    }
    int results = 0;
    int status;
    {
        const SModScope scope(replaced->m_szMod, replaced->m_bLevelMission, "replaced scripts");
        LuaCallBegin();
        status = lua_resume(thread, L, arguments, &results);
        LuaCallEnd();
        if (status != LUA_OK && status != LUA_YIELD) {
            // An error value that is not a string, such as a table, is reported as plain "error".
            // The traceback is read from the coroutine, which keeps its stack after an error, and
            // built on the main state.
            const char* message = lua_type(thread, -1) == LUA_TSTRING ? lua_tostring(thread, -1) : "error";
            luaL_traceback(L, thread, message, 0);
            ReportLuaError(replaced->m_szMod, replaced->m_szClass, lua_tostring(L, -1));
            lua_pop(L, 1);
        }
    }
    // The record may not move while Lua runs: the list only grows at script load.
    if (status == LUA_YIELD) {
        // A bare coroutine.yield() also ends here and waits 0, as does a negative time, so the
        // script is due again next turn. The wait counts from the time read before the resume:
        // wait(2.5) at 10.0 wakes at 12.5.
        float wait = 0.0f;
        if (results > 0 && lua_type(thread, -1) == LUA_TNUMBER)
            wait = float(lua_tonumber(thread, -1));
        lua_pop(thread, results);
        replaced->m_fWake = now + (wait > 0.0f ? wait : 0.0f);
    } else {
        // A return and an error both end the script for good; it is not started again.
        replaced->m_bFinished = 1;
        lua_settop(thread, 0);
    }
    return true;
}

void ModReplacedScriptMessage(SModReplacedScript* replaced, unsigned short id, const char* name)
{
    lua_State* L = g_ModLua.m_pState;
    if (!L)
        return;
    luaL_checkstack(L, 8, "a replaced script's message");
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, replaced->m_iReplacement);
    if (lua_type(L, -1) != LUA_TTABLE || RawGetField(L, -1, "on_message") != LUA_TTABLE) {
        lua_settop(L, top);
        return;
    }
    const int handlers = lua_gettop(L);
    bool found = false;
    if (name && name[0]) {
        // With a name the key must match exactly, including case; the nameless scan below compares
        // message ids instead.
        found = RawGetField(L, handlers, name) == LUA_TFUNCTION;
        if (!found)
            lua_pop(L, 1);
    } else {
        lua_pushnil(L);
        int scanned = 0;
        // The found test must come first: after a hit the key is gone from the stack, and lua_next
        // would take the handler for a key.
        while (!found && scanned++ < kMaxHandlerScan && lua_next(L, handlers)) {
            // The key's type is tested before lua_tostring, which would turn a number key into a
            // string in place and break lua_next.
            if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TFUNCTION &&
                FindMessageId(lua_tostring(L, -2)) == id) {
                lua_remove(L, -2);   // the key
                found = true;
            } else {
                lua_pop(L, 1);
            }
        }
    }
    if (found) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, replaced->m_iSelf);
        lua_pushstring(L, name ? name : "");
        const uint8_t saved = g_ModLua.m_bLevelMission;
        g_ModLua.m_bLevelMission = replaced->m_bLevelMission;
        ProtectedCall(L, 2, 0, replaced->m_szMod, replaced->m_szClass);
        g_ModLua.m_bLevelMission = saved;
    }
    // Cutting back to the saved top clears whatever each path left, including the key of a scan
    // stopped at its limit.
    lua_settop(L, top);
}

void ModLuaReleaseReplacedScripts(lua_State* L)
{
    for (int i = 0; i < s_iReplaced; ++i)
        Release(L, s_aReplaced[i]);
    s_iReplaced = 0;
}

int ModLuaRemoveLevelMissionReplaced(lua_State* L)
{
    int kept = 0, removed = 0;
    // Kept records move down in place. With flags 1, 0, 1, 0 the second and fourth end up in slots
    // 0 and 1 and the result is 2. Pointers from ModReplacedScriptOf taken earlier may then name
    // another record.
    for (int i = 0; i < s_iReplaced; ++i) {
        if (s_aReplaced[i].m_bLevelMission) {
            Release(L, s_aReplaced[i]);
            ++removed;
            continue;
        }
        if (kept != i)
            s_aReplaced[kept] = s_aReplaced[i];
        ++kept;
    }
    s_iReplaced = kept;
    return removed;
}
