// kvn.storage and kvn.config through a fixture mod: values kept in files (read back by Python's
// json module), refused names, the value limits, the 256-key bound, a write killed at each step
// of the safe write, and the mod's own settings.
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/tests/luatestsupport.h"
#include "host/userdir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using luatest::LuaRuntime;

// Describes one setting of each type the test touches. Before a set, config.get answers with these
// defaults, so changing one here changes the expected text below.
const char* const kManifest = R"({"id": "st", "name": "st", "settings": [
    {"key": "speed", "type": "float", "default": 1.5, "min": 0, "max": 10},
    {"key": "count", "type": "int", "default": 3},
    {"key": "mode", "type": "choice", "choices": ["easy", "hard"], "default": "hard"},
    {"key": "on", "type": "bool", "default": true},
    {"key": "name", "type": "string", "default": "x"}]})";

// The key becomes the file name unchanged, so best.times is kept in best.times.json. UserRoot has
// to end with a separator, since the folder name is appended directly.
std::string StoredFile(const char* mod, const char* key)
{
    return std::string(UserRoot()) + "mod_saves/" + mod + "/" + key + ".json";
}

// The file's value as Python's json module reads it, printed by repr.
std::string PythonReads(const std::string& path)
{
    const kvntest::SProcessResult r =
        kvntest::RunPython({"-c", "import json, sys; print(repr(json.load(open(sys.argv[1]))), end='')", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

TEST(ModLuaStorage, ValuesLimitsNamesAndSettings)
{
    LuaRuntime lua;
    // The script collects its answers as text and joins them with bars. Limits are passed by a
    // small or clear margin: 1025 keys against 1024, and a string of 2 MiB against 1048576 bytes.
    // Those two raise and are caught by pcall, whereas refused names make write return false.
    ASSERT_TRUE(lua.Mod("st", R"(
        local r = {}
        local function add(v) r[#r + 1] = tostring(v) end
        local s = kvn.storage
        add(s.write('best.times', {1, 2, 3}))
        local t = s.read('best.times') add(#t .. t[1] .. t[3] .. math.type(t[1]))
        add(s.write('a', {a = 1.5})) add(s.read('a').a)
        add(s.write('seven', 7)) add(math.type(s.read('seven')))
        add(s.write('big', 2^60)) add(math.type(s.read('big')))
        for _, k in ipairs{'.hidden', 'a..b', 'a/b', ('k'):rep(64), ''} do add(s.write(k, 1)) end
        add(s.read('missing')) add(s.read('a..b'))
        local keys = {} for i = 1, 1025 do keys['k' .. i] = i end
        add(select(2, pcall(s.write, 'many', keys)))
        add(select(2, pcall(s.write, 'huge', ('x'):rep(2 * 1024 * 1024))))
        add(s.write('fn', print)) add(s.read('fn'))
        local c = kvn.config
        add(c.get('nothing', 5)) add(c.get('nothing')) add(select('#', c.get('nothing', nil)))
        add(c.get('speed')) add(math.type(c.get('count'))) add(c.get('mode')) add(c.get('on')) add(c.get('name'))
        add(c.set('speed', {})) add(c.set('speed', 2.5)) add(c.get('speed'))
        add(c.set('mode', 'easy')) add(c.get('mode')) add(c.set('on', 'yes'))
        result = table.concat(r, '|')
    )",
                        {{"mod.json", kManifest}}));
    lua.Start();
    // The second field, 313integer, is the length 3, the values 1 and 3, and the number type after
    // a round trip. Integers stay integers and 2^60 stays a float. Writing a function reports true
    // but reads back as nil. Settings refuse values of the wrong type and keep accepted ones.
    EXPECT_EQ(LuaRuntime::Global("st", "result"),
              "true|313integer|true|1.5|true|integer|true|float|false|false|false|false|false|nil|nil|"
              "storage value has more than 131072 values, or a table with more than 1024 keys|"
              "storage value is larger than 1048576 bytes as JSON|true|nil|"
              "5|nil|1|1.5|integer|hard|true|x|false|true|2.5|true|easy|false");
    EXPECT_EQ(PythonReads(StoredFile("st", "best.times")), "[1, 2, 3]");
    EXPECT_EQ(PythonReads(StoredFile("st", "a")), "{'a': 1.5}");
    // The program's JSON writer keeps 15 significant digits.
    EXPECT_EQ(PythonReads(StoredFile("st", "big")), "1.15292150460685e+18");
    // The two values over the limits must leave no file behind, so the refusal is complete and not
    // just reported.
    EXPECT_FALSE(kvntest::FileExists(StoredFile("st", "many")));
    EXPECT_FALSE(kvntest::FileExists(StoredFile("st", "huge")));
}

TEST(ModLuaStorage, AModKeepsAtMost256Keys)
{
    LuaRuntime lua;
    // The first 256 keys succeed and k257 returns false without raising. Writing k1 again still
    // works, because a key that exists does not add to the count.
    ASSERT_TRUE(lua.Mod("keys", R"(
        local ok = 0
        for i = 1, 256 do if kvn.storage.write('k' .. i, i) then ok = ok + 1 end end
        result = ok .. '|' .. tostring(kvn.storage.write('k257', 257)) .. '|' .. tostring(kvn.storage.write('k1', 'again'))
            .. '|' .. kvn.storage.read('k1')
    )"));
    // Must exist before Start, since the mod does its writing in the entry script.
    hosttest::LogCapture log;
    lua.Start();
    EXPECT_EQ(LuaRuntime::Global("keys", "result"), "256|false|true|again");
    EXPECT_TRUE(log.Has("mods: keys: storage holds 256 keys, k257 is not written")) << log.All();
    EXPECT_FALSE(kvntest::FileExists(StoredFile("keys", "k257")));
}

TEST(ModLuaStorage, AWriteKilledAtAnyStepLeavesTheOldOrTheNewValue)
{
    LuaRuntime lua;
    // The old value is stored while loading. The event then writes 60000 characters, a value whose
    // partial contents could not be mistaken for either one.
    ASSERT_TRUE(lua.Mod("crash", "kvn.storage.write('v', 'old') kvn.on('write', function() kvn.storage.write('v', "
                                 "('new'):rep(20000)) end)"));
    lua.Start();
    const std::string path = StoredFile("crash", "v");
    // Steps 1 to 3 must leave the old value, and step 6 the new one. Step 6 has to come last,
    // because after it the old value is no longer there to be found.
    for (int step : {1, 2, 3, 6}) {
        EXPECT_TRUE(hosttest::WriteKilledAtStep(step, [] { FireEvent("write", 0); })) << "step " << step;
        std::string fresh;
        for (int i = 0; i < 20000; ++i)
            fresh += "new";
        // Python prints strings in single quotes, so the expected text has them too. Parsing the
        // file also shows that it is complete JSON after the write was cut off.
        EXPECT_EQ(PythonReads(path), step < 6 ? std::string("'old'") : "'" + fresh + "'") << step;
    }
}

}  // namespace
