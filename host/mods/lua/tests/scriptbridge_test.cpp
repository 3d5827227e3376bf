// The script bridge through fixture mods: native hooks on a three-row interface table of its own
// (answers, nil, BLOCK, two hooks, the script filter), kvn.api and its strings, message hooks,
// disabled scripts, a replaced class run by game time and released by a hot reload.
#include "engine/scene/eventbuffer.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptrecords.h"
#include "host/mods/lua/scriptbridge.h"
#include "host/mods/lua/tests/luatestsupport.h"
#include "host/mods/modscripts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using luatest::LuaRuntime;

// Counts the runs of AnswerThunk alone, zeroed in SetUp, so a test can tell a hook's answer from a
// native call that really happened.
int s_iThunkRuns = 0;

// Its 42 differs from the values the hooks produce in these tests (1, 0, 3 and minus one), so the
// result alone shows who answered.
void AnswerThunk(ScriptCall* call)
{
    ++s_iThunkRuns;
    call->m_lWordResult = 42;
}
// Works in the float slots rather than the word slots, so the bridge's float arguments and float
// result are covered as well.
void ScaleThunk(ScriptCall* call)
{
    call->m_fFloatResult = call->m_afFloats[0] * 2.0f;
}
// Does nothing; its row is there for an interface that has a signature but that kvn.api does not
// offer as a function.
void FillThunk(ScriptCall*) {}

const uint8_t kAnswerCodes[] = {0, 0, 3};
const uint8_t kScaleCodes[] = {2};
const uint8_t kFillCodes[] = {3};
const ScriptInterface kRows[3] = {
    {"Kvmod__Answer", AnswerThunk, nullptr, kAnswerCodes, 3, 1, {}, "wwws"},
    {"Kvmod__Scale", ScaleThunk, nullptr, kScaleCodes, 1, 1, {}, "ff"},
    {"Kvmod__Fill", FillThunk, nullptr, kFillCodes, 1, 0, {}, "vp"},
};

class ModScriptBridge : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        // The rows have to be in place before a test calls Start, because the mod's main script
        // looks up interface names while it loads.
        ModScriptUseInterfacesForTests(kRows, 3);
        s_iThunkRuns = 0;
    }
    void TearDown() override
    {
        // The bridge is told of the unload first, while the scripts and the Lua runtime still
        // exist. Only then are the scripts deleted, the table restored and the runtime shut down,
        // with the scene of GeomTest going last.
        PortModScriptsUnloaded();
        for (ZScriptC* s : m_apScripts)
            ZEventBase::Delete(s);
        // The running thread may be a _ScriptState on a test's stack, so the engine must not keep
        // the pointer after the test.
        ScriptEngine::SetRunningThread(nullptr);
        ModScriptUseInterfacesForTests(nullptr, 0);
        m_Lua.reset();
        GeomTest::TearDown();
    }
    // Starts the runtime with one mod.
    void Start(const std::string& main)
    {
        m_Lua = std::make_unique<LuaRuntime>();
        ASSERT_TRUE(m_Lua->Mod("bridge.mod", main));
        // The main script has run when this returns, so tests read the globals it set and rely on
        // its hooks straight afterwards.
        m_Lua->Start();
    }
    // A script instance of the class on a new object, announced as loaded.
    ZScriptC* Load(const char* className, const char* objectName)
    {
        kvntest::STestGeom* geom = Object(m_pRoot, objectName);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        m_apScripts.push_back(script);
        // Announced only after the script is attached to its object, since the bridge reports the
        // object's name and ref to mods.
        PortModScriptLoaded(script, className, nullptr, nullptr);
        return script;
    }
    // Sends a call through the same entry the hooks sit on. Only words 0 and 1 are filled; the
    // third argument keeps its cleared value, which the hook sees as 0.
    static uint64_t Dispatch(int row, uint64_t a, uint64_t b)
    {
        ScriptCall call;
        ScriptCallClear(call);
        call.m_aWords[0] = a;
        call.m_aWords[1] = b;
        ScriptDispatch(&kRows[row], &call);
        return call.m_lWordResult;
    }
    // The float counterpart of Dispatch: the argument goes in and the result comes back through
    // the float fields.
    static float DispatchScale(float x)
    {
        ScriptCall call;
        ScriptCallClear(call);
        call.m_afFloats[0] = x;
        ScriptDispatch(&kRows[1], &call);
        return call.m_fFloatResult;
    }
    static std::string G(const char* name) { return LuaRuntime::Global("bridge.mod", name); }
    static std::string Run(const std::string& code) { return LuaRuntime::Call("bridge.mod", code); }

    // Held by pointer so that TearDown can end the runtime, through the destructor of LuaRuntime,
    // before the scene is torn down.
    std::unique_ptr<LuaRuntime> m_Lua;
    // The fixture owns these scripts: Load adds them and TearDown deletes them.
    std::vector<ZScriptC*> m_apScripts;
};

