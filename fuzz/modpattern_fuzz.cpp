// The mods' pattern functions against the stock string library: a subject of up to 64 bytes and
// a pattern of up to 16 through find, match, gmatch and gsub of both; any difference in results
// or errors is a crash. Inputs that run out of the instruction budget are not compared.
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luapattern.h"
#include "host/mods/lua/luastate.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

lua_State* s_pStock = nullptr;
lua_State* s_pOurs = nullptr;

constexpr const char* kProgram =
    "local s, p = ... local out = {}"
    " local function add(...) local r = table.pack(...) for i = 1, r.n do out[#out + 1] = tostring(r[i]) end end"
    " add(pcall(string.find, s, p)) add(pcall(string.find, s, p, 3)) add(pcall(string.match, s, p))"
    " add(pcall(string.gsub, s, p, '<%0>')) add(pcall(string.gsub, s, p, function(...) return select('#', ...) end))"
    " add(pcall(function() local n = 0 for a, b in string.gmatch(s, p) do n = n + 1 add(a, b) if n > 70 then break end end end))"
    " return table.concat(out, '|')";

lua_State* NewState(bool ours)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (ours) {
        lua_getglobal(L, "string");
        ModLuaInstallPatterns(L);
        lua_pop(L, 1);
    }
    if (luaL_loadstring(L, kProgram) != LUA_OK)
        abort();
    lua_setglobal(L, "program");
    return L;
}

// The program's text for one subject and pattern; false when it stopped at the budget.
bool Run(lua_State* L, const std::string& subject, const std::string& pattern, std::string* out)
{
    lua_getglobal(L, "program");
    lua_pushlstring(L, subject.data(), subject.size());
    lua_pushlstring(L, pattern.data(), pattern.size());
    const int status = lua_pcall(L, 2, 1, 0);
    *out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return status == LUA_OK && out->find("instruction limit exceeded") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!s_pStock) {
        s_pStock = NewState(false);
        s_pOurs = NewState(true);
    }
    if (size < 1)
        return 0;
    const size_t subjectLength = data[0] % 65;
    if (size - 1 < subjectLength || size - 1 - subjectLength > 16)
        return 0;
    const std::string subject(reinterpret_cast<const char*>(data + 1), subjectLength);
    const std::string pattern(reinterpret_cast<const char*>(data + 1 + subjectLength), size - 1 - subjectLength);
    std::string ours, stock;
    LuaCallBegin();
    const bool finished = Run(s_pOurs, subject, pattern, &ours);
    LuaCallEnd();
    if (!finished)
        return 0;
    Run(s_pStock, subject, pattern, &stock);
    if (ours != stock)
        abort();
    return 0;
}
