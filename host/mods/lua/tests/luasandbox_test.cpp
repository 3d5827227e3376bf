// The sandbox against mods that try to leave it: each row a fixture mod whose entry script
// either leaves `result` or must be stopped with the expected error on the console; a mod
// loaded after every one of them still runs.
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luasandbox.h"
#include "host/mods/lua/tests/luatestsupport.h"

#include <gtest/gtest.h>


namespace {

using luatest::LuaRuntime;

// A precompiled `return 1` as a Lua string literal.
std::string BinaryChunkLiteral()
{
    // A plain state compiles the chunk, since the sandbox under test refuses binary code and is
    // not needed to produce it.
    lua_State* L = luaL_newstate();
    luaL_loadstring(L, "return 1");
    std::string bytes;
    lua_dump(
        L,
        [](lua_State*, const void* p, size_t size, void* ud) {
            // lua_dump hands over the bytes in several pieces, so they are appended; returning 0
            // tells it to go on.
            static_cast<std::string*>(ud)->append(static_cast<const char*>(p), size);
            return 0;
        },
        &bytes, 0);
    lua_close(L);
    std::string literal = "\"";
    // Bytes become decimal escapes without padding. This is unambiguous because a backslash or the
    // closing quote follows each escape, so a short one such as \7 cannot swallow a digit of the
    // next. The unsigned type keeps bytes above 127 from turning negative.
    for (unsigned char c : bytes)
        literal += "\\" + std::to_string(unsigned(c));
    return literal + "\"";
}

// One attempt. The id is used as the mod's name, so it has to be unique among the rows and also
// appears in the console prefix that the check looks for.
struct SEscape {
    const char* id;
    std::string code;
    const char* expected;   // the mod's `result`, or with a leading '!' its load error on the console
};

// Loads the rows as separate mods into one runtime, then judges them by the global `result` in
// their own environment or by their console line. Sharing one runtime is part of the test: a mod
// that damaged the state or used up memory for good would make later rows fail.
TEST(LuaSandbox, EscapeAttemptsAllFail)
{
    // Prepended to the rows that need the binary chunk, which then call it B.
    const std::string bin = "local B = " + BinaryChunkLiteral() + "\n";
    // Placed inside pcall, coroutines, __close handlers and message handlers. Rows using it mostly
    // end by setting `result` to 'escaped', which would run if one of those constructs swallowed
    // the limit error and let the script carry on.
    const std::string loop = "while true do end";
    // Besides plain loops, the rows cover work done inside library functions, which executes few
    // Lua instructions: pattern matching, plain find, table.move, table.sort, tonumber or utf8.len
    // on a 16 MiB string, long concatenations and repeated collections. These must use up the same
    // budget, or one call could hold the program for a long time. Rows that only read something,
    // such as 'dump' or 'table-ops', finish and leave their result to compare.
    const std::vector<SEscape> rows = {
        {"dump", "result = tostring(string.dump) .. tostring((''). dump)", "nilnil"},
        {"bin-default", bin + "local f, e = load(B) result = tostring(f) .. '|' .. e",
         "nil|attempt to load a binary chunk (mode is 't')"},
        {"bin-b", bin + "local f, e = load(B, 'x', 'b') result = tostring(f) .. '|' .. e",
         "nil|attempt to load a binary chunk (mods may load Lua source only)"},
        {"bin-bt", bin + "local f, e = load(B, 'x', 'bt') result = tostring(f) .. '|' .. e",
         "nil|attempt to load a binary chunk (mode is 't')"},
        {"bin-reader", bin + "local n = 0 local f, e = load(function() n = n + 1 if n == 1 then return B end end)"
                             " result = tostring(f) .. '|' .. e",
         "nil|attempt to load a binary chunk (mode is 't')"},
        {"nolibs",
         "result = tostring(loadfile) .. tostring(dofile) .. tostring(os) .. tostring(io) .. tostring(debug) .. "
         "tostring(package)",
         "nilnilnilnilnilnil"},
        {"req", "local r = {} for _, n in ipairs{'os', 'io', 'debug', '../x', 'a..b'} do"
                " local ok, e = pcall(require, n) r[#r + 1] = tostring(ok) .. ' ' .. e end result = table.concat(r, '|')",
         "false module 'os' not found in mod 'req'|false module 'io' not found in mod 'req'|"
         "false module 'debug' not found in mod 'req'|false invalid module name '../x'|false invalid module name 'a..b'"},
        {"strmeta", "result = tostring(getmetatable(''))", "false"},
        {"gc-set", "local ok, e = pcall(setmetatable, {}, {__gc = function() end}) result = e",
         "__gc metamethod is not available to mods"},
        {"gc-later",
         "finalised = 0 for i = 1, 10 do local mt = {} setmetatable({}, mt) mt.__gc = function() finalised = finalised + 1 end end"
         " collectgarbage() collectgarbage() result = finalised",
         "0"},
        {"gc-options",
         "local r = {} for _, o in ipairs{'stop', 'restart', 'incremental', 'generational', 'param'} do"
         " local ok, e = pcall(collectgarbage, o) r[#r + 1] = e end result = table.concat(r, '|')",
         "collectgarbage option 'stop' is not available to mods|collectgarbage option 'restart' is not available to "
         "mods|collectgarbage option 'incremental' is not available to mods|collectgarbage option 'generational' is "
         "not available to mods|collectgarbage option 'param' is not available to mods"},
        {"loop-bare", loop + " result = 'escaped'", "!instruction limit exceeded (500000 instructions)"},
        {"loop-pcall", "pcall(function() " + loop + " end) result = 'escaped'",
         "!instruction limit exceeded (500000 instructions)"},
        {"loop-coroutine", "pcall(function() coroutine.resume(coroutine.create(function() " + loop + " end)) end)"
                           " result = 'escaped'",
         "!instruction limit exceeded (500000 instructions)"},
        {"loop-wrap", "pcall(function() coroutine.wrap(function() " + loop + " end)() end) result = 'escaped'",
         "!instruction limit exceeded (500000 instructions)"},
        {"close-wrap",
         "pcall(coroutine.wrap(function() local x <close> = setmetatable({}, {__close = function() " + loop +
             " end}) " + loop + " end)) result = 'escaped'",
         "!instruction limit exceeded (500000 instructions)"},
        {"close-later",
         "co = coroutine.create(function() local x <close> = setmetatable({}, {__close = function() " + loop +
             " end}) " + loop + " end) coroutine.resume(co)",
         "!instruction limit exceeded (500000 instructions)"},
        {"backref", "pcall(string.find, ('a'):rep(1e6), '^(.-)%1x') result = 'escaped'",
         "!instruction limit exceeded (500000 instructions)"},
        {"loop-close",
         "pcall(function() local x <close> = setmetatable({}, {__close = function() " + loop + " end}) end)"
         " result = 'escaped'",
         "!instruction limit exceeded (500000 instructions)"},
        {"loop-xpcall", "xpcall(function() error('x') end, function() " + loop + " end) result = 'escaped'",
         "!instruction limit exceeded (500000 instructions)"},
        {"pattern-stall", "local s = ('a'):rep(1e5) pcall(s.find, s, '.-.-.-b') result = 'escaped'",
         "!instruction limit exceeded (500000 instructions)"},
        {"pattern-gsub", "local s = ('a'):rep(1e5) pcall(string.gsub, s, '.-.-.-b', '') result = 'escaped'",
         "!instruction limit exceeded (500000 instructions)"},
        {"mem-rep", "local s = string.rep('x', 2^31) result = 'escaped'", "!not enough memory"},
        {"mem-table", "local t = {} while true do t[#t + 1] = ('x'):rep(1 << 20) .. #t end", "!not enough memory"},
        {"api-meta",
         "local r = {tostring(getmetatable(kvn.api))} for _, mt in ipairs{{}, false} do"
         " r[#r + 1] = select(2, pcall(setmetatable, kvn.api, mt or nil)) end"
         " r[#r + 1] = tostring(pcall(setmetatable, getmetatable(kvn.api), {}))"
         " r[#r + 1] = tostring(kvn.api.Print) result = table.concat(r, '|')",
         "false|cannot change a protected metatable|cannot change a protected metatable|false|nil"},
        {"co-spawn",
         "local function f() while true do pcall(coroutine.resume, coroutine.create(f)) end end"
         " coroutine.resume(coroutine.create(function()"
         " coroutine.resume(coroutine.create(function() " + loop + " end)) f() end)) result = 'escaped'",
         "!instruction limit exceeded (500000 instructions)"},
        {"co-wrap-spawn",
         "local function f() while true do pcall(coroutine.wrap(f)) end end"
         " coroutine.wrap(function() pcall(coroutine.wrap(function() " + loop + " end)) f() end)() result = 'escaped'",
         "!instruction limit exceeded (500000 instructions)"},
        {"co-close",
         "local e = select(2, pcall(coroutine.wrap(function() coroutine.close() end)))"
         " coroutine.wrap(function() local n = 0 load(function() n = n + 1 if n == 1 then"
         " return \"x = '\" .. ('a'):rep(1 << 24) end coroutine.close() end) end)()"
         " result = tostring(e:find('cannot close a running coroutine', 1, true) ~= nil)",
         "true"},
        {"find-plain", "local s = ('a'):rep(1 << 24) pcall(s.find, s, ('a'):rep(1 << 23) .. 'b', 1, true)"
                       " result = 'escaped'",
         "!instruction limit exceeded (500000 instructions)"},
        {"table-move", "pcall(table.move, {}, 1, math.maxinteger - 1, 1) result = 'escaped'",
         "!instruction limit exceeded (500000 instructions)"},
        {"table-insert",
         "local t = setmetatable({}, {__len = function() return math.maxinteger - 1 end})"
         " pcall(table.insert, t, 1, 0) result = 'escaped'",
         "!instruction limit exceeded (500000 instructions)"},
        {"table-remove",
         "local t = setmetatable({}, {__len = function() return math.maxinteger - 1 end})"
         " pcall(table.remove, t, 1) result = 'escaped'",
         "!instruction limit exceeded (500000 instructions)"},
        {"table-sort", "local t = {} for i = 1, 40000 do t[i] = -i end for i = 1, 13 do pcall(table.sort, t) end"
                       " result = 'escaped'",
         "!instruction limit exceeded (500000 instructions)"},
        {"copy-loop", "local s = ('x'):rep(1 << 24) while true do local t = s .. 'y' end",
         "!instruction limit exceeded (500000 instructions)"},
        {"gc-loop", "local t = {} for i = 1, 64 do t[i] = ('x'):rep(1 << 20) .. i end while true do collectgarbage() end",
         "!instruction limit exceeded (500000 instructions)"},
        {"table-ops", "local t = {3, 1, 2} table.insert(t, 4) table.insert(t, 1, 0) local r = table.remove(t, 2)"
                      " table.sort(t) result = table.concat(t, ',') .. '|' .. r .. '|' .. table.concat(table.move(t, 1, 2, 1, {}), ',')"
                      " .. '|' .. tostring(coroutine.wrap(function() return 5 end)())",
         "0,1,2,4|3|0,1|5"},
        {"console", "result = 'planted'", "nil"},
        {"scan-tonumber", "local s = ('1'):rep(1 << 24) while true do tonumber(s) end",
         "!instruction limit exceeded (500000 instructions)"},
        {"scan-utf8", "local s = ('a'):rep(1 << 24) while true do utf8.len(s) end",
         "!instruction limit exceeded (500000 instructions)"},
        {"tostring-loop", "error(setmetatable({}, {__tostring = function() " + loop + " end}))", "!table"},
        {"after", "result = 'ran'", "ran"},
        {"zz-after-memory", "result = #('1'):rep(1 << 24)", "16777216"},   // runs after the memory rows
    };
    LuaRuntime lua;
    // Everything is registered before Start, so the rows are loaded together in one run of the
    // runtime.
    for (const SEscape& row : rows)
        ASSERT_TRUE(lua.Mod(row.id, row.code));
    lua.Start();
    ASSERT_NE(g_ModLua.m_pState, nullptr);
    for (const SEscape& row : rows) {
        // The leading '!' selects the console check and is skipped by expected + 1. For 'mem-rep'
        // the line has to start with "[mem-rep] load: " and contain "not enough memory".
        if (row.expected[0] == '!') {
            // (an error out of coroutine.wrap has its place in front)
            const std::string line = std::string("[") + row.id + "] load: ";
            bool found = false;
            // Scans the whole console, because the lines of dozens of mods are mixed there. The
            // prefix must match at the start of the line, while the message may come anywhere
            // after it.
            for (int i = 0; i < ModLuaConsoleCount(); ++i) {
                const std::string text = ModLuaConsoleLine(i);
                found = found || (text.rfind(line, 0) == 0 && text.find(row.expected + 1) != std::string::npos);
            }
            EXPECT_TRUE(found) << row.id;
            // The error line alone is not enough: `result` must still be unset, which shows that
            // the script did not go on after being stopped.
            EXPECT_EQ(LuaRuntime::Global(row.id, "result"), "nil") << row.id;
        } else {
            EXPECT_EQ(LuaRuntime::Global(row.id, "result"), row.expected) << row.id;
        }
    }
    // A coroutine the limit stopped keeps its __close handler when it is closed in a later call.
    lua_State* L = g_ModLua.m_pState;
    // The record gives access to the environment in which the stopped script stored its coroutine
    // as the global co. The assertion matters because the pointer is dereferenced next.
    const SModLuaEnv* later = FindModRecord("close-later");
    ASSERT_NE(later, nullptr);
    lua_rawgeti(L, LUA_REGISTRYINDEX, later->m_iEnvironment);
    // Closing the suspended work runs the handler, which is itself an endless loop.
    // coroutine.close reports failure as values, so the chunk can store false and the limit
    // message.
    const char* closing = "local ok, e = coroutine.close(co) result = tostring(ok) .. '|' .. e";
    // The environment just pushed is at -1, and the chunk is loaded against it so that co and
    // `result` are the mod's own globals. The equals sign makes Lua use the chunk name as written.
    ASSERT_TRUE(LoadModChunk(L, closing, SDL_strlen(closing), "=later", -1));
    // The loaded function now lies above the environment table. Removing the table from beneath
    // leaves just the function, as a call without arguments expects.
    lua_remove(L, -2);
    // True is expected although the coroutine failed, because the failure came back as a return
    // value and the chunk itself ended normally.
    EXPECT_TRUE(ProtectedCall(L, 0, 0, "close-later", "later"));
    EXPECT_EQ(LuaRuntime::Global("close-later", "result"), "false|instruction limit exceeded (500000 instructions)");
    // Memory errors left the state whole: the heap is back under the limit.
    lua_gc(g_ModLua.m_pState, LUA_GCCOLLECT);
    // The full collection first drops garbage, so what is compared with 64 MiB (67108864 bytes) is
    // memory still in use after the rows that ran out of it.
    EXPECT_LT(g_ModLua.m_uHeapTotal, 64u << 20);
}

// One mod alters and deletes entries in its string, math and kvn tables, and another looks at its
// own copies afterwards. Nested tables count too, which is why kvn.config is changed as well as
// kvn.
TEST(LuaSandbox, ModsSeeOnlyTheirOwnTables)
{
    LuaRuntime lua;
    ASSERT_TRUE(lua.Mod("a", "string.extra = 1 math.pi = 3 kvn.config.extra = 1 string.upper = nil kvn.log = nil"));
    // Joins nine answers into one string. The last three look for the probe as a plain global, by
    // rawget without metatables, and from a chunk compiled with load, which gets the mod's
    // environment.
    ASSERT_TRUE(lua.Mod("b", "kvn.on('check', function() result = tostring(string.extra) .. tostring(math.pi == 3) .."
                             " tostring(kvn.config.extra) .. tostring(string.upper ~= nil) .. tostring(kvn.log ~= nil) .."
                             " tostring(_G == _ENV) .. tostring(kvn_probe) .. tostring(rawget(_G, 'kvn_probe')) .."
                             " tostring(load('return kvn_probe')()) end)"));
    lua.Start();
    lua_State* L = g_ModLua.m_pState;
    ASSERT_NE(L, nullptr);
    // A probe put into the template after the environments were made is seen by no mod.
    lua_rawgeti(L, LUA_REGISTRYINDEX, ModLuaTemplateRef());
    lua_pushliteral(L, "probe");
    // The value is on top, so the template table is at -2. setfield pops the value and the
    // following pop removes the table, leaving the stack as it was before the event.
    lua_setfield(L, -2, "kvn_probe");
    lua_pop(L, 1);
    FireEvent("check", 0);
    // Read in order: no string.extra, math.pi is not 3, no kvn.config.extra, string.upper and
    // kvn.log still exist, _G is the environment, and three times no probe.
    EXPECT_EQ(LuaRuntime::Global("b", "result"), "nilfalseniltruetruetruenilnilnil");
}

TEST(LuaSandbox, TablesTheRuntimeHandsOutKeepTheirMetatables)
{
    LuaRuntime lua;
    // The list holds false where nil is meant, since ipairs would stop at nil. `mt or nil` turns
    // it back, so the mod tries both to replace the metatable and to remove it.
    ASSERT_TRUE(lua.Mod("a", "kvn.on('check', function(t) local r = {tostring(getmetatable(t))}"
                             " for _, mt in ipairs{{__index = function() return 'a' end}, false} do"
                             " r[#r + 1] = select(2, pcall(setmetatable, t, mt or nil)) end"
                             " result = table.concat(r, '|') end)"));
    // Reads a missing field of the same table. An __index planted by the first mod would answer
    // 'a' here.
    ASSERT_TRUE(lua.Mod("b", "kvn.on('check', function(t) result = t.anything end)"));
    lua.Start();
    lua_State* L = g_ModLua.m_pState;
    ASSERT_NE(L, nullptr);
    // Builds the event's argument: a table whose metatable comes from ModLuaPushMetatable and gets
    // an __index function on top of that. After setfield and setmetatable have popped their
    // values, the table alone is left as the single argument.
    lua_newtable(L);
    ModLuaPushMetatable(L);
    lua_pushcfunction(L, [](lua_State* S) {
        lua_pushliteral(S, "runtime");
        return 1;
    });
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    FireEvent("check", 1);
    // getmetatable gives false instead of the real table, and both attempts to change it raise the
    // same error.
    EXPECT_EQ(LuaRuntime::Global("a", "result"), "false|cannot change a protected metatable|cannot change a protected metatable");
    EXPECT_EQ(LuaRuntime::Global("b", "result"), "runtime");
}

// The template check: tables below the second level and tables whose metatable mods could reach
// are removed; everything else stays.
TEST(LuaSandbox, TheTemplateCheckRemovesWhatModsWouldShare)
{
    // A plain state with the full libraries is enough, as the check works on whatever table is on
    // top of the stack.
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    ASSERT_EQ(luaL_dostring(L, "local t = {a = {b = {c = {}, v = 1}}, open = setmetatable({}, {}),"
                               " closed = setmetatable({}, {__metatable = false}), kvn = {x = {y = 2}}, n = 3}"
                               " t.kvn.G = t t.self = t return t"),
              LUA_OK);
    // The three removals are a.b.c, which lies on the third level, `open`, whose metatable
    // getmetatable would hand out, and kvn.G, which leads back to the root. The table stays on the
    // stack and becomes the global t next.
    EXPECT_EQ(ModLuaCheckTemplate(L), 3);
    lua_setglobal(L, "t");
    ASSERT_EQ(luaL_dostring(L, "return tostring(t.a.b.c) .. t.a.b.v .. tostring(t.open) .. type(t.closed) .. t.kvn.x.y .. t.n .."
                               " tostring(t.kvn.G) .. tostring(t.self == t)"),
              LUA_OK);
    // In order: c is gone, v is 1, `open` is gone, `closed` is still a table, kvn.x.y is 2, n is
    // 3, kvn.G is gone, and t.self still names t.
    EXPECT_STREQ(lua_tostring(L, -1), "nil1niltable23niltrue");
    lua_close(L);
}

// One mod seeding its generator does not make another mod's numbers predictable.
TEST(LuaSandbox, EachModDrawsFromItsOwnGenerator)
{
    LuaRuntime lua;
    // The 'fresh' listener seeds with 7 again and keeps the first number drawn, which is what
    // another mod would have drawn after 'seed' if the generator were shared.
    ASSERT_TRUE(lua.Mod("a", "kvn.on('seed', function() math.randomseed(7) end)"
                             " kvn.on('fresh', function() math.randomseed(7) expected = math.random(1 << 40) end)"));
    ASSERT_TRUE(lua.Mod("b", "kvn.on('draw', function() drawn = math.random(1 << 40) end)"));
    lua.Start();
    // The order carries the test: a seeds, b draws, and then a works out the number b must not
    // have received. Firing 'fresh' before 'draw' would advance a shared generator and hide the
    // fault.
    FireEvent("seed", 0);
    FireEvent("draw", 0);
    FireEvent("fresh", 0);
    EXPECT_NE(LuaRuntime::Global("b", "drawn"), LuaRuntime::Global("a", "expected"));
    // Without this the comparison above would also pass when the draw failed and left the global
    // unset. The range of 2 to the power 40 makes an accidental match very unlikely.
    EXPECT_NE(LuaRuntime::Global("b", "drawn"), "nil");
}

TEST(LuaSandbox, LoadPrintAndRequire)
{
    LuaRuntime lua;
    // f is compiled before marker is set and still returns 7, because globals are looked up when
    // the chunk runs. g was given a table of its own and returns 8.
    ASSERT_TRUE(lua.Mod("req", "local a = require('util.text') local b = require('util.text') local c = require('top')"
                               " local f = load('return marker') marker = 7"
                               " local g = load('return marker', 'x', 't', {marker = 8})"
                               " result = a.name .. tostring(a == b) .. tostring(c) .. f() .. g()"
                               " print('printed', 1, nil)",
                        {{"scripts/util/text.lua", "return {name = 'scripts'}"},
                         {"util/text.lua", "return {name = 'root'}"},
                         {"top.lua", "local x = 1"}}));
    lua.Start();
    // The module under scripts wins over the one of the same name in the mod's root, the second
    // require returns the same table, and a module that returns nothing yields true.
    EXPECT_EQ(LuaRuntime::Global("req", "result"), "scriptstruetrue78");
    EXPECT_TRUE(LuaRuntime::ConsoleHas("[req] printed\t1\tnil"));
}

TEST(LuaSandbox, SafeModeWithoutModsHasNoState)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    mods.Start(true);
    ModRuntimeInit();
    // Initialised does not imply that a Lua state exists. Code that uses m_pState has to test the
    // pointer itself, and shutdown has to cope with its absence.
    EXPECT_TRUE(g_ModLua.m_bInitialised);
    EXPECT_EQ(g_ModLua.m_pState, nullptr);
    ModRuntimeShutdown();
}

}  // namespace