TEST_F(ModScriptBridge, NativeHooksAnswerBlockOrLetTheNativeRun)
{
    // The global mode picks what the first hook returns, so Run can change the answer between
    // dispatches without new hooks. The second hook returns second_answer, which is never set, so
    // it counts its calls but always answers nil.
    Start("mode = 'true' second = 0 kvn.scripts.hook_api('kvmod__answer', function(c)"
          " last = c.api .. ':' .. c.script .. ':' .. c.object .. ':' .. c.args[1] .. ',' .. c.args[2] .. ',' .. tostring(c.args[3])"
          " if mode == 'true' then return true elseif mode == 'block' then return kvn.scripts.BLOCK"
          " elseif mode == 'neg' then return -1 elseif mode == 'whole' then return 3.0"
          " elseif mode == 'half' then return 2.5 end end)"
          " kvn.scripts.hook_api('Kvmod__Answer', nil, function() second = second + 1 return second_answer end)"
          " kvn.scripts.hook_api('Kvmod__Scale', {script = 'kvmod_guard'}, function(c) return c.args[1] * 10 end)");
    ASSERT_NE(g_pScriptCallHook, nullptr);
    // True is answered as 1. The argument 0xFFFFFFFF reaches Lua as 4294967295, not as -1, and
    // with no script running the hook sees "-" as script and 0 as object.
    EXPECT_EQ(Dispatch(0, 7, 0xFFFFFFFFu), 1u);
    EXPECT_EQ(s_iThunkRuns, 0);
    EXPECT_EQ(G("second"), "0");   // the first hook answered
    EXPECT_EQ(G("last"), "Kvmod__Answer:-:0:7,4294967295,0");
    ASSERT_EQ(Run("mode = 'nil'"), "");
    // With nil from the first hook the second is asked, and with nil from both the thunk runs and
    // gives 42.
    EXPECT_EQ(Dispatch(0, 1, 2), 42u);
    EXPECT_EQ(s_iThunkRuns, 1);
    EXPECT_EQ(G("second"), "1");
    ASSERT_EQ(Run("mode = 'block'"), "");
    // BLOCK skips the thunk and leaves a zero result. The run count checked further down is still
    // 1, which proves it for this mode and the three after it.
    EXPECT_EQ(Dispatch(0, 1, 2), 0u);
    ASSERT_EQ(Run("mode = 'neg'"), "");
    // A negative answer fills the whole 64-bit result, not just its low 32 bits.
    EXPECT_EQ(Dispatch(0, 1, 2), 0xFFFFFFFFFFFFFFFFull);
    // A number is taken as Lua's integer: a float with an integer value is that integer, one
    // without (2.5) has none and answers 0. Either way the hook answered.
    ASSERT_EQ(Run("mode = 'whole'"), "");
    EXPECT_EQ(Dispatch(0, 1, 2), 3u);
    ASSERT_EQ(Run("mode = 'half'"), "");
    EXPECT_EQ(Dispatch(0, 1, 2), 0u);
    EXPECT_EQ(s_iThunkRuns, 1);
    // The filter: only while a script of that class runs.
    EXPECT_EQ(DispatchScale(1.5f), 3.0f);
    _SCRIPTCREATOR guard{};
    // Spelled with other capitals than the filter's kvmod_guard, so the match has to ignore case.
    // The hook then gives 1.5 * 10 = 15, where the thunk gave 1.5 * 2 = 3.
    guard.m_pName = "Kvmod_Guard";
    _ScriptState state{};
    state.m_pClass = &guard;
    state.m_rGeom = 77;
    ScriptEngine::SetRunningThread(&state);
    EXPECT_EQ(DispatchScale(1.5f), 15.0f);
    ScriptEngine::SetRunningThread(nullptr);
}

