/*
 * Gives Lua access to the contract store by passing its calls on and turning contracts into tables
 * with PushContractTable. Listing and saving refresh the store first, so they work on its current
 * contents. Starting looks an id up in lower case, while saving fills a zeroed SModContract from
 * the Lua table, settles its id and hands it to the store. A malformed argument or id raises a Lua
 * error; an unknown id or a full folder comes back as false.
 */
#include "host/mods/api/apicontracts.h"

#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modcontracts.h"
#include "host/mods/modmanifest.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

namespace {

// Field `name` of the table at `table` when it is a string or a number, else the fallback.
void CopyField(lua_State* L, int table, const char* name, const char* fallback, char* out, size_t size)
{
    lua_getfield(L, table, name);
    // Copied before the pop, since the string may be collected once it leaves the stack. Text
    // longer than the buffer is cut.
    SDL_strlcpy(out, lua_isstring(L, -1) ? lua_tostring(L, -1) : fallback, size);
    lua_pop(L, 1);
}

int LuaContractsList(lua_State* L)
{
    ModContractsRefresh();
    const int count = ModContractsCount();
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        PushContractTable(L, ModContractsGet(i));
        // Stores the contract in the list and pops it; Lua counts from 1, hence the shift.
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int LuaContractsActive(lua_State* L)
{
    const SModContract* contract = ModContractsActive();
    if (!contract)
        lua_pushnil(L);
    else
        PushContractTable(L, contract);
    return 1;
}

int LuaContractsStart(lua_State* L)
{
    // Ids are found in any case; the store takes them as ids are written, in lower case.
    char id[64];
    const char* asked = luaL_checkstring(L, 1);
    // An id that was cut to fit could match another contract, so it is refused instead: 63
    // characters fit with the terminator, 64 do not.
    if (SDL_strlen(asked) >= sizeof(id)) {
        lua_pushboolean(L, 0);  // longer than any id: no contract has it
        return 1;
    }
    SDL_strlcpy(id, asked, sizeof(id));
    for (char* c = id; *c; ++c)
        *c = char(SDL_tolower(static_cast<unsigned char>(*c)));
    const SModContract* contract = ModContractsFind(id);
    if (contract)
        ModContractsSetActive(contract->m_szId);
    lua_pushboolean(L, contract != nullptr);
    return 1;
}

int LuaContractsClear(lua_State* L)
{
    (void)L;
    ModContractsClearActive();
    return 0;
}

int LuaContractsSave(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    SModContract contract;
    // Zeroing starts the target count at 0 and leaves unfilled texts empty.
    SDL_zero(contract);
    // The title is read first because the id may have to be made from it.
    CopyField(L, 1, "title", "Custom Contract", contract.m_szTitle, sizeof(contract.m_szTitle));
    lua_getfield(L, 1, "id");
    if (!lua_isnil(L, -1)) {
        // Other fields accept numbers, but an id must be a string. For anything else the type name
        // goes into the message, so id = 12 reports 'number'.
        const char* id = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : luaL_typename(L, -1);
        if (lua_type(L, -1) != LUA_TSTRING || !ModIdIsValid(id))
            return luaL_error(L, "invalid contract id '%s' (1-63 of a-z 0-9 _ . -)", id);
        SDL_strlcpy(contract.m_szId, id, sizeof(contract.m_szId));
    } else if (!ModContractsMakeId(contract.m_szTitle, contract.m_szId, sizeof(contract.m_szId))) {
        return luaL_error(L, "cannot make a contract id from the title");
    }
    // The id string has been copied by now, so its stack value can go.
    lua_pop(L, 1);
    CopyField(L, 1, "author", "Agent Vestro", contract.m_szAuthor, sizeof(contract.m_szAuthor));
    // Without a scene field the contract is set in the scene held by g_ModLua.
    CopyField(L, 1, "scene", g_ModLua.m_szScene, contract.m_szScene, sizeof(contract.m_szScene));
    CopyField(L, 1, "briefing", "", contract.m_szBriefing, sizeof(contract.m_szBriefing));
    CopyField(L, 1, "kill_method", "Any Method", contract.m_szKillMethod, sizeof(contract.m_szKillMethod));
    CopyField(L, 1, "disguise", "Any Disguise", contract.m_szDisguise, sizeof(contract.m_szDisguise));
    lua_getfield(L, 1, "suit_only");
    contract.m_bSuitOnly = lua_toboolean(L, -1) ? 1 : 0;
    lua_pop(L, 1);
    // Without a targets table the contract is kept with no targets.
    if (lua_getfield(L, 1, "targets") == LUA_TTABLE) {
        const lua_Integer length = luaL_len(L, -1);
        for (lua_Integer i = 1; i <= length && contract.m_iTargetCount < kModContractTargetMax; ++i) {
            lua_geti(L, -1, i);
            // Entries of other types are skipped and use up no target slot; a number is stored as
            // its text.
            if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER)
                SDL_strlcpy(contract.m_aszTargets[contract.m_iTargetCount++], lua_tostring(L, -1),
                            sizeof(contract.m_aszTargets[0]));
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    // Each new id is one more file: the folder keeps no more contracts than the store reads.
    ModContractsRefresh();
    // A full folder refuses new ids only: saving over a contract it already holds still works.
    if (!ModContractsFind(contract.m_szId) && ModContractsCount() >= kModContractMax) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "mods: contracts: the folder holds %d contracts, %s is not saved",
                    kModContractMax, contract.m_szId);
        lua_pushboolean(L, 0);
        return 1;
    }
    if (!ModContractsSave(&contract)) {
        lua_pushboolean(L, 0);
        return 1;
    }
    lua_pushboolean(L, 1);
    // The id is returned as well, as the caller does not know it when it was made from the title.
    lua_pushstring(L, contract.m_szId);
    return 2;
}

int LuaContractsDelete(lua_State* L)
{
    lua_pushboolean(L, ModContractsDelete(luaL_checkstring(L, 1)));
    return 1;
}

const luaL_Reg s_aKvnContractsFunctions[] = {
    {"list", LuaContractsList},   {"active", LuaContractsActive}, {"start", LuaContractsStart},
    {"clear", LuaContractsClear}, {"save", LuaContractsSave},     {"delete", LuaContractsDelete},
    {nullptr, nullptr},
};

// Expects the table on the stack top; once the text is pushed, the table sits at -2.
void SetText(lua_State* L, const char* name, const char* text)
{
    lua_pushstring(L, text);
    lua_setfield(L, -2, name);
}

}  // namespace

// Leaves one new table on the stack top. The nine preallocated fields are seven texts, suit_only
// and targets.
void PushContractTable(lua_State* L, const SModContract* c)
{
    lua_createtable(L, 0, 9);
    SetText(L, "id", c->m_szId);
    SetText(L, "title", c->m_szTitle);
    SetText(L, "author", c->m_szAuthor);
    SetText(L, "scene", c->m_szScene);
    SetText(L, "briefing", c->m_szBriefing);
    SetText(L, "kill_method", c->m_szKillMethod);
    SetText(L, "disguise", c->m_szDisguise);
    lua_pushboolean(L, c->m_bSuitOnly);
    lua_setfield(L, -2, "suit_only");
    // The count comes from the contract record, so it is clamped before it sizes the table and
    // indexes the fixed array.
    const int count = SDL_clamp(c->m_iTargetCount, 0, kModContractTargetMax);
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        lua_pushstring(L, c->m_aszTargets[i]);
        lua_rawseti(L, -2, i + 1);
    }
    lua_setfield(L, -2, "targets");
}

void ModLuaRegisterContracts(lua_State* L)
{
    ModLuaAddNamespace(L, "contracts", s_aKvnContractsFunctions);
}
