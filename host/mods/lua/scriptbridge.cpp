/*
 * Connects Lua mods with the engine's native scripts in both directions. From Lua, a lookup in
 * kvn.api yields a closure that packs its arguments into a ScriptCall by the row's signature
 * letters and runs the native thunk. From the engine, g_pScriptCallHook leads to OnScriptApiCall,
 * which offers the call to the registered Lua hooks and lets one of them answer it. Hooks,
 * replacements and disabled scripts are appended to fixed arrays in g_ModLua, while the scene's
 * script list and the strings given to natives last until ModScriptBridgeLevelEnd.
 */
#include "host/mods/lua/scriptbridge.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptrunning.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luaenv.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luasandbox.h"
#include "host/mods/lua/luastate.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

// Only the first g_iModLuaSceneScripts entries count; level end resets the count and leaves the
// old entries in place.
SModSceneScript g_ModLuaSceneScripts[kModSceneScripts];
int g_iModLuaSceneScripts = 0;

namespace {

// While set, these rows replace the engine's interface table entirely; a name missing here is not
// looked up there.
const ScriptInterface* s_pTestRows = nullptr;
uint32_t s_lTestRows = 0;

// The strings passed to natives through kvn.api: natives may keep the pointers, so each stays
// until the level's scripts detach.
char* s_apApiStrings[kModApiStrings];
int s_iApiStrings = 0;

SModScriptHooks& Hooks()
{
    return g_ModLua.m_Scripts;
}

// Its address also serves as a mark: ModLuaScriptHookRemove clears the engine's pointer only when
// it still holds this function.
uint32_t ApiCallHook(const ScriptInterface* row, ScriptCall* call)
{
    return OnScriptApiCall(row, call) ? 1u : 0u;
}

bool CallbackLive(const SLuaCallback& callback)
{
    return callback.m_iRef != LUA_NOREF && callback.m_iRef != LUA_REFNIL;
}

// The letters after the result letter.
const char* ArgumentLetters(const ScriptInterface* row)
{
    // An empty signature yields its own terminator, so callers loop zero times instead of reading
    // past the end. For "wsf" the result is "sf".
    return row->m_pSignature[0] ? row->m_pSignature + 1 : row->m_pSignature;
}

// Returns a copy that outlives the Lua string, which the collector may free once the call ends.
// Repeated texts share one copy, so a mod that passes the same name every frame uses a single
// slot.
const char* InternApiString(lua_State* L, int index)
{
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    if (!text)
        luaL_typeerror(L, index, "string");
    // The search comes before the limits, so a text already held keeps working when the table is
    // full.
    for (int i = 0; i < s_iApiStrings; ++i) {
        if (SDL_strlen(s_apApiStrings[i]) == length && SDL_memcmp(s_apApiStrings[i], text, length) == 0)
            return s_apApiStrings[i];
    }
    if (length > size_t(kModApiStringBytes))
        luaL_error(L, "string passed to kvn.api is longer than %d bytes", kModApiStringBytes);
    if (s_iApiStrings >= kModApiStrings)
        luaL_error(L, "too many different strings passed to kvn.api in this scene (limit %d)", kModApiStrings);
    char* copy = static_cast<char*>(SDL_malloc(length + 1));
    if (!copy)
        luaL_error(L, "out of memory for an kvn.api string");
    SDL_memcpy(copy, text, length);
    copy[length] = '\0';
    s_apApiStrings[s_iApiStrings++] = copy;
    return copy;
}

// Runs one native from Lua. For signature "wsf" and arguments ("door", 2.5), m_aWords[0] gets the
// string's pointer, m_afFloats[0] gets 2.5, and the word result goes back as an integer.
int LuaApiCallTrampoline(lua_State* L)
{
    const auto* row = static_cast<const ScriptInterface*>(lua_touserdata(L, lua_upvalueindex(1)));
    // ModScriptCallable also bounds the letter counts, which keeps word and real inside the fixed
    // slot arrays below.
    if (!row || !ModScriptCallable(row))
        return luaL_error(L, "kvn.api.%s cannot be called from Lua", row ? row->m_pName : "?");
    ScriptCall call;
    ScriptCallClear(call);
    // Floats and other values fill separate arrays, each with its own counter, while argument
    // follows the Lua position.
    int word = 0;
    int real = 0;
    int argument = 1;
    for (const char* letter = ArgumentLetters(row); *letter; ++letter, ++argument) {
        if (*letter == 'f') {
            call.m_afFloats[real++] = float(luaL_checknumber(L, argument));
        } else if (*letter == 's') {
            // A nil or missing string reaches the native as a null pointer, not as an empty
            // string.
            const char* text = lua_isnoneornil(L, argument) ? nullptr : InternApiString(L, argument);
            call.m_aWords[word++] = uint64_t(reinterpret_cast<uintptr_t>(text));
        } else {
            // Integers are cut to 32 bits and sign-extended, so 4294967295 and -1 both arrive as
            // -1. Booleans are accepted as 1 and 0.
            int64_t value = lua_isboolean(L, argument) ? (lua_toboolean(L, argument) ? 1 : 0)
                                                       : int64_t(int32_t(uint32_t(luaL_checkinteger(L, argument))));
            call.m_aWords[word++] = uint64_t(value);
        }
    }
    row->m_pfnThunk(&call);
    switch (row->m_pSignature[0]) {
    case 'f':
        lua_pushnumber(L, call.m_fFloatResult);
        return 1;
    // Word results are read as unsigned: a native that returns -1 gives Lua 4294967295.
    case 'w':
        lua_pushinteger(L, lua_Integer(uint32_t(call.m_lWordResult)));
        return 1;
    default:
        return 0;
    }
}

// --- kvn.scripts ---

int LuaScriptsList(lua_State* L)
{
    lua_createtable(L, g_iModLuaSceneScripts, 0);
    for (int i = 0; i < g_iModLuaSceneScripts; ++i) {
        const SModSceneScript& entry = g_ModLuaSceneScripts[i];
        lua_createtable(L, 0, 3);
        lua_pushinteger(L, entry.m_lRef);
        lua_setfield(L, -2, "ref");
        lua_pushstring(L, entry.m_szClass);
        lua_setfield(L, -2, "script");
        // The reference is resolved at the time of the listing, so an object that is gone shows an
        // empty name, and one that exists without a name shows "<NONAME>".
        const ZGEOM* geom = ModRefToGeom(entry.m_lRef);
        const char* name = geom ? geom->GetName() : "";
        lua_pushstring(L, geom && !name ? "<NONAME>" : name);
        lua_setfield(L, -2, "geom");
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

// Returns true once the message is handed to the target. An unresolved target or sender, absent
// engine data or a message id that cannot be registered gives false instead of an error.
int LuaScriptsSend(lua_State* L)
{
    ZGEOM* target = CheckGeomArg(L, 1);
    const char* name = luaL_checkstring(L, 2);
    ZGEOM* sender = nullptr;
    if (!lua_isnoneornil(L, 3)) {
        long long senderRef = 0;
        sender = CheckGeomArg(L, 3, &senderRef);
        // A sender that was given but no longer resolves stops the send, so the message does not
        // go out as if it had no sender. Reference 0 counts as none.
        if (!sender && senderRef != 0) {
            lua_pushboolean(L, 0);
            return 1;
        }
    }
    if (!target || !g_pEngineData) {
        lua_pushboolean(L, 0);
        return 1;
    }
    unsigned short id = ScriptEngine::GetRegisterZMessageID(name);
    // A name of neither table is registered; the engine refuses once its table is full.
    if (id == 0)
        id = g_pEngineData->RegisterZMsg(name, 0, nullptr, 0);
    if (id == 0) {
        lua_pushboolean(L, 0);
        return 1;
    }
    target->SendCommand(id, nullptr, sender);
    lua_pushboolean(L, 1);
    return 1;
}

int LuaScriptsOnMessage(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    SModScriptHooks& hooks = Hooks();
    if (hooks.m_iMessageHooks >= kModMessageHooks)
        return luaL_error(L, "too many script message hooks (limit %d)", kModMessageHooks);
    SModMessageHook& hook = hooks.m_aMessageHooks[hooks.m_iMessageHooks];
    SDL_zero(hook);
    SDL_strlcpy(hook.m_szName, name, sizeof(hook.m_szName));
    StoreCallback(L, 2, &hook.m_Callback);
    // The count goes up last, so the slot is not part of the list until its name and callback are
    // filled in.
    ++hooks.m_iMessageHooks;
    return 0;
}

// Takes (name, function), (name, nil, function) or (name, options, function). The options'
// "script" string limits the hook to calls made while that script runs; without it the filter
// stays empty and matches every script.
int LuaScriptsHookApi(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    int function = 2;
    const char* filter = "";
    if (lua_type(L, 2) == LUA_TTABLE) {
        function = 3;
        if (lua_getfield(L, 2, "script") == LUA_TSTRING)
            filter = lua_tostring(L, -1);
        lua_pop(L, 1);
    } else if (lua_isnil(L, 2)) {
        function = 3;   // no options
    }
    luaL_checktype(L, function, LUA_TFUNCTION);
    const ScriptInterface* row = ModScriptFindInterface(name);
    if (!row)
        return luaL_error(L, "unknown script interface '%s'", name);
    SModScriptHooks& hooks = Hooks();
    if (hooks.m_iApiHooks >= kModApiHooks)
        return luaL_error(L, "too many script API hooks (limit %d)", kModApiHooks);
    SModApiHook& hook = hooks.m_aApiHooks[hooks.m_iApiHooks];
    SDL_zero(hook);
    // Keeps the row itself, so OnScriptApiCall can find its hooks by comparing pointers instead of
    // names.
    hook.m_pRow = row;
    SDL_strlcpy(hook.m_szFilter, filter, sizeof(hook.m_szFilter));
    StoreCallback(L, function, &hook.m_Callback);
    ++hooks.m_iApiHooks;
    // The engine's hook is installed with the first registration; later ones store the same
    // pointer again.
    g_pScriptCallHook = ApiCallHook;
    return 0;
}

int LuaScriptsDisable(lua_State* L)
{
    SModScriptHooks& hooks = Hooks();
    // Tests the actual Lua type, so the number 12 is an object reference while the string "12" is
    // a class name.
    const bool byRef = lua_type(L, 1) == LUA_TNUMBER;
    const char* name = byRef ? nullptr : luaL_checkstring(L, 1);
    const lua_Integer ref = byRef ? luaL_checkinteger(L, 1) : 0;
    if (hooks.m_iDisables >= kModScriptDisables)
        return luaL_error(L, "too many disabled scripts (limit %d)", kModScriptDisables);
    SModScriptDisable& record = hooks.m_aDisables[hooks.m_iDisables];
    SDL_zero(record);
    if (name)
        SDL_strlcpy(record.m_szClass, name, sizeof(record.m_szClass));
    record.m_lRef = ref;
    record.m_bLevelMission = g_ModLua.m_bLevelMission;
    ++hooks.m_iDisables;
    return 0;
}

int LuaScriptsReplace(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    SModScriptHooks& hooks = Hooks();
    if (hooks.m_iReplacements >= kModScriptReplacements)
        return luaL_error(L, "too many script replacements (limit %d)", kModScriptReplacements);
    SModScriptReplacement& replacement = hooks.m_aReplacements[hooks.m_iReplacements];
    SDL_zero(replacement);
    SDL_strlcpy(replacement.m_szClass, name, sizeof(replacement.m_szClass));
    // The stored reference is to the replacement's table, not to a function as with the hooks.
    StoreCallback(L, 2, &replacement.m_Callback);
    ++hooks.m_iReplacements;
    return 0;
}

// Gives nil for an unknown name, otherwise two values: the signature and whether kvn.api can call
// it.
int LuaScriptsSignature(lua_State* L)
{
    const ScriptInterface* row = ModScriptFindInterface(luaL_checkstring(L, 1));
    if (!row) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushstring(L, row->m_pSignature);
    lua_pushboolean(L, ModScriptCallable(row));
    return 2;
}

const luaL_Reg s_aKvnScriptsFunctions[] = {
    {"list", LuaScriptsList},         {"send", LuaScriptsSend},       {"on_message", LuaScriptsOnMessage},
    {"hook_api", LuaScriptsHookApi},  {"disable", LuaScriptsDisable}, {"replace", LuaScriptsReplace},
    {"signature", LuaScriptsSignature}, {nullptr, nullptr},
};

// The hook's view of the call's arguments, in signature order.
void PushCallArguments(lua_State* L, const ScriptInterface* row, const ScriptCall* call)
{
    lua_newtable(L);
    // With result letter 'm' the first word is not one of the listed arguments, so reading starts
    // at the second.
    int word = row->m_pSignature[0] == 'm' ? 1 : 0;
    int real = 0;
    int index = 1;
    for (const char* letter = ArgumentLetters(row); *letter && *letter != 'v'; ++letter, ++index) {
        if (*letter == 'f') {
            // Hooks may sit on rows that ModScriptCallable refuses, so the slot counts are checked
            // here, and arguments beyond them show as 0.
            lua_pushnumber(L, real < ScriptCall::kFloatSlots ? call->m_afFloats[real] : 0.0f);
            ++real;
        } else {
            const uint64_t value = word < ScriptCall::kWordSlots ? call->m_aWords[word] : 0;
            ++word;
            // A null string pointer falls through to the last branch, and the hook sees the
            // integer 0 in its place.
            if (*letter == 's' && value)
                lua_pushstring(L, reinterpret_cast<const char*>(uintptr_t(value)));
            else if (*letter == 'w')
                lua_pushinteger(L, lua_Integer(uint32_t(value)));
            else
                lua_pushinteger(L, lua_Integer(value));
        }
        lua_rawseti(L, -2, index);
    }
}

// Writes a hook's answer into the call's results.
void StoreAnswer(lua_State* L, const ScriptInterface* row, ScriptCall* call)
{
    // The block answer zeroes both results whatever the signature, so the caller reads 0 from
    // either one.
    if (lua_type(L, -1) == LUA_TSTRING && SDL_strcmp(lua_tostring(L, -1), kModScriptBlock) == 0) {
        call->m_lWordResult = 0;
        call->m_fFloatResult = 0.0f;
        return;
    }
    if (row->m_pSignature[0] == 'w') {
        // Same conversion as for arguments in LuaApiCallTrampoline; an answer that is neither a
        // boolean nor convertible to an integer becomes 0.
        const int64_t value = lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? 1 : 0)
                                                   : int64_t(int32_t(uint32_t(lua_tointeger(L, -1))));
        call->m_lWordResult = uint64_t(value);
    } else if (row->m_pSignature[0] == 'f') {
        call->m_fFloatResult = float(lua_tonumber(L, -1));
    }
}

}  // namespace

// Decides whether Lua may call a row: it needs a signature and a thunk, no 'm' result, no 'p' or
// 'v' argument, and no more floats or other values than ScriptCall has slots.
bool ModScriptCallable(const ScriptInterface* row)
{
    if (!row || !row->m_pSignature || !row->m_pSignature[0] || !row->m_pfnThunk || row->m_pSignature[0] == 'm')
        return false;
    int floats = 0;
    int others = 0;
    for (const char* letter = ArgumentLetters(row); *letter; ++letter) {
        if (*letter == 'p' || *letter == 'v')
            return false;
        ++(*letter == 'f' ? floats : others);
    }
    return floats <= ScriptCall::kFloatSlots && others <= ScriptCall::kWordSlots;
}

const ScriptInterface* ModScriptFindInterface(const char* name)
{
    if (!s_pTestRows)
        return ScriptFindInterface(name);
    if (!name || !name[0])
        return nullptr;
    for (uint32_t i = 0; i < s_lTestRows; ++i) {
        if (SDL_strcasecmp(s_pTestRows[i].m_pName, name) == 0)
            return &s_pTestRows[i];
    }
    return nullptr;
}

// The rows are not copied, so the array must outlive its use here. Passing null returns lookups to
// the engine's table.
void ModScriptUseInterfacesForTests(const ScriptInterface* rows, uint32_t count)
{
    s_pTestRows = rows;
    s_lTestRows = rows ? count : 0;
}

// Nothing is cached: each access builds a new closure around the row. An unknown or uncallable
// name reads as nil, so a mod can test for a function before using it.
int LuaApiIndex(lua_State* L)
{
    const char* name = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
    const ScriptInterface* row = ModScriptFindInterface(name);
    if (!row || !ModScriptCallable(row)) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushlightuserdata(L, const_cast<ScriptInterface*>(row));
    lua_pushcclosure(L, LuaApiCallTrampoline, 1);
    return 1;
}

void ModLuaRegisterScripts(lua_State* L)
{
    ModLuaAddNamespace(L, "scripts", s_aKvnScriptsFunctions);
    lua_getfield(L, -1, "scripts");
    lua_pushstring(L, kModScriptBlock);
    lua_setfield(L, -2, "BLOCK");
    lua_pop(L, 1);
    // The api table starts empty, so lookups miss and reach LuaApiIndex through the metatable.
    lua_newtable(L);
    ModLuaPushMetatable(L);
    lua_pushcfunction(L, LuaApiIndex);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setfield(L, -2, "api");
}

// Returns true when a hook has answered and the results in call are set. Hooks run in order of
// registration and the first answer wins; a nil answer passes the call on to the next.
bool OnScriptApiCall(const ScriptInterface* row, ScriptCall* call)
{
    lua_State* L = g_ModLua.m_pState;
    SModScriptHooks& hooks = Hooks();
    if (!row || !L || hooks.m_iApiHooks == 0 || !row->m_pName || !row->m_pSignature)
        return false;
    // Most calls meet no hook of their row: that test comes first and costs one compare a hook.
    int first = 0;
    while (first < hooks.m_iApiHooks && hooks.m_aApiHooks[first].m_pRow != row)
        ++first;
    if (first == hooks.m_iApiHooks)
        return false;
    const char* running = ScriptRunningName();
    const uint32_t object = ScriptRunningObject();
    // The count is read again on each pass, so a hook registered by a callback during this walk
    // can still be reached.
    for (int i = first; i < hooks.m_iApiHooks; ++i) {
        SModApiHook& hook = hooks.m_aApiHooks[i];
        if (hook.m_pRow != row || !CallbackLive(hook.m_Callback))
            continue;
        if (hook.m_szFilter[0] && SDL_strcasecmp(hook.m_szFilter, running) != 0)
            continue;
        luaL_checkstack(L, 8, "a native hook");
        PushCallback(L, &hook.m_Callback);
        lua_createtable(L, 0, 4);
        lua_pushstring(L, row->m_pName);
        lua_setfield(L, -2, "api");
        lua_pushstring(L, running);
        lua_setfield(L, -2, "script");
        lua_pushinteger(L, object);
        lua_setfield(L, -2, "object");
        PushCallArguments(L, row, call);
        lua_setfield(L, -2, "args");
        if (!CallCallback(L, &hook.m_Callback, 1, 1, "scripts.hook_api"))
            continue;
        // Rows with result letter 'm' can be watched but not answered: whatever the hook returns
        // is dropped.
        if (lua_isnil(L, -1) || row->m_pSignature[0] == 'm') {
            lua_pop(L, 1);
            continue;
        }
        StoreAnswer(L, row, call);
        lua_pop(L, 1);
        return true;
    }
    return false;
}

// Finds a message id whatever the letter case, or 0 for none. A lowercase copy, cut to 63
// characters, is tried first; then the engine's names are compared with the full text, starting at
// 1 because 0 means no message.
unsigned short FindMessageId(const char* name)
{
    if (!name)
        return 0;
    char lower[64];
    size_t i = 0;
    for (; name[i] && i < sizeof(lower) - 1; ++i)
        lower[i] = char(SDL_tolower(static_cast<unsigned char>(name[i])));
    lower[i] = '\0';
    if (const unsigned short id = ScriptEngine::GetRegisterZMessageID(lower))
        return id;
    if (!g_pEngineData)
        return 0;
    for (unsigned id = 1; id < unsigned(ZEngineDataBase::kMaxMessages); ++id) {
        const char* known = g_pEngineData->GetZMsgName(static_cast<unsigned short>(id));
        if (known && SDL_strcasecmp(known, name) == 0)
            return static_cast<unsigned short>(id);
    }
    return 0;
}

const SModSceneScript* ModSceneScriptOf(const ZEventBase* script)
{
    // Goes from the newest entry back, so a script address recorded twice gives its latest entry.
    for (int i = g_iModLuaSceneScripts - 1; i >= 0; --i) {
        if (g_ModLuaSceneScripts[i].m_pScript == script)
            return &g_ModLuaSceneScripts[i];
    }
    return nullptr;
}

bool ModScriptDisabled(const char* className, int64_t ref)
{
    const SModScriptHooks& hooks = Hooks();
    for (int i = 0; i < hooks.m_iDisables; ++i) {
        const SModScriptDisable& record = hooks.m_aDisables[i];
        // Reference 0 marks a record made by class name; without this test it would match every
        // object whose reference is 0.
        if (record.m_lRef != 0 && record.m_lRef == ref)
            return true;
        if (record.m_szClass[0] && className && SDL_strcasecmp(record.m_szClass, className) == 0)
            return true;
    }
    return false;
}

// Pointers handed to natives end here, so this must wait until the level's scripts no longer use
// them.
void ReleaseApiStrings()
{
    for (int i = 0; i < s_iApiStrings; ++i)
        SDL_free(s_apApiStrings[i]);
    s_iApiStrings = 0;
}

void ModLuaScriptHookRemove()
{
    if (g_pScriptCallHook == ApiCallHook)
        g_pScriptCallHook = nullptr;
}

void ModScriptBridgeLevelEnd()
{
    g_iModLuaSceneScripts = 0;
    // The strings are freed after this step, so they are still valid while the replaced scripts
    // are released.
    if (g_ModLua.m_pState)
        ModLuaReleaseReplacedScripts(g_ModLua.m_pState);
    ReleaseApiStrings();
}