TEST_F(ModScriptBridge, ApiCallsThunksPastTheHooksAndChecksSignatures)
{
    // The hook on Kvmod__Scale would answer 99, yet kvn.api must return 1.25 * 2 = 2.5: a mod's
    // own call goes directly to the thunk. The failing calls are wrapped in pcall so that the rest
    // of the main script still runs.
    Start("kvn.scripts.hook_api('Kvmod__Scale', function() return 99 end)"
          " scaled = kvn.api.kvmod__scale(1.25) answer = kvn.api.KVMOD__ANSWER(true, -1, 'x')"
          " fill = tostring(kvn.api.Kvmod__Fill) unknown = tostring(kvn.api.Nothing__Here)"
          " local sig, callable = kvn.scripts.signature('kvmod__fill') fillsig = sig .. ':' .. tostring(callable)"
          " local s2, c2 = kvn.scripts.signature('Kvmod__Scale') scalesig = s2 .. ':' .. tostring(c2)"
          " nosig = tostring(kvn.scripts.signature('nope'))"
          " same = kvn.api.Kvmod__Scale ~= kvn.api.Kvmod__Scale"
          " mt = tostring(getmetatable(kvn.api))"
          " local ok, e = pcall(kvn.api.Kvmod__Scale, 'no') bad = e"
          " local ok2, e2 = pcall(kvn.scripts.hook_api, 'Nope__Nope', function() end) unknownhook = e2");
    EXPECT_EQ(G("scaled"), "2.5");
    EXPECT_EQ(G("answer"), "42");
    EXPECT_EQ(s_iThunkRuns, 1);
    EXPECT_EQ(G("fill"), "nil");
    EXPECT_EQ(G("unknown"), "nil");
    // An interface that cannot be called still reports its signature; the second return value
    // tells the two cases apart.
    EXPECT_EQ(G("fillsig"), "vp:false");
    EXPECT_EQ(G("scalesig"), "ff:true");
    EXPECT_EQ(G("nosig"), "nil");
    EXPECT_EQ(G("same"), "true");   // a new function at every index
    // Lua's getmetatable returns the __metatable field when one is set, so false here means a mod
    // cannot get hold of the real metatable.
    EXPECT_EQ(G("mt"), "false");
    EXPECT_NE(G("bad").find("bad argument #1"), std::string::npos) << G("bad");
    EXPECT_EQ(G("unknownhook"), "unknown script interface 'Nope__Nope'");
}

TEST_F(ModScriptBridge, ApiStringsAreInternedAndBounded)
{
    Start("-- nothing at load");
    // Equal strings share one entry, so these 300 calls use 1 of the 256. The 255 different ones
    // that follow fill the table exactly, and the next new string is the first to fail.
    ASSERT_EQ(Run("for i = 1, 300 do kvn.api.Kvmod__Answer(1, 2, 'same') end"), "");
    ASSERT_EQ(Run("for i = 1, 255 do kvn.api.Kvmod__Answer(1, 2, 's' .. i) end"), "");
    EXPECT_NE(Run("kvn.api.Kvmod__Answer(1, 2, 'one more')")
                  .find("too many different strings passed to kvn.api in this scene (limit 256)"),
              std::string::npos);
    // In a full table a string already held still works, and nil needs no entry.
    ASSERT_EQ(Run("kvn.api.Kvmod__Answer(1, 2, 's7') kvn.api.Kvmod__Answer(1, 2, nil)"), "");
    PortModScriptsUnloaded();   // the level's strings go with its scripts
    EXPECT_NE(Run("kvn.api.Kvmod__Answer(1, 2, string.rep('x', 4097))")
                  .find("string passed to kvn.api is longer than 4096 bytes"),
              std::string::npos);
    // 4096 bytes is the longest string accepted. The text refused before the unload now fits,
    // which shows that the table was emptied.
    EXPECT_EQ(Run("kvn.api.Kvmod__Answer(1, 2, string.rep('x', 4096)) kvn.api.Kvmod__Answer(1, 2, 'one more')"), "");
}

