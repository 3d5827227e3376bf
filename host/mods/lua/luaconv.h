// What every kvn function shares: finite numbers from Lua, JSON to Lua and back with bounds on
// depth and size, adding namespaces to kvn, and naming scenes.
#pragma once

#include <cstddef>
#include <cstdint>

struct lua_State;
struct luaL_Reg;
struct SModJson;
class ZBaseGeom;
class ZGEOM;

// The state of one Lua-to-JSON conversion.
struct SLuaToJson {
    uint32_t m_uCount;
    uint8_t m_bOverflow;
};

constexpr int kLuaToJsonMaxDepth = 32;
constexpr uint32_t kLuaToJsonMaxValues = 0x20000;
constexpr uint32_t kLuaToJsonMaxStringKeys = 1024;

// Scene objects cross into Lua as their 32-bit refs (0 = none); each is checked before use.
ZBaseGeom* ModRefToBaseGeom(long long ref);
ZGEOM* ModRefToGeom(long long ref);
// Argument `index` as a ref (an integer, else Lua's argument error): its object or null.
ZGEOM* CheckGeomArg(lua_State* L, int index, long long* ref = nullptr);

// A number argument; NaN or an infinity raises "finite number expected".
double ModCheckFinite(lua_State* L, int index);
double ModOptFinite(lua_State* L, int index, double fallback);
// The same for a number the engine takes as a float: beyond float range raises it too (the cast
// would make an infinity).
float ModCheckFiniteFloat(lua_State* L, int index);
float ModOptFiniteFloat(lua_State* L, int index, float fallback);

void PushJsonToLua(lua_State* L, const SModJson* node);
// A new JSON node for the value at index (the caller frees it); null once the state overflowed.
SModJson* LuaToJson(lua_State* L, int index, int depth, SLuaToJson* state);

// With `kvn` on the stack top: the namespace table (made when missing) gets the functions.
void ModLuaAddNamespace(lua_State* L, const char* name, const luaL_Reg* functions);

bool IsGameplayScene(const char* name);
// The base name of a scene path: after the last '/', ':' or '\', before the first '.' or ';'.
void SceneBaseName(const char* path, char* buffer, size_t size);
