// The game registration: kvn.time's pause and clocks, kvn.cheats, kvn.save, kvn.movies,
// kvn.fx's highlights, kvn.mission.complete_all and kvn.scene.menu_open, with the game
// namespaces' frame begin, reset and shutdown and the engine's movie and cheat-menu hooks.
#include "host/mods/api/apigame.h"
#include "host/mods/api/apihooks.h"

#include "engine/actors/player.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/sound/dllsound.h"
#include "game/campaign/saveprofile.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/gui.h"
#include "host/gpu/highlight.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modcheats.h"
#include "host/mods/modrenderhooks.h"
#include "host/input/inputshared.h"
#include "host/mods/ui/apihud.h"
#include "host/mods/ui/modui.h"

#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>
#include <lua.hpp>

#include <cmath>

namespace {

// Binds Lua functions to engine globals and keeps the little state they need in g_ModLua.m_Game,
// which Game() returns. ModLuaRegisterGame installs the tables at start. After that, scripts call
// in through the luaL_Reg lists while the host calls frame begin, reset and shutdown. Highlights
// last one frame: frame begin wipes them, so a script has to ask for them again each frame. A
// mod's pause lasts until the mod ends it or a reset does. Most functions test the engine pointer
// they need and return a neutral result when it is null.
SModGameState& Game()
{
    return g_ModLua.m_Game;
}

// Null before the system interface exists, so callers test the result before they use it.
ZDllSound* SoundModule()
{
    return g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
}

// Puts the engine's pause flag back as it was when the mod paused, and the sound with it.
void EndModPause()
{
    SModGameState& game = Game();
    if (!game.m_bPausedByMod)
        return;
    // Cleared before the engine is touched, so the pause counts as over even when there is no
    // engine data left to restore.
    game.m_bPausedByMod = 0;
    if (g_pEngineData)
        g_pEngineData->m_bPaused = game.m_bSavedPause != 0;
    // Sound resumes only if the engine was running when the mod paused. If it was already paused
    // then, both the flag and the sound stay as they are.
    if (!game.m_bSavedPause) {
        if (ZDllSound* sound = SoundModule())
            sound->Pause(false, true);
    }
}

// --- kvn.time ---

int LuaTimePause(lua_State* L)
{
    SModGameState& game = Game();
    if (!lua_toboolean(L, 1)) {
        EndModPause();
        return 0;
    }
    // A second pause must not save again: it would store the mod's own pause as the state to
    // return to. Running game, pause(true) saves 0, another pause(true) stops here, and
    // pause(false) still restores 0.
    if (game.m_bPausedByMod || !g_pEngineData)
        return 0;
    game.m_bSavedPause = g_pEngineData->m_bPaused ? 1 : 0;
    g_pEngineData->m_bPaused = true;
    game.m_bPausedByMod = 1;
    if (ZDllSound* sound = SoundModule())
        sound->Pause(true, true);
    return 0;
}

int LuaTimeIsPaused(lua_State* L)
{
    lua_pushboolean(L, g_pEngineData && g_pEngineData->m_bPaused);
    return 1;
}

int LuaTimeRealDt(lua_State* L)
{
    float dt = g_pSysInterface ? g_pSysInterface->m_fRealTimeDelta : 0.0f;
    // NaN is tested first because the clamp's comparisons are all false for NaN and would let it
    // through. A stall of 3 seconds is reported as 0.25.
    dt = std::isnan(dt) ? 0.0f : SDL_clamp(dt, 0.0f, 0.25f);
    lua_pushnumber(L, dt);
    return 1;
}

int LuaTimeNow(lua_State* L)
{
    // Counted from SDL's start, so the value goes on rising while the game is paused. The division
    // is done in double to keep fractions of a second.
    lua_pushnumber(L, double(SDL_GetTicksNS()) / 1e9);
    return 1;
}

// --- kvn.cheats ---

int LuaCheatsGet(lua_State* L)
{
    lua_createtable(L, 0, 5);
    lua_pushboolean(L, g_lGodMode != 0);
    lua_setfield(L, -2, "god_mode");
    lua_pushboolean(L, g_lInvisible != 0);
    lua_setfield(L, -2, "invisible");
    lua_pushboolean(L, g_pEngineData && g_bInfiniteAmmo);
    lua_setfield(L, -2, "infinite_ammo");
    lua_pushboolean(L, g_iInfClip != 0);
    lua_setfield(L, -2, "infinite_clip");
    lua_pushnumber(L, g_pSysInterface ? g_pSysInterface->Get_TimeMultiplier() : 1.0f);
    lua_setfield(L, -2, "time_multiplier");
    return 1;
}

// Expects the options table at index 1. An absent field leaves the switch alone, while false turns
// it off. Lua truth applies, so god_mode = 0 turns it on.
void SetSwitch(lua_State* L, const char* name, int32_t* target)
{
    lua_getfield(L, 1, name);
    if (!lua_isnil(L, -1))
        *target = lua_toboolean(L, -1) ? 1 : 0;
    lua_pop(L, 1);
}

int LuaCheatsSet(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    SetSwitch(L, "god_mode", &g_lGodMode);
    SetSwitch(L, "invisible", &g_lInvisible);
    SetSwitch(L, "infinite_clip", &g_iInfClip);
    lua_getfield(L, 1, "infinite_ammo");
    // Not done through SetSwitch, because this flag is touched only while engine data exists, just
    // as LuaCheatsGet reads it.
    if (!lua_isnil(L, -1) && g_pEngineData)
        g_bInfiniteAmmo = lua_toboolean(L, -1);
    lua_pop(L, 1);
    lua_getfield(L, 1, "time_multiplier");
    int isNumber = 0;
    // The type test keeps out numeric strings, which lua_tonumberx would convert. For any other
    // type isNumber stays 0 and the multiplier is left unchanged.
    const lua_Number multiplier = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumberx(L, -1, &isNumber) : 0.0;
    lua_pop(L, 1);
    // Only the pending value is written here. 50 is stored as 10 and 0 as 0.2, so a script can't
    // stop time this way; infinities and NaN are ignored.
    if (isNumber && std::isfinite(multiplier) && g_pSysInterface)
        g_pSysInterface->m_fPendingTimeMultiplier = float(SDL_clamp(multiplier, 0.2, 10.0));
    return 0;
}

// --- kvn.save ---

int QuickSave(lua_State* L, bool load)
{
    const bool allowed = QuickSaveAllowed();
    if (allowed)
        QuickSaveRequest(load);
    lua_pushboolean(L, allowed);
    return 1;
}

int LuaSaveQuickSave(lua_State* L)
{
    return QuickSave(L, false);
}

int LuaSaveQuickLoad(lua_State* L)
{
    return QuickSave(L, true);
}

int LuaSaveCanQuickSave(lua_State* L)
{
    lua_pushboolean(L, QuickSaveAllowed());
    return 1;
}

// --- kvn.movies ---

int LuaMoviesPlaying(lua_State* L)
{
    lua_pushboolean(L, g_pSysInterface && g_pSysInterface->m_bMoviePlaying);
    return 1;
}

int LuaMoviesSkipIntros(lua_State* L)
{
    // Three states: skip_intros() or nil goes back to the setting, true skips always, false never.
    // That is why a missing argument is told apart from false.
    Game().m_iSkipIntros = lua_isnoneornil(L, 1) ? kModIntrosFollowSetting
                                                 : (lua_toboolean(L, 1) ? kModIntrosAlwaysSkip : kModIntrosNeverSkip);
    return 0;
}

int LuaMoviesSkip(lua_State* L)
{
    // A request is taken only while a movie is being started. Outside that moment nothing is
    // stored, so a stray call can't skip a later movie, and the script gets false.
    const bool inside = Game().m_bInMovieStart != 0;
    if (inside)
        Game().m_bSkipRequested = 1;
    lua_pushboolean(L, inside);
    return 1;
}

// --- kvn.fx (highlights) ---

bool FieldBool(lua_State* L, int table, const char* name)
{
    // The options argument may be missing altogether; every option then reads as false.
    if (!lua_istable(L, table))
        return false;
    lua_getfield(L, table, name);
    const bool value = lua_toboolean(L, -1);
    lua_pop(L, 1);
    return value;
}

int LuaFxHighlight(lua_State* L)
{
    ZGEOM* geom = CheckGeomArg(L, 1);
    // The colour defaults to white and keeps its low 24 bits: 0x12FF8800 becomes 0xFF8800. It is
    // read before the object is tested, so a wrong type raises an error even when the object is
    // gone.
    const uint32_t colour = uint32_t(luaL_optinteger(L, 2, 0xFFFFFF)) & 0xFFFFFFu;
    if (!geom) {
        lua_pushboolean(L, 0);
        return 1;
    }
    HighlightAdd(geom->m_pBaseGeom, colour, FieldBool(L, 3, "through_walls"), FieldBool(L, 3, "outline_only"),
                 FieldBool(L, 3, "fill"));
    lua_pushboolean(L, 1);
    return 1;
}

// A finite number field, or `fallback` when it is absent or not a finite number.
float FieldNumber(lua_State* L, int table, const char* name, float fallback, bool* given = nullptr)
{
    lua_getfield(L, table, name);
    int isNumber = 0;
    const lua_Number value = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumberx(L, -1, &isNumber) : 0.0;
    lua_pop(L, 1);
    const bool ok = isNumber && std::isfinite(value);
    if (given)
        *given = ok;
    return ok ? float(value) : fallback;
}

// Fields behave in two ways. Pulse, saturation, fill and occluder change only when given, but dim
// and vignette are set on every call, so leaving them out puts them back to 0.
int LuaFxSetHighlightStyle(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    bool given = false;
    const float pulse = FieldNumber(L, 1, "pulse", 0.0f, &given);
    if (given)
        HighlightSetPulse(SDL_clamp(pulse, 0.0f, 1.0f));
    HighlightSetDim(SDL_clamp(FieldNumber(L, 1, "dim", 0.0f), 0.0f, 1.0f),
                    SDL_clamp(FieldNumber(L, 1, "vignette", 0.0f), 0.0f, 1.0f));
    const float saturation = FieldNumber(L, 1, "saturation", 0.0f, &given);
    if (given)
        HighlightSetSaturation(saturation);
    const float fill = FieldNumber(L, 1, "fill", 0.0f, &given);
    if (given)
        HighlightSetFill(fill);
    lua_getfield(L, 1, "occluder");
    // A number that resolves to no object clears the occluder, so 0.5 clears it. A missing field
    // or another type keeps the current one.
    if (lua_type(L, -1) == LUA_TNUMBER) {
        ZGEOM* occluder = lua_isinteger(L, -1) ? ModRefToGeom(lua_tointeger(L, -1)) : nullptr;
        HighlightSetOccluder(occluder ? occluder->m_pBaseGeom : nullptr);
    }
    lua_pop(L, 1);
    return 0;
}

// --- kvn.mission, kvn.scene ---

ZTK3LevelControl* LevelControl()
{
    // The cast gives null for a null pointer as well as for game data of another kind, so one test
    // covers both.
    const auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->GetLevelControl() : nullptr;
}

int LuaMissionCompleteAll(lua_State* L)
{
    ZTK3LevelControl* level = LevelControl();
    if (!level) {
        lua_pushboolean(L, 0);
        return 1;
    }
    for (int i = 1; i <= 8; ++i) {
        // Objective numbers run from 1 to 8. Gaps and objectives already completed are passed
        // over, so none is completed twice.
        if (level->ObjectiveExists(i, false) && !level->IsObjectiveCompleted(i))
            level->CompleteObjective(i, true);
    }
    // Called once after the loop, even if no objective was still open.
    level->MissionCompleted2();
    lua_pushboolean(L, 1);
    return 1;
}

int LuaSceneMenuOpen(lua_State* L)
{
    // The GUI instance is asked for only while game data exists; without it the menu counts as
    // closed.
    const ZGui* gui = g_pGameData ? ZGui::Instance() : nullptr;
    lua_pushboolean(L, gui && !gui->MenusClosed());
    return 1;
}

const luaL_Reg s_aTime[] = {
    {"pause", LuaTimePause}, {"is_paused", LuaTimeIsPaused}, {"real_dt", LuaTimeRealDt}, {"now", LuaTimeNow},
    {nullptr, nullptr},
};
const luaL_Reg s_aCheats[] = {{"get", LuaCheatsGet}, {"set", LuaCheatsSet}, {nullptr, nullptr}};
const luaL_Reg s_aSave[] = {
    {"quick_save", LuaSaveQuickSave}, {"quick_load", LuaSaveQuickLoad}, {"can_quick_save", LuaSaveCanQuickSave},
    {nullptr, nullptr},
};
const luaL_Reg s_aMovies[] = {
    {"playing", LuaMoviesPlaying}, {"skip_intros", LuaMoviesSkipIntros}, {"skip", LuaMoviesSkip}, {nullptr, nullptr},
};
const luaL_Reg s_aFx[] = {
    {"highlight", LuaFxHighlight}, {"set_highlight_style", LuaFxSetHighlightStyle}, {nullptr, nullptr},
};
const luaL_Reg s_aMission[] = {{"complete_all", LuaMissionCompleteAll}, {nullptr, nullptr}};
const luaL_Reg s_aScene[] = {{"menu_open", LuaSceneMenuOpen}, {nullptr, nullptr}};

// Leaves pulse and occluder alone; the frame begin sets those two itself.
void HighlightStyleReset()
{
    HighlightClear();
    HighlightSetDim(0.0f, 0.0f);
    HighlightSetSaturation(1.0f);
    HighlightSetFill(1.0f);
}

}  // namespace