TEST_F(ModScriptBridge, MessageHooksDisablesAndTheSceneList)
{
    // The '*' hook and the 63 for x2 to x64 make 64, so x65 is the first one refused.
    Start("swallow = false kvn.scripts.on_message('*', function(m) seen = m.script .. ':' .. m.msg .. ':' .. m.msg_id"
          " if swallow then return false end end)"
          " local r = {} for i = 2, 64 do r[#r + 1] = i kvn.scripts.on_message('x' .. i, function() end) end"
          " local ok, e = pcall(kvn.scripts.on_message, 'x65', function() end) limit = e");
    EXPECT_EQ(G("limit"), "too many script message hooks (limit 64)");
    ZScriptC* guard = Load("Kvmod_Guard", "Guard");
    ZScriptC* door = Load("Kvmod_Door", "");
    const unsigned short id = m_pDb->RegisterZMsg("kvmod_open", 0, nullptr, 0);
    // True lets the message go on to the script. A hook that returns nothing does not stop it;
    // only an explicit false does, as the swallow cases show.
    EXPECT_TRUE(PortModScriptOnMessage(guard, id, nullptr));
    EXPECT_EQ(G("seen"), "Kvmod_Guard:kvmod_open:" + std::to_string(id));
    EXPECT_TRUE(PortModScriptOnMessage(guard, 2063, nullptr));   // a script message: its own name
    EXPECT_EQ(G("seen"), "Kvmod_Guard:scarysound:2063");
    ASSERT_EQ(Run("swallow = true"), "");
    EXPECT_FALSE(PortModScriptOnMessage(guard, id, nullptr));
    EXPECT_FALSE(PortModScriptOnMessage(door, id, nullptr));
    ASSERT_EQ(Run("swallow = nil"), "");
    EXPECT_TRUE(PortModScriptOnMessage(door, id, nullptr));

    ASSERT_EQ(Run("local l = kvn.scripts.list() list = #l .. ':' .. l[1].script .. ':' .. l[1].geom .. ':' .. l[2].geom"
                  " .. ':' .. tostring(l[1].ref == " + std::to_string(guard->m_pGeom->GetRef()) + ")"),
              "");
    // The list follows load order. The door's object has an empty name, hence the two colons in a
    // row.
    EXPECT_EQ(G("list"), "2:Kvmod_Guard:Guard::true");
    EXPECT_FALSE(PortModScriptUpdate(guard));
    ASSERT_EQ(Run("kvn.scripts.disable('KVMOD_GUARD') kvn.scripts.disable(" + std::to_string(door->m_pGeom->GetRef()) + ")"), "");
    // True means the compiled script must not run this frame. The guard was disabled by class name
    // in other capitals, the door by the ref of its object.
    EXPECT_TRUE(PortModScriptUpdate(guard));
    EXPECT_TRUE(PortModScriptUpdate(door));
    // The hook no longer swallows anything here, so the false comes from the script being
    // disabled.
    EXPECT_FALSE(PortModScriptOnMessage(guard, id, nullptr));

    // An unknown name is registered once and then found by its id.
    const long long ref = guard->m_pGeom->GetRef();
    ASSERT_EQ(Run("a = kvn.scripts.send(" + std::to_string(ref) + ", 'Kvmod_Ping')"
                  " b = kvn.scripts.send(" + std::to_string(ref) + ", 'kvmod_ping')"
                  " c = kvn.scripts.send(999999, 'kvmod_ping') d = kvn.scripts.send(" + std::to_string(ref) + ", 'kvmod_ping', 999999)"),
              "");
    EXPECT_EQ(G("a") + G("b") + G("c") + G("d"), "truetruefalsefalse");
    const unsigned short ping = FindMessageId("KVMOD_PING");
    ASSERT_NE(ping, 0);
    // Registering the name again returns the id that send created, so engine and mods agree on one
    // message.
    EXPECT_EQ(m_pDb->RegisterZMsg("kvmod_ping", 0, nullptr, 0), ping);
}

