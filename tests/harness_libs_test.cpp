// The libraries the bootstrap provides are the versions the program is written for, and the
// built program starts.
#include "tests/support/testsupport.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <lua.hpp>

namespace {

// SDL_GetVersion reports the library the test is linked with at run time, not the headers. Major
// and minor fold into one number: 3.2 gives 3 * 100 + 2 = 302 and passes, 3.1 gives 301 and fails.
TEST(HarnessLibs, SdlVersion)
{
    const int v = SDL_GetVersion();
    EXPECT_GE(SDL_VERSIONNUM_MAJOR(v) * 100 + SDL_VERSIONNUM_MINOR(v), 302) << v;
}

TEST(HarnessLibs, LuaRunsAChunk)
{
    // The header's number is checked here; the _VERSION the chunk returns below comes from the
    // library itself, so mismatched halves show.
    EXPECT_EQ(LUA_VERSION_NUM, 505);
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
    luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
    // luaL_requiref leaves each module on the stack; clearing it puts the chunk and its result at
    // known places.
    lua_settop(L, 0);
    ASSERT_EQ(luaL_loadstring(L, "local t = {} for i = 1, 10 do t[i] = i * i end "
                                 "return string.format('%d:%s', t[10], _VERSION)"), LUA_OK);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), LUA_OK) << lua_tostring(L, -1);
    EXPECT_STREQ(lua_tostring(L, -1), "100:Lua 5.5");
    lua_close(L);
}

TEST(HarnessLibs, KelvaneHelpAndUnknownOption)
{
    kvntest::SProcessResult r = kvntest::RunKelvane({"--help"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.out.rfind("Kelvane - Tesker: Ashen Tally (SDL3 Port)\n", 0), 0u) << r.out;
    r = kvntest::RunKelvane({"--no-such-option"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("kelvane: ", 0), 0u) << r.err;
}

TEST(HarnessLibs, FontsUnpacked)
{
    const char* dir = std::getenv("KVN_FONT_DIR");
    ASSERT_NE(dir, nullptr);
    for (const char* f : {"Barlow_400Regular.ttf", "BarlowCondensed_400Regular.ttf", "Inter_400Regular.ttf"}) {
        std::string data;
        ASSERT_TRUE(kvntest::ReadFile(std::string(dir) + "/" + f, &data)) << f;
        ASSERT_GT(data.size(), 1000u);
        // The explicit length 4 is needed because the literal holds zero bytes, at which a plain C
        // string would end.
        EXPECT_EQ(data.substr(0, 4), std::string("\0\1\0\0", 4)) << f;  // TrueType outlines
    }
}

}  // namespace
