// kvn.mission's rules (custom rules, complete, fail, the level time, objectives), kvn.rating and
// kvn.level (the active custom level and JSON files of the mods).
#include "host/mods/api/apimission.h"

#include "engine/scene/gamedata.h"
#include "game/campaign/campaignrecord.h"
#include "game/campaign/portlivestats.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "host/modjson.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modmanager.h"
#include "host/mods/modvfs.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

namespace {

// The largest JSON file load_json reads, as every other reader of mod JSON files.
constexpr uint32_t kMaxJsonBytes = 1u << 20;

// Callers test the result for null before using it. dynamic_cast of a null pointer gives null, so
// having no game data and having game data of another type both end the same way here.
ZTK3LevelControl* LevelControl()
{
    const auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->GetLevelControl() : nullptr;
}

// The flag is one value in g_ModLua, so the last call decides for every mod. A missing argument or
// nil turns it off, while 0 turns it on, because Lua counts 0 as true.
int LuaMissionSetCustomRules(lua_State* L)
{
    g_ModLua.m_bCustomRules = lua_toboolean(L, 1) ? 1 : 0;
    return 0;
}

// The mod's own outcome is never suppressed: the flag is off around the call.
template <class F>
void WithoutCustomRules(F call)
{
    // The old value is put back, not a plain 1, so a call made while custom rules are off leaves
    // them off.
    const uint8_t saved = g_ModLua.m_bCustomRules;
    g_ModLua.m_bCustomRules = 0;
    call();
    g_ModLua.m_bCustomRules = saved;
}

// Nothing is returned to Lua, so without a level control the call does nothing and the script is
// not told.
int LuaMissionComplete(lua_State*)
{
    if (ZTK3LevelControl* level = LevelControl())
        WithoutCustomRules([level] { level->MissionCompleted(); });
    return 0;
}

int LuaMissionFail(lua_State* L)
{
    char reason[200];
    // A missing or nil reason becomes "Mission Failed". Longer text is cut to 199 bytes, which
    // leaves room for the terminator. The lambda may hold the buffer by reference because it runs
    // before this function returns.
    SDL_strlcpy(reason, luaL_optstring(L, 1, "Mission Failed"), sizeof(reason));
    if (ZTK3LevelControl* level = LevelControl())
        WithoutCustomRules([level, &reason] { level->MissionFailed(reason); });
    return 0;
}

// Reads the stored scene time without asking for the level control, so it gives a number even when
// there is none.
int LuaMissionLevelTime(lua_State* L)
{
    lua_pushnumber(L, g_ModLua.m_fSceneTime);
    return 1;
}

// Both arguments are checked before the level is looked up, so a wrong type raises a Lua error
// even with no level. The index is passed on as given, with no shift between Lua's counting from 1
// and C++'s from 0. The text is cut to 127 bytes.
int LuaMissionSetObjectiveText(lua_State* L)
{
    const lua_Integer index = luaL_checkinteger(L, 1);
    char text[128];
    SDL_strlcpy(text, luaL_checkstring(L, 2), sizeof(text));
    if (ZTK3LevelControl* level = LevelControl())
        level->ChangeObjectiveText(int(index), text);
    return 0;
}

int LuaMissionCompleteObjective(lua_State* L)
{
    const lua_Integer index = luaL_checkinteger(L, 1);
    // Leaving the second argument out means done: complete_objective(2) passes true, and only an
    // explicit false, as in complete_objective(2, false), passes false.
    const bool done = lua_isnoneornil(L, 2) ? true : lua_toboolean(L, 2) != 0;
    if (ZTK3LevelControl* level = LevelControl())
        level->CompleteObjective(int(index), done);
    return 0;
}

// Needs the target table on top of the stack. The pushed value moves the table to -2 and
// lua_setfield pops the value, so the table is on top again for the next call.
void SetInteger(lua_State* L, const char* name, lua_Integer value)
{
    lua_pushinteger(L, value);
    lua_setfield(L, -2, name);
}

int LuaRatingLive(lua_State* L)
{
    const ZTK3LevelControl* level = LevelControl();
    if (!level) {
        lua_pushnil(L);
        return 1;
    }
    char name[64];
    bool suitLost = false;
    // name and suitLost count only when this returns true. Otherwise the rating is "N/A" and both
    // flags below are false, as the test of named comes first and keeps name from being compared.
    const bool named = DebugUiMissionRating(name, sizeof(name), &suitLost);
    SDebugUiRatingReason reasons[kDebugUiRatingReasons];
    const int reasonCount = DebugUiRatingReasons(reasons, kDebugUiRatingReasons);
    // The 20 is a size hint for the named fields: three for the rating, sixteen counts and the
    // list of reasons. Adjust it when adding a field.
    lua_createtable(L, 0, 20);
    lua_pushstring(L, named ? name : "N/A");
    lua_setfield(L, -2, "rating");
    lua_pushboolean(L, named && suitLost);
    lua_setfield(L, -2, "suit_lost");
    // The matching name is not enough: a single reason in the list makes this false.
    lua_pushboolean(L, named && reasonCount == 0 && SDL_strcasecmp(name, "HUSHED VANISHER") == 0);
    lua_setfield(L, -2, "hushed_vanisher");
    // The live statistics of the level.
    sStatStruct stats;
    PortLiveRatingStats(*level, &stats);
    SetInteger(L, "witnesses", stats.witnesses);
    SetInteger(L, "bodies_found", stats.bodies_found);
    SetInteger(L, "target_bodies_found", stats.target_bodies_found);
    SetInteger(L, "sedated_bodies_found", stats.sedated_bodies_found);
    SetInteger(L, "caught_on_tape", stats.caught_on_tape);
    SetInteger(L, "cover_blown", stats.cover_blown);
    SetInteger(L, "alarms", stats.alarms);
    SetInteger(L, "innocents_killed", stats.innocents_killed);
    SetInteger(L, "enemies_killed", stats.enemies_killed);
    // The Lua key differs from the struct's field name here, and scripts depend on the key.
    SetInteger(L, "police_killed", stats.policemen_killed);
    SetInteger(L, "targets_killed", stats.targets_killed);
    SetInteger(L, "accident_kills", stats.accident_kills);
    SetInteger(L, "fiberwire_kills", stats.fiberwire_kills);
    SetInteger(L, "shots_fired", stats.shots_fired);
    SetInteger(L, "disguises_used", stats.disguises_used);
    SetInteger(L, "notoriety", stats.notoriety);
    // The list sits above the result table, and each entry above the list while it is filled.
    // lua_rawseti pops the entry and the lua_setfield after the loop pops the list. Lua arrays
    // start at 1, so reasons[0] is stored at index 1. With no reasons the script gets an empty
    // table, not nil.
    lua_createtable(L, reasonCount, 0);
    for (int i = 0; i < reasonCount; ++i) {
        lua_createtable(L, 0, 2);
        lua_pushstring(L, reasons[i].m_szName);
        lua_setfield(L, -2, "name");
        SetInteger(L, "count", reasons[i].m_iCount);
        lua_rawseti(L, -2, i + 1);
    }
    lua_setfield(L, -2, "reasons");
    return 1;
}

// Returns two booleans. The second is tied to the first, so with "show" off and "details" on the
// script gets false, false.
int LuaRatingDisplay(lua_State* L)
{
    const bool show = BuiltinModOption("kelvane.rating", "show");
    lua_pushboolean(L, show);
    lua_pushboolean(L, show && BuiltinModOption("kelvane.rating", "details"));
    return 2;
}

int LuaLevelActive(lua_State* L)
{
    const SModLevelDef* level = ModManagerActiveCustomLevel();
    if (level)
        lua_pushstring(L, level->m_szId);
    else
        lua_pushnil(L);
    return 1;
}

int LuaLevelInfo(lua_State* L)
{
    const SModLevelDef* level = ModManagerActiveCustomLevel();
    if (!level) {
        lua_pushnil(L);
        return 1;
    }
    // lua_pushstring copies the text, so the table stays valid after the active level changes. A
    // new field needs a new pair below and a larger size hint.
    lua_createtable(L, 0, 6);
    const char* const fields[][2] = {{"id", level->m_szId},           {"mission", level->m_szMission},
                                     {"title", level->m_szTitle},     {"base_scene", level->m_szBaseScene},
                                     {"briefing", level->m_szBriefing}, {"mod_id", level->m_szModId}};
    for (const auto& field : fields) {
        lua_pushstring(L, field[1]);
        lua_setfield(L, -2, field[0]);
    }
    return 1;
}

int LuaLevelLoadJson(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    uint32_t size = 0;
    // The size is asked for first, so an oversized file is refused without being loaded. A file of
    // exactly 1,048,576 bytes is still accepted.
    if (!ModVfsSize(path, &size) || size > kMaxJsonBytes) {
        lua_pushnil(L);
        return 1;
    }
    size_t length = 0;
    uint8_t* text = ModVfsReadFile(path, &length);
    // The limit is tested again on the length actually read, because the size came from a separate
    // call. A failed read leaves text null and skips the parser.
    SModJson* root = text && length <= kMaxJsonBytes ? ModJsonParse(reinterpret_cast<const char*>(text), length) : nullptr;
    // Freed before the result is tested, so a failed parse releases it too. The tree is used after
    // this, so it must not point into the text.
    SDL_free(text);
    if (!root) {
        lua_pushnil(L);
        return 1;
    }
    // Must leave exactly one value on the stack, the one returned. The tree is released only after
    // it has been converted.
    PushJsonToLua(L, root);
    ModJsonFree(root);
    return 1;
}

// The names are what scripts call. The null pair ends the list and has to stay last.
const luaL_Reg s_aMission[] = {
    {"set_custom_rules", LuaMissionSetCustomRules},
    {"complete", LuaMissionComplete},
    {"fail", LuaMissionFail},
    {"level_time", LuaMissionLevelTime},
    {"set_objective_text", LuaMissionSetObjectiveText},
    {"complete_objective", LuaMissionCompleteObjective},
    {nullptr, nullptr},
};
const luaL_Reg s_aRating[] = {{"live", LuaRatingLive}, {"display", LuaRatingDisplay}, {nullptr, nullptr}};
const luaL_Reg s_aLevel[] = {
    {"active", LuaLevelActive}, {"info", LuaLevelInfo}, {"load_json", LuaLevelLoadJson}, {nullptr, nullptr},
};

}  // namespace

void ModLuaRegisterMission(lua_State* L)
{
    ModLuaAddNamespace(L, "mission", s_aMission);
    ModLuaAddNamespace(L, "rating", s_aRating);
    ModLuaAddNamespace(L, "level", s_aLevel);
}
