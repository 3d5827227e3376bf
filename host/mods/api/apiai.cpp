// kvn.ai (teleports, scripted patrols, the enforcer, ally and suspicion tags), kvn.dialogue.say
// and kvn.physics.ragdoll, with the frame steps that walk the patrols and turn the tags into
// behaviour, and their scene-unload clears.
#include "host/mods/api/apiworld.h"

#include "engine/actors/player.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "game/actors/tk3actor.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modvfs.h"
#include "host/sound/modsound.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <cmath>

namespace {

SModAiState& Ai()
{
    return g_ModLua.m_Ai;
}

// The live game actor of a ref (the player excluded), else null.
ZTK3Actor* LiveActor(int64_t ref)
{
    ZGEOM* geom = ModRefToGeom(ref);
    // A dead actor still passes here, so the frame steps test IsDead themselves.
    if (!geom || !geom->m_pBaseGeom || !geom->IsA<ZTK3Actor>() || geom == ModScenePlayer())
        return nullptr;
    return static_cast<ZTK3Actor*>(geom);
}

void PushBool(lua_State* L, bool value)
{
    lua_pushboolean(L, value);
}

// --- kvn.ai ---

int LuaAiTeleport(lua_State* L)
{
    ZGEOM* geom = CheckGeomArg(L, 1);
    const float p[3] = {ModCheckFiniteFloat(L, 2), ModCheckFiniteFloat(L, 3), ModCheckFiniteFloat(L, 4)};
    // Any geom with a base geom can be moved, not just actors. The coordinates have been checked
    // by now, so a bad one raises before anything moves.
    const bool moved = geom && geom->m_pBaseGeom;
    if (moved)
        MoveGeomWorldPos(geom, p);
    PushBool(L, moved);
    return 1;
}

// A finite number field of the table at the stack top, else `fallback` (a non-finite number
// raises the argument error of `arg`).
float PointField(lua_State* L, int arg, const char* name, float fallback)
{
    lua_getfield(L, -1, name);
    float value = fallback;
    // The strict type test makes a numeric string such as "5" take the fallback, where
    // lua_tonumber alone would convert it.
    if (lua_type(L, -1) == LUA_TNUMBER) {
        const lua_Number n = lua_tonumber(L, -1);
        // A double such as 1e300 is finite but too large for a float, hence the second test.
        if (!std::isfinite(n) || !std::isfinite(float(n)))
            luaL_argerror(L, arg, "finite number expected");
        value = float(n);
    }
    lua_pop(L, 1);
    return value;
}

// Builds the whole patrol in a local and copies it into a slot at the end, so an error while
// reading points leaves a running patrol as it was. Returns false when all slots are busy or fewer
// than two points were given.
int LuaAiSetPatrol(lua_State* L)
{
    long long ref = 0;
    CheckGeomArg(L, 1, &ref);
    luaL_checktype(L, 2, LUA_TTABLE);
    const float speed = ModOptFiniteFloat(L, 3, 140.0f);
    SModPatrol patrol{};
    patrol.m_lRef = ref;
    patrol.m_fSpeed = speed;
    // The raw length: a __len of the mod's would let this loop run on without the instruction budget.
    const lua_Integer length = lua_Integer(lua_rawlen(L, 2));
    for (lua_Integer i = 1; i <= length && patrol.m_iCount < kModPatrolPoints; ++i) {
        // Entries that are not tables are skipped without leaving a gap: a table, a number and a
        // table give two points.
        if (lua_rawgeti(L, 2, i) == LUA_TTABLE) {
            float* point = patrol.m_afPoints[patrol.m_iCount];
            point[0] = PointField(L, 2, "x", 0.0f);
            point[1] = PointField(L, 2, "y", 0.0f);
            point[2] = PointField(L, 2, "z", 0.0f);
            patrol.m_afWait[patrol.m_iCount] = PointField(L, 2, "wait", 1.5f);
            ++patrol.m_iCount;
        }
        lua_pop(L, 1);
    }
    // With fewer than two points the patrol is stored inactive, which also stops the one the ref
    // was walking.
    patrol.m_bActive = patrol.m_iCount >= 2;
    SModPatrol* slot = nullptr;
    // An active patrol of the same ref is replaced first, so one actor is not walked by two slots.
    for (SModPatrol& p : Ai().m_aPatrols) {
        if (p.m_bActive && p.m_lRef == ref) {
            slot = &p;
            break;
        }
    }
    for (int i = 0; !slot && i < kModPatrols; ++i) {
        if (!Ai().m_aPatrols[i].m_bActive)
            slot = &Ai().m_aPatrols[i];
    }
    if (!slot) {
        PushBool(L, false);
        return 1;
    }
    *slot = patrol;
    PushBool(L, patrol.m_bActive);
    return 1;
}

int LuaAiClearPatrol(lua_State* L)
{
    long long ref = 0;
    CheckGeomArg(L, 1, &ref);
    for (SModPatrol& p : Ai().m_aPatrols) {
        if (p.m_lRef == ref)
            p = SModPatrol{};
    }
    return 0;
}

// Takes the ref of argument 1 and drops the geom pointer, since tags are keyed by ref.
long long RefArg(lua_State* L)
{
    long long ref = 0;
    CheckGeomArg(L, 1, &ref);
    return ref;
}

int LuaAiSetEnforcer(lua_State* L)
{
    const long long ref = RefArg(L);
    const bool on = lua_toboolean(L, 2);
    // `on` doubles as the allocate flag: switching the role off for an untagged ref takes no slot.
    // With all slots taken, nothing is changed.
    if (SModAiTag* tag = FindOrAllocAiTag(ref, on))
        tag->m_bEnforcer = on;
    return 0;
}

int LuaAiIsEnforcer(lua_State* L)
{
    const SModAiTag* tag = FindOrAllocAiTag(RefArg(L), false);
    PushBool(L, tag && tag->m_bEnforcer);
    return 1;
}

int LuaAiMakeAlly(lua_State* L)
{
    const long long ref = RefArg(L);
    const bool on = lua_toboolean(L, 2);
    if (SModAiTag* tag = FindOrAllocAiTag(ref, on)) {
        tag->m_bAlly = on;
        // Becoming an ally ends the enforcer role; the suspicion value is kept.
        if (on)
            tag->m_bEnforcer = 0;
    }
    return 0;
}

int LuaAiIsAlly(lua_State* L)
{
    const SModAiTag* tag = FindOrAllocAiTag(RefArg(L), false);
    PushBool(L, tag && tag->m_bAlly);
    return 1;
}

int LuaAiSetSuspicion(lua_State* L)
{
    const long long ref = RefArg(L);
    const double value = ModCheckFinite(L, 2);
    // Allocates even for a value of 0. Values outside 0 to 1 are clamped, so 1.7 is stored as 1.
    if (SModAiTag* tag = FindOrAllocAiTag(ref, true))
        tag->m_fSuspicion = float(SDL_clamp(value, 0.0, 1.0));
    return 0;
}

int LuaAiGetSuspicion(lua_State* L)
{
    const SModAiTag* tag = FindOrAllocAiTag(RefArg(L), false);
    lua_pushnumber(L, tag ? tag->m_fSuspicion : 0.0f);
    return 1;
}

int LuaAiGetForward(lua_State* L)
{
    ZGEOM* geom = CheckGeomArg(L, 1);
    if (!geom || !geom->m_pBaseGeom) {
        lua_pushnil(L);
        return 1;
    }
    // The z axis goes in and GetRootVect writes its result over the same array.
    float axis[3] = {0.0f, 0.0f, 1.0f};
    geom->m_pBaseGeom->GetRootVect(axis);
    lua_pushnumber(L, axis[0]);
    lua_pushnumber(L, axis[1]);
    lua_pushnumber(L, axis[2]);
    return 3;
}

// --- kvn.dialogue ---

int LuaDialogueSay(lua_State* L)
{
    const char* speaker = luaL_checkstring(L, 1);
    const char* text = luaL_checkstring(L, 2);
    const char* sound = luaL_optstring(L, 3, "");
    const double seconds = ModOptFinite(L, 4, 4.5);
    // There is one line at a time; a new call overwrites the one still showing.
    SModDialogueLine& line = Ai().m_Dialogue;
    SDL_strlcpy(line.m_szSpeaker, speaker, sizeof(line.m_szSpeaker));
    SDL_strlcpy(line.m_szText, text, sizeof(line.m_szText));
    // Durations of 0.2 or less become 3, so 0.1 gives 3 while 0.5 stays 0.5. The upper cap keeps
    // the double inside float range.
    line.m_fTime = seconds > 0.2 ? float(SDL_min(seconds, 3.0e38)) : 3.0f;
    if (sound[0]) {
        size_t size = 0;
        // The buffer is owned here and freed after the play call. If the file cannot be read, the
        // text still shows, without sound.
        if (uint8_t* wav = ModVfsReadFile(sound, &size)) {
            SoundModPlayWav(wav, size, 0.9f, false, nullptr);
            SDL_free(wav);
        }
    }
    return 0;
}

// --- kvn.physics ---

int LuaPhysicsRagdoll(lua_State* L)
{
    ZGEOM* geom = CheckGeomArg(L, 1);
    const float direction[3] = {ModOptFiniteFloat(L, 2, 0.0f), ModOptFiniteFloat(L, 3, 1.0f),
                                ModOptFiniteFloat(L, 4, 0.0f)};
    const float force = ModOptFiniteFloat(L, 5, 25.0f);
    // The same conditions as LiveActor, applied to the geom already resolved. The type test must
    // hold before the cast below.
    if (!geom || !geom->m_pBaseGeom || !geom->IsA<ZTK3Actor>() || geom == ModScenePlayer()) {
        PushBool(L, false);
        return 1;
    }
    auto* actor = static_cast<ZTK3Actor*>(geom);
    float at[3] = {0.0f, 0.0f, 0.0f};
    actor->GetRootPoint(at);
    ZGEOM* player = ModScenePlayer();
    // The last argument is the player's ref, or 0 when the scene has no player.
    actor->DieByForce(at, direction, force, player ? player->GetRef() : 0);
    PushBool(L, true);
    return 1;
}

const luaL_Reg s_aAi[] = {
    {"teleport", LuaAiTeleport},         {"set_patrol", LuaAiSetPatrol},     {"clear_patrol", LuaAiClearPatrol},
    {"set_enforcer", LuaAiSetEnforcer},  {"is_enforcer", LuaAiIsEnforcer},   {"make_ally", LuaAiMakeAlly},
    {"is_ally", LuaAiIsAlly},            {"set_suspicion", LuaAiSetSuspicion}, {"get_suspicion", LuaAiGetSuspicion},
    {"get_forward", LuaAiGetForward},    {nullptr, nullptr},
};
const luaL_Reg s_aDialogue[] = {{"say", LuaDialogueSay}, {nullptr, nullptr}};
const luaL_Reg s_aPhysics[] = {{"ragdoll", LuaPhysicsRagdoll}, {nullptr, nullptr}};

}  // namespace

