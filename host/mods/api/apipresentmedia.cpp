// kvn.draw3d, kvn.props, kvn.audio, kvn.input (raw keys) and kvn.models.
#include "host/mods/api/apipresent.h"

#include "engine/render/drawprimfields.h"
#include "engine/render/primhandles.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geombuffer.h"
#include "host/input/inputscript.h"
#include "host/mods/draw/draw3d.h"
#include "host/mods/draw/modprops.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modmodels.h"
#include "host/mods/modvfs.h"
#include "host/sound/modsound.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

namespace {

// Binds Lua functions to the drawing, prop, sound, keyboard and model layers;
// ModLuaRegisterPresentMedia adds one table per namespace. A typical binding reads its arguments
// from the Lua stack, calls a host function and pushes the outcome, and an argument of the wrong
// type leaves it through a Lua error. The sound bindings own the file buffer they read and free it
// before returning. The model bindings walk the engine's primitive chains and call
// ModLuaModelsChanged once the registrations have changed.
uint32_t OptColour(lua_State* L, int index, uint32_t fallback)
{
    // The mask keeps the low 24 bits, so 0xFF102030 becomes 0x102030 and -1 becomes 0xFFFFFF.
    return uint32_t(luaL_optinteger(L, index, fallback)) & 0xFFFFFFu;
}

float Num(lua_State* L, int index)
{
    // A missing argument raises instead of reading as zero; a numeric string such as "12" counts
    // as a number.
    return float(luaL_checknumber(L, index));
}

// --- kvn.draw3d ---

int LuaDrawLine(lua_State* L)
{
    // lua_toboolean reads a missing argument as false, so the trailing flag may be left out here
    // and in the other shapes.
    ModDraw3DLine(Num(L, 1), Num(L, 2), Num(L, 3), Num(L, 4), Num(L, 5), Num(L, 6), OptColour(L, 7, 0xFF3030),
                  float(luaL_optnumber(L, 8, 1.0)), lua_toboolean(L, 9));
    return 0;
}

int LuaDrawBox(lua_State* L)
{
    ModDraw3DBox(Num(L, 1), Num(L, 2), Num(L, 3), Num(L, 4), Num(L, 5), Num(L, 6), OptColour(L, 7, 0x38D0FF),
                 float(luaL_optnumber(L, 8, 0.75)), lua_toboolean(L, 9));
    return 0;
}

int LuaDrawSphere(lua_State* L)
{
    ModDraw3DSphere(Num(L, 1), Num(L, 2), Num(L, 3), Num(L, 4), OptColour(L, 5, 0xFFAA20),
                    float(luaL_optnumber(L, 6, 0.85)), lua_toboolean(L, 7));
    return 0;
}

int LuaDrawCone(lua_State* L)
{
    ModDraw3DCone(Num(L, 1), Num(L, 2), Num(L, 3), Num(L, 4), Num(L, 5), Num(L, 6), Num(L, 7),
                  float(luaL_optnumber(L, 8, 35.0)), OptColour(L, 9, 0x38E070), float(luaL_optnumber(L, 10, 0.55)),
                  lua_toboolean(L, 11));
    return 0;
}

int LuaDrawCircle(lua_State* L)
{
    ModDraw3DCircle(Num(L, 1), Num(L, 2), Num(L, 3), Num(L, 4), OptColour(L, 5, 0x38D0FF),
                    float(luaL_optnumber(L, 6, 0.9)), lua_toboolean(L, 7));
    return 0;
}

int LuaDrawAvatar(lua_State* L)
{
    ModDraw3DAvatar(Num(L, 1), Num(L, 2), Num(L, 3), float(luaL_optnumber(L, 4, 0.0)),
                    float(luaL_optnumber(L, 5, 0.0)), OptColour(L, 6, 0x1C1E24), OptColour(L, 7, 0xC81822),
                    lua_toboolean(L, 8));
    return 0;
}

// --- kvn.props ---

bool SolidArg(lua_State* L, int index)
{
    // A missing or nil argument counts as true, which lua_toboolean alone would not give: a prop
    // is solid unless the script passes false.
    return lua_isnoneornil(L, index) || lua_toboolean(L, index);
}

int LuaPropsSpawn(lua_State* L)
{
    const char* id = luaL_checkstring(L, 1);
    const char* glb = luaL_checkstring(L, 2);
    const float x = float(ModCheckFinite(L, 3)), y = float(ModCheckFinite(L, 4)), z = float(ModCheckFinite(L, 5));
    const float rx = float(ModOptFinite(L, 6, 0)), ry = float(ModOptFinite(L, 7, 0)), rz = float(ModOptFinite(L, 8, 0));
    const float scale = float(ModOptFinite(L, 9, 1));
    lua_pushboolean(L, ModPropsSpawn(id, glb, x, y, z, rx, ry, rz, scale, SolidArg(L, 10)));
    return 1;
}

int LuaPropsSetTransform(lua_State* L)
{
    const char* id = luaL_checkstring(L, 1);
    const float x = float(ModCheckFinite(L, 2)), y = float(ModCheckFinite(L, 3)), z = float(ModCheckFinite(L, 4));
    // Omitted angles go in as 0 and an omitted scale as 1, not as the prop's current values, so a
    // script that only moves a prop has to repeat them.
    const float rx = float(ModOptFinite(L, 5, 0)), ry = float(ModOptFinite(L, 6, 0)), rz = float(ModOptFinite(L, 7, 0));
    const float scale = float(ModOptFinite(L, 8, 1));
    lua_pushboolean(L, ModPropsSetTransform(id, x, y, z, rx, ry, rz, scale, SolidArg(L, 9)));
    return 1;
}

int LuaPropsRemove(lua_State* L)
{
    lua_pushboolean(L, ModPropsRemove(luaL_checkstring(L, 1)));
    return 1;
}

int LuaPropsList(lua_State* L)
{
    const int count = ModPropsCount();
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        const SModPropRuntime* prop = ModPropsGet(i);
        if (!prop)
            continue;
        lua_createtable(L, 0, 10);
        lua_pushstring(L, prop->m_szId);
        lua_setfield(L, -2, "id");
        lua_pushstring(L, prop->m_szGlbPath);
        lua_setfield(L, -2, "glb");
        // The two arrays are read by the same index, so their order must match.
        const float values[7] = {prop->m_fX, prop->m_fY, prop->m_fZ, prop->m_fRx, prop->m_fRy, prop->m_fRz, prop->m_fScale};
        const char* const names[7] = {"x", "y", "z", "rx", "ry", "rz", "scale"};
        for (int k = 0; k < 7; ++k) {
            lua_pushnumber(L, values[k]);
            lua_setfield(L, -2, names[k]);
        }
        lua_pushboolean(L, prop->m_bSolid);
        lua_setfield(L, -2, "solid");
        // The row is popped by this call, which leaves the list on top for the next pass. Prop 0
        // lands at Lua index 1.
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

// --- kvn.audio ---

int LuaAudioPlay(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    const float volume = float(luaL_optnumber(L, 2, 0.85));
    const bool loop = lua_toboolean(L, 3);
    const char* tag = luaL_optstring(L, 4, nullptr);
    size_t size = 0;
    // The arguments are all taken before the read: a Lua argument error does not return here, so
    // raising one later would skip the SDL_free.
    uint8_t* data = ModVfsReadFile(path, &size);
    // No data means the player is not called and the script gets false. The buffer is freed
    // straight after the call, so the player must not keep a pointer into it.
    const bool started = data && SoundModPlayWav(data, size, volume, loop, tag);
    SDL_free(data);
    lua_pushboolean(L, started);
    return 1;
}

int LuaAudioPlay3D(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    const float x = Num(L, 2), y = Num(L, 3), z = Num(L, 4);
    const float radius = float(luaL_optnumber(L, 5, 1200.0));
    const float volume = float(luaL_optnumber(L, 6, 1.0));
    const bool loop = lua_toboolean(L, 7);
    const char* tag = luaL_optstring(L, 8, nullptr);
    size_t size = 0;
    uint8_t* data = ModVfsReadFile(path, &size);
    const bool started = data && SoundModPlayWav3D(data, size, x, y, z, radius, volume, loop, tag);
    SDL_free(data);
    lua_pushboolean(L, started);
    return 1;
}

int LuaAudioEmitterGain(lua_State* L)
{
    const char* tag = luaL_checkstring(L, 1);
    const float gain = Num(L, 2);
    lua_pushboolean(L, SoundModEmitterGain(tag, gain, float(luaL_optnumber(L, 3, 0.0)), false));
    return 1;
}

int LuaAudioStopEmitter(lua_State* L)
{
    const char* tag = luaL_checkstring(L, 1);
    // A stop goes through the same call as LuaAudioEmitterGain, with gain 0 and the last flag set;
    // the optional number is argument 2 here, not 3.
    lua_pushboolean(L, SoundModEmitterGain(tag, 0.0f, float(luaL_optnumber(L, 2, 0.0)), true));
    return 1;
}

int LuaAudioSetPitch(lua_State* L)
{
    const float scale = float(luaL_optnumber(L, 1, 1.0));
    // ModLuaAudioPitchStep writes the same pitch scale, so the flag records that the script has
    // taken it over. Calling this without an argument sets 1.0 but does not turn the following
    // back on.
    g_ModLua.m_bAudioFollowsTimeScale = 0;
    SoundModSetPitchScale(scale);
    return 0;
}

int LuaAudioSetMusicLayer(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    const char* path = luaL_optstring(L, 2, "");
    const float volume = float(luaL_optnumber(L, 3, 1.0));
    const float fade = float(luaL_optnumber(L, 4, 1.5));
    size_t size = 0;
    // An empty or omitted path skips the read and passes null data; a file that could not be read
    // arrives as null too.
    uint8_t* data = path[0] ? ModVfsReadFile(path, &size) : nullptr;
    lua_pushboolean(L, SoundModSetMusicLayer(name, data, size, volume, fade));
    SDL_free(data);
    return 1;
}

int LuaAudioStopAll(lua_State*)
{
    SoundModStopAll();
    return 0;
}

// --- kvn.input (raw keys) ---

int KeyArg(lua_State* L)
{
    const SDL_Scancode code = SDL_GetScancodeFromName(luaL_checkstring(L, 1));
    // SDL gives scancode 0 for a name it does not know, so 0 serves as "no key" for both callers.
    // The upper bound keeps the result a valid index into m_abKeyPressed.
    return code >= 1 && code < kModLuaKeys ? int(code) : 0;
}

int LuaInputIsDown(lua_State* L)
{
    const int key = KeyArg(L);
    bool down = false;
    if (key) {
        int count = 0;
        const bool* state = SDL_GetKeyboardState(&count);
        // Keys held by the input script count as well as physical ones. SDL's array has its own
        // length, hence the check against count before indexing.
        down = InputScriptKeyDown(key) || (state && key < count && state[key]);
    }
    lua_pushboolean(L, down);
    return 1;
}

int LuaInputJustPressed(lua_State* L)
{
    const int key = KeyArg(L);
    // Key 0 is ruled out first, so an unknown key name gives false, not an error.
    lua_pushboolean(L, key && g_ModLua.m_abKeyPressed[key]);
    return 1;
}

// --- kvn.models ---

constexpr int kModelsChainMax = 64;
// Tested between records, not inside a chain, so a name search can pass it: a record begun at 239
// may still add a full chain of 64. Replacing by reference does not test it.
constexpr int kModelsByNameStop = 240;

int RegisterChain(const ZBaseGeom* record, const char* glb)
{
    // The top bit is not part of the handle and is cleared before the table lookup. A null record
    // gives handle 0, which ends the walk at once.
    uint32_t handle = record ? (record->GetPrim() & 0x7FFFFFFFu) : 0;
    int count = 0;
    // The step limit ends a chain that links back to itself, and the range test guards the table
    // index.
    for (int walked = 0; walked < kModelsChainMax && handle >= 1 && handle < kPrimHandleCount; ++walked) {
        const unsigned char* prim = g_apPrimHandleToPointerTable[handle];
        if (!prim)
            break;
        uint16_t kind;
        SDL_memcpy(&kind, prim + kPrimKind, sizeof(kind));
        // Kinds 0, 1 and 3 to 6 are offered for registration. Other kinds are passed over but the
        // walk goes on to the next link, and a refused primitive is not counted.
        if (kind <= 6 && kind != 2 && ModModelsRegisterPrim(prim, glb))
            ++count;
        SDL_memcpy(&handle, prim + kPrimNext, sizeof(handle));
    }
    return count;
}

int LuaModelsReplace(lua_State* L)
{
    const char* glb = luaL_checkstring(L, 2);
    int count = 0;
    // True only for Lua's integer subtype: the string "123" is searched for as a name, and the
    // float 5.0 matches neither branch and yields 0.
    if (lua_isinteger(L, 1)) {
        count = RegisterChain(ModRefToBaseGeom(lua_tointeger(L, 1)), glb);
    } else if (lua_type(L, 1) == LUA_TSTRING) {
        const char* text = lua_tostring(L, 1);
        const ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
        const unsigned slots = buffer ? buffer->m_nSlots : 0;
        for (unsigned slot = 0; slot < slots && ModModelsRegisteredCount() < kModelsByNameStop; ++slot) {
            const ZBaseGeom* record =
                ModRefToBaseGeom(ZGeomBuffer::kDirectRefBit | (slot * ZGeomBuffer::kDirectSlotBytes));
            const char* name = record && record->m_pGeom ? record->GetName() : nullptr;
            // The match is a substring without regard to case: "door" finds "BigDoor01". One call
            // can therefore replace the models of many records.
            if (name && record->GetPrim() && SDL_strcasestr(name, text))
                count += RegisterChain(record, glb);
        }
    }
    // Nothing registered means nothing to announce; LuaModelsClear announces every time.
    if (count > 0)
        ModLuaModelsChanged();
    lua_pushinteger(L, count);
    return 1;
}

int LuaModelsClear(lua_State*)
{
    ModModelsClear();
    ModLuaModelsChanged();
    return 0;
}

int LuaModelsStats(lua_State* L)
{
    lua_createtable(L, 0, 2);
    lua_pushinteger(L, ModModelsRegisteredCount());
    lua_setfield(L, -2, "registered");
    lua_pushinteger(L, ModModelsOverriddenCount());
    lua_setfield(L, -2, "overridden");
    return 1;
}

// The null pair at the end of each of these tables marks where the list stops, so new entries go
// before it.
const luaL_Reg s_aDraw3D[] = {
    {"line", LuaDrawLine},     {"box", LuaDrawBox},       {"sphere", LuaDrawSphere}, {"cone", LuaDrawCone},
    {"circle", LuaDrawCircle}, {"avatar", LuaDrawAvatar}, {nullptr, nullptr},
};
const luaL_Reg s_aProps[] = {
    {"spawn", LuaPropsSpawn}, {"set_transform", LuaPropsSetTransform}, {"remove", LuaPropsRemove},
    {"list", LuaPropsList},   {nullptr, nullptr},
};
const luaL_Reg s_aAudio[] = {
    {"play", LuaAudioPlay},         {"play_3d", LuaAudioPlay3D},
    {"emitter_gain", LuaAudioEmitterGain}, {"stop_emitter", LuaAudioStopEmitter},
    {"set_pitch", LuaAudioSetPitch},  {"set_music_layer", LuaAudioSetMusicLayer},
    {"stop_all", LuaAudioStopAll},    {nullptr, nullptr},
};
const luaL_Reg s_aInput[] = {{"is_down", LuaInputIsDown}, {"just_pressed", LuaInputJustPressed}, {nullptr, nullptr}};
const luaL_Reg s_aModels[] = {
    {"replace", LuaModelsReplace}, {"clear", LuaModelsClear}, {"stats", LuaModelsStats}, {nullptr, nullptr},
};

}  // namespace

void ModLuaRegisterPresentMedia(lua_State* L)
{
    ModLuaAddNamespace(L, "draw3d", s_aDraw3D);
    ModLuaAddNamespace(L, "props", s_aProps);
    ModLuaAddNamespace(L, "audio", s_aAudio);
    ModLuaAddNamespace(L, "input", s_aInput);
    ModLuaAddNamespace(L, "models", s_aModels);
}
