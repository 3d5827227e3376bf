// The mods' Lua runtime started over fixture mods: each mod a package whose scripts/main.lua is
// the given text, then ModRuntimeInit; values are read back from the mods' environments.
#pragma once

#include "host/mods/lua/luaenv.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modruntime.h"
#include "host/mods/tests/modtestsupport.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <string>
#include <utility>
#include <vector>

namespace luatest {

class LuaRuntime {
public:
    ~LuaRuntime() { ModRuntimeShutdown(); }

    // A mod with the entry script, and more members when given.
    bool Mod(const std::string& id, const std::string& main, std::vector<modtest::SMember> more = {})
    {
        more.emplace_back("scripts/main.lua", main);
        return m_Mods.Add(id, id, more);
    }
    // A mod of only the given members (no entry script unless one is among them).
    bool Package(const std::string& id, std::vector<modtest::SMember> members)
    {
        return m_Mods.Add(id, id, members);
    }
    // A built-in mod of only its manifest, in the folder `name`.
    bool BuiltIn(const std::string& name, const std::string& id, const std::string& manifest)
    {
        return modtest::MakePackage(m_Mods.builtIn() / name, id, {{"mod.json", manifest}});
    }
    void Start()
    {
        m_Mods.Start();
        ModRuntimeInit();
    }
    // The value of a global of the mod's environment as text ("nil" when absent).
    static std::string Global(const std::string& id, const char* name)
    {
        lua_State* L = g_ModLua.m_pState;
        const SModLuaEnv* env = FindModRecord(id.c_str());
        if (!L || !env)
            return "<no environment>";
        lua_rawgeti(L, LUA_REGISTRYINDEX, env->m_iEnvironment);
        lua_getfield(L, -1, name);
        std::string text = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER ? lua_tostring(L, -1)
                                                                                            : luaL_typename(L, -1);
        if (lua_type(L, -1) == LUA_TBOOLEAN)
            text = lua_toboolean(L, -1) ? "true" : "false";
        lua_pop(L, 2);
        return text;
    }
    // Runs `code` in the mod's environment as a call of that mod; "" on success, else the
    // console line of its error.
    static std::string Call(const char* mod, const std::string& code)
    {
        lua_State* L = g_ModLua.m_pState;
        const SModLuaEnv* env = FindModRecord(mod);
        if (!L || !env)
            return "<no runtime>";
        lua_rawgeti(L, LUA_REGISTRYINDEX, env->m_iEnvironment);
        if (!LoadModChunk(L, code.c_str(), code.size(), "=test", -1)) {
            lua_pop(L, 2);
            return "<load error>";
        }
        lua_remove(L, -2);
        const int before = ModLuaConsoleCount();
        if (ProtectedCall(L, 0, 0, mod, "test") || ModLuaConsoleCount() == before)
            return "";
        return ModLuaConsoleLine(ModLuaConsoleCount() - 1);
    }
    // Whether a console line contains the text.
    static bool ConsoleHas(const std::string& text)
    {
        for (int i = 0; i < ModLuaConsoleCount(); ++i) {
            if (std::string(ModLuaConsoleLine(i)).find(text) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    hosttest::SettingsSandbox m_Sandbox;
    modtest::ModSandbox m_Mods;
};

}  // namespace luatest
