// The mods' pattern functions against the stock string library on the same subjects and
// patterns: the same results, and the same errors.
#include "host/mods/lua/luapattern.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace {

// The results of `call` (or its error) as text.
std::string RunBoth(lua_State* L, const std::string& call)
{
    // The call runs under pcall, so the text starts with true or false and a raised error becomes
    // comparable text. table.pack records the number of results in n, and the loop and concat go
    // up to n, so nil results are kept: '()b()' on 'abc' gives true,2,3 and a failed find gives
    // true,nil.
    const std::string chunk = "local r = table.pack(pcall(function() " + call +
                              " end)) for i = 1, r.n do r[i] = tostring(r[i]) end return table.concat(r, ',', 1, r.n)";
    // Reached if the wrapped call does not compile. Both states get the identical chunk text, so
    // positions inside error messages agree too.
    if (luaL_dostring(L, chunk.c_str()) != LUA_OK)
        return std::string("load error: ") + lua_tostring(L, -1);
    std::string out = lua_tostring(L, -1);
    lua_pop(L, 1);
    return out;
}

TEST(LuaPattern, AgreesWithTheStringLibrary)
{
    // Two separate states are needed because the install step replaces functions inside the string
    // table. String methods look up that same table, so calls written as ('x'):find(...) reach the
    // replacements as well.
    lua_State* stock = luaL_newstate();
    luaL_openlibs(stock);
    lua_State* ours = luaL_newstate();
    luaL_openlibs(ours);
    lua_getglobal(ours, "string");
    // The string table must be on top of the stack here; it is still there afterwards and is
    // popped by the next line.
    ModLuaInstallPatterns(ours);
    lua_pop(ours, 1);
    // The rows include results that are easy to get wrong: empty matches in gmatch and gsub, a
    // start position one past the end (find('', 4) on 'abc' succeeds, 10 does not), and position
    // captures. Unfinished patterns such as '[a' or '(x' raise, so there the error messages are
    // compared.
    const char* calls[] = {
        "return ('  trim me  '):match('^%s*(.-)%s*$')",
        "local t = {} for w in ('a,b,,c'):gmatch('([^,]*)') do t[#t + 1] = '<' .. w .. '>' end return table.concat(t)",
        "local t = {} for k, v in ('a=1, b=22'):gmatch('(%w+)=(%w+)') do t[#t + 1] = k .. v end return table.concat(t)",
        "return ('x12y345'):gsub('%d+', '#')",
        "return ('hello world'):gsub('(o)', '[%1%0]')",
        "return ('hello'):gsub('', '-')",
        "return ('abc'):gsub('%w', {a = 1, b = true})",
        "return ('abc'):gsub('%w', function(c) if c == 'b' then return nil end return c:upper() end)",
        "return ('abc'):gsub('.', '%2')",
        "return ('abc'):gsub('.', '%')",
        "return ('THE (quick) fox'):find('%((%a+)%)')",
        "return ('a.b'):find('.', 1, true)",
        "return ('a+b'):find('+', 1, true)",
        "return ('abc'):find('b', -1)",
        "return ('abc'):find('', 10)",
        "return ('abc'):find('', 4)",
        "return ('abc'):match('()b()')",
        "return ('f(a(b)c)d'):match('%b()')",
        "return ('THE END'):match('%f[%a]%a+')",
        "return ('aaab'):match('^(a-)b$')",
        "return ('abab'):match('(ab)%1')",
        "return ('x'):match('%')",
        "return ('x'):match('[a')",
        "return ('x'):match('(x')",
        "return ('x'):match('x)')",
        "return ('x'):match('%1')",
        "return ('x'):match('%b')",
        "return ('x'):match('%fx')",
        "return ('x'):gsub('x', 'y', 0)",
        "return ('aaa'):gsub('^a', 'b')",
        "return ('[]-'):match('[%]%-]+')",
        "return ('a-z'):match('[a%-z]+')",
        "return ('\\0a\\0'):find('%z')",
        "return ('ab'):gsub('%w', '%%')",
        "return ('abc'):match('((a)(b))')",
        "return ('x'):gmatch('.', 5)()",
        "local t = {} for a in ('abc'):gmatch('') do t[#t + 1] = 'e' end return #t",
    };
    for (const char* call : calls)
        EXPECT_EQ(RunBoth(ours, call), RunBoth(stock, call)) << call;
    lua_close(stock);
    lua_close(ours);
}

}  // namespace
