// kvn.ghost and its frame steps: recording the player's path, replaying paths by linear blends of
// their samples, and drawing each ghost as an avatar figure that turns and walks with its motion.
#include "host/mods/api/apighost.h"

#include "host/mods/draw/draw3d.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luaframe.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luastate.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <cmath>

namespace {

// Keeps a fixed set of ghost slots and one recording buffer in g_ModLua.m_Sim. While recording is
// on, ModLuaGhostRecord stores the player's position at intervals; stop_record copies the samples
// to a Lua table, which play accepts back as a path. ModLuaGhostsStep then moves each used ghost
// along its path and draws it. A ghost placed with set_pose takes the same route but stands still.
// Each slot owns its path memory, and a zeroed slot is a free one.
constexpr uint32_t kDefaultTie = 3723519;   // 0x38D0FF
constexpr uint32_t kBodyColour = 0x1A1C22;
// Shortest time between two samples that is still divided by when blending.
constexpr float kShortSegment = 0.0001f;
// A step must be longer than this to turn the figure or move its legs, so tiny shifts don't make
// it twitch.
constexpr float kMinStride = 0.5f;
// A step this long or longer is taken for a jump, such as a loop's return to the start, and not
// for walking.
constexpr float kMaxStride = 400.0f;
// Walk phase per unit of ground covered: a step of 10 units adds 0.6, so the legs keep pace with
// the motion at any speed.
constexpr float kPhasePerUnit = 0.06f;

SModGhost* Ghosts()
{
    return g_ModLua.m_Sim.m_aGhosts;
}

SModGhostRecording& Recording()
{
    return g_ModLua.m_Sim.m_Recording;
}

// The slot owns its path. Zeroing it also clears the used flag and the pointer, so freeing the
// same slot again does nothing.
void FreeGhost(SModGhost& ghost)
{
    SDL_free(ghost.m_pPath);
    SDL_zero(ghost);
}

// A ghost's name as its slot holds it: cut to the 47 characters the field keeps, so a longer
// name still finds the ghost it made.
struct SGhostName {
    char m_sz[sizeof(SModGhost::m_szName)];
};

SGhostName CutGhostName(const char* name)
{
    SGhostName cut;
    SDL_strlcpy(cut.m_sz, name, sizeof(cut.m_sz));
    return cut;
}

// The ghost of that name, else the lowest free slot (named and emptied), else null.
SModGhost* TakeGhost(const char* name)
{
    const SGhostName cut = CutGhostName(name);
    SModGhost* free = nullptr;
    // All slots are searched before a free one is taken, because the name may sit behind a gap
    // left by a removed ghost.
    for (int i = 0; i < kModGhosts; ++i) {
        SModGhost& ghost = Ghosts()[i];
        if (ghost.m_bUsed && SDL_strcasecmp(ghost.m_szName, cut.m_sz) == 0)
            return &ghost;
        if (!ghost.m_bUsed && !free)
            free = &ghost;
    }
    if (!free)
        return nullptr;
    // Nothing is freed here: an unused slot has no path, since FreeGhost zeroes what it releases.
    SDL_zero(*free);
    free->m_bUsed = 1;
    SDL_strlcpy(free->m_szName, cut.m_sz, sizeof(free->m_szName));
    return free;
}

// Only nil gives the fallback. Any other type raises an error that leaves the calling function at
// once, so callers must hold no plain allocation at that point.
float NumberField(lua_State* L, int table, const char* name, float fallback)
{
    const int type = lua_getfield(L, table, name);
    float value = fallback;
    if (type != LUA_TNIL) {
        if (type != LUA_TNUMBER)
            luaL_error(L, "bad field '%s' (number expected, got %s)", name, luaL_typename(L, -1));
        const lua_Number number = lua_tonumber(L, -1);
        // Checked again as a float: 1e300 is finite as a double but becomes infinite when
        // narrowed.
        if (!std::isfinite(number) || !std::isfinite(float(number)))
            luaL_error(L, "bad field '%s' (finite number expected)", name);
        value = float(number);
    }
    lua_pop(L, 1);
    return value;
}

int LuaGhostStartRecord(lua_State* L)
{
    (void)L;
    SModGhostRecording& recording = Recording();
    // The buffer is allocated once, at full size, and reused by later recordings until
    // ModLuaGhostsFree. If that fails, recording simply stays off.
    if (!recording.m_pSamples)
        recording.m_pSamples = static_cast<SModGhostSample*>(SDL_malloc(sizeof(SModGhostSample) * kModGhostSamples));
    recording.m_iCount = 0;
    recording.m_fTime = 0.0f;
    recording.m_fSinceSample = 0.0f;
    recording.m_bRecording = recording.m_pSamples ? 1 : 0;
    return 0;
}

int LuaGhostStopRecord(lua_State* L)
{
    SModGhostRecording& recording = Recording();
    recording.m_bRecording = 0;
    // The samples stay in the buffer, so a second stop_record returns the same list again. Before
    // any recording the list is empty.
    const int count = recording.m_pSamples ? recording.m_iCount : 0;
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        const SModGhostSample& sample = recording.m_pSamples[i];
        lua_createtable(L, 0, 4);
        const float values[4] = {sample.m_fT, sample.m_fX, sample.m_fY, sample.m_fZ};
        const char* const names[4] = {"t", "x", "y", "z"};
        for (int k = 0; k < 4; ++k) {
            lua_pushnumber(L, values[k]);
            lua_setfield(L, -2, names[k]);
        }
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int LuaGhostPlay(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    const lua_Integer length = luaL_len(L, 2);
    // Limits the scratch block to the size of a full recording; frames beyond that are ignored.
    const int entries = int(SDL_clamp(length, lua_Integer(0), lua_Integer(kModGhostSamples)));
    // Reading a field may run a mod's metamethods, which can raise or change the frames and the
    // ghosts. So the frames go in one pass into a scratch block Lua owns (collected whatever
    // happens), the options are read next, and only then is the path allocated and a ghost
    // touched.
    SModGhostSample* scratch = nullptr;
    if (entries > 0)
        scratch = static_cast<SModGhostSample*>(lua_newuserdatauv(L, sizeof(SModGhostSample) * size_t(entries), 0));
    int count = 0;
    for (int i = 0; i < entries; ++i) {
        // Entries that are not tables are skipped, so count can end below entries. The default
        // time still follows the place in the list: the sixth entry without "t" gets 0.5, whatever
        // was skipped before it.
        if (lua_rawgeti(L, 2, i + 1) == LUA_TTABLE) {
            // Made an absolute index, as NumberField pushes values on the stack.
            const int entry = lua_gettop(L);
            SModGhostSample& sample = scratch[count++];
            sample.m_fT = NumberField(L, entry, "t", 0.1f * float(i));
            sample.m_fX = NumberField(L, entry, "x", 0.0f);
            sample.m_fY = NumberField(L, entry, "y", 0.0f);
            sample.m_fZ = NumberField(L, entry, "z", 0.0f);
        }
        lua_pop(L, 1);
    }
    char label[sizeof(SModGhost::m_szLabel)];
    SDL_strlcpy(label, name, sizeof(label));
    uint32_t tie = kDefaultTie;
    bool loop = true, armed = false;
    // Options are lenient, unlike frame fields: one of the wrong type keeps its default, and a
    // third argument that is no table is ignored.
    if (lua_type(L, 3) == LUA_TTABLE) {
        if (lua_getfield(L, 3, "label") == LUA_TSTRING)
            SDL_strlcpy(label, lua_tostring(L, -1), sizeof(label));
        if (lua_getfield(L, 3, "color") == LUA_TNUMBER && lua_isinteger(L, -1))
            tie = uint32_t(lua_tointeger(L, -1));
        if (lua_getfield(L, 3, "loop") == LUA_TBOOLEAN)
            loop = lua_toboolean(L, -1) != 0;
        lua_getfield(L, 3, "armed");
        armed = lua_toboolean(L, -1) != 0;
        // The four values were left on the stack, so that the label string stayed alive while it
        // was copied, and are dropped together.
        lua_pop(L, 4);
    }
    SModGhostSample* path = nullptr;
    if (count > 0) {
        path = static_cast<SModGhostSample*>(SDL_malloc(sizeof(SModGhostSample) * size_t(count)));
        if (!path)
            return luaL_error(L, "out of memory for ghost frames");
        SDL_memcpy(path, scratch, sizeof(SModGhostSample) * size_t(count));
    }
    SModGhost* ghost = TakeGhost(name);
    if (!ghost) {
        // With no slot free, no ghost owns the path yet, so it has to be released here.
        SDL_free(path);
        lua_pushboolean(L, 0);
        return 1;
    }
    SDL_strlcpy(ghost->m_szLabel, label, sizeof(ghost->m_szLabel));
    ghost->m_uTieColour = tie;
    ghost->m_bLoop = loop ? 1 : 0;
    ghost->m_bArmed = armed ? 1 : 0;
    // TakeGhost may have returned a ghost that is already playing; its old path goes before the
    // new one takes its place. For a new slot this frees null.
    SDL_free(ghost->m_pPath);
    ghost->m_pPath = path;
    ghost->m_iSamples = count;
    // Paths whose times never fall are searched from the last segment found; others from the
    // start every step.
    ghost->m_iSegment = 0;
    // One drop is enough: times 0, 0.1, 0.05 give -1. Equal neighbours still count as sorted.
    for (int i = 1; i < count; ++i) {
        if (path[i].m_fT < path[i - 1].m_fT)
            ghost->m_iSegment = -1;
    }
    ghost->m_fPlayTime = 0.0f;
    ghost->m_bPlaying = count > 0 ? 1 : 0;
    // Placed at the first sample at once, because ModGhostAdvance does nothing for a path of one
    // sample.
    if (count > 0) {
        ghost->m_fX = path[0].m_fX;
        ghost->m_fY = path[0].m_fY;
        ghost->m_fZ = path[0].m_fZ;
    }
    lua_pushboolean(L, 1);
    return 1;
}

int LuaGhostSetPose(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    // All arguments are checked before a slot is taken, so a bad one raises its error without
    // leaving a half-filled ghost behind.
    const float x = ModCheckFiniteFloat(L, 2), y = ModCheckFiniteFloat(L, 3), z = ModCheckFiniteFloat(L, 4);
    const char* label = luaL_optstring(L, 5, name);
    const lua_Integer colour = luaL_optinteger(L, 6, kDefaultTie);
    const bool armed = lua_toboolean(L, 7);
    SModGhost* ghost = TakeGhost(name);
    if (!ghost) {
        lua_pushboolean(L, 0);
        return 1;
    }
    ghost->m_fX = x;
    ghost->m_fY = y;
    ghost->m_fZ = z;
    SDL_strlcpy(ghost->m_szLabel, label, sizeof(ghost->m_szLabel));
    ghost->m_uTieColour = uint32_t(colour);
    ghost->m_bArmed = armed ? 1 : 0;
    // Stops a running path but keeps its memory, which is freed when the ghost is played again,
    // removed or cleared.
    ghost->m_bPlaying = 0;
    lua_pushboolean(L, 1);
    return 1;
}

int LuaGhostRemove(lua_State* L)
{
    const SGhostName cut = CutGhostName(luaL_checkstring(L, 1));
    for (int i = 0; i < kModGhosts; ++i) {
        SModGhost& ghost = Ghosts()[i];
        if (ghost.m_bUsed && SDL_strcasecmp(ghost.m_szName, cut.m_sz) == 0) {
            FreeGhost(ghost);
            // Names are unique, as TakeGhost reuses the slot of a matching one, so the search can
            // stop here. An unknown name is ignored.
            break;
        }
    }
    return 0;
}

const luaL_Reg s_aGhost[] = {
    {"start_record", LuaGhostStartRecord},
    {"stop_record", LuaGhostStopRecord},
    {"play", LuaGhostPlay},
    {"set_pose", LuaGhostSetPose},
    {"remove", LuaGhostRemove},
    {nullptr, nullptr},
};

}  // namespace

void ModGhostAdvance(SModGhost& ghost, float dt)
{
    if (!ghost.m_bPlaying || ghost.m_iSamples < 2)
        return;
    const SModGhostSample* path = ghost.m_pPath;
    const int count = ghost.m_iSamples;
    ghost.m_fPlayTime += dt;
    const float end = path[count - 1].m_fT;
    // With an end of 2.0, a time of 2.3 wraps to 0.3 in a loop; without one it stays at 2.0 and
    // the ghost rests on its last sample. An end of 0 or less is left out, as fmod by 0 gives NaN.
    if (end > 0.0f && ghost.m_fPlayTime >= end)
        ghost.m_fPlayTime = ghost.m_bLoop ? std::fmod(ghost.m_fPlayTime, end) : end;
    const float time = ghost.m_fPlayTime;
    // The first segment whose end is not before the play time; the one found last frame is that
    // one or an earlier one unless the time went back (a loop's wrap).
    const bool sorted = ghost.m_iSegment >= 0;
    int segment = sorted ? ghost.m_iSegment : 0;
    // Handles time going back: with sample times 0, 1, 2, 3 and segment 2 stored, a wrap to 0.3
    // finds path[2] at 2, past the time, and the search begins again at 0.
    if (segment >= count - 1 || (segment > 0 && path[segment].m_fT >= time))
        segment = 0;
    // Stops at count - 2 so that segment + 1 is always a sample. With the same times, 1.5 moves
    // from segment 0 to 1 and stops, as path[2] is at 2.
    while (segment < count - 2 && path[segment + 1].m_fT < time)
        ++segment;
    if (sorted)
        ghost.m_iSegment = segment;
    const SModGhostSample& a = path[segment];
    const SModGhostSample& b = path[segment + 1];
    const float length = b.m_fT - a.m_fT;
    // Very short segments use their first sample, which avoids dividing by nearly zero. The clamp
    // holds the ghost at the first sample while the time is before it; halfway from 1 to 2, e is
    // 0.5.
    const float e = length < kShortSegment ? 0.0f : SDL_clamp((time - a.m_fT) / length, 0.0f, 1.0f);
    ghost.m_fX = a.m_fX + (b.m_fX - a.m_fX) * e;
    ghost.m_fY = a.m_fY + (b.m_fY - a.m_fY) * e;
    ghost.m_fZ = a.m_fZ + (b.m_fZ - a.m_fZ) * e;
}

void ModGhostDraw(SModGhost& ghost)
{
    // Height is left out, so climbing alone neither turns the figure nor moves its legs.
    const float dx = ghost.m_fX - ghost.m_fPrevX, dz = ghost.m_fZ - ghost.m_fPrevZ;
    const float d = std::sqrt(dx * dx + dz * dz);
    if (d > kMinStride && d < kMaxStride) {
        // With the arguments in this order a yaw of 0 faces +z and a move along +x gives a quarter
        // turn. When the step is out of range the last yaw is kept.
        ghost.m_fYaw = std::atan2(dx, dz);
        ghost.m_fPhase += d * kPhasePerUnit;
    }
    // Stored even when the step was ignored, so a jump is passed over once and the next step is
    // measured from the new place.
    ghost.m_fPrevX = ghost.m_fX;
    ghost.m_fPrevY = ghost.m_fY;
    ghost.m_fPrevZ = ghost.m_fZ;
    ModDraw3DAvatar(ghost.m_fX, ghost.m_fY, ghost.m_fZ, ghost.m_fYaw, ghost.m_fPhase, kBodyColour, ghost.m_uTieColour,
                    ghost.m_bArmed != 0);
}

void ModLuaGhostRecord(const float* playerPosition)
{
    SModGhostRecording& recording = Recording();
    // Without a player position the clock stands still too, so that time leaves no gap in the
    // recorded path.
    if (!recording.m_bRecording || !recording.m_pSamples || !playerPosition)
        return;
    const float dt = ModLuaFrameDt();
    recording.m_fTime += dt;
    recording.m_fSinceSample += dt;
    // Samples are at least kModGhostSampleSeconds apart, and the first one comes after that delay,
    // not at the start. Once the buffer is full nothing more is stored and the earlier samples
    // stay.
    if (recording.m_fSinceSample >= kModGhostSampleSeconds && recording.m_iCount < kModGhostSamples) {
        recording.m_fSinceSample = 0.0f;
        SModGhostSample& sample = recording.m_pSamples[recording.m_iCount++];
        sample.m_fT = recording.m_fTime;
        sample.m_fX = playerPosition[0];
        sample.m_fY = playerPosition[1];
        sample.m_fZ = playerPosition[2];
    }
}

void ModLuaGhostsStep(float dt)
{
    for (int i = 0; i < kModGhosts; ++i) {
        SModGhost& ghost = Ghosts()[i];
        if (!ghost.m_bUsed)
            continue;
        // Moves before drawing, because ModGhostDraw gets heading and walk from the change since
        // the last draw. Ghosts that are not playing are still drawn where they stand.
        ModGhostAdvance(ghost, dt);
        ModGhostDraw(ghost);
    }
}

// Only stops the sampling; what was recorded can still be fetched with stop_record.
void ModLuaGhostRecordingStop()
{
    Recording().m_bRecording = 0;
}

// Covers unused slots as well, for which freeing does nothing. The recording is not touched.
void ModLuaGhostsClear()
{
    for (int i = 0; i < kModGhosts; ++i)
        FreeGhost(Ghosts()[i]);
}

void ModLuaGhostsFree()
{
    ModLuaGhostsClear();
    SDL_free(Recording().m_pSamples);
    // Clears the freed pointer along with the rest, so a later start_record allocates a new
    // buffer.
    SDL_zero(Recording());
}

void ModLuaRegisterGhost(lua_State* L)
{
    ModLuaAddNamespace(L, "ghost", s_aGhost);
}
