// kvn.difficulty: the current difficulty's values as the game reads them, and the mods'
// overrides of them (kept in the runtime record, written into every record the game reads).
#include "engine/scene/gamedata.h"
#include "game/campaign/tk3gamedata.h"
#include "host/mods/api/apimission.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/moddifficulty.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace {

// Pushes exactly one value, read from the record at the key's offset. Numbers and integers are
// copied out as four bytes, which needs no aligned or typed pointer into the record; a boolean is
// a single byte.
void PushKeyValue(lua_State* L, const SModDifficultyKey& key, const uint8_t* record)
{
    const uint8_t* at = record + key.m_nOffset;
    switch (key.m_eKind) {
    case EModDifficultyKind::kNumber: {
        float value;
        SDL_memcpy(&value, at, 4);
        lua_pushnumber(L, value);
        break;
    }
    case EModDifficultyKind::kInteger: {
        int32_t value;
        SDL_memcpy(&value, at, 4);
        lua_pushinteger(L, value);
        break;
    }
    case EModDifficultyKind::kBoolean:
        lua_pushboolean(L, *at != 0);
        break;
    }
}

int LuaDifficultyGet(lua_State* L)
{
    // The cast also gives null when there is no game data at all, and Lua then gets nil.
    const auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (!game) {
        lua_pushnil(L);
        return 1;
    }
    // A copy of the settings, so changing the returned table does not touch the game.
    const sDifficultySettings settings = game->GetDifficultySettings();
    // One field more than there are keys, for "level".
    lua_createtable(L, 0, kModDifficultyKeys + 1);
    lua_pushinteger(L, game->GetDifficulty());
    lua_setfield(L, -2, "level");
    for (int i = 0; i < kModDifficultyKeys; ++i) {
        const SModDifficultyKey& key = *ModDifficultyKey(i);
        PushKeyValue(L, key, reinterpret_cast<const uint8_t*>(&settings));
        lua_setfield(L, -2, key.m_pName);
    }
    return 1;
}

// Whether the value on the stack top is usable for the key; writes it into the record.
bool TakeValue(lua_State* L, const SModDifficultyKey& key, uint8_t* record)
{
    uint8_t* at = record + key.m_nOffset;
    // Booleans are strict: 1 or "true" is refused.
    if (key.m_eKind == EModDifficultyKind::kBoolean) {
        if (!lua_isboolean(L, -1))
            return false;
        *at = lua_toboolean(L, -1) ? 1 : 0;
        return true;
    }
    int isNumber = 0;
    // A key missing from the table arrives as nil and fails here, as do NaN and infinity. Numeric
    // strings pass.
    const lua_Number number = lua_tonumberx(L, -1, &isNumber);
    if (!isNumber || !std::isfinite(number))
        return false;
    if (key.m_eKind == EModDifficultyKind::kInteger) {
        // Rounds down, so 2.7 gives 2 and -2.7 gives -3. Results outside int32 are pinned to its
        // ends before the cast, which would be undefined for them: 3e9 becomes INT32_MAX.
        const double floored = std::floor(number);
        const int32_t value = floored <= -2147483648.0 ? INT32_MIN
                              : floored >= 2147483647.0 ? INT32_MAX
                                                        : int32_t(floored);
        SDL_memcpy(at, &value, 4);
    } else {
        // A double beyond a float's range would reach the record as an infinity.
        if (std::fabs(number) > double(FLT_MAX))
            return false;
        const float value = float(number);
        SDL_memcpy(at, &value, 4);
    }
    return true;
}

// Merges the table into the standing overrides. The loop runs over the known keys, so other names
// in the table are ignored.
int LuaDifficultySet(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    SDifficultyOverride& override = g_ModLua.m_Difficulty;
    auto* record = reinterpret_cast<uint8_t*>(&override.m_Values);
    for (int i = 0; i < kModDifficultyKeys; ++i) {
        const SModDifficultyKey& key = *ModDifficultyKey(i);
        lua_pushstring(L, key.m_pName);
        // The raw read keeps an __index metamethod of the table from running.
        lua_rawget(L, 1);
        // A refused or missing value leaves that key's earlier override alone. Setting one key now
        // and another in a later call keeps both.
        if (TakeValue(L, key, record))
            override.m_abSet[i] = 1;
        lua_pop(L, 1);
    }
    override.m_bActive = 1;
    return 0;
}

int LuaDifficultyReset(lua_State*)
{
    // Clears the values, the per-key marks and the active flag in one go.
    SDL_zero(g_ModLua.m_Difficulty);
    return 0;
}

const luaL_Reg s_aDifficulty[] = {
    {"get", LuaDifficultyGet}, {"set", LuaDifficultySet}, {"reset", LuaDifficultyReset}, {nullptr, nullptr},
};

}  // namespace

void ModLuaRegisterDifficulty(lua_State* L)
{
    ModLuaAddNamespace(L, "difficulty", s_aDifficulty);
}