void ModLuaRegisterGame(lua_State* L)
{
    ModLuaRegisterInput(L);
    ModLuaAddNamespace(L, "time", s_aTime);
    ModLuaAddNamespace(L, "cheats", s_aCheats);
    ModLuaAddNamespace(L, "save", s_aSave);
    ModLuaAddNamespace(L, "movies", s_aMovies);
    ModLuaAddNamespace(L, "fx", s_aFx);
    ModLuaRegisterGameHud(L);
    ModLuaAddNamespace(L, "mission", s_aMission);
    ModLuaAddNamespace(L, "scene", s_aScene);
    ModLuaRegisterUiGame(L);
}

// Has to run before the mods' frame code, since it wipes what they asked for in the last frame.
void ModLuaGameFrameBegin()
{
    ModLuaEquipmentFrameBegin();
    HighlightStyleReset();
    HighlightSetOccluder(nullptr);
    HighlightSetPulse(1.0f);
    ModLuaInputFrameBegin();
}

void ModLuaGameReset()
{
    ModLuaEquipmentReset();
    EndModPause();
    Game().m_bMoveCamera = 0;
    // Bounded by the array size as well as the count. Each environment returns to normal speed and
    // look before ModLuaUpdateScales runs, so that call works from the neutral values.
    for (int i = 0; i < g_ModLua.m_iEnvCount && i < kModLuaMaxEnvs; ++i) {
        g_ModLua.m_aEnvs[i].m_fTimeScale = 1.0f;
        g_ModLua.m_aEnvs[i].m_bTimeScaleFlag = 1;
        g_ModLua.m_aEnvs[i].m_fLookScale = 1.0f;
    }
    ModLuaUpdateScales();
    InputSetLookScale(1.0f);
    ModLuaHudGameReset();
}

// Ends a pause through the reset first. The tabs are released with the Lua state, so call this
// while that state is still open.
void ModLuaGameShutdown()
{
    ModLuaGameReset();
    HighlightStyleReset();
    ModLuaUiTabsRelease(g_ModLua.m_pState);
}

void PortModCheatMenuRequested()
{
    // The engine may ask when no Lua state exists; the request is then dropped.
    if (g_ModLua.m_pState)
        FireEvent("cheat_menu", 0);
}
