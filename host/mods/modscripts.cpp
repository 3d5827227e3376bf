/*
 * Connects the compiled level scripts to the Lua mods. When a script loads, it is recorded with
 * its class name and geometry reference and offered for replacement. Before each update and
 * message, the script host asks here whether the compiled script should still run, and
 * replacements, disabled scripts and message hooks decide the answer. The two answers have
 * opposite senses: true from the update means the compiled script is skipped, true from the
 * message means it gets the message. Without a Lua state the compiled scripts run unchanged.
 */
#include "host/mods/modscripts.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/script/scriptmessages.h"
#include "host/mods/lua/levelmission.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/lua/scriptbridge.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

namespace {

// m_pClass points into the scene script's entry and is not a copy. A script without an entry gets
// an empty class and reference 0.
struct SInstance {
    const char* m_pClass;
    int64_t m_lRef;
};

SInstance InstanceOf(const ZEventBase* script)
{
    const SModSceneScript* entry = ModSceneScriptOf(script);
    return entry ? SInstance{entry->m_szClass, entry->m_lRef} : SInstance{"", 0};
}

bool MatchesHook(SModMessageHook& hook, unsigned short id, const char* name)
{
    if (SDL_strcmp(hook.m_szName, "*") == 0)
        return true;
    // The id is resolved once; a name the engine does not know yet is tried again next time.
    if (hook.m_nId == 0)
        hook.m_nId = FindMessageId(hook.m_szName);
    if (hook.m_nId != 0 && hook.m_nId == id)
        return true;
    // Last resort when the ids do not match. A message without a name can match just by id or
    // through "*".
    return name[0] && SDL_strcasecmp(name, hook.m_szName) == 0;
}

// The message's name: the script messages' own, else the engine's; "" when it has none.
const char* MessageName(unsigned short id)
{
    if (id >= kScriptMsgFirst && unsigned(id - kScriptMsgFirst) < g_lScriptMessageCount)
        return Uniques[id - kScriptMsgFirst];
    const char* name = g_pEngineData && id < ZEngineDataBase::kMaxMessages ? g_pEngineData->GetZMsgName(id) : nullptr;
    return name ? name : "";
}

}  // namespace

void PortModScriptsUnloaded()
{
    ModLuaLevelMissionScriptsUnloaded();
    ModScriptBridgeLevelEnd();
}

void PortModScriptLoaded(ZEventBase* script, const char* className, const uint16_t* properties,
                         const uint8_t* recorded)
{
    ModLuaLevelMissionEnsure(false);
    const int64_t ref = script && script->m_pGeom ? int64_t(script->m_pGeom->GetRef()) : 0;
    if (!className)
        className = "";
    // The entry is made even without a Lua state. When the table is full the script is left out,
    // but it is still offered for replacement below.
    if (g_iModLuaSceneScripts < kModSceneScripts) {
        SModSceneScript& entry = g_ModLuaSceneScripts[g_iModLuaSceneScripts++];
        entry.m_pScript = script;
        entry.m_lRef = ref;
        SDL_strlcpy(entry.m_szClass, className, sizeof(entry.m_szClass));
    }
    if (g_ModLua.m_pState)
        ModScriptReplaceLoaded(script, ref, className, properties, recorded);
}

bool PortModScriptUpdate(ZEventBase* script)
{
    if (!g_ModLua.m_pState)
        return false;
    const SInstance instance = InstanceOf(script);
    // A disabled script reports true although nothing runs in its place, which is what stops the
    // compiled one.
    if (ModScriptDisabled(instance.m_pClass, instance.m_lRef))
        return true;
    if (SModReplacedScript* replaced = ModReplacedScriptOf(script))
        return ModReplacedScriptUpdate(replaced);
    return false;
}

bool PortModScriptOnMessage(ZEventBase* script, unsigned short id, void* /*payload*/)
{
    lua_State* L = g_ModLua.m_pState;
    if (!L)
        return true;
    const SInstance instance = InstanceOf(script);
    const char* name = MessageName(id);
    // A replaced script's message goes to its replacement alone; the hooks below do not see it.
    if (SModReplacedScript* replaced = ModReplacedScriptOf(script)) {
        ModReplacedScriptMessage(replaced, id, name);
        return false;
    }
    if (ModScriptDisabled(instance.m_pClass, instance.m_lRef))
        return false;
    SModScriptHooks& hooks = g_ModLua.m_Scripts;
    for (int i = 0; i < hooks.m_iMessageHooks; ++i) {
        SModMessageHook& hook = hooks.m_aMessageHooks[i];
        if (hook.m_Callback.m_iRef == LUA_NOREF || hook.m_Callback.m_iRef == LUA_REFNIL || !MatchesHook(hook, id, name))
            continue;
        luaL_checkstack(L, 6, "a message hook");
        PushCallback(L, &hook.m_Callback);
        lua_createtable(L, 0, 4);
        lua_pushinteger(L, instance.m_lRef);
        lua_setfield(L, -2, "target");
        lua_pushstring(L, instance.m_pClass);
        lua_setfield(L, -2, "script");
        const bool star = SDL_strcmp(hook.m_szName, "*") == 0;
        // A hook that matched a nameless message by id is given the name it registered. A "*" hook
        // gets the empty text, since "*" is no message name.
        lua_pushstring(L, name[0] || star ? name : hook.m_szName);
        lua_setfield(L, -2, "msg");
        lua_pushinteger(L, id);
        lua_setfield(L, -2, "msg_id");
        // A failed call counts as no answer, and the next hook still has its turn.
        if (!CallCallback(L, &hook.m_Callback, 1, 1, "scripts.on_message"))
            continue;
        // An explicit false is needed to swallow the message. A callback that returns nothing
        // yields nil, and the message passes on. After a swallow the remaining hooks are not
        // called.
        const bool swallow = lua_isboolean(L, -1) && !lua_toboolean(L, -1);
        lua_pop(L, 1);
        if (swallow)
            return false;
    }
    return true;
}