// One pass looks for the ref and remembers the first free slot. The scan must not stop at that
// slot, as the match may come later: with slot 0 free and ref 7 in slot 1, asking for 7 gives slot
// 1. Null means not found without `allocate`, or a full table.
SModAiTag* FindOrAllocAiTag(int64_t ref, bool allocate)
{
    SModAiTag* free = nullptr;
    for (SModAiTag& tag : Ai().m_aTags) {
        if (tag.m_bUsed && tag.m_lRef == ref)
            return &tag;
        if (!tag.m_bUsed && !free)
            free = &tag;
    }
    if (!allocate || !free)
        return nullptr;
    *free = SModAiTag{};
    free->m_bUsed = 1;
    free->m_lRef = ref;
    return free;
}

void ModLuaRegisterAi(lua_State* L)
{
    ModLuaAddNamespace(L, "ai", s_aAi);
    ModLuaAddNamespace(L, "dialogue", s_aDialogue);
    ModLuaAddNamespace(L, "physics", s_aPhysics);
}

// Drives each tagged actor relative to the player: allies follow, enforcers gain or lose
// suspicion. It does nothing while the player is absent or dead, so suspicion then stands still.
void ModLuaAiStep(float dt)
{
    ZGEOM* player = ModScenePlayer();
    // A non-finite dt would spread into positions and suspicion and stay there.
    if (!player || !player->m_pBaseGeom || static_cast<ZPlayer*>(player)->IsDead() || !std::isfinite(dt))
        return;
    float target[3] = {0.0f, 0.0f, 0.0f};
    player->GetRootPoint(target);
    for (SModAiTag& tag : Ai().m_aTags) {
        if (!tag.m_bUsed)
            continue;
        ZTK3Actor* actor = LiveActor(tag.m_lRef);
        if (!actor) {
            // The ref no longer leads to an actor, so the slot is given back for other refs.
            tag = SModAiTag{};
            continue;
        }
        // A dead actor keeps its tag, so the queries still answer for it.
        if (actor->IsDead())
            continue;
        float at[3] = {0.0f, 0.0f, 0.0f};
        actor->GetRootPoint(at);
        // Distance is measured on the ground plane; height plays no part in it.
        const float dx = target[0] - at[0];
        const float dz = target[2] - at[2];
        const float range = std::sqrt(dx * dx + dz * dz);
        // The lower bound also keeps the divisions by range away from zero.
        if (tag.m_bAlly && range > 165.0f && range < 2400.0f) {
            // Approaches at 195 per unit of dt but stops 140 short of the player. From 200 with dt
            // 0.1 the step is min(60, 19.5) = 19.5, and the ally halts once it is within 165. With
            // dt 1 the step is 60, which ends exactly at 140.
            const float step = SDL_min(range - 140.0f, dt * 195.0f);
            // Height closes by a share of 4 * dt, 20% at dt 0.05, capped at 1 so that a long frame
            // does not overshoot.
            const float to[3] = {at[0] + dx / range * step, at[1] + (target[1] - at[1]) * SDL_min(4.0f * dt, 1.0f),
                                 at[2] + dz / range * step};
            MoveGeomWorldPos(actor, to);
            continue;
        }
        if (!tag.m_bEnforcer)
            continue;
        // Suspicion decays unless the test below finds the player near and in front. At these
        // rates it falls from 1 to 0 in 4 units of dt and rises from 0 to 1 in about 2.4.
        float rate = -0.25f;
        if (range > 10.0f && range < 850.0f) {
            float axis[3] = {0.0f, 0.0f, 1.0f};
            actor->m_pBaseGeom->GetRootVect(axis);
            // Dividing by range turns the dot product into a cosine for a level unit axis; 0.55 is
            // a half angle of about 57 degrees. Ranges of 10 or less are excluded above, so the
            // divisor is not zero.
            if ((axis[0] * dx + axis[2] * dz) / range > 0.55f)
                rate = 0.42f;
        }
        tag.m_fSuspicion = SDL_clamp(tag.m_fSuspicion + dt * rate, 0.0f, 1.0f);
    }
}