TEST_F(ModScriptBridge, ReplacedClassRunsByGameTimeUntilAHotReload)
{
    // The run function loops forever and gives up control only in self:wait, so it has to be
    // resumed from one update to the next. Kvmod_Idle has an empty table, which still replaces the
    // compiled script.
    Start("kvn.scripts.replace('kvmod_walker', {run = function(self) while true do"
          " ticks = (ticks or 0) + 1 who = self.script .. ':' .. #self.imports self:wait(2) end end,"
          " on_message = {kvmod_poke = function(self, name) poked = name end}})"
          " kvn.scripts.replace('Kvmod_Idle', {})");
    ZScriptC* walker = Load("Kvmod_Walker", "Walker");
    ZScriptC* idle = Load("Kvmod_Idle", "Idle");
    ZScriptC* other = Load("Kvmod_Other", "Other");
    EXPECT_EQ(ModReplacedScriptCount(), 2);
    for (int step = 0; step <= 20; ++step) {
        // 512 units are half a second, so 2 s is 2048 and is reached at step 4. The 21 updates
        // therefore give only 6 ticks.
        m_pSys->m_FrameTime.secs = step * 512;   // every half second up to 10 s
        EXPECT_TRUE(PortModScriptUpdate(walker));
        EXPECT_TRUE(PortModScriptUpdate(idle));
        EXPECT_FALSE(PortModScriptUpdate(other));
    }
    EXPECT_EQ(G("ticks"), "6");   // at 0, 2, 4, 6, 8 and 10 s
    EXPECT_EQ(G("who"), "Kvmod_Walker:0");
    const unsigned short poke = m_pDb->RegisterZMsg("kvmod_poke", 0, nullptr, 0);
    EXPECT_FALSE(PortModScriptOnMessage(walker, poke, nullptr));
    EXPECT_EQ(G("poked"), "kvmod_poke");
    // A replaced script without a handler still keeps the message from the original.
    EXPECT_FALSE(PortModScriptOnMessage(idle, poke, nullptr));

    ModRuntimeReload();
    EXPECT_EQ(ModReplacedScriptCount(), 0);
    // Instances that were loaded before the reload go back to their compiled scripts, for updates
    // and messages alike.
    EXPECT_FALSE(PortModScriptUpdate(walker));
    EXPECT_TRUE(PortModScriptOnMessage(walker, poke, nullptr));
}

// The 65th API hook, disable and replacement is an error; the 129th replaced instance of a scene
// runs the original.
TEST_F(ModScriptBridge, HooksDisablesReplacementsAndInstancesAreBounded)
{
    Start("-- nothing at load");
    struct SRow {
        const char* call;
        const char* error;
    };
    // Each call text uses i, which the loop runs from 1 to 64 and the extra call sets to 65. The
    // first replacement is kvmod_many, the class loaded in numbers below.
    const SRow rows[] = {
        {"kvn.scripts.hook_api('Kvmod__Answer', function() end)", "too many script API hooks (limit 64)"},
        {"kvn.scripts.disable('kvmod_off' .. i)", "too many disabled scripts (limit 64)"},
        {"kvn.scripts.replace(i == 1 and 'kvmod_many' or 'kvmod_r' .. i, {})", "too many script replacements (limit 64)"},
    };
    for (const SRow& row : rows) {
        ASSERT_EQ(Run(std::string("for i = 1, 64 do ") + row.call + " end"), "") << row.call;
        EXPECT_NE(Run(std::string("local i = 65 ") + row.call).find(row.error), std::string::npos) << row.call;
    }
    std::vector<ZScriptC*> many;
    for (int i = 0; i < 129; ++i)
        many.push_back(Load("Kvmod_Many", ("Many" + std::to_string(i)).c_str()));
    EXPECT_TRUE(LuaRuntime::ConsoleHas("too many replaced scripts in this scene; the original runs"));
    // Indexes 0 to 127 are the 128 replaced instances, so index 128 is the first over the limit.
    EXPECT_TRUE(PortModScriptUpdate(many[127]));    // replaced: the compiled script does not run
    EXPECT_FALSE(PortModScriptUpdate(many[128]));   // the original runs
}

}  // namespace
