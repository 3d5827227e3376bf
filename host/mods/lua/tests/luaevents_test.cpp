// Events, protected calls and the cost frames: listeners switched off by their fifth failure, a
// fresh budget after a stopped loop, error lines on the console, the listener limit, listeners
// added while an event fires, and the "other" cost entry.
#include "host/mods/lua/luacost.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/tests/luatestsupport.h"

#include "host/mods/lua/luasandbox.h"

#include <SDL3/SDL_log.h>
#include <gtest/gtest.h>

namespace {

using luatest::LuaRuntime;

// Collects SDL's log lines while alive.
class LogCapture {
public:
    // SDL holds a single output function for the whole process, so the old function and its user
    // data are saved as a pair before this one takes over. The object's own address is handed to
    // SDL, so it must stay where it is while it is alive, and nested captures must end in reverse
    // order or an outer one is put back too late.
    LogCapture()
    {
        SDL_GetLogOutputFunction(&m_pOld, &m_pOldData);
        SDL_SetLogOutputFunction(
            [](void* self, int, SDL_LogPriority, const char* message) {
                // SDL passes the message without a line end. The added newline lets a test search
                // for a complete line, as the switched-off check does.
                static_cast<LogCapture*>(self)->m_Text += std::string(message) + "\n";
            },
            this);
    }
    ~LogCapture() { SDL_SetLogOutputFunction(m_pOld, m_pOldData); }
    std::string m_Text;

private:
    SDL_LogOutputFunction m_pOld = nullptr;
    void* m_pOldData = nullptr;
};

// Pushes one integer and tells FireEvent that one argument lies on the stack. FireEvent takes the
// argument off again, which the stack comparison at the end of the first test relies on.
void Fire(const char* name, int argument)
{
    lua_pushinteger(g_ModLua.m_pState, argument);
    FireEvent(name, 1);
}

TEST(LuaEvents, ListenersFailOffLoopsStopAndErrorsShowTheirFirstLine)
{
    LuaRuntime lua;
    ASSERT_TRUE(lua.Mod("ev", R"(
        failures, hits, added, unknown = 0, 0, 0, 0
        kvn.on('fail', function() failures = failures + 1 error('boom') end)
        kvn.on('loop', function(x) if x == 1 then while true do end end hits = hits + 1 end)
        kvn.on('multi', function() error('first line\nsecond line', 0) end)
        kvn.on('long', function() error(('y'):rep(300), 0) end)
        kvn.on('add', function() kvn.on('add', function() added = added + 1 end) end)
        kvn.on('no_such_event', function() unknown = unknown + 1 end)
        kvn.on('init', function() initialised = true end)
    )"));
    lua.Start();
    ASSERT_NE(g_ModLua.m_pState, nullptr);
    EXPECT_EQ(LuaRuntime::Global("ev", "initialised"), "true");
    // Taken after loading, so any value that the calls below leave behind shows up as a difference
    // at the end.
    const int stackTop = lua_gettop(g_ModLua.m_pState);

    {
        LogCapture log;
        // Eight firings against a listener that raises on each run: the first five reach it, the
        // fifth failure switches it off, and the last three find nothing to call. The counter
        // therefore stops at 5.
        for (int i = 0; i < 8; ++i)
            Fire("fail", i);
        const std::string line = "[mod:ev] fail switched off after 5 errors (hot reload turns it back on)\n";
        const size_t at = log.m_Text.find(line);
        EXPECT_NE(at, std::string::npos) << log.m_Text;
        // The second search starts one character past the first hit, so finding nothing proves
        // that the message was logged a single time although three more firings followed.
        EXPECT_EQ(log.m_Text.find(line, at + 1), std::string::npos) << "once";
    }
    EXPECT_EQ(LuaRuntime::Global("ev", "failures"), "5");
    EXPECT_TRUE(LuaRuntime::ConsoleHas("[ev] fail switched off after 5 errors (hot reload turns it back on)"));

    // With 1 the listener spins until the instruction limit stops it. With 2 the same listener
    // returns normally, which shows both that one failure leaves it on and that the next call
    // starts with a new budget.
    Fire("loop", 1);
    EXPECT_TRUE(LuaRuntime::ConsoleHas("[ev] loop: instruction limit exceeded (500000 instructions)"));
    Fire("loop", 2);
    EXPECT_EQ(LuaRuntime::Global("ev", "hits"), "1");

    {
        LogCapture log;
        Fire("multi", 0);
        // The log receives the full message, both lines and a traceback, while the console keeps
        // the first line alone.
        EXPECT_NE(log.m_Text.find("[mod:ev] multi: first line\nsecond line\nstack traceback:"), std::string::npos)
            << log.m_Text;
    }
    EXPECT_TRUE(LuaRuntime::ConsoleHas("[ev] multi: first line"));
    EXPECT_FALSE(LuaRuntime::ConsoleHas("second line"));
    Fire("long", 0);
    // Of the 300 characters raised, 199 reach the console. The next check looks for 200 in a row
    // and must fail, which pins the cut from both sides.
    EXPECT_TRUE(LuaRuntime::ConsoleHas("[ev] long: " + std::string(199, 'y')));
    EXPECT_FALSE(LuaRuntime::ConsoleHas(std::string(200, 'y')));

    // The listener registers a second one for the event being fired. One firing already brings the
    // counter to 1, so the newcomer is reached in the same pass.
    Fire("add", 0);
    EXPECT_EQ(LuaRuntime::Global("ev", "added"), "1");
    for (const char* event : {"init", "frame", "shutdown"})
        Fire(event, 0);
    EXPECT_EQ(LuaRuntime::Global("ev", "unknown"), "0");
    EXPECT_EQ(lua_gettop(g_ModLua.m_pState), stackTop);
    EXPECT_EQ(g_ModLua.m_iCallDepth, 0);
    // Five failures from 'fail' and one each from 'loop', 'multi' and 'long' make 8.
    EXPECT_GE(FindModRecord("ev")->m_iErrors, 8);
}

TEST(LuaEvents, TheListenerPastTheLimitRaises)
{
    LuaRuntime lua;
    ASSERT_TRUE(lua.Mod("many", "for i = 1, 256 do kvn.on('e' .. i, print) end count = 256 kvn.on('one_more', print) count = 257"));
    lua.Start();
    EXPECT_EQ(g_ModLua.m_iListenerCount, 256);
    EXPECT_EQ(LuaRuntime::Global("many", "count"), "256");
    EXPECT_TRUE(LuaRuntime::ConsoleHas("[many] load: many/scripts/main.lua:1: too many event listeners (limit 256)"));
}

TEST(LuaEvents, TheConsoleAndSixtyFourModsFillTheEnvironments)
{
    // This test builds the sandbox by hand instead of through LuaRuntime, so it has to clear the
    // global state itself before and after.
    ModLuaResetRuntime();
    lua_State* L = ModLuaCreateSandbox();
    ASSERT_NE(L, nullptr);
    for (int i = 0; i < 64; ++i)
        EXPECT_NE(CreateModEnvironment(L, ("m" + std::to_string(i)).c_str()), nullptr) << i;
    // The console's environment is there before the loop, so 64 mods bring the count to 65.
    EXPECT_EQ(g_ModLua.m_iEnvCount, 65);
    EXPECT_EQ(CreateModEnvironment(L, "one_more"), nullptr);
    // The console sits at index 0 and m0 at index 1, which puts m7 at index 8. The lookup by name
    // still succeeds when there is no room for a new environment.
    EXPECT_EQ(CreateModEnvironment(L, "m7"), &g_ModLua.m_aEnvs[8]) << "an existing one is found";
    // The state has to be closed before the total is read, since closing it is what frees the
    // remaining blocks. The template reference belonged to this state's registry, so it is cleared
    // afterwards.
    lua_close(L);
    EXPECT_EQ(g_ModLua.m_uHeapTotal, 0u) << "every block freed was charged";
    ModLuaResetRuntime();
    ModLuaSetTemplateRef(LUA_NOREF);
}

TEST(LuaEvents, TheThirteenthCostNameCountsAsOther)
{
    LuaRuntime lua;
    ASSERT_TRUE(lua.Mod("cost", "x = 1"));
    lua.Start();
    const int env = ModLuaFindModIndex("cost");
    ASSERT_GE(env, 0);
    // The entry script's load holds index 0, so name1 to name10 land at indexes 1 to 10 and the
    // last index, 11, is left for the shared entry.
    for (int i = 1; i <= 13; ++i) {
        const std::string name = "name" + std::to_string(i);
        ModLuaProfileEnter(env, name.c_str());
        ModLuaProfileLeave();
    }
    const SModLuaEnv& record = g_ModLua.m_aEnvs[env];
    EXPECT_EQ(record.m_iEntryCount, 12);
    // The entry script's "load" came first, so the twelfth name gave its entry to "other".
    EXPECT_STREQ(record.m_aEntries[0].m_szName, "load");
    EXPECT_STREQ(record.m_aEntries[10].m_szName, "name10");
    EXPECT_STREQ(record.m_aEntries[11].m_szName, "other");
    ModLuaProfileEnter(env, "name5");
    // A known name finds its entry again even when the table is full: name5 is at index 5. The
    // frame is read between enter and leave, while it is the outermost one on the profile stack.
    EXPECT_EQ(g_ModLua.m_aProfile[0].m_iEntry, 5);
    ModLuaProfileLeave();
    EXPECT_EQ(g_ModLua.m_iProfileDepth, 0);
    // The roll stores the counts gathered so far in history slot 0 and moves the index on to 1.
    ModLuaCostRoll();
    EXPECT_EQ(g_ModLua.m_iHistoryIndex, 1);
    EXPECT_EQ(record.m_aiCallsHistory[0], 14 + 1);   // the entry script's load, then the 14 frames above
}

// Warnings pieced together (a control message dropped with all its pieces), and long texts
// reaching the log cut to its size.
TEST(LuaEvents, WarningsAndLongTexts)
{
    LuaRuntime lua;
    ASSERT_TRUE(lua.Mod("w", "kvn.on('long', function() print(('z'):rep(10000)) error(('e'):rep(10000), 0) end)"));
    lua.Start();
    ASSERT_NE(g_ModLua.m_pState, nullptr);
    LogCapture log;
    // The last argument says whether more pieces follow. A leading @ marks a control message just
    // when it stands in the first piece, so @x, arriving second, is printed as text.
    LuaWarning(nullptr, "", 1);
    LuaWarning(nullptr, "@x", 0);   // continues a message: not a control message
    LuaWarning(nullptr, "@a", 1);
    LuaWarning(nullptr, "b", 0);    // the rest of a control message
    LuaWarning(nullptr, "c", 0);
    EXPECT_NE(log.m_Text.find("warning: @x\n"), std::string::npos) << log.m_Text;
    EXPECT_EQ(log.m_Text.find("warning: b"), std::string::npos) << log.m_Text;
    EXPECT_NE(log.m_Text.find("warning: c\n"), std::string::npos) << log.m_Text;
    FireEvent("long", 0);
    // The cut to 4096 characters applies to the text without its prefix, for printed lines and for
    // errors alike. The searches for 4097 characters below show that nothing longer got through.
    EXPECT_NE(log.m_Text.find("[mod:w] " + std::string(4096, 'z') + "\n"), std::string::npos);
    EXPECT_NE(log.m_Text.find("[mod:w] long: " + std::string(4096, 'e') + "\n"), std::string::npos);
    EXPECT_EQ(log.m_Text.find(std::string(4097, 'z')), std::string::npos);
    EXPECT_EQ(log.m_Text.find(std::string(4097, 'e')), std::string::npos);
}

}  // namespace