void ModLuaPatrolsStep(float dt)
{
    if (!std::isfinite(dt))
        return;
    for (SModPatrol& patrol : Ai().m_aPatrols) {
        if (!patrol.m_bActive || patrol.m_iCount < 2)
            continue;
        ZTK3Actor* actor = LiveActor(patrol.m_lRef);
        if (!actor || actor->IsDead()) {
            // Just the flag is dropped, which is enough for set_patrol to reuse the slot.
            patrol.m_bActive = 0;
            continue;
        }
        // The actor stands still for the whole frame in which the timer runs out, and walks again
        // on the next.
        if (patrol.m_fTimer > 0.0f) {
            patrol.m_fTimer -= dt;
            continue;
        }
        // Must come before the index is used on the point arrays.
        if (patrol.m_iIndex < 0 || patrol.m_iIndex >= patrol.m_iCount)
            patrol.m_iIndex = 0;
        const float* point = patrol.m_afPoints[patrol.m_iIndex];
        float at[3] = {0.0f, 0.0f, 0.0f};
        actor->GetRootPoint(at);
        const float dx = point[0] - at[0];
        const float dz = point[2] - at[2];
        const float range = std::sqrt(dx * dx + dz * dz);
        // Arrival counts from 25 away. Leaving here also keeps a zero range from the divisions
        // below.
        if (range < 25.0f) {
            // The wait belongs to the point just reached, so it is read before the index moves on.
            // With three points the index runs 0, 1, 2, 0.
            patrol.m_fTimer = patrol.m_afWait[patrol.m_iIndex];
            patrol.m_iIndex = (patrol.m_iIndex + 1) % patrol.m_iCount;
            continue;
        }
        // Capped at the remaining range so the actor does not pass the point: at speed 140 and dt
        // 0.1 it moves 14.
        const float step = SDL_min(range, dt * patrol.m_fSpeed);
        const float to[3] = {at[0] + dx / range * step, at[1] + (point[1] - at[1]) * SDL_min(4.0f * dt, 1.0f),
                             at[2] + dz / range * step};
        MoveGeomWorldPos(actor, to);
    }
}

void ModLuaPatrolsClear()
{
    // All-zero bytes mean an inactive patrol, so wiping the array frees every slot.
    SDL_memset(Ai().m_aPatrols, 0, sizeof(Ai().m_aPatrols));
}

void ModLuaAiTagsClear()
{
    SDL_memset(Ai().m_aTags, 0, sizeof(Ai().m_aTags));
}
