// The mission library the program carries, run in a bare Lua state over a mocked kvn: the cases
// (missionlibrary_cases.lua) drive fixture missions through their events and read the log.
#include "host/mods/lua/levelmission.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace kvntest {
namespace {

struct SMissionCases {
    lua_State* L = luaL_newstate();
    ~SMissionCases() { lua_close(L); }

    // Runs a global function of the cases file with one text argument; its text result.
    std::string Call(const char* function, const std::string& argument)
    {
        lua_getglobal(L, function);
        lua_pushlstring(L, argument.data(), argument.size());
        if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return "error: " + error;
        }
        std::string result = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return result;
    }
    bool Load()
    {
        luaL_openlibs(L);
        const std::string path = SourceDir() + "/host/mods/lua/tests/missionlibrary_cases.lua";
        return luaL_dofile(L, path.c_str()) == LUA_OK;
    }
};

std::string LibraryText()
{
    unsigned size = 0;
    const char* text = ModLuaMissionLibraryText(&size);
    return std::string(text, size);
}

TEST(MissionLibrary, CasesPassOverAMockedKvn)
{
    std::vector<std::string> names;
    {
        SMissionCases cases;
        ASSERT_TRUE(cases.Load());
        std::istringstream list(cases.Call("case_names", ""));
        for (std::string name; list >> name;)
            names.push_back(name);
    }
    ASSERT_GE(names.size(), 8u);
    for (const std::string& name : names) {
        SMissionCases cases;
        ASSERT_TRUE(cases.Load());
        EXPECT_EQ(cases.Call("setup", LibraryText()), "") << name;
        EXPECT_EQ(cases.Call("run_case", name), "") << name;
    }
}

TEST(MissionLibrary, IsPlainTextOfItsOwnChunk)
{
    const std::string text = LibraryText();
    EXPECT_GT(text.size(), 8000u);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    lua_State* L = luaL_newstate();
    EXPECT_EQ(luaL_loadbufferx(L, text.data(), text.size(), "=kvn.mission", "t"), LUA_OK);
    lua_close(L);
}

}  // namespace
}  // namespace kvntest
